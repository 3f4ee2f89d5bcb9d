#pragma once
// Class: one searchable class of an interface document: a coclass of the
// interface's type library, the author's texts for it, the name of the
// text property that names an instance (its identifier) and its property
// definitions. It stores names and texts only; the class id and the
// identifier's member id are looked up in the registered library and
// cached (Refresh drops both caches).
//
// Failure: a missing or unregistered library raises nothing (empty CLSID,
// no TypeInfo, IdentifierDispatchID -1); Initialize with a name the library
// lacks raises -32767; a class id the library cannot resolve logs
// prbGetTypeInfo with a retry choice on each TypeInfo request.
//
// Lifetime: holds its parent interface and its Properties, whose
// definitions hold the class; TearDown breaks those cycles, after which
// only the stored texts answer. Not creatable; made by Classes.Add and the
// interface file's reader. Concurrency: the user-interface thread only.

#include "SchemaInterfaces.h"

#include <Kxlib.h>
#include <IPropertySheet.h>

#include <com/DispatchObject.h>

namespace kxlib {

class Properties;

class KXLIB_API Class : public com::DispatchObject<Class, _ClassDefinition, IPropertySheet> {
public:
    Class();
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    // IPropertySheet: the rows the property sheet shows for it.
    static const com::InterfaceDescription& extraTable() { return PropertySheetContractTable(); }
    void Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties) override;
    void GetValue(const QString& PropertyName, com::Variant& Value) override;
    void InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value) override;
    void SetValue(const QString& PropertyName, com::Variant Value, QString& ErrMsg) override;

    // _Class
    QString Name() override;
    com::ComPtr<_Properties> Properties() override;

    // _ClassDefinition
    QString Description() override;
    void putDescription(const QString& value) override;
    QString Notes() override;
    void putNotes(const QString& value) override;
    QString CLSID() override;
    QString Identifier() override;
    void putIdentifier(const QString& value) override;
    int32_t IdentifierDispatchID() override;
    com::ComPtr<_Interface> Parent() override;
    com::ComPtr<zkcom::IKXTypeInfo> TypeInfo() override;

    // For the other classes of the library.
    // parent must also offer ISchemaOwner.
    void Initialize(_Interface* parent, const QString& name);
    void TearDown();
    void AddToNameSpace(zkcom::IDictionary* dictionary);
    void Refresh();
    void OnPropertyChanged(const QString& oldName, const QString& newName);
    // The owner side of the parent; null after TearDown.
    ISchemaOwner* Owner() const { return m_owner; }
    kxlib::Properties* PropertyList() const { return m_properties.get(); }

    // The stored fields as the interface file reads and writes them.
    struct Stored {
        QString name, description, identifier, notes;
    };
    Stored stored() const { return {m_name, m_description, m_identifier, m_notes}; }
    // A class read from a file: the stored texts, both caches not valid.
    void Load(_Interface* parent, const Stored& fields);

private:
    void Attach(_Interface* parent);
    void CheckNotLocked();
    void Changed();
    com::ComPtr<zkcom::IKXTypeInfo> DefaultInterface();

    QString m_name, m_description, m_notes, m_identifier;
    com::ComPtr<_Interface> m_parent;
    ISchemaOwner* m_owner = nullptr;  // the same object as m_parent
    com::ComPtr<kxlib::Properties> m_properties;
    QString m_clsid;
    bool m_clsidValid = false;
    int32_t m_identifierId = -1;
    bool m_identifierIdValid = false;
};

}  // namespace kxlib
