#include "PropertyFilter.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "../basics/WorkspaceServices.h"

namespace kxlib {

namespace {

FilterEditorFactory& editorFactory()
{
    return WorkspaceServices::Current().get<PropertyFilter::EditorSlot>();
}

FilterReportFactory& reportFactory()
{
    return WorkspaceServices::Current().get<PropertyFilter::ReportSlot>();
}

const FilterDocumentKind kKind{FilterLanguage::PropertyFilter, kxObjectTypePropertyFilter, QStringLiteral("PropertyFilter"),
                               QStringLiteral("OnPropertyFilterChanged"), QStringLiteral("property filter"),
                               QStringLiteral("Property Filter"), Utility::Singleton::PropertyFilters, editorFactory,
                               reportFactory};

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
            .method(QStringLiteral("Unload"), 11, &S::Unload, {com::optional(QStringLiteral("Save"), com::Variant::i4(kxUnloadSavePrompt))})
            .propput(QStringLiteral("Text"), 12, &S::putText)
            .propget(QStringLiteral("Text"), 12, &S::Text)
            .method(QStringLiteral("IncludesInterface"), 13, &S::IncludesInterface, {"InterfaceName"})
            .method(QStringLiteral("IncludesClass"), 14, &S::IncludesClass, {"InterfaceName", "ClassName"})
            .method(QStringLiteral("IncludesProperty"), 15, &S::IncludesProperty, {"InterfaceName", "ClassName", "PropertyName"})
            .method(QStringLiteral("Save"), 16, &S::Save)
            .propget(QStringLiteral("IsNew"), 17, &S::IsNew)
            .method(QStringLiteral("Compile"), 18, &S::Compile)
            .method(QStringLiteral("CreateReport"), 19, &S::CreateReport)
            .method(QStringLiteral("Interact"), 20, &S::Interact, {"hWndParent"});
    return table;
}

PropertyFilter::PropertyFilter() : FilterDocumentObject(kKind) {}
PropertyFilter::~PropertyFilter() = default;

bool PropertyFilter::IncludesInterface(const QString& InterfaceName)
{
    return m_core.Includes(1, InterfaceName);
}

bool PropertyFilter::IncludesClass(const QString& InterfaceName, const QString& ClassName)
{
    return m_core.Includes(2, InterfaceName, ClassName);
}

bool PropertyFilter::IncludesProperty(const QString& InterfaceName, const QString& ClassName, const QString& PropertyName)
{
    return m_core.Includes(3, InterfaceName, ClassName, PropertyName);
}

KXLIB_CLASS(PropertyFilter, kNotCreatable)

}  // namespace kxlib
