// The Save As dialog driven through the modal broker: the typed name is
// checked for validity, for another document of the type and for a file in
// the way; refusals are messages and keep the dialog open.

#include <Object.h>
#include <basics/WorkspaceServices.h>
#include <controls/CommandButton.h>
#include <controls/Frame.h>
#include <controls/StatusBar.h>
#include <documents/DataStore.h>
#include <documents/Lifecycle.h>
#include <documents/ObjectTypes.h>
#include <documents/Singletons.h>
#include <errors/Utility.h>
#include <windows/filesaveas/frmFile_SaveAs.h>
#include <workspace/pending/PendingCollection.h>

#include <os/tests/TestSupport.h>
#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using kxlib::Utility::Singleton;

namespace {

struct NamedDocument : kxlib::IDocument {
    explicit NamedDocument(QString n) : name(std::move(n)) {}
    QString name;
    QString Name() override { return name; }
    bool IsNew() override { return false; }
    bool Unload(int32_t) override { return true; }
};

// A document collection that holds documents by name only.
class NamedDocuments : public kxlib::PendingCollection {
public:
    std::vector<std::unique_ptr<NamedDocument>> documents;
    bool AreLoaded() override { return true; }
    int32_t Count() override { return int32_t(documents.size()); }
    kxlib::IDocument* Item(int32_t i) override { return documents.at(size_t(i)).get(); }
};

class SaveAsDialog : public ::testing::Test {
protected:
    // The test's own service root, discarded with the test.
    kxlib::WorkspaceServices::Scoped services;
    void SetUp() override
    {
        kxtest::app();
        zkhandler::BindComponent(kxlib::Utility::ErrorModuleBinding());
        kxlib::Utility::InitializeDataStore(store.path());
        kxlib::Utility::SetAlternateDataStore(store.path());
        searches = install(Singleton::Searches, {u"Search1"_s, u"Other"_s});
        filters = install(Singleton::ObjectFilters, {u"FilterOnly"_s});
    }
    void TearDown() override
    {
        kxlib::Utility::ReleaseSingleton(Singleton::Searches);
        kxlib::Utility::ReleaseSingleton(Singleton::ObjectFilters);
        kxlib::Utility::SetAlternateDataStore(QString());
        kxlib::Utility::SetProblemLog(nullptr);
    }

    NamedDocuments* install(Singleton row, const QStringList& names)
    {
        auto collection = kxlib::make<NamedDocuments>();
        for (const QString& n : names) collection->documents.push_back(std::make_unique<NamedDocument>(n));
        kxlib::Utility::OverrideSingleton swap(row, [collection] { return com::ComPtr<com::IDispatch>(collection); });
        kxlib::Utility::CreateSingleton(row);
        return collection.get();
    }

    // Runs the dialog: types each text in turn and presses Save after each;
    // when all are typed, presses Cancel unless the dialog has closed (or
    // closes it by its close box when `closeBox`). Records the messages.
    bool run(kxlib::ObjectTypeConstants type, QString& name, const QStringList& typed, bool closeBox = false)
    {
        ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
            if (q.kind != ui::ModalKind::Window) {
                messages << q.text;
                styles << q.style;
                return ui::ModalAnswer{q.defaultResult, {}, 0};
            }
            auto* dialog = static_cast<kxlib::frmFile_SaveAs*>(q.dialog);
            EXPECT_EQ(dialog->windowTitle(), u"Save As"_s);
            opened << dialog->nameBox()->text();
            for (const QString& text : typed) {
                if (dialog->result() == QDialog::Accepted) break;
                dialog->nameBox()->setText(text);
                emit dialog->button(u"cmdSave"_s)->Click();
            }
            if (dialog->result() == QDialog::Accepted) return ui::ModalAnswer{QDialog::Accepted, {}, 0};
            if (!closeBox) emit dialog->button(u"cmdCancel"_s)->Click();
            return ui::ModalAnswer{QDialog::Rejected, {}, 0};
        });
        kxlib::frmFile_SaveAs dialog;
        return dialog.Interact(kxlib::Utility::ObjectTypeOf(type).get(), name);
    }

    QString invalid(const QString& name)
    {
        return u"'"_s + name +
               u"' is not a valid name.\r\n\r\nObject names must begin with a letter and may contain only letters, "
               "digits, and underscores."_s;
    }

    QTemporaryDir store;
    NamedDocuments* searches = nullptr;
    NamedDocuments* filters = nullptr;
    QStringList messages, opened;
    QList<int> styles;
};

}  // namespace

TEST_F(SaveAsDialog, TheOpeningNameInAnyCaseIsAcceptedWithoutTheExistenceChecks)
{
    // A file of that name is in the way too: the new document stands there.
    ASSERT_TRUE(QFile(store.path() + u"/Searches/Search1.kxs"_s).open(QIODevice::WriteOnly));
    QString name = u"Search1"_s;
    EXPECT_TRUE(run(kxlib::kxObjectTypeSearch, name, {u"Search1"_s}));
    EXPECT_EQ(name, u"Search1"_s);
    name = u"Search1"_s;
    EXPECT_TRUE(run(kxlib::kxObjectTypeSearch, name, {u"SEARCH1"_s}));
    EXPECT_EQ(name, u"SEARCH1"_s);
    EXPECT_EQ(opened, (QStringList{u"Search1"_s, u"Search1"_s}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SaveAsDialog, AnInvalidNameIsRefusedAndTheDialogStaysOpen)
{
    const QStringList bad = {u" Orders"_s, u"Orders "_s, u""_s, u"2nd"_s, u"_x"_s, u"a-b"_s, u"my search"_s};
    QString name = u"Search1"_s;
    EXPECT_FALSE(run(kxlib::kxObjectTypeSearch, name, bad));
    EXPECT_EQ(name, u"Search1"_s);
    QStringList expected;
    for (const QString& b : bad) expected << invalid(b);
    EXPECT_EQ(messages, expected);
    for (int style : styles) EXPECT_EQ(style, ui::vbOKOnly | ui::vbExclamation);

    // After refusals a valid name is still taken.
    messages.clear();
    EXPECT_TRUE(run(kxlib::kxObjectTypeSearch, name, {u"2nd"_s, u"Ärger_2"_s}));
    EXPECT_EQ(messages, QStringList{invalid(u"2nd"_s)});
    EXPECT_EQ(name, u"Ärger_2"_s);
}

TEST_F(SaveAsDialog, ANameOfAnotherDocumentOfTheTypeIsRefused)
{
    QString name = u"Search1"_s;
    EXPECT_FALSE(run(kxlib::kxObjectTypeSearch, name, {u"other"_s}));
    EXPECT_EQ(messages, QStringList{u"Search 'other' already exists. Please choose a different name."_s});

    // A name that only an object filter has is free for a search.
    messages.clear();
    EXPECT_TRUE(run(kxlib::kxObjectTypeSearch, name, {u"FilterOnly"_s}));
    EXPECT_EQ(name, u"FilterOnly"_s);

    name = u"Filter2"_s;
    EXPECT_FALSE(run(kxlib::kxObjectTypeObjectFilter, name, {u"FILTERONLY"_s}));
    EXPECT_EQ(messages, QStringList{u"Object Filter 'FILTERONLY' already exists. Please choose a different name."_s});
}

TEST_F(SaveAsDialog, AFileInTheWayIsRefusedWithItsFullPath)
{
    const QString path = store.path() + u"/Searches/Broken.kxs"_s;
    ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    QDir().mkpath(store.path() + u"/Searches/Folder.kxs"_s);  // a folder is in the way too
    QString name = u"Search1"_s;
    EXPECT_FALSE(run(kxlib::kxObjectTypeSearch, name, {u"Broken"_s, u"Folder"_s}));
    EXPECT_EQ(messages, (QStringList{u"The file '"_s + path + u"' already exists. Please choose a different name."_s,
                                     u"The file '"_s + store.path() +
                                         u"/Searches/Folder.kxs' already exists. Please choose a different name."_s}));
    EXPECT_EQ(name, u"Search1"_s);
}

TEST_F(SaveAsDialog, SaveIsTheDefaultButtonAndEscapeOrAFocusedCancelCancels)
{
    struct Case {
        const char* what;
        const char* focus;  // where the key goes: the name box or a button
        Qt::Key key;
        int result;
    };
    const Case cases[] = {
        {"Enter in the name box saves", "txtObjectName", Qt::Key_Return, QDialog::Accepted},
        {"Escape cancels", "txtObjectName", Qt::Key_Escape, QDialog::Rejected},
        {"Enter on the focused Cancel cancels", "cmdCancel", Qt::Key_Return, QDialog::Rejected},
        {"Space on the focused Save saves", "cmdSave", Qt::Key_Space, QDialog::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool saveIsDefault = false, cancelIsDefault = true;
        QString opensOn;
        ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
            if (q.kind != ui::ModalKind::Window) return ui::ModalAnswer{q.defaultResult, {}, 0};
            auto* dialog = static_cast<kxlib::frmFile_SaveAs*>(q.dialog);
            dialog->show();
            opensOn = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
            saveIsDefault = dialog->button(u"cmdSave"_s)->DisplayAsDefault();
            cancelIsDefault = dialog->button(u"cmdCancel"_s)->DisplayAsDefault();
            dialog->nameBox()->setText(u"NewName"_s);
            QWidget* target = dialog->findChild<QWidget*>(QString::fromLatin1(c.focus));
            target->setFocus();
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, c.key, Qt::NoModifier);
            QApplication::sendEvent(target, &release);
            dialog->hide();
            return ui::ModalAnswer{dialog->result(), {}, 0};
        });
        QString name = u"Search1"_s;
        EXPECT_EQ(kxlib::frmFile_SaveAs().Interact(kxlib::Utility::ObjectTypeOf(kxlib::kxObjectTypeSearch).get(), name),
                  c.result == QDialog::Accepted);
        EXPECT_EQ(name, c.result == QDialog::Accepted ? u"NewName"_s : u"Search1"_s);
        EXPECT_EQ(opensOn, u"txtObjectName"_s);
        EXPECT_TRUE(saveIsDefault);
        EXPECT_FALSE(cancelIsDefault);
    }
}

TEST_F(SaveAsDialog, TheCloseBoxAnswersLikeCancel)
{
    QString name = u"Search1"_s;
    EXPECT_FALSE(run(kxlib::kxObjectTypeSearch, name, {u"2bad"_s}, true));
    EXPECT_EQ(name, u"Search1"_s);
}

TEST_F(SaveAsDialog, TheWindowIsItsFrameAboveTheStatusBarAndF1OpensTheGuide)
{
    QStringList opened;
    services->set<kxlib::Utility::UrlOpenerSlot>([&](const QUrl& url) {  // a browser is at hand
        opened << url.fileName();
        return true;
    });
    ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
        if (q.kind != ui::ModalKind::Window) {
            messages << q.text;
            return ui::ModalAnswer{q.defaultResult, {}, 0};
        }
        auto* dialog = static_cast<kxlib::frmFile_SaveAs*>(q.dialog);
        const int bar = dialog->statusBar()->BarHeight();
        EXPECT_GT(bar, 0);
        EXPECT_EQ(dialog->size(), QSize(dialog->mainFrame()->width(), dialog->mainFrame()->height() + bar));
        EXPECT_EQ(dialog->statusBar()->geometry(), QRect(0, dialog->mainFrame()->height(), dialog->width(), bar));
        for (const char* name : {"cmdHelp", "cmdSave", "cmdCancel"})
            EXPECT_TRUE(dialog->button(QString::fromLatin1(name))) << name;
        EXPECT_EQ(dialog->button(u"cmdSave"_s)->toolTip(), u"Continue"_s);

        // F1 with Ctrl does nothing; plain F1 opens the guide at its first topic.
        QKeyEvent ctrlF1(QEvent::KeyPress, Qt::Key_F1, Qt::ControlModifier);
        QApplication::sendEvent(dialog, &ctrlF1);
        EXPECT_TRUE(opened.isEmpty());
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(dialog, &f1);
        EXPECT_EQ(opened, QStringList{u"topic1.html"_s});
        EXPECT_TRUE(messages.isEmpty());
        return ui::ModalAnswer{QDialog::Rejected, {}, 0};
    });
    QString name = u"Search1"_s;
    EXPECT_FALSE(kxlib::frmFile_SaveAs().Interact(kxlib::Utility::ObjectTypeOf(kxlib::kxObjectTypeSearch).get(), name));
    services->set<kxlib::Utility::UrlOpenerSlot>({});
}

