#pragma once
// Searches: the workspace's stored searches, one global instance (a
// singleton). It lists the ".kxs" files of the data store's folder
// "Searches" on first use (headers only), creates searches under free names
// with the criteria of the user's options, finds a search by name (case
// ignored) or by position in the ascending order of the names, keeps its
// order in step with renames, and removes searches with their files. No
// member touches a project or a host.
//
// Failure behaviour: members promote errors with the context line
// "Searches.<member>"; an error inside the listing leaves the searches
// found so far. A file whose name is no identifier is named in a message
// box ("Search name '<name>' is not a valid identifier.") and skipped; one
// whose header cannot be read is logged (without an alert) and skipped.
//
// Concurrency: the user-interface thread only.

#include "Search.h"

#include <documents/StoredDocuments.h>

namespace kxlib {

struct _Searches : com::IDispatch {
    static const com::IID& iid();
    virtual com::ComPtr<_Search> Add(const QString& PreferredName) = 0;
    virtual int32_t Count() = 0;
    // A 0-based position or a name; no object when there is none.
    virtual com::ComPtr<_Search> Item(const com::Variant& Index) = 0;
    virtual void Remove(const com::Variant& Index, bool SendToRecycleBin) = 0;
};

class KXLIB_API Searches : public com::DispatchObject<Searches, _Searches>, public IDocumentCollection {
public:
    Searches();
    ~Searches() override;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // The workspace's instance; null while there is none.
    static com::ComPtr<Searches> Global();

    com::ComPtr<_Search> Add(const QString& PreferredName) override;
    int32_t Count() override;
    com::ComPtr<_Search> Item(const com::Variant& Index) override;
    void Remove(const com::Variant& Index, bool SendToRecycleBin) override;

    // C++ forms with the class.
    com::ComPtr<Search> AddSearch(const QString& preferredName = {});
    com::ComPtr<Search> ItemSearch(const com::Variant& index);

    // Library-internal.
    void UpdateKey(const QString& OldName, const QString& NewName);

    // IDocumentCollection
    bool AreLoaded() override;
    IDocument* Item(int32_t index) override;
    void Remove(int32_t index, bool recycle) override;
    void TearDown() override;

private:
    Utility::StoredDocuments<Search> m_searches{kxObjectTypeSearch, QStringLiteral("OnSearchChanged")};
};

}  // namespace kxlib
