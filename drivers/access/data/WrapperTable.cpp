// The wrappers of tables, queries, relationships, import specifications,
// macros, modules and command bars: their slots of the wrapper table, their
// types and their creatable classes (see ../base/Wrappers.h). A slot not filled
// answers -32767 "Not available.".

#include "../base/Wrappers.h"

#include "CodeWrappers.h"
#include "DaoWrappers.h"

namespace kxac90 {

void addDataWrappers(Wrappers& table)
{
    addCodeWrappers(table);
    addDaoWrappers(table);
}

void addDataTypes(driverkit::LibraryBuilder& builder)
{
    addCodeTypes(builder);
    addDaoTypes(builder);
}

void addDataClasses(driverkit::ClassTable& table)
{
    addCodeClasses(table);
    addDaoClasses(table);
}

}  // namespace kxac90
