#pragma once
// PropertyFilter: a named property filter stored in the data store
// ("<Name>.kxpf" in the folder "Property Filters"), or the unnamed filter a
// search compiles and evaluates. It says which properties of which classes
// of which interfaces a search looks at. The document side is
// FilterDocument, the language FilterLanguage.
//
// Failure behaviour, concurrency and lifetime: as FilterDocument.h states.
// Members promote errors with the context line "PropertyFilter.<member>".

#include "FilterDocumentObject.h"

namespace kxlib {

struct _PropertyFilter : _FilterDocument {
    static const com::IID& iid();
    virtual bool IncludesInterface(const QString& InterfaceName) = 0;
    virtual bool IncludesClass(const QString& InterfaceName, const QString& ClassName) = 0;
    virtual bool IncludesProperty(const QString& InterfaceName, const QString& ClassName,
                                  const QString& PropertyName) = 0;
};

class KXLIB_API PropertyFilter : public FilterDocumentObject<PropertyFilter, _PropertyFilter> {
public:
    PropertyFilter();
    ~PropertyFilter() override;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    bool IncludesInterface(const QString& InterfaceName) override;
    bool IncludesClass(const QString& InterfaceName, const QString& ClassName) override;
    bool IncludesProperty(const QString& InterfaceName, const QString& ClassName, const QString& PropertyName) override;

    // The slot of the workspace's service root that holds the editor's
    // factory (the windows state it); none: Interact raises -32750.
    struct EditorSlot {
        using Value = FilterEditorFactory;
    };
    // The slot that holds the report's factory (the reports state it);
    // none: CreateReport raises -32750.
    struct ReportSlot {
        using Value = FilterReportFactory;
    };
};

}  // namespace kxlib
