#pragma once
// What kxac90bench needs to know of one build of the Access driver, from
// the build's own facts: BenchDriver.cpp is compiled once over each core
// (kxac90_core, kxac80_core), naming its function by KXAC_BENCH_DRIVER,
// so that the benchmark reaches both builds without linking their
// compiler-line names into one source. Pure values; no state.
#include <QString>
#include <QStringList>

namespace acbench {

struct Driver {
    QString accessName;     // "Access 2000", "Access 97"
    QString interfaceName;  // the platform interface: "MSAC90", "MSAC80"
    QString component;      // the plug-in's component: "kxac9040", "kxac8040"
    QString engine;         // the DAO engine that makes its databases
    QString accessVersion;  // the AccessVersion its Access leaves on a new database
    QString program;        // its Access program, relative to the stand-in's folder
    QString workgroupKey;   // the machine's default workgroup (SystemDB)
    int collections = 0;    // the collections a database project lists
    QStringList notAvailable;  // of tables, queries, relationships, forms: the kinds it has no wrapper of
};

Driver access2000Driver();
Driver access97Driver();

}  // namespace acbench
