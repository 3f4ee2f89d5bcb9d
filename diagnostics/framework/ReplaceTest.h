#pragma once
// ReplaceTest: the generic replace round trip in four stages over the test
// workspace. Stage 1 counts the source and the target text; stage 2
// replaces the source by the target, saves the replacements into the
// projects and counts again; stage 3 clears the property cache and counts
// from the projects; stage 4 undoes the replacements and counts a last
// time. FinalStage 1, 2 or 3 stops after that stage; any other value runs
// all four. Thirteen rows report the twelve counts (six expected values set
// by the suite, six derived from the run) and the problem-log summary.
//
// Failure behaviour: as SearchTest's; the members other than Execute (and
// the getters of Dataset and SuiteName) promote with "ReplaceTest".

#include "SearchTest.h"

namespace kxcomd {

struct _ReplaceTest : ITest {
    KXCOMD_IID("{48B2B208-4410-44C8-9F85-CD5127BA52ED}")
    virtual QString LibraryName() = 0;
    virtual void putLibraryName(const QString& v) = 0;
    virtual QString SuiteName() = 0;
    virtual void putName(const QString& v) = 0;
    virtual void putDescription(const QString& v) = 0;
    virtual com::ComPtr<IDataset> DatasetProperty() = 0;
    virtual void putDataset(com::ComPtr<IDataset> v) = 0;
    virtual int32_t Operation() = 0;
    virtual void putOperation(int32_t v) = 0;
    KXCOMD_CRITERIA_INTERFACE
#define KXCOMD_REPLACE_COUNT(Name)          \
    virtual int32_t Name() = 0;             \
    virtual void put##Name(int32_t v) = 0;
    KXCOMD_REPLACE_COUNT(SourceHits1)
    KXCOMD_REPLACE_COUNT(TargetHits1)
    KXCOMD_REPLACE_COUNT(ReplacementsAttempted)
    KXCOMD_REPLACE_COUNT(ReplacementsCompleted)
    KXCOMD_REPLACE_COUNT(SourceHits2)
    KXCOMD_REPLACE_COUNT(TargetHits2)
#undef KXCOMD_REPLACE_COUNT
    // The problem log's summary the run is to end with: empty, unless the
    // data set holds a replacement the host is known to refuse and the
    // driver reports it (a rename whose dependent texts could not be saved).
    virtual QString ExpectedProblems() = 0;
    virtual void putExpectedProblems(const QString& v) = 0;
};

class ReplaceTest : public Implements<ReplaceTest, _ReplaceTest, ITest> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // The twelve quantities, in row order.
    enum Quantity {
        SourceHits1Q, TargetHits1Q, ReplacementsAttemptedQ, ReplacementsCompletedQ, SourceHits2Q, TargetHits2Q,
        SourceHits3Q, TargetHits3Q, ReversalsAttemptedQ, ReversalsCompletedQ, SourceHits4Q, TargetHits4Q,
        QuantityCount
    };

    QString Name() override;
    QString Description() override;
    com::ComPtr<IDataset> Dataset() override;
    void Execute(com::ComPtr<com::IDispatch> Workspace, int32_t FinalStage,
                 com::ComPtr<com::IDispatch> StatusIndicator) override;
    com::ComPtr<_TestParameters> Parameters() override;
    com::ComPtr<_TestResults> Results() override;

    QString LibraryName() override { return m_libraryName; }
    void putLibraryName(const QString& v) override { m_libraryName = v; }
    QString SuiteName() override;
    void putName(const QString& v) override { m_name = v; }
    void putDescription(const QString& v) override { m_description = v; }
    com::ComPtr<IDataset> DatasetProperty() override;
    void putDataset(com::ComPtr<IDataset> v) override { m_dataset = std::move(v); }
    int32_t Operation() override { return m_criteria.operation; }
    void putOperation(int32_t v) override { m_criteria.operation = v; }
    KXCOMD_CRITERIA_MEMBERS(m_criteria)
#define KXCOMD_REPLACE_COUNT(Name)                                           \
    int32_t Name() override { return m_expected[Name##Q]; }                  \
    void put##Name(int32_t v) override { m_expected[Name##Q] = v; }
    KXCOMD_REPLACE_COUNT(SourceHits1)
    KXCOMD_REPLACE_COUNT(TargetHits1)
    KXCOMD_REPLACE_COUNT(ReplacementsAttempted)
    KXCOMD_REPLACE_COUNT(ReplacementsCompleted)
    KXCOMD_REPLACE_COUNT(SourceHits2)
    KXCOMD_REPLACE_COUNT(TargetHits2)
#undef KXCOMD_REPLACE_COUNT
    QString ExpectedProblems() override { return m_expectedProblems; }
    void putExpectedProblems(const QString& v) override { m_expectedProblems = v; }

private:
    int32_t find(com::IDispatch* workspace, const QString& name, const QString& text, com::IDispatch* indicator);

    QString m_libraryName, m_name, m_description;
    com::ComPtr<IDataset> m_dataset;
    SearchCriteria m_criteria;
    QString m_expectedProblems;
    int32_t m_expected[QuantityCount] = {};
    int32_t m_actual[QuantityCount] = {};
    com::ComPtr<_TestParameters> m_parameters;
    com::ComPtr<_TestResults> m_results;
};

}  // namespace kxcomd
