// kxreportbench: the search report over a search of 100,000 references,
// laid out and printed to "PDF File", timed against QPdfWriter drawing the
// same cells.
//
// The test driver serves 10 collections of 10,000 objects, each with one
// text (StringValue) of 10 to 300 seeded characters, 5 % of them of several
// lines; a search enumerates them (one reference per object), and its
// report is the product's SearchReport over that search. The program
// prints the time of
//   (1) Report.Format (layout and page breaks, measuring on "PDF File"),
//   (2) Report.Render of every page to "PDF File" (the file answered through
//       the modal broker),
//   (3) the peer: QPdfWriter drawing the report's cells (read from its data
//       source beforehand), one line each, on the same page size and the
//       same number of pages;
// the pages, the PDF's bytes, the ratio ((1) + (2)) / (3) with its target
// (4) and the peak resident memory after (2) (target: below 500 MB). It
// exits 1 when the PDF's page count (pdfinfo, else the page objects in the
// file) differs from Pages.Count, or when the search does not give one
// reference per object.
//
// Usage: kxreportbench [objects per collection]   (default 10000)

#include <search/bench/BenchSession.h>

#include <BenchMeasure.h>
#include <TestPlatform.h>

#include <Object.h>
#include <documents/Singletons.h>
#include <errors/Utility.h>
#include <interfaces/Interfaces.h>
#include <interfaces/SchemaInterfaces.h>
#include <problems/SolutionHost.h>
#include <projects/Collections.h>
#include <projects/Project.h>
#include <projects/Projects.h>
#include <reports/Pages.h>
#include <reports/Report.h>
#include <reports/ReportData.h>
#include <search/Search.h>
#include <search/SearchReport.h>
#include <search/SearchSpec.h>
#include <search/Searches.h>
#include <workspace/GlobalObject.h>

#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>
#include <ui/Printer.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <chrono>
#include <cstdio>
#include <random>

using namespace Qt::StringLiterals;
using kxtestdrv::peakMegabytes;

namespace {

constexpr int kCollections = 10;

double seconds(const std::function<void()>& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

[[noreturn]] void fail(const QString& text)
{
    std::fprintf(stderr, "kxreportbench: %s\n", qPrintable(text));
    std::exit(1);
}

// Seeded values of 10 to 300 characters, 5 % of them broken into lines at
// spaces.
class Values {
public:
    QString next()
    {
        static const char* words[] = {"order", "customer", "invoice", "total", "caption", "label", "record",
                                      "field", "amount", "date", "select", "from", "where", "needle", "word"};
        const int length = 10 + int(m_random() % 291);
        QString t;
        while (t.size() < length) {
            if (!t.isEmpty()) t += u' ';
            t += QString::fromLatin1(words[m_random() % std::size(words)]);
        }
        t.truncate(length);
        if (m_random() % 100 < 5) {
            const int breaks = 1 + int(m_random() % 4);
            for (int b = 0; b < breaks; ++b) {
                const qsizetype at = t.indexOf(u' ', qsizetype(m_random() % uint32_t(t.size())));
                if (at > 0) t.replace(at, 1, u"\r\n"_s);
            }
        }
        return t;
    }

private:
    std::mt19937 m_random{2026};
};

int pdfPages(const QString& path)
{
    if (!QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty()) {
        QProcess p;
        p.start(u"pdfinfo"_s, {path});
        p.waitForFinished(120000);
        const QRegularExpressionMatch m =
            QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(QString::fromUtf8(p.readAllStandardOutput()));
        if (m.hasMatch()) return m.captured(1).toInt();
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return int(f.readAll().count("/Type /Page\n"));
}

// The cells of every section of the report as its data source gives them,
// each cell's lines apart: what the peer draws.
std::vector<QString> cellLines(kxlib::Report& report)
{
    std::vector<QString> lines;
    kxlib::_IReportData* data = report.DataSource().get();
    auto sections = report.Sections();
    com::Variant buffer = kxlib::NewRowBuffer();
    for (int32_t s = 0; s < sections->Count(); ++s) {
        const int32_t columns = sections->Item(com::Variant::i4(s))->Columns()->Count();
        data->BeforeSection(s, false);
        int32_t rows = 0;
        data->GetRowCount(s, rows);
        for (int32_t r = 0; r < rows; ++r) {
            data->GetRowData(s, r, buffer);
            for (int32_t c = 0; c < columns; ++c)
                for (const QString& line : kxlib::RowText(buffer, c).split(u"\r\n"_s)) lines.push_back(line);
        }
        data->AfterSection(s);
    }
    return lines;
}

// The peer: the lines drawn one each with QPdfWriter on `pages` pages of the
// printer's paper, five to a line of the page.
void drawPeer(const QString& path, const std::vector<QString>& lines, int32_t pages, bool landscape)
{
    QPdfWriter writer(path);
    writer.setResolution(1440);
    const double w = ui::Printer::width(), h = ui::Printer::height();
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(std::min(w, h) / 20.0, std::max(w, h) / 20.0), QPageSize::Point,
                                               QString(), QPageSize::ExactMatch),
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    QFont font(u"Arial"_s);
    font.setPointSize(8);
    painter.setFont(font);
    const size_t perPage = (lines.size() + size_t(pages) - 1) / size_t(pages);
    const double columnWidth = (w - 1440) / 5.0;
    size_t at = 0;
    for (int32_t p = 0; p < pages; ++p) {
        if (p > 0) writer.newPage();
        for (size_t i = 0; i < perPage && at < lines.size(); ++i, ++at) {
            const double x = 720 + double(at % 5) * columnWidth;
            const double y = 720 + double(i / 5) * 200.0;
            painter.drawText(QPointF(x, y), lines[at]);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const int perCollection = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kxbench::BenchSession session(u"kxreportbench"_s);
    kxtestdrv::TestPlatform& platform = session.platform;
    using kxlib::Utility::Singleton;

    // The interface of the test driver, reduced to the one text.
    auto kxtest = session.testInterface({u"StringValue"_s});
    auto interfaces = kxlib::SolutionHost::Interfaces().as<kxlib::_InterfacesCollection>();

    Values values;
    auto project = session.textProject(kCollections, perCollection, [&](int, int) { return values.next(); });
    if (project->GetCollections()->Count() != kCollections) fail(u"the test driver lists no collections"_s);

    QDir(platform.dataStore()).mkpath(u"Searches"_s);
    kxlib::Utility::CreateSingleton(Singleton::Searches);
    auto search = kxlib::Searches::Global()->AddSearch(u"Bench"_s);
    search->GetCriteria()->putOperation(kxlib::kxOperationEnumerate);
    const double searched = seconds([&] { search->Execute(com::Variant()); });
    const int32_t references = search->ReferenceCount();
    if (references != kCollections * perCollection)
        fail(u"the search found %1 references of %2 objects"_s.arg(references).arg(kCollections * perCollection));

    const QString target = platform.root() + u"/report.pdf"_s;
    ui::Printer::Scoped pdf(QList<ui::PrinterDevice>{ui::Printer::pdfFile()});
    ui::ModalBroker::Scoped broker([&](const ui::ModalQuestion& q) {
        ui::ModalAnswer a;
        a.result = q.kind == ui::ModalKind::SaveFile ? ui::vbOK : q.defaultResult;
        a.text = target;
        return a;
    });

    com::ComPtr<kxlib::Report> report = kxlib::SearchReport::Create(search.get());
    const double format = seconds([&] { report->Format(nullptr); });
    const int32_t pages = report->Pages()->Count();
    const double render = seconds([&] { report->Render(1, pages, nullptr); });
    const double peak = peakMegabytes();
    const qint64 bytes = QFileInfo(target).size();

    const std::vector<QString> lines = cellLines(*report);
    const QString peerPath = platform.root() + u"/peer.pdf"_s;
    const double peer = seconds(
        [&] { drawPeer(peerPath, lines, pages, report->Orientation() == kxlib::kxOrientationLandscape); });

    const int written = pdfPages(target);
    std::printf("references %d (search %.3f s), pages %d, PDF %lld bytes (peer %lld bytes, %zu lines)\n", references,
                searched, pages, (long long)bytes, (long long)QFileInfo(peerPath).size(), lines.size());
    std::printf("(1) Format                %9.3f s\n", format);
    std::printf("(2) Render to PDF File    %9.3f s\n", render);
    std::printf("(3) peer: QPdfWriter      %9.3f s\n", peer);
    std::printf("ratio ((1) + (2)) / (3)   %9.2f (target 4)\n", (format + render) / peer);
    std::printf("peak resident memory      %9.1f MB (target: below 500)\n", peak);

    report->TearDown();
    report = nullptr;
    search->Unload(kxlib::kxUnloadSaveNo);
    search = nullptr;
    if (auto searches = kxlib::Searches::Global()) searches->TearDown();
    kxlib::Utility::ReleaseSingleton(Singleton::Searches);
    project = nullptr;
    if (auto projects = kxlib::WorkspaceProjects()) projects->TearDown();
    kxlib::Utility::ReleaseSingleton(Singleton::Projects);
    if (auto* documents = dynamic_cast<kxlib::Interfaces*>(interfaces.get())) documents->TearDown();
    kxtest = nullptr;
    interfaces = nullptr;
    if (written != pages) {
        std::fprintf(stderr, "kxreportbench: the PDF has %d pages, Pages.Count is %d\n", written, pages);
        return 1;
    }
    return 0;
}
