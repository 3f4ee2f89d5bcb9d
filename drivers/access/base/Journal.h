#pragma once
// The journal of the Access 97 build's error module: one entry appended to
// the journal file for each failed change of a macro wrapper's mode. The
// file is "journal.txt" in the user's home folder (the place this system
// keeps what the original wrote to "c:\journal.txt"), Windows-1252 text,
// opened, written and closed for each entry, created when missing.
//
// An entry is one line ended by CR LF (a text holding CR LF spans several):
// the calling thread's id right-aligned in nine characters, " - ",
// Project.Class.Method and, when Text is not empty, "." and Text.
//
// Failures: a file that cannot be opened or written raises 75 (path/file
// access error); the caller ignores it. A character outside Windows-1252
// is written as "?". Concurrency: any thread; entries of threads are told
// apart by their id.

#include <QString>

namespace zkhandler {

// The journal file's path.
QString JournalPath();
void WriteJournal(const QString& projectName, const QString& className, const QString& methodName,
                  const QString& text);

}  // namespace zkhandler
