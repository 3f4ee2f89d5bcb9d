// The protocol every component wrapper follows: the modes, the refused
// update with its roll-back, the scan, rename and dispose.

#include "WrapperFixture.h"

using namespace kxvbtest;
using kxvb::WrapperKind;

namespace {

struct KindCase {
    WrapperKind kind;
    const char* component;
    const char* className;
    const char* collection;
    const char* refusal;  // the kind in the refusal text
};

std::vector<KindCase> kindCases()
{
    std::vector<KindCase> cases = {
        {WrapperKind::Form, "frmAll", "Form", "Forms", "form"},
        {WrapperKind::Form, "mdiMain", "Form", "Forms", "form"},
        {WrapperKind::Module, "modMain", "Module", "Modules", "module"},
        {WrapperKind::ClassModule, "clsThing", "ClassModule", "ClassModules", "class module"},
        {WrapperKind::Designer, "dsrReport", "Designer", "Designers", "designer"},
        {WrapperKind::UserControl, "ctlGauge", "UserControl", "UserControls", "user control"},
        {WrapperKind::UserDocument, "docHelp", "UserDocument", "UserDocuments", "user document"},
        {WrapperKind::PropertyPage, "pagGeneral", "PropertyPage", "PropertyPages", "property page"},
    };
    if (vb6()) {
        cases.push_back({WrapperKind::DHTMLPage, "dhtStart", "DHTMLPage", "DHTMLPages", "DHTML page"});
        cases.push_back({WrapperKind::UserConnection, "ucnSales", "UserConnection", "UserConnections", "user connection"});
    }
    return cases;
}

kxvb::ComponentCore& core(const com::ComPtr<kxdrv::IObject>& o) { return *dynamic_cast<kxvb::ComponentCore*>(o.get()); }

QString contextLine(const char* cls, const char* method)
{
    return libraryName() + u'.' + QString::fromLatin1(cls) + u'.' + QString::fromLatin1(method) + u'.';
}

class Protocol : public WrapperTest {};

TEST_F(Protocol, AnUpdateOfAComponentTheUserEditedIsRefusedAfterSavingTheEditAndClosingTheDesigner)
{
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.component);
        const QString name = QString::fromLatin1(c.component);
        vbide::Component* comp = component(name);
        const QString file = QFileInfo(comp->path).fileName();
        // What a user does in the IDE: a line typed into the code window, the designer open.
        vbComponent(name)->GetCodeModule()->InsertLines(1, u"' edited by hand"_s);
        vbComponent(name)->Activate();
        ASSERT_TRUE(comp->isDirty());
        ASSERT_FALSE(bytes(file).contains("' edited by hand"));

        auto w = wrapper(c.kind, name);
        const com::Error e = errorOf([&] { w->SetMode(kxdrv::kxModeUpdate); });
        EXPECT_EQ(numberOf(e), -32767);
        EXPECT_TRUE(e.description().startsWith(u"Couldn't save changes safely because the "_s
                                                + QString::fromLatin1(c.refusal)
                                                + u" is already open and has pending changes."_s))
            << qPrintable(e.description());
        const qsizetype setMode = e.description().indexOf(contextLine(c.className, "SetMode"));
        const qsizetype outer = e.description().indexOf(contextLine(c.className, "IObject_SetMode"));
        EXPECT_GT(setMode, 0) << qPrintable(e.description());
        EXPECT_GT(outer, setMode) << qPrintable(e.description());
        EXPECT_TRUE(e.source().isEmpty());

        EXPECT_EQ(core(w).mode(), kxdrv::kxModeIdle);
        EXPECT_FALSE(core(w).bound());
        EXPECT_TRUE(bytes(file).contains("' edited by hand"));
        EXPECT_FALSE(comp->isDirty());
        EXPECT_FALSE(comp->openDesigner);
        // The edit is the user's: it stays in the IDE and the file.
        EXPECT_TRUE(vbComponent(name)->GetCodeModule()->Lines(1, 1).contains(u"edited by hand"_s));
    }
}

// The refusal saved the user's edit: an update that follows (the object
// library's next pass) would write values read before it over the edit, so
// it is refused too until the component is read again.
TEST_F(Protocol, AComponentRefusedForTheUsersEditStaysRefusedUntilReadAgain)
{
    const QString name = u"modMain"_s;
    vbComponent(name)->GetCodeModule()->InsertLines(1, u"' edited by hand"_s);
    EXPECT_EQ(numberOf(errorOf([&] { wrapper(WrapperKind::Module, name)->SetMode(kxdrv::kxModeUpdate); })), -32767);
    ASSERT_FALSE(component(name)->isDirty());
    EXPECT_EQ(numberOf(errorOf([&] { wrapper(WrapperKind::Module, name)->SetMode(kxdrv::kxModeUpdate); })), -32767);
    // Another component is not concerned; read again, this one updates.
    EXPECT_EQ(numberOf(errorOf([&] { wrapper(WrapperKind::ClassModule, u"clsThing"_s)->SetMode(kxdrv::kxModeUpdate); })), 0);
    auto w = wrapper(WrapperKind::Module, name);
    w->SetMode(kxdrv::kxModeRead);
    w->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(numberOf(errorOf([&] { w->SetMode(kxdrv::kxModeUpdate); })), 0);
    EXPECT_TRUE(bytes(u"modMain.bas"_s).contains("' edited by hand"));
}

TEST_F(Protocol, AScanTellsTheScannerTheKindsCollectionAndEndsIdleAlsoWhenTheScannerFails)
{
    for (const bool fail : {false, true}) {
        m_scans->fail = fail;
        m_scans->collections.clear();
        for (const KindCase& c : kindCases()) {
            SCOPED_TRACE(c.component);
            const QString name = QString::fromLatin1(c.component);
            vbComponent(name)->Activate();
            auto w = wrapper(c.kind, name);
            const com::Error e = errorOf([&] { w->Scan(u"Comp"_s, name, true, u"buffer"_s); });
            EXPECT_EQ(core(w).mode(), kxdrv::kxModeIdle);
            EXPECT_FALSE(core(w).bound());
            EXPECT_FALSE(component(name)->openDesigner);
            if (fail) {
                EXPECT_EQ(numberOf(e), 5);
                EXPECT_TRUE(e.description().contains(contextLine(c.className, "IObject_Scan"))) << qPrintable(e.description());
            } else {
                EXPECT_EQ(e.number(), 0) << qPrintable(e.description());
            }
        }
        QStringList expected;
        for (const KindCase& c : kindCases()) expected << QString::fromLatin1(c.collection);
        EXPECT_EQ(m_scans->collections, expected);
    }
}

TEST_F(Protocol, AModeChangeToTheSameModeDoesNothing)
{
    auto w = wrapper(WrapperKind::Module, u"modMain"_s);
    w->SetMode(kxdrv::kxModeRead);
    // Renamed behind the wrapper: a second lookup would fail.
    component(u"modMain"_s)->rename(u"modRenamed"_s);
    w->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(core(w).mode(), kxdrv::kxModeRead);

    auto idle = wrapper(WrapperKind::ClassModule, u"clsThing"_s);
    vbComponent(u"clsThing"_s)->GetCodeModule()->InsertLines(1, u"' pending"_s);
    const QByteArray before = bytes(u"clsThing.cls"_s);
    idle->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(bytes(u"clsThing.cls"_s), before);
    EXPECT_TRUE(component(u"clsThing"_s)->isDirty());
}

TEST_F(Protocol, ReadAcceptsUnsavedChangesAndTheReturnToIdleSavesThem)
{
    auto w = wrapper(WrapperKind::Module, u"modMain"_s);
    vbComponent(u"modMain"_s)->GetCodeModule()->InsertLines(1, u"' pending"_s);
    w->SetMode(kxdrv::kxModeRead);
    EXPECT_TRUE(core(w).bound());
    EXPECT_FALSE(bytes(u"modMain.bas"_s).contains("' pending"));
    w->SetMode(kxdrv::kxModeIdle);
    EXPECT_TRUE(bytes(u"modMain.bas"_s).contains("' pending"));
    EXPECT_FALSE(core(w).bound());
}

TEST_F(Protocol, AModeOutOfRangeIsAnInvalidCaseSelectorAndEndsIdle)
{
    for (const int32_t mode : {3, -1}) {
        auto w = wrapper(WrapperKind::Form, u"frmAll"_s);
        w->SetMode(kxdrv::kxModeRead);
        const com::Error e = errorOf([&] { w->SetMode(kxdrv::ModeConstants(mode)); });
        EXPECT_EQ(numberOf(e), -32753);
        EXPECT_TRUE(e.description().startsWith(u"Invalid case selector ("_s + QString::number(mode) + u")."_s))
            << qPrintable(e.description());
        EXPECT_EQ(core(w).mode(), kxdrv::kxModeIdle);
        EXPECT_FALSE(core(w).bound());
    }
}

TEST_F(Protocol, AComponentRenamedInTheIdeIsNotFoundUnderItsOldName)
{
    auto w = wrapper(WrapperKind::Form, u"frmArray"_s);
    component(u"frmArray"_s)->rename(u"frmOther"_s);
    const com::Error e = errorOf([&] { w->SetMode(kxdrv::kxModeRead); });
    EXPECT_NE(e.number(), 0);
    EXPECT_TRUE(e.description().contains(contextLine("Form", "IObject_SetMode")));
    EXPECT_EQ(core(w).mode(), kxdrv::kxModeIdle);
}

TEST_F(Protocol, ARenameInUpdateModeIsFoundUnderTheNewNameNextTime)
{
    auto w = wrapper(WrapperKind::Form, u"frmArray"_s);
    w->SetMode(kxdrv::kxModeUpdate);
    put(w.get(), u"Name"_s, com::Variant(u"frmRenamed"_s));
    w->SetMode(kxdrv::kxModeIdle);
    w->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(w->Name(), u"frmRenamed"_s);
    EXPECT_EQ(vbComponent(u"frmRenamed"_s)->Name(), u"frmRenamed"_s);
    // A name the IDE refuses leaves the stored one.
    EXPECT_NE(errorOf([&] { put(w.get(), u"Name"_s, com::Variant(u"modMain"_s)); }).number(), 0);
    EXPECT_EQ(w->Name(), u"frmRenamed"_s);
}

TEST_F(Protocol, ChildCollectionsLiveForOneOpenPeriod)
{
    auto w = wrapper(WrapperKind::PropertyPage, u"pagGeneral"_s);
    w->SetMode(kxdrv::kxModeRead);
    const com::Variant p1 = get(w.get(), u"Procedures"_s);
    const com::Variant c1 = get(w.get(), u"Controls"_s);
    EXPECT_EQ(get(w.get(), u"Procedures"_s).dispatchVal(), p1.dispatchVal());
    EXPECT_EQ(get(w.get(), u"Controls"_s).dispatchVal(), c1.dispatchVal());
    w->SetMode(kxdrv::kxModeUpdate);
    EXPECT_EQ(get(w.get(), u"Procedures"_s).dispatchVal(), p1.dispatchVal());
    w->SetMode(kxdrv::kxModeIdle);
    // Torn down: the old collections hold nothing any more.
    EXPECT_EQ(numberOf(errorOf([&] { com::getProperty(p1.dispatchVal(), u"Count"_s); })), 91);
    EXPECT_EQ(numberOf(errorOf([&] { com::getProperty(c1.dispatchVal(), u"Count"_s); })), 91);
    w->SetMode(kxdrv::kxModeRead);
    EXPECT_NE(get(w.get(), u"Procedures"_s).dispatchVal(), p1.dispatchVal());
    EXPECT_NE(get(w.get(), u"Controls"_s).dispatchVal(), c1.dispatchVal());
}

// Procedures, reached late bound before any mode change (a client script
// through InnerObject), reads the component as Read mode does; the members
// that change it or read its designer still need a mode.
TEST_F(Protocol, MembersThatNeedAComponentRaise91WhileIdleButProceduresReads)
{
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.component);
        auto w = wrapper(c.kind, QString::fromLatin1(c.component));
        EXPECT_EQ(numberOf(errorOf([&] { put(w.get(), u"Name"_s, com::Variant(u"Other"_s)); })), 91);
        EXPECT_EQ(w->Name(), QString::fromLatin1(c.component));
        const com::Variant procedures = get(w.get(), u"Procedures"_s);
        EXPECT_GE(com::vb::CLng(com::getProperty(procedures.dispatchVal(), u"Count"_s)), 1);
        // Now in Read mode: the return to Idle tears the collection down.
        w->SetMode(kxdrv::kxModeIdle);
        EXPECT_EQ(numberOf(errorOf([&] { com::getProperty(procedures.dispatchVal(), u"Count"_s); })), 91);
    }
    auto form = wrapper(WrapperKind::Form, u"frmAll"_s);
    EXPECT_EQ(numberOf(errorOf([&] { get(form.get(), u"Caption"_s); })), 91);
    auto designer = wrapper(WrapperKind::Designer, u"dsrReport"_s);
    EXPECT_EQ(numberOf(errorOf([&] { get(designer.get(), u"Object"_s); })), 91);
}

TEST_F(Protocol, ControlsReadWhileIdleAreEmptyInVb6AndAnUnsetObjectInVb5)
{
    auto w = wrapper(WrapperKind::Form, u"frmAll"_s);
    if (vb6()) {
        const com::Variant controls = get(w.get(), u"Controls"_s);
        EXPECT_EQ(com::vb::CLng(com::getProperty(controls.dispatchVal(), u"Count"_s)), 0);
    } else {
        EXPECT_EQ(numberOf(errorOf([&] { get(w.get(), u"Controls"_s); })), 91);
    }
}

TEST_F(Protocol, DisposeReleasesTheProjectsOnlyAndASecondDisposeSucceeds)
{
    auto w = wrapper(WrapperKind::UserControl, u"ctlGauge"_s);
    w->SetMode(kxdrv::kxModeRead);
    w->Reconstitute();
    w->Dispose();
    EXPECT_EQ(core(w).mode(), kxdrv::kxModeRead);
    EXPECT_TRUE(core(w).bound());
    EXPECT_FALSE(core(w).holdsProject());
    w->Dispose();
    w->SetMode(kxdrv::kxModeIdle);
    EXPECT_NE(errorOf([&] { w->SetMode(kxdrv::kxModeRead); }).number(), 0);
    EXPECT_EQ(core(w).mode(), kxdrv::kxModeIdle);
}

TEST_F(Protocol, TheVb6FormHasNoPublicTearDownTheOtherWrappersAndTheVb5FormHave)
{
    auto form = wrapper(WrapperKind::Form, u"frmAll"_s);
    const com::Error e = errorOf([&] { com::call(form.get(), u"TearDown"_s); });
    if (vb6()) {
        EXPECT_NE(e.number(), 0);
    } else {
        EXPECT_EQ(e.number(), 0);
        EXPECT_FALSE(core(form).holdsProject());
    }
    auto module = wrapper(WrapperKind::Module, u"modMain"_s);
    com::call(module.get(), u"TearDown"_s);
    com::call(module.get(), u"TearDown"_s);
    EXPECT_FALSE(core(module).holdsProject());
}

TEST_F(Protocol, TheDesignerHandsOutItsDesignerObject)
{
    auto w = wrapper(WrapperKind::Designer, u"dsrReport"_s);
    w->SetMode(kxdrv::kxModeRead);
    const com::Variant object = get(w.get(), u"Object"_s);
    ASSERT_TRUE(object.isObject());
    EXPECT_NE(object.dispatchVal(), nullptr);
}

}  // namespace
