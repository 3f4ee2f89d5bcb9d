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
#include "SearchCriteria.h"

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
    KXCOMD_CRITERIA_INTERFACE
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
    int32_t Operation() override { return m_criteria.operation; }
    void putOperation(int32_t v) override { m_criteria.operation = v; }
    bool IncludeReadonlyValues() override { return m_includeReadonly; }
    void putIncludeReadonlyValues(bool v) override { m_includeReadonly = v; }
    KXCOMD_CRITERIA_MEMBERS(m_criteria)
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
    SearchCriteria m_criteria;
    bool m_includeReadonly = false;
    // Reference, project, collection, object and property counts.
    int32_t m_expected[5] = {};
    int32_t m_actual[5] = {};
    com::ComPtr<_TestParameters> m_parameters;
    com::ComPtr<_TestResults> m_results;
};

}  // namespace kxcomd
