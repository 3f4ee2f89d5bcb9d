#include "DesignStore.h"

#include "AccessError.h"
#include "Statement.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace acc {

namespace {

// The catalogue type of each kind's documents.
int documentType(const QString& kind)
{
    static const QHash<QString, int> types = {{u"Form"_s, -32768}, {u"Report"_s, -32764}, {u"Macro"_s, -32766},
                                              {u"Module"_s, -32761}, {u"Page"_s, -32756}};
    return types.value(kind, -32768);
}

}  // namespace

QString DesignStore::containerOf(const QString& kind)
{
    static const QHash<QString, QString> containers = {{u"Form"_s, u"Forms"_s},     {u"Report"_s, u"Reports"_s},
                                                       {u"Macro"_s, u"Scripts"_s},   {u"Module"_s, u"Modules"_s},
                                                       {u"Page"_s, u"DataAccessPages"_s}};
    return containers.value(kind);
}

QStringList DesignStore::names(const QString& kind) const
{
    QStringList out;
    for (const jet::DocumentInfo& d : m_file.documents(containerOf(kind))) out << d.name;
    return out;
}

std::optional<QString> DesignStore::find(const QString& kind, const QString& name) const
{
    for (const QString& n : names(kind))
        if (n.compare(name, Qt::CaseInsensitive) == 0) return n;
    return std::nullopt;
}

std::optional<QString> DesignStore::load(const QString& kind, const QString& name) const
{
    const QVariant data = jet::Statement::single(
        m_file.handle(), u"SELECT Data FROM MSysKxDesign WHERE Kind = ? AND Name = ? AND Seq = 0"_s, {kind, name});
    if (!data.isValid() || data.isNull()) return find(kind, name) ? std::optional<QString>(QString()) : std::nullopt;
    return QString::fromUtf8(data.toByteArray());
}

void DesignStore::requireAsRead(const QString& kind, const QString& name, const std::optional<QString>& asRead) const
{
    if (!asRead) return;
    const std::optional<QString> spelled = find(kind, name);
    if ((spelled ? load(kind, *spelled).value_or(QString()) : QString()) != *asRead) throw accessError(3197);
}

qint64 DesignStore::documentId(const QString& kind, const QString& name) const
{
    for (const jet::DocumentInfo& d : m_file.documents(containerOf(kind)))
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) return d.id;
    return 0;
}

void DesignStore::save(const QString& kind, const QString& name, const QString& text,
                       const std::optional<QString>& asRead)
{
    m_file.change([&] {
        requireAsRead(kind, name, asRead);
        qint64 id = documentId(kind, name);
        if (!id) id = m_file.addDocument(containerOf(kind), name, documentType(kind));
        const QString stored = m_file.objectName(id);
        jet::Statement::run(m_file.handle(), u"DELETE FROM MSysKxDesign WHERE Kind = ? AND Name = ?"_s, {kind, stored});
        jet::Statement::run(m_file.handle(), u"INSERT INTO MSysKxDesign (Kind, Name, Seq, Data) VALUES (?, ?, 0, ?)"_s,
                            {kind, stored, text.toUtf8()});
        m_file.touch(id);
    });
}

void DesignStore::replace(const QString& kind, const QString& name, const QString& text,
                          const std::optional<QString>& asRead)
{
    m_file.change([&] {
        requireAsRead(kind, name, asRead);
        if (const qint64 id = documentId(kind, name))
            for (const jet::Property& p : m_file.properties(id, {})) m_file.deleteProperty(id, {}, p.name);
        save(kind, name, text);
    });
}

void DesignStore::rename(const QString& kind, const QString& name, const QString& newName)
{
    const qint64 id = documentId(kind, name);
    if (!id) throw accessError(7874, name);
    const QString stored = m_file.objectName(id);
    m_file.change([&] {
        jet::Statement::run(m_file.handle(), u"UPDATE MSysObjects SET Name = ? WHERE Id = ?"_s, {newName, id});
        jet::Statement::run(m_file.handle(), u"UPDATE MSysKxDesign SET Name = ? WHERE Kind = ? AND Name = ?"_s,
                            {newName, kind, stored});
        m_file.touch(id);
    });
}

void DesignStore::remove(const QString& kind, const QString& name)
{
    const qint64 id = documentId(kind, name);
    if (!id) throw accessError(7874, name);
    const QString stored = m_file.objectName(id);
    m_file.change([&] {
        for (const char* sql : {"DELETE FROM MSysObjects WHERE Id = ?", "DELETE FROM MSysACEs WHERE ObjectId = ?",
                                "DELETE FROM MSysKxProperties WHERE ObjectId = ?"})
            jet::Statement::run(m_file.handle(), QString::fromLatin1(sql), {id});
        jet::Statement::run(m_file.handle(), u"DELETE FROM MSysKxDesign WHERE Kind = ? AND Name = ?"_s, {kind, stored});
    });
}

}  // namespace acc
