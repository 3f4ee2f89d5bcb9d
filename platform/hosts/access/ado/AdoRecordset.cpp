#include "AdoRecordset.h"

#include "AdoLibrary.h"

using namespace com;

namespace ado {

const IID& Field::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A122}"));
    return id;
}

const IID& Fields::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A123}"));
    return id;
}

const IID& _Recordset::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A124}"));
    return id;
}

const InterfaceTable<Field>& AdoField::dispatchTable()
{
    static const auto table = InterfaceTable<Field>(QStringLiteral("Field"), QStringLiteral("Field"))
                                  .library(&adoLibrary)
                                  .propget(QStringLiteral("Value"), 0, &Field::Value)
                                  .propget(QStringLiteral("Name"), 1, &Field::Name);
    return table;
}

const InterfaceTable<Fields>& AdoFieldList::dispatchTable()
{
    static const auto table = InterfaceTable<Fields>(QStringLiteral("Fields"), QStringLiteral("Fields"))
                                  .library(&adoLibrary)
                                  .propget(QStringLiteral("Count"), 1, &Fields::Count)
                                  .propget(QStringLiteral("Item"), 0, &Fields::Item, {"Index"});
    return table;
}

const InterfaceTable<_Recordset>& AdoRecordset::dispatchTable()
{
    static const auto table = InterfaceTable<_Recordset>(QStringLiteral("_Recordset"), QStringLiteral("Recordset"))
                                  .library(&adoLibrary)
                                  .propget(QStringLiteral("Fields"), 0, &_Recordset::GetFields)
                                  .propget(QStringLiteral("EOF"), 1, &_Recordset::EOF_)
                                  .method(QStringLiteral("MoveNext"), 2, &_Recordset::MoveNext)
                                  .method(QStringLiteral("Close"), 3, &_Recordset::Close);
    return table;
}

Variant AdoField::Value()
{
    if (m_rows->closed) throw adoError(3709);
    if (m_rows->position >= m_rows->rows.size()) throw adoError(3021);
    const QVariant v = m_rows->rows[m_rows->position].value(m_column);
    if (v.isNull()) return Variant::null();
    return Variant(v.toString());
}

ComPtr<Field> AdoFieldList::Item(const Variant& index)
{
    const Variant v = index.deref();
    if (v.vt() == VT_BSTR) {
        for (int i = 0; i < m_rows->columns.size(); ++i)
            if (m_rows->columns[i].compare(v.bstrVal(), Qt::CaseInsensitive) == 0) return make<AdoField>(m_rows, i);
        throw adoError(3265);
    }
    Variant number;
    if (FAILED(v.changeType(number, VT_I4)) || number.i4Val() < 0 || number.i4Val() >= m_rows->columns.size())
        throw adoError(3265);
    return make<AdoField>(m_rows, number.i4Val());
}

bool AdoRecordset::EOF_()
{
    if (m_rows->closed) throw adoError(3709);
    return m_rows->position >= m_rows->rows.size();
}

void AdoRecordset::MoveNext()
{
    if (EOF_()) throw adoError(3021);
    ++m_rows->position;
}

ComPtr<Fields> AdoRecordset::GetFields()
{
    if (m_rows->closed) throw adoError(3709);
    return make<AdoFieldList>(m_rows);
}

void AdoRecordset::Close()
{
    if (m_rows->closed) throw adoError(3709);
    m_rows->closed = true;
}

}  // namespace ado
