#pragma once
// solRequestSupport: the solution that opens the support web page of the
// component that logged the problem.

#include <Kxlib.h>
#include <TypeLibrary.h>
#include <contracts/ErrorInterfaces.h>

namespace kxlib {

class KXLIB_API solRequestSupport : public com::DispatchObject<solRequestSupport, IsolRequestSupport, ISolution> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    static const com::InterfaceDescription& extraTable() { return solutionInterface(); }

    void Initialize(const QString& supportUrl) override;
    QString Name() override;
    QString Description() override;
    bool CanImplement() override;
    // Opens the page and returns False: the problem stays in the log.
    bool Implement() override;

private:
    QString m_supportUrl;
};

}  // namespace kxlib
