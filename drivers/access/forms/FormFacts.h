#pragma once
// The facts of the form and report objects that belong to this build: the
// class and interface ids of their type-library classes, and which host
// version a property came with. The Access 97 build compiles the same
// sources with its own ids here: it has no data access pages and no
// format conditions, and drops every row whose `since` is 9 (kSince).
//
// Ids: the Access 2000 build's sub-object classes' ids are published;
// Form's and Report's were generated once for this driver. None ever
// changes: stored interface documents name them.

#include "../base/Build.h"

namespace kxac90::forms {

struct FormIds {
    ClassIds form, report, dataAccessPage;
    ClassIds sections, section, groupLevels, groupLevel;
    ClassIds controls, control, formatConditions, formatCondition;
};

#if KXAC_BUILD == 80
// The Access 97 build's: name-based like its other ids (UUID version 5,
// under the kxac80 library id, of the Access 2000 id text in upper case).
// Its classes lack the later rows, so they must not share the Access 2000
// build's ids: registered side by side, an id names one layout only.
inline constexpr FormIds kIds{
    {u"{4DBAAA68-528A-53BD-B5A3-7184E952DBC3}", u"{5DE740E2-728F-5DFA-9D0E-7F5B1196C7C2}"},
    {u"{5F2D82A9-3E0F-53A2-87D9-10BFF7F13E5A}", u"{3116396B-7BEE-56A1-9389-8A8F642CA229}"},
    {u"{E7728C64-E580-50FB-AB07-FC0D1C97FD01}", u"{3BD86133-F5D5-5A59-BE05-FE3BDB71597E}"},
    {u"{C401732D-1256-5BE4-8EA0-256CA1F3DF85}", u"{2F14E520-A089-5B9E-90FD-7B03B68F0A76}"},
    {u"{3841E9C6-DF29-5F10-85E8-653EE2279DA7}", u"{0BB31587-7A35-5663-BFDA-ED099FFD5B65}"},
    {u"{17ECD7BE-BBBB-5C47-B49D-BFAA3905F030}", u"{6D7796D4-7307-5254-8B08-992B7BA9A2C0}"},
    {u"{021B4268-6B03-57E8-90CC-62637CD75083}", u"{9239E61D-A9E6-5071-A381-CF29BEF06BF1}"},
    {u"{57A88539-1B5B-553B-8F57-0CC02FC8F3AF}", u"{B8C28F6A-D201-56EC-B5A2-95684DB1C345}"},
    {u"{FE2ECE1F-643F-5B4F-935B-D8F99AC9F713}", u"{A5378773-5147-5801-B508-2F80E7E51DAD}"},
    {u"{5A68A38A-8E28-5794-B04C-B00BAF5FD9A0}", u"{1C428EA1-F993-5B77-AFED-FCAF94A286F8}"},
    {u"{AE3FED41-F5C1-55DD-95B0-49AAF8ECEC7B}", u"{6AA2E1D5-E5A9-5DA4-B247-D3A59B573655}"},
};
#else
inline constexpr FormIds kIds{
    {u"{9F62F3F2-B0A6-411F-85E9-0E2DE797FB03}", u"{1B9740A1-B501-4A1E-A8B7-9C21B84E01BD}"},
    {u"{0AA63D05-D50B-40BD-952F-90BE0E7D5558}", u"{626C1A3E-5DA6-4E63-80FE-689FB2D10F41}"},
    {u"{055B32F6-2B48-436F-B839-CC54367B1579}", u"{929CE6C9-A0B6-4AD0-BA52-3BE6CB837A8F}"},
    {u"{8D7A3FB1-F29B-4A39-B7E9-91207CF941AC}", u"{31135535-4A77-4D84-9BFC-0B339565B2B0}"},
    {u"{01C4C838-8AA8-4EF7-A429-BBA3A47E6335}", u"{002AFC09-D71C-4EA5-8A5C-C4243774AD08}"},
    {u"{4477057B-A797-4D9A-A8CC-58ECC6AD80C9}", u"{5B6DA256-85CF-4067-B24D-21E58C72A910}"},
    {u"{AC672488-71D8-4CA9-8698-202B7FBDD72D}", u"{B0FCBA75-9980-480A-B671-86B576018409}"},
    {u"{C329A5CC-742A-4659-A867-961369BEED6C}", u"{E15F1298-0417-4FED-8C0C-2C6B364BFC7C}"},
    {u"{13945669-D296-456B-866A-59D56EA2927A}", u"{B03CF16A-14CC-4A6E-9ED2-895EBA6A73D9}"},
    {u"{1CC3A56A-5D67-4062-9106-C19F1DA51826}", u"{1F2BE3FB-6570-499A-8AC0-C9924173E105}"},
    {u"{99BFA915-E27C-4EA4-BEC6-D78C9B95CE1F}", u"{9178C648-6034-4B8A-A14B-662E42FBD148}"},
};
#endif

// The host version whose properties this build offers: rows with a later
// `since` are left out of the tables.
inline constexpr int kSince = kBuild.version == 90 ? 9 : 8;
// Data access pages and format conditions came with Access 2000.
inline constexpr bool kHasPages = kBuild.version == 90;

// Access's object types as DoCmd takes them.
enum AccessObjectType : int32_t { acForm = 2, acReport = 3, acModule = 5, acDataAccessPage = 6 };

}  // namespace kxac90::forms
