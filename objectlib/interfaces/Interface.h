#pragma once
// Interface: one interface document, the searchable schema of one type
// library: its classes and their property definitions, the publisher's
// texts, the publisher password lock and, for a platform, the driver.
// Stored as one ".kxi" file with a header section (read whenever the
// interface is listed) and a data section (classes and properties, read on
// first need); see InterfaceFile.cpp for the layout.
//
// Failure: invalid names, GUIDs and versions raise -32751; a name in use and
// an unknown type library -32767; edits while locked (and AutoConfigure of a
// filled interface) -32750. Files that are missing, of another type or
// format, or damaged are logged as problems and Load answers False; a
// failure while reading or writing is promoted after the file was set back
// to idle, and a failed save leaves the previous file in place with the
// change marks set. Counts and string indices read from a file are checked
// against the bytes left and the string table before use (error 9).
//
// Lifetime: the Interfaces collection holds each interface; the interface
// holds its Classes, whose classes hold it back until TearDown.
// Concurrency: the user-interface thread only.

#include "SchemaInterfaces.h"

#include <Kxlib.h>
#include <IPropertySheet.h>
#include <documents/Documents.h>

#include <com/DispatchObject.h>
#include <support/File.h>

#include <memory>

namespace kxlib {

class Classes;
class InterfaceEditor;

class KXLIB_API Interface : public com::DispatchObject<Interface, _InterfaceDocument, ISchemaOwner, IPropertySheet>,
                            public IDocument {
public:
    Interface();
    ~Interface() override;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    // IPropertySheet: the rows the property sheet shows for it.
    static const com::InterfaceDescription& extraTable() { return PropertySheetContractTable(); }
    void Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties) override;
    void GetValue(const QString& PropertyName, com::Variant& Value) override;
    void InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value) override;
    void SetValue(const QString& PropertyName, com::Variant Value, QString& ErrMsg) override;

    // _Interface
    QString Name() override;
    com::ComPtr<_Classes> Classes() override;
    bool IsLocked() override;
    QString GUID() override;
    void putGUID(const QString& value) override;
    void Save() override;
    QString SupportURL() override;
    QString SupportEmail() override;
    void Interact(int32_t hWndParent) override;
    com::ComPtr<_Driver> Driver() override;

    // _InterfaceDocument
    void TearDown() override;
    void AutoConfigure(zkcom::IKXTypeLib* TypeLib) override;
    bool IsDirty() override;
    bool DataIsDirty() override;
    void putDataIsDirty(bool value) override;
    QString Path() override;
    void putName(const QString& value) override;
    bool IsSystemDefined() override;
    bool IsUpdatable() override;
    bool IsVisible() override;
    int32_t Size() override;
    com::Date CreationTime() override;
    com::Date ModificationTime() override;
    QString Format() override;
    int32_t Checksum() override;
    bool Unload(int32_t Save) override;
    void Compile() override;
    com::ComPtr<zkcom::IKXTypeLib> TypeLib() override;
    bool IsNew() override;
    bool IsCompiled() override;
    void putIsCompiled(bool value) override;
    QString HelpFile() override;
    void SetPassword(const QString& Password) override;
    bool Login(const QString& Password) override;
    bool IsSecured() override;
    int32_t Version() override;
    void putVersion(int32_t value) override;
    int32_t InterfaceType() override;
    QString Description() override;
    void putDescription(const QString& value) override;
    QString PublisherName() override;
    void putPublisherName(const QString& value) override;
    QString PublisherURL() override;
    void putPublisherURL(const QString& value) override;
    void putSupportURL(const QString& value) override;
    void putSupportEmail(const QString& value) override;
    QString SupportPhone() override;
    void putSupportPhone(const QString& value) override;
    QString SupportPolicy() override;
    void putSupportPolicy(const QString& value) override;
    QString CopyrightNotice() override;
    void putCopyrightNotice(const QString& value) override;
    QString Notes() override;
    void putNotes(const QString& value) override;
    com::ComPtr<com::IDispatch> CreateReport() override;
    com::ComPtr<com::IDispatch> CreateDiagnosticsReport() override;

    // ISchemaOwner
    void OnClassChanged(const QString& oldName, const QString& newName) override;
    void OnPropertyChanged(const QString& oldName, const QString& newName) override;

    // For the collection and the editor.
    void InitializeNew(const QString& name, const QString& folder);
    bool InitializeExisting(const QString& name, bool isSystemDefined, const QString& folder);
    // Sets both change marks (the editor marks its own edits with it).
    void putIsDirty(bool value);
    // Reads what is not loaded yet; True on success or when nothing was to
    // be read.
    bool Load(bool headerOnly);
    QString DefaultCopyrightNotice();
    kxlib::Classes* ClassList() const { return m_classes.get(); }
    // True when Classes answers without reading the file (its data is
    // loaded, or there is no file), so that a look-up through it changes
    // nothing and logs nothing.
    bool ClassesAtHand() override { return !m_file || m_dataLoaded; }
    int32_t PasswordHashValue() const { return m_passwordHash; }

    // The publisher texts, in file order.
    enum Text { kDescription, kPublisherName, kPublisherURL, kSupportURL, kSupportEmail, kSupportPhone,
                kSupportPolicy, kCopyrightNotice, kNotes, kTextCount };

protected:
    // _Interface answers as well as _InterfaceDocument, the interface it is
    // the first part of.
    void* queryInterface(const com::IID& iid) override;

private:
    QString GetText(Text which);
    void LetText(Text which, const QString& value);
    QString DefaultText(Text which);
    void CheckNotLocked();
    void Notify();
    void LoadHeaderIfNeeded();
    void ShutDownDriver();

    void SaveHeader();
    void SaveData();
    void LoadHeader();
    void LoadData();

    QString m_name;
    com::ComPtr<zkcom::IFile> m_file;
    bool m_isSystemDefined = false;
    bool m_isNew = false;
    bool m_headerLoaded = false;
    bool m_headerDirty = false;
    bool m_dataLoaded = false;
    bool m_dataDirty = false;
    bool m_compiled = false;
    bool m_loggedIn = false;
    int32_t m_headerFlags = 0;
    int32_t m_passwordHash = 0;
    int32_t m_version = 0;
    int32_t m_interfaceType = kxInterfaceTypeComponent;
    QString m_guid;
    QString m_texts[kTextCount];
    com::ComPtr<kxlib::Classes> m_classes;
    com::ComPtr<_Driver> m_driver;
    std::unique_ptr<InterfaceEditor> m_editor;
};

}  // namespace kxlib
