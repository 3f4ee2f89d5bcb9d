#include "ObjectText.h"

#include "TSQLStatement.h"
#include "CatalogValues.h"
#include "Utility.h"

#include <projects/OdbcInterfaces.h>

#include <com/Error.h>
#include <com/Variant.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70::ObjectText {

namespace {

constexpr int32_t kErrRefused = -32767;
const QString kCrLf = u"\r\n"_s;

// The words and messages that tell the four kinds apart.
struct Words {
    const char16_t* create1;  // the keyword after CREATE
    const char16_t* create2;  // its other spelling, or null
    const char16_t* syntax;
    const char16_t* ofKind;  // last words of the owner and name messages
    const char16_t* drop;
    const char16_t* refusal;  // rules and defaults: another owner may not be impersonated
    const char16_t* typeColumn;
    const char16_t* columnColumn;
    const char16_t* unbind;
    const char16_t* bind;
};

const Words& words(Kind kind)
{
    static const Words procedure{u"PROCEDURE", u"PROC",
                                 u"Invalid syntax. Expecting 'CREATE PROC[EDURE] proc-name ...'",
                                 u"' of stored procedure.", u"DROP PROCEDURE ", nullptr, nullptr, nullptr, nullptr, nullptr};
    static const Words view{u"VIEW", nullptr, u"Invalid syntax. Expecting 'CREATE VIEW view-name ...'", u"' of view.",
                            u"DROP VIEW ", nullptr, nullptr, nullptr, nullptr, nullptr};
    static const Words rule{u"RULE", nullptr, u"Invalid syntax. Expecting 'CREATE RULE rule-name AS ...'", u"' of rule.",
                            u"DROP RULE ",
                            u"The Text property of this rule can only be modified by its owner, by the database owner, "
                            u"or by a user having sysadmin privileges.",
                            u"domain", u"domain", u"EXEC sp_unbindrule '", u"EXEC sp_bindrule '"};
    static const Words deflt{u"DEFAULT", nullptr, u"Invalid syntax. Expecting 'CREATE DEFAULT default-name AS ...'",
                             u"' of default.", u"DROP DEFAULT ",
                             u"The Text property of this default can only be modified by its owner, by the database "
                             u"owner, or by a user having sysadmin privileges.",
                             u"tdefault", u"cdefault", u"EXEC sp_unbindefault '", u"EXEC sp_bindefault '"};
    switch (kind) {
    case Kind::StoredProcedure: return procedure;
    case Kind::View: return view;
    case Kind::Rule: return rule;
    case Kind::Default: break;
    }
    return deflt;
}

[[noreturn]] void refuse(const QString& message)
{
    throw com::Error(kErrRefused, message, QString());
}




com::ComPtr<kxlib::IODBCResultSet> query(const Target& t, const QStringList& lines)
{
    if (!t.connection) throw com::vbError(91);
    return KX_CALL(t.connection->Execute((QStringList{u"USE "_s + Utility::QuoteName(t.database)} + lines).join(kCrLf)));
}

QString qualified(const Target& t)
{
    return Utility::QuoteName(t.owner()) + u'.' + Utility::QuoteName(t.cachedName);
}

// The statement that restores one permission row: GRANT (with its grant
// option kept), or DENY for a denial.
struct Permission {
    QString head;    // "GRANT" or "DENY"
    QString tail;    // " WITH GRANT OPTION" or ""
};

Permission permission(int32_t protectType)
{
    switch (protectType) {
    case 204: return {u"GRANT"_s, u" WITH GRANT OPTION"_s};
    case 205: return {u"GRANT"_s, QString()};
    case 206: return {u"DENY"_s, QString()};
    default: zkhandler::RaiseInvalidCaseSelector(com::Variant(protectType));
    }
}

QString viewAction(int32_t action)
{
    switch (action) {
    case 193: return u"SELECT"_s;
    case 195: return u"INSERT"_s;
    case 196: return u"DELETE"_s;
    case 197: return u"UPDATE"_s;
    default: zkhandler::RaiseInvalidCaseSelector(com::Variant(action));
    }
}

QString procedureAction(int32_t action)
{
    if (action != 224) zkhandler::RaiseInvalidCaseSelector(com::Variant(action));
    return u"EXECUTE"_s;
}

// The owner and name that the head of a text names, checked against the
// object; raises the refusal of the first test that fails.
struct Head {
    QString owner;
    QString name;
    bool valid = false;
    bool encrypted = false;
    bool quotedIdentifiers = false;  // the setting the head was read under
    bool databaseSetting = false;    // the database's own
};

// The head as read under one QUOTED_IDENTIFIER setting.
Head readHead(Kind kind, const QString& owner, const QString& newText, bool quotedIdentifiers)
{
    const Words& w = words(kind);
    Head head{owner, QString()};
    head.quotedIdentifiers = quotedIdentifiers;
    TSQLStatement statement;
    bool valid = statement.Initialize(newText, quotedIdentifiers);
    // Comments and white space before CREATE are no part of the head.
    statement.DropComments();
    const auto keyword = [&](int32_t i, const char16_t* value) {
        return value && statement.TokenClass(i) == tokKeyword && statement.TokenValue(i) == QStringView(value);
    };
    valid = valid && keyword(0, u"CREATE") && (keyword(1, w.create1) || keyword(1, w.create2)) &&
            statement.TokenClass(2) == tokIdent;
    head.name = statement.TokenValue(2);
    int32_t i = 3;
    while (statement.TokenClass(i) == tokPeriod) {
        if (statement.TokenClass(i + 1) != tokIdent) valid = false;
        head.owner = head.name;
        head.name = statement.TokenValue(i + 1);
        i += 2;
    }
    bool encrypted = false;
    if (kind == Kind::StoredProcedure || kind == Kind::View) {
        for (int32_t k = i; k < statement.TokenCount(); ++k)
            if (statement.TokenText(k).compare(u"ENCRYPTION"_s, Qt::CaseInsensitive) == 0) encrypted = true;
    } else if (!keyword(i, u"AS")) {
        valid = false;
    }
    head.valid = valid;
    head.encrypted = encrypted;
    return head;
}

// Reads the head under the database's QUOTED_IDENTIFIER setting and, when
// it is no valid head there, under the other one, as the transaction that
// runs the text tries both: the era's scripts create "Order Details" under
// SET QUOTED_IDENTIFIER ON in databases whose setting is off. Raises the
// refusal of the first test that fails.
Head checkHead(Kind kind, const Target& t, const QString& newText)
{
    const Words& w = words(kind);
    const QString owner = t.owner();
    const bool database = t.quotedIdentifiers();
    Head head = readHead(kind, owner, newText, database);
    if (!head.valid) {
        Head other = readHead(kind, owner, newText, !database);
        if (other.valid) head = other;
    }
    head.databaseSetting = database;
    if (!head.valid) refuse(QString::fromUtf16(w.syntax));
    const bool encrypted = head.encrypted;
    if (encrypted) refuse(u"Kestrix cannot save encrypted text because it would be unable to verify the result."_s);
    const QString current = t.owner();
    if (head.owner.compare(current, Qt::CaseInsensitive) != 0)
        refuse(u"Specified owner '"_s + head.owner + u"' does not match current owner '"_s + current +
               QString::fromUtf16(w.ofKind));
    if (head.name != t.cachedName)
        refuse(u"Specified name '"_s + head.name + u"' does not match current name '"_s + t.cachedName +
               QString::fromUtf16(w.ofKind));
    return head;
}

// The line that names the setting a text is run under, when its head was
// read under the one the database does not have; the setting lasts to the
// end of the script.
QString settingLine(const Head& head)
{
    if (head.quotedIdentifiers == head.databaseSetting) return QString();
    return u"SET QUOTED_IDENTIFIER "_s + (head.quotedIdentifiers ? u"ON"_s : u"OFF"_s) + kCrLf;
}

int32_t newId(const Target& t)
{
    const auto rows = query(t, {u"SELECT id"_s, u"FROM sysobjects"_s, u"WHERE name='"_s + literalText(t.cachedName) + u"'"_s,
                                u"AND uid="_s + QString::number(t.uid)});
    return com::vb::CLng(rows->Value(1, 1));
}

QString staleMessage(const Target& t)
{
    return changedByAnotherUser(u"The text of "_s + Utility::QuoteName(t.owner()) + u'.' + Utility::QuoteName(t.cachedName));
}

// The first batch of a write: the object is still the one read, its row
// held to the end of the transaction.
QString staleGuard(const Target& t, const QString& message)
{
    return raiseUnlessExists(u"SELECT id FROM sysobjects (HOLDLOCK) WHERE id="_s + QString::number(t.id) + u" AND name='"_s +
                                 literalText(t.cachedName) + u"'"_s,
                             message) +
           kCrLf + u"GO"_s;
}

// Runs a write's script behind its guard; a refusal as stale is kept.
void executeGuarded(const Target& t, const QString& useLine, const QString& script)
{
    const QString message = staleMessage(t);
    if (t.isStale && t.isStale()) refuse(message);
    try {
        t.executeTransaction(useLine + kCrLf + staleGuard(t, message) + kCrLf + script);
    } catch (const com::Error& e) {
        // Stale when the guard said so, or when the object read is gone by
        // now: a write that met the other user's (a lock it waited for)
        // fails with another message, and its retry's is not kept.
        bool stale = e.description().contains(message);
        if (!stale) {
            try {
                stale = query(t, {u"SELECT id FROM sysobjects WHERE id="_s + QString::number(t.id)})->RowCount() == 0;
            } catch (const com::Error&) {
                // The write's own error is the one to raise.
            }
        }
        if (stale) {
            if (t.markStale) t.markStale();
            if (t.renewId) {
                try {
                    t.renewId(newId(t));
                } catch (const com::Error&) {
                    // The other user dropped it: the name fails to read, as
                    // for any object dropped meanwhile.
                }
            }
        }
        throw;
    }
}


// The batches of a text that holds "GO" lines (a numbered group, a view
// with its column grants) as the server keeps them: Get writes a "GO" line
// after each member and an empty line after that, which are no part of the
// next member; sent back as it stands, every save would add it to the
// stored texts. A member's own line ends, its last one included, stay as
// they are (a batch is sent and kept without a line end after its last
// line). A text without "GO" lines is sent as it is.
QString asStored(const QString& text)
{
    const QStringList lines = text.split(kCrLf);
    std::vector<QStringList> batches(1);
    for (const QString& line : lines) {
        if (line.trimmed().compare(u"GO"_s, Qt::CaseInsensitive) == 0) batches.emplace_back();
        else batches.back() << line;
    }
    if (batches.size() == 1) return text;
    QStringList out;
    for (size_t i = 0; i < batches.size(); ++i) {
        QStringList& b = batches[i];
        if (i > 0 && !b.isEmpty() && b.first().isEmpty()) b.removeFirst();
        if (!b.isEmpty()) out << b.join(kCrLf);
    }
    return out.join(kCrLf + u"GO"_s + kCrLf);
}

int32_t putProcedureOrView(Kind kind, const Target& t, const QString& newText)
{
    const bool procedure = kind == Kind::StoredProcedure;
    const Head head = checkHead(kind, t, newText);

    // The article references that name the object.
    QString restore;
    {
        const auto rows = query(t, {u"SELECT pub.name, art.name"_s,
                                    u"FROM sysarticles AS art INNER JOIN syspublications AS pub ON art.pubid=pub.pubid"_s,
                                    (procedure ? u"WHERE art.filter="_s : u"WHERE art.sync_objid="_s) + QString::number(t.id)});
        for (int32_t r = 1; r <= rows->RowCount(); ++r)
            restore += kCrLf + u"EXEC sp_changearticle '"_s + literalText(textValue(rows.get(), r, 1)) + u"', '"_s +
                       literalText(textValue(rows.get(), r, 2)) + (procedure ? u"', 'filter', '"_s : u"', 'sync_object', '"_s) +
                       literalText(t.cachedName) + u"'"_s + kCrLf + u"GO"_s;
    }
    // The permissions: every row of a procedure, a view's whole-view rows.
    if (procedure) {
        const auto rows = query(t, {u"SELECT sysusers.name, sysprotects.protecttype, sysprotects.action"_s,
                                    u"FROM sysusers INNER JOIN sysprotects ON sysusers.uid=sysprotects.uid"_s,
                                    u"WHERE sysprotects.id="_s + QString::number(t.id)});
        for (int32_t r = 1; r <= rows->RowCount(); ++r) {
            const Permission p = permission(numberValue(rows.get(), r, 2));
            const QString action = procedureAction(numberValue(rows.get(), r, 3));
            restore += kCrLf + kCrLf + p.head + u' ' + action + u" ON "_s + qualified(t) + u" TO "_s +
                       Utility::QuoteName(textValue(rows.get(), r, 1)) + p.tail + kCrLf + u"GO"_s;
        }
    } else {
        const auto rows = query(t, {u"SELECT sysusers.name, sysprotects.protecttype, sysprotects.action, sysprotects.columns"_s,
                                    u"FROM sysusers INNER JOIN sysprotects ON sysprotects.uid=sysusers.uid"_s,
                                    u"WHERE sysprotects.id="_s + QString::number(t.id)});
        for (int32_t r = 1; r <= rows->RowCount(); ++r) {
            if (!textValue(rows.get(), r, 4).isEmpty()) continue;  // column-level: it comes with the text
            const Permission p = permission(numberValue(rows.get(), r, 2));
            const QString action = viewAction(numberValue(rows.get(), r, 3));
            restore += kCrLf + p.head + u' ' + action + u" ON "_s + qualified(t) + u" TO "_s +
                       Utility::QuoteName(textValue(rows.get(), r, 1)) + p.tail + kCrLf + u"GO"_s;
        }
    }
    QString script = QStringList{u"SETUSER"_s, QString::fromUtf16(words(kind).drop) + qualified(t), u"GO"_s,
                                 settingLine(head) + u"SETUSER '"_s + literalText(head.owner) + u"'"_s, u"GO"_s,
                                 asStored(newText), u"GO"_s, u"SETUSER"_s, restore}
                         .join(kCrLf);
    if (procedure) script = t.wrap(t.id, t.cachedName, QString(), QString(), script);
    executeGuarded(t, u"USE "_s + Utility::QuoteName(t.database), script);
    return newId(t);
}

int32_t putRuleOrDefault(Kind kind, const Target& t, const QString& newText)
{
    const Words& w = words(kind);
    const Head head = checkHead(kind, t, newText);
    if (!t.connection) throw com::vbError(91);
    const int32_t caller = KX_CALL(t.connection->UserID(Utility::QuoteName(t.database)));
    QString unbind, bind;
    // One binding: its unbind and its bind, both under a switch to the
    // owner when the name alone does not tell the owner's object apart.
    const auto add = [&](bool impersonate, const QString& owner, const QString& reference) {
        const QString into = u"SETUSER '"_s + literalText(owner) + u"'"_s;
        QString u = kCrLf + QString::fromUtf16(w.unbind) + literalText(reference) + u"'"_s + kCrLf + u"GO"_s;
        QString b = kCrLf + QString::fromUtf16(w.bind) + literalText(t.cachedName) + u"', '"_s + literalText(reference) + u"'"_s +
                    kCrLf + u"GO"_s;
        if (impersonate) {
            const QString in = kCrLf + into + kCrLf + u"GO"_s;
            const QString out = kCrLf + u"SETUSER"_s + kCrLf + u"GO"_s;
            u = in + u + out;
            b = in + b + out;
        }
        unbind += u;
        bind += b;
    };
    const auto ambiguous = [&](const QString& sql) {
        const auto rows = query(t, {sql});
        if (rows->RowCount() <= 1) return false;
        if (caller != 1) refuse(QString::fromUtf16(w.refusal));
        return true;
    };
    {
        const auto rows = query(t, {u"SELECT uid, USER_NAME(uid), name FROM systypes WHERE "_s +
                                    QString::fromUtf16(w.typeColumn) + u'=' + QString::number(t.id)});
        for (int32_t r = 1; r <= rows->RowCount(); ++r) {
            const QString type = textValue(rows.get(), r, 3);
            const bool impersonate = numberValue(rows.get(), r, 1) != caller &&
                                     ambiguous(u"SELECT usertype FROM systypes WHERE name='"_s + literalText(type) + u"'"_s);
            add(impersonate, textValue(rows.get(), r, 2), type);
        }
    }
    {
        const auto rows = query(t, {u"SELECT tbl.uid, USER_NAME(tbl.uid), tbl.name, col.name"
                                    " FROM sysobjects AS tbl INNER JOIN syscolumns AS col ON tbl.id=col.id"
                                    " WHERE col."_s +
                                    QString::fromUtf16(w.columnColumn) + u'=' + QString::number(t.id)});
        for (int32_t r = 1; r <= rows->RowCount(); ++r) {
            const QString table = textValue(rows.get(), r, 3);
            const bool impersonate = numberValue(rows.get(), r, 1) != caller &&
                                     ambiguous(u"SELECT id FROM sysobjects WHERE name='"_s + literalText(table) + u"' and type='U'"_s);
            add(impersonate, textValue(rows.get(), r, 2),
                Utility::QuoteName(table) + u'.' + Utility::QuoteName(textValue(rows.get(), r, 4)));
        }
    }
    const QString script = QStringList{u"SETUSER"_s, unbind, u"GO"_s,
                                       QString::fromUtf16(w.drop) + qualified(t), u"GO"_s,
                                       settingLine(head) + u"SETUSER '"_s + literalText(head.owner) + u"'"_s, u"GO"_s,
                                       newText, u"GO"_s,
                                       u"SETUSER"_s, bind}
                               .join(kCrLf);
    executeGuarded(t, u"USE "_s + Utility::QuoteName(t.database), script);
    return newId(t);
}

}  // namespace

QString Get(Kind kind, const Target& t)
{
    QString result = Utility::GetText(t.connection, t.database, t.id);
    if (kind != Kind::View) return result;
    result += kCrLf + u"GO"_s;
    const auto columns = query(t, {u"SELECT name"_s, u"FROM syscolumns"_s, u"WHERE id="_s + QString::number(t.id),
                                   u"ORDER BY colid"_s});
    const auto rows = query(t, {u"SELECT sysusers.name, sysprotects.protecttype, sysprotects.action, sysprotects.columns"
                                " FROM sysusers INNER JOIN sysprotects ON sysprotects.uid=sysusers.uid"
                                " WHERE sysprotects.id="_s +
                                QString::number(t.id)});
    for (int32_t r = 1; r <= rows->RowCount(); ++r) {
        const QString bitmap = textValue(rows.get(), r, 4);
        if (bitmap.isEmpty()) continue;
        const Permission p = permission(numberValue(rows.get(), r, 2));
        const QString action = viewAction(numberValue(rows.get(), r, 3));
        // Byte k is digits 2k and 2k+1, first byte first; bit b of it names
        // position 8k + b. Position 0 is the all-columns flag; a position past
        // the view's columns names none.
        QStringList names;
        for (qsizetype k = 0; 2 * k + 1 < bitmap.size(); ++k) {
            bool ok = false;
            const int byte = bitmap.mid(2 * k, 2).toInt(&ok, 16);
            if (!ok) continue;
            for (int b = 0; b < 8; ++b) {
                const qsizetype position = 8 * k + b;
                if ((byte & (1 << b)) == 0 || position == 0 || position > columns->RowCount()) continue;
                names << Utility::QuoteName(textValue(columns.get(), int32_t(position), 1));
            }
        }
        if (names.isEmpty()) continue;
        result += kCrLf + kCrLf + p.head + u' ' + action + u" ON "_s + qualified(t) + u" ("_s + names.join(u',') +
                  u")"_s + u" TO "_s + Utility::QuoteName(textValue(rows.get(), r, 1)) + p.tail + kCrLf + u"GO"_s;
    }
    return result;
}

int32_t Put(Kind kind, const Target& target, const QString& newText)
{
    try {
        const int32_t id = kind == Kind::StoredProcedure || kind == Kind::View
                               ? putProcedureOrView(kind, target, newText)
                               : putRuleOrDefault(kind, target, newText);
        if (target.noteWrite) target.noteWrite(true);
        return id;
    } catch (const com::Error&) {
        if (target.noteWrite) target.noteWrite(false);
        throw;
    }
}

}  // namespace kxsq70::ObjectText
