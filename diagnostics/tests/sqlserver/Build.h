#pragma once
// What the two builds of the SQL Server test library differ in, chosen by
// KXSQD_BUILD (70: kxsq7040d, project kxsq70d; 65: kxsq6540d, kxsq65d):
// the names, the description, the options the data set reads, the platform
// of its project and the expected counts of the suites (Suites.cpp). The
// 6.5 build's ids are the 7 build's with the last digit group changed.

#ifndef KXSQD_BUILD
#define KXSQD_BUILD 70
#endif

namespace kxsqd {

inline constexpr bool k65 = KXSQD_BUILD == 65;

struct BuildFacts {
    const char* project;
    const char16_t* libraryName;
    const char16_t* description;
    const char16_t* platform;
    const char16_t* serverOption;
    const char16_t* loginOption;
    const char16_t* passwordOption;
    const char16_t* typeLibraryId;
    const char16_t* libraryIid;
    const char16_t* libraryClsid;
    const char16_t* searchSuiteIid;
    const char16_t* searchSuiteClsid;
    const char16_t* replaceSuiteIid;
    const char16_t* replaceSuiteClsid;
    const char16_t* datasetIid;
    const char16_t* datasetClsid;
};

inline constexpr BuildFacts kBuild =
    k65 ? BuildFacts{"kxsq65d",
                     u"kxsq65",
                     u"SQL Server 6.5 Test Library",
                     u"MSSQL65",
                     u"SQ65ServerName",
                     u"SQ65Login",
                     u"SQ65Password",
                     u"{8B2FB696-4454-489B-86CB-F626FE197B65}",
                     u"{4E76F1F1-08DF-42E1-B473-C33B4C83D965}",
                     u"{07BFD8C6-11C7-461F-A4A5-9E96EEAE1865}",
                     u"{18D0FC02-7D79-42BD-B3C3-3B4C08354965}",
                     u"{297A0A0D-25F9-4F62-9733-E3884F985165}",
                     u"{0DBAAD58-FD3F-49B7-B910-32004864C265}",
                     u"{16DE6BF6-20BA-47A9-85AC-A233F9C86465}",
                     u"{7E146D0F-6CC0-43FC-B58C-6D1C1E23A965}",
                     u"{7FF4EACE-7A56-4D8E-A2D5-0AEBA2385E65}"}
        : BuildFacts{"kxsq70d",
                     u"kxsq70",
                     u"SQL Server 7 Test Library",
                     u"MSSQL70",
                     u"SQ70ServerName",
                     u"SQ70Login",
                     u"SQ70Password",
                     u"{8B2FB696-4454-489B-86CB-F626FE197B6D}",
                     u"{4E76F1F1-08DF-42E1-B473-C33B4C83D948}",
                     u"{07BFD8C6-11C7-461F-A4A5-9E96EEAE1850}",
                     u"{18D0FC02-7D79-42BD-B3C3-3B4C08354911}",
                     u"{297A0A0D-25F9-4F62-9733-E3884F985177}",
                     u"{0DBAAD58-FD3F-49B7-B910-32004864C2C6}",
                     u"{16DE6BF6-20BA-47A9-85AC-A233F9C86497}",
                     u"{7E146D0F-6CC0-43FC-B58C-6D1C1E23A9B6}",
                     u"{7FF4EACE-7A56-4D8E-A2D5-0AEBA2385EF8}"};

}  // namespace kxsqd
