#pragma once
// The read-only recordset OpenSchema gives: named columns and rows of
// values held in memory, walked with EOF and MoveNext; Fields(index) by
// position from 0 or by name.
#include "AdoInterfaces.h"

#include <QStringList>
#include <QVariantList>
#include <memory>

namespace ado {

struct RowsState {
    QStringList columns;
    QList<QVariantList> rows;
    int position = 0;
    bool closed = false;
};

class AdoField : public com::DispatchObject<AdoField, Field>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Field>& dispatchTable();
    AdoField(std::shared_ptr<RowsState> rows, int column) : m_rows(std::move(rows)), m_column(column) {}

    QString Name() override { return m_rows->columns[m_column]; }
    com::Variant Value() override;

private:
    std::shared_ptr<RowsState> m_rows;
    int m_column;
};

class AdoFieldList : public com::DispatchObject<AdoFieldList, Fields>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<Fields>& dispatchTable();
    explicit AdoFieldList(std::shared_ptr<RowsState> rows) : m_rows(std::move(rows)) {}

    int32_t Count() override { return int32_t(m_rows->columns.size()); }
    com::ComPtr<Field> Item(const com::Variant& index) override;

private:
    std::shared_ptr<RowsState> m_rows;
};

class AdoRecordset : public com::DispatchObject<AdoRecordset, _Recordset>, public com::ModuleCounted {
public:
    static const com::InterfaceTable<_Recordset>& dispatchTable();
    explicit AdoRecordset(std::shared_ptr<RowsState> rows) : m_rows(std::move(rows)) {}

    bool EOF_() override;
    void MoveNext() override;
    com::ComPtr<Fields> GetFields() override;
    void Close() override;

private:
    std::shared_ptr<RowsState> m_rows;
};

}  // namespace ado
