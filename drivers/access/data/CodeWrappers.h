#pragma once
// The Access-side wrappers of data/: macros and their lines, modules and
// the procedures of code modules, command bars and their controls. Their
// slots of the wrapper table, their types and their creatable classes,
// called from data/WrapperTable.cpp's hooks (see ../base/Wrappers.h).

#include "../base/Wrappers.h"

namespace kxac90 {

void addCodeWrappers(Wrappers& table);
void addCodeTypes(driverkit::LibraryBuilder& builder);
void addCodeClasses(driverkit::ClassTable& table);

}  // namespace kxac90
