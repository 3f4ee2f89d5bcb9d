// The error module on its own: trail lines, the event-handler rule, the
// raise helpers and the roll-back record, against a recording problem log.

#include <com/NoDispatch.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <registry/Registry.h>
#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Records what the error module hands to the problem log.
class RecordingLog : public com::Object, public com::NoDispatch<kxlib::IProblemLog> {
public:
    struct Logged {
        int32_t number;
        QString message, lib, module, proc;
        int32_t line;
    };
    std::vector<Logged> logged;
    int pushes = 0, pops = 0;
    bool failAll = false;

    com::HRESULT QueryInterface(const com::IID& iid, void** ppv) override { return Object::QueryInterface(iid, ppv); }
    com::ULONG AddRef() override { return Object::AddRef(); }
    com::ULONG Release() override { return Object::Release(); }

    int32_t PushContext(const QString&, const QString&, const QString&, bool, bool) override { return ++pushes; }
    void PopContext() override { ++pops; }
    com::ComPtr<kxlib::IProblemWrapper> LastProblem() override { return {}; }
    void Clear() override {}
    int32_t Count() override { return static_cast<int32_t>(logged.size()); }
    com::ComPtr<kxlib::IProblemWrapper> Item(const com::Variant&) override { return {}; }
    void Add(kxlib::IProblem*, const QString&, bool, bool&) override
    {
        throw com::Error(zkhandler::kErrProblemLog, u"<DIAG>abort"_s);
    }
    void LogRuntimeError(int32_t errCode, const QString& errMsg, const QString&, int32_t, const QString& libName,
                         const QString& moduleName, const QString& procName, int32_t lineNo) override
    {
        if (failAll) throw com::Error(com::E_FAIL, u"log broken"_s);
        logged.push_back({errCode, errMsg, libName, moduleName, procName, lineNo});
    }
    void Remove(const com::Variant&) override {}
    void Interact() override {}
    bool Alerts() override { return true; }
    void putAlerts(bool) override {}
    bool Logging() override { return true; }
    void putLogging(bool) override {}
    void SaveAs(const QString&) override {}
    QString Summary() override { return {}; }
    QString Text() override { return {}; }
    int32_t ContextProblemCount(int32_t) override { return 0; }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == kxlib::IProblemLog::iid() || iid == com::IDispatch::iid())
            return static_cast<kxlib::IProblemLog*>(this);
        return Object::queryInterface(iid);
    }
};

class Zkhandler : public ::testing::Test {
protected:
    void SetUp() override
    {
        log = com::make<RecordingLog>();
        zkhandler::Component c;
        c.projectName = u"kxlib"_s;
        c.major = 4;
        c.minor = 0;
        c.revision = 2116;
        auto l = log;
        c.problemLog = [l] { return com::ComPtr<kxlib::IProblemLog>(l.get()); };
        c.createObject = [](const QString&) { return com::ComPtr<com::IDispatch>(); };
        zkhandler::BindComponent(std::move(c));
    }
    void TearDown() override { zkhandler::BindComponent({}); }

    com::ComPtr<RecordingLog> log;
};

const QString kHeading = u"\r\n\r\nPROGRAM CONTEXT:\r\n"_s;

}  // namespace

TEST_F(Zkhandler, ContextLineNamesComponentClassProcedureLineAndVersion)
{
    EXPECT_EQ(zkhandler::ContextLine(u"Search", u"Execute", 37), u"kxlib.Search.Execute.37  (4.0.2116)"_s);
}

TEST_F(Zkhandler, ContextLineTakesNamesLiterally)
{
    // Names are joined as they are: a "%" and digit in one is no place holder.
    EXPECT_EQ(zkhandler::ContextLine(u"Cls%1", u"Load(%2)", 5), u"kxlib.Cls%1.Load(%2).5  (4.0.2116)"_s);
}

TEST_F(Zkhandler, PromoteOfEmptyDescriptionStillWritesTheHeadingAfterTwoLineBreaks)
{
    try {
        zkhandler::Promote(com::Error(5, QString()), u"Search", u"Execute", 37);
        FAIL() << "a procedure that is no event handler raises";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_EQ(e.description(), kHeading + u"kxlib.Search.Execute.37  (4.0.2116)"_s);
    }
}

TEST_F(Zkhandler, EachLayerAddsOneLineUnderOneHeadingAndKeepsNumberAndSource)
{
    try {
        try {
            zkhandler::Promote(com::Error(-7, u"Disk full"_s, u"src"_s, u"h.chm"_s, 12), u"File", u"Write", 0);
        } catch (const com::Error& inner) {
            zkhandler::Promote(inner, u"Search", u"Save", 9);
        }
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.description(), u"Disk full"_s + kHeading + u"kxlib.File.Write.1  (4.0.2116)\r\n"_s +
                                       u"kxlib.Search.Save.9  (4.0.2116)"_s);
        EXPECT_EQ(e.description().count(u"PROGRAM CONTEXT:"_s), 1);
        EXPECT_EQ(e.number(), -7);
        EXPECT_EQ(e.source(), u"src"_s);
        EXPECT_EQ(e.helpFile(), u"h.chm"_s);
        EXPECT_EQ(e.helpContext(), 12u);
    }
}

TEST_F(Zkhandler, EventHandlerRuleDecidesBetweenLoggingAndRaising)
{
    struct Case {
        const char16_t* cls;
        const char16_t* proc;
        bool logs;
    };
    const Case cases[] = {
        {u"frmSearch", u"cmdStart_Click", true}, {u"X", u"I_a", true},  {u"X", u"Form_KeyDown", true},
        {u"Search", u"IReportData_GetRowData", false}, {u"X", u"A", false}, {u"X", u"_", false},
        {u"X", u"IProblem_Task", false}, {u"X", u"SaveAs", false},
    };
    for (const Case& c : cases) {
        log->logged.clear();
        bool raised = false;
        try {
            zkhandler::Promote(com::Error(11, u"boom"_s), c.cls, c.proc, 4);
        } catch (const com::Error&) {
            raised = true;
        }
        EXPECT_EQ(raised, !c.logs) << QString::fromUtf16(c.proc).toStdString();
        ASSERT_EQ(log->logged.size(), c.logs ? 1u : 0u) << QString::fromUtf16(c.proc).toStdString();
        if (c.logs) {
            EXPECT_EQ(log->logged[0].lib, u"kxlib"_s);
            EXPECT_EQ(log->logged[0].proc, QString::fromUtf16(c.proc));
            EXPECT_EQ(log->logged[0].line, 4);
            EXPECT_TRUE(log->logged[0].message.startsWith(u"boom"_s + kHeading));
        }
    }
}

TEST_F(Zkhandler, AnEventHandlerNeverRaisesEvenWhenTheLogFails)
{
    log->failAll = true;
    EXPECT_NO_THROW(zkhandler::Promote(com::Error(1, u"x"_s), u"frmA", u"cmd_Click", 1));
}

TEST_F(Zkhandler, GuardTakesTheRaiseSiteLineAndOtherwiseItsOwnLine)
{
    int raiseLine = 0;
    try {
        zkhandler::guard(u"Search", u"Execute", [&] {
            raiseLine = __LINE__ + 1;
            zkhandler::RaiseInvalidState();
        });
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_TRUE(e.description().endsWith(u"kxlib.Search.Execute.%1  (4.0.2116)"_s.arg(raiseLine)));
        EXPECT_EQ(e.number(), zkhandler::kErrInvalidState);
    }
    // A callee's error through KX_CALL carries the statement's line.
    auto callee = [] { throw com::Error(3, u"inner"_s); };
    int callLine = 0;
    try {
        zkhandler::guard(u"A", u"B", [&] {
            callLine = __LINE__ + 1;
            KX_CALL((callee(), 0));
        });
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_TRUE(e.description().endsWith(u"kxlib.A.B.%1  (4.0.2116)"_s.arg(callLine)));
    }
    // The guard of an event handler logs and returns a default value.
    const int r = zkhandler::guard(u"frmA", u"txt_Change", []() -> int { throw com::Error(3, u"x"_s); });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(log->logged.size(), 1u);
}

// A guard whose names are string literals (arrays), a view and a literal,
// or texts made at run time reports the same context line: the names as
// written and the guard's own line.
TEST_F(Zkhandler, AGuardReportsItsNamesAlikeHoweverTheyAreGiven)
{
    static constexpr char16_t kClassArray[] = u"Search";
    static constexpr QStringView kClassView = u"Search";
    const QString className = u"Search"_s;
    const QString methodName = u"Execute"_s;
    const auto fail = [] { throw com::Error(5, u"x"_s); };
    const auto contextOf = [](auto&& run) {
        try {
            run();
        } catch (const com::Error& e) {
            return e.description();
        }
        return QString();
    };
    int line[4] = {};
    const QString reports[] = {
        contextOf([&] { line[0] = __LINE__; zkhandler::guard(u"Search", u"Execute", fail); }),
        contextOf([&] { line[1] = __LINE__; zkhandler::guard(kClassArray, u"Execute", fail); }),
        contextOf([&] { line[2] = __LINE__; zkhandler::guard(kClassView, u"Execute", fail); }),
        contextOf([&] { line[3] = __LINE__; zkhandler::guard(className, methodName, fail); }),
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(reports[i].endsWith(u"\r\nkxlib.Search.Execute.%1  (4.0.2116)"_s.arg(line[i]))) << qPrintable(reports[i]);
    // The name of a one-letter class and an empty method name keep their lengths.
    const QString shortNames = contextOf([&] { zkhandler::guard(u"A", u"", fail); });
    EXPECT_TRUE(shortNames.contains(u"\r\nkxlib.A..")) << qPrintable(shortNames);
}

TEST_F(Zkhandler, RaiseHelpersUseFixedNumbersAndTexts)
{
    auto descriptionOf = [](auto&& raise) {
        try {
            raise();
        } catch (const com::Error& e) {
            EXPECT_TRUE(e.source().isEmpty());
            EXPECT_TRUE(e.helpFile().isEmpty());
            return std::make_pair(e.number(), e.description());
        }
        return std::make_pair(0, QString());
    };
    EXPECT_EQ(descriptionOf([] { zkhandler::RaiseInvalidArgument(u"Mode"_s, com::Variant(u"x"_s)); }),
              std::make_pair(-32751, u"Invalid argument (Mode = \"x\")."_s));
    EXPECT_EQ(descriptionOf([] { zkhandler::RaiseInvalidArgument(u"Mode"_s, com::Variant::nothing()); }),
              std::make_pair(-32751, u"Invalid argument (Mode = Nothing)."_s));
    EXPECT_EQ(descriptionOf([] { zkhandler::RaiseInvalidArgument(u"Flag"_s, com::Variant(true)); }),
              std::make_pair(-32751, u"Invalid argument (Flag = True)."_s));
    EXPECT_EQ(descriptionOf([] { zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(7)); }),
              std::make_pair(-32753, u"Invalid case selector (7)."_s));
    EXPECT_EQ(descriptionOf([] { zkhandler::RaiseInvalidCaseSelector(com::Variant(u"k"_s)); }),
              std::make_pair(-32753, u"Invalid case selector (\"k\")."_s));
    EXPECT_EQ(descriptionOf([] { zkhandler::RaiseInvalidState(); }),
              std::make_pair(-32750, u"Object not in proper state."_s));
    EXPECT_EQ(descriptionOf([] { zkhandler::RaiseUndefinedProperty(); }),
              std::make_pair(-32749, u"Undefined property."_s));
    EXPECT_EQ(zkhandler::ErrorNumber(-32767), -32767);
}

TEST_F(Zkhandler, RaiseHelpersShowObjectValuesOfEitherKindByName)
{
    auto descriptionOf = [](auto&& raise) {
        try {
            raise();
        } catch (const com::Error& e) {
            return e.description();
        }
        return QString();
    };
    com::ComPtr<com::IDispatch> object(log.get());
    struct Case {
        com::Variant value;
        const char16_t* shown;
    };
    const Case cases[] = {
        {com::Variant(object), u"Object"},  // no type information: the generic name
        {com::Variant::nothing(), u"Nothing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(descriptionOf([&] { zkhandler::RaiseInvalidCaseSelector(c.value); }),
                  u"Invalid case selector ("_s + QString::fromUtf16(c.shown) + u")."_s);
        EXPECT_EQ(descriptionOf([&] { zkhandler::RaiseInvalidArgument(u"Target"_s, c.value); }),
                  u"Invalid argument (Target = "_s + QString::fromUtf16(c.shown) + u")."_s);
    }
}

TEST_F(Zkhandler, CreateContextHandsOutAContextEvenWhenNoneCanBeCreated)
{
    // The fixture's binding creates no objects: the module's own context
    // stands in, pushes on the log and pops when released.
    auto context = zkhandler::CreateContext(u"kxdrv"_s, u"frmA"_s, u"cmd_Click"_s, true, true);
    ASSERT_TRUE(context);
    EXPECT_EQ(log->pushes, 1);
    EXPECT_EQ(context->ProblemCount(), 0);
    context = nullptr;
    EXPECT_EQ(log->pops, 1);
}

TEST_F(Zkhandler, PromoteCapturedRaisesWhatItCannotLog)
{
    struct Case {
        const char* what;
        bool withLog;
    };
    // With a log but no problem class, and with no log at all: the captured
    // error goes on instead of vanishing.
    for (const Case& c : {Case{"no problem class", true}, Case{"no log", false}}) {
        if (!c.withLog) {
            zkhandler::Component bare;
            bare.projectName = u"kxlib"_s;
            bare.major = 4;
            bare.revision = 2116;
            zkhandler::BindComponent(std::move(bare));
        }
        zkhandler::CapturedError captured;
        zkhandler::CaptureError(com::Error(9, u"bad"_s), captured, u"Utility", u"Main", 3);
        ASSERT_TRUE(captured.Log);
        try {
            zkhandler::PromoteCaptured(captured);
            ADD_FAILURE() << c.what;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), 9) << c.what;
            EXPECT_EQ(e.description(), u"bad"_s + kHeading + u"kxlib.Utility.Main.3  (4.0.2116)"_s) << c.what;
        }
    }
}

TEST_F(Zkhandler, SplitProgramContextNeedsTheWholeMarker)
{
    QString message, context;
    zkhandler::SplitProgramContext(u"Oops"_s + kHeading + u"a.b.c.1  (4.0.2116)\r\nx.y.z.2  (4.0.2116)"_s, message,
                                   context);
    EXPECT_EQ(message, u"Oops"_s);
    EXPECT_EQ(context, u"a.b.c.1  (4.0.2116)\r\nx.y.z.2  (4.0.2116)"_s);

    zkhandler::SplitProgramContext(u"No trail"_s, message, context);
    EXPECT_EQ(message, u"No trail"_s);
    EXPECT_EQ(context, QString());

    const QString oneBreak = u"Msg\r\nPROGRAM CONTEXT:\r\nline"_s;
    zkhandler::SplitProgramContext(oneBreak, message, context);
    EXPECT_EQ(message, oneBreak);
    EXPECT_EQ(context, QString());
    EXPECT_EQ(zkhandler::StripProgramContext(u"M"_s + kHeading + u"l"_s), u"M"_s);
}

TEST_F(Zkhandler, CaptureErrorMarksMainAndEventHandlersForLogging)
{
    struct Case {
        const char16_t* method;
        bool log;
    };
    const Case cases[] = {{u"Main", true},       {u"Main2", false},           {u"main", false},
                          {u"Load(File)", false}, {u"cmdGo_Click(x)", true}, {u"IFoo_Bar(x)", false}};
    for (const Case& c : cases) {
        zkhandler::CapturedError captured;
        zkhandler::CaptureError(com::Error(9, u"bad"_s, u"src"_s), captured, u"Workspace", c.method, 0);
        EXPECT_EQ(captured.Log, c.log) << QString::fromUtf16(c.method).toStdString();
        EXPECT_EQ(captured.LineNo, 1);
        EXPECT_EQ(captured.Description,
                  u"bad"_s + kHeading + u"kxlib.Workspace."_s + QString::fromUtf16(c.method) + u".1  (4.0.2116)"_s);
    }
}

TEST_F(Zkhandler, PromoteCapturedRaisesWithTheRollbackNote)
{
    zkhandler::CapturedError captured;
    zkhandler::CaptureError(com::Error(9, u"bad"_s, u"src"_s), captured, u"File", u"Commit", 5);
    captured.RollbackFailed = true;
    try {
        zkhandler::PromoteCaptured(captured);
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 9);
        EXPECT_EQ(e.source(), u"src"_s);
        EXPECT_TRUE(e.description().endsWith(
            u"kxlib.File.Commit.5  (4.0.2116)\r\nOne or more additional problems were encountered while "
            "attempting to roll back the operation."_s));
    }
}

TEST_F(Zkhandler, LogProblemSwallowsEveryFailureOfTheLog)
{
    bool retry = true;
    EXPECT_NO_THROW(zkhandler::LogProblem(nullptr, u"kxlib"_s, u"A"_s, u"B"_s, true, retry));
    EXPECT_TRUE(retry);
}

namespace {

// Records the probes the error module opens and closes.
class RecordingProfiler : public com::Object, public com::NoDispatch<kxlib::IProfiler> {
public:
    QStringList entered;
    int exits = 0;

    com::HRESULT QueryInterface(const com::IID& iid, void** ppv) override { return Object::QueryInterface(iid, ppv); }
    com::ULONG AddRef() override { return Object::AddRef(); }
    com::ULONG Release() override { return Object::Release(); }
    void Save() override {}
    void OnEnterProc(const QString& siteName) override { entered << siteName; }
    void OnExitProc() override { ++exits; }
    bool IsEnabled() override { return true; }
    void putIsEnabled(bool) override {}
    QString OutputPath() override { return {}; }
};

}  // namespace

TEST_F(Zkhandler, GuardOpensTheProbeExactlyWhileTheComponentProfiles)
{
    // A binding may give a flag, a function to ask, both (the flag decides)
    // or neither (never profiles); the binding in force when a guard runs
    // decides, and a change of the flag or the function's answer is seen
    // by the next guard.
    struct Case {
        const char* what;
        bool withFlag, withFunction;
    };
    const Case cases[] = {{"flag", true, false}, {"function", false, true}, {"both", true, true}, {"neither", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto profiler = com::make<RecordingProfiler>();
        std::atomic<bool> flag{false};
        bool answer = false;
        zkhandler::Component component;
        component.projectName = u"kxlib"_s;
        component.profiler = [profiler] { return com::ComPtr<kxlib::IProfiler>(profiler.get()); };
        if (c.withFlag) component.profilingFlag = &flag;
        // With both, the function answers the opposite: only the flag may decide.
        if (c.withFunction) component.profilingEnabled = [&] { return c.withFlag ? !flag.load() : answer; };
        zkhandler::BindComponent(std::move(component));
        const auto set = [&](bool on) {
            flag = on;
            answer = on;
        };
        const bool canProfile = c.withFlag || c.withFunction;

        zkhandler::guard(u"Search", u"Off", [] {});
        set(true);
        zkhandler::guard(u"Search", u"Execute", [&] { zkhandler::guard(u"Scanner", u"ReadValue", [] {}); });
        try {
            zkhandler::guard(u"Search", u"Fails", [] { throw com::Error(5, u"x"_s); });
        } catch (const com::Error&) {
        }
        set(false);
        zkhandler::guard(u"Search", u"OffAgain", [] {});

        const QStringList expected = canProfile ? QStringList{u"kxlib.Search.Execute"_s, u"kxlib.Scanner.ReadValue"_s,
                                                              u"kxlib.Search.Fails"_s}
                                                : QStringList{};
        EXPECT_EQ(profiler->entered, expected);
        EXPECT_EQ(profiler->exits, expected.size());

        // A new binding without either never profiles, whatever the old flag says.
        zkhandler::BindComponent({});
        set(true);
        zkhandler::guard(u"Search", u"Unbound", [] {});
        EXPECT_EQ(profiler->entered, expected);
    }
}

TEST(Zkwin32, ElapsedSecondsTakesTheLowHalfAsUnsigned)
{
    zkwin32::ScopedCounterSource counter([] { return int64_t(0); }, [] { return int64_t(1000); });
    const zkwin32::CounterReading start = zkwin32::MakeReading(0x7FFFFFF0LL);
    const zkwin32::CounterReading finish = zkwin32::MakeReading(0x80000010LL);  // low half reads negative
    EXPECT_LT(finish.LowPart, 0);
    EXPECT_DOUBLE_EQ(zkwin32::ElapsedSeconds(start, finish), 0.032);
    EXPECT_DOUBLE_EQ(zkwin32::ElapsedSeconds(finish, finish), 0.0);
    EXPECT_DOUBLE_EQ(zkwin32::ReadingValue(zkwin32::MakeReading(0x100000005LL)), 4294967301.0);
}

TEST(Zkwin32, IdentifiersLettersAndGuids)
{
    for (const char* ok : {"Orders2004", "Ärger", "x_1"}) EXPECT_TRUE(zkwin32::IsValidIdentifier(QString::fromUtf8(ok)));
    for (const char* bad : {"", "2nd", "_x", "a b", "a-b"}) EXPECT_FALSE(zkwin32::IsValidIdentifier(QString::fromUtf8(bad)));
    EXPECT_TRUE(zkwin32::IsLetter(QString::fromUtf8("ÿ")));
    EXPECT_FALSE(zkwin32::IsLetter(u"5"_s));
    EXPECT_TRUE(zkwin32::IsGuidString(u"{2d9d5f12-2473-4433-9032-8b3b5be07bcd}"_s));
    EXPECT_FALSE(zkwin32::IsGuidString(u"2D9D5F12-2473-4433-9032-8B3B5BE07BCD"_s));
    EXPECT_FALSE(zkwin32::IsGuidString(u" {2D9D5F12-2473-4433-9032-8B3B5BE07BCD}"_s));
}

TEST(Zkwin32, OpenUrlOpensOnlyWebAndMailAddresses)
{
    QTemporaryDir registry;
    qputenv("KESTRIX_REGISTRY", registry.path().toLocal8Bit());
    QStringList opened, shown;
    std::optional<zkwin32::ScopedUrlOpener> opener;
    opener.emplace([&](const QUrl& u) {
        opened << u.toString();
        return true;
    });
    ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
        shown << q.text;
        EXPECT_EQ(q.title, u"Kestrix"_s);
        return ui::ModalAnswer{ui::vbOK, {}, 0};
    });
    zkwin32::OpenURL(u"https://www.example.com/support"_s);
    zkwin32::OpenURL(u"mailto:support@example.com"_s);
    zkwin32::OpenURL(u"file:///etc/passwd"_s);
    zkwin32::OpenURL(u"javascript:alert(1)"_s);
    zkwin32::OpenURL(u"/usr/bin/xterm"_s);
    EXPECT_EQ(opened, QStringList({u"https://www.example.com/support"_s, u"mailto:support@example.com"_s}));
    EXPECT_EQ(shown, QStringList(3, u"Couldn't open your web browser."_s));

    // A handler that fails is reported the same way.
    shown.clear();
    opener.reset();
    zkwin32::ScopedUrlOpener failing([](const QUrl&) { return false; });
    zkwin32::OpenURL(u"http://example.com"_s);
    EXPECT_EQ(shown, QStringList{u"Couldn't open your web browser."_s});
}

TEST(Zkwin32, ShowHelpFileReportsMissingAndUnknownFiles)
{
    QTemporaryDir registry, folder;
    qputenv("KESTRIX_REGISTRY", registry.path().toLocal8Bit());
    QStringList opened, shown;
    zkwin32::ScopedUrlOpener opener([&](const QUrl& u) {
        opened << u.toLocalFile();
        return true;
    });
    ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
        shown << q.text;
        return ui::ModalAnswer{ui::vbOK, {}, 0};
    });
    const QString missing = folder.path() + u"/none.CHM"_s;
    // A help file that is not at its path is looked up by name in the
    // platform's list of help files.
    QDir(folder.path()).mkpath(u"registered"_s);
    QFile(folder.path() + u"/registered/known.chm"_s).open(QIODevice::WriteOnly);
    reg::writeString(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\HTML Help"_s, u"known.chm"_s,
                     folder.path() + u"/registered"_s);
    zkwin32::ShowHelpFile(folder.path() + u"/elsewhere/known.chm"_s, 0);
    EXPECT_EQ(opened, QStringList{folder.path() + u"/registered/known.chm"_s});
    opened.clear();

    zkwin32::ShowHelpFile(missing, 3);
    zkwin32::ShowHelpFile(folder.path() + u"/notes.txt"_s, 0);
    EXPECT_EQ(shown, QStringList({u"Couldn't find help file "_s + missing + u"."_s,
                                  u"Don't know how to open help file "_s + folder.path() + u"/notes.txt."_s}));

    // A help set (a folder of pages) opens at the topic's page, or its start page.
    QDir(folder.path()).mkpath(u"guide.chm"_s);
    const QString set = folder.path() + u"/guide.chm"_s;
    QFile(set + u"/topic15.html"_s).open(QIODevice::WriteOnly);
    zkwin32::ShowHelpFile(set, 15);
    zkwin32::ShowHelpFile(set, 0);
    EXPECT_EQ(opened, QStringList({set + u"/topic15.html"_s, set + u"/index.html"_s}));
}

TEST(Zkwin32, AFailedViewerCheckDropsOnlyHelpSetRequests)
{
    QTemporaryDir registry, folder;
    qputenv("KESTRIX_REGISTRY", registry.path().toLocal8Bit());
    QStringList shown;
    ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
        shown << q.text;
        return ui::ModalAnswer{ui::vbOK, {}, 0};
    });
    int checks = 0;
    zkwin32::SetHelpViewerCheck([&] {
        ++checks;
        return false;
    });
    zkwin32::ShowHelpFile(folder.path() + u"/missing.chm"_s, 1);  // dropped: no message
    zkwin32::ShowHelpFile(folder.path() + u"/missing.hlp"_s, 1);  // not a help set: no check
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(shown, QStringList{u"Couldn't find help file "_s + folder.path() + u"/missing.hlp."_s});

    zkwin32::SetHelpViewerCheck([&] { return ++checks > 0; });
    zkwin32::ShowHelpFile(folder.path() + u"/missing.chm"_s, 1);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(shown.size(), 2);
    zkwin32::SetHelpViewerCheck({});
}
