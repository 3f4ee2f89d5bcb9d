#include "DocumentNotifications.h"

#include "GlobalObject.h"
#include "KnownClass.h"
#include "Singletons.h"

#include <com/DispatchObject.h>
#include <com/LateBound.h>

#include <typeinfo>
#include <vector>

namespace kxlib::Utility {

namespace {

// The DISPID of a notification on objects of one most-derived class, kept
// only for classes that carry com::FixedDispatchNames: their names answer
// alike on every object of the class for the life of the process, so what
// was found once holds for good. Other objects are asked every time.
struct KnownName {
    const std::type_info* type;
    QString name;
    com::DISPID id;
};

std::vector<KnownName>& knownNames()
{
    static std::vector<KnownName> known;
    return known;
}

// The DISPID of `name` on `global`; false when it offers no such member.
bool dispIdOf(com::IDispatch* global, const QString& name, com::DISPID& id)
{
    const std::type_info& type = typeid(*global);
    for (const KnownName& k : knownNames())
        if (*k.type == type && k.name == name) {
            id = k.id;
            return true;
        }
    id = 0;
    if (global->GetIDsOfNames(com::GUID_NULL, &name, 1, 0, &id) != com::S_OK) return false;
    if (dynamic_cast<const com::FixedDispatchNames*>(global)) knownNames().push_back({&type, name, id});
    return true;
}

// The notifications that the library's own global object binds, by these
// names in its dispatch table, to these members of its interface. Told to
// an object of that class they are called directly, without
// laying the call out in variants: a search tells one for every object it
// rescans. A name not listed here (or spelt in another case) goes the
// late-bound way.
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
        if (!IsOfClass<kxlib::GlobalObject>(global)) return false;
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
    if (!dispIdOf(global.get(), notification, dispid)) return;
    // The call com::call makes, with its two arguments in place (last
    // first) rather than in lists: this runs once per object a search
    // rescans.
    com::Variant args[2] = {com::Variant(NewName), com::Variant(OldName)};
    com::DISPPARAMS params;
    params.rgvarg = args;
    params.cArgs = 2;
    com::invokeLaidOut(global.get(), dispid, com::DISPATCH_METHOD | com::DISPATCH_PROPERTYGET, params);
}

}  // namespace kxlib::Utility
