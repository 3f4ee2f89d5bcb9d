#include "DoCmdObject.h"

#include "AccessError.h"
#include "DataAccessPages.h"
#include "Designer.h"
#include "Modules.h"
#include "com/VbErrors.h"
#include "ui/Window.h"

using namespace Qt::StringLiterals;

namespace acc {

namespace {

bool is(const QString& a, const char16_t* b) { return a.compare(QStringView(b), Qt::CaseInsensitive) == 0; }

int intArg(const com::Variant& v, int fallback)
{
    if (v.isEmpty()) return fallback;
    com::Variant n;
    if (com::FAILED(v.changeType(n, com::VT_I4))) throw com::vbError(13);
    return n.i4Val();
}

QString textArg(const com::Variant& v)
{
    com::Variant s;
    if (v.isEmpty() || com::FAILED(v.changeType(s, com::VT_BSTR))) throw com::vbError(13);
    return s.bstrVal();
}

class DoCmdObject : public DynamicObject {
public:
    explicit DoCmdObject(std::shared_ptr<AppState> s) : DynamicObject(std::move(s)) {}

protected:
    bool hasMember(const QString& name) override
    {
        for (const char16_t* n : {u"OpenForm", u"OpenReport", u"OpenModule", u"OpenTable", u"OpenQuery", u"Close",
                                  u"Rename"})
            if (is(name, n)) return true;
        return m_state->major >= 9 && is(name, u"OpenDataAccessPage");
    }
    com::Variant member(const QString& name, Call, const std::vector<com::Variant>& args, const com::Variant&) override
    {
        AppState& s = *m_state;
        if (is(name, u"OpenForm")) {
            const int view = intArg(arg(args, 1), 0);
            if (view != 0 && view != 1) throw missingMember(u"OpenForm"_s);  // other views are not offered
            // Window mode 1 (acHidden) opens it without showing its window.
            designer::open(s, u"Form"_s, textArg(arg(args, 0)), view == 0, intArg(arg(args, 5), 0) == 1);
        } else if (is(name, u"OpenReport")) {
            designer::open(s, u"Report"_s, textArg(arg(args, 0)), false);
        } else if (is(name, u"OpenModule")) {
            const QString module = textArg(arg(args, 0));
            const QString procedure = arg(args, 1).isEmpty() ? QString() : textArg(arg(args, 1));
            const auto m = modules::open(s, module);
            if (!procedure.isEmpty()) m->code.procStartLine(procedure, hostcode::ProcKindProc);  // 35 when unknown
        } else if (is(name, u"OpenDataAccessPage")) {
            // Design view only; the page view is not offered.
            if (intArg(arg(args, 1), 0) != 1) throw missingMember(u"OpenDataAccessPage"_s);
            pages::open(s, textArg(arg(args, 0)));
        } else if (is(name, u"OpenTable") || is(name, u"OpenQuery")) {
            openData(is(name, u"OpenTable") ? 0 : 1, textArg(arg(args, 0)), arg(args, 1, com::Variant::i4(0)));
        } else if (is(name, u"Close")) {
            const int type = intArg(arg(args, 0), -1);
            if (type == -1) return {};  // the active window: none is active here
            if (type == 0 || type == 1) {
                closeData(type, textArg(arg(args, 1)));
                return {};
            }
            if (type == 5) {
                const int save = intArg(arg(args, 2), 0);
                if (save < 0 || save > 2) throw accessError(2101);
                modules::close(s, textArg(arg(args, 1)), save);
                return {};
            }
            const QString kind = designer::kindOfType(type);
            const bool page = type == acDataAccessPage && s.major >= 9;
            if (kind.isEmpty() && !page) throw missingMember(u"Close"_s);
            const int save = intArg(arg(args, 2), 0);
            if (save < 0 || save > 2) throw accessError(2101);
            if (page)
                pages::close(s, textArg(arg(args, 1)), save);
            else
                designer::close(s, kind, textArg(arg(args, 1)), save);
        } else if (is(name, u"Rename")) {
            const int type = intArg(arg(args, 1), -1);
            if (type == acDataAccessPage && s.major >= 9) {
                pages::rename(s, textArg(arg(args, 0)), textArg(arg(args, 2)));
                return {};
            }
            const QString kind = designer::kindOfType(type);
            if (kind.isEmpty()) throw missingMember(u"Rename"_s);
            designer::rename(s, kind, textArg(arg(args, 0)), textArg(arg(args, 2)));
        }
        return {};
    }

private:
    // A table or query in its datasheet window "OTable"/"OQry" captioned "<name> : Table"/"<name> : Query".
    void openData(int type, const QString& name, const com::Variant& view)
    {
        com::Variant v;
        if (com::FAILED(view.deref().changeType(v, com::VT_I4))) throw com::vbError(13);
        const int shown = v.i4Val() == 1 ? 1 : 0;  // design view, else the datasheet
        AppState& s = *m_state;
        if (!s.file) throw accessError(2467);
        QString stored;
        if (type == 0 && s.file->hasTable(name)) stored = s.file->table(name).name;
        if (type == 1 && s.file->hasQuery(name)) stored = s.file->query(name).name;
        if (stored.isEmpty()) throw accessError(7874, name);
        for (auto it = s.dataWindows.begin(); it != s.dataWindows.end(); ++it)
            if (it->type == type && it->name.compare(stored, Qt::CaseInsensitive) == 0) {
                // Opened again: it becomes the active window, in the view asked for.
                AppState::DataWindow w = *it;
                w.view = shown;
                s.dataWindows.erase(it);
                s.dataWindows.push_back(w);
                return;
            }
        ui::WindowDescription d;
        d.className = type == 0 ? u"OTable"_s : u"OQry"_s;
        d.text = stored + (type == 0 ? u" : Table"_s : u" : Query"_s);
        d.style = ui::WS_CHILD;
        d.parent = ui::HWND(s.mdiClient);
        s.dataWindows.push_back({type, stored, ui::createWindow(d), shown});
    }
    void closeData(int type, const QString& name)
    {
        auto& windows = m_state->dataWindows;
        for (auto it = windows.begin(); it != windows.end(); ++it)
            if (it->type == type && it->name.compare(name, Qt::CaseInsensitive) == 0) {
                ui::DestroyWindow(ui::HWND(it->window));
                windows.erase(it);
                return;
            }
    }
};

}  // namespace

com::ComPtr<com::IDispatch> makeDoCmd(const std::shared_ptr<AppState>& state) { return makeDynamic<DoCmdObject>(state); }

}  // namespace acc
