// The windows' view of a report object of the engine. Settings, sections,
// columns and the selection are reached through the report's automation
// members by name; formatting, printing, page drawing and the printers go
// through the engine's own interfaces.

#include "PrintDialog.h"

#include "../../reports/Pages.h"
#include "../../reports/Report.h"
#include "../../documents/UtilityFonts.h"

#include <com/LateBound.h>
#include <zkhandler.h>
#include <com/Variant.h>
#include <ui/Printer.h>
#include <ui/Surface.h>

#include <QPageSize>

namespace kxlib {

namespace {

using com::Variant;

// Follows a by-reference value to the value itself and answers a null pointer for anything that
// holds no object. IsSelected relies on this: a Find that answers no object means the column is
// not selected.
com::ComPtr<com::IDispatch> objectOf(const Variant& value)
{
    const Variant& v = value.deref();
    return v.isObject() ? com::ComPtr<com::IDispatch>(v.dispatchVal()) : com::ComPtr<com::IDispatch>();
}

// The report's settings, sections, columns and selection, by name.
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

    // The calls below walk down from the report again each time and keep no section or column, so
    // an answer reflects the report as it is now. ColumnName(1, 2), for example, reads Sections,
    // takes Item 1, reads its Columns, takes Item 2 and reads Name.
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
    // The kind of the key decides what Remove looks for: DeselectColumn passes a string, the
    // column's name, while a whole number is a position, here 0 for the first.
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
    // Converts whatever type the property holds to a string, so a setting kept as a number would
    // still read as text. number() does the same towards a 32-bit integer, where text that is no
    // number raises an error.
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
    // kRight is answered by the default branch, so a further margin needs a case of its own, or it
    // would read and write RightMargin.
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

    // The report as an automation object, for the members reached by name; EngineReport holds the
    // same report a second time by its typed interface.
    com::ComPtr<com::IDispatch> m_report;
};

}  // namespace

namespace {

// The engine's progress calls, passed on to the window's sink.
class ProgressBridge : public com::DispatchObject<ProgressBridge, _IPrintProgress> {
public:
    static const com::InterfaceDescription& dispatchTable() { return IPrintProgress::dispatchTable(); }
    explicit ProgressBridge(PrintProgressSink& sink) : m_sink(&sink) {}
    // Canceled is handed through by reference, so what the window sets there is what the engine
    // sees when the call returns.
    void BeforePageFormatted(int32_t PageNo, bool& Canceled) override { m_sink->BeforePageFormatted(PageNo, Canceled); }
    void AfterPageFormatted(int32_t Percent, bool& Canceled) override { m_sink->AfterPageFormatted(Percent, Canceled); }
    void BeforePagePrinted(int32_t PageNo, bool& Canceled) override { m_sink->BeforePagePrinted(PageNo, Canceled); }
    void AfterPagePrinted(int32_t Percent, bool& Canceled) override { m_sink->AfterPagePrinted(Percent, Canceled); }

private:
    // Not owned: the sink must outlive each call made through the bridge. Format and Render make a
    // bridge for one run over a sink their caller holds.
    PrintProgressSink* m_sink;
};

// A date and time as the platform's dates count them (days from 30
// December 1899, the time as the fraction).
com::Date oleDate(const QDateTime& when)
{
    // The fraction counts away from zero on both sides of the base day, so it is subtracted when
    // the day number is negative. 31 December 1899 at 06:00 gives 1 + 0.25 = 1.25, and 29 December
    // 1899 at 06:00 gives -1 - 0.25 = -1.25. 86400000 is the milliseconds of a day.
    const double days = double(QDate(1899, 12, 30).daysTo(when.date()));
    const double fraction = double(QTime(0, 0).msecsTo(when.time())) / 86400000.0;
    return com::Date(days >= 0 ? days + fraction : days - fraction);
}

// Both the device name and the port must match exactly, so a device listed on two ports is told
// apart; the first match is copied out, and no match gives an empty optional.
std::optional<ui::PrinterDevice> printerNamed(const QString& device, const QString& port)
{
    for (const ui::PrinterDevice& p : ui::Printer::printers())
        if (p.deviceName == device && p.portName == port) return p;
    return std::nullopt;
}

class EngineReport : public DispatchReport {
public:
    EngineReport(com::IDispatch* object, com::ComPtr<_Report> report)
        : DispatchReport(object), m_engine(std::move(report))
    {
    }

    void Format(PrintProgressSink& sink) override
    {
        auto bridge = com::make<ProgressBridge>(sink);
        m_engine->Format(bridge.get());
    }
    void Render(int32_t StartingPage, int32_t EndingPage, PrintProgressSink& sink) override
    {
        auto bridge = com::make<ProgressBridge>(sink);
        m_engine->Render(StartingPage, EndingPage, bridge.get());
    }
    int32_t PageCount() override { return m_engine->Pages()->Count(); }
    void RenderPage(int32_t index, QImage& sheet, const QDateTime& printTime) override
    {
        com::ComPtr<_Page> page = m_engine->Pages()->Item(com::Variant::i4(index));
        // Only the size of the sheet is used; the page is drawn on a surface of the same size, and
        // its picture then replaces whatever the sheet held. The copy gives the sheet pixels of
        // its own, independent of the surface, which ends with this call.
        ui::PictureSurface surface(sheet.size());
        page->Render(&surface, com::Variant(oleDate(printTime)));
        sheet = surface.image().copy();
    }
    QSizeF PaperTwips() override
    {
        if (Utility::PrinterWorking()) return QSizeF(ui::Printer::width(), ui::Printer::height());
        // 8.5 x 11 inches at 1440 twips per inch.
        return QSizeF(12240, 15840);
    }

    QStringList PrinterNames() override
    {
        QStringList names;
        // The order is that of the printers list, which ChoosePrinter indexes, so a row chosen
        // from these names leads to the same printer while the list is unchanged.
        for (const ui::PrinterDevice& p : ui::Printer::printers()) names << p.deviceName;
        return names;
    }
    PrinterChoice ChoosePrinter(int32_t index) override
    {
        const QList<ui::PrinterDevice> printers = ui::Printer::printers();
        // With three printers 0 to 2 are accepted; -1 or 3 raises before the current printer is
        // touched.
        if (index < 0 || index >= printers.size()) zkhandler::RaiseInvalidArgument(QStringLiteral("index"), index);
        const ui::PrinterDevice& p = printers[index];
        // The paper source and size below are read from the current printer, so it has to be
        // switched first; read earlier they would be the previous printer's.
        ui::Printer::makeCurrent(p.deviceName, p.portName);
        return {p.deviceName, p.portName, ui::Printer::paperBin(), ui::Printer::paperSize()};
    }
    std::vector<PrinterOption> PaperSizes(const QString& device, const QString& port) override
    {
        std::vector<PrinterOption> out;
        const std::optional<ui::PrinterDevice> p = printerNamed(device, port);
        if (!p) return out;
        QList<int> ids = p->paperSizes;
        // A known printer that lists no sizes still gets two to choose from; the empty list is
        // left to a printer that is not found.
        if (ids.isEmpty()) ids = {1, 9};
        for (int id : ids) {
            // A size Qt does not know by the driver's number is not valid here, and the number
            // itself serves as its name, so the list keeps every id the driver gave.
            const QPageSize size(QPageSize::id(id));
            out.push_back({id, size.isValid() ? size.name() : QString::number(id)});
        }
        return out;
    }
    std::vector<PrinterOption> PaperSources(const QString& device, const QString& port) override
    {
        // One source: the queues here offer no trays to choose from.
        if (!printerNamed(device, port)) return {};
        return {{ui::kPaperBinAutomatic, QStringLiteral("Automatically Select")}};
    }

private:
    com::ComPtr<_Report> m_engine;
};

}  // namespace

std::unique_ptr<PrintedReport> PrintDialog::Adapt(com::IDispatch* report)
{
    if (!report) return nullptr;
    // Asks the object for the engine's report interface; an object without it gives null, which
    // Interact turns into the invalid-argument error. Both references go into the adapter, and the
    // caller owns it.
    com::ComPtr<_Report> engine = com::ComPtr<com::IDispatch>(report).as<_Report>();
    if (!engine) return nullptr;
    return std::make_unique<EngineReport>(report, engine);
}

}  // namespace kxlib
