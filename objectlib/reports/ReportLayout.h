#pragma once
// The layout rules that the layout pass (Report.Format) and page drawing
// (Page.Render) share: the page metrics, the text columns of a section, the
// band of column headings, the placing of one row, and the sharing out of
// the printable width among a section's columns.
//
// Library-internal. Failure: errors of the data source and of the text
// columns pass through; the 65-column limit raises 9.
// Concurrency: user-interface thread only.

#include "Report.h"
#include "TextColumn.h"

#include <vector>

namespace ui {
class Surface;
}

namespace kxlib::ReportLayout {

struct Metrics {
    bool printer = false;
    double paperWidth = 12240, paperHeight = 15840;  // twips
    int32_t W = 0, H = 0;                           // printable width and height
    int32_t hs = 720, hf = 360, hb = 240;           // heights of "M"
    int32_t p = 0;                                  // cell padding in twips
};

// The metrics of a report's page; configures the report's printer when one
// works.
KXLIB_API Metrics PageMetrics(Report& report);

// The selected columns of a section and one text column for each, set up
// as both passes set them up.
struct SectionColumns {
    std::vector<Column*> columns;
    std::vector<com::ComPtr<TextColumn>> text;
};
// The selected columns (error 9 beyond the limit), in order.
KXLIB_API std::vector<Column*> SelectedOf(Section& section);
KXLIB_API SectionColumns MakeTextColumns(Report& report, Section& section, const Metrics& m);

// The band's bottom for a section whose heading starts at y; `full` measures
// the headings whatever room is left (the layout pass does).
KXLIB_API int32_t BandBottom(SectionColumns& sc, const Metrics& m, int32_t y, bool full);

// Whether a section's headings and one line of a row fit below bandBottom.
inline bool HeadingsFit(const Metrics& m, int32_t bandBottom)
{
    return int64_t(m.hb) + 2 * m.p + bandBottom + 180 + m.hf <= m.H;
}

// One placing pass of a row at y. castOff: break the cells into lines
// (the row's first pass); continueLine > 0: the row continues on this page
// from that line (columns finished before it are not drawn); fresh: nothing
// was placed on this page yet, so when not one line fits, one line of each
// column with lines left is placed anyway. device: draw (else measure).
struct Placed {
    bool placed = false;
    bool linesLeft = false;
    int32_t largestLine = 0;
    int32_t rowBottom = 0;
};
KXLIB_API Placed PlaceRow(SectionColumns& sc, const com::Variant& buffer, int32_t y, int32_t p, bool castOff,
                int32_t continueLine, bool fresh, ui::Surface* device, float xScale, float yScale);

// Sharing out A twips among n columns with the heading word widths hw, the
// widest lines lw and the sums of line widths tw.
KXLIB_API std::vector<int32_t> ShareWidths(float A, const std::vector<float>& hw, const std::vector<float>& lw,
                                 const std::vector<float>& tw);

}  // namespace kxlib::ReportLayout
