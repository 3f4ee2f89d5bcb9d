#include "Wrappers.h"

#include <driverkit/Refusal.h>

using namespace Qt::StringLiterals;

namespace kxac90 {

const Wrappers& wrappers()
{
    static const Wrappers table = [] {
        Wrappers w;
        addDataWrappers(w);
        addFormWrappers(w);
        return w;
    }();
    return table;
}

com::ComPtr<com::IDispatch> createAccessWrapper(AccessKind kind, com::IDispatch* project, com::IDispatch* dispatcher,
                                                int32_t projectType, const QString& name)
{
    const int slot = static_cast<int>(kind);
    const AccessWrapperFactory factory = slot >= 0 && slot < kAccessKinds ? wrappers().access[slot] : nullptr;
    if (!factory) driverkit::raiseRefusal(u"Not available."_s);
    return factory(project, dispatcher, projectType, name);
}

com::ComPtr<com::IDispatch> createAccess97Wrapper(AccessKind kind)
{
    const int slot = static_cast<int>(kind);
    const Access97WrapperFactory factory = slot >= 0 && slot < kAccessKinds ? wrappers().access97[slot] : nullptr;
    if (!factory) driverkit::raiseRefusal(u"Not available."_s);
    return factory();
}

com::ComPtr<com::IDispatch> createDaoWrapper(DaoKind kind, com::IDispatch* project, com::IDispatch* workspace,
                                             com::IDispatch* database, const QString& name, bool excludeFields)
{
    const int slot = static_cast<int>(kind);
    const DaoWrapperFactory factory = slot >= 0 && slot < kDaoKinds ? wrappers().dao[slot] : nullptr;
    if (!factory) driverkit::raiseRefusal(u"Not available."_s);
    return factory(project, workspace, database, name, excludeFields);
}

}  // namespace kxac90
