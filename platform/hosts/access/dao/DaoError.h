#pragma once
// DAO's errors as automation errors: the number as a run-time error
// (0x800A0000 + number), the Jet text, "DAO.<Object>" as the source.
#include "JetError.h"
#include "com/Error.h"
#include "com/Dispatch.h"
#include "com/Variant.h"

#include <QStringList>

namespace dao {

com::Error daoError(const jet::JetError& error, const QString& object);
com::Error daoError(int number, const QString& object, const QString& subject = {});

// Runs `body`, turning a JetError into the automation error of `object`.
template <class F>
auto guarded(const QString& object, F&& body) -> decltype(body())
{
    try {
        return body();
    } catch (const jet::JetError& e) {
        throw daoError(e, object);
    }
}

// The position `index` names among `names` (a name in any case, or a
// number from 0); 3265 naming the index when there is none.
int itemIndex(const QStringList& names, const com::Variant& index, const QString& object);

// Our own object of class `Impl` behind an argument handed to a
// collection's Append through interface `Iface`; 3219 for any other object.
// The caller's argument keeps it alive for the call.
template <class Impl, class Iface>
Impl* ownObject(com::IDispatch* object, const QString& collection)
{
    com::ComPtr<Iface> iface;
    if (!object || com::FAILED(object->QueryInterface(Iface::iid(), iface.putVoid()))) throw daoError(3219, collection);
    auto* impl = dynamic_cast<Impl*>(iface.get());
    if (!impl) throw daoError(3219, collection);
    return impl;
}

// An optional argument's value, or `fallback` when it was left out.
com::Variant given(const com::Variant& argument, const com::Variant& fallback = {});

}  // namespace dao
