#include "SchemaObject.h"

#include "Build.h"
#include "Utility.h"

#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

const QString kLineBreak = u"\r\n"_s;

QString className(const ObjectFacts& facts) { return QString::fromUtf16(facts.className); }

}  // namespace

Project* SchemaIdentity::project() const
{
    if (!m_project) throw com::vbError(91);
    return m_project.get();
}

void SchemaIdentity::store(Project* project, int32_t id, const QString& name, int32_t uid)
{
    m_project = com::ComPtr<Project>(project);
    m_id = id;
    m_cachedName = name;
    m_uid = uid;
}

QString SchemaIdentity::ownerStatement(const QString& database, int32_t uid)
{
    return QStringList{u"USE "_s + Utility::QuoteName(database), u"SELECT name"_s, u"FROM sysusers"_s,
                       u"WHERE uid="_s + QString::number(uid)}
        .join(kLineBreak);
}

QString SchemaIdentity::nameStatement(const ObjectFacts& facts, const QString& database, int32_t id)
{
    return QStringList{u"USE "_s + Utility::QuoteName(database), u"SELECT name"_s,
                       u"FROM "_s + QString::fromUtf16(facts.table),
                       u"WHERE "_s + QString::fromUtf16(facts.keyColumn) + u'=' + QString::number(id)}
        .join(kLineBreak);
}

QString SchemaIdentity::renameStatement(const ObjectFacts& facts, const QString& owner, const QString& cachedName,
                                        const QString& newName)
{
    return u"EXEC sp_rename '"_s + doubledQuotes(Utility::QuoteName(owner) + u'.' + Utility::QuoteName(cachedName))
           + u"', '"_s + doubledQuotes(k65 ? Utility::QuoteName(newName) : newName) + u"', '"_s + QString::fromUtf16(facts.renameType) + u'\'';
}

namespace {

QString firstValue(Project* project, const QString& statement)
{
    const auto connection = KX_CALL(project->Connection());
    if (!connection) throw com::vbError(91);
    const auto rows = KX_CALL(connection->Execute(statement));
    return com::vb::CStr(KX_CALL(rows->Value(1, 1)));
}

}  // namespace

QString SchemaIdentity::readOwner(const ObjectFacts& facts)
{
    return zkhandler::guard(className(facts), u"Owner", [&] {
        Project* p = project();
        return firstValue(p, ownerStatement(p->DatabaseName(), m_uid));
    });
}

QString SchemaIdentity::readName(const ObjectFacts& facts)
{
    return zkhandler::guard(className(facts), u"Name", [&] {
        Project* p = project();
        return firstValue(p, nameStatement(facts, p->DatabaseName(), m_id));
    });
}

QString SchemaIdentity::qualifiedName(const ObjectFacts& facts)
{
    return zkhandler::guard(className(facts), u"IObject_Name", [&] {
        const QString owner = KX_CALL(readOwner(facts));
        // The 6.5 build reports the name the object keeps; the 7 build
        // reads it from the server.
        const QString name = k65 ? m_cachedName : KX_CALL(readName(facts));
        return Utility::QuoteName(owner) + u'.' + Utility::QuoteName(name);
    });
}

void SchemaIdentity::rename(const ObjectFacts& facts, const QString& newName)
{
    zkhandler::guard(className(facts), u"Name", [&] {
        Project* p = project();
        const QString owner = KX_CALL(readOwner(facts));
        QString statement = renameStatement(facts, owner, m_cachedName, newName);
        if (facts.wrapped) statement = KX_CALL(p->Wrap(m_id, newName, QString(), QString(), statement));
        KX_CALL(p->ExecuteTransaction(u"USE "_s + Utility::QuoteName(p->DatabaseName()) + kLineBreak + statement));
        p->NoteRename(m_cachedName, newName);
        m_cachedName = newName;
    });
}

void disposeObject(const ObjectFacts& facts, const std::function<void()>& tearDown)
{
    zkhandler::guard(className(facts), u"IObject_Dispose", [&] { KX_CALL(tearDown()); });
}

}  // namespace kxsq70
