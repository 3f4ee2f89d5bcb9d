// The collections that need Access: a database's command bars, an Access
// project's forms, and the objects made inside Access by the Dispatcher.

#include "AcTestSupport.h"

#include <os/Process.h>
#include <support/GlobalUtility.h>

using namespace actest;
using namespace kxac90;

namespace {

class AccessObjects : public AcTest {
protected:
    AccessObjects()
    {
        const auto driver = com::make<Driver>();
        com::ComPtr<com::IDispatch> log;
        driver->Initialize(1, log);
        quietLog();
    }
    com::ComPtr<com::IDispatch> startOwnAccess(const QString& file)
    {
        const auto utility = com::make<zkcom::GlobalUtility>();
        const QString commandLine = u'"' + Utility::Access9EXEPath() + u"\" "_s + os::QuoteArgument(file);
        return utility->CreateProcess(commandLine, file, QString(), QString(), 16, true, 10000);
    }
    // A new form saved under its own name.
    static QString addForm(com::IDispatch* app)
    {
        const auto form = obj(com::call(app, u"CreateForm"_s));
        const QString name = vb::CStr(com::getProperty(form.get(), u"Name"_s));
        com::call(obj(com::getProperty(app, u"DoCmd"_s)).get(), u"Close"_s, Variant::i2(2), name, Variant::i2(1));
        return name;
    }
};

TEST_F(AccessObjects, ADatabasesFormsComeFromDaoAndItsCommandBarsFromAccess)
{
    const QString file = database(u"Forms.mdb"_s);
    const auto own = startOwnAccess(file);
    ASSERT_TRUE(own);
    const QString form = addForm(own.get());
    com::call(obj(com::getProperty(own.get(), u"CommandBars"_s)).get(), u"Add"_s, u"OrdersBar"_s);

    const auto p = project(params(file));
    EXPECT_EQ(p->GetCollection(u"Forms"_s)->EnumObjects(), form + u"\t2\t\t1\t1\t1\t0"_s);
    EXPECT_EQ(p->GetCollection(u"CommandBars"_s)->EnumObjects(), u"OrdersBar\t25\t\t1\t1\t1\t0"_s);
    EXPECT_TRUE(p->AccessAppIsLoaded());
    // The Dispatcher makes the wrapper inside Access.
    const auto wrapper = p->GetCollection(u"Forms"_s)->GetObject(form);
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->Name(), form);
    wrapper->Dispose();
    p->Deactivate();
    p->TearDown();
}

TEST_F(AccessObjects, AnAccessProjectsItemsAreListedThroughAccess)
{
    const QString temporary = database(u"kxtemp.mdb"_s);
    const auto own = startOwnAccess(temporary);
    ASSERT_TRUE(own);
    com::call(own.get(), u"CloseCurrentDatabase"_s);
    const QString adp = path(u"Orders.adp"_s);
    com::call(own.get(), u"NewAccessProject"_s, adp, u"PROVIDER=SQLOLEDB.1;DATA SOURCE=(local)"_s);
    const QString form = addForm(own.get());

    Params pp = params(adp);
    pp.type = u"Project"_s;
    const auto p = project(pp);
    EXPECT_EQ(p->GetCollection(u"Forms"_s)->EnumObjects(), form + u"\t2\t\t1\t1\t1\t0"_s);
    EXPECT_FALSE(p->startedAccess());
    EXPECT_TRUE(p->IsLocked());
    EXPECT_EQ(p->GetCollection(u"Reports"_s)->EnumObjects(), QString());
    p->Deactivate();
    EXPECT_EQ(os::runningHostInstances().size(), 1);
    p->TearDown();
}

}  // namespace

#include <ui/Window.h>

namespace {

TEST_F(AccessObjects, TheDispatcherMovesTheCodeEditorAwayAndBackOnce)
{
    const QString file = database(u"Code.mdb"_s);
    const auto p = project(params(file));
    const auto app = p->AccessApp();
    ASSERT_TRUE(app);
    const auto d = p->dispatcher();
    ASSERT_TRUE(d);
    const auto vbe = obj(com::getProperty(app.get(), u"VBE"_s));
    const ui::HWND editor = ui::HWND(vb::CLng(com::getProperty(obj(com::getProperty(vbe.get(), u"MainWindow"_s)).get(), u"hWnd"_s)));
    ui::MoveWindow(editor, 10, 20, 300, 200, true);
    ui::ShowWindow(editor, ui::SW_SHOWMAXIMIZED);
    ui::ShowWindow(editor, ui::SW_RESTORE);
    ui::RECT before;
    ui::GetWindowRect(editor, &before);
    // Restoring what was never moved does nothing.
    com::call(d.get(), u"RestoreVBEWindow"_s);
    ui::RECT r;
    ui::GetWindowRect(editor, &r);
    EXPECT_EQ(r.left, before.left);
    ui::ShowWindow(editor, ui::SW_SHOWMAXIMIZED);
    com::call(d.get(), u"HideVBEWindow"_s);
    ui::GetWindowRect(editor, &r);
    EXPECT_EQ(r.left, 4000);
    EXPECT_EQ(r.right - r.left, 1000);
    EXPECT_FALSE(ui::IsZoomed(editor));
    // A second hide keeps the first rectangle.
    com::call(d.get(), u"HideVBEWindow"_s);
    com::call(d.get(), u"RestoreVBEWindow"_s);
    ui::GetWindowRect(editor, &r);
    EXPECT_EQ(r.left, before.left);
    EXPECT_EQ(r.top, before.top);
    EXPECT_EQ(r.right - r.left, before.right - before.left);
    EXPECT_FALSE(ui::IsZoomed(editor));
    p->Deactivate();
    p->TearDown();
}

}  // namespace
