#include "StatusIndicator.h"

#include "../TypeLibrary.h"

namespace kxlib {

const com::IID& _IStatusIndicator::iid()
{
    // Sinks in other components bind to this identifier.
    static const com::IID id = com::GUID::fromString(QStringLiteral("{A3F0523F-1644-40A8-AA49-4A235C147AA2}"));
    return id;
}

const com::CLSID& IStatusIndicator::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{84088D7E-E544-4D89-A883-18780EBB09F8}"));
    return id;
}

const com::InterfaceDescription& IStatusIndicator::dispatchTable()
{
    static const auto table = com::InterfaceTable<_IStatusIndicator>(QStringLiteral("_IStatusIndicator"))
                                  .library(&typeLibrary)
                                  .method(QStringLiteral("Update"), 1, &_IStatusIndicator::Update,
                                          {"SiteName", "PercentComplete", "Cancel"});
    return table;
}

void IStatusIndicator::Update(const QString&, float, bool&) {}

namespace Utility {

bool ReportProgress(_IStatusIndicator* sink, const QString& siteName, float percentComplete)
{
    if (!sink) return false;
    bool cancel = false;
    sink->Update(siteName, percentComplete, cancel);
    return cancel;
}

}  // namespace Utility

KXLIB_CLASS(IStatusIndicator, kNotCreatable)

}  // namespace kxlib
