#pragma once
// SolViewHelpTopic: the solution that opens the help topic of an error.

#include <Kxlib.h>
#include <TypeLibrary.h>
#include <contracts/ErrorInterfaces.h>

namespace kxlib {

class KXLIB_API SolViewHelpTopic : public com::DispatchObject<SolViewHelpTopic, ISolViewHelpTopic, ISolution> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    static const com::InterfaceDescription& extraTable() { return solutionInterface(); }

    void Initialize(const QString& helpFile, int32_t helpContextId) override;
    QString Name() override;
    QString Description() override;
    bool CanImplement() override;
    // Shows the topic and returns False: the problem stays in the log.
    bool Implement() override;

private:
    QString m_helpFile;
    int32_t m_helpContextId = 0;
};

}  // namespace kxlib
