#pragma once
// The build of the Access driver. The folder compiles as kxac9040
// (KXAC_BUILD=90, type library kxac90, Access 2000); the Access 97 build
// (kxac8040, KXAC_BUILD=80) compiles the same sources again with its own
// facts (the KXAC_BUILD=80 block below, and k97 and kBuild97 for what
// only it has). Code reads kBuild, k97 and kBuild97 and never tests the
// macro: only this file does.
//
// Ids: the collection classes' ids are fixed by the product (they are
// published); the others were generated once for this driver and never
// change, as stored interface documents name them.

#include <cstdint>

#ifndef KXAC_BUILD
#error "KXAC_BUILD must be 90 or 80"
#endif
#if KXAC_BUILD != 90 && KXAC_BUILD != 80
#error "KXAC_BUILD must be 90 or 80"
#endif

namespace kxac90 {

// Class id and interface id of one class of the type library.
struct ClassIds {
    const char16_t* clsid;
    const char16_t* iid;
};

struct BuildFacts {
    int version;                   // 90
    const char16_t* project;       // type library, ProgID prefix, context lines
    const char16_t* deliverable;   // the plug-in's file name
    const char16_t* versionDescription;
    const char16_t* libraryId;
    const char16_t* helpTopicEnumId;
    ClassIds driver, connection, dispatcher, projectClass;
    ClassIds tables, queries, relationships, importSpecs, forms, reports, dataAccessPages, macros, modules,
        commandBars;
    ClassIds verifySystemRequirements, openBackendDatabase, verifyProcedureName;
    // The host.
    const char16_t* accessName;         // "Access 2000"
    const char16_t* accessVersionText;  // SysCmd(acSysCmdAccessVer) of the served Access
    const char16_t* accessVersionPrefix;  // AccessVersion of a database the driver inspects ("08")
    const char16_t* accessComponentId;  // the installer component of MSACCESS.EXE
    const char16_t* productPatterns[2];  // the installer products that carry it ("...*": any rest)
    int32_t minimumBuild;               // the oldest build of MSACCESS.EXE served
    const char16_t* engineProgId;       // the private DAO engine
    const char16_t* addInKey;           // the add-in's Office key (below HKLM and HKCU)
    const char16_t* workgroupKey;       // the machine's default workgroup (SystemDB)
    const char16_t* resourceFile;       // Access's localised resource library
    const char16_t* typeLibFile;        // Access's type library
    const char16_t* parametersCaption;
    const char16_t* unableToStart;
};

#if KXAC_BUILD == 80
// The Access 97 build (kxac8040, type library kxac80, Access 97, DAO 3.5).
// Its ids are name-based (UUID version 5, under the kxac80 library id, of
// the Access 2000 build's id text in upper case), but for the library id
// itself and the project class's, which the product fixes; both builds
// register side by side. The Access 2000 build's installer, add-in and
// resource facts have no use here and stay empty.
inline constexpr BuildFacts kBuild{
    80,
    u"kxac80",
    u"kxac8040",
    u"Kestrix 4.0 Driver for Access 97",
    u"{34E22D8D-BC06-4295-BE90-87901A9FC8E7}",
    u"{0E2EAC3B-DC4E-548E-A8E0-0DAF1ABC40E8}",
    {u"{1E1104A5-3FDD-536B-A381-1B4A0AB47660}", u"{0ED7B912-13B5-50FF-A859-DB733D08816E}"},
    {u"{CC3208A3-C9D7-594F-9AF1-6C7C963AA674}", u"{3FB7EA2B-57F1-5BD9-A4BA-5AC8D234BC4E}"},
    {u"{F8150B80-702A-51B5-A5FE-E2834D609D08}", u"{6325B931-27ED-5CFB-AE30-B7C6B5A9C475}"},
    {u"{D8F9E0AB-9341-42A4-A49B-81C6AED0E126}", u"{BFF7777E-3E06-4654-93A9-C7DF58CA14E7}"},
    {u"{5B170A95-09AB-5714-AAB4-C2D939AD14F7}", u"{A7D4151F-DEA6-5761-AADC-D513E193A1DA}"},
    {u"{6C979ADF-53F4-5EB5-8C2A-72AF61ECADF3}", u"{933BA34E-31C8-58F2-9078-AB6F23D5D845}"},
    {u"{FDDE972C-B290-523E-BEF0-45305CFB566A}", u"{4E37D7D1-3419-5475-ADED-7C7CB02B9990}"},
    {u"{00A8DA28-D9B7-5810-881A-C29B95011DDD}", u"{8960D526-F054-578A-8C8C-E97F1F77B48D}"},
    {u"{9B534741-19D3-52C2-B11E-3F49D40E4263}", u"{F8CCE884-8381-505C-A9B8-76C1F92C343C}"},
    {u"{AE9F3F72-B8D5-566E-B130-632129E53013}", u"{9F600D43-86AE-5CBA-A699-B82BEB138900}"},
    {u"{7D85348A-D071-53E5-BEAD-9C4955E44931}", u"{16B0B070-7993-5F71-B528-F585B252C36A}"},
    {u"{B73E34B5-C482-506A-A79E-25701440563E}", u"{1D58CD2A-97A9-5D9D-B650-E038F632DD27}"},
    {u"{42718493-9849-5ECB-ACF5-237B0CB4CB32}", u"{091B381E-116F-5954-B880-C5347CD7D969}"},
    {u"{B744300A-5FC0-5EFB-8619-BA7A6E7D1C90}", u"{D8D7C4F2-A11D-5962-A889-518F6E4BABF0}"},
    {u"{87393B41-A841-5978-8F51-7FC7725DBCEA}", u"{632F8342-451D-54F7-B147-66FCB9A8E6FB}"},
    {u"{9864325F-1E9F-579D-8E5B-D95C622A9D05}", u"{B7A02A27-FA79-5935-A25E-73A963E2457E}"},
    {u"{EBE82112-5B38-58BC-AD46-3FAD8C4A43EF}", u"{11718C1C-E005-5242-BE88-A69CE7C628E2}"},
    u"Access 97",
    u"8.0",
    u"07",
    u"",
    {u"", u""},
    0,
    u"DAO.DBEngine.35",
    u"",
    u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Office\\8.0\\Access\\Jet\\3.5\\Engines",
    u"msain800.dll",
    u"msacc8.olb",
    u"Access 97 Project Parameters",
    u"Unable to start and/or communicate with Access 97",
};
#else
inline constexpr BuildFacts kBuild{
    90,
    u"kxac90",
    u"kxac9040",
    u"Kestrix 4.0 Driver for Access 2000",
    u"{8C8B75F0-F8E8-4236-806D-EE3BC4BF7BFB}",
    u"{AE42AFC0-9A51-4C14-B881-F33418140BBF}",
    {u"{164CF6FB-7943-43A8-97DD-DE8F4A0037E9}", u"{83057CC1-7F05-4771-821F-55B53A708B52}"},
    {u"{7522F613-A34A-421F-B7B7-3525F83B6325}", u"{7130B256-8451-460A-B1CA-457EC8C61A47}"},
    {u"{CCC1CBB1-A482-46C4-81D9-FB49E474AC04}", u"{6B45C49B-5907-46BF-8120-66A3F6991DCC}"},
    {u"{F7BBBAFA-9E97-4E73-A39D-1D396C5432DF}", u"{DFF24A8F-574B-4737-9D12-4488C24B356A}"},
    {u"{74B39414-61D9-44CF-B086-0ED58D50FA5A}", u"{7D67886B-2BAD-452E-B546-96372A1F290B}"},
    {u"{7C10CF0B-821A-442D-977C-56477A4990C3}", u"{B99C74B1-5D0C-4C12-BA5A-C4528682A9C9}"},
    {u"{4D4C33CC-B71C-4F3E-8DF3-26CF26B3AB0E}", u"{12918587-C402-4201-8373-878A92BA95D2}"},
    {u"{4CB0EF62-69D0-408F-9157-706B82ECFE8F}", u"{121EF08E-18D0-4F29-A3D5-4E8D25720C51}"},
    {u"{1AF8ACB4-2092-4903-AC1E-7E06677135D0}", u"{EC1585E8-7348-4343-A4C8-1A823A640772}"},
    {u"{64D4375D-D803-43EB-BB1E-963DAF09D18B}", u"{BD905882-5603-4EE3-8398-3773DD8A342D}"},
    {u"{786B30A6-D3B9-4907-9794-3696BB3C20F5}", u"{B1A52957-CEA3-4B94-BAFF-282576AB2974}"},
    {u"{1F4B9471-9469-4BC2-8C6A-D8CD791827CA}", u"{1DEE7E24-8B25-4BCC-A7AD-824F0D201E5B}"},
    {u"{671ECC99-9CFC-46E8-B93B-E0BFB4FCF60E}", u"{3AAA99C4-356D-4907-A777-8225A644912B}"},
    {u"{31CF8CC4-08E0-466C-9EC8-5417D1D8389F}", u"{409B668B-CA1B-4B56-B649-1DDF051ED972}"},
    {u"{D9905847-611C-442B-81F6-115A8176CD17}", u"{83BB1E2F-4E33-4BA8-BE23-23C7F8FE33D0}"},
    {u"{7C843BC6-F67F-471F-BA9D-2056F849E5C2}", u"{52DB39B5-53C5-4FFF-9EBF-384DD2DEF0B6}"},
    {u"{9FF30F9D-B837-414C-AD89-1481DEDEE255}", u"{51430ED2-27E0-4927-BB29-4CC740F2929B}"},
    u"Access 2000",
    u"9.0",
    u"08",
    u"{CC29E967-7BC2-11D1-A921-00A0C91E2AA2}",
    {u"Microsoft Office 2000*", u"Microsoft Access 2000*"},
    3822,
    u"DAO.DBEngine.36",
    u"SOFTWARE\\Microsoft\\Office\\Access\\Addins\\kxac90.Connection",
    u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Office\\9.0\\Access\\Jet\\4.0\\Engines",
    u"msain900.dll",
    u"msacc9.olb",
    u"Access 2000 Project Parameters",
    u"Unable to start and/or communicate with Access 2000",
};
#endif

// True in the Access 97 build.
inline constexpr bool k97 = KXAC_BUILD == 80;

// What only the Access 97 build has: the ids of its own problem and
// solution classes, the server it looks for and its companion library.
struct Build97Facts {
    ClassIds addReference, verifyReference, installAccess97;
    const char16_t* accessProgId;     // Access 97's server registration
    const char16_t* typeLibKey;       // the registered path of its type library
    const char16_t* companionEntry;   // the companion library's native entry
};

inline constexpr Build97Facts kBuild97{
    {u"{99F646F4-98C1-44C4-AE93-6E92D61CA582}", u"{C0F3B9C3-3D86-4C38-9D2B-7E9B4E58A3F1}"},
    {u"{3A285487-F71D-42C6-AF85-D531D1D05985}", u"{6E2D3B7A-1F0C-4E55-8A26-5B0C9E7D4F12}"},
    {u"{71CC6305-007F-4784-A833-30E48C8AE02B}", u"{2B8E6F14-7C3A-4D9B-9E51-0A4F6C3D8B27}"},
    u"Access.Application.8",
    u"HKEY_CLASSES_ROOT\\TypeLib\\{4AFFC9A0-5F99-101B-AF4E-00AA003F0F07}\\8.0\\0\\win32",
    u"KxAc80Companion",
};

// The help topics of the driver's help set (kxac90TopicMain, in the Access
// 97 build kxac80TopicMain).
enum TopicConstants : int32_t {
    Topic_Min = 1,
    TopicMain = 1,
    Topic_Max = 1,
};

// Access's project types.
enum ProjectTypes : int32_t {
    kProjectTypeProject = 1,   // an Access project (.adp)
    kProjectTypeDatabase = 2,  // an Access database (.mdb)
};

}  // namespace kxac90
