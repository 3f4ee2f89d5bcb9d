#pragma once
// The modal wizards and builders of the workspace as the windows call them.
// Each answers whether the user confirmed; the workspace installs the
// global instances (documents/Singletons.h), and until a wizard's window is
// built its row answers as a user who cancelled at once.
//
// Header-only. Failure: members raise com::Error by the library's error
// convention. Concurrency: the user-interface thread only.

#include <com/DispatchObject.h>
#include <contracts/ErrorInterfaces.h>

#include <QString>

namespace kxlib {

// The live-update wizard: true when it closed after a download.
struct _LiveUpdateWizard : com::IDispatch {
    KXLIB_DECLARE_IID("{6E2D9A41-0C3B-4B7E-9F15-8A4D2C61E7B3}")
    virtual bool Interact() = 0;
};

// The object-filter builder: starts from `text`, offers every object
// filter except the one named `filterName`; true with the built text in
// `text` when the user confirms, else false with `text` unchanged.
struct _ObjectFilterBuilder : com::IDispatch {
    KXLIB_DECLARE_IID("{0B7C5E93-2A6F-4D18-B3C4-7E9A1D05F268}")
    virtual bool Interact(const QString& filterName, QString& text) = 0;
};

// The property-filter builder: the same for property filters.
struct _PropertyFilterBuilder : com::IDispatch {
    KXLIB_DECLARE_IID("{C85F21A7-94D0-4E3B-A6C2-3F1B7D8E0594}")
    virtual bool Interact(const QString& filterName, QString& text) = 0;
};

// The selective search wizard owned by hWndParent: the new search (a
// Search object), or null when the user cancels; and the keeper of its
// remembered choices (the checked projects and object types, each a list
// of names joined by ";"), stored by Save and read again by Reload.
struct _SelectiveSearchWizard : com::IDispatch {
    KXLIB_DECLARE_IID("{3A90D6B2-5E17-4F8C-8D43-B21C6E7F9A05}")
    virtual com::ComPtr<com::IDispatch> Interact(int32_t hWndParent) = 0;
    virtual void Reload() = 0;
    virtual void Save() = 0;
    virtual QString SelProjects() = 0;
    virtual void putSelProjects(const QString& value) = 0;
    virtual QString SelCollections() = 0;
    virtual void putSelCollections(const QString& value) = 0;
    // A MatchTypeConstants value.
    virtual void putTextMatching(int32_t value) = 0;
    virtual int32_t TextMatching() = 0;
};

}  // namespace kxlib
