#pragma once
// PropertyFilters: the workspace's stored property filters, one global instance (a
// singleton). It lists the ".kxpf" files of the data store's folder on
// first use, creates filters under free names, finds a filter by name (case
// ignored) or by position in the ascending order of the names, keeps its
// keys in step with renames, removes filters with their files, and resolves
// the named terms of filter texts.
//
// Failure behaviour: members promote errors with the context line
// "PropertyFilters.<member>"; an error inside the listing leaves the filters found
// so far. A file whose name is no identifier is named in a message box and
// skipped; one that cannot be read as a property filter is logged (without an
// alert) and skipped.
//
// Concurrency: the user-interface thread only.

#include "PropertyFilter.h"

#include "../workspace/StoredDocuments.h"

namespace kxlib {

struct _PropertyFilters : com::IDispatch {
    static const com::IID& iid();
    virtual com::ComPtr<_PropertyFilter> Add(const QString& PreferredName) = 0;
    virtual int32_t Count() = 0;
    // A 0-based position or a name; no object when there is none.
    virtual com::ComPtr<_PropertyFilter> Item(const com::Variant& Index) = 0;
    virtual void Remove(const com::Variant& Index, bool SendToRecycleBin) = 0;
};

class KXLIB_API PropertyFilters : public com::DispatchObject<PropertyFilters, _PropertyFilters>,
                          public IDocumentCollection,
                          public FilterCollection {
public:
    PropertyFilters();
    ~PropertyFilters() override;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // The workspace's instance; null while there is none.
    static com::ComPtr<PropertyFilters> Global();

    com::ComPtr<_PropertyFilter> Add(const QString& PreferredName) override;
    int32_t Count() override;
    com::ComPtr<_PropertyFilter> Item(const com::Variant& Index) override;
    void Remove(const com::Variant& Index, bool SendToRecycleBin) override;

    // Library-internal.
    void UpdateKey(const QString& OldName, const QString& NewName) override;
    FilterLanguage* findFilter(const QString& name) override;

    // IDocumentCollection
    bool AreLoaded() override;
    IDocument* Item(int32_t index) override;
    void Remove(int32_t index, bool recycle) override;
    void TearDown() override;

private:
    Utility::StoredDocuments<PropertyFilter> m_filters{kxObjectTypePropertyFilter, QStringLiteral("OnPropertyFilterChanged")};
};

}  // namespace kxlib
