#pragma once
// The collections of a table's parts: Indexes, Relationships and Triggers,
// each with its default interface _<Name> (Count; the object library walks it by dispatch). This build holds their
// least form: Initialize keeps the table, reads its Parent and ID and
// checks that the project has a connection (91 when it has none); the
// listing is empty. TearDown lets the table go.
//
// Failures: Initialize raises 91 without a table or a connection, with the
// context line "<Name>.Initialize". Concurrency: the object library's thread.

#include <com/DispatchObject.h>
#include <com/TypeLibBuilder.h>

namespace kxsq70 {

class Table;

enum class PartKind : int { Indexes, Relationships, Triggers };

template <PartKind K>
struct _TablePart : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Count() = 0;
};

using _Indexes = _TablePart<PartKind::Indexes>;
using _Relationships = _TablePart<PartKind::Relationships>;
using _Triggers = _TablePart<PartKind::Triggers>;

QString partName(PartKind kind);

// Makes the collection of a kind (not yet initialised).
template <PartKind K>
com::ComPtr<_TablePart<K>> makeTablePart();
// Its Initialize and TearDown.
void initializeTablePart(com::IDispatch* part, Table* table);
void tearDownTablePart(com::IDispatch* part);

void addTablePartTypes(com::TypeLibBuilder& builder);

}  // namespace kxsq70
