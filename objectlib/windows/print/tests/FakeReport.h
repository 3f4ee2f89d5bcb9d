/*
 * Stands in for a report with plain public members that a test fills before, and inspects after,
 * the print windows have used it through the PrintedReport interface. Settings go straight into
 * these members, and selections are kept by column name within a section. Format works out the
 * page count that RenderPage later checks its index against, while Render takes its page range as
 * given. Both report to the caller's sink through one helper, which also runs the test's hooks, so
 * a test can step in at any progress call and the sink can cancel.
 */
#pragma once
// A report over plain values for the print windows' tests: settings as
// stored, sections of named columns with their selection, and a layout that
// reports progress as the engine does (one page per `rowsPerPage` rows of
// `rows`), prints by recording the pages, and draws a page as a picture with
// its number in it. Every call the windows make is counted where a test
// needs it.

#include <windows/print/PrintedReport.h>

#include <com/Error.h>
#include <com/VbErrors.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace kxtest::print {

// The name identifies a column in selections; the heading is display text and may differ, as with
// "Name" and "Class Name" in sample().
struct FakeColumn {
    QString name;
    QString heading;
};

struct FakeSection {
    QString name;
    QString heading;
    std::vector<FakeColumn> columns;
    std::vector<QString> selected;  // names, in section order
    bool supportsSelection = false;
    bool selectedOnly = false;
};

class FakeReport : public kxlib::PrintedReport {
public:
    QString heading = QStringLiteral("Test Report");
    QString device, port;
    int32_t paperSize = 0, paperBin = 0, orientation = 1;
    // In twips, indexed by Margin; 720 is half an inch.
    int32_t margins[4] = {720, 720, 720, 720};
    QString headingFont = QStringLiteral("Arial"), font = QStringLiteral("Arial");
    int32_t headingSize = 14, headingStyle = 0, fontSize = 8, padding = 3;
    std::vector<FakeSection> sections;
    int saves = 0;

    // Printers: names with their ports, papers and sources.
    struct FakePrinter {
        QString name, port;
        std::vector<kxlib::PrinterOption> sizes, sources;
        // Ids handed out by ChoosePrinter as the printer's own paper size and source.
        int32_t defaultSize = 0, defaultSource = 0;
    };
    std::vector<FakePrinter> printers;
    // Index last passed to ChoosePrinter, -1 before the first call. Device and port are separate
    // members and do not follow it.
    int current = -1;

    // Layout.
    int32_t rows = 3;
    // Must not be 0, because Format divides by it.
    int32_t rowsPerPage = 1;
    int32_t pages = 1;  // after the latest complete Format
    int formats = 0;
    // Grows over successive Render calls; a test that prints twice finds both runs here.
    std::vector<int32_t> printed;  // pages rendered, in order
    bool jobEnded = false;
    bool jobKilled = false;
    std::vector<int32_t> drawn;  // page indexes drawn on the sheet
    QSize lastSheet;
    // Called before each progress call (a test cancels from here).
    std::function<void()> beforeProgress;
    // Called after each progress call.
    std::function<void()> afterProgress;
    // Width and height in twips: 8.5 by 11 inches at 1440 to the inch.
    QSizeF paper{12240, 15840};

    QString Heading() override { return heading; }
    QString DeviceName() override { return device; }
    void putDeviceName(const QString& v) override { device = v; }
    QString Port() override { return port; }
    void putPort(const QString& v) override { port = v; }
    int32_t PaperSize() override { return paperSize; }
    void putPaperSize(int32_t v) override { paperSize = v; }
    int32_t PaperBin() override { return paperBin; }
    void putPaperBin(int32_t v) override { paperBin = v; }
    int32_t Orientation() override { return orientation; }
    void putOrientation(int32_t v) override { orientation = v; }
    int32_t MarginOf(Margin which) override { return margins[which]; }
    void putMargin(Margin which, int32_t twips) override { margins[which] = twips; }
    QString SectionHeadingFontName() override { return headingFont; }
    void putSectionHeadingFontName(const QString& v) override { headingFont = v; }
    int32_t SectionHeadingFontSize() override { return headingSize; }
    void putSectionHeadingFontSize(int32_t v) override { headingSize = v; }
    int32_t ColumnHeadingStyle() override { return headingStyle; }
    void putColumnHeadingStyle(int32_t v) override { headingStyle = v; }
    QString FontName() override { return font; }
    void putFontName(const QString& v) override { font = v; }
    int32_t FontSize() override { return fontSize; }
    void putFontSize(int32_t v) override { fontSize = v; }
    int32_t CellPadding() override { return padding; }
    void putCellPadding(int32_t v) override { padding = v; }
    void SaveSetup() override { ++saves; }

    int32_t SectionCount() override { return int32_t(sections.size()); }
    QString SectionName(int32_t s) override { return at(s).name; }
    QString SectionHeading(int32_t s) override { return at(s).heading; }
    int32_t ColumnCount(int32_t s) override { return int32_t(at(s).columns.size()); }
    QString ColumnName(int32_t s, int32_t c) override { return at(s).columns.at(size_t(c)).name; }
    QString ColumnHeading(int32_t s, int32_t c) override { return at(s).columns.at(size_t(c)).heading; }
    int32_t SelectedCount(int32_t s) override { return int32_t(at(s).selected.size()); }
    bool IsSelected(int32_t s, const QString& name) override
    {
        const auto& v = at(s).selected;
        return std::find(v.begin(), v.end(), name) != v.end();
    }
    // Rebuilds the selection in column order, whatever order the columns were chosen in: with Name
    // selected, adding Note and then Kind gives Name, Kind, Note. Selecting a column that is
    // already selected changes nothing.
    void SelectColumn(int32_t s, int32_t c) override
    {
        FakeSection& sec = at(s);
        if (IsSelected(s, sec.columns.at(size_t(c)).name)) return;
        // The copy is needed because the list is emptied before the loop asks which columns were
        // selected.
        const std::vector<QString> before = sec.selected;
        sec.selected.clear();
        for (const FakeColumn& col : sec.columns)
            if (col.name == sec.columns[size_t(c)].name || std::find(before.begin(), before.end(), col.name) != before.end())
                sec.selected.push_back(col.name);
    }
    void DeselectColumn(int32_t s, const QString& name) override
    {
        auto& v = at(s).selected;
        // Removes the name wherever it occurs; a name that is not selected leaves the list as it
        // was.
        v.erase(std::remove(v.begin(), v.end(), name), v.end());
    }
    void DeselectFirst(int32_t s) override
    {
        auto& v = at(s).selected;
        // Erasing from an empty vector is undefined, so an empty selection is left alone.
        if (!v.empty()) v.erase(v.begin());
    }
    bool SupportsRecordSelection(int32_t s) override { return at(s).supportsSelection; }
    bool SelectedRecordsOnly(int32_t s) override { return at(s).selectedOnly; }
    void putSelectedRecordsOnly(int32_t s, bool v) override { at(s).selectedOnly = v; }

    // Simulates layout by counting rows. With 3 rows and 1 per page the sink hears page 1 begin,
    // 33 percent, page 2, 67 percent, page 3 and 100 percent, and pages ends at 3. With no rows
    // there is still one page.
    void Format(kxlib::PrintProgressSink& sink) override
    {
        ++formats;
        bool cancel = false;
        progress([&] { sink.BeforePageFormatted(1, cancel); });
        // Cancelling before the first page leaves the page count of the previous run; cancelling
        // later leaves the count reached so far.
        if (cancel) return;
        int32_t page = 1;
        pages = 1;
        for (int32_t done = 1; done <= rows; ++done) {
            // The second condition prevents an empty last page: 4 rows at 2 per page break after
            // row 2 but not after row 4, which gives 2 pages.
            if (done % rowsPerPage == 0 && done < rows) {
                progress([&] { sink.AfterPageFormatted(percent(done, rows), cancel); });
                if (cancel) return;
                pages = ++page;
                progress([&] { sink.BeforePageFormatted(page, cancel); });
                if (cancel) return;
            }
        }
        progress([&] { sink.AfterPageFormatted(100, cancel); });
    }
    // Both ends are included and page numbers start at 1, unlike the index of RenderPage. A range
    // whose start lies after its end prints nothing and still counts as ended.
    void Render(int32_t start, int32_t end, kxlib::PrintProgressSink& sink) override
    {
        jobEnded = jobKilled = false;
        for (int32_t k = start; k <= end; ++k) {
            bool cancel = false;
            progress([&] { sink.BeforePagePrinted(k, cancel); });
            if (cancel) {
                jobKilled = true;
                return;
            }
            // Recorded between the two progress calls, so a page cancelled beforehand is missing
            // from the list, while one cancelled afterwards is in it.
            printed.push_back(k);
            // The percentage is relative to the range printed, not to the report: for pages 2 to
            // 5, page 3 gives 2 of 4, or 50.
            progress([&] { sink.AfterPagePrinted(percent(k - start + 1, end - start + 1), cancel); });
            if (cancel) {
                jobKilled = true;
                return;
            }
        }
        jobEnded = true;
    }
    int32_t PageCount() override { return pages; }
    void RenderPage(int32_t index, QImage& sheet, const QDateTime&) override
    {
        // The index starts at 0. A page outside the latest layout raises error 9, VB's "Subscript
        // out of range", before anything is recorded or drawn.
        if (index < 0 || index >= pages) throw com::vbError(9);
        drawn.push_back(index);
        lastSheet = sheet.size();
        QPainter p(&sheet);
        p.fillRect(sheet.rect(), Qt::white);
        p.setPen(Qt::black);
        // The frame marks half-inch margins on the default paper: 12240 / 17 and 15840 / 22 are
        // both 720 twips. The fractions are fixed, so changed margins do not move it.
        p.drawRect(sheet.rect().adjusted(sheet.width() / 17, sheet.height() / 22, -sheet.width() / 17,
                                         -sheet.height() / 22));
        p.drawText(sheet.rect(), Qt::AlignCenter, QStringLiteral("Page %1 of %2").arg(index + 1).arg(pages));
    }
    QSizeF PaperTwips() override { return paper; }

    QStringList PrinterNames() override
    {
        QStringList out;
        for (const FakePrinter& p : printers) out << p.name;
        return out;
    }
    kxlib::PrinterChoice ChoosePrinter(int32_t index) override
    {
        current = index;
        const FakePrinter& p = printers.at(size_t(index));
        // Filled by position: the source comes before the size.
        return {p.name, p.port, p.defaultSource, p.defaultSize};
    }
    std::vector<kxlib::PrinterOption> PaperSizes(const QString& d, const QString& pt) override
    {
        const FakePrinter* p = find(d, pt);
        return p ? p->sizes : std::vector<kxlib::PrinterOption>{};
    }
    std::vector<kxlib::PrinterOption> PaperSources(const QString& d, const QString& pt) override
    {
        const FakePrinter* p = find(d, pt);
        return p ? p->sources : std::vector<kxlib::PrinterOption>{};
    }

    // Three sections: "Properties" (two columns, both selected), "Classes"
    // (three columns, the first selected), "Notes" (one column, none
    // selected, record selection supported).
    static FakeReport sample()
    {
        FakeReport r;
        r.sections = {
            {QStringLiteral("Properties"), QStringLiteral("Properties"),
             {{QStringLiteral("Property"), QStringLiteral("Property")}, {QStringLiteral("Value"), QStringLiteral("Value")}},
             {QStringLiteral("Property"), QStringLiteral("Value")}},
            {QStringLiteral("Classes"), QStringLiteral("Classes"),
             {{QStringLiteral("Name"), QStringLiteral("Class Name")},
              {QStringLiteral("Kind"), QStringLiteral("Kind")},
              {QStringLiteral("Note"), QStringLiteral("Note")}},
             {QStringLiteral("Name")}},
            {QStringLiteral("Notes"), QStringLiteral("Notes"), {{QStringLiteral("Text"), QStringLiteral("Text")}}, {},
             true, true},
        };
        return r;
    }

private:
    // An index out of range, negative ones included, throws std::out_of_range instead of reading
    // past the vector.
    FakeSection& at(int32_t s) { return sections.at(size_t(s)); }
    // Name and port must both match. The pointer leads into the printers vector and holds only
    // until that vector changes; null means no such printer.
    const FakePrinter* find(const QString& d, const QString& pt) const
    {
        for (const FakePrinter& p : printers)
            if (p.name == d && p.port == pt) return &p;
        return nullptr;
    }
    // Both hooks are optional. The second one runs even when the sink has just asked to cancel,
    // because callers look at the flag after this returns.
    void progress(const std::function<void()>& call)
    {
        if (beforeProgress) beforeProgress();
        call();
        if (afterProgress) afterProgress();
    }
    static int32_t percent(int32_t done, int32_t total)
    {
        // Halves go to the even number in the default rounding mode: 1 of 8 is 12.5 and gives 12,
        // 3 of 8 is 37.5 and gives 38. The total is never 0 here, since both callers are inside
        // loops that run at least once.
        return int32_t(std::nearbyint(double(done) * 100.0 / double(total)));
    }
};

}  // namespace kxtest::print
