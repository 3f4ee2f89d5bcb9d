#include "Interface.h"

#include "Class.h"
#include "Interfaces.h"
#include "PasswordHash.h"
#include "Properties.h"
#include "Property.h"
#include "SchemaServices.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "../problems/SolutionHost.h"
#include "../basics/DelimitedText.h"
#include "../basics/UtilityGuids.h"
#include "../basics/UtilityTypes.h"
#include "../errors/Utility.h"
#include "../documents/StoredDocuments.h"

#include <zkhandler.h>
#include <zkwin32.h>

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

com::Error nameInUse()
{
    return com::Error(-32767, u"Name already in use."_s);
}

}  // namespace

Interface::Interface() = default;
Interface::~Interface() = default;

const com::CLSID& Interface::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{E2A94C17-6B35-4F8E-9D02-73C5B81A6E49}"_s);
    return id;
}

void* Interface::queryInterface(const com::IID& iid)
{
    if (iid == _Interface::iid()) return static_cast<_Interface*>(static_cast<_InterfaceDocument*>(this));
    return DispatchObject::queryInterface(iid);
}

const com::InterfaceDescription& Interface::dispatchTable()
{
    using I = _InterfaceDocument;
    static const auto table =
        com::InterfaceTable<I>(u"_Interface"_s)
            .library(&typeLibrary)
            .method(u"TearDown"_s, 1, &I::TearDown)
            .method(u"AutoConfigure"_s, 2, &I::AutoConfigure, {"TypeLib"})
            .propget(u"IsDirty"_s, 3, &I::IsDirty)
            .propput(u"DataIsDirty"_s, 4, &I::putDataIsDirty)
            .propget(u"DataIsDirty"_s, 4, &I::DataIsDirty)
            .propget(u"Path"_s, 5, &I::Path)
            .propput(u"Name"_s, 6, &I::putName)
            .propget(u"Name"_s, 6, &I::Name)
            .propget(u"IsSystemDefined"_s, 7, &I::IsSystemDefined)
            .propget(u"IsUpdatable"_s, 8, &I::IsUpdatable)
            .propget(u"IsVisible"_s, 9, &I::IsVisible)
            .propget(u"Size"_s, 10, &I::Size)
            .propget(u"CreationTime"_s, 11, &I::CreationTime)
            .propget(u"ModificationTime"_s, 12, &I::ModificationTime)
            .propget(u"Format"_s, 13, &I::Format)
            .propget(u"Checksum"_s, 14, &I::Checksum)
            .method(u"Unload"_s, 15, &I::Unload, {"Save"})
            .propget(u"Classes"_s, 16, &I::Classes)
            .propget(u"Driver"_s, 17, &I::Driver)
            .method(u"Compile"_s, 18, &I::Compile)
            .method(u"Save"_s, 19, &I::Save)
            .propget(u"TypeLib"_s, 20, &I::TypeLib)
            .propget(u"IsNew"_s, 21, &I::IsNew)
            .propput(u"IsCompiled"_s, 22, &I::putIsCompiled)
            .propget(u"IsCompiled"_s, 22, &I::IsCompiled)
            .propget(u"HelpFile"_s, 23, &I::HelpFile)
            .method(u"SetPassword"_s, 24, &I::SetPassword, {"Password"})
            .method(u"Login"_s, 25, &I::Login, {"Password"})
            .propget(u"IsLocked"_s, 26, &I::IsLocked)
            .propget(u"IsSecured"_s, 27, &I::IsSecured)
            .propput(u"Version"_s, 28, &I::putVersion)
            .propget(u"Version"_s, 28, &I::Version)
            .propget(u"InterfaceType"_s, 29, &I::InterfaceType)
            .propput(u"Description"_s, 30, &I::putDescription)
            .propget(u"Description"_s, 30, &I::Description)
            .propput(u"GUID"_s, 31, &I::putGUID)
            .propget(u"GUID"_s, 31, &I::GUID)
            .propput(u"PublisherName"_s, 32, &I::putPublisherName)
            .propget(u"PublisherName"_s, 32, &I::PublisherName)
            .propput(u"PublisherURL"_s, 33, &I::putPublisherURL)
            .propget(u"PublisherURL"_s, 33, &I::PublisherURL)
            .propput(u"SupportURL"_s, 34, &I::putSupportURL)
            .propget(u"SupportURL"_s, 34, &I::SupportURL)
            .propput(u"SupportEmail"_s, 35, &I::putSupportEmail)
            .propget(u"SupportEmail"_s, 35, &I::SupportEmail)
            .propput(u"SupportPhone"_s, 36, &I::putSupportPhone)
            .propget(u"SupportPhone"_s, 36, &I::SupportPhone)
            .propput(u"SupportPolicy"_s, 37, &I::putSupportPolicy)
            .propget(u"SupportPolicy"_s, 37, &I::SupportPolicy)
            .propput(u"CopyrightNotice"_s, 38, &I::putCopyrightNotice)
            .propget(u"CopyrightNotice"_s, 38, &I::CopyrightNotice)
            .propput(u"Notes"_s, 39, &I::putNotes)
            .propget(u"Notes"_s, 39, &I::Notes)
            .method(u"CreateReport"_s, 40, &I::CreateReport)
            .method(u"CreateDiagnosticsReport"_s, 41, &I::CreateDiagnosticsReport)
            .method(u"Interact"_s, 42, &I::Interact, {"hWndParent"});
    return table;
}

// ---- set-up -----------------------------------------------------------------

void Interface::InitializeNew(const QString& name, const QString& folder)
{
    zkhandler::guard(u"Interface", u"InitializeNew", [&] {
        if (!zkwin32::IsValidIdentifier(name)) zkhandler::RaiseInvalidArgument(u"Name"_s, com::Variant(name));
        m_file = com::ComPtr<zkcom::IFile>(Utility::MakeDocumentFile(QString()));
        m_name = name;
        m_guid.clear();
        m_interfaceType = kxInterfaceTypeComponent;
        m_isSystemDefined = false;
        KX_CALL(m_file->putPath(folder + u'/' + name + u".kxi"_s));
        m_classes = make<kxlib::Classes>();
        KX_CALL(m_classes->Initialize(this));
        SchemaServices::OnDefinitionsChanged();
        m_headerLoaded = m_headerDirty = m_dataLoaded = m_dataDirty = true;
        KX_CALL(Save());
        m_isNew = true;
    });
}

bool Interface::InitializeExisting(const QString& name, bool isSystemDefined, const QString& folder)
{
    return zkhandler::guard(u"Interface", u"InitializeExisting", [&] {
        m_file = com::ComPtr<zkcom::IFile>(Utility::MakeDocumentFile(QString()));
        m_name = name;
        m_isSystemDefined = isSystemDefined;
        m_interfaceType = kxInterfaceTypeComponent;
        KX_CALL(m_file->putPath(folder + u'/' + name + u".kxi"_s));
        return KX_CALL(Load(true));
    });
}

void Interface::TearDown()
{
    zkhandler::guard(u"Interface", u"TearDown", [&] {
        if (m_classes) {
            m_classes->TearDown();
            m_classes = nullptr;
            SchemaServices::OnDefinitionsChanged();
        }
        ShutDownDriver();
    });
}

// ---- change marks and notifications -----------------------------------------

void Interface::CheckNotLocked()
{
    if (IsLocked()) zkhandler::RaiseInvalidState();
}

void Interface::Notify()
{
    SchemaServices::OnInterfaceChanged(m_name, m_name);
    SchemaServices::RefreshSheet(static_cast<IPropertySheet*>(this));
}

void Interface::LoadHeaderIfNeeded()
{
    if (!m_headerLoaded) Load(true);
}

bool Interface::IsDirty()
{
    return m_headerDirty || m_dataDirty;
}

void Interface::putIsDirty(bool value)
{
    m_headerDirty = m_dataDirty = value;
    m_compiled = false;
    if (m_editor) m_editor->UpdateForm();
}

bool Interface::DataIsDirty()
{
    return m_dataDirty;
}

void Interface::putDataIsDirty(bool value)
{
    m_dataDirty = value;
    m_compiled = false;
}

void Interface::OnClassChanged(const QString& oldName, const QString& newName)
{
    zkhandler::guard(u"Interface", u"OnClassChanged", [&] {
        if (!oldName.isEmpty() && !newName.isEmpty() && oldName != newName && m_classes)
            KX_CALL(m_classes->UpdateKey(oldName, newName));
        putDataIsDirty(true);
        SchemaServices::OnClassChanged(oldName, newName);
    });
}

void Interface::OnPropertyChanged(const QString& oldName, const QString& newName)
{
    zkhandler::guard(u"Interface", u"OnPropertyChanged", [&] {
        putDataIsDirty(true);
        SchemaServices::OnPropertyChanged(oldName, newName);
    });
}

// ---- names and file facts -----------------------------------------------------

QString Interface::Name()
{
    return m_name;
}

void Interface::putName(const QString& value)
{
    zkhandler::guard(u"Interface", u"Name", [&] {
        if (!m_file) {
            m_name = value;
            return;
        }
        if (value == m_name) return;
        if (!zkwin32::IsValidIdentifier(value)) zkhandler::RaiseInvalidArgument(u"Name"_s, com::Variant(value));
        if (value.compare(m_name, Qt::CaseInsensitive) != 0) {
            if (com::ComPtr<_Interfaces> all = SolutionHost::Interfaces())
                if (all->Item(com::Variant(value))) throw nameInUse();
        }
        KX_CALL(m_file->putName(value + u".kxi"_s));
        const QString old = m_name;
        m_name = value;
        if (com::ComPtr<_Interfaces> all = SolutionHost::Interfaces())
            if (auto* mine = dynamic_cast<kxlib::Interfaces*>(all.get())) KX_CALL(mine->UpdateKey(old, value));
        SchemaServices::OnInterfaceChanged(old, value);
        SchemaServices::RefreshSheet(static_cast<IPropertySheet*>(this));
        if (m_editor) m_editor->UpdateForm();
    });
}

QString Interface::Path()
{
    return m_file ? m_file->Path() : QString();
}

bool Interface::IsSystemDefined()
{
    return m_isSystemDefined;
}

bool Interface::IsUpdatable()
{
    // The application's own interfaces belong to every user of the machine:
    // none of them may be rewritten or deleted, whatever the file's mode.
    return zkhandler::guard(u"Interface", u"IsUpdatable",
                            [&] { return !m_isSystemDefined && (m_file ? m_file->IsUpdatable() : true); });
}

bool Interface::IsVisible()
{
    return m_editor != nullptr;
}

int32_t Interface::Size()
{
    return zkhandler::guard(u"Interface", u"Size", [&] { return m_file ? m_file->Size() : 0; });
}

com::Date Interface::CreationTime()
{
    return zkhandler::guard(u"Interface", u"CreationTime",
                            [&] { return m_file ? m_file->CreationTime() : com::Date(); });
}

com::Date Interface::ModificationTime()
{
    return zkhandler::guard(u"Interface", u"ModificationTime",
                            [&] { return m_file ? m_file->LastWriteTime() : com::Date(); });
}

int32_t Interface::Checksum()
{
    return zkhandler::guard(u"Interface", u"Checksum", [&] { return m_file ? m_file->Checksum() : 0; });
}

bool Interface::IsNew()
{
    return m_isNew;
}

bool Interface::IsCompiled()
{
    return m_compiled;
}

void Interface::putIsCompiled(bool value)
{
    zkhandler::guard(u"Interface", u"IsCompiled", [&] {
        if (value) zkhandler::RaiseInvalidArgument(u"IsCompiled"_s, com::Variant(value));
        m_compiled = false;
    });
}

QString Interface::HelpFile()
{
    return zkhandler::guard(u"Interface", u"HelpFile", [&]() -> QString {
        if (!m_file) return {};
        LoadHeaderIfNeeded();
        QString base;
        switch (m_interfaceType) {
        case kxInterfaceTypePlatform:
            if (com::ComPtr<zkcom::IKXTypeLib> lib = TypeLib()) base = lib->Path();
            break;
        case kxInterfaceTypeComponent:
            base = m_file->Path();
            break;
        default:
            zkhandler::RaiseInvalidCaseSelector(com::Variant(m_interfaceType));
        }
        if (base.isEmpty()) return {};
        const qsizetype dot = base.lastIndexOf(u'.');
        const QString stem = dot < 0 ? base : base.left(dot);
        for (const QString& extension : {u".chm"_s, u".hlp"_s})
            if (QFileInfo(stem + extension).isFile()) return stem + extension;
        return {};
    });
}

// ---- header fields --------------------------------------------------------------

QString Interface::GUID()
{
    return m_guid;
}

void Interface::putGUID(const QString& value)
{
    zkhandler::guard(u"Interface", u"GUID", [&] {
        if (value.isEmpty()) zkhandler::RaiseInvalidArgument(u"GUID"_s, com::Variant(value));
        LoadHeaderIfNeeded();
        CheckNotLocked();
        if (value == m_guid) return;
        com::ComPtr<zkcom::IKXTypeLib> lib = SchemaServices::GetTypeLib(value);
        if (!lib) {
            SchemaServices::RefreshTypeLibs();
            lib = SchemaServices::GetTypeLib(value);
        }
        if (!lib) throw com::Error(-32767, u"Type library not found."_s);
        m_guid = value;
        m_interfaceType = KX_CALL(Utility::TypeLibIsDriver(lib.get())) ? kxInterfaceTypePlatform
                                                                       : kxInterfaceTypeComponent;
        m_compiled = false;
        ShutDownDriver();
        m_headerDirty = true;
        Notify();
    });
}

com::ComPtr<zkcom::IKXTypeLib> Interface::TypeLib()
{
    return zkhandler::guard(u"Interface", u"TypeLib", [&]() -> com::ComPtr<zkcom::IKXTypeLib> {
        LoadHeaderIfNeeded();
        if (m_guid.isEmpty()) return {};
        return SchemaServices::GetTypeLib(m_guid);
    });
}

int32_t Interface::Version()
{
    return zkhandler::guard(u"Interface", u"Version", [&] {
        LoadHeaderIfNeeded();
        return m_version;
    });
}

void Interface::putVersion(int32_t value)
{
    zkhandler::guard(u"Interface", u"Version", [&] {
        LoadHeaderIfNeeded();
        CheckNotLocked();
        if (value <= 0) zkhandler::RaiseInvalidArgument(u"Version"_s, com::Variant(value));
        m_version = value;
        m_headerDirty = true;
        Notify();
    });
}

int32_t Interface::InterfaceType()
{
    return zkhandler::guard(u"Interface", u"InterfaceType", [&] {
        LoadHeaderIfNeeded();
        return m_interfaceType;
    });
}

QString Interface::DefaultText(Text which)
{
    com::ComPtr<_ProductInfo> product = Utility::ProductInfo();
    switch (which) {
    case kPublisherName: return product->PublisherName();
    case kPublisherURL: return product->PublisherURL();
    case kSupportURL: return product->SupportURL();
    case kSupportEmail: return product->SupportEmail();
    case kSupportPhone: return product->SupportPhone();
    case kSupportPolicy: return product->SupportPolicy();
    case kCopyrightNotice: return DefaultCopyrightNotice();
    default: return {};
    }
}

QString Interface::DefaultCopyrightNotice()
{
    return u"Copyright \u00A9 "_s + QString::number(SchemaServices::Today().year()) + u' ' +
           Utility::ProductInfo()->PublisherName() + u". All rights reserved."_s;
}

QString Interface::GetText(Text which)
{
    LoadHeaderIfNeeded();
    return m_texts[which];
}

void Interface::LetText(Text which, const QString& value)
{
    LoadHeaderIfNeeded();
    CheckNotLocked();
    const QString trimmed = Utility::TrimWhiteSpace(value);
    if (trimmed == m_texts[which]) return;
    m_texts[which] = trimmed;
    m_headerDirty = true;
    Notify();
}

#define KX_INTERFACE_TEXT(Member, which)                                                               \
    QString Interface::Member()                                                                        \
    {                                                                                                  \
        return zkhandler::guard(u"Interface", u## #Member, [&] { return GetText(which); });            \
    }                                                                                                  \
    void Interface::put##Member(const QString& value)                                                  \
    {                                                                                                  \
        zkhandler::guard(u"Interface", u## #Member, [&] { LetText(which, value); });                   \
    }

KX_INTERFACE_TEXT(Description, kDescription)
KX_INTERFACE_TEXT(PublisherName, kPublisherName)
KX_INTERFACE_TEXT(PublisherURL, kPublisherURL)
KX_INTERFACE_TEXT(SupportURL, kSupportURL)
KX_INTERFACE_TEXT(SupportEmail, kSupportEmail)
KX_INTERFACE_TEXT(SupportPhone, kSupportPhone)
KX_INTERFACE_TEXT(SupportPolicy, kSupportPolicy)
KX_INTERFACE_TEXT(CopyrightNotice, kCopyrightNotice)
KX_INTERFACE_TEXT(Notes, kNotes)

#undef KX_INTERFACE_TEXT

// ---- password lock --------------------------------------------------------------

bool Interface::IsSecured()
{
    return zkhandler::guard(u"Interface", u"IsSecured", [&] {
        LoadHeaderIfNeeded();
        return m_passwordHash != 0;
    });
}

bool Interface::IsLocked()
{
    return zkhandler::guard(u"Interface", u"IsLocked", [&] { return IsSecured() && !m_loggedIn; });
}

void Interface::SetPassword(const QString& Password)
{
    zkhandler::guard(u"Interface", u"SetPassword", [&] {
        CheckNotLocked();
        m_passwordHash = PasswordHash(Password);
        m_loggedIn = true;
        m_headerDirty = true;
        Notify();
    });
}

bool Interface::Login(const QString& Password)
{
    return zkhandler::guard(u"Interface", u"Login", [&] {
        LoadHeaderIfNeeded();
        if (m_passwordHash == 0) zkhandler::RaiseInvalidState();
        m_loggedIn = PasswordHash(Password) == m_passwordHash;
        return m_loggedIn;
    });
}

// ---- classes ------------------------------------------------------------------------

com::ComPtr<_Classes> Interface::Classes()
{
    return zkhandler::guard(u"Interface", u"Classes", [&]() -> com::ComPtr<_Classes> {
        KX_CALL(Load(false));
        return m_classes ? com::ComPtr<_Classes>(static_cast<_Classes*>(m_classes.get())) : nullptr;
    });
}

// ---- editor, reports, unload ----------------------------------------------------

void Interface::Interact(int32_t hWndParent)
{
    zkhandler::guard(u"Interface", u"Interact", [&] {
        if (m_editor) {
            m_editor->Activate();
            return;
        }
        std::unique_ptr<InterfaceEditor> editor = KX_CALL(InterfaceEditor::Create());
        InterfaceEditor* raw = editor.get();
        m_editor = std::move(editor);
        try {
            raw->Interact(this, hWndParent);
        } catch (const com::Error&) {
            m_editor.reset();
            throw;
        }
    });
}

com::ComPtr<com::IDispatch> Interface::CreateReport()
{
    return zkhandler::guard(u"Interface", u"CreateReport",
                            [&] { return KX_CALL(InterfaceReports::Create(this, false)); });
}

com::ComPtr<com::IDispatch> Interface::CreateDiagnosticsReport()
{
    return zkhandler::guard(u"Interface", u"CreateDiagnosticsReport",
                            [&] { return KX_CALL(InterfaceReports::Create(this, true)); });
}

bool Interface::Unload(int32_t Save)
{
    return zkhandler::guard(u"Interface", u"Unload", [&] {
        bool result = true;
        if (m_editor) {
            result = m_editor->CommitChanges() && m_editor->UnloadForm(Save);
            if (result) m_editor.reset();
        } else if (Save == kxUnloadSaveYes && IsDirty()) {
            // Without an editor "save" still means save: a failed save
            // refuses the unload and keeps what is loaded.
            try {
                this->Save();
            } catch (const com::Error& e) {
                zkhandler::LogRuntimeError(e.number(), e.description(), e.helpFile(),
                                           static_cast<int32_t>(e.helpContext()), u"kxlib"_s, u"Interface"_s,
                                           u"Unload"_s, 0);
                result = false;
            }
        }
        if (result) {
            m_headerLoaded = false;
            m_dataLoaded = false;
            ShutDownDriver();
        }
        return result;
    });
}

// ---- filling from a type library ------------------------------------------------------

void Interface::AutoConfigure(zkcom::IKXTypeLib* TypeLib)
{
    zkhandler::guard(u"Interface", u"AutoConfigure", [&] {
        if (!TypeLib) zkhandler::RaiseInvalidArgument(QStringLiteral("TypeLib"), com::Variant::nothing());
        KX_CALL(Load(false));
        if (!m_classes) zkhandler::RaiseInvalidState();
        if (m_classes->Count() > 0) zkhandler::RaiseInvalidState();
        const int32_t types = TypeLib->TypeInfoCount();
        for (int32_t i = 0; i < types; ++i) {
            com::ComPtr<zkcom::IKXTypeInfo> type = TypeLib->GetTypeInfo(static_cast<int16_t>(i));
            const Utility::Classification c = KX_CALL(Utility::ClassifyTypeInfo(type.get()));
            if (c.isSearchable && !c.isHidden) KX_CALL(m_classes->Add(type->Name()));
        }
        for (int32_t position = m_classes->Count() - 1; position >= 0; --position) {
            Class* cls = m_classes->At(position);
            com::ComPtr<zkcom::IKXTypeInfo> type = cls->TypeInfo();
            if (!type) continue;
            const Utility::Classification c = KX_CALL(Utility::ClassifyTypeInfo(type.get()));
            if (c.isSearchable && !c.isHidden && c.defaultInterface) {
                const int16_t members = c.defaultInterface->MemberCount();
                for (int16_t m = 0; m < members; ++m) {
                    com::ComPtr<zkcom::IMember> member = c.defaultInterface->GetMember(m);
                    if (cls->PropertyList()->Find(com::Variant(member->Name())) != 0) continue;
                    const Utility::Classification mc = KX_CALL(Utility::ClassifyMember(member.get()));
                    if (mc.isSearchable && !mc.isHidden) KX_CALL(cls->PropertyList()->Add(member->Name()));
                }
            }
            if (cls->PropertyList()->Count() == 0) KX_CALL(m_classes->Remove(com::Variant(position)));
        }
        Notify();
    });
}

KXLIB_CLASS(Interface, kNotCreatable)

}  // namespace kxlib
