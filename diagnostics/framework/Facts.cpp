// kxcom40d's facts: project kxcomd, its type library, the makers the
// components that link it call.

#include "Kxcomd.h"

#include <common/ClassTable.h>

namespace diag {

const ComponentFacts& componentFacts()
{
    static const ComponentFacts facts{"kxcomd", u"{F9CBF775-B6AE-47CC-91CA-B55C9B2D73B5}",
                                      u"Kestrix Diagnostics Framework 4.0", {}, nullptr};
    return facts;
}

}  // namespace diag

namespace kxcomd {

com::ComPtr<com::ITypeLib> typeLibrary()
{
    return diag::componentTypeLibrary();
}

}  // namespace kxcomd
