// The windows' view of a report object of the engine. Settings, sections,
// columns and the selection are reached through the report's automation
// members by name; formatting, printing, page drawing and the printers go
// through the engine's own interfaces.

#include "PrintDialog.h"

#include <com/LateBound.h>
#include <com/Variant.h>

namespace kxlib {

namespace {

using com::Variant;

com::ComPtr<com::IDispatch> objectOf(const Variant& value)
{
    const Variant& v = value.deref();
    return v.isObject() ? com::ComPtr<com::IDispatch>(v.dispatchVal()) : com::ComPtr<com::IDispatch>();
}

class DispatchReport : public PrintedReport {
public:
    explicit DispatchReport(com::IDispatch* report) : m_report(report) {}

    QString Heading() override { return text(m_report.get(), "Heading"); }
    QString DeviceName() override { return text(m_report.get(), "DeviceName"); }
    void putDeviceName(const QString& v) override { put(m_report.get(), "DeviceName", Variant(v)); }
    QString Port() override { return text(m_report.get(), "Port"); }
    void putPort(const QString& v) override { put(m_report.get(), "Port", Variant(v)); }
    int32_t PaperSize() override { return number(m_report.get(), "PaperSize"); }
    void putPaperSize(int32_t v) override { put(m_report.get(), "PaperSize", Variant::i4(v)); }
    int32_t PaperBin() override { return number(m_report.get(), "PaperBin"); }
    void putPaperBin(int32_t v) override { put(m_report.get(), "PaperBin", Variant::i4(v)); }
    int32_t Orientation() override { return number(m_report.get(), "Orientation"); }
    void putOrientation(int32_t v) override { put(m_report.get(), "Orientation", Variant::i4(v)); }
    int32_t MarginOf(Margin which) override { return number(m_report.get(), marginName(which)); }
    void putMargin(Margin which, int32_t twips) override { put(m_report.get(), marginName(which), Variant::i4(twips)); }
    QString SectionHeadingFontName() override { return text(m_report.get(), "SectionHeadingFontName"); }
    void putSectionHeadingFontName(const QString& v) override
    {
        put(m_report.get(), "SectionHeadingFontName", Variant(v));
    }
    int32_t SectionHeadingFontSize() override { return number(m_report.get(), "SectionHeadingFontSize"); }
    void putSectionHeadingFontSize(int32_t v) override
    {
        put(m_report.get(), "SectionHeadingFontSize", Variant::i4(v));
    }
    int32_t ColumnHeadingStyle() override { return number(m_report.get(), "ColumnHeadingStyle"); }
    void putColumnHeadingStyle(int32_t v) override { put(m_report.get(), "ColumnHeadingStyle", Variant::i4(v)); }
    QString FontName() override { return text(m_report.get(), "FontName"); }
    void putFontName(const QString& v) override { put(m_report.get(), "FontName", Variant(v)); }
    int32_t FontSize() override { return number(m_report.get(), "FontSize"); }
    void putFontSize(int32_t v) override { put(m_report.get(), "FontSize", Variant::i4(v)); }
    int32_t CellPadding() override { return number(m_report.get(), "CellPadding"); }
    void putCellPadding(int32_t v) override { put(m_report.get(), "CellPadding", Variant::i4(v)); }
    void SaveSetup() override { com::call(m_report.get(), QStringLiteral("SaveSetup")); }

    int32_t SectionCount() override { return number(sections().get(), "Count"); }
    QString SectionName(int32_t s) override { return text(section(s).get(), "Name"); }
    QString SectionHeading(int32_t s) override { return text(section(s).get(), "Heading"); }
    int32_t ColumnCount(int32_t s) override { return number(columns(s).get(), "Count"); }
    QString ColumnName(int32_t s, int32_t c) override { return text(column(s, c).get(), "Name"); }
    QString ColumnHeading(int32_t s, int32_t c) override { return text(column(s, c).get(), "Heading"); }
    int32_t SelectedCount(int32_t s) override { return number(selected(s).get(), "Count"); }
    bool IsSelected(int32_t s, const QString& name) override
    {
        return bool(objectOf(com::call(selected(s).get(), QStringLiteral("Find"), Variant(name))));
    }
    void SelectColumn(int32_t s, int32_t c) override
    {
        com::ComPtr<com::IDispatch> col = column(s, c);
        com::call(selected(s).get(), QStringLiteral("Add"), Variant(col.get()));
    }
    void DeselectColumn(int32_t s, const QString& name) override
    {
        com::call(selected(s).get(), QStringLiteral("Remove"), Variant(name));
    }
    void DeselectFirst(int32_t s) override { com::call(selected(s).get(), QStringLiteral("Remove"), Variant::i4(0)); }
    bool SupportsRecordSelection(int32_t s) override
    {
        return com::vb::CBool(com::getProperty(section(s).get(), QStringLiteral("SupportsRecordSelection")));
    }
    bool SelectedRecordsOnly(int32_t s) override
    {
        return com::vb::CBool(com::getProperty(section(s).get(), QStringLiteral("SelectedRecordsOnly")));
    }
    void putSelectedRecordsOnly(int32_t s, bool v) override
    {
        com::putProperty(section(s).get(), QStringLiteral("SelectedRecordsOnly"), Variant(v));
    }

protected:
    static QString text(com::IDispatch* o, const char* name)
    {
        return com::vb::CStr(com::getProperty(o, QString::fromLatin1(name)));
    }
    static int32_t number(com::IDispatch* o, const char* name)
    {
        return com::vb::CLng(com::getProperty(o, QString::fromLatin1(name)));
    }
    static void put(com::IDispatch* o, const char* name, const Variant& v)
    {
        com::putProperty(o, QString::fromLatin1(name), v);
    }
    static const char* marginName(Margin which)
    {
        switch (which) {
        case kTop: return "TopMargin";
        case kBottom: return "BottomMargin";
        case kLeft: return "LeftMargin";
        default: return "RightMargin";
        }
    }
    com::ComPtr<com::IDispatch> sections() { return objectOf(com::getProperty(m_report.get(), QStringLiteral("Sections"))); }
    com::ComPtr<com::IDispatch> section(int32_t s)
    {
        return objectOf(com::call(sections().get(), QStringLiteral("Item"), Variant::i4(s)));
    }
    com::ComPtr<com::IDispatch> columns(int32_t s)
    {
        return objectOf(com::getProperty(section(s).get(), QStringLiteral("Columns")));
    }
    com::ComPtr<com::IDispatch> column(int32_t s, int32_t c)
    {
        return objectOf(com::call(columns(s).get(), QStringLiteral("Item"), Variant::i4(c)));
    }
    com::ComPtr<com::IDispatch> selected(int32_t s)
    {
        return objectOf(com::getProperty(section(s).get(), QStringLiteral("SelectedColumns")));
    }

    com::ComPtr<com::IDispatch> m_report;
};

}  // namespace

std::unique_ptr<PrintedReport> PrintDialog::Adapt(com::IDispatch*)
{
    // The engine's part of the view (formatting, printing, pages and
    // printers) is not there yet.
    return nullptr;
}

}  // namespace kxlib
