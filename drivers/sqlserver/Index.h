#pragma once
// Index: one index of a table (default interface _Index), made by Indexes
// from its sysindexes row. The id, fill factor and status are those of the
// load and never read again; Name and Columns ask the server at each read.
// Name let renames the index with sp_rename (type INDEX) and, once that
// succeeded, re-keys it in the table's Indexes.
//
// Status bits: 1 duplicate keys ignored, 2 unique, 4 duplicate rows
// ignored, 16 clustered, 64 duplicate rows allowed, 2048 a PRIMARY KEY
// constraint's index, 4096 a UNIQUE constraint's index. IndexType is, the
// first match winning, 2048 -> PrimaryKeyConstraint, 4096 ->
// UniqueConstraint, 2 -> Unique, else Nonunique. AllowDupRow and
// IgnoreDupRow raise -32749 "Undefined property." for a unique index (bit
// 2); IgnoreDupKey raises it unless IndexType is Unique.
//
// Columns: the names of the key columns, joined by ", ", read from the
// index's `keys` (one 24-byte entry per key, the column id in the byte at
// offset 8). It reads the first keycnt - 1 entries, as the servers' own
// tools list them (a one-column key gives ""); the table is found by its
// id, the index by its name, each column by its id in that table.
//
// Failures: errors carry "Index.<member>"; a query without a row (an index
// dropped or renamed on the server) raises the result set's 9; after
// TearDown every member that reads the server raises 91. A failed rename
// leaves the stored name and the key. Concurrency: the object library's
// thread.

#include <com/DispatchObject.h>

#include <vector>

namespace kxsq70 {

class Table;

enum IndexTypeConstants : int32_t {
    IndexType_Nonunique = 0,
    IndexType_Unique = 1,
    IndexType_UniqueConstraint = 2,
    IndexType_PrimaryKeyConstraint = 3,
};
constexpr const char* automationTypeName(IndexTypeConstants) { return "IndexTypeConstants"; }

struct _Index : com::IDispatch {
    static const com::IID& iid();
    virtual bool AllowDupRow() = 0;
    virtual bool Clustered() = 0;
    virtual QString Columns() = 0;
    virtual int32_t FillFactor() = 0;
    virtual bool IgnoreDupKey() = 0;
    virtual bool IgnoreDupRow() = 0;
    virtual IndexTypeConstants IndexType() = 0;
    virtual QString getName() = 0;
    virtual void putName(const QString& Name) = 0;
};

class Index : public com::DispatchObject<Index, _Index> {
public:
    Index();
    ~Index() override;
    static const com::CLSID& classId();
    static const com::InterfaceTable<_Index>& dispatchTable();

    bool AllowDupRow() override;
    bool Clustered() override;
    QString Columns() override;
    int32_t FillFactor() override;
    bool IgnoreDupKey() override;
    bool IgnoreDupRow() override;
    IndexTypeConstants IndexType() override;
    QString getName() override;
    void putName(const QString& Name) override;

    // Inside the driver, by Indexes.
    void Initialize(Table* table, int32_t indexId, const QString& name, int32_t fillFactor, int32_t status);
    void TearDown();

    int32_t IndexID() const { return m_indexId; }
    const QString& StoredName() const { return m_name; }

    // The rename, for tests and traces (after the USE line).
    static QString renameStatement(const QString& owner, const QString& table, const QString& index,
                                   const QString& newName);
    // The column ids of the first `count` entries of a `keys` text (two
    // hexadecimal digits a byte); 9 for a text too short for them.
    static std::vector<int32_t> keyColumnIds(const QString& keys, int32_t count);

private:
    Table* table() const;  // 91 once torn down

    com::ComPtr<Table> m_table;
    int32_t m_indexId = 0;
    QString m_name;
    int32_t m_fillFactor = 0;
    int32_t m_status = 0;
};

}  // namespace kxsq70
