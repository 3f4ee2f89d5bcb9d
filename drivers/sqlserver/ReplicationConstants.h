#pragma once
// The replication enumerations of the driver's type library, shared by the
// transactional and the merge publication classes: the kind of a
// publication, the form of its snapshot files and the command an article
// runs on the subscriber before its table is made. Each has its words as
// the server's system procedures take them; a value outside the
// enumeration raises -32753 ("Invalid case selector (<value>).") from the
// word functions, before anything is sent.
//
// Concurrency: plain functions of their arguments.

#include <com/TypeLibBuilder.h>

#include <QString>

#include <cstdint>

namespace kxsq70 {

enum PublicationTypeConstants : int32_t {
    PublicationType_Snapshot = 0,
    PublicationType_Transactional = 1,
    PublicationType_Merge = 2,
};
constexpr const char* automationTypeName(PublicationTypeConstants) { return "PublicationTypeConstants"; }

enum SnapshotFormatConstants : int32_t {
    SnapshotFormat_Native = 0,
    SnapshotFormat_Char = 1,
};
constexpr const char* automationTypeName(SnapshotFormatConstants) { return "SnapshotFormatConstants"; }

enum PreCreationCommandConstants : int32_t {
    PreCreationCommand_None = 0,
    PreCreationCommand_Drop = 1,
    PreCreationCommand_Delete = 2,
    PreCreationCommand_Truncate = 3,
};
constexpr const char* automationTypeName(PreCreationCommandConstants) { return "PreCreationCommandConstants"; }

// "native" or "char"; -32753 for another value.
QString snapshotFormatWord(SnapshotFormatConstants format);
// "none", "drop", "delete" or "truncate"; -32753 for another value.
QString preCreationCommandWord(PreCreationCommandConstants command);

// The three enumerations, for the type library (before the interfaces that
// name them).
void addReplicationConstantTypes(com::TypeLibBuilder& builder);

}  // namespace kxsq70
