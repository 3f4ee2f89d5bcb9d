#pragma once
// The two views of documents that start-up, shut-down and the save-as dialog
// need. Every document class implements IDocument and every document
// collection IDocumentCollection, beside its own dual interface; the global
// procedures reach them from a singleton with dynamic_cast.
//
// Failure: members raise com::Error like their dual counterparts.
// Concurrency: user-interface thread only. Lifetime: the object that
// implements the view owns it; never delete through these pointers.

#include <Kxlib.h>

#include <QString>
#include <cstdint>

namespace kxlib {

// How unloading treats changed documents.
enum UnloadSaveConstants : int32_t {
    kxUnloadSaveNo = 0,      // unload without saving
    kxUnloadSaveYes = 1,     // save changed documents, then unload
    kxUnloadSavePrompt = 2,  // ask the user for each changed document
};

struct KXLIB_API IDocument {
    virtual ~IDocument();
    virtual QString Name() = 0;
    // Created since the program started and not saved since.
    virtual bool IsNew() = 0;
    // False when the document refuses (the user cancelled, or its pending
    // changes failed to commit).
    virtual bool Unload(int32_t save) = 0;
};

struct KXLIB_API IDocumentCollection {
    virtual ~IDocumentCollection();
    // Whether the collection has read its list of documents.
    virtual bool AreLoaded() = 0;
    virtual int32_t Count() = 0;
    // The document at the zero-based index; null when there is none.
    virtual IDocument* Item(int32_t index) = 0;
    // Takes the document at the index out of the collection; its file, where
    // there is one, goes to the recycle bin when recycle is set, else it is
    // deleted for good.
    virtual void Remove(int32_t index, bool recycle) = 0;
    // Releases every document and the list.
    virtual void TearDown() = 0;
};

}  // namespace kxlib
