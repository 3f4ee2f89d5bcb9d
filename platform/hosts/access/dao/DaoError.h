#pragma once
// DAO's errors as automation errors: the number as a run-time error
// (0x800A0000 + number), the Jet text, "DAO.<Object>" as the source.
#include "JetError.h"
#include "com/Error.h"
#include "com/Dispatch.h"
#include "com/DispatchObject.h"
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

// The implementation of a member DAO offers and this engine does not build
// (see DAO_UNBUILT_MEMBER): 438 naming the member, source "DAO.<Object>".
#define DAO_UNBUILT(Object, Member)                                                                   \
    com::Variant Member(const com::Variant&, const com::Variant&, const com::Variant&) override         \
    {                                                                                                  \
        throw dao::daoError(438, QStringLiteral(Object), QStringLiteral(#Member));                      \
    }
// The parameters an unbuilt member is declared with in a type library.
inline std::vector<com::Param> unbuiltParams()
{
    return {com::optional(QStringLiteral("Arg1")), com::optional(QStringLiteral("Arg2")),
            com::optional(QStringLiteral("Arg3"))};
}

// An optional argument's value, or `fallback` when it was left out.
com::Variant given(const com::Variant& argument, const com::Variant& fallback = {});

}  // namespace dao
