// kxvbbench: a search through the object library over a generated VB6
// project, timed against ripgrep over the project's files.
//
// The project is written as VB6 writes one (CR LF, Windows-1252, the
// headers and attribute lines of each kind of file): by default 100 forms
// of 20 controls each (labels, text boxes and command buttons with their
// captions, texts, tags and tool tips, and two event procedures), 150
// standard modules of 20 procedures and 50 class modules of 20 procedures.
// About one value in twenty holds the find text, in mixed case and never
// twice in one value, and each such value sits on one line of its file, so
// that ripgrep's count of lines is the search's count of references.
//
// The program prints the time of
//   (1) the first search while the IDE does not run: the first collection
//       is listed from the project file (no version stamps), its first
//       object starts the IDE, the other collections are listed by the IDE
//       (with stamps), and every object is scanned;
//   (2) the same search again: every collection is listed by the IDE, so
//       the objects listed without stamps in (1) are scanned again and the
//       others are taken from their caches;
//   (3) once more: every stamp is that of its cache, nothing is scanned
//       (exit 1 otherwise);
//   (4) the best of three runs of `rg -c -i -F` over the project's files,
//       whose summed count must equal the references (exit 1 otherwise);
// and the bar: (1) takes at most 50 times (4) on the wall clock (exit 1
// otherwise), as fast as a short script that reads the files' texts for
// the term;
// each also in processor time (steadier than the wall clock on a busy
// machine; the IDE runs in this process), the ratios of (1), (2) and (3) to
// (4), and the peak resident memory.
//
// Usage: kxvbbench [forms [modules [classes]]]   (default 100 150 50)
// KXVBBENCH_FOLDER=<folder> writes the project there and keeps it.
// KXVBBENCH_MARKS=1 prints the monotonic clock at the start and end of each
// search, for a profiler's time filter (perf record -k CLOCK_MONOTONIC,
// perf report --time a,b).

#include <BenchMeasure.h>
#include <TestPlatform.h>

#include <Object.h>
#include <basics/WorkspaceServices.h>
#include <documents/Singletons.h>
#include <errors/ProblemLog.h>
#include <errors/Utility.h>
#include <interfaces/Interfaces.h>
#include <problems/SolutionHost.h>
#include <projects/Collection.h>
#include <projects/Collections.h>
#include <projects/Project.h>
#include <projects/ProjectHost.h>
#include <projects/Projects.h>
#include <search/Search.h>
#include <search/SearchSpec.h>
#include <search/Searches.h>
#include <workspace/GlobalObject.h>

#include <com/ClassFactory.h>
#include <os/HostInstance.h>
#include <registry/Registry.h>
#include <support/DataString.h>
#include <ui/ModalBroker.h>
#include <zkhandler.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// The first search against rg over the same files, on the wall clock.
constexpr double kFirstSearchBar = 50.0;

using kxtestdrv::peakMegabytes;
using kxtestdrv::processorSeconds;

const QString kNeedle = u"needleword"_s;
constexpr int kControlsPerForm = 20;
constexpr int kProceduresPerModule = 20;

struct Timing {
    double wall = 0;
    double cpu = 0;
};

Timing timed(const std::function<void()>& f)
{
    const double cpu = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    f();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), processorSeconds() - cpu};
}

double monotonic()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

[[noreturn]] void fail(const QString& text)
{
    std::fprintf(stderr, "kxvbbench: %s\n", qPrintable(text));
    std::exit(1);
}

// The generated project: its files and how many values hold the find text.
class ProjectWriter {
public:
    explicit ProjectWriter(QString folder) : m_folder(std::move(folder)) {}

    // A few words; about one text in twenty holds the find text once, in a
    // mixed case. Texts of one value share `spent`: once one of them holds
    // the find text, the others of the value do not.
    QString text()
    {
        bool spent = false;
        return text(spent);
    }
    QString text(bool& spent)
    {
        static const char* words[] = {"order",  "customer", "invoice", "total", "caption", "label",
                                      "record", "field",    "amount",  "date",  "select",  "where"};
        QString out;
        const int count = 2 + int(m_random() % 5);
        const bool seed = m_random() % 20 == 0 && !spent;
        const int at = seed ? int(m_random() % unsigned(count)) : -1;
        spent = spent || seed;
        for (int i = 0; i < count; ++i) {
            if (!out.isEmpty()) out += u' ';
            if (i == at) {
                for (QChar c : kNeedle) out += (m_random() % 2) ? c.toUpper() : c;
                ++m_seeded;
            } else {
                out += QString::fromLatin1(words[m_random() % std::size(words)]);
            }
        }
        return out;
    }

    void write(int forms, int modules, int classes)
    {
        QStringList vbp{u"Type=Exe"_s,
                        u"Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\Windows\\SysWOW64\\stdole2.tlb#OLE Automation"_s};
        QStringList vbw;
        for (int i = 1; i <= forms; ++i) {
            const QString name = u"frmBench"_s + number(i);
            writeFile(name + u".frm"_s, form(name));
            vbp << u"Form="_s + name + u".frm"_s;
            vbw << name + u" = 0, 0, 0, 0, C, 22, 22, 545, 398, C"_s;
        }
        for (int i = 1; i <= modules; ++i) {
            const QString name = u"modBench"_s + number(i);
            writeFile(name + u".bas"_s, u"Attribute VB_Name = \""_s + name + u"\"\r\nOption Explicit\r\n"_s + procedures());
            vbp << u"Module="_s + name + u"; "_s + name + u".bas"_s;
            vbw << name + u" = 0, 0, 0, 0, C"_s;
        }
        for (int i = 1; i <= classes; ++i) {
            const QString name = u"clsBench"_s + number(i);
            writeFile(name + u".cls"_s, u"VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\n"
                                        u"  Persistable = 0  'NotPersistable\r\n  DataBindingBehavior = 0  'vbNone\r\n"
                                        u"  DataSourceBehavior  = 0  'vbNone\r\n  MTSTransactionMode  = 0  'NotAnMTSObject\r\n"
                                        u"END\r\nAttribute VB_Name = \""_s
                                            + name
                                            + u"\"\r\nAttribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = True\r\n"
                                              u"Attribute VB_PredeclaredId = False\r\nAttribute VB_Exposed = False\r\n"
                                              u"Option Explicit\r\n"_s
                                            + procedures());
            vbp << u"Class="_s + name + u"; "_s + name + u".cls"_s;
            vbw << name + u" = 0, 0, 0, 0, C"_s;
        }
        vbp << u"Startup=\"frmBench001\""_s << u"Command32=\"\""_s << u"Name=\"Bench\""_s << u"HelpContextID=\"0\""_s
            << u"CompatibleMode=\"0\""_s << u"MajorVer=1"_s << u"MinorVer=0"_s << u"RevisionVer=0"_s
            << u"AutoIncrementVer=0"_s << u"ServerSupportFiles=0"_s << u"CompilationType=0"_s
            << u"OptimizationType=0"_s << u"FavorPentiumPro(tm)=0"_s << u"CodeViewDebugInfo=0"_s << u"NoAliasing=0"_s
            << u"BoundsCheck=0"_s << u"OverflowCheck=0"_s << u"FlPointCheck=0"_s << u"FDIVCheck=0"_s
            << u"UnroundedFP=0"_s << u"StartMode=0"_s << u"Unattended=0"_s << u"Retained=0"_s
            << u"ThreadPerObject=0"_s << u"MaxNumberOfThreads=1"_s << QString() << u"[MS Transaction Server]"_s
            << u"AutoRefresh=1"_s;
        writeFile(u"Bench.vbp"_s, vbp.join(u"\r\n"_s) + u"\r\n"_s);
        writeFile(u"Bench.vbw"_s, vbw.join(u"\r\n"_s) + u"\r\n"_s);
    }

    QString projectFile() const { return m_folder + u"/Bench.vbp"_s; }
    int seeded() const { return m_seeded; }

private:
    static QString number(int i) { return QString::number(i).rightJustified(3, u'0'); }

    // "Key = Value" as VB writes a form's property lines: the key padded to
    // 16 columns at its indent.
    static QString line(int depth, const QString& key, const QString& value)
    {
        return QString(depth * 3, u' ') + key.leftJustified(16) + u"=   "_s + value + u"\r\n"_s;
    }
    static QString quoted(const QString& s) { return u'"' + s + u'"'; }

    QString form(const QString& name)
    {
        QString out = u"VERSION 5.00\r\nBegin VB.Form "_s + name + u" \r\n"_s;
        out += line(1, u"Caption"_s, quoted(text()));
        out += line(1, u"ClientHeight"_s, u"6000"_s) + line(1, u"ClientLeft"_s, u"60"_s)
               + line(1, u"ClientTop"_s, u"345"_s) + line(1, u"ClientWidth"_s, u"8000"_s)
               + line(1, u"LinkTopic"_s, quoted(u"Form1"_s)) + line(1, u"ScaleHeight"_s, u"6000"_s)
               + line(1, u"ScaleWidth"_s, u"8000"_s) + line(1, u"StartUpPosition"_s, u"3  'Windows Default"_s);
        static const char* types[] = {"Label", "TextBox", "CommandButton"};
        for (int c = kControlsPerForm - 1; c >= 0; --c) {
            const QString type = QString::fromLatin1(types[c % 3]);
            const QString control = (c % 3 == 0 ? u"lbl"_s : c % 3 == 1 ? u"txt"_s : u"cmd"_s) + u"Field"_s
                                    + QString::number(c);
            out += u"   Begin VB."_s + type + u' ' + control + u" \r\n"_s;
            if (c % 3 != 1) out += line(2, u"Caption"_s, quoted(text()));
            out += line(2, u"Height"_s, u"315"_s) + line(2, u"Left"_s, QString::number(120 + (c % 2) * 3960))
                   + line(2, u"TabIndex"_s, QString::number(c)) + line(2, u"Tag"_s, quoted(text()));
            if (c % 3 == 1) out += line(2, u"Text"_s, quoted(text()));
            out += line(2, u"ToolTipText"_s, quoted(text())) + line(2, u"Top"_s, QString::number(120 + (c / 2) * 420))
                   + line(2, u"Width"_s, u"3735"_s) + u"   End\r\n"_s;
        }
        out += u"End\r\nAttribute VB_Name = \""_s + name
               + u"\"\r\nAttribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = False\r\n"
                 u"Attribute VB_PredeclaredId = True\r\nAttribute VB_Exposed = False\r\nOption Explicit\r\n\r\n"
                 u"Private Sub Form_Load()\r\n    ' "_s;
        bool spent = false;
        out += text(spent);
        out += u"\r\n    lblField0.Caption = \""_s + text(spent)
               + u"\"\r\nEnd Sub\r\n\r\nPrivate Sub cmdField2_Click()\r\n    MsgBox \""_s + text()
               + u"\"\r\nEnd Sub\r\n"_s;
        return out;
    }

    QString procedures()
    {
        QString out;
        for (int p = 1; p <= kProceduresPerModule; ++p) {
            const QString name = u"Step"_s + QString::number(p);
            bool spent = false;
            out += u"\r\nPublic Function "_s + name + u"(ByVal Amount As Long) As String\r\n    ' "_s;
            out += text(spent);
            out += u"\r\n    Dim Result As String\r\n    Result = \""_s;
            out += text(spent);
            out += u"\"\r\n    If Amount > "_s + QString::number(p) + u" Then Result = Result & \""_s;
            out += text(spent);
            out += u"\"\r\n    "_s + name + u" = Result\r\nEnd Function\r\n"_s;
        }
        return out;
    }

    void writeFile(const QString& name, const QString& content)
    {
        QFile f(m_folder + u'/' + name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail(u"cannot write "_s + f.fileName());
        f.write(content.toLatin1());
    }

    QString m_folder;
    std::mt19937 m_random{2026};
    int m_seeded = 0;
};

struct Totals {
    int32_t objects = 0;
    int32_t properties = 0;
    int32_t cached = 0;
    int32_t references = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const int forms = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int modules = argc > 2 ? std::max(0, std::atoi(argv[2])) : 150;
    const int classes = argc > 3 ? std::max(0, std::atoi(argv[3])) : 50;
    const bool marks = qEnvironmentVariableIntValue("KXVBBENCH_MARKS") != 0;
    const QString rg = QStandardPaths::findExecutable(u"rg"_s);
    if (rg.isEmpty()) {
        std::fprintf(stderr, "kxvbbench: needs ripgrep (rg), Debian package ripgrep\n");
        return 2;
    }
    // The IDE's main window needs the widgets; no display is used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    kxtestdrv::TestPlatform platform(
        {u"zkcom10"_s, u"kxplat_script"_s, u"kxdrv40"_s, u"kxlib40"_s, u"kxvbide"_s, u"kxvb6040"_s});
    if (!platform.missingComponents().isEmpty())
        fail(u"not built: "_s + platform.missingComponents().join(u", "_s));
    qputenv("HOME", platform.root().toLocal8Bit());
    // The program the driver starts: the stand-in's VB6 beside its plug-in.
    reg::writeString(u"HKEY_CURRENT_USER\\Software\\Dravonix\\Kestrix\\4.0\\Drivers\\VB6"_s, u"VB6ExePath"_s,
                     kxtestdrv::TestPlatform::libraryPath(u"kxvbide"_s).section(u'/', 0, -2) + u"/VB6.EXE"_s);
    ui::ModalBroker::Scoped answers([](const ui::ModalQuestion& q) { return ui::ModalAnswer{q.defaultResult, {}, 0}; });
    // The object library started as the product starts it: a Workspace held
    // for the whole run. The IDE's Dispatcher holds one of its own in this
    // process; without this one, its start and end would be the library's.
    QDir(platform.dataStore()).mkpath(u"Searches"_s);
    auto workspace = com::createObject(u"kxlib.Workspace"_s);
    auto quiet = zkhandler::SuppressAlerts();

    // KXVBBENCH_FOLDER names a folder to write the project to (kept after
    // the run, to look at); by default it goes with the test platform.
    const QString folder = qEnvironmentVariableIsEmpty("KXVBBENCH_FOLDER")
                               ? platform.root() + u"/Bench"_s
                               : qEnvironmentVariable("KXVBBENCH_FOLDER");
    QDir().mkpath(folder);
    ProjectWriter writer(folder);
    writer.write(forms, modules, classes);

    const auto parameters = com::make<zkcom::DataString>();
    parameters->SetValue(u"FileName"_s, writer.projectFile(), false);
    auto project = kxlib::WorkspaceProjects()->Add(u"MSVB60"_s, u"Bench"_s);
    project->putParameters(parameters->Text());
    // The driver and the project are bound before the clock starts; the
    // IDE is not running yet.
    if (project->GetCollections()->Count() != 9) fail(u"the VB driver lists no collections"_s);
    if (!os::runningHostInstances().isEmpty()) fail(u"an IDE runs before the first search"_s);

    auto search = kxlib::Searches::Global()->AddSearch(u"Bench"_s);
    auto criteria = search->dispCriteria();
    criteria->putOperation(kxlib::kxOperationFind);
    criteria->putFindWhat(kNeedle);
    criteria->putMatchCase(false);
    criteria->putIncludeReadOnlyValues(true);

    Totals runs[3];
    Timing times[3];
    for (int i = 0; i < 3; ++i) {
        // Each search lists the components afresh, as one in a new session
        // or after Refresh Cache does: the lists carry the version stamps
        // that decide which caches still hold.
        project->RefreshCache();
        const double from = monotonic();
        times[i] = timed([&] { search->Execute(com::Variant()); });
        if (marks) std::printf("search (%d) from %.6f to %.6f (CLOCK_MONOTONIC)\n", i + 1, from, monotonic());
        runs[i] = {search->ObjectCount(), search->PropertyCount(), search->CachedPropertyCount(),
                   search->ReferenceCount()};
    }
    const int ides = int(os::runningHostInstances().size());

    int64_t rgCount = -1;
    Timing rgBest{1e9, 1e9};
    for (int i = 0; i < 3; ++i) {
        QProcess process;
        const Timing t = timed([&] {
            process.start(rg, {u"-c"_s, u"-i"_s, u"-F"_s, kNeedle, folder});
            process.waitForFinished(-1);
        });
        rgBest.wall = std::min(rgBest.wall, t.wall);
        int64_t sum = 0;
        for (const QByteArray& l : process.readAllStandardOutput().split('\n'))
            if (!l.isEmpty()) sum += l.mid(l.lastIndexOf(':') + 1).toLongLong();
        rgCount = sum;
    }

    std::printf("components %d (%d forms of %d controls, %d modules and %d classes of %d procedures)\n",
                forms + modules + classes, forms, kControlsPerForm, modules, classes, kProceduresPerModule);
    std::printf("objects %d, values %d, references %d (seeded %d), IDE instances %d, problems %d\n", runs[0].objects,
                runs[0].properties, runs[0].references, writer.seeded(), ides,
                kxlib::Utility::ProblemLog()->Count());
    static const char* what[] = {"first search, IDE started", "again, all listed with stamps", "once more, all cached"};
    for (int i = 0; i < 3; ++i)
        std::printf("(%d) %-29s %8.3f s  processor %8.3f s  ratio to rg %8.2f  values from caches %d\n", i + 1,
                    what[i], times[i].wall, times[i].cpu, times[i].wall / rgBest.wall, runs[i].cached);
    std::printf("(4) rg -c -i -F, best of 3        %8.3f s  count %lld\n", rgBest.wall, (long long)rgCount);
    std::printf("peak resident memory              %8.1f MB\n", peakMegabytes());

    int status = 0;
    const double firstRatio = times[0].wall / rgBest.wall;
    std::printf("bar: first search at most %.0f times rg: %s (%.2f)\n", kFirstSearchBar,
                firstRatio <= kFirstSearchBar ? "met" : "missed", firstRatio);
    if (firstRatio > kFirstSearchBar) {
        std::fprintf(stderr, "kxvbbench: the first search took %.1f times rg (bar %.0f)\n", firstRatio, kFirstSearchBar);
        status = 1;
    }
    if (runs[2].cached != runs[2].properties) {
        std::fprintf(stderr, "kxvbbench: the third search scanned %d of %d values again\n",
                     runs[2].properties - runs[2].cached, runs[2].properties);
        status = 1;
    }
    for (const Totals& r : runs)
        if (rgCount != r.references) {
            std::fprintf(stderr, "kxvbbench: rg counts %lld lines, a search %d references\n", (long long)rgCount,
                         r.references);
            status = 1;
        }

    search = nullptr;
    criteria = nullptr;
    project = nullptr;
    for (os::DWORD pid : os::runningHostInstances())
        if (auto instance = os::findHostInstance(pid)) instance->exit(0);
    quiet = nullptr;
    workspace = nullptr;
    return status;
}
