#include "Options.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "DataStore.h"
#include "OptionsWindow.h"
#include "Singletons.h"
#include "../errors/Utility.h"

#include <support/RegistryKey.h>
#include <zkhandler.h>

#include <QDir>

namespace kxlib {

namespace {

constexpr char16_t kClass[] = u"Options";

QString optionsKey()
{
    return Utility::ProductInfo()->PerUserSettingsKey() + QStringLiteral("\\Options");
}

QString readValue(zkcom::IRegistryKey* key, const QString& name, const QString& fallback)
{
    return key->ReadString(name, fallback);
}
int32_t readValue(zkcom::IRegistryKey* key, const QString& name, int32_t fallback)
{
    return key->ReadLong(name, fallback);
}
bool readValue(zkcom::IRegistryKey* key, const QString& name, bool fallback)
{
    return key->ReadBoolean(name, fallback);
}
GridlineConstants readValue(zkcom::IRegistryKey* key, const QString& name, GridlineConstants fallback)
{
    return static_cast<GridlineConstants>(key->ReadLong(name, fallback));
}
void writeValue(zkcom::IRegistryKey* key, const QString& name, const QString& value, const QString& fallback)
{
    key->WriteString(name, value, fallback);
}
void writeValue(zkcom::IRegistryKey* key, const QString& name, int32_t value, int32_t fallback)
{
    key->WriteLong(name, value, fallback);
}
void writeValue(zkcom::IRegistryKey* key, const QString& name, bool value, bool fallback)
{
    key->WriteBoolean(name, value, fallback);
}
void writeValue(zkcom::IRegistryKey* key, const QString& name, GridlineConstants value, GridlineConstants fallback)
{
    key->WriteLong(name, value, fallback);
}

void addOptionConstants(com::TypeLibBuilder& b)
{
    addConstants(b, automationTypeName(GridlineConstants{}), nullptr, {KX_GRIDLINE_CONSTANTS(KXLIB_ENUM_ROW)});
}

// The default of an option; DataStore's is computed when it is needed.
template <class T>
T defaultOf(const QString& name, T value)
{
    if constexpr (std::is_same_v<T, QString>)
        if (name == QLatin1String("DataStore")) return Options::DefaultDataStore();
    return value;
}

}  // namespace

const com::IID& _Options::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{9E3B7D21-4A6C-4F88-B2D5-1C7E0A93F641}"));
    return id;
}

const com::CLSID& Options::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{6F2A8C14-D93E-4B07-A1C6-5E8B2D047F39}"));
    return id;
}

const com::InterfaceDescription& Options::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Options> t(QStringLiteral("_Options"));
        t.library(&typeLibrary);
        com::DISPID id = 0;
#define KX_OPTION_ROW(Name, Type, Default)                                     \
    ++id;                                                                      \
    t.propget(QStringLiteral(#Name), id, &_Options::Name);                     \
    if (QLatin1String(#Name) != QLatin1String("DataStore"))                    \
        t.propput(QStringLiteral(#Name), id, &_Options::put##Name, {"Value"});
        KX_OPTION_LIST(KX_OPTION_ROW)
#undef KX_OPTION_ROW
        t.method(QStringLiteral("Save"), ++id, &_Options::Save);
        t.method(QStringLiteral("Reload"), ++id, &_Options::Reload);
        t.method(QStringLiteral("Interact"), ++id, &_Options::Interact);
        return t;
    }();
    return table;
}

QString Options::DefaultDataStore()
{
    QString folder = Utility::GetFolderPath(5);
    if (folder.isEmpty()) folder = QDir::homePath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + QStringLiteral("Kestrix Data Store");
}

void Options::load()
{
    if (m_loaded) return;
    auto key = make<zkcom::RegistryKey>();
    key->putName(optionsKey());
    const bool exists = key->Exists();
    if (exists) key->putMode(zkcom::zkKeyModeRead);
#define KX_OPTION_LOAD(Name, Type, Default)                                                              \
    {                                                                                                    \
        const QString name = QStringLiteral(#Name);                                                     \
        const Type fallback = defaultOf<Type>(name, Default);                                           \
        m_##Name = exists ? readValue(key.get(), name, fallback) : fallback;                            \
    }
    KX_OPTION_LIST(KX_OPTION_LOAD)
#undef KX_OPTION_LOAD
    if (exists) key->putMode(zkcom::zkKeyModeIdle);
    if (!m_NewDataStore.isEmpty()) {
        m_DataStore = m_NewDataStore;
        m_NewDataStore.clear();
    }
    m_loaded = true;
}

void Options::validate(const char16_t* name, int32_t value, int32_t low, int32_t high)
{
    if (value < low || value > high) zkhandler::RaiseInvalidArgument(QString::fromUtf16(name), com::Variant(value));
}

// The first read of DataStore in the process creates its folder tree.
void Options::beforeGet(QStringView name)
{
    if (name != u"DataStore" || m_dataStorePrepared) return;
    Utility::InitializeDataStore(m_DataStore);
    m_dataStorePrepared = true;
}

void Options::beforeSet(QStringView name, int32_t value)
{
    if (name == u"CellEditorFontSize" || name == u"GridFontSize") validate(u"FontSize", value, 1, 24);
}

void Options::beforeSet(QStringView, GridlineConstants value)
{
    validate(u"Gridlines", value, kxGridlines_Min, kxGridlines_Max);
}

void Options::beforeSet(QStringView name, bool value)
{
    if (name == u"EnableDiagnosticMode") Utility::SetDiagnosticMode(value);
}

void Options::beforeSet(QStringView name, const QString& value)
{
    if (name == u"DataStore") zkhandler::RaiseInvalidState();
    if (name == u"NewDataStore") Utility::InitializeDataStore(value);
}

#define KX_OPTION_ACCESSORS(Name, Type, Default)      \
    Type Options::Name()                              \
    {                                                 \
        return zkhandler::guard(kClass, u"" #Name, [&] { \
            load();                                   \
            beforeGet(u"" #Name);                     \
            return m_##Name;                          \
        });                                           \
    }                                                 \
    void Options::put##Name(Type value)               \
    {                                                 \
        zkhandler::guard(kClass, u"" #Name, [&] {     \
            load();                                   \
            beforeSet(u"" #Name, value);              \
            m_##Name = value;                         \
        });                                           \
    }
KX_OPTION_LIST(KX_OPTION_ACCESSORS)
#undef KX_OPTION_ACCESSORS

void Options::Save()
{
    zkhandler::guard(kClass, u"Save", [&] {
        load();
        auto key = make<zkcom::RegistryKey>();
        key->putName(optionsKey());
        key->putMode(zkcom::zkKeyModeWrite);
#define KX_OPTION_SAVE(Name, Type, Default)                                             \
    {                                                                                   \
        const QString name = QStringLiteral(#Name);                                     \
        writeValue(key.get(), name, m_##Name, defaultOf<Type>(name, Default));          \
    }
        KX_OPTION_LIST(KX_OPTION_SAVE)
#undef KX_OPTION_SAVE
        key->putMode(zkcom::zkKeyModeIdle);
    });
}

void Options::Reload()
{
    zkhandler::guard(kClass, u"Reload", [&] {
        m_loaded = false;
        load();
    });
}

void Options::Interact()
{
    zkhandler::guard(kClass, u"Interact", [] {
        const auto& window = WorkspaceServices::Current().get<OptionsWindowSlot>();
        if (!window) zkhandler::RaiseInvalidState();
        window();
    });
}

KXLIB_CLASS(Options, kNotCreatable)
KXLIB_CONSTANTS(Options, addOptionConstants)

com::ComPtr<_Options> Utility::CurrentOptions()
{
    if (auto live = SingletonInstance(Singleton::Options).as<_Options>()) return live;
    return com::ComPtr<_Options>(make<Options>());
}

}  // namespace kxlib
