#pragma once
// The DAO-side wrappers' part of the wrapper table, the type library and
// the class table (see ../base/Wrappers.h): the Table, Query, Relationship and
// ImportSpec slots; their enumerations, interfaces and classes; the
// creatable four. daoRows() gives their rows of the interface MSAC90, one
// per property of each searched class, in interface order.

#include "../base/Wrappers.h"

#include <QStringList>

namespace kxac90 {

void addDaoWrappers(Wrappers& table);
void addDaoTypes(driverkit::LibraryBuilder& builder);
void addDaoClasses(driverkit::ClassTable& table);
QStringList daoRows();

}  // namespace kxac90
