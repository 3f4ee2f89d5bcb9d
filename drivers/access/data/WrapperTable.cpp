// The wrappers of tables, queries, relationships, import specifications,
// macros, modules and command bars: their slots of the wrapper table, their
// types and their creatable classes (see ../Wrappers.h). A slot not filled
// answers -32767 "Not available.".

#include "../Wrappers.h"

#include "CodeWrappers.h"

namespace kxac90 {

void addDataWrappers(Wrappers& table)
{
    addCodeWrappers(table);
}

void addDataTypes(driverkit::LibraryBuilder& builder)
{
    addCodeTypes(builder);
}

void addDataClasses(driverkit::ClassTable& table)
{
    addCodeClasses(table);
}

}  // namespace kxac90
