#pragma once
// Report: a tabular report of named sections and columns whose rows come
// from a data source (_IReportData, ReportData.h), with its print settings
// and their defaults, its formatted pages (Pages.h) and its stored setup.
//
// The usual life: a builder creates it (creatable as kxlib.Report), calls
// Initialize(name, source), sets Heading and the defaults it wants, adds
// sections and columns, and calls LoadSetup last; the caller hands it to
// Interact (the print dialog sequence) and calls TearDown afterwards, which
// breaks the cycle between the report and its formatted pages (a formatted
// report that is not torn down is never freed).
//
// The four printer fields are taken at creation from the current printer
// when one works, else empty and 0; Orientation starts portrait. Every
// setting accessor stores or returns the value unchanged (no range check).
//
// LoadSetup and SaveSetup read and write the key "Print Setup" under the
// key of the report's Name under the per-user settings key: the values that differ from the defaults, and
// SelectionState, one "1" or "0" per column of all sections in order.
// ConfigurePrinter makes the first printer with the report's device name
// and port (exactly) current and applies its paper bin, size and
// orientation; without one nothing changes.
//
// Format(progress) lays the report out into a new Pages collection and sets
// the Width of every selected column; it returns early when the sink
// cancels (a cancel before the first page leaves the previous pages).
// Without a working printer it lays out a US Letter page (12240 by 15840
// twips) with fixed heights (section heading 720, footer 360, body line
// 240) and 144 twips a character. Render(first, last, progress) prints
// pages of the last Format as one job of the current printer; a cancel
// kills the job, so nothing of it is printed.
//
// Failure: every member promotes errors with the context "Report.<member>";
// errors of the data source reach the caller. A section with more than 65
// selected columns, or a selected column whose Index is above 64, fails
// Format and page drawing with error 9.
// Concurrency: user-interface thread only.

#include "ReportColumns.h"
#include "ReportData.h"

#include <com/DispatchObject.h>

#include <functional>

namespace ui {
class Surface;
}

namespace kxlib {

#define KX_ORIENTATION_CONSTANTS(X) \
    X(kxOrientationPortrait, 1)     \
    X(kxOrientationLandscape, 2)

#define KX_HEADING_STYLE_CONSTANTS(X) \
    X(kxHeadingStyleBlackOnGray, 0)   \
    X(kxHeadingStyleBlackOnWhite, 1)  \
    X(kxHeadingStyleWhiteOnBlack, 2)

enum OrientationConstants : int32_t {
    kxOrientationPortrait = 1,
    kxOrientationLandscape = 2,
};
constexpr const char* automationTypeName(OrientationConstants) { return "OrientationConstants"; }

enum HeadingStyleConstants : int32_t {
    kxHeadingStyleBlackOnGray = 0,
    kxHeadingStyleBlackOnWhite = 1,
    kxHeadingStyleWhiteOnBlack = 2,
};
constexpr const char* automationTypeName(HeadingStyleConstants) { return "HeadingStyleConstants"; }

struct _Pages;

struct _Report : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(const QString& Name, _IReportData* DataSource) = 0;
    virtual void TearDown() = 0;
    virtual QString Name() = 0;
    virtual void putHeading(const QString& value) = 0;
    virtual QString Heading() = 0;
    virtual void LoadSetup() = 0;
    virtual void SaveSetup() = 0;
    virtual void putDeviceName(const QString& value) = 0;
    virtual QString DeviceName() = 0;
    virtual void putPort(const QString& value) = 0;
    virtual QString Port() = 0;
    virtual void putPaperSize(int32_t value) = 0;
    virtual int32_t PaperSize() = 0;
    virtual void putPaperBin(int32_t value) = 0;
    virtual int32_t PaperBin() = 0;
    virtual OrientationConstants DefaultOrientation() = 0;
    virtual void putDefaultOrientation(OrientationConstants value) = 0;
    virtual QString DefaultSectionHeadingFontName() = 0;
    virtual void putDefaultSectionHeadingFontName(const QString& value) = 0;
    virtual int32_t DefaultSectionHeadingFontSize() = 0;
    virtual void putDefaultSectionHeadingFontSize(int32_t value) = 0;
    virtual HeadingStyleConstants DefaultColumnHeadingStyle() = 0;
    virtual void putDefaultColumnHeadingStyle(HeadingStyleConstants value) = 0;
    virtual QString DefaultFontName() = 0;
    virtual void putDefaultFontName(const QString& value) = 0;
    virtual int32_t DefaultFontSize() = 0;
    virtual void putDefaultFontSize(int32_t value) = 0;
    virtual int32_t DefaultCellPadding() = 0;
    virtual void putDefaultCellPadding(int32_t value) = 0;
    virtual int32_t DefaultBottomMargin() = 0;
    virtual void putDefaultBottomMargin(int32_t value) = 0;
    virtual int32_t DefaultLeftMargin() = 0;
    virtual void putDefaultLeftMargin(int32_t value) = 0;
    virtual int32_t DefaultRightMargin() = 0;
    virtual void putDefaultRightMargin(int32_t value) = 0;
    virtual int32_t DefaultTopMargin() = 0;
    virtual void putDefaultTopMargin(int32_t value) = 0;
    virtual OrientationConstants Orientation() = 0;
    virtual void putOrientation(OrientationConstants value) = 0;
    virtual QString SectionHeadingFontName() = 0;
    virtual void putSectionHeadingFontName(const QString& value) = 0;
    virtual int32_t SectionHeadingFontSize() = 0;
    virtual void putSectionHeadingFontSize(int32_t value) = 0;
    virtual HeadingStyleConstants ColumnHeadingStyle() = 0;
    virtual void putColumnHeadingStyle(HeadingStyleConstants value) = 0;
    virtual QString FontName() = 0;
    virtual void putFontName(const QString& value) = 0;
    virtual int32_t FontSize() = 0;
    virtual void putFontSize(int32_t value) = 0;
    virtual int32_t CellPadding() = 0;
    virtual void putCellPadding(int32_t value) = 0;
    virtual int32_t BottomMargin() = 0;
    virtual void putBottomMargin(int32_t value) = 0;
    virtual int32_t LeftMargin() = 0;
    virtual void putLeftMargin(int32_t value) = 0;
    virtual int32_t RightMargin() = 0;
    virtual void putRightMargin(int32_t value) = 0;
    virtual int32_t TopMargin() = 0;
    virtual void putTopMargin(int32_t value) = 0;
    virtual com::ComPtr<_Sections> Sections() = 0;
    virtual com::ComPtr<_Pages> Pages() = 0;
    virtual void Format(_IPrintProgress* ProgressMeter) = 0;
    virtual void ConfigurePrinter() = 0;
    virtual void Render(int32_t StartingPage, int32_t EndingPage, _IPrintProgress* ProgressMeter) = 0;
    virtual void Interact() = 0;
    // Library-internal (no automation slot): the data source.
    virtual com::ComPtr<_IReportData> DataSource() = 0;
};

class Pages;

class KXLIB_API Report : public com::DispatchObject<Report, _Report> {
public:
    Report();
    ~Report() override;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // The slot of the workspace's service root that holds the print dialog
    // sequence (setup, progress, preview) Interact runs; none: Interact
    // raises -32750.
    struct InteractSlot {
        using Value = std::function<void(com::IDispatch* report)>;
    };

    void Initialize(const QString& Name, _IReportData* DataSource) override;
    void TearDown() override;
    QString Name() override { return m_name; }
    void putHeading(const QString& value) override { m_heading = value; }
    QString Heading() override { return m_heading; }
    void LoadSetup() override;
    void SaveSetup() override;
    void putDeviceName(const QString& value) override { m_deviceName = value; }
    QString DeviceName() override { return m_deviceName; }
    void putPort(const QString& value) override { m_port = value; }
    QString Port() override { return m_port; }
    void putPaperSize(int32_t value) override { m_paperSize = value; }
    int32_t PaperSize() override { return m_paperSize; }
    void putPaperBin(int32_t value) override { m_paperBin = value; }
    int32_t PaperBin() override { return m_paperBin; }

    OrientationConstants DefaultOrientation() override { return m_default.orientation; }
    void putDefaultOrientation(OrientationConstants value) override { m_default.orientation = value; }
    QString DefaultSectionHeadingFontName() override { return m_default.sectionFontName; }
    void putDefaultSectionHeadingFontName(const QString& value) override { m_default.sectionFontName = value; }
    int32_t DefaultSectionHeadingFontSize() override { return m_default.sectionFontSize; }
    void putDefaultSectionHeadingFontSize(int32_t value) override { m_default.sectionFontSize = value; }
    HeadingStyleConstants DefaultColumnHeadingStyle() override { return m_default.headingStyle; }
    void putDefaultColumnHeadingStyle(HeadingStyleConstants value) override { m_default.headingStyle = value; }
    QString DefaultFontName() override { return m_default.fontName; }
    void putDefaultFontName(const QString& value) override { m_default.fontName = value; }
    int32_t DefaultFontSize() override { return m_default.fontSize; }
    void putDefaultFontSize(int32_t value) override { m_default.fontSize = value; }
    int32_t DefaultCellPadding() override { return m_default.cellPadding; }
    void putDefaultCellPadding(int32_t value) override { m_default.cellPadding = value; }
    int32_t DefaultBottomMargin() override { return m_default.bottom; }
    void putDefaultBottomMargin(int32_t value) override { m_default.bottom = value; }
    int32_t DefaultLeftMargin() override { return m_default.left; }
    void putDefaultLeftMargin(int32_t value) override { m_default.left = value; }
    int32_t DefaultRightMargin() override { return m_default.right; }
    void putDefaultRightMargin(int32_t value) override { m_default.right = value; }
    int32_t DefaultTopMargin() override { return m_default.top; }
    void putDefaultTopMargin(int32_t value) override { m_default.top = value; }

    OrientationConstants Orientation() override { return m_current.orientation; }
    void putOrientation(OrientationConstants value) override { m_current.orientation = value; }
    QString SectionHeadingFontName() override { return m_current.sectionFontName; }
    void putSectionHeadingFontName(const QString& value) override { m_current.sectionFontName = value; }
    int32_t SectionHeadingFontSize() override { return m_current.sectionFontSize; }
    void putSectionHeadingFontSize(int32_t value) override { m_current.sectionFontSize = value; }
    HeadingStyleConstants ColumnHeadingStyle() override { return m_current.headingStyle; }
    void putColumnHeadingStyle(HeadingStyleConstants value) override { m_current.headingStyle = value; }
    QString FontName() override { return m_current.fontName; }
    void putFontName(const QString& value) override { m_current.fontName = value; }
    int32_t FontSize() override { return m_current.fontSize; }
    void putFontSize(int32_t value) override { m_current.fontSize = value; }
    int32_t CellPadding() override { return m_current.cellPadding; }
    void putCellPadding(int32_t value) override { m_current.cellPadding = value; }
    int32_t BottomMargin() override { return m_current.bottom; }
    void putBottomMargin(int32_t value) override { m_current.bottom = value; }
    int32_t LeftMargin() override { return m_current.left; }
    void putLeftMargin(int32_t value) override { m_current.left = value; }
    int32_t RightMargin() override { return m_current.right; }
    void putRightMargin(int32_t value) override { m_current.right = value; }
    int32_t TopMargin() override { return m_current.top; }
    void putTopMargin(int32_t value) override { m_current.top = value; }

    com::ComPtr<_Sections> Sections() override;
    com::ComPtr<_Pages> Pages() override;
    void Format(_IPrintProgress* ProgressMeter) override;
    void ConfigurePrinter() override;
    void Render(int32_t StartingPage, int32_t EndingPage, _IPrintProgress* ProgressMeter) override;
    void Interact() override;
    com::ComPtr<_IReportData> DataSource() override { return m_dataSource; }

    // C++: the collections (made on first access), no reference taken.
    kxlib::Sections& sections();
    kxlib::Pages& pages();

private:
    struct Settings {
        OrientationConstants orientation = kxOrientationPortrait;
        QString sectionFontName = QStringLiteral("Arial");
        int32_t sectionFontSize = 14;
        HeadingStyleConstants headingStyle = kxHeadingStyleBlackOnGray;
        QString fontName = QStringLiteral("Arial");
        int32_t fontSize = 8;
        int32_t cellPadding = 3;
        int32_t left = 720, top = 720, right = 720, bottom = 720;
    };

    QString m_name, m_heading;
    com::ComPtr<_IReportData> m_dataSource;
    QString m_deviceName, m_port;
    int32_t m_paperSize = 0, m_paperBin = 0;
    Settings m_default, m_current;
    com::ComPtr<kxlib::Sections> m_sections;
    com::ComPtr<kxlib::Pages> m_pages;
};

}  // namespace kxlib
