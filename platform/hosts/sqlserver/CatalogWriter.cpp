#include "CatalogWriter.h"

#include "Collation.h"
#include "Parser.h"
#include "PasswordHash.h"
#include "Replication.h"
#include "Session.h"
#include "SqlError.h"
#include "SqliteQuery.h"

#include <QHash>
#include <QRegularExpression>
#include <functional>

namespace sqlsrv {

namespace {

Diagnostic info(const QString& text)
{
    return Diagnostic{0, QStringLiteral("01000"), text, true};
}

// The object kind a statement's keyword names (PROCEDURE, VIEW, RULE,
// DEFAULT, TRIGGER, TABLE): its sysobjects type and its word in messages.
QPair<QString, QString> objectKind(const QString& keyword)
{
    static const QHash<QString, QPair<QString, QString>> kinds{
        {QStringLiteral("PROCEDURE"), {QStringLiteral("P"), QStringLiteral("procedure")}},
        {QStringLiteral("VIEW"), {QStringLiteral("V"), QStringLiteral("view")}},
        {QStringLiteral("RULE"), {QStringLiteral("R"), QStringLiteral("rule")}},
        {QStringLiteral("DEFAULT"), {QStringLiteral("D"), QStringLiteral("default")}},
        {QStringLiteral("TRIGGER"), {QStringLiteral("TR"), QStringLiteral("trigger")}},
        {QStringLiteral("TABLE"), {QStringLiteral("U"), QStringLiteral("table")}}};
    return kinds.value(keyword);
}

}  // namespace

CatalogWriter::CatalogWriter(Session& session) : s_(session) {}

QString CatalogWriter::schema() const
{
    return s_.currentSchema();
}

void CatalogWriter::requireSysadmin() const
{
    if (!s_.sysadmin_)
        throw SqlError(15247, QStringLiteral("42000"), QStringLiteral("User does not have permission to perform this action."));
}

QString CatalogWriter::arg(const Statement& st, int position, const char* name, bool required) const
{
    for (const ExecArg& a : st.args)
        if (Collation::equal(a.name, QLatin1String(name))) return a.value->value.toString();
    if (position < st.args.size() && st.args[position].name.isEmpty()) {
        const QVariant& v = st.args[position].value->value;
        return v.isValid() ? v.toString() : QString();
    }
    if (required)
        throw SqlError(201, QStringLiteral("42000"),
                       QStringLiteral("Procedure '%1' expects parameter '%2', which was not supplied.")
                           .arg(st.name.last(), QLatin1String(name)));
    return QString();
}

void CatalogWriter::run(const Statement& st, QList<Diagnostic>& pending)
{
    switch (st.kind) {
    case Statement::Exec: exec(st, pending); return;
    case Statement::CreateStored: st.alter ? alterStored(st) : createStored(st); return;
    case Statement::CreateTable: createTable(st); return;
    case Statement::CreateIndex: createIndex(st); return;
    case Statement::Drop: drop(st); return;
    case Statement::Permission: permission(st); return;
    case Statement::AlterTable: alterTable(st); return;
    default: break;
    }
    static const char* kinds[] = {"USE", "SELECT", "SET", "SETUSER", "CREATE DATABASE", "DROP DATABASE",
                                  "CREATE", "CREATE TABLE", "CREATE INDEX", "DROP", "EXECUTE", "permission statements",
                                  "ALTER TABLE", "maintenance statements", "PRINT", "IF", "RAISERROR", "this statement"};
    // An unsupported statement names what it is when the parser knew it.
    throw SqlError::notImplemented(st.kind == Statement::Unsupported && !st.keyword.isEmpty() ? st.keyword
                                                                                            : QLatin1String(kinds[st.kind]),
                                   st.text);
}

int CatalogWriter::effectiveUid() const
{
    return s_.setUid_ >= 0 ? s_.setUid_ : s_.uid_;
}

QString CatalogWriter::effectiveUser() const
{
    return s_.setUid_ >= 0 ? s_.setUserName_ : s_.userName_;
}

std::optional<CatalogWriter::Object> CatalogWriter::findObject(const QStringList& name, const QStringList& types)
{
    const QString sch = schema();
    QList<int> owners;
    if (name.size() >= 2 && !name[name.size() - 2].isEmpty()) {
        const QVariant uid = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT uid FROM \"%1\".sysusers WHERE name = ?").arg(sch),
                                                 {name[name.size() - 2]});
        if (!uid.isValid()) return std::nullopt;
        owners << uid.toInt();
    } else {
        owners << effectiveUid();
        if (effectiveUid() != 1) owners << 1;
    }
    for (int uid : owners) {
        SqliteQuery q(s_.db_, QStringLiteral("SELECT id, uid, name, type FROM \"%1\".sysobjects WHERE name = ? AND uid = ?").arg(sch),
                      {name.last(), uid});
        while (q.next()) {
            Object o{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString().trimmed()};
            if (types.isEmpty() || types.contains(o.type)) return o;
        }
    }
    return std::nullopt;
}

std::pair<int, QString> CatalogWriter::owner(const QStringList& name)
{
    if (name.size() > 2 && !Collation::equal(name[name.size() - 3], s_.dbName_))
        throw SqlError(166, QStringLiteral("42000"),
                       QStringLiteral("'CREATE/ALTER' does not allow specifying the database name as a prefix to the object name."));
    if (name.size() < 2 || name[name.size() - 2].isEmpty()) return {effectiveUid(), effectiveUser()};
    const QString wanted = name[name.size() - 2];
    SqliteQuery q(s_.db_, QStringLiteral("SELECT uid, name FROM \"%1\".sysusers WHERE name = ?").arg(schema()), {wanted});
    // Only dbo creates objects for another owner.
    if (!q.next() || (q.value(0).toInt() != effectiveUid() && effectiveUid() != 1))
        throw SqlError(2760, QStringLiteral("42000"),
                       QStringLiteral("Specified owner name '%1' either does not exist or you do not have permission to use it.")
                           .arg(wanted));
    return {q.value(0).toInt(), q.value(1).toString()};
}

void CatalogWriter::checkFree(int uid, const QString& name)
{
    if (SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM \"%1\".sysobjects WHERE name = ? AND uid = ?").arg(schema()),
                            {name, uid})
            .isValid())
        throw SqlError(2714, QStringLiteral("42S01"),
                       QStringLiteral("There is already an object named '%1' in the database.").arg(name));
}

int CatalogWriter::newId()
{
    SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE main.kx_ids SET next = next + 1"));
    const int n = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT next FROM main.kx_ids")).toInt();
    // Spread like the server's ids, but stay unique.
    return n * 16411 % 1000000007 + 1000;
}

void CatalogWriter::insertObject(int id, const QString& name, int uid, const QString& type, int parent, int status,
                                 int category)
{
    const QString padded = type.leftJustified(2, QLatin1Char(' '));
    SqliteQuery::exec(s_.db_,
                      QStringLiteral("INSERT INTO \"%1\".sysobjects (name, id, xtype, uid, type, status, category, parent_obj, "
                                     "instrig, updtrig, deltrig) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0)")
                          .arg(schema()),
                      {name, id, padded, uid, padded, status, category, parent});
}

void CatalogWriter::storeText(int id, int number, const QString& text, bool encrypted)
{
    // 7.00 keeps 4000 characters a row, 6.50 255 bytes (never cutting a character).
    QStringList chunks;
    if (s_.version() == Version::V70) {
        for (qsizetype i = 0; i < text.size(); i += 4000) chunks << text.mid(i, 4000);
    } else {
        QString current;
        qsizetype bytes = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            qsizetype n = 1;
            if (text.at(i).isHighSurrogate() && i + 1 < text.size()) n = 2;
            const QString ch = text.mid(i, n);
            const qsizetype b = ch.toUtf8().size();
            if (bytes + b > 255) {
                chunks << current;
                current.clear();
                bytes = 0;
            }
            current += ch;
            bytes += b;
            i += n - 1;
        }
        if (!current.isEmpty()) chunks << current;
    }
    if (chunks.isEmpty()) chunks << QString();
    for (int i = 0; i < chunks.size(); ++i)
        SqliteQuery::exec(s_.db_,
                          QStringLiteral("INSERT INTO \"%1\".syscomments (id, number, colid, texttype, text) VALUES (?, ?, ?, ?, ?)")
                              .arg(schema()),
                          {id, number, i + 1, encrypted ? 6 : 2, chunks[i]});
}

void CatalogWriter::createStored(const Statement& st)
{
    const auto [uid, ownerName] = owner(st.name);
    const QString name = st.name.last();
    const QString sch = schema();
    if (st.keyword == QLatin1String("PROCEDURE") && st.number > 1) {
        // Another member of a numbered group joins the group's object.
        if (auto group = findObject({ownerName, name}, {QStringLiteral("P")})) {
            if (SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM \"%1\".syscomments WHERE id = ? AND number = ?").arg(sch),
                                    {group->id, st.number})
                    .isValid())
                throw SqlError(2729, QStringLiteral("42000"),
                               QStringLiteral("Procedure '%1' group number %2 already exists in the database. Choose "
                                              "another procedure name.")
                                   .arg(name)
                                   .arg(st.number));
            storeText(group->id, st.number, st.text, st.flag);
            return;
        }
    }
    checkFree(uid, name);
    const int id = newId();
    if (st.keyword == QLatin1String("PROCEDURE")) {
        insertObject(id, name, uid, QStringLiteral("P"));
    } else if (st.keyword == QLatin1String("RULE")) {
        insertObject(id, name, uid, QStringLiteral("R"));
    } else if (st.keyword == QLatin1String("DEFAULT")) {
        insertObject(id, name, uid, QStringLiteral("D"));
    } else if (st.keyword == QLatin1String("TRIGGER")) {
        auto table = findObject(st.target, {QStringLiteral("U")});
        if (!table) throw SqlError::invalidObject(st.target.join(QLatin1Char('.')));
        insertObject(id, name, uid, QStringLiteral("TR"), table->id, st.flag2 ? 0x200000 : 0);
        if (s_.version() == Version::V65) {
            // 6.50 keeps one trigger per action: a new one replaces the old.
            QList<int> replaced;
            const QStringList columns{QStringLiteral("instrig"), QStringLiteral("updtrig"), QStringLiteral("deltrig")};
            const QStringList actions{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")};
            for (int i = 0; i < 3; ++i) {
                if (!st.words.contains(actions[i])) continue;
                const int old = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT %1 FROM \"%2\".sysobjects WHERE id = ?").arg(columns[i], sch),
                                                    {table->id}).toInt();
                if (old) replaced << old;
                SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".sysobjects SET %2 = ? WHERE id = ?").arg(sch, columns[i]),
                                  {id, table->id});
            }
            for (int old : replaced) {
                const bool still = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM \"%1\".sysobjects WHERE id = ? AND "
                                                                              "(instrig = ? OR updtrig = ? OR deltrig = ?)").arg(sch),
                                                       {table->id, old, old, old}).isValid();
                if (!still) dropObject({old, 0, QString(), QStringLiteral("TR")});
            }
        }
    } else {  // VIEW
        insertObject(id, name, uid, QStringLiteral("V"));
        viewColumns(id, st);
    }
    storeText(id, st.number, st.text, st.flag);
}

void CatalogWriter::alterStored(const Statement& st)
{
    const QString type = objectKind(st.keyword).first;
    owner(st.name);
    const auto o = findObject(st.name, {type});
    if (!o) throw SqlError::invalidObject(st.name.join(QLatin1Char('.')));
    requireOwner(*o);
    const QString sch = schema();
    if (type == QLatin1String("P")) {
        // One member of a numbered group is replaced; the others stay.
        if (!SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM \"%1\".syscomments WHERE id = ? AND number = ?").arg(sch),
                                 {o->id, st.number})
                 .isValid())
            throw SqlError::invalidObject(st.name.join(QLatin1Char('.')));
        SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".syscomments WHERE id = ? AND number = ?").arg(sch),
                          {o->id, st.number});
        storeText(o->id, st.number, st.text, st.flag);
        return;
    }
    if (type == QLatin1String("TR")) {
        // A trigger stays on its table.
        auto table = findObject(st.target, {QStringLiteral("U")});
        const int parent = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT parent_obj FROM \"%1\".sysobjects WHERE id = ?").arg(sch),
                                               {o->id}).toInt();
        if (!table || table->id != parent)
            throw SqlError(8197, QStringLiteral("42000"),
                           QStringLiteral("The object '%1' does not exist or is invalid for this operation.")
                               .arg(st.target.join(QLatin1Char('.'))));
        SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".sysobjects SET status = (status & ~2097152) | ? WHERE id = ?").arg(sch),
                          {st.flag2 ? 0x200000 : 0, o->id});
    } else {
        SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".syscolumns WHERE id = ?").arg(sch), {o->id});
        viewColumns(o->id, st);
    }
    SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".syscomments WHERE id = ?").arg(sch), {o->id});
    storeText(o->id, 1, st.text, st.flag);
}

void CatalogWriter::viewColumns(int id, const Statement& st)
{
    const QString sch = schema();
    // The view's columns come from its select list.
    QStringList names = st.words;
    QList<int> sourceIds;
    QList<SelectPtr> derivedSources;
    // Every table the body names must exist, in subqueries and derived
    // tables too; the outer FROM's tables give the columns their types.
    std::function<void(const SelectStmt&, bool)> check;
    std::function<void(const ExprPtr&)> checkExpr = [&](const ExprPtr& e) {
        if (!e) return;
        if (e->query) check(*e->query, false);
        for (const ExprPtr& a : e->args) checkExpr(a);
    };
    check = [&](const SelectStmt& select, bool outer) {
        std::function<void(const SourcePtr&)> walk = [&](const SourcePtr& s) {
            if (s->join) {
                walk(s->left);
                walk(s->right);
                checkExpr(s->on);
                return;
            }
            if (s->derived) {
                check(*s->derived, false);
                if (outer) derivedSources << s->derived;
                return;
            }
            auto t = findObject(s->name, {QStringLiteral("U"), QStringLiteral("V"), QStringLiteral("S")});
            if (!t && !Catalog::find(s->name.last(), s_.version()))
                throw SqlError::invalidObject(s->name.join(QLatin1Char('.')));
            if (t && outer) sourceIds << t->id;
        };
        for (const SourcePtr& src : select.from) walk(src);
        for (const SelectItem& item : select.items) checkExpr(item.expr);
        checkExpr(select.where);
        checkExpr(select.having);
        for (const SelectPtr& part : select.unions) check(*part, false);
    };
    check(st.select, true);
    if (names.isEmpty()) {
        for (const SelectItem& item : st.select.items) {
            if (item.expr->kind == Expr::Star) {
                for (int sid : sourceIds) {
                    SqliteQuery q(s_.db_, QStringLiteral("SELECT name FROM \"%1\".syscolumns WHERE id = ? ORDER BY colid").arg(sch), {sid});
                    while (q.next()) names << q.value(0).toString();
                }
                for (const SelectPtr& d : derivedSources)
                    for (const SelectItem& inner : d->items)
                        if (inner.hasAlias) names << inner.alias;
                        else if (inner.expr->kind == Expr::Column) names << inner.expr->parts.last();
            } else if (item.hasAlias) {
                names << item.alias;
            } else if (item.expr->kind == Expr::Column) {
                names << item.expr->parts.last();
            } else {
                throw SqlError(4511, QStringLiteral("42000"),
                               QStringLiteral("Create View or Function failed because no column name was specified for column %1.")
                                   .arg(names.size() + 1));
            }
        }
    }
    for (int i = 0; i < names.size(); ++i) {
        // A plain column keeps its source's type; anything else is varchar.
        QVariantList type{167, 167, 39, 2, 255, 0, 0};
        for (int sid : sourceIds) {
            SqliteQuery q(s_.db_, QStringLiteral("SELECT xtype, xusertype, type, usertype, length, prec, scale FROM \"%1\".syscolumns "
                                                 "WHERE id = ? AND name = ?").arg(sch), {sid, names[i]});
            if (q.next()) {
                for (int k = 0; k < 7; ++k) type[k] = q.value(k);
                break;
            }
        }
        SqliteQuery::exec(s_.db_, QStringLiteral("INSERT INTO \"%1\".syscolumns (id, colid, name, xtype, xusertype, type, usertype, "
                                                 "length, prec, scale, cdefault, domain, status, colstat) "
                                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 8, 0)").arg(sch),
                          {id, i + 1, names[i], type[0], type[1], type[2], type[3], type[4], type[5], type[6]});
    }
}

void CatalogWriter::exec(const Statement& st, QList<Diagnostic>& pending)
{
    const QString proc = st.name.last().toLower();
    if (proc == QLatin1String("sp_addlogin")) return addLogin(st, pending);
    if (proc == QLatin1String("sp_password")) return password(st, pending);
    if (proc == QLatin1String("sp_adduser") || proc == QLatin1String("sp_grantdbaccess")) return addUser(st, pending);
    if (proc == QLatin1String("sp_addtype")) return addType(st, pending);
    if (proc == QLatin1String("sp_rename")) return rename(st, pending);
    if (proc == QLatin1String("sp_bindrule")) return bind(st, true, false, pending);
    if (proc == QLatin1String("sp_unbindrule")) return bind(st, true, true, pending);
    if (proc == QLatin1String("sp_bindefault")) return bind(st, false, false, pending);
    if (proc == QLatin1String("sp_unbindefault")) return bind(st, false, true, pending);
    if (proc == QLatin1String("sp_ms_marksystemobject")) return markSystem(st);
    if (proc == QLatin1String("sp_dboption")) return databaseOption(st, pending);
    Replication replication(s_, *this);
    if (replication.run(proc, st, pending)) return;
    throw SqlError::notImplemented(QStringLiteral("the procedure %1").arg(st.name.last()), st.text);
}

void CatalogWriter::addLogin(const Statement& st, QList<Diagnostic>& pending)
{
    requireSysadmin();
    const QString login = arg(st, 0, "@loginame");
    const QString pass = arg(st, 1, "@passwd", false);
    QString defdb = arg(st, 2, "@defdb", false);
    if (defdb.isEmpty()) defdb = QStringLiteral("master");
    if (SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM kx_logins WHERE name = ?"), {login}).isValid())
        throw SqlError(15025, QStringLiteral("42000"), QStringLiteral("The login '%1' already exists.").arg(login));
    const int suid = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT coalesce(max(suid), 1) + 1 FROM kx_logins")).toInt();
    SqliteQuery::exec(s_.db_, QStringLiteral("INSERT INTO kx_logins (name, suid, hash, sysadmin, dbname) VALUES (?, ?, ?, 0, ?)"),
                      {login, suid, PasswordHash::make(pass), defdb});
    pending << info(QStringLiteral("New login created."));
}

void CatalogWriter::password(const Statement& st, QList<Diagnostic>& pending)
{
    const QString old = arg(st, 0, "@old", false);
    const QString pass = arg(st, 1, "@new", false);
    QString login = arg(st, 2, "@loginame", false);
    if (login.isEmpty()) login = s_.login_;
    if (!Collation::equal(login, s_.login_)) requireSysadmin();
    const QVariant hash = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT hash FROM kx_logins WHERE name = ?"), {login});
    if (!hash.isValid())
        throw SqlError(15007, QStringLiteral("42000"), QStringLiteral("The login '%1' does not exist.").arg(login));
    if (!s_.sysadmin_ && !PasswordHash::verify(old, hash.toString()))
        throw SqlError(15211, QStringLiteral("42000"), QStringLiteral("Old (current) password incorrect for user. The password was not changed."));
    SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE kx_logins SET hash = ? WHERE name = ?"), {PasswordHash::make(pass), login});
    pending << info(QStringLiteral("Password changed."));
}

void CatalogWriter::addUser(const Statement& st, QList<Diagnostic>& pending)
{
    if (s_.uid_ != 1) requireSysadmin();
    // sp_adduser and sp_grantdbaccess name their first two parameters alike.
    const QString login = arg(st, 0, "@loginame");
    QString user = arg(st, 1, "@name_in_db", false);
    if (user.isEmpty()) user = login;
    const bool guest = Collation::equal(login, QStringLiteral("guest"));
    if (!guest && !SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM kx_logins WHERE name = ?"), {login}).isValid())
        throw SqlError(15007, QStringLiteral("42000"), QStringLiteral("The login '%1' does not exist.").arg(login));
    const QString sch = schema();
    if (SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM \"%1\".sysusers WHERE name = ?").arg(sch), {user}).isValid())
        throw SqlError(15023, QStringLiteral("42000"), QStringLiteral("User or role '%1' already exists in the current database.").arg(user));
    const int uid = guest ? 2 : qMax(3, SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT max(uid) + 1 FROM \"%1\".sysusers WHERE uid < 16384").arg(sch)).toInt());
    SqliteQuery::exec(s_.db_, QStringLiteral("INSERT INTO \"%1\".sysusers (uid, name, kx_login) VALUES (?, ?, ?)").arg(sch),
                      {uid, user, guest ? QVariant() : QVariant(login)});
    pending << info(QStringLiteral("Granted database access to '%1'.").arg(login));
}

QVariant CatalogWriter::objectFunction(const QString& function, const QString& name, TypeInfo& type)
{
    type = function == QLatin1String("OBJECT_ID") ? TypeInfo{4, 10} : TypeInfo{2, 38};
    const QStringList parts = splitName(name);
    if (parts.isEmpty()) return QVariant();
    auto o = findObject(parts);
    if (!o) return QVariant();
    if (function == QLatin1String("OBJECT_ID")) return o->id;
    SqliteQuery q(s_.db_, QStringLiteral("SELECT kx_seed, kx_incr FROM \"%1\".syscolumns WHERE id = ? AND (status & 128) <> 0").arg(schema()),
                  {o->id});
    if (!q.next()) return QVariant();
    return function == QLatin1String("IDENT_SEED") ? q.value(0) : q.value(1);
}

CatalogWriter::ColumnType CatalogWriter::columnType(const QStringList& typeName, const QList<long long>& args, int line)
{
    const QString sch = schema();
    SqliteQuery q(s_.db_, QStringLiteral("SELECT type, xtype, usertype, xusertype, length, prec, scale, allownulls, tdefault, domain, uid, name "
                                         "FROM \"%1\".systypes WHERE name = ? ORDER BY (uid = ?) DESC, (uid = 1) DESC").arg(sch),
                  {typeName.last(), effectiveUid()});
    if (!q.next())
        throw SqlError(2715, QStringLiteral("42000"),
                       QStringLiteral("Line %1: Column or parameter #1: Cannot find data type %2.").arg(line).arg(typeName.last()));
    ColumnType t;
    t.type = q.value(0).toInt();
    t.xtype = q.value(1).toInt();
    t.usertype = q.value(2).toInt();
    t.xusertype = q.value(3).toInt();
    t.length = q.value(4).toInt();
    t.prec = q.value(5).toInt();
    t.scale = q.value(6).toInt();
    t.allowNulls = q.value(7).toInt() != 0;
    t.tdefault = q.value(8).toInt();
    t.domain = q.value(9).toInt();
    const QString base = q.value(11).toString().toLower();
    if (t.usertype > 100) return t;  // a user-defined type carries its own size
    const long long a = args.value(0, -1);
    if (base == QLatin1String("char") || base == QLatin1String("varchar") || base == QLatin1String("binary") ||
        base == QLatin1String("varbinary")) {
        t.length = int(a > 0 ? a : 1);
        t.prec = t.length;
    } else if (base == QLatin1String("nchar") || base == QLatin1String("nvarchar")) {
        t.length = int(2 * (a > 0 ? a : 1));
        t.prec = t.length / 2;
    } else if (base == QLatin1String("decimal") || base == QLatin1String("numeric")) {
        t.prec = int(a > 0 ? a : 18);
        t.scale = int(args.value(1, 0));
        t.length = t.prec <= 9 ? 5 : t.prec <= 19 ? 9 : t.prec <= 28 ? 13 : 17;
    } else if (base == QLatin1String("float")) {
        t.length = a > 0 && a <= 24 ? 4 : 8;
        t.prec = a > 0 && a <= 24 ? 7 : 15;
    } else if (base == QLatin1String("money")) {
        t.scale = 4;
    } else if (base == QLatin1String("smallmoney")) {
        t.scale = 4;
    } else if (base == QLatin1String("datetime")) {
        t.scale = 3;
    }
    return t;
}

CatalogWriter::ColumnType CatalogWriter::baseType(ColumnType t)
{
    if (t.xusertype == t.xtype) return t;
    const QVariant base = SqliteQuery::scalar(
        s_.db_, QStringLiteral("SELECT usertype FROM \"%1\".systypes WHERE xtype = ? AND xusertype = xtype").arg(schema()), {t.xtype});
    t.usertype = base.toInt();
    t.xusertype = t.xtype;
    t.tdefault = t.domain = 0;
    return t;
}

CatalogWriter::ColumnType CatalogWriter::computedType(const ExprPtr& e, const QHash<QString, ColumnType>& plain,
                                                      const QStringList& computed, const QString& table, int line)
{
    const auto named = [&](const char* type, QList<long long> args = {}) {
        return columnType({QLatin1String(type)}, args, line);
    };
    // A type written in CONVERT or CAST: a name and up to two numbers.
    const auto written = [&](const QString& text) {
        static const QRegularExpression form(QStringLiteral("^\\s*\\[?([A-Za-z_ ]+?)\\]?\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"));
        const auto m = form.match(text);
        if (!m.hasMatch()) return named("int");
        QString word = m.captured(1).simplified();
        const QString canonical = Parser::canonicalType(word);
        if (!canonical.isEmpty()) word = canonical;
        QList<long long> args;
        if (m.hasCaptured(2)) args << m.captured(2).toLongLong();
        if (m.hasCaptured(3)) args << m.captured(3).toLongLong();
        return columnType({word}, args, line);
    };
    // The data type precedence of 7.00, highest first, by xtype.
    static const QList<int> precedence{61, 58, 62, 59, 106, 108, 60, 122, 56, 52, 48, 104, 99, 35, 34, 189, 36, 231, 239, 167, 175, 165, 173};
    const auto rank = [](const ColumnType& t) {
        const qsizetype at = precedence.indexOf(t.xtype);
        return at < 0 ? precedence.size() : at;
    };
    const auto text = [](const ColumnType& t) { return t.xtype == 167 || t.xtype == 175 || t.xtype == 231 || t.xtype == 239; };
    switch (e->kind) {
    case Expr::Column: {
        const QString column = e->parts.last();
        for (const QString& c : computed)
            if (Collation::equal(c, column))
                throw SqlError(1759, QStringLiteral("42000"),
                               QStringLiteral("Computed column '%1' in table '%2' is not allowed to be used in another "
                                              "computed-column definition.").arg(c, table));
        const auto it = plain.constFind(column.toCaseFolded());
        if (it == plain.constEnd()) throw SqlError::invalidColumn(column);
        return baseType(*it);
    }
    case Expr::Literal: {
        const QVariant& v = e->value;
        if (v.typeId() == QMetaType::QString) {
            const long long n = qMax<qsizetype>(1, v.toString().size());
            return named(e->national ? "nvarchar" : "varchar", {n});
        }
        if (v.typeId() == QMetaType::QByteArray) return named("varbinary", {qMax<long long>(1, v.toByteArray().size())});
        if (v.typeId() == QMetaType::Double) {
            if (e->text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) return named("float");
            const QString digits = QString(e->text).remove(QLatin1Char('$')).trimmed();
            if (e->text.trimmed().startsWith(QLatin1Char('$'))) return named("money");
            const qsizetype point = digits.indexOf(QLatin1Char('.'));
            const long long scale = point < 0 ? 0 : (long long)(digits.size() - point - 1);
            const long long precision = qBound(1LL, (long long)(digits.size() - (point < 0 ? 0 : 1)), 38LL);
            return named("numeric", {qMax(precision, scale), scale});
        }
        return named(e->text.trimmed().startsWith(QLatin1Char('$')) ? "money" : "int");
    }
    case Expr::Unary: return computedType(e->args.value(0), plain, computed, table, line);
    case Expr::Binary: {
        const ColumnType a = computedType(e->args.value(0), plain, computed, table, line);
        const ColumnType b = computedType(e->args.value(1), plain, computed, table, line);
        if (e->op == QLatin1String("+") && text(a) && text(b)) {
            const bool wide = a.xtype == 231 || a.xtype == 239 || b.xtype == 231 || b.xtype == 239;
            const long long chars = (wide && a.xtype != 231 && a.xtype != 239 ? a.length : a.prec) +
                                    (wide && b.xtype != 231 && b.xtype != 239 ? b.length : b.prec);
            return named(wide ? "nvarchar" : "varchar", {qMin<long long>(wide ? 4000 : 8000, chars)});
        }
        const ColumnType& higher = rank(b) < rank(a) ? b : a;
        if (higher.xtype != 106 && higher.xtype != 108) return higher;
        // Exact numerics combine as decimal arithmetic does (precision at most 28).
        const auto exact = [](const ColumnType& t) -> std::pair<long long, long long> {
            switch (t.xtype) {
            case 56: return {10, 0};
            case 52: return {5, 0};
            case 48: return {3, 0};
            case 104: return {1, 0};
            case 60: return {19, 4};
            case 122: return {10, 4};
            case 106:
            case 108: return {t.prec, t.scale};
            default: return {18, 0};
            }
        };
        const auto [p1, s1] = exact(a);
        const auto [p2, s2] = exact(b);
        long long p = 0, sc = 0;
        if (e->op == QLatin1String("*")) {
            p = p1 + p2 + 1;
            sc = s1 + s2;
        } else if (e->op == QLatin1String("/")) {
            sc = qMax(6LL, s1 + p2 + 1);
            p = p1 - s1 + s2 + sc;
        } else if (e->op == QLatin1String("%")) {
            sc = qMax(s1, s2);
            p = qMin(p1 - s1, p2 - s2) + sc;
        } else {
            sc = qMax(s1, s2);
            p = sc + qMax(p1 - s1, p2 - s2) + 1;
        }
        p = qMin(p, 28LL);
        return named(higher.xtype == 106 ? "decimal" : "numeric", {p, qMin(sc, p)});
    }
    case Expr::Case: return e->args.size() > 2 ? computedType(e->args[2], plain, computed, table, line) : named("int");
    case Expr::Call: {
        const QString& f = e->op;
        if (f == QLatin1String("CONVERT") && !e->args.isEmpty()) return written(e->args[0]->text);
        if (f == QLatin1String("CAST") && e->args.size() == 2) return written(e->args[1]->value.toString());
        for (const char* d : {"GETDATE", "CURRENT_TIMESTAMP", "DATEADD"})
            if (f == QLatin1String(d)) return named("datetime");
        for (const char* n : {"LEN", "DATALENGTH", "DATEDIFF", "DATEPART", "CHARINDEX", "PATINDEX", "ASCII", "UNICODE", "COUNT",
                              "YEAR", "MONTH", "DAY"})
            if (f == QLatin1String(n)) return named("int");
        if (f == QLatin1String("DATENAME")) return named("nvarchar", {30});
        if (f == QLatin1String("STR")) return named("char", {10});
        // The others (ISNULL, UPPER, SUBSTRING, ROUND …) give their first argument's type.
        return e->args.isEmpty() ? named("int") : computedType(e->args[0], plain, computed, table, line);
    }
    default: return named("int");
    }
}

int CatalogWriter::columnId(int tableId, const QString& column)
{
    const QVariant v = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT colid FROM \"%1\".syscolumns WHERE id = ? AND name = ?").arg(schema()),
                                           {tableId, column});
    if (!v.isValid()) throw SqlError::invalidColumn(column);
    return v.toInt();
}

void CatalogWriter::createTable(const Statement& st)
{
    const auto [uid, ownerName] = owner(st.name);
    const QString name = st.name.last();
    const QString sch = schema();
    checkFree(uid, name);
    const int id = newId();
    insertObject(id, name, uid, QStringLiteral("U"));
    QStringList seen;
    int identities = 0;
    // A computed column's type comes from the plain columns it names, which
    // may follow it: their types are known before any column is stored.
    QHash<QString, ColumnType> plain;
    QStringList computed;
    for (const ColumnDef& c : st.columnDefs) {
        if (c.computed) computed << c.name;
        else plain.insert(c.name.toCaseFolded(), columnType(c.typeName, c.typeArgs, c.line));
    }
    for (int i = 0; i < st.columnDefs.size(); ++i) {
        const ColumnDef& c = st.columnDefs[i];
        for (const QString& n : seen)
            if (Collation::equal(n, c.name))
                throw SqlError(2705, QStringLiteral("42S21"),
                               QStringLiteral("Column names in each table must be unique. Column name '%1' in table '%2' is "
                                              "specified more than once.").arg(c.name, name));
        seen << c.name;
        if (c.computed) {
            // Stored as 7.00 keeps it: colstat 4 (iscomputed), nullable, and
            // the expression in syscomments under the table's id, numbered
            // by the column's colid.
            const ColumnType t = computedType(c.computed, plain, computed, name, c.line);
            SqliteQuery::exec(s_.db_,
                              QStringLiteral("INSERT INTO \"%1\".syscolumns (id, colid, name, xtype, xusertype, type, usertype, length, "
                                             "prec, scale, cdefault, domain, status, colstat, kx_nullable) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 8, 4, 1)").arg(sch),
                              {id, i + 1, c.name, t.xtype, t.xusertype, t.type, t.usertype, t.length, t.prec, t.scale});
            storeText(id, i + 1, QLatin1Char('(') + c.computedText + QLatin1Char(')'), false);
            continue;
        }
        const ColumnType t = plain.value(c.name.toCaseFolded());
        if (c.identity && ++identities > 1)
            throw SqlError(2744, QStringLiteral("42000"),
                           QStringLiteral("Multiple identity columns specified for table '%1'. Only one identity column per "
                                          "table is allowed.").arg(name));
        if (c.rowguid && s_.version() == Version::V65) throw SqlError::syntax(false, c.line, QStringLiteral("ROWGUIDCOL"));
        const QString base = c.typeName.last().toLower();
        bool nullable = t.allowNulls;
        if (c.nullSpecified) nullable = c.nullable;
        else if (c.identity || base == QLatin1String("bit") || base == QLatin1String("timestamp")) nullable = false;
        const int status = (nullable ? 0x08 : 0) | (c.identity ? 0x80 : 0);
        SqliteQuery::exec(s_.db_,
                          QStringLiteral("INSERT INTO \"%1\".syscolumns (id, colid, name, xtype, xusertype, type, usertype, length, "
                                         "prec, scale, cdefault, domain, status, colstat, kx_nullable, kx_seed, kx_incr, kx_rowguid) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(sch),
                          {id, i + 1, c.name, t.xtype, t.xusertype, t.type, t.usertype, t.length, t.prec, t.scale,
                           t.tdefault, t.domain, status, c.rowguid ? 2 : 0, nullable ? 1 : 0,
                           c.identity ? QVariant(c.seed) : QVariant(), c.identity ? QVariant(c.increment) : QVariant(),
                           c.rowguid ? 1 : 0});
        if (!c.defaultText.isEmpty()) {
            ConstraintDef d;
            d.kind = QStringLiteral("DEFAULT");
            d.name = c.defaultName;
            d.columns << c.name;
            d.text = c.defaultText;
            addConstraint(id, name, uid, d);
        }
    }
    bool clustered = false;
    for (const ConstraintDef& con : st.constraints) {
        addConstraint(id, name, uid, con);
        clustered = clustered || (con.kind == QLatin1String("PRIMARY KEY") && (!con.clusteredGiven || con.clustered)) ||
                    (con.kind == QLatin1String("UNIQUE") && con.clustered);
    }
    if (!clustered)
        SqliteQuery::exec(s_.db_, QStringLiteral("INSERT INTO \"%1\".sysindexes (id, indid, name, status, OrigFillFactor, keycnt) "
                                                 "VALUES (?, 0, ?, 0, 0, 0)").arg(sch), {id, name});
}

void CatalogWriter::addConstraint(int tableId, const QString& table, int uid, const ConstraintDef& con)
{
    const QString sch = schema();
    static const QHash<QString, QString> types{{QStringLiteral("PRIMARY KEY"), QStringLiteral("K")},
                                               {QStringLiteral("UNIQUE"), QStringLiteral("K")},
                                               {QStringLiteral("FOREIGN KEY"), QStringLiteral("F")},
                                               {QStringLiteral("CHECK"), QStringLiteral("C")},
                                               {QStringLiteral("DEFAULT"), QStringLiteral("D")}};
    static const QHash<QString, QString> prefixes{{QStringLiteral("PRIMARY KEY"), QStringLiteral("PK")},
                                                  {QStringLiteral("UNIQUE"), QStringLiteral("UQ")},
                                                  {QStringLiteral("FOREIGN KEY"), QStringLiteral("FK")},
                                                  {QStringLiteral("CHECK"), QStringLiteral("CK")},
                                                  {QStringLiteral("DEFAULT"), QStringLiteral("DF")}};
    const int id = newId();
    QString name = con.name;
    if (name.isEmpty()) {
        // Generated as the server does: PK__table__id, DF__table__column__id.
        QString middle = table.left(s_.version() == Version::V70 ? 16 : 8);
        if (con.columns.size() == 1 && con.kind != QLatin1String("PRIMARY KEY") && con.kind != QLatin1String("UNIQUE"))
            middle += QLatin1String("__") + con.columns[0].left(s_.version() == Version::V70 ? 12 : 5);
        name = QStringLiteral("%1__%2__%3").arg(prefixes.value(con.kind), middle,
                                                QStringLiteral("%1").arg(uint(id), 8, 16, QLatin1Char('0')).toUpper());
        name = name.left(Catalog::identifierLimit(s_.version()));
    }
    checkFree(uid, name);
    const int status = con.notForReplication ? 0x200000 : 0;
    insertObject(id, name, uid, types.value(con.kind), tableId, status, con.kind == QLatin1String("DEFAULT") ? 2048 : 0);
    const int colid = con.columns.size() == 1 ? columnId(tableId, con.columns[0]) : 0;
    SqliteQuery::exec(s_.db_, QStringLiteral("INSERT INTO \"%1\".sysconstraints (constid, id, colid, status) VALUES (?, ?, ?, ?)").arg(sch),
                      {id, tableId, colid, status});
    if (con.kind == QLatin1String("CHECK") || con.kind == QLatin1String("DEFAULT")) {
        storeText(id, 0, con.text, false);
        // The column of a column's own constraint keeps its id: a DEFAULT in
        // cdefault, a CHECK in domain (where a bound rule's id also goes).
        if (colid != 0)
            SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".syscolumns SET %2 = ? WHERE id = ? AND colid = ?")
                                          .arg(sch, con.kind == QLatin1String("DEFAULT") ? QStringLiteral("cdefault")
                                                                                          : QStringLiteral("domain")),
                              {id, tableId, colid});
        return;
    }
    if (con.kind == QLatin1String("FOREIGN KEY")) {
        auto ref = findObject(con.refTable, {QStringLiteral("U")});
        if (!ref) throw SqlError::invalidObject(con.refTable.join(QLatin1Char('.')));
        QStringList refColumns = con.refColumns;
        if (refColumns.isEmpty()) refColumns = con.columns;
        if (refColumns.size() != con.columns.size())
            throw SqlError(8139, QStringLiteral("42000"),
                           QStringLiteral("Number of referencing columns in foreign key differs from number of referenced columns, table '%1'.")
                               .arg(table));
        QStringList cols{QStringLiteral("constid"), QStringLiteral("fkeyid"), QStringLiteral("rkeyid"), QStringLiteral("keycnt")};
        QList<QVariant> values{id, tableId, ref->id, int(con.columns.size())};
        for (int i = 0; i < con.columns.size() && i < 16; ++i) {
            cols << QStringLiteral("fkey%1").arg(i + 1) << QStringLiteral("rkey%1").arg(i + 1);
            values << columnId(tableId, con.columns[i]) << columnId(ref->id, refColumns[i]);
        }
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
        SqliteQuery::exec(s_.db_, QStringLiteral("INSERT INTO \"%1\".sysreferences (%2) VALUES (%3)")
                                      .arg(sch, cols.join(QLatin1String(", ")), marks.join(QLatin1String(", "))), values);
        return;
    }
    // PRIMARY KEY / UNIQUE: the index that enforces it.
    const bool clustered = con.kind == QLatin1String("PRIMARY KEY") ? (!con.clusteredGiven || con.clustered) : con.clustered;
    addIndex(tableId, name, con.columns, 2 | (clustered ? 16 : 0) | (con.kind == QLatin1String("PRIMARY KEY") ? 2048 : 4096), 0);
}

void CatalogWriter::addIndex(int tableId, const QString& name, const QStringList& columns, int status, int fill)
{
    const QString sch = schema();
    const bool clustered = status & 16;
    if (SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM \"%1\".sysindexes WHERE id = ? AND name = ? AND indid > 0").arg(sch),
                            {tableId, name}).isValid())
        throw SqlError(1913, QStringLiteral("42S11"),
                       QStringLiteral("There is already an index on table '%1' named '%2'.").arg(tableId).arg(name));
    int indid = 1;
    if (clustered) {
        if (SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM \"%1\".sysindexes WHERE id = ? AND indid = 1").arg(sch), {tableId}).isValid())
            throw SqlError(1902, QStringLiteral("42000"),
                           QStringLiteral("Cannot create more than one clustered index on table '%1'. Drop the existing "
                                          "clustered index '%1' before creating another.").arg(name));
        SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".sysindexes WHERE id = ? AND indid = 0").arg(sch), {tableId});
    } else {
        indid = qMax(2, SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT max(indid) + 1 FROM \"%1\".sysindexes WHERE id = ?").arg(sch),
                                            {tableId}).toInt());
    }
    // One entry per key column, plus a locator entry for a nonclustered or a
    // non-unique clustered index; 7.00 entries are 24 bytes with the column
    // id at offset 8, 6.50 entries 16 bytes with it at offset 2.
    QList<int> colids;
    for (const QString& c : columns) colids << columnId(tableId, c);
    const bool locator = !clustered || !(status & 2);
    const int count = int(colids.size()) + (locator ? 1 : 0);
    const bool seven = s_.version() == Version::V70;
    const int entry = seven ? 24 : 16, at = seven ? 8 : 2;
    QByteArray keys(count * entry, '\0');
    for (int i = 0; i < colids.size(); ++i) {
        keys[i * entry + at] = char(colids[i] & 0xff);
        keys[i * entry + at + 1] = char(colids[i] >> 8);
    }
    SqliteQuery::exec(s_.db_, QStringLiteral("INSERT INTO \"%1\".sysindexes (id, indid, name, status, OrigFillFactor, keycnt, keys, keys1) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)").arg(sch),
                      {tableId, indid, name, status, fill, count, seven ? QVariant(keys) : QVariant(),
                       seven ? QVariant() : QVariant(keys)});
}

void CatalogWriter::createIndex(const Statement& st)
{
    auto table = findObject(st.target, {QStringLiteral("U")});
    if (!table) throw SqlError::invalidObject(st.target.join(QLatin1Char('.')));
    int fill = 0;
    const int status = (st.flag ? 2 : 0) | (st.flag2 ? 16 : 0);
    // WITH FILLFACTOR = n was read by the parser as part of the statement text.
    const QRegularExpression ff(QStringLiteral("FILLFACTOR\\s*=\\s*(\\d+)"), QRegularExpression::CaseInsensitiveOption);
    const auto m = ff.match(st.text);
    if (m.hasMatch()) fill = m.captured(1).toInt();
    addIndex(table->id, st.name.last(), st.words, status, fill);
}

void CatalogWriter::dropObject(const Object& o)
{
    const QString sch = schema();
    if (o.type == QLatin1String("U")) {
        // A table takes its constraints, triggers and indexes with it.
        QList<int> dependents;
        SqliteQuery q(s_.db_, QStringLiteral("SELECT id FROM \"%1\".sysobjects WHERE parent_obj = ?").arg(sch), {o.id});
        while (q.next()) dependents << q.value(0).toInt();
        for (int d : dependents) dropObject({d, 0, QString(), QString()});
        SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".sysindexes WHERE id = ?").arg(sch), {o.id});
        SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".sysconstraints WHERE id = ?").arg(sch), {o.id});
        SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".sysreferences WHERE fkeyid = ? OR rkeyid = ?").arg(sch), {o.id, o.id});
    }
    if (o.type == QLatin1String("TR") && s_.version() == Version::V65)
        for (const char* col : {"instrig", "updtrig", "deltrig"})
            SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".sysobjects SET %2 = 0 WHERE %2 = ?").arg(sch, QLatin1String(col)), {o.id});
    if (o.type == QLatin1String("R") || o.type == QLatin1String("C"))
        SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".syscolumns SET domain = 0 WHERE domain = ?").arg(sch), {o.id});
    if (o.type == QLatin1String("D"))
        SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".syscolumns SET cdefault = 0 WHERE cdefault = ?").arg(sch), {o.id});
    SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".syscomments WHERE id = ?").arg(sch), {o.id});
    SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".syscolumns WHERE id = ?").arg(sch), {o.id});
    SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".sysprotects WHERE id = ?").arg(sch), {o.id});
    SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".sysconstraints WHERE constid = ?").arg(sch), {o.id});
    SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".sysobjects WHERE id = ?").arg(sch), {o.id});
}

void CatalogWriter::drop(const Statement& st)
{
    if (st.keyword == QLatin1String("INDEX")) throw SqlError::notImplemented(QStringLiteral("DROP INDEX"), st.text);
    const auto kind = objectKind(st.keyword);
    for (const QStringList& name : st.names) {
        auto o = findObject(name, {kind.first});
        if (!o)
            throw SqlError(3701, QStringLiteral("42S02"),
                           QStringLiteral("Cannot drop the %1 '%2', because it does not exist in the system catalog.")
                               .arg(kind.second, name.last()));
        if (o->uid != effectiveUid() && effectiveUid() != 1)
            throw SqlError(3704, QStringLiteral("42000"),
                           QStringLiteral("User does not have permission to perform this operation on %1 '%2'.").arg(kind.second, name.last()));
        if (o->type == QLatin1String("R") || o->type == QLatin1String("D")) {
            const QString column = o->type == QLatin1String("R") ? QStringLiteral("domain") : QStringLiteral("tdefault");
            const bool bound =
                SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM \"%1\".systypes WHERE %2 = ?").arg(schema(), column), {o->id}).isValid() ||
                SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM \"%1\".syscolumns WHERE %2 = ?")
                                                .arg(schema(), o->type == QLatin1String("R") ? QStringLiteral("domain") : QStringLiteral("cdefault")),
                                    {o->id}).isValid();
            if (bound)
                throw SqlError(3716, QStringLiteral("42000"),
                               QStringLiteral("The %1 '%2' cannot be dropped because it is bound to one or more column.")
                                   .arg(kind.second, o->name));
        }
        dropObject(*o);
    }
}

void CatalogWriter::addType(const Statement& st, QList<Diagnostic>& pending)
{
    const QString name = arg(st, 0, "@typename");
    const QString phys = arg(st, 1, "@phystype");
    const QString nulls = arg(st, 2, "@nulltype", false);
    const QString sch = schema();
    if (SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM \"%1\".systypes WHERE name = ?").arg(sch), {name}).isValid())
        throw SqlError(15029, QStringLiteral("42000"), QStringLiteral("The type '%1' already exists in the database.").arg(name));
    // The physical type is a type name with an optional (length) or (p, s).
    const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z_]+)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"));
    const auto m = re.match(phys);
    if (!m.hasMatch())
        throw SqlError(15036, QStringLiteral("42000"), QStringLiteral("The data type '%1' does not exist.").arg(phys));
    QList<long long> args;
    if (!m.captured(2).isEmpty()) args << m.captured(2).toLongLong();
    if (!m.captured(3).isEmpty()) args << m.captured(3).toLongLong();
    const QString synonym = Parser::canonicalType(m.captured(1));
    const ColumnType base = columnType({synonym.isEmpty() ? m.captured(1) : synonym}, args, st.line);
    if (base.usertype > 100)
        throw SqlError(15036, QStringLiteral("42000"), QStringLiteral("The data type '%1' does not exist.").arg(phys));
    const int usertype = qMax(101, SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT max(usertype) + 1 FROM \"%1\".systypes").arg(sch)).toInt());
    const bool allowNulls = nulls.simplified().compare(QLatin1String("NOT NULL"), Qt::CaseInsensitive) != 0;
    SqliteQuery::exec(s_.db_, QStringLiteral("INSERT INTO \"%1\".systypes (name, xtype, uid, usertype, type, length, prec, scale, "
                                             "allownulls, tdefault, domain, xusertype) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?)").arg(sch),
                      {name, base.xtype, effectiveUid(), usertype, base.type, base.length, base.prec, base.scale,
                       allowNulls ? 1 : 0, 156 + usertype});
    pending << info(QStringLiteral("Type added."));
}


QStringList CatalogWriter::splitName(const QString& text) const
{
    // A name inside a string, read as the server's procedures read it: parts
    // between dots, each bare or delimited by [ ] (7.00) or " ".
    QStringList parts{QString()};
    const bool brackets = s_.version() == Version::V70;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if ((c == QLatin1Char('[') && brackets) || c == QLatin1Char('"')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
            if (!parts.last().isEmpty()) return {};
            qsizetype j = i + 1;
            QString value;
            for (;; ++j) {
                if (j >= text.size()) return {};
                if (text.at(j) == close) {
                    if (j + 1 < text.size() && text.at(j + 1) == close) {
                        value += close;
                        ++j;
                        continue;
                    }
                    break;
                }
                value += text.at(j);
            }
            parts.last() = value;
            i = j;
            if (i + 1 < text.size() && text.at(i + 1) != QLatin1Char('.')) return {};
            continue;
        }
        if (c == QLatin1Char('.')) {
            parts << QString();
            continue;
        }
        parts.last() += c;
    }
    if (parts.size() > 4 || parts.last().isEmpty()) return {};
    return parts;
}

std::optional<ResultSet> CatalogWriter::helpText(const Statement& st, QList<Diagnostic>& pending)
{
    const QString written = arg(st, 0, "@objname");
    const QStringList parts = splitName(written);
    if (parts.size() > 2 && !Collation::equal(parts[parts.size() - 3], s_.dbName_))
        throw SqlError(15250, QStringLiteral("42000"),
                       QStringLiteral("The database name component of the object qualifier must be the name of the current "
                                      "database."));
    const auto o = parts.isEmpty() ? std::nullopt : findObject(parts);
    if (!o)
        throw SqlError(15009, QStringLiteral("42000"),
                       QStringLiteral("The object '%1' does not exist in database '%2'.").arg(written, s_.dbName_));
    QStringList rows;
    bool encrypted = false;
    {
        SqliteQuery q(s_.db_, QStringLiteral("SELECT text, texttype FROM \"%1\".syscomments WHERE id = ? ORDER BY number, colid")
                                  .arg(schema()),
                      {o->id});
        while (q.next()) {
            rows << q.value(0).toString();
            if (q.value(1).toInt() & 4) encrypted = true;
        }
    }
    if (rows.isEmpty())
        throw SqlError(15197, QStringLiteral("42000"), QStringLiteral("There is no text for object '%1'.").arg(written));
    if (encrypted) {
        pending << info(QStringLiteral("The object comments have been encrypted."));
        return std::nullopt;
    }
    ResultSet out;
    if (s_.version() == Version::V65) {
        // 6.50 answers the stored rows themselves, 255 bytes each.
        out.columns.push_back({QStringLiteral("text"), 12, 255, 0, true});
        for (const QString& r : rows) out.rows.push_back({r});
        return out;
    }
    // 7.00 answers the text line by line, each line with its line end (CR LF
    // or LF alone), a line of more than 255 characters in pieces of 255, and
    // the rows of a text stored over several rows joined first: the rows
    // put together give back the text exactly.
    out.columns.push_back({QStringLiteral("Text"), -9, 255, 0, true});
    const QString text = rows.join(QString());
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), from);
        const qsizetype end = lf < 0 ? text.size() : lf + 1;
        for (qsizetype at = from; at < end; at += 255) out.rows.push_back({text.mid(at, qMin<qsizetype>(255, end - at))});
        from = end;
    }
    return out;
}

void CatalogWriter::requireOwner(const Object& o) const
{
    if (o.uid != effectiveUid() && effectiveUid() != 1)
        throw SqlError(15247, QStringLiteral("42000"), QStringLiteral("User does not have permission to perform this action."));
}

std::pair<CatalogWriter::Object, int> CatalogWriter::tableColumn(const QStringList& parts)
{
    if (parts.size() < 2) return {Object{}, 0};
    auto table = findObject(parts.mid(0, parts.size() - 1), {QStringLiteral("U"), QStringLiteral("V")});
    if (!table) return {Object{}, 0};
    const QVariant colid = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT colid FROM \"%1\".syscolumns WHERE id = ? AND name = ?").arg(schema()),
                                               {table->id, parts.last()});
    if (!colid.isValid()) return {Object{}, 0};
    return {*table, colid.toInt()};
}

void CatalogWriter::permission(const Statement& st)
{
    const QString sch = schema();
    auto o = findObject(st.name);
    if (!o) throw SqlError::invalidObject(st.name.join(QLatin1Char('.')));
    if (o->uid != effectiveUid() && effectiveUid() != 1)
        throw SqlError(4613, QStringLiteral("42000"), QStringLiteral("Grantor does not have GRANT permission."));
    static const QHash<QString, int> actions{{QStringLiteral("SELECT"), 193}, {QStringLiteral("INSERT"), 195},
                                             {QStringLiteral("DELETE"), 196}, {QStringLiteral("UPDATE"), 197},
                                             {QStringLiteral("EXECUTE"), 224}, {QStringLiteral("REFERENCES"), 26}};
    QList<int> codes;
    for (const QString& w : st.words) {
        if (w == QLatin1String("ALL")) {
            if (o->type == QLatin1String("P")) codes << 224;
            else codes << 193 << 195 << 196 << 197 << 26;
            continue;
        }
        if (!actions.contains(w)) throw SqlError::keyword(s_.version() == Version::V70, st.line, w);
        const int code = actions.value(w);
        const bool procedure = o->type == QLatin1String("P") || o->type == QLatin1String("X");
        if ((code == 224) != procedure)
            throw SqlError(4606, QStringLiteral("42000"),
                           QStringLiteral("Granted or revoked privilege %1 is not compatible with object.").arg(w));
        codes << code;
    }
    // The column bitmap: bit n for column n (bit 0 of byte 0 unused here).
    QByteArray bitmap;
    for (const QString& c : st.columns) {
        const int colid = columnId(o->id, c);
        if (bitmap.size() <= colid / 8) bitmap.resize(colid / 8 + 1, '\0');
        bitmap[colid / 8] = char(bitmap[colid / 8] | (1 << (colid % 8)));
    }
    for (const QStringList& grantee : st.names) {
        const QVariant uid = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT uid FROM \"%1\".sysusers WHERE name = ?").arg(sch), {grantee[0]});
        if (!uid.isValid())
            throw SqlError(4604, QStringLiteral("42000"), QStringLiteral("There is no such user or group '%1'.").arg(grantee[0]));
        for (int code : codes) {
            // Whole-object rows replace each other; column rows merge their bits.
            SqliteQuery existing(s_.db_, QStringLiteral("SELECT rowid, protecttype, columns FROM \"%1\".sysprotects WHERE id = ? AND uid = ? AND action = ?").arg(sch),
                                 {o->id, uid, code});
            QList<QPair<qlonglong, QByteArray>> rows;
            QList<int> rowTypes;
            while (existing.next()) {
                rows << qMakePair(existing.value(0).toLongLong(), existing.value(2).toByteArray());
                rowTypes << existing.value(1).toInt();
            }
            for (int i = 0; i < rows.size(); ++i) {
                const QByteArray cols = rows[i].second;
                if (bitmap.isEmpty() || cols.isEmpty()) {
                    if (bitmap.isEmpty())
                        SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".sysprotects WHERE rowid = ?").arg(sch), {rows[i].first});
                    continue;
                }
                QByteArray left = cols;
                for (int k = 0; k < bitmap.size() && k < left.size(); ++k) left[k] = char(left[k] & ~bitmap[k]);
                if (left.count('\0') == left.size())
                    SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".sysprotects WHERE rowid = ?").arg(sch), {rows[i].first});
                else
                    SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".sysprotects SET columns = ? WHERE rowid = ?").arg(sch),
                                      {left, rows[i].first});
            }
            if (st.keyword == QLatin1String("REVOKE")) continue;
            const int type = st.keyword == QLatin1String("DENY") ? 206 : st.flag ? 204 : 205;
            SqliteQuery::exec(s_.db_, QStringLiteral("INSERT INTO \"%1\".sysprotects (id, uid, action, protecttype, columns) VALUES (?, ?, ?, ?, ?)").arg(sch),
                              {o->id, uid, code, type, bitmap.isEmpty() ? QVariant() : QVariant(bitmap)});
        }
    }
}

void CatalogWriter::rename(const Statement& st, QList<Diagnostic>& pending)
{
    const QString sch = schema();
    const QString oldText = arg(st, 0, "@objname");
    QString newName = arg(st, 1, "@newname");
    QString type = arg(st, 2, "@objtype", false).toUpper();
    if (s_.version() == Version::V65 && newName.size() >= 2 && newName.startsWith(QLatin1Char('"')) && newName.endsWith(QLatin1Char('"')))
        newName = newName.mid(1, newName.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    if (newName.isEmpty() || newName.size() > Catalog::identifierLimit(s_.version()))
        throw SqlError(15070, QStringLiteral("42000"), QStringLiteral("Error: The new name '%1' is not a valid identifier.").arg(newName));
    const QStringList parts = splitName(oldText);
    const auto wrong = [&] {
        return SqlError(15248, QStringLiteral("42000"),
                        QStringLiteral("Error: The parameter @oldname is either ambiguous or the claimed @objtype (%1) is wrong.")
                            .arg(type.isEmpty() ? QStringLiteral("(null)") : type));
    };
    const auto inUse = [&](const QString& kind) {
        return SqlError(15335, QStringLiteral("42000"),
                        QStringLiteral("Error: The @newname value '%1' is already in use as a %2 name and would cause a "
                                       "duplicate that is not permitted.").arg(newName, kind));
    };
    if (parts.isEmpty()) throw wrong();
    if (type.isEmpty()) type = parts.size() == 3 ? QStringLiteral("COLUMN") : QStringLiteral("OBJECT");
    if (type == QLatin1String("OBJECT")) {
        if (parts.size() > 2) throw wrong();
        auto o = findObject(parts);
        if (!o) throw wrong();
        requireOwner(*o);
        const QVariant other = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT id FROM \"%1\".sysobjects WHERE name = ? AND uid = ?").arg(sch),
                                                   {newName, o->uid});
        if (other.isValid() && other.toInt() != o->id) throw inUse(QStringLiteral("object"));
        SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".sysobjects SET name = ? WHERE id = ?").arg(sch), {newName, o->id});
        // The index of a key constraint carries the constraint's name.
        if (o->type == QLatin1String("K"))
            SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".sysindexes SET name = ? WHERE name = ? AND id = "
                                                     "(SELECT parent_obj FROM \"%1\".sysobjects WHERE id = ?)").arg(sch),
                              {newName, o->name, o->id});
        pending << info(QStringLiteral("Caution: Changing any part of an object name could break scripts and stored procedures."));
        pending << info(QStringLiteral("The object was renamed to '%1'.").arg(newName));
        return;
    }
    if (type == QLatin1String("COLUMN")) {
        auto [table, colid] = tableColumn(parts);
        if (!colid) throw wrong();
        requireOwner(table);
        const QVariant other = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT colid FROM \"%1\".syscolumns WHERE id = ? AND name = ?").arg(sch),
                                                   {table.id, newName});
        if (other.isValid() && other.toInt() != colid) throw inUse(QStringLiteral("column"));
        SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".syscolumns SET name = ? WHERE id = ? AND colid = ?").arg(sch),
                          {newName, table.id, colid});
        pending << info(QStringLiteral("Caution: Changing any part of an object name could break scripts and stored procedures."));
        pending << info(QStringLiteral("The column was renamed to '%1'.").arg(newName));
        return;
    }
    if (type == QLatin1String("INDEX")) {
        if (parts.size() < 2) throw wrong();
        auto table = findObject(parts.mid(0, parts.size() - 1), {QStringLiteral("U")});
        if (!table) throw wrong();
        requireOwner(*table);
        SqliteQuery q(s_.db_, QStringLiteral("SELECT indid, status FROM \"%1\".sysindexes WHERE id = ? AND name = ? AND indid > 0").arg(sch),
                      {table->id, parts.last()});
        if (!q.next()) throw wrong();
        const int indid = q.value(0).toInt();
        const int status = q.value(1).toInt();
        const QVariant other = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT indid FROM \"%1\".sysindexes WHERE id = ? AND name = ? AND indid > 0").arg(sch),
                                                   {table->id, newName});
        if (other.isValid() && other.toInt() != indid) throw inUse(QStringLiteral("index"));
        if (status & (2048 | 4096)) {
            const QVariant clash = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM \"%1\".sysobjects WHERE name = ? AND uid = ? AND NOT (name = ? AND parent_obj = ?)").arg(sch),
                                                       {newName, table->uid, parts.last(), table->id});
            if (clash.isValid()) throw inUse(QStringLiteral("object"));
            SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".sysobjects SET name = ? WHERE name = ? AND parent_obj = ? AND type = 'K '").arg(sch),
                              {newName, parts.last(), table->id});
        }
        SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".sysindexes SET name = ? WHERE id = ? AND indid = ?").arg(sch),
                          {newName, table->id, indid});
        pending << info(QStringLiteral("The index was renamed to '%1'.").arg(newName));
        return;
    }
    if (type == QLatin1String("USERDATATYPE")) {
        // The type by its name alone, or by its owner and name ('dbo.ssn').
        if (parts.size() != 1 && parts.size() != 2) throw wrong();
        const bool owned = parts.size() == 2;
        SqliteQuery q(s_.db_,
                      owned ? QStringLiteral("SELECT usertype, uid FROM \"%1\".systypes WHERE name = ? AND usertype > 100 "
                                             "AND uid = (SELECT uid FROM \"%1\".sysusers WHERE name = ?)").arg(sch)
                            : QStringLiteral("SELECT usertype, uid FROM \"%1\".systypes WHERE name = ? AND usertype > 100").arg(sch),
                      owned ? QVariantList{parts[1], parts[0]} : QVariantList{parts[0]});
        if (!q.next()) throw wrong();
        const int usertype = q.value(0).toInt();
        if (q.value(1).toInt() != effectiveUid() && effectiveUid() != 1)
            throw SqlError(15247, QStringLiteral("42000"), QStringLiteral("User does not have permission to perform this action."));
        const QVariant other = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT usertype FROM \"%1\".systypes WHERE name = ?").arg(sch), {newName});
        if (other.isValid() && other.toInt() != usertype) throw inUse(QStringLiteral("userdatatype"));
        SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".systypes SET name = ? WHERE usertype = ?").arg(sch), {newName, usertype});
        pending << info(QStringLiteral("The userdatatype was renamed to '%1'.").arg(newName));
        return;
    }
    throw wrong();
}

void CatalogWriter::bind(const Statement& st, bool rule, bool unbind, QList<Diagnostic>& pending)
{
    const QString sch = schema();
    const QString what = rule ? QStringLiteral("rule") : QStringLiteral("default");
    int objectId = 0;
    const QString target = arg(st, unbind ? 0 : 1, "@objname");
    if (!unbind) {
        const QStringList name = splitName(arg(st, 0, rule ? "@rulename" : "@defname"));
        auto o = name.isEmpty() ? std::nullopt : findObject(name, {rule ? QStringLiteral("R") : QStringLiteral("D")});
        if (!o || (!rule && SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT category FROM \"%1\".sysobjects WHERE id = ?").arg(sch), {o->id}).toInt() != 0))
            throw SqlError(15016, QStringLiteral("42000"),
                           QStringLiteral("The %1 '%2' does not exist.").arg(what, arg(st, 0, rule ? "@rulename" : "@defname")));
        objectId = o->id;
    }
    const QStringList parts = splitName(target);
    const QString typeColumn = rule ? QStringLiteral("domain") : QStringLiteral("tdefault");
    const QString colColumn = rule ? QStringLiteral("domain") : QStringLiteral("cdefault");
    if (parts.size() == 1) {
        SqliteQuery q(s_.db_, QStringLiteral("SELECT usertype, uid, %2 FROM \"%1\".systypes WHERE name = ? AND usertype > 100").arg(sch, typeColumn), {parts[0]});
        if (!q.next())
            throw SqlError(15148, QStringLiteral("42000"),
                           QStringLiteral("The data type or table column '%1' does not exist or you do not have permission.").arg(target));
        const int usertype = q.value(0).toInt();
        const int old = q.value(2).toInt();
        if (q.value(1).toInt() != effectiveUid() && effectiveUid() != 1)
            throw SqlError(15109, QStringLiteral("42000"), QStringLiteral("You do not own a data type with that name."));
        SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".systypes SET %2 = ? WHERE usertype = ?").arg(sch, typeColumn), {objectId, usertype});
        // Columns of the type that followed the type's binding follow it again,
        // unless only future columns are meant.
        if (Collation::equal(arg(st, unbind ? 1 : 2, "@futureonly", false), QStringLiteral("futureonly"))) {
            pending << info(QStringLiteral("The %1 has been %2 the data type for future columns.").arg(what, unbind ? QStringLiteral("unbound from") : QStringLiteral("bound to")));
            return;
        }
        const QString typeKey = s_.version() == Version::V70 ? QStringLiteral("xusertype") : QStringLiteral("usertype");
        const int key = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT %2 FROM \"%1\".systypes WHERE usertype = ?").arg(sch, typeKey), {usertype}).toInt();
        SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".syscolumns SET %2 = ? WHERE %3 = ? AND %2 = ?").arg(sch, colColumn, typeKey),
                          {objectId, key, old});
        pending << info(unbind ? QStringLiteral("The %1 has been unbound from the data type.").arg(what)
                               : QStringLiteral("The %1 has been bound to the data type.").arg(what));
        return;
    }
    auto [table, colid] = tableColumn(parts);
    if (!colid)
        throw SqlError(15104, QStringLiteral("42000"),
                       QStringLiteral("You do not own a table named '%1' that has a column named '%2'.")
                           .arg(parts.size() >= 2 ? parts[parts.size() - 2] : target, parts.value(parts.size() - 1)));
    requireOwner(table);
    if (!rule && !unbind) {
        const int current = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT cdefault FROM \"%1\".syscolumns WHERE id = ? AND colid = ?").arg(sch),
                                                {table.id, colid}).toInt();
        if (current && SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT category FROM \"%1\".sysobjects WHERE id = ?").arg(sch), {current}).toInt() != 0)
            throw SqlError(15135, QStringLiteral("42000"),
                           QStringLiteral("Column already has a DEFAULT bound."));
    }
    SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".syscolumns SET %2 = ? WHERE id = ? AND colid = ?").arg(sch, colColumn),
                      {objectId, table.id, colid});
    pending << info(unbind ? QStringLiteral("The %1 has been unbound from the table column.").arg(what)
                           : QStringLiteral("The %1 has been bound to the table column.").arg(what));
}

void CatalogWriter::alterTable(const Statement& st)
{
    const QString sch = schema();
    auto table = findObject(st.name, {QStringLiteral("U")});
    if (!table) throw SqlError::invalidObject(st.name.join(QLatin1Char('.')));
    requireOwner(*table);
    const QString& form = st.keyword;
    if (form == QLatin1String("ADD ROWGUIDCOL") || form == QLatin1String("DROP ROWGUIDCOL")) {
        const bool add = form.startsWith(QLatin1String("ADD"));
        const int colid = columnId(table->id, st.value);
        const int xtype = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT xtype FROM \"%1\".syscolumns WHERE id = ? AND colid = ?").arg(sch),
                                              {table->id, colid}).toInt();
        if (add && xtype != 36)
            throw SqlError(4922, QStringLiteral("42000"),
                           QStringLiteral("ALTER TABLE ALTER COLUMN ADD ROWGUIDCOL failed because the column '%1' is not of type uniqueidentifier.").arg(st.value));
        if (add && SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM \"%1\".syscolumns WHERE id = ? AND (colstat & 2) <> 0 AND colid <> ?").arg(sch),
                                       {table->id, colid}).isValid())
            throw SqlError(4924, QStringLiteral("42000"), QStringLiteral("Table already has a ROWGUIDCOL column."));
        SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".syscolumns SET colstat = (colstat & ~2) | ? WHERE id = ? AND colid = ?").arg(sch),
                          {add ? 2 : 0, table->id, colid});
        return;
    }
    if (form == QLatin1String("ALTER COLUMN")) {
        const ColumnDef& c = st.columnDefs.at(0);
        const int colid = columnId(table->id, c.name);
        const ColumnType t = columnType(c.typeName, c.typeArgs, c.line);
        const bool nullable = c.nullSpecified ? c.nullable : t.allowNulls;
        SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".syscolumns SET xtype = ?, xusertype = ?, type = ?, usertype = ?, length = ?, "
                                                 "prec = ?, scale = ?, status = (status & ~8) | ?, kx_nullable = ? WHERE id = ? AND colid = ?").arg(sch),
                          {t.xtype, t.xusertype, t.type, t.usertype, t.length, t.prec, t.scale, nullable ? 8 : 0, nullable ? 1 : 0,
                           table->id, colid});
        return;
    }
    if (form == QLatin1String("NOCHECK CONSTRAINT") || form == QLatin1String("CHECK CONSTRAINT")) {
        const bool disable = form.startsWith(QLatin1String("NOCHECK"));
        QStringList names = st.words;
        if (st.flag) {
            SqliteQuery q(s_.db_, QStringLiteral("SELECT name FROM \"%1\".sysobjects WHERE parent_obj = ? AND type IN ('C ', 'F ')").arg(sch), {table->id});
            while (q.next()) names << q.value(0).toString();
        }
        for (const QString& n : names) {
            const QVariant id = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT id FROM \"%1\".sysobjects WHERE name = ? AND parent_obj = ? AND type IN ('C ', 'F ')").arg(sch),
                                                    {n, table->id});
            if (!id.isValid())
                throw SqlError(4917, QStringLiteral("42000"), QStringLiteral("Constraint '%1' does not exist.").arg(n));
            for (const char* t : {"sysconstraints SET status = (status & ~16384) | ? WHERE constid = ?",
                                  "sysobjects SET status = (status & ~16384) | ? WHERE id = ?"})
                SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".%2").arg(sch, QLatin1String(t)), {disable ? 0x4000 : 0, id});
        }
        return;
    }
    if (form == QLatin1String("DROP CONSTRAINT")) {
        for (const QString& n : st.words) {
            const QVariant id = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT id FROM \"%1\".sysobjects WHERE name = ? AND parent_obj = ? AND type IN ('C ', 'F ', 'K ', 'D ')").arg(sch),
                                                    {n, table->id});
            if (!id.isValid())
                throw SqlError(3728, QStringLiteral("42000"), QStringLiteral("'%1' is not a constraint.").arg(n));
            const QString type = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT type FROM \"%1\".sysobjects WHERE id = ?").arg(sch), {id}).toString().trimmed();
            if (type == QLatin1String("K"))
                SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".sysindexes WHERE id = ? AND name = ?").arg(sch), {table->id, n});
            SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".sysreferences WHERE constid = ?").arg(sch), {id});
            dropObject({id.toInt(), table->uid, n, type});
        }
        return;
    }
    if (form == QLatin1String("DROP COLUMN")) {
        // As the server does: a column that an index key, a foreign key, a
        // default or a check names is refused; the others keep their ids,
        // so the table's column ids have a gap afterwards.
        for (const QString& n : st.words) {
            const int colid = columnId(table->id, n);
            QString dependent;
            SqliteQuery ix(s_.db_, QStringLiteral("SELECT name, keys, keycnt FROM \"%1\".sysindexes WHERE id = ? AND keys IS NOT NULL").arg(sch),
                           {table->id});
            while (dependent.isEmpty() && ix.next()) {
                const QByteArray keys = ix.value(1).toByteArray();
                for (int i = 0; i < ix.value(2).toInt() && (i + 1) * 24 <= keys.size(); ++i)
                    if ((uchar(keys[i * 24 + 8]) | (uchar(keys[i * 24 + 9]) << 8)) == colid) dependent = ix.value(0).toString();
            }
            QStringList keyColumns;
            for (int i = 1; i <= 16; ++i)
                keyColumns << QStringLiteral("(fkeyid = ?1 AND fkey%1 = ?2) OR (rkeyid = ?1 AND rkey%1 = ?2)").arg(i);
            if (dependent.isEmpty())
                dependent = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT o.name FROM \"%1\".sysreferences AS r INNER JOIN \"%1\".sysobjects AS o "
                                                                      "ON r.constid = o.id WHERE %2").arg(sch, keyColumns.join(QStringLiteral(" OR "))),
                                                {table->id, colid}).toString();
            if (dependent.isEmpty())
                dependent = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT o.name FROM \"%1\".syscolumns AS c INNER JOIN \"%1\".sysobjects AS o "
                                                                      "ON o.id = c.cdefault OR o.id = c.domain WHERE c.id = ? AND c.colid = ?").arg(sch),
                                                {table->id, colid}).toString();
            if (!dependent.isEmpty())
                throw SqlError(5074, QStringLiteral("42000"), QStringLiteral("The object '%1' is dependent on column '%2'.").arg(dependent, n));
            SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".syscolumns WHERE id = ? AND colid = ?").arg(sch), {table->id, colid});
            // A computed column's expression goes with it.
            SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".syscomments WHERE id = ? AND number = ?").arg(sch), {table->id, colid});
        }
        return;
    }
    if (form == QLatin1String("ADD CONSTRAINT")) {
        for (const ConstraintDef& con : st.constraints) {
            if (con.kind == QLatin1String("DEFAULT") &&
                SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT cdefault FROM \"%1\".syscolumns WHERE id = ? AND colid = ?").arg(sch),
                                    {table->id, columnId(table->id, con.columns[0])}).toInt())
                throw SqlError(1781, QStringLiteral("42000"), QStringLiteral("Column already has a DEFAULT bound."));
            addConstraint(table->id, table->name, table->uid, con);
        }
        return;
    }
    throw SqlError::notImplemented(QStringLiteral("this ALTER TABLE form"), st.text);
}

void CatalogWriter::markSystem(const Statement& st)
{
    auto o = findObject(splitName(arg(st, 0, "@objname")));
    if (!o) throw SqlError::invalidObject(arg(st, 0, "@objname"));
    SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".sysobjects SET status = status | ? WHERE id = ?").arg(schema()),
                      {qlonglong(qint32(0x80000000u)), o->id});
}

void CatalogWriter::databaseOption(const Statement& st, QList<Diagnostic>& pending)
{
    requireSysadmin();
    const QString db = arg(st, 0, "@dbname");
    const QString option = arg(st, 1, "@optname", false);
    const QString value = arg(st, 2, "@optvalue", false);
    if (!option.isEmpty() && Collation::equal(option, QStringLiteral("quoted identifier")))
        SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE main.sysdatabases SET kx_quoted = ? WHERE name = ?"),
                          {Collation::equal(value, QStringLiteral("true")) || Collation::equal(value, QStringLiteral("on")) ? 1 : 0, db});
    pending << info(QStringLiteral("The database option has been set."));
}

}  // namespace sqlsrv
