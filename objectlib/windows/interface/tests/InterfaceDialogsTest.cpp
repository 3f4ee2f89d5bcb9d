// The interface editor's dialogs over the schema fixture kxifx: the Add
// Classes and Add Properties picker (candidates, ticks, hidden ones, the
// names handed back), and the publisher login and password dialogs.

#include "InterfaceEditorFixture.h"

#include <controls/CommandButton.h>
#include <interfaces/Class.h>

#include <ui/ImageList.h>
#include <ui/MessageBox.h>
#include <ui/Metrics.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>

using namespace kxtest::ifaceed;
using namespace Qt::StringLiterals;

namespace {

using Picker = kxlib::frmInterface_AddItems;

// Each test builds an interface of kxifx, lets pick run the real dialog over it and drives the
// dialog from inside the modal callback by calling its handlers directly. The helpers take rows by
// name, because the sorted list gives a class no fixed row number.
class InterfaceDialogsTest : public InterfaceEditorTest {
protected:
    // The starting values are markers that no run produces: a caller's list with one entry and a
    // count of -7. A test can therefore tell a dialog that left its output arguments alone from
    // one that wrote an empty result.
    struct Outcome {
        bool result = false;
        QStringList names{u"untouched"_s};
        int32_t count = -7;
    };
    // Runs the picker on the interface (or the named class of it); `act`
    // works the dialog while it is shown.
    Outcome pick(const com::ComPtr<kxlib::Interface>& doc, const QString& className,
                 const std::function<void(Picker*)>& act)
    {
        Outcome out;
        // The broker calls this for every question raised while the picker runs. Only the picker
        // itself is worked by act; a message box raised on the way fails the cast and gets its
        // default answer. The picker's own result is read after act, so a handler that accepts or
        // rejects the dialog decides what Interact sees.
        answer = [&](const ui::ModalQuestion& q) {
            if (auto* p = qobject_cast<Picker*>(q.dialog)) {
                if (act) act(p);
                return ui::ModalAnswer{p->result(), {}, 0};
            }
            return ui::ModalAnswer{q.defaultResult, {}, 0};
        };
        // An empty class name means the interface itself is the target and classes are offered.
        // Otherwise the class must already be in the interface, since it is looked up there by
        // name and the picker offers the members it lacks.
        if (className.isEmpty()) {
            Picker dialog(Picker::AddClasses);
            out.result = dialog.Interact(static_cast<kxlib::_InterfaceDocument*>(doc.get()), out.names, out.count);
        } else {
            auto c = doc->Classes()->Item(com::Variant(className)).as<kxlib::_ClassDefinition>();
            Picker dialog(Picker::AddProperties);
            out.result = dialog.Interact(c.get(), out.names, out.count);
        }
        // The callback holds references to act and to locals of this call, so it must be gone
        // before they are.
        answer = nullptr;
        return out;
    }
    // Answers null for a name that is not listed, which is how the tests check that a hidden
    // candidate is absent. The listing changes with the Show Hidden setting, so a row should be
    // looked up again after each change and not kept.
    static QTreeWidgetItem* item(Picker* p, const QString& name)
    {
        for (int i = 0; i < p->list()->ItemCount(); ++i)
            if (p->list()->topLevelItem(i)->text(0) == name) return p->list()->topLevelItem(i);
        return nullptr;
    }
    // A press on the list at x pixels in the row of `name`.
    static void press(Picker* p, const QString& name, int button = 1, int shift = 0, int x = 4)
    {
        // The assertion leaves only this helper when the row is missing; the calling test goes on
        // and fails at its next expectation.
        QTreeWidgetItem* row = item(p, name);
        ASSERT_TRUE(row) << name.toStdString();
        // The row's height position comes from the list's current layout in pixels, while the
        // handler takes twips, hence the factors below. At 15 twips per pixel the default x of 4
        // is passed as 60.
        const int y = p->list()->visualItemRect(row).center().y();
        p->list_MouseDown(button, shift, float(x * ui::TwipsPerPixelX()), float(y * ui::TwipsPerPixelY()));
    }
    // The tick is kept as the row's small icon, with key 2 for the ticked box. The row must be
    // listed, because item answers null for any other name.
    static bool ticked(Picker* p, const QString& name) { return p->list()->SmallIcon(item(p, name)) == u"2"_s; }
    static QStringList listed(Picker* p) { return names(p->list()); }
    static bool on(Picker* p, const char* button) { return p->button(QString::fromLatin1(button))->Enabled(); }
    // Finds the button by its object name among the dialog's children, where on asks the dialog's
    // own button lookup. A name that matches no child would end in a null dereference.
    static bool onFrame(Picker* p, const char* name)
    {
        return p->findChild<kxlib::CommandButton*>(QString::fromLatin1(name))->Enabled();
    }
};

// The classes of kxifx that an interface holding Widget lacks, in the
// library's order; Methodical (its first searchable member, Id, is a
// method) and _Hidden are hidden.
const QStringList kVisibleClasses = {u"WidgetFont"_s, u"Widgets"_s, u"Numbered"_s, u"Plain"_s, u"Evented"_s, u"TwinB"_s, u"TwinA"_s};
// Kept apart from the visible names because the counts differ by these two: 7 candidates are
// listed at first, 9 once the hidden ones are shown.
const QStringList kHiddenClasses = {u"Methodical"_s, u"_Hidden"_s};

TEST_F(InterfaceDialogsTest, TheListIsSortedButTheNamesComeBackInTheLibrarysOrder)
{
    auto doc = make(u"Widgets"_s, {u"Widget:Caption"_s});
    QStringList shown;
    const Outcome out = pick(doc, {}, [&](Picker* p) {
        EXPECT_EQ(p->windowTitle(), u"Add Classes"_s);
        shown = listed(p);
        EXPECT_FALSE(on(p, "cmdOK"));
        EXPECT_TRUE(p->showHiddenBox()->isEnabled());
        // Select All is used with the hidden candidates not listed, so it ticks the 7 visible ones
        // only and the count below stays 7.
        p->SelectAll();
        EXPECT_TRUE(on(p, "cmdOK"));
        shot(p, u"add-classes"_s);
        p->cmdOK_Click();
    });
    // The expected listing ignores case and puts TwinA before TwinB, while the library declares
    // TwinB first. That pair shows the difference between the order on screen and the order of the
    // names handed back.
    QStringList sorted = kVisibleClasses;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(shown, sorted);
    EXPECT_TRUE(out.result);
    EXPECT_EQ(out.count, kVisibleClasses.size());
    // The list is longer than the count, so a caller must read only the first count entries: here
    // 7 of 7 + 2 + 1 = 10.
    EXPECT_EQ(out.names.mid(0, out.count), kVisibleClasses);
    // One entry longer than the candidates; the ones past the count empty.
    EXPECT_EQ(out.names.size(), kVisibleClasses.size() + kHiddenClasses.size() + 1);
    EXPECT_TRUE(out.names.last().isEmpty());
}

TEST_F(InterfaceDialogsTest, HiddenCandidatesAreListedGreyOnlyOnRequestAndKeepTheirTicks)
{
    auto doc = make(u"Widgets"_s, {u"Widget:Caption"_s});
    const Outcome out = pick(doc, {}, [&](Picker* p) {
        EXPECT_EQ(item(p, u"Methodical"_s), nullptr);
        // The handler is called without touching the check box first, so the box being checked
        // afterwards shows that the dialog sets it from its own state.
        p->chkShowHidden_Click();
        EXPECT_TRUE(p->ShowHidden());
        EXPECT_TRUE(p->showHiddenBox()->isChecked());
        ASSERT_TRUE(item(p, u"Methodical"_s));
        EXPECT_EQ(p->list()->ForeColor(item(p, u"Methodical"_s)), ui::colorOf(ui::GetSysColor(16)));
        EXPECT_EQ(p->list()->ForeColor(item(p, u"Plain"_s)), ui::colorOf(ui::GetSysColor(8)));
        // One hidden and one visible candidate are ticked. Hiding the hidden ones again removes
        // Methodical's row but not its tick, so the choice has to be kept apart from the rows.
        press(p, u"Methodical"_s);
        press(p, u"Plain"_s);
        p->putShowHidden(false);
        EXPECT_FALSE(p->showHiddenBox()->isChecked());
        EXPECT_EQ(item(p, u"Methodical"_s), nullptr);
        // Deselect All with the hidden ones not listed leaves their ticks.
        p->DeselectAll();
        EXPECT_FALSE(ticked(p, u"Plain"_s));
        EXPECT_EQ(p->chosenHiddenCount(), 1);
        // OK follows all ticks, including those not listed, while Deselect All follows the listed
        // rows only. With Plain cleared and Methodical still ticked, the first is enabled and the
        // second is not.
        EXPECT_TRUE(on(p, "cmdOK"));
        EXPECT_FALSE(onFrame(p, "cmdDeselectAll"));
        shot(p, u"add-classes-hidden"_s);
        p->cmdOK_Click();
    });
    EXPECT_TRUE(out.result);
    EXPECT_EQ(out.count, 1);
    EXPECT_EQ(out.names.value(0), u"Methodical"_s);
}

TEST_F(InterfaceDialogsTest, SelectAllWithHiddenShownTicksTheHiddenToo)
{
    auto doc = make(u"Widgets"_s, {u"Widget:Caption"_s});
    const Outcome out = pick(doc, {}, [&](Picker* p) {
        p->putShowHidden(true);
        p->SelectAll();
        // Once every listed row is ticked, Select All has nothing left to do and is disabled, and
        // Deselect All becomes available.
        EXPECT_FALSE(onFrame(p, "cmdSelectAll"));
        EXPECT_TRUE(onFrame(p, "cmdDeselectAll"));
        p->cmdOK_Click();
    });
    EXPECT_EQ(out.count, kVisibleClasses.size() + kHiddenClasses.size());
}

// (button, shift, x in pixels) -> whether the press ticks the row.
TEST_F(InterfaceDialogsTest, OnlyAPlainLeftPressOnTheCheckImagesTicks)
{
    struct Case {
        int button, shift, x;
        bool ticks;
    };
    // The clickable strip ends between x = 17 and x = 18, so those two rows pin the boundary. Each
    // remaining row changes just the button or the shift state at x = 4, a place where a plain
    // left press does tick.
    const Case cases[] = {
        {1, 0, 4, true}, {1, 0, 17, true}, {1, 0, 18, false}, {1, 0, 60, false},
        {2, 0, 4, false}, {4, 0, 4, false}, {1, 1, 4, false}, {1, 2, 4, false}, {1, 4, 4, false},
    };
    auto doc = make(u"Widgets"_s, {u"Widget:Caption"_s});
    pick(doc, {}, [&](Picker* p) {
        for (const Case& c : cases) {
            press(p, u"Plain"_s, c.button, c.shift, c.x);
            EXPECT_EQ(ticked(p, u"Plain"_s), c.ticks) << c.button << " " << c.shift << " " << c.x;
            // A press toggles, so a tick left by one case would turn the next expected tick into a
            // removal. The second press brings the row back to unticked before the next case.
            if (ticked(p, u"Plain"_s)) press(p, u"Plain"_s);  // back off
        }
        // Below the last row nothing is hit.
        const QRect last = p->list()->visualItemRect(p->list()->topLevelItem(p->list()->ItemCount() - 1));
        // The x of 4 would tick if a row were there, so only the height, 30 pixels under the last
        // row, makes this press miss. The count of 0 also relies on the loop having left nothing
        // ticked.
        p->list_MouseDown(1, 0, float(4 * ui::TwipsPerPixelX()), float((last.bottom() + 30) * ui::TwipsPerPixelY()));
        EXPECT_EQ(p->chosenVisibleCount(), 0);
    });
}

TEST_F(InterfaceDialogsTest, CancelLeavesTheCallersNamesAndAFullInterfaceOffersNothing)
{
    auto doc = make(u"Widgets"_s, {u"Widget:Caption"_s});
    // A row is ticked before the cancel, so there is a choice that could have been handed back.
    // The names and the count are still the markers from Outcome.
    const Outcome cancelled = pick(doc, {}, [&](Picker* p) {
        press(p, u"Plain"_s);
        p->reject();
    });
    EXPECT_FALSE(cancelled.result);
    EXPECT_EQ(cancelled.names, QStringList{u"untouched"_s});
    EXPECT_EQ(cancelled.count, -7);

    // Widget plus both lists is every class the picker could offer, hidden ones included, which
    // leaves no candidates and so disables even the Show Hidden box.
    QStringList all = {u"Widget"_s};
    all << kVisibleClasses << kHiddenClasses;
    auto full = make(u"Full"_s, all);
    const Outcome none = pick(full, {}, [&](Picker* p) {
        EXPECT_EQ(p->list()->ItemCount(), 0);
        EXPECT_FALSE(on(p, "cmdOK"));
        EXPECT_FALSE(onFrame(p, "cmdSelectAll"));
        EXPECT_FALSE(onFrame(p, "cmdDeselectAll"));
        EXPECT_FALSE(onFrame(p, "cmdMoreInfo"));
        EXPECT_FALSE(p->showHiddenBox()->isEnabled());
        // Calling the handler directly goes past the disabled button. With nothing chosen the
        // dialog must still not report success.
        p->cmdOK_Click();  // even so
    });
    EXPECT_FALSE(none.result);
}

TEST_F(InterfaceDialogsTest, AddPropertiesOffersTheMembersTheClassLacks)
{
    // The entry is split at the colons: the class Widget, then Caption and Id added to its
    // properties. Both must then be missing from the candidates.
    auto doc = make(u"Widgets"_s, {u"Widget:Caption:Id"_s});
    QStringList shown, hiddenToo;
    QString described;
    const Outcome out = pick(doc, u"Widget"_s, [&](Picker* p) {
        EXPECT_EQ(p->windowTitle(), u"Add Properties"_s);
        EXPECT_EQ(p->descriptionFrame()->title(), QString());  // nothing selected
        shown = listed(p);
        p->putShowHidden(true);
        hiddenToo = listed(p);
        p->list()->SetSelectedItem(item(p, u"Font"_s));
        p->list_ItemClick();
        // The title names the selected member and the box holds its description. Font has none, so
        // the joined text ends right after the separator.
        described = p->descriptionFrame()->title() + u"|"_s + p->descriptionBox()->toPlainText();
        shot(p, u"add-properties"_s);
        // Visible is ticked before Font, yet Font is expected first below: the order of ticking
        // has no influence on the names handed back.
        press(p, u"Visible"_s);
        press(p, u"Font"_s);
        p->cmdOK_Click();
    });
    EXPECT_FALSE(shown.contains(u"Caption"_s));  // held already
    EXPECT_FALSE(shown.contains(u"Id"_s));
    EXPECT_FALSE(shown.contains(u"WriteOnly"_s));  // a put only
    EXPECT_FALSE(shown.contains(u"AddRef"_s));
    EXPECT_FALSE(shown.contains(u"Cell"_s));  // two parameters
    EXPECT_TRUE(shown.contains(u"Font"_s));
    EXPECT_FALSE(shown.contains(u"Describe"_s));  // a method: hidden
    EXPECT_TRUE(hiddenToo.contains(u"Describe"_s));
    EXPECT_EQ(described, u"Font|"_s);
    // Font comes before Visible among the members.
    EXPECT_EQ(out.names.mid(0, out.count), (QStringList{u"Font"_s, u"Visible"_s}));
}

TEST_F(InterfaceDialogsTest, TheCheckImagesAreABoxAndATickedBoxOnLightGrey)
{
    const QImage empty = Picker::CheckImage(false), tick = Picker::CheckImage(true);
    ASSERT_EQ(empty.size(), QSize(16, 16));
    const QColor grey(192, 192, 192);
    EXPECT_EQ(empty.pixelColor(0, 0), grey);
    EXPECT_EQ(empty.pixelColor(2, 2), QColor(Qt::black));
    EXPECT_EQ(empty.pixelColor(13, 13), QColor(Qt::black));
    EXPECT_EQ(empty.pixelColor(14, 14), grey);
    // Counts the pixels within the frame that are grey in the empty box but not in the ticked one.
    // The frame runs from 2 to 13, so the area is 10 by 10 and the border, drawn in both images,
    // adds nothing.
    int inside = 0;
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 13; ++x) inside += tick.pixelColor(x, y) != grey && empty.pixelColor(x, y) == grey;
    EXPECT_GT(inside, 6);  // the tick
}

// ---- Publisher login and password ------------------------------------------------

class PublisherDialogsTest : public InterfaceEditorTest {
protected:
    // Setting a password leaves the interface logged in, so a locked one is only had by saving it
    // and loading it again from its file.
    com::ComPtr<kxlib::Interface> locked(const QString& description)
    {
        auto doc = make(u"Widgets"_s, {u"Widget:Caption"_s});
        doc->putDescription(description);
        doc->SetPassword(u"Secret"_s);
        doc->Save();
        return reloaded(u"Widgets"_s);
    }
    // Types each try and presses OK; Cancel after the last.
    bool login(const com::ComPtr<kxlib::Interface>& doc, const QStringList& tries, QString* prompt = nullptr)
    {
        // Pressing OK with a wrong password raises a message box while this callback is still
        // running. That nested question comes back here, fails the cast and gets its default
        // answer, after which the loop goes on to the next try.
        answer = [&](const ui::ModalQuestion& q) {
            if (auto* d = qobject_cast<kxlib::frmInterface_Login*>(q.dialog)) {
                if (prompt) *prompt = d->promptLabel()->text();
                EXPECT_EQ(d->passwordBox()->echoMode(), QLineEdit::Password);
                EXPECT_EQ(d->passwordBox()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                               d->passwordBox()),
                          int(u'*'));
                EXPECT_TRUE(d->passwordBox()->text().isEmpty());
                for (const QString& t : tries) {
                    // Once a password has been accepted, the remaining tries are skipped, so the
                    // dialog is not worked after it has closed.
                    if (d->result() == QDialog::Accepted) break;
                    d->passwordBox()->setText(t);
                    emit d->button(u"cmdOK"_s)->Click();
                }
                if (d->result() != QDialog::Accepted) emit d->button(u"cmdCancel"_s)->Click();
                shot(d, u"publisher-login"_s);
                return ui::ModalAnswer{d->result(), {}, 0};
            }
            return ui::ModalAnswer{q.defaultResult, {}, 0};
        };
        const bool result = kxlib::frmInterface_Login::Interact(static_cast<kxlib::_InterfaceDocument*>(doc.get()));
        answer = nullptr;
        return result;
    }
};

TEST_F(PublisherDialogsTest, TheRightPasswordUnlocksAfterAnyNumberOfWrongOnes)
{
    auto doc = locked(u"Widget Library"_s);
    ASSERT_TRUE(doc->IsLocked());
    QString prompt;
    // The second try differs from the password only in case and must be refused, which gives two
    // messages for three tries.
    EXPECT_TRUE(login(doc, {u"wrong"_s, u"secret"_s, u"Secret"_s}, &prompt));
    EXPECT_EQ(prompt, u"The Widget Library interface is password-protected."_s);
    EXPECT_EQ(messages(), (QStringList{u"Invalid password."_s, u"Invalid password."_s}));
    // Entry 0 is the login dialog itself, so entry 1 is the first message box.
    EXPECT_EQ(asked[1].style, ui::vbOKOnly | ui::vbExclamation);
    EXPECT_FALSE(doc->IsLocked());
    // The typed texts went nowhere else.
    for (const QString& entry : logged()) EXPECT_FALSE(entry.contains(u"Secret"_s)) << entry.toStdString();
}

TEST_F(PublisherDialogsTest, CancelAfterAWrongTryLeavesItLockedAndTheNameStandsInForNoDescription)
{
    // A null description makes the prompt fall back to the interface's name, Widgets.
    auto doc = locked(QString());
    QString prompt;
    EXPECT_FALSE(login(doc, {u"wrong"_s}, &prompt));
    EXPECT_TRUE(doc->IsLocked());
    EXPECT_EQ(prompt, u"The Widgets interface is password-protected."_s);
}

TEST_F(PublisherDialogsTest, LoginOnAnInterfaceWithoutPasswordLogsTheRefusalAndStaysOpen)
{
    auto doc = make(u"Open"_s, {u"Widget:Caption"_s});
    // The try raises an error instead of being judged wrong, so there is a log entry and no
    // message about the password. The dialog is not accepted, and the helper's Cancel ends it with
    // false.
    EXPECT_FALSE(login(doc, {u"anything"_s}));
    EXPECT_FALSE(messages().contains(u"Invalid password."_s));
    ASSERT_FALSE(logged().isEmpty());
    EXPECT_TRUE(logged().last().contains(u"Object not in proper state."_s)) << logged().last().toStdString();
}

// (password, verify, answer to the removal question) -> messages, result,
// secured afterwards, and which password then opens it.
TEST_F(PublisherDialogsTest, SetPasswordChecksTheVerificationAndAsksBeforeRemovingTheProtection)
{
    const QString mismatch = u"The passwords you entered are not the identical."_s;
    const QString removal = u"You are about to remove the password from this interface. The interface will no longer "
                            u"be password-protected."_s;
    // A removalAnswer of 0 means that the question is not expected and would get its default. The
    // last field is the password that must open the interface afterwards, empty where no
    // protection is left.
    struct Case {
        QString password, verify;
        int removalAnswer;
        QStringList messages;
        bool result, secured;
        QString opens;
    };
    // An empty password asks for removal only if the verification is empty too; with x as
    // verification it is an ordinary mismatch. After a mismatch or a refused removal the old
    // password stays in force.
    const Case cases[] = {
        {u"New"_s, u"New"_s, 0, {}, true, true, u"New"_s},
        {u"a"_s, u"b"_s, 0, {mismatch}, false, true, u"Old"_s},
        {u"Secret"_s, u"secret"_s, 0, {mismatch}, false, true, u"Old"_s},
        {QString(), u"x"_s, 0, {mismatch}, false, true, u"Old"_s},
        {QString(), QString(), ui::vbCancel, {removal}, false, true, u"Old"_s},
        {QString(), QString(), ui::vbOK, {removal}, true, false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.toStdString() + "/" + c.verify.toStdString());
        // The index comes from the address of the element, giving Pw0 to Pw5. This needs the loop
        // variable to be a reference into the array; a copy would have an unrelated address.
        const QString name = u"Pw%1"_s.arg(&c - cases);
        auto doc = make(name, {u"Widget:Caption"_s});
        doc->SetPassword(u"Old"_s);
        // The record runs across the cases, so it is emptied here to let the messages of this case
        // be compared as a whole.
        asked.clear();
        answer = [&](const ui::ModalQuestion& q) {
            if (auto* d = qobject_cast<kxlib::frmInterface_SetPassword*>(q.dialog)) {
                EXPECT_EQ(d->windowTitle(), u"Set Password"_s);
                EXPECT_EQ(d->passwordBox()->echoMode(), QLineEdit::Password);
                EXPECT_EQ(d->verifyBox()->echoMode(), QLineEdit::Password);
                d->passwordBox()->setText(c.password);
                d->verifyBox()->setText(c.verify);
                emit d->button(u"cmdOK"_s)->Click();
                shot(d, u"set-password"_s);
                if (d->result() != QDialog::Accepted) emit d->button(u"cmdCancel"_s)->Click();
                return ui::ModalAnswer{d->result(), {}, 0};
            }
            return ui::ModalAnswer{c.removalAnswer ? c.removalAnswer : q.defaultResult, {}, 0};
        };
        EXPECT_EQ(kxlib::frmInterface_SetPassword::Interact(static_cast<kxlib::_InterfaceDocument*>(doc.get())), c.result);
        answer = nullptr;
        EXPECT_EQ(messages(), c.messages);
        EXPECT_EQ(doc->IsSecured(), c.secured);
        if (c.secured) {
            // The second login must fail even though the first has just succeeded, so the password
            // is checked on each call. For the first case New opens and Old is refused; for the
            // other secured cases it is the reverse. An unsecured interface is left out, because a
            // login there raises an error.
            EXPECT_TRUE(doc->Login(c.opens));
            EXPECT_FALSE(doc->Login(c.opens == u"Old"_s ? u"New"_s : u"Old"_s));
        }
        doc->Unload(kxlib::kxUnloadSaveNo);
    }
}

TEST_F(PublisherDialogsTest, ThePasswordDialogOfTheEditorRefreshesItsCommands)
{
    auto doc = make(u"Widgets"_s, {u"Widget:Caption"_s});
    kxlib::frmInterface* w = open(doc);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->toolkit()->Item(u"SetPassword"_s)->caption(), u"Set Password..."_s);
    answer = [&](const ui::ModalQuestion& q) {
        if (auto* d = qobject_cast<kxlib::frmInterface_SetPassword*>(q.dialog)) {
            d->passwordBox()->setText(u"Secret"_s);
            d->verifyBox()->setText(u"Secret"_s);
            emit d->button(u"cmdOK"_s)->Click();
            return ui::ModalAnswer{d->result(), {}, 0};
        }
        return ui::ModalAnswer{q.defaultResult, {}, 0};
    };
    // Runs the command by its id, through the handler that serves the tools and menus, so the
    // dialog opens from the editor and the editor can refresh its commands afterwards.
    w->Toolkit_ToolClick(u"SetPassword"_s);
    EXPECT_TRUE(doc->IsSecured());
    EXPECT_FALSE(doc->IsLocked());  // setting it counts as logged in
    EXPECT_TRUE(enabled(w, u"AddClass"_s));
    EXPECT_EQ(w->toolkit()->Item(u"SetPassword"_s)->caption(), u"Set Password..."_s);  // fixed at building
}

// The solutions of the problem catalogue reach the login through the
// workspace's service root.
TEST_F(PublisherDialogsTest, TheServiceRootsLoginDialogIsThisOne)
{
    auto doc = locked(u"Widget Library"_s);
    // The cast is the actual check of the type: if the service root created some other dialog, no
    // password would be typed and the interface would stay locked.
    answer = [&](const ui::ModalQuestion& q) {
        if (auto* d = qobject_cast<kxlib::frmInterface_Login*>(q.dialog)) {
            d->passwordBox()->setText(u"Secret"_s);
            emit d->button(u"cmdOK"_s)->Click();
            return ui::ModalAnswer{d->result(), {}, 0};
        }
        return ui::ModalAnswer{q.defaultResult, {}, 0};
    };
    std::unique_ptr<kxlib::InterfaceLoginDialog> dialog = kxlib::InterfaceLoginDialog::Create();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->Interact(static_cast<kxlib::_InterfaceDocument*>(doc.get())));
    EXPECT_FALSE(doc->IsLocked());
}

}  // namespace
