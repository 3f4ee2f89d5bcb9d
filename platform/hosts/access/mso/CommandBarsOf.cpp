#include "CommandBarsOf.h"

#include "BarList.h"

namespace mso {

com::ComPtr<CommandBars> CommandBarsOf(BarSet::FileAccess file)
{
    return com::make<BarList>(std::make_shared<BarSet>(std::move(file)));
}

}  // namespace mso
