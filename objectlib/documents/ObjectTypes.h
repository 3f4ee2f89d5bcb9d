#pragma once
// The catalogue of the six document types: ObjectType describes one type
// (class names, display names, folder, file extension and formats) and
// ObjectTypes holds the six in index order, keyed by Name without regard to
// case. Paths are formed under the data-store root read at every call: the
// workspace's alternate data store when set, else Options.DataStore.
//
// Failure: members promote with the context <Class>.<member>; Item with an
// unknown name or a position outside 0..5 raises 9 "Subscript out of range".
// GetPath and FileFolder promote a failure to read the data store. Nothing
// checks that a folder or file exists.
// Concurrency: user-interface thread only.
// Lifetime: the fields are set once by Initialize and never change.

#include <Kxlib.h>

#include <com/DispatchObject.h>

namespace kxlib {

enum ObjectTypeConstants : int32_t {
    kxObjectTypeProject = 0,
    kxObjectTypeSearch = 1,
    kxObjectTypeObjectFilter = 2,
    kxObjectTypePropertyFilter = 3,
    kxObjectTypeSubstitutionList = 4,
    kxObjectTypeInterface = 5,
    kxObjectType_Min = 0,
    kxObjectType_Max = 5,
};

struct _ObjectType : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Index() = 0;
    virtual QString Name() = 0;
    virtual QString CollectionName() = 0;
    virtual QString SingularName() = 0;
    virtual QString PluralName() = 0;
    virtual QString FileExtension() = 0;
    virtual QString FileFormat() = 0;
    virtual QString LegacyFileFormats() = 0;
    virtual QString GetPath(const QString& objectName) = 0;
    virtual QString FileFolder() = 0;
    virtual bool SupportsFileFormat(const QString& fileFormat) = 0;
    virtual void Initialize(int32_t index, const QString& name, const QString& collectionName,
                            const QString& singularName, const QString& pluralName, const QString& fileExtension,
                            const QString& fileFormat, const QString& legacyFileFormats) = 0;
};

class KXLIB_API ObjectType : public com::DispatchObject<ObjectType, _ObjectType> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    int32_t Index() override { return m_index; }
    QString Name() override { return m_name; }
    QString CollectionName() override { return m_collectionName; }
    QString SingularName() override { return m_singularName; }
    QString PluralName() override { return m_pluralName; }
    QString FileExtension() override { return m_fileExtension; }
    QString FileFormat() override { return m_fileFormat; }
    QString LegacyFileFormats() override { return m_legacyFileFormats; }
    // FileFolder, "/", the name, ".", FileExtension ("*" lists the folder).
    QString GetPath(const QString& objectName) override;
    // The data-store root, "/", PluralName.
    QString FileFolder() override;
    // True for FileFormat or one of the ";"-separated legacy formats, any case.
    bool SupportsFileFormat(const QString& fileFormat) override;
    // Library-internal: only ObjectTypes calls it.
    void Initialize(int32_t index, const QString& name, const QString& collectionName, const QString& singularName,
                    const QString& pluralName, const QString& fileExtension, const QString& fileFormat,
                    const QString& legacyFileFormats) override;

private:
    int32_t m_index = 0;
    QString m_name, m_collectionName, m_singularName, m_pluralName, m_fileExtension, m_fileFormat,
        m_legacyFileFormats;
};

struct _ObjectTypes : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_ObjectType> Item(const com::Variant& index) = 0;
};

class KXLIB_API ObjectTypes : public com::DispatchObject<ObjectTypes, _ObjectTypes> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    ObjectTypes();  // builds the six descriptors

    int32_t Count() override;
    // A text is a Name (any case); anything else a 0-based position.
    com::ComPtr<_ObjectType> Item(const com::Variant& index) override;

private:
    std::vector<com::ComPtr<_ObjectType>> m_types;
};

namespace Utility {

// The catalogue: the ObjectTypes singleton while the workspace lives, else a
// new catalogue (its content is the same constant table).
KXLIB_API com::ComPtr<_ObjectTypes> ObjectTypeCatalogue();
// One descriptor of the catalogue.
KXLIB_API com::ComPtr<_ObjectType> ObjectTypeOf(ObjectTypeConstants index);
// The data-store root: the alternate data store when set, else
// Options.DataStore (of the Options singleton, else of fresh options).
KXLIB_API QString DataStoreRoot();

}  // namespace Utility

}  // namespace kxlib
