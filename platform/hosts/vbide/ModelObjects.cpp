// The objects of the IDE's model: VBE, its projects and components, code
// modules, windows and the project events, and the VBIDE type library that
// describes them.

#include "IdeState.h"

#include "com/VbErrors.h"
#include "ui/Window.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vbide {

com::ComPtr<com::ITypeLib> vbideLibrary(uint16_t major);
void addDesignInterfaces(com::TypeLibBuilder& b);

namespace {

com::ComPtr<com::ITypeLib> library6() { return vbideLibrary(6); }

template <class I>
com::InterfaceTable<I> table(const QString& name)
{
    return std::move(com::InterfaceTable<I>(name).library(&library6).version(6, 0));
}

// The position a collection's Item takes: a number from 1, or a name.
template <class T, class NameOf>
T* pick(const std::vector<T*>& items, const com::Variant& index, NameOf nameOf)
{
    const com::Variant& v = index.deref();
    if (v.vt() == com::VT_BSTR) {
        for (T* item : items)
            if (nameOf(item).compare(v.bstrVal(), Qt::CaseInsensitive) == 0) return item;
        throw com::vbError(9);
    }
    com::Variant n;
    if (com::FAILED(v.changeType(n, com::VT_I4))) throw com::vbError(13);
    const int32_t i = n.i4Val();
    if (i < 1 || i > int32_t(items.size())) throw com::vbError(9);
    return items[size_t(i - 1)];
}

template <class I>
std::vector<com::Variant> asVariants(const std::vector<com::ComPtr<I>>& objects)
{
    std::vector<com::Variant> out;
    for (const auto& o : objects) out.emplace_back(com::ComPtr<com::IDispatch>(o.get()));
    return out;
}

// ---------------------------------------------------------------- Window

class WindowObject : public com::DispatchObject<WindowObject, Window> {
public:
    WindowObject(std::shared_ptr<IdeState> s, uintptr_t hwnd, Component* designerOf)
        : m_state(std::move(s)), m_hwnd(hwnd), m_designerOf(designerOf)
    {
    }
    static const com::InterfaceTable<Window>& dispatchTable()
    {
        static const auto t = table<Window>(u"Window"_s)
                                  .propget(u"hWnd"_s, 1, &Window::hWnd)
                                  .propget(u"WindowState"_s, 2, &Window::WindowState)
                                  .propput(u"WindowState"_s, 2, &Window::SetWindowState)
                                  .propget(u"Caption"_s, 3, &Window::Caption)
                                  .propget(u"Visible"_s, 4, &Window::Visible)
                                  .propput(u"Visible"_s, 4, &Window::SetVisible)
                                  .method(u"Close"_s, 5, &Window::Close);
        return t;
    }
    int32_t hWnd() override
    {
        m_state->check();
        return int32_t(m_hwnd);
    }
    vbext_WindowState WindowState() override
    {
        m_state->check();
        const auto style = ui::DWORD(ui::GetWindowLong(m_hwnd, ui::GWL_STYLE));
        if (style & ui::WS_MINIMIZE) return vbext_ws_Minimize;
        if (style & ui::WS_MAXIMIZE) return vbext_ws_Maximize;
        return vbext_ws_Normal;
    }
    void SetWindowState(vbext_WindowState state) override
    {
        m_state->check();
        switch (state) {
        case vbext_ws_Normal: ui::ShowWindow(m_hwnd, ui::SW_RESTORE); break;
        case vbext_ws_Minimize: ui::ShowWindow(m_hwnd, ui::SW_SHOWMINIMIZED); break;
        case vbext_ws_Maximize: ui::ShowWindow(m_hwnd, ui::SW_SHOWMAXIMIZED); break;
        default: throw com::vbError(380);
        }
    }
    QString Caption() override
    {
        m_state->check();
        return ui::GetWindowText(m_hwnd);
    }
    bool Visible() override
    {
        m_state->check();
        return (ui::DWORD(ui::GetWindowLong(m_hwnd, ui::GWL_STYLE)) & ui::WS_VISIBLE) != 0;
    }
    void SetVisible(bool visible) override
    {
        m_state->check();
        ui::ShowWindow(m_hwnd, visible ? ui::SW_SHOW : ui::SW_HIDE);
    }
    void Close() override
    {
        m_state->check();
        if (m_designerOf) {
            // A designer window closes; the IDE goes on.
            m_designerOf->openDesigner = false;
            m_state->designerWindows.erase(m_designerOf);
            ui::DestroyWindow(m_hwnd);
            return;
        }
        ui::PostMessage(m_hwnd, ui::WM_CLOSE, 0, 0);
    }

private:
    std::shared_ptr<IdeState> m_state;
    uintptr_t m_hwnd;
    Component* m_designerOf;
};

// ---------------------------------------------------------- Project events

class ProjectEventsSource : public com::DispatchObject<ProjectEventsSource, VBProjectsEvents, com::IConnectionPointContainer> {
public:
    explicit ProjectEventsSource(std::shared_ptr<IdeState> s) : m_state(std::move(s)) {}
    static const com::InterfaceTable<VBProjectsEvents>& dispatchTable()
    {
        static const auto t = table<VBProjectsEvents>(u"VBProjectsEvents"_s);
        return t;
    }
    com::HRESULT FindConnectionPoint(const com::IID& iid, com::IConnectionPoint** point) override
    {
        if (!point) return com::E_POINTER;
        *point = nullptr;
        if (iid != _dispVBProjectsEvents::iid() && iid != com::IDispatch::iid()) return com::CONNECT_E_NOCONNECTION;
        m_state->projectEvents->AddRef();
        *point = m_state->projectEvents.get();
        return com::S_OK;
    }

private:
    std::shared_ptr<IdeState> m_state;
};

class EventsObject : public com::DispatchObject<EventsObject, Events> {
public:
    explicit EventsObject(std::shared_ptr<IdeState> s) : m_state(std::move(s)) {}
    static const com::InterfaceTable<Events>& dispatchTable()
    {
        static const auto t = table<Events>(u"Events"_s).propget(u"VBProjectsEvents"_s, 1, &Events::GetVBProjectsEvents);
        return t;
    }
    com::ComPtr<VBProjectsEvents> GetVBProjectsEvents() override
    {
        m_state->check();
        return m_state->projectEventsSource;
    }

private:
    std::shared_ptr<IdeState> m_state;
};

// ------------------------------------------------------------- Code module

class CodeModuleObject : public com::DispatchObject<CodeModuleObject, CodeModule> {
public:
    CodeModuleObject(std::shared_ptr<IdeState> s, Component* c) : m_state(std::move(s)), m_c(c) {}
    static const com::InterfaceTable<CodeModule>& dispatchTable()
    {
        static const auto t =
            table<CodeModule>(u"CodeModule"_s)
                .propget(u"CountOfLines"_s, 1, &CodeModule::CountOfLines)
                .propget(u"CountOfDeclarationLines"_s, 2, &CodeModule::CountOfDeclarationLines)
                .propget(u"ProcOfLine"_s, 3, &CodeModule::ProcOfLine, {u"Line"_s, u"ProcKind"_s})
                .propget(u"ProcStartLine"_s, 4, &CodeModule::ProcStartLine, {u"ProcName"_s, u"ProcKind"_s})
                .propget(u"ProcCountLines"_s, 5, &CodeModule::ProcCountLines, {u"ProcName"_s, u"ProcKind"_s})
                .propget(u"ProcBodyLine"_s, 6, &CodeModule::ProcBodyLine, {u"ProcName"_s, u"ProcKind"_s})
                .propget(u"Lines"_s, 7, &CodeModule::Lines, {u"StartLine"_s, u"Count"_s})
                .method(u"DeleteLines"_s, 8, &CodeModule::DeleteLines, {u"StartLine"_s, com::optional(u"Count"_s, com::Variant(1))})
                .method(u"InsertLines"_s, 9, &CodeModule::InsertLines, {u"Line"_s, u"String"_s})
                .propget(u"Parent"_s, 10, &CodeModule::Parent);
        return t;
    }
    int32_t CountOfLines() override { return code().countOfLines(); }
    int32_t CountOfDeclarationLines() override { return code().countOfDeclarationLines(); }
    QString ProcOfLine(int32_t line, vbext_ProcKind& kind) override
    {
        ProcKind k = ProcKindProc;
        const QString name = code().procOfLine(line, &k);
        kind = vbext_ProcKind(k);
        return name;
    }
    int32_t ProcStartLine(const QString& name, vbext_ProcKind kind) override
    {
        return code().procStartLine(name, ProcKind(kind));
    }
    int32_t ProcCountLines(const QString& name, vbext_ProcKind kind) override
    {
        return code().procCountLines(name, ProcKind(kind));
    }
    int32_t ProcBodyLine(const QString& name, vbext_ProcKind kind) override
    {
        return code().procBodyLine(name, ProcKind(kind));
    }
    QString Lines(int32_t start, int32_t count) override { return code().lines(start, count); }
    void DeleteLines(int32_t start, int32_t count) override
    {
        code();
        m_c->source->deleteCodeLines(start, count);
    }
    void InsertLines(int32_t line, const QString& text) override
    {
        code();
        m_c->source->insertCodeLines(line, text);
    }
    com::ComPtr<VBComponent> Parent() override
    {
        code();
        return makeVBComponent(m_state, m_c);
    }

private:
    const CodeText& code()
    {
        m_state->check(m_c->project);
        return m_c->source->code();
    }
    std::shared_ptr<IdeState> m_state;
    Component* m_c;
};

// --------------------------------------------------------------- Component

class ComponentObject : public com::DispatchObject<ComponentObject, VBComponent> {
public:
    ComponentObject(std::shared_ptr<IdeState> s, Component* c) : m_state(std::move(s)), m_c(c) {}
    static const com::InterfaceTable<VBComponent>& dispatchTable()
    {
        static const auto t = table<VBComponent>(u"VBComponent"_s)
                                  .propget(u"Name"_s, 0, &VBComponent::Name)
                                  .propput(u"Name"_s, 0, &VBComponent::SetName)
                                  .propget(u"Type"_s, 1, &VBComponent::Type)
                                  .propget(u"DesignerID"_s, 2, &VBComponent::DesignerID)
                                  .propget(u"FileNames"_s, 3, &VBComponent::FileNames, {u"Index"_s})
                                  .method(u"Activate"_s, 4, &VBComponent::Activate)
                                  .propget(u"IsDirty"_s, 5, &VBComponent::IsDirty)
                                  .method(u"SaveAs"_s, 6, &VBComponent::SaveAs, {u"FileName"_s})
                                  .propget(u"HasOpenDesigner"_s, 7, &VBComponent::HasOpenDesigner)
                                  .propget(u"DesignerWindow"_s, 8, &VBComponent::DesignerWindow)
                                  .propget(u"CodeModule"_s, 9, &VBComponent::GetCodeModule)
                                  .propget(u"Designer"_s, 10, &VBComponent::Designer)
                                  .propget(u"Properties"_s, 11, &VBComponent::GetProperties)
                                  .propget(u"Collection"_s, 12, &VBComponent::Collection)
                                  .propget(u"VBE"_s, 13, &VBComponent::GetVBE);
        return t;
    }
    QString Name() override { return live()->name(); }
    void SetName(const QString& name) override { live()->rename(name); }
    int32_t Type() override { return live()->type; }
    QString DesignerID() override { return live()->designerId(); }
    QString FileNames(int16_t index) override
    {
        if (index != 1) throw com::vbError(9);
        return live()->path;
    }
    void Activate() override
    {
        if (live()->type != vbext_ct_StdModule && m_c->type != vbext_ct_ClassModule && m_c->type != vbext_ct_ResFile
            && m_c->type != vbext_ct_RelatedDocument)
            m_c->openDesigner = true;
    }
    bool IsDirty() override { return live()->isDirty(); }
    void SaveAs(const QString& fileName) override { live()->saveAs(fileName); }
    bool HasOpenDesigner() override { return live()->openDesigner; }
    com::ComPtr<Window> DesignerWindow() override
    {
        live();
        uintptr_t& hwnd = m_state->designerWindows[m_c];
        if (!hwnd || !ui::IsWindow(hwnd)) {
            ui::WindowDescription d;
            d.className = u"DesignerWindow"_s;
            d.text = m_c->project->name + u" - "_s + m_c->name();
            d.style = ui::WS_CHILD | ui::WS_CAPTION | (m_c->openDesigner ? ui::WS_VISIBLE : 0);
            d.parent = m_state->mainWindow;
            hwnd = ui::createWindow(d);
        }
        return makeWindow(m_state, hwnd, m_c);
    }
    com::ComPtr<CodeModule> GetCodeModule() override
    {
        if (!live()->source || m_c->type == vbext_ct_ResFile) return nullptr;
        return com::make<CodeModuleObject>(m_state, m_c);
    }
    com::ComPtr<com::IDispatch> Designer() override
    {
        if (!live()->source || !m_c->source->root() || m_c->type == vbext_ct_StdModule || m_c->type == vbext_ct_ClassModule)
            return nullptr;
        return makeDesigner(m_state, m_c);
    }
    com::ComPtr<Properties> GetProperties() override
    {
        if (!live()->source || !m_c->source->root() || m_c->source->root()->type.isEmpty()) return nullptr;
        return makeProperties(m_state, Target{m_c, 0});
    }
    com::ComPtr<VBComponents> Collection() override;
    com::ComPtr<VBE> GetVBE() override
    {
        live();
        return makeVBE(m_state);
    }

private:
    Component* live()
    {
        m_state->check(m_c->project);
        return m_c;
    }
    std::shared_ptr<IdeState> m_state;
    Component* m_c;
};

class ComponentsObject : public com::DispatchObject<ComponentsObject, VBComponents> {
public:
    ComponentsObject(std::shared_ptr<IdeState> s, Project* p) : m_state(std::move(s)), m_p(p) {}
    static const com::InterfaceTable<VBComponents>& dispatchTable()
    {
        static const auto t = table<VBComponents>(u"VBComponents"_s)
                                  .method(u"Item"_s, 0, &VBComponents::Item, {u"Index"_s})
                                  .propget(u"Count"_s, 1, &VBComponents::Count)
                                  .propget(u"_NewEnum"_s, com::DISPID_NEWENUM, &VBComponents::NewEnum)
                                  .propget(u"Parent"_s, 2, &VBComponents::Parent)
                                  .propget(u"VBE"_s, 3, &VBComponents::GetVBE);
        return t;
    }
    com::ComPtr<VBComponent> Item(const com::Variant& index) override
    {
        return makeVBComponent(m_state, pick(items(), index, [](Component* c) { return c->name(); }));
    }
    int32_t Count() override { return int32_t(items().size()); }
    com::ComPtr<com::IUnknown> NewEnum() override
    {
        std::vector<com::ComPtr<VBComponent>> all;
        for (Component* c : items()) all.push_back(makeVBComponent(m_state, c));
        return com::ComPtr<com::IUnknown>(com::makeVariantEnumerator(asVariants(all)).get());
    }
    com::ComPtr<VBProject> Parent() override
    {
        items();
        return makeVBProject(m_state, m_p);
    }
    com::ComPtr<VBE> GetVBE() override
    {
        items();
        return makeVBE(m_state);
    }

private:
    std::vector<Component*> items()
    {
        m_state->check(m_p);
        std::vector<Component*> out;
        for (const auto& c : m_p->components) out.push_back(c.get());
        return out;
    }
    std::shared_ptr<IdeState> m_state;
    Project* m_p;
};

com::ComPtr<VBComponents> ComponentObject::Collection()
{
    live();
    return com::make<ComponentsObject>(m_state, m_c->project);
}

// ----------------------------------------------------------------- Project

class ProjectObject : public com::DispatchObject<ProjectObject, VBProject> {
public:
    ProjectObject(std::shared_ptr<IdeState> s, Project* p) : m_state(std::move(s)), m_p(p) {}
    static const com::InterfaceTable<VBProject>& dispatchTable()
    {
        static const auto t = table<VBProject>(u"VBProject"_s)
                                  .propget(u"FileName"_s, 1, &VBProject::FileName)
                                  .propget(u"Name"_s, 0, &VBProject::Name)
                                  .propget(u"VBComponents"_s, 2, &VBProject::GetVBComponents)
                                  .propget(u"VBE"_s, 3, &VBProject::GetVBE)
                                  .propget(u"Collection"_s, 4, &VBProject::Collection);
        return t;
    }
    QString FileName() override { return live()->fileName; }
    QString Name() override { return live()->name; }
    com::ComPtr<VBComponents> GetVBComponents() override
    {
        live();
        return com::make<ComponentsObject>(m_state, m_p);
    }
    com::ComPtr<VBE> GetVBE() override
    {
        live();
        return makeVBE(m_state);
    }
    com::ComPtr<VBProjects> Collection() override { return GetVBE()->GetVBProjects(); }

private:
    Project* live()
    {
        m_state->check(m_p);
        return m_p;
    }
    std::shared_ptr<IdeState> m_state;
    Project* m_p;
};

class ProjectsObject : public com::DispatchObject<ProjectsObject, VBProjects> {
public:
    explicit ProjectsObject(std::shared_ptr<IdeState> s) : m_state(std::move(s)) {}
    static const com::InterfaceTable<VBProjects>& dispatchTable()
    {
        static const auto t = table<VBProjects>(u"VBProjects"_s)
                                  .method(u"Item"_s, 0, &VBProjects::Item, {u"Index"_s})
                                  .propget(u"Count"_s, 1, &VBProjects::Count)
                                  .propget(u"_NewEnum"_s, com::DISPID_NEWENUM, &VBProjects::NewEnum)
                                  .propget(u"VBE"_s, 2, &VBProjects::GetVBE);
        return t;
    }
    com::ComPtr<VBProject> Item(const com::Variant& index) override
    {
        return makeVBProject(m_state, pick(items(), index, [](Project* p) { return p->name; }));
    }
    int32_t Count() override { return int32_t(items().size()); }
    com::ComPtr<com::IUnknown> NewEnum() override
    {
        std::vector<com::ComPtr<VBProject>> all;
        for (Project* p : items()) all.push_back(makeVBProject(m_state, p));
        return com::ComPtr<com::IUnknown>(com::makeVariantEnumerator(asVariants(all)).get());
    }
    com::ComPtr<VBE> GetVBE() override
    {
        m_state->check();
        return makeVBE(m_state);
    }

private:
    std::vector<Project*> items()
    {
        m_state->check();
        std::vector<Project*> out;
        for (const auto& p : m_state->projects) out.push_back(p.get());
        return out;
    }
    std::shared_ptr<IdeState> m_state;
};

class VBEObject : public com::DispatchObject<VBEObject, VBE> {
public:
    explicit VBEObject(std::shared_ptr<IdeState> s) : m_state(std::move(s)) {}
    static const com::InterfaceTable<VBE>& dispatchTable()
    {
        static const auto t = table<VBE>(u"VBE"_s)
                                  .propget(u"Version"_s, 1, &VBE::Version)
                                  .propget(u"VBProjects"_s, 2, &VBE::GetVBProjects)
                                  .propget(u"MainWindow"_s, 3, &VBE::MainWindow)
                                  .propget(u"Events"_s, 4, &VBE::GetEvents)
                                  .propget(u"ActiveVBProject"_s, 5, &VBE::ActiveVBProject);
        return t;
    }
    QString Version() override
    {
        m_state->check();
        return m_state->major == 5 ? u"5.00"_s : u"6.00"_s;
    }
    com::ComPtr<VBProjects> GetVBProjects() override
    {
        m_state->check();
        return com::make<ProjectsObject>(m_state);
    }
    com::ComPtr<Window> MainWindow() override
    {
        m_state->check();
        return makeWindow(m_state, m_state->mainWindow, nullptr);
    }
    com::ComPtr<Events> GetEvents() override
    {
        m_state->check();
        return com::make<EventsObject>(m_state);
    }
    com::ComPtr<VBProject> ActiveVBProject() override
    {
        m_state->check();
        if (m_state->projects.empty()) return nullptr;
        return makeVBProject(m_state, m_state->projects.front().get());
    }

private:
    std::shared_ptr<IdeState> m_state;
};

class AddInObject : public com::DispatchObject<AddInObject, AddIn> {
public:
    explicit AddInObject(QString progId) : m_progId(std::move(progId)) {}
    static const com::InterfaceTable<AddIn>& dispatchTable()
    {
        static const auto t = table<AddIn>(u"AddIn"_s)
                                  .propget(u"ProgId"_s, 1, &AddIn::ProgId)
                                  .propget(u"Connect"_s, 2, &AddIn::Connect);
        return t;
    }
    QString ProgId() override { return m_progId; }
    bool Connect() override { return true; }

private:
    QString m_progId;
};

}  // namespace

void IdeState::check() const
{
    if (!alive) throw com::vbError(462);
}

void IdeState::check(const Project* p) const
{
    check();
    if (p && p->removed) throw com::vbError(462);
}

com::ComPtr<VBE> makeVBE(const std::shared_ptr<IdeState>& state) { return com::make<VBEObject>(state); }

com::ComPtr<VBProject> makeVBProject(const std::shared_ptr<IdeState>& state, Project* project)
{
    return com::make<ProjectObject>(state, project);
}

com::ComPtr<VBComponent> makeVBComponent(const std::shared_ptr<IdeState>& state, Component* component)
{
    return com::make<ComponentObject>(state, component);
}

com::ComPtr<Window> makeWindow(const std::shared_ptr<IdeState>& state, uintptr_t hwnd, Component* designerOf)
{
    return com::make<WindowObject>(state, hwnd, designerOf);
}

com::ComPtr<VBProjectsEvents> makeProjectEventsSource(const std::shared_ptr<IdeState>& state)
{
    return com::make<ProjectEventsSource>(state);
}

com::ComPtr<AddIn> makeAddIn(const QString& progId) { return com::make<AddInObject>(progId); }

com::ComPtr<com::ITypeLib> vbideLibrary(uint16_t major)
{
    static std::map<uint16_t, com::ComPtr<com::ITypeLib>> built;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto& lib = built[major];
    if (!lib) {
        com::TypeLibBuilder b(u"VBIDE"_s, libraryId(), major, 0);
        b.doc(u"Microsoft Visual Basic %1.0 Extensibility"_s.arg(major));
        b.addEnum(u"vbext_WindowState"_s)
            .constant(u"vbext_ws_Normal"_s, 0)
            .constant(u"vbext_ws_Minimize"_s, 1)
            .constant(u"vbext_ws_Maximize"_s, 2);
        b.addEnum(u"vbext_ProcKind"_s)
            .constant(u"vbext_pk_Proc"_s, 0)
            .constant(u"vbext_pk_Let"_s, 1)
            .constant(u"vbext_pk_Set"_s, 2)
            .constant(u"vbext_pk_Get"_s, 3);
        b.addDual(WindowObject::dispatchTable());
        b.addDual(EventsObject::dispatchTable());
        b.addDual(ProjectEventsSource::dispatchTable());
        b.addDual(CodeModuleObject::dispatchTable());
        b.addDual(ComponentObject::dispatchTable());
        b.addDual(ComponentsObject::dispatchTable());
        b.addDual(ProjectObject::dispatchTable());
        b.addDual(ProjectsObject::dispatchTable());
        b.addDual(VBEObject::dispatchTable());
        b.addDual(AddInObject::dispatchTable());
        addDesignInterfaces(b);
        lib = b.build();
    }
    return lib;
}

}  // namespace vbide
