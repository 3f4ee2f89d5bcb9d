#pragma once
// A workgroup information file (.mdw): a marked Jet file whose catalogue
// also holds the accounts (users and groups) and the membership of users in
// groups. Passwords are kept only as salted PBKDF2-HMAC-SHA256 digests, never
// in clear, and are never logged.
//
// create() writes the default workgroup: the user Admin without a password,
// member of the groups Admins and Users. open() refuses a missing file with
// 3028 and any file that is not a workgroup with 3343; login() answers a
// wrong name or password with 3029. A Workgroup is used by one thread at a
// time; it keeps its file open until destroyed.
//
// matches() derives the digest (deliberately slow) once per process for a
// stored digest and the password that matched it: a match is remembered as
// a keyed digest under a random key of the process, never the password,
// and a mismatch is never remembered. Thread-safe.
#include "JetFile.h"

namespace jet {

class Workgroup {
public:
    static void create(const QString& path);
    static std::unique_ptr<Workgroup> open(const QString& path);

    // Checks a user's name (any case) and password; 3029 when either is wrong.
    // Returns the account's name as stored.
    QString login(const QString& user, const QString& password) const;
    // A new user (3012 when the name is taken) and the groups it joins (3265
    // for an unknown group). Account editing of DAO is not offered; this is
    // how a workgroup with other accounts is made.
    void addUser(const QString& name, const QString& password, const QStringList& groups);
    void addGroup(const QString& name);

    QStringList users() const;
    QStringList groups() const;
    QStringList groupsOf(const QString& user) const;

    static QString digest(const QString& password);
    static bool matches(const QString& password, const QString& digest);

private:
    explicit Workgroup(std::unique_ptr<JetFile> file) : m_file(std::move(file)) {}
    std::unique_ptr<JetFile> m_file;
};

}  // namespace jet
