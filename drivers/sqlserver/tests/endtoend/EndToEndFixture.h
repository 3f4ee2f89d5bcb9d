#pragma once
// The frame of the driver's end-to-end tests: a stand-in server "Alpha" of
// the build's version of the test's own (KESTRIX_SQLSERVER under a temporary
// folder), the ODBC driver registered under "SQL Server", the object
// library's workspace with its searches, and the steps the tests share:
// kxsqladmin runs and dumps, a workspace project over one database, find,
// replace and enumerate searches, the problem log's texts.
//
// A second user's process (KXSQ_SHARED_SERVERS naming the servers folder
// of the process that started it) works on those servers and creates none.
//
// A failed step fails the test through gtest (ASSERT in SetUp, EXPECT
// elsewhere); admin() returns "failed: ..." instead of raising. Lifetime:
// every test builds and drops its own server, workspace and searches.
//
// One frame for both builds: KXSQ_BUILD 70 (the default) runs the SQL
// Server 7 driver kxsq7040 over a 7.00 server and its interface MSSQL70,
// KXSQ_BUILD 65 the 6.5 driver kxsq6540 over a 6.50 server and MSSQL65.
#include <errors/tests/ErrorsFixture.h>

#include <TestPlatform.h>

#include <documents/ObjectTypes.h>
#include <documents/Singletons.h>
#include <projects/Project.h>
#include <projects/Projects.h>
#include <search/References.h>
#include <search/Search.h>
#include <search/SearchSpec.h>
#include <search/Searches.h>

#include <com/LateBound.h>
#include <com/Variant.h>
#include <support/DataString.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

#ifndef KXSQ_BUILD
#define KXSQ_BUILD 70
#endif

namespace kxsq70test {

using namespace Qt::StringLiterals;

inline constexpr bool k65 = KXSQ_BUILD == 65;
// The driver's type library, its plug-in, its platform interface and the
// version of the servers it is tested on.
inline const QString kLibrary = k65 ? u"kxsq65"_s : u"kxsq70"_s;
inline const QString kPlugin = k65 ? u"kxsq6540"_s : u"kxsq7040"_s;
inline const QString kInterface = k65 ? u"MSSQL65"_s : u"MSSQL70"_s;
inline const QString kServerVersion = k65 ? u"6.50"_s : u"7.00"_s;

// What one search looks for; the defaults are those of a new search.
struct Criteria {
    kxlib::OperationConstants operation = kxlib::kxOperationFind;
    QString findWhat;
    QString replaceWith;
    kxlib::MatchTypeConstants textMatching = kxlib::kxMatchTypeAnyPartOfText;
    QString objectFilter;
    QString propertyFilter;
    std::optional<bool> includeReadOnly;  // left as a new search has it when not given
};

class EndToEnd : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        platform = std::make_unique<kxtestdrv::TestPlatform>(
            QStringList{u"zkcom10"_s, u"kxdrv40"_s, u"kxlib40"_s, kPlugin});
        ASSERT_TRUE(platform->missingComponents().isEmpty()) << qPrintable(platform->missingComponents().join(u", "_s));
        ASSERT_TRUE(dir.isValid());
        // A second user's process works on the servers of the process that
        // started it (KXSQ_SHARED_SERVERS), which made them already.
        const QByteArray shared = qgetenv("KXSQ_SHARED_SERVERS");
        qputenv("KESTRIX_SQLSERVER", shared.isEmpty() ? (dir.path() + u"/servers"_s).toLocal8Bit() : shared);
        // The driver manager keeps the driver list it read for the life of the process.
        static QTemporaryDir drivers;
        ASSERT_TRUE(drivers.isValid());
        qputenv("ODBCSYSINI", drivers.path().toLocal8Bit());
        qputenv("ODBCINI", (drivers.path() + u"/odbc.ini"_s).toLocal8Bit());
        QFile ini(drivers.path() + u"/odbcinst.ini"_s);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[SQL Server]\nDriver=" + qgetenv("KX_BIN_DIR") + "/libkxsqlsrv.so\n");
        ini.close();
        QFile odbc(drivers.path() + u"/odbc.ini"_s);
        ASSERT_TRUE(odbc.open(QIODevice::WriteOnly));
        odbc.close();
        if (shared.isEmpty()) {
            const QByteArray made = admin({u"create"_s, u"Alpha"_s, u"--version"_s, kServerVersion});
            ASSERT_FALSE(made.startsWith("failed")) << made.constData();
        }

        context = zkhandler::CreateContext(u"kxlib"_s, testName(), u"Run"_s, true, true);
        workspace = com::createObject(u"kxlib.Workspace"_s);
        ASSERT_TRUE(workspace);
        QDir().mkpath(kxlib::Utility::ObjectTypeOf(kxlib::kxObjectTypeSearch)->FileFolder());
        kxlib::Utility::CreateSingleton(kxlib::Utility::Singleton::Searches);
    }
    void TearDown() override
    {
        searches.clear();
        if (auto all = kxlib::Searches::Global()) all->TearDown();
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::Searches);
        project = nullptr;
        if (auto all = kxlib::WorkspaceProjects()) all->TearDown();
        workspace = nullptr;
        context = nullptr;
        platform.reset();
        ErrorsTest::TearDown();
    }
    static QString testName()
    {
        return QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
    }

    // Runs kxsqladmin; its standard output, or "failed: ..." when it fails.
    QByteArray admin(const QStringList& arguments)
    {
        QProcess p;
        p.start(QString::fromLocal8Bit(qgetenv("KX_BIN_DIR")) + u"/kxsqladmin"_s, arguments);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) return "failed: " + p.readAllStandardError();
        return p.readAllStandardOutput();
    }
    // Runs a script of batches with kxsqladmin run.
    void run(const QByteArray& script)
    {
        QFile file(dir.path() + u"/script.sql"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        const QByteArray ran = admin({u"run"_s, u"Alpha"_s, file.fileName()});
        ASSERT_FALSE(ran.startsWith("failed")) << ran.constData();
    }
    QByteArray dump(const QString& database) { return admin({u"dump"_s, u"Alpha"_s, database}); }
    // One table's part of a dump: from its "[table]" line to the next.
    static QByteArray section(const QByteArray& dump, const char* table)
    {
        const QByteArray head = QByteArray("\n[") + table + "]\n";
        const qsizetype from = dump.indexOf(head);
        if (from < 0) return "missing";
        const qsizetype to = dump.indexOf("\n[", from + head.size());
        return dump.mid(from, to < 0 ? -1 : to - from);
    }

    // The lines of one dump missing from the other, marked "-" and "+", for
    // the failure messages.
    static QByteArray difference(const QByteArray& was, const QByteArray& now)
    {
        const QList<QByteArray> a = was.split('\n'), b = now.split('\n');
        QByteArray out;
        for (const QByteArray& line : a)
            if (!b.contains(line)) out += "- " + line + '\n';
        for (const QByteArray& line : b)
            if (!a.contains(line)) out += "+ " + line + '\n';
        return out;
    }

    // The workspace project `name` over `database` of Alpha, with a trusted
    // connection; `encipher` stores the database item enciphered.
    void addProject(const QString& name, const QString& database, bool encipher = false)
    {
        project = kxlib::WorkspaceProjects()->Add(kInterface, name);
        ASSERT_TRUE(project) << qPrintable(descriptions().join(u"\n"_s));
        const auto parameters = com::make<zkcom::DataString>();
        parameters->SetValue(u"Server"_s, u"Alpha"_s, false);
        parameters->SetValue(u"TrustedConnection"_s, u"Yes"_s, false);
        if (!encipher) {
            parameters->SetValue(u"Login"_s, QString(), false);
            parameters->SetValue(u"Password"_s, QString(), true);
        }
        parameters->SetValue(u"LoginTimeout"_s, u"15"_s, false);
        parameters->SetValue(u"Database"_s, database, encipher);
        project->putParameters(parameters->Text());
        project->Save();
    }

    // Runs a new search; it stays in the workspace until the test ends.
    com::ComPtr<kxlib::Search> search(const QString& name, const Criteria& c)
    {
        auto s = kxlib::Searches::Global()->AddSearch(name);
        auto criteria = s->GetCriteria();
        criteria->putOperation(c.operation);
        if (c.includeReadOnly) criteria->putIncludeReadOnlyValues(*c.includeReadOnly);
        criteria->putFindWhat(c.findWhat);
        criteria->putReplaceWith(c.replaceWith);
        criteria->putTextMatching(c.textMatching);
        criteria->putObjectFilter(c.objectFilter);
        criteria->putPropertyFilter(c.propertyFilter);
        s->ExecuteWith(nullptr);
        searches.push_back(s);
        return s;
    }
    com::ComPtr<kxlib::Search> find(const QString& name, const QString& what, const Criteria& base = {})
    {
        Criteria c = base;
        c.operation = kxlib::kxOperationFind;
        c.findWhat = what;
        c.replaceWith.clear();
        c.includeReadOnly = true;
        return search(name, c);
    }

    static QStringList descriptions()
    {
        const auto current = kxlib::Utility::ProblemLog();
        QStringList texts;
        for (int32_t i = 0; current && i < current->Count(); ++i) texts << current->Item(com::Variant(i))->Description();
        return texts;
    }
    static QString firstError(kxlib::References* refs)
    {
        return refs->ErrorCount() ? com::vb::CStr(refs->ErrorText(0)) : QString();
    }

    std::unique_ptr<kxtestdrv::TestPlatform> platform;
    QTemporaryDir dir;
    com::ComPtr<kxlib::IEventContext> context;
    com::ComPtr<com::IDispatch> workspace;
    com::ComPtr<kxlib::Project> project;
    std::vector<com::ComPtr<kxlib::Search>> searches;
};

}  // namespace kxsq70test
