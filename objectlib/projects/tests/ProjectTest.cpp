// The project document and its file: the layout of a new file, the
// two-stage load, full saves and the rewrite of the data section after a
// search, renaming, the driver binding and the unloading rules.
#include "BridgeFixture.h"

#include <basics/WorkspaceServices.h>
#include <projects/Collection.h>
#include <projects/Collections.h>
#include <projects/Commands.h>
#include <projects/Objects.h>
#include <projects/Project.h>
#include <projects/Object.h>
#include <projects/ObjectCache.h>

#include <support/File.h>
#include <support/FileFormat.h>

using namespace Qt::StringLiterals;
namespace ff = zkcom::fileformat;

namespace {

class ProjectTest : public kxtest::BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        root().get<kxlib::ProjectHost::ServicesSlot>().onProjectDeactivated = [this](const QString& name) { deactivated << name; };
    }
    void TearDown() override
    {
        zkcom::filesteps::setProbe(nullptr);
        BridgeTest::TearDown();
    }

    QByteArray bytesOf(const QString& name)
    {
        QFile file(pathOf(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    void writeBytes(const QString& name, const QByteArray& bytes)
    {
        QFile file(pathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // The workspace as a new session sees it: the projects listed again.
    com::ComPtr<kxlib::Project> reopen(const QString& name)
    {
        auto projects = kxlib::WorkspaceProjects();
        projects->TearDown();
        return projects->Item(com::Variant(name));
    }
    // A project whose collection Tables lists the object Orders with a
    // complete scan cache holding `text`.
    com::ComPtr<kxlib::Project> cachedProject(const QString& text = u"Order list"_s)
    {
        script->nameString = u"Tables"_s;
        script->objectInfo[u"Tables"_s] = u"Orders\t1\tv1\t1\t1\t0\t0"_s;
        auto project = kxlib::WorkspaceProjects()->Add(u"Test"_s);
        auto orders = project->GetCollections()->Item(com::Variant(u"Tables"_s))->GetObjects()->Item(
            com::Variant(u"Orders"_s));
        com::Variant value(text);
        orders->Cache().AddValue(u"Caption"_s, -1, value, true);
        orders->Cache().IsCached = true;
        project->OnObjectChanged(u"Tables"_s, u"Orders"_s, u"Orders"_s);
        project->Save();
        return project;
    }
    // The cached text of Orders, or "" when it has no cache.
    static QString cachedText(kxlib::Project* project)
    {
        auto orders = project->GetCollections()->Item(com::Variant(u"Tables"_s))->GetObjects()->Item(
            com::Variant(u"Orders"_s));
        if (!orders || !orders->Cache().IsCached) return {};
        return orders->Cache().StringAt(1);
    }

    QStringList deactivated;
};

TEST_F(ProjectTest, ANewFileHoldsTheHeaderAndAnEmptyDataSection)
{
    auto project = kxlib::WorkspaceProjects()->Add(u"Test"_s);
    EXPECT_EQ(project->Name(), u"Project1"_s);
    EXPECT_TRUE(project->IsNew());
    EXPECT_FALSE(project->IsDirty());
    const QByteArray bytes = bytesOf(u"Project1"_s);

    QByteArray magic;
    ff::putLong(magic, 0x0D4C2085);
    QByteArray expected;
    ff::putString(expected, u"Project"_s);
    ff::putString(expected, u"4.0"_s);
    const int32_t dataOffsetAt = 8 + int32_t(expected.size());
    QByteArray header;
    ff::putLong(header, 0);  // HeaderFlags
    ff::putString(header, u"Test"_s);
    ff::putString(header, QString());
    ff::putString(header, QString());
    ff::putLong(expected, dataOffsetAt + 4 + int32_t(header.size()));
    expected += header;
    ff::putPackedLong(expected, 0);  // strings
    ff::putPackedLong(expected, 0);  // collections
    EXPECT_EQ(bytes.left(4), magic);
    EXPECT_EQ(bytes.mid(8).toHex(' '), expected.toHex(' '));
}

TEST_F(ProjectTest, AFileWithOneChangedByteIsRefused)
{
    kxlib::WorkspaceProjects()->Add(u"Test"_s);
    QByteArray bytes = bytesOf(u"Project1"_s);
    bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x20);
    writeBytes(u"Project1"_s, bytes);
    auto project = kxlib::make<kxlib::Project>();
    EXPECT_FALSE(project->InitializeExisting(u"Project1"_s));
    EXPECT_EQ(problems(), QStringList({u"prbVerifyFileType"_s}));
    EXPECT_EQ(project->Parameters(), QString());
    project->TearDown();
}

TEST_F(ProjectTest, AProjectWhoseFileDoesNotLoadIsFreedWithItsLastReference)
{
    kxlib::WorkspaceProjects()->Add(u"Test"_s);
    QByteArray bytes = bytesOf(u"Project1"_s);
    bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x20);
    writeBytes(u"Project1"_s, bytes);
    // The first refusal also fills the problem log; the second adds to
    // the same entry, so only a project kept alive would show.
    const auto refuse = [] {
        auto project = kxlib::make<kxlib::Project>();
        EXPECT_FALSE(project->InitializeExisting(u"Project1"_s));
    };
    refuse();
    const long before = com::Object::liveObjects();
    refuse();
    EXPECT_EQ(com::Object::liveObjects(), before);
}

TEST_F(ProjectTest, TheFileTypeIsComparedWithoutRegardToCase)
{
    auto file = kxlib::make<zkcom::File>();
    file->putPath(pathOf(u"Typed"_s));
    file->putType(u"PROJECT"_s);
    file->putFormat(u"4.0"_s);
    file->putMode(zkcom::zkFileModeWrite);
    int32_t offset = 0, flags = 7, none = 0;
    QString platform = u"Test"_s, parameters = u"P=1"_s, description = u"Described"_s;
    const int32_t offsetAt = file->Position();
    file->PutLong(offset);
    file->PutLong(flags);
    file->PutString(platform);
    file->PutString(parameters);
    file->PutString(description);
    offset = file->Position();
    file->PutPackedLong(none);
    file->PutPackedLong(none);
    file->Seek(offsetAt);
    file->PutLong(offset);
    file->Commit();
    file->putMode(zkcom::zkFileModeIdle);
    auto project = kxlib::make<kxlib::Project>();
    ASSERT_TRUE(project->InitializeExisting(u"Typed"_s));
    EXPECT_EQ(project->Parameters(), u"P=1"_s);
    EXPECT_EQ(project->Description(), u"Described"_s);
    project->TearDown();
}

TEST_F(ProjectTest, MissingFileAndUnknownFormatAreLogged)
{
    auto missing = kxlib::make<kxlib::Project>();
    EXPECT_FALSE(missing->InitializeExisting(u"Nowhere"_s));
    auto file = kxlib::make<zkcom::File>();
    file->putPath(pathOf(u"Future"_s));
    file->putType(u"Project"_s);
    file->putFormat(u"5.0"_s);
    file->putMode(zkcom::zkFileModeWrite);
    file->Commit();
    file->putMode(zkcom::zkFileModeIdle);
    auto future = kxlib::make<kxlib::Project>();
    EXPECT_FALSE(future->InitializeExisting(u"Future"_s));
    EXPECT_EQ(problems(), QStringList({u"prbVerifyFileExists"_s, u"prbVerifyFileFormat"_s}));
    missing->TearDown();
    future->TearDown();
}

TEST_F(ProjectTest, TheCacheComesBackFromTheFileAndMergesWithTheDriversList)
{
    cachedProject();
    auto project = reopen(u"Project1"_s);
    ASSERT_TRUE(project);
    EXPECT_TRUE(project->HeaderLoaded());
    EXPECT_FALSE(project->DataLoaded());
    EXPECT_EQ(cachedText(project.get()), u"Order list"_s);
    // The driver now lists another collection beside it: the loaded one
    // keeps its objects.
    script->nameString = u"Tables\tQueries"_s;
    auto collections = project->GetCollections();
    collections->Refresh();
    EXPECT_EQ(collections->Count(), 2);
    EXPECT_EQ(cachedText(project.get()), u"Order list"_s);
    // A new stamp drops the cache at the next refresh.
    script->objectInfo[u"Tables"_s] = u"Orders\t1\tv2\t1\t1\t0\t0"_s;
    collections->Refresh();
    EXPECT_EQ(cachedText(project.get()), QString());
}

TEST_F(ProjectTest, ASaveOfAHeaderChangeKeepsTheStoredCache)
{
    cachedProject();
    auto project = reopen(u"Project1"_s);
    project->putPlatformName(u"Bare"_s);
    EXPECT_FALSE(project->DataLoaded());
    project->Save();
    auto again = reopen(u"Project1"_s);
    EXPECT_EQ(again->PlatformName(), u"Bare"_s);
    interfaces->items[1]->driver = interfaces->items[0]->driver;  // Bare gets a driver to list with
    EXPECT_EQ(cachedText(again.get()), u"Order list"_s);
}

TEST_F(ProjectTest, SaveDataOnlyWithOnlyAHeaderChangeWritesNothing)
{
    auto project = cachedProject();
    const QByteArray before = bytesOf(u"Project1"_s);
    project->putPlatformName(u"Bare"_s);
    project->SaveDataOnly();
    EXPECT_EQ(bytesOf(u"Project1"_s), before);
    EXPECT_TRUE(project->IsDirty());
}

TEST_F(ProjectTest, SaveDataOnlyRewritesTheDataBehindTheStoredHeader)
{
    auto project = cachedProject(u"A much longer caption than the next one"_s);
    project->putPlatformName(u"Bare"_s);
    auto orders = project->GetCollections()->Item(com::Variant(u"Tables"_s))->GetObjects()->Item(com::Variant(0));
    orders->ClearCache();
    com::Variant value(u"Short"_s);
    orders->Cache().AddValue(u"Caption"_s, -1, value, true);
    orders->Cache().IsCached = true;
    project->OnObjectChanged(u"Tables"_s, u"Orders"_s, u"Orders"_s);
    project->SaveDataOnly();
    EXPECT_TRUE(project->IsDirty());
    EXPECT_FALSE(project->CacheChanged());
    auto again = reopen(u"Project1"_s);
    EXPECT_EQ(again->PlatformName(), u"Test"_s);
    EXPECT_EQ(cachedText(again.get()), u"Short"_s);
}

TEST_F(ProjectTest, ASearchedNewProjectIsNoLongerNew)
{
    auto project = cachedProject();
    auto fresh = kxlib::WorkspaceProjects()->Add(u"Test"_s);
    EXPECT_TRUE(fresh->IsNew());
    fresh->SaveDataOnly();  // nothing changed, still not new afterwards
    EXPECT_FALSE(fresh->IsNew());
    // A file that went missing is written whole again.
    QFile::remove(pathOf(project->Name()));
    project->OnObjectChanged(u"Tables"_s, u"Orders"_s, u"Orders"_s);
    project->putPlatformName(u"Bare"_s);
    project->SaveDataOnly();
    EXPECT_FALSE(project->IsDirty());
    EXPECT_EQ(reopen(project->Name())->PlatformName(), u"Bare"_s);
}

int g_writes = 0;

TEST_F(ProjectTest, ARewriteCutShortLeavesThePreviousFile)
{
    auto project = cachedProject();
    const QByteArray before = bytesOf(u"Project1"_s);
    const auto values = kxlib::ValueDictionary();
    const int32_t items = values->ItemCount();
    const int32_t textId = values->Find(com::Variant(u"Order list"_s));
    const int32_t references = values->ReferenceCount(textId);
    project->OnObjectChanged(u"Tables"_s, u"Orders"_s, u"Orders"_s);
    g_writes = 0;
    zkcom::filesteps::setProbe([](const char* step) {
        if (std::string_view(step) == "write" && ++g_writes == 3) throw com::Error(int32_t(0x80070070), u"Disk full."_s);
    });
    EXPECT_THROW(project->SaveDataOnly(), com::Error);
    zkcom::filesteps::setProbe(nullptr);
    EXPECT_EQ(bytesOf(u"Project1"_s), before);
    EXPECT_TRUE(project->CacheChanged());
    EXPECT_EQ(values->ItemCount(), items);
    EXPECT_EQ(values->ReferenceCount(textId), references);
    EXPECT_EQ(cachedText(project.get()), u"Order list"_s);
    EXPECT_FALSE(QFile::exists(pathOf(u"Project1"_s) + u".kxnew"_s));
    EXPECT_EQ(cachedText(reopen(u"Project1"_s).get()), u"Order list"_s);
}

// Another program damaged the file after the project read it: the save
// does not write over what that program left, it is refused as a change
// by another program.
TEST_F(ProjectTest, SaveDataOnlyOverAFileDamagedSinceItWasReadIsRefused)
{
    auto project = cachedProject();
    QByteArray bytes = bytesOf(u"Project1"_s);
    bytes[12] = char(bytes[12] ^ 0x01);
    writeBytes(u"Project1"_s, bytes);
    project->OnObjectChanged(u"Tables"_s, u"Orders"_s, u"Orders"_s);
    try {
        project->SaveDataOnly();
        ADD_FAILURE() << "the save went on";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), zkcom::kErrFileChanged);
    }
    EXPECT_TRUE(project->CacheChanged());
    EXPECT_EQ(bytesOf(u"Project1"_s), bytes);
}

TEST_F(ProjectTest, ACountLargerThanTheFileFailsTheLoadWithError9)
{
    cachedProject();
    auto file = kxlib::make<zkcom::File>();
    file->putPath(pathOf(u"Project1"_s));
    file->putMode(zkcom::zkFileModeRead);
    const int32_t dataOffset = file->GetLong();
    file->putMode(zkcom::zkFileModeUpdate);
    file->Seek(dataOffset);
    int32_t huge = 1 << 29;
    file->PutPackedLong(huge);
    file->putMode(zkcom::zkFileModeIdle);
    auto project = reopen(u"Project1"_s);
    ASSERT_TRUE(project);
    try {
        project->GetCollections();
        ADD_FAILURE();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vbErrorHResult(9));
    }
    EXPECT_FALSE(project->DataLoaded());
}

TEST_F(ProjectTest, ClearCacheLeavesNoStringsAndNoCollections)
{
    auto project = cachedProject();
    project->ClearCache();
    const QByteArray bytes = bytesOf(u"Project1"_s);
    EXPECT_EQ(bytes.right(2), QByteArray("\0\0", 2));
    EXPECT_EQ(project->GetCollections()->LoadedCount(), 0);
    EXPECT_FALSE(project->IsDirty());
}

TEST_F(ProjectTest, RenamingMovesTheFileAndRekeysTheProject)
{
    auto project = kxlib::WorkspaceProjects()->Add(u"Test"_s);
    project->InnerProject();
    project->putName(u"PROJECT1"_s);
    EXPECT_TRUE(QFile::exists(pathOf(u"PROJECT1"_s)));
    EXPECT_EQ(kxlib::WorkspaceProjects()->Item(com::Variant(u"project1"_s)).get(), project.get());
    project->putName(u"Sales"_s);
    EXPECT_TRUE(QFile::exists(pathOf(u"Sales"_s)));
    EXPECT_FALSE(QFile::exists(pathOf(u"PROJECT1"_s)));
    EXPECT_EQ(kxlib::WorkspaceProjects()->Item(com::Variant(u"Sales"_s)).get(), project.get());
    EXPECT_TRUE(changes.contains(u"PROJECT1>Sales"_s));
    EXPECT_EQ(script->calls.filter(u"UpdateName"_s), QStringList({u"UpdateName(PROJECT1)"_s, u"UpdateName(Sales)"_s}));
}

TEST_F(ProjectTest, ARenameToATakenOrInvalidNameChangesNothing)
{
    auto first = kxlib::WorkspaceProjects()->Add(u"Test"_s);
    kxlib::WorkspaceProjects()->Add(u"Test"_s);
    for (auto [name, number] : {std::pair{u"project2"_s, zkhandler::kErrProblemLog},
                                std::pair{u"My Project"_s, zkhandler::kErrInvalidArgument}}) {
        try {
            first->putName(name);
            ADD_FAILURE() << name.toStdString();
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), number);
            if (number == zkhandler::kErrProblemLog) {
                EXPECT_TRUE(e.description().startsWith(u"Name already in use."_s));
            }
        }
    }
    EXPECT_EQ(first->Name(), u"Project1"_s);
    EXPECT_TRUE(QFile::exists(pathOf(u"Project1"_s)));
}

TEST_F(ProjectTest, NewParametersDropTheDriverProjectAndTheCollections)
{
    auto project = cachedProject();
    project->putParameters(u"Db=a"_s);
    auto collections = project->GetCollections();
    project->InnerProject();
    project->putParameters(u"Db=a"_s);
    project->InnerProject();
    EXPECT_EQ(project->GetCollections().get(), collections.get());
    EXPECT_EQ(script->calls.filter(u"GetProject"_s).size(), 2);
    project->putParameters(u"Db=b"_s);
    EXPECT_NE(project->GetCollections().get(), collections.get());
    project->InnerProject();
    EXPECT_EQ(script->calls.filter(u"GetProject"_s).last(), u"GetProject(Project1,Db=b)"_s);
    EXPECT_TRUE(project->IsDirty());
}

TEST_F(ProjectTest, WithoutItsInterfaceAProjectReachesNoDriver)
{
    auto project = kxlib::WorkspaceProjects()->Add(u"Test"_s);
    interfaces->items.erase(interfaces->items.begin());
    EXPECT_FALSE(project->Interface());
    EXPECT_FALSE(project->Driver());
    EXPECT_EQ(project->GetCommands()->Count(), 0);
    EXPECT_FALSE(project->ResetActivationFlags());
    EXPECT_TRUE(project->Deactivate());
    EXPECT_EQ(deactivated, QStringList({u"Project1"_s}));
    EXPECT_GE(problems().count(u"prbGetInterface"_s), 3);
    // The problem names the project and says what the user can check.
    EXPECT_TRUE(descriptions().join(u' ').contains(u"Project 'Project1' could not be opened by the "_s +
                                                   project->PlatformName() + u" driver. Check the project's file or "
                                                   "connection in its Properties"_s))
        << descriptions().join(u'|').toStdString();
    EXPECT_TRUE(script->calls.isEmpty());
}

TEST_F(ProjectTest, DeactivateLogsAFailureAndSendsNoNotice)
{
    auto project = kxlib::WorkspaceProjects()->Add(u"Test"_s);
    EXPECT_TRUE(project->Deactivate());  // nothing bound yet
    project->InnerProject();
    script->failures[u"Deactivate"_s] = 1;
    EXPECT_FALSE(project->Deactivate());
    EXPECT_EQ(deactivated.size(), 1);
    EXPECT_EQ(problems(), QStringList({u"prbDeactivateProject"_s}));
}

TEST_F(ProjectTest, UnloadWithoutAWindowSavesNothingAndDropsTheData)
{
    auto project = cachedProject();
    project->putPlatformName(u"Bare"_s);
    const QByteArray before = bytesOf(u"Project1"_s);
    EXPECT_TRUE(project->Unload(kxlib::kxUnloadSaveYes));
    EXPECT_EQ(bytesOf(u"Project1"_s), before);
    EXPECT_FALSE(project->HeaderLoaded());
    EXPECT_FALSE(project->DataLoaded());
    EXPECT_TRUE(project->IsDirty());
}

TEST_F(ProjectTest, UnloadIsRefusedWhileTheSheetCannotCommit)
{
    auto project = cachedProject();
    root().get<kxlib::ProjectHost::ServicesSlot>().sheetCommit = [](kxlib::IPropertySheet*) { return false; };
    EXPECT_FALSE(project->Unload(kxlib::kxUnloadSaveNo));
    EXPECT_TRUE(project->DataLoaded());
}

TEST_F(ProjectTest, TheWindowAndTheReportWaitForTheirFactories)
{
    // A root without the product's project window and report.
    root().get<kxlib::ProjectHost::ServicesSlot>().windowFactory = nullptr;
    root().get<kxlib::ProjectHost::ServicesSlot>().reportFactory = nullptr;
    auto project = kxlib::WorkspaceProjects()->Add(u"Test"_s);
    for (auto call : std::vector<std::function<void()>>{[&] { project->Interact(0); },
                                                         [&] { project->CreateReport(); }}) {
        try {
            call();
            ADD_FAILURE();
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), zkhandler::kErrInvalidState);
        }
    }
    EXPECT_FALSE(project->IsVisible());
}

TEST_F(ProjectTest, TheWindowDecidesTheUnloadAndIsDroppedWhenItCloses)
{
    struct Window : kxlib::ProjectWindow {
        QStringList* calls;
        bool unload = true;
        void Interact(kxlib::Project*, int32_t) override { *calls << u"Interact"_s; }
        void UpdateForm() override { *calls << u"UpdateForm"_s; }
        bool CommitChanges() override { return true; }
        bool UnloadForm(int32_t save) override
        {
            *calls << u"UnloadForm %1"_s.arg(save);
            return unload;
        }
        void OnObjectChanged(const QString&, const QString&, const QString&) override {}
        void OnProjectDeactivated() override { *calls << u"Deactivated"_s; }
        void Activate() override { *calls << u"Activate"_s; }
    };
    QStringList calls;
    root().get<kxlib::ProjectHost::ServicesSlot>().windowFactory = [&] {
        auto w = std::make_unique<Window>();
        w->calls = &calls;
        return std::unique_ptr<kxlib::ProjectWindow>(std::move(w));
    };
    auto project = kxlib::WorkspaceProjects()->Add(u"Test"_s);
    project->Interact(0);
    project->Interact(0);
    EXPECT_TRUE(project->IsVisible());
    EXPECT_TRUE(project->Unload(kxlib::kxUnloadSavePrompt));
    EXPECT_FALSE(project->IsVisible());
    EXPECT_EQ(calls, QStringList({u"Interact"_s, u"Activate"_s, u"Deactivated"_s, u"UnloadForm 2"_s}));
}

}  // namespace
