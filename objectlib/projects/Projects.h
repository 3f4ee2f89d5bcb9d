#pragma once
// Projects: the workspace's collection of project documents, one per
// process. It lists the project folder lazily (headers only), keyed by name
// without regard to case in ascending order; creates new projects under a
// free, valid name and saves them at once; removes a project with its file;
// deactivates every loaded project before a search or a write.
//
// Failure behaviour: a file whose name is not an identifier is reported
// with a message and skipped; a file whose header does not load is skipped
// silently (its problem stays in the log). Other errors are promoted; an
// error while listing keeps the projects read so far.
// Concurrency: user-interface thread only. Lifetime: from start-up to the
// workspace's release; TearDown tears every project down.

#include "ProjectInterfaces.h"

#include <Kxlib.h>
#include <documents/Documents.h>

#include <com/Variant.h>
#include <support/Collection.h>

#include <QString>

namespace kxlib {

class Project;

class KXLIB_API Projects : public com::DispatchObject<Projects, _Projects>, public IDocumentCollection {
public:
    using DualInterface = _Projects;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    Projects();
    ~Projects() override;

    com::ComPtr<Project> Add(const QString& platformName, const QString& preferredName = {});
    int32_t Count() override;
    // A name (case ignored) or a 0-based position; null when none.
    com::ComPtr<Project> Item(const com::Variant& index);
    void Remove(const com::Variant& index, bool sendToRecycleBin) override;
    void Deactivate() override;
    com::ComPtr<com::IDispatch> dispAdd(const QString& platformName, const QString& preferredName) override;
    com::ComPtr<com::IDispatch> dispItem(const com::Variant& index) override;

    // Library-internal.
    bool AreLoaded() override;
    void TearDown() override;
    void UpdateKey(const QString& oldName, const QString& newName);

    // IDocumentCollection
    IDocument* Item(int32_t index) override;
    void Remove(int32_t index, bool recycle) override;

private:
    void load();
    bool isFree(const QString& candidate);

    com::ComPtr<zkcom::IKXCollection> m_items;
    int32_t m_nameCounter = 0;
};

// The workspace's Projects (its singleton row, created on first use).
KXLIB_API com::ComPtr<Projects> WorkspaceProjects();

}  // namespace kxlib
