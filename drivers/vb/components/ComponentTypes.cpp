// The component wrappers' part of the type library and of the class table
// (see ../TypeLibrary.h): their enumerations, interfaces and classes, and
// the class-table entries of the creatable ones.

#include "../TypeLibrary.h"

namespace kxvb {

void addComponentTypes(com::TypeLibBuilder&)
{
}

std::vector<com::ClassEntry> componentClasses()
{
    return {};
}

}  // namespace kxvb
