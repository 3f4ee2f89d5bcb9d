#include "DocumentNotifications.h"

#include "GlobalObjectInterface.h"
#include "Singletons.h"
#include "../basics/WorkspaceServices.h"

#include <com/LateBound.h>

namespace kxlib::Utility {

namespace {

// The notifications that the library's own global object binds, by these
// names in its dispatch table, to these members of its interface. Told to
// an object of that class (DirectNotificationsSlot says which objects are)
// they are called directly, without laying the call out in variants: a
// search tells one for every object it rescans. A name not listed here (or
// spelt in another case) goes the late-bound way.
using Notification = void (_GlobalObject::*)(const QString&, const QString&);
struct DirectNotification {
    QStringView name;
    Notification member;
};
constexpr DirectNotification kDirectNotifications[] = {
    {u"OnProjectChanged", &_GlobalObject::OnProjectChanged},
    {u"OnSearchChanged", &_GlobalObject::OnSearchChanged},
    {u"OnClassChanged", &_GlobalObject::OnClassChanged},
    {u"OnPropertyChanged", &_GlobalObject::OnPropertyChanged},
    {u"OnObjectFilterChanged", &_GlobalObject::OnObjectFilterChanged},
    {u"OnPropertyFilterChanged", &_GlobalObject::OnPropertyFilterChanged},
    {u"OnSubstitutionListChanged", &_GlobalObject::OnSubstitutionListChanged},
    {u"OnInterfaceChanged", &_GlobalObject::OnInterfaceChanged},
};

// Tells the notification directly when `global` is of the library's class
// (no class derives from it to answer Invoke another way) and the name is
// one of its listed notifications; false otherwise, with nothing called.
bool notifyDirectly(com::IDispatch* global, const QString& notification, const QString& OldName,
                    const QString& NewName)
{
    for (const DirectNotification& d : kDirectNotifications) {
        if (notification != d.name) continue;
        const auto& isLibraryClass = WorkspaceServices::Current().get<DirectNotificationsSlot>();
        if (!isLibraryClass || !isLibraryClass(global)) return false;
        com::ComPtr<_GlobalObject> target;
        global->QueryInterface(_GlobalObject::iid(), target.putVoid());
        if (!target) return false;
        try {
            (target.get()->*d.member)(OldName, NewName);
        } catch (...) {
            com::rethrowAsInvoked();
        }
        return true;
    }
    return false;
}

}  // namespace

void NotifyDocumentChanged(const QString& notification, const QString& OldName, const QString& NewName)
{
    com::ComPtr<com::IDispatch> global = SingletonInstance(Singleton::GlobalObject);
    if (!global) return;
    if (notifyDirectly(global.get(), notification, OldName, NewName)) return;
    com::DISPID dispid = 0;
    if (global->GetIDsOfNames(com::GUID_NULL, &notification, 1, 0, &dispid) != com::S_OK) return;
    com::call(global.get(), dispid, com::Variant(OldName), com::Variant(NewName));
}

}  // namespace kxlib::Utility
