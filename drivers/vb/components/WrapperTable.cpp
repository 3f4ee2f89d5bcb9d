// The wrapper factories of this build, one slot per ComponentKind (see
// ../Wrappers.h). Each wrapper class fills its slot here; an empty slot
// answers -32767 "Not available.".

#include "../Wrappers.h"

namespace kxvb {

const Wrappers& wrappers()
{
    static const Wrappers table = [] {
        Wrappers w;
        // w.create[static_cast<int>(ComponentKind::Form)] = &Form::create;
        return w;
    }();
    return table;
}

}  // namespace kxvb
