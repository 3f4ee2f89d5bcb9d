#include "Collections.h"

#include "TypeLibrary.h"
#include "Wrappers.h"

#include <com/ClassFactory.h>
#include <driverapi/DriverTypeLibrary.h>
#include <ui/Window.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxvb {

namespace {

template <ComponentKind K>
struct _Components : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(QString::fromUtf16((kBuild.*factsOf(K).ids).iid));
        return id;
    }
    virtual void Initialize(com::IDispatch* Parent) = 0;
    virtual void TearDown() = 0;
};

template <ComponentKind K>
class Components : public com::DispatchObject<Components<K>, _Components<K>, kxdrv::ICollection> {
public:
    static const com::CLSID& classId()
    {
        static const com::CLSID id = com::GUID::fromString(QString::fromUtf16((kBuild.*factsOf(K).ids).clsid));
        return id;
    }
    static const com::InterfaceTable<_Components<K>>& dispatchTable()
    {
        static const auto table = [] {
            com::InterfaceTable<_Components<K>> t(u"_"_s + name());
            t.library(&typeLibrary);
            t.method(u"Initialize"_s, 0x60030000, &_Components<K>::Initialize, {u"Parent"_s});
            t.method(u"TearDown"_s, 0x60030001, &_Components<K>::TearDown);
            return t;
        }();
        return table;
    }
    static QString name() { return QString::fromUtf16(factsOf(K).collection); }

    void Initialize(com::IDispatch* Parent) override
    {
        zkhandler::guard(name(), u"Initialize", [&] {
            com::ComPtr<_Project> project;
            if (Parent) Parent->QueryInterface(_Project::iid(), project.putVoid());
            if (!project) throw com::vbError(13);
            m_parent = com::ComPtr<Project>(static_cast<Project*>(project.get()));
        });
    }
    void TearDown() override
    {
        zkhandler::guard(name(), u"TearDown", [&] { m_parent = nullptr; });
    }

    QString EnumObjects() override
    {
        return zkhandler::guard(name(), u"ICollection_EnumObjects", [&] {
            const auto project = parent();
            if (KX_CALL(project->IsActive())) {
                const auto dispatcher = KX_CALL(project->dispatcher());
                if (!dispatcher) throw com::vbError(91);
                return KX_CALL(enumerateKind(dispatcher.get(), K));
            }
            return KX_CALL(project->EnumObjects(QString::fromUtf16(factsOf(K).fileKey), factsOf(K).bitmap));
        });
    }
    com::ComPtr<kxdrv::IObject> GetObject(const QString& Name) override
    {
        return zkhandler::guard(name(), u"ICollection_GetObject", [&]() -> com::ComPtr<kxdrv::IObject> {
            const auto project = parent();
            if (project->refusedThisPass()) return nullptr;
            com::ComPtr<_Dispatcher> dispatcher;
            try {
                dispatcher = KX_CALL(project->dispatcher());
            } catch (const com::Error& e) {
                if (e.number() == kErrRefusal) project->noteRefusal();
                throw;
            }
            if (!dispatcher) return nullptr;
            const auto wrapper =
                KX_CALL(getKind(dispatcher.get(), K, static_cast<_Project*>(project.get()), Name));
            com::ComPtr<kxdrv::IObject> object;
            if (wrapper) wrapper->QueryInterface(kxdrv::IObject::iid(), object.putVoid());
            if (wrapper && !object) throw com::vbError(13);
            return object;
        });
    }
    QString EnumCommands() override { return {}; }
    void ExecuteCommand(int32_t) override {}
    QString EnumObjectCommands(const QString&) override
    {
        return zkhandler::guard(name(), u"ICollection_EnumObjectCommands", [&] {
            const QString tip = kBuild.designTipPerKind ? QString::fromUtf16(factsOf(K).designTip5)
                                                        : u"Open the designer in design view."_s;
            return u"&Design\t9\tFalse\t"_s + tip;
        });
    }
    void ExecuteObjectCommand(const QString& ObjectName, int32_t Index) override
    {
        zkhandler::guard(name(), u"ICollection_ExecuteObjectCommand", [&] {
            if (Index != 0) zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(Index));
            const auto project = parent();
            const auto dispatcher = KX_CALL(project->dispatcher());
            if (!dispatcher) return;
            const auto vbProjectObject = KX_CALL(dispatcher->VBProject());
            com::ComPtr<vbide::VBProject> vbProject;
            if (vbProjectObject) vbProjectObject->QueryInterface(vbide::VBProject::iid(), vbProject.putVoid());
            if (!vbProject) return;
            const auto window = KX_CALL(vbProject->GetVBE()->MainWindow());
            ui::ShowWindow(ui::HWND(intptr_t(KX_CALL(window->hWnd()))), 9);
            const auto component = KX_CALL(vbProject->GetVBComponents()->Item(com::Variant(ObjectName)));
            KX_CALL(component->Activate());
        });
    }

private:
    com::ComPtr<Project> parent() const
    {
        if (!m_parent) throw com::vbError(91);
        return m_parent;
    }

    com::ComPtr<Project> m_parent;
};

template <ComponentKind K>
com::ComPtr<com::IDispatch> make()
{
    const auto c = com::make<Components<K>>();
    return com::ComPtr<com::IDispatch>(static_cast<_Components<K>*>(c.get()));
}

template <ComponentKind K>
void addTypes(com::TypeLibBuilder& b)
{
    b.addDual(Components<K>::dispatchTable());
    const bool creatable = K == ComponentKind::DHTMLPage || K == ComponentKind::UserConnection;
    b.addCoClass(Components<K>::name(), Components<K>::classId())
        .flags(creatable ? com::TYPEFLAG_FCANCREATE : 0)
        .implements(u"_"_s + Components<K>::name(), com::IMPLTYPEFLAG_FDEFAULT)
        .implements(u"ICollection"_s);
}

template <class F>
void forEachKind(F&& f)
{
    f.template operator()<ComponentKind::ClassModule>();
    f.template operator()<ComponentKind::Designer>();
#if KXVB_HAS_VB6_ONLY
    f.template operator()<ComponentKind::DHTMLPage>();
#endif
    f.template operator()<ComponentKind::Form>();
    f.template operator()<ComponentKind::Module>();
    f.template operator()<ComponentKind::PropertyPage>();
#if KXVB_HAS_VB6_ONLY
    f.template operator()<ComponentKind::UserConnection>();
#endif
    f.template operator()<ComponentKind::UserControl>();
    f.template operator()<ComponentKind::UserDocument>();
}

}  // namespace

com::ComPtr<com::IDispatch> makeCollection(ComponentKind kind)
{
    com::ComPtr<com::IDispatch> made;
    forEachKind([&]<ComponentKind K>() {
        if (K == kind) made = make<K>();
    });
    if (!made) throw com::vbError(5);
    return made;
}

void addCollectionTypes(com::TypeLibBuilder& builder)
{
    forEachKind([&]<ComponentKind K>() { addTypes<K>(builder); });
}

void addCollectionClasses(driverkit::ClassTable& table)
{
#if KXVB_HAS_VB6_ONLY
    table.add<Components<ComponentKind::DHTMLPage>>(u"DHTMLPages"_s)
        .add<Components<ComponentKind::UserConnection>>(u"UserConnections"_s);
#else
    (void)table;
#endif
}

QString enumerateKind(_Dispatcher* d, ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::ClassModule: return d->EnumClassModules();
    case ComponentKind::Designer: return d->EnumDesigners();
    case ComponentKind::Form: return d->EnumForms();
    case ComponentKind::Module: return d->EnumModules();
    case ComponentKind::PropertyPage: return d->EnumPropertyPages();
    case ComponentKind::UserControl: return d->EnumUserControls();
    case ComponentKind::UserDocument: return d->EnumUserDocuments();
#if KXVB_HAS_VB6_ONLY
    case ComponentKind::DHTMLPage: return d->EnumDHTMLPages();
    case ComponentKind::UserConnection: return d->EnumUserConnections();
#else
    default: break;
#endif
    }
    throw com::vbError(5);
}

com::ComPtr<com::IDispatch> getKind(_Dispatcher* d, ComponentKind kind, com::IDispatch* project, const QString& name)
{
    switch (kind) {
    case ComponentKind::ClassModule: return d->GetClassModule(project, name);
    case ComponentKind::Designer: return d->GetDesigner(project, name);
    case ComponentKind::Form: return d->GetForm(project, name);
    case ComponentKind::Module: return d->GetModule(project, name);
    case ComponentKind::PropertyPage: return d->GetPropertyPage(project, name);
    case ComponentKind::UserControl: return d->GetUserControl(project, name);
    case ComponentKind::UserDocument: return d->GetUserDocument(project, name);
#if KXVB_HAS_VB6_ONLY
    case ComponentKind::DHTMLPage: return d->GetDHTMLPage(project, name);
    case ComponentKind::UserConnection: return d->GetUserConnection(project, name);
#else
    default: break;
#endif
    }
    throw com::vbError(5);
}

}  // namespace kxvb
