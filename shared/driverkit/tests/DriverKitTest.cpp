// The plug-in kit: per-instance state and its tear-downs, the guard of
// host-side objects, the problem template, the library builder, the
// refusal error and the property-row tables, each through COM as a driver
// uses them.

#include <driverkit/InstanceGuard.h>
#include <driverkit/Library.h>
#include <driverkit/ModuleState.h>
#include <driverkit/Problem.h>
#include <driverkit/Refusal.h>
#include <driverkit/RowInterface.h>

#include <testsupport/Raised.h>
#include <TestPlatform.h>

#include <com/LateBound.h>
#include <com/Registration.h>
#include <com/TypeInfo.h>
#include <os/HostInstance.h>
#include <os/Process.h>
#include <zkhandler.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

[[maybe_unused]] const bool kBound = driverkit::bindModule({u"kxkit"_s, 4, 0, 7});

const QString kProgram = u"C:\\Program Files\\Fixture\\KIT.EXE"_s;

class KitTest : public ::testing::Test {
protected:
    KitTest() : platform({u"zkcom10"_s, u"kxdrv40"_s, u"kxlib40"_s})
    {
        os::StandInProgram p;
        p.name = u"KitFixture"_s;
        p.path = kProgram;
        p.plugin = QStringLiteral(KX_FIXTURE_HOST);
        EXPECT_EQ(os::registerStandInProgram(p), 0);
    }
    ~KitTest() override
    {
        for (os::DWORD pid : os::runningHostInstances())
            if (auto i = os::findHostInstance(pid)) i->exit(0);
    }
    os::DWORD start()
    {
        os::PROCESS_INFORMATION pi;
        EXPECT_TRUE(os::CreateProcess(u"\""_s + kProgram + u"\""_s, os::SW_SHOWNORMAL, &pi));
        if (pi.hThread) os::CloseHandle(pi.hThread);
        if (pi.hProcess) os::CloseHandle(pi.hProcess);
        return pi.dwProcessId;
    }
    kxtestdrv::TestPlatform platform;
};

struct Counter {
    int value = 0;
};

TEST_F(KitTest, EachInstanceHasItsOwnLogAndExtensionsAndTheProductKeepsItsOwn)
{
    auto& product = driverkit::ModuleState::current();
    EXPECT_EQ(product.instance(), 0u);
    const auto ownLog = product.problemLog();
    ASSERT_TRUE(ownLog);
    product.extension<Counter>().value = 5;

    const os::DWORD pid = start();
    ASSERT_NE(pid, 0u);
    {
        os::HostInstanceScope scope(pid);
        auto& inside = driverkit::ModuleState::current();
        EXPECT_EQ(inside.instance(), pid);
        ASSERT_TRUE(inside.problemLog());
        EXPECT_NE(inside.problemLog().get(), ownLog.get());
        EXPECT_EQ(inside.extension<Counter>().value, 0);
        // The product's log handed to the instance, as Initialize2 does.
        inside.setProblemLog(ownLog);
        EXPECT_EQ(inside.problemLog().get(), ownLog.get());
    }
    EXPECT_EQ(driverkit::ModuleState::current().extension<Counter>().value, 5);
    // ShutDown: a fresh own log.
    product.resetProblemLog();
    ASSERT_TRUE(product.problemLog());
    EXPECT_NE(product.problemLog().get(), ownLog.get());
}

TEST_F(KitTest, TheBindingBindsThePlugInBackAfterAnotherComponentWasBound)
{
    zkhandler::Component other;
    other.projectName = u"kxother"_s;
    zkhandler::BindComponent(other);
    EXPECT_EQ(zkhandler::ThisComponent().projectName, u"kxother"_s);

    zkhandler::BindComponent(driverkit::ModuleState::errorModuleBinding());
    const zkhandler::Component& bound = zkhandler::ThisComponent();
    EXPECT_EQ(bound.projectName, u"kxkit"_s);
    EXPECT_EQ(bound.revision, 7);
    ASSERT_TRUE(bound.problemLog);
    EXPECT_EQ(bound.problemLog().get(), driverkit::ModuleState::current().problemLog().get());
}

TEST_F(KitTest, TearDownsRunLatestFirstInsideTheInstanceWhenItEnds)
{
    const os::DWORD pid = start();
    std::vector<QString> ran;
    {
        os::HostInstanceScope scope(pid);
        auto& state = driverkit::ModuleState::current();
        state.addTearDown([&] { ran.push_back(u"first in "_s + QString::number(os::currentHostInstance())); });
        const int dropped = state.addTearDown([&] { ran.push_back(u"dropped"_s); });
        state.addTearDown([&] {
            ran.push_back(u"last"_s);
            throw com::Error(-1, u"ignored"_s);
        });
        state.removeTearDown(dropped);
    }
    EXPECT_TRUE(driverkit::ModuleState::find(pid));
    os::findHostInstance(pid)->exit(0);
    EXPECT_EQ(ran, (std::vector<QString>{u"last"_s, u"first in "_s + QString::number(pid)}));
    EXPECT_FALSE(driverkit::ModuleState::find(pid));
}

TEST_F(KitTest, AGuardEntersItsInstanceAndRefusesWith462OnceItEnded)
{
    const os::DWORD pid = start();
    driverkit::InstanceGuard guard(pid);
    EXPECT_EQ(guard.run([] { return os::currentHostInstance(); }), pid);
    os::findHostInstance(pid)->exit(0);
    EXPECT_TRUE(guard.ended());
    EXPECT_EQ(kxtest::errorOf([&] { guard.run([] {}); }), com::vbErrorHResult(462));
    // The product's own objects are never refused.
    driverkit::InstanceGuard product(0);
    EXPECT_FALSE(product.ended());
    EXPECT_EQ(product.run([] { return 1; }), 1);
}

// A problem with a text and a number field and one solution.
struct _prbKit : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = driverkit::interfaceIdOf(kind());
        return id;
    }
    static const driverkit::ProblemKind& kind();
    virtual void Initialize(const QString& Path, int32_t ErrCode) = 0;
};
using prbKit = driverkit::Problem<_prbKit>;

int solutionsMade = 0;

const driverkit::ProblemKind& _prbKit::kind()
{
    static const driverkit::ProblemKind k{
        .name = u"prbKit",
        .clsid = u"{6F1B3C52-8E0A-4E55-9B8A-0C1D2E3F4A51}",
        .iid = u"{6F1B3C52-8E0A-4E55-9B8A-0C1D2E3F4A52}",
        .fieldNames = {"Path", "ErrCode"},
        .task = [](const driverkit::ProblemFields& f) { return u"Kit('"_s + f[0].text + u"')"_s; },
        .describe =
            [](const driverkit::ProblemFields& f, kxlib::IProblemDescription& d) {
                d.AddText(0, u"Couldn't open '"_s + f[0].text + u"'."_s);
                d.AddText(0, QString::number(f[1].number));
            },
        .solutions = [](const driverkit::ProblemFields& f) {
            ++solutionsMade;
            const auto list = driverkit::newSolutions();
            list->Add(com::make<driverkit::Solution>(u"Fix "_s + f[0].text, u"Does nothing."_s, false).get());
            return list;
        }};
    return k;
}

struct _prbPlain : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = driverkit::interfaceIdOf(kind());
        return id;
    }
    static const driverkit::ProblemKind& kind()
    {
        static const driverkit::ProblemKind k{.name = u"prbPlain",
                                              .clsid = u"{6F1B3C52-8E0A-4E55-9B8A-0C1D2E3F4A53}",
                                              .iid = u"{6F1B3C52-8E0A-4E55-9B8A-0C1D2E3F4A54}",
                                              .fieldNames = {"Build"},
                                              .task = [](const driverkit::ProblemFields&) { return u"Plain"_s; },
                                              .describe = [](const driverkit::ProblemFields&,
                                                             kxlib::IProblemDescription&) {}};
        return k;
    }
    virtual void Initialize(int32_t Build) = 0;
};
using prbPlain = driverkit::Problem<_prbPlain>;

TEST_F(KitTest, AProblemTravelsInItsParametersAndKeepsItsSolutions)
{
    const auto p = com::make<prbKit>();
    com::call(static_cast<_prbKit*>(p.get()), u"Initialize"_s, u"C:/Data/Back.mdb"_s, 3044);
    QStringList params;
    p->GetParameters(params);
    EXPECT_EQ(params, (QStringList{QString(), u"C:/Data/Back.mdb"_s, u"3044"_s}));

    const auto copy = com::make<prbKit>();
    copy->SetParameters(params);
    EXPECT_EQ(copy->Task(), u"Kit('C:/Data/Back.mdb')"_s);
    EXPECT_EQ(copy->Description(), u"Couldn't open 'C:/Data/Back.mdb'. 3044"_s);

    solutionsMade = 0;
    const auto first = copy->Solutions();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Count(), 1);
    EXPECT_EQ(first->Item(com::Variant::i4(0))->Name(), u"Fix C:/Data/Back.mdb"_s);
    copy->SetParameters({QString(), u"other"_s, u"1"_s});
    EXPECT_EQ(copy->Solutions().get(), first.get());
    EXPECT_EQ(solutionsMade, 1);

    EXPECT_FALSE(com::make<prbPlain>()->Solutions());
}

std::vector<QString> objectsMade;

TEST_F(KitTest, TheProblemsMakeTheObjectLibrarysObjectsAsThePlugInAsks)
{
    objectsMade.clear();
    driverkit::setProblemObjectMaker([](const QString& className) {
        objectsMade.push_back(className);
        return com::createObject(u"kxlib."_s + className);
    });
    const auto p = com::make<prbKit>();
    p->Initialize(u"a.mdb"_s, 1);
    EXPECT_EQ(p->Description(), u"Couldn't open 'a.mdb'. 1"_s);
    ASSERT_TRUE(p->Solutions());
    EXPECT_EQ(objectsMade, (std::vector<QString>{u"ProblemDescription"_s, u"Solutions"_s}));
    // Unset again: by ProgID.
    driverkit::setProblemObjectMaker(nullptr);
    EXPECT_EQ(com::make<prbKit>()->Description(), u"Couldn't open ''. 0"_s);
    EXPECT_EQ(objectsMade.size(), 2u);
}

TEST_F(KitTest, BadParameterArraysAreRefusedAndLeaveTheProblemAsItWas)
{
    struct Case {
        QStringList params;
        int error;
    };
    const std::vector<Case> cases{
        {{QString(), u"x"_s}, 9},
        {{}, 9},
        {{QString(), u"x"_s, u"twelve"_s}, 13},
        {{QString(), u"x"_s, u"1.5"_s}, 13},
    };
    for (const Case& c : cases) {
        const auto p = com::make<prbKit>();
        p->Initialize(u"kept"_s, 7);
        EXPECT_EQ(kxtest::errorOf([&] { p->SetParameters(c.params); }), com::vbErrorHResult(c.error))
            << c.params.join(u'|').toStdString();
        EXPECT_EQ(p->Task(), u"Kit('kept')"_s);
    }
}

// A class whose property members come from rows.
struct _Rows : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(u"{6F1B3C52-8E0A-4E55-9B8A-0C1D2E3F4A55}"_s);
        return id;
    }
    virtual com::Variant getRow(int32_t row) = 0;
    virtual void putRow(int32_t row, const com::Variant& value) = 0;
};

class Rows : public com::DispatchObject<Rows, _Rows> {
public:
    static const com::InterfaceDescription& dispatchTable()
    {
        static const auto table = [] {
            driverkit::RowInterface<_Rows> t(u"_Rows"_s);
            t.rowGet(u"Caption"_s, 1, com::VT_BSTR, 0);
            t.rowPut(u"Caption"_s, 1, com::VT_BSTR, 0);
            t.rowGet(u"Width"_s, 2, com::VT_I4, 1);
            return t;
        }();
        return table;
    }
    com::Variant getRow(int32_t row) override { return row == 0 ? com::Variant(m_caption) : com::Variant::i4(1440); }
    void putRow(int32_t row, const com::Variant& value) override
    {
        if (row == 0) m_caption = com::vb::CStr(value);
    }

private:
    QString m_caption = u"Old"_s;
};

TEST_F(KitTest, RowMembersReadAndWriteThroughTheirRows)
{
    const auto r = com::make<Rows>();
    com::IDispatch* d = static_cast<_Rows*>(r.get());
    EXPECT_EQ(com::vb::CStr(com::getProperty(d, u"Caption"_s)), u"Old"_s);
    com::putProperty(d, u"Caption"_s, u"New"_s);
    EXPECT_EQ(com::vb::CStr(com::getProperty(d, u"Caption"_s)), u"New"_s);
    EXPECT_EQ(com::getProperty(d, u"Width"_s).i4Val(), 1440);
    // Width has no let.
    EXPECT_NE(kxtest::errorOf([&] { com::putProperty(d, u"Width"_s, 1); }), 0);
}

TEST_F(KitTest, ARefusalIsMinus32767WithTheLineOfItsRaise)
{
    int32_t line = 0;
    try {
        zkhandler::guard(u"Kit", u"Open", [&] {
            line = __LINE__ + 1;
            driverkit::raiseRefusal(u"Not available."_s);
        });
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), driverkit::kErrRefusal);
        EXPECT_EQ(zkhandler::StripProgramContext(e.description()), u"Not available."_s);
        EXPECT_TRUE(e.description().contains(u"kxkit.Kit.Open."_s + QString::number(line) + u"  (4.0.7)"_s))
            << e.description().toStdString();
    }
}

TEST_F(KitTest, TheLibraryListsItsClassesAndTheTableTheirProgIds)
{
    static driverkit::BuiltLibrary built;
    // The object library's type library, for IProblem.
    com::ComPtr<com::ITypeLib> objectLibrary;
    ASSERT_EQ(com::LoadTypeLib(kxtestdrv::TestPlatform::libraryPath(u"kxlib40"_s), objectLibrary.put()), com::S_OK);
    const auto lib = built.get({u"kxkit"_s, com::GUID::fromString(u"{6F1B3C52-8E0A-4E55-9B8A-0C1D2E3F4A56}"_s),
                                u"Kit Library"_s, {objectLibrary}},
                               [](driverkit::LibraryBuilder& b) {
                                   b.problem(prbKit::dispatchTable(), u"prbKit"_s, prbKit::classId());
                                   b.dualClass(Rows::dispatchTable(), u"Rows"_s,
                                               com::GUID::fromString(u"{6F1B3C52-8E0A-4E55-9B8A-0C1D2E3F4A57}"_s),
                                               false);
                               });
    ASSERT_TRUE(lib);
    com::ComPtr<com::ITypeInfo> info;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(prbKit::classId(), info.put()), com::S_OK);
    const com::TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), com::S_OK);
    EXPECT_TRUE(attr->wTypeFlags & com::TYPEFLAG_FCANCREATE);
    EXPECT_EQ(attr->cImplTypes, 2);
    info->ReleaseTypeAttr(attr);
    // A second get answers the same library without building again.
    EXPECT_EQ(built.get({}, [](driverkit::LibraryBuilder&) { FAIL(); }).get(), lib.get());

    static driverkit::ClassTable table(u"kxkit"_s);
    table.add<prbKit>(u"prbKit"_s);
    ASSERT_EQ(table.entries().size(), 1u);
    EXPECT_STREQ(table.entries()[0].progId, "kxkit.prbKit");
    EXPECT_STREQ(table.entries()[0].description, "prbKit Class");
    EXPECT_EQ(QString::fromLatin1(table.entries()[0].clsid), prbKit::classId().toString());

    // Filled where it is made, in the order of its adds.
    static const driverkit::ClassTable filled(u"kxkit"_s, [](driverkit::ClassTable& t) {
        t.add<prbPlain>(u"prbPlain"_s).add<prbKit>(u"prbKit"_s);
    });
    ASSERT_EQ(filled.entries().size(), 2u);
    EXPECT_STREQ(filled.entries()[0].progId, "kxkit.prbPlain");
    EXPECT_STREQ(filled.entries()[1].progId, "kxkit.prbKit");
    EXPECT_EQ(filled.entries()[1].classId, &prbKit::classId);
}

}  // namespace

namespace {

struct Noisy {
    ~Noisy()
    {
        std::fputs("extension released\n", stdout);
        std::fflush(stdout);
    }
};

// At the process's end the sets of a plug-in bound with keepAtProcessEnd
// run no tear-down and release no extension (other libraries may be gone);
// bound without it, they end as they do with their instance. The child is
// this test program again, ending with exit.
TEST(KitAtExit, TheSetsKeepWhatTheyHoldOnlyWhenThePlugInAsks)
{
    const QByteArray child = qgetenv("KX_KIT_EXIT_CHILD");
    if (!child.isEmpty()) {
        driverkit::bindModule({u"kxkit"_s, 4, 0, 7, child == "keep"});
        auto& state = driverkit::ModuleState::current();
        state.extension<Noisy>();
        state.addTearDown([] {
            std::fputs("torn down\n", stdout);
            std::fflush(stdout);
        });
        if (driverkit::ModuleState::processEnding()) std::fputs("ending too early\n", stdout);
        std::fflush(stdout);
        std::exit(0);
    }
    for (const char* mode : {"keep", "end"}) {
        SCOPED_TRACE(mode);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"KX_KIT_EXIT_CHILD"_s, QString::fromLatin1(mode));
        p.setProcessEnvironment(env);
        p.start(QFile::symLinkTarget(u"/proc/self/exe"_s), {u"--gtest_filter=KitAtExit.*"_s});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << qPrintable(out);
        EXPECT_EQ(p.exitCode(), 0) << qPrintable(out);
        EXPECT_FALSE(out.contains(u"ending too early"_s)) << qPrintable(out);
        const bool keep = QByteArrayView(mode) == "keep";
        EXPECT_EQ(out.contains(u"torn down"_s), !keep) << qPrintable(out);
        EXPECT_EQ(out.contains(u"extension released"_s), !keep) << qPrintable(out);
    }
}

// A kept object has one more reference, never given back.
TEST_F(KitTest, AnObjectKeptAtExitHoldsAReference)
{
    const auto log = driverkit::ModuleState::current().problemLog();
    ASSERT_TRUE(log);
    const auto before = log->AddRef();
    log->Release();
    driverkit::ModuleState::keepAtExit(log.get());
    EXPECT_EQ(log->AddRef(), before + 1);
    log->Release();
    EXPECT_FALSE(driverkit::ModuleState::processEnding());
}

}  // namespace
