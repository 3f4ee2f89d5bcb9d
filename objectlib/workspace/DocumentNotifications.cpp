#include "DocumentNotifications.h"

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

}  // namespace

void NotifyDocumentChanged(const QString& notification, const QString& OldName, const QString& NewName)
{
    com::ComPtr<com::IDispatch> global = SingletonInstance(Singleton::GlobalObject);
    if (!global) return;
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
