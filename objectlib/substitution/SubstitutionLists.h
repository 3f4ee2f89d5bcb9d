#pragma once
// SubstitutionLists: the workspace's stored substitution lists, one global
// instance (a singleton). It lists the ".kxsl" files of the data store's
// folder "Substitution Lists" on first use, creates lists under free names,
// finds a list by name (case ignored) or by position in the ascending
// order of the names, keeps its keys in step with renames, and removes
// lists with their files.
//
// Failure behaviour: members promote errors with the context line
// "SubstitutionLists.<member>"; an error inside the listing leaves the
// lists found so far. A file whose name is no identifier is named in a
// message box and skipped; one that cannot be read as a list is logged
// (without an alert) and skipped.
//
// Concurrency: the user-interface thread only.

#include "SubstitutionList.h"

#include <documents/StoredDocuments.h>

namespace kxlib {

struct _SubstitutionLists : com::IDispatch {
    static const com::IID& iid();
    virtual com::ComPtr<_SubstitutionList> Add(const QString& PreferredName) = 0;
    virtual int32_t Count() = 0;
    // A 0-based position or a name; no object when there is none.
    virtual com::ComPtr<_SubstitutionList> Item(const com::Variant& Index) = 0;
    virtual void Remove(const com::Variant& Index, bool SendToRecycleBin) = 0;
};

class KXLIB_API SubstitutionLists : public com::DispatchObject<SubstitutionLists, _SubstitutionLists>,
                                    public IDocumentCollection {
public:
    SubstitutionLists();
    ~SubstitutionLists() override;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // The workspace's instance; null while there is none.
    static com::ComPtr<SubstitutionLists> Global();

    com::ComPtr<_SubstitutionList> Add(const QString& PreferredName) override;
    int32_t Count() override;
    com::ComPtr<_SubstitutionList> Item(const com::Variant& Index) override;
    void Remove(const com::Variant& Index, bool SendToRecycleBin) override;

    // Library-internal.
    void UpdateKey(const QString& OldName, const QString& NewName);

    // IDocumentCollection
    bool AreLoaded() override;
    IDocument* Item(int32_t index) override;
    void Remove(int32_t index, bool recycle) override;
    void TearDown() override;

private:
    Utility::StoredDocuments<SubstitutionList> m_lists{kxObjectTypeSubstitutionList,
                                                       QStringLiteral("OnSubstitutionListChanged")};
};

}  // namespace kxlib
