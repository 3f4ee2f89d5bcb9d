#include "CodeWrappers.h"

#include "Procedures.h"

namespace kxac90 {

void addCodeWrappers(Wrappers&) {}

void addCodeTypes(driverkit::LibraryBuilder& builder) { addProcedureTypes(builder); }

void addCodeClasses(driverkit::ClassTable&) {}

}  // namespace kxac90
