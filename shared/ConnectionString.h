#pragma once
// One value of an ODBC connection string in the form the driver manager
// reads back unchanged: as it is, or in braces with every "}" doubled when
// it holds ";", "{", "}" or outer blanks. Server names, logins and
// passwords that users type go through it, so that no typed text can add a
// keyword of its own to the string. Raises nothing.

#include <QString>

namespace kxshared {

QString ConnectionValue(const QString& value);

}  // namespace kxshared
