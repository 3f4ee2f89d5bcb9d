#include "Workgroup.h"

#include "JetError.h"
#include "Statement.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSet>

#include <mutex>

namespace jet {

namespace {

constexpr int kIterations = 60000;
constexpr int kKeyBytes = 32;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kKeyBytes);
}

// The logins this process has verified, so that the deliberately slow
// derivation runs once per stored digest and password. What is kept is a
// keyed digest of the two under a random key of this process (never
// written anywhere), not the password; a failed login is never kept, so
// every wrong guess pays the whole derivation.
class VerifiedLogins {
public:
    bool contains(const QString& password, const QString& stored)
    {
        const std::lock_guard lock(m_mutex);
        return m_verified.contains(token(password, stored));
    }
    void add(const QString& password, const QString& stored)
    {
        const std::lock_guard lock(m_mutex);
        m_verified.insert(token(password, stored));
    }

private:
    QByteArray token(const QString& password, const QString& stored) const
    {
        QMessageAuthenticationCode mac(QCryptographicHash::Sha256, m_key);
        mac.addData(stored.toUtf8());
        mac.addData("\0", 1);
        mac.addData(password.toUtf8());
        return mac.result();
    }

    std::mutex m_mutex;
    QByteArray m_key = [] {
        QByteArray key(32, '\0');
        QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(key.data()),
                                             reinterpret_cast<quint32*>(key.data() + key.size()));
        return key;
    }();
    QSet<QByteArray> m_verified;
};

VerifiedLogins& verifiedLogins()
{
    static VerifiedLogins v;
    return v;
}

}  // namespace

QString Workgroup::digest(const QString& password)
{
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(salt.data()),
                                         reinterpret_cast<quint32*>(salt.data() + salt.size()));
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(derive(password, salt, kIterations).toHex()));
}

bool Workgroup::matches(const QString& password, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256")) return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    const QByteArray want = QByteArray::fromHex(parts[3].toLatin1());
    if (!ok || iterations < 1 || want.size() != kKeyBytes) return false;
    if (verifiedLogins().contains(password, stored)) return true;
    const QByteArray got = derive(password, QByteArray::fromHex(parts[2].toLatin1()), iterations);
    unsigned char diff = 0;
    for (qsizetype i = 0; i < want.size(); ++i) diff |= static_cast<unsigned char>(got[i] ^ want[i]);
    if (diff != 0) return false;
    verifiedLogins().add(password, stored);
    return true;
}

void Workgroup::create(const QString& path)
{
    std::unique_ptr<JetFile> file = JetFile::create(path, Format::Workgroup, QString());
    const QString made = file->path();
    try {
        sqlite3* db = file->handle();
        Workgroup wg(std::move(file));
        wg.m_file->change([&] {
            Statement::run(db, QStringLiteral("CREATE TABLE MSysAccounts (Name TEXT PRIMARY KEY COLLATE NOCASE,"
                                              " FGroup INTEGER NOT NULL, Password TEXT)"));
            Statement::run(db, QStringLiteral("CREATE TABLE MSysGroups (GroupName TEXT NOT NULL COLLATE NOCASE,"
                                              " UserName TEXT NOT NULL COLLATE NOCASE, PRIMARY KEY (GroupName, UserName))"));
            wg.addGroup(QStringLiteral("Admins"));
            wg.addGroup(QStringLiteral("Users"));
            wg.addUser(QStringLiteral("Admin"), QString(), {QStringLiteral("Admins"), QStringLiteral("Users")});
        });
    } catch (...) {
        QFile::remove(made);
        throw;
    }
}

std::unique_ptr<Workgroup> Workgroup::open(const QString& path)
{
    if (!QFileInfo(path).isFile()) throw JetError(3028, path);
    std::unique_ptr<JetFile> file = JetFile::openAs(path, Format::Workgroup, false);
    for (const char* table : {"MSysAccounts", "MSysGroups"})
        if (Statement::single(file->handle(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"),
                              {QString::fromLatin1(table)})
                .toInt() != 1)
            throw JetError(3049, path);
    return std::unique_ptr<Workgroup>(new Workgroup(std::move(file)));
}

QString Workgroup::login(const QString& user, const QString& password) const
{
    Statement s(m_file->handle(), QStringLiteral("SELECT Name, Password FROM MSysAccounts WHERE Name = ? AND FGroup = 0"),
                {user});
    if (!s.step() || !matches(password, s.column(1).toString())) throw JetError(3029);
    return s.column(0).toString();
}

void Workgroup::addGroup(const QString& name)
{
    m_file->change([&] {
        if (Statement::single(m_file->handle(), QStringLiteral("SELECT 1 FROM MSysAccounts WHERE Name = ?"), {name}).isValid())
            throw JetError(3012, name);
        Statement::run(m_file->handle(), QStringLiteral("INSERT INTO MSysAccounts (Name, FGroup) VALUES (?, 1)"), {name});
    });
}

void Workgroup::addUser(const QString& name, const QString& password, const QStringList& groupNames)
{
    const QStringList known = groups();
    for (const QString& g : groupNames)
        if (!known.contains(g, Qt::CaseInsensitive)) throw JetError(3265, g);
    const QString stored = digest(password);
    m_file->change([&] {
        if (Statement::single(m_file->handle(), QStringLiteral("SELECT 1 FROM MSysAccounts WHERE Name = ?"), {name}).isValid())
            throw JetError(3012, name);
        Statement::run(m_file->handle(), QStringLiteral("INSERT INTO MSysAccounts (Name, FGroup, Password) VALUES (?, 0, ?)"),
                       {name, stored});
        for (const QString& g : groupNames)
            Statement::run(m_file->handle(), QStringLiteral("INSERT INTO MSysGroups (GroupName, UserName) VALUES (?, ?)"),
                           {g, name});
    });
}

namespace {
QStringList column(sqlite3* db, const QString& sql, const QVariantList& binds = {})
{
    QStringList out;
    Statement s(db, sql, binds);
    while (s.step()) out << s.column(0).toString();
    return out;
}
}  // namespace

QStringList Workgroup::users() const
{
    return column(m_file->handle(), QStringLiteral("SELECT Name FROM MSysAccounts WHERE FGroup = 0 ORDER BY rowid"));
}

QStringList Workgroup::groups() const
{
    return column(m_file->handle(), QStringLiteral("SELECT Name FROM MSysAccounts WHERE FGroup = 1 ORDER BY rowid"));
}

QStringList Workgroup::groupsOf(const QString& user) const
{
    return column(m_file->handle(),
                  QStringLiteral("SELECT a.Name FROM MSysGroups g JOIN MSysAccounts a ON a.Name = g.GroupName"
                                 " WHERE g.UserName = ? ORDER BY a.rowid"),
                  {user});
}

}  // namespace jet
