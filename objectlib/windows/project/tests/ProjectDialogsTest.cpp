// The New Project and Rename Object dialogs, answered through the modal
// broker.

#include "ProjectWindowFixture.h"

#include <basics/WorkspaceServices.h>
#include <interfaces/SchemaInterfaces.h>
#include <windows/main/frmWorkspace.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using namespace kxtest::projectwin;
using namespace Qt::StringLiterals;

class ProjectDialogsTest : public ProjectWindowTest {
protected:
    // A document of the interface collection over a registered library.
    com::ComPtr<kxlib::_InterfaceDocument> addInterface(const QString& name, const QString& guid,
                                                        const QString& description)
    {
        auto doc = interfaces->Add(name).as<kxlib::_InterfaceDocument>();
        doc->putGUID(guid);
        doc->putDescription(description);
        doc->Save();
        return doc;
    }
    QString libraryGuid(const QString& fileNamePart)
    {
        for (int32_t i = 0; i < global->TypeLibCount(); ++i)
            if (auto lib = global->GetTypeLib(com::Variant(i)); lib && lib->Path().contains(fileNamePart))
                return lib->GUID();
        return {};
    }
    static QStringList entries(QComboBox* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
        return out;
    }
};

TEST_F(ProjectDialogsTest, NewProjectListsPlatformsInCollectionOrderAndReturnsTheChosenOne)
{
    const QString kxtestGuid = kxtestInterface->GUID();
    const QString componentGuid = libraryGuid(u"kxlib40"_s);
    ASSERT_FALSE(componentGuid.isEmpty());
    kxtestInterface->putDescription(u"Zeta Host"_s);
    addInterface(u"Alpha"_s, componentGuid, u"A component"_s);  // no driver: never listed
    addInterface(u"Beta"_s, kxtestGuid, u"Zeta Host"_s);        // the same description twice
    addInterface(u"Gamma"_s, kxtestGuid, u""_s);                // an empty description

    struct Case {
        int pick;         // entry chosen before the button; -1 leaves the first
        bool ok;          // OK, else Cancel
        QString returned; // the interface's name, "" for none
    };
    const Case cases[] = {
        {-1, true, u"Beta"_s},   // the first platform by name is preselected
        {2, true, u"kxtest"_s},  // same text as Beta: chosen by position
        {1, true, u"Gamma"_s},   // the empty entry can be chosen
        {2, false, u""_s},       // Cancel after choosing
    };
    for (const Case& c : cases) {
        QStringList shown;
        bool okEnabled = false;
        whenShown<kxlib::frmProject_New>([&](kxlib::frmProject_New* d) {
            shown = entries(d->platformList());
            okEnabled = d->button(u"cmdOK"_s)->isEnabled();
            EXPECT_EQ(d->focusWidget(), d->platformList()) << "the list takes the keys";
            if (c.pick >= 0) d->platformList()->setCurrentIndex(c.pick);
            emit d->button(c.ok ? u"cmdOK"_s : u"cmdCancel"_s)->Click();
        });
        auto& dialog = kxlib::WorkspaceServices::Current().get<kxlib::NewProjectDialogSlot>();
        ASSERT_TRUE(dialog) << "stated by the product";
        com::ComPtr<kxlib::_Interface> chosen = dialog();
        EXPECT_EQ(shown, (QStringList{u"Zeta Host"_s, u""_s, u"Zeta Host"_s}));
        EXPECT_TRUE(okEnabled);
        EXPECT_EQ(chosen ? chosen->Name() : QString(), c.returned) << c.pick << c.ok;
    }
}

TEST_F(ProjectDialogsTest, NewProjectWithoutPlatformsOffersNothing)
{
    kxtestInterface->putGUID(libraryGuid(u"kxlib40"_s));  // a component now
    ASSERT_EQ(kxtestInterface->InterfaceType(), kxlib::kxInterfaceTypeComponent);
    bool okEnabled = true;
    int count = -1;
    whenShown<kxlib::frmProject_New>([&](kxlib::frmProject_New* d) {
        okEnabled = d->button(u"cmdOK"_s)->isEnabled();
        count = d->platformList()->count();
        emit d->button(u"cmdOK"_s)->Click();  // disabled: the close box answers
        d->reject();
    });
    kxlib::frmProject_New dialog;
    EXPECT_FALSE(dialog.Interact());
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(dialog.windowTitle(), u"New Project"_s);
}

TEST_F(ProjectDialogsTest, RenameObjectReturnsTheNameAsTypedAndTheScope)
{
    struct Case {
        QString incoming;
        bool okAtStart;
        QString typed;      // null: leaves the box as it is
        bool chooseAll;
        bool ok;            // OK, else Cancel
        bool returned;
        QString name;       // the new name argument afterwards
        bool all;           // the all-projects argument afterwards
    };
    const Case cases[] = {
        {u""_s, false, u"frmB"_s, true, true, true, u"frmB"_s, true},
        {u""_s, false, u"   "_s, false, true, true, u"   "_s, false},     // blanks count as a name
        {u""_s, false, u"frmA"_s, false, true, true, u"frmA"_s, false},   // the old name is accepted
        {u"frmX"_s, true, QString(), false, true, true, u"frmX"_s, false},  // a proposal starts enabled
        {u"keep"_s, true, u"frmC"_s, true, false, false, u"keep"_s, true},  // Cancel leaves both
    };
    for (const Case& c : cases) {
        bool okAtStart = !c.okAtStart, thisOnlyAtStart = false, okWithText = false, okEmptied = true;
        whenShown<kxlib::frmProject_RenameObject>([&](kxlib::frmProject_RenameObject* d) {
            okAtStart = d->button(u"cmdOK"_s)->isEnabled();
            thisOnlyAtStart = d->thisProjectOnly()->isChecked();
            EXPECT_EQ(d->nameBox()->text(), u"frmA"_s);
            EXPECT_TRUE(d->nameBox()->isReadOnly());
            if (!c.typed.isNull()) {
                d->newNameBox()->clear();
                okEmptied = d->button(u"cmdOK"_s)->isEnabled();
                d->newNameBox()->setText(c.typed);
            }
            okWithText = d->button(u"cmdOK"_s)->isEnabled();
            if (c.chooseAll) d->allProjects()->setChecked(true);
            emit d->button(c.ok ? u"cmdOK"_s : u"cmdCancel"_s)->Click();
        });
        QString name = c.incoming;
        bool all = c.chooseAll && !c.ok;  // Cancel: the caller's value stays
        kxlib::frmProject_RenameObject dialog;
        const bool returned = dialog.Interact(u"frmA"_s, name, all);
        const std::string at = c.incoming.toStdString() + "/" + c.typed.toStdString();
        EXPECT_EQ(okAtStart, c.okAtStart) << at;
        EXPECT_TRUE(thisOnlyAtStart) << at << ": this project only, every time";
        if (!c.typed.isNull()) { EXPECT_FALSE(okEmptied) << at; }
        EXPECT_TRUE(okWithText) << at;
        EXPECT_EQ(returned, c.returned) << at;
        EXPECT_EQ(name, c.name) << at;
        EXPECT_EQ(all, c.all) << at;
        EXPECT_EQ(dialog.windowTitle(), u"Rename Object"_s);
    }
}

}  // namespace

namespace {

// Pictures of the windows (saved when KX_SHOTS names a folder).
TEST_F(ProjectDialogsTest, WindowsDrawTheirControls)
{
    startShop();
    ASSERT_TRUE(open());
    window->show();
    QApplication::processEvents();
    shot(window, u"project-collapsed"_s);
    expand(u"Forms"_s);
    select(u"Forms.frmA"_s);
    window->UpdateForm();
    QApplication::processEvents();
    shot(window, u"project-expanded"_s);
    EXPECT_FALSE(window->grab().isNull());

    QSize renameSize;
    bool captionFits = false;
    whenShown<kxlib::frmProject_New>([&](kxlib::frmProject_New* d) {
        d->show();
        QApplication::processEvents();
        auto* caption = d->findChild<QLabel*>(u"lblPlatform"_s);
        captionFits = caption && caption->sizeHint().width() <= caption->width() &&
                      caption->geometry().right() < d->width();
        shot(d, u"new-project"_s);
        d->reject();
    });
    kxlib::frmProject_New().Interact();
    whenShown<kxlib::frmProject_RenameObject>([&](kxlib::frmProject_RenameObject* d) {
        d->newNameBox()->setText(u"frmB"_s);
        d->show();
        QApplication::processEvents();
        renameSize = d->size();
        shot(d, u"rename-object"_s);
        d->reject();
    });
    QString name;
    bool all = false;
    kxlib::frmProject_RenameObject().Interact(u"frmA"_s, name, all);
    EXPECT_TRUE(captionFits) << "the question is shown whole";
    EXPECT_EQ(renameSize.width(), 354) << "the window is its frame's width";
}

}  // namespace
