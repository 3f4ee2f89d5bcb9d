// The entry object and the global start-up and shut-down, over fake
// document collections that record what is done to them.

#include <basics/WorkspaceServices.h>
#include <projects/ProjectHost.h>
#include <testsupport/Raised.h>
#include <Object.h>
#include <TypeLibrary.h>
#include <documents/DataStore.h>
#include <documents/Lifecycle.h>
#include <documents/Singletons.h>
#include <errors/Utility.h>
#include <documents/UtilitySheet.h>
#include <workspace/Workspace.h>
#include <windows/main/frmSplash.h>
#include <windows/project/frmProject.h>
#include <controls/CommandButton.h>
#include <workspace/pending/PendingCollection.h>
#include <errors/ProblemAlert.h>
#include <errors/ProblemLog.h>
#include <problems/SolutionHost.h>
#include <windows/problemalert/frmProblemAlert.h>

#include <com/LateBound.h>
#include <com/TypeInfo.h>
#include <os/tests/TestSupport.h>
#include <ui/MessageBox.h>
#include <ui/Forms.h>
#include <ui/WindowProc.h>
#include <ui/ModalBroker.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <registry/Registry.h>
#include <QCheckBox>
#include <QWidget>

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using kxlib::Utility::Singleton;

namespace {

std::vector<QString>* g_trace = nullptr;

void trace(const QString& line)
{
    if (g_trace) g_trace->push_back(line);
}

struct FakeDocument : kxlib::IDocument {
    QString name;
    bool isNew = false;
    bool refuses = false;
    QString Name() override { return name; }
    bool IsNew() override { return isNew; }
    bool Unload(int32_t save) override
    {
        trace(u"Unload %1 %2"_s.arg(name).arg(save));
        return !refuses;
    }
};

// Traces "Close <name>" for every close event that reaches a watched window.
class CloseTracer : public QObject {
public:
    void watch(QWidget* window, const QString& name)
    {
        window->setObjectName(name);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) trace(u"Close "_s + watched->objectName());
        return false;
    }
};

class FakeCollection : public kxlib::PendingCollection {
public:
    bool loaded = true;
    std::vector<std::unique_ptr<FakeDocument>> documents;

    FakeDocument& add(const QString& name, bool isNew = false, bool refuses = false)
    {
        documents.push_back(std::make_unique<FakeDocument>());
        documents.back()->name = name;
        documents.back()->isNew = isNew;
        documents.back()->refuses = refuses;
        return *documents.back();
    }
    bool AreLoaded() override { return loaded; }
    int32_t Count() override { return static_cast<int32_t>(documents.size()); }
    kxlib::IDocument* Item(int32_t index) override { return documents.at(static_cast<size_t>(index)).get(); }
    void Remove(int32_t index, bool recycle) override
    {
        trace(u"Remove %1 %2"_s.arg(documents.at(static_cast<size_t>(index))->name).arg(recycle));
        documents.erase(documents.begin() + index);
    }
    void TearDown() override { trace(u"TearDown"_s); }
};

class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kxtest::app();
        qputenv("KESTRIX_REGISTRY", registry.path().toLocal8Bit());
        qputenv("HOME", home.path().toLocal8Bit());
        zkhandler::BindComponent(kxlib::Utility::ErrorModuleBinding());
        g_trace = &calls;
        // The start-up dialog has tests of its own; here Interact goes
        // straight to the questions and the window.
        reg::writeDword(u"HKEY_CURRENT_USER\\SOFTWARE\\Dravonix\\Kestrix\\4.0\\Options"_s, u"ShowStartupDialog"_s, 0);
    }
    void TearDown() override
    {
        g_trace = nullptr;
        ASSERT_EQ(kxlib::Utility::WorkspaceCount(), 0) << "a test left a workspace alive";
    }

    // Installs a fake collection in place of a document collection's row;
    // the returned pointer stays valid while the workspace holds it.
    FakeCollection* fake(Singleton which, const QString& tag)
    {
        auto collection = kxlib::make<FakeCollection>();
        FakeCollection* raw = collection.get();
        overrides.push_back(std::make_unique<kxlib::Utility::OverrideSingleton>(which, [collection, tag] {
            trace(u"Create "_s + tag);
            return com::ComPtr<com::IDispatch>(collection);
        }));
        return raw;
    }

    static com::ComPtr<kxlib::_Workspace> newWorkspace()
    {
        return kxlib::createObject(u"Workspace"_s).as<kxlib::_Workspace>();
    }

    QTemporaryDir registry;
    QTemporaryDir home;
    std::vector<QString> calls;
    std::vector<std::unique_ptr<kxlib::Utility::OverrideSingleton>> overrides;
};

}  // namespace

TEST_F(WorkspaceTest, IsCreatableByNameAndLateBoundWithItsVersion)
{
    com::ComPtr<com::IDispatch> workspace = kxlib::createObject(u"Workspace"_s);
    ASSERT_TRUE(workspace);
    EXPECT_EQ(com::getProperty(workspace.get(), u"Version"_s).bstrVal(), u"4.0.2116"_s);
    EXPECT_FALSE(com::getProperty(workspace.get(), u"IsVisible"_s).boolVal() != 0);
    EXPECT_EQ(com::getProperty(workspace.get(), u"hWnd"_s).i4Val(), 0);
    EXPECT_TRUE(com::call(workspace.get(), u"Unload"_s, 0).boolVal() != 0);
}

TEST_F(WorkspaceTest, TypeInfoNamesTheMembersInInterfaceOrderWithBothIdentifiers)
{
    auto workspace = newWorkspace();
    com::ComPtr<com::ITypeInfo> info = com::typeInfoOf(workspace.get());
    ASSERT_TRUE(info);
    const com::TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), com::S_OK);
    EXPECT_EQ(attr->guid, kxlib::_Workspace::iid());
    const int functions = attr->cFuncs;
    info->ReleaseTypeAttr(attr);
    EXPECT_EQ(kxlib::Workspace::classId(),
              com::GUID::fromString(u"{78CAF3B9-46BC-4706-918B-6444C993E6E1}"_s));
    EXPECT_EQ(kxlib::_Workspace::iid(), com::GUID::fromString(u"{C3D28646-80B2-4F20-802E-AB0D8E3442CF}"_s));

    const QStringList expected = {
        u"AlternateDataStore"_s, u"Unload"_s, u"ProblemLog"_s, u"PropertySheet"_s, u"PrintDialog"_s,
        u"IsVisible"_s, u"Interact"_s, u"Version"_s, u"ObjectTypes"_s, u"Projects"_s, u"PropertyCache"_s,
        u"Searches"_s, u"ObjectFilters"_s, u"PropertyFilters"_s, u"SubstitutionLists"_s, u"Interfaces"_s,
        u"Options"_s, u"AboutDialog"_s, u"SelectiveSearchWizard"_s, u"InterfaceWizard"_s,
        u"ObjectFilterBuilder"_s, u"PropertyFilterBuilder"_s, u"UserGuide"_s, u"LiveUpdateWizard"_s,
        u"LibraryInterfaces"_s, u"hWnd"_s};
    QStringList names;
    for (int i = 0; i < functions; ++i) {
        const com::FUNCDESC* desc = nullptr;
        ASSERT_EQ(info->GetFuncDesc(static_cast<uint32_t>(i), &desc), com::S_OK);
        if (desc->memid >= 0x60000000) {  // the inherited IUnknown and IDispatch members
            info->ReleaseFuncDesc(desc);
            continue;
        }
        QString name;
        info->GetDocumentation(desc->memid, &name, nullptr, nullptr, nullptr);
        EXPECT_EQ(desc->memid, expected.indexOf(name) + 1) << name.toStdString();
        if (names.isEmpty() || names.last() != name) names << name;
        info->ReleaseFuncDesc(desc);
    }
    EXPECT_EQ(names, expected);
}

TEST_F(WorkspaceTest, AlternateDataStoreCreatesTheRootAndItsSixTypeFolders)
{
    QTemporaryDir place;
    const QString root = place.path() + u"/a/store"_s;
    auto workspace = newWorkspace();
    workspace->putAlternateDataStore(root + u"/"_s);
    EXPECT_EQ(workspace->AlternateDataStore(), root + u"/"_s);
    for (const QString& folder : kxlib::Utility::DocumentTypeFolders())
        EXPECT_TRUE(QDir(root + u"/"_s + folder).exists()) << folder.toStdString();
    EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 6);

    // The empty text returns to the options' store and creates nothing.
    const auto before = QDir(place.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    workspace->putAlternateDataStore(QString());
    EXPECT_EQ(workspace->AlternateDataStore(), QString());
    EXPECT_EQ(QDir(place.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST_F(WorkspaceTest, InitializeDataStoreSkipsLevelsItCannotCreate)
{
    QTemporaryDir place;
    QFile blocker(place.path() + u"/file"_s);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NO_THROW(kxlib::Utility::InitializeDataStore(place.path() + u"/file/store"_s));
    EXPECT_FALSE(QDir(place.path() + u"/file/store"_s).exists());
    EXPECT_NO_THROW(kxlib::Utility::InitializeDataStore(QString()));
}

TEST_F(WorkspaceTest, ASecondWorkspaceGetsAFreshLogButSharesTheSingletons)
{
    auto first = newWorkspace();
    com::ComPtr<kxlib::IProblemLog> log = first->ProblemLog();
    com::ComPtr<com::IDispatch> projects = first->Projects();
    auto second = newWorkspace();
    EXPECT_EQ(kxlib::Utility::WorkspaceCount(), 2);
    EXPECT_FALSE(com::sameObject(second->ProblemLog().get(), log.get()));
    EXPECT_EQ(second->ProblemLog()->Count(), 0);
    EXPECT_TRUE(com::sameObject(second->Projects().get(), projects.get()));
    second = nullptr;
    EXPECT_TRUE(com::sameObject(first->Projects().get(), projects.get()));
}

TEST_F(WorkspaceTest, ProblemLogSetReplacesTheProcessLogAndNothingGivesANewOne)
{
    auto workspace = newWorkspace();
    auto mine = kxlib::make<kxlib::ProblemLog>();
    workspace->putrefProblemLog(mine.get());
    EXPECT_TRUE(com::sameObject(kxlib::Utility::ProblemLog().get(), mine.get()));
    workspace->putrefProblemLog(nullptr);
    auto fresh = workspace->ProblemLog();
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(com::sameObject(fresh.get(), mine.get()));
}

TEST_F(WorkspaceTest, StartUpCreatesTheSingletonsInTableOrderOnlyOnce)
{
    std::vector<std::unique_ptr<kxlib::Utility::OverrideSingleton>> tracing;
    for (int32_t i = 1; i <= kxlib::Utility::kSingletonCount; ++i) {
        const auto which = static_cast<Singleton>(i);
        const kxlib::Utility::SingletonFactory original = kxlib::Utility::SingletonRowOf(which).factory;
        if (!original) continue;
        tracing.push_back(std::make_unique<kxlib::Utility::OverrideSingleton>(which, [i, original] {
            trace(QString::number(i));
            return original();
        }));
    }
    auto first = newWorkspace();
    auto second = newWorkspace();
    QStringList order;
    for (const QString& c : calls) order << c;
    QStringList expected;
    for (int i = 1; i <= 25; ++i)
        expected << QString::number(i);
    EXPECT_EQ(order, expected);
}

TEST_F(WorkspaceTest, ThePropertySheetAndZoomBoxAreTheRowsInstances)
{
    {
        auto workspace = newWorkspace();
        auto sheet = workspace->PropertySheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet.get(), kxlib::Utility::PropertySheet().get());
        EXPECT_EQ(sheet.as<com::IDispatch>().get(), kxlib::Utility::SingletonInstance(Singleton::PropertySheet).get());
        EXPECT_EQ(kxlib::Utility::ZoomBox().as<com::IDispatch>().get(),
                  kxlib::Utility::SingletonInstance(Singleton::ZoomBox).get());
        EXPECT_TRUE(com::typeInfoOf(sheet.get()));
    }
    // The last release drops them; a later use outside a workspace makes
    // the row's instance again, through the row's factory.
    EXPECT_FALSE(kxlib::Utility::SingletonInstance(Singleton::PropertySheet));
    int made = 0;
    kxlib::Utility::OverrideSingleton counting(Singleton::ZoomBox, [&made, original = kxlib::Utility::SingletonRowOf(
                                                                               Singleton::ZoomBox).factory] {
        ++made;
        return original();
    });
    auto zoom = kxlib::Utility::ZoomBox();
    EXPECT_TRUE(zoom);
    EXPECT_EQ(kxlib::Utility::ZoomBox().get(), zoom.get());
    EXPECT_EQ(made, 1);
    kxlib::Utility::ReleaseGlobalSheet();
    EXPECT_FALSE(kxlib::Utility::SingletonInstance(Singleton::ZoomBox));
}

TEST_F(WorkspaceTest, AFailedStartTakesBackItsCountSoTheNextWorkspaceStartsAgain)
{
    {
        kxlib::Utility::OverrideSingleton broken(Singleton::ObjectFilters, []() -> com::ComPtr<com::IDispatch> {
            throw com::Error(com::E_FAIL, u"no filters"_s);
        });
        try {
            newWorkspace();
            FAIL() << "the creation should fail";
        } catch (const com::Error& e) {
            EXPECT_TRUE(e.description().contains(u"GlobalAddRef"_s)) << e.description().toStdString();
        }
        EXPECT_EQ(kxlib::Utility::WorkspaceCount(), 0);
        EXPECT_FALSE(kxlib::Utility::SingletonInstance(Singleton::Projects));
    }
    auto workspace = newWorkspace();
    EXPECT_EQ(kxlib::Utility::WorkspaceCount(), 1);
    EXPECT_TRUE(workspace->ObjectFilters());
    EXPECT_TRUE(workspace->Interfaces());
}

TEST_F(WorkspaceTest, UnloadWalksCollectionsInOrderAndDocumentsLastFirst)
{
    FakeCollection* projects = fake(Singleton::Projects, u"projects"_s);
    FakeCollection* searches = fake(Singleton::Searches, u"searches"_s);
    FakeCollection* interfaces = fake(Singleton::Interfaces, u"interfaces"_s);
    projects->add(u"P1"_s);
    projects->add(u"P2"_s);
    searches->add(u"S1"_s);
    interfaces->add(u"I1"_s);
    interfaces->loaded = false;  // a list not read is not walked
    auto workspace = newWorkspace();
    workspace->Interact(0);
    CloseTracer tracer;
    tracer.watch(kxlib::Utility::MainForm(), u"workspace"_s);
    QWidget document;
    tracer.watch(&document, u"document"_s);
    ui::Forms::join(&document);
    calls.clear();
    EXPECT_TRUE(workspace->Unload(kxlib::kxUnloadSaveYes));
    EXPECT_EQ(calls, (std::vector<QString>{u"Unload P2 1"_s, u"Unload P1 1"_s, u"Unload S1 1"_s,
                                           u"Close document"_s, u"Close workspace"_s}));
    EXPECT_FALSE(workspace->IsVisible());
}

TEST_F(WorkspaceTest, ARefusalStopsTheWalkAndLeavesTheWindowOpen)
{
    FakeCollection* projects = fake(Singleton::Projects, u"projects"_s);
    FakeCollection* searches = fake(Singleton::Searches, u"searches"_s);
    projects->add(u"P1"_s);
    projects->add(u"P2"_s, false, true);
    searches->add(u"S1"_s);
    auto workspace = newWorkspace();
    workspace->Interact(0);
    ASSERT_TRUE(workspace->IsVisible());
    QWidget* window = kxlib::Utility::MainForm();
    // Document windows made after the workspace window, in this order.
    CloseTracer tracer;
    tracer.watch(window, u"workspace"_s);
    QWidget first, second;
    for (auto [w, name] : {std::pair{&first, u"first"_s}, std::pair{&second, u"second"_s}}) {
        tracer.watch(w, name);
        ui::Forms::join(w);
        w->show();
    }
    calls.clear();

    // Closing the window asks the documents with the prompt and keeps it
    // open when one refuses; no window is closed.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(calls, (std::vector<QString>{u"Close workspace"_s, u"Unload P2 2"_s}));
    EXPECT_TRUE(workspace->IsVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(first.isVisible());
    EXPECT_TRUE(second.isVisible());

    // Accepted: the documents, then the other windows oldest first, the
    // workspace window last (its own close event started the unload).
    projects->documents.back()->refuses = false;
    calls.clear();
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(workspace->IsVisible());
    EXPECT_EQ(calls, (std::vector<QString>{u"Close workspace"_s, u"Unload P2 2"_s, u"Unload P1 2"_s,
                                           u"Unload S1 2"_s, u"Close first"_s, u"Close second"_s}));
    EXPECT_FALSE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
}

TEST_F(WorkspaceTest, UnloadFromInsideUnloadAnswersTrueAndDoesNothing)
{
    FakeCollection* projects = fake(Singleton::Projects, u"projects"_s);
    auto& document = projects->add(u"P1"_s);
    auto workspace = newWorkspace();
    std::optional<bool> nested;
    struct Reentering : FakeDocument {
        std::optional<bool>* nested = nullptr;
        bool Unload(int32_t save) override
        {
            *nested = kxlib::Utility::GlobalUnload(save);
            return FakeDocument::Unload(save);
        }
    };
    auto reentering = std::make_unique<Reentering>();
    reentering->name = document.name;
    reentering->nested = &nested;
    projects->documents.back() = std::move(reentering);
    calls.clear();
    EXPECT_TRUE(workspace->Unload(kxlib::kxUnloadSaveNo));
    ASSERT_TRUE(nested.has_value());
    EXPECT_TRUE(*nested);
    EXPECT_EQ(calls, (std::vector<QString>{u"Unload P1 0"_s}));
    EXPECT_FALSE(kxlib::Utility::IsUnloading());
}

TEST_F(WorkspaceTest, ReleaseOfTheLastWorkspaceRemovesNewDocumentsForGood)
{
    FakeCollection* projects = fake(Singleton::Projects, u"projects"_s);
    FakeCollection* interfaces = fake(Singleton::Interfaces, u"interfaces"_s);
    projects->add(u"Old"_s);
    projects->add(u"New1"_s, true);
    projects->add(u"New2"_s, true);
    interfaces->add(u"INew"_s, true);
    auto workspace = newWorkspace();
    auto second = newWorkspace();
    calls.clear();
    second = nullptr;
    EXPECT_TRUE(calls.empty());
    workspace = nullptr;
    EXPECT_EQ(calls, (std::vector<QString>{u"Unload New2 0"_s, u"Unload New1 0"_s, u"Unload Old 0"_s,
                                           u"Unload INew 0"_s, u"Remove New2 0"_s, u"Remove New1 0"_s,
                                           u"TearDown"_s, u"Remove INew 0"_s, u"TearDown"_s}));
    EXPECT_FALSE(kxlib::Utility::SingletonInstance(Singleton::Projects));
    EXPECT_FALSE(kxlib::Utility::SingletonInstance(Singleton::ProductInfo));
}

TEST_F(WorkspaceTest, ExitCopyOfTheLogOnlyWhileTheWindowIsShown)
{
    QTemporaryDir place;
    for (const bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst);
        const QString store = place.path() + (closeFirst ? u"/closed"_s : u"/open"_s);
        auto workspace = newWorkspace();
        workspace->putAlternateDataStore(store);
        workspace->Interact(0);
        auto log = kxlib::Utility::ProblemLog();
        log->putAlerts(false);
        log->LogRuntimeError(1, u"x"_s, {}, 0, u"kxlib"_s, u"A"_s, u"B"_s, 1);
        if (closeFirst) kxlib::Utility::MainForm()->close();
        workspace = nullptr;
        EXPECT_EQ(QFile::exists(store + u"/ProblemLog_OnExit.htm"_s), !closeFirst);
    }
}

TEST_F(WorkspaceTest, InteractAsksToStayInProfilingModeAndHonoursTheAnswer)
{
    struct Case {
        int answer;
        bool visible;
        bool profiling;
        bool profileKept;
    };
    for (const Case c : {Case{ui::vbYes, true, true, false}, Case{ui::vbNo, true, false, true},
                         Case{ui::vbCancel, false, true, true}}) {
        SCOPED_TRACE(c.answer);
        kxlib::Utility::Profiler()->putIsEnabled(true);
        auto workspace = newWorkspace();
        const QString output = kxlib::Utility::Profiler()->OutputPath();
        QFile profile(output);
        ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.close();
        std::vector<ui::ModalQuestion> asked;
        ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
            asked.push_back(q);
            return ui::ModalAnswer{c.answer, {}, 0};
        });
        workspace->Interact(0);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, u"Kestrix is currently running in profiling mode.\r\n\r\n"
                                 "Do you wish to remain in profiling mode?"_s);
        EXPECT_EQ(asked[0].style, 51);
        EXPECT_EQ(asked[0].title, u"Kestrix 4.0 (SR-1)"_s);
        EXPECT_EQ(workspace->IsVisible(), c.visible);
        EXPECT_EQ(kxlib::Utility::Profiler()->IsEnabled(), c.profiling);
        EXPECT_EQ(QFile::exists(output), c.profileKept);

        // A second call while the window is shown asks nothing.
        asked.clear();
        workspace->Interact(0);
        EXPECT_EQ(asked.empty(), c.visible);
        kxlib::Utility::Profiler()->putIsEnabled(false);
        workspace->Unload(kxlib::kxUnloadSaveNo);
        QFile::remove(output);
    }
}

namespace {

// Slots of the workspace's service root as a part would declare them.
struct TrialSlot {
    using Value = std::function<QString()>;
};
struct StatedSlot {
    using Value = int32_t;
};

}  // namespace

TEST_F(WorkspaceTest, AScopedServiceRootStartsFromTheRootInUseAndGoesWithItsObject)
{
    using kxlib::WorkspaceServices;
    WorkspaceServices::Scoped outer;
    outer->set<TrialSlot>([] { return u"outer"_s; });
    {
        WorkspaceServices::Scoped inner;
        EXPECT_EQ(WorkspaceServices::Current().get<TrialSlot>()(), u"outer"_s);
        inner->set<TrialSlot>([] { return u"inner"_s; });
        EXPECT_EQ(WorkspaceServices::Current().get<TrialSlot>()(), u"inner"_s);
    }
    EXPECT_EQ(WorkspaceServices::Current().get<TrialSlot>()(), u"outer"_s);
}

TEST_F(WorkspaceTest, AfterTheGlobalReleaseANewStartUpHasTheProductsServicesAndNothingElse)
{
    using kxlib::WorkspaceServices;
    WorkspaceServices::StateProduct<StatedSlot>(7);
    auto first = newWorkspace();
    // Written into the product's root itself (no root of the test's own).
    WorkspaceServices& product = WorkspaceServices::Current();
    product.set<StatedSlot>(8);
    product.set<TrialSlot>([] { return u"left behind"_s; });
    product.get<kxlib::ProjectHost::ServicesSlot>().windowFactory = [] { return std::unique_ptr<kxlib::ProjectWindow>(); };
    EXPECT_EQ(kxlib::ProjectHost::CreateWindow(), nullptr);
    // In the place of the product's own alert window, problem log window
    // and sources of the workspace's interfaces.
    struct SilentAlert : kxlib::ProblemAlert {
        void Interact(kxlib::IProblem*, bool, bool& abort, bool& retry) override { abort = retry = false; }
    };
    product.set<kxlib::ProblemAlert::FactorySlot>([] { return std::make_unique<SilentAlert>(); });
    product.set<kxlib::ProblemAlert::WindowSlot>({});
    const auto testsLog = [](kxlib::IProblemLog*) {};
    product.set<kxlib::ProblemLog::WindowSlot>(testsLog);
    product.set<kxlib::SolutionHost::InterfacesSlot>({});
    EXPECT_EQ(kxlib::SolutionHost::Interfaces(), nullptr);
    auto second = newWorkspace();
    second = nullptr;
    EXPECT_EQ(WorkspaceServices::Current().get<StatedSlot>(), 8) << "a workspace is still alive";
    first = nullptr;

    auto next = newWorkspace();
    EXPECT_EQ(WorkspaceServices::Current().get<StatedSlot>(), 7);
    EXPECT_FALSE(WorkspaceServices::Current().get<TrialSlot>());
    {
        // The product's project window is back (held by the project's hold).
        const auto projectWindows = [] {
            int n = 0;
            for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<kxlib::frmProject*>(w) != nullptr;
            return n;
        };
        const int before = projectWindows();
        auto made = kxlib::ProjectHost::CreateWindow();
        EXPECT_TRUE(made);
        EXPECT_EQ(projectWindows(), before + 1) << "the product's project window is back";
    }
    // The product's own windows and sources are back.
    EXPECT_FALSE(WorkspaceServices::Current().get<kxlib::ProblemAlert::FactorySlot>());
    EXPECT_NE(dynamic_cast<kxlib::frmProblemAlert*>(kxlib::ProblemAlert::Create().get()), nullptr);
    const auto& log = WorkspaceServices::Current().get<kxlib::ProblemLog::WindowSlot>();
    EXPECT_TRUE(log && log.target_type() != typeid(testsLog));
    const auto interfaces = kxlib::Utility::SingletonAs<kxlib::_Interfaces>(Singleton::Interfaces);
    ASSERT_NE(interfaces, nullptr) << "the start-up makes the workspace's interfaces";
    EXPECT_EQ(kxlib::SolutionHost::Interfaces().get(), interfaces.get());
}

TEST_F(WorkspaceTest, InteractShowsTheStartupDialogFirstAndItsCancelEndsTheStart)
{
    reg::writeDword(u"HKEY_CURRENT_USER\\SOFTWARE\\Dravonix\\Kestrix\\4.0\\Options"_s, u"ShowStartupDialog"_s, 1);
    QWidget owner;
    const auto ownerHandle = int32_t(ui::handleOf(&owner));
    int dialogs = 0;
    QString ending;
    bool dontShow = false;
    ui::ModalBroker::Scoped answer([&](const ui::ModalQuestion& q) {
        auto* splash = qobject_cast<kxlib::frmSplash*>(q.dialog);
        EXPECT_TRUE(splash) << q.text.toStdString();
        if (!splash) return ui::ModalAnswer{q.defaultResult, {}, 0};
        ++dialogs;
        EXPECT_FALSE(splash->tips().isEmpty()) << "the tips beside the library";
        if (dontShow) splash->findChild<QCheckBox*>(u"chkDontShow"_s)->setChecked(true);
        splash->findChild<kxlib::CommandButton*>(ending)->Click();
        return ui::ModalAnswer{splash->result(), {}, 0};
    });
    auto workspace = newWorkspace();
    ending = u"cmdCancel"_s;
    workspace->Interact(ownerHandle);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(workspace->IsVisible()) << "Cancel: no workspace window";

    ending = u"cmdStart"_s;
    dontShow = true;
    workspace->Interact(ownerHandle);
    EXPECT_EQ(dialogs, 2);
    ASSERT_TRUE(workspace->IsVisible());
    QWidget* window = kxlib::Utility::MainForm();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ui::GetWindowOwner(ui::handleOf(window)), ui::HWND(ownerHandle)) << "owned by the caller's window";
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(workspace->IsVisible());

    // The box was checked: the next start goes straight to the window.
    workspace->Interact(ownerHandle);
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(workspace->IsVisible());
    kxlib::Utility::MainForm()->close();
}
