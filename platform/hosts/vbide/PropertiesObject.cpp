#include "PropertiesObject.h"

namespace vbide {

com::ComPtr<Properties> makeProperties(const std::shared_ptr<IdeState>& state, const Target& target)
{
    return com::make<PropertiesObject>(state, target);
}

}  // namespace vbide
