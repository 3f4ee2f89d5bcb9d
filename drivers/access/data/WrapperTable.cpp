// The wrappers of tables, queries, relationships, import specifications,
// macros, modules and command bars: their slots of the wrapper table, their
// types and their creatable classes (see ../Wrappers.h). None is built yet:
// every slot answers -32767 "Not available.".

#include "../Wrappers.h"

namespace kxac90 {

void addDataWrappers(Wrappers&) {}
void addDataTypes(driverkit::LibraryBuilder&) {}
void addDataClasses(driverkit::ClassTable&) {}

}  // namespace kxac90
