// GlobalObject: its table, the workspace window's state and notifications,
// the refresh level and the completion sound. Scripts, type libraries and
// the product sheet continue in GlobalObjectScripts.cpp,
// GlobalObjectTypeLibs.cpp and GlobalObjectSheet.cpp.

#include "GlobalObject.h"


#include "../Object.h"
#include "../problems/SolutionHost.h"
#include "../documents/Lifecycle.h"
#include "../documents/Options.h"
#include "PrinterObject.h"
#include "../documents/Singletons.h"
#include "../errors/Utility.h"

#include <com/Module.h>
#include <registry/Registry.h>
#include <support/RegistryKey.h>
#include <ui/Sound.h>
#include <ui/Window.h>
#include <zkhandler.h>

#include <QFileInfo>

namespace kxlib {

namespace {

constexpr char16_t kClass[] = u"GlobalObject";
const QString kRefreshLevel = QStringLiteral("InterfaceRefreshLevel");
constexpr int32_t kMaxLevel = 2147483647;

const int kAnchor = 0;

WorkspaceWindowEvents* workspaceWindow()
{
    return dynamic_cast<WorkspaceWindowEvents*>(Utility::MainForm());
}

com::ComPtr<_Options> options()
{
    if (auto o = Utility::SingletonInstance(Utility::Singleton::Options).as<_Options>()) return o;
    return com::ComPtr<_Options>(make<kxlib::Options>().get());
}

com::ComPtr<zkcom::IRegistryKey> openKey(const QString& name, zkcom::KeyModeConstants mode)
{
    auto key = com::make<zkcom::RegistryKey>();
    key->putName(name);
    key->putMode(mode);
    return com::ComPtr<zkcom::IRegistryKey>(key.get());
}

int32_t readLevel(const QString& keyName)
{
    auto key = openKey(keyName, zkcom::zkKeyModeRead);
    const int32_t level = key->ReadLong(kRefreshLevel, 0);
    key->putMode(zkcom::zkKeyModeIdle);
    return level;
}

// One step of the level under a settings key, read and written under the
// hive's lock so that no other process's step is lost. Answers the error
// that kept it from being written (the key cannot be opened for writing,
// or the write failed); the level is then unchanged.
std::optional<com::Error> stepLevel(const QString& keyName)
{
    reg::HKEY root = 0;
    QString subKey;
    if (!reg::splitKeyPath(keyName, &root, &subKey)) return com::Error(com::E_INVALIDARG);
    try {
        reg::Update update(root);
        auto key = openKey(keyName, zkcom::zkKeyModeRead);
        int32_t level = key->ReadLong(kRefreshLevel, 0);
        level = level == kMaxLevel ? 0 : level + 1;
        key->putMode(zkcom::zkKeyModeWrite);
        // Written with the default 0, so that the level 0 leaves no value.
        key->WriteLong(kRefreshLevel, level, 0);
        key->putMode(zkcom::zkKeyModeIdle);
        if (const reg::LONG rc = update.commit(); rc != reg::ERROR_SUCCESS)
            return com::Error(com::HRESULT_FROM_WIN32(static_cast<uint32_t>(rc)));
    } catch (const com::Error& e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace

const com::InterfaceDescription& GlobalObject::dispatchTable()
{
    using G = _GlobalObject;
    static const auto table =
        com::InterfaceTable<G>(QStringLiteral("_GlobalObject"))
            .propget(QStringLiteral("IsVisible"), 1, &G::IsVisible)
            .method(QStringLiteral("Classify"), 2, &G::Classify,
                    {"Object", "Class", "TypeLibID", "ClassID", "InterfaceID", "ProgID"})
            .method(QStringLiteral("ValidateScript"), 3, &G::ValidateScript,
                    {"ScriptType", "Script", "ErrMsg", "ErrLine", "ErrColumn", "ErrText"})
            .propget(QStringLiteral("ScriptEngineVersion"), 4, &G::ScriptEngineVersion)
            .propget(QStringLiteral("DefaultPrinter"), 5, &G::DefaultPrinter)
            .propget(QStringLiteral("TypeLibCount"), 6, &G::TypeLibCount)
            .method(QStringLiteral("GetTypeLib"), 7, &G::GetTypeLib, {"Index"})
            .propget(QStringLiteral("SearchEngineVersion"), 8, &G::SearchEngineVersion)
            .method(QStringLiteral("OnClassChanged"), 9, &G::OnClassChanged, {"OldName", "NewName"})
            .method(QStringLiteral("OnPropertyChanged"), 10, &G::OnPropertyChanged, {"OldName", "NewName"})
            .method(QStringLiteral("OnProjectChanged"), 11, &G::OnProjectChanged, {"OldName", "NewName"})
            .method(QStringLiteral("OnSearchChanged"), 12, &G::OnSearchChanged, {"OldName", "NewName"})
            .method(QStringLiteral("OnObjectFilterChanged"), 13, &G::OnObjectFilterChanged, {"OldName", "NewName"})
            .method(QStringLiteral("OnPropertyFilterChanged"), 14, &G::OnPropertyFilterChanged,
                    {"OldName", "NewName"})
            .method(QStringLiteral("OnSubstitutionListChanged"), 15, &G::OnSubstitutionListChanged,
                    {"OldName", "NewName"})
            .method(QStringLiteral("OnProjectDeactivated"), 16, &G::OnProjectDeactivated, {"ProjectName"})
            .method(QStringLiteral("RefreshTypeLibs"), 17, &G::RefreshTypeLibs)
            .method(QStringLiteral("OnInterfaceChanged"), 18, &G::OnInterfaceChanged, {"OldName", "NewName"})
            .propget(QStringLiteral("InterfaceRefreshLevel"), 19, &G::InterfaceRefreshLevel)
            .method(QStringLiteral("NotifyOfTaskCompletion"), 20, &G::NotifyOfTaskCompletion, {"ElapsedTime"})
            .propget(QStringLiteral("hWnd"), 21, &G::hWnd);
    return table;
}

GlobalObject::GlobalObject() : m_defaultPrinter(PrinterObject::CaptureDefault()) {}

GlobalObject::~GlobalObject() = default;

QString GlobalObject::LibraryFolder()
{
    return QFileInfo(com::modulePath(&kAnchor)).absolutePath();
}

bool GlobalObject::IsVisible()
{
    return zkhandler::guard(kClass, u"IsVisible", [&] { return Utility::MainForm() != nullptr; });
}

com::ComPtr<com::IDispatch> GlobalObject::DefaultPrinter()
{
    return zkhandler::guard(kClass, u"DefaultPrinter", [&] { return m_defaultPrinter; });
}

QString GlobalObject::SearchEngineVersion()
{
    return zkhandler::guard(kClass, u"SearchEngineVersion", [&] {
        return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
    });
}

int32_t GlobalObject::hWnd()
{
    return zkhandler::guard(kClass, u"hWnd",
                            [&] { return static_cast<int32_t>(ui::handleOf(Utility::WorkspaceWindow())); });
}

void GlobalObject::OnClassChanged(const QString&, const QString&)
{
    zkhandler::guard(kClass, u"OnClassChanged", [&] {
        if (auto index = SolutionHost::ClassIdentifiers()) KX_CALL(index->Refresh());
    });
}

void GlobalObject::OnPropertyChanged(const QString&, const QString&)
{
    zkhandler::guard(kClass, u"OnPropertyChanged", [&] {
        if (auto index = SolutionHost::ClassIdentifiers()) KX_CALL(index->Refresh());
    });
}

// The document notifications reach the workspace window only while it is
// shown; its lists are built afresh when it opens.
#define KX_PASS_TO_WINDOW(Member)                                                               \
    void GlobalObject::Member(const QString& OldName, const QString& NewName)                  \
    {                                                                                           \
        zkhandler::guard(kClass, u"" #Member, [&] {                                           \
            if (auto* window = workspaceWindow()) KX_CALL(window->Member(OldName, NewName));   \
        });                                                                                     \
    }
KX_PASS_TO_WINDOW(OnProjectChanged)
KX_PASS_TO_WINDOW(OnSearchChanged)
KX_PASS_TO_WINDOW(OnObjectFilterChanged)
KX_PASS_TO_WINDOW(OnPropertyFilterChanged)
KX_PASS_TO_WINDOW(OnSubstitutionListChanged)
#undef KX_PASS_TO_WINDOW

void GlobalObject::OnProjectDeactivated(const QString& ProjectName)
{
    zkhandler::guard(kClass, u"OnProjectDeactivated", [&] {
        if (auto* window = workspaceWindow()) KX_CALL(window->OnProjectDeactivated(ProjectName));
    });
}

void GlobalObject::OnInterfaceChanged(const QString& OldName, const QString& NewName)
{
    zkhandler::guard(kClass, u"OnInterfaceChanged", [&] {
        auto product = Utility::ProductInfo();
        // A user without the right to write the per-machine key still has
        // the change seen: by that user's processes through the per-user
        // level, which InterfaceRefreshLevel adds in.
        if (stepLevel(product->PerMachineSettingsKey())) {
            if (auto failure = stepLevel(product->PerUserSettingsKey())) {
                auto quiet = zkhandler::SuppressAlerts();
                zkhandler::LogRuntimeError(failure->number(), failure->description(), QString(), 0,
                                           QString::fromUtf16(kProjectName), QString::fromUtf16(kClass),
                                           QStringLiteral("OnInterfaceChanged"), __LINE__);
            }
        }
        if (auto index = SolutionHost::ClassIdentifiers()) KX_CALL(index->Refresh());
        if (auto* window = workspaceWindow()) KX_CALL(window->OnInterfaceChanged(OldName, NewName));
    });
}

int32_t GlobalObject::InterfaceRefreshLevel()
{
    return zkhandler::guard(kClass, u"InterfaceRefreshLevel", [&] {
        auto product = Utility::ProductInfo();
        const uint32_t machine = static_cast<uint32_t>(KX_CALL(readLevel(product->PerMachineSettingsKey())));
        const uint32_t user = static_cast<uint32_t>(KX_CALL(readLevel(product->PerUserSettingsKey())));
        return static_cast<int32_t>(machine + user);
    });
}

void GlobalObject::NotifyOfTaskCompletion(int32_t ElapsedTime)
{
    zkhandler::guard(kClass, u"NotifyOfTaskCompletion", [&] {
        auto o = options();
        if (ElapsedTime < o->CompletionTime()) return;
        const QString sound = o->CompletionSound();
        if (sound.isEmpty()) return;
        const QString path = LibraryFolder() + QLatin1Char('/') + sound + QStringLiteral(".wav");
        if (QFileInfo::exists(path))
            ui::PlaySound(path, ui::SND_FILENAME | ui::SND_ASYNC);
        else
            ui::PlaySound(QStringLiteral("SystemAsterisk"), ui::SND_ALIAS | ui::SND_ASYNC);
    });
}

}  // namespace kxlib
