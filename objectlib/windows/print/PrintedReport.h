#pragma once
// PrintedReport: what the print windows ask of the report they set up, run
// and show, and of the process's printers. The windows hold no copy of a
// setting: each read goes to the report, each change is written to it at
// once. An adapter over the report engine implements it for a report
// object (PrintDialog::Adapt); tests implement it over plain values.
//
// Sections and columns count from 0 in their order; a column is told apart
// within its section by its name for the selection, as the report's
// selected columns key them.
//
// Failure: any member may raise com::Error; the windows pass it on to the
// handler that called them, which logs it. Concurrency: user-interface
// thread only. Lifetime: the caller keeps the report for the window's run.

#include <Kxlib.h>

#include <QDateTime>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace kxlib {

// The progress sink of a format or print run; Canceled comes back true to
// stop the run at that point.
class KXLIB_API PrintProgressSink {
public:
    virtual ~PrintProgressSink();
    virtual void BeforePageFormatted(int32_t PageNo, bool& Canceled) = 0;
    virtual void AfterPageFormatted(int32_t PercentComplete, bool& Canceled) = 0;
    virtual void BeforePagePrinted(int32_t PageNo, bool& Canceled) = 0;
    virtual void AfterPagePrinted(int32_t PercentComplete, bool& Canceled) = 0;
};

// A paper size or paper source a printer offers: the driver's identifier
// and its name.
struct PrinterOption {
    int32_t id = 0;
    QString name;
};

// The values a printer brings when it is chosen.
struct PrinterChoice {
    QString deviceName;
    QString port;
    int32_t paperBin = 0;
    int32_t paperSize = 0;
};

class KXLIB_API PrintedReport {
public:
    virtual ~PrintedReport();

    virtual QString Heading() = 0;

    // Print settings (twips for margins, points for sizes and padding).
    virtual QString DeviceName() = 0;
    virtual void putDeviceName(const QString& value) = 0;
    virtual QString Port() = 0;
    virtual void putPort(const QString& value) = 0;
    virtual int32_t PaperSize() = 0;
    virtual void putPaperSize(int32_t value) = 0;
    virtual int32_t PaperBin() = 0;
    virtual void putPaperBin(int32_t value) = 0;
    virtual int32_t Orientation() = 0;
    virtual void putOrientation(int32_t value) = 0;
    enum Margin { kTop, kBottom, kLeft, kRight };
    virtual int32_t MarginOf(Margin which) = 0;
    virtual void putMargin(Margin which, int32_t twips) = 0;
    virtual QString SectionHeadingFontName() = 0;
    virtual void putSectionHeadingFontName(const QString& value) = 0;
    virtual int32_t SectionHeadingFontSize() = 0;
    virtual void putSectionHeadingFontSize(int32_t value) = 0;
    virtual int32_t ColumnHeadingStyle() = 0;
    virtual void putColumnHeadingStyle(int32_t value) = 0;
    virtual QString FontName() = 0;
    virtual void putFontName(const QString& value) = 0;
    virtual int32_t FontSize() = 0;
    virtual void putFontSize(int32_t value) = 0;
    virtual int32_t CellPadding() = 0;
    virtual void putCellPadding(int32_t value) = 0;
    // Stores the current setup as the report's default.
    virtual void SaveSetup() = 0;

    // Sections, their columns and the column selection.
    virtual int32_t SectionCount() = 0;
    virtual QString SectionName(int32_t section) = 0;
    virtual QString SectionHeading(int32_t section) = 0;
    virtual int32_t ColumnCount(int32_t section) = 0;
    virtual QString ColumnName(int32_t section, int32_t column) = 0;
    virtual QString ColumnHeading(int32_t section, int32_t column) = 0;
    virtual int32_t SelectedCount(int32_t section) = 0;
    virtual bool IsSelected(int32_t section, const QString& columnName) = 0;
    // Selects the column (nothing when it is selected already).
    virtual void SelectColumn(int32_t section, int32_t column) = 0;
    // Removes a selected column by name (nothing when it is not selected).
    virtual void DeselectColumn(int32_t section, const QString& columnName) = 0;
    // Removes the first selected column (nothing when there is none).
    virtual void DeselectFirst(int32_t section) = 0;
    virtual bool SupportsRecordSelection(int32_t section) = 0;
    virtual bool SelectedRecordsOnly(int32_t section) = 0;
    virtual void putSelectedRecordsOnly(int32_t section, bool value) = 0;

    // Formatting and printing.
    virtual void Format(PrintProgressSink& sink) = 0;
    virtual void Render(int32_t StartingPage, int32_t EndingPage, PrintProgressSink& sink) = 0;
    virtual int32_t PageCount() = 0;
    // Draws page `index` (from 0) over the whole picture, its footer
    // showing `printTime`.
    virtual void RenderPage(int32_t index, QImage& sheet, const QDateTime& printTime) = 0;
    // The paper the pages are laid out on, in twips: the current printer's
    // when one works, else Letter portrait (12240 x 15840).
    virtual QSizeF PaperTwips() = 0;

    // The process's printers.
    virtual QStringList PrinterNames() = 0;
    // Makes the printer at `index` (from 0) the current one and answers
    // its device name, port and default paper source and size.
    virtual PrinterChoice ChoosePrinter(int32_t index) = 0;
    // The paper sizes and sources of a printer, in the driver's order;
    // empty when it offers none or cannot be asked.
    virtual std::vector<PrinterOption> PaperSizes(const QString& deviceName, const QString& port) = 0;
    virtual std::vector<PrinterOption> PaperSources(const QString& deviceName, const QString& port) = 0;
};

}  // namespace kxlib
