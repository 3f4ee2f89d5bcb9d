// The eight solutions over an in-memory workspace of interfaces.

#include "SolutionFakes.h"

#include <basics/WorkspaceServices.h>
#include <problems/ObjectProblems.h>
#include <problems/RepairSolutions.h>
#include <problems/SupportSolutions.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using kxlib::make;
using SolutionPtr = com::ComPtr<kxlib::ISolution>;

// Builds a solution of type T the way its raisers do, through Initialize rather than a
// constructor, and hands it out as the ISolution interface. Tests therefore use just Name,
// Description, CanImplement and Implement, whatever T is.
template <class T, class... A>
SolutionPtr solution(A&&... args)
{
    auto s = make<T>();
    s->Initialize(std::forward<A>(args)...);
    return SolutionPtr(static_cast<kxlib::ISolution*>(s.get()));
}

// The fakes and the recorders that the tests read (interfaces, messages, styles, titles, opened,
// script, classIds) are inherited; this class adds one known interface and two ways to look at its
// properties.
class Solutions : public kxtest::SolutionsTest {
protected:
    // The base set-up has to run first, because acc() adds its interface to the inherited list.
    void SetUp() override
    {
        SolutionsTest::SetUp();
        acc();
    }
    // Interface "Acc" with class "Form" holding "Caption" and "Controls".
    kxtest::FakeInterface& acc()
    {
        // The interface is added only when the list is empty. A test can thus clear the list and
        // call acc() again to get a fresh interface with both properties; references taken before
        // the clearing must not be used afterwards. Interfaces added later, such as "New" in the
        // wizard test, come behind this one, so front() keeps returning "Acc".
        if (interfaces->items.empty()) interfaces->add(u"Acc"_s).addClass(u"Form"_s, {u"Caption"_s, u"Controls"_s});
        return *interfaces->items.front();
    }
    // Finds a property by name in the first class of "Acc" and returns the live fake. An unknown
    // name throws, which fails the test with a message instead of handing out an invalid
    // reference; use hasProperty() where absence is a legitimate result.
    kxtest::FakeProperty& property(const QString& name)
    {
        for (const auto& p : acc().classes->items.front()->properties->items)
            if (p->name == name) return *p;
        throw std::logic_error("no such property");
    }
    bool hasProperty(const QString& name)
    {
        for (const auto& p : acc().classes->items.front()->properties->items)
            if (p->name == name) return true;
        return false;
    }
};

// Runs f and returns the number of the com::Error it raises, or 0 when it returns normally. Other
// exception types pass through. Because 0 stands for "no error", compare the result with a
// specific error constant.
int32_t errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const com::Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

// Every message stands under the product's title with the exclamation
// icon and an OK button; nothing is saved.
TEST_F(Solutions, WhatIsMissingIsReportedAndNothingChanges)
{
    // Each row gives a solution whose target is missing at one level: interface, class, property
    // or support contact. The wording differs by solution: the base index solution names the class
    // as 'Report' in interface 'Acc', the others as 'Acc.Report'. A missing property has no row
    // for solDeleteProperty, since that solution treats it as success.
    const struct {
        const char* what;
        std::function<SolutionPtr()> make;
        QString message;
    } cases[] = {
        {"interface", [] { return solution<kxlib::solDeleteProperty>(u"Nope"_s, u"Form"_s, u"Caption"_s); },
         u"Interface 'Nope' not found in current configuration."_s},
        {"empty interface name", [] { return solution<kxlib::SolMarkAsBenign>(QString(), u"Form"_s, u"Caption"_s, 5); },
         u"Interface '' not found in current configuration."_s},
        {"interface", [] { return solution<kxlib::SolChangeBaseIndex>(u"Nope"_s, u"Form"_s, u"Caption"_s); },
         u"Interface 'Nope' not found in current configuration."_s},
        {"interface", [] { return solution<kxlib::SolUpdateReference>(u"Nope"_s, u"{NEW}"_s); },
         u"Interface 'Nope' not found in current configuration."_s},
        {"interface", [] { return solution<kxlib::solDriverUpdate>(u"Nope"_s); },
         u"Interface 'Nope' not found in current configuration."_s},
        {"interface", [] { return solution<kxlib::solDriverSupport>(u"Nope"_s, u"text"_s); },
         u"Interface 'Nope' not found in current configuration."_s},
        {"class", [] { return solution<kxlib::solDeleteProperty>(u"Acc"_s, u"Report"_s, u"Caption"_s); },
         u"Class 'Acc.Report' not found in current configuration."_s},
        {"class", [] { return solution<kxlib::SolMarkAsBenign>(u"Acc"_s, u"Report"_s, u"Caption"_s, 5); },
         u"Class 'Acc.Report' not found in current configuration."_s},
        {"property", [] { return solution<kxlib::SolMarkAsBenign>(u"Acc"_s, u"Form"_s, u"Width"_s, 5); },
         u"Property 'Acc.Form.Width' not found in current configuration."_s},
        {"class", [] { return solution<kxlib::SolChangeBaseIndex>(u"Acc"_s, u"Report"_s, u"Controls"_s); },
         u"Class 'Report' not found in interface 'Acc'."_s},
        {"property", [] { return solution<kxlib::SolChangeBaseIndex>(u"Acc"_s, u"Form"_s, u"Width"_s); },
         u"Property 'Width' not found in class 'Acc.Form'."_s},
        {"support URL", [] { return solution<kxlib::solDriverUpdate>(u"Acc"_s); },
         u"The interface does not list a support URL."_s},
        {"support address", [] { return solution<kxlib::solDriverSupport>(u"Acc"_s, u"text"_s); },
         u"The interface does not list a support e-mail address."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorders collect over the whole test, so they are emptied before each case. titles
        // is not, which is why only its last entry is checked.
        messages.clear();
        styles.clear();
        SolutionPtr s = c.make();
        // CanImplement answers True even though the target does not exist: the lookup happens in
        // Implement.
        EXPECT_TRUE(s->CanImplement());
        EXPECT_FALSE(s->Implement());
        EXPECT_EQ(messages, QStringList{c.message});
        // An ASSERT, because the next line indexes the list.
        ASSERT_EQ(styles.size(), 1);
        EXPECT_EQ(styles[0], ui::vbOKOnly | ui::vbExclamation);
        EXPECT_EQ(titles.last(), kxlib::Utility::ProductInfo()->Title());
    }
    // Checked once after the loop: a save or an opened address in any of the cases would show
    // here.
    EXPECT_EQ(acc().writes, 0);
    EXPECT_TRUE(opened.isEmpty());
}

// Until the workspace serves its interfaces every solution finds none.
TEST_F(Solutions, WithoutInterfacesEverySolutionTakesItsNotFoundPath)
{
    // Emptying the slot takes away the source of interfaces, not the interface itself. "Acc" still
    // exists in the fake list, yet the solution reports it with the ordinary not-found message
    // instead of failing on the missing source.
    root().set<kxlib::SolutionHost::InterfacesSlot>({});
    EXPECT_FALSE(solution<kxlib::solDeleteProperty>(u"Acc"_s, u"Form"_s, u"Caption"_s)->Implement());
    EXPECT_EQ(messages, QStringList{u"Interface 'Acc' not found in current configuration."_s});
}

TEST_F(Solutions, DeletingAPropertySavesEvenWhenItIsAbsent)
{
    // The fake's version counts saves: this deletion brings it to 2.
    EXPECT_TRUE(solution<kxlib::solDeleteProperty>(u"Acc"_s, u"Form"_s, u"Caption"_s)->Implement());
    EXPECT_FALSE(hasProperty(u"Caption"_s));
    EXPECT_EQ(acc().version, 2);
    // "Width" was never there, so nothing is removed, but Implement still answers True and saves,
    // which brings the version to 3. A problem whose property is already gone can thus be solved.
    EXPECT_TRUE(solution<kxlib::solDeleteProperty>(u"Acc"_s, u"Form"_s, u"Width"_s)->Implement());
    EXPECT_TRUE(hasProperty(u"Controls"_s));
    EXPECT_EQ(acc().version, 3);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Solutions, MarkingAnErrorAppendsItsNumber)
{
    EXPECT_TRUE(solution<kxlib::SolMarkAsBenign>(u"Acc"_s, u"Form"_s, u"Caption"_s, 5)->Implement());
    // The same solution object is run twice, to show that Implement keeps no memory of having been
    // applied.
    SolutionPtr negative = solution<kxlib::SolMarkAsBenign>(u"Acc"_s, u"Form"_s, u"Caption"_s, -32767);
    EXPECT_TRUE(negative->Implement());
    EXPECT_TRUE(negative->Implement());  // a second time adds it again
    // Zero is recorded like any other number; it does not mean "no error" here.
    EXPECT_TRUE(solution<kxlib::SolMarkAsBenign>(u"Acc"_s, u"Form"_s, u"Controls"_s, 0)->Implement());
    // written holds the full text of every write, not just the number added. Starting from
    // nothing, 5 gives "5"; -32767 is joined with a bare comma to give "5,-32767"; the third write
    // appends once more without looking for duplicates, and by then the earlier pair reads "5,
    // -32767", with a space.
    EXPECT_EQ(property(u"Caption"_s).written,
              (QStringList{u"5"_s, u"5,-32767"_s, u"5, -32767,-32767"_s}));
    EXPECT_EQ(property(u"Controls"_s).written, QStringList{u"0"_s});
    // Four successful runs over two properties make four saves, from version 1 to 5.
    EXPECT_EQ(acc().version, 5);
}

TEST_F(Solutions, LockedInterfaceAsksForThePublisherPassword)
{
    // passwords are the answers the login dialog will receive, in order; running out of them
    // counts as cancelling. So {"guess"} gives one "Invalid password." and then a cancel, while {}
    // cancels at the first prompt without a message.
    const struct {
        const char* what;
        QStringList passwords;
        bool solved;
        QStringList loginMessages;
    } cases[] = {
        {"right password", {u"secret"_s}, true, {}},
        {"wrong, then right", {u"guess"_s, u"secret"_s}, true, {u"Invalid password."_s}},
        {"wrong, then cancel", {u"guess"_s}, false, {u"Invalid password."_s}},
        {"cancel", {}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A solved case deletes "Caption", so each case starts from a newly made interface, which
        // then has to be locked again. The script is reset as well, or the login messages of the
        // previous case would be counted.
        interfaces->items.clear();
        acc().locked = true;
        *script = kxtest::Script{};
        script->passwords = c.passwords;
        messages.clear();
        EXPECT_EQ(solution<kxlib::solDeleteProperty>(u"Acc"_s, u"Form"_s, u"Caption"_s)->Implement(), c.solved);
        EXPECT_EQ(hasProperty(u"Caption"_s), !c.solved);
        // A cancelled login must leave the interface unsaved as well as unchanged.
        EXPECT_EQ(acc().writes, c.solved ? 1 : 0);
        EXPECT_EQ(script->loginMessages, c.loginMessages);
        EXPECT_TRUE(messages.isEmpty());  // a refused login shows nothing more
    }
    // Marking asks the same way.
    interfaces->items.clear();
    acc().locked = true;
    *script = kxtest::Script{};
    // The reset script has no passwords, so the single login is cancelled and nothing is written
    // to the property.
    EXPECT_FALSE(solution<kxlib::SolMarkAsBenign>(u"Acc"_s, u"Form"_s, u"Caption"_s, 5)->Implement());
    EXPECT_EQ(script->loginShown, 1);
    EXPECT_TRUE(property(u"Caption"_s).written.isEmpty());
}

TEST_F(Solutions, ChangingTheBaseIndexTwiceRestoresIt)
{
    // The solution flips the flag instead of setting a value, so running the same object again
    // takes it from one-based back to zero-based. Each flip is a save of its own.
    SolutionPtr s = solution<kxlib::SolChangeBaseIndex>(u"Acc"_s, u"Form"_s, u"Controls"_s);
    EXPECT_TRUE(s->Implement());
    EXPECT_TRUE(property(u"Controls"_s).oneBased);
    EXPECT_TRUE(s->Implement());
    EXPECT_FALSE(property(u"Controls"_s).oneBased);
    EXPECT_EQ(acc().writes, 2);

    // A locked interface refuses; no password is asked for.
    acc().locked = true;
    // Unlike deleting and marking, this solution raises an error on a locked interface. The flag
    // and the count of two writes must stay as they were, so the refusal comes before any lasting
    // change.
    EXPECT_EQ(errorOf([&] { s->Implement(); }), zkhandler::kErrInvalidState);
    EXPECT_EQ(script->loginShown, 0);
    EXPECT_FALSE(property(u"Controls"_s).oneBased);
    EXPECT_EQ(acc().writes, 2);
}

TEST_F(Solutions, UpdatingTheReference)
{
    // Cancelled: nothing changes, and the solution's GUID is then empty.
    SolutionPtr s = solution<kxlib::SolUpdateReference>(u"Acc"_s, u"{MISSING}"_s);
    EXPECT_FALSE(s->Implement());
    EXPECT_FALSE(s->Implement());
    // The first chooser is opened with the GUID given to Initialize. Cancelling overwrites it in
    // the solution, so the second chooser on the same object starts with an empty one.
    EXPECT_EQ(script->guidsGivenToChooser, (QStringList{u"{MISSING}"_s, QString()}));
    EXPECT_EQ(acc().guid, u"{OLD}"_s);

    // The library the interface names already: nothing to save.
    script->chooserOk = true;
    // Choosing the GUID the interface already has counts as solved, but the save is skipped, so
    // writes stays 0.
    script->chosenGuid = u"{OLD}"_s;
    EXPECT_TRUE(s->Implement());
    EXPECT_EQ(acc().writes, 0);

    script->chosenGuid = u"{NEW}"_s;
    EXPECT_TRUE(s->Implement());
    EXPECT_EQ(acc().guid, u"{NEW}"_s);
    EXPECT_EQ(acc().writes, 1);

    // An unregistered library and a locked interface are refused.
    script->chosenGuid = u"{GONE}"_s;
    EXPECT_EQ(errorOf([&] { s->Implement(); }), zkhandler::kErrProblemLog);
    acc().locked = true;
    // "{OLD}" is a real change again, since the interface now names "{NEW}". Choosing "{NEW}" here
    // could end in the nothing-to-save path and would not show the lock being refused.
    script->chosenGuid = u"{OLD}"_s;
    EXPECT_EQ(errorOf([&] { s->Implement(); }), zkhandler::kErrInvalidState);
    EXPECT_EQ(acc().guid, u"{NEW}"_s);
    EXPECT_EQ(acc().writes, 1);
}

// The driver solutions answer False after doing their work: the problem
// stays in the log.
TEST_F(Solutions, DriverUpdateOpensOnlyWebAddresses)
{
    // Implement answers False in both halves of this test, so the return value tells nothing about
    // success. What happened is read from opened and messages.
    acc().supportUrl = u"https://example.org/support"_s;
    EXPECT_FALSE(solution<kxlib::solDriverUpdate>(u"Acc"_s)->Implement());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toString(), u"https://example.org/support"_s);
    EXPECT_TRUE(messages.isEmpty());

    // A file address is not passed on: opened stays at the one entry from before, and the user
    // sees the browser message instead.
    acc().supportUrl = u"file:///etc/passwd"_s;
    EXPECT_FALSE(solution<kxlib::solDriverUpdate>(u"Acc"_s)->Implement());
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(messages, QStringList{u"Couldn't open your web browser."_s});
}

TEST_F(Solutions, SupportRequestIsOneMessageToOneAddress)
{
    // Characters that would end the address or start another field are percent-encoded: "?"
    // becomes %3F, "&" %26, "=" %3D and "," %2C, while "@", "+", "_", "-" and "." stay. In the
    // body a space is %20, a line break %0D%0A, and "é" its two UTF-8 bytes %C3%A9.
    const struct {
        QString address, body, url;
    } cases[] = {
        {u"help@example.org"_s, u"Couldn't scan."_s, u"mailto:help@example.org?body=Couldn%27t%20scan."_s},
        {u"a@b.org?cc=c@d"_s, u"x"_s, u"mailto:a@b.org%3Fcc%3Dc@d?body=x"_s},
        {u"a+b_c-d@e.org&bcc=f@g"_s, u"1\r\n2 & 3=4 é"_s,
         u"mailto:a+b_c-d@e.org%26bcc%3Df@g?body=1%0D%0A2%20%26%203%3D4%20%C3%A9"_s},
        {u"x,y@z"_s, u"?&#"_s, u"mailto:x%2Cy@z?body=%3F%26%23"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxlib::solDriverSupport::MailUrl(c.address, c.body), c.url) << c.address.toStdString();

    acc().supportEmail = u"a@b.org?cc=c@d"_s;
    EXPECT_FALSE(solution<kxlib::solDriverSupport>(u"Acc"_s, u"Text"_s)->Implement());
    ASSERT_EQ(opened.size(), 1);
    // QUrl::path() decodes fully by default, so it returns the address just as the interface lists
    // it. The query then holds body alone, which shows that "cc" did not become a field.
    EXPECT_EQ(opened[0].scheme(), u"mailto"_s);
    EXPECT_EQ(opened[0].path(), u"a@b.org?cc=c@d"_s);  // one address, "?" part of it
    EXPECT_EQ(opened[0].query(), u"body=Text"_s);
}

// The support request carries the problem's description as it read when
// the problem built its solutions.
TEST_F(Solutions, SupportRequestCarriesTheProblemText)
{
    acc().supportEmail = u"help@example.org"_s;
    auto problem = make<kxlib::prbScanObject>();
    problem->Initialize(u"P"_s, u"C"_s, u"O"_s, u"Acc"_s, 7, u"M"_s);
    // The mode is on only while Solutions() builds the list and off again before Implement runs.
    // The mail still carries the diagnostic line with error 7, so the text was taken at building
    // time.
    kxlib::Utility::SetDiagnosticMode(true);
    com::ComPtr<kxlib::ISolutions> list = static_cast<kxlib::IProblem*>(problem.get())->Solutions();
    kxlib::Utility::SetDiagnosticMode(false);
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->Item(com::Variant(u"Request Driver Support"_s))->Implement());
    ASSERT_EQ(opened.size(), 1);
    // Fully decoded, so that the encoded line break and quotes compare as plain text.
    EXPECT_EQ(opened[0].query(QUrl::FullyDecoded),
              u"body=The Acc driver was unable to scan object 'P.C(\"O\")'.\r\nIObject.Scan reported run-time "
              u"error 7: M"_s);
}

TEST_F(Solutions, DownloadingAnInterface)
{
    SolutionPtr s = solution<kxlib::solDownloadInterface>(u"{TL}"_s, u"{CLS}"_s, u"{IID}"_s, u"X.Y"_s);
    EXPECT_EQ(s->Description(),
              u"You can attempt to download an interface to support objects of type 'X.Y' using the Live Update "
              u"Wizard."_s);
    EXPECT_FALSE(s->Implement());  // cancelled
    EXPECT_EQ(classIds->refreshes, 0);

    // With a finished download the class ids are refreshed once and then looked up, the CLSID
    // first and the IID second. Neither is known here, so the problem is not solved.
    script->downloadDone = true;
    EXPECT_FALSE(s->Implement());  // downloaded, but nothing describes the class
    EXPECT_EQ(classIds->refreshes, 1);
    EXPECT_EQ(classIds->lookups, (QStringList{u"{CLS}"_s, u"{IID}"_s}));

    // Knowing the IID alone is enough. With the CLSID known, as in the next run, the lookup stops
    // there and the IID is not asked for.
    classIds->known = {u"{IID}"_s};
    EXPECT_TRUE(s->Implement());
    classIds->known = {u"{CLS}"_s};
    classIds->lookups.clear();
    EXPECT_TRUE(s->Implement());
    EXPECT_EQ(classIds->lookups, QStringList{u"{CLS}"_s});
    // Every Implement shows the wizard, the cancelled one included: 1 + 1 + 1 + 1.
    EXPECT_EQ(script->liveUpdateShown, 4);
}

TEST_F(Solutions, CreatingAnInterfaceOpensItsEditor)
{
    SolutionPtr s = solution<kxlib::solCreateInterface>(u"{TL}"_s, u"{CLS}"_s, u"{IID}"_s, QString());
    EXPECT_EQ(s->Description(),
              u"You can create a new interface to support objects of type '' using the Interface Wizard."_s);
    EXPECT_FALSE(s->Implement());  // cancelled
    EXPECT_EQ(classIds->refreshes, 0);

    // The interface the wizard will return is made in advance. The local reference lets the test
    // see what the solution does with it.
    kxtest::FakeInterface& created = interfaces->add(u"New"_s);
    script->wizardCreates = com::ComPtr<kxlib::_Interface>(&created);
    // The editor opens for the new interface even when it supports neither id; only the result
    // depends on the lookup.
    EXPECT_FALSE(s->Implement());  // defines neither id
    EXPECT_EQ(created.editorOwners, QList<int32_t>{4711});

    classIds->known = {u"{IID}"_s};
    EXPECT_TRUE(s->Implement());
    EXPECT_EQ(created.editorOwners.size(), 2);
    // The wizard gets the same owner window number as the editor, and the type library id as its
    // starting point.
    EXPECT_EQ(script->wizardCalls.last(), (QPair<int32_t, QString>{4711, u"{TL}"_s}));
}

// Until their owners install them, dialogs and wizards answer as cancelled.
TEST_F(Solutions, UninstalledDialogsAnswerAsCancelled)
{
    root().set<kxlib::InterfaceLoginDialog::FactorySlot>({});
    root().set<kxlib::TypeLibChooser::FactorySlot>({});
    root().set<kxlib::InterfaceWizardDialog::FactorySlot>({});
    root().set<kxlib::LiveUpdateWizardDialog::FactorySlot>({});
    // Locked so that deleting has to ask for a password; with no login dialog installed, that
    // counts as cancelled.
    acc().locked = true;
    EXPECT_FALSE(solution<kxlib::solDeleteProperty>(u"Acc"_s, u"Form"_s, u"Caption"_s)->Implement());
    // Unlocked again, because updating the reference of a locked interface is refused with an
    // error, which would hide what the absent chooser answers.
    acc().locked = false;
    EXPECT_FALSE(solution<kxlib::SolUpdateReference>(u"Acc"_s, u"{NEW}"_s)->Implement());
    EXPECT_FALSE(solution<kxlib::solDownloadInterface>(u"a"_s, u"b"_s, u"c"_s, u"d"_s)->Implement());
    EXPECT_FALSE(solution<kxlib::solCreateInterface>(u"a"_s, u"b"_s, u"c"_s, u"d"_s)->Implement());
    EXPECT_EQ(acc().writes, 0);
    EXPECT_EQ(classIds->refreshes, 0);
    EXPECT_TRUE(messages.isEmpty());
}
