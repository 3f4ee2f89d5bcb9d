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
                                  .method(QStringLiteral("Close"), 5, &Recordset::Close)
                                  .method(QStringLiteral("Edit"), 6, &Recordset::Edit)
                                  .method(QStringLiteral("CancelUpdate"), 7, &Recordset::CancelUpdate,
                                          {optional(QStringLiteral("UpdateType"))})
                                  .method(QStringLiteral("Seek"), 100, &Recordset::Seek, unbuiltParams())
                                  .propget(QStringLiteral("Bookmark"), 101, &Recordset::Bookmark, unbuiltParams())
                                  .propput(QStringLiteral("Bookmark"), 101, &Recordset::SetBookmark)
                                  .propget(QStringLiteral("Bookmarkable"), 102, &Recordset::Bookmarkable, unbuiltParams());
    return table;
}

void DaoRecordset::requireOpen() const
{
    if (m_state->closed) throw daoError(3420, kObject);
}

bool DaoRecordset::EOF_()
{
    requireOpen();
    return m_state->position >= m_state->rows.rows.size();
}

void DaoRecordset::MoveNext()
{
    requireOpen();
    if (m_state->position >= m_state->rows.rows.size()) throw daoError(3021, kObject);
    ++m_state->position;
    m_state->adding = m_state->editing = false;
    m_state->pending.clear();
}

void DaoRecordset::requireUpdatable() const
{
    if (!m_state->rows.updatable) throw daoError(3027, kObject);
}

void DaoRecordset::AddNew()
{
    requireOpen();
    requireUpdatable();
    m_state->adding = true;
    m_state->editing = false;
    m_state->pending.clear();
}

void DaoRecordset::Edit()
{
    requireOpen();
    requireUpdatable();
    if (m_state->position >= m_state->rows.rows.size()) throw daoError(3021, kObject);
    m_state->editing = true;
    m_state->adding = false;
    m_state->pending.clear();
}

void DaoRecordset::CancelUpdate(const Variant&)
{
    requireOpen();
    if (!m_state->adding && !m_state->editing) throw daoError(3020, kObject);
    m_state->adding = m_state->editing = false;
    m_state->pending.clear();
}

void DaoRecordset::Update(const Variant&, const Variant&)
{
    requireOpen();
    if (!m_state->adding && !m_state->editing) throw daoError(3020, kObject);
    guarded(kObject, [&] {
        jet::JetFile& file = m_state->table->database->open();
        const QString table = m_state->rows.table;
        if (m_state->adding) {
            file.insertRow(table, m_state->pending);
            // A new row joins the end of the set, as a dynaset shows it.
            const jet::RowSet again = file.select(m_state->statement);
            const int keep = int(m_state->rows.rows.size());
            m_state->rows = again;
            m_state->position = qMin(m_state->position, keep);
        } else {
            const qint64 rowId = m_state->rows.rowIds[m_state->position];
            QVariantMap& held = m_state->rows.rows[m_state->position];
            file.change([&] {
                // The row as the file holds it, read in the write's own
                // transaction: another user's change since this set read
                // it is not written over.
                const jet::RowSet now = file.select(m_state->statement);
                const qsizetype at = now.rowIds.indexOf(rowId);
                if (at < 0 || now.rows[at] != held) throw jet::JetError(3197);
                file.updateRow(table, rowId, m_state->pending);
                const jet::RowSet after = file.select(m_state->statement);
                if (const qsizetype again = after.rowIds.indexOf(rowId); again >= 0) {
                    held = after.rows[again];
                } else {
                    for (auto it = m_state->pending.begin(); it != m_state->pending.end(); ++it)
                        for (const jet::FieldDef& f : m_state->rows.fields)
                            if (f.name.compare(it.key(), Qt::CaseInsensitive) == 0) held.insert(f.name, it.value());
                }
            });
        }
    });
    m_state->adding = m_state->editing = false;
    m_state->pending.clear();
}

ComPtr<Fields> DaoRecordset::GetFields()
{
    requireOpen();
    return com::make<FieldList>(m_state);
}

void DaoRecordset::Close()
{
    requireOpen();
    m_state->closed = true;
}

}  // namespace dao
