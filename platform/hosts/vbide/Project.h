#pragma once
// A VB project as the IDE holds it: the components its .vbp lists, in that
// order, each over its file. The .vbp, .vbg and .vbw files are read, never
// written.
//
// Project files are outside input. A reference may be relative (with "..")
// or absolute; it must name a regular file, found without regard to case
// when the exact spelling is missing (one match only). A component whose
// file extension is not its kind's loads, but SaveAs refuses it (75).
// Loading fails with a LoadError naming the file and line; it writes
// nothing. Not thread-safe: a project belongs to one host instance.

#include "SourceFile.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace vbide {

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

class Project;

class Component {
public:
    ComponentType type = vbext_ct_StdModule;
    QString path;              // the file, absolute
    bool kindMatches = true;   // the extension is its kind's
    std::optional<SourceFile> source;  // for the kinds with source text
    bool openDesigner = false;
    Project* project = nullptr;
    // The side file its designer references (SideFile.h); empty path: none.
    QString sidePath;
    QByteArray sideBytes;     // as it is now
    QByteArray sideOriginal;  // as read or last saved

    QString name() const;
    QString designerId() const;
    bool isDirty() const { return (source && source->isDirty()) || sideBytes != sideOriginal; }
    // Renames (identifier rules, unique in the project without regard to
    // case; else 380).
    void rename(const QString& newName);
    // Writes the component to `path` (its own file when that is its
    // path) with its side file, both or neither (FilePairWriter): an
    // unchanged component at its own path is not rewritten.
    void saveAs(const QString& path);
};

class Project {
public:
    QString fileName;  // as the IDE was given it
    QString name;
    std::vector<std::unique_ptr<Component>> components;
    bool removed = false;

    // Loads a .vbp; `fileName` is what FileName reports. Throws LoadError.
    static std::unique_ptr<Project> load(const QString& path, const QString& fileName);
    // The projects a .vbp or .vbg names, with their FileName: for a group,
    // its folder joined with each entry. Throws LoadError.
    static std::vector<std::pair<QString, QString>> projectFiles(const QString& path);

    Component* find(const QString& name) const;
};

// Resolves a reference of a project file against `folder` (rules above);
// empty when there is no such regular file or the name is ambiguous.
QString resolveReference(const QString& folder, const QString& reference);

}  // namespace vbide
