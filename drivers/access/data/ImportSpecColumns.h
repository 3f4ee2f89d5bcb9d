#pragma once
// The column rows of one import or export specification (MSysIMEXColumns):
// ImportSpecColumns, keyed by column name, loaded with one query of the
// rows of a SpecID, and ImportSpecColumn, which holds one row's values and
// writes each change straight back into its row through a DAO dynaset
// found by SpecID and the name it held. Neither class is creatable by
// clients; both live in the product's process.
//
// Start and Width are defined only when bit 0 of the row's Attributes is
// set (a Null Attributes counts as 0): otherwise their gets raise -32749.
// Their puts refuse a value outside -32768 to 32767 with overflow 6 before
// anything is written. A put writes first and holds the new value only
// after the write succeeded; a write that fails closes its recordset and
// leaves the row and the held value as they were. The write is DAO's
// edited row, which is updated only while the file, read again in the
// update's own transaction, holds the row as the dynaset read it (3197
// otherwise); a row another user renamed is no longer found (3021).
//
// Failures: a Null in any column but Attributes fails the load (94); every
// member promotes with its context line. Renaming a column does not re-key
// it (UpdateKey does). Lifetime: TearDown tears the columns down (a second
// call, or one on a list never loaded, does nothing). Concurrency: the
// object library's thread.

#include "KeyedItems.h"

#include <com/DispatchObject.h>

namespace kxac90 {

enum DataTypeConstants : int32_t {};
constexpr const char* automationTypeName(DataTypeConstants) { return "DataTypeConstants"; }
enum IndexTypeConstants : int32_t {};
constexpr const char* automationTypeName(IndexTypeConstants) { return "IndexTypeConstants"; }

struct _ImportSpecColumn : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* Database, com::IDispatch* RS) = 0;
    virtual void TearDown() = 0;
    virtual QString getName() = 0;
    virtual void putName(const QString& Value) = 0;
    virtual DataTypeConstants DataType() = 0;
    virtual void putDataType(DataTypeConstants Value) = 0;
    virtual int32_t Start() = 0;
    virtual void putStart(int32_t Value) = 0;
    virtual int32_t Width() = 0;
    virtual void putWidth(int32_t Value) = 0;
    virtual IndexTypeConstants IndexType() = 0;
    virtual void putIndexType(IndexTypeConstants Value) = 0;
    virtual bool Skip() = 0;
    virtual void putSkip(bool Value) = 0;
};

struct _ImportSpecColumns : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* Database, int32_t SpecID) = 0;
    virtual void TearDown() = 0;
    virtual void UpdateKey(const QString& OldName, const QString& NewName) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_ImportSpecColumn> Item(const com::Variant& Index) = 0;
    virtual com::ComPtr<_ImportSpecColumn> NewEnum() = 0;
};

class ImportSpecColumn : public com::DispatchObject<ImportSpecColumn, _ImportSpecColumn> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* Database, com::IDispatch* RS) override;
    void TearDown() override;
    QString getName() override;
    void putName(const QString& Value) override;
    DataTypeConstants DataType() override;
    void putDataType(DataTypeConstants Value) override;
    int32_t Start() override;
    void putStart(int32_t Value) override;
    int32_t Width() override;
    void putWidth(int32_t Value) override;
    IndexTypeConstants IndexType() override;
    void putIndexType(IndexTypeConstants Value) override;
    bool Skip() override;
    void putSkip(bool Value) override;

private:
    void setValue(const QString& column, const com::Variant& value);
    int16_t narrow(int32_t value);

    com::ComPtr<com::IDispatch> m_database;
    int32_t m_attributes = 0;
    int32_t m_dataType = 0;
    QString m_name;
    int32_t m_indexType = 0;
    bool m_skip = false;
    int32_t m_specId = 0;
    int16_t m_start = 0;
    int16_t m_width = 0;
};

class ImportSpecColumns : public com::DispatchObject<ImportSpecColumns, _ImportSpecColumns> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* Database, int32_t SpecID) override;
    void TearDown() override;
    void UpdateKey(const QString& OldName, const QString& NewName) override;
    int32_t Count() override;
    com::ComPtr<_ImportSpecColumn> Item(const com::Variant& Index) override;
    com::ComPtr<_ImportSpecColumn> NewEnum() override;

private:
    KeyedItems<_ImportSpecColumn> m_items;
};

// The value of the field `name` of a recordset's current row.
com::Variant recordValue(com::IDispatch* recordset, const QString& name);
// Writes `value` into the field `column` of the row `sql` selects, through
// a dynaset of `database` (Edit, the value, Update), and closes it on every
// path. Failure: no database raises 91; any failure is promoted with the
// context "<className>.SetValue" and its line, after the recordset was
// closed (errors of that close ignored).
void writeRowValue(QStringView className, com::IDispatch* database, const QString& sql, const QString& column,
                   const com::Variant& value);
// A recordset closed on every path (failures of the close ignored).
class RecordsetCloser {
public:
    RecordsetCloser() = default;
    RecordsetCloser(const RecordsetCloser&) = delete;
    RecordsetCloser& operator=(const RecordsetCloser&) = delete;
    ~RecordsetCloser() { closeQuietly(); }
    void hold(com::ComPtr<com::IDispatch> recordset) { m_recordset = std::move(recordset); }
    // Closes it now (raising the close's error) and lets it go.
    void closeNow();
    void closeQuietly();

private:
    com::ComPtr<com::IDispatch> m_recordset;
};

}  // namespace kxac90
