#include "DriverProblems.h"

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

using F = ProblemFields;
using D = IProblemDescription;

}  // namespace

const ProblemEntry& _prbStartDriver::entry()
{
    static const ProblemEntry e{
        u"prbStartDriver", "{B6FF6C87-2E0C-457A-9882-E508BD6AA2AC}",
        {"InterfaceName", "ProgID", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"StartDriver("_s + f.s(1) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d, u"Couldn't start the "_s + f.s(1) + u" driver."_s,
                          u"CreateObject(\""_s + f.s(2) + u"\") reported run-time error "_s, f.n(3), f.s(4));
        }};
    return e;
}
KXLIB_CLASS(prbStartDriver, kCreatable)

const ProblemEntry& _prbInitializeDriver::entry()
{
    static const ProblemEntry e{
        u"prbInitializeDriver", "{7F55656E-6A58-4435-89E7-C3EF8165C3DC}",
        {"InterfaceName", "ErrCode", "ErrMsg"},
        [](const F&) { return u"InitializeDriver()"_s; },
        [](const F& f, D& d) {
            AddFailedCall(d, TheDriver(f.s(1)) + u" was unable to initialize itself."_s,
                          u"IDriver.Initialize reported run-time error "_s, f.n(2), f.s(3));
        }};
    return e;
}
KXLIB_CLASS(prbInitializeDriver, kCreatable)

// Raised with Retry offered.
const ProblemEntry& _prbShutdownDriver::entry()
{
    static const ProblemEntry e{
        u"prbShutdownDriver", "{0A24A8ED-C616-4241-849F-B34E1D19B644}",
        {"InterfaceName", "ErrCode", "ErrMsg"},
        [](const F&) { return u"ShutdownDriver()"_s; },
        [](const F& f, D& d) {
            AddFailedCall(d, TheDriver(f.s(1)) + u" was unable to shut itself down."_s,
                          u"IDriver.Shutdown reported run-time error "_s, f.n(2), f.s(3));
        }};
    return e;
}
KXLIB_CLASS(prbShutdownDriver, kCreatable)

// Raised with Retry offered.
const ProblemEntry& _prbGetProjectParameters::entry()
{
    static const ProblemEntry e{
        u"prbGetProjectParameters", "{E13A839E-ACDB-4328-8C76-E9F131144328}",
        {"ProjectName", "InterfaceName", "ErrCode", "ErrMsg"},
        [](const F&) { return u"GetProjectParameters()"_s; },
        [](const F& f, D& d) {
            AddFailedCall(d, ProductName() + u" was unable to obtain project parameters for project '"_s + f.s(1) + u"'."_s,
                          TheDriver(f.s(2)) + u" reported run-time error "_s, f.n(3), f.s(4));
        }};
    return e;
}
KXLIB_CLASS(prbGetProjectParameters, kCreatable)

// Raised with Retry offered.
const ProblemEntry& _prbGetInnerProject::entry()
{
    static const ProblemEntry e{
        u"prbGetInnerProject", "{88418124-04D1-4B6A-9871-A7F36415B896}",
        {"ProjectName", "InterfaceName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"GetInnerProject("_s + f.s(1) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d, ProductName() + u" was unable to obtain the inner project for project '"_s + f.s(1) + u"'."_s,
                          TheDriver(f.s(2)) + u" reported run-time error "_s, f.n(3), f.s(4));
        }};
    return e;
}
KXLIB_CLASS(prbGetInnerProject, kCreatable)

const ProblemEntry& _prbGetProjectFlags::entry()
{
    static const ProblemEntry e{
        u"prbGetProjectFlags", "{C79AB95B-5847-4F64-B660-331C5DF73B3B}",
        {"ProjectName", "InterfaceName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"GetProjectFlags("_s + f.s(1) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d, ProductName() + u" was unable to obtain the status of project '"_s + f.s(1) + u"'."_s,
                          TheDriver(f.s(2)) + u" reported run-time error "_s, f.n(3), f.s(4));
        }};
    return e;
}
KXLIB_CLASS(prbGetProjectFlags, kCreatable)

const ProblemEntry& _prbDeactivateProject::entry()
{
    static const ProblemEntry e{
        u"prbDeactivateProject", "{60B8B5BC-4BE3-48DF-A89D-F6C4DA5454C3}",
        {"ProjectName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"DeactivateProject("_s + f.s(1) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d, u"Couldn't deactivate project."_s, u"IProject.Deactivate returned run-time error "_s,
                          f.n(2), f.s(3));
        }};
    return e;
}
KXLIB_CLASS(prbDeactivateProject, kCreatable)

const ProblemEntry& _prbGetProject::entry()
{
    static const ProblemEntry e{
        u"prbGetProject", "{BE439A47-6311-44A1-81CD-87DC6FECD482}", {"ProjectName"},
        [](const F&) { return u"GetProject()"_s; },
        [](const F& f, D& d) {
            d.AddText(0, ProductName() + u" was unable to find project '"_s + f.s(1) + u"'."_s);
            d.AddText(0, u"There is no project by that name in the workspace."_s);
        }};
    return e;
}
KXLIB_CLASS(prbGetProject, kCreatable)

const ProblemEntry& _prbEnumCollections::entry()
{
    static const ProblemEntry e{
        u"prbEnumCollections", "{89A577A8-8F7B-40CB-B987-FA9E29601C86}",
        {"ProjectName", "InterfaceName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"EnumCollections("_s + f.s(1) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d, TheDriver(f.s(2)) + u" failed to enumerate the collections in project '"_s + f.s(1) + u"'."_s,
                          u"IProject.EnumCollections returned run-time error "_s, f.n(3), f.s(4));
        }};
    return e;
}
KXLIB_CLASS(prbEnumCollections, kCreatable)

const ProblemEntry& _prbVerifyCollectionName::entry()
{
    static const ProblemEntry e{
        u"prbVerifyCollectionName", "{FFED90D2-7EE1-4DE9-8E4C-81A1EA82C5D2}",
        {"ProjectName", "CollectionName", "InterfaceName"},
        [](const F& f) { return u"VerifyCollectionName("_s + f.s(1) + u')'; },
        [](const F& f, D& d) {
            d.AddText(0, TheDriver(f.s(3)) + u" supplied the invalid collection name '"_s + f.s(2) + u"'."_s);
        }};
    return e;
}
KXLIB_CLASS(prbVerifyCollectionName, kCreatable)

// Raised with Retry offered.
const ProblemEntry& _prbExecuteCommand::entry()
{
    static const ProblemEntry e{
        u"prbExecuteCommand", "{0868B886-438F-474B-AD6F-4FB064776F2F}", {"CommandName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"ExecuteCommand("_s + f.s(1) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d, u"Couldn't execute the command."_s,
                          u"ICommandTarget.ExecuteCommand returned run-time error "_s, f.n(2), f.s(3));
        }};
    return e;
}
KXLIB_CLASS(prbExecuteCommand, kCreatable)

// ErrCode 0: the driver answered, but with an invalid count.
const ProblemEntry& _prbGetCommandCount::entry()
{
    static const ProblemEntry e{
        u"prbGetCommandCount", "{0133D5D3-794D-40D8-B49F-D415DCDACB7E}", {"InterfaceName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"GetCommandCount("_s + f.s(1) + u')'; },
        [](const F& f, D& d) {
            const QString sentence = f.n(2) != 0 ? u" failed to supply a command count."_s
                                                 : u" supplied an invalid command count."_s;
            AddFailedCall(d, TheDriver(f.s(1)) + sentence, u"ICommandTarget.CommandCount returned run-time error "_s,
                          f.n(2), f.s(3));
        }};
    return e;
}
KXLIB_CLASS(prbGetCommandCount, kCreatable)

// ErrCode 0: the driver answered, but with invalid information; then the
// one sentence stands alone.
const ProblemEntry& _prbGetCommandInfo::entry()
{
    static const ProblemEntry e{
        u"prbGetCommandInfo", "{8931F5B9-85CD-4930-9165-F9E6B32CE069}", {"InterfaceName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"GetCommandInfo("_s + f.s(1) + u')'; },
        [](const F& f, D& d) {
            if (f.n(2) != 0)
                AddFailedCall(d, TheDriver(f.s(1)) + u" failed to supply information about a command."_s,
                              u"ICommandTarget.GetCommandInfo reported run-time error "_s, f.n(2), f.s(3));
            else
                d.AddText(0, TheDriver(f.s(1)) + u" supplied invalid command information."_s);
        }};
    return e;
}
KXLIB_CLASS(prbGetCommandInfo, kCreatable)

const ProblemEntry& _prbGetCommandState::entry()
{
    static const ProblemEntry e{
        u"prbGetCommandState", "{3168CB60-B6D7-4E4A-A979-32D1C2239F63}", {"InterfaceName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"GetCommandState("_s + f.s(1) + u')'; },
        [](const F& f, D& d) {
            if (f.n(2) != 0)
                AddFailedCall(d, TheDriver(f.s(1)) + u" failed to supply information about a command's state."_s,
                              u"ICommandTarget.GetCommandState reported run-time error "_s, f.n(2), f.s(3));
            else
                d.AddText(0, TheDriver(f.s(1)) + u" supplied invalid command state information."_s);
        }};
    return e;
}
KXLIB_CLASS(prbGetCommandState, kCreatable)

}  // namespace kxlib
