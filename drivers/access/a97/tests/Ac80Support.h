#pragma once
// The Access 97 driver's tests against the stand-in: the test platform with
// both Access drivers registered, Jet 3 databases made through the
// stand-in's DAO 3.5 (last opened by Access 97 unless a test says
// otherwise), and the companion library of the driver code this program
// links (beside the program, named as the driver names it, naming the
// registered native library kxac8040 like the shipped kxac8040.mde).

#include <AcTestSupport.h>

#include <a97/Companion.h>
#include <base/Problems.h>

#include <LibraryDatabase.h>

#include <QDir>
#include <QFileInfo>

namespace ac80test {

using namespace Qt::StringLiterals;
using actest::obj;
using actest::Params;
using actest::parametersText;
using com::Variant;
namespace vb = com::vb;

// Writes the companion beside this program once (a file made elsewhere
// and moved in place: tests running side by side see it whole or not).
inline void ensureCompanion()
{
    const QString path = kxac80::companionPath();
    if (QFileInfo::exists(path)) return;
    const QString next = path + u"."_s + QString::number(QCoreApplication::applicationPid());
    acc::writeLibraryDatabase(next, jet::Format::Jet3, u"kxac8040"_s);
    if (!QFile::rename(next, path)) QFile::remove(next);
}

// A wrapper the companion library made inside Access: its driver-object
// side, and its class (the stand-in's Access runs in this process).
inline com::ComPtr<kxdrv::IObject> driverObject(com::IDispatch* wrapper)
{
    com::ComPtr<kxdrv::IObject> o;
    wrapper->QueryInterface(kxdrv::IObject::iid(), o.putVoid());
    return o;
}
template <class Class, class Interface>
Class& wrapperClass(com::IDispatch* wrapper)
{
    com::ComPtr<Interface> w;
    wrapper->QueryInterface(Interface::iid(), w.putVoid());
    return *static_cast<Class*>(w.get());
}
// Returns each wrapper to Idle and disposes of it, errors ignored.
inline void disposeAll(std::vector<com::ComPtr<com::IDispatch>>& made)
{
    for (const auto& w : made) {
        actest::numberOf([&] { driverObject(w.get())->SetMode(kxdrv::kxModeIdle); });
        actest::numberOf([&] { driverObject(w.get())->Dispose(); });
    }
    made.clear();
}

// The facts of the Access 97 build the shared fixture is made over.
struct Access97Facts {
    using Project = kxac80::Project;
    static constexpr const char16_t* engine = u"DAO.DBEngine.35";  // DAO 3.5, Jet 3 databases
    static constexpr const char16_t* accessVersion = u"07.53";     // the AccessVersion Access 97 writes
    static constexpr const char16_t* workgroupKey = kxac80::kBuild.workgroupKey;  // Jet 3.5's
    static QStringList alsoRegistered() { return {u"kxac8040"_s}; }
};

// The Access 97 build's driver tests; the companion is in place first.
class Ac80Test : public actest::AccessTest<Access97Facts> {
public:
    Ac80Test() { ensureCompanion(); }
};

}  // namespace ac80test
