#include "ObjectTypes.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "DataStore.h"
#include "Lifecycle.h"
#include "Options.h"
#include "Singletons.h"

#include <com/VbErrors.h>
#include <zkhandler.h>

#include <array>

namespace kxlib {

namespace {

struct TypeRow {
    const char16_t* name;
    const char16_t* collectionName;
    const char16_t* singularName;
    const char16_t* pluralName;
    const char16_t* fileExtension;
    const char16_t* fileFormat;
    const char16_t* legacyFileFormats;
};

// The catalogue in index order (ObjectTypeConstants).
constexpr std::array<TypeRow, 6> kTypes{{
    {u"Project", u"Projects", u"Project", u"Projects", u"kxp", u"4.0", u"4.0"},
    {u"Search", u"Searches", u"Search", u"Searches", u"kxs", u"4.0", u"4.0"},
    {u"ObjectFilter", u"ObjectFilters", u"Object Filter", u"Object Filters", u"kxof", u"4.0", u"4.0"},
    {u"PropertyFilter", u"PropertyFilters", u"Property Filter", u"Property Filters", u"kxpf", u"4.0", u"4.0"},
    {u"SubstitutionList", u"SubstitutionLists", u"Substitution List", u"Substitution Lists", u"kxsl", u"4.0",
     u"4.0"},
    {u"Interface", u"Interfaces", u"Interface", u"Interfaces", u"kxi", u"4.0", u"4.0"},
}};

QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

}  // namespace

const com::IID& _ObjectType::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{70693D9D-6B5D-4D2C-95A2-A2D73229BB1A}"));
    return id;
}

const com::CLSID& ObjectType::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{035981F4-20EF-457A-812B-0710BDCD13EC}"));
    return id;
}

const com::InterfaceDescription& ObjectType::dispatchTable()
{
    using T = _ObjectType;
    static const auto table =
        com::InterfaceTable<T>(QStringLiteral("_ObjectType"))
            .library(&typeLibrary)
            .propget(QStringLiteral("Index"), 1, &T::Index)
            .propget(QStringLiteral("Name"), 2, &T::Name)
            .propget(QStringLiteral("CollectionName"), 3, &T::CollectionName)
            .propget(QStringLiteral("SingularName"), 4, &T::SingularName)
            .propget(QStringLiteral("PluralName"), 5, &T::PluralName)
            .propget(QStringLiteral("FileExtension"), 6, &T::FileExtension)
            .propget(QStringLiteral("FileFormat"), 7, &T::FileFormat)
            .propget(QStringLiteral("LegacyFileFormats"), 8, &T::LegacyFileFormats)
            .method(QStringLiteral("GetPath"), 9, &T::GetPath, {"ObjectName"})
            .propget(QStringLiteral("FileFolder"), 10, &T::FileFolder)
            .method(QStringLiteral("SupportsFileFormat"), 11, &T::SupportsFileFormat, {"FileFormat"})
            .method(QStringLiteral("Initialize"), 12, &T::Initialize,
                    {"Index", "Name", "CollectionName", "SingularName", "PluralName", "FileExtension", "FileFormat",
                     "LegacyFileFormats"});
    return table;
}

QString ObjectType::GetPath(const QString& objectName)
{
    return zkhandler::guard(u"ObjectType", u"GetPath", [&] {
        return FileFolder() + QLatin1Char('/') + objectName + QLatin1Char('.') + m_fileExtension;
    });
}

QString ObjectType::FileFolder()
{
    return zkhandler::guard(u"ObjectType", u"FileFolder",
                            [&] { return Utility::DataStoreRoot() + QLatin1Char('/') + m_pluralName; });
}

bool ObjectType::SupportsFileFormat(const QString& fileFormat)
{
    return zkhandler::guard(u"ObjectType", u"SupportsFileFormat", [&] {
        if (fileFormat.compare(m_fileFormat, Qt::CaseInsensitive) == 0) return true;
        const QString wrapped = QLatin1Char(';') + m_legacyFileFormats + QLatin1Char(';');
        return wrapped.contains(QLatin1Char(';') + fileFormat + QLatin1Char(';'), Qt::CaseInsensitive);
    });
}

void ObjectType::Initialize(int32_t index, const QString& name, const QString& collectionName,
                            const QString& singularName, const QString& pluralName, const QString& fileExtension,
                            const QString& fileFormat, const QString& legacyFileFormats)
{
    m_index = index;
    m_name = name;
    m_collectionName = collectionName;
    m_singularName = singularName;
    m_pluralName = pluralName;
    m_fileExtension = fileExtension;
    m_fileFormat = fileFormat;
    m_legacyFileFormats = legacyFileFormats;
}

const com::IID& _ObjectTypes::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{F9DB3D4D-9F88-41BA-8166-3CE4EB316855}"));
    return id;
}

const com::CLSID& ObjectTypes::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{14A85AF9-4A94-48C1-8A24-5CA045163A7D}"));
    return id;
}

const com::InterfaceDescription& ObjectTypes::dispatchTable()
{
    using T = _ObjectTypes;
    static const auto table = com::InterfaceTable<T>(QStringLiteral("_ObjectTypes"))
                                  .library(&typeLibrary)
                                  .propget(QStringLiteral("Count"), 1, &T::Count)
                                  .method(QStringLiteral("Item"), com::DISPID_VALUE, &T::Item, {"Index"});
    return table;
}

ObjectTypes::ObjectTypes()
{
    for (size_t i = 0; i < kTypes.size(); ++i) {
        const TypeRow& row = kTypes[i];
        auto type = make<ObjectType>();
        type->Initialize(static_cast<int32_t>(i), text(row.name), text(row.collectionName), text(row.singularName),
                         text(row.pluralName), text(row.fileExtension), text(row.fileFormat),
                         text(row.legacyFileFormats));
        m_types.emplace_back(type);
    }
}

int32_t ObjectTypes::Count()
{
    return static_cast<int32_t>(m_types.size());
}

com::ComPtr<_ObjectType> ObjectTypes::Item(const com::Variant& index)
{
    return zkhandler::guard(u"ObjectTypes", u"Item", [&] {
        const com::Variant& value = index.deref();
        if (value.vt() == com::VT_BSTR) {
            for (const auto& type : m_types)
                if (type->Name().compare(value.bstrVal(), Qt::CaseInsensitive) == 0) return type;
            throw com::vbError(9);
        }
        const int32_t position = value.converted(com::VT_I4).i4Val();
        if (position < 0 || position >= Count()) throw com::vbError(9);
        return m_types[static_cast<size_t>(position)];
    });
}

KXLIB_CLASS(ObjectType, kNotCreatable)
KXLIB_CLASS(ObjectTypes, kNotCreatable)

namespace Utility {

QStringList DocumentTypeFolders()
{
    QStringList folders;
    for (const TypeRow& row : kTypes) folders << text(row.pluralName);
    return folders;
}

com::ComPtr<_ObjectTypes> ObjectTypeCatalogue()
{
    if (auto live = SingletonInstance(Singleton::ObjectTypes).as<_ObjectTypes>()) return live;
    return com::ComPtr<_ObjectTypes>(make<ObjectTypes>());
}

com::ComPtr<_ObjectType> ObjectTypeOf(ObjectTypeConstants index)
{
    return ObjectTypeCatalogue()->Item(com::Variant(static_cast<int32_t>(index)));
}

QString DataStoreRoot()
{
    const QString alternate = AlternateDataStore();
    if (!alternate.isEmpty()) return alternate;
    return CurrentOptions()->DataStore();
}

}  // namespace Utility

}  // namespace kxlib
