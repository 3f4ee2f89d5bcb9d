#pragma once
// What the Project's sources share (ProjectCommon.cpp, the members both
// builds have; Project.cpp and a97/Project.cpp, each build's own): the
// product's scope every member runs in and the small late-bound readers.
// Internal to the driver; no member raises but where stated.

#include "base/Utility.h"

#include <driverkit/InstanceGuard.h>

#include <com/ClassFactory.h>
#include <os/EventPump.h>
#include <ui/Metrics.h>
#include <com/LateBound.h>
#include <support/DataString.h>
#include <support/GlobalUtility.h>

#include <QFileInfo>
#include <QString>

namespace kxac90::projectdetail {

inline constexpr char16_t kClass[] = u"Project";

inline com::ComPtr<zkcom::IGlobalUtility> globalUtility() { return com::make<zkcom::GlobalUtility>(); }

inline bool caseBlindLess(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

// Every member runs in the product's scope.
inline const driverkit::InstanceGuard& productScope()
{
    static const driverkit::InstanceGuard guard(0);
    return guard;
}

// A database property's value as text; "" when it is missing or cannot be read.
inline QString databaseProperty(com::IDispatch* database, const QString& name)
{
    try {
        const auto properties = Utility::member(database, QStringLiteral("Properties"));
        const com::Variant v = Utility::value(Utility::item(properties.get(), name).get(), QStringLiteral("Value"));
        return v.deref().isNull() ? QString() : com::vb::CStr(v);
    } catch (const com::Error&) {
        return QString();
    }
}

// A member's value as text; "" when it is Null or cannot be read.
inline QString readText(com::IDispatch* obj, const QString& name)
{
    try {
        const com::Variant v = Utility::value(obj, name);
        return v.deref().isNull() ? QString() : com::vb::CStr(v);
    } catch (const com::Error&) {
        return QString();
    }
}

// Whether an open of the database that failed with the engine's error
// `number` may succeed when tried again: the answers given while another
// user holds the file or keeps new connections out. Every other answer (a
// file that is no database of the engine, a missing file, no permission, a
// wrong password) stays the same however often the open is repeated.
inline bool retryMayCure(int32_t number)
{
    switch (number) {
    case 3006:  // the database is exclusively locked
    case 3008:  // a table is exclusively locked
    case 3045:  // the file is already in use
    case 3050:  // the file could not be locked
    case 3218:  // currently locked
    case 3260:  // locked by another user
    case 3356:  // opened exclusively by another user
    case 3734:  // placed in a state that keeps new connections out
        return true;
    default:
        return false;
    }
}

// How long a connection waits for another user's Access to lift the lock
// that keeps new connections out (3734): that user's lock lasts while its
// search or save runs.
inline constexpr uint32_t kOtherUsersLockWait = 60000;

// Runs `open`, again every 100 ms while it fails with 3734 and the wait
// has not passed; any other failure, or 3734 past the wait, is raised.
template <class F>
auto whileAnotherUserHoldsTheLock(F&& open) -> decltype(open())
{
    const uint32_t start = ui::GetTickCount();
    for (;;) {
        try {
            return open();
        } catch (const com::Error& e) {
            // DAO gives the number; ADO its provider's failure (E_FAIL) with Jet's text.
            const bool locked = Utility::errorNumber(e) == 3734 ||
                                e.description().contains(
                                    QStringLiteral("placed in a state that prevents it from being opened or locked"));
            if (!locked || ui::GetTickCount() - start >= kOtherUsersLockWait) throw;
        }
        os::Sleep(100);
    }
}

inline QString dataValue(zkcom::IDataString* data, const QString& key, const QString& defaultValue)
{
    return data->GetValue(com::Variant(key), defaultValue);
}

}  // namespace kxac90::projectdetail
