#pragma once
// prbLogProblem: a failure of the problem log to store a problem.

#include <Kxlib.h>
#include <TypeLibrary.h>
#include <contracts/ErrorInterfaces.h>

namespace kxlib {

class KXLIB_API prbLogProblem : public com::DispatchObject<prbLogProblem, IprbLogProblem, IProblem> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    static const com::InterfaceDescription& extraTable() { return problemInterface(); }

    void Initialize(const QString& innerContext, const QString& problem) override;

    void GetParameters(QStringList& p) override;
    void SetParameters(const QStringList& p) override;
    QString Task() override;
    QString Description() override;
    com::ComPtr<ISolutions> Solutions() override;

private:
    QString m_innerContext;
    QString m_problem;
};

}  // namespace kxlib
