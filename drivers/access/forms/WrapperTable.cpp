// The wrappers of forms, reports and data access pages: their slots of the
// wrapper table, their types and their creatable classes (see
// ../Wrappers.h). None is built yet: every slot answers -32767 "Not
// available.".

#include "../Wrappers.h"

namespace kxac90 {

void addFormWrappers(Wrappers&) {}
void addFormTypes(driverkit::LibraryBuilder&) {}
void addFormClasses(driverkit::ClassTable&) {}

}  // namespace kxac90
