#include "DocumentNotifications.h"

#include "Singletons.h"

#include <com/LateBound.h>

namespace kxlib::Utility {

void NotifyDocumentChanged(const QString& notification, const QString& OldName, const QString& NewName)
{
    com::ComPtr<com::IDispatch> global = SingletonInstance(Singleton::GlobalObject);
    if (!global) return;
    com::DISPID dispid = 0;
    if (global->GetIDsOfNames(com::GUID_NULL, &notification, 1, 0, &dispid) != com::S_OK) return;
    com::call(global.get(), dispid, com::Variant(OldName), com::Variant(NewName));
}

}  // namespace kxlib::Utility
