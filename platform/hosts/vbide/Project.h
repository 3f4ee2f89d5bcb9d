#pragma once
// A VB project as the IDE holds it: the components its .vbp lists, in that
// order, each over its file. The .vbg and .vbw files are read, never
// written; the .vbp is written only when its startup form is saved under a
// new name (its Startup line follows, Component::saveAs).
//
// Project files are outside input. A reference may be relative (with "..")
// or absolute; it must name a regular file, found without regard to case
// when the exact spelling is missing (one match only). A component whose
// file extension is not its kind's loads, but SaveAs refuses it (75).
// A related document (RelatedDoc=) that is not there is left out, as VB
// opens such a project. A designer whose side file is missing or does not
// hold its records is listed but refused alone (Component::loadError).
// Loading fails with a LoadError naming the file and line; it writes
// nothing. Not thread-safe: a project belongs to one host instance.

#include "os/FileNames.h"
#include "Component.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace vbide {

class Project {
public:
    QString fileName;  // as the IDE was given it
    QString name;
    std::vector<std::unique_ptr<Component>> components;
    bool removed = false;
    // The .vbp (absolute; empty for a project never saved) and its bytes as
    // read or last written here.
    QString path;
    QByteArray fileBytes;
    // The Startup name as the .vbp held it when loaded: a rename back gives
    // back its spelling.
    QString loadedStartup;
    // The projects of the IDE this one was loaded into (null: this alone).
    const std::vector<std::unique_ptr<Project>>* loadedWith = nullptr;

    // Loads a .vbp; `fileName` is what FileName reports. Throws LoadError.
    static std::unique_ptr<Project> load(const QString& path, const QString& fileName);
    // The projects a .vbp or .vbg names, with their FileName: for a group,
    // its folder joined with each entry. Throws LoadError.
    static std::vector<std::pair<QString, QString>> projectFiles(const QString& path);

    Component* find(const QString& name) const;
    // This project and those loaded with it.
    std::vector<const Project*> siblings() const;
    // The .vbp's bytes with its Startup line naming `newName` where it
    // names `oldName` (without regard to case); nullopt when it names
    // another object, or the names are equal. The rest is kept byte for
    // byte, the quotes included.
    std::optional<QByteArray> startupRenamed(const QString& oldName, const QString& newName) const;
};

// Resolves a reference of a project file against `folder` (rules above);
// empty when there is no such regular file or the name is ambiguous.
using os::resolveReference;

}  // namespace vbide
