// The workspace's project collection: listing the folder, free names for
// new projects, removal with the file, and the singleton row.
#include "BridgeFixture.h"

#include <basics/WorkspaceServices.h>
#include <projects/Collections.h>
#include <projects/Project.h>

#include <com/LateBound.h>
#include <support/File.h>

#include <functional>
#include <string_view>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class ProjectsTest : public kxtest::BridgeTest {
protected:
    com::ComPtr<kxlib::Projects> projects() { return kxlib::WorkspaceProjects(); }
    void touch(const QString& fileName)
    {
        QFile file(folder.path() + u'/' + fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a project");
    }
    QStringList listed()
    {
        QStringList names;
        for (int32_t i = 0; i < projects()->Count(); ++i) names << projects()->Item(com::Variant(i))->Name();
        return names;
    }
};

TEST_F(ProjectsTest, AnEmptyFolderListsNothing)
{
    EXPECT_EQ(projects()->Count(), 0);
    EXPECT_TRUE(projects()->AreLoaded());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ProjectsTest, FilesWhoseNamesAreNoIdentifiersAreReportedAndSkipped)
{
    projects()->Add(u"Test"_s, u"Sales"_s);
    QFile::copy(pathOf(u"Sales"_s), pathOf(u"My Project"_s));
    QFile::copy(pathOf(u"Sales"_s), pathOf(u"a.b"_s));
    projects()->TearDown();
    EXPECT_EQ(listed(), QStringList({u"Sales"_s}));
    messages.sort();
    EXPECT_EQ(messages, QStringList({u"Project name 'My Project' is not a valid identifier."_s,
                                     u"Project name 'a.b' is not a valid identifier."_s}));
}

TEST_F(ProjectsTest, AFileThatDoesNotLoadIsSkippedSilentlyButBlocksItsName)
{
    touch(u"Project1.kxp"_s);
    EXPECT_EQ(projects()->Count(), 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(problems(), QStringList({u"prbVerifyFileType"_s}));
    EXPECT_EQ(projects()->Add(u"Test"_s)->Name(), u"Project2"_s);
}

TEST_F(ProjectsTest, DefaultNamesCountUpAndAreNeverOfferedAgain)
{
    EXPECT_EQ(projects()->Add(u"Test"_s)->Name(), u"Project1"_s);
    EXPECT_EQ(projects()->Add(u"Test"_s)->Name(), u"Project2"_s);
    projects()->Remove(com::Variant(u"Project1"_s), false);
    EXPECT_FALSE(QFile::exists(pathOf(u"Project1"_s)));
    EXPECT_EQ(projects()->Add(u"Test"_s)->Name(), u"Project3"_s);
    EXPECT_TRUE(changes.contains(u">Project1"_s));
    EXPECT_TRUE(changes.contains(u"Project1>"_s));
}

TEST_F(ProjectsTest, PreferredNamesBecomeFreeIdentifiers)
{
    EXPECT_EQ(projects()->Add(u"Test"_s, u"back end"_s)->Name(), u"back_end"_s);
    EXPECT_EQ(projects()->Add(u"Test"_s, u"Back End"_s)->Name(), u"Back_End1"_s);
    EXPECT_EQ(projects()->Add(u"Test"_s, u"2000Sales"_s)->Name(), u"ID_2000Sales"_s);
    EXPECT_TRUE(QFile::exists(pathOf(u"ID_2000Sales"_s)));
}

TEST_F(ProjectsTest, ItemTakesANameInAnyCaseOrAPositionInNameOrder)
{
    projects()->Add(u"Test"_s, u"Sales"_s);
    projects()->Add(u"Test"_s, u"archive"_s);
    EXPECT_EQ(projects()->Item(com::Variant(u"SALES"_s))->Name(), u"Sales"_s);
    EXPECT_EQ(projects()->Item(com::Variant(0))->Name(), u"archive"_s);
    EXPECT_FALSE(projects()->Item(com::Variant(2)));
    EXPECT_FALSE(projects()->Item(com::Variant(-1)));
    EXPECT_FALSE(projects()->Item(com::Variant(u"Nothing"_s)));
    projects()->Remove(com::Variant(u"Nothing"_s), false);
    EXPECT_EQ(projects()->Count(), 2);
    // A position out of range raises the collection's error and removes nothing.
    for (const int position : {2, -1, 99}) {
        try {
            projects()->Remove(com::Variant(position), false);
            ADD_FAILURE() << position;
        } catch (const com::Error& e) {
            EXPECT_NE(e.number(), 0) << position;
            EXPECT_TRUE(e.description().contains(u"Invalid argument."_s)) << qPrintable(e.description());
        }
    }
    EXPECT_EQ(projects()->Count(), 2);
}

TEST_F(ProjectsTest, AnUnknownPlatformWritesNoFile)
{
    try {
        projects()->Add(u"Gone"_s);
        ADD_FAILURE();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), zkhandler::kErrInvalidArgument);
    }
    EXPECT_EQ(projects()->Count(), 0);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(projects()->Add(u"Test"_s)->Name(), u"Project2"_s);
}

TEST_F(ProjectsTest, RemoveDeactivatesAndHandsTheFileToTheRecycleBin)
{
    QStringList recycled;
    root().get<kxlib::ProjectHost::ServicesSlot>().recycleBin = [&](const QString& path) { recycled << path; };
    auto project = projects()->Add(u"Test"_s);
    project->InnerProject();
    projects()->Remove(com::Variant(0), true);
    EXPECT_EQ(recycled, QStringList({pathOf(u"Project1"_s)}));
    EXPECT_EQ(script->count(u"Deactivate"_s), 1);
    EXPECT_EQ(projects()->Count(), 0);
    EXPECT_THROW(project->GetCollections(), com::Error);  // torn down
}

// A read-only file: its owner's write permission taken away, which the file
// layer reads as not updatable whoever runs the test (root included).
TEST_F(ProjectsTest, RemoveOfAProjectWhoseFileIsNotUpdatableKeepsTheFile)
{
    for (const bool recycle : {false, true}) {
        SCOPED_TRACE(recycle ? "recycle" : "delete");
        QStringList recycled;
        root().get<kxlib::ProjectHost::ServicesSlot>().recycleBin = [&](const QString& path) { recycled << path; };
        auto project = projects()->Add(u"Test"_s, u"Locked"_s);
        const QString path = pathOf(u"Locked"_s);
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        EXPECT_FALSE(project->IsUpdatable());
        projects()->Remove(com::Variant(u"Locked"_s), recycle);
        EXPECT_EQ(projects()->Count(), 0) << "it leaves the list";
        EXPECT_TRUE(QFile::exists(path)) << "but its file stays";
        EXPECT_TRUE(recycled.isEmpty());
        // Listed again from the folder, it comes back.
        projects()->TearDown();
        EXPECT_EQ(listed(), QStringList{u"Locked"_s});
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        projects()->Remove(com::Variant(u"Locked"_s), false);
        EXPECT_FALSE(QFile::exists(path));
    }
    root().get<kxlib::ProjectHost::ServicesSlot>().recycleBin = {};
}

TEST_F(ProjectsTest, TearDownUnloadsAndTheNextUseListsAgain)
{
    projects()->Add(u"Test"_s);
    projects()->TearDown();
    EXPECT_FALSE(projects()->AreLoaded());
    EXPECT_EQ(listed(), QStringList({u"Project1"_s}));
    EXPECT_FALSE(projects()->Item(com::Variant(0))->IsNew());
}

TEST_F(ProjectsTest, DeactivateReachesEveryLoadedProject)
{
    projects()->Deactivate();  // not loaded: nothing to do
    projects()->Add(u"Test"_s)->InnerProject();
    projects()->Add(u"Test"_s)->InnerProject();
    projects()->Deactivate();
    EXPECT_EQ(script->count(u"Deactivate"_s), 2);
}

TEST_F(ProjectsTest, TheSingletonRowHoldsTheDocumentCollection)
{
    projects()->Add(u"Test"_s);
    auto row = kxlib::Utility::SingletonInstance(kxlib::Utility::Singleton::Projects);
    auto* documents = dynamic_cast<kxlib::IDocumentCollection*>(row.get());
    ASSERT_NE(documents, nullptr);
    ASSERT_EQ(documents->Count(), 1);
    EXPECT_TRUE(documents->Item(0)->IsNew());
    documents->Remove(0, false);
    EXPECT_EQ(documents->Count(), 0);
    EXPECT_FALSE(QFile::exists(pathOf(u"Project1"_s)));
}

TEST_F(ProjectsTest, ClientsReachProjectsAndTheirWrappersLateBound)
{
    script->nameString = u"Forms"_s;
    script->objectInfo[u"Forms"_s] = u"Orders\t3\tv1\t1\t0\t1\t0"_s;
    script->objectCommands[u"Forms/Orders"_s] = u"&Design\t26\tFalse\tDesign view."_s;
    kxlib::WorkspaceProjects();  // makes the row's instance
    const auto row = kxlib::Utility::SingletonInstance(kxlib::Utility::Singleton::Projects);
    com::IDispatch* list = row.get();
    ASSERT_TRUE(list);
    com::call(list, u"Add"_s, u"Test"_s);
    com::call(list, u"Add"_s, u"Test"_s, u"Sales"_s);
    EXPECT_EQ(com::getProperty(list, u"Count"_s).i4Val(), 2);
    auto sales = com::call(list, u"Item"_s, u"SALES"_s);
    EXPECT_EQ(com::getProperty(sales.dispatchVal(), u"Name"_s).bstrVal(), u"Sales"_s);
    com::putProperty(sales.dispatchVal(), u"Description"_s, u"Sales data"_s);
    EXPECT_EQ(kxlib::WorkspaceProjects()->Item(com::Variant(u"Sales"_s))->Description(), u"Sales data"_s);
    auto collections = com::getProperty(sales.dispatchVal(), u"Collections"_s);
    auto forms = com::call(collections.dispatchVal(), u"Item"_s, 0);
    auto objects = com::getProperty(forms.dispatchVal(), u"Objects"_s);
    auto orders = com::call(objects.dispatchVal(), u"Item"_s, u"Orders"_s);
    EXPECT_TRUE(com::vb::CBool(com::getProperty(orders.dispatchVal(), u"IsSelfScanning"_s)));
    auto commands = com::getProperty(orders.dispatchVal(), u"Commands"_s);
    auto design = com::call(commands.dispatchVal(), u"Item"_s, 0);
    EXPECT_EQ(com::getProperty(design.dispatchVal(), u"Name"_s).bstrVal(), u"&Design"_s);
    EXPECT_TRUE(com::vb::CBool(com::call(design.dispatchVal(), u"Execute"_s)));
    EXPECT_EQ(script->calls.last(), u"ExecuteObjectCommand(Orders,0)"_s);
    auto parent = com::getProperty(forms.dispatchVal(), u"Parent"_s);
    EXPECT_EQ(com::getProperty(parent.dispatchVal(), u"Name"_s).bstrVal(), u"Sales"_s);
}

}  // namespace

namespace {

// The other store of the race below (two processes, as two collections of
// one folder here): it adds while this one's save is about to swap.
kxlib::Projects* g_racer = nullptr;
QString g_racerName;

com::Error caught(const std::function<void()>& call)
{
    try {
        call();
    } catch (const com::Error& e) {
        return e;
    }
    return com::Error(0, QString());
}

}  // namespace

// Both stores choose the same free name; the one that saves second never
// replaces the other's file but takes the next free name.
TEST_F(ProjectsTest, TwoStoresAddingAtOnceNeverShareAFile)
{
    for (const QString& preferred : {QString(), u"Sales"_s}) {
        SCOPED_TRACE(preferred.toStdString());
        auto other = kxlib::make<kxlib::Projects>();
        EXPECT_EQ(other->Count(), projects()->Count());
        g_racer = other.get();
        zkcom::filesteps::setProbe([](const char* step) {
            if (!g_racer || std::string_view(step) != "create") return;
            kxlib::Projects* racer = std::exchange(g_racer, nullptr);
            auto added = racer->Add(u"Test"_s, g_racerName);
            added->putDescription(u"the other store's"_s);
            added->Save();
        });
        g_racerName = preferred;
        auto mine = projects()->Add(u"Test"_s, preferred);
        zkcom::filesteps::setProbe(nullptr);
        ASSERT_EQ(g_racer, nullptr) << "the other store added during the save";
        const QString expectedOther = preferred.isEmpty() ? u"Project1"_s : u"Sales"_s;
        const QString expectedMine = preferred.isEmpty() ? u"Project2"_s : u"Sales1"_s;
        EXPECT_EQ(mine->Name(), expectedMine);
        projects()->TearDown();
        EXPECT_EQ(projects()->Item(com::Variant(expectedOther))->Description(), u"the other store's"_s);
        EXPECT_TRUE(projects()->Item(com::Variant(expectedMine)));
        EXPECT_FALSE(QFile::exists(pathOf(expectedMine) + u".kxnew"_s));
        other->TearDown();
        projects()->TearDown();
    }
}

// What a killed save left beside the projects goes at the next listing; the
// companion of a save in progress stays.
TEST_F(ProjectsTest, StrayCompanionsGoAtTheNextListing)
{
    projects()->Add(u"Test"_s, u"Sales"_s);
    projects()->TearDown();
    QFile stray(pathOf(u"Sales"_s) + u".kxnew"_s);
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("half a project");
    stray.close();
    auto live = kxlib::make<zkcom::File>();
    live->putPath(pathOf(u"Busy"_s));
    live->putMode(zkcom::zkFileModeWrite);
    EXPECT_EQ(listed(), QStringList({u"Sales"_s}));
    EXPECT_FALSE(QFile::exists(pathOf(u"Sales"_s) + u".kxnew"_s));
    EXPECT_TRUE(QFile::exists(pathOf(u"Busy"_s) + u".kxnew"_s));
    live->putMode(zkcom::zkFileModeIdle);
}

// A project saved by another store since this one read it is not written
// over: the save is refused as changed by another program.
TEST_F(ProjectsTest, ASaveOverAProjectAnotherStoreSavedIsRefused)
{
    projects()->Add(u"Test"_s, u"Sales"_s);
    projects()->TearDown();
    auto mine = projects()->Item(com::Variant(u"Sales"_s));
    auto other = kxlib::make<kxlib::Projects>();
    auto theirs = other->Item(com::Variant(u"Sales"_s));
    ASSERT_TRUE(mine && theirs);
    theirs->putDescription(u"theirs"_s);
    theirs->Save();
    mine->putDescription(u"mine"_s);
    const com::Error refused = caught([&] { mine->Save(); });
    EXPECT_EQ(refused.number(), zkcom::kErrFileChanged);
    EXPECT_TRUE(refused.description().contains(u"changed by another program"_s)) << refused.description().toStdString();
    EXPECT_TRUE(mine->IsDirty());
    projects()->TearDown();
    EXPECT_EQ(projects()->Item(com::Variant(u"Sales"_s))->Description(), u"theirs"_s);
    other->TearDown();
}

// Two processes add projects under default names at the same time: every
// add they acknowledge has a file of its own.
TEST_F(ProjectsTest, TwoProcessesAddingAtOnceKeepEveryProject)
{
    constexpr int kAdds = 15;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    for (pid_t& child : children) {
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(go[1]);
            char start = 0;
            if (::read(go[0], &start, 1) != 1) ::_exit(4);
            int added = 0;
            for (int i = 0; i < kAdds; ++i) {
                try {
                    projects()->Add(u"Test"_s);
                    ++added;
                } catch (...) {
                }
            }
            ::_exit(added == kAdds ? 0 : 3);
        }
    }
    ::close(go[0]);
    ASSERT_EQ(::write(go[1], "gg", 2), 2);
    ::close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    projects()->TearDown();
    EXPECT_EQ(projects()->Count(), 2 * kAdds);
}
