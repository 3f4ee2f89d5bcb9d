// The VB driver end to end over a project laid out as VB and repositories
// leave real ones (platform/hosts/vbide/tests/fixtures/real): empty lists,
// a data-bound control's opaque side-file records, a registered common
// control library, an OCX beside the project that is not registered, a
// group reference to another project, attribute lines in declarations, an
// LF-only module and Windows-1252 text. Enumerated, searched, every
// updatable hit replaced and undone: every file as it was but the .vbw,
// which activation rewrites.
#include <errors/tests/ErrorsFixture.h>

#include <Build.h>

#include <TestPlatform.h>
#include <testsupport/StartedPrograms.h>

#include <documents/ObjectTypes.h>
#include <documents/Singletons.h>
#include <projects/Project.h>
#include <projects/Projects.h>
#include <search/References.h>
#include <search/Search.h>
#include <search/SearchSpec.h>
#include <search/Searches.h>

#include <com/LateBound.h>
#include <com/Variant.h>
#include <driverapi/DriverInterfaces.h>
#include <os/HostInstance.h>
#include <registry/Registry.h>
#include <support/DataString.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <array>

#include <map>

using namespace Qt::StringLiterals;

namespace {

QString build() { return QString::number(KXVB_BUILD); }
QString interfaceName() { return u"MSVB"_s + build() + u"0"_s; }

std::map<QString, QByteArray> filesOf(const QString& folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) out[QDir(folder).relativeFilePath(f.fileName())] = f.readAll();
    }
    return out;
}

class RealProjectEndToEnd : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        // The registration of kxvbide enters the libraries VB6 installs.
        platform = std::make_unique<kxtestdrv::TestPlatform>(QStringList{
            u"zkcom10"_s, u"kxplat_script"_s, u"kxdrv40"_s, u"kxlib40"_s, u"kxvbide"_s, u"kxvb"_s + build() + u"040"_s});
        ASSERT_TRUE(platform->missingComponents().isEmpty()) << qPrintable(platform->missingComponents().join(u", "_s));
        const QString program = kxtestdrv::TestPlatform::libraryPath(u"kxvbide"_s).section(u'/', 0, -2) + u"/VB"_s
                                + build() + u".EXE"_s;
        reg::writeString(QString::fromUtf16(kxvb::kBuild.optionsKey), QString::fromUtf16(kxvb::kBuild.exePathProperty),
                         program);
        ASSERT_TRUE(copy.isValid());
        const QString from = QStringLiteral(KXVB_IDE_FIXTURES) + u'/' + fixture();
        for (const auto& [rel, bytes] : filesOf(from)) {
            QDir().mkpath(QFileInfo(path(rel)).absolutePath());
            QFile out(path(rel));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            out.close();
            out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        }
        original = filesOf(copy.path());
        context = zkhandler::CreateContext(u"kxlib"_s, u"RealProjectEndToEnd"_s, u"Run"_s, true, true);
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
        project = nullptr;
        if (auto all = kxlib::WorkspaceProjects()) all->TearDown();
        workspace = nullptr;
        context = nullptr;
        for (os::DWORD pid : os::runningHostInstances())
            if (auto i = os::findHostInstance(pid)) i->exit(0);
        platform.reset();
        ErrorsTest::TearDown();
    }

    // The folder of platform/hosts/vbide/tests/fixtures the test works on.
    virtual QString fixture() const { return u"real"_s; }

    QString path(const QString& rel) const { return copy.path() + u'/' + rel; }

    void addProject(const QString& vbp = QString())
    {
        project = kxlib::WorkspaceProjects()->Add(interfaceName(), u"Prices"_s);
        ASSERT_TRUE(project);
        const auto parameters = com::make<zkcom::DataString>();
        parameters->SetValue(u"FileName"_s, vbp.isEmpty() ? path(u"App/Prices.vbp"_s) : vbp, false);
        project->putParameters(parameters->Text());
        project->Save();
    }

    com::ComPtr<kxlib::Search> search(const QString& name, const QString& what, const QString& with)
    {
        auto s = kxlib::Searches::Global()->AddSearch(name);
        auto criteria = s->GetCriteria();
        criteria->putOperation(with.isEmpty() ? kxlib::kxOperationFind : kxlib::kxOperationReplace);
        criteria->putFindWhat(what);
        if (!with.isEmpty()) criteria->putReplaceWith(with);
        s->ExecuteWith(nullptr);
        searches.push_back(s);
        return s;
    }

    static QStringList descriptions()
    {
        const auto current = kxlib::Utility::ProblemLog();
        QStringList texts;
        for (int32_t i = 0; current && i < current->Count(); ++i) texts << current->Item(com::Variant(i))->Description();
        return texts;
    }

    static QStringList sites(kxlib::References* refs)
    {
        QStringList out;
        for (int32_t i = 0; i < refs->Count(); ++i) out << refs->SiteName(i) + u'.' + refs->PropertyName(i);
        return out;
    }

    // The first error of `refs`, for a failure's message; empty when none.
    static std::string firstError(kxlib::References* refs)
    {
        return refs->ErrorCount() ? com::vb::CStr(refs->ErrorText(0)).toStdString() : std::string();
    }

    // Saves every replacement of `refs`; none may fail.
    static void saveAll(kxlib::References* refs)
    {
        com::ComPtr<kxlib::_IStatusIndicator> none;
        refs->SaveReplacements(false, false, none);
        EXPECT_EQ(refs->ErrorCount(), 0) << firstError(refs);
    }

    // Takes every replacement of `refs` back: none fails, and every file is
    // as it was but `workspaceFile`, which activation rewrites.
    void undoAll(kxlib::References* refs, const QString& workspaceFile = u"App/Prices.vbw"_s) const
    {
        com::ComPtr<kxlib::_IStatusIndicator> none;
        refs->UndoReplacements(false, false, none);
        EXPECT_EQ(refs->ErrorCount(), 0) << firstError(refs);
        EXPECT_EQ(changedFiles(), QStringList{workspaceFile});
    }

    QStringList changedFiles() const
    {
        QStringList changed;
        const auto now = filesOf(copy.path());
        for (const auto& [rel, bytes] : now) {
            const auto was = original.find(rel);
            if (was == original.end() || was->second != bytes) changed << rel;
        }
        for (const auto& [rel, bytes] : original)
            if (!now.count(rel)) changed << rel;
        return changed;
    }

    std::unique_ptr<kxtestdrv::TestPlatform> platform;
    QTemporaryDir copy;
    std::map<QString, QByteArray> original;
    com::ComPtr<kxlib::IEventContext> context;
    com::ComPtr<com::IDispatch> workspace;
    com::ComPtr<kxlib::Project> project;
    std::vector<com::ComPtr<kxlib::Search>> searches;
};

TEST_F(RealProjectEndToEnd, EnumerateFindReplaceAndUndoGiveBackEveryFileButTheWorkspaceFile)
{
    addProject();
    // Enumerated from the project file: every component.
    auto find = search(u"Preço"_s, u"Preço"_s, QString());
    const QStringList found = sites(find->GetReferences().get());
    EXPECT_EQ(descriptions(), QStringList());
    for (const QString& site :
         {u"Prices.Forms(\"frmList\").Caption"_s, u"Prices.Forms(\"frmList\").Controls(\"cboKind\").Text"_s,
          u"Prices.Forms(\"frmList\").Procedures(\"Form_Load\").Text"_s, u"Prices.Forms(\"frmData\").Caption"_s,
          u"Prices.Forms(\"frmData\").Controls(\"ctlCylinder1\").Tag"_s,
          u"Prices.Modules(\"modPrices\").Procedures(\"<declarations>\").Text"_s,
          u"Prices.Modules(\"modPrices\").Procedures(\"PriceOf\").Text"_s})
        EXPECT_TRUE(found.contains(site)) << qPrintable(site) << "\n" << qPrintable(found.join(u"\n"_s));

    auto replace = search(u"Preço to Valor"_s, u"Preço"_s, u"Valor"_s);
    auto refs = replace->GetReferences();
    ASSERT_GT(refs->Count(), 0);
    saveAll(refs.get());
    const QStringList replaced = changedFiles();
    EXPECT_TRUE(replaced.contains(u"App/modPrices.bas"_s)) << qPrintable(replaced.join(u", "_s));
    // The LF-only module stays LF only; its attribute line stays.
    const QByteArray bas = filesOf(copy.path())[u"App/modPrices.bas"_s];
    EXPECT_FALSE(bas.contains('\r'));
    EXPECT_TRUE(bas.contains("Public gPrice As Currency\nAttribute gPrice.VB_VarHelpID = -1\n")) << bas.constData();
    EXPECT_TRUE(bas.contains("Public Const PRICE_LIST = \"Valor\"\n"));

    undoAll(refs.get());
    EXPECT_EQ(descriptions(), QStringList());
}

}  // namespace

namespace {

// A user control named like its constituent control ("Shape" inside
// "Shape"), both renamed by one replacement, and back.
TEST_F(RealProjectEndToEnd, AUserControlAndItsConstituentOfTheSameNameAreRenamedWhole)
{
    addProject();
    auto replace = search(u"Shape to Orb"_s, u"Shape"_s, u"Orb"_s);
    auto refs = replace->GetReferences();
    const QStringList found = sites(refs.get());
    EXPECT_TRUE(found.contains(u"Prices.UserControls(\"Shape\").Name"_s)) << qPrintable(found.join(u"\n"_s));
    EXPECT_TRUE(found.contains(u"Prices.UserControls(\"Shape\").Controls(\"Shape\").Name"_s)) << qPrintable(found.join(u"\n"_s));
    saveAll(refs.get());
    const QByteArray ctl = filesOf(copy.path())[u"App/Shape.ctl"_s];
    EXPECT_TRUE(ctl.contains("Begin VB.UserControl Orb \r\n")) << ctl.constData();
    EXPECT_TRUE(ctl.contains("   Begin VB.Shape Orb \r\n")) << ctl.constData();
    EXPECT_TRUE(ctl.contains("Attribute VB_Name = \"Orb\"\r\n"));
    EXPECT_TRUE(ctl.contains("Attribute Click.VB_UserMemId = -600\r\n"));
    undoAll(refs.get());
    EXPECT_EQ(descriptions(), QStringList());
}

}  // namespace

namespace {

// The startup form renamed by a replacement: the project file starts the
// form under its new name; undone, every file but the .vbw is as it was.
TEST_F(RealProjectEndToEnd, RenamingTheStartupFormMovesTheProjectsStartupAndUndoBringsBothBack)
{
    addProject();
    auto replace = search(u"frmList to frmItems"_s, u"frmList"_s, u"frmItems"_s);
    auto refs = replace->GetReferences();
    ASSERT_TRUE(sites(refs.get()).contains(u"Prices.Forms(\"frmList\").Name"_s)) << qPrintable(sites(refs.get()).join(u"\n"_s));
    saveAll(refs.get());
    const QByteArray vbp = filesOf(copy.path())[u"App/Prices.vbp"_s];
    EXPECT_TRUE(vbp.contains("\r\nStartup=\"frmItems\"\r\n")) << vbp.constData();
    EXPECT_EQ(QByteArray(vbp).replace("Startup=\"frmItems\"", "Startup=\"frmList\""), original.at(u"App/Prices.vbp"_s));
    EXPECT_TRUE(filesOf(copy.path())[u"App/frmList.frm"_s].contains("Attribute VB_Name = \"frmItems\"\r\n"));
    undoAll(refs.get());
    EXPECT_EQ(descriptions(), QStringList());
}

}  // namespace

namespace {

// Another user saves the one component a replacement touches after the
// search read it: the save is refused, every reference stays Pending with
// the refusal, and the other user's file stays.
TEST_F(RealProjectEndToEnd, AReplacementInOneComponentChangedOnDiskSinceIsNotToldCompleted)
{
    addProject();
    auto refs = search(u"PriceOf to CostOf"_s, u"PriceOf"_s, u"CostOf"_s)->GetReferences();
    ASSERT_GT(refs->Count(), 0);
    for (const QString& site : sites(refs.get())) ASSERT_TRUE(site.contains(u"modPrices"_s)) << qPrintable(site);
    QFile bas(path(u"App/modPrices.bas"_s));
    ASSERT_TRUE(bas.open(QIODevice::Append));
    bas.write("' the other user\n");
    bas.close();
    const auto before = filesOf(copy.path());
    com::ComPtr<kxlib::_IStatusIndicator> none;
    refs->SaveReplacements(false, false, none);
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), 0);
    EXPECT_EQ(refs->ErrorCount(), refs->Count());
    for (int32_t i = 0; i < refs->ErrorCount(); ++i)
        EXPECT_TRUE(com::vb::CStr(refs->ErrorText(i)).contains(u"'modPrices.bas' was changed on disk"_s))
            << qPrintable(com::vb::CStr(refs->ErrorText(i)));
    EXPECT_EQ(filesOf(copy.path()), before);
}

}  // namespace

namespace {

// A client script reaches a form through InnerObject, one of its controls
// and one of its procedures, in an order of its own, and ends: the process
// exits 0 (the wrappers, the driver and the IDE let go of each other in
// order).
TEST_F(RealProjectEndToEnd, AScriptThatReachesAFormAControlAndAProcedureExitsCleanly)
{
    const QString script = copy.path() + u"/reach.vbs"_s;
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((uR"(Set ws = CreateObject("kxlib.Workspace")
Set p = ws.Projects.Add(")"_s + interfaceName() + uR"(", "Prices")
p.Parameters = WScript.Arguments(0)
Set form = p.Collections.Item("Forms").Objects.Item("frmList").InnerObject
If form Is Nothing Then WScript.Echo ws.ProblemLog.Item(0).Description
WScript.Echo "procedures:", form.Procedures.Count, form.Procedures.Item("Form_Load").Name
WScript.Echo "controls:", form.Controls.Count, form.Controls.Item("lstItems").Name
Set project = p.InnerProject
WScript.Echo "modules:", project.ClassModules Is Nothing, TypeName(project.Modules)
)"_s).toUtf8());
    file.close();
    const auto parameters = com::make<zkcom::DataString>();
    parameters->SetValue(u"FileName"_s, path(u"App/Prices.vbp"_s), false);
    QProcess run;
    run.start(kxtestdrv::TestPlatform::libraryPath(u"kxvbide"_s).section(u'/', 0, -2) + u"/kxscript"_s,
              {script, parameters->Text()});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString err = QString::fromUtf8(run.readAllStandardError());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << qPrintable(err);
    EXPECT_EQ(run.exitCode(), 0) << qPrintable(err);
    EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()),
              u"procedures: 2 Form_Load\ncontrols: 2 lstItems\nmodules: False Modules\n"_s)
        << qPrintable(err);
}

}  // namespace

namespace {

// A designer whose side file an offset points outside of is refused alone,
// naming file, line and property; the IDE's message box says so once per
// file and run, however many searches start the IDE on the project again.
TEST_F(RealProjectEndToEnd, ADesignerRefusedForItsSideFileIsSaidOnceAndTheRestIsSearched)
{
    QFile frx(path(u"App/frmList.frx"_s));
    ASSERT_TRUE(frx.open(QIODevice::WriteOnly | QIODevice::Truncate));
    frx.write(QByteArray(2, '\0'));
    frx.close();
    addProject();
    const QString refusal = u"frmList.frm line 15: List = \"frmList.frx\":0002 lies outside frmList.frx (2 bytes)"_s;
    for (int pass = 0; pass < 2; ++pass) {
        auto find = search(u"Pre\u00e7o %1"_s.arg(pass), u"Pre\u00e7o"_s, QString());
        const QStringList found = sites(find->GetReferences().get());
        EXPECT_TRUE(found.contains(u"Prices.Modules(\"modPrices\").Procedures(\"PriceOf\").Text"_s))
            << qPrintable(found.join(u"\n"_s));
        EXPECT_TRUE(found.filter(u"frmList"_s).isEmpty()) << qPrintable(found.join(u"\n"_s));
        // The IDE runs on between searches; a new one for the second.
        for (os::DWORD pid : os::runningHostInstances())
            if (auto i = os::findHostInstance(pid)) i->exit(0);
    }
    EXPECT_EQ(messages.filter(u"lies outside"_s), QStringList{refusal});
    EXPECT_TRUE(descriptions().filter(refusal).size() >= 1) << qPrintable(descriptions().join(u"\n"_s));
}

}  // namespace

namespace {

// Two users replace in one project at once, each with a data store and an
// IDE of their own (the second is this test program again, in a process
// with its own registry and home): the first user's IDE read the files
// before the second user saved, so its save of each component the second
// changed is refused (75, naming the file) and its references end in
// error, never Completed; the second user's changes are all there.
TEST_F(RealProjectEndToEnd, TwoUsersInTwoIdesNeitherLosesTheOthersChange)
{
    com::ComPtr<kxlib::_IStatusIndicator> none;
    const QString shared = qEnvironmentVariable("KXVB_SECOND_USER_PROJECT");
    if (!shared.isEmpty()) {
        addProject(shared);
        auto refs = search(u"Pre\u00e7o to Custo"_s, u"Pre\u00e7o"_s, u"Custo"_s)->GetReferences();
        ASSERT_GT(refs->Count(), 0);
        saveAll(refs.get());
        EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), refs->Count());
        return;
    }
    addProject();
    auto refs = search(u"Pre\u00e7o to Valor"_s, u"Pre\u00e7o"_s, u"Valor"_s)->GetReferences();
    ASSERT_GT(refs->Count(), 0);

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"KXVB_SECOND_USER_PROJECT"_s, path(u"App/Prices.vbp"_s));
    second.setProcessEnvironment(env);
    second.start(QFile::symLinkTarget(u"/proc/self/exe"_s),
                 {u"--gtest_filter=RealProjectEndToEnd.TwoUsersInTwoIdesNeitherLosesTheOthersChange"_s});
    ASSERT_TRUE(second.waitForFinished(120000));
    const QString out = QString::fromUtf8(second.readAllStandardOutput() + second.readAllStandardError());
    ASSERT_EQ(second.exitCode(), 0) << qPrintable(out);
    ASSERT_TRUE(out.contains(u"[  PASSED  ] 1 test"_s)) << qPrintable(out);
    const auto afterSecond = filesOf(copy.path());
    ASSERT_TRUE(afterSecond.at(u"App/modPrices.bas"_s).contains("Public Const PRICE_LIST = \"Custo\"\n"));

    refs->SaveReplacements(false, false, none);
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), 0);
    EXPECT_EQ(refs->ErrorCount(), refs->Count());
    const QStringList modules = sites(refs.get()).filter(u"Modules(\"modPrices\")"_s);
    ASSERT_FALSE(modules.isEmpty());
    for (int32_t i = 0; i < refs->Count(); ++i) {
        const QString error = com::vb::CStr(refs->ErrorText(i));
        EXPECT_TRUE(error.contains(u"was changed on disk after Visual Basic read it"_s)) << i << ": " << qPrintable(error);
        if (refs->SiteName(i).contains(u"modPrices"_s)) {
            EXPECT_TRUE(error.contains(u"'modPrices.bas'"_s)) << qPrintable(error);
        }
    }
    // Nothing of the second user's is lost.
    EXPECT_EQ(filesOf(copy.path()), afterSecond);
}

}  // namespace

namespace {

// A project of 20 components as VB writes them (CR LF; every third module
// LF only, as tools leave them; Windows-1252 text), each with one line and
// the forms a Caption too, that hold both users' terms: "Alfa" and "Beta".
void writeSharedProject(const QString& folder)
{
    QDir().mkpath(folder);
    const auto put = [&](const QString& name, QByteArray text, bool lf = false) {
        if (!lf) text.replace("\n", "\r\n");
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    QByteArray vbp = "Type=Exe\n"
                     "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\WINDOWS\\System32\\stdole2.tlb#OLE Automation\n";
    for (int i = 1; i <= 20; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(2, '0');
        const QByteArray line = "Public Const MSG_" + n + " = \"Alfa Beta na op\xe7\xe3o " + n + "\"\n";
        if (i <= 12) {
            vbp += "Module=mod" + n + "; mod" + n + ".bas\n";
            put(u"mod"_s + QString::fromLatin1(n) + u".bas"_s,
                "Attribute VB_Name = \"mod" + n + "\"\nOption Explicit\n\n" + line, i % 3 == 0);
        } else if (i <= 16) {
            vbp += "Class=cls" + n + "; cls" + n + ".cls\n";
            put(u"cls"_s + QString::fromLatin1(n) + u".cls"_s,
                "VERSION 1.0 CLASS\nBEGIN\n  MultiUse = -1  'True\n  Persistable = 0  'NotPersistable\n"
                "  DataBindingBehavior = 0  'vbNone\n  DataSourceBehavior  = 0  'vbNone\n"
                "  MTSTransactionMode  = 0  'NotAnMTSObject\nEND\nAttribute VB_Name = \"cls" + n + "\"\n"
                "Attribute VB_GlobalNameSpace = False\nAttribute VB_Creatable = True\n"
                "Attribute VB_PredeclaredId = False\nAttribute VB_Exposed = False\nOption Explicit\n\n"
                + QByteArray(line).replace("Public Const", "Private Const"));
        } else {
            vbp += "Form=frm" + n + ".frm\n";
            put(u"frm"_s + QString::fromLatin1(n) + u".frm"_s,
                "VERSION 5.00\nBegin VB.Form frm" + n + " \n   Caption         =   \"Alfa Beta " + n + "\"\n"
                "   ClientHeight    =   3195\n   ClientLeft      =   60\n   ClientTop       =   345\n"
                "   ClientWidth     =   4680\n   LinkTopic       =   \"Form1\"\n   ScaleHeight     =   3195\n"
                "   ScaleWidth      =   4680\n   StartUpPosition =   3  'Windows Default\nEnd\n"
                "Attribute VB_Name = \"frm" + n + "\"\nAttribute VB_GlobalNameSpace = False\n"
                "Attribute VB_Creatable = False\nAttribute VB_PredeclaredId = True\nAttribute VB_Exposed = False\n"
                "Option Explicit\n\n" + QByteArray(line).replace("Public Const", "Private Const"));
        }
    }
    vbp += "Startup=\"Sub Main\"\nCommand32=\"\"\nName=\"Shared\"\nHelpContextID=\"0\"\nCompatibleMode=\"0\"\n"
           "MajorVer=1\nMinorVer=0\nRevisionVer=0\nAutoIncrementVer=0\nServerSupportFiles=0\n"
           "CompilationType=0\nOptimizationType=0\n";
    put(u"Shared.vbp"_s, vbp);
}

// The component a reference's site names: Shared.Modules("mod07")... -> mod07.
QString componentOf(const QString& site)
{
    const qsizetype from = site.indexOf(u"(\""_s) + 2;
    return site.mid(from, site.indexOf(u'"', from) - from);
}

// Waits (bounded) until each of `files` exists.
bool waitForFiles(const QStringList& files)
{
    for (int i = 0; i < 120000; ++i) {
        if (std::all_of(files.begin(), files.end(), [](const QString& f) { return QFileInfo::exists(f); })) return true;
        QThread::usleep(1000);
    }
    return false;
}

// Two users, each a process with a registry, a home and an IDE of their
// own, search one project of 20 components (both users' terms on the same
// lines) and then save: together, and one after the other. Afterwards
// every replacement a user was told Completed is on disk, none they were
// told was not saved is, and each component holds exactly one user's.
TEST_F(RealProjectEndToEnd, TwoUsersSavingOneProjectAreToldCompletedForExactlyWhatIsOnDisk)
{
    com::ComPtr<kxlib::_IStatusIndicator> none;
    const QString role = qEnvironmentVariable("KXVB_TWO_USERS_ROLE");
    if (!role.isEmpty()) {
        // One user: search, say so, save when the other has searched too
        // (and, one after the other, when the first has saved), report.
        const QString sync = qEnvironmentVariable("KXVB_TWO_USERS_SYNC");
        const bool together = qEnvironmentVariable("KXVB_TWO_USERS_MODE") == u"together"_s;
        addProject(qEnvironmentVariable("KXVB_TWO_USERS_PROJECT"));
        const bool first = role == u"1"_s;
        auto refs = search(u"replace"_s, first ? u"Alfa"_s : u"Beta"_s, first ? u"Gama"_s : u"Delta"_s)->GetReferences();
        ASSERT_EQ(refs->Count(), 24) << qPrintable(descriptions().join(u"\n"_s));
        QFile(sync + u"/searched"_s + role).open(QIODevice::WriteOnly);
        QStringList waitFor{sync + u"/searched1"_s, sync + u"/searched2"_s};
        if (!together && !first) waitFor << sync + u"/saved1"_s;
        ASSERT_TRUE(waitForFiles(waitFor));
        refs->SaveReplacements(false, false, none);
        QFile out(sync + u"/result"_s + role);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (int32_t i = 0; i < refs->Count(); ++i)
            out.write((refs->SiteName(i) + u'\t' + QString::number(int(refs->Status(i))) + u'\t'
                       + com::vb::CStr(refs->ErrorText(i)).simplified() + u'\n')
                          .toUtf8());
        out.close();
        QFile(sync + u"/saved"_s + role).open(QIODevice::WriteOnly);
        return;
    }
    for (const QString& mode : {u"together"_s, u"one after the other"_s}) {
        SCOPED_TRACE(mode.toStdString());
        QTemporaryDir run;
        ASSERT_TRUE(run.isValid());
        const QString folder = run.path() + u"/Shared"_s;
        writeSharedProject(folder);
        std::vector<std::unique_ptr<QProcess>> users;
        for (const QString& r : {u"1"_s, u"2"_s}) {
            auto user = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"KXVB_TWO_USERS_ROLE"_s, r);
            env.insert(u"KXVB_TWO_USERS_SYNC"_s, run.path());
            env.insert(u"KXVB_TWO_USERS_MODE"_s, mode);
            env.insert(u"KXVB_TWO_USERS_PROJECT"_s, folder + u"/Shared.vbp"_s);
            user->setProcessEnvironment(env);
            user->start(QFile::symLinkTarget(u"/proc/self/exe"_s),
                        {u"--gtest_filter=RealProjectEndToEnd.TwoUsersSavingOneProjectAreToldCompletedForExactlyWhatIsOnDisk"_s});
            users.push_back(std::move(user));
        }
        for (auto& user : users) {
            ASSERT_TRUE(user->waitForFinished(180000));
            const QString out = QString::fromUtf8(user->readAllStandardOutput() + user->readAllStandardError());
            ASSERT_EQ(user->exitCode(), 0) << qPrintable(out);
            ASSERT_TRUE(out.contains(u"[  PASSED  ] 1 test"_s)) << qPrintable(out);
        }
        // Per component and user: the references told Completed, and those not.
        std::map<QString, std::array<int, 2>> completed, pending;
        for (int u = 0; u < 2; ++u) {
            QFile result(run.path() + u"/result"_s + QString::number(u + 1));
            ASSERT_TRUE(result.open(QIODevice::ReadOnly));
            for (const QByteArray& raw : result.readAll().split('\n')) {
                if (raw.isEmpty()) continue;
                const QStringList f = QString::fromUtf8(raw).split(u'\t');
                ASSERT_EQ(f.size(), 3);
                const QString component = componentOf(f[0]);
                completed[component];
                pending[component];
                if (f[1].toInt() == int(kxlib::kxReferenceStatusCompleted)) {
                    ++completed[component][size_t(u)];
                    EXPECT_TRUE(f[2].isEmpty()) << qPrintable(f[0]) << ": " << qPrintable(f[2]);
                } else {
                    ++pending[component][size_t(u)];
                    EXPECT_TRUE(f[2].contains(u"was changed on disk after Visual Basic read it; it was not saved"_s))
                        << qPrintable(f[0]) << ": " << qPrintable(f[2]);
                }
            }
        }
        ASSERT_EQ(completed.size(), 20u);
        int firstUsersComponents = 0;
        for (const auto& [component, counts] : completed) {
            const QString ext = component.startsWith(u"mod"_s) ? u".bas"_s
                                : component.startsWith(u"cls"_s) ? u".cls"_s : u".frm"_s;
            QFile f(folder + u'/' + component + ext);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            const int gama = int(bytes.count("Gama")), delta = int(bytes.count("Delta"));
            // What each user was told Completed is there, and nothing else of theirs.
            EXPECT_EQ(gama, counts[0]) << qPrintable(component) << "\n" << bytes.constData();
            EXPECT_EQ(delta, counts[1]) << qPrintable(component) << "\n" << bytes.constData();
            EXPECT_TRUE((counts[0] > 0) != (counts[1] > 0)) << qPrintable(component);
            EXPECT_EQ(counts[0] + pending.at(component)[0], counts[1] + pending.at(component)[1]);
            EXPECT_TRUE(bytes.contains("na op\xe7\xe3o")) << qPrintable(component);
            firstUsersComponents += counts[0] > 0 ? 1 : 0;
        }
        if (mode != u"together"_s) {
            EXPECT_EQ(firstUsersComponents, 20);
        }
        EXPECT_EQ(QDir(folder).entryList({u"*.kx*"_s}, QDir::Files), QStringList());
    }
}

}  // namespace

namespace {

// A library the project names that is neither beside it nor registered
// refuses the project: one problem for the search, naming the project, the
// line of its project file and the line as VB wrote it.
TEST_F(RealProjectEndToEnd, AMissingLibraryIsOneProblemNamingTheProjectAndItsLine)
{
    QFile vbp(path(u"App/Prices.vbp"_s));
    ASSERT_TRUE(vbp.open(QIODevice::ReadOnly));
    QByteArray bytes = vbp.readAll();
    vbp.close();
    const QByteArray line = "Object={0D452EE1-E08F-101A-852E-02608C4D0BB4}#2.0#0; FM20.DLL";
    bytes.replace("Form=frmList.frm", line + "\r\nForm=frmList.frm");
    ASSERT_TRUE(vbp.open(QIODevice::WriteOnly | QIODevice::Truncate));
    vbp.write(bytes);
    vbp.close();
    addProject();
    auto find = search(u"Pre\u00e7o"_s, u"Pre\u00e7o"_s, QString());
    EXPECT_EQ(find->GetReferences()->Count(), 0);
    const QStringList problems = descriptions();
    ASSERT_EQ(problems.size(), 1) << qPrintable(problems.join(u"\n"_s));
    EXPECT_TRUE(problems[0].startsWith(u"The MSVB"_s + build() + u"0 driver was unable to locate the object 'Prices."_s))
        << qPrintable(problems[0]);
    EXPECT_TRUE(problems[0].contains(u"referenced on line 6 of the Visual Basic Project (VBP) file."_s)) << qPrintable(problems[0]);
    EXPECT_TRUE(problems[0].contains(u"Line 6: "_s + QString::fromLatin1(line))) << qPrintable(problems[0]);
}

}  // namespace

namespace {

// A project as a business application leaves it (fixtures/found): a
// related document on a share that is not there, a form whose side file is
// missing, a module its project file names otherwise than its file, a
// function defined in both branches of "#If ... #Else", lists with ItemData
// as VB writes it, CR LF and LF-only files in Windows-1252.
class FoundProjectEndToEnd : public RealProjectEndToEnd {
protected:
    QString fixture() const override { return u"found"_s; }
    void addCatalog() { addProject(path(u"Catalog.vbp"_s)); }
    QString logoRefusal() const
    {
        return u"frmLogo.frm line 9: Picture = \"frmLogo.frx\":0000 names frmLogo.frx, which is not there"_s;
    }
};

TEST_F(FoundProjectEndToEnd, TheProjectIsSearchedReplacedAndUndoneAllButTheFormWithoutItsSideFile)
{
    addCatalog();
    auto find = search(u"Cat\u00e1logo"_s, u"Cat\u00e1logo"_s, QString());
    const QStringList found = sites(find->GetReferences().get());
    for (const QString& site :
         {u"Prices.Modules(\"modCatalogIni\").Procedures(\"<declarations>\").Text"_s,
          u"Prices.Modules(\"modCatalogIni\").Procedures(\"CatalogPath\").Text"_s,
          u"Prices.Modules(\"modCatalogIni\").Procedures(\"CatalogPath (2)\").Text"_s,
          u"Prices.Forms(\"frmList\").Caption"_s, u"Prices.Forms(\"frmList\").Controls(\"cboKind\").List"_s,
          u"Prices.Forms(\"frmList\").Controls(\"cboKind\").Text"_s})
        EXPECT_TRUE(found.contains(site)) << qPrintable(site) << "\n" << qPrintable(found.join(u"\n"_s));
    EXPECT_TRUE(found.filter(u"frmLogo"_s).isEmpty()) << qPrintable(found.join(u"\n"_s));
    const QStringList problems = descriptions();
    EXPECT_EQ(problems.filter(logoRefusal()).size(), 1) << qPrintable(problems.join(u"\n"_s));
    EXPECT_TRUE(problems.filter(u"unable to start"_s).isEmpty()) << qPrintable(problems.join(u"\n"_s));

    auto refs = search(u"Cat\u00e1logo to Catalogue"_s, u"Cat\u00e1logo"_s, u"Catalogue"_s)->GetReferences();
    saveAll(refs.get());
    const auto now = filesOf(copy.path());
    const QByteArray bas = now.at(u"modCatalogIni.bas"_s);
    EXPECT_FALSE(bas.contains('\r'));
    EXPECT_TRUE(bas.contains("    CatalogPath = App.Path & \"\\Catalogue.ini\"\nEnd Function\n#Else\n")) << bas.constData();
    EXPECT_TRUE(bas.contains("    CatalogPath = \"C:\\Catalogue\\Catalogue.ini\"\nEnd Function\n#End If\n")) << bas.constData();
    // Every ItemData record as it was; the changed list's own record moved on.
    const QByteArray frx = now.at(u"frmList.frx"_s);
    EXPECT_TRUE(frx.startsWith(original.at(u"frmList.frx"_s).left(13)));
    EXPECT_TRUE(frx.endsWith(original.at(u"frmList.frx"_s).mid(0x29)));
    EXPECT_TRUE(now.at(u"frmList.frm"_s).contains("   Caption         =   \"Catalogue\"\r\n"));
    EXPECT_EQ(now.at(u"frmLogo.frm"_s), original.at(u"frmLogo.frm"_s));
    EXPECT_FALSE(now.count(u"frmLogo.frx"_s));

    undoAll(refs.get(), u"Catalog.vbw"_s);
}

// A replacement in a list whose items carry ItemData keeps every value, and
// its undo every byte.
TEST_F(FoundProjectEndToEnd, AListReplacementKeepsEveryItemData)
{
    addCatalog();
    auto same = search(u"Dois to Duas"_s, u"Dois"_s, u"Duas"_s)->GetReferences();
    saveAll(same.get());
    const QByteArray frx = filesOf(copy.path()).at(u"frmList.frx"_s);
    EXPECT_TRUE(frx.contains(original.at(u"frmList.frx"_s).mid(0x29, 0x10)));  // 10, 20, 30 as they were
    EXPECT_TRUE(frx.contains("Duas"));
    undoAll(same.get(), u"Catalog.vbw"_s);
}

// A project the IDE cannot open at all is refused with the IDE's own
// reason, naming the file and line, not "unable to start".
TEST_F(FoundProjectEndToEnd, AProjectTheIdeCannotOpenIsRefusedWithItsFileAndLine)
{
    QFile frm(path(u"frmList.frm"_s));
    ASSERT_TRUE(frm.open(QIODevice::ReadOnly));
    QByteArray bytes = frm.readAll();
    frm.close();
    bytes.replace("   Caption         =   \"Cat\xe1logo\"\r\n", "   Caption\r\n");
    ASSERT_TRUE(frm.open(QIODevice::WriteOnly | QIODevice::Truncate));
    frm.write(bytes);
    frm.close();
    addCatalog();
    search(u"Cat\u00e1logo"_s, u"Cat\u00e1logo"_s, QString());
    const QStringList problems = descriptions();
    const QString reason = path(u"frmList.frm"_s) + u"(3): line without \"=\""_s;
    EXPECT_FALSE(problems.filter(reason).isEmpty()) << qPrintable(problems.join(u"\n"_s));
    EXPECT_TRUE(problems.filter(u"unable to start"_s).isEmpty()) << qPrintable(problems.join(u"\n"_s));
}

}  // namespace
