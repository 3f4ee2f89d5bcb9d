#pragma once
// The Access driver's tests against the Access stand-in: a test platform
// with the support library, the object library, the stand-in (kxaccess:
// DAO, ADO, the Access programs and their installer entry) and this
// driver registered, a temporary folder, and databases made through the
// stand-in's own DAO engine.

#include <base/Build.h>
#include <Driver.h>
#include <Project.h>
#include <base/Utility.h>

#include <driverkit/ModuleState.h>

#include <TestPlatform.h>
#include <testsupport/Raised.h>

#include <com/ClassFactory.h>
#include <com/ErrorInfo.h>
#include <com/LateBound.h>
#include <os/EventPump.h>
#include <os/HostInstance.h>
#include <registry/Registry.h>
#include <support/DataString.h>
#include <support/ResourceLib.h>
#include <ui/Window.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Texts shown as texts when a comparison fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace actest {

using namespace Qt::StringLiterals;
using com::Variant;
namespace vb = com::vb;

// The one QApplication of the test program (offscreen).
inline QApplication* app()
{
    static QApplication* a = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "actest";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return a;
}

inline com::ComPtr<com::IDispatch> obj(const Variant& v)
{
    return com::ComPtr<com::IDispatch>(v.deref().dispatchVal());
}

// The number VB shows for an error a call raised (0: none).
template <class F>
int numberOf(F&& call, QString* description = nullptr)
{
    try {
        call();
    } catch (const com::Error& e) {
        if (description) *description = e.description().section(u"\r\n\r\nPROGRAM CONTEXT:"_s, 0, 0);
        return kxac90::Utility::errorNumber(e);
    }
    return 0;
}

// A read of `name` through Invoke as a late-bound caller makes it (with
// `flags` and `args`, the result slot holding `prior`), as it sees it.
struct InvokeRead {
    com::HRESULT status = 0;
    int32_t number = 0;        // the exception information's
    QString description;       // the exception information's
    QString errorDescription;  // the thread's error information's
    Variant result;
};
inline InvokeRead invokeRead(com::IDispatch* object, const QString& name, uint16_t flags,
                             std::vector<Variant> args = {}, const Variant& prior = Variant(u"prior"_s))
{
    InvokeRead r;
    r.result = prior;
    com::SetErrorInfo(0, nullptr);
    com::DISPPARAMS params;
    params.rgvarg = args.empty() ? nullptr : args.data();
    params.cArgs = uint32_t(args.size());
    com::EXCEPINFO info;
    r.status = object->Invoke(com::dispIdOf(object, name), com::GUID_NULL, 0, flags, &params, &r.result, &info,
                              nullptr);
    r.number = info.scode;
    r.description = info.bstrDescription;
    com::ComPtr<com::IErrorInfo> error;
    if (com::GetErrorInfo(0, error.put()) == com::S_OK && error) error->GetDescription(&r.errorDescription);
    return r;
}

// Reads of `undefined` (a property `object` lacks) and `defined` through
// Invoke: the lacking one answers -32749 "Undefined property." in the
// exception information and the thread's error information with an Empty
// result, for a get and VB's method-or-get alike; the other reads.
inline void expectUndefinedAnswer(com::IDispatch* object, const QString& undefined, const QString& defined)
{
    for (const uint16_t flags : {uint16_t(com::DISPATCH_PROPERTYGET),
                                 uint16_t(com::DISPATCH_METHOD | com::DISPATCH_PROPERTYGET)}) {
        SCOPED_TRACE(flags);
        const InvokeRead r = invokeRead(object, undefined, flags);
        EXPECT_EQ(r.status, com::DISP_E_EXCEPTION);
        EXPECT_EQ(r.number, -32749);
        EXPECT_EQ(r.description, u"Undefined property."_s);
        EXPECT_EQ(r.errorDescription, u"Undefined property."_s);
        EXPECT_TRUE(r.result.isEmpty());
        EXPECT_EQ(invokeRead(object, defined, flags).status, com::S_OK);
    }
    // A read with an argument goes the member's own way and answers alike.
    const InvokeRead withArgument = invokeRead(object, undefined, com::DISPATCH_PROPERTYGET, {Variant::i4(1)});
    EXPECT_EQ(withArgument.status, com::DISP_E_EXCEPTION);
    EXPECT_EQ(withArgument.number, -32749);
}

struct Params {
    QString database;
    QString type = u"Database"_s;
    QString workgroup;
    QString username;
    QString password;
    QString databasePassword;
    QString excludeQueryFields = u"1"_s;
    QString excludeLinkedTableFields = u"1"_s;
};

inline QString parametersText(const Params& p)
{
    const auto data = com::make<zkcom::DataString>();
    data->SetValue(u"ProjectType"_s, p.type, false);
    data->SetValue(u"Database"_s, p.database, false);
    data->SetValue(u"DatabasePassword"_s, p.databasePassword, true);
    data->SetValue(u"Workgroup"_s, p.workgroup, false);
    data->SetValue(u"Username"_s, p.username, false);
    data->SetValue(u"Password"_s, p.password, true);
    data->SetValue(u"ExcludeQueryFields"_s, p.excludeQueryFields, false);
    data->SetValue(u"ExcludeLinkedTableFields"_s, p.excludeLinkedTableFields, false);
    return data->Text();
}

// A property `name` of `type` holding `value`, appended to the
// Properties of a DAO object (an error when it has one of that name).
inline void appendProperty(com::IDispatch* o, const QString& name, int type, const Variant& value)
{
    const auto p = obj(com::call(o, u"CreateProperty"_s, name, type, value));
    com::call(obj(com::getProperty(o, u"Properties"_s)).get(), u"Append"_s, Variant(p.get()));
}

// The document `name` of the container `container` ("Forms", "Modules",
// "Scripts"…) of the DAO database `db`.
inline com::ComPtr<com::IDispatch> documentOf(com::IDispatch* db, const QString& container, const QString& name)
{
    const auto c = obj(com::getProperty(obj(com::getProperty(db, u"Containers"_s)).get(), u"Item"_s, container));
    return obj(com::getProperty(obj(com::getProperty(c.get(), u"Documents"_s)).get(), u"Item"_s, name));
}

// Whether Access `app` has `name` open among its `collection` (Forms,
// Reports, Modules).
inline bool isOpenIn(com::IDispatch* app, const QString& collection, const QString& name)
{
    return numberOf([&] { com::getProperty(obj(com::getProperty(app, collection)).get(), u"Item"_s, name); }) == 0;
}

// The facts of the Access 2000 build the fixture below is made over; the
// Access 97 build's fixture states its own (Ac80Support.h). `Project` is
// the project class of the core the test program links.
struct Access2000Facts {
    using Project = kxac90::Project;
    static constexpr const char16_t* engine = u"DAO.DBEngine.36";  // DAO 3.6
    static constexpr const char16_t* accessVersion = u"08.50";     // the AccessVersion Access 2000 writes
    static constexpr const char16_t* workgroupKey = kxac90::kBuild.workgroupKey;
    // Registered beside the stand-in and the Access 2000 driver.
    static QStringList alsoRegistered() { return {}; }
};

// A test of one build's driver: the test platform with the support
// library, the script engine, the object library, the stand-in, the Access
// 2000 driver and what `Facts` adds registered, the problem log emptied and
// quiet, a temporary folder, and databases made through the build's DAO
// engine. Every Access the stand-in still runs is ended with the test.
template <class Facts>
class AccessTest : public ::testing::Test {
public:
    AccessTest()
        : application(app()),
          platform(QStringList{u"zkcom10"_s, u"kxplat_script"_s, u"kxdrv40"_s, u"kxlib40"_s, u"kxaccess"_s,
                               u"kxac9040"_s}
                   + Facts::alsoRegistered())
    {
        driverkit::ModuleState::current().resetProblemLog();
        quietLog();
    }
    // Problems are logged without alerting anyone.
    static void quietLog()
    {
        if (const auto log = driverkit::ModuleState::current().problemLog()) log->putAlerts(false);
    }
    ~AccessTest() override
    {
        for (os::DWORD pid : os::runningHostInstances())
            if (auto i = os::findHostInstance(pid)) i->exit(0);
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // The machine's default workgroup of the build's engine (the stand-in's
    // system.mdw).
    static QString workgroup()
    {
        QString w;
        reg::readString(QString::fromUtf16(Facts::workgroupKey), u"SystemDB"_s, &w);
        return w;
    }
    // A workspace of a new engine of the build's DAO, as Admin of the
    // default workgroup.
    static com::ComPtr<com::IDispatch> workspace()
    {
        const auto engine = com::createObject(QString::fromUtf16(Facts::engine));
        return obj(com::call(engine.get(), u"CreateWorkspace"_s, u"test"_s, u"Admin"_s, QString()));
    }
    // A new database at `name`, last opened by the build's Access unless
    // `accessVersion` says otherwise (empty: none); `fill` adds to it.
    QString database(const QString& name, const std::function<void(com::IDispatch*)>& fill = {},
                     const QString& accessVersion = QString::fromUtf16(Facts::accessVersion))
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
        appendProperty(db, name, type, value);
    }
    // A table `name`: linked to `source` through `connect`, or local with
    // one Long field "ID" when `connect` is empty.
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

    // A project of the build over `p`, initialised as `name`.
    com::ComPtr<typename Facts::Project> project(const Params& p, const QString& name = u"P"_s)
    {
        const auto project = com::make<typename Facts::Project>();
        project->Initialize(name, parametersText(p));
        return project;
    }
    // The parameters of `file` in the machine's default workgroup.
    Params params(const QString& file) const
    {
        Params p;
        p.database = file;
        p.workgroup = workgroup();
        return p;
    }
    // The problem log of the product's side: its entries' tasks and descriptions.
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

// The Access 2000 build's driver tests.
class AcTest : public AccessTest<Access2000Facts> {};

// A window record of the MDI client of Access `app` (of instance `pid`):
// an object shown in a window, the Relationships window.
inline ui::HWND showAccessWindow(com::IDispatch* app, os::DWORD pid, const QString& windowClass,
                                 const QString& caption)
{
    const ui::HWND main = ui::HWND(vb::CLng(com::getProperty(app, u"hWndAccessApp"_s)));
    ui::HWND client = 0;
    for (ui::HWND h = ui::GetWindow(main, ui::GW_CHILD); h; h = ui::GetWindow(h, ui::GW_HWNDNEXT))
        if (kxac90::Utility::ClassName(h) == u"MDIClient"_s) client = h;
    ui::WindowDescription d;
    d.className = windowClass;
    d.text = caption;
    d.style = ui::WS_CHILD | ui::WS_VISIBLE;
    d.parent = client;
    d.processId = pid;
    return ui::createWindow(d);
}

// The labels of `dialog` whose text (its access-key "&" aside) does not
// show whole between the label's left edge and its control's (its buddy's),
// each as its name and the pixels it lacks.
inline QStringList cutLabels(QWidget* dialog)
{
    QStringList cut;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        QWidget* control = label->buddy();
        if (!control || control->parentWidget() != label->parentWidget()) continue;
        const int room = control->x() - label->x();
        const int needed = label->fontMetrics().horizontalAdvance(QString(label->text()).remove(u'&'));
        if (needed > room) cut << label->objectName() + u" lacks "_s + QString::number(needed - room);
    }
    return cut;
}

// The bitmaps the object library loads from a driver file of either build:
// 1, the platform's picture (the project list's rows, the project window's
// root), and every BitmapID the collections and commands name. The ids of
// those that `file` does not hold at 16 by 16 pixels.
inline QList<int> missingPictures(const QString& file)
{
    QList<int> missing;
    const auto resources = com::make<zkcom::ResourceLib>();
    resources->Open(file);
    for (int id : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}) {
        try {
            if (!resources->LoadBitmap(id, 16, 16)) missing << id;
        } catch (const com::Error&) {
            missing << id;
        }
    }
    resources->Close();
    return missing;
}

// A database file that no retry of the open can cure: the project's
// database password for it and the engine's reason the log gives.
struct UnopenableDatabase {
    QString file;
    QString databasePassword;
    QString reason;
};

// Each case's file through a project of `fixture` (an AccessTest),
// activated twice: each pass, every collection lists no object, Database()
// gives none, the log holds one entry, "Couldn't open database '<file>'."
// with the reason on a second line, counted as met twice on the second
// pass, no Access runs and `accessLeftAlone(project)` holds; the file keeps
// its bytes and gets no lock file.
template <class Fixture, class AccessLeftAlone>
void expectRefusedOnceAPass(Fixture& fixture, const std::vector<UnopenableDatabase>& cases,
                            AccessLeftAlone accessLeftAlone)
{
    const auto bytesOf = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const UnopenableDatabase& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        driverkit::ModuleState::current().resetProblemLog();
        Fixture::quietLog();
        const QByteArray before = bytesOf(c.file);
        Params pp = fixture.params(c.file);
        pp.databasePassword = c.databasePassword;
        const auto p = fixture.project(pp);
        for (int pass = 1; pass <= 2; ++pass) {
            p->ResetActivationFlags();
            for (const QString& name : p->EnumCollections().split(u'\t'))
                EXPECT_EQ(p->GetCollection(name)->EnumObjects(), QString()) << name.toStdString();
            EXPECT_FALSE(p->Database());
            // The log keeps one entry for a problem met again, and counts it.
            const QStringList descriptions = Fixture::loggedDescriptions();
            ASSERT_EQ(descriptions.size(), 1) << descriptions.join(u"\n"_s).toStdString();
            EXPECT_TRUE(descriptions[0].contains(u"Couldn't open database '"_s + c.file + u"'.\r\n"_s + c.reason))
                << descriptions[0].toStdString();
            EXPECT_EQ(descriptions[0].contains(u"This problem was encountered 2 times."_s), pass == 2)
                << descriptions[0].toStdString();
            EXPECT_TRUE(accessLeftAlone(*p));
            EXPECT_TRUE(os::runningHostInstances().isEmpty());
            p->Deactivate();
        }
        p->TearDown();
        EXPECT_EQ(bytesOf(c.file), before);
        EXPECT_FALSE(QFile::exists(QString(c.file).replace(u".mdb"_s, u".ldb"_s)));
    }
}

}  // namespace actest
