// The interface wizard: its pages, the library list's rules, the proposed
// names, and what Finish and Cancel leave behind.

#include "WizardFixture.h"

#include <windows/wizard/TypeLibraryList.h>
#include <windows/wizard/frmInterfaceWizard.h>
#include <workspace/InterfaceWizard.h>

#include <controls/CommandButton.h>
#include <errors/Utility.h>
#include <interfaces/SchemaServices.h>

#include <support/RegistryKey.h>
#include <ui/TabControl.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace kxlib;
using namespace kxtest;
using namespace kxtest::wizard;

namespace {

// Each dialog test puts its user actions into act and then calls run(), which returns when the
// wizard has closed. What act sees is mostly copied into locals and checked after run().
class InterfaceWizardTest : public WizardWindowTest {
protected:
    com::ComPtr<_Interface> run(const QString& guid = {})
    {
        // Goes through the InterfaceWizard object and not the form, so the form's settings are the
        // real stored ones that remembered() reads back. An empty guid means no library is chosen
        // in advance.
        return make<InterfaceWizard>()->Interact(0, guid);
    }
    static QString page(frmInterfaceWizard* w) { return w->tabs()->SelectedKey(); }
    static QString remembered(const QString& name) { return setting(u"Interface Wizard"_s, name); }
};

TEST_F(InterfaceWizardTest, TheProposedNameDropsDotsAndAddsAHexVersion)
{
    // The version numbers are joined without a separator: 10 and 2 give "A2", 255 and 16 give
    // "FF10". Widgets3 ends in a digit and so gets no version.
    const struct {
        const char* name;
        int major, minor;
        const char* proposed;
    } cases[] = {{"Foo.Bar", 1, 0, "FooBar10"}, {"Foo.Bar", 10, 2, "FooBarA2"}, {"Widgets3", 1, 0, "Widgets3"},
                 {"a.b.c", 255, 16, "abcFF10"}};
    for (const auto& c : cases)
        EXPECT_EQ(frmInterfaceWizard::ProposedName(QString::fromLatin1(c.name), c.major, c.minor),
                  QString::fromLatin1(c.proposed));
}

// Walks all four pages with the library the wizard selects itself, then checks the pages, the
// list, the derived texts, the finished interface and the remembered publisher.
TEST_F(InterfaceWizardTest, ARunThroughThePagesMakesTheInterfaceAndRemembersThePublisher)
{
    struct Seen {
        QString page;
        bool back, next;
        QString nextCaption;
    };
    // Filled while the dialog is up and compared after run(), when its widgets can no longer be
    // asked.
    std::vector<Seen> seen;
    QStringList listed, listedAll, greyedAll;
    QString fileName, language, frameTitle, derived, prompt;
    act = [&](QDialog* d) {
        auto* w = qobject_cast<frmInterfaceWizard*>(d);
        ASSERT_TRUE(w);
        // Takes down the state of the current page. It is called before the click that leaves the
        // page, so four calls give one entry per page.
        auto look = [&] {
            seen.push_back({page(w), w->backButton()->Enabled(), w->nextButton()->Enabled(),
                            w->nextButton()->Caption()});
        };
        look();
        click(w->nextButton());
        look();
        ui::ListView* list = w->libraries()->list();
        // Read before the box is clicked below, since that click fills the same list again with
        // all libraries.
        listed = fixtureRowsOf(list);
        fileName = w->libraries()->fileName()->text();
        language = w->libraries()->language()->text();
        frameTitle = w->libraries()->details()->title();
        w->libraries()->showAll()->click();
        listedAll = fixtureRowsOf(list);
        // The greyed rows are known by their colour alone. Their GUID keys are put in upper case,
        // as are the expected ones, so that the case of the digits does not matter.
        for (int i = 0; i < list->ItemCount(); ++i)
            if (list->topLevelItem(i)->foreground(0).color() == TypeLibraryList::GreyedColor())
                greyedAll << list->KeyOf(list->topLevelItem(i)).toUpper();
        shot(w->grab().toImage(), u"interface-wizard-typelib"_s);
        click(w->nextButton());
        look();
        derived = w->description()->text();
        prompt = w->productNamePrompt()->text();
        shot(w->grab().toImage(), u"interface-wizard-description"_s);
        click(w->nextButton());
        look();
        // publisherBox hands out plain QWidget pointers, and the name's box is a QLineEdit, hence
        // the cast.
        static_cast<QLineEdit*>(w->publisherBox(WizardPublisherSettings::kPublisherName))->setText(u"Acme"_s);
        shot(w->grab().toImage(), u"interface-wizard-publisher"_s);
        click(w->nextButton());
    };
    com::ComPtr<_Interface> made = run();
    // An assertion and not an expectation, because the loop below indexes four entries.
    ASSERT_EQ(seen.size(), 4u);
    // Back is off on the first page only, and the Next button changes its caption only on the
    // last.
    const Seen expected[] = {{u"About"_s, false, true, u"&Next >"_s},
                             {u"TypeLib"_s, true, true, u"&Next >"_s},
                             {u"Description"_s, true, true, u"&Next >"_s},
                             {u"Publisher"_s, true, true, u"&Finish"_s}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].page, expected[i].page);
        EXPECT_EQ(seen[i].back, expected[i].back) << seen[i].page.toStdString();
        EXPECT_EQ(seen[i].next, expected[i].next) << seen[i].page.toStdString();
        EXPECT_EQ(seen[i].nextCaption, expected[i].nextCaption);
    }
    // The default rule: control libraries without an interface; a blank
    // help string shows the name.
    EXPECT_EQ(listed, (QStringList{u"Foo.Bar | Foo Bar Objects"_s, u"kxifn | kxifn"_s,
                                   u"kxifw | Kestrix Wizard Fixture Type Library"_s}));
    EXPECT_EQ(frameTitle, u"Foo.Bar"_s) << "the alphabetically first name is chosen";
    EXPECT_EQ(fileName, u"libkxifl3.so"_s);
    EXPECT_EQ(language, u"Neutral"_s);
    // One row more than by default: the hidden library now shows. The existing interface's library
    // is checked through the greyed keys below.
    EXPECT_EQ(listedAll, (QStringList{u"Foo.Bar | Foo Bar Objects"_s, u"kxifh | Hidden fixture library"_s,
                                      u"kxifn | kxifn"_s, u"kxifw | Kestrix Wizard Fixture Type Library"_s}));
    EXPECT_TRUE(greyedAll.contains(libGuid(2).toUpper())) << "not a control library";
    EXPECT_TRUE(greyedAll.contains(com::GUID(kxtestLibraryId()).toString().toUpper())) << "its interface exists";
    EXPECT_FALSE(greyedAll.contains(libGuid(1).toUpper()));
    // Derived from the help string "Foo Bar Objects" without its last word.
    EXPECT_EQ(derived, u"Foo Bar"_s);
    EXPECT_EQ(prompt, u"What is the name of the product described by the type library\r\n'Foo.Bar'?"_s);

    ASSERT_TRUE(made);
    auto doc = made.as<_InterfaceDocument>();
    // "Foo.Bar" in version 1.0 loses its dot and gains "10".
    EXPECT_EQ(made->Name(), u"FooBar10"_s);
    EXPECT_EQ(made->GUID().toUpper(), libGuid(3).toUpper());
    EXPECT_EQ(doc->Description(), u"Foo Bar"_s);
    EXPECT_EQ(doc->PublisherName(), u"Acme"_s);
    // Still new, because Finish adds the interface without saving it.
    EXPECT_TRUE(doc->IsNew());
    EXPECT_TRUE(interfaces->Item(com::Variant(u"FooBar10"_s))) << "a member of the interfaces";
    EXPECT_TRUE(made->Classes()->Item(com::Variant(u"Gizmo"_s))) << "configured from the library";
    EXPECT_EQ(remembered(u"PublisherName"_s), u"Acme"_s);
}

// Types a publisher name on the last page before cancelling, so that there is something that could
// wrongly be remembered. The count shows that no interface was added along the way.
TEST_F(InterfaceWizardTest, CancelReturnsNothingAndRemembersNothing)
{
    act = [&](QDialog* d) {
        auto* w = qobject_cast<frmInterfaceWizard*>(d);
        // Three clicks lead from About to Publisher; a fourth would be Finish.
        for (int i = 0; i < 3; ++i) click(w->nextButton());
        static_cast<QLineEdit*>(w->publisherBox(WizardPublisherSettings::kPublisherName))->setText(u"Typed"_s);
        click(w->cancelButton());
    };
    const int32_t before = interfaces->Count();
    EXPECT_FALSE(run());
    EXPECT_EQ(interfaces->Count(), before);
    EXPECT_EQ(remembered(u"PublisherName"_s), u"<none>"_s);
}

TEST_F(InterfaceWizardTest, ALibraryOutsideTheRuleIsChosenOnlyWithShowAll)
{
    // Each flag starts as the opposite of what is expected, so the test fails if act never gets to
    // set it.
    bool nextBefore = true, nextAfter = false, backOnAbout = true, nextOnAbout = false;
    QString selectedBefore, selectedAfter, pageAfterBack, derived;
    act = [&](QDialog* d) {
        auto* w = qobject_cast<frmInterfaceWizard*>(d);
        click(w->nextButton());
        selectedBefore = selectedName(w->libraries()->list());
        nextBefore = w->nextButton()->Enabled();
        // Next is off here for want of a selection. Going back shows that this belongs to the
        // library page: on About, Next is on again although no library is chosen.
        click(w->backButton());
        pageAfterBack = page(w);
        backOnAbout = w->backButton()->Enabled();
        nextOnAbout = w->nextButton()->Enabled();
        click(w->nextButton());
        // The wizard still knows the GUID passed to run(), so the fuller list selects that library
        // without a click on its row.
        w->libraries()->showAll()->click();
        selectedAfter = selectedName(w->libraries()->list());
        nextAfter = w->nextButton()->Enabled();
        click(w->nextButton());
        derived = w->description()->text();
        click(w->nextButton());
        click(w->nextButton());  // Finish
    };
    com::ComPtr<_Interface> made = run(libGuid(2));
    EXPECT_EQ(selectedBefore, QString());
    EXPECT_FALSE(nextBefore);
    EXPECT_EQ(pageAfterBack, u"About"_s);
    EXPECT_FALSE(backOnAbout);
    EXPECT_TRUE(nextOnAbout);
    EXPECT_EQ(selectedAfter, u"kxifh"_s);
    EXPECT_TRUE(nextAfter);
    // From the help string "Hidden fixture library", again without the closing word.
    EXPECT_EQ(derived, u"Hidden fixture"_s);
    ASSERT_TRUE(made) << "a greyed library makes an interface too";
    // Version 2.1 is appended, since "kxifh" has no dot and does not end in a digit.
    EXPECT_EQ(made->Name(), u"kxifh21"_s);
}

// Follows the description through two visits to the library page: a click on another row empties
// it, while going back and forth without a click keeps what the user typed.
TEST_F(InterfaceWizardTest, AnotherLibraryEmptiesTheDescriptionAndAReturnKeepsIt)
{
    QString first, second, afterReturn, reselected;
    act = [&](QDialog* d) {
        auto* w = qobject_cast<frmInterfaceWizard*>(d);
        click(w->nextButton());
        click(w->nextButton());
        first = w->description()->text();
        click(w->backButton());
        // Picks kxifw in place of the preselected Foo.Bar, so the next description must come from
        // another help string.
        clickRow(w->libraries()->list(), libGuid(1));
        EXPECT_EQ(w->description()->text(), QString()) << "a click empties it";
        click(w->nextButton());
        second = w->description()->text();
        w->description()->setText(u"Mine"_s);
        click(w->backButton());
        // Returning to the page selects Foo.Bar again although kxifw was clicked before. This
        // change of selection comes from the list itself and must not empty the description.
        reselected = selectedName(w->libraries()->list());
        click(w->nextButton());
        afterReturn = w->description()->text();
        click(w->cancelButton());
    };
    run();
    EXPECT_EQ(first, u"Foo Bar"_s);
    EXPECT_EQ(second, u"Kestrix Wizard Fixture"_s);
    EXPECT_EQ(reselected, u"Foo.Bar"_s) << "the list selects again by its rule";
    EXPECT_EQ(afterReturn, u"Mine"_s) << "not derived again";
}

TEST_F(InterfaceWizardTest, AFailedFinishStaysOnThePublisherPageAndCancelReturnsNothing)
{
    // The interface's own GUID check finds no library, after Add made it.
    auto hooks = root().get<SchemaServices::HooksSlot>();
    // The library is reported as not found for any GUID, and the empty refresh cannot bring it
    // back. The slot was copied first, so its other hooks stay as they were when it is set again.
    hooks.getTypeLib = [](const QString&) { return com::ComPtr<zkcom::IKXTypeLib>(); };
    hooks.refreshTypeLibs = [] {};
    root().set<SchemaServices::HooksSlot>(hooks);
    QString pageAfterFailure;
    act = [&](QDialog* d) {
        auto* w = qobject_cast<frmInterfaceWizard*>(d);
        for (int i = 0; i < 3; ++i) click(w->nextButton());
        static_cast<QLineEdit*>(w->publisherBox(WizardPublisherSettings::kPublisherName))->setText(u"Acme"_s);
        click(w->nextButton());
        // The page key alone would not do: it would still read "Publisher" if Finish had closed
        // the window. The dialog's result tells the two cases apart.
        pageAfterFailure = w->result() == QDialog::Accepted ? u"closed"_s : page(w);
        click(w->cancelButton());
    };
    // The attempt did add an interface, yet the later Cancel must not hand it out.
    EXPECT_FALSE(run());
    EXPECT_EQ(pageAfterFailure, u"Publisher"_s);
    EXPECT_TRUE(interfaces->Item(com::Variant(u"FooBar10"_s))) << "the interface Add made stays listed";
    EXPECT_EQ(remembered(u"PublisherName"_s), u"<none>"_s);
    // At least one entry, as the failure may be logged at more than one level.
    EXPECT_GE(kxlib::Utility::ProblemLog()->Count(), 1);
}

TEST_F(InterfaceWizardTest, TheAboutPageIsTheFirst)
{
    act = [&](QDialog* d) {
        auto* w = qobject_cast<frmInterfaceWizard*>(d);
        EXPECT_EQ(w->tabs()->TabCount(), 4);
        // Tab positions count from 1. The captions are empty, so code finds the pages by their
        // keys.
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(w->tabs()->Caption(i), QString());
        EXPECT_EQ(w->tabs()->Key(1), u"About"_s);
        EXPECT_EQ(w->windowTitle(), u"Interface Wizard"_s);
        shot(w->grab().toImage(), u"interface-wizard-about"_s);
        click(w->cancelButton());
    };
    run();
    // The expectations above run only inside act, so this count is what fails if no window was
    // opened.
    EXPECT_EQ(windows, 1);
}

}  // namespace
