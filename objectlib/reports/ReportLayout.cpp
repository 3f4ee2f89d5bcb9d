#include "ReportLayout.h"

#include "Pages.h"
#include "ReportPrinter.h"

#include "../Object.h"
#include "../basics/ValueText.h"

#include <com/VbErrors.h>
#include <ui/Metrics.h>
#include <ui/Printer.h>
#include <ui/PrinterSurface.h>
#include <zkhandler.h>

#include <cmath>

namespace kxlib {

namespace ReportLayout {

namespace {

// Rounds to the nearest whole number, halves to even.
int32_t roundEven(double v)
{
    const double r = std::nearbyint(v);
    if (r < INT32_MIN || r > INT32_MAX) throw com::vbError(6);
    return static_cast<int32_t>(r);
}

// The integer division of a value rounded first (halves to even).
int32_t idiv(double v, int32_t n)
{
    return roundEven(v) / n;
}

}  // namespace

Metrics PageMetrics(Report& report)
{
    Metrics m;
    m.printer = ReportPrinter::Working();
    if (m.printer) {
        report.ConfigurePrinter();
        m.paperWidth = ui::Printer::width();
        m.paperHeight = ui::Printer::height();
        const QString section = ReportPrinter::FindFont(report.SectionHeadingFontName(), QStringLiteral("Arial"));
        m.hs = ReportPrinter::TextHeight(ReportPrinter::MakeFont(section, report.SectionHeadingFontSize(), true));
        m.hf = ReportPrinter::TextHeight(
            ReportPrinter::MakeFont(ReportPrinter::FindFont(QStringLiteral("Arial"), QStringLiteral("Arial")), 8, true));
        m.hb = ReportPrinter::TextHeight(ReportPrinter::MakeFont(
            ReportPrinter::FindFont(report.FontName(), QStringLiteral("Arial")), report.FontSize(), false));
    }
    m.W = roundEven(m.paperWidth - double(report.LeftMargin()) - report.RightMargin());
    m.H = roundEven(m.paperHeight - double(report.TopMargin()) - report.BottomMargin());
    m.p = roundEven(double(report.CellPadding()) * 20);
    return m;
}

std::vector<Column*> SelectedOf(Section& section)
{
    kxlib::SelectedColumns& selected = section.selected();
    const int32_t n = selected.Count();
    if (n > kReportColumnLimit) throw com::vbError(9);
    std::vector<Column*> columns;
    columns.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        Column* c = selected.at(i);
        if (c->Index() < 0 || c->Index() >= kReportColumnLimit) throw com::vbError(9);
        columns.push_back(c);
    }
    return columns;
}

SectionColumns MakeTextColumns(Report& report, Section& section, const Metrics& m)
{
    SectionColumns sc;
    sc.columns = SelectedOf(section);
    const QString font = ReportPrinter::FindFont(report.FontName(), QStringLiteral("Arial"));
    int64_t left = m.p;
    for (size_t i = 0; i < sc.columns.size(); ++i) {
        if (i > 0) left += int64_t(sc.columns[i - 1]->Width()) + 2 * m.p;
        com::ComPtr<TextColumn> t = make<TextColumn>();
        if (left > INT32_MAX || left < INT32_MIN) throw com::vbError(6);
        t->putLeft(static_cast<int32_t>(left));
        t->putBottom(m.H - m.hf - 180 - m.p);
        t->putLeading(0);
        t->putFontName(font);
        t->putFontSize(report.FontSize());
        t->putFontBold(false);
        t->putSpaceBefore(0);
        t->putSpaceAfter(0);
        t->putWordDelimiters(sc.columns[i]->WordDelimiters());
        sc.text.push_back(std::move(t));
    }
    return sc;
}

int32_t BandBottom(SectionColumns& sc, const Metrics& m, int32_t y, bool full)
{
    int64_t t = y < 1 ? y : int64_t(y) + 360;
    t += int64_t(m.hs) + 60 + m.p;
    if (t > INT32_MAX) throw com::vbError(6);
    int32_t bandBottom = static_cast<int32_t>(t);
    for (size_t i = 0; i < sc.text.size(); ++i) {
        TextColumn& c = *sc.text[i];
        c.putFontBold(true);
        if (full) c.putBottom(c.Bottom() + 10000);
        c.CastOff(sc.columns[i]->Width(), sc.columns[i]->Heading(), QString());
        c.putTop(static_cast<int32_t>(t));
        c.Measure();
        bandBottom = std::max(bandBottom, c.Top() + m.p);
        if (full) c.putBottom(c.Bottom() - 10000);
        c.putFontBold(false);
    }
    return bandBottom;
}

Placed PlaceRow(SectionColumns& sc, const com::Variant& buffer, int32_t y, int32_t p, bool castOff,
                int32_t continueLine, bool fresh, ui::Surface* device, float xScale, float yScale)
{
    const size_t n = sc.text.size();
    std::vector<bool> active(n, true);
    for (size_t i = 0; i < n; ++i) {
        TextColumn& c = *sc.text[i];
        if (castOff) c.CastOff(sc.columns[i]->Width(), RowText(buffer, sc.columns[i]->Index()), QString());
        if (continueLine > 0) {
            // A column finished on an earlier page is not drawn.
            if (c.LineCount() < continueLine) active[i] = false;
            else c.putCurrentLine(continueLine);
        }
    }
    const int64_t top = int64_t(y) + p;
    if (top > INT32_MAX) throw com::vbError(6);
    bool placed = false;
    for (size_t i = 0; i < n; ++i) {
        if (!active[i]) continue;
        TextColumn& c = *sc.text[i];
        c.putTop(static_cast<int32_t>(top));
        if (device) c.Render(device, xScale, yScale);
        else c.Measure();
        if (c.Top() > top) placed = true;
    }
    if (!placed && fresh) {
        // Not one line fits on a page holding nothing else: one line of
        // each column with lines left goes on it all the same, so that the
        // layout always progresses.
        for (size_t i = 0; i < n; ++i) {
            if (!active[i]) continue;
            TextColumn& c = *sc.text[i];
            if (c.CurrentLine() > c.LineCount()) continue;
            const int32_t bottom = c.Bottom();
            c.putTop(static_cast<int32_t>(top));
            c.putBottom(static_cast<int32_t>(std::min<int64_t>(INT32_MAX, top + c.LineHeight() + c.Leading() + 1)));
            if (device) c.Render(device, xScale, yScale);
            else c.Measure();
            c.putBottom(bottom);
        }
    }
    Placed r;
    r.rowBottom = y;
    for (size_t i = 0; i < n; ++i) {
        if (!active[i]) continue;
        TextColumn& c = *sc.text[i];
        if (c.Top() > top) r.placed = true;
        r.largestLine = std::max(r.largestLine, c.CurrentLine());
        r.rowBottom = std::max<int32_t>(r.rowBottom, static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t(c.Top()) + p)));
        if (c.LineCount() >= c.CurrentLine()) r.linesLeft = true;
    }
    return r;
}

std::vector<int32_t> ShareWidths(float A, const std::vector<float>& hw, const std::vector<float>& lw,
                                 const std::vector<float>& tw)
{
    const size_t n = lw.size();
    std::vector<int32_t> width(n, 0);
    if (n == 0) return width;
    const int32_t count = static_cast<int32_t>(n);
    float sumLw = 0, sumHw = 0, sumTw = 0;
    for (size_t i = 0; i < n; ++i) {
        sumLw += lw[i];
        sumHw += hw[i];
        sumTw += tw[i];
    }
    if (A >= sumLw) {
        const int32_t extra = idiv(double(A) - sumLw, count);
        for (size_t i = 0; i < n; ++i) width[i] = roundEven(double(extra) + lw[i]);
        return width;
    }
    const float A2 = A - sumHw;
    int64_t used = 0;
    for (size_t i = 0; i < n; ++i) {
        // Cells all empty: nothing to weigh by, every column starts at its
        // heading's widest word.
        if (sumTw == 0) width[i] = roundEven(hw[i]);
        else width[i] = roundEven(double(tw[i] / sumTw * A2 + hw[i]));
        if (width[i] > lw[i]) width[i] = roundEven(lw[i]);
        used += width[i];
    }
    for (int k = 1; k <= 10; ++k) {
        const int32_t share = idiv(double(A) - double(used), count);
        used = 0;
        for (size_t i = 0; i < n; ++i) {
            if (lw[i] > width[i] || k == 10) {
                width[i] = roundEven(double(share) + width[i]);
                if (k < 10 && lw[i] < width[i]) width[i] = roundEven(lw[i]);
            }
            used += width[i];
        }
    }
    return width;
}

}  // namespace ReportLayout

}  // namespace kxlib
