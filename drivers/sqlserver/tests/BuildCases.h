#pragma once
// The folder's tests run on both builds of the driver. A fixture writes its
// names as the build delimits them (sqlName, quotedNamesOn) and a case
// expects each build's form where the two differ; a case of what only the
// SQL Server 7 build has (DENY, merge replication, a member 6.5 lacks) is
// skipped by the 6.5 build with KXSQ_SEVEN_ONLY(). The 6.5 build's own
// forms are tested in v65/tests/ as well.
#include <Build.h>

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#define KXSQ_SEVEN_ONLY()                                                                  \
    if (kxsq70::k65) GTEST_SKIP() << "a form of the SQL Server 7 build (the 6.5 build's: v65/tests)"

namespace kxsq70test {

// The build's project name as its context lines begin: "kxsq70", "kxsq65".
inline QString projectName() { return kxsq70::k65 ? QStringLiteral("kxsq65") : QStringLiteral("kxsq70"); }

// A name as the build delimits it: "[a b]", or "\"a b\"" in the 6.5 build
// (the closing delimiter doubled inside).
inline QString delimited(QString name)
{
    if (kxsq70::k65) return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return u'[' + name.replace(u']', QStringLiteral("]]")) + u']';
}

// delimited() for a fixture's T-SQL script.
inline QByteArray sqlName(const char* name) { return delimited(QString::fromUtf8(name)).toUtf8(); }

// The batch that lets a script of the 6.5 build delimit names with double
// quotes, as the driver's own scripts run (empty in the 7 build, whose
// brackets need no setting). It holds for the rest of the script.
inline QByteArray quotedNamesOn() { return kxsq70::k65 ? QByteArray("SET QUOTED_IDENTIFIER ON\r\nGO\r\n") : QByteArray(); }

// The parameters with which a fixture's sp_addarticle names the source
// table dbo.`table`, followed by a comma: 6.5's procedure takes the table
// alone, 7's the object and its owner.
inline QByteArray articleSource(const QByteArray& table)
{
    if (kxsq70::k65) return "@source_table='" + table + "',";
    return "@source_object='" + table + "',@source_owner='dbo',";
}

}  // namespace kxsq70test
