#include "Lifecycle.h"

#include "../errors/ErrorInterfaces.h"
#include "../Object.h"
#include "../IPropertySheet.h"
#include "../errors/ProblemLog.h"
#include "../errors/DriverEventLog.h"
#include "Options.h"
#include "Singletons.h"
#include "../basics/WorkspaceServices.h"
#include "../errors/Utility.h"

#include <com/VbErrors.h>
#include <registry/Registry.h>
#include <ui/Forms.h>
#include <ui/ModalBroker.h>
#include <ui/Window.h>
#include <zkhandler.h>

#include <QCloseEvent>
#include <QFile>
#include <array>
#include <limits>

namespace kxlib::Utility {

namespace {

struct Lifecycle {
    int32_t workspaceCount = 0;
    QPointer<QWidget> mainForm;
    QPointer<QWidget> workspaceWindow;
    QString alternateDataStore;
    bool isUnloading = false;
    bool driverEventLogging = false;
    int32_t helpCookie = 0;
};

Lifecycle& life()
{
    static Lifecycle l;
    return l;
}

// The six document collections in the order that unloading walks them.
constexpr std::array kDocumentCollections = {Singleton::Projects,        Singleton::Searches,
                                             Singleton::ObjectFilters,   Singleton::PropertyFilters,
                                             Singleton::SubstitutionLists, Singleton::Interfaces};

IDocumentCollection* collectionOf(Singleton which)
{
    com::ComPtr<com::IDispatch> object = SingletonInstance(which);
    return object ? dynamic_cast<IDocumentCollection*>(object.get()) : nullptr;
}

// Removes every document still marked new, last first, deleting its file
// for good; then tears the collection down and releases it.
void discardCollection(Singleton which)
{
    if (IDocumentCollection* documents = collectionOf(which)) {
        if (documents->AreLoaded()) {
            for (int32_t i = documents->Count() - 1; i >= 0; --i) {
                IDocument* document = documents->Item(i);
                if (document && document->IsNew()) documents->Remove(i, false);
            }
        }
        documents->TearDown();
    }
    ReleaseSingleton(which);
}

template <class F>
void ignoringErrors(F&& step)
{
    try {
        step();
    } catch (...) {
    }
}

bool readBoolean(const QString& keyPath, const QString& valueName)
{
    reg::DWORD number = 0;
    if (reg::readDword(keyPath, valueName, &number)) return number != 0;
    QString text;
    if (reg::readString(keyPath, valueName, &text)) {
        bool isNumber = false;
        const int value = text.toInt(&isNumber);
        if (isNumber) return value != 0;
        return text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

}  // namespace

QString FixedPerUserSettingsKey()
{
    return QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Dravonix\\Kestrix\\4.0");
}

void Main()
{
    Lifecycle& l = life();
    l.workspaceCount = 0;
    l.driverEventLogging = readBoolean(FixedPerUserSettingsKey(), QStringLiteral("DriverEventLogging"));
}

void GlobalAddRef()
{
    zkhandler::guard(u"Utility", u"GlobalAddRef", [&] {
        Lifecycle& l = life();
        SetProblemLog(make<kxlib::ProblemLog>());
        if (l.workspaceCount == std::numeric_limits<int32_t>::max()) throw com::vbError(6);
        if (++l.workspaceCount != 1) return;
        int32_t made = 0;
        try {
            for (int32_t i = 1; i <= kSingletonCount; ++i) {
                CreateSingleton(static_cast<Singleton>(i));
                made = i;
            }
            com::ComPtr<_Options> options = SingletonInstance(Singleton::Options).as<_Options>();
            SetDiagnosticMode(options && options->EnableDiagnosticMode());
            SetProfilingEnabled(Profiler()->IsEnabled());
        } catch (...) {
            // A failed start takes its increment back and releases what it
            // made, so that the next workspace starts the services afresh.
            for (int32_t i = made; i >= 1; --i) ignoringErrors([&] { ReleaseSingleton(static_cast<Singleton>(i)); });
            --l.workspaceCount;
            throw;
        }
        // The help system of this platform needs no start; it answers the
        // first cookie.
        l.helpCookie = 1;
    });
}

bool GlobalUnload(int32_t save)
{
    Lifecycle& l = life();
    if (l.isUnloading) return true;
    l.isUnloading = true;
    bool refused = false;
    try {
        zkhandler::guard(u"Utility", u"GlobalUnload", [&] {
            // The shared property sheet lets go of whichever window holds it.
            if (auto sheet = SingletonInstance(Singleton::PropertySheet).as<_PropertySheet>()) sheet->Release(0);
            for (Singleton which : kDocumentCollections) {
                IDocumentCollection* documents = collectionOf(which);
                if (refused || !documents || !documents->AreLoaded()) continue;
                for (int32_t i = documents->Count() - 1; i >= 0; --i) {
                    IDocument* document = documents->Item(i);
                    if (document && !document->Unload(save)) {
                        refused = true;
                        break;
                    }
                }
            }
            if (refused) return;
            // Every other loaded window first, oldest first; the workspace
            // window last (its unload path sees IsUnloading and goes on).
            for (QWidget* window : ui::Forms::all())
                if (window != l.workspaceWindow.data()) window->close();
            if (l.mainForm) {
                QWidget* window = l.mainForm;
                window->close();
                l.mainForm = nullptr;
            }
        });
    } catch (...) {
        l.isUnloading = false;
        throw;
    }
    l.isUnloading = false;
    if (l.driverEventLogging) CloseDriverEventLog();
    return !refused;
}

void GlobalRelease()
{
    Lifecycle& l = life();
    if (--l.workspaceCount != 0) return;
    const bool wasShown = l.mainForm != nullptr;
    QString dataStore = l.alternateDataStore;
    if (dataStore.isEmpty()) ignoringErrors([&] {
        if (auto options = SingletonInstance(Singleton::Options).as<_Options>()) dataStore = options->DataStore();
    });
    l.helpCookie = 0;
    ignoringErrors([] { GlobalUnload(kxUnloadSaveNo); });
    for (Singleton which : {Singleton::Projects, Singleton::Searches, Singleton::ObjectFilters,
                            Singleton::PropertyFilters, Singleton::SubstitutionLists})
        ignoringErrors([&] { discardCollection(which); });
    ignoringErrors([] { ReleaseSingleton(Singleton::ClassIdentifiers); });
    ignoringErrors([] { discardCollection(Singleton::Interfaces); });
    l.mainForm = nullptr;
    for (Singleton which :
         {Singleton::Options, Singleton::AboutDialog, Singleton::InterfaceWizard, Singleton::LibraryInterfaces,
          Singleton::LiveUpdateWizard, Singleton::ObjectFilterBuilder, Singleton::PropertyCache,
          Singleton::PropertyFilterBuilder, Singleton::SelectiveSearchWizard, Singleton::UserGuide,
          Singleton::GlobalObject, Singleton::ValueDictionary, Singleton::ProductInfo, Singleton::PropertySheet,
          Singleton::PrintDialog, Singleton::ZoomBox, Singleton::FontList, Singleton::ObjectTypes})
        ignoringErrors([&] { ReleaseSingleton(which); });
    if (l.workspaceWindow) delete l.workspaceWindow.data();
    l.alternateDataStore.clear();
    if (!dataStore.isEmpty()) SaveProblemLogOnExit(dataStore, wasShown);
    SetProblemLog(nullptr);
    ignoringErrors([] { Profiler()->Save(); });
    // A new start-up begins with the product's own services.
    WorkspaceServices::RestoreProduct();
}

int32_t WorkspaceCount()
{
    return life().workspaceCount;
}

QWidget* MainForm()
{
    return life().mainForm;
}

void SetMainForm(QWidget* window)
{
    life().mainForm = window;
}

QString AlternateDataStore()
{
    return life().alternateDataStore;
}

void SetAlternateDataStore(const QString& root)
{
    life().alternateDataStore = root;
}

bool IsUnloading()
{
    return life().isUnloading;
}

bool DriverEventLogging()
{
    return life().driverEventLogging;
}

int32_t HelpCookie()
{
    return life().helpCookie;
}

QWidget* WorkspaceWindow()
{
    Lifecycle& l = life();
    if (!l.workspaceWindow) {
        const auto& make = WorkspaceServices::Current().get<WorkspaceWindowSlot>();
        if (!make) zkhandler::RaiseInvalidState();
        l.workspaceWindow = make();
    }
    return l.workspaceWindow;
}

bool UnloadForm()
{
    if (!GlobalUnload(kxUnloadSavePrompt)) return false;
    Lifecycle& l = life();
    if (l.workspaceWindow)
        ignoringErrors([&] { SaveAppWindow(QStringLiteral("Workspace Window"), ui::handleOf(l.workspaceWindow)); });
    l.mainForm = nullptr;
    return true;
}

}  // namespace kxlib::Utility
