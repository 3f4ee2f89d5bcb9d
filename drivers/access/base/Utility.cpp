#include "Utility.h"

#include "Problems.h"

#include <driverkit/ModuleState.h>

#include <com/DispatchObject.h>
#include <com/LateBound.h>
#include <com/VariantEquality.h>
#include <os/Installer.h>
#include <support/GlobalUtility.h>
#include <support/RegistryKey.h>
#include <ui/Window.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kxac90::Utility {

namespace {

com::ComPtr<zkcom::IGlobalUtility> globalUtility() { return com::make<zkcom::GlobalUtility>(); }

AccessLocation& location() { return driverkit::ModuleState::current().extension<AccessLocation>(); }

constexpr ui::DWORD kWsPopup = 0x80000000u;

const char16_t* const kSoundEvents[] = {u".Default", u"SystemQuestion", u"SystemExclamation", u"SystemHand",
                                        u"SystemAsterisk"};

QString soundKey(const char16_t* event)
{
    return u"HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default\\"_s + QString::fromUtf16(event) + u"\\.Current"_s;
}

// The child of `parent` whose class is exactly "MDIClient", or 0.
ui::HWND mdiClientOf(ui::HWND parent)
{
    for (ui::HWND h = ui::GetWindow(parent, ui::GW_CHILD); h; h = ui::GetWindow(h, ui::GW_HWNDNEXT))
        if (ClassName(h) == u"MDIClient"_s) return h;
    return 0;
}

// The property `name`, or null when it has none or cannot be read.
com::ComPtr<com::IDispatch> existingProperty(com::IDispatch* properties, const QString& name)
{
    try {
        return findProperty(properties, name);
    } catch (const com::Error&) {
        return nullptr;
    }
}

void setAppDefined(const char16_t* method, com::IDispatch* owner, com::IDispatch* properties, const QString& name,
                   int32_t propertyType, const com::Variant& value, const com::Variant& defaultValue,
                   const QString& touchMember)
{
    zkhandler::guard(u"Utility", QStringView(method), [&] {
        const auto existing = existingProperty(properties, name);
        if (Identical(value, defaultValue)) {
            if (existing) KX_CALL(com::call(properties, u"Delete"_s, name));
            return;
        }
        if (existing) {
            KX_CALL(com::putProperty(existing.get(), u"Value"_s, value));
            return;
        }
        const auto created = object(KX_CALL(com::call(owner, u"CreateProperty"_s, name, propertyType, value)));
        KX_CALL(com::call(properties, u"Append"_s, com::Variant(created.get())));
        // A new Description shows in Access once the definition is written
        // again.
        if (!touchMember.isEmpty() && name.compare(u"Description"_s, Qt::CaseInsensitive) == 0) {
            const com::Variant current = KX_CALL(com::getProperty(owner, touchMember));
            KX_CALL(com::putProperty(owner, touchMember, current));
        }
    });
}

}  // namespace

com::ComPtr<com::IDispatch> object(const com::Variant& v)
{
    const com::Variant& d = v.deref();
    if (d.vt() == com::VT_DISPATCH) return com::ComPtr<com::IDispatch>(d.dispatchVal());
    if (d.vt() == com::VT_UNKNOWN) return com::defaultInterface(d.unknownVal());
    if (d.isEmpty() || d.isNull()) return nullptr;
    throw com::vbError(13);
}

com::ComPtr<com::IDispatch> member(com::IDispatch* obj, const QString& name)
{
    if (!obj) throw com::vbError(91);
    return object(com::getProperty(obj, name));
}

com::ComPtr<com::IDispatch> item(com::IDispatch* collection, const com::Variant& index)
{
    if (!collection) throw com::vbError(91);
    return object(com::getProperty(collection, u"Item"_s, index));
}

com::ComPtr<com::IDispatch> findProperty(com::IDispatch* properties, const QString& name)
{
    if (!properties) throw com::vbError(91);
    com::Variant index(name);
    com::DISPPARAMS params;
    params.rgvarg = &index;
    params.cArgs = 1;
    com::Variant result;
    com::EXCEPINFO info;
    uint32_t argErr = 0;
    const com::HRESULT h = properties->Invoke(com::dispIdOf(properties, u"Item"_s), com::GUID_NULL, 0,
                                              com::DISPATCH_METHOD | com::DISPATCH_PROPERTYGET, &params, &result,
                                              &info, &argErr);
    if (com::SUCCEEDED(h)) return object(result);
    if (h == com::DISP_E_EXCEPTION) {
        // The error is answered here; the thread's copy of it goes too.
        com::ComPtr<com::IErrorInfo> consumed;
        com::GetErrorInfo(0, consumed.put());
    }
    const com::Error e = com::errorFromInvoke(h, info);
    if (errorNumber(e) == 3270) return nullptr;
    throw e;
}

bool isPlainRead(uint16_t flags, const com::DISPPARAMS* params)
{
    return (flags & com::DISPATCH_PROPERTYGET) &&
           !(flags & (com::DISPATCH_PROPERTYPUT | com::DISPATCH_PROPERTYPUTREF)) && (!params || params->cArgs == 0);
}

com::HRESULT answerUndefinedProperty(com::Variant* result, com::EXCEPINFO* info)
{
    if (result && !result->isEmpty()) *result = com::Variant();
    static const com::Error undefined(zkhandler::kErrUndefinedProperty, u"Undefined property."_s);
    return com::reportException(undefined, info);
}

com::Variant value(com::IDispatch* obj, const QString& name)
{
    if (!obj) throw com::vbError(91);
    return com::getProperty(obj, name);
}

int32_t errorNumber(const com::Error& e)
{
    const uint32_t h = uint32_t(e.number());
    return (h & 0xFFFF0000u) == 0x800A0000u ? int32_t(h & 0xFFFFu) : int32_t(h);
}

int32_t count(com::IDispatch* collection) { return com::vb::CLng(value(collection, u"Count"_s)); }

QString Access9EXEPath()
{
    return zkhandler::guard(u"Utility", u"Access9EXEPath", [&] {
        AccessLocation& l = location();
        if (l.exeKnown) return l.exePath;
        QString path;
        for (os::DWORD index = 0;; ++index) {
            QString product;
            if (os::MsiEnumProducts(index, &product) != 0) break;
            QString name;
            if (os::MsiGetProductInfo(product, u"ProductName"_s, &name) != 0) continue;
            bool named = false;
            for (const char16_t* pattern : kBuild.productPatterns) {
                const QString p = QString::fromUtf16(pattern);
                if (name.startsWith(p.left(p.size() - 1))) named = true;
            }
            if (!named) continue;
            QString found;
            const os::INSTALLSTATE state =
                os::MsiGetComponentPath(product, QString::fromUtf16(kBuild.accessComponentId), &found);
            if (state == os::INSTALLSTATE_LOCAL || state == os::INSTALLSTATE_SOURCE) {
                path = found;
                break;
            }
        }
        l.exePath = path;
        l.exeKnown = true;
        return path;
    });
}

QString Access8EXEPath()
{
    return zkhandler::guard(u"Utility", u"Access8EXEPath", [&] {
        AccessLocation& l = location();
        if (l.exeKnown) return l.exePath;
        // Raises only when the look-up itself fails: nothing is kept then.
        const QString path = KX_CALL(globalUtility()->GetServerPath(QString::fromUtf16(kBuild97.accessProgId)));
        l.exePath = path;
        l.exeKnown = true;
        return path;
    });
}

QString AccessFolder()
{
    return zkhandler::guard(u"Utility", u"AccessFolder", [&] {
        AccessLocation& l = location();
        if (!l.folderKnown) {
            const QString exe = k97 ? Access8EXEPath() : Access9EXEPath();
            QString folder, name;
            if (!exe.isEmpty()) KX_CALL(globalUtility()->ParseFilePath2(exe, folder, name));
            l.folder = folder;
            l.folderKnown = true;
        }
        return l.folder;
    });
}

QString MSAINPath()
{
    return zkhandler::guard(u"Utility", u"MSAINPath", [&] {
        AccessLocation& l = location();
        if (l.msainKnown) return l.msainPath;
        QString folder = AccessFolder();
        if (!folder.endsWith(u'/')) folder += u'/';
        QString found;
        if (folder.size() > 1) {
            const QStringList entries =
                QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
            for (const QString& entry : entries) {
                bool numeric = !entry.isEmpty();
                for (QChar c : entry) numeric = numeric && c.isDigit() && c.unicode() < 128;
                if (!numeric) continue;
                const QString candidate = folder + entry + u'/' + QString::fromUtf16(kBuild.resourceFile);
                if (QFileInfo(candidate).isFile()) {
                    found = candidate;
                    break;
                }
            }
        }
        l.msainPath = found;
        l.msainKnown = true;
        return found;
    });
}

namespace {

// The default value of a registry key through the support library's
// RegistryKey, "" when it has none.
QString defaultValueOf(const QString& keyName)
{
    const auto key = com::make<zkcom::RegistryKey>();
    KX_CALL(key->putName(keyName));
    KX_CALL(key->putMode(zkcom::zkKeyModeRead));
    const QString text = KX_CALL(key->ReadString(QString(), QString()));
    KX_CALL(key->putMode(zkcom::zkKeyModeIdle));
    return text;
}

// Access 97's build: the version of the LocalServer32 of the class that
// Access.Application.8 names, 0 without one.
int32_t access8Build()
{
    const QString clsid = defaultValueOf(u"HKEY_CLASSES_ROOT\\"_s + QString::fromUtf16(kBuild97.accessProgId) +
                                         u"\\CLSID"_s);
    if (clsid.isEmpty()) return 0;
    const QString server = defaultValueOf(u"HKEY_CLASSES_ROOT\\CLSID\\"_s + clsid + u"\\LocalServer32"_s);
    if (server.isEmpty()) return 0;
    int32_t major = 0, minor = 0, revision = 0, build = 0;
    if (!KX_CALL(globalUtility()->GetFileVersionInfo(server, major, minor, revision, build))) return 0;
    return build;
}

}  // namespace

QString AccessTypeLibPath()
{
    if constexpr (k97) {
        return zkhandler::guard(u"Utility", u"AccessTypeLibPath", [&] {
            AccessLocation& l = location();
            if (l.typeLibKnown) return l.typeLibPath;
            l.typeLibPath = KX_CALL(defaultValueOf(QString::fromUtf16(kBuild97.typeLibKey)));
            l.typeLibKnown = true;
            return l.typeLibPath;
        });
    }
    return AccessFolder() + u'/' + QString::fromUtf16(kBuild.typeLibFile);
}

int32_t AccessBuild()
{
    return zkhandler::guard(u"Utility", u"AccessBuild", [&] {
        if constexpr (k97) return access8Build();
        const QString exe = Access9EXEPath();
        if (exe.isEmpty()) return 0;
        int32_t major = 0, minor = 0, revision = 0, build = 0;
        if (!KX_CALL(globalUtility()->GetFileVersionInfo(exe, major, minor, revision, build))) return 0;
        return build;
    });
}

bool VerifySystemRequirements()
{
    return zkhandler::guard(u"Utility", u"VerifySystemRequirements", [&] {
        const int32_t build = AccessBuild();
        // Access 97: any readable version serves.
        if (k97 ? build == 0 : build < kBuild.minimumBuild) {
            const auto problem = com::make<prbVerifySystemRequirements>();
            [&](auto& made) {
                if constexpr (!k97) made->Initialize(build);
            }(problem);
            bool retry = false;
            zkhandler::LogProblem(problem.get(), QString::fromUtf16(kBuild.project), u"Utility"_s,
                                  u"VerifySystemRequirements"_s, false, retry);
            return false;
        }
        return true;
    });
}

void ParseConnectString(const QString& connect, QString& connectionType, QString& databasePath)
{
    zkhandler::guard(u"Utility", u"ParseConnectString", [&] {
        connectionType.clear();
        databasePath.clear();
        if (connect.isEmpty()) return;
        const qsizetype semi = connect.indexOf(u';');
        if (semi < 0) zkhandler::RaiseInvalidArgument(u"Connect"_s, com::Variant(connect));
        connectionType = connect.left(semi).trimmed();
        const qsizetype at = connect.indexOf(u"DATABASE="_s);
        if (at < 0) return;
        const qsizetype start = at + 9;
        const qsizetype end = connect.indexOf(u';', start);
        databasePath = connect.mid(start, end < 0 ? -1 : end - start).trimmed().toLower();
    });
}

QString ClassName(ui::HWND hwnd) { return ui::GetClassName(hwnd).left(255); }

bool RelationshipsWindowIsOpen(ui::HWND hwndAccess)
{
    return zkhandler::guard(u"Utility", u"RelationshipsWindowIsOpen", [&] {
        const ui::HWND client = mdiClientOf(hwndAccess);
        if (!client) return false;
        for (ui::HWND h = ui::GetWindow(client, ui::GW_CHILD); h; h = ui::GetWindow(h, ui::GW_HWNDNEXT))
            if (ClassName(h).compare(u"OSysRel"_s, Qt::CaseInsensitive) == 0) return true;
        return false;
    });
}

bool ObjectIsOpen(com::IDispatch* accessApp, int32_t objectType, const QString& name)
{
    return zkhandler::guard(u"Utility", u"ObjectIsOpen", [&] {
        if (objectType == 5 && !k97) {
            const auto vbe = KX_CALL(member(accessApp, u"VBE"_s));
            const auto mainWindow = KX_CALL(member(vbe.get(), u"MainWindow"_s));
            const ui::HWND editor = ui::HWND(com::vb::CLng(KX_CALL(value(mainWindow.get(), u"hWnd"_s))));
            const ui::HWND client = mdiClientOf(editor);
            if (!client) return false;
            const auto current = KX_CALL(member(accessApp, u"CurrentProject"_s));
            QString project = com::vb::CStr(KX_CALL(value(current.get(), u"Name"_s)));
            const qsizetype dot = project.lastIndexOf(u'.');
            if (dot >= 0) project = project.left(dot);
            const QString target = project + u" - "_s + name;
            for (ui::HWND h = ui::GetWindow(client, ui::GW_CHILD); h; h = ui::GetWindow(h, ui::GW_HWNDNEXT)) {
                if (ClassName(h).compare(u"VbaWindow"_s, Qt::CaseInsensitive) != 0) continue;
                const QString caption = ui::GetWindowText(h).left(255);
                const qsizetype cut = caption.lastIndexOf(u" ("_s);
                if (cut >= 0 && caption.left(cut).compare(target, Qt::CaseInsensitive) == 0) return true;
            }
            return false;
        }
        QString windowClass;
        switch (objectType) {
        case 0: windowClass = u"OTable"_s; break;
        case 1: windowClass = u"OQry"_s; break;
        case 2: windowClass = u"OForm"_s; break;
        case 3: windowClass = u"OReport"_s; break;
        case 4: windowClass = u"OScript"_s; break;
        case 5: windowClass = u"OModule"_s; break;  // Access 97: an MDI child
        case 6:
            if constexpr (!k97) {
                windowClass = u"ODataPage"_s;
                break;
            }
            [[fallthrough]];
        default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(objectType));
        }
        const ui::HWND main = ui::HWND(com::vb::CLng(KX_CALL(value(accessApp, u"hWndAccessApp"_s))));
        const ui::HWND client = mdiClientOf(main);
        if (!client) return false;
        for (ui::HWND h = ui::GetWindow(client, ui::GW_CHILD); h; h = ui::GetWindow(h, ui::GW_HWNDNEXT)) {
            if (ClassName(h).compare(windowClass, Qt::CaseInsensitive) != 0) continue;
            const QString caption = ui::GetWindowText(h).left(255);
            const qsizetype cut = caption.indexOf(u" : "_s);
            if (cut >= 0 && caption.left(cut).compare(name, Qt::CaseInsensitive) == 0) return true;
        }
        return false;
    });
}

ui::LRESULT NoPopupsHookProc(int nCode, ui::WPARAM wParam, ui::LPARAM lParam)
{
    if (nCode == ui::HCBT_CREATEWND) {
        const auto utility = globalUtility();
        const int32_t createStruct = utility->PeekLong(int32_t(lParam));
        const uint32_t style = uint32_t(utility->PeekLong(createStruct + 32));
        if (style & kWsPopup) ui::PostMessage(ui::HWND(wParam), ui::WM_KEYDOWN, 0x0D, 0);
        return 0;
    }
    if (nCode == ui::HCBT_ACTIVATE) {
        const uint32_t style = uint32_t(ui::GetWindowLong(ui::HWND(wParam), ui::GWL_STYLE));
        return (style & kWsPopup) ? 0 : 1;
    }
    return 0;
}

QString SetMsgBoxSound(const QString& sounds)
{
    return zkhandler::guard(u"Utility", u"SetMsgBoxSound", [&] {
        const QStringList next = sounds.isEmpty() ? QStringList() : sounds.split(u',');
        QStringList previous;
        for (int i = 0; i < 5; ++i) {
            const auto key = com::make<zkcom::RegistryKey>();
            KX_CALL(key->putName(soundKey(kSoundEvents[i])));
            KX_CALL(key->putMode(zkcom::zkKeyModeRead));
            previous.append(KX_CALL(key->ReadString(QString(), QString())));
            KX_CALL(key->putMode(zkcom::zkKeyModeWrite));
            KX_CALL(key->WriteString(QString(), i < next.size() ? next[i] : QString(), QString()));
            KX_CALL(key->putMode(zkcom::zkKeyModeIdle));
        }
        return previous.join(u',');
    });
}

QString MapControlName(const QString& name)
{
    return zkhandler::guard(u"Utility", u"MapControlName", [&] {
        QString mapped = name;
        for (qsizetype i = 0; i < mapped.size(); ++i) {
            const QString c(mapped[i]);
            if (!zkwin32::IsDigit(c) && !zkwin32::IsLetter(c)) mapped[i] = u'_';
        }
        return mapped;
    });
}

bool Identical(const com::Variant& a, const com::Variant& b)
{
    const com::Variant& x = a.deref();
    const com::Variant& y = b.deref();
    if (x.vt() != y.vt()) return false;
    if (x.isEmpty() || x.isNull()) return true;
    if (x.vt() == com::VT_BSTR) return x.bstrVal() == y.bstrVal();
    return com::variantValueEquals(x, y);
}

com::Variant GetAppDefinedProperty(com::IDispatch* properties, const QString& name, const com::Variant& defaultValue)
{
    return zkhandler::guard(u"Utility", u"GetAppDefinedProperty", [&] {
        try {
            const auto property = findProperty(properties, name);
            if (!property || com::vb::CBool(value(property.get(), u"Inherited"_s))) return defaultValue.deref();
            return com::Variant(value(property.get(), u"Value"_s).deref());
        } catch (const com::Error& e) {
            if (errorNumber(e) == 3270) return defaultValue.deref();
            throw com::Error(e.number(), zkhandler::StripProgramContext(e.description()));
        }
    });
}

void SetAppDefinedFieldProperty(com::IDispatch* field, com::IDispatch* properties, const QString& name,
                                int32_t propertyType, const com::Variant& value, const com::Variant& defaultValue)
{
    setAppDefined(u"SetAppDefinedFieldProperty", field, properties, name, propertyType, value, defaultValue, {});
}

void SetAppDefinedQueryDefProperty(com::IDispatch* queryDef, com::IDispatch* properties, const QString& name,
                                   int32_t propertyType, const com::Variant& value,
                                   const com::Variant& defaultValue)
{
    setAppDefined(u"SetAppDefinedQueryDefProperty", queryDef, properties, name, propertyType, value, defaultValue,
                  u"SQL"_s);
}

void SetAppDefinedTableDefProperty(com::IDispatch* tableDef, com::IDispatch* properties, const QString& name,
                                   int32_t propertyType, const com::Variant& value,
                                   const com::Variant& defaultValue)
{
    setAppDefined(u"SetAppDefinedTableDefProperty", tableDef, properties, name, propertyType, value, defaultValue,
                  u"Attributes"_s);
}

QString GetDocDescription(com::IDispatch* document)
{
    try {
        const auto properties = member(document, u"Properties"_s);
        const auto property = item(properties.get(), u"Description"_s);
        const com::Variant v = value(property.get(), u"Value"_s);
        if (v.deref().isNull()) return QString();
        return com::vb::CStr(v);
    } catch (const com::Error&) {
        return QString();
    }
}

void SetDocDescription(com::IDispatch* document, const QString& description)
{
    const auto properties = member(document, u"Properties"_s);
    if (description.isEmpty()) {
        // DAO's own error when there is none, as DAO raises it.
        com::call(properties.get(), u"Delete"_s, u"Description"_s);
        return;
    }
    zkhandler::guard(u"Utility", u"SetDocDescription", [&] {
        try {
            const auto property = item(properties.get(), u"Description"_s);
            com::putProperty(property.get(), u"Value"_s, description);
            return;
        } catch (const com::Error&) {
        }
        const auto created =
            object(KX_CALL(com::call(document, u"CreateProperty"_s, u"Description"_s, 10, description)));
        KX_CALL(com::call(properties.get(), u"Append"_s, com::Variant(created.get())));
    });
}

QString GetADPDescription(com::IDispatch* accessObject)
{
    try {
        const auto properties = member(accessObject, u"Properties"_s);
        const auto property = item(properties.get(), u"Description"_s);
        const com::Variant v = value(property.get(), u"Value"_s);
        if (v.deref().isNull()) return QString();
        return com::vb::CStr(v);
    } catch (const com::Error&) {
        return QString();
    }
}

void SetADPDescription(com::IDispatch* accessObject, const QString& description)
{
    const auto properties = member(accessObject, u"Properties"_s);
    if (description.isEmpty()) {
        com::call(properties.get(), u"Remove"_s, u"Description"_s);
        return;
    }
    zkhandler::guard(u"Utility", u"SetADPDescription", [&] {
        try {
            const auto property = item(properties.get(), u"Description"_s);
            com::putProperty(property.get(), u"Value"_s, description);
            return;
        } catch (const com::Error&) {
        }
        KX_CALL(com::call(properties.get(), u"Add"_s, u"Description"_s, description));
    });
}

void CopyDaoObjectProperties(com::IDispatch* source, com::IDispatch* target, const QString& exclude)
{
    zkhandler::guard(u"Utility", u"CopyDaoObjectProperties", [&] {
        const QString exclusions = u';' + exclude + u';';
        const auto sourceProperties = KX_CALL(member(source, u"Properties"_s));
        KX_CALL(com::call(sourceProperties.get(), u"Refresh"_s));
        const auto targetProperties = KX_CALL(member(target, u"Properties"_s));
        const int32_t n = KX_CALL(count(sourceProperties.get()));
        for (int32_t i = 0; i < n; ++i) {
            const auto p = KX_CALL(item(sourceProperties.get(), com::Variant::i4(i)));
            const QString name = com::vb::CStr(KX_CALL(value(p.get(), u"Name"_s)));
            if (exclusions.contains(u';' + name + u';', Qt::CaseInsensitive)) continue;
            const com::Variant v = KX_CALL(value(p.get(), u"Value"_s));
            if (const auto found = existingProperty(targetProperties.get(), name)) {
                if (Identical(v, KX_CALL(value(found.get(), u"Value"_s)))) continue;
                KX_CALL(com::putProperty(found.get(), u"Value"_s, v));
            } else {
                const com::Variant type = KX_CALL(value(p.get(), u"Type"_s));
                const auto created = object(KX_CALL(com::call(target, u"CreateProperty"_s, name, type, v)));
                KX_CALL(com::call(targetProperties.get(), u"Append"_s, com::Variant(created.get())));
            }
        }
    });
}

void CopyDaoDocumentProperties(com::IDispatch* workspace, com::IDispatch* source, com::IDispatch* target)
{
    zkhandler::guard(u"Utility", u"CopyDaoDocumentProperties", [&] {
        for (const QString& accounts : {u"Groups"_s, u"Users"_s}) {
            const auto list = KX_CALL(member(workspace, accounts));
            const int32_t n = KX_CALL(count(list.get()));
            for (int32_t i = 0; i < n; ++i) {
                const auto account = KX_CALL(item(list.get(), com::Variant::i4(i)));
                const QString name = com::vb::CStr(KX_CALL(value(account.get(), u"Name"_s)));
                KX_CALL(com::putProperty(source, u"UserName"_s, name));
                const com::Variant permissions = KX_CALL(value(source, u"Permissions"_s));
                if (com::vb::CLng(permissions) != 0) {
                    KX_CALL(com::putProperty(target, u"UserName"_s, name));
                    KX_CALL(com::putProperty(target, u"Permissions"_s, permissions));
                }
            }
        }
        const QString owner = com::vb::CStr(KX_CALL(value(source, u"Owner"_s)));
        if (!owner.isEmpty()) KX_CALL(com::putProperty(target, u"Owner"_s, owner));
        static const QString kExcluded =
            u";AllPermissions;Container;DateCreated;LastUpdated;Name;Owner;Permissions;Username;RepVersion;"_s;
        const auto sourceProperties = KX_CALL(member(source, u"Properties"_s));
        KX_CALL(com::call(sourceProperties.get(), u"Refresh"_s));
        const auto targetProperties = KX_CALL(member(target, u"Properties"_s));
        const int32_t n = KX_CALL(count(sourceProperties.get()));
        for (int32_t i = 0; i < n; ++i) {
            const auto p = KX_CALL(item(sourceProperties.get(), com::Variant::i4(i)));
            const QString name = com::vb::CStr(KX_CALL(value(p.get(), u"Name"_s)));
            if (kExcluded.contains(u';' + name + u';', Qt::CaseInsensitive)) continue;
            const com::Variant v = KX_CALL(value(p.get(), u"Value"_s));
            if (const auto found = existingProperty(targetProperties.get(), name)) {
                KX_CALL(com::putProperty(found.get(), u"Value"_s, v));
            } else {
                const com::Variant type = KX_CALL(value(p.get(), u"Type"_s));
                const auto created = object(KX_CALL(com::call(target, u"CreateProperty"_s, name, type, v)));
                KX_CALL(com::call(targetProperties.get(), u"Append"_s, com::Variant(created.get())));
            }
        }
    });
}

}  // namespace kxac90::Utility
