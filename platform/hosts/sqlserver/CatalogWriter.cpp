#include "CatalogWriter.h"

#include "Collation.h"
#include "Parser.h"
#include "PasswordHash.h"
#include "Session.h"
#include "SqlError.h"
#include "SqliteQuery.h"

namespace sqlsrv {

namespace {

Diagnostic info(const QString& text)
{
    return Diagnostic{0, QStringLiteral("01000"), text, true};
}

}  // namespace

CatalogWriter::CatalogWriter(Session& session) : s_(session) {}

QString CatalogWriter::schema() const
{
    return s_.attached_.value(s_.dbid_);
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

void CatalogWriter::run(const Statement& st, Parser&, QList<Diagnostic>& pending)
{
    switch (st.kind) {
    case Statement::Exec: exec(st, pending); return;
    default: break;
    }
    static const char* kinds[] = {"use", "select", "set", "setuser", "create database", "drop database",
                                  "create", "create table", "create index", "drop", "exec", "permission",
                                  "alter table", "this statement"};
    throw SqlError::notImplemented(QLatin1String(kinds[st.kind]), st.text);
}

void CatalogWriter::exec(const Statement& st, QList<Diagnostic>& pending)
{
    const QString proc = st.name.last().toLower();
    if (proc == QLatin1String("sp_addlogin")) return addLogin(st, pending);
    if (proc == QLatin1String("sp_password")) return password(st, pending);
    if (proc == QLatin1String("sp_adduser") || proc == QLatin1String("sp_grantdbaccess")) return addUser(st, pending);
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
    const QString login = arg(st, 0, st.name.last().toLower() == QLatin1String("sp_adduser") ? "@loginame" : "@loginame");
    QString user = arg(st, 1, st.name.last().toLower() == QLatin1String("sp_adduser") ? "@name_in_db" : "@name_in_db", false);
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
    Q_UNUSED(name);
    return QVariant();
}

}  // namespace sqlsrv
