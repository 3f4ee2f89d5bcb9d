// Two users on one database: two processes of this program, each with a
// registry and a home of its own (the test main gives every test its own),
// search the same database of one stand-in server and then save their
// replacements into the same lines of the same objects (procedure, view and
// trigger texts, column defaults), at the same moment or one after the other. Every
// replacement a user is told Completed is in the host afterwards; every one
// that is not stays Pending with an error; no object holds a text made of
// what another user's save overwrote.
#include "EndToEndFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <map>

using namespace Qt::StringLiterals;
using namespace kxsq70test;

namespace {

constexpr int kTexts = 20;
constexpr int kDefaults = 4;
constexpr int kTriggers = 2;

QString procedureName(int i) { return u"p%1"_s.arg(i, 2, 10, QChar(u'0')); }
QString viewName(int i) { return u"v%1"_s.arg(i, 2, 10, QChar(u'0')); }

// Even numbers are procedures, odd ones views; each text names both users'
// terms on one line, and so does each default of the table Items.
QByteArray sharedScript()
{
    QByteArray script = "CREATE DATABASE Shared\r\nGO\r\nUSE Shared\r\nGO\r\n"
                        "CREATE TABLE Items (id int NOT NULL";
    for (int c = 1; c <= kDefaults; ++c)
        script += ", d" + QByteArray::number(c) + " varchar(40) NULL CONSTRAINT DF_d" + QByteArray::number(c) +
                  " DEFAULT ('alpha beta " + QByteArray::number(c) + "')";
    script += ")\r\nGO\r\n";
    for (const char* action : {"INSERT", "UPDATE"})
        script += QByteArray("CREATE TRIGGER t_") + action + " ON Items FOR " + action +
                  " AS\r\n-- keeps alpha and beta\r\nSELECT 'alpha beta' AS c\r\nGO\r\n";
    for (int i = 1; i <= kTexts; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i % 2 == 0)
            script += "CREATE PROCEDURE " + procedureName(i).toLatin1() + " AS\r\n-- the alpha and the beta of " + n +
                      "\r\nSELECT 'alpha beta' AS c, id FROM Items\r\nGO\r\n";
        else
            script += "CREATE VIEW " + viewName(i).toLatin1() + " AS\r\nSELECT 'alpha and beta " + n +
                      "' AS c, id FROM Items\r\nGO\r\n";
    }
    return script;
}

// One user's term and its replacement.
struct User {
    const char* role;
    const char* term;
    const char* replacement;
};
const User kUsers[] = {{"A", "alpha", "ALPHA_A"}, {"B", "beta", "BETA_B"}};

// What one user's process reports of one reference: where, its status and
// error text after the save, the value its search read and the value it
// was to write.
struct Outcome {
    QString site;
    int status = 0;
    QString error;
    QString value;
    QString newValue;
};

// A site without its project's name, which differs between the users.
QString inProject(const QString& site) { return site.mid(site.indexOf(u'.') + 1); }

QByteArray encoded(const QString& text) { return text.toUtf8().toBase64(); }
QString decoded(const QString& text) { return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1())); }

bool waitForFile(const QString& path, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(path)) {
        if (timer.elapsed() > milliseconds) return false;
        QThread::msleep(5);
    }
    return true;
}

void touch(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.close();
}

// The second process's side: run when KXSQ_TWO_USERS_ROLE names a user.
class TwoUsersChild : public EndToEnd {};

// The first process's side: the server and the database, the two users'
// processes, and what the host holds afterwards.
class TwoUsers : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        if (HasFatalFailure()) return;
        run(sharedScript());
    }

    // Starts both users; `together` lets both save at once after both have
    // searched, else the first saves and ends before the second saves.
    void runUsers(bool together)
    {
        const QString sync = dir.path() + u"/sync"_s;
        QDir(sync).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(sync));
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const User& u : kUsers) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"KXSQ_SHARED_SERVERS"_s, dir.path() + u"/servers"_s);
            env.insert(u"KXSQ_TWO_USERS_ROLE"_s, QString::fromLatin1(u.role));
            env.insert(u"KXSQ_TWO_USERS_DIR"_s, sync);
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(QFile::symLinkTarget(u"/proc/self/exe"_s),
                     {u"--gtest_filter=TwoUsersChild.SearchesAndSavesWhenTold"_s});
            ASSERT_TRUE(p->waitForStarted()) << u.role;
            processes.push_back(std::move(p));
        }
        const auto finish = [&](size_t i) {
            QProcess& p = *processes[i];
            const bool ended = p.waitForFinished(120000);
            const QByteArray output = p.readAll();
            EXPECT_TRUE(ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
                << kUsers[i].role << ":\n" << output.constData();
        };
        for (const User& u : kUsers)
            ASSERT_TRUE(waitForFile(sync + u'/' + QString::fromLatin1(u.role) + u".searched"_s, 120000)) << u.role;
        if (together) {
            for (const User& u : kUsers) touch(sync + u'/' + QString::fromLatin1(u.role) + u".go"_s);
            for (size_t i = 0; i < processes.size(); ++i) finish(i);
        } else {
            for (size_t i = 0; i < processes.size(); ++i) {
                touch(sync + u'/' + QString::fromLatin1(kUsers[i].role) + u".go"_s);
                finish(i);
            }
        }
        for (const User& u : kUsers) {
            QFile f(sync + u'/' + QString::fromLatin1(u.role) + u".result"_s);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << u.role;
            std::map<QString, Outcome>& out = outcomes[u.role];
            out.clear();
            for (const QByteArray& line : f.readAll().split('\n')) {
                if (line.isEmpty()) continue;
                const QStringList f5 = QString::fromLatin1(line).split(u'\t');
                ASSERT_EQ(f5.size(), 5) << line.constData();
                const Outcome o{decoded(f5[0]), f5[1].toInt(), decoded(f5[2]), decoded(f5[3]), decoded(f5[4])};
                out[inProject(o.site)] = o;
            }
        }
    }

    // Every value the host holds now against what each user was told: a
    // Completed replacement is there, a value no user saved is as read, and
    // a replacement not saved has its error.
    void expectNothingLost()
    {
        // A project of its own for each look.
        if (project) kxlib::WorkspaceProjects()->Remove(com::Variant(project->Name()), false);
        addProject(u"Check"_s + QString::number(finds + 1), u"Shared"_s);
        const auto found = find(u"after "_s + QString::number(++finds), u"alpha"_s)->GetReferences();
        std::map<QString, QString> host;
        for (int32_t i = 0; i < found->Count(); ++i) host[inProject(found->SiteName(i))] = com::vb::CStr(found->Value(i));
        const std::map<QString, Outcome>& a = outcomes["A"];
        const std::map<QString, Outcome>& b = outcomes["B"];
        ASSERT_EQ(a.size(), size_t(kTexts + kDefaults + kTriggers));
        ASSERT_EQ(b.size(), a.size());
        ASSERT_EQ(host.size(), a.size()) << "every value is still found";
        for (const auto& [site, value] : host) {
            ASSERT_TRUE(a.count(site) && b.count(site)) << qPrintable(site);
            const Outcome& mine = a.at(site);
            const Outcome& theirs = b.at(site);
            const bool aDone = mine.status == kxlib::kxReferenceStatusCompleted;
            const bool bDone = theirs.status == kxlib::kxReferenceStatusCompleted;
            EXPECT_FALSE(aDone && bDone) << qPrintable(site) << ": both told Completed, the host holds one";
            const QString expected = aDone ? mine.newValue : bDone ? theirs.newValue : mine.value;
            EXPECT_EQ(value, expected) << qPrintable(site) << (aDone   ? ": A's acknowledged replacement"
                                                               : bDone ? ": B's acknowledged replacement"
                                                                       : ": nobody saved it");
            for (const Outcome* o : {&mine, &theirs})
                if (o->status != kxlib::kxReferenceStatusCompleted) {
                    EXPECT_EQ(o->status, kxlib::kxReferenceStatusPending) << qPrintable(site);
                    EXPECT_FALSE(o->error.isEmpty()) << qPrintable(site) << ": a replacement not saved says why";
                }
            saved += int(aDone) + int(bDone);
        }
    }

    int saved = 0;
    int finds = 0;
    std::map<std::string, std::map<QString, Outcome>> outcomes;
};

}  // namespace

TEST_F(TwoUsersChild, SearchesAndSavesWhenTold)
{
    const QByteArray role = qgetenv("KXSQ_TWO_USERS_ROLE");
    if (role.isEmpty()) GTEST_SKIP() << "the second process of the TwoUsers tests";
    const QString sync = QString::fromLocal8Bit(qgetenv("KXSQ_TWO_USERS_DIR"));
    const User& user = role == "A" ? kUsers[0] : kUsers[1];
    addProject(u"Shared"_s, u"Shared"_s);
    Criteria c;
    c.operation = kxlib::kxOperationReplace;
    c.findWhat = QString::fromLatin1(user.term);
    c.replaceWith = QString::fromLatin1(user.replacement);
    auto s = search(u"mine"_s, c);
    auto refs = s->GetReferences();
    ASSERT_EQ(refs->Count(), kTexts + kDefaults + kTriggers) << qPrintable(descriptions().join(u"\n"_s));
    // What the search read and means to write, before the save.
    std::vector<std::pair<QString, QString>> read;
    for (int32_t i = 0; i < refs->Count(); ++i)
        read.emplace_back(com::vb::CStr(refs->Value(i)), com::vb::CStr(refs->NewValue(i)));
    touch(sync + u'/' + QString::fromLatin1(role) + u".searched"_s);
    ASSERT_TRUE(waitForFile(sync + u'/' + QString::fromLatin1(role) + u".go"_s, 120000));
    com::ComPtr<kxlib::_IStatusIndicator> none;
    refs->SaveReplacements(false, false, none);
    QFile f(sync + u'/' + QString::fromLatin1(role) + u".result"_s);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int32_t i = 0; i < refs->Count(); ++i)
        f.write(encoded(refs->SiteName(i)) + '\t' + QByteArray::number(int(refs->Status(i))) + '\t' +
                encoded(com::vb::CStr(refs->ErrorText(i))) + '\t' + encoded(read[size_t(i)].first) + '\t' +
                encoded(read[size_t(i)].second) + '\n');
}

// Both users save at the same moment, three times over: for each value one of
// them wins and the other is refused; nothing acknowledged is lost.
TEST_F(TwoUsers, SavingAtTheSameMomentLosesNothingAcknowledged)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        saved = 0;
        runUsers(true);
        if (HasFatalFailure()) return;
        expectNothingLost();
        if (HasFatalFailure()) return;
        EXPECT_EQ(saved, kTexts + kDefaults + kTriggers) << "every value is saved by exactly one of them";
    }
}

// The second user saves after the first has saved: every replacement of the
// second is refused as changed since it was read, the first user's stay.
TEST_F(TwoUsers, SavingOneAfterTheOtherKeepsTheFirstAndRefusesTheSecond)
{
    runUsers(false);
    if (HasFatalFailure()) return;
    expectNothingLost();
    for (const auto& [site, o] : outcomes["A"]) EXPECT_EQ(o.status, kxlib::kxReferenceStatusCompleted) << qPrintable(site);
    for (const auto& [site, o] : outcomes["B"]) {
        EXPECT_EQ(o.status, kxlib::kxReferenceStatusPending) << qPrintable(site);
        EXPECT_TRUE(o.error.contains(u"was changed by another user since it was read"_s)) << qPrintable(o.error);
    }
}
