#include "Problems.h"

#include "Utility.h"

#include <TypeLibrary.h>
#include <com/VbErrors.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

QString diagnosis(int32_t errCode, const QString& errMsg)
{
    return u"The SQL Server "_s + QString::fromUtf16(kBuild.serverVersion) + u" Driver returned run-time error "_s +
           QString::number(errCode) + u": "_s + errMsg;
}

com::IID idOf(const char16_t* text) { return guidOf(text); }

}  // namespace

ProblemState::ProblemState(const ProblemKind& kind, std::vector<bool> numberFields) : m_kind(kind)
{
    for (bool isNumber : numberFields) m_fields.push_back({isNumber, {}, 0});
}

void ProblemState::initialize(ProblemFields values)
{
    zkhandler::guard(m_kind.context, u"Initialize", [&] { m_fields = std::move(values); });
}

void ProblemState::getParameters(QStringList& p) const
{
    zkhandler::guard(m_kind.context, u"IProblem_GetParameters", [&] {
        QStringList out{QString()};
        for (const ProblemField& f : m_fields) out.append(f.isNumber ? QString::number(f.number) : f.text);
        p = std::move(out);
    });
}

void ProblemState::setParameters(const QStringList& p)
{
    zkhandler::guard(m_kind.context, u"IProblem_SetParameters", [&] {
        // Every element is read before any is kept, so the problem log's
        // copy never mixes two occurrences.
        if (p.size() <= qsizetype(m_fields.size())) throw com::vbError(9);
        ProblemFields next = m_fields;
        for (size_t i = 0; i < next.size(); ++i) {
            const QString& element = p[qsizetype(i + 1)];
            if (next[i].isNumber) {
                bool ok = false;
                const int32_t n = element.trimmed().toInt(&ok);
                if (!ok) throw com::vbError(13);
                next[i].number = n;
            } else {
                next[i].text = element;
            }
        }
        m_fields = std::move(next);
    });
}

QString ProblemState::task() const
{
    return zkhandler::guard(m_kind.context, u"IProblem_Task", [&] { return m_kind.task(m_fields); });
}

QString ProblemState::description() const
{
    return zkhandler::guard(m_kind.context, u"IProblem_Description", [&] {
        const auto d = KX_CALL(kxlib::createObject(u"ProblemDescription"_s).as<kxlib::IProblemDescription>());
        if (!d) throw com::vbError(429);
        m_kind.describe(m_fields, *d);
        return d->Text();
    });
}

const com::InterfaceDescription& problemContractTable() { return kxlib::problemInterface(); }

const com::IID& _prbVerifySystemRequirements::iid()
{
    static const com::IID id = idOf(kBuild.verifySystemRequirements.iid);
    return id;
}
const com::IID& _prbOpenConnection::iid()
{
    static const com::IID id = idOf(kBuild.openConnection.iid);
    return id;
}
const com::IID& _prbOpenDatabase::iid()
{
    static const com::IID id = idOf(kBuild.openDatabase.iid);
    return id;
}
const com::IID& _prbSlowConnection::iid()
{
    static const com::IID id = idOf(kBuild.slowConnection.iid);
    return id;
}

const com::IID& _prbRenameIncomplete::iid()
{
    static const com::IID id = idOf(kBuild.renameIncomplete.iid);
    return id;
}

const ProblemKind& _prbVerifySystemRequirements::kind()
{
    static const ProblemKind k{
        u"prbVerifySystemRequirements",
        &kBuild.verifySystemRequirements,
        {"ErrCode", "ErrMsg"},
        [](const ProblemFields&) { return QString::fromUtf16(kBuild.requirementsTask); },
        [](const ProblemFields& f, kxlib::IProblemDescription& d) {
            const QString version = QString::fromUtf16(kBuild.serverVersion);
            d.AddText(0, u"The Microsoft ODBC 3.0 is not installed on this computer or is not working properly."_s);
            d.AddText(0, u"Kestrix uses ODBC 3.0 to inspect the objects in SQL Server "_s + version + u" databases."_s);
            d.AddText(0, u"ODBC 3.0 is distributed as part of the Microsoft Data Access Components (MDAC) library."_s);
            d.AddText(0, u"A copy of this library is included on the Kestrix CD-ROM for your convenience."_s);
            d.AddText(0, u"To obtain the most up-to-date version of MDAC, please visit Microsoft's MDAC web site at "_s +
                             QString::fromUtf16(kBuild.dataAccessSite) + u'.');
            d.AddDiag(1, diagnosis(f[0].number, f[1].text));
        },
        kBuild.requirementsContext};
    return k;
}

const ProblemKind& _prbOpenConnection::kind()
{
    static const ProblemKind k{
        u"prbOpenConnection",
        &kBuild.openConnection,
        {"ProjectName", "ServerName", "ErrCode", "ErrMsg"},
        [](const ProblemFields& f) { return u"OpenConnection("_s + Utility::QuoteName(f[1].text) + u')'; },
        [](const ProblemFields& f, kxlib::IProblemDescription& d) {
            d.AddText(0, u"Couldn't open an ODBC connection to server '"_s + f[1].text + u"' referenced by project '"_s +
                             f[0].text + u"'."_s);
            d.AddText(1, f[3].text);
        },
        u"prbOpenConnection"};
    return k;
}

const ProblemKind& _prbOpenDatabase::kind()
{
    static const ProblemKind k{
        u"prbOpenDatabase",
        &kBuild.openDatabase,
        {"ProjectName", "ServerName", "DatabaseName", "ErrCode", "ErrMsg"},
        [](const ProblemFields& f) {
            return u"OpenDatabase("_s + Utility::QuoteName(f[1].text) + u'.' + Utility::QuoteName(f[2].text) + u')';
        },
        [](const ProblemFields& f, kxlib::IProblemDescription& d) {
            d.AddText(0, u"Couldn't open database '"_s + f[2].text + u"' on server '"_s + f[1].text + u"'."_s);
            d.AddDiag(1, diagnosis(f[3].number, f[4].text));
        },
        u"prbOpenDatabase"};
    return k;
}

const ProblemKind& _prbSlowConnection::kind()
{
    static const ProblemKind k{
        u"prbSlowConnection",
        &kBuild.slowConnection,
        {"ProjectName", "ServerName", "ElapsedTime"},
        [](const ProblemFields& f) { return u"SlowConnection("_s + Utility::QuoteName(f[1].text) + u')'; },
        [](const ProblemFields& f, kxlib::IProblemDescription& d) {
            d.AddText(0, u"Attempting to open an ODBC connection to server '"_s + f[1].text +
                             u"' referenced by project '"_s + f[0].text + u"' required more than "_s +
                             QString::number(f[2].number / 1000) + u" seconds."_s);
            d.AddText(0, u"This may be normal for your network, but it may also be the result of low network "
                         "bandwidth, low server bandwidth, or a domain name resolution problem in your network "
                         "environment."_s);
            d.AddText(1, u"Under some network configurations a client login may fail to time out if the server is "
                         "offline. For more information, refer to Microsoft KnowledgeBase article Q176257."_s);
        },
        u"prbSlowConnection"};
    return k;
}

const ProblemKind& _prbRenameIncomplete::kind()
{
    static const ProblemKind k{
        u"prbRenameIncomplete",
        &kBuild.renameIncomplete,
        {"ProjectName", "Renames", "Texts"},
        [](const ProblemFields& f) { return u"SaveReplacements("_s + f[0].text + u')'; },
        [](const ProblemFields& f, kxlib::IProblemDescription& d) {
            d.AddText(0, u"The replacements saved into project '"_s + f[0].text + u"' renamed "_s + f[1].text +
                             u", but these texts could not be saved and still name the old name: "_s + f[2].text +
                             u"."_s);
            d.AddText(1, u"Mend what kept them from being saved (their errors are in the search's results) and save "
                         "again, or undo the replacements: the undo renames back."_s);
        },
        u"prbRenameIncomplete"};
    return k;
}

}  // namespace kxsq70
