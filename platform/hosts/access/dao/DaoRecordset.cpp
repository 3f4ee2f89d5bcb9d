#include "DaoRecordset.h"

#include "DaoError.h"
#include "DaoLibrary.h"
#include "FieldList.h"

using namespace com;

namespace dao {

namespace {
const QString kObject = QStringLiteral("Recordset");
}

const IID& Recordset::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A10C}"));
    return id;
}

const InterfaceTable<Recordset>& DaoRecordset::dispatchTable()
{
    static const auto table = InterfaceTable<Recordset>(QStringLiteral("Recordset"), QStringLiteral("Recordset"))
                                  .library(&daoLibrary)
                                  .propget(QStringLiteral("EOF"), 1, &Recordset::EOF_)
                                  .method(QStringLiteral("MoveNext"), 2, &Recordset::MoveNext)
                                  .method(QStringLiteral("AddNew"), 3, &Recordset::AddNew)
                                  .method(QStringLiteral("Update"), 4, &Recordset::Update,
                                          {optional(QStringLiteral("UpdateType")), optional(QStringLiteral("Force"))})
                                  .propget(QStringLiteral("Fields"), 0, &Recordset::GetFields)
                                  .method(QStringLiteral("Close"), 5, &Recordset::Close);
    return table;
}

void DaoRecordset::requireOpen() const
{
    if (m_state->closed) throw daoError(3420, kObject);
}

bool DaoRecordset::EOF_()
{
    requireOpen();
    return m_state->position >= m_state->rows.size();
}

void DaoRecordset::MoveNext()
{
    requireOpen();
    if (m_state->position >= m_state->rows.size()) throw daoError(3021, kObject);
    ++m_state->position;
}

void DaoRecordset::AddNew()
{
    requireOpen();
    const jet::TableDef def = guarded(kObject, [&] { return m_state->table->current(); });
    if (def.attributes & int(0x80000000)) throw daoError(3027, kObject);
    m_state->adding = true;
    m_state->added.clear();
}

void DaoRecordset::Update(const Variant&, const Variant&)
{
    requireOpen();
    if (!m_state->adding) throw daoError(3020, kObject);
    guarded(kObject, [&] {
        jet::JetFile& file = m_state->table->database->open();
        file.insertRow(m_state->table->def.name, m_state->added);
        m_state->rows = file.rows(m_state->table->def.name);
    });
    m_state->adding = false;
    m_state->added.clear();
}

ComPtr<Fields> DaoRecordset::GetFields()
{
    requireOpen();
    return ComPtr<Fields>(new FieldList(m_state));
}

void DaoRecordset::Close()
{
    requireOpen();
    m_state->closed = true;
}

}  // namespace dao
