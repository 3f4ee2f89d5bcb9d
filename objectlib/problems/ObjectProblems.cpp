#include "ObjectProblems.h"

#include "../Object.h"
#include "../errors/Utility.h"
#include "SupportSolutions.h"

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

using F = ProblemFields;
using D = IProblemDescription;

// <project>.<collection>("<object>"): how keys and texts name an object,
// as a site name does.
QString objectPath(const QString& project, const QString& collection, const QString& object)
{
    return project + u'.' + collection + Utility::NamedSiteKey(object);
}

QString modeName(int32_t mode)
{
    switch (mode) {
    case 0: return u"kxModeIdle"_s;
    case 1: return u"kxModeRead"_s;
    case 2: return u"kxModeUpdate"_s;
    default: return u"Invalid Mode ("_s + QString::number(mode) + u')';
    }
}

// The two remedies of a driver's failure: look for an update, then ask
// its developer, with the problem's description as it reads now.
void offerDriverSolutions(const QString& interfaceName, IProblem& self, ISolutions& list)
{
    auto update = make<solDriverUpdate>();
    update->Initialize(interfaceName);
    list.Add(update.get());
    const QString text = self.Description();
    auto support = make<solDriverSupport>();
    support->Initialize(interfaceName, text);
    list.Add(support.get());
}

}  // namespace

const ProblemEntry& _prbGetCollection::entry()
{
    static const ProblemEntry e{
        u"prbGetCollection", "{D2CDB37A-685D-4BA1-9325-66AF51B695C3}",
        {"ProjectName", "CollectionName", "InterfaceName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"GetCollection("_s + f.s(1) + u'.' + f.s(2) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d, TheDriver(f.s(3)) + u" failed to supply a collection."_s,
                          u"IProject.GetCollection returned run-time error "_s, f.n(4), f.s(5));
        }};
    return e;
}
KXLIB_CLASS(prbGetCollection, kCreatable)

const ProblemEntry& _prbGetObject::entry()
{
    static const ProblemEntry e{
        u"prbGetObject", "{F268027B-D9CA-4424-B8B6-7767D48949C3}",
        {"ProjectName", "CollectionName", "ObjectName", "InterfaceName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"GetObject("_s + objectPath(f.s(1), f.s(2), f.s(3)) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d,
                          TheDriver(f.s(4)) + u" was unable to locate the object '"_s +
                              objectPath(f.s(1), f.s(2), f.s(3)) + u"'."_s,
                          u"The driver reported run-time error "_s, f.n(5), f.s(6));
        }};
    return e;
}
KXLIB_CLASS(prbGetObject, kCreatable)

const ProblemEntry& _prbEnumObjects::entry()
{
    static const ProblemEntry e{
        u"prbEnumObjects", "{7152C3BE-C3B0-494C-9DAB-17A9AE18642C}",
        {"ProjectName", "CollectionName", "InterfaceName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"EnumObjects("_s + f.s(1) + u'.' + f.s(2) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d,
                          TheDriver(f.s(3)) + u" failed to enumerate the objects in collection '"_s + f.s(1) + u'.' +
                              f.s(2) + u"'."_s,
                          u"ICollection.EnumObjects returned run-time error "_s, f.n(4), f.s(5));
        }};
    return e;
}
KXLIB_CLASS(prbEnumObjects, kCreatable)

const ProblemEntry& _prbRefreshCollection::entry()
{
    static const ProblemEntry e{
        u"prbRefreshCollection", "{B934C9D0-BF1F-4E78-BCDE-2DCE155FCDC8}",
        {"ProjectName", "CollectionName", "InterfaceName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"RefreshCollection("_s + f.s(1) + u'.' + f.s(2) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d,
                          TheDriver(f.s(3)) + u" was unable to refresh the collection '"_s + f.s(1) + u'.' + f.s(2) +
                              u"'."_s,
                          u"ICollection.Refresh reported run-time error "_s, f.n(4), f.s(5));
        }};
    return e;
}
KXLIB_CLASS(prbRefreshCollection, kCreatable)

const ProblemEntry& _prbScanObject::entry()
{
    static const ProblemEntry e{
        u"prbScanObject", "{139D2A9D-1A35-4BD4-AAAF-AB63BED122BC}",
        {"ProjectName", "CollectionName", "ObjectName", "InterfaceName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"ScanObject("_s + objectPath(f.s(1), f.s(2), f.s(3)) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d,
                          TheDriver(f.s(4)) + u" was unable to scan object '"_s + objectPath(f.s(1), f.s(2), f.s(3)) +
                              u"'."_s,
                          u"IObject.Scan reported run-time error "_s, f.n(5), f.s(6));
        },
        [](const F& f, IProblem& self, ISolutions& list) { offerDriverSolutions(f.s(4), self, list); }};
    return e;
}
KXLIB_CLASS(prbScanObject, kCreatable)

const ProblemEntry& _prbDisposeObject::entry()
{
    static const ProblemEntry e{
        u"prbDisposeObject", "{76F0094A-CB42-4D88-987D-AE89EFD1733A}",
        {"ProjectName", "CollectionName", "ObjectName", "InterfaceName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"DisposeObject("_s + objectPath(f.s(1), f.s(2), f.s(3)) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d,
                          TheDriver(f.s(4)) + u" was unable to dispose of object '"_s +
                              objectPath(f.s(1), f.s(2), f.s(3)) + u"'."_s,
                          u"IObject.Dispose reported run-time error "_s, f.n(5), f.s(6));
        }};
    return e;
}
KXLIB_CLASS(prbDisposeObject, kCreatable)

// The diagnostic sentence stands on the first line, one space after it.
const ProblemEntry& _prbSetObjectMode::entry()
{
    static const ProblemEntry e{
        u"prbSetObjectMode", "{55ACD3F4-5E26-4CD4-BDE5-50FAF3746236}",
        {"ProjectName", "CollectionName", "ObjectName", "InterfaceName", "Mode", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"SetObjectMode("_s + f.s(1) + u'.' + f.s(2) + u'.' + f.s(3) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d,
                          TheDriver(f.s(4)) + u" failed to set the mode of object '"_s +
                              Utility::ComposeSiteName(f.s(1), f.s(2), f.s(3)) + u"'."_s,
                          u"IObject.SetMode("_s + modeName(f.n(5)) + u") returned run-time error "_s, f.n(6), f.s(7),
                          0);
        }};
    return e;
}
KXLIB_CLASS(prbSetObjectMode, kCreatable)

const ProblemEntry& _prbReconstituteObject::entry()
{
    static const ProblemEntry e{
        u"prbReconstituteObject", "{8D6A4216-ED9F-45A6-B6DE-475FEEC204F9}",
        {"InterfaceName", "ProjectName", "CollectionName", "ObjectName", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"ReconstituteObject("_s + objectPath(f.s(2), f.s(3), f.s(4)) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d,
                          TheDriver(f.s(1)) + u" was unable to reconstitute the object "_s +
                              objectPath(f.s(2), f.s(3), f.s(4)),
                          u"The driver reported run-time error "_s, f.n(5), f.s(6));
        }};
    return e;
}
KXLIB_CLASS(prbReconstituteObject, kCreatable)

// One key for every project and collection. ErrCode 0: the driver
// answered with an invalid name.
const ProblemEntry& _prbGetObjectName::entry()
{
    static const ProblemEntry e{
        u"prbGetObjectName", "{0837D6AC-A89E-45AF-8E47-D2F86D36217A}",
        {"ProjectName", "CollectionName", "InterfaceName", "ErrCode", "ErrMsg"},
        [](const F&) { return u"GetObjectInfo"_s; },
        [](const F& f, D& d) {
            d.AddText(0, ProductName() + u" was unable to obtain object info for the collection "_s + f.s(1) + u'.' +
                             f.s(2) + u'.');
            if (f.n(4) != 0) {
                d.AddDiag(1, TheDriver(f.s(3)) + u" reported run-time error "_s + f.num(4) + u':');
                d.AddText(0, f.s(5));
            } else {
                d.AddText(0, TheDriver(f.s(3)) + u" returned an invalid object name."_s);
            }
        }};
    return e;
}
KXLIB_CLASS(prbGetObjectName, kCreatable)

const ProblemEntry& _prbLoadBitmap::entry()
{
    static const ProblemEntry e{
        u"prbLoadBitmap", "{851B54C7-6DFB-49FA-9189-36CBC8FDC864}",
        {"InterfaceName", "ResourceLibPath", "BitmapID", "ErrCode", "ErrMsg"},
        [](const F& f) { return u"LoadBitmap("_s + f.s(1) + u':' + f.num(3) + u')'; },
        [](const F& f, D& d) {
            AddFailedCall(d, ProductName() + u" was unable to load a bitmap specified by the "_s + f.s(1) + u" driver."_s,
                          u"Attempting to load the bitmap having resource id "_s + f.num(3) + u" from the file '"_s +
                              f.s(2) + u"' resulted in run-time error "_s,
                          f.n(4), f.s(5));
        },
        [](const F& f, IProblem& self, ISolutions& list) { offerDriverSolutions(f.s(1), self, list); }};
    return e;
}
KXLIB_CLASS(prbLoadBitmap, kCreatable)

}  // namespace kxlib
