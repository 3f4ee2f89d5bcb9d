// GlobalObject: the registered type libraries and the classification of a
// live object against the interface definitions.
//
// The list holds one TypeLib per library GUID registered under
// HKEY_CLASSES_ROOT\TypeLib, with the path of its best registration: the
// highest version (major, then minor, both hexadecimal), then the locale
// that suits the user best. Files are opened only when GetTypeLib asks.

#include "GlobalObject.h"

#include "../Object.h"
#include "../interfaces/Interfaces.h"
#include "../interfaces/SchemaInterfaces.h"
#include "../problems/SchemaProblems.h"
#include "../problems/SolutionHost.h"
#include "../basics/KnownClass.h"
#include "../basics/ValueText.h"

#include <com/LateBound.h>
#include <registry/Registry.h>
#include <support/GlobalUtility.h>
#include <support/TypeInfo.h>
#include <zkhandler.h>

namespace kxlib {

namespace {

constexpr char16_t kClass[] = u"GlobalObject";
const QString kNullGuid = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

// Buffer sizes of the enumeration, in characters with the closing null.
constexpr reg::DWORD kNameBuffer = 256;
constexpr reg::DWORD kLocaleBuffer = 9;
constexpr reg::DWORD kPathBuffer = 256;

class KeyCloser {
public:
    explicit KeyCloser(reg::HKEY key) : m_key(key) {}
    ~KeyCloser() { reg::RegCloseKey(m_key); }
    KeyCloser(const KeyCloser&) = delete;
    KeyCloser& operator=(const KeyCloser&) = delete;

private:
    reg::HKEY m_key;
};

// Calls `each` with the name of every subkey that fits the buffer, in the
// registry's order. A name answered ERROR_MORE_DATA is passed over: the
// buffer holds nothing of it. Any other answer ends the walk.
template <class F>
void forEachSubKey(reg::HKEY key, reg::DWORD bufferSize, F&& each)
{
    for (reg::DWORD index = 0;; ++index) {
        QString name;
        reg::DWORD size = bufferSize;
        const reg::LONG rc = reg::RegEnumKeyEx(key, index, &name, &size, nullptr, nullptr, nullptr, nullptr);
        if (rc == reg::ERROR_MORE_DATA) continue;
        if (rc != reg::ERROR_SUCCESS) return;
        each(name);
    }
}

std::optional<uint32_t> hexNumber(const QString& text)
{
    bool ok = false;
    const uint32_t n = text.toUInt(&ok, 16);
    if (!ok || text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) return std::nullopt;
    return n;
}

// The default value of `key`\win32 read into the path buffer, the closing
// null dropped and the environment expanded; none when there is none.
std::optional<QString> win32Path(reg::HKEY localeKey)
{
    reg::HKEY win32 = 0;
    if (reg::RegOpenKeyEx(localeKey, QStringLiteral("win32"), 0, reg::KEY_READ, &win32) != reg::ERROR_SUCCESS)
        return std::nullopt;
    KeyCloser closer(win32);
    uint8_t buffer[kPathBuffer];
    reg::DWORD size = kPathBuffer;
    reg::DWORD type = reg::REG_NONE;
    if (reg::RegQueryValueEx(win32, QString(), nullptr, &type, buffer, &size) != reg::ERROR_SUCCESS)
        return std::nullopt;
    QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    if (const qsizetype end = bytes.indexOf('\0'); end >= 0) bytes.truncate(end);
    return reg::ExpandEnvironmentStrings(QString::fromLatin1(bytes));
}

com::ComPtr<_Class> classOf(com::IDispatch* entry)
{
    // An entry of the library's own index answers directly; any other
    // entry through its late-bound "Class".
    if (const auto own = com::ComPtr<com::IDispatch>(entry).as<_ClassIdentifier>()) return own->Class();
    com::Variant value = com::getProperty(entry, QStringLiteral("Class"));
    if (!value.deref().isObject()) return {};
    return com::ComPtr<com::IDispatch>(value.deref().dispatchVal()).as<_Class>();
}

QString stripUnderscores(QString name)
{
    while (name.startsWith(QLatin1Char('_'))) name.remove(0, 1);
    return name;
}

// The name of the object's dispatch type; "Object" when it has none.
QString dispatchTypeName(com::IDispatch* object)
{
    QString name;
    if (auto info = com::typeInfoOf(object))
        if (com::SUCCEEDED(info->GetDocumentation(com::MEMBERID_NIL, &name, nullptr, nullptr, nullptr)) &&
            !name.isEmpty())
            return name;
    return QStringLiteral("Object");
}

}  // namespace

void GlobalObject::addBestTypeLib(uintptr_t guidKey, const QString& guid)
{
    auto utility = com::make<zkcom::GlobalUtility>();
    QString bestPath;
    uint32_t bestMajor = 0, bestMinor = 0;
    int32_t bestSuitability = 0;
    forEachSubKey(guidKey, kNameBuffer, [&](const QString& versionName) {
        reg::HKEY versionKey = 0;
        if (reg::RegOpenKeyEx(guidKey, versionName, 0, reg::KEY_READ, &versionKey) != reg::ERROR_SUCCESS) return;
        KeyCloser closeVersion(versionKey);
        forEachSubKey(versionKey, kLocaleBuffer, [&](const QString& localeName) {
            if (localeName.isEmpty() || !QStringLiteral("0123456789ABCDEF").contains(localeName.at(0))) return;
            reg::HKEY localeKey = 0;
            if (reg::RegOpenKeyEx(versionKey, localeName, 0, reg::KEY_READ, &localeKey) != reg::ERROR_SUCCESS)
                return;
            KeyCloser closeLocale(localeKey);
            const std::optional<QString> path = win32Path(localeKey);
            if (!path) return;
            const QString ending = path->right(4).toLower();
            if (ending == QLatin1String(".oca") || ending == QLatin1String(".vbp")) return;
            if (!utility->FileExists(*path)) return;
            const qsizetype point = versionName.indexOf(QLatin1Char('.'));
            if (point < 0) return;
            const auto major = hexNumber(versionName.left(point));
            const auto minor = hexNumber(versionName.mid(point + 1));
            const auto locale = hexNumber(localeName);
            if (!major || !minor || !locale) return;
            const int32_t suitability = Utility::SuitabilityOfLocale(static_cast<int32_t>(*locale));
            const bool better = *major > bestMajor || (*major == bestMajor && *minor > bestMinor) ||
                                (*major == bestMajor && *minor == bestMinor && suitability > bestSuitability);
            if (!better) return;
            bestPath = *path;
            bestMajor = *major;
            bestMinor = *minor;
            bestSuitability = suitability;
        });
    });
    if (bestPath.isEmpty()) return;
    auto lib = com::make<zkcom::TypeLib>();
    lib->putPath(bestPath);
    m_typeLibs->Add(static_cast<zkcom::IKXTypeLib*>(lib.get()), guid);
}

void GlobalObject::loadTypeLibs()
{
    zkhandler::guard(kClass, u"LoadTypeLibs", [&] {
        auto list = com::make<zkcom::Collection>();
        list->putIgnoreCase(true);
        m_typeLibs = com::ComPtr<zkcom::IKXCollection>(list.get());
        reg::HKEY root = 0;
        if (reg::RegOpenKeyEx(reg::HKEY_CLASSES_ROOT, QStringLiteral("TypeLib"), 0, reg::KEY_READ, &root) !=
            reg::ERROR_SUCCESS)
            return;
        KeyCloser closeRoot(root);
        forEachSubKey(root, kNameBuffer, [&](const QString& guid) {
            if (guid == kNullGuid) return;
            reg::HKEY guidKey = 0;
            if (reg::RegOpenKeyEx(root, guid, 0, reg::KEY_READ, &guidKey) != reg::ERROR_SUCCESS) return;
            KeyCloser closeGuid(guidKey);
            KX_CALL(addBestTypeLib(guidKey, guid));
        });
    });
}

int32_t GlobalObject::TypeLibCount()
{
    return zkhandler::guard(kClass, u"TypeLibCount", [&] {
        if (!m_typeLibs) KX_CALL(loadTypeLibs());
        return m_typeLibs->Count();
    });
}

void GlobalObject::RefreshTypeLibs()
{
    zkhandler::guard(kClass, u"RefreshTypeLibs", [&] { m_typeLibs = nullptr; });
}

com::ComPtr<zkcom::IKXTypeLib> GlobalObject::GetTypeLib(const com::Variant& Index)
{
    return zkhandler::guard(kClass, u"GetTypeLib", [&]() -> com::ComPtr<zkcom::IKXTypeLib> {
        const com::Variant index = Index.deref();
        for (;;) {
            if (!m_typeLibs) KX_CALL(loadTypeLibs());
            if (index.vt() != com::VT_BSTR) {
                const int32_t position = com::vb::CLng(index);
                if (position < 0 || position > m_typeLibs->Count() - 1)
                    zkhandler::RaiseInvalidArgument(QStringLiteral("Index"), index);
            }
            const int32_t itemId = m_typeLibs->Find(index);
            if (itemId == 0) return {};
            const QString key = m_typeLibs->Key(itemId);
            auto lib = m_typeLibs->Item(itemId).as<zkcom::IKXTypeLib>();
            try {
                lib->Load();
            } catch (const com::Error& e) {
                auto problem = make<prbLoadTypeLib>();
                problem->Initialize(lib->Path(), e.number(), zkhandler::StripProgramContext(e.description()));
                bool retry = false;
                zkhandler::LogProblem(problem.as<IProblem>().get(), QString::fromUtf16(kProjectName),
                                      QString::fromUtf16(kClass), QStringLiteral("GetTypeLib"), true, retry);
                if (retry) continue;
                return {};
            }
            if (lib->GUID().compare(key, Qt::CaseInsensitive) != 0) return {};
            return lib;
        }
    });
}

void GlobalObject::Classify(com::IDispatch* Object, com::ComPtr<_Class>& Class, QString& TypeLibID,
                            QString& ClassID, QString& InterfaceID, QString& ProgID)
{
    zkhandler::guard(kClass, u"Classify", [&] {
        Class = nullptr;
        TypeLibID.clear();
        ClassID.clear();
        InterfaceID.clear();
        ProgID.clear();
        if (!m_utility) m_utility = com::make<zkcom::GlobalUtility>();
        zkcom::GlobalUtility* utility = m_utility.get();
        auto index = SolutionHost::ClassIdentifiers();
        const auto lookUp = [&](const QString& key) -> com::ComPtr<com::IDispatch> {
            return index ? KX_CALL(index->Item(com::Variant(key))) : nullptr;
        };

        // The library's own index tells when its answer for a class id
        // can be reused (most scanned objects are of one class).
        ClassIdentifiers* own = index && IsOfClass<ClassIdentifiers>(index.get())
                                    ? static_cast<ClassIdentifiers*>(index.get())
                                    : nullptr;
        const auto foundBefore = [&] {
            return own && m_lastFound.index == own && m_lastFound.generation == own->Generation() &&
                   m_lastFound.classId == ClassID;
        };

        com::ComPtr<com::IDispatch> entry;
        ClassID = KX_CALL(utility->GetCLSID(Object));
        if (!ClassID.isEmpty() && foundBefore()) {
            Class = com::ComPtr<_Class>(m_lastFound.cls);
            return;
        }
        if (!ClassID.isEmpty()) entry = lookUp(ClassID);
        if (entry && own) {
            Class = KX_CALL(classOf(entry.get()));
            m_lastFound = {own, own->Generation(), ClassID, Class.get()};
            return;
        }
        if (!entry) {
            try {
                InterfaceID = utility->GetInterfaceID(Object);
            } catch (const com::Error&) {
                InterfaceID.clear();
            }
            if (!InterfaceID.isEmpty()) entry = lookUp(InterfaceID);
        }
        if (!entry && (!ClassID.isEmpty() || !InterfaceID.isEmpty())) {
            com::ComPtr<zkcom::IKXTypeInfo> info;
            try {
                info = utility->GetTypeInfo(Object);
            } catch (const com::Error&) {
                info = nullptr;  // an object without a type description
            }
            if (info) {
                auto lib = KX_CALL(info->ContainingTypeLib());
                if (!lib) {
                    ProgID = stripUnderscores(KX_CALL(info->Name()));
                } else {
                    TypeLibID = KX_CALL(lib->GUID());
                    const int32_t count = KX_CALL(lib->TypeInfoCount());
                    for (int32_t i = 0; i < count; ++i) {
                        auto type = KX_CALL(lib->GetTypeInfo(static_cast<int16_t>(i)));
                        if (!type || type->TypeKind() != zkcom::zkTypeKindCoclass) continue;
                        const QString guid = type->GUID();
                        if (guid != ClassID && guid != InterfaceID) continue;
                        const QString libName = lib->Name();
                        const QString typeName = type->Name();
                        ProgID = libName + QLatin1Char('.') + stripUnderscores(typeName);
                        entry = lookUp(libName + QLatin1Char('.') + typeName + QLatin1Char('.') +
                                       QString::number(lib->MajorVersion(), 16).toUpper() + QLatin1Char('.') +
                                       QString::number(lib->MinorVersion(), 16).toUpper());
                        break;
                    }
                }
            }
        }
        if (entry)
            Class = KX_CALL(classOf(entry.get()));
        else if (ProgID.isEmpty())
            ProgID = dispatchTypeName(Object);
    });
}

}  // namespace kxlib
