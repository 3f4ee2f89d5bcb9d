#include "Trigger.h"

#include "Build.h"
#include "CatalogValues.h"
#include "Library.h"
#include "TSQLStatement.h"
#include "Table.h"
#include "TablePartList.h"
#include "Utility.h"

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

constexpr int32_t kErrRefused = -32767;

[[noreturn]] void refuse(const QString& message) { throw com::Error(kErrRefused, message, QString()); }

// A line that, trimmed, reads "GO": the end of a batch.
bool holdsBatchEnd(const QString& text)
{
    for (const QString& line : text.split(u'\n'))
        if (line.trimmed().compare(u"GO"_s, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

const com::IID& _Trigger::iid()
{
    static const com::IID id = guidOf(kBuild.trigger.iid);
    return id;
}

const com::CLSID& Trigger::classId()
{
    static const com::CLSID id = guidOf(kBuild.trigger.clsid);
    return id;
}

const com::InterfaceTable<_Trigger>& Trigger::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Trigger> t(u"_Trigger"_s);
        t.library(&typeLibrary);
        t.propget(u"Name"_s, 0x68030002, &_Trigger::getName);
        t.propput(u"Name"_s, 0x68030002, &_Trigger::putName);
        t.propget(u"Owner"_s, 0x68030001, &_Trigger::Owner);
        t.propget(u"Text"_s, 0x68030000, &_Trigger::getText);
        t.propput(u"Text"_s, 0x68030000, &_Trigger::putText);
        return t;
    }();
    return table;
}

Trigger::Trigger() = default;
Trigger::~Trigger() = default;

void Trigger::Initialize(Table* table, int32_t id, const QString& name, int32_t uid)
{
    zkhandler::guard(u"Trigger", u"Initialize", [&] {
        m_table = com::ComPtr<Table>(table);
        m_id = id;
        m_idKnown = true;
        m_name = name;
        m_uid = uid;
    });
}

void Trigger::TearDown()
{
    zkhandler::guard(u"Trigger", u"TearDown", [&] { m_table = nullptr; });
}

Table* Trigger::table() const
{
    if (!m_table) throw com::vbError(91);
    return m_table.get();
}

int32_t Trigger::currentId()
{
    if (!m_idKnown) {
        m_id = TablePartSql::firstLong(table(), {u"SELECT id"_s, u"FROM sysobjects"_s,
                                                 u"WHERE name='"_s + TablePartSql::quoted(m_name) + u'\'',
                                                 u"AND uid="_s + QString::number(m_uid)});
        m_idKnown = true;
    }
    return m_id;
}

QString Trigger::getName()
{
    return zkhandler::guard(u"Trigger", u"Name", [&] {
        const int32_t id = currentId();
        return TablePartSql::firstText(table(),
                                       {u"SELECT name"_s, u"FROM sysobjects"_s, u"WHERE id="_s + QString::number(id)});
    });
}

void Trigger::putName(const QString& Name)
{
    zkhandler::guard(u"Trigger", u"Name", [&] {
        Table* t = table();
        const QString owner = KX_CALL(Owner());
        TablePartSql::execute(t, {SchemaIdentity::renameStatement(Table::facts(), owner, m_name, Name)});
        if (Triggers* list = t->TriggerList()) KX_CALL(list->UpdateKey(m_name, Name));
        m_name = Name;
    });
}

QString Trigger::Owner()
{
    return zkhandler::guard(u"Trigger", u"Owner", [&] {
        return TablePartSql::firstText(table(), {u"SELECT name"_s, u"FROM sysusers"_s,
                                                 u"WHERE uid="_s + QString::number(m_uid)});
    });
}

QString Trigger::getText()
{
    return zkhandler::guard(u"Trigger", u"Text", [&] {
        const int32_t id = currentId();
        Project* project = TablePartSql::projectOf(table());
        const auto connection = KX_CALL(project->Connection());
        if (!connection) throw com::vbError(91);
        return KX_CALL(Utility::GetText(connection.get(), project->DatabaseName(), id));
    });
}

Trigger::Head Trigger::readHead(const QString& text, bool quotedIdentifiers, const QString& tableOwner,
                                const QString& triggerOwner)
{
    Head head;
    head.tableOwner = tableOwner;
    head.triggerOwner = triggerOwner;
    TSQLStatement tokens;
    bool valid = tokens.Initialize(text, quotedIdentifiers);
    // Comments and white space before CREATE are no part of the head.
    tokens.DropComments();
    const auto expect = [&](int32_t at, int32_t tokenClass, const QString& value = QString()) {
        if (tokens.TokenClass(at) != tokenClass || (!value.isEmpty() && tokens.TokenValue(at) != value)) valid = false;
    };
    // A dotted name from the identifier after token p: each further part
    // makes the name so far the owner.
    int32_t p = 1;
    const auto dottedName = [&](QString& owner, QString& name) {
        expect(p + 1, tokIdent);
        name = tokens.TokenValue(p + 1);
        p += 1;
        while (tokens.TokenClass(p + 1) == tokPeriod) {
            owner = name;
            name = tokens.TokenValue(p + 2);
            expect(p + 2, tokIdent);
            p += 2;
        }
    };
    expect(0, tokKeyword, u"CREATE"_s);
    expect(1, tokKeyword, u"TRIGGER"_s);
    dottedName(head.triggerOwner, head.triggerName);
    expect(p + 1, tokKeyword, u"ON"_s);
    p += 1;
    dottedName(head.tableOwner, head.tableName);
    expect(p + 1, tokKeyword, u"FOR"_s);
    head.valid = valid;
    return head;
}

QStringList Trigger::replaceScript(const QString& currentOwner, const QString& storedName, const QString& newOwner,
                                   const QString& newText)
{
    return {u"SETUSER"_s,
            u"DROP TRIGGER "_s + Utility::QuoteName(currentOwner) + u'.' + Utility::QuoteName(storedName),
            u"GO"_s,
            u"SETUSER '"_s + TablePartSql::quoted(newOwner) + u'\'',
            u"GO"_s,
            newText,
            u"GO"_s,
            u"SETUSER"_s};
}

void Trigger::putText(const QString& Text)
{
    zkhandler::guard(u"Trigger", u"Text", [&] {
        Table* t = table();
        Project* project = TablePartSql::projectOf(t);
        // The owners and the table's name as the server has them now.
        const QString tableOwner = KX_CALL(t->Owner());
        const QString triggerOwner = KX_CALL(Owner());
        const QString tableName = KX_CALL(t->getName());
        const Head head = readHead(Text, KX_CALL(project->QuotedIdentifiers()), tableOwner, triggerOwner);
        if (!head.valid)
            refuse(u"Invalid syntax. Expecting 'CREATE TRIGGER trigger-name ON "_s + tableName + u" FOR ..."_s);
        // Owners compare case-blind, names exactly.
        const auto same = [](const QString& specified, const QString& current, Qt::CaseSensitivity cs,
                             const QString& what, const QString& of) {
            if (specified.compare(current, cs) != 0)
                refuse(u"Specified "_s + what + u" '"_s + specified + u"' does not match current "_s + what + u" '"_s
                       + current + u"' of "_s + of + u'.');
        };
        same(head.tableOwner, tableOwner, Qt::CaseInsensitive, u"owner"_s, u"table"_s);
        same(head.tableName, tableName, Qt::CaseSensitive, u"name"_s, u"table"_s);
        same(head.triggerOwner, triggerOwner, Qt::CaseInsensitive, u"owner"_s, u"trigger"_s);
        same(head.triggerName, m_name, Qt::CaseSensitive, u"name"_s, u"trigger"_s);
        // The text is run as it stands, under the owner's identity: a "GO"
        // line in it would run what follows as batches of their own.
        if (holdsBatchEnd(Text))
            refuse(u"The trigger text holds a GO line: only the text of one trigger can be saved."_s);
        // The trigger is still the one read (every re-creation gives it a
        // new id), its row held to the end of the transaction.
        const QString message =
            changedByAnotherUser(u"The text of "_s + Utility::QuoteName(triggerOwner) + u'.' + Utility::QuoteName(m_name));
        QStringList script{
            raiseUnlessExists(u"SELECT id FROM sysobjects (HOLDLOCK) WHERE id="_s + QString::number(currentId()), message),
            u"GO"_s};
        script << replaceScript(triggerOwner, m_name, head.triggerOwner, Text);
        try {
            TablePartSql::execute(t, script);
        } catch (const com::Error&) {
            // Another user's trigger of that name is found by name at the
            // next read.
            m_idKnown = false;
            throw;
        }
        // The change is committed: when its new id cannot be read now, it
        // is looked up again by name and owner at the next read.
        m_idKnown = false;
        try {
            currentId();
        } catch (const com::Error&) {
            m_idKnown = false;
        }
    });
}

}  // namespace kxsq70
