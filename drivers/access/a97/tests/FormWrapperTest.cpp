// The Access 97 form wrapper, asked of the companion library inside the
// Access the project started: hidden design view and its module, a form
// or module the user has open, the source-control status around the
// opening, the rename, the description, replacements in the form's module
// tested by compiling the database, and what the 97 interface lacks.

#include "DesignFixture97.h"

#include <base/Library.h>
#include <forms/FormRows.h>

#include <com/TypeInfo.h>

using namespace ac80test;
using namespace kxac80;

namespace {

using forms::DesignKind;

const QStringList kCode = {u"Option Compare Database"_s, u"Sub Refresh()"_s, u"    Debug.Print \"Customer\""_s,
                           u"End Sub"_s};
const QString kTextOfRefresh = u"Sub Refresh()\r\n    Debug.Print \"Customer\"\r\nEnd Sub"_s;

class FormWrapper97 : public DesignFixture {
protected:
    void SetUp() override
    {
        DesignFixture::SetUp();
        if (HasFatalFailure()) return;
        make(u"Form"_s, u"frmOrders"_s, kCode, true);
        make(u"Form"_s, u"frmPlain"_s);
        w = wrapper(u"Form"_s, u"frmOrders"_s);
        ASSERT_TRUE(w);
    }
    com::ComPtr<kxdrv::IObject> object() const { return driverObject(w.get()); }
    forms::Form& form() const { return classOf<DesignKind::Form>(w); }
    bool formOpen(const QString& name = u"frmOrders"_s) const { return isOpen(u"Forms"_s, name); }
    bool moduleOpen(const QString& name = u"frmOrders"_s) const { return isOpen(u"Modules"_s, u"Form_"_s + name); }

    Ptr w;
};

TEST_F(FormWrapper97, TheCompanionMakesItAndItOpensHiddenInDesignWithItsModule)
{
    EXPECT_EQ(object()->Name(), u"frmOrders"_s);
    EXPECT_EQ(form().mode(), kxdrv::kxModeIdle);
    // Idle again touches nothing; a property needs the open form.
    object()->SetMode(kxdrv::kxModeIdle);
    EXPECT_NE(numberOf([&] { com::getProperty(w.get(), u"Caption"_s); }), 0);

    object()->SetMode(kxdrv::kxModeRead);
    ASSERT_TRUE(formOpen());
    EXPECT_FALSE(windowShown(u"Form"_s, u"frmOrders"_s));
    EXPECT_EQ(vb::CLng(com::getProperty(openObject(u"Forms"_s, u"frmOrders"_s).get(), u"CurrentView"_s)), 0);
    EXPECT_TRUE(moduleOpen());
    EXPECT_TRUE(form().hookInstalled());
    EXPECT_EQ(vb::CStr(com::getProperty(w.get(), u"Caption"_s)), u"Customer"_s);
    EXPECT_EQ(textOf(w, u"Refresh"_s), kTextOfRefresh);
    // Its controls answer Access 97's properties; format conditions are
    // not among them.
    const auto control = obj(com::getProperty(obj(com::getProperty(w.get(), u"Controls"_s)).get(), u"Item"_s,
                                              u"txtCustomer"_s));
    ASSERT_TRUE(control);
    EXPECT_EQ(vb::CStr(com::getProperty(control.get(), u"ControlSource"_s)), u"Customer"_s);
    EXPECT_EQ(numberOf([&] { com::getProperty(control.get(), u"FormatConditions"_s); }), int(com::DISP_E_UNKNOWNNAME));
    // Read then Idle: nothing is saved.
    com::putProperty(w.get(), u"Caption"_s, u"Client"_s);
    object()->SetMode(kxdrv::kxModeIdle);
    EXPECT_FALSE(formOpen());
    EXPECT_FALSE(moduleOpen());
    EXPECT_FALSE(form().hookInstalled());
    EXPECT_EQ(savedCaption(w), u"Customer"_s);

    // Update then Idle saves the form and its module.
    object()->SetMode(kxdrv::kxModeUpdate);
    com::putProperty(w.get(), u"Caption"_s, u"Client"_s);
    com::putProperty(procedure(w, u"Refresh"_s).get(), u"Text"_s,
                     u"Sub Refresh()\r\n    Debug.Print \"Client\"\r\nEnd Sub"_s);
    com::putProperty(w.get(), u"Picture"_s, u"(NONE)"_s);
    EXPECT_EQ(vb::CStr(com::getProperty(w.get(), u"Picture"_s)), QString());
    object()->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(savedCaption(w), u"Client"_s);
    object()->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(textOf(w, u"Refresh"_s), u"Sub Refresh()\r\n    Debug.Print \"Client\"\r\nEnd Sub"_s);
    object()->SetMode(kxdrv::kxModeIdle);

    QString description;
    EXPECT_EQ(numberOf([&] { object()->SetMode(kxdrv::ModeConstants(3)); }, &description), -32753);
    EXPECT_EQ(description, u"Invalid case selector (3)."_s);
    EXPECT_EQ(form().mode(), kxdrv::kxModeIdle);
}

TEST_F(FormWrapper97, AFormWithoutAModuleHasNoProcedures)
{
    const auto plain = wrapper(u"Form"_s, u"frmPlain"_s);
    driverObject(plain.get())->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(vb::CLng(com::getProperty(obj(com::getProperty(plain.get(), u"Procedures"_s)).get(), u"Count"_s)), 0);
    EXPECT_FALSE(moduleOpen(u"frmPlain"_s));
    driverObject(plain.get())->SetMode(kxdrv::kxModeIdle);
}

// What the user has open in Access: used as it is for Read and left open,
// refused for Update; a form shown in another view is refused for both.
TEST_F(FormWrapper97, WhatTheUserHasOpenIsUsedForReadAndRefusedForUpdate)
{
    const QString formOpenText = u"Couldn't save changes safely because the form was already open."_s;
    struct Case {
        const char* what;
        int view;  // the user's form: -1 closed, 0 form view, 1 design view
        bool module;
        kxdrv::ModeConstants mode;
        QString refusal;
    } const cases[] = {
        {"design view, Read", 1, false, kxdrv::kxModeRead, {}},
        {"design view, Update", 1, false, kxdrv::kxModeUpdate, formOpenText},
        {"form view, Read", 0, false, kxdrv::kxModeRead,
         u"Couldn't open the form in design view because it was already open in another view."_s},
        {"form view, Update", 0, false, kxdrv::kxModeUpdate, formOpenText},
        // Access opens a form's module in design view with its form: the
        // form's refusal comes first.
        {"module, Read", -1, true, kxdrv::kxModeRead, {}},
        {"module, Update", -1, true, kxdrv::kxModeUpdate, formOpenText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.view >= 0) com::call(doCmd().get(), u"OpenForm"_s, u"frmOrders"_s, Variant::i4(c.view));
        if (c.module) com::call(doCmd().get(), u"OpenModule"_s, u"Form_frmOrders"_s);
        const bool formBefore = formOpen(), moduleBefore = moduleOpen();
        QString description;
        EXPECT_EQ(numberOf([&] { object()->SetMode(c.mode); }, &description), c.refusal.isEmpty() ? 0 : -32767);
        EXPECT_EQ(description, c.refusal);
        EXPECT_EQ(form().mode(), c.refusal.isEmpty() ? c.mode : kxdrv::kxModeIdle);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(textOf(w, u"Refresh"_s), kTextOfRefresh);
        }
        object()->SetMode(kxdrv::kxModeIdle);
        EXPECT_FALSE(form().hookInstalled());
        EXPECT_EQ(formOpen(), formBefore);
        EXPECT_EQ(moduleOpen(), moduleBefore);
        com::call(doCmd().get(), u"Close"_s, Variant::i4(5), u"Form_frmOrders"_s, Variant::i4(2));
        com::call(doCmd().get(), u"Close"_s, Variant::i4(2), u"frmOrders"_s, Variant::i4(2));
    }
}

// A request that fails before it has looked at what is open closes nothing
// of the user's, whatever an earlier opening found.
TEST_F(FormWrapper97, TheUsersOpenFormSurvivesARequestFailingAtCurrentDb)
{
    object()->SetMode(kxdrv::kxModeRead);
    object()->SetMode(kxdrv::kxModeIdle);
    ASSERT_FALSE(form().objectWasOpen());
    com::call(doCmd().get(), u"OpenForm"_s, u"frmOrders"_s, Variant::i4(0));
    com::call(doCmd().get(), u"OpenModule"_s, u"Form_frmOrders"_s);
    ASSERT_TRUE(formOpen());
    hideDatabase();
    EXPECT_NE(numberOf([&] { object()->SetMode(kxdrv::kxModeRead); }), 0);
    restoreDatabase();
    EXPECT_EQ(form().mode(), kxdrv::kxModeIdle);
    EXPECT_FALSE(form().hookInstalled());
    EXPECT_TRUE(formOpen());
    EXPECT_TRUE(moduleOpen());
    EXPECT_EQ(vb::CLng(com::getProperty(openObject(u"Forms"_s, u"frmOrders"_s).get(), u"CurrentView"_s)), 0);
}

class FormWrapper97Scc : public FormWrapper97, public ::testing::WithParamInterface<int> {};

// Under source control a form not checked out opens read-only: the wrapper
// makes its own document's status 4099 for the opening and writes the old
// status back; without the property nothing is touched.
TEST_P(FormWrapper97Scc, TheFormOpensForReplacementsAndKeepsItsStatus)
{
    underSourceControl(u"Forms"_s, u"frmOrders"_s, GetParam());
    underSourceControl(u"Forms"_s, u"frmPlain"_s, 1);
    object()->SetMode(kxdrv::kxModeUpdate);
    com::putProperty(w.get(), u"Caption"_s, u"Client"_s);
    object()->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(sccStatus(u"Forms"_s, u"frmOrders"_s), GetParam() >= 0 ? std::optional<int>(GetParam()) : std::nullopt);
    // Only the form's own document is touched.
    EXPECT_EQ(sccStatus(u"Forms"_s, u"frmPlain"_s), 1);
    EXPECT_EQ(savedCaption(w), u"Client"_s);
    // A refused request leaves the status as it was. (The user's own
    // opening of a form not checked out shows Access's notice.)
    answerAccess();
    com::call(doCmd().get(), u"OpenForm"_s, u"frmOrders"_s, Variant::i4(1));
    EXPECT_EQ(numberOf([&] { object()->SetMode(kxdrv::kxModeUpdate); }), -32767);
    EXPECT_EQ(sccStatus(u"Forms"_s, u"frmOrders"_s), GetParam() >= 0 ? std::optional<int>(GetParam()) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Statuses, FormWrapper97Scc, ::testing::Values(-1, 1, 4099, 0x1001));

TEST_F(FormWrapper97, ARenameReopensForUpdateAndTheRelationshipsWindowStopsIt)
{
    object()->SetMode(kxdrv::kxModeUpdate);
    const ui::HWND relationships = actest::showAccessWindow(app.get(), os::runningHostInstances().front(),
                                                            u"OSysRel"_s, u"Relationships"_s);
    QString description;
    EXPECT_EQ(numberOf([&] { com::putProperty(w.get(), u"Name"_s, u"frmClients"_s); }, &description), -32767);
    EXPECT_EQ(description, u"Can't rename this object while the Relationships window is open. To save this "
                           u"replacement, you will need to switch to your Access session and close the "
                           u"Relationships window."_s);
    EXPECT_EQ(form().mode(), kxdrv::kxModeUpdate);
    EXPECT_EQ(object()->Name(), u"frmOrders"_s);
    EXPECT_TRUE(formOpen());
    ui::DestroyWindow(relationships);

    com::putProperty(w.get(), u"Name"_s, u"frmClients"_s);
    EXPECT_EQ(object()->Name(), u"frmClients"_s);
    EXPECT_EQ(form().mode(), kxdrv::kxModeUpdate);
    EXPECT_TRUE(formOpen(u"frmClients"_s));
    EXPECT_TRUE(moduleOpen(u"frmClients"_s));
    EXPECT_FALSE(formOpen());
    object()->SetMode(kxdrv::kxModeIdle);
    EXPECT_FALSE(formOpen(u"frmClients"_s));
}

TEST_F(FormWrapper97, TheDescriptionIsTheFormDocuments)
{
    com::putProperty(w.get(), u"Description"_s, u"Customer orders"_s);
    EXPECT_EQ(vb::CStr(com::getProperty(w.get(), u"Description"_s)), u"Customer orders"_s);
    EXPECT_EQ(Utility::GetDocDescription(document(u"Forms"_s, u"frmOrders"_s).get()), u"Customer orders"_s);
    com::putProperty(w.get(), u"Description"_s, QString());
    EXPECT_EQ(Utility::GetDocDescription(document(u"Forms"_s, u"frmOrders"_s).get()), QString());
}

TEST_F(FormWrapper97, AReplacementThatBreaksCompilationPutsTheOldLinesBack)
{
    breakCompilation();
    object()->SetMode(kxdrv::kxModeUpdate);
    QString description;
    EXPECT_EQ(numberOf([&] { com::putProperty(procedure(w, u"Refresh"_s).get(), u"Text"_s, u"Sub Refresh()\r\nEnd Sub"_s); },
                       &description),
              -32767);
    EXPECT_EQ(description, u"After the procedure was modified, the module could no longer be compiled."_s);
    EXPECT_EQ(textOf(w, u"Refresh"_s), kTextOfRefresh);
}

// The 97 interfaces: a form's 88 properties and none of those Access 2000
// added; a control without margins, line spacing, hyperlink, vertical text
// or format conditions; no format-condition or page classes.
TEST(FormInterface97, HoldsAccess97sPropertiesOnly)
{
    const auto lib = kxac80::typeLibrary();
    const auto names = [&](const com::IID& iid) {
        std::set<QString> out;
        com::ComPtr<com::ITypeInfo> info;
        EXPECT_EQ(lib->GetTypeInfoOfGuid(iid, info.put()), com::S_OK);
        if (!info) return out;
        const com::TYPEATTR* attr = nullptr;
        info->GetTypeAttr(&attr);
        for (uint32_t i = 0; i < attr->cFuncs; ++i) {
            const com::FUNCDESC* f = nullptr;
            info->GetFuncDesc(i, &f);
            QString name;
            info->GetDocumentation(f->memid, &name, nullptr, nullptr, nullptr);
            out.insert(name);
        }
        return out;
    };
    EXPECT_EQ(forms::formRows().size(), 88u);
    const auto form = names(forms::_DesignOf<DesignKind::Form>::iid());
    const auto control = names(forms::_Control::iid());
    struct Case {
        const std::set<QString>* members;
        QString name;
        bool present;
    } const cases[] = {
        {&form, u"Initialize"_s, true},       {&form, u"Caption"_s, true},
        {&form, u"FrozenColumns"_s, true},    {&form, u"ViewsAllowed"_s, true},
        {&form, u"AllowDesignChanges"_s, false}, {&form, u"InputParameters"_s, false},
        {&form, u"MaxRecButton"_s, false},    {&form, u"MaxRecords"_s, false},
        {&form, u"OnDirty"_s, false},         {&form, u"ResyncCommand"_s, false},
        {&form, u"ServerFilter"_s, false},    {&form, u"ServerFilterByForm"_s, false},
        {&form, u"SubDatasheetExpanded"_s, false}, {&form, u"SubDatasheetHeight"_s, false},
        {&form, u"UniqueTable"_s, false},     {&form, u"GroupLevels"_s, false},
        {&control, u"ControlSource"_s, true}, {&control, u"BottomMargin"_s, false},
        {&control, u"LeftMargin"_s, false},   {&control, u"RightMargin"_s, false},
        {&control, u"TopMargin"_s, false},    {&control, u"LineSpacing"_s, false},
        {&control, u"IsHyperlink"_s, false},  {&control, u"Vertical"_s, false},
        {&control, u"FormatConditions"_s, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.members->count(c.name) == 1, c.present) << qPrintable(c.name);
    // Initialize takes the project, Access's Application and the name.
    com::ComPtr<com::ITypeInfo> info;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(forms::_DesignOf<DesignKind::Form>::iid(), info.put()), com::S_OK);
    const QString initialize = u"Initialize"_s;
    com::MEMBERID id = 0;
    ASSERT_EQ(info->GetIDsOfNames(&initialize, 1, &id), com::S_OK);
    QString parameters[5];
    uint32_t count = 0;
    info->GetNames(id, parameters, 5, &count);
    EXPECT_EQ(QStringList(parameters, parameters + count),
              (QStringList{u"Initialize"_s, u"Parent"_s, u"Application"_s, u"Name"_s}));
    std::set<QString> classes;
    for (uint32_t i = 0; i < lib->GetTypeInfoCount(); ++i) {
        QString name;
        lib->GetDocumentation(int32_t(i), &name, nullptr, nullptr, nullptr);
        classes.insert(name);
    }
    EXPECT_EQ(classes.count(u"Form"_s), 1u);
    for (const QString& absent : {u"FormatConditions"_s, u"FormatCondition"_s, u"DataAccessPage"_s})
        EXPECT_EQ(classes.count(absent), 0u) << qPrintable(absent);
}

}  // namespace
