// The product's values of the workspace's service root, stated when the
// library is loaded: the error windows, the interface editor and its login
// dialog, and the sources through which the
// parts below reach the workspace's singletons. Each source goes through
// the singleton row at every call, so that an instance that replaced
// another (a new start-up after one made on demand) takes over without a
// gap, and a call while there is none answers as without the service.

#include "GlobalObject.h"
#include "InterfaceWizard.h"

#include "../basics/KnownClass.h"
#include "../basics/WizardContracts.h"
#include "../basics/WorkspaceServices.h"
#include "../documents/DocumentNotifications.h"
#include "../documents/Singletons.h"
#include "../errors/ProblemAlert.h"
#include "../errors/ProblemLog.h"
#include "../interfaces/SchemaServices.h"
#include "../problems/SolutionHost.h"
#include "../projects/ProjectHost.h"
#include "../filters/ObjectFilter.h"
#include "../filters/PropertyFilter.h"
#include "../windows/filters/FilterEditors.h"
#include "../windows/main/frmWorkspace.h"
#include "../windows/project/frmProject.h"
#include "../windows/project/frmProject_New.h"
#include "../windows/interface/InterfaceDialogs.h"
#include "../windows/print/PrintDialog.h"
#include "../windows/problemalert/frmProblemAlert.h"
#include "../reports/Report.h"
#include "../windows/problemlog/frmProblemLog.h"
#include "../windows/substitution/frmSubstitutionList.h"
#include "../windows/wizard/frmInterfaceWizard.h"
#include "../windows/wizard/frmInterface_SelectTypeLib.h"
#include "../windows/wizard/frmScript.h"

#include "../Object.h"

#include <zkhandler.h>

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
    hooks.validateScript = [](int32_t type, const QString& script, SchemaServices::ScriptError& error) {
        auto g = liveGlobalObject();
        if (!g) return true;
        return g->ValidateScript(static_cast<ScriptTypeConstants>(type), script, error.message, error.line,
                                 error.column, error.text);
    };
    hooks.workspaceVisible = [] {
        auto g = liveGlobalObject();
        return g && g->IsVisible();
    };
    return hooks;
}

// The wizard's publisher texts are the InterfaceWizard singleton's.
class PublisherSettings : public WizardPublisherSettings {
public:
    PublisherSettings()
    {
        m_settings = Utility::SingletonAs<_InterfaceWizard>(Utility::Singleton::InterfaceWizard);
        if (!m_settings) m_settings = make<InterfaceWizard>();
    }
    QString text(Text which) override
    {
        switch (which) {
        case kPublisherName: return m_settings->PublisherName();
        case kPublisherURL: return m_settings->PublisherURL();
        case kSupportURL: return m_settings->SupportURL();
        case kSupportEmail: return m_settings->SupportEmail();
        case kSupportPhone: return m_settings->SupportPhone();
        case kSupportPolicy: return m_settings->SupportPolicy();
        default: return m_settings->CopyrightNotice();
        }
    }
    void putText(Text which, const QString& value) override
    {
        switch (which) {
        case kPublisherName: m_settings->putPublisherName(value); break;
        case kPublisherURL: m_settings->putPublisherURL(value); break;
        case kSupportURL: m_settings->putSupportURL(value); break;
        case kSupportEmail: m_settings->putSupportEmail(value); break;
        case kSupportPhone: m_settings->putSupportPhone(value); break;
        case kSupportPolicy: m_settings->putSupportPolicy(value); break;
        default: m_settings->putCopyrightNotice(value); break;
        }
    }
    void Save() override { m_settings->Save(); }

private:
    com::ComPtr<_InterfaceWizard> m_settings;
};

struct WizardWindow : InterfaceWizardDialog {
    com::ComPtr<_Interface> Interact(int32_t hWndParent, const QString& guid) override
    {
        PublisherSettings settings;
        frmInterfaceWizard window(settings);
        return window.Interact(hWndParent, guid);
    }
};

// The download-interface solution runs the global live update wizard.
struct LiveUpdateWindow : LiveUpdateWizardDialog {
    bool Interact() override
    {
        auto wizard = Utility::SingletonAs<_LiveUpdateWizard>(Utility::Singleton::LiveUpdateWizard);
        if (!wizard) zkhandler::RaiseInvalidState();
        return wizard->Interact();
    }
};

struct TypeLibWindow : TypeLibChooser {
    bool Interact(bool locked, QString& guid) override
    {
        frmInterface_SelectTypeLib window;
        return window.Interact(locked, guid);
    }
};

struct ScriptWindow : ScriptEditor {
    bool Interact(_PropertyDefinition* property, int32_t scriptType, bool locked, QString& script) override
    {
        frmScript window;
        return window.Interact(property, scriptType, locked, script);
    }
};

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
    Root::StateProduct<InterfaceWizardDialog::FactorySlot>(
        [] { return std::unique_ptr<InterfaceWizardDialog>(new WizardWindow()); });
    Root::StateProduct<LiveUpdateWizardDialog::FactorySlot>(
        [] { return std::unique_ptr<LiveUpdateWizardDialog>(new LiveUpdateWindow()); });
    Root::StateProduct<TypeLibChooser::FactorySlot>([] { return std::unique_ptr<TypeLibChooser>(new TypeLibWindow()); });
    Root::StateProduct<ScriptEditor::FactorySlot>([] { return std::unique_ptr<ScriptEditor>(new ScriptWindow()); });
    // The substitution list's editor window.
    Root::StateProduct<SubstitutionList::EditorSlot>([] { return MakeSubstitutionListEditor(); });
    Root::StateProduct<Utility::DirectNotificationsSlot>(
        [](com::IDispatch* global) { return IsOfClass<GlobalObject>(global); });
    // The editor windows of the object and property filters.
    Root::StateProduct<ObjectFilter::EditorSlot>([] { return MakeObjectFilterEditor(); });
    Root::StateProduct<PropertyFilter::EditorSlot>([] { return MakePropertyFilterEditor(); });
    // The project window and the New Project dialog (the workspace window
    // and the selective search wizard ask it for a new project's platform).
    ProjectHost::Services projects = Root::Current().get<ProjectHost::ServicesSlot>();
    projects.windowFactory = [] { return MakeProjectWindow(); };
    Root::StateProduct<ProjectHost::ServicesSlot>(projects);
    Root::StateProduct<NewProjectDialogSlot>([] {
        frmProject_New dialog;
        return dialog.Interact();
    });
    // The print dialog: the windows' print commands and Report.Interact.
    auto print = [](com::IDispatch* report) { make<PrintDialog>()->Interact(report); };
    Root::StateProduct<PrintDialogSlot>(print);
    Root::StateProduct<Report::InteractSlot>(print);
}

[[maybe_unused]] const bool kStated = (stateProductServices(), true);

}  // namespace

}  // namespace kxlib
