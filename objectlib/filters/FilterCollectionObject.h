#pragma once
// FilterCollectionObject<Derived, Interface, Filter>: the workspace
// collection of one kind of stored filter, shared by ObjectFilters and
// PropertyFilters. It lists the kind's files of the data store on first
// use, creates filters under free names, finds a filter by name (case
// ignored) or by position in the ascending order of the names, keeps its
// keys in step with renames, removes filters with their files, and resolves
// the named terms of filter texts (FilterCollection).
//
// Derived provides classId(), interfaceName() ("_ObjectFilters"),
// className() ("ObjectFilters"), and its Singleton row and document type
// through the constructor.
//
// Failure behaviour: members promote errors with the context line
// "<className>.<member>"; an error inside the listing leaves the filters
// found so far. A file whose name is no identifier is named in a message box
// and skipped; one that cannot be read as a filter of the kind is logged
// (without an alert) and skipped.
//
// Concurrency: the user-interface thread only.

#include "FilterDocument.h"

#include <TypeLibrary.h>
#include <documents/StoredDocuments.h>

#include <zkhandler.h>

namespace kxlib {

template <class Derived, class Interface, class Filter>
class FilterCollectionObject : public com::DispatchObject<Derived, Interface>,
                               public IDocumentCollection,
                               public FilterCollection {
public:
    using FilterInterface = typename Interface::FilterInterface;

    static const com::InterfaceDescription& dispatchTable()
    {
        using S = Interface;
        static const auto table =
            com::InterfaceTable<S>(Derived::interfaceName())
                .library(&typeLibrary)
                .method(QStringLiteral("Add"), 1, &S::Add,
                        {com::optional(QStringLiteral("PreferredName"), com::Variant(QString()))})
                .propget(QStringLiteral("Count"), 2, &S::Count)
                .method(QStringLiteral("Item"), 0, &S::Item, {"Index"})
                .method(QStringLiteral("Remove"), 4, &S::Remove,
                        {"Index", com::optional(QStringLiteral("SendToRecycleBin"), com::Variant(true))});
        return table;
    }

    com::ComPtr<FilterInterface> Add(const QString& PreferredName) override
    {
        return guard(u"Add", [&] { return com::ComPtr<FilterInterface>(m_filters.add(PreferredName)); });
    }
    int32_t Count() override
    {
        return guard(u"Count", [&] { return m_filters.count(); });
    }
    com::ComPtr<FilterInterface> Item(const com::Variant& Index) override
    {
        return guard(u"Item", [&] { return com::ComPtr<FilterInterface>(m_filters.item(Index)); });
    }
    void Remove(const com::Variant& Index, bool SendToRecycleBin) override
    {
        guard(u"Remove", [&] { m_filters.remove(Index, SendToRecycleBin); });
    }

    // Library-internal. The filters are keyed by their own names: the
    // renamed filter already carries its new one, so only its place changes.
    void UpdateKey(const QString&, const QString&) override
    {
        guard(u"UpdateKey", [&] { m_filters.rekey(); });
    }
    FilterLanguage* findFilter(const QString& name) override
    {
        return guard(u"Item", [&]() -> FilterLanguage* {
            auto filter = m_filters.item(com::Variant(name));
            return filter ? &filter->language() : nullptr;
        });
    }

    // IDocumentCollection
    bool AreLoaded() override { return m_filters.loaded(); }
    IDocument* Item(int32_t index) override { return m_filters.loadedAt(index); }
    void Remove(int32_t index, bool recycle) override { Remove(com::Variant(index), recycle); }
    void TearDown() override
    {
        guard(u"TearDown", [&] { m_filters.tearDown(); });
    }

protected:
    FilterCollectionObject(ObjectTypeConstants type, const QString& notification) : m_filters(type, notification) {}

private:
    template <class F>
    auto guard(QStringView procedure, F&& f)
    {
        return zkhandler::guard(Derived::className(), procedure, std::forward<F>(f));
    }

    Utility::StoredDocuments<Filter> m_filters;
};

}  // namespace kxlib
