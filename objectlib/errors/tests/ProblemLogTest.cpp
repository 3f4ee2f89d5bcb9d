// The problem log: contexts, entries, alerts, run-time errors, texts and
// the HTML log.

#include <basics/WorkspaceServices.h>
#include <com/NoDispatch.h>
#include "ErrorsFixture.h"

#include <errors/ProblemAlert.h>
#include <errors/Profiler.h>
#include <errors/prbRuntimeError.h>

#include <QFile>
#include <QLocale>

using namespace Qt::StringLiterals;
using kxtest::ScriptedAlert;

namespace {

// Exercises the problem log through its public calls and checks what it keeps, shows and writes.
// Problems come either from runtimeProblem, which builds real run-time errors that the log can
// clone, or from FakeProblem, which fails at a chosen point. A problem given to Add goes to the
// alert, whose answer decides whether it is stored, retried or raised, and stored problems then
// appear in the entries, the text and the HTML file. The context on top of the log's stack governs
// alerts and logging and supplies the outer context of an entry, so many tests push or pop
// contexts first.
com::ComPtr<kxlib::IProblem> runtimeProblem(const QString& proc, int32_t line, const QString& message = u"boom"_s)
{
    auto p = kxlib::make<kxlib::prbRuntimeError>();
    p->Initialize(13, message, QString(), 0, u"kxlib"_s, u"Search"_s, proc, line);
    return com::ComPtr<kxlib::IProblem>(static_cast<kxlib::IProblem*>(p.get()));
}

// A problem class that cannot be cloned (no class id) or whose members fail.
class FakeProblem : public com::Object, public com::NoDispatch<kxlib::IProblem> {
public:
    QString task = u"Fake(1)"_s;
    // Makes Task raise error 91, so the log cannot obtain a key for the problem.
    bool taskFails = false;
    // Makes Description raise error 5 while Task still works, so the key is readable but the text
    // is not.
    bool descriptionFails = false;
    com::CLSID classId;  // answered through IPersist when not null

    // Both bases declare these three methods. Forwarding them to Object leaves one reference
    // count, whichever interface the problem is held through.
    com::HRESULT QueryInterface(const com::IID& iid, void** ppv) override { return Object::QueryInterface(iid, ppv); }
    com::ULONG AddRef() override { return Object::AddRef(); }
    com::ULONG Release() override { return Object::Release(); }
    // A single empty parameter. The clone test relies on prbRuntimeError rejecting this list in
    // its SetParameters.
    void GetParameters(QStringList& p) override { p = {QString()}; }
    void SetParameters(const QStringList&) override {}
    QString Task() override
    {
        if (taskFails) throw com::Error(91, u"Object variable not set"_s);
        return task;
    }
    QString Description() override
    {
        if (descriptionFails) throw com::Error(5, u"Invalid procedure call"_s);
        return u"A fake problem."_s;
    }
    com::ComPtr<kxlib::ISolutions> Solutions() override { return {}; }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == kxlib::IProblem::iid()) return static_cast<kxlib::IProblem*>(this);
        // With a null class id the request for IPersist falls through to Object, and the log then
        // reports that the class ID could not be determined.
        if (iid == com::IPersist::iid() && !classId.isNull()) return &persist;
        return Object::queryInterface(iid);
    }

private:
    // Answers IPersist on behalf of the enclosing problem. Its reference counting and interface
    // queries go to the owner, so holding this interface keeps the whole problem alive and leads
    // back to IProblem.
    struct Persist : com::IPersist {
        // A plain pointer, because this struct is a member of its owner; a counted reference would
        // be a cycle that kept the problem alive forever.
        FakeProblem* owner;
        explicit Persist(FakeProblem* o) : owner(o) {}
        com::HRESULT QueryInterface(const com::IID& iid, void** ppv) override { return owner->QueryInterface(iid, ppv); }
        com::ULONG AddRef() override { return owner->AddRef(); }
        com::ULONG Release() override { return owner->Release(); }
        com::HRESULT GetClassID(com::CLSID* id) override
        {
            *id = owner->classId;
            return com::S_OK;
        }
    } persist{this};
};

class ProblemLogTest : public kxtest::ErrorsTest {
protected:
    // For tests that do not look at the retry flag: retrying is not offered and the flag is
    // dropped. The fixture's alert still takes part, so its current choice decides whether the
    // problem is stored.
    void add(const com::ComPtr<kxlib::IProblem>& p, const QString& inner = u"kxlib.Search.Execute"_s)
    {
        bool retry = false;
        log->Add(p.get(), inner, false, retry);
    }
};

}  // namespace

TEST_F(ProblemLogTest, AFreshLogHasTheOuterContextWithAlertsAndLoggingOn)
{
    EXPECT_EQ(log->Depth(), 1);
    EXPECT_EQ(log->Capacity(), 32);
    EXPECT_EQ(log->Count(), 0);
    EXPECT_FALSE(log->LastProblem());
    EXPECT_TRUE(log->Alerts());
    EXPECT_TRUE(log->Logging());
    // Only an alert answered with OK lets the problem be stored, and the next check needs an entry
    // at position 0.
    alert->choice = ScriptedAlert::OK;
    add(runtimeProblem(u"Execute"_s, 1));
    // The initial context names no component, module or procedure, so each of the three parts
    // reads as a question mark.
    EXPECT_EQ(log->Item(com::Variant::i4(0))->OuterContext(), u"?.?.?"_s);
}

TEST_F(ProblemLogTest, PushingPastTheCapacityGrowsItAndKeepsTheFirstContext)
{
    // PushContext returns the new depth. The log starts at depth 1, so the first push returns 2,
    // and the push that returns 33 is the first that does not fit in 32 places.
    for (int i = 2; i <= 33; ++i) EXPECT_EQ(log->PushContext(u"L"_s, u"M"_s, u"P%1"_s.arg(i), i % 2, true), i);
    EXPECT_EQ(log->Capacity(), 64);
    // Takes off the 32 contexts pushed above, leaving the initial one on top. The entry added next
    // shows whether that context survived the growth.
    for (int i = 0; i < 32; ++i) log->PopContext();
    add(runtimeProblem(u"Execute"_s, 1));
    EXPECT_EQ(log->LastProblem()->OuterContext(), u"?.?.?"_s);
}

TEST_F(ProblemLogTest, AnUnpairedPopDoesNotBreakLaterLogging)
{
    // This pop removes the initial context and the next one meets an empty stack. The depth must
    // stop at 0, or the push at the end would not return 1.
    log->PopContext();
    log->PopContext();  // one more than pushed
    EXPECT_EQ(log->Depth(), 0);
    try {
        // Reading the setting needs a context on the stack, so it raises on an empty one, whereas
        // Add falls back to defaults.
        log->Alerts();
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), -32767);
        EXPECT_TRUE(e.description().startsWith(
            u"The problem context stack is empty. Call CreateContext in the outermost event handler."_s));
    }
    // Problems are still received (alerts and logging on, no outer context).
    add(runtimeProblem(u"Execute"_s, 1));
    EXPECT_EQ(log->Count(), 1);
    EXPECT_EQ(alert->shown, 1);
    EXPECT_EQ(log->LastProblem()->OuterContext(), QString());
    // And a new push brings the stack back.
    EXPECT_EQ(log->PushContext(u"kxlib"_s, u"frmA"_s, u"cmd_Click"_s, true, true), 1);
    EXPECT_TRUE(log->Logging());
}

TEST_F(ProblemLogTest, RepeatedTaskKeysAreCountedOnOneEntryWhateverTheirCase)
{
    // Kept in a variable so that its identity can be compared with the stored problem further
    // down.
    auto first = runtimeProblem(u"Execute"_s, 37, u"first"_s);
    add(first);
    add(runtimeProblem(u"EXECUTE"_s, 37, u"second"_s));
    // The third occurrence arrives under a new outer context and with another inner one, which
    // shows that a repeat overwrites both in the entry.
    log->PushContext(u"kxlib"_s, u"frmSearch"_s, u"cmdStart_Click"_s, true, true);
    add(runtimeProblem(u"execute"_s, 37, u"third"_s), u"kxlib.Search.Run"_s);

    ASSERT_EQ(log->Count(), 1);
    // The lookup ignores case as well: this spelling matches none of the three that were added.
    auto entry = log->Item(u"executestatement(KXLIB.search.EXECUTE.37)"_s);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->OccurrenceCount(), 3);
    // The entry takes the text of the latest occurrence and appends the count, so the earlier two
    // messages are gone.
    EXPECT_TRUE(entry->Description().contains(u"third\r\n\r\nThis problem was encountered 3 times."_s));
    EXPECT_EQ(entry->OuterContext(), u"kxlib.frmSearch.cmdStart_Click"_s);
    EXPECT_EQ(entry->InnerContext(), u"kxlib.Search.Run"_s);
    // The log keeps a clone made by class id, not the object it was given.
    EXPECT_FALSE(com::sameObject(entry->Problem().get(), first.get()));
    EXPECT_EQ(log->LastProblem().get(), entry.get());
}

TEST_F(ProblemLogTest, LoggingOffKeepsNewKeysOutButCountsKnownOnes)
{
    add(runtimeProblem(u"Known"_s, 1));
    // The last argument switches logging off for this context only, while alerts stay on. The
    // returned depth also identifies the context when its problems are counted below.
    const int32_t ctx = log->PushContext(u"kxlib"_s, u"frmA"_s, u"cmd_Click"_s, true, false);
    add(runtimeProblem(u"New"_s, 2));
    EXPECT_EQ(log->Count(), 1);
    // The refused problem is still reported as the last one, although it has no entry in the log.
    ASSERT_TRUE(log->LastProblem());
    EXPECT_TRUE(log->LastProblem()->Task().contains(u"New"_s));
    add(runtimeProblem(u"Known"_s, 1));
    EXPECT_EQ(log->Item(com::Variant::i4(0))->OccurrenceCount(), 2);
    // Neither the refused problem nor the repeat of a known one adds to this context's count.
    EXPECT_EQ(log->ContextProblemCount(ctx), 0);
}

TEST_F(ProblemLogTest, AlertChoicesOkRetryAndAbort)
{
    struct Case {
        ScriptedAlert::Choice choice;
        bool stored;
        bool retry;
        bool raises;
    };
    // Each row gives the answer, then whether the problem is stored, whether retry is set and
    // whether Add raises. Only OK stores; Retry and Abort leave the log empty.
    const Case cases[] = {{ScriptedAlert::OK, true, false, false},
                          {ScriptedAlert::Retry, false, true, false},
                          {ScriptedAlert::Abort, false, false, true}};
    int line = 1;
    for (const Case& c : cases) {
        // Starts each case from an empty log, so the count at the end reflects this answer alone.
        log->Clear();
        alert->choice = c.choice;
        bool retry = false;
        bool raised = false;
        try {
            log->Add(runtimeProblem(u"Run"_s, line++, u"msg"_s).get(), u"kxlib.Search.Run"_s, true, retry);
        } catch (const com::Error& e) {
            raised = true;
            EXPECT_EQ(e.number(), -32767);
            // The raised text carries a marker in front of the problem's own message.
            // LogRuntimeError recognises that marker and shows no message for such an error.
            EXPECT_TRUE(e.description().startsWith(u"<DIAG>Run-time error 13: msg"_s));
        }
        EXPECT_EQ(raised, c.raises);
        EXPECT_EQ(retry, c.retry);
        EXPECT_EQ(log->Count(), c.stored ? 1 : 0);
    }
}

TEST_F(ProblemLogTest, AlertsOffShowNothingAndLeaveRetryAlone)
{
    log->putAlerts(false);
    // Starts as true so that an Add which reset the flag without asking anyone would be noticed.
    bool retry = true;
    log->Add(runtimeProblem(u"Run"_s, 1).get(), u"x"_s, true, retry);
    EXPECT_EQ(alert->shown, 0);
    EXPECT_TRUE(retry);
    // Run-time errors obey the same setting: no message appears, yet the error is stored, which
    // brings the count to 2.
    log->LogRuntimeError(5, u"quiet"_s, {}, 0, u"kxlib"_s, u"A"_s, u"B"_s, 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(log->Count(), 2);
}

TEST_F(ProblemLogTest, NoSecondAlertWhileOneIsShowing)
{
    // Adds a second problem while the first alert is still open. It must be stored without a
    // question, giving one alert and two entries.
    alert->whileShown = [this] {
        alert->whileShown = nullptr;
        add(runtimeProblem(u"Inner"_s, 2));
    };
    add(runtimeProblem(u"Outer"_s, 1));
    EXPECT_EQ(alert->shown, 1);
    EXPECT_EQ(log->Count(), 2);
}

TEST_F(ProblemLogTest, UnloggableProblemsBecomeTheSingleLogErrorEntry)
{
    auto empty = com::make<FakeProblem>();
    // An empty task leaves the log without a key for the problem, so it records its own failure
    // instead.
    empty->task.clear();
    add(com::ComPtr<kxlib::IProblem>(empty.get()), u"kxlib.A.B"_s);
    // The key is the bare word, while the task adds the inner context in parentheses. Since the
    // key is the same for every such failure, the log holds at most one of these entries.
    auto entry = log->Item(u"LogError"_s);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Task(), u"LogError(kxlib.A.B)"_s);
    EXPECT_TRUE(entry->Description().startsWith(
        u"Kestrix was unable to add an problem to the problem log because the problem object's Task property "
        "returned a zero-length string."_s));

    // No class id: the latest failure replaces the earlier one.
    add(com::ComPtr<kxlib::IProblem>(com::make<FakeProblem>().get()), u"kxlib.C.D"_s);
    EXPECT_EQ(log->Count(), 1);
    entry = log->Item(u"LogError"_s);
    EXPECT_EQ(entry->Task(), u"LogError(kxlib.C.D)"_s);
    EXPECT_TRUE(entry->Description().contains(u"the class ID (CLSID) of the problem object could not be determined."_s));

    auto failing = com::make<FakeProblem>();
    failing->taskFails = true;
    add(com::ComPtr<kxlib::IProblem>(failing.get()));
    EXPECT_TRUE(log->Item(u"LogError"_s)->Description().contains(
        u"Task property could not be read due to run-time error 91: Object variable not set."_s));
}

TEST_F(ProblemLogTest, AProblemThatCannotBeClonedIsRecordedWithItsReason)
{
    struct Case {
        QString clsid;
        const char16_t* reason;
    };
    // Both cases supply a class id, so they get past the check that fails without one. The first
    // stops when the clone is created, the second when the clone receives its parameters.
    const Case cases[] = {
        // A class id that names no class anywhere.
        {u"{6A0F3C11-1B0C-4D0E-9E2A-55C1D1A0B0F1}"_s,
         u"the problem object could not be clone, probably because its Instancing is not Multiuse."},
        // A class of the library whose parameters the problem does not fill.
        {kxlib::prbRuntimeError::classId().toString(),
         u"the problem object's SetParameters method failed due to run-time error -32751: Invalid argument (p = 1)."},
    };
    for (const Case& c : cases) {
        auto fake = com::make<FakeProblem>();
        fake->classId = com::GUID::fromString(c.clsid);
        add(com::ComPtr<kxlib::IProblem>(fake.get()), u"kxlib.A.B"_s);
        auto entry = log->Item(u"LogError"_s);
        ASSERT_TRUE(entry);
        EXPECT_TRUE(entry->Description().startsWith(
            u"Kestrix was unable to add an problem to the problem log because "_s + QString::fromUtf16(c.reason)))
            << entry->Description().toStdString();
        // The log is not cleared between the cases, so a count of 1 also shows that the second
        // failure replaced the first.
        EXPECT_EQ(log->Count(), 1);
        EXPECT_FALSE(log->Item(u"Fake(1)"_s));
    }
}

TEST_F(ProblemLogTest, TheContextAccessorsLeaveTheLineToTheirCaller)
{
    // Empties the stack so that reading the setting below has an error to raise.
    log->PopContext();
    // The accessor has no handler of its own: the caller's context line
    // carries the caller's line, not one of the log's source.
    int line = 0;
    try {
        // The guarded call must stay on the very next line, because the expected text is built
        // from this number.
        line = __LINE__ + 1;
        // The guard adds the module, procedure and line to the error's description as it passes
        // through. The accessor must add none of its own, or the description would end
        // differently.
        zkhandler::guard(u"frmA", u"Refresh", [&] { (void)log->Alerts(); });
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), -32767);
        EXPECT_TRUE(e.description().endsWith(u"\r\nkxlib.frmA.Refresh.%1  (4.0.2116)"_s.arg(line)))
            << e.description().toStdString();
    }
}

TEST_F(ProblemLogTest, SuppressorsRefuseAMissingLog)
{
    auto alerts = kxlib::createObject(u"AlertSuppressor"_s).as<kxlib::IAlertSuppressor>();
    auto logging = kxlib::createObject(u"LoggingSuppressor"_s).as<kxlib::ILoggingSuppressor>();
    ASSERT_TRUE(alerts && logging);
    // The refused call leaves the suppressor unbound, which the release below depends on.
    EXPECT_THROW(alerts->Initialize(nullptr), com::Error);
    EXPECT_THROW(logging->Initialize(nullptr), com::Error);
    alerts = nullptr;  // released unbound: nothing to restore
    logging = nullptr;
    EXPECT_TRUE(log->Alerts());
    EXPECT_TRUE(log->Logging());
}

TEST_F(ProblemLogTest, AnAlertThatCannotReadTheProblemStoresNothing)
{
    auto bad = com::make<FakeProblem>();
    bad->descriptionFails = true;
    bool retry = false;
    // A failing Description leaves Add as an error, unlike a failing Task, which turns into a
    // LogError entry.
    EXPECT_THROW(log->Add(bad.get(), u"x"_s, false, retry), com::Error);
    EXPECT_EQ(log->Count(), 0);
}

TEST_F(ProblemLogTest, RuntimeErrorsAreStoredAndShownWithTheLogNote)
{
    log->PushContext(u"kxlib"_s, u"frmSearch"_s, u"cmdStart_Click"_s, true, true);
    // Component, class and procedure form the inner context, and the line is added to them for the
    // key.
    log->LogRuntimeError(-5, u"Bad thing"_s, {}, 0, u"kxlib"_s, u"Search"_s, u"Execute"_s, 37);
    auto entry = log->Item(u"ExecuteStatement(kxlib.Search.Execute.37)"_s);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->InnerContext(), u"kxlib.Search.Execute"_s);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"Run-time error -5: Bad thing\r\n\r\nPROGRAM CONTEXT:\r\nkxlib.Search.Execute\r\n"
                                       "kxlib.frmSearch.cmdStart_Click"_s));
    // The closing note is expected because logging is on in the context pushed above.
    EXPECT_TRUE(messages[0].endsWith(u"\r\n\r\nA copy of this message has been added to the problem log."_s));
    EXPECT_EQ(titles, QStringList{u"Kestrix 4.0 (SR-1)"_s});  // the product's title

    log->LogRuntimeError(-5, u"<DIAG>aborted"_s, {}, 0, u"kxlib"_s, u"Search"_s, u"Execute"_s, 38);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(log->Count(), 2);
}

TEST_F(ProblemLogTest, ItemAndRemoveIgnoreUnknownIndexes)
{
    add(runtimeProblem(u"Run"_s, 1));
    EXPECT_FALSE(log->Item(u"nothing"_s));
    // Positions start at 0, so with one entry this is the first position past the end.
    EXPECT_FALSE(log->Item(com::Variant::i4(1)));
    log->Remove(u"nothing"_s);
    log->Remove(com::Variant::i4(5));
    EXPECT_EQ(log->Count(), 1);
    log->Remove(com::Variant::i4(0));
    EXPECT_EQ(log->Count(), 0);
}

TEST_F(ProblemLogTest, SummaryAndTextListEntriesInKeyOrder)
{
    EXPECT_EQ(log->Summary(), QString());
    EXPECT_EQ(log->Text(), QString());
    // Added in reverse of the expected order. Ordering by character code would put the capital B
    // before the small a, so the result also shows that case is ignored.
    add(runtimeProblem(u"Beta"_s, 2));
    add(runtimeProblem(u"alpha"_s, 1));
    EXPECT_EQ(log->Summary(), u"ExecuteStatement(kxlib.Search.alpha.1)\r\nExecuteStatement(kxlib.Search.Beta.2)"_s);
    const QString text = log->Text();
    // The separator stands between entries only, so two entries split into exactly two parts.
    const QStringList parts = text.split(u"\r\n--------------------\r\n"_s);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(parts[0].startsWith(u"ExecuteStatement(kxlib.Search.alpha.1)\r\nRun-time error 13: boom"_s));
    EXPECT_TRUE(parts[1].endsWith(u"kxlib.Search.Execute\r\n?.?.?"_s));
}

TEST_F(ProblemLogTest, SaveAsWritesTheFactsAndEscapesEveryEntry)
{
    // Holds the four characters that HTML needs escaped, plus a line break that must become a BR
    // tag.
    add(runtimeProblem(u"Run"_s, 1, u"a < b & \"c\" > d\r\nnext"_s));
    const QString path = home.path() + u"/log.htm"_s;
    log->SaveAs(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(html.startsWith(u"<HTML>\r\n<HEAD><TITLE>Kestrix Diagnostics</TITLE></HEAD>\r\n"
                                "<BODY><FONT FACE=\"Arial\">\r\n<H1>Kestrix Problem Log</H1>\r\n"
                                "<TABLE BORDER=0 CELLPADDING=2>\r\n<TR>\r\n<TD VALIGN=TOP>Date:</TD>\r\n"_s));
    // The version is checked with its value; the other labels are checked alone because their
    // values depend on the machine.
    for (const char* label : {"Version:</TD>\r\n<TD VALIGN=TOP>4.0.2116</TD>", "Processor Type:", "Processor Count:",
                              "Total Memory:", "Total RAM:", "Available Memory:", "Available RAM:", "OS Name:",
                              "OS Platform:", "OS Version:", "System Directory:", "CPU Speed Factor:",
                              "Memory Speed Factor:", "Disk Speed Factor:"})
        EXPECT_TRUE(html.contains(QString::fromLatin1(label))) << label;
    EXPECT_TRUE(html.contains(u"<HR><P><FONT COLOR=#0000FF SIZE=+1><B>ExecuteStatement(kxlib.Search.Run.1)</B></FONT></P>"_s));
    // The blank line in front of the context heading becomes two BR tags in a row.
    EXPECT_TRUE(html.contains(u"<P>Run-time error 13: a &lt; b &amp; &quot;c&quot; &gt; d<BR>next<BR><BR>PROGRAM CONTEXT:"_s));
    EXPECT_TRUE(html.endsWith(u"</FONT></BODY></HTML>\r\n"_s));
}

TEST_F(ProblemLogTest, TheRealAlertAsksThroughTheModalBroker)
{
    // The message-box alert of the product, not the fixture's scripted one:
    // the question reaches the broker, whose answer decides Retry and Abort.
    root().set<kxlib::ProblemAlert::FactorySlot>([] { return std::unique_ptr<kxlib::ProblemAlert>(
                                             std::make_unique<kxlib::MessageBoxProblemAlert>()); });
    // In diagnostic mode the question offers Abort, Retry and Ignore even when retrying is not
    // possible. The fifth row covers that: the answer is Retry, but the flag must stay false.
    const struct {
        bool diagnostic;
        bool canRetry;
        int answer;
        int buttons;  // the buttons the question offers
        bool retry;
        bool raises;  // Abort ends the call with the log's error
    } cases[] = {
        {false, false, ui::vbOK, ui::vbOKOnly, false, false},
        {false, true, ui::vbRetry, ui::vbRetryCancel, true, false},
        {false, true, ui::vbCancel, ui::vbRetryCancel, false, false},
        {true, true, ui::vbRetry, ui::vbAbortRetryIgnore, true, false},
        {true, false, ui::vbRetry, ui::vbAbortRetryIgnore, false, false},
        {true, true, ui::vbAbort, ui::vbAbortRetryIgnore, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "diagnostic " << c.diagnostic << ", retry " << c.canRetry << ", answer "
                                        << c.answer);
        kxlib::Utility::SetDiagnosticMode(c.diagnostic);
        ui::ModalQuestion asked;
        // Answers for the product's message box and copies the question, so that it can be checked
        // after Add has returned or raised.
        ui::ModalBroker::Scoped answer([&](const ui::ModalQuestion& q) {
            asked = q;
            return ui::ModalAnswer{c.answer, {}, 0};
        });
        bool retry = false;
        bool raised = false;
        try {
            log->Add(runtimeProblem(u"Run"_s, 7, u"Disk full."_s).get(), u"kxlib.Search.Run"_s, c.canRetry, retry);
        } catch (const com::Error& e) {
            raised = true;
            EXPECT_EQ(e.number(), zkhandler::kErrProblemLog);
        }
        EXPECT_EQ(asked.kind, ui::ModalKind::MessageBox);
        EXPECT_EQ(asked.title, u"Problem Alert"_s);
        // The low four bits of a message box style hold the button set; the icon and other options
        // lie above them and are masked off.
        EXPECT_EQ(asked.style & 0xF, c.buttons);
        EXPECT_TRUE(asked.text.contains(u"Disk full."_s)) << asked.text.toStdString();
        EXPECT_EQ(retry, c.retry);
        EXPECT_EQ(raised, c.raises);
    }
    // The scripted alert was replaced in the factory slot, so it must not have been asked at all.
    EXPECT_EQ(alert->shown, 0);
}

TEST_F(ProblemLogTest, SaveAsOnAFullDiskRaisesAndKeepsTheFileThatWasThere)
{
    const QString path = home.path() + u"/log.htm"_s;
    {
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("the earlier log");
    }
    add(runtimeProblem(u"Run"_s, 3));
    {
        // The limit lasts for this block only, so it no longer applies when the file is read back.
        kxtest::FileSizeLimit full(0);
        EXPECT_THROW(log->SaveAs(path), com::Error);
    }
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The old content must be intact, so SaveAs may not empty the target before the new content
    // has been written in full.
    EXPECT_EQ(after.readAll(), QByteArray("the earlier log"));
}

TEST_F(ProblemLogTest, SaveAsRunsUnderItsProfilingProbe)
{
    // Profiling is on only around the one SaveAs call, so the single invocation counted below
    // belongs to it.
    kxlib::Utility::SetProfilingEnabled(true);
    log->SaveAs(home.path() + u"/probed.htm"_s);
    kxlib::Utility::SetProfilingEnabled(false);
    auto* profiler = dynamic_cast<kxlib::Profiler*>(kxlib::Utility::Profiler().get());
    ASSERT_NE(profiler, nullptr);
    auto profile = profiler->ProfileOf(u"kxlib.ProblemLog.SaveAs"_s);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->InvocationCount(), 1);
    // A depth of 0 shows that the probe was closed again when SaveAs returned.
    EXPECT_EQ(profiler->Depth(), 0);
}

TEST_F(ProblemLogTest, SaveAsOfAnEmptyLogWritesTheTableAndNoEntries)
{
    const QString path = home.path() + u"/empty.htm"_s;
    log->SaveAs(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromLatin1(f.readAll());
    // One row for the date and one for each of the fourteen labels checked in the test with an
    // entry.
    EXPECT_EQ(html.count(u"<TR>"_s), 15);
    EXPECT_TRUE(html.endsWith(u"</TR>\r\n</TABLE>\r\n</FONT></BODY></HTML>\r\n"_s));
    EXPECT_FALSE(html.contains(u"<HR>"_s));
}

TEST_F(ProblemLogTest, SaveAsKeepsCharactersBeyondTheEightBitRange)
{
    // Three cases: a letter that fits in one byte, one beyond that range, and one that takes two
    // UTF-16 units.
    add(runtimeProblem(u"Run"_s, 1, u"Datei \u00C4rger \u03A9 \U0001F600"_s));
    const QString path = home.path() + u"/log.htm"_s;
    log->SaveAs(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray html = f.readAll();
    // The bytes are compared undecoded. U+00C4 stays the byte C4, U+03A9 becomes reference 937,
    // and the surrogate pair of U+1F600 is joined into the single reference 128512.
    EXPECT_TRUE(html.contains("Datei \xC4rger &#937; &#128512;")) << html.toStdString();
}

TEST_F(ProblemLogTest, SaveAsToAnUnwritablePlaceShowsAndRaisesTheError)
{
    try {
        log->SaveAs(home.path() + u"/missing/folder/log.htm"_s);
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_TRUE(e.description().contains(u"kxlib.ProblemLog.SaveAs."_s));
    }
    // The error is shown once by the log and also raised to the caller.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(u"PROGRAM CONTEXT:"_s));
}

// The library creates its own objects by class name without regard to case
// and by class id; an unknown name is "Class not registered".
TEST_F(ProblemLogTest, LibraryObjectsAreCreatedByNameOrClassId)
{
    for (const QString& name : {u"AlertSuppressor"_s, u"alertsuppressor"_s, u"ALERTSUPPRESSOR"_s})
        EXPECT_TRUE(kxlib::createObject(name).as<kxlib::IAlertSuppressor>()) << name.toStdString();
    try {
        kxlib::createObject(u"NoSuchClass"_s);
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::REGDB_E_CLASSNOTREG);
    }
    EXPECT_TRUE(kxlib::createInstance(kxlib::prbRuntimeError::classId()).as<kxlib::IProblem>());
    // An unknown class id gives a null pointer, whereas an unknown name raises an error.
    EXPECT_FALSE(kxlib::createInstance(com::GUID::fromString(u"{00000000-0000-0000-0000-00000000ABCD}"_s)));
}
