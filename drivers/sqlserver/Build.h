#pragma once
// The facts of this build of the SQL Server driver: the project name (type
// library, ProgID prefix, context lines), the ids of its classes and the
// texts that name the server version. The sources compile once per build,
// each reading kBuild: KXSQ_BUILD 70 (the default) makes the SQL Server 7
// driver kxsq7040, KXSQ_BUILD 65 the SQL Server 6.5 driver kxsq6540 out of
// the same files (with the 6.5 forms of the classes in v65/ in place of
// theirs). The 6.5 build's compiler line also renames the namespace kxsq70
// to kxsq65, so that both cores can be linked into one program.
//
// Class and interface ids: the lists below are the SQL Server 7 build's.
// The 6.5 build's ids are made from them (a name-based id, under the 6.5
// library id, of the 7 build's text), so they are fixed once and differ
// from the 7 ones, and both builds register side by side; a class added to
// the lists gets its 6.5 id without a second entry.

#include <com/Types.h>

#include <QString>
#include <QUuid>

#include <cstdint>

#ifndef KXSQ_BUILD
#define KXSQ_BUILD 70
#endif

namespace kxsq70 {

// True in the SQL Server 6.5 build.
inline constexpr bool k65 = KXSQ_BUILD == 65;

// Class id and default interface id of one class of the type library.
struct ClassIds {
    const char16_t* clsid;
    const char16_t* iid;
};

// The texts and sizes of the driver's two dialogs, the project parameters
// dialog and the login dialog, and the server version they expect. Sizes
// are the windows' outer sizes in twips.
struct DialogFacts {
    const char16_t* parametersCaption;  // "SQL Server 7 Project Parameters"
    int parametersWidth, parametersHeight;
    const char16_t* loginCaption;       // "SQL Server 7 Login"
    int loginWidth, loginHeight;
    // The start of the version line (@@VERSION's first line) of a server of
    // this release, compared case-blind over its whole length.
    const char16_t* versionLinePrefix;
    const char16_t* incompatibleTitle;
    const char16_t* incompatibleSupports;  // the warning's first sentence
    const char16_t* timeoutRefused;
};

inline constexpr DialogFacts kDialogs{
    k65 ? u"SQL Server 6.5 Project Parameters" : u"SQL Server 7 Project Parameters",
    4632,
    k65 ? 4320 : 4284,
    k65 ? u"SQL Server 6.5 Login" : u"SQL Server 7 Login",
    k65 ? 3468 : 3456,
    2772,
    k65 ? u"Microsoft SQL Server  6.50" : u"Microsoft SQL Server  7.00",
    u"Incompatible Database Server",
    k65 ? u"This Kestrix interface supports Microsoft SQL Server 6.5."
        : u"This Kestrix interface supports Microsoft SQL Server 7.0.",
    u"Please enter a login timeout between 1 and 60 seconds.",
};

struct BuildFacts {
    const char16_t* project;      // "kxsq70"
    const char16_t* deliverable;  // the plug-in's name, "kxsq7040"
    const char16_t* versionDescription;
    const char16_t* libraryId;
    const char16_t* serverVersion;  // as the problem texts name the server: "7.0"
    // The class name the system-requirements problem gives the error module
    // and the profiler, and the task it names.
    const char16_t* requirementsContext;  // "prbVerifySystemRequirements"
    const char16_t* requirementsTask;     // "VerifySystemRequirements(kxsq70.dll)"
    // The delimiters of a name that is not a regular identifier: "[" and "]"
    // (a "]" inside doubled), or a double quote on each side (doubled inside).
    char16_t openQuote, closeQuote;
    // Where the ODBC vendor offers its data-access components for download
    // (named by the problem of a missing ODBC installation).
    const char16_t* dataAccessSite;
    ClassIds driver;
    ClassIds verifySystemRequirements, openConnection, openDatabase, slowConnection;
    ClassIds projectClass;
    // The schema-object collections and their objects.
    ClassIds tables, storedProcedures, views, rules, defaults, userDefinedDatatypes, extendedProcedures;
    ClassIds table, storedProcedure, view, rule, defaultObject, userDefinedDatatype, extendedProcedure;
    // The publications and the collections of a table's parts.
    ClassIds publications, checks, columns, indexes, relationships, triggers;
    // The items of a table's columns and checks.
    ClassIds column, check;
    const char16_t* dataTypeConstants;
    // The items of a table's indexes, foreign keys and triggers.
    ClassIds index, relationship, trigger;
    // The merge publication and the lists and items below it.
    ClassIds mergePublication, mergeArticles, mergeArticle, mergeSubsetFilters, mergeSubsetFilter;
    // A transactional or snapshot publication and its articles.
    ClassIds publication, articles, article;
    // The problem of a replacement run whose renames were saved while texts
    // that name the old names were not.
    ClassIds renameIncomplete;
};

// The bitmap resources of the driver library (16 by 16 on magenta): the
// object lists name them by number. The 6.5 build has no merge picture, so
// its ids above 3 are one lower.
enum BitmapIds : int {
    kBitmapUserDefinedDatatype = 2,
    kBitmapDefault = 3,
    kBitmapMergePublication = k65 ? 0 : 4,  // none in the 6.5 build
    kBitmapRule = k65 ? 4 : 5,
    kBitmapSnapshotPublication = k65 ? 5 : 6,
    kBitmapProcedure = k65 ? 6 : 7,
    kBitmapTable = k65 ? 7 : 8,
    kBitmapTransactionalPublication = k65 ? 8 : 9,
    kBitmapView = k65 ? 9 : 10,
};

inline constexpr BuildFacts kBuild{
    k65 ? u"kxsq65" : u"kxsq70",
    k65 ? u"kxsq6540" : u"kxsq7040",
    k65 ? u"Kestrix 4.0 Driver for SQL Server 6.5" : u"Kestrix 4.0 Driver for SQL Server 7",
    k65 ? u"{EB4DB53B-ADEE-43A4-BB67-62E77F8D8EDB}" : u"{7AAE2B0D-956F-4BA8-B665-394BB70EB819}",
    k65 ? u"6.5" : u"7.0",
    k65 ? u"ErrCheckSystemRequirements" : u"prbVerifySystemRequirements",
    k65 ? u"CheckSystemRequirements(kxsq65.dll)" : u"VerifySystemRequirements(kxsq70.dll)",
    k65 ? u'"' : u'[',
    k65 ? u'"' : u']',
    u"https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server",
    {u"{55A9BAF8-5BB6-466A-B183-DEA8F0B1BA4F}", u"{B103850E-E822-4CAF-8E20-5300434619E7}"},
    {u"{394DFDFD-969B-4D9B-BC98-A688C40E4F5A}", u"{D87968BE-D8CD-466F-AAF6-86300E1A6E0A}"},
    {u"{0A0C84CA-B64F-4718-9B4B-46D7689ED3CE}", u"{C110AE39-DF4C-4802-896D-AED22B25E6A6}"},
    {u"{6785626E-23A0-416D-83FA-6E39EA0C5F2E}", u"{D84B2564-FBDF-4F5E-94A5-6FA207F76EAB}"},
    {u"{BFD75768-0706-4AB4-9C92-B90A0C510520}", u"{102503E8-2A8A-4C94-8936-68AC79374777}"},
    {u"{DD3BC067-8125-49BA-BBEB-D5337460C72B}", u"{8ED454F1-1A11-4AB1-8456-8BCC019788E3}"},
    {u"{20C00517-EAD2-451F-B411-C0A574CD7591}", u"{97DA0986-DE73-4386-9D4C-D418145D384F}"},
    {u"{2F96C2F9-68D7-4218-BFD8-6D56AB749934}", u"{D0F3A550-96BE-4DC5-A95E-E504DA9B0FAE}"},
    {u"{A3BF996C-F992-459D-ADB0-3C889E4E6A8A}", u"{E4D23FFA-C948-4FB3-B16F-16CA6663CD7F}"},
    {u"{4F7F8C7B-9811-4543-85A6-752D0972567D}", u"{32A85849-FCB4-4817-A14F-B8FEF3EA1088}"},
    {u"{1597A474-4C94-4243-AC6C-F98D24E3ED3D}", u"{74A5F3DD-37AB-48E8-9997-2A8CC0CA1B21}"},
    {u"{3DDF8C48-C344-4846-AE03-EC3EACD66FFC}", u"{14EF8824-88BE-4EA0-9D8C-AD8144F56A38}"},
    {u"{CDF00E33-4AA9-471A-B4F0-55FE870F5E24}", u"{81961869-EAB6-4CCE-BDA7-6253DAF4979B}"},
    {u"{FE103DCA-204B-4DD8-AA4D-167A6A655103}", u"{CFD916A6-8E1A-4B8C-9E6C-4E3AF3729D59}"},
    {u"{2E04E6B5-C6AD-488D-8DB5-363352EEA71B}", u"{90A159BF-4994-426E-9E1A-160FAE620758}"},
    {u"{CE4E88DD-259C-481B-864C-D2D29E8F631A}", u"{1535BCC3-F79E-40DA-A4FA-51AAC3231D05}"},
    {u"{C5075271-77C3-405A-9EE9-737F0F0FC227}", u"{96DB81C5-C138-4AEF-9C65-4D3011BE687A}"},
    {u"{7767B199-7FC5-479B-BD18-A70E78F9F964}", u"{C87F7820-83B7-4975-9BF0-C02E0CCAC263}"},
    {u"{CCA92114-CBB7-4E72-8A8F-4F3103E93282}", u"{F123637F-9F82-4DAB-8B74-F2EB9406A392}"},
    {u"{8CCFE7D8-D768-4B8D-8280-6C7B7E0F1F4F}", u"{73718ABD-AF32-4A6A-BCD3-889E21AA2A4A}"},
    {u"{EF495420-0DB4-48EC-93C7-6FC79C5B1B7A}", u"{CEA5348B-E512-4255-A651-5065017858B2}"},
    {u"{1CB50D36-1B31-4181-9547-B4AB20F5C2F8}", u"{0F3541CE-C02C-4FF5-8E6D-CC120BB5CA4E}"},
    {u"{55FCF6CE-1236-4741-A72B-3EA3E8A7B54D}", u"{345F0712-7E7D-4349-BFF2-0FD89F85FEB3}"},
    {u"{959E5E0F-E3F9-4CD5-85F0-89370D2F4A34}", u"{501AD63D-68CF-47F4-AE98-7ADEE9B95FB5}"},
    {u"{34DBE517-2DE4-4989-80C2-4D804B0AFFD0}", u"{BE7512DF-BD13-42F2-B948-5A69C0AD37D7}"},
    {u"{E23129CE-AFCF-4332-A6BE-EBA8F124243A}", u"{26DF81B2-F010-47F3-803F-0DA7F784C8D6}"},
    {u"{EE5B40B8-2D5A-46D6-9683-B79C2DF50FB3}", u"{E111B29A-2990-43C1-8D8D-5C09D35E2C08}"},
    {u"{26B87D9F-4F7F-4B19-A38C-DDB374243B72}", u"{969ECD42-0AB6-4782-83EF-3AAD9B59B801}"},
    u"{75D5AD9A-8E03-4232-8AE5-9281C466A461}",
    {u"{BAB418FD-BBD2-4EA4-A842-FB46CA94446F}", u"{67BECF48-D66A-4CB0-ACAA-EC6F8AF92982}"},
    {u"{A81AE800-3528-4054-9323-EC4CA620CDBA}", u"{6B6C0B37-94BA-4E2A-99E0-522A28D99BE5}"},
    {u"{0C47F42B-82BA-4BB2-895B-AA59801896E1}", u"{4A87D245-5C5D-42FA-9563-695BB3851969}"},
    {u"{7CB59235-39EF-4E7B-8BAB-8109119E041F}", u"{571FCE57-7823-42DB-AA8E-17768E2D099F}"},
    {u"{540FF928-C3DC-4AAE-9DC8-1729266EEE19}", u"{A24CEA46-87BD-4401-9C95-4266FD439771}"},
    {u"{33B866F6-AB60-480C-926B-5379A893A1B8}", u"{4F7CB421-66B8-4E4C-A2CF-3ED97E0BEEB1}"},
    {u"{5A694C5C-D287-462D-A7C0-9449DE6FB147}", u"{89ADB395-7CD1-41DA-AF2C-FBA0A95D0883}"},
    {u"{A83379B1-D9F4-4451-BFE3-29EB3798764A}", u"{B1746070-F250-4AE9-A35E-BA0FDEF744CD}"},
    {u"{EF658C71-AFFA-4931-BA27-78FB31044655}", u"{3D899B81-411B-4099-9982-6D98AB9FD953}"},
    {u"{548D59C8-63BE-434C-A0DD-54B4EDD01AED}", u"{5B536FA1-3630-4834-9CF6-2EFE1623D5D2}"},
    {u"{56972267-5F20-4513-885E-060EEFA39710}", u"{BD18D5D0-D0C4-426E-ADD9-AE7287A101E8}"},
    {u"{0C05D02A-5D0C-46DB-A219-B25B84464580}", u"{B5351D66-2E6D-443D-B8E8-11CE46E63BC1}"},
};

// The replication enumerations of the type library (shared by the
// transactional and the merge classes).
struct ReplicationEnumIds {
    const char16_t* publicationType;
    const char16_t* snapshotFormat;
    const char16_t* preCreationCommand;
};

inline constexpr ReplicationEnumIds kReplicationEnums{
    u"{A0CE8CB8-8E29-4CD0-B56B-AD5B4932CC38}",
    u"{57C3849F-36CB-4A16-A9FD-1CB04BCA6E50}",
    u"{6A78F313-F2F7-48CB-B3D1-A44852AB9BA3}",
};

// This build's id for one of those texts, braced, upper case.
inline QString idText(const char16_t* text)
{
    const QString listed = QString::fromUtf16(text);
    if constexpr (!k65) return listed;
    const QUuid space(QString::fromUtf16(kBuild.libraryId));
    return QUuid::createUuidV5(space, listed.toUpper()).toString(QUuid::WithBraces).toUpper();
}

// The GUID of one of those texts in this build.
inline com::GUID guidOf(const char16_t* text) { return com::GUID::fromString(idText(text)); }

}  // namespace kxsq70
