#pragma once
// The object library's progress interface as the diagnostics offer it to
// the searches: _IStatusIndicator (the object library's interface id, to
// which sinks of other components bind), and a sink that hands every
// Update to a function. Update never asks the task to stop.

#include <com/DispatchObject.h>

#include <functional>

namespace diag {

struct _IStatusIndicator : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(QStringLiteral("{A3F0523F-1644-40A8-AA49-4A235C147AA2}"));
        return id;
    }
    virtual void Update(const QString& SiteName, float PercentComplete, bool& Cancel) = 0;
};

class StatusSink : public com::DispatchObject<StatusSink, _IStatusIndicator> {
public:
    static const com::InterfaceDescription& dispatchTable()
    {
        static const auto table = com::InterfaceTable<_IStatusIndicator>(QStringLiteral("_IStatusIndicator"))
                                      .method(QStringLiteral("Update"), 1, &_IStatusIndicator::Update,
                                              {"SiteName", "PercentComplete", "Cancel"});
        return table;
    }
    std::function<void(const QString& siteName, float percent)> onUpdate;
    void Update(const QString& SiteName, float PercentComplete, bool&) override
    {
        if (onUpdate) onUpdate(SiteName, PercentComplete);
    }
};

}  // namespace diag
