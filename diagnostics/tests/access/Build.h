#pragma once
// What the two builds of the Access test library differ in, chosen by
// KXAC_TEST_BUILD (90: kxac9040d, project kxac90d; 80: kxac8040d, kxac80d):
// the names, the description, the options the data sets read, the
// platform of their projects, the data-set class names and the expected
// counts of the suites (Suites.cpp). The ids of the two builds differ in
// their last two digits.

#ifndef KXAC_TEST_BUILD
#define KXAC_TEST_BUILD 90
#endif

#include <QString>

namespace kxacd {

inline constexpr bool k80 = KXAC_TEST_BUILD == 80;

// Of two figures, the one of this build.
constexpr int by(int v80, int v90)
{
    return k80 ? v80 : v90;
}

struct BuildFacts {
    const char* project;             // "kxac90d"
    const char16_t* libraryName;     // ITestLibrary.Name
    const char16_t* description;
    const char16_t* platform;        // the interface the projects are added under
    const char16_t* workgroupOption;
    const char16_t* usernameOption;
    const char16_t* passwordOption;
    const char16_t* daoEngine;       // ProgID of the DAO engine
    const char* extremeClass;        // class names (and ProgIDs) as each build spells them
    const char* passwordClass;
    const char* retailClass;
};

inline constexpr BuildFacts kBuild =
    k80 ? BuildFacts{"kxac80d", u"kxac80", u"Access 97 Test Library", u"MSAC80", u"AC80WorkgroupPath",
                     u"AC80Username", u"AC80Password", u"DAO.DBEngine.35", "ExtremeDataSet", "PasswordDataset",
                     "RetailSalesDataSet"}
        : BuildFacts{"kxac90d", u"kxac90", u"Access 2000 Test Library", u"MSAC90", u"AC90WorkgroupPath",
                     u"AC90Username", u"AC90Password", u"DAO.DBEngine.36", "ExtremeDataset", "PasswordDataSet",
                     "RetailSalesDataSet"};

// The project name as text ("kxac90d"): the tests' LibraryName and the
// DAO workspace of the linked tables.
inline QString projectName()
{
    return QString::fromLatin1(kBuild.project);
}

// A braced id of this build: the 90 build's with its last two digits
// replaced by "80" in the other build.
inline QString buildId(const char16_t* id90)
{
    QString id = QString::fromUtf16(id90);
    if (k80) id.replace(id.size() - 3, 2, QStringLiteral("80"));
    return id;
}

}  // namespace kxacd
