#pragma once
// The facts of this build of the SQL Server driver: the project name (type
// library, ProgID prefix, context lines), the ids of its classes and the
// texts that name the server version. The sources compile once per build,
// each reading kBuild.

#include <cstdint>

namespace kxsq70 {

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
    u"SQL Server 7 Project Parameters",
    4632,
    4284,
    u"SQL Server 7 Login",
    3456,
    2772,
    u"Microsoft SQL Server  7.00",
    u"Incompatible Database Server",
    u"This Kestrix interface supports Microsoft SQL Server 7.0.",
    u"Please enter a login timeout between 1 and 60 seconds.",
};

struct BuildFacts {
    const char16_t* project;      // "kxsq70"
    const char16_t* deliverable;  // the plug-in's name, "kxsq7040"
    const char16_t* versionDescription;
    const char16_t* libraryId;
    const char16_t* serverVersion;  // as the problem texts name the server: "7.0"
    // Where the ODBC vendor offers its data-access components for download
    // (named by the problem of a missing ODBC installation).
    const char16_t* dataAccessSite;
    ClassIds driver;
    ClassIds verifySystemRequirements, openConnection, openDatabase, slowConnection;
};

inline constexpr BuildFacts kBuild{
    u"kxsq70",
    u"kxsq7040",
    u"Kestrix 4.0 Driver for SQL Server 7",
    u"{7AAE2B0D-956F-4BA8-B665-394BB70EB819}",
    u"7.0",
    u"https://learn.microsoft.com/sql/connect/odbc/download-odbc-driver-for-sql-server",
    {u"{55A9BAF8-5BB6-466A-B183-DEA8F0B1BA4F}", u"{B103850E-E822-4CAF-8E20-5300434619E7}"},
    {u"{394DFDFD-969B-4D9B-BC98-A688C40E4F5A}", u"{D87968BE-D8CD-466F-AAF6-86300E1A6E0A}"},
    {u"{0A0C84CA-B64F-4718-9B4B-46D7689ED3CE}", u"{C110AE39-DF4C-4802-896D-AED22B25E6A6}"},
    {u"{6785626E-23A0-416D-83FA-6E39EA0C5F2E}", u"{D84B2564-FBDF-4F5E-94A5-6FA207F76EAB}"},
    {u"{BFD75768-0706-4AB4-9C92-B90A0C510520}", u"{102503E8-2A8A-4C94-8936-68AC79374777}"},
};

}  // namespace kxsq70
