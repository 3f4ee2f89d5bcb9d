#pragma once
// ObjectFilterTest: one case of the object-filter language. Execute
// compiles Text through a new object filter of the test's workspace, asks
// the compiled filter whether it includes ProjectName, CollectionName and
// ObjectName (not asked when it does not compile), and reports five rows:
// CanCompile, IncludesProject, IncludesCollection, IncludesObject ("True"/
// "False") and ProblemList (the problem-log summary). The object library is
// reached late-bound.
//
// Failure behaviour: the ITest members promote with "ObjectFilterTest" and
// "ITest_<member>"; an error of the object library stops Execute and
// Results keeps the previous run's rows.

#include <framework/Kxcomd.h>

namespace kxlibd {

struct _ObjectFilterTest : kxcomd::ITest {
    KXCOMD_IID("{9B517966-719C-47BE-B03F-D298DD74C6D8}")
    virtual void putName(const QString& v) = 0;
    virtual void putDescription(const QString& v) = 0;
    virtual QString Text() = 0;
    virtual void putText(const QString& v) = 0;
    virtual QString ProjectName() = 0;
    virtual void putProjectName(const QString& v) = 0;
    virtual QString CollectionName() = 0;
    virtual void putCollectionName(const QString& v) = 0;
    virtual QString ObjectName() = 0;
    virtual void putObjectName(const QString& v) = 0;
    virtual bool CanCompile() = 0;
    virtual void putCanCompile(bool v) = 0;
    virtual bool IncludesProject() = 0;
    virtual void putIncludesProject(bool v) = 0;
    virtual bool IncludesCollection() = 0;
    virtual void putIncludesCollection(bool v) = 0;
    virtual bool IncludesObject() = 0;
    virtual void putIncludesObject(bool v) = 0;
    virtual QString ProblemList() = 0;
    virtual void putProblemList(const QString& v) = 0;
};

class ObjectFilterTest : public kxcomd::Implements<ObjectFilterTest, _ObjectFilterTest, kxcomd::ITest> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    QString Name() override;
    QString Description() override;
    com::ComPtr<kxcomd::IDataset> Dataset() override;
    void Execute(com::ComPtr<com::IDispatch> Workspace, int32_t FinalStage,
                 com::ComPtr<com::IDispatch> StatusIndicator) override;
    com::ComPtr<kxcomd::_TestParameters> Parameters() override;
    com::ComPtr<kxcomd::_TestResults> Results() override;

    void putName(const QString& v) override { m_name = v; }
    void putDescription(const QString& v) override { m_description = v; }
    QString Text() override { return m_text; }
    void putText(const QString& v) override { m_text = v; }
    QString ProjectName() override { return m_project; }
    void putProjectName(const QString& v) override { m_project = v; }
    QString CollectionName() override { return m_collection; }
    void putCollectionName(const QString& v) override { m_collection = v; }
    QString ObjectName() override { return m_object; }
    void putObjectName(const QString& v) override { m_object = v; }
    bool CanCompile() override;
    void putCanCompile(bool v) override;
    bool IncludesProject() override;
    void putIncludesProject(bool v) override;
    bool IncludesCollection() override;
    void putIncludesCollection(bool v) override;
    bool IncludesObject() override;
    void putIncludesObject(bool v) override;
    QString ProblemList() override;
    void putProblemList(const QString& v) override;

private:
    QString m_name, m_description, m_text, m_project, m_collection, m_object;
    // Expected and actual: compile, project, collection, object.
    bool m_expected[4] = {}, m_actual[4] = {};
    QString m_expectedProblems, m_actualProblems;
    com::ComPtr<kxcomd::_TestParameters> m_parameters;
    com::ComPtr<kxcomd::_TestResults> m_results;
};

}  // namespace kxlibd
