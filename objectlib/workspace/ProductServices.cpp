// The product's values of the workspace's service root, stated when the
// library is loaded: the error windows, the interface editor and its login
// dialog, and the sources through which the
// parts below reach the workspace's singletons. Each source goes through
// the singleton row at every call, so that an instance that replaced
// another (a new start-up after one made on demand) takes over without a
// gap, and a call while there is none answers as without the service.

#include "GlobalObject.h"

#include "../basics/KnownClass.h"
#include "../basics/WorkspaceServices.h"
#include "../documents/DocumentNotifications.h"
#include "../documents/Singletons.h"
#include "../errors/ProblemAlert.h"
#include "../errors/ProblemLog.h"
#include "../interfaces/SchemaServices.h"
#include "../problems/SolutionHost.h"
#include "../projects/ProjectHost.h"
#include "../windows/main/frmWorkspace.h"
#include "../windows/project/frmProject.h"
#include "../windows/project/frmProject_New.h"
#include "../windows/interface/InterfaceDialogs.h"
#include "../windows/problemalert/frmProblemAlert.h"
#include "../windows/problemlog/frmProblemLog.h"

namespace kxlib {

namespace {

com::ComPtr<_GlobalObject> liveGlobalObject()
{
    return Utility::SingletonAs<_GlobalObject>(Utility::Singleton::GlobalObject);
}

// The interface definitions reach the global services object through
// their hooks.
SchemaServices::Hooks schemaHooks()
{
    SchemaServices::Hooks hooks;
    hooks.interfaceChanged = [](const QString& o, const QString& n) {
        if (auto g = liveGlobalObject()) g->OnInterfaceChanged(o, n);
    };
    hooks.classChanged = [](const QString& o, const QString& n) {
        if (auto g = liveGlobalObject()) g->OnClassChanged(o, n);
    };
    hooks.propertyChanged = [](const QString& o, const QString& n) {
        if (auto g = liveGlobalObject()) g->OnPropertyChanged(o, n);
    };
    hooks.getTypeLib = [](const QString& guid) -> com::ComPtr<zkcom::IKXTypeLib> {
        auto g = liveGlobalObject();
        return g ? g->GetTypeLib(com::Variant(guid)) : nullptr;
    };
    hooks.refreshTypeLibs = [] {
        if (auto g = liveGlobalObject()) g->RefreshTypeLibs();
    };
    hooks.refreshLevel = [] {
        auto g = liveGlobalObject();
        return g ? g->InterfaceRefreshLevel() : 0;
    };
    hooks.validateScript = [](int32_t type, const QString& script) {
        auto g = liveGlobalObject();
        if (!g) return true;
        QString message, text;
        int32_t line = 0, column = 0;
        return g->ValidateScript(static_cast<ScriptTypeConstants>(type), script, message, line, column, text);
    };
    return hooks;
}

void stateProductServices()
{
    using Root = WorkspaceServices;
    Root::StateProduct<ProblemAlert::WindowSlot>([] { return std::unique_ptr<ProblemAlert>(new frmProblemAlert()); });
    Root::StateProduct<ProblemLog::WindowSlot>([](IProblemLog*) { frmProblemLog::Show(); });
    Root::StateProduct<SolutionHost::InterfacesSlot>(
        [] { return Utility::SingletonAs<_Interfaces>(Utility::Singleton::Interfaces); });
    Root::StateProduct<SolutionHost::ClassIdentifiersSlot>(
        [] { return Utility::SingletonAs<_ClassIdentifiers>(Utility::Singleton::ClassIdentifiers); });
    Root::StateProduct<SolutionHost::WorkspaceWindowSlot>([] {
        auto g = liveGlobalObject();
        return g ? g->hWnd() : 0;
    });
    Root::StateProduct<SchemaServices::HooksSlot>(schemaHooks());
    // The interface editor window and the publisher login of the solutions.
    Root::StateProduct<InterfaceEditor::FactorySlot>([] { return MakeInterfaceEditor(); });
    Root::StateProduct<InterfaceLoginDialog::FactorySlot>([] { return MakeInterfaceLoginDialog(); });
    Root::StateProduct<Utility::DirectNotificationsSlot>(
        [](com::IDispatch* global) { return IsOfClass<GlobalObject>(global); });
    // The project window and the New Project dialog (the workspace window
    // and the selective search wizard ask it for a new project's platform).
    ProjectHost::Services projects = Root::Current().get<ProjectHost::ServicesSlot>();
    projects.windowFactory = [] { return std::unique_ptr<ProjectWindow>(new frmProject()); };
    Root::StateProduct<ProjectHost::ServicesSlot>(projects);
    Root::StateProduct<NewProjectDialogSlot>([] {
        frmProject_New dialog;
        return dialog.Interact();
    });
}

[[maybe_unused]] const bool kStated = (stateProductServices(), true);

}  // namespace

}  // namespace kxlib
