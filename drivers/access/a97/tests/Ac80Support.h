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

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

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

class Ac80Test : public ::testing::Test {
public:
    Ac80Test()
        : application(actest::app()),
          platform({u"zkcom10"_s, u"kxplat_script"_s, u"kxdrv40"_s, u"kxlib40"_s, u"kxaccess"_s, u"kxac9040"_s,
                    u"kxac8040"_s})
    {
        driverkit::ModuleState::current().resetProblemLog();
        quietLog();
        ensureCompanion();
    }
    ~Ac80Test() override
    {
        for (os::DWORD pid : os::runningHostInstances())
            if (auto i = os::findHostInstance(pid)) i->exit(0);
    }
    static void quietLog()
    {
        if (const auto log = driverkit::ModuleState::current().problemLog()) log->putAlerts(false);
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // The machine's default workgroup of Jet 3.5 (the stand-in's system.mdw).
    static QString workgroup()
    {
        QString w;
        reg::readString(QString::fromUtf16(kxac80::kBuild.workgroupKey), u"SystemDB"_s, &w);
        return w;
    }
    static com::ComPtr<com::IDispatch> workspace()
    {
        const auto engine = com::createObject(u"DAO.DBEngine.35"_s);
        return obj(com::call(engine.get(), u"CreateWorkspace"_s, u"test"_s, u"Admin"_s, QString()));
    }
    // A new Jet 3 database at `name`, last opened by Access 97 unless
    // `accessVersion` says otherwise (empty: none); `fill` adds to it.
    QString database(const QString& name, const std::function<void(com::IDispatch*)>& fill = {},
                     const QString& accessVersion = u"07.53"_s)
    {
        const QString file = path(name);
        const auto ws = workspace();
        const auto db = obj(com::call(ws.get(), u"CreateDatabase"_s, file, u";LANGID=0x0409;CP=1252;COUNTRY=0"_s,
                                      Variant::missing()));
        if (!accessVersion.isEmpty()) setProperty(db.get(), u"AccessVersion"_s, 10, accessVersion);
        if (fill) fill(db.get());
        com::call(db.get(), u"Close"_s);
        return file;
    }
    static void setProperty(com::IDispatch* db, const QString& name, int type, const Variant& value)
    {
        const auto p = obj(com::call(db, u"CreateProperty"_s, name, type, value));
        com::call(obj(com::getProperty(db, u"Properties"_s)).get(), u"Append"_s, Variant(p.get()));
    }
    static void addTable(com::IDispatch* db, const QString& name, const QString& connect = {},
                         const QString& source = {})
    {
        const auto def = obj(com::call(db, u"CreateTableDef"_s, name));
        if (!connect.isEmpty()) {
            com::putProperty(def.get(), u"Connect"_s, connect);
            com::putProperty(def.get(), u"SourceTableName"_s, source);
        } else {
            const auto f = obj(com::call(def.get(), u"CreateField"_s, u"ID"_s, 4));
            com::call(obj(com::getProperty(def.get(), u"Fields"_s)).get(), u"Append"_s, Variant(f.get()));
        }
        com::call(obj(com::getProperty(db, u"TableDefs"_s)).get(), u"Append"_s, Variant(def.get()));
    }

    static void addQuery(com::IDispatch* db, const QString& name, const QString& sql)
    {
        com::call(db, u"CreateQueryDef"_s, name, sql);
    }

    Params params(const QString& file) const
    {
        Params p;
        p.database = file;
        p.workgroup = workgroup();
        return p;
    }
    com::ComPtr<kxac80::Project> project(const Params& p, const QString& name = u"P"_s)
    {
        const auto project = com::make<kxac80::Project>();
        project->Initialize(name, parametersText(p));
        return project;
    }
    static QStringList loggedTasks()
    {
        QStringList out;
        const auto log = driverkit::ModuleState::current().problemLog();
        for (int32_t i = 0; log && i < log->Count(); ++i) out.append(log->Item(Variant::i4(i))->Task());
        return out;
    }
    static QStringList loggedDescriptions()
    {
        QStringList out;
        const auto log = driverkit::ModuleState::current().problemLog();
        for (int32_t i = 0; log && i < log->Count(); ++i) out.append(log->Item(Variant::i4(i))->Description());
        return out;
    }

    QApplication* application;
    kxtestdrv::TestPlatform platform;
    QTemporaryDir dir;
};

}  // namespace ac80test
