#pragma once
// A component of a VB project: its kind, its file, and for the kinds with
// source text the parsed file and the side file its designer references.
// Belongs to one host instance; not thread-safe.

#include "SourceFile.h"

#include <QString>
#include <optional>

namespace vbide {

class Project;

enum ComponentType : int32_t {
    vbext_ct_StdModule = 1,
    vbext_ct_ClassModule = 2,
    vbext_ct_MSForm = 3,
    vbext_ct_ResFile = 4,
    vbext_ct_VBForm = 5,
    vbext_ct_VBMDIForm = 6,
    vbext_ct_PropPage = 7,
    vbext_ct_UserControl = 8,
    vbext_ct_DocObject = 9,
    vbext_ct_RelatedDocument = 10,
    vbext_ct_ActiveXDesigner = 11,
};

class Component {
public:
    ComponentType type = vbext_ct_StdModule;
    QString path;              // the file, absolute
    bool kindMatches = true;   // the extension is its kind's
    std::optional<SourceFile> source;  // for the kinds with source text
    bool openDesigner = false;
    // Test switch: VBComponent.Designer raises 5, as the IDE does for a
    // designer it cannot load.
    bool designerFails = false;
    Project* project = nullptr;
    // The side file its designer references (SideFile.h); empty path: none.
    QString sidePath;
    QByteArray sideBytes;     // as it is now
    QByteArray sideOriginal;  // as read or last saved
    // The source and side file as they were loaded: a property written back
    // to its value then gets back the bytes it had there.
    std::shared_ptr<const SourceFile> loadedSource;
    QByteArray loadedSide;
    // Why its designer could not be read (an offset outside its side
    // file), as the IDE says it; empty when it loaded. Such a component is
    // listed, but a lookup by its name raises this text (31037).
    QString loadError;
    // The bytes of its file as last read or written here: a save over a
    // file that someone else changed since is refused (75), as VB asks
    // before it overwrites a file changed outside it.
    QByteArray diskSource;
    // The name its file holds (as last read or written here): the project
    // file's Startup line names a form by it.
    QString diskName;

    QString name() const;
    QString designerId() const;
    // A component that was never saved (no file yet) has unsaved changes.
    bool isDirty() const
    {
        return (source && (source->isDirty() || path.isEmpty())) || sideBytes != sideOriginal;
    }
    // Renames (identifier rules, unique in the project without regard to
    // case; else 380). A user control placed on designers of the projects
    // loaded here is not renamed (380 naming them): their Begin lines name
    // its class by this name, and they would no longer load as they were.
    void rename(const QString& newName);
    // Writes the component to `path` (its own file when that is its
    // path) with its side file, both or neither (FilePairWriter): an
    // unchanged component at its own path is not rewritten. A form that
    // the project starts with and that was renamed takes the project
    // file's Startup line along, in the same write. The files are compared
    // and written under FilePairWriter::Lock, so that another process's
    // save can come only before the compare or after the write: its own
    // file, side file or project file changed on disk since it was read or
    // saved here: 75 naming the file, nothing written.
    void saveAs(const QString& path);
};

}  // namespace vbide
