#include "ReportLayout.h"

#include "Pages.h"
#include "ReportPrinter.h"

#include "../basics/ValueText.h"

#include <com/VbErrors.h>
#include <ui/Metrics.h>
#include <ui/Printer.h>
#include <ui/PrinterSurface.h>
#include <zkhandler.h>

#include <QDateTime>

#include <cmath>

namespace kxlib {

using namespace ReportLayout;

namespace {

bool askCancel(_IPrintProgress* sink, void (_IPrintProgress::*member)(int32_t, bool&), int32_t value)
{
    if (!sink) return false;
    bool canceled = false;
    (sink->*member)(value, canceled);
    return canceled;
}

// The local date and time as a date value (days since 30 December 1899).
double now()
{
    const QDateTime t = QDateTime::currentDateTime();
    return double(QDate(1899, 12, 30).daysTo(t.date())) + double(t.time().msecsSinceStartOfDay()) / 86400000.0;
}

// The job failed (not declined by the user): the printer's error.
[[noreturn]] void raisePrinterError(const QString& why)
{
    throw com::Error(com::vbErrorHResult(482), why.isEmpty() ? com::vbErrorText(482) : why);
}

// Row counts are summed in single precision for the progress figure.
int32_t formatPercent(int64_t done, int64_t total)
{
    const float share = static_cast<float>(done) * 100.0f / static_cast<float>(total);
    return static_cast<int32_t>(std::nearbyint(share));
}

}  // namespace

void Report::Format(_IPrintProgress* ProgressMeter)
{
    zkhandler::guard(u"Report", u"Format", [&] {
        if (askCancel(ProgressMeter, &_IPrintProgress::BeforePageFormatted, 1)) return;
        _IReportData* source = m_dataSource.get();
        kxlib::Sections& secs = sections();
        const int32_t sectionCount = secs.Count();

        // The rows of the whole report, for the progress figure.
        int64_t totalRows = 0;
        for (int32_t s = 0; s < sectionCount; ++s) {
            Section* section = secs.at(s);
            if (section->selected().Count() < 1) continue;
            if (!source) throw com::vbError(91);
            source->BeforeSection(s, section->SelectedRecordsOnly() && section->SupportsRecordSelection());
            int32_t rows = 0;
            source->GetRowCount(s, rows);
            if (rows > 0) totalRows += rows;
        }
        totalRows = std::max<int64_t>(1, totalRows);
        int64_t rowsDone = 0;

        // A new collection of pages; the previous one lets its pages go.
        if (m_pages) {
            com::ComPtr<kxlib::Pages> previous = std::move(m_pages);
            previous->TearDown();
        }
        kxlib::Pages& pageList = pages();
        _Report* self = this;
        com::ComPtr<_Page> page = pageList.Add(self, 0, 0, 1);
        int32_t y = 0;
        int32_t endS = 0, endR = 0, endL = 0, endY = 0;
        bool freshPage = true;

        const Metrics m = PageMetrics(*this);
        const int32_t p = m.p;

        // Completes the current page and starts the next; false: cancelled.
        auto breakPage = [&](int32_t s, int32_t r, int32_t line) {
            page->Complete(endS, endR, endL, endY);
            if (askCancel(ProgressMeter, &_IPrintProgress::AfterPageFormatted, formatPercent(rowsDone, totalRows)))
                return false;
            page = pageList.Add(self, s, r, line);
            if (askCancel(ProgressMeter, &_IPrintProgress::BeforePageFormatted, pageList.Count())) return false;
            freshPage = true;
            return true;
        };

        com::Variant buffer = NewRowBuffer();
        for (int32_t s = 0; s < sectionCount; ++s) {
            Section* section = secs.at(s);
            if (section->selected().Count() < 1) continue;
            source->BeforeSection(s, section->SelectedRecordsOnly() && section->SupportsRecordSelection());
            int32_t rows = 0;
            source->GetRowCount(s, rows);
            if (rows <= 0) continue;

            SectionColumns sc = MakeTextColumns(*this, *section, m);
            const size_t n = sc.columns.size();

            // Measuring: the widest heading word, the widest line and the
            // sum of line widths of every column.
            std::vector<float> hw(n, 0), lw(n, 0), tw(n, 0);
            QFont font;
            if (m.printer)
                font = ReportPrinter::MakeFont(ReportPrinter::FindFont(SectionHeadingFontName(), QStringLiteral("Arial")),
                                               FontSize(), true);
            auto width = [&](const QString& text) -> float {
                return m.printer && !text.isEmpty() ? static_cast<float>(ReportPrinter::TextWidth(font, text)) : 0.0f;
            };
            for (size_t i = 0; i < n; ++i) {
                for (const QString& word : sc.columns[i]->Heading().split(QLatin1Char(' ')))
                    hw[i] = std::max(hw[i], width(word));
                lw[i] = hw[i];
            }
            if (m.printer) {
                for (int32_t r = 0; r < rows; ++r) {
                    source->GetRowData(s, r, buffer);
                    for (size_t i = 0; i < n; ++i) {
                        const QString cell = RowText(buffer, sc.columns[i]->Index());
                        qsizetype from = 0;
                        while (true) {
                            const qsizetype at = cell.indexOf(QStringLiteral("\r\n"), from);
                            const float w = width(cell.mid(from, at < 0 ? -1 : at - from));
                            tw[i] += w;
                            if (w > lw[i]) lw[i] = w;
                            if (at < 0) break;
                            from = at + 2;
                        }
                    }
                }
            } else {
                // Without a printer every measurement is 0; the rows are
                // still read, as the printer's pass reads them.
                for (int32_t r = 0; r < rows; ++r) source->GetRowData(s, r, buffer);
            }
            const std::vector<int32_t> widths =
                ShareWidths(static_cast<float>(m.W) - 2.0f * p * static_cast<float>(n), hw, lw, tw);
            for (size_t i = 0; i < n; ++i) sc.columns[i]->putWidth(widths[i]);
            // The text columns' Left follows the widths just computed.
            sc = MakeTextColumns(*this, *section, m);

            // The heading band, and what it takes at the top of a page.
            const int32_t bandBottom = BandBottom(sc, m, y, true);
            const int32_t contTop = y == 0 ? bandBottom : bandBottom - y - 360;
            if (!HeadingsFit(m, bandBottom) && !freshPage) {
                if (!breakPage(s, 0, 1)) return;
                y = contTop;
            } else {
                y = bandBottom;
            }

            for (int32_t r = 0; r < rows; ++r) {
                bool first = true;
                while (true) {
                    source->GetRowData(s, r, buffer);
                    const Placed placed = PlaceRow(sc, buffer, y, p, first, 0, freshPage, nullptr, 1, 1);
                    first = false;
                    if (placed.placed) {
                        y = placed.rowBottom;
                        endS = s;
                        endR = r;
                        endL = placed.largestLine;
                        endY = placed.rowBottom;
                        freshPage = false;
                    }
                    if (!placed.linesLeft) break;
                    if (!breakPage(s, r, placed.largestLine)) return;
                    y = contTop;
                }
                ++rowsDone;
            }
            source->AfterSection(s);
        }
        page->Complete(endS, endR, endL, endY);
        bool ignored = false;
        if (ProgressMeter) ProgressMeter->AfterPageFormatted(formatPercent(rowsDone, totalRows), ignored);
    });
}

void Report::Render(int32_t StartingPage, int32_t EndingPage, _IPrintProgress* ProgressMeter)
{
    zkhandler::guard(u"Report", u"Render", [&] {
        // Printing needs a working printer.
        if (!ReportPrinter::Working()) raisePrinterError(QString());
        const com::Variant printTime = com::Variant::date(now());
        ui::PrinterSurface& job = ui::Printer::job();
        job.setDocumentName(m_heading);
        for (int32_t k = StartingPage; k <= EndingPage; ++k) {
            if (askCancel(ProgressMeter, &_IPrintProgress::BeforePagePrinted, k)) {
                job.killDoc();
                return;
            }
            com::ComPtr<_Page> page = pages().Item(com::Variant(k - 1));
            page->Render(&job, printTime);
            if (job.abandoned()) {
                // The user declined the file, or the job could not start:
                // nothing of it is printed.
                const QString why = job.lastError();
                job.killDoc();
                if (!why.isEmpty()) raisePrinterError(why);
                return;
            }
            const double share = double(k - StartingPage + 1) * 100.0 / (double(EndingPage) - StartingPage + 1);
            if (askCancel(ProgressMeter, &_IPrintProgress::AfterPagePrinted, static_cast<int32_t>(std::nearbyint(share)))) {
                job.killDoc();
                return;
            }
        }
        if (!job.endDoc()) raisePrinterError(job.lastError());
    });
}

void Page::Render(ui::Surface* Device, const com::Variant& PrintTime)
{
    zkhandler::guard(u"Page", u"Render", [&] {
        if (!m_report) throw com::vbError(91);
        if (!Device) throw com::vbError(91);
        auto* report = static_cast<Report*>(m_report.get());
        ui::Surface& d = *Device;
        const bool onPrinter = d.isPrinter();
        const Metrics m = PageMetrics(*report);
        const int32_t p = m.p;

        const float xScale = onPrinter ? 1.0f : static_cast<float>(d.width() / m.paperWidth);
        const float yScale = onPrinter ? 1.0f : static_cast<float>(d.height() / m.paperHeight);
        d.setScaleLeft(std::trunc(std::nearbyint(d.width() - d.scaleWidth()) / 2) - double(xScale) * report->LeftMargin());
        d.setScaleTop(std::trunc(std::nearbyint(d.height() - d.scaleHeight()) / 2) - double(yScale) * report->TopMargin());
        QColor bandFill, grid;
        if (onPrinter) {
            d.setForeColor(Qt::black);
            bandFill = QColor(208, 208, 208);
            grid = QColor(192, 192, 192);
        } else {
            d.setForeColor(ui::sysColor(ui::COLOR_WINDOWTEXT));
            d.setBackColor(ui::sysColor(ui::COLOR_WINDOW));
            bandFill = grid = ui::sysColor(ui::COLOR_BTNFACE);
        }
        d.setDrawWidth(1);
        const double R = std::nearbyint(double(xScale) * m.W);
        auto ys = [&](double v) { return std::nearbyint(double(yScale) * v); };
        auto xs = [&](double v) { return std::nearbyint(double(xScale) * v); };

        int32_t y = 0;
        bool full = false;
        int32_t endS = 0, endR = 0, endL = 0, endY = 0;
        bool freshPage = true;
        _IReportData* source = report->DataSource().get();
        kxlib::Sections& secs = report->sections();
        com::Variant buffer = NewRowBuffer();

        for (int32_t s = m_sectionIndex; s < secs.Count() && !full; ++s) {
            Section* section = secs.at(s);
            if (section->selected().Count() < 1) continue;
            if (!source) throw com::vbError(91);
            source->BeforeSection(s, section->SupportsRecordSelection() && section->SelectedRecordsOnly());
            int32_t rows = 0;
            source->GetRowCount(s, rows);
            if (rows > 0) {
                SectionColumns sc = MakeTextColumns(*report, *section, m);
                const int32_t bandBottom = BandBottom(sc, m, y, false);
                if (!HeadingsFit(m, bandBottom) && !freshPage) {
                    full = true;
                } else {
                    if (y > 0) y += 360;
                    const int32_t r0 = s == m_sectionIndex ? m_rowIndex : 0;
                    QString heading = section->Heading();
                    if (r0 != 0) heading += QStringLiteral(" (cont'd)");
                    // As the data source was asked: a section without record
                    // selection prints every record, whatever its flag says.
                    else if (section->SelectedRecordsOnly() && section->SupportsRecordSelection())
                        heading += QStringLiteral(" (selected records only)");
                    d.setFontName(ReportPrinter::FindFont(report->SectionHeadingFontName(), QStringLiteral("Arial")));
                    d.setFontSize(double(yScale) * report->SectionHeadingFontSize());
                    d.setFontBold(true);
                    d.setFontUnderline(false);
                    d.setCurrentX(0);
                    d.setCurrentY(double(yScale) * y);
                    d.print(heading, true);
                    y += m.hs + 60;

                    // The band of column headings.
                    const double yT = ys(y), yB = ys(bandBottom);
                    switch (report->ColumnHeadingStyle()) {
                    case kxHeadingStyleBlackOnGray:
                        d.box(0, yT, R, yB, bandFill, true);
                        d.setForeColor(Qt::black);
                        break;
                    case kxHeadingStyleBlackOnWhite: d.setForeColor(Qt::black); break;
                    case kxHeadingStyleWhiteOnBlack:
                        d.box(0, yT, R, yB, QColor(Qt::black), true);
                        d.setForeColor(Qt::white);
                        break;
                    default: break;
                    }
                    d.box(0, yT, R, yB, QColor(Qt::black), false);
                    for (size_t i = 0; i < sc.text.size(); ++i) {
                        TextColumn& c = *sc.text[i];
                        c.putFontBold(true);
                        c.CastOff(sc.columns[i]->Width(), sc.columns[i]->Heading(), QString());
                        c.putTop(y + p);
                        c.Render(&d, xScale, yScale);
                        c.putFontBold(false);
                        if (i + 1 < sc.text.size()) {
                            const double x = xs(double(c.Left()) + sc.columns[i]->Width() + p);
                            d.line(x, yT, x, yB, QColor(Qt::black));
                        }
                    }
                    y = bandBottom;
                    d.setForeColor(Qt::black);

                    for (int32_t r = r0; r < rows && !full; ++r) {
                        source->GetRowData(s, r, buffer);
                        const bool continues = s == m_sectionIndex && r == m_rowIndex;
                        const Placed placed =
                            PlaceRow(sc, buffer, y, p, true, continues ? m_lineIndex : 0, freshPage, &d, xScale, yScale);
                        if (placed.placed) {
                            const double gT = ys(y), gB = ys(placed.rowBottom);
                            const TextColumn& first = *sc.text.front();
                            const TextColumn& last = *sc.text.back();
                            const double xl = xs(double(const_cast<TextColumn&>(first).Left()) - p);
                            const double xr =
                                xs(double(const_cast<TextColumn&>(last).Left()) + sc.columns.back()->Width() + p);
                            d.line(xl, gT, xl, gB, d.foreColor());
                            d.line(xr, gT, xr, gB, d.foreColor());
                            for (size_t i = 0; i + 1 < sc.text.size(); ++i) {
                                const double x = xs(double(sc.text[i]->Left()) + sc.columns[i]->Width() + p);
                                d.line(x, gT, x, gB, grid);
                            }
                            d.line(0, gB, R, gB, r == rows - 1 ? QColor(Qt::black) : grid);
                            y = placed.rowBottom;
                            endS = s;
                            endR = r;
                            endL = placed.largestLine;
                            endY = y;
                            freshPage = false;
                        }
                        if (!placed.placed || placed.linesLeft) full = true;
                    }
                }
            }
            source->AfterSection(s);
        }

        // A page whose drawing ends elsewhere than the layout recorded is
        // marked.
        if (endS != m_endingSection || endR != m_endingRow || endL != m_endingLine || endY != m_yFinal)
            d.line(0, double(yScale) * m_yFinal, double(xScale) * m.W, double(yScale) * m_yFinal, QColor(255, 0, 0));

        // The footer on the last line of the printable area.
        const QFont footer = ReportPrinter::MakeFont(ReportPrinter::FindFont(QStringLiteral("Arial"), QStringLiteral("Arial")), 8, true);
        d.setFontName(footer.family());
        d.setFontSize(double(yScale) * 8);
        d.setFontBold(true);
        d.setFontUnderline(false);
        auto footerWidth = [&](const QString& text) {
            return m.printer ? ReportPrinter::TextWidth(footer, text) : 144.0 * text.size();
        };
        const QString number =
            QStringLiteral("Page %1 of %2").arg(m_pageNo).arg(report->pages().Count());
        d.setCurrentX(double(xScale) * (m.W - footerWidth(number)));
        d.setCurrentY(double(yScale) * (m.H - (m.printer ? ReportPrinter::TextHeight(footer) : 144)));
        d.print(number, false);
        const QString printed = QStringLiteral("Printed ") + Utility::FormatGeneralDate(com::vb::CDate(PrintTime));
        d.setCurrentX(std::trunc(std::nearbyint(double(xScale) * (m.W - footerWidth(printed))) / 2));
        d.print(printed, false);
        d.setCurrentX(0);
        d.print(report->Heading(), true);

        if (onPrinter) static_cast<ui::PrinterSurface&>(d).newPage();
    });
}

}  // namespace kxlib
