#pragma once
// Stand-in for a document collection whose class is not built yet: its
// list is never loaded, it holds no document and tearing it down does
// nothing.

#include <Kxlib.h>
#include <documents/Documents.h>

#include <com/DispatchObject.h>

namespace kxlib {

struct _PendingCollection : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t DocumentCount() = 0;
};

class KXLIB_API PendingCollection : public com::DispatchObject<PendingCollection, _PendingCollection>,
                                    public IDocumentCollection {
public:
    static const com::InterfaceDescription& dispatchTable();

    int32_t DocumentCount() override { return 0; }

    bool AreLoaded() override { return false; }
    int32_t Count() override { return 0; }
    IDocument* Item(int32_t) override { return nullptr; }
    void Remove(int32_t, bool) override {}
    void TearDown() override {}
};

}  // namespace kxlib
