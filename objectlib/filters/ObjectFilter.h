#pragma once
// ObjectFilter: a named object filter stored in the data store ("<Name>.kxof"
// in the folder "Object Filters"), or the unnamed filter a search compiles
// and evaluates. It says which objects of which collections of which
// projects take part in a search. The document side is FilterDocument, the
// language FilterLanguage.
//
// Failure behaviour, concurrency and lifetime: as FilterDocument.h states.
// Members promote errors with the context line "ObjectFilter.<member>".

#include "FilterDocumentObject.h"

namespace kxlib {

struct _ObjectFilter : _FilterDocument {
    static const com::IID& iid();
    virtual bool IncludesProject(const QString& ProjectName) = 0;
    virtual bool IncludesCollection(const QString& ProjectName, const QString& CollectionName) = 0;
    virtual bool IncludesObject(const QString& ProjectName, const QString& CollectionName,
                                const QString& ObjectName) = 0;
};

class KXLIB_API ObjectFilter : public FilterDocumentObject<ObjectFilter, _ObjectFilter> {
public:
    ObjectFilter();
    ~ObjectFilter() override;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    bool IncludesProject(const QString& ProjectName) override;
    bool IncludesCollection(const QString& ProjectName, const QString& CollectionName) override;
    bool IncludesObject(const QString& ProjectName, const QString& CollectionName, const QString& ObjectName) override;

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
