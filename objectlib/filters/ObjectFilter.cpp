#include "ObjectFilter.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "../basics/WorkspaceServices.h"

namespace kxlib {

namespace {

FilterEditorFactory& editorFactory()
{
    return WorkspaceServices::Current().get<ObjectFilter::EditorSlot>();
}

FilterReportFactory& reportFactory()
{
    return WorkspaceServices::Current().get<ObjectFilter::ReportSlot>();
}

const FilterDocumentKind kKind{FilterLanguage::ObjectFilter, kxObjectTypeObjectFilter, QStringLiteral("ObjectFilter"),
                               QStringLiteral("OnObjectFilterChanged"), QStringLiteral("object filter"),
                               QStringLiteral("Object Filter"), Utility::Singleton::ObjectFilters, editorFactory,
                               reportFactory};

}  // namespace

const com::IID& _ObjectFilter::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{66ED79E5-E7D8-4F7E-A3D5-A96D907E4477}"));
    return id;
}

const com::CLSID& ObjectFilter::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{D156B578-8EE2-4E97-AEDD-026B56CA5C0B}"));
    return id;
}

const com::InterfaceDescription& ObjectFilter::dispatchTable()
{
    using S = _ObjectFilter;
    static const auto table =
        com::InterfaceTable<S>(QStringLiteral("_ObjectFilter"))
            .library(&typeLibrary)
            .propput(QStringLiteral("IsDirty"), 1, &S::putIsDirty)
            .propget(QStringLiteral("IsDirty"), 1, &S::IsDirty)
            .propget(QStringLiteral("Path"), 2, &S::Path)
            .propput(QStringLiteral("Name"), 3, &S::putName)
            .propget(QStringLiteral("Name"), 3, &S::Name)
            .propget(QStringLiteral("IsUpdatable"), 4, &S::IsUpdatable)
            .propget(QStringLiteral("IsVisible"), 5, &S::IsVisible)
            .propget(QStringLiteral("Size"), 6, &S::Size)
            .propget(QStringLiteral("CreationTime"), 7, &S::CreationTime)
            .propget(QStringLiteral("ModificationTime"), 8, &S::ModificationTime)
            .propget(QStringLiteral("Format"), 9, &S::Format)
            .propget(QStringLiteral("Checksum"), 10, &S::Checksum)
            .propput(QStringLiteral("Text"), 11, &S::putText)
            .propget(QStringLiteral("Text"), 11, &S::Text)
            .method(QStringLiteral("IncludesProject"), 12, &S::IncludesProject, {"ProjectName"})
            .method(QStringLiteral("IncludesCollection"), 13, &S::IncludesCollection, {"ProjectName", "CollectionName"})
            .method(QStringLiteral("IncludesObject"), 14, &S::IncludesObject, {"ProjectName", "CollectionName", "ObjectName"})
            .method(QStringLiteral("Save"), 15, &S::Save)
            .propget(QStringLiteral("IsNew"), 16, &S::IsNew)
            .method(QStringLiteral("Compile"), 17, &S::Compile)
            .method(QStringLiteral("CreateReport"), 18, &S::CreateReport)
            .method(QStringLiteral("Interact"), 19, &S::Interact, {"hWndParent"})
            .method(QStringLiteral("Unload"), 20, &S::Unload, {com::optional(QStringLiteral("Save"), com::Variant::i4(kxUnloadSavePrompt))});
    return table;
}

ObjectFilter::ObjectFilter() : FilterDocumentObject(kKind) {}
ObjectFilter::~ObjectFilter() = default;

bool ObjectFilter::IncludesProject(const QString& ProjectName)
{
    return m_core.Includes(1, ProjectName);
}

bool ObjectFilter::IncludesCollection(const QString& ProjectName, const QString& CollectionName)
{
    return m_core.Includes(2, ProjectName, CollectionName);
}

bool ObjectFilter::IncludesObject(const QString& ProjectName, const QString& CollectionName, const QString& ObjectName)
{
    return m_core.Includes(3, ProjectName, CollectionName, ObjectName);
}

KXLIB_CLASS(ObjectFilter, kNotCreatable)

}  // namespace kxlib
