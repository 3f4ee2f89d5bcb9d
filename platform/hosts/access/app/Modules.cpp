#include "Modules.h"

#include "AccessError.h"
#include "CodeCheck.h"
#include "DesignStore.h"
#include "Designer.h"
#include "DynamicObject.h"
#include "Popups.h"
#include "SourceControl.h"
#include "com/VbErrors.h"
#include "os/Ansi.h"
#include "ui/MessageBox.h"
#include "ui/Window.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace acc {

void OpenModule::check() const
{
    if (closed) throw accessError(2467);
}

void OpenModule::changed()
{
    if (owner) owner->object.moduleCode = hostcode::CodeText::join(code.serialize());
}

namespace modules {

namespace {

jet::JetFile& fileOf(AppState& state)
{
    if (!state.file) throw accessError(2467);
    return *state.file;
}

uintptr_t makeWindow(const AppState& state, const QString& name)
{
    ui::WindowDescription d;
    d.style = ui::WS_CHILD;
    if (state.major == 9) {
        d.className = u"VbaWindow"_s;
        d.text = QFileInfo(state.fullName).completeBaseName() + u" - "_s + name + u" (Code)"_s;
        d.parent = ui::HWND(state.vbeClient);
    } else {
        d.className = u"OModule"_s;
        d.text = name + u" : Module"_s;
        d.parent = ui::HWND(state.mdiClient);
    }
    return ui::createWindow(d);
}

// The form or report a class module's name names ("Form_Customers").
std::pair<QString, QString> ownerOf(const QString& name)
{
    for (const QString& kind : {u"Form"_s, u"Report"_s})
        if (name.startsWith(kind + u'_', Qt::CaseInsensitive)) return {kind, name.mid(kind.size() + 1)};
    return {};
}

std::shared_ptr<OpenModule> attach(AppState& state, std::shared_ptr<OpenModule> m)
{
    m->window = makeWindow(state, m->name);
    state.openModules.push_back(m);
    return m;
}

}  // namespace

std::shared_ptr<OpenModule> findOpen(const AppState& state, const QString& name)
{
    for (const auto& m : state.openModules)
        if (m->name.compare(name, Qt::CaseInsensitive) == 0) return m;
    return nullptr;
}

std::shared_ptr<OpenModule> ofDesign(AppState& state, const std::shared_ptr<OpenDesign>& design)
{
    const QString name = design->kindName() + u'_' + design->object.name();
    for (const auto& m : state.openModules)
        if (m->owner == design) return m;
    design->object.hasModule = true;
    auto m = std::make_shared<OpenModule>();
    m->name = name;
    m->owner = design;
    m->readOnly = design->readOnly;
    m->code.load(hostcode::CodeText::split(design->object.moduleCode));
    return attach(state, m);
}

std::shared_ptr<OpenModule> open(AppState& state, const QString& name)
{
    if (auto m = findOpen(state, name)) return m;
    if (const auto [kind, object] = ownerOf(name); !kind.isEmpty()) {
        DesignStore designs(fileOf(state));
        if (designs.find(kind, object) || designer::findOpen(state, kind, object)) {
            const auto design = designer::open(state, kind, object, false);
            if (design->object.hasModule) return ofDesign(state, design);
        }
        throw accessError(2516, name);
    }
    DesignStore designs(fileOf(state));
    const auto stored = designs.find(u"Module"_s, name);
    if (!stored) throw accessError(2516, name);
    auto m = std::make_shared<OpenModule>();
    m->name = *stored;
    m->readOnly = sourcecontrol::opensReadOnly(state, u"Module"_s, *stored);
    m->stored = designs.load(u"Module"_s, *stored).value_or(QString());
    m->code.load(hostcode::CodeText::split(m->stored->toLatin1()));
    return attach(state, m);
}

void close(AppState& state, const QString& name, int save)
{
    const auto m = findOpen(state, name);
    if (!m) return;
    if (!m->owner) {
        if (save == 0 && !m->readOnly) {
            const int answer = messagePopup(state, u"Do you want to save changes to module '%1'?"_s.arg(m->name),
                                            ui::vbYesNoCancel | ui::vbExclamation);
            if (answer == ui::vbCancel) throw accessError(2501, u"Close"_s);
            save = answer == ui::vbYes ? 1 : 2;
        }
        if (save == 1) modules::save(state, *m);
    } else if (save == 1) {
        // A class module is saved with its form or report.
        designer::close(state, m->owner->kindName(), m->owner->object.name(), 1);
    }
    m->closed = true;
    if (m->window) ui::DestroyWindow(ui::HWND(m->window));
    std::erase(state.openModules, m);
}

void save(AppState& state, OpenModule& module)
{
    if (module.owner || module.readOnly) return;
    const QString text = QString::fromLatin1(hostcode::CodeText::join(module.code.serialize()));
    DesignStore(fileOf(state)).save(u"Module"_s, module.name, text, module.stored);
    module.stored = text;
}

void loadFromText(AppState& state, const QString& name, const QString& path)
{
    if (!jet::JetFile::validName(name)) throw accessError(2101);
    sourcecontrol::checkLoadable(state, u"Module"_s, name);
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) throw com::vbError(53);
    const QByteArray bytes = f.readAll();
    const QString text = QString::fromLatin1(bytes);
    DesignStore(fileOf(state)).save(u"Module"_s, name, text);
    if (auto m = findOpen(state, name)) {
        m->code.load(hostcode::CodeText::split(bytes));
        m->stored = text;
    }
}

QStringList storedNames(AppState& state) { return DesignStore(fileOf(state)).names(u"Module"_s); }

void compile(AppState& state)
{
    if (!state.file) return;
    // What compiled before compiles again while the file is unchanged, and
    // no open module or design holds code the file does not.
    const bool nothingOpen = state.openModules.empty() && state.openDesigns.empty();
    const qint64 stamp = state.file->changeStamp();
    if (nothingOpen && state.compiledAt == stamp) return;
    state.compiledAt = 0;
    DesignStore designs(*state.file);
    for (const QString& name : designs.names(u"Module"_s)) {
        hostcode::CodeText stored;
        const hostcode::CodeText* code = &stored;
        if (const auto open = findOpen(state, name))
            code = &open->code;
        else
            stored.load(hostcode::CodeText::split(designs.load(u"Module"_s, name).value_or(QString()).toLatin1()));
        if (readsAsCode(*code)) continue;
        messagePopup(state, u"Compile error in module '%1'."_s.arg(name), ui::vbOKOnly | ui::vbExclamation,
                     u"Microsoft Visual Basic"_s);
        throw accessError(2001);
    }
    // Then the modules of forms and reports: an open module as it is now,
    // else the module of the open or stored object.
    for (const QString& kind : {u"Form"_s, u"Report"_s}) {
        for (const QString& object : designs.names(kind)) {
            const QString name = kind + u'_' + object;
            hostcode::CodeText stored;
            const hostcode::CodeText* code = &stored;
            if (const auto open = findOpen(state, name)) {
                code = &open->code;
            } else if (const auto design = designer::findOpen(state, kind, object)) {
                if (!design->object.hasModule) continue;
                stored.load(hostcode::CodeText::split(design->object.moduleCode));
            } else {
                const std::optional<QString> text = designs.load(kind, object);
                if (!text) continue;
                try {
                    const DesignObject o = DesignObject::fromText(*text, object, state.major);
                    if (!o.hasModule) continue;
                    stored.load(hostcode::CodeText::split(o.moduleCode));
                } catch (const com::Error&) {
                    continue;  // an object that does not read has no code to compile
                }
            }
            if (readsAsCode(*code)) continue;
            messagePopup(state, u"Compile error in module '%1'."_s.arg(name), ui::vbOKOnly | ui::vbExclamation,
                         u"Microsoft Visual Basic"_s);
            throw accessError(2001);
        }
    }
    if (nothingOpen) state.compiledAt = stamp;
}

}  // namespace modules

namespace {

bool is(const QString& a, const char16_t* b) { return a.compare(QStringView(b), Qt::CaseInsensitive) == 0; }

int intOf(const com::Variant& v)
{
    com::Variant n;
    if (v.isEmpty() || com::FAILED(v.changeType(n, com::VT_I4))) throw com::vbError(13);
    return n.i4Val();
}

QString textOf(const com::Variant& v)
{
    com::Variant s;
    if (com::FAILED(v.changeType(s, com::VT_BSTR))) throw com::vbError(13);
    return s.bstrVal();
}

class ModuleObject : public DynamicObject {
public:
    ModuleObject(std::shared_ptr<AppState> s, std::shared_ptr<OpenModule> m) : DynamicObject(std::move(s)), m_module(std::move(m)) {}

protected:
    bool hasMember(const QString& name) override
    {
        for (const char16_t* n : {u"Name", u"Application", u"CountOfLines", u"CountOfDeclarationLines", u"ProcOfLine",
                                  u"ProcStartLine", u"ProcCountLines", u"ProcBodyLine", u"Lines", u"DeleteLines",
                                  u"InsertLines", u"AddFromFile", u"AddFromString"})
            if (is(name, n)) return true;
        return false;
    }
    com::Variant member(const QString& name, Call call, const std::vector<com::Variant>& args, const com::Variant&) override
    {
        m_module->check();
        if (call == Call::Put) throw accessError(2135);
        hostcode::CodeText& code = m_module->code;
        const auto kindArg = [&](size_t i) { return hostcode::ProcKind(intOf(arg(args, i, com::Variant::i4(0)))); };
        if (is(name, u"Name")) return com::Variant(m_module->name);
        if (is(name, u"Application")) return com::Variant(com::ComPtr<com::IDispatch>(m_state->application));
        if (is(name, u"CountOfLines")) return com::Variant::i4(code.countOfLines());
        if (is(name, u"CountOfDeclarationLines")) return com::Variant::i4(code.countOfDeclarationLines());
        if (is(name, u"Lines")) return com::Variant(code.lines(intOf(arg(args, 0)), intOf(arg(args, 1))));
        if (is(name, u"ProcStartLine") || is(name, u"ProcCountLines") || is(name, u"ProcBodyLine")) {
            const QString proc = textOf(arg(args, 0));
            const hostcode::ProcKind kind = kindArg(1);
            try {
                if (is(name, u"ProcStartLine")) return com::Variant::i4(code.procStartLine(proc, kind));
                if (is(name, u"ProcCountLines")) return com::Variant::i4(code.procCountLines(proc, kind));
                return com::Variant::i4(code.procBodyLine(proc, kind));
            } catch (const com::Error& e) {
                // A name the module does not hold: 35, unless the module does not read as code.
                if ((uint32_t(e.number()) & 0xFFFF) == 35 && !readsAsCode(code)) throw com::vbError(17);
                throw;
            }
        }
        if (is(name, u"ProcOfLine")) {
            hostcode::ProcKind kind = hostcode::ProcKindProc;
            const QString proc = code.procOfLine(intOf(arg(args, 0)), &kind);
            if (args.size() > 1 && args[1].isByRef()) com::Variant(args[1]).assign(com::Variant::i4(kind));
            return com::Variant(proc);
        }
        const bool change = is(name, u"DeleteLines") || is(name, u"InsertLines") || is(name, u"AddFromString")
                            || is(name, u"AddFromFile");
        if (change && m_module->readOnly) throw accessError(2135);
        if (is(name, u"DeleteLines")) {
            code.deleteLines(intOf(arg(args, 0)), intOf(arg(args, 1, com::Variant::i4(1))));
        } else if (is(name, u"InsertLines")) {
            code.insertLines(intOf(arg(args, 0)), textOf(arg(args, 1)));
        } else if (is(name, u"AddFromString")) {
            code.insertLines(code.countOfDeclarationLines() + 1, textOf(arg(args, 0)));
        } else if (is(name, u"AddFromFile")) {
            // The file's lines as they are, after the module's declarations.
            const QString path = textOf(arg(args, 0));
            QFile f(path);
            if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) throw com::vbError(53);
            std::vector<hostcode::RawLine> lines = code.serialize();
            std::vector<hostcode::RawLine> added = hostcode::CodeText::split(f.readAll());
            if (added.empty()) return {};
            const size_t at = size_t(code.countOfDeclarationLines());
            if (at == lines.size() && !lines.empty() && lines.back().eol.isEmpty()) lines.back().eol = "\r\n";
            if (at < lines.size() && added.back().eol.isEmpty()) added.back().eol = "\r\n";
            lines.insert(lines.begin() + qsizetype(std::min(at, lines.size())), added.begin(), added.end());
            code.load(lines);
        }
        m_module->changed();
        return {};
    }

private:
    std::shared_ptr<OpenModule> m_module;
};

class ModulesCollection : public DynamicObject {
public:
    explicit ModulesCollection(std::shared_ptr<AppState> s) : DynamicObject(std::move(s)) {}

protected:
    bool hasMember(const QString& name) override { return is(name, u"Count") || is(name, u"Item"); }
    com::Variant member(const QString& name, Call, const std::vector<com::Variant>& args, const com::Variant&) override
    {
        const auto& open = m_state->openModules;
        if (is(name, u"Count")) return com::Variant::i4(int32_t(open.size()));
        const com::Variant index = arg(args, 0);
        if (index.vt() == com::VT_BSTR) {
            if (auto m = modules::findOpen(*m_state, index.bstrVal())) return com::Variant(makeModuleObject(m_state, m));
            throw accessError(2516, index.bstrVal());
        }
        const int i = intOf(index);
        if (i < 0 || size_t(i) >= open.size()) throw accessError(2456);
        return com::Variant(makeModuleObject(m_state, open[size_t(i)]));
    }
};

class WindowObject : public DynamicObject {
public:
    WindowObject(std::shared_ptr<AppState> s, uintptr_t hwnd, QString module)
        : DynamicObject(std::move(s)), m_hwnd(hwnd), m_module(std::move(module))
    {
    }

protected:
    bool hasMember(const QString& name) override
    {
        for (const char16_t* n : {u"hWnd", u"Caption", u"Type", u"Visible", u"Close"})
            if (is(name, n)) return true;
        return false;
    }
    com::Variant member(const QString& name, Call call, const std::vector<com::Variant>&, const com::Variant&) override
    {
        if (call == Call::Put) throw accessError(2135);
        if (is(name, u"hWnd")) return com::Variant::i4(int32_t(m_hwnd));
        if (is(name, u"Caption")) return com::Variant(ui::GetWindowText(ui::HWND(m_hwnd)));
        if (is(name, u"Type")) return com::Variant::i4(m_module.isEmpty() ? 7 : 0);  // 0 code window, 7 main window
        if (is(name, u"Visible")) return com::Variant((ui::GetWindowLong(ui::HWND(m_hwnd), ui::GWL_STYLE) & ui::WS_VISIBLE) != 0);
        if (!m_module.isEmpty()) modules::close(*m_state, m_module, 1);  // Close: the module closes, its changes kept
        return {};
    }

private:
    uintptr_t m_hwnd;
    QString m_module;
};

class WindowsCollection : public DynamicObject {
public:
    explicit WindowsCollection(std::shared_ptr<AppState> s) : DynamicObject(std::move(s)) {}

protected:
    bool hasMember(const QString& name) override { return is(name, u"Count") || is(name, u"Item"); }
    com::Variant member(const QString& name, Call, const std::vector<com::Variant>& args, const com::Variant&) override
    {
        const auto& open = m_state->openModules;
        if (is(name, u"Count")) return com::Variant::i4(int32_t(open.size()));
        const int i = intOf(arg(args, 0));  // from 1, as the code editor counts
        if (i < 1 || size_t(i) > open.size()) throw com::vbError(9);
        const auto& m = open[size_t(i - 1)];
        return com::Variant(makeDynamic<WindowObject>(m_state, m->window, m->name));
    }
};

class VBEObject : public DynamicObject {
public:
    explicit VBEObject(std::shared_ptr<AppState> s) : DynamicObject(std::move(s)) {}

protected:
    bool hasMember(const QString& name) override { return is(name, u"MainWindow") || is(name, u"Windows"); }
    com::Variant member(const QString& name, Call, const std::vector<com::Variant>& args, const com::Variant&) override
    {
        if (is(name, u"MainWindow")) return com::Variant(makeDynamic<WindowObject>(m_state, m_state->vbeWindow, QString()));
        auto windows = makeDynamic<WindowsCollection>(m_state);
        if (args.empty()) return com::Variant(windows);
        return static_cast<DynamicObject*>(windows.get())->get(u"Item"_s, args);
    }
};

}  // namespace

com::ComPtr<com::IDispatch> makeModuleObject(const std::shared_ptr<AppState>& state, const std::shared_ptr<OpenModule>& module)
{
    return makeDynamic<ModuleObject>(state, module);
}

com::ComPtr<com::IDispatch> makeModulesCollection(const std::shared_ptr<AppState>& state)
{
    return makeDynamic<ModulesCollection>(state);
}

com::ComPtr<com::IDispatch> makeVBE(const std::shared_ptr<AppState>& state) { return makeDynamic<VBEObject>(state); }

}  // namespace acc
