#pragma once
// SearchTest: the generic test of one search of the object library. Its
// criteria are copied into a new search of the test's workspace, the search
// runs with the runner's progress sink, and five counts of what it found
// (references, distinct projects, collections, objects and properties,
// names compared without regard to case) are reported against the
// expected ones, with the problem-log summary as a sixth row that expects
// nothing. The workspace and every object of the object library are
// reached late-bound.
//
// Failure behaviour: Execute raises -32767 when LibraryName or Name is
// empty and lets every error of the object library through unchanged (the
// runner records it); Results keeps the previous run's rows then. The other
// ITest members promote with "SearchTest" and "ITest_<member>".

#include "Kxcomd.h"

namespace kxcomd {

struct _SearchTest : ITest {
    KXCOMD_IID("{A0854A31-8E1D-4761-A24B-922CD385B981}")
    virtual QString LibraryName() = 0;
    virtual void putLibraryName(const QString& v) = 0;
    virtual void putName(const QString& v) = 0;
    virtual void putDescription(const QString& v) = 0;
    virtual void putDataset(com::ComPtr<IDataset> v) = 0;
    virtual int32_t Operation() = 0;
    virtual void putOperation(int32_t v) = 0;
    virtual bool IncludeReadonlyValues() = 0;
    virtual void putIncludeReadonlyValues(bool v) = 0;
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
    virtual int32_t ReferenceCount() = 0;
    virtual void putReferenceCount(int32_t v) = 0;
    virtual int32_t ObjectCount() = 0;
    virtual void putObjectCount(int32_t v) = 0;
    virtual int32_t ProjectCount() = 0;
    virtual void putProjectCount(int32_t v) = 0;
    virtual int32_t CollectionCount() = 0;
    virtual void putCollectionCount(int32_t v) = 0;
    virtual int32_t PropertyCount() = 0;
    virtual void putPropertyCount(int32_t v) = 0;
};

// What a search of the generic tests leaves: its count and its references.
struct SearchRun {
    int32_t referenceCount = 0;
    com::ComPtr<com::IDispatch> search;
};

// Runs `search` with the progress sink and reports 100 percent done.
SearchRun runSearch(com::IDispatch* search, com::IDispatch* statusIndicator);
// "True" / "False".
KXCOMD_API QString boolText(bool value);
// Raises -32767 for an empty LibraryName or Name.
void checkNames(const QString& libraryName, const QString& name);

class SearchTest : public Implements<SearchTest, _SearchTest, ITest> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    QString Name() override;
    QString Description() override;
    com::ComPtr<IDataset> Dataset() override;
    void Execute(com::ComPtr<com::IDispatch> Workspace, int32_t FinalStage,
                 com::ComPtr<com::IDispatch> StatusIndicator) override;
    com::ComPtr<_TestParameters> Parameters() override;
    com::ComPtr<_TestResults> Results() override;

    QString LibraryName() override { return m_libraryName; }
    void putLibraryName(const QString& v) override { m_libraryName = v; }
    void putName(const QString& v) override { m_name = v; }
    void putDescription(const QString& v) override { m_description = v; }
    void putDataset(com::ComPtr<IDataset> v) override { m_dataset = std::move(v); }
    int32_t Operation() override { return m_operation; }
    void putOperation(int32_t v) override { m_operation = v; }
    bool IncludeReadonlyValues() override { return m_includeReadonly; }
    void putIncludeReadonlyValues(bool v) override { m_includeReadonly = v; }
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
    int32_t ReferenceCount() override { return m_expected[0]; }
    void putReferenceCount(int32_t v) override { m_expected[0] = v; }
    int32_t ProjectCount() override { return m_expected[1]; }
    void putProjectCount(int32_t v) override { m_expected[1] = v; }
    int32_t CollectionCount() override { return m_expected[2]; }
    void putCollectionCount(int32_t v) override { m_expected[2] = v; }
    int32_t ObjectCount() override { return m_expected[3]; }
    void putObjectCount(int32_t v) override { m_expected[3] = v; }
    int32_t PropertyCount() override { return m_expected[4]; }
    void putPropertyCount(int32_t v) override { m_expected[4] = v; }

private:
    QString m_libraryName, m_name, m_description;
    com::ComPtr<IDataset> m_dataset;
    int32_t m_operation = 0;
    bool m_includeReadonly = false;
    QString m_findWhat, m_replaceWith;
    int32_t m_textMatching = 0;
    bool m_matchCase = false, m_wordLetters = false, m_wordDigits = false;
    QString m_wordChars, m_objectFilter, m_propertyFilter;
    // Reference, project, collection, object and property counts.
    int32_t m_expected[5] = {};
    int32_t m_actual[5] = {};
    com::ComPtr<_TestParameters> m_parameters;
    com::ComPtr<_TestResults> m_results;
};

}  // namespace kxcomd
