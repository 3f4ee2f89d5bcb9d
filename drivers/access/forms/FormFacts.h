#pragma once
// The facts of the form and report objects that belong to this build: the
// class and interface ids of their type-library classes, and which host
// version a property came with. The Access 97 build compiles the same
// sources with its own column here: it has no data access pages and no
// format conditions, and drops every row whose `since` is 9 (kSince).
//
// Ids: the sub-object classes' ids are published; Form's and Report's were
// generated once for this driver. None ever changes: stored interface
// documents name them.

#include "../Build.h"

namespace kxac90::forms {

struct FormIds {
    ClassIds form, report, dataAccessPage;
    ClassIds sections, section, groupLevels, groupLevel;
    ClassIds controls, control, formatConditions, formatCondition;
};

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

// The host version whose properties this build offers: rows with a later
// `since` are left out of the tables.
inline constexpr int kSince = kBuild.version == 90 ? 9 : 8;
// Data access pages and format conditions came with Access 2000.
inline constexpr bool kHasPages = kBuild.version == 90;

// Access's object types as DoCmd takes them.
enum AccessObjectType : int32_t { acForm = 2, acReport = 3, acModule = 5, acDataAccessPage = 6 };

}  // namespace kxac90::forms
