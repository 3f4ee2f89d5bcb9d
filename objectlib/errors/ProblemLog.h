#pragma once
// ProblemLog: the problem log of a process: a stack of error contexts, the
// problems and run-time errors received under them (alerted and stored as
// the top context allows), one entry per task key.

#include <Kxlib.h>
#include <basics/WorkspaceServices.h>
#include <contracts/ErrorInterfaces.h>

#include <support/Collection.h>

#include <functional>
#include <vector>

namespace kxlib {

class KXLIB_API ProblemLog : public com::DispatchObject<ProblemLog, IProblemLog> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    ProblemLog();

    int32_t PushContext(const QString& libName, const QString& moduleName, const QString& procName, bool alerts,
                        bool logging) override;
    void PopContext() override;
    com::ComPtr<IProblemWrapper> LastProblem() override { return m_lastProblem; }
    void Clear() override;
    int32_t Count() override;
    com::ComPtr<IProblemWrapper> Item(const com::Variant& index) override;
    void Add(IProblem* problem, const QString& innerContext, bool canRetry, bool& retry) override;
    void LogRuntimeError(int32_t errCode, const QString& errMsg, const QString& helpFile, int32_t helpContextId,
                         const QString& libName, const QString& moduleName, const QString& procName,
                         int32_t lineNo) override;
    void Remove(const com::Variant& index) override;
    void Interact() override;
    bool Alerts() override;
    void putAlerts(bool value) override;
    bool Logging() override;
    void putLogging(bool value) override;
    void SaveAs(const QString& path) override;
    QString Summary() override;
    QString Text() override;
    int32_t ContextProblemCount(int32_t contextId) override;

    int32_t Depth() const { return m_depth; }
    int32_t Capacity() const { return static_cast<int32_t>(m_contexts.size()) - 1; }

    // The slot of the workspace's service root that holds what Interact
    // runs: the problem log window (the product states it at load); none
    // does nothing.
    struct WindowSlot {
        using Value = std::function<void(IProblemLog*)>;
    };

private:
    struct ContextRecord {
        QString libName, moduleName, procName;
        bool alerts = true;
        bool logging = true;
        int32_t problemCount = 0;
    };
    struct Top {
        bool alerts = true;
        bool logging = true;
        QString outerContext;
    };
    Top readTop();
    ContextRecord& top();
    com::ComPtr<IProblemWrapper> itemAt(int32_t itemId);
    QString htmlLog();

    com::ComPtr<zkcom::IKXCollection> m_entries;
    std::vector<ContextRecord> m_contexts;  // position 0 unused
    int32_t m_depth = 0;
    com::ComPtr<IProblemWrapper> m_lastProblem;
};

}  // namespace kxlib
