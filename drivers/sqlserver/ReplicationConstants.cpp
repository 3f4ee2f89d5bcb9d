#include "ReplicationConstants.h"

#include "Build.h"

#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

QString snapshotFormatWord(SnapshotFormatConstants format)
{
    switch (format) {
    case SnapshotFormat_Native: return u"native"_s;
    case SnapshotFormat_Char: return u"char"_s;
    }
    zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(format));
}

QString preCreationCommandWord(PreCreationCommandConstants command)
{
    switch (command) {
    case PreCreationCommand_None: return u"none"_s;
    case PreCreationCommand_Drop: return u"drop"_s;
    case PreCreationCommand_Delete: return u"delete"_s;
    case PreCreationCommand_Truncate: return u"truncate"_s;
    }
    zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(command));
}

void addReplicationConstantTypes(com::TypeLibBuilder& b)
{
    com::TypeBuilder& types = b.addEnum(u"PublicationTypeConstants"_s, guidOf(kReplicationEnums.publicationType));
    types.constant(u"PublicationType_Snapshot"_s, com::Variant::i4(PublicationType_Snapshot))
        .constant(u"PublicationType_Transactional"_s, com::Variant::i4(PublicationType_Transactional));
    // SQL Server 6.5 has no merge replication.
    if constexpr (!k65) types.constant(u"PublicationType_Merge"_s, com::Variant::i4(PublicationType_Merge));
    b.addEnum(u"SnapshotFormatConstants"_s, guidOf(kReplicationEnums.snapshotFormat))
        .constant(u"SnapshotFormat_Native"_s, com::Variant::i4(SnapshotFormat_Native))
        .constant(u"SnapshotFormat_Char"_s, com::Variant::i4(SnapshotFormat_Char));
    b.addEnum(u"PreCreationCommandConstants"_s, guidOf(kReplicationEnums.preCreationCommand))
        .constant(u"PreCreationCommand_None"_s, com::Variant::i4(PreCreationCommand_None))
        .constant(u"PreCreationCommand_Drop"_s, com::Variant::i4(PreCreationCommand_Drop))
        .constant(u"PreCreationCommand_Delete"_s, com::Variant::i4(PreCreationCommand_Delete))
        .constant(u"PreCreationCommand_Truncate"_s, com::Variant::i4(PreCreationCommand_Truncate));
}

}  // namespace kxsq70
