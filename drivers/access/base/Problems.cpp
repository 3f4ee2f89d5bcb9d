#include "Problems.h"

#include "Library.h"

#include <zkwin32.h>

using namespace Qt::StringLiterals;

namespace kxac90 {

namespace {

// The vendor's support and knowledge-base sites.
constexpr char16_t kSupportHost[] = u"support.microsoft.com";
constexpr char16_t kKnowledgeBaseHost[] = u"search.support.microsoft.com";

bool openSr1Article()
{
    zkwin32::OpenURL(sr1ArticleUrl());
    return false;
}

com::ComPtr<kxlib::ISolutions> requirementsSolutions(const driverkit::ProblemFields&)
{
    const auto list = driverkit::newSolutions();
    list->Add(com::make<driverkit::Solution>(
                  u"Install Access 2000"_s,
                  u"Install a copy of Microsoft Access 2000 on this computer."
                  " Only the core Microsoft Access files are required by Kestrix."
                  " If you wish to conserve disk space, you can omit the help files, data converters, and all other "
                  "optional features."_s,
                  false)
                  .get());
    list->Add(com::make<driverkit::Solution>(
                  u"Obtain the Microsoft Office 2000 SR-1 Update."_s,
                  u"The original release of Access 2000 contained several bugs which could lead to"
                  " performance degradation and/or data loss during a global find and replace operation."
                  " These problems were corrected in Microsoft Office 2000 Service Release 1 (SR-1)."
                  " For information about how to obtain and install Office 2000 SR-1,"
                  " please refer to article Q245025 in the Microsoft KnowledgeBase ("_s +
                      QString::fromUtf16(kKnowledgeBaseHost) + u')',
                  true, &openSr1Article)
                  .get());
    return list;
}

com::ComPtr<kxlib::ISolutions> procedureNameSolutions(const driverkit::ProblemFields&)
{
    const auto list = driverkit::newSolutions();
    list->Add(com::make<driverkit::Solution>(u"Remove Ambiguous Names"_s,
                                             u"You can edit your code to eliminate the ambiguous name(s).\r\n\r\n"
                                             "1. Open your project using Access 2000.\r\n"
                                             "2. Open any module in design view.\r\n"
                                             "3. Open the Debug menu and select Compile.\r\n"
                                             "4. Correct any problems that the compiler identifies."_s,
                                             false)
                  .get());
    return list;
}

com::ComPtr<kxlib::ISolutions> install97Solutions(const driverkit::ProblemFields&)
{
    const auto list = driverkit::newSolutions();
    list->Add(com::make<solInstallAccess97>().get());
    return list;
}

// The text after the last "\" (or "/") of a path, the whole path without one.
QString fileNameOf(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return cut < 0 ? path : path.mid(cut + 1);
}

}  // namespace

QString sr1ArticleUrl() { return u"http://"_s + QString::fromUtf16(kSupportHost) + u"/support/kb/articles/Q245/0/25.ASP"_s; }

const com::IID& _prbVerifySystemRequirements::iid()
{
    static const com::IID id = driverkit::interfaceIdOf(kind());
    return id;
}
const com::IID& _prbOpenBackendDatabase::iid()
{
    static const com::IID id = driverkit::interfaceIdOf(kind());
    return id;
}
const com::IID& _prbVerifyProcedureName::iid()
{
    static const com::IID id = driverkit::interfaceIdOf(kind());
    return id;
}

const driverkit::ProblemKind& _prbVerifySystemRequirements::kind()
{
    static const driverkit::ProblemKind k{
        .name = u"prbVerifySystemRequirements",
        .clsid = kBuild.verifySystemRequirements.clsid,
        .iid = kBuild.verifySystemRequirements.iid,
        .fieldNames = {"Build"},
        .task = [](const driverkit::ProblemFields&) {
            return u"VerifySystemRequirements('"_s + QString::fromUtf16(kBuild.project) + u"')"_s;
        },
        .describe =
            [](const driverkit::ProblemFields& f, kxlib::IProblemDescription& d) {
                const int32_t build = f[0].number;
                if (build == 0) {
                    d.AddText(0, u"Microsoft Access 2000 was not found on your system."_s);
                    d.AddText(2, u"Microsoft Corporation has elected not to disclose the file formats used by "
                                 "Microsoft Access."_s);
                    d.AddText(0, u"In order to inspect your Access 2000 projects, it is necessary for Kestrix to "
                                 "communicate with the Access 2000 application program."_s);
                    d.AddText(2, u"The original release of Access 2000 contains a bug which could cause data loss "
                                 "while saving replacements."_s);
                    d.AddText(0, u"Consequently, you will need to install Access 2000 SR-1 or above."_s);
                } else if (build < kBuild.minimumBuild) {
                    d.AddText(0, u"You need to update your copy of Microsoft Access 2000."_s);
                    d.AddText(0, u"You are currently running the original release of Access 2000."_s);
                    d.AddText(0, u"This release contains a bug which could cause data loss while saving "
                                 "replacements."_s);
                    d.AddText(0, u"You will need to install Access 2000 SR-1 or above."_s);
                    d.AddText(2, u"Note: The Help>About dialog in Access 2000 may indicate that SR-1 is already "
                                 "present on your system, but this information is not reliable."_s);
                    d.AddText(0, u"Your copy of the file MSACCESS.EXE has a version number of 9.0."_s +
                                     QString::number(build) + u'.');
                    d.AddText(0, u"Access 2000 SR-1 has a version number of 9.0.3822, and Kestrix works with "
                                 "9.0.3822 or above."_s);
                }
            },
        .library = &typeLibrary,
        .solutions = &requirementsSolutions};
    return k;
}

const com::IID& _prbVerifySystemRequirements97::iid()
{
    static const com::IID id = driverkit::interfaceIdOf(kind());
    return id;
}
const com::IID& _prbAddReference::iid()
{
    static const com::IID id = driverkit::interfaceIdOf(kind());
    return id;
}
const com::IID& _prbVerifyReference::iid()
{
    static const com::IID id = driverkit::interfaceIdOf(kind());
    return id;
}
const com::IID& _solInstallAccess97::iid()
{
    static const com::IID id = driverkit::guidOf(kBuild97.installAccess97.iid);
    return id;
}

const driverkit::ProblemKind& _prbVerifySystemRequirements97::kind()
{
    static const driverkit::ProblemKind k{
        .name = u"prbVerifySystemRequirements",
        .clsid = kBuild.verifySystemRequirements.clsid,
        .iid = kBuild.verifySystemRequirements.iid,
        .fieldNames = {},
        .task = [](const driverkit::ProblemFields&) {
            return u"VerifySystemRequirements('"_s + QString::fromUtf16(kBuild.project) + u"')"_s;
        },
        .describe =
            [](const driverkit::ProblemFields&, kxlib::IProblemDescription& d) {
                d.AddText(0, u"Microsoft Access 97 is required."_s);
                d.AddText(0, u"Kestrix inspects the objects in an Access 97 database through direct interaction "
                             "with the Access 97 application program."_s);
                d.AddText(0, u"Without Microsoft Access 97, Kestrix cannot inspect your database."_s);
            },
        .library = &typeLibrary,
        .solutions = &install97Solutions};
    return k;
}

const driverkit::ProblemKind& _prbAddReference::kind()
{
    static const driverkit::ProblemKind k{
        .name = u"prbAddReference",
        .clsid = kBuild97.addReference.clsid,
        .iid = kBuild97.addReference.iid,
        .fieldNames = {"Path", "ErrCode", "ErrMsg"},
        .task = [](const driverkit::ProblemFields& f) { return u"AddReference('"_s + f[0].text + u"')"_s; },
        .describe =
            [](const driverkit::ProblemFields& f, kxlib::IProblemDescription& d) {
                d.AddText(0, u"Couldn't add a reference to file '"_s + f[0].text + u"'."_s);
                d.AddDiag(1, u"Application.AddReference reported run-time error "_s + QString::number(f[1].number) +
                                 u':');
                d.AddText(0, f[2].text);
            },
        .library = &typeLibrary};
    return k;
}

const driverkit::ProblemKind& _prbVerifyReference::kind()
{
    static const driverkit::ProblemKind k{
        .name = u"prbVerifyReference",
        .clsid = kBuild97.verifyReference.clsid,
        .iid = kBuild97.verifyReference.iid,
        .fieldNames = {"DatabasePath", "DatabasePassword", "WorkgroupPath", "Username", "Password", "ReferencePath",
                       "GUID"},
        .task =
            [](const driverkit::ProblemFields& f) { return u"VerifyReference('"_s + fileNameOf(f[0].text) + u"')"_s; },
        .describe =
            [](const driverkit::ProblemFields& f, kxlib::IProblemDescription& d) {
                d.AddText(0, u"The Access database '"_s + f[0].text + u"' contains one or more broken references."_s);
                d.AddText(0, u"The referenced file has apparently been moved, renamed, or deleted, or it has been "
                             "recompiled with a different TypeLibID (GUID)."_s);
                d.AddText(0, u"The database cannot be activated until the broken reference is updated or deleted."_s);
            },
        .library = &typeLibrary};
    return k;
}

const com::CLSID& solInstallAccess97::classId()
{
    static const com::CLSID id = driverkit::guidOf(kBuild97.installAccess97.clsid);
    return id;
}

const com::InterfaceDescription& solInstallAccess97::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_solInstallAccess97> t(u"_solInstallAccess97"_s);
        t.library(&typeLibrary);
        return t;
    }();
    return table;
}

QString solInstallAccess97::Name() { return u"Install Access 97"_s; }

QString solInstallAccess97::Description()
{
    return u"Install a copy of Microsoft Access 97 on this computer."
           " Only the core Microsoft Access files are required by Kestrix."
           " If you wish to conserve disk space, you can omit the help files, data converters, and all other optional "
           "features."_s;
}

const driverkit::ProblemKind& _prbOpenBackendDatabase::kind()
{
    static const driverkit::ProblemKind k{
        .name = u"prbOpenBackendDatabase",
        .clsid = kBuild.openBackendDatabase.clsid,
        .iid = kBuild.openBackendDatabase.iid,
        .fieldNames = {"SourceDBName", "ErrCode", "ErrMsg"},
        .task = [](const driverkit::ProblemFields& f) { return u"OpenBackendDatabase('"_s + f[0].text + u"')"_s; },
        .describe =
            [](const driverkit::ProblemFields& f, kxlib::IProblemDescription& d) {
                d.AddText(0, u"Couldn't open the backend database '"_s + f[0].text + u"'."_s);
                if (k97) {
                    // Access 97: no special text for a design view holding the file.
                    if (f[1].number != 0) {
                        d.AddDiag(1, u"Workspace.OpenDatabase reported run-time error "_s +
                                         QString::number(f[1].number) + u':');
                        d.AddText(0, f[2].text);
                    } else {
                        d.AddText(0, u"File not found."_s);
                    }
                } else if (f[1].number == 3734) {
                    d.AddText(0, u"The backend database contains a form, report, or macro that is currently open "
                                 "in design view, causing Access 2000 to disallow new connections to the "
                                 "database."_s);
                } else {
                    d.AddDiag(1, u"Workspace.OpenDatabase reported run-time error "_s + QString::number(f[1].number) +
                                     u':');
                    d.AddText(0, f[2].text);
                }
                d.AddText(0, u"Because of this problem, search execution times may be considerably longer than "
                             "normal."_s);
                d.AddText(0, u"In addition, the fields of linked tables and of queries based upon linked tables "
                             "cannot be inspected."_s);
            },
        .library = &typeLibrary};
    return k;
}

const driverkit::ProblemKind& _prbVerifyProcedureName::kind()
{
    static const driverkit::ProblemKind k{
        .name = u"prbVerifyProcedureName",
        .clsid = kBuild.verifyProcedureName.clsid,
        .iid = kBuild.verifyProcedureName.iid,
        .fieldNames = {"ProjectPath", "ModuleName", "ProcedureName"},
        .task =
            [](const driverkit::ProblemFields& f) {
                return u"VerifyProcedureName('"_s + f[1].text + u'.' + f[2].text + u"')"_s;
            },
        .describe =
            [](const driverkit::ProblemFields& f, kxlib::IProblemDescription& d) {
                const QString& module = f[1].text;
                QString place;
                if (module.startsWith(u"Form_"_s))
                    place = u"the module belonging to form '"_s + module.mid(5) + u'\'';
                else if (module.startsWith(u"Report_"_s))
                    place = u"the module belonging to report '"_s + module.mid(7) + u'\'';
                else
                    place = u"module '"_s + module + u'\'';
                d.AddText(0, u"Duplicate procedure name '"_s + f[2].text + u"' found in "_s + place +
                                 u" in project '"_s + f[0].text + u"'."_s);
                d.AddText(0, u"The duplicate procedure was not inspected."_s);
                d.AddText(0, u"You must rectify this problem before attempting to save replacements in this "
                             "project."_s);
                d.AddText(0, u"Otherwise, the save operation may take an exceedingly long time and result in a "
                             "large number of failed replacements."_s);
            },
        .library = &typeLibrary,
        .solutions = &procedureNameSolutions};
    return k;
}

}  // namespace kxac90
