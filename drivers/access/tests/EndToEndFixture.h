#pragma once
// The frame of the Access driver's end-to-end tests through the object
// library: the support library, the script engine, the object library, the
// Access stand-in (kxaccess) and the build's driver registered on a test
// platform, the library's workspace with its searches, a temporary folder,
// and the steps the tests share: databases made through the build's DAO
// engine, workspace projects over them, searches, the references as text
// and the problem log's texts.
//
// A failed step fails the test through gtest (ASSERT in SetUp, EXPECT
// elsewhere: addProject returns null then). Lifetime: every test builds and
// drops its own platform, workspace, projects and searches; TearDown ends
// every Access still running.
//
// One frame for both builds: the facts come from Build.h (kxac90::kBuild,
// kxac80's under KXAC_BUILD=80): the plug-in, the platform interface
// (MSAC90 or MSAC80), the DAO engine and the AccessVersion of the databases.
#include <errors/tests/ErrorsFixture.h>

#include <base/Build.h>

#include <TestPlatform.h>

#include <documents/ObjectTypes.h>
#include <documents/Singletons.h>
#include <projects/Project.h>
#include <projects/Projects.h>
#include <search/References.h>
#include <search/Search.h>
#include <search/SearchSpec.h>
#include <search/Searches.h>

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <com/Variant.h>
#include <os/HostInstance.h>
#include <registry/Registry.h>
#include <support/DataString.h>

#include <QDir>
#include <QTemporaryDir>

#include <optional>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace acendtoend {

using namespace Qt::StringLiterals;

// The build's plug-in, its platform interface, its DAO engine and the
// AccessVersion property of a database its Access makes.
inline const QString kPlugin = QString::fromUtf16(kxac90::kBuild.deliverable);
inline const QString kInterface = u"MSAC"_s + QString::number(kxac90::kBuild.version);
inline const QString kEngine = QString::fromUtf16(kxac90::kBuild.engineProgId);
inline const QString kAccessVersion = kxac90::k97 ? u"07.53"_s : u"08.50"_s;

inline com::ComPtr<com::IDispatch> obj(const com::Variant& v)
{
    return com::ComPtr<com::IDispatch>(v.deref().dispatchVal());
}

// What one search looks for; what is left unset stays as a new search has it.
struct Criteria {
    kxlib::OperationConstants operation = kxlib::kxOperationFind;
    QString findWhat;
    QString replaceWith;
    QString objectFilter;
    std::optional<kxlib::MatchTypeConstants> textMatching;
    std::optional<bool> includeReadOnly;
};

class EndToEnd : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        platform = std::make_unique<kxtestdrv::TestPlatform>(
            QStringList{u"zkcom10"_s, u"kxplat_script"_s, u"kxdrv40"_s, u"kxlib40"_s, u"kxaccess"_s, kPlugin}
            + alsoRegistered);
        ASSERT_TRUE(platform->missingComponents().isEmpty()) << qPrintable(platform->missingComponents().join(u", "_s));
        ASSERT_TRUE(dir.isValid());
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
        projects.clear();
        if (auto all = kxlib::WorkspaceProjects()) all->TearDown();
        workspace = nullptr;
        context = nullptr;
        endAccess();
        platform.reset();
        ErrorsTest::TearDown();
    }
    static QString testName()
    {
        return QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
    }

    // Ends every Access the stand-in still runs.
    static void endAccess()
    {
        for (os::DWORD pid : os::runningHostInstances())
            if (auto i = os::findHostInstance(pid)) i->exit(0);
    }

    // A workspace of the build's DAO engine, and a new database in it
    // (English, Windows-1252) marked as one of the build's Access, left open.
    static com::ComPtr<com::IDispatch> daoWorkspace()
    {
        const auto engine = com::createObject(kEngine);
        return obj(com::call(engine.get(), u"CreateWorkspace"_s, u"t"_s, u"Admin"_s, QString()));
    }
    static com::ComPtr<com::IDispatch> createDatabase(com::IDispatch* ws, const QString& file)
    {
        const auto db = obj(com::call(ws, u"CreateDatabase"_s, file, u";LANGID=0x0409;CP=1252;COUNTRY=0"_s,
                                      com::Variant::missing()));
        const auto version = obj(com::call(db.get(), u"CreateProperty"_s, u"AccessVersion"_s, 10, kAccessVersion));
        com::call(obj(com::getProperty(db.get(), u"Properties"_s)).get(), u"Append"_s, com::Variant(version.get()));
        return db;
    }

    // The parameters of a project over `file` ("Database" or "Project"; none
    // when empty, as Access 97 projects have no type), in the machine's
    // default workgroup, query and linked table fields left out.
    static QString parameters(const QString& file, const QString& projectType = u"Database"_s)
    {
        QString workgroup;
        reg::readString(QString::fromUtf16(kxac90::kBuild.workgroupKey), u"SystemDB"_s, &workgroup);
        const auto p = com::make<zkcom::DataString>();
        if (!projectType.isEmpty()) p->SetValue(u"ProjectType"_s, projectType, false);
        p->SetValue(u"Database"_s, file, false);
        p->SetValue(u"Workgroup"_s, workgroup, false);
        p->SetValue(u"ExcludeQueryFields"_s, u"1"_s, false);
        p->SetValue(u"ExcludeLinkedTableFields"_s, u"1"_s, false);
        return p->Text();
    }
    // The workspace project `name` on the build's interface over `file`,
    // saved; it stays until the test ends.
    com::ComPtr<kxlib::Project> addProject(const QString& name, const QString& file,
                                           const QString& projectType = u"Database"_s)
    {
        auto p = kxlib::WorkspaceProjects()->Add(kInterface, name);
        EXPECT_TRUE(p) << qPrintable(descriptions().join(u"\n"_s));
        if (!p) return p;
        p->putParameters(parameters(file, projectType));
        p->Save();
        projects.push_back(p);
        return p;
    }

    // Runs a new search; it stays in the workspace until the test ends.
    com::ComPtr<kxlib::Search> search(const QString& name, const Criteria& c)
    {
        auto s = kxlib::Searches::Global()->AddSearch(name);
        auto criteria = s->GetCriteria();
        criteria->putOperation(c.operation);
        if (c.includeReadOnly) criteria->putIncludeReadOnlyValues(*c.includeReadOnly);
        if (!c.findWhat.isEmpty()) criteria->putFindWhat(c.findWhat);
        if (!c.replaceWith.isEmpty()) criteria->putReplaceWith(c.replaceWith);
        if (c.textMatching) criteria->putTextMatching(*c.textMatching);
        if (!c.objectFilter.isEmpty()) criteria->putObjectFilter(c.objectFilter);
        s->ExecuteWith(nullptr);
        searches.push_back(s);
        return s;
    }

    // "<object>.<property path> = <value>" of every reference, sorted.
    static QStringList found(kxlib::References* refs)
    {
        QStringList out;
        for (int32_t i = 0; i < refs->Count(); ++i)
            out << refs->SiteName(i) + u'.' + refs->PropertyName(i) + u" = "_s + com::vb::CStr(refs->Value(i));
        out.sort();
        return out;
    }
    // The first error of a save or undo, empty when there is none.
    static QString firstError(kxlib::References* refs)
    {
        return refs->ErrorCount() ? com::vb::CStr(refs->ErrorText(0)) : QString();
    }
    // The descriptions of the problems logged so far.
    static QStringList descriptions()
    {
        const auto current = kxlib::Utility::ProblemLog();
        QStringList texts;
        for (int32_t i = 0; current && i < current->Count(); ++i) texts << current->Item(com::Variant(i))->Description();
        return texts;
    }

    // Components a test registers beside the build's own (set before SetUp).
    QStringList alsoRegistered;
    std::unique_ptr<kxtestdrv::TestPlatform> platform;
    QTemporaryDir dir;
    com::ComPtr<kxlib::IEventContext> context;
    com::ComPtr<com::IDispatch> workspace;
    std::vector<com::ComPtr<kxlib::Project>> projects;
    std::vector<com::ComPtr<kxlib::Search>> searches;
};

}  // namespace acendtoend
