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
    virtual QString FindWhat() = 0;
    virtual void putFindWhat(const QString& v) = 0;
    virtual QString ReplaceWith() = 0;
    virtual void putReplaceWith(const QString& v) = 0;
    virtual int32_t TextMatching() = 0;
    virtual void putTextMatching(int32_t v) = 0;
    virtual bool MatchCase() = 0;
    virtual void putMatchCase(bool v) = 0;
    virtual bool WordLetters() = 0;
    virtual void putWordLetters(bool v) = 0;
    virtual bool WordDigits() = 0;
    virtual void putWordDigits(bool v) = 0;
    virtual QString WordChars() = 0;
    virtual void putWordChars(const QString& v) = 0;
    virtual QString ObjectFilter() = 0;
    virtual void putObjectFilter(const QString& v) = 0;
    virtual QString PropertyFilter() = 0;
    virtual void putPropertyFilter(const QString& v) = 0;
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
    int32_t Operation() override { return m_operation; }
    void putOperation(int32_t v) override { m_operation = v; }
    QString FindWhat() override { return m_findWhat; }
    void putFindWhat(const QString& v) override { m_findWhat = v; }
    QString ReplaceWith() override { return m_replaceWith; }
    void putReplaceWith(const QString& v) override { m_replaceWith = v; }
    int32_t TextMatching() override { return m_textMatching; }
    void putTextMatching(int32_t v) override { m_textMatching = v; }
    bool MatchCase() override { return m_matchCase; }
    void putMatchCase(bool v) override { m_matchCase = v; }
    bool WordLetters() override { return m_wordLetters; }
    void putWordLetters(bool v) override { m_wordLetters = v; }
    bool WordDigits() override { return m_wordDigits; }
    void putWordDigits(bool v) override { m_wordDigits = v; }
    QString WordChars() override { return m_wordChars; }
    void putWordChars(const QString& v) override { m_wordChars = v; }
    QString ObjectFilter() override { return m_objectFilter; }
    void putObjectFilter(const QString& v) override { m_objectFilter = v; }
    QString PropertyFilter() override { return m_propertyFilter; }
    void putPropertyFilter(const QString& v) override { m_propertyFilter = v; }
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
    int32_t m_operation = 0;
    QString m_findWhat, m_replaceWith;
    int32_t m_textMatching = 0;
    bool m_matchCase = false, m_wordLetters = false, m_wordDigits = false;
    QString m_wordChars, m_objectFilter, m_propertyFilter, m_expectedProblems;
    int32_t m_expected[QuantityCount] = {};
    int32_t m_actual[QuantityCount] = {};
    com::ComPtr<_TestParameters> m_parameters;
    com::ComPtr<_TestResults> m_results;
};

}  // namespace kxcomd
