#include "PropertyFilter.h"

#include "../Object.h"
#include "../TypeLibrary.h"

namespace kxlib {

namespace {

FilterEditorFactory editorFactory;

const FilterDocumentKind kKind{FilterLanguage::PropertyFilter, kxObjectTypePropertyFilter, QStringLiteral("PropertyFilter"),
                               QStringLiteral("OnPropertyFilterChanged"), QStringLiteral("property filter"),
                               QStringLiteral("Property Filter"), Utility::Singleton::PropertyFilters, &editorFactory};

}  // namespace

const com::IID& _PropertyFilter::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{377A9EBB-979B-434C-BDFE-16273D685CAF}"));
    return id;
}

const com::CLSID& PropertyFilter::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{EC90DF71-0363-4939-B18C-20CDC7E781F3}"));
    return id;
}

const com::InterfaceDescription& PropertyFilter::dispatchTable()
{
    using S = _PropertyFilter;
    static const auto table =
        com::InterfaceTable<S>(QStringLiteral("_PropertyFilter"))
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
            .method(QStringLiteral("Unload"), 12, &S::Unload, {com::optional(QStringLiteral("Save"), com::Variant::i4(kxUnloadSavePrompt))})
            .propput(QStringLiteral("Text"), 13, &S::putText)
            .propget(QStringLiteral("Text"), 13, &S::Text)
            .method(QStringLiteral("IncludesInterface"), 14, &S::IncludesInterface, {"InterfaceName"})
            .method(QStringLiteral("IncludesClass"), 15, &S::IncludesClass, {"InterfaceName", "ClassName"})
            .method(QStringLiteral("IncludesProperty"), 16, &S::IncludesProperty, {"InterfaceName", "ClassName", "PropertyName"})
            .method(QStringLiteral("Save"), 17, &S::Save)
            .propget(QStringLiteral("IsNew"), 18, &S::IsNew)
            .method(QStringLiteral("Compile"), 19, &S::Compile)
            .method(QStringLiteral("CreateReport"), 20, &S::CreateReport)
            .method(QStringLiteral("Interact"), 21, &S::Interact, {"hWndParent"});
    return table;
}

PropertyFilter::PropertyFilter() : m_core(kKind, static_cast<_PropertyFilter*>(this), static_cast<IPropertySheet*>(this)) {}
PropertyFilter::~PropertyFilter() = default;

void PropertyFilter::SetEditorFactory(FilterEditorFactory factory)
{
    editorFactory = std::move(factory);
}

KXLIB_CLASS(PropertyFilter, kNotCreatable)

}  // namespace kxlib
