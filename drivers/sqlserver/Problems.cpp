#include "Problems.h"

#include "Utility.h"

#include <QString>

#include <deque>
#include <mutex>

using namespace Qt::StringLiterals;

namespace kxsq70 {

using driverkit::ProblemFields;

namespace {

QString diagnosis(int32_t errCode, const QString& errMsg)
{
    return u"The SQL Server "_s + QString::fromUtf16(kBuild.serverVersion) + u" Driver returned run-time error "_s +
           QString::number(errCode) + u": "_s + errMsg;
}

// This build's braced id text of an id the lists give (idText), kept for
// the life of the process, as a kind holds it.
const char16_t* buildId(const char16_t* listed)
{
    if constexpr (!k65) {
        return listed;
    } else {
        static std::mutex mutex;
        static std::deque<QString> kept;
        std::lock_guard lock(mutex);
        kept.push_back(idText(listed));
        return reinterpret_cast<const char16_t*>(kept.back().utf16());
    }
}

// The interface id of a kind, parsed once.
template <class I>
const com::IID& interfaceId()
{
    static const com::IID id = driverkit::interfaceIdOf(I::kind());
    return id;
}

}  // namespace

const com::IID& _prbVerifySystemRequirements::iid() { return interfaceId<_prbVerifySystemRequirements>(); }
const com::IID& _prbOpenConnection::iid() { return interfaceId<_prbOpenConnection>(); }
const com::IID& _prbOpenDatabase::iid() { return interfaceId<_prbOpenDatabase>(); }
const com::IID& _prbSlowConnection::iid() { return interfaceId<_prbSlowConnection>(); }
const com::IID& _prbRenameIncomplete::iid() { return interfaceId<_prbRenameIncomplete>(); }

const driverkit::ProblemKind& _prbVerifySystemRequirements::kind()
{
    static const driverkit::ProblemKind k{
        .name = u"prbVerifySystemRequirements",
        .clsid = buildId(kBuild.verifySystemRequirements.clsid),
        .iid = buildId(kBuild.verifySystemRequirements.iid),
        .fieldNames = {"ErrCode", "ErrMsg"},
        .task = [](const ProblemFields&) { return QString::fromUtf16(kBuild.requirementsTask); },
        .describe = [](const ProblemFields& f, kxlib::IProblemDescription& d) {
            const QString version = QString::fromUtf16(kBuild.serverVersion);
            d.AddText(0, u"The Microsoft ODBC 3.0 is not installed on this computer or is not working properly."_s);
            d.AddText(0, u"Kestrix uses ODBC 3.0 to inspect the objects in SQL Server "_s + version + u" databases."_s);
            d.AddText(0, u"ODBC 3.0 is distributed as part of the Microsoft Data Access Components (MDAC) library."_s);
            d.AddText(0, u"A copy of this library is included on the Kestrix CD-ROM for your convenience."_s);
            d.AddText(0, u"To obtain the most up-to-date version of MDAC, please visit Microsoft's MDAC web site at "_s +
                             QString::fromUtf16(kBuild.dataAccessSite) + u'.');
            d.AddDiag(1, diagnosis(f[0].number, f[1].text));
        },
        .context = kBuild.requirementsContext,
        .library = &typeLibrary};
    return k;
}

const driverkit::ProblemKind& _prbOpenConnection::kind()
{
    static const driverkit::ProblemKind k{
        .name = u"prbOpenConnection",
        .clsid = buildId(kBuild.openConnection.clsid),
        .iid = buildId(kBuild.openConnection.iid),
        .fieldNames = {"ProjectName", "ServerName", "ErrCode", "ErrMsg"},
        .task = [](const ProblemFields& f) { return u"OpenConnection("_s + Utility::QuoteName(f[1].text) + u')'; },
        .describe = [](const ProblemFields& f, kxlib::IProblemDescription& d) {
            d.AddText(0, u"Couldn't open an ODBC connection to server '"_s + f[1].text + u"' referenced by project '"_s +
                             f[0].text + u"'."_s);
            d.AddText(1, f[3].text);
        },
        .library = &typeLibrary};
    return k;
}

const driverkit::ProblemKind& _prbOpenDatabase::kind()
{
    static const driverkit::ProblemKind k{
        .name = u"prbOpenDatabase",
        .clsid = buildId(kBuild.openDatabase.clsid),
        .iid = buildId(kBuild.openDatabase.iid),
        .fieldNames = {"ProjectName", "ServerName", "DatabaseName", "ErrCode", "ErrMsg"},
        .task = [](const ProblemFields& f) {
            return u"OpenDatabase("_s + Utility::QuoteName(f[1].text) + u'.' + Utility::QuoteName(f[2].text) + u')';
        },
        .describe = [](const ProblemFields& f, kxlib::IProblemDescription& d) {
            d.AddText(0, u"Couldn't open database '"_s + f[2].text + u"' on server '"_s + f[1].text + u"'."_s);
            d.AddDiag(1, diagnosis(f[3].number, f[4].text));
        },
        .library = &typeLibrary};
    return k;
}

const driverkit::ProblemKind& _prbSlowConnection::kind()
{
    static const driverkit::ProblemKind k{
        .name = u"prbSlowConnection",
        .clsid = buildId(kBuild.slowConnection.clsid),
        .iid = buildId(kBuild.slowConnection.iid),
        .fieldNames = {"ProjectName", "ServerName", "ElapsedTime"},
        .task = [](const ProblemFields& f) { return u"SlowConnection("_s + Utility::QuoteName(f[1].text) + u')'; },
        .describe = [](const ProblemFields& f, kxlib::IProblemDescription& d) {
            d.AddText(0, u"Attempting to open an ODBC connection to server '"_s + f[1].text +
                             u"' referenced by project '"_s + f[0].text + u"' required more than "_s +
                             QString::number(f[2].number / 1000) + u" seconds."_s);
            d.AddText(0, u"This may be normal for your network, but it may also be the result of low network "
                         "bandwidth, low server bandwidth, or a domain name resolution problem in your network "
                         "environment."_s);
            d.AddText(1, u"Under some network configurations a client login may fail to time out if the server is "
                         "offline. For more information, refer to Microsoft KnowledgeBase article Q176257."_s);
        },
        .library = &typeLibrary};
    return k;
}

const driverkit::ProblemKind& _prbRenameIncomplete::kind()
{
    static const driverkit::ProblemKind k{
        .name = u"prbRenameIncomplete",
        .clsid = buildId(kBuild.renameIncomplete.clsid),
        .iid = buildId(kBuild.renameIncomplete.iid),
        .fieldNames = {"ProjectName", "Renames", "Texts"},
        .task = [](const ProblemFields& f) { return u"SaveReplacements("_s + f[0].text + u')'; },
        .describe = [](const ProblemFields& f, kxlib::IProblemDescription& d) {
            d.AddText(0, u"The replacements saved into project '"_s + f[0].text + u"' renamed "_s + f[1].text +
                             u", but these texts could not be saved and still name the old name: "_s + f[2].text +
                             u"."_s);
            d.AddText(1, u"Mend what kept them from being saved (their errors are in the search's results) and save "
                         "again, or undo the replacements: the undo renames back."_s);
        },
        .library = &typeLibrary};
    return k;
}

}  // namespace kxsq70
