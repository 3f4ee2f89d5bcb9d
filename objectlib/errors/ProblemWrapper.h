#pragma once
// ProblemWrapper: one entry of the problem log. Every read of the problem
// and its solutions is guarded, so a faulty problem class cannot break the
// readers of the log.

#include <Kxlib.h>
#include <contracts/ErrorInterfaces.h>

namespace kxlib {

class KXLIB_API ProblemWrapper : public com::DispatchObject<ProblemWrapper, IProblemWrapper> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    QString Task() override;
    bool Reviewed() override { return m_reviewed; }
    QString OuterContext() override { return m_outerContext; }
    QString InnerContext() override { return m_innerContext; }
    int32_t OccurrenceCount() override { return m_occurrenceCount; }
    QString Description() override;
    QString SolutionName(int32_t index) override;
    QString SolutionDescription(int32_t index) override;
    int32_t SolutionCount() override;
    com::Variant CanImplementSolution(int32_t index) override;
    bool ImplementSolution(int32_t index) override;

    void Load(IProblem* problem, const QString& outerContext, const QString& innerContext) override;
    com::ComPtr<IProblem> Problem() override { return m_problem; }
    void MarkReviewed() override { m_reviewed = true; }

private:
    com::ComPtr<ISolutions> solutions();
    com::ComPtr<ISolution> solution(int32_t index);

    com::ComPtr<IProblem> m_problem;
    QString m_outerContext;
    QString m_innerContext;
    int32_t m_occurrenceCount = 0;
    bool m_reviewed = false;
};

}  // namespace kxlib
