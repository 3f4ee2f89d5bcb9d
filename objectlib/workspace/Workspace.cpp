#include "Workspace.h"

#include "../windows/main/frmWorkspace.h"

#include "../TypeLibrary.h"
#include "../basics/DataStore.h"
#include "../documents/Lifecycle.h"
#include "../documents/Options.h"
#include "../documents/Singletons.h"
#include "../errors/Utility.h"

#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>
#include <ui/Window.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QFile>

namespace kxlib {

namespace {

constexpr char16_t kClass[] = u"Workspace";

com::ComPtr<com::IDispatch> singleton(Utility::Singleton which)
{
    return Utility::SingletonInstance(which);
}

com::ComPtr<_Options> options()
{
    return singleton(Utility::Singleton::Options).as<_Options>();
}

QString modeQuestion(const QString& mode)
{
    return Utility::ProductInfo()->Name() + QStringLiteral(" is currently running in ") + mode +
           QStringLiteral(" mode.\r\n\r\nDo you wish to remain in ") + mode + QStringLiteral(" mode?");
}

constexpr int32_t kYesNoCancelExclamation = 51;

}  // namespace

const com::IID& _Workspace::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{C3D28646-80B2-4F20-802E-AB0D8E3442CF}"));
    return id;
}

const com::CLSID& Workspace::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{78CAF3B9-46BC-4706-918B-6444C993E6E1}"));
    return id;
}

const com::InterfaceDescription& Workspace::dispatchTable()
{
    using W = _Workspace;
    static const auto table = com::InterfaceTable<W>(QStringLiteral("_Workspace"))
                                  .library(&typeLibrary)
                                  .propget(QStringLiteral("AlternateDataStore"), 1, &W::AlternateDataStore)
                                  .propput(QStringLiteral("AlternateDataStore"), 1, &W::putAlternateDataStore)
                                  .method(QStringLiteral("Unload"), 2, &W::Unload, {"Save"})
                                  .propget(QStringLiteral("ProblemLog"), 3, &W::ProblemLog)
                                  .propputref(QStringLiteral("ProblemLog"), 3, &W::putrefProblemLog)
                                  .propget(QStringLiteral("PropertySheet"), 4, &W::PropertySheet)
                                  .propget(QStringLiteral("PrintDialog"), 5, &W::PrintDialog)
                                  .propget(QStringLiteral("IsVisible"), 6, &W::IsVisible)
                                  .method(QStringLiteral("Interact"), 7, &W::Interact, {"hWndParent"})
                                  .propget(QStringLiteral("Version"), 8, &W::Version)
                                  .propget(QStringLiteral("ObjectTypes"), 9, &W::ObjectTypes)
                                  .propget(QStringLiteral("Projects"), 10, &W::Projects)
                                  .propget(QStringLiteral("PropertyCache"), 11, &W::PropertyCache)
                                  .propget(QStringLiteral("Searches"), 12, &W::Searches)
                                  .propget(QStringLiteral("ObjectFilters"), 13, &W::ObjectFilters)
                                  .propget(QStringLiteral("PropertyFilters"), 14, &W::PropertyFilters)
                                  .propget(QStringLiteral("SubstitutionLists"), 15, &W::SubstitutionLists)
                                  .propget(QStringLiteral("Interfaces"), 16, &W::Interfaces)
                                  .propget(QStringLiteral("Options"), 17, &W::Options)
                                  .propget(QStringLiteral("AboutDialog"), 18, &W::AboutDialog)
                                  .propget(QStringLiteral("SelectiveSearchWizard"), 19, &W::SelectiveSearchWizard)
                                  .propget(QStringLiteral("InterfaceWizard"), 20, &W::InterfaceWizard)
                                  .propget(QStringLiteral("ObjectFilterBuilder"), 21, &W::ObjectFilterBuilder)
                                  .propget(QStringLiteral("PropertyFilterBuilder"), 22, &W::PropertyFilterBuilder)
                                  .propget(QStringLiteral("UserGuide"), 23, &W::UserGuide)
                                  .propget(QStringLiteral("LiveUpdateWizard"), 24, &W::LiveUpdateWizard)
                                  .propget(QStringLiteral("LibraryInterfaces"), 25, &W::LibraryInterfaces)
                                  .propget(QStringLiteral("hWnd"), 26, &W::hWnd);
    return table;
}

QString SearchEngineVersion()
{
    return QString::number(kVersionMajor) + QLatin1Char('.') + QString::number(kVersionMinor) + QLatin1Char('.') +
           QString::number(kVersionRevision);
}

Workspace::Workspace()
{
    [[maybe_unused]] static const bool started = (Utility::Main(), true);
    Utility::GlobalAddRef();
}

Workspace::~Workspace()
{
    Utility::GlobalRelease();
}

QString Workspace::AlternateDataStore()
{
    return zkhandler::guard(kClass, u"AlternateDataStore", [] { return Utility::AlternateDataStore(); });
}

void Workspace::putAlternateDataStore(const QString& value)
{
    zkhandler::guard(kClass, u"AlternateDataStore", [&] {
        if (!value.isEmpty()) Utility::InitializeDataStore(value);
        Utility::SetAlternateDataStore(value);
    });
}

bool Workspace::Unload(int32_t save)
{
    return zkhandler::guard(kClass, u"Unload", [&] { return Utility::GlobalUnload(save); });
}

com::ComPtr<IProblemLog> Workspace::ProblemLog()
{
    return zkhandler::guard(kClass, u"ProblemLog", [] { return Utility::ProblemLog(); });
}

void Workspace::putrefProblemLog(IProblemLog* value)
{
    zkhandler::guard(kClass, u"ProblemLog", [&] { Utility::SetProblemLog(com::ComPtr<IProblemLog>(value)); });
}

// Each accessor hands out its singleton row's instance, typed as the
// member declares it.
#define KX_WORKSPACE_SINGLETON(Member, Type)                                                      \
    com::ComPtr<Type> Workspace::Member()                                                         \
    {                                                                                             \
        return zkhandler::guard(kClass, u"" #Member,                                              \
                                [] { return singleton(Utility::Singleton::Member).as<Type>(); }); \
    }
KX_WORKSPACE_SINGLETON(PropertySheet, _PropertySheet)
KX_WORKSPACE_SINGLETON(PropertyCache, _PropertyCache)
KX_WORKSPACE_SINGLETON(ObjectTypes, _ObjectTypes)
KX_WORKSPACE_SINGLETON(PrintDialog, com::IDispatch)
KX_WORKSPACE_SINGLETON(Projects, com::IDispatch)
KX_WORKSPACE_SINGLETON(Searches, com::IDispatch)
KX_WORKSPACE_SINGLETON(ObjectFilters, com::IDispatch)
KX_WORKSPACE_SINGLETON(PropertyFilters, com::IDispatch)
KX_WORKSPACE_SINGLETON(SubstitutionLists, com::IDispatch)
KX_WORKSPACE_SINGLETON(Interfaces, com::IDispatch)
KX_WORKSPACE_SINGLETON(Options, com::IDispatch)
KX_WORKSPACE_SINGLETON(AboutDialog, com::IDispatch)
KX_WORKSPACE_SINGLETON(SelectiveSearchWizard, com::IDispatch)
KX_WORKSPACE_SINGLETON(InterfaceWizard, com::IDispatch)
KX_WORKSPACE_SINGLETON(ObjectFilterBuilder, com::IDispatch)
KX_WORKSPACE_SINGLETON(PropertyFilterBuilder, com::IDispatch)
KX_WORKSPACE_SINGLETON(UserGuide, com::IDispatch)
KX_WORKSPACE_SINGLETON(LiveUpdateWizard, com::IDispatch)
KX_WORKSPACE_SINGLETON(LibraryInterfaces, com::IDispatch)
#undef KX_WORKSPACE_SINGLETON

bool Workspace::IsVisible()
{
    return zkhandler::guard(kClass, u"IsVisible", [] { return Utility::MainForm() != nullptr; });
}

void Workspace::Interact(int32_t hWndParent)
{
    zkhandler::guard(kClass, u"Interact", [&] {
        Q_UNUSED(hWndParent);
        // Before the start-up questions: they lead to a window.
        ui::requireWindows();
        if (QWidget* shown = Utility::MainForm()) {
            shown->raise();
            shown->activateWindow();
            return;
        }
        // The start-up dialog is not built yet: shown or not, it answers
        // at once as if the user went on.
        com::ComPtr<_Options> settings = options();
        if (settings && settings->EnableDiagnosticMode()) {
            const int32_t answer = Utility::MessageBox(modeQuestion(QStringLiteral("diagnostic")),
                                                       kYesNoCancelExclamation);
            if (answer == ui::vbCancel) return;
            if (answer == ui::vbNo) {
                settings->putEnableDiagnosticMode(false);
                settings->Save();
                Utility::SetDiagnosticMode(false);
            }
        }
        com::ComPtr<IProfiler> profiler = Utility::Profiler();
        if (profiler->IsEnabled()) {
            const int32_t answer = Utility::MessageBox(modeQuestion(QStringLiteral("profiling")),
                                                       kYesNoCancelExclamation);
            if (answer == ui::vbCancel) return;
            if (answer == ui::vbYes) {
                const QString output = profiler->OutputPath();
                if (QFile::exists(output) && !QFile::remove(output))
                    throw com::Error(com::vbErrorHResult(75), QStringLiteral("Path/File access error"));
            } else {
                profiler->putIsEnabled(false);
                Utility::SetProfilingEnabled(false);
            }
        }
        QWidget* window = Utility::WorkspaceWindow();
        Utility::SetMainForm(window);
        if (auto* workspace = dynamic_cast<frmWorkspace*>(window)) {
            workspace->Interact(hWndParent);
        } else {
            Utility::RestoreAppWindow(QStringLiteral("Workspace Window"), 0, 0, ui::handleOf(window));
            window->show();
        }
    });
}

QString Workspace::Version()
{
    return zkhandler::guard(kClass, u"Version", [] { return SearchEngineVersion(); });
}

int32_t Workspace::hWnd()
{
    return zkhandler::guard(kClass, u"hWnd", [] {
        QWidget* shown = Utility::MainForm();
        return shown ? static_cast<int32_t>(ui::handleOf(shown)) : 0;
    });
}

KXLIB_CLASS(Workspace, kCreatable)

}  // namespace kxlib
