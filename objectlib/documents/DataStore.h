#pragma once
// The data-store folder tree: the root and one folder per document type,
// named by the type's plural name.
//
// Failure: a folder that cannot be created is skipped; nothing is raised.

#include <Kxlib.h>

#include <QString>
#include <QStringList>

namespace kxlib::Utility {

// The plural names of the six document types, in catalogue order; each is
// also the name of the type's folder.
KXLIB_API QStringList DocumentTypeFolders();

// Creates every level of Path after the file-system root (each failure is
// ignored and the next level tried), then the six type folders inside it.
// An empty Path creates nothing.
KXLIB_API void InitializeDataStore(const QString& Path);

// A folder of the user: 5 gives the documents folder (XDG), every other id
// the empty text.
KXLIB_API QString GetFolderPath(int32_t folderId);

}  // namespace kxlib::Utility
