#pragma once
// The fixture of the Access test library's tests: the stand-in platform
// with the Access programs registered, the build's options pointing at the
// stand-in's workgroup and a work folder of the test's own, temporary files
// in a folder of their own; and the helpers the tests share (errors split
// from their trail, projects of a workspace, dumps of built files, DAO over
// the workgroup).

#include "../../../framework/tests/DiagTest.h"

#include <Build.h>
#include <Datasets.h>
#include <ExtremeBuilders.h>
#include <Module1.h>
#include <Suites.h>

#include <AccessDump.h>
#include <Builders.h>

#include <common/ErrorModule.h>
#include <common/Library.h>
#include <common/StatusSink.h>
#include <framework/Kxcomd.h>
#include <framework/Options.h>

#include <com/ClassFactory.h>
#include <com/VbErrors.h>
#include <os/HostInstance.h>
#include <os/Installer.h>
#include <os/Process.h>
#include <registry/Registry.h>
#include <testsupport/StartedPrograms.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <set>

using namespace Qt::StringLiterals;
using com::Variant;

namespace {

const QString kLibrary = QString::fromUtf16(kxacd::kBuild.libraryName);
const QString kOffice = u"{4AFFC9A1-0009-4000-8000-00AA003F0F07}"_s;
const QString kAccessComponent = u"{CC29E967-7BC2-11D1-A921-00A0C91E2AA2}"_s;

com::IDispatch* obj(const Variant& v)
{
    return v.deref().dispatchVal();
}

// The description of an error without its program context, and the trail.
struct Raised {
    int number = 0;
    QString message, context;
};

template <class F>
Raised raised(F&& call)
{
    Raised r;
    try {
        call();
    } catch (const com::Error& e) {
        r.number = int16_t(e.number() & 0xFFFF);
        zkhandler::SplitProgramContext(e.description(), r.message, r.context);
    }
    return r;
}

class AccessLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        diagtest::app();
        // As the plug-in binds it when it loads: trail lines name the library.
        static const bool bound = (diag::BindErrorModule(kxacd::projectName()), true);
        (void)bound;
        platform.emplace(QStringList{u"zkcom10"_s, u"kxplat_script"_s, u"kxdrv40"_s, u"kxlib40"_s, u"kxaccess"_s,
                                     kxacd::k80 ? u"kxac8040"_s : u"kxac9040"_s});
        ASSERT_TRUE(platform->missingComponents().isEmpty()) << platform->missingComponents().join(u","_s).toStdString();
        ASSERT_TRUE(dir.isValid());
        workgroup = QFileInfo(QStringLiteral(KX_ACCESS_PLUGIN)).absolutePath() + u"/system.mdw"_s;
        ASSERT_TRUE(QFile::exists(workgroup));
        auto options = kxcomd::NewOptions();
        options->putWorkFolder(dir.path() + u"/work"_s);
        options->putAC90WorkgroupPath(workgroup);
        options->putAC80WorkgroupPath(workgroup);
        options->Save();
        qputenv("TMPDIR", QFile::encodeName(tempDir()));
        ASSERT_TRUE(QDir().mkpath(tempDir()));
    }
    void TearDown() override
    {
        kxacd::AccessApplication() = nullptr;
        kxtest::endHostInstances();
        platform.reset();
    }
    QString tempDir() const { return dir.path() + u"/temp"_s; }
    // The temporary folder made a file: a builder cannot write its texts.
    void breakTemporaryFolder()
    {
        const QString notAFolder = dir.path() + u"/not-a-folder"_s;
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        qputenv("TMPDIR", QFile::encodeName(notAFolder));
    }
    // A file that is no database, as an earlier run may leave one.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    com::ComPtr<com::IDispatch> workspaceFor(const QString& key)
    {
        auto ws = com::createObject(u"kxlib.Workspace"_s);
        com::putProperty(ws.get(), u"AlternateDataStore"_s, dir.path() + u"/store/"_s + key);
        return ws;
    }
    static QStringList projectsOf(com::IDispatch* ws)
    {
        QStringList out;
        const Variant projects = com::getProperty(ws, u"Projects"_s);
        const int n = com::getProperty(obj(projects), u"Count"_s).deref().i4Val();
        for (int i = 0; i < n; ++i)
            out << com::vb::CStr(com::getProperty(obj(com::getProperty(obj(projects), u"Item"_s, Variant::i4(i))),
                                                  u"Name"_s));
        return out;
    }
    // The lines only one of two dumps has, marked "-" and "+".
    static QString difference(const QStringList& a, const QStringList& b)
    {
        QStringList out;
        for (const QString& l : a)
            if (!b.contains(l)) out << u"- "_s + l;
        for (const QString& l : b)
            if (!a.contains(l)) out << u"+ "_s + l;
        return out.mid(0, 40).join(u'\n');
    }
    // kxaccdump of a folder, its own path written as "<folder>".
    static QStringList dumpOf(const QString& folder)
    {
        QStringList lines = acc::dump::dumpPath(folder);
        for (QString& l : lines) l.replace(folder, u"<folder>"_s);
        return lines;
    }

    static bool noAccessWithin(int ms)
    {
        for (int waited = 0; !os::runningHostInstances().empty(); waited += 50) {
            if (waited >= ms) return false;
            os::Sleep(50);
        }
        return true;
    }

    // A DAO workspace of the stand-in's workgroup, as Admin, of the build's
    // engine.
    com::ComPtr<com::IDispatch> daoWorkspace() const
    {
        auto engine = com::createObject(QString::fromUtf16(kxacd::kBuild.daoEngine));
        com::putProperty(engine.get(), u"SystemDB"_s, workgroup);
        return com::ComPtr<com::IDispatch>(
            obj(com::call(engine.get(), u"CreateWorkspace"_s, u"check"_s, u"Admin"_s, QString())));
    }
    // Whether DAO opens the file with `connect` (";PWD=..." or empty).
    bool opens(const QString& path, const QString& connect) const
    {
        try {
            auto ws = daoWorkspace();
            const Variant db = com::call(ws.get(), u"OpenDatabase"_s, path, false, false, connect);
            com::call(obj(db), u"Close"_s);
            return true;
        } catch (const com::Error&) {
            return false;
        }
    }
    // One item of a project's parameter text.
    static QString parameter(com::IDispatch* ws, const QString& project, const QString& key)
    {
        const Variant p = com::getProperty(obj(com::getProperty(ws, u"Projects"_s)), u"Item"_s, project);
        auto data = com::createObject(u"zkcom.DataString"_s);
        com::putProperty(data.get(), u"Text"_s, com::getProperty(obj(p), u"Parameters"_s));
        return com::vb::CStr(com::call(data.get(), u"GetValue"_s, key, QString()));
    }

    // The stand-in's replays of the extreme builders for Access `major`, in
    // the data set's order: Backend.mdb and Frontend.mdb in `folder` (the
    // password variant links the detail table too); the import
    // specification through the library's own builder, which the replays do
    // not have. No Access is left running.
    void replayExtremeDatabases(const QString& folder, int major, acctest::builders::Flavor flavor)
    {
        namespace b = acctest::builders;
        const bool password = flavor == b::Flavor::Password;
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString backend = folder + u"/Backend.mdb"_s, frontend = folder + u"/Frontend.mdb"_s;
        auto app = kxacd::CreateDatabase(backend);
        b::createExtremeBackendTables(obj(com::call(app.get(), u"CurrentDb"_s)));
        com::call(app.get(), u"Quit"_s, Variant::i2(1));
        app = kxacd::CreateDatabase(frontend);
        Variant db = com::call(app.get(), u"CurrentDb"_s);
        b::createExtremeTables(obj(db), backend, password);
        b::createExtremeQueries(app.get(), major, db);
        b::createExtremeForms(app.get(), major, tempDir(), flavor);
        b::createExtremeReports(app.get(), major, tempDir(), flavor);
        b::createExtremeMacros(app.get(), major, tempDir());
        b::createExtremeModules(app.get(), major, tempDir());
        kxacd::extreme::CreateImportSpecs(password ? kxacd::extreme::kPassword : kxacd::extreme::kExtreme, obj(db));
        b::createExtremeCommandBars(app.get());
        db = Variant();
        com::call(app.get(), u"Quit"_s, Variant::i2(1));
        kxtest::endHostInstances();
    }

    // The stand-in's replays of the retail-sales builders, in the data set's
    // order: Backend.mdb and Frontend.mdb in `folder`, the command bar's
    // built-in control captioned `comboCaption`, the tables linked by the
    // build's DAO with Access no longer running.
    void replayRetailDatabases(const QString& folder, const QString& comboCaption)
    {
        namespace b = acctest::builders;
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString backend = folder + u"/Backend.mdb"_s, frontend = folder + u"/Frontend.mdb"_s;
        auto app = kxacd::CreateDatabase(backend);
        b::createRetailBackendTables(obj(com::call(app.get(), u"CurrentDb"_s)));
        com::call(app.get(), u"Quit"_s, Variant::i2(1));
        app = kxacd::CreateDatabase(frontend);
        b::createRetailQueries(obj(com::call(app.get(), u"CurrentDb"_s)));
        b::createRetailForms(app.get(), tempDir());
        b::createRetailReports(app.get(), tempDir());
        b::createRetailMacros(app.get(), tempDir());
        b::createRetailModules(app.get(), tempDir());
        b::createRetailImportSpecs(obj(com::call(app.get(), u"CurrentDb"_s)));
        b::createRetailCommandBars(app.get(), comboCaption);
        com::call(app.get(), u"Quit"_s, Variant::i2(1));
        kxtest::endHostInstances();
        auto ws = daoWorkspace();
        const Variant db = com::call(ws.get(), u"OpenDatabase"_s, frontend);
        for (const QString& name : {u"tblCustomer"_s, u"tblSalesOrder"_s, u"tblProduct"_s})
            com::call(obj(com::getProperty(obj(db), u"TableDefs"_s)), u"Append"_s,
                      com::call(obj(db), u"CreateTableDef"_s, name, Variant::i4(0), name, u";DATABASE="_s + backend));
        com::call(obj(db), u"Close"_s);
    }

    std::optional<kxtestdrv::TestPlatform> platform;
    QTemporaryDir dir;
    QString workgroup;
};

}  // namespace
