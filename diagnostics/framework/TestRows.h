#pragma once
// The tests of a test library's "Search" and "Replace" suites as rows of a
// table: each row makes one of the framework's SearchTests or ReplaceTests,
// named and described as the row says, under the library's name, with the
// data-set object it is given (one of its own per test) and the row's
// expected counts.
//
// A search row's find text and object filter are set only when not empty
// (a find text sets "Any Part of Text" matching with it); every search test
// includes read-only values. A replace row sets only what it lists.
//
// Failure behaviour: whatever the framework's setters raise reaches the
// caller (a suite's Load, which promotes it). Stateless.

#include "Kxcomd.h"

#include <QString>

namespace diag {

struct SearchRow {
    QString name, description;
    int32_t operation;  // the object library's OperationConstants (0 find, 4 enumerate)
    QString findWhat, objectFilter;
    int32_t references, projects, collections, objects, properties;
};

struct ReplaceRow {
    QString name, description, findWhat, replaceWith;
    int32_t sourceHits1, targetHits1, attempted, completed, sourceHits2, targetHits2;
    QString expectedProblems = {};  // the problems the save is expected to log
};

KXCOMD_API com::ComPtr<kxcomd::ITest> newSearchTest(const QString& library, const SearchRow& row,
                                         com::ComPtr<kxcomd::IDataset> dataset);
KXCOMD_API com::ComPtr<kxcomd::ITest> newReplaceTest(const QString& library, const ReplaceRow& row,
                                          com::ComPtr<kxcomd::IDataset> dataset);

}  // namespace diag
