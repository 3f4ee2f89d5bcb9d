#pragma once
// prbRuntimeError: an unexpected run-time error that reached an event
// handler (or a roll-back that logs), as a problem of the problem log.

#include <Kxlib.h>
#include <TypeLibrary.h>
#include <contracts/ErrorInterfaces.h>

namespace kxlib {

class KXLIB_API prbRuntimeError : public com::DispatchObject<prbRuntimeError, IprbRuntimeError, IProblem> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    static const com::InterfaceDescription& extraTable() { return problemInterface(); }

    void Initialize(int32_t errNo, const QString& errMsg, const QString& helpFile, int32_t helpContextId,
                    const QString& libName, const QString& moduleName, const QString& procName,
                    int32_t lineNo) override;

    void GetParameters(QStringList& p) override;
    void SetParameters(const QStringList& p) override;
    QString Task() override;
    QString Description() override;
    com::ComPtr<ISolutions> Solutions() override;

private:
    int32_t m_errNo = 0;
    QString m_errMsg;
    QString m_helpFile;
    int32_t m_helpContextId = 0;
    QString m_libName;
    QString m_moduleName;
    QString m_procName;
    int32_t m_lineNo = 0;
    com::ComPtr<ISolutions> m_solutions;
};

// A whole number from its decimal text, as the problems' parameters hold
// them; error 13 "Type mismatch" when the text is no number.
int32_t ParameterNumber(const QString& text);

}  // namespace kxlib
