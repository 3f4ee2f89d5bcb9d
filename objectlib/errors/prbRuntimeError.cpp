#include "prbRuntimeError.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "Utility.h"
#include "SolViewHelpTopic.h"
#include "Solutions.h"
#include "solRequestSupport.h"

#include <com/VbErrors.h>
#include <zkhandler.h>

namespace kxlib {

int32_t ParameterNumber(const QString& text)
{
    bool ok = false;
    const int32_t n = text.trimmed().toInt(&ok);
    if (!ok) throw com::vbError(13);  // Type mismatch
    return n;
}

const com::CLSID& prbRuntimeError::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{6D9B6947-840E-4418-890E-A3BE3E3DBAB0}"));
    return id;
}

const com::InterfaceDescription& prbRuntimeError::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<IprbRuntimeError>(QStringLiteral("_prbRuntimeError"))
            .library(&typeLibrary)
            .method(QStringLiteral("Initialize"), 1, &IprbRuntimeError::Initialize,
                    {"ErrNo", "ErrMsg", "HelpFile", "HelpContextID", "LibName", "ModuleName", "ProcName", "LineNo"});
    return table;
}

void prbRuntimeError::Initialize(int32_t errNo, const QString& errMsg, const QString& helpFile,
                                 int32_t helpContextId, const QString& libName, const QString& moduleName,
                                 const QString& procName, int32_t lineNo)
{
    zkhandler::guard(u"prbRuntimeError", u"Initialize", [&] {
        m_errNo = errNo;
        m_errMsg = errMsg;
        m_helpFile = helpFile;
        m_helpContextId = helpContextId;
        m_libName = libName;
        m_moduleName = moduleName;
        m_procName = procName;
        m_lineNo = lineNo;
    });
}

void prbRuntimeError::GetParameters(QStringList& p)
{
    zkhandler::guard(u"prbRuntimeError", u"IProblem_GetParameters", [&] {
        p = QStringList{QString(),      QString::number(m_errNo), m_errMsg,     m_helpFile,
                        QString::number(m_helpContextId), m_libName, m_moduleName, m_procName,
                        QString::number(m_lineNo)};
    });
}

void prbRuntimeError::SetParameters(const QStringList& p)
{
    zkhandler::guard(u"prbRuntimeError", u"IProblem_SetParameters", [&] {
        if (p.size() < 9) zkhandler::RaiseInvalidArgument(QStringLiteral("p"), com::Variant::i4(int32_t(p.size())));
        Initialize(ParameterNumber(p[1]), p[2], p[3], ParameterNumber(p[4]), p[5], p[6], p[7], ParameterNumber(p[8]));
        m_solutions = nullptr;
    });
}

QString prbRuntimeError::Task()
{
    return zkhandler::guard(u"prbRuntimeError", u"IProblem_Task", [&] {
        const QChar dot = QLatin1Char('.');
        return QStringLiteral("ExecuteStatement(") + m_libName + dot + m_moduleName + dot + m_procName + dot +
               QString::number(m_lineNo) + QLatin1Char(')');
    });
}

QString prbRuntimeError::Description()
{
    return zkhandler::guard(u"prbRuntimeError", u"IProblem_Description", [&] {
        return QStringLiteral("Run-time error %1: ").arg(m_errNo) + m_errMsg;
    });
}

com::ComPtr<ISolutions> prbRuntimeError::Solutions()
{
    return zkhandler::guard(u"prbRuntimeError", u"IProblem_Solutions", [&] {
        if (!m_solutions) {
            com::ComPtr<ISolutions> list = make<kxlib::Solutions>();
            if (!m_helpFile.isEmpty()) {
                auto help = make<SolViewHelpTopic>();
                help->Initialize(m_helpFile, m_helpContextId);
                list->Add(help.get());
            }
            const QString url = KX_CALL(Utility::ProductInfo()->SupportURL());
            if (!url.isEmpty()) {
                auto support = make<solRequestSupport>();
                support->Initialize(url);
                list->Add(support.get());
            }
            m_solutions = list;
        }
        return m_solutions;
    });
}

KXLIB_CLASS(prbRuntimeError, kCreatable)

}  // namespace kxlib
