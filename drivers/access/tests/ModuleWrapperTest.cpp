// The module wrapper inside Access: opening for reading and for
// replacements, the refusals and their roll-back, the source-control
// status around the opening, renames and the procedures it offers.

#include "CodeObjectsFixture.h"

#include <data/ModuleWrapper.h>

using namespace actest;
using namespace kxac90;

namespace {

const QStringList kCode = {u"Option Compare Database"_s, u""_s, u"Sub A()"_s, u"    Debug.Print \"Customer\""_s,
                           u"End Sub"_s};

class ModuleWrapper : public CodeObjects {
protected:
    void SetUp() override
    {
        CodeObjects::SetUp();
        loadModule(u"Orders"_s, kCode);
    }
    static QStringList items(Module& m)
    {
        QStringList out;
        const auto p = m.Procedures();
        for (int32_t i = 0; i < p->Count(); ++i) out << p->Item(Variant::i4(i))->Name();
        return out;
    }
    QString textOfA()
    {
        const auto m = inside<Module>(u"Orders"_s);
        m->SetMode(kxdrv::kxModeRead);
        const QString text = m->Procedures()->Item(Variant(u"A"_s))->Text();
        m->SetMode(kxdrv::kxModeIdle);
        m->Dispose();
        return text;
    }
};

TEST_F(ModuleWrapper, ReadOpensTheModuleHiddenAndIdleClosesItWithoutSaving)
{
    const auto m = inside<Module>(u"Orders"_s);
    m->SetMode(kxdrv::kxModeIdle);  // the mode it has: nothing
    EXPECT_EQ(project->closes, 0);
    m->SetMode(kxdrv::kxModeRead);
    EXPECT_TRUE(m->openedByObject());
    EXPECT_TRUE(moduleIsOpen(u"Orders"_s));
    EXPECT_TRUE(m->popups().hooked());
    EXPECT_EQ(project->closes, 1);
    EXPECT_EQ(dispatcher->hides, 1);
    EXPECT_EQ(items(*m), (QStringList{u"<declarations>"_s, u"A"_s}));
    m->Procedures()->Item(Variant(u"A"_s))->putText(u"Sub A()\r\nEnd Sub"_s);
    m->SetMode(kxdrv::kxModeIdle);
    EXPECT_FALSE(moduleIsOpen(u"Orders"_s));
    EXPECT_FALSE(m->popups().hooked());
    EXPECT_EQ(dispatcher->restores, 1);
    m->Dispose();
    EXPECT_EQ(textOfA(), u"Sub A()\r\n    Debug.Print \"Customer\"\r\nEnd Sub"_s);
}

TEST_F(ModuleWrapper, UpdateSavesTheModuleWhenItReturnsToIdle)
{
    const auto m = inside<Module>(u"Orders"_s);
    m->SetMode(kxdrv::kxModeUpdate);
    m->Procedures()->Item(Variant(u"A"_s))->putText(u"Sub A()\r\n    Debug.Print \"Client\"\r\nEnd Sub"_s);
    m->SetMode(kxdrv::kxModeIdle);
    m->Dispose();
    EXPECT_EQ(textOfA(), u"Sub A()\r\n    Debug.Print \"Client\"\r\nEnd Sub"_s);
}

TEST_F(ModuleWrapper, ProceduresReadInIdleStayEmptyUntilTheNextIdle)
{
    const auto m = inside<Module>(u"Orders"_s);
    EXPECT_EQ(m->Procedures()->Count(), 0);
    m->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(m->Procedures()->Count(), 0);
    m->SetMode(kxdrv::kxModeIdle);
    m->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(m->Procedures()->Count(), 2);
    m->SetMode(kxdrv::kxModeIdle);
    m->Dispose();
}

TEST_F(ModuleWrapper, AModuleTheUserHasOpenIsReadAsItIsAndRefusedForUpdate)
{
    com::call(doCmd().get(), u"OpenModule"_s, u"Orders"_s);
    const auto m = inside<Module>(u"Orders"_s);
    m->SetMode(kxdrv::kxModeRead);
    EXPECT_FALSE(m->openedByObject());
    EXPECT_EQ(dispatcher->hides, 0);
    m->SetMode(kxdrv::kxModeIdle);
    EXPECT_TRUE(moduleIsOpen(u"Orders"_s));
    EXPECT_EQ(dispatcher->restores, 0);
}

TEST_F(ModuleWrapper, RefusedUpdatesLeaveTheObjectIdleAndAccessAsItWas)
{
    struct Case {
        const char* what;
        bool locked;
        bool openByUser;
        QString message;
    };
    const Case cases[] = {
        {"no exclusive lock", false, false, u"Couldn't obtain exclusive access to the database."_s},
        {"open in Access", true, true, u"Couldn't save changes safely because the module was already open."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        project->locked = c.locked;
        if (c.openByUser) com::call(doCmd().get(), u"OpenModule"_s, u"Orders"_s);
        const auto m = inside<Module>(u"Orders"_s);
        QString description;
        EXPECT_EQ(numberOf([&] { m->SetMode(kxdrv::kxModeUpdate); }, &description), -32767);
        EXPECT_EQ(description, c.message);
        EXPECT_EQ(m->mode(), kxdrv::kxModeIdle);
        EXPECT_FALSE(m->popups().hooked());
        EXPECT_EQ(moduleIsOpen(u"Orders"_s), c.openByUser);
        EXPECT_EQ(dispatcher->hides, 0);
        m->Dispose();
    }
    const auto m = inside<Module>(u"Orders"_s);
    EXPECT_EQ(numberOf([&] { m->SetMode(kxdrv::ModeConstants(7)); }), -32753);
}

TEST_F(ModuleWrapper, UpdateUnderSourceControlOpensTheModuleCheckedOutAndPutsTheStatusBack)
{
    project->underScc = true;
    setProperty(currentDb().get(), u"SccPath"_s, 10, Variant(u"\\\\server\\scc"_s));
    for (const int32_t status : {4107, 1}) {
        SCOPED_TRACE(status);
        setProperty(document(u"Modules"_s, u"Orders"_s).get(), u"SccStatus"_s, 4, Variant::i4(status));
        const auto m = inside<Module>(u"Orders"_s);
        m->SetMode(kxdrv::kxModeUpdate);
        EXPECT_EQ(vb::CLng(propertyValue(document(u"Modules"_s, u"Orders"_s).get(), u"SccStatus"_s)), status);
        // Opened checked out: the text can be written.
        EXPECT_EQ(numberOf([&] { m->Procedures()->Item(Variant(u"A"_s))->putText(u"Sub A()\r\nEnd Sub"_s); }), 0);
        m->SetMode(kxdrv::kxModeIdle);
        m->Dispose();
    }
}

TEST_F(ModuleWrapper, ARenameEndsInUpdateUnderTheNewNameAndTheRelationshipsWindowStopsIt)
{
    const auto m = inside<Module>(u"Orders"_s);
    m->SetMode(kxdrv::kxModeUpdate);
    const ui::HWND relationships = showWindow(u"OSysRel"_s, u"Relationships"_s);
    QString description;
    EXPECT_EQ(numberOf([&] { m->putName(u"Clients"_s); }, &description), -32767);
    EXPECT_EQ(description, u"Can't rename this object while the Relationships window is open. To save this "
                           u"replacement, you will need to switch to your Access session and close the "
                           u"Relationships window."_s);
    EXPECT_EQ(m->mode(), kxdrv::kxModeUpdate);
    EXPECT_EQ(m->Name(), u"Orders"_s);
    ui::DestroyWindow(relationships);
    m->putName(u"Clients"_s);
    EXPECT_EQ(m->mode(), kxdrv::kxModeUpdate);
    EXPECT_EQ(m->Name(), u"Clients"_s);
    EXPECT_TRUE(moduleIsOpen(u"Clients"_s));
    EXPECT_EQ(m->Procedures()->Count(), 2);
    m->SetMode(kxdrv::kxModeIdle);
    m->Dispose();
    EXPECT_FALSE(moduleIsOpen(u"Clients"_s));
}

TEST_F(ModuleWrapper, TheDescriptionIsTheDocumentsAndTheObjectEndsWithItsInstance)
{
    const auto m = inside<Module>(u"Orders"_s);
    EXPECT_EQ(m->Description(), QString());
    m->putDescription(u"Customer code"_s);
    EXPECT_EQ(m->Description(), u"Customer code"_s);
    EXPECT_EQ(vb::CStr(propertyValue(document(u"Modules"_s, u"Orders"_s).get(), u"Description"_s)), u"Customer code"_s);
    m->Reconstitute();
    os::findHostInstance(pid)->exit(0);
    EXPECT_EQ(numberOf([&] { m->SetMode(kxdrv::kxModeRead); }), 462);
}

}  // namespace
