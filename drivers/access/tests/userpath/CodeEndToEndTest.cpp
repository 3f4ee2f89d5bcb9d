// The Access-side objects end to end through the object library: a
// database made through the stand-in with a macro, a module and a command
// bar (and a form, left out of the search), a project document on MSAC90, a search for "Customer" that finds it
// in a macro's arguments, a module's code and a command bar's captions,
// its replacement with "Client" saved inside Access, and the undo that
// gives back a file kxaccdump cannot tell from the original.
#include <errors/tests/ErrorsFixture.h>

#include <Build.h>

#include <TestPlatform.h>

#include <AccessDump.h>

#include <documents/ObjectTypes.h>
#include <documents/Singletons.h>
#include <projects/Project.h>
#include <projects/Projects.h>
#include <search/References.h>
#include <search/Search.h>
#include <search/SearchSpec.h>
#include <search/Searches.h>

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <os/HostInstance.h>
#include <os/Process.h>
#include <registry/Registry.h>
#include <support/DataString.h>
#include <support/GlobalUtility.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

com::ComPtr<com::IDispatch> obj(const com::Variant& v) { return com::ComPtr<com::IDispatch>(v.deref().dispatchVal()); }

const QByteArray kMacro = "Version =196611\r\n"
                          "ColumnsShown =0\r\n"
                          "Begin\r\n"
                          "    Action =\"OpenForm\"\r\n"
                          "    Comment =\"The Customer form\"\r\n"
                          "    Argument =\"frmCustomer\"\r\n"
                          "    Argument =\"0\"\r\n"
                          "    Argument =\"\"\r\n"
                          "    Argument =\"[CustomerID] > 0\"\r\n"
                          "    Argument =\"1\"\r\n"
                          "    Argument =\"0\"\r\n"
                          "End\r\n"
                          "Begin\r\n"
                          "    Action =\"MsgBox\"\r\n"
                          "    Argument =\"Customer opened\"\r\n"
                          "    Argument =\"-1\"\r\n"
                          "    Argument =\"0\"\r\n"
                          "    Argument =\"\"\r\n"
                          "End\r\n";

const QByteArray kModule = "Option Compare Database\r\n"
                           "Const Title = \"Customer\"\r\n"
                           "\r\n"
                           "\r\n"
                           "Public Sub ShowOrders()\r\n"
                           "    MsgBox \"Orders of the Customer\", , Title\r\n"
                           "End Sub\r\n";

class CodeEndToEnd : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        platform = std::make_unique<kxtestdrv::TestPlatform>(QStringList{
            u"zkcom10"_s, u"kxplat_script"_s, u"kxdrv40"_s, u"kxlib40"_s, u"kxaccess"_s, u"kxac9040"_s});
        ASSERT_TRUE(platform->missingComponents().isEmpty()) << qPrintable(platform->missingComponents().join(u", "_s));
        context = zkhandler::CreateContext(u"kxlib"_s, u"CodeEndToEnd"_s, u"Run"_s, true, true);
        workspace = com::createObject(u"kxlib.Workspace"_s);
        ASSERT_TRUE(workspace);
        QDir().mkpath(kxlib::Utility::ObjectTypeOf(kxlib::kxObjectTypeSearch)->FileFolder());
        kxlib::Utility::CreateSingleton(kxlib::Utility::Singleton::Searches);
    }
    void TearDown() override
    {
        searches.clear();
        if (auto all = kxlib::Searches::Global()) all->TearDown();
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::Searches);
        projects.clear();
        if (auto all = kxlib::WorkspaceProjects()) all->TearDown();
        workspace = nullptr;
        context = nullptr;
        for (os::DWORD pid : os::runningHostInstances())
            if (auto i = os::findHostInstance(pid)) i->exit(0);
        platform.reset();
        ErrorsTest::TearDown();
    }

    QString textFile(const QString& name, const QByteArray& bytes)
    {
        const QString p = dir.filePath(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return p;
    }

    // The database: made through DAO, then a macro, a module and a command
    // bar made in an Access that is quit again.
    QString makeDatabase()
    {
        const QString file = dir.filePath(u"Orders.mdb"_s);
        {
            const auto engine = com::createObject(u"DAO.DBEngine.36"_s);
            const auto ws = obj(com::call(engine.get(), u"CreateWorkspace"_s, u"t"_s, u"Admin"_s, QString()));
            const auto db = obj(com::call(ws.get(), u"CreateDatabase"_s, file, u";LANGID=0x0409;CP=1252;COUNTRY=0"_s,
                                          com::Variant::missing()));
            const auto version = obj(com::call(db.get(), u"CreateProperty"_s, u"AccessVersion"_s, 10, u"08.50"_s));
            com::call(obj(com::getProperty(db.get(), u"Properties"_s)).get(), u"Append"_s, com::Variant(version.get()));
            com::call(db.get(), u"Close"_s);
        }
        const auto utility = com::make<zkcom::GlobalUtility>();
        const auto app = utility->CreateProcess(u'"' + accessExe() + u"\" "_s + os::QuoteArgument(file), file,
                                                QString(), QString(), 16, true, 10000);
        EXPECT_TRUE(app);
        if (!app) return file;
        com::call(app.get(), u"LoadFromText"_s, com::Variant::i2(4), u"mcrOrders"_s, textFile(u"m.txt"_s, kMacro));
        com::call(app.get(), u"LoadFromText"_s, com::Variant::i2(5), u"basOrders"_s, textFile(u"b.bas"_s, kModule));
        const auto bars = obj(com::getProperty(app.get(), u"CommandBars"_s));
        const auto bar = obj(com::call(bars.get(), u"Add"_s, u"OrdersBar"_s, com::Variant::i4(1), false));
        const auto controls = obj(com::getProperty(bar.get(), u"Controls"_s));
        for (const QString& caption : {u"Customer list"_s, u"Print"_s}) {
            const auto c = obj(com::call(controls.get(), u"Add"_s, com::Variant::i4(1)));
            com::putProperty(c.get(), u"Caption"_s, caption);
        }
        const auto c = obj(com::getProperty(controls.get(), u"Item"_s, com::Variant::i4(2)));
        com::putProperty(c.get(), u"TooltipText"_s, u"Prints the Customer"_s);
        // A form: Access lists a database's command bars when it has one.
        const auto form = obj(com::call(app.get(), u"CreateForm"_s));
        com::call(obj(com::getProperty(app.get(), u"DoCmd"_s)).get(), u"Close"_s, com::Variant::i2(2),
                  com::getProperty(form.get(), u"Name"_s), com::Variant::i2(1));
        com::call(app.get(), u"Quit"_s, com::Variant::i4(1));
        for (os::DWORD pid : os::runningHostInstances())
            if (auto i = os::findHostInstance(pid)) i->exit(0);
        return file;
    }
    // The stand-in's Access 2000 program, beside its server library.
    static QString accessExe()
    {
        return kxtestdrv::TestPlatform::libraryPath(u"kxaccess"_s).section(u'/', 0, -2) + u"/Office/MSACCESS.EXE"_s;
    }

    com::ComPtr<kxlib::Project> addProject(const QString& file)
    {
        QString workgroup;
        reg::readString(QString::fromUtf16(kxac90::kBuild.workgroupKey), u"SystemDB"_s, &workgroup);
        const auto parameters = com::make<zkcom::DataString>();
        parameters->SetValue(u"ProjectType"_s, u"Database"_s, false);
        parameters->SetValue(u"Database"_s, file, false);
        parameters->SetValue(u"Workgroup"_s, workgroup, false);
        parameters->SetValue(u"ExcludeQueryFields"_s, u"1"_s, false);
        parameters->SetValue(u"ExcludeLinkedTableFields"_s, u"1"_s, false);
        auto p = kxlib::WorkspaceProjects()->Add(u"MSAC90"_s, u"Orders"_s);
        EXPECT_TRUE(p) << qPrintable(descriptions().join(u"\n"_s));
        if (!p) return p;
        p->putParameters(parameters->Text());
        p->Save();
        projects.push_back(p);
        return p;
    }

    com::ComPtr<kxlib::Search> search(const QString& name, bool replace)
    {
        auto s = kxlib::Searches::Global()->AddSearch(name);
        auto criteria = s->GetCriteria();
        criteria->putOperation(replace ? kxlib::kxOperationReplace : kxlib::kxOperationFind);
        criteria->putFindWhat(u"Customer"_s);
        // The forms are another part's: left out.
        criteria->putObjectFilter(u"{Orders.*.*}\r\n- {Orders.Forms.*}"_s);
        if (replace) criteria->putReplaceWith(u"Client"_s);
        s->ExecuteWith(nullptr);
        searches.push_back(s);
        return s;
    }
    static QStringList found(kxlib::References* refs)
    {
        QStringList out;
        for (int32_t i = 0; i < refs->Count(); ++i)
            out << refs->SiteName(i) + u'.' + refs->PropertyName(i) + u" = "_s + com::vb::CStr(refs->Value(i));
        out.sort();
        return out;
    }
    static QStringList descriptions()
    {
        const auto current = kxlib::Utility::ProblemLog();
        QStringList texts;
        for (int32_t i = 0; current && i < current->Count(); ++i) texts << current->Item(com::Variant(i))->Description();
        return texts;
    }

    std::unique_ptr<kxtestdrv::TestPlatform> platform;
    com::ComPtr<kxlib::IEventContext> context;
    com::ComPtr<com::IDispatch> workspace;
    std::vector<com::ComPtr<kxlib::Project>> projects;
    std::vector<com::ComPtr<kxlib::Search>> searches;
    QTemporaryDir dir;
};

TEST_F(CodeEndToEnd, ReplacingInMacrosModulesAndCommandBarsIsSavedAndUndoneToTheSameFile)
{
    const QString file = makeDatabase();
    const QStringList before = acc::dump::dumpPath(file);
    ASSERT_FALSE(before.isEmpty());
    const auto p = addProject(file);
    ASSERT_TRUE(p);

    auto replace = search(u"Customer to Client"_s, true);
    auto refs = replace->GetReferences();
    const QStringList hits = found(refs.get());
    const auto hasHit = [&](const QString& start) {
        return std::any_of(hits.begin(), hits.end(), [&](const QString& h) { return h.startsWith(start); });
    };
    EXPECT_TRUE(hasHit(u"Orders.Macros(\"mcrOrders\")"_s)) << qPrintable(hits.join(u"\n"_s));
    EXPECT_TRUE(hasHit(u"Orders.Modules(\"basOrders\")"_s)) << qPrintable(hits.join(u"\n"_s));
    EXPECT_TRUE(hasHit(u"Orders.CommandBars(\"OrdersBar\")"_s)) << qPrintable(hits.join(u"\n"_s));
    const int32_t pending = refs->StatusCount(kxlib::kxReferenceStatusPending);
    EXPECT_EQ(pending, refs->Count()) << qPrintable(hits.join(u"\n"_s));

    com::ComPtr<kxlib::_IStatusIndicator> none;
    refs->SaveReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << (refs->ErrorCount() ? qPrintable(com::vb::CStr(refs->ErrorText(0))) : "");
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), pending);

    // A new search finds none of it.
    auto again = search(u"Customer again"_s, false);
    EXPECT_EQ(again->GetReferences()->Count(), 0) << qPrintable(found(again->GetReferences().get()).join(u"\n"_s));

    refs->UndoReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << (refs->ErrorCount() ? qPrintable(com::vb::CStr(refs->ErrorText(0))) : "");
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), pending);
    EXPECT_TRUE(descriptions().isEmpty()) << qPrintable(descriptions().join(u"\n"_s));

    // Access gone, the file is what it was.
    p->Deactivate();
    for (os::DWORD pid : os::runningHostInstances())
        if (auto i = os::findHostInstance(pid)) i->exit(0);
    EXPECT_EQ(acc::dump::dumpPath(file), before);
}

}  // namespace
