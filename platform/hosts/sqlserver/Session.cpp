#include "Session.h"

#include "CatalogWriter.h"
#include "Collation.h"
#include "Parser.h"
#include "PasswordHash.h"
#include "SelectTranslator.h"
#include "SqlError.h"
#include "SqliteQuery.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>

namespace sqlsrv {

namespace {

Diagnostic info(int native, const QString& text)
{
    return Diagnostic{native, QStringLiteral("01000"), text, true};
}

SqlError badLogin(const QString& login)
{
    return SqlError(18456, QStringLiteral("28000"), QStringLiteral("Login failed for user '%1'.").arg(login));
}

}  // namespace

QString Session::versionText(Version v)
{
    return (v == Version::V70 ? QStringLiteral("Microsoft SQL Server  7.00 - 7.00.623")
                              : QStringLiteral("Microsoft SQL Server  6.50 - 6.50.201")) +
           QLatin1String("\nKestrix stand-in");
}

Session::Session(const ServerInfo& server, const QString& login, const QString& password, bool trusted,
                 const QString& database)
    : server_(server), login_(login)
{
    db_ = ServerStore::open(ServerStore::databaseFile(server_, 1));
    try {
        SqliteQuery q(db_, QStringLiteral("SELECT name, suid, hash, sysadmin, dbname FROM kx_logins WHERE name = ?"),
                      {login});
        if (!q.next()) throw badLogin(login);
        const QString hash = q.value(2).toString();
        if (!trusted && (hash.isEmpty() || !PasswordHash::verify(password, hash))) throw badLogin(login);
        login_ = q.value(0).toString();
        suid_ = q.value(1).toInt();
        sysadmin_ = q.value(3).toInt() != 0;
        const QString defaultDb = q.value(4).toString();
        QList<Diagnostic> pending;
        use(database.isEmpty() ? defaultDb : database, pending);
        connectMessages_ = pending;
    } catch (...) {
        statements_.clear();
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

Session::~Session()
{
    if (db_) {
        if (inTransaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        statements_.clear();
        sqlite3_close(db_);
    }
}

QList<Diagnostic> Session::takeConnectMessages()
{
    QList<Diagnostic> m = connectMessages_;
    connectMessages_.clear();
    return m;
}

void Session::exec(const QString& sql)
{
    SqliteQuery::exec(db_, statements_, sql);
}

SqlError Session::unknownDatabase(const QString& name)
{
    return SqlError(911, QStringLiteral("42000"),
                    QStringLiteral("Could not locate entry in sysdatabases for database '%1'. No entry found with "
                                   "that name. Make sure that the name is entered correctly.")
                        .arg(name));
}

QString Session::attach(int id)
{
    if (id == 1) return QStringLiteral("main");
    const auto at = std::find(attached_.begin(), attached_.end(), id);
    const QString schema = QStringLiteral("d%1").arg(id);
    if (at != attached_.end()) {
        // Most recently used last, so that room is made from the front.
        attached_.erase(at);
        attached_.push_back(id);
        return schema;
    }
    const QString file = ServerStore::databaseFile(server_, id);
    if (!QFile::exists(file)) {
        const QString name =
            SqliteQuery::scalar(db_, QStringLiteral("SELECT name FROM sysdatabases WHERE dbid = ?"), {id}).toString();
        throw SqlError(926, QStringLiteral("42000"),
                       QStringLiteral("Database '%1' cannot be opened. It has been marked SUSPECT by recovery.").arg(name));
    }
    // SQLite attaches a few files at once: the least recently used one that
    // the open transaction has not touched makes room (never the current one).
    const int limit = sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1);
    // A kept statement may name the schema detached.
    if (int(attached_.size()) >= limit) statements_.clear();
    for (auto it = attached_.begin(); int(attached_.size()) >= limit && it != attached_.end();) {
        if (*it == dbid_ ||
            sqlite3_exec(db_, QStringLiteral("DETACH DATABASE d%1").arg(*it).toUtf8().constData(), nullptr, nullptr, nullptr) !=
                SQLITE_OK) {
            ++it;
            continue;
        }
        it = attached_.erase(it);
    }
    if (int(attached_.size()) >= limit)
        throw SqlError(0, QStringLiteral("HY000"),
                       QStringLiteral("The SQL Server stand-in opens at most %1 databases in one transaction.").arg(limit),
                       false);
    bool catalog = false;
    try {
        SqliteQuery::exec(db_, QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema), {file});
        attached_.push_back(id);
        catalog = SqliteQuery::scalar(db_, QStringLiteral("SELECT 1 FROM \"%1\".sqlite_master WHERE name = 'sysobjects'").arg(schema))
                      .isValid();
    } catch (const SqlError& e) {
        // Not a database file at all; a lock not granted stays what it is.
        if (e.native() == 1222) {
            statements_.clear();
            if (attached_.removeAll(id))
                sqlite3_exec(db_, QStringLiteral("DETACH DATABASE %1").arg(schema).toUtf8().constData(), nullptr, nullptr, nullptr);
            throw;
        }
    }
    if (!catalog) {
        statements_.clear();
        sqlite3_exec(db_, QStringLiteral("DETACH DATABASE %1").arg(schema).toUtf8().constData(), nullptr, nullptr, nullptr);
        attached_.removeAll(id);
        const QString name =
            SqliteQuery::scalar(db_, QStringLiteral("SELECT name FROM sysdatabases WHERE dbid = ?"), {id}).toString();
        throw SqlError(926, QStringLiteral("42000"),
                       QStringLiteral("Database '%1' cannot be opened. It has been marked SUSPECT by recovery.").arg(name));
    }
    return schema;
}

QString Session::currentSchema()
{
    return attach(dbid_);
}

int Session::dbid(const QString& name)
{
    const QVariant v = SqliteQuery::scalar(db_, statements_, QStringLiteral("SELECT dbid FROM sysdatabases WHERE name = ?"), {name});
    return v.isValid() ? v.toInt() : 0;
}

QString Session::schemaOf(const QString& database)
{
    if (database.isEmpty()) return currentSchema();
    const int id = dbid(database);
    if (!id) throw unknownDatabase(database);
    return attach(id);
}

void Session::use(const QString& database, QList<Diagnostic>& pending)
{
    int id = 0;
    QString name;
    {
        SqliteQuery q(db_, statements_, QStringLiteral("SELECT dbid, name FROM sysdatabases WHERE name = ?"), {database});
        if (q.next()) {
            id = q.value(0).toInt();
            name = q.value(1).toString();
        }
    }
    if (!id) throw unknownDatabase(database);
    const QString schema = attach(id);
    int uid = -1;
    QString user;
    if (sysadmin_) {
        uid = 1;
        user = QStringLiteral("dbo");
    } else {
        SqliteQuery q(db_, statements_, QStringLiteral("SELECT uid, name FROM \"%1\".sysusers WHERE kx_login = ?").arg(schema),
                      {login_});
        if (q.next()) {
            uid = q.value(0).toInt();
            user = q.value(1).toString();
        } else {
            SqliteQuery g(db_, QStringLiteral("SELECT uid, name FROM \"%1\".sysusers WHERE name = 'guest'").arg(schema));
            if (g.next()) {
                uid = g.value(0).toInt();
                user = g.value(1).toString();
            }
        }
    }
    if (uid < 0)
        throw SqlError(916, QStringLiteral("08004"),
                       QStringLiteral("Server user '%1' is not a valid user in database '%2'.").arg(login_, name));
    dbid_ = id;
    dbName_ = name;
    uid_ = uid;
    userName_ = user;
    setUid_ = -1;
    setUserName_.clear();
    pending << info(5701, QStringLiteral("Changed database context to '%1'.").arg(name));
}

void Session::setUser(const Statement& st)
{
    if (!st.flag) {
        setUid_ = -1;
        setUserName_.clear();
        return;
    }
    // Only the database owner may act as another user.
    if (uid_ != 1)
        throw SqlError(15247, QStringLiteral("42000"), QStringLiteral("User does not have permission to perform this action."));
    SqliteQuery q(db_, QStringLiteral("SELECT uid, name FROM \"%1\".sysusers WHERE name = ?").arg(currentSchema()),
                  {st.value});
    if (!q.next())
        throw SqlError(15008, QStringLiteral("42000"),
                       QStringLiteral("User '%1' does not exist in the current database.").arg(st.value));
    setUid_ = q.value(0).toInt();
    setUserName_ = q.value(1).toString();
}

void Session::setOption(const Statement& st)
{
    if (st.keyword == QLatin1String("DATEFORMAT")) {
        static const char* const orders[] = {"mdy", "dmy", "ymd", "ydm", "myd", "dym"};
        for (const char* o : orders)
            if (st.value.compare(QLatin1String(o), Qt::CaseInsensitive) == 0) {
                dateFormat_ = QLatin1String(o);
                return;
            }
        throw SqlError(2741, QStringLiteral("42000"),
                       QStringLiteral("SET DATEFORMAT date order '%1' not supported.").arg(st.value));
    }
    if (st.keyword == QLatin1String("IDENTITY_INSERT")) {
        // The table must have an identity column; one table of a session at a time.
        if (autocommit_) begin();
        CatalogWriter writer(*this);
        const auto table = writer.findObject(st.name, {QStringLiteral("U")});
        if (!table) throw SqlError::invalidObject(st.name.join(QLatin1Char('.')));
        if (!SqliteQuery::scalar(db_, statements_,
                                 QStringLiteral("SELECT 1 FROM \"%1\".syscolumns WHERE id = ? AND (status & 128) <> 0")
                                     .arg(currentSchema()),
                                 {table->id})
                 .isValid())
            throw SqlError(8106, QStringLiteral("42000"),
                           QStringLiteral("Table '%1' does not have the identity property. Cannot perform SET operation.")
                               .arg(table->name));
        const QString key = QStringLiteral("%1.%2").arg(dbid_).arg(table->id);
        if (st.flag && !identityInsert_.isEmpty() && identityInsert_ != key)
            throw SqlError(8107, QStringLiteral("42000"),
                           QStringLiteral("IDENTITY_INSERT is already ON for table '%1'. Cannot perform SET operation for table "
                                          "'%2'.")
                               .arg(identityInsertName_, table->name));
        if (st.flag) {
            identityInsert_ = key;
            identityInsertName_ = table->name;
        } else if (identityInsert_ == key) {
            identityInsert_.clear();
            identityInsertName_.clear();
        }
        return;
    }
    // QUOTED_IDENTIFIER rules how later batches are read (the parser has
    // already read the rest of this one by it); ANSI_NULLS how a comparison
    // with NULL is evaluated; the others change nothing the stand-in keeps.
    if (st.keyword == QLatin1String("QUOTED_IDENTIFIER")) quotedIdentifier_ = st.flag;
    if (st.keyword == QLatin1String("ANSI_NULLS")) ansiNulls_ = st.flag;
    options_.insert(st.keyword, st.flag);
}

void Session::holdLocks(const SelectStmt& select)
{
    // A locking hint (UPDLOCK, HOLDLOCK …) on a table read inside a
    // transaction takes the write lock of the table's database before the
    // read, and the transaction keeps it to its end: another connection's
    // writes to that database, and its own hinted reads, wait until then (or
    // fail with 1222), so what was read stays what it is until this
    // transaction has written and committed. Unhinted reads are not held up.
    QSet<QString> schemas;
    std::function<void(const SourcePtr&)> walk = [&](const SourcePtr& s) {
        if (s->join) {
            walk(s->left);
            walk(s->right);
            return;
        }
        if (s->holdsLock && !s->derived) schemas << schemaOf(s->name.size() >= 3 ? s->name[s->name.size() - 3] : QString());
    };
    for (const SourcePtr& s : select.from) walk(s);
    for (const QString& schema : schemas)
        exec(QStringLiteral("UPDATE \"%1\".sysobjects SET id = id WHERE 0").arg(schema));
}

void Session::begin()
{
    if (inTransaction_) return;
    exec(QStringLiteral("BEGIN"));
    inTransaction_ = true;
}

void Session::setAutocommit(bool on)
{
    if (on && inTransaction_) commit();
    autocommit_ = on;
}

void Session::commit()
{
    if (!inTransaction_) return;
    inTransaction_ = false;
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void Session::endReads()
{
    if (autocommit_) commit();
}

void Session::rollback()
{
    if (!inTransaction_) return;
    inTransaction_ = false;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

QVariant Session::evaluate(const QString& name, const QList<QVariant>& args, TypeInfo& type)
{
    const QString schema = currentSchema();
    const int effectiveUid = setUid_ >= 0 ? setUid_ : uid_;
    const QString effectiveUser = setUid_ >= 0 ? setUserName_ : userName_;
    const auto arity = [&](int min, int max) {
        if (args.size() < min || args.size() > max)
            throw SqlError(174, QStringLiteral("42000"),
                           QStringLiteral("The %1 function requires %2 arguments.").arg(name.toLower()).arg(min));
    };
    if (name == QLatin1String("@@VERSION")) {
        type = version() == Version::V70 ? TypeInfo{-9, 256} : TypeInfo{12, 255};
        return versionText(version());
    }
    if (name == QLatin1String("@@SPID")) { type = {5, 5}; return qlonglong(getpid() & 0x7fff); }
    if (name == QLatin1String("@@TRANCOUNT")) { type = {4, 10}; return qlonglong(inTransaction_ ? 1 : 0); }
    if (name == QLatin1String("@@SERVERNAME")) { type = Catalog::sysname(version()); return server_.name; }
    if (name == QLatin1String("SUSER_ID")) {
        arity(0, 1);
        type = {4, 10};
        if (args.isEmpty()) return qlonglong(suid_);
        return SqliteQuery::scalar(db_, QStringLiteral("SELECT suid FROM kx_logins WHERE name = ?"), {args[0]});
    }
    if (name == QLatin1String("SUSER_NAME") || name == QLatin1String("SUSER_SNAME")) {
        arity(0, 1);
        type = Catalog::sysname(version());
        if (args.isEmpty()) return login_;
        return SqliteQuery::scalar(db_, QStringLiteral("SELECT name FROM kx_logins WHERE suid = ?"), {args[0]});
    }
    if (name == QLatin1String("USER_ID")) {
        arity(0, 1);
        type = {4, 10};
        if (args.isEmpty()) return qlonglong(effectiveUid);
        return SqliteQuery::scalar(db_, QStringLiteral("SELECT uid FROM \"%1\".sysusers WHERE name = ?").arg(schema), {args[0]});
    }
    if (name == QLatin1String("USER_NAME")) {
        arity(0, 1);
        type = Catalog::sysname(version());
        if (args.isEmpty()) return effectiveUser;
        return SqliteQuery::scalar(db_, QStringLiteral("SELECT name FROM \"%1\".sysusers WHERE uid = ?").arg(schema), {args[0]});
    }
    if (name == QLatin1String("DB_NAME")) {
        arity(0, 1);
        type = Catalog::sysname(version());
        if (args.isEmpty()) return dbName_;
        return SqliteQuery::scalar(db_, QStringLiteral("SELECT name FROM sysdatabases WHERE dbid = ?"), {args[0]});
    }
    if (name == QLatin1String("DB_ID")) {
        arity(0, 1);
        type = {5, 5};
        if (args.isEmpty()) return qlonglong(dbid_);
        return SqliteQuery::scalar(db_, QStringLiteral("SELECT dbid FROM sysdatabases WHERE name = ?"), {args[0]});
    }
    if (name == QLatin1String("DATABASEPROPERTY")) {
        arity(2, 2);
        type = {4, 10};
        SqliteQuery q(db_, QStringLiteral("SELECT kx_quoted FROM sysdatabases WHERE name = ?"), {args[0]});
        if (!q.next()) return QVariant();
        if (Collation::equal(args[1].toString(), QStringLiteral("IsQuotedIdentifiersEnabled"))) return q.value(0);
        return QVariant();
    }
    if (name == QLatin1String("OBJECT_ID") || name == QLatin1String("IDENT_SEED") || name == QLatin1String("IDENT_INCR")) {
        arity(1, 1);
        CatalogWriter writer(*this);
        return writer.objectFunction(name, args[0].toString(), type);
    }
    throw SqlError(195, QStringLiteral("42000"), QStringLiteral("'%1' is not a recognized function name.").arg(name.toLower()));
}

ResultSet Session::select(const SelectStmt& select)
{
    SelectContext ctx;
    ctx.version = version();
    ctx.currentIsMaster = dbid_ == 1;
    ctx.ansiNulls = ansiNulls_;
    ctx.userObject = [this](const QStringList& name) {
        if (name.size() > 2) return false;
        CatalogWriter writer(*this);
        return writer.findObject(name, {QStringLiteral("U"), QStringLiteral("V")}).has_value();
    };
    ctx.schemaOf = [this](const QString& d) { return schemaOf(d); };
    ctx.evaluate = [this](const QString& n, const QList<QVariant>& a, TypeInfo& t) { return evaluate(n, a, t); };
    const TranslatedSelect tr = SelectTranslator::translate(select, ctx);
    ResultSet rs;
    rs.columns = tr.columns;
    SqliteQuery q(db_, statements_, tr.sql, tr.binds);
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(rs.columns.size());
        for (int i = 0; i < int(rs.columns.size()); ++i) row.push_back(q.value(i));
        rs.rows.push_back(std::move(row));
    }
    return rs;
}

void Session::createDatabase(const QString& name)
{
    if (inTransaction_)
        throw SqlError(226, QStringLiteral("25000"),
                       QStringLiteral("CREATE DATABASE statement not allowed within multi-statement transaction."));
    if (!sysadmin_)
        throw SqlError(262, QStringLiteral("42000"),
                       QStringLiteral("CREATE DATABASE permission denied, database '%1', owner 'dbo'.").arg(dbName_));
    if (dbid(name))
        throw SqlError(1801, QStringLiteral("42000"), QStringLiteral("Database '%1' already exists.").arg(name));
    // The row and the new file are made together: the row is committed only
    // once the file holds its catalog, and a failure leaves neither. dbids
    // are not reused once committed, so that no other session's attachment
    // of a dropped database can stand for a new one.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    QString file;
    sqlite3* created = nullptr;
    try {
        SqliteQuery::exec(db_, QStringLiteral("INSERT INTO sysdatabases (name) VALUES (?)"), {name});
        const int id = int(sqlite3_last_insert_rowid(db_));
        file = ServerStore::databaseFile(server_, id);
        // A file left by a failure before this one belongs to no database.
        QFile::remove(file);
        QFile::remove(file + QLatin1String("-journal"));
        created = ServerStore::open(file);
        SqliteQuery::exec(created, QStringLiteral("BEGIN"));
        Catalog::createDatabase(created, QStringLiteral("main"), false, version());
        SqliteQuery::exec(created, QStringLiteral("COMMIT"));
        sqlite3_close(created);
        created = nullptr;
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        if (created) sqlite3_close(created);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!file.isEmpty()) {
            QFile::remove(file);
            QFile::remove(file + QLatin1String("-journal"));
        }
        throw;
    }
}

void Session::dropDatabase(const QString& name)
{
    if (inTransaction_)
        throw SqlError(226, QStringLiteral("25000"),
                       QStringLiteral("DROP DATABASE statement not allowed within multi-statement transaction."));
    const int id = dbid(name);
    if (!id || id == 1)
        throw SqlError(3701, QStringLiteral("42000"),
                       QStringLiteral("Cannot drop the database '%1', because it does not exist in the system catalog.").arg(name));
    if (!sysadmin_)
        throw SqlError(3110, QStringLiteral("42000"), QStringLiteral("User does not have permission to drop database '%1'.").arg(name));
    if (id == dbid_)
        throw SqlError(3702, QStringLiteral("42000"),
                       QStringLiteral("Cannot drop the database '%1' because it is currently in use.").arg(name));
    // A database whose file is missing can be dropped too.
    if (attached_.contains(id)) {
        statements_.clear();
        SqliteQuery::exec(db_, QStringLiteral("DETACH DATABASE d%1").arg(id));
        attached_.removeAll(id);
    }
    SqliteQuery::exec(db_, QStringLiteral("DELETE FROM sysdatabases WHERE dbid = ?"), {id});
    QFile::remove(ServerStore::databaseFile(server_, id));
    QFile::remove(ServerStore::databaseFile(server_, id) + QLatin1String("-journal"));
}

QList<Outcome> Session::execute(const QString& batch)
{
    QList<Outcome> out;
    QList<Diagnostic> pending = takeConnectMessages();
    try {
        Parser parser(batch, version(), quotedIdentifier_);
        const QList<Statement> statements = parser.parseBatch();
        for (const Statement& st : statements) run(st, out, pending);
        endReads();
    } catch (const SqlError& e) {
        // The batch's reads end with it.
        if (autocommit_) rollback();
        Outcome o;
        o.failed = true;
        o.diagnostics = pending;
        o.diagnostics << Diagnostic{e.native(), e.state(), e.text(), e.fromServer()};
        out << o;
        return out;
    }
    if (!pending.isEmpty() || out.isEmpty()) {
        Outcome o;
        o.diagnostics = pending;
        out << o;
    }
    return out;
}

void Session::run(const Statement& st, QList<Outcome>& out, QList<Diagnostic>& pending)
{
    // With autocommit on, the reads of a batch share one transaction (begun
    // by the first of them); a statement that may write ends it first, so
    // that it never has to upgrade a read lock that another writer waits on.
    const bool helpText = st.kind == Statement::Exec && Collation::equal(st.name.last(), QStringLiteral("sp_helptext"));
    const bool reads = st.kind == Statement::Use || st.kind == Statement::Select || st.kind == Statement::SetOption ||
                       st.kind == Statement::SetUser || st.kind == Statement::Maintenance || st.kind == Statement::Print ||
                       st.kind == Statement::RaiseIf || st.kind == Statement::Raise || helpText;
    if (!reads) endReads();
    switch (st.kind) {
    case Statement::Use:
        if (autocommit_) begin();
        use(st.value, pending);
        return;
    case Statement::SetOption:
        setOption(st);
        return;
    case Statement::Maintenance:
        // A server without rows has no pages to write and no statistics to
        // gather; UPDATE STATISTICS still names a table that must exist.
        if (!st.name.isEmpty()) {
            if (autocommit_) begin();
            CatalogWriter writer(*this);
            if (!writer.findObject(st.name, {QStringLiteral("U"), QStringLiteral("S")}))
                throw SqlError::invalidObject(st.name.join(QLatin1Char('.')));
        }
        return;
    case Statement::Print: {
        if (autocommit_) begin();
        const ResultSet value = select(st.select);
        const QVariant v = value.rows.empty() ? QVariant() : value.rows.front().front();
        pending << info(0, v.isValid() ? v.toString() : QString());
        return;
    }
    case Statement::Raise:
        // Severity 0 to 10: a message, as the server sends it.
        pending << info(50000, st.value);
        return;
    case Statement::SetUser:
        if (autocommit_) begin();
        setUser(st);
        return;
    case Statement::CreateDatabase: createDatabase(st.value); return;
    case Statement::DropDatabase: dropDatabase(st.value); return;
    default: break;
    }
    // Everything else runs inside the transaction: a savepoint per statement
    // with autocommit off, a transaction of its own with autocommit on (a
    // SELECT's stays open for the reads after it).
    const bool fresh = !inTransaction_;
    begin();
    exec(QStringLiteral("SAVEPOINT kx_statement"));
    try {
        // A statement that writes and opens its transaction takes the current
        // database's write lock before it reads anything: it then waits for
        // another connection's writing (or held) transaction to end, where a
        // lock taken after its first read could only be refused at once.
        if (fresh && !reads && st.kind != Statement::Unsupported)
            exec(QStringLiteral("UPDATE \"%1\".sysobjects SET id = id WHERE 0").arg(currentSchema()));
        if (st.kind == Statement::Select) {
            if (!autocommit_) holdLocks(st.select);
            Outcome o;
            o.set = select(st.select);
            o.diagnostics = pending;
            o.rowCount = qlonglong(o.set->rows.size());
            pending.clear();
            out << o;
        } else if (helpText) {
            CatalogWriter writer(*this);
            if (auto text = writer.helpText(st, pending)) {
                Outcome o;
                o.set = std::move(text);
                o.diagnostics = pending;
                o.rowCount = qlonglong(o.set->rows.size());
                pending.clear();
                out << o;
            }
        } else if (st.kind == Statement::RaiseIf) {
            // The rows it reads stay locked to the end of the transaction.
            if (select(st.select).rows.empty() == st.flag) {
                if (st.number > 10) throw SqlError(50000, QStringLiteral("42000"), st.value);
                pending << info(50000, st.value);
            }
        } else {
            CatalogWriter writer(*this);
            writer.run(st, pending);
        }
        exec(QStringLiteral("RELEASE kx_statement"));
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK TO kx_statement", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "RELEASE kx_statement", nullptr, nullptr, nullptr);
        if (autocommit_) rollback();
        throw;
    }
    if (autocommit_ && !reads) commit();
}

}  // namespace sqlsrv
