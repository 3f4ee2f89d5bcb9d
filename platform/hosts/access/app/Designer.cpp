#include "Designer.h"

#include "AccessError.h"
#include "DesignStore.h"
#include "Modules.h"
#include "Popups.h"
#include "SourceControl.h"
#include "ui/MessageBox.h"
#include "ui/Window.h"

using namespace Qt::StringLiterals;

namespace acc {

void OpenDesign::check() const
{
    if (closed) throw accessError(2467);
}

void OpenDesign::checkWritable() const
{
    if (readOnly) throw accessError(2135);
}

namespace designer {

namespace {

jet::JetFile& fileOf(AppState& state)
{
    if (!state.file) throw accessError(2467);
    return *state.file;
}

DesignObject::Kind kindEnum(const QString& kind) { return kind == u"Report"_s ? DesignObject::Report : DesignObject::Form; }

uintptr_t makeWindow(AppState& state, const QString& kind, const QString& name, bool visible = true)
{
    ui::WindowDescription d;
    d.className = kind == u"Report"_s ? u"OReport"_s : u"OForm"_s;
    d.text = name + u" : "_s + kind;
    d.style = ui::WS_CHILD | (visible ? ui::WS_VISIBLE : 0);
    d.parent = ui::HWND(state.mdiClient);
    // WM_CLOSE closes a form shown in form view (the startup form among
    // them): it holds no design changes. An object open in design is closed
    // only through the object model, which decides about its changes.
    // The windows go before the state does (they end with the instance).
    AppState* s = &state;
    d.handler = [s](ui::HWND hwnd, ui::UINT msg, ui::WPARAM, ui::LPARAM) {
        if (msg != ui::WM_CLOSE || !s->alive) return;
        for (const auto& o : s->openDesigns)
            if (o->window == uintptr_t(hwnd)) {
                if (o->formView) designer::close(*s, o->kindName(), o->object.name(), 2);
                return;
            }
    };
    return ui::createWindow(d);
}

void forget(AppState& state, const std::shared_ptr<OpenDesign>& open)
{
    // Its module's window goes with it.
    for (const auto& m : std::vector(state.openModules))
        if (m->owner == open) {
            m->closed = true;
            if (m->window) ui::DestroyWindow(ui::HWND(m->window));
            std::erase(state.openModules, m);
        }
    open->closed = true;
    if (open->window) ui::DestroyWindow(ui::HWND(open->window));
    std::erase(state.openDesigns, open);
}

}  // namespace

void save(AppState& state, OpenDesign& open)
{
    if (open.readOnly) return;
    const QString text = open.object.text();
    DesignStore(fileOf(state)).save(open.kindName(), open.object.name(), text, open.stored);
    open.stored = text;
}

QString kindOfType(int objectType)
{
    switch (objectType) {
    case 2: return u"Form"_s;
    case 3: return u"Report"_s;
    case 4: return u"Macro"_s;
    case 5: return u"Module"_s;
    default: return {};
    }
}

std::shared_ptr<OpenDesign> findOpen(const AppState& state, const QString& kind, const QString& name)
{
    for (const auto& o : state.openDesigns)
        if (o->kindName() == kind && o->object.name().compare(name, Qt::CaseInsensitive) == 0) return o;
    return nullptr;
}

std::shared_ptr<OpenDesign> open(AppState& state, const QString& kind, const QString& name, bool formView, bool hidden)
{
    if (auto o = findOpen(state, kind, name)) {
        o->formView = formView && kind == u"Form"_s;
        return o;
    }
    DesignStore designs(fileOf(state));
    const auto stored = designs.find(kind, name);
    if (!stored) throw accessError(kind == u"Report"_s ? 2103 : 2102, name);
    const QString text = designs.load(kind, *stored).value_or(QString());
    auto o = std::make_shared<OpenDesign>(text.isEmpty() ? DesignObject(kindEnum(kind), *stored, state.major)
                                                         : DesignObject::fromText(text, *stored, state.major));
    o->stored = text;
    o->formView = formView && kind == u"Form"_s;
    o->readOnly = !o->formView && sourcecontrol::opensReadOnly(state, kind, *stored);
    o->visible = !hidden;
    o->window = makeWindow(state, kind, *stored, o->visible);
    state.openDesigns.push_back(o);
    return o;
}

void show(OpenDesign& open, bool visible)
{
    open.visible = visible;
    if (open.window) ui::ShowWindow(ui::HWND(open.window), visible ? ui::SW_SHOW : ui::SW_HIDE);
}

void toggleSections(AppState& state, int first)
{
    if (state.openDesigns.empty()) throw accessError(2046, u"RunCommand"_s);
    OpenDesign& open = *state.openDesigns.back();
    open.check();
    if (open.formView) throw accessError(2046, u"RunCommand"_s);
    open.checkWritable();
    DesignObject& o = open.object;
    if (o.sections.count(first) && o.sections.count(first + 1)) {
        std::erase_if(o.controls, [&](const ControlData& c) { return c.section == first || c.section == first + 1; });
        o.sections.erase(first);
        o.sections.erase(first + 1);
    } else {
        o.sections[first];
        o.sections[first + 1];
    }
}

std::shared_ptr<OpenDesign> create(AppState& state, const QString& kind)
{
    DesignStore designs(fileOf(state));
    QString name;
    for (int n = 1;; ++n) {
        name = kind + QString::number(n);
        if (!designs.find(kind, name) && !findOpen(state, kind, name)) break;
    }
    auto o = std::make_shared<OpenDesign>(DesignObject(kindEnum(kind), name, state.major));
    o->window = makeWindow(state, kind, name);
    state.openDesigns.push_back(o);
    return o;
}

void close(AppState& state, const QString& kind, const QString& name, int save)
{
    const auto o = findOpen(state, kind, name);
    if (!o) return;
    if (save == 0 && !o->formView && !o->readOnly) {
        const int answer = messagePopup(
            state, u"Do you want to save changes to the design of %1 '%2'?"_s.arg(kind.toLower(), name),
            ui::vbYesNoCancel | ui::vbExclamation);
        if (answer == ui::vbCancel) throw accessError(2501, u"Close"_s);
        save = answer == ui::vbYes ? 1 : 2;
    }
    if (save == 1 && !o->formView) designer::save(state, *o);
    forget(state, o);
}

void rename(AppState& state, const QString& kind, const QString& newName, const QString& oldName)
{
    jet::JetFile& file = fileOf(state);
    DesignStore designs(file);
    const auto open = findOpen(state, kind, oldName);
    const auto stored = designs.find(kind, oldName);
    if (!stored && !open) throw accessError(7874, oldName);
    if (!jet::JetFile::validName(newName)) throw accessError(2101);
    const bool sameObject = newName.compare(oldName, Qt::CaseInsensitive) == 0;
    std::optional<QString> replaced;
    if (!sameObject && (designs.find(kind, newName) || findOpen(state, kind, newName))) {
        // The question defaults to No: an Enter key press keeps both objects.
        const int answer = messagePopup(state,
                                        u"Do you want to replace the existing %1 '%2'?"_s.arg(kind.toLower(), newName),
                                        ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
        // An object open in a window is never replaced.
        if (answer != ui::vbYes || findOpen(state, kind, newName)
            || (kind == u"Module"_s && modules::findOpen(state, newName)))
            throw accessError(2501, u"Rename"_s);
        replaced = designs.find(kind, newName);
    }
    if (stored || replaced) {
        file.change([&] {
            if (replaced) designs.remove(kind, *replaced);
            if (stored) designs.rename(kind, *stored, newName);
        });
    }
    if (open) {
        open->object.setName(newName);
        ui::SetWindowText(ui::HWND(open->window), newName + u" : "_s + kind);
    }
}

}  // namespace designer
}  // namespace acc
