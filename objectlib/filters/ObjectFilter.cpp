#include "ObjectFilter.h"

#include "../Object.h"
#include "../TypeLibrary.h"

namespace kxlib {

namespace {

FilterEditorFactory editorFactory;

const FilterDocumentKind kKind{FilterLanguage::ObjectFilter, kxObjectTypeObjectFilter, QStringLiteral("ObjectFilter"),
                               QStringLiteral("OnObjectFilterChanged"), QStringLiteral("object filter"),
                               QStringLiteral("Object Filter"), Utility::Singleton::ObjectFilters, &editorFactory};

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
            .propput(QStringLiteral("Text"), 12, &S::putText)
            .propget(QStringLiteral("Text"), 12, &S::Text)
            .method(QStringLiteral("IncludesProject"), 13, &S::IncludesProject, {"ProjectName"})
            .method(QStringLiteral("IncludesCollection"), 14, &S::IncludesCollection, {"ProjectName", "CollectionName"})
            .method(QStringLiteral("IncludesObject"), 15, &S::IncludesObject, {"ProjectName", "CollectionName", "ObjectName"})
            .method(QStringLiteral("Save"), 16, &S::Save)
            .propget(QStringLiteral("IsNew"), 17, &S::IsNew)
            .method(QStringLiteral("Compile"), 18, &S::Compile)
            .method(QStringLiteral("CreateReport"), 19, &S::CreateReport)
            .method(QStringLiteral("Interact"), 20, &S::Interact, {"hWndParent"})
            .method(QStringLiteral("Unload"), 21, &S::Unload, {com::optional(QStringLiteral("Save"), com::Variant::i4(kxUnloadSavePrompt))});
    return table;
}

ObjectFilter::ObjectFilter() : m_core(kKind, static_cast<_ObjectFilter*>(this), static_cast<IPropertySheet*>(this)) {}
ObjectFilter::~ObjectFilter() = default;

void ObjectFilter::SetEditorFactory(FilterEditorFactory factory)
{
    editorFactory = std::move(factory);
}

KXLIB_CLASS(ObjectFilter, kNotCreatable)

}  // namespace kxlib
