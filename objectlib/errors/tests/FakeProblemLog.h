#pragma once
// A scripted problem log for the tests of the log's window and its report:
// entries with a task, a description and named solutions, found by
// position or by task (case ignored), in the order they were added.

#include <contracts/ErrorInterfaces.h>

#include <com/NoDispatch.h>
#include <com/VbErrors.h>

#include <QString>

#include <vector>

namespace kxtest::problemlog {

using namespace kxlib;

using namespace Qt::StringLiterals;

#define KX_FAKE_UNKNOWN(Interface)                                                                                 \
    com::HRESULT QueryInterface(const com::IID& iid, void** ppv) override { return Object::QueryInterface(iid, ppv); } \
    com::ULONG AddRef() override { return Object::AddRef(); }                                                      \
    com::ULONG Release() override { return Object::Release(); }                                                    \
                                                                                                                   \
protected:                                                                                                         \
    void* queryInterface(const com::IID& iid) override                                                             \
    {                                                                                                              \
        if (iid == Interface::iid() || iid == com::IDispatch::iid()) return static_cast<Interface*>(this);        \
        return Object::queryInterface(iid);                                                                        \
    }                                                                                                              \
                                                                                                                   \
public:

struct FakeSolution {
    QString name;
    bool can = true;
    bool works = true;
    int implemented = 0;
};

class FakeEntry : public com::Object, public com::NoDispatch<IProblemWrapper> {
public:
    KX_FAKE_UNKNOWN(IProblemWrapper)
    QString task, description;
    bool reviewed = false;
    std::vector<FakeSolution> solutions;
    QString Task() override { return task; }
    bool Reviewed() override { return reviewed; }
    QString OuterContext() override { return {}; }
    QString InnerContext() override { return {}; }
    int32_t OccurrenceCount() override { return 1; }
    QString Description() override { return description; }
    QString SolutionName(int32_t i) override { return solutions.at(size_t(i)).name; }
    QString SolutionDescription(int32_t i) override { return u"About "_s + solutions.at(size_t(i)).name; }
    int32_t SolutionCount() override { return int32_t(solutions.size()); }
    com::Variant CanImplementSolution(int32_t i) override { return com::Variant(solutions.at(size_t(i)).can); }
    bool ImplementSolution(int32_t i) override
    {
        ++solutions.at(size_t(i)).implemented;
        return solutions.at(size_t(i)).works;
    }
    void Load(IProblem*, const QString&, const QString&) override {}
    com::ComPtr<IProblem> Problem() override { return {}; }
    void MarkReviewed() override { reviewed = true; }
};

class FakeLog : public com::Object, public com::NoDispatch<IProblemLog> {
public:
    KX_FAKE_UNKNOWN(IProblemLog)
    std::vector<com::ComPtr<FakeEntry>> entries;
    QString savedTo;
    com::ComPtr<FakeEntry> add(const QString& task, const QString& description, int solutionCount = 0)
    {
        com::ComPtr<FakeEntry> e = com::make<FakeEntry>();
        e->task = task;
        e->description = description;
        for (int i = 0; i < solutionCount; ++i) e->solutions.push_back({u"Fix %1"_s.arg(i)});
        entries.push_back(e);
        return e;
    }
    int32_t PushContext(const QString&, const QString&, const QString&, bool, bool) override { return 1; }
    void PopContext() override {}
    com::ComPtr<IProblemWrapper> LastProblem() override { return {}; }
    void Clear() override { entries.clear(); }
    int32_t Count() override { return int32_t(entries.size()); }
    com::ComPtr<IProblemWrapper> Item(const com::Variant& index) override
    {
        if (index.deref().vt() == com::VT_BSTR) {
            for (const auto& e : entries)
                if (e->task.compare(index.deref().bstrVal(), Qt::CaseInsensitive) == 0)
                    return com::ComPtr<IProblemWrapper>(e.get());
            throw com::vbError(5);
        }
        return com::ComPtr<IProblemWrapper>(entries.at(size_t(com::vb::CLng(index))).get());
    }
    void Add(IProblem*, const QString&, bool, bool&) override {}
    void LogRuntimeError(int32_t, const QString&, const QString&, int32_t, const QString&, const QString&,
                         const QString&, int32_t) override
    {
    }
    void Remove(const com::Variant& index) override
    {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if ((*it)->task == com::vb::CStr(index)) {
                entries.erase(it);
                return;
            }
    }
    void Interact() override {}
    bool Alerts() override { return false; }
    void putAlerts(bool) override {}
    bool Logging() override { return true; }
    void putLogging(bool) override {}
    void SaveAs(const QString& path) override { savedTo = path; }
    QString Summary() override { return {}; }
    QString Text() override { return {}; }
    int32_t ContextProblemCount(int32_t) override { return 0; }
};

}  // namespace kxtest::problemlog
