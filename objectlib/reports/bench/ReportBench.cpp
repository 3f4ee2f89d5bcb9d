// kxreportbench: the report engine over 100,000 search references, timed
// against QPdfWriter drawing the same cells.
//
// The rows are those of a search report's results section (project,
// collection, object, property, value), 100,000 of them, with seeded
// values of 10 to 300 characters, 5 % of them of several lines, served by
// a data source of the program's own (the search report's provider is not
// part of the engine). The program prints the time of
//   (1) Report.Format (layout and page breaks, measuring on "PDF File"),
//   (2) Report.Render of every page to "PDF File" (the file answered through
//       the modal broker),
//   (3) the peer: QPdfWriter drawing the same cells, one line each, on the
//       same page size and the same number of pages;
// the pages, the PDF's bytes, the ratio ((1) + (2)) / (3) with its target
// (4) and the peak resident memory (target: below 500 MB). It exits 1 when
// the PDF's page count (pdfinfo, else the page objects in the file) differs
// from Pages.Count.
//
// Usage: kxreportbench [references]   (default 100000)

#include <reports/Pages.h>
#include <reports/Report.h>

#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>
#include <ui/Printer.h>

#include <Object.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <random>

using namespace Qt::StringLiterals;

namespace {

double seconds(const std::function<void()>& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The cells of the references, made once (the engine asks for a row any
// number of times and must get the same texts).
struct Cells {
    std::vector<std::array<QString, 5>> rows;

    explicit Cells(int count)
    {
        std::mt19937 random(2026);
        static const char* words[] = {"order", "customer", "invoice", "total", "caption", "label", "record",
                                      "field", "amount", "date", "select", "from", "where", "needle", "word"};
        auto text = [&](int length) {
            QString t;
            while (t.size() < length) {
                if (!t.isEmpty()) t += u' ';
                t += QString::fromLatin1(words[random() % std::size(words)]);
            }
            t.truncate(length);
            return t;
        };
        rows.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            std::array<QString, 5> row;
            row[0] = u"Project%1"_s.arg(i / 50000);
            row[1] = u"Collection%1"_s.arg((i / 10000) % 10);
            row[2] = u"Object%1"_s.arg(i % 10000);
            row[3] = u"Property%1"_s.arg(i % 5);
            QString value = text(10 + int(random() % 291));
            if (random() % 100 < 5) {
                // Several lines: the value broken at spaces.
                const int breaks = 1 + int(random() % 4);
                for (int b = 0; b < breaks; ++b) {
                    const qsizetype at = value.indexOf(u' ', qsizetype(random() % uint32_t(std::max<qsizetype>(1, value.size()))));
                    if (at > 0) value.replace(at, 1, u"\r\n"_s);
                }
            }
            row[4] = value;
            rows.push_back(std::move(row));
        }
    }
};

class ResultsData : public com::DispatchObject<ResultsData, kxlib::_IReportData> {
public:
    static const com::InterfaceDescription& dispatchTable() { return kxlib::IReportData::dispatchTable(); }
    const Cells* cells = nullptr;
    std::vector<std::array<QString, 2>> criteria{{u"Find What"_s, u"needle"_s}, {u"Operation"_s, u"Find"_s}};

    void BeforeSection(int32_t, bool) override {}
    void GetRowCount(int32_t s, int32_t& count) override
    {
        count = s == 0 ? int32_t(criteria.size()) : int32_t(cells->rows.size());
    }
    void GetRowData(int32_t s, int32_t r, com::Variant& text) override
    {
        if (s == 0) {
            for (int i = 0; i < 2; ++i) kxlib::SetRowText(text, i, criteria[size_t(r)][size_t(i)]);
            return;
        }
        const auto& row = cells->rows[size_t(r)];
        for (int i = 0; i < 5; ++i) kxlib::SetRowText(text, i, row[size_t(i)]);
    }
    void AfterSection(int32_t) override {}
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

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    QTemporaryDir dir;
    if (!dir.isValid()) return 2;
    const QString target = dir.filePath(u"report.pdf"_s);

    ui::Printer::Scoped pdf(QList<ui::PrinterDevice>{ui::Printer::pdfFile()});
    ui::ModalBroker::Scoped broker([&](const ui::ModalQuestion&) {
        ui::ModalAnswer a;
        a.result = ui::vbOK;
        a.text = target;
        return a;
    });

    const Cells cells(count);
    auto data = kxlib::make<ResultsData>();
    data->cells = &cells;
    com::ComPtr<kxlib::Report> report = kxlib::make<kxlib::Report>();
    report->Initialize(u"Search Report"_s, data.get());
    report->putHeading(u"Search1"_s);
    com::ComPtr<kxlib::_Section> criteria = report->Sections()->Add(u"Criteria"_s);
    criteria->putHeading(u"Criteria"_s);
    criteria->Columns()->Add(u"Property"_s)->putHeading(u"Property"_s);
    criteria->Columns()->Add(u"Value"_s)->putHeading(u"Value"_s);
    com::ComPtr<kxlib::_Section> results = report->Sections()->Add(u"Results"_s);
    results->putHeading(u"Results"_s);
    for (const QString& c : {u"Project"_s, u"Collection"_s, u"Object"_s, u"Property"_s, u"Value"_s})
        results->Columns()->Add(c)->putHeading(c);
    report->LoadSetup();

    const double format = seconds([&] { report->Format(nullptr); });
    const int32_t pages = report->Pages()->Count();
    const double render = seconds([&] { report->Render(1, pages, nullptr); });
    const qint64 bytes = QFileInfo(target).size();

    // The peer: the same cells, one line each, on as many pages of the
    // same size.
    const QString peerPath = dir.filePath(u"peer.pdf"_s);
    const double peer = seconds([&] {
        QPdfWriter writer(peerPath);
        writer.setResolution(1440);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(ui::Printer::width() / 20.0, ui::Printer::height() / 20.0),
                                                   QPageSize::Point, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        QFont font(u"Arial"_s);
        font.setPointSize(8);
        painter.setFont(font);
        std::vector<QString> lines;
        for (const auto& row : cells.rows)
            for (const QString& cell : row)
                for (const QString& line : cell.split(u"\r\n"_s)) lines.push_back(line);
        const size_t perPage = (lines.size() + size_t(pages) - 1) / size_t(pages);
        const double columnWidth = (ui::Printer::width() - 1440) / 5.0;
        size_t at = 0;
        for (int32_t p = 0; p < pages; ++p) {
            if (p > 0) writer.newPage();
            for (size_t i = 0; i < perPage && at < lines.size(); ++i, ++at) {
                const double x = 720 + double(at % 5) * columnWidth;
                const double y = 720 + double(i / 5) * 200.0;
                painter.drawText(QPointF(x, y), lines[at]);
            }
        }
    });

    const int written = pdfPages(target);
    std::printf("references %d, pages %d, PDF %lld bytes (peer %lld bytes)\n", count, pages, (long long)bytes,
                (long long)QFileInfo(peerPath).size());
    std::printf("(1) Format                %9.3f s\n", format);
    std::printf("(2) Render to PDF File    %9.3f s\n", render);
    std::printf("(3) peer: QPdfWriter      %9.3f s\n", peer);
    std::printf("ratio ((1) + (2)) / (3)   %9.2f (target 4)\n", (format + render) / peer);
    std::printf("peak resident memory      %9.1f MB (target: below 500)\n", peakMegabytes());
    report->TearDown();
    if (written != pages) {
        std::fprintf(stderr, "kxreportbench: the PDF has %d pages, Pages.Count is %d\n", written, pages);
        return 1;
    }
    return 0;
}
