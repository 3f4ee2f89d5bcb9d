#pragma once
// The build of the Access driver. The folder compiles as kxac9040
// (KXAC_BUILD=90, type library kxac90, Access 2000); the Access 97 build
// (kxac8040, KXAC_BUILD=80) compiles the same sources again with its own
// column of this table. Code reads kBuild and never tests the macro.
//
// Ids: the collection classes' ids are fixed by the product (they are
// published); the others were generated once for this driver and never
// change, as stored interface documents name them.

#include <cstdint>

#ifndef KXAC_BUILD
#error "KXAC_BUILD must be 90"
#endif
#if KXAC_BUILD != 90
#error "KXAC_BUILD must be 90"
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

// The help topics of the driver's help set.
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
