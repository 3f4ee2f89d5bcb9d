#include "Check.h"

#include "Build.h"
#include "CatalogValues.h"
#include "Checks.h"
#include "Library.h"
#include "SafeExpression.h"
#include "Table.h"
#include "Utility.h"

#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

const QString kLineBreak = u"\r\n"_s;
constexpr int32_t kErrRefused = -32767;

}  // namespace

const com::IID& _Check::iid()
{
    static const com::IID id = guidOf(kBuild.check.iid);
    return id;
}

const com::CLSID& Check::classId()
{
    static const com::CLSID id = guidOf(kBuild.check.clsid);
    return id;
}

const com::InterfaceDescription& Check::dispatchTable()
{
    static const auto table = [] {
        using I = _Check;
        com::InterfaceTable<I> t(u"_Check"_s);
        t.library(&typeLibrary);
        // SQL Server 6.5 cannot disable a constraint.
        if constexpr (!k65) {
            t.propget(u"EnableForInsert"_s, 0x68030004, &I::EnableForInsert);
            t.propput(u"EnableForInsert"_s, 0x68030004, &I::putEnableForInsert);
        }
        t.propget(u"EnableForReplication"_s, 0x68030003, &I::EnableForReplication);
        t.propput(u"EnableForReplication"_s, 0x68030003, &I::putEnableForReplication);
        t.propget(u"Name"_s, 0x68030002, &I::Name);
        t.propput(u"Name"_s, 0x68030002, &I::putName);
        t.propget(u"Text"_s, 0x68030001, &I::Text);
        t.propput(u"Text"_s, 0x68030001, &I::putText);
        return t;
    }();
    return table;
}

QString Check::columnClause(const QString& column)
{
    return column.isEmpty() ? QString() : u" FOR "_s + Utility::QuoteName(column);
}

QString Check::recreateScript(const QString& owner, const QString& table, const QString& name, const QString& text,
                              bool enabled, bool replication, bool resetUser, const QString& column)
{
    const QString alter = u"ALTER TABLE "_s + Utility::QuoteName(owner) + u'.' + Utility::QuoteName(table);
    const QString constraint = Utility::QuoteName(name);
    QString script;
    if (resetUser) script = u"SETUSER"_s + kLineBreak;
    script += alter + kLineBreak + u"DROP CONSTRAINT "_s + constraint + kLineBreak + u"GO"_s + kLineBreak;
    script += alter + kLineBreak + u"ADD CONSTRAINT "_s + constraint + kLineBreak + u"CHECK"_s
              + (replication ? u" "_s : u" NOT FOR REPLICATION "_s) + text + columnClause(column);
    // Disabling is a statement of its own: ADD ... WITH NOCHECK would only
    // skip the existing rows, not disable the constraint.
    if (!enabled && !k65)
        script += kLineBreak + u"GO"_s + kLineBreak + alter + u" NOCHECK CONSTRAINT "_s + constraint;
    return script;
}

void Check::Initialize(Table* table, const QString& name)
{
    zkhandler::guard(u"Check", u"Initialize", [&] {
        m_table = com::ComPtr<Table>(table);
        m_name = name;
    });
}

void Check::TearDown()
{
    zkhandler::guard(u"Check", u"TearDown", [&] { m_table = nullptr; });
}

Table& Check::table()
{
    if (!m_table) throw com::vbError(91);
    return *m_table;
}

namespace {

// The constraint's row by its name: "SELECT const.status" or "SELECT chk.id".
int32_t constraintValue(Table& table, const QString& select, const QString& name)
{
    return TablePartSql::firstLong(
        &table, {select, u"FROM sysconstraints AS const INNER JOIN sysobjects AS chk ON const.constid=chk.id"_s,
                 u"WHERE chk.name='"_s + doubledQuotes(name) + u'\'', u"AND chk.type='C'"_s});
}

}  // namespace

int32_t Check::status() { return constraintValue(table(), u"SELECT const.status"_s, m_name); }

bool Check::EnableForInsert()
{
    return zkhandler::guard(u"Check", u"EnableForInsert", [&] { return (status() & kConstraintDisabled) == 0; });
}

bool Check::EnableForReplication()
{
    return zkhandler::guard(u"Check", u"EnableForReplication",
                            [&] { return (status() & kConstraintNotForReplication) == 0; });
}

QString Check::Name()
{
    return zkhandler::guard(u"Check", u"Name", [&] {
        (void)table();
        return m_name;
    });
}

QString Check::Text()
{
    return zkhandler::guard(u"Check", u"Text", [&] {
        Table& t = table();
        const int32_t id = constraintValue(t, u"SELECT chk.id"_s, m_name);
        Project* p = TablePartSql::projectOf(&t);
        return KX_CALL(Utility::GetText(KX_CALL(p->Connection()).get(), p->DatabaseName(), id));
    });
}

void Check::recreate(const QString* text, const bool* enabled, const bool* replication)
{
    Table& t = table();
    const QString condition = text ? *text : KX_CALL(Text());
    // The 6.5 build never disables: its constraints are re-created enabled.
    const bool insert = k65 || (enabled ? *enabled : KX_CALL(EnableForInsert()));
    const bool forReplication = replication ? *replication : KX_CALL(EnableForReplication());
    Project* p = TablePartSql::projectOf(&t);
    const QString column = KX_CALL(Utility::GetCheckColumn(KX_CALL(p->Connection()).get(), p->DatabaseName(),
                                                           constraintValue(t, u"SELECT chk.id"_s, m_name)));
    const QString script = recreateScript(KX_CALL(t.Owner()), KX_CALL(t.getName()), m_name, condition, insert,
                                          forReplication, text != nullptr, column);
    TablePartSql::execute(&t, {script});
}

void Check::putText(const QString& Text)
{
    zkhandler::guard(u"Check", u"Text", [&] {
        (void)table();
        const QString why = SafeExpression::refusal(Text, true);
        if (!why.isEmpty())
            throw com::Error(kErrRefused, u"The check text is not one parenthesised search condition: "_s + why + u'.');
        recreate(&Text, nullptr, nullptr);
    });
}

void Check::putEnableForInsert(bool EnableForInsert)
{
    zkhandler::guard(u"Check", u"EnableForInsert", [&] { recreate(nullptr, &EnableForInsert, nullptr); });
}

void Check::putEnableForReplication(bool EnableForReplication)
{
    zkhandler::guard(u"Check", u"EnableForReplication",
                     [&] { recreate(nullptr, nullptr, &EnableForReplication); });
}

void Check::putName(const QString& Name)
{
    zkhandler::guard(u"Check", u"Name", [&] {
        Table& t = table();
        TablePartSql::execute(&t, {u"EXEC sp_rename '"_s
                                   + doubledQuotes(Utility::QuoteName(KX_CALL(t.Owner())) + u'.' + Utility::QuoteName(m_name))
                                   + u"', '"_s + doubledQuotes(k65 ? Utility::QuoteName(Name) : Name)
                                   + u"', 'OBJECT'"_s});
        Checks* checks = t.CheckList();
        if (!checks) throw com::vbError(91);
        KX_CALL(checks->UpdateKey(m_name, Name));
        m_name = Name;
    });
}

}  // namespace kxsq70
