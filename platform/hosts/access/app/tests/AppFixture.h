#pragma once
// A fixture for the tests of the design-time model: an Application of the
// version the test is instantiated with, over a new database, with its
// main window and "MDIClient" (and in 9.0 the code editor's), reached
// late-bound through the script engine as the test libraries call it.

#include "AppTestSupport.h"

#include "ApplicationObject.h"
#include "Statement.h"
#include "script/ScriptControl.h"
#include "ui/Window.h"

namespace acctest {

using acc::AppState;
using com::Variant;

class AppFixture : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        state = std::make_shared<AppState>();
        state->major = GetParam();
        ui::WindowDescription main;
        main.className = u"OMain"_s;
        state->mainWindow = ui::createWindow(main);
        ui::WindowDescription client;
        client.className = u"MDIClient"_s;
        client.style = ui::WS_CHILD;
        client.parent = ui::HWND(state->mainWindow);
        state->mdiClient = ui::createWindow(client);
        ui::WindowDescription vbe;
        vbe.className = u"wndclass_desked_gsk"_s;
        state->vbeWindow = ui::createWindow(vbe);
        client.parent = ui::HWND(state->vbeWindow);
        state->vbeClient = ui::createWindow(client);
        state->fullName = folder.database(u"Design.mdb"_s, GetParam() == 9 ? jet::Format::Jet4 : jet::Format::Jet3);
        state->file = jet::JetFile::open(state->fullName, GetParam() == 9 ? jet::Engine::Dao36 : jet::Engine::Dao35,
                                         false);
        application = acc::makeApplication(state, std::make_shared<acc::AppControl>());
        script = com::make<script::ScriptControl>();
        script->SetLanguage(u"VBScript"_s);
        script->AddObject(u"Application"_s, application.get(), false);
    }
    void TearDown() override
    {
        ui::DestroyWindow(ui::HWND(state->mainWindow));
        ui::DestroyWindow(ui::HWND(state->vbeWindow));
    }

    void run(const QString& code) { script->ExecuteStatement(code); }
    QString eval(const QString& expression)
    {
        const Variant v = script->Eval(expression);
        if (v.vt() == com::VT_BOOL) return v.boolVal() ? u"True"_s : u"False"_s;
        Variant s;
        v.changeType(s, com::VT_BSTR);
        return s.bstrVal();
    }
    int error(const QString& code)
    {
        return errorOf([&] { script->ExecuteStatement(code); });
    }
    // The windows open in the main window's "MDIClient": "<class>|<caption>".
    QStringList mdiChildren() const
    {
        QStringList out;
        for (ui::HWND w = ui::GetWindow(ui::HWND(state->mdiClient), ui::GW_CHILD); w; w = ui::GetWindow(w, ui::GW_HWNDNEXT))
            out << ui::GetClassName(w) + u'|' + ui::GetWindowText(w);
        return out;
    }
    // Every stored design object's text, one line per property.
    QStringList dump() const
    {
        QStringList out;
        jet::Statement rows(state->file->handle(), u"SELECT Kind, Name, Data FROM MSysKxDesign ORDER BY Kind, Name"_s);
        while (rows.step())
            for (const QString& line : QString::fromUtf8(rows.column(2).toByteArray()).split(u"\r\n"_s))
                out << rows.column(0).toString() + u'/' + rows.column(1).toString() + u": "_s + line;
        return out;
    }

    Folder folder;
    std::shared_ptr<AppState> state;
    com::ComPtr<com::IDispatch> application;
    com::ComPtr<script::ScriptControl> script;
};

inline // How many lines differ between two dumps: after the common start and end,
// the larger of what remains on either side (a line changed, added or removed is 1).
qsizetype changedLines(const QStringList& a, const QStringList& b)
{
    qsizetype start = 0;
    while (start < a.size() && start < b.size() && a[start] == b[start]) ++start;
    qsizetype end = 0;
    while (end < a.size() - start && end < b.size() - start && a[a.size() - 1 - end] == b[b.size() - 1 - end]) ++end;
    return std::max(a.size() - start - end, b.size() - start - end);
}

}  // namespace acctest
