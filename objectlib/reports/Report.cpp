/*
 * Builds a report's automation interface, moves its settings between memory, the per-user registry
 * and the current printer, and hands the report to the print dialog sequence. Two sets of settings
 * are kept: the defaults a builder fills in, and the current values, which LoadSetup overwrites
 * with the stored value or the default. So the name, the defaults and the columns must be in place
 * before LoadSetup runs. SaveSetup mirrors it, writing under the same value names against the same
 * defaults. Sections and pages are created on first access; code that only inspects them tests the
 * member pointer instead, so that looking does not create them.
 */
#include "Report.h"

#include "Pages.h"
#include "ReportPrinter.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "../EnumTable.h"
#include "../basics/ProductInfo.h"
#include "../basics/WorkspaceServices.h"
#include "../errors/Utility.h"

#include <com/VbErrors.h>
#include <support/RegistryKey.h>
#include <ui/Printer.h>
#include <ui/PrinterSurface.h>
#include <zkhandler.h>

namespace kxlib {

namespace {

// First half of the error context; each guard below adds the member's name to it.
constexpr QStringView kClass = u"Report";

}  // namespace

const com::IID& _Report::iid()
{
    // A function-local static is built once, on the first call. Automation clients bind to this
    // value, so it stays fixed for as long as the interface does.
    static const com::IID id = com::GUID::fromString(QStringLiteral("{015A3192-E744-45B8-83EA-7138701BA6B5}"));
    return id;
}

const com::CLSID& Report::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{9D8DF135-F6A6-4250-BF7A-98E4DDE0D748}"));
    return id;
}

// Maps the interface to dispatch ids. A property's get and put share one id (Heading is 4 for
// both), and clients may have stored the ids, so existing ones must not be renumbered; a new
// member takes an id above 38. Name has no put row because Initialize sets it, and DataSource has
// no row at all, which keeps it out of reach of automation.
const com::InterfaceDescription& Report::dispatchTable()
{
    using I = _Report;
    static const auto table =
        com::InterfaceTable<I>(QStringLiteral("_Report"))
            .library(&typeLibrary)
            .method(QStringLiteral("Initialize"), 1, &I::Initialize, {"Name", "DataSource"})
            .method(QStringLiteral("TearDown"), 2, &I::TearDown)
            .propget(QStringLiteral("Name"), 3, &I::Name)
            .propput(QStringLiteral("Heading"), 4, &I::putHeading)
            .propget(QStringLiteral("Heading"), 4, &I::Heading)
            .method(QStringLiteral("LoadSetup"), 5, &I::LoadSetup)
            .method(QStringLiteral("SaveSetup"), 6, &I::SaveSetup)
            .propput(QStringLiteral("DeviceName"), 7, &I::putDeviceName)
            .propget(QStringLiteral("DeviceName"), 7, &I::DeviceName)
            .propput(QStringLiteral("Port"), 8, &I::putPort)
            .propget(QStringLiteral("Port"), 8, &I::Port)
            .propput(QStringLiteral("PaperSize"), 9, &I::putPaperSize)
            .propget(QStringLiteral("PaperSize"), 9, &I::PaperSize)
            .propput(QStringLiteral("PaperBin"), 10, &I::putPaperBin)
            .propget(QStringLiteral("PaperBin"), 10, &I::PaperBin)
            .propget(QStringLiteral("DefaultOrientation"), 11, &I::DefaultOrientation)
            .propput(QStringLiteral("DefaultOrientation"), 11, &I::putDefaultOrientation)
            .propget(QStringLiteral("DefaultSectionHeadingFontName"), 12, &I::DefaultSectionHeadingFontName)
            .propput(QStringLiteral("DefaultSectionHeadingFontName"), 12, &I::putDefaultSectionHeadingFontName)
            .propget(QStringLiteral("DefaultSectionHeadingFontSize"), 13, &I::DefaultSectionHeadingFontSize)
            .propput(QStringLiteral("DefaultSectionHeadingFontSize"), 13, &I::putDefaultSectionHeadingFontSize)
            .propget(QStringLiteral("DefaultColumnHeadingStyle"), 14, &I::DefaultColumnHeadingStyle)
            .propput(QStringLiteral("DefaultColumnHeadingStyle"), 14, &I::putDefaultColumnHeadingStyle)
            .propget(QStringLiteral("DefaultFontName"), 15, &I::DefaultFontName)
            .propput(QStringLiteral("DefaultFontName"), 15, &I::putDefaultFontName)
            .propget(QStringLiteral("DefaultFontSize"), 16, &I::DefaultFontSize)
            .propput(QStringLiteral("DefaultFontSize"), 16, &I::putDefaultFontSize)
            .propget(QStringLiteral("DefaultCellPadding"), 17, &I::DefaultCellPadding)
            .propput(QStringLiteral("DefaultCellPadding"), 17, &I::putDefaultCellPadding)
            .propget(QStringLiteral("DefaultBottomMargin"), 18, &I::DefaultBottomMargin)
            .propput(QStringLiteral("DefaultBottomMargin"), 18, &I::putDefaultBottomMargin)
            .propget(QStringLiteral("DefaultLeftMargin"), 19, &I::DefaultLeftMargin)
            .propput(QStringLiteral("DefaultLeftMargin"), 19, &I::putDefaultLeftMargin)
            .propget(QStringLiteral("DefaultRightMargin"), 20, &I::DefaultRightMargin)
            .propput(QStringLiteral("DefaultRightMargin"), 20, &I::putDefaultRightMargin)
            .propget(QStringLiteral("DefaultTopMargin"), 21, &I::DefaultTopMargin)
            .propput(QStringLiteral("DefaultTopMargin"), 21, &I::putDefaultTopMargin)
            .propget(QStringLiteral("Orientation"), 22, &I::Orientation)
            .propput(QStringLiteral("Orientation"), 22, &I::putOrientation)
            .propget(QStringLiteral("SectionHeadingFontName"), 23, &I::SectionHeadingFontName)
            .propput(QStringLiteral("SectionHeadingFontName"), 23, &I::putSectionHeadingFontName)
            .propget(QStringLiteral("SectionHeadingFontSize"), 24, &I::SectionHeadingFontSize)
            .propput(QStringLiteral("SectionHeadingFontSize"), 24, &I::putSectionHeadingFontSize)
            .propget(QStringLiteral("ColumnHeadingStyle"), 25, &I::ColumnHeadingStyle)
            .propput(QStringLiteral("ColumnHeadingStyle"), 25, &I::putColumnHeadingStyle)
            .propget(QStringLiteral("FontName"), 26, &I::FontName)
            .propput(QStringLiteral("FontName"), 26, &I::putFontName)
            .propget(QStringLiteral("FontSize"), 27, &I::FontSize)
            .propput(QStringLiteral("FontSize"), 27, &I::putFontSize)
            .propget(QStringLiteral("CellPadding"), 28, &I::CellPadding)
            .propput(QStringLiteral("CellPadding"), 28, &I::putCellPadding)
            .propget(QStringLiteral("BottomMargin"), 29, &I::BottomMargin)
            .propput(QStringLiteral("BottomMargin"), 29, &I::putBottomMargin)
            .propget(QStringLiteral("LeftMargin"), 30, &I::LeftMargin)
            .propput(QStringLiteral("LeftMargin"), 30, &I::putLeftMargin)
            .propget(QStringLiteral("RightMargin"), 31, &I::RightMargin)
            .propput(QStringLiteral("RightMargin"), 31, &I::putRightMargin)
            .propget(QStringLiteral("TopMargin"), 32, &I::TopMargin)
            .propput(QStringLiteral("TopMargin"), 32, &I::putTopMargin)
            .propget(QStringLiteral("Sections"), 33, &I::Sections)
            .propget(QStringLiteral("Pages"), 34, &I::Pages)
            .method(QStringLiteral("Format"), 35, &I::Format, {"ProgressMeter"})
            .method(QStringLiteral("ConfigurePrinter"), 36, &I::ConfigurePrinter)
            .method(QStringLiteral("Render"), 37, &I::Render, {"StartingPage", "EndingPage", "ProgressMeter"})
            .method(QStringLiteral("Interact"), 38, &I::Interact);
    return table;
}

Report::Report()
{
    // The printer values of the printer current at creation.
    if (ReportPrinter::Working()) {
        // The paper calls below take no printer argument and answer for the current printer, so
        // they are made only once one is known to exist. If either test fails, the four fields
        // keep their initial values from the class.
        if (const std::optional<ui::PrinterDevice> printer = ui::Printer::current()) {
            m_deviceName = printer->deviceName;
            m_port = printer->portName;
            m_paperSize = ui::Printer::paperSize();
            m_paperBin = ui::Printer::paperBin();
        }
    }
}

// Defined here rather than in the header, which only forward-declares class Pages: releasing
// m_pages needs the full type from Pages.h.
Report::~Report() = default;

// The name also selects the registry key, so this comes before LoadSetup or SaveSetup. A second
// call replaces the name and the source but leaves settings, sections and pages as they are.
void Report::Initialize(const QString& Name, _IReportData* DataSource)
{
    zkhandler::guard(kClass, u"Initialize", [&] {
        m_name = Name;
        m_dataSource = com::ComPtr<_IReportData>(DataSource);
    });
}

void Report::TearDown()
{
    zkhandler::guard(kClass, u"TearDown", [&] {
        if (!m_pages) return;
        // The pages leave the member before they are torn down, so the report no longer refers to
        // them while they drop their references to it. The local keeps the collection alive until
        // its own TearDown returns. A second call finds no pages and does nothing.
        com::ComPtr<kxlib::Pages> pages = std::move(m_pages);
        pages->TearDown();
    });
}

kxlib::Sections& Report::sections()
{
    // Inside Report the plain name Sections means the accessor method, so the type needs its
    // namespace.
    if (!m_sections) m_sections = make<kxlib::Sections>();
    return *m_sections;
}

// After TearDown this makes a new, empty collection. The reference returned is not counted, so it
// must not be kept across a TearDown.
kxlib::Pages& Report::pages()
{
    if (!m_pages) m_pages = make<kxlib::Pages>();
    return *m_pages;
}

com::ComPtr<_Sections> Report::Sections()
{
    return zkhandler::guard(kClass, u"Sections", [&] { return com::ComPtr<_Sections>(&sections()); });
}

// The counted pointer lets a caller keep the collection beyond Report.TearDown, but a torn-down
// collection then fails on use instead of showing its old pages.
com::ComPtr<_Pages> Report::Pages()
{
    return zkhandler::guard(kClass, u"Pages", [&] { return com::ComPtr<_Pages>(&pages()); });
}

namespace {

// A report named "Orders" gets "<per-user key>\Orders\Print Setup". Reports with equal names
// therefore share one stored setup.
QString setupKey(const QString& name)
{
    return Utility::ProductInfo()->PerUserSettingsKey() + QLatin1Char('\\') + name + QStringLiteral("\\Print Setup");
}

}  // namespace

void Report::LoadSetup()
{
    zkhandler::guard(kClass, u"LoadSetup", [&] {
        com::ComPtr<zkcom::RegistryKey> key = make<zkcom::RegistryKey>();
        key->putName(setupKey(m_name));
        key->putMode(zkcom::zkKeyModeRead);
        // The printer values have no default set, so a missing one leaves what the report holds
        // now, normally the printer taken at creation.
        m_deviceName = key->ReadString(QStringLiteral("DeviceName"), m_deviceName);
        m_port = key->ReadString(QStringLiteral("Port"), m_port);
        m_paperSize = key->ReadLong(QStringLiteral("PaperSize"), m_paperSize);
        m_paperBin = key->ReadLong(QStringLiteral("PaperBin"), m_paperBin);
        // From here on the fallback is the default, not the current value. With a default left
        // margin of 1000, a current one of 500 and nothing stored, the result is 1000, so current
        // values set before LoadSetup are lost.
        m_current.orientation =
            static_cast<OrientationConstants>(key->ReadLong(QStringLiteral("Orientation"), m_default.orientation));
        m_current.left = key->ReadLong(QStringLiteral("LeftMargin"), m_default.left);
        m_current.top = key->ReadLong(QStringLiteral("TopMargin"), m_default.top);
        m_current.right = key->ReadLong(QStringLiteral("RightMargin"), m_default.right);
        m_current.bottom = key->ReadLong(QStringLiteral("BottomMargin"), m_default.bottom);
        m_current.sectionFontName = key->ReadString(QStringLiteral("SectionHeadingFontName"), m_default.sectionFontName);
        m_current.sectionFontSize = key->ReadLong(QStringLiteral("SectionHeadingFontSize"), m_default.sectionFontSize);
        m_current.headingStyle =
            static_cast<HeadingStyleConstants>(key->ReadLong(QStringLiteral("ColumnHeadingStyle"), m_default.headingStyle));
        m_current.fontName = key->ReadString(QStringLiteral("FontName"), m_default.fontName);
        m_current.fontSize = key->ReadLong(QStringLiteral("FontSize"), m_default.fontSize);
        m_current.cellPadding = key->ReadLong(QStringLiteral("CellPadding"), m_default.cellPadding);
        const QString state = key->ReadString(QStringLiteral("SelectionState"), QString());
        key->putMode(zkcom::zkKeyModeIdle);

        // Tests the member rather than calling sections(), which would create an empty collection.
        if (!m_sections) return;
        // Position in the state string; it runs on across sections and is not reset. After a first
        // section of two columns, the second section's first column reads position 2. The match is
        // by position alone, so it depends on sections and columns being added in the same order
        // as when the state was saved.
        qsizetype p = 0;
        for (int32_t s = 0; s < m_sections->Count(); ++s) {
            Section* section = m_sections->at(s);
            kxlib::Columns& columns = section->columns();
            for (int32_t c = 0; c < columns.Count(); ++c, ++p) {
                Column* column = columns.at(c);
                // Only a "0" deselects; a column beyond the end of the string is selected. With
                // "101" and four columns, the second is removed and the others are selected, and
                // with no stored state every column is.
                if (p >= state.size() || state[p] != QLatin1Char('0')) section->selected().Add(column);
                else section->selected().Remove(com::Variant(column->Name()));
            }
        }
    });
}

void Report::SaveSetup()
{
    zkhandler::guard(kClass, u"SaveSetup", [&] {
        // One character per column, walked in the same order as LoadSetup reads them; unselected
        // columns need their "0" to keep later positions aligned.
        QString state;
        if (m_sections) {
            for (int32_t s = 0; s < m_sections->Count(); ++s) {
                Section* section = m_sections->at(s);
                kxlib::Columns& columns = section->columns();
                for (int32_t c = 0; c < columns.Count(); ++c)
                    state += section->selected().Find(columns.at(c)->Name()) ? QLatin1Char('1') : QLatin1Char('0');
            }
        }
        // The printer values are compared with the current printer's, which
        // needs a working printer.
        const std::optional<ui::PrinterDevice> printer = ui::Printer::current();
        // Raised before the key is opened for writing, so a save without a printer leaves the
        // stored setup untouched.
        if (!printer) throw com::vbError(482);
        com::ComPtr<zkcom::RegistryKey> key = make<zkcom::RegistryKey>();
        key->putName(setupKey(m_name));
        key->putMode(zkcom::zkKeyModeWrite);
        // The third argument is the value that counts as default. A report using the current
        // printer stores no printer, so a later one follows whichever printer is current when it
        // is created.
        key->WriteString(QStringLiteral("DeviceName"), m_deviceName, printer->deviceName);
        key->WriteString(QStringLiteral("Port"), m_port, printer->portName);
        key->WriteLong(QStringLiteral("PaperSize"), m_paperSize, ui::Printer::paperSize());
        key->WriteLong(QStringLiteral("PaperBin"), m_paperBin, ui::Printer::paperBin());
        // A left margin of 720 with a default of 720 is not stored; if the builder later raises
        // the default to 1000, this user gets 1000.
        key->WriteLong(QStringLiteral("Orientation"), m_current.orientation, m_default.orientation);
        key->WriteLong(QStringLiteral("LeftMargin"), m_current.left, m_default.left);
        key->WriteLong(QStringLiteral("TopMargin"), m_current.top, m_default.top);
        key->WriteLong(QStringLiteral("RightMargin"), m_current.right, m_default.right);
        key->WriteLong(QStringLiteral("BottomMargin"), m_current.bottom, m_default.bottom);
        key->WriteString(QStringLiteral("SectionHeadingFontName"), m_current.sectionFontName, m_default.sectionFontName);
        key->WriteLong(QStringLiteral("SectionHeadingFontSize"), m_current.sectionFontSize, m_default.sectionFontSize);
        key->WriteLong(QStringLiteral("ColumnHeadingStyle"), m_current.headingStyle, m_default.headingStyle);
        key->WriteString(QStringLiteral("FontName"), m_current.fontName, m_default.fontName);
        key->WriteLong(QStringLiteral("FontSize"), m_current.fontSize, m_default.fontSize);
        key->WriteLong(QStringLiteral("CellPadding"), m_current.cellPadding, m_default.cellPadding);
        key->WriteString(QStringLiteral("SelectionState"), state, QString());
        key->putMode(zkcom::zkKeyModeIdle);
    });
}

void Report::ConfigurePrinter()
{
    zkhandler::guard(kClass, u"ConfigurePrinter", [&] {
        // This must come first: the setters below name no printer and act on the current one, so
        // without a match they would change some other printer.
        if (!ui::Printer::makeCurrent(m_deviceName, m_port)) return;
        // Device-mode fields are 16 bits wide.
        ui::Printer::setPaperBin(com::vb::CInt(com::Variant(m_paperBin)));
        // CInt accepts -32768 to 32767 and raises an overflow error beyond that. A paper size of
        // 40000 fails here, after the printer has been made current and its bin set.
        ui::Printer::setPaperSize(com::vb::CInt(com::Variant(m_paperSize)));
        ui::Printer::setOrientation(com::vb::CInt(com::Variant(static_cast<int32_t>(m_current.orientation))));
    });
}

void Report::Interact()
{
    zkhandler::guard(kClass, u"Interact", [&] {
        auto& sequence = WorkspaceServices::Current().get<InteractSlot>();
        // Calling an empty std::function would throw std::bad_function_call; this turns a slot
        // nobody filled into an error the caller can recognise.
        if (!sequence) zkhandler::RaiseInvalidState();
        sequence(static_cast<_Report*>(this));
    });
}

namespace {

// The rows come from the KX_ macros in Report.h, while the enums there are written out separately,
// so a new constant must be added to both. The empty enum values only select the
// automationTypeName overload; their number is not used.
void addReportConstants(com::TypeLibBuilder& b)
{
    addConstants(b, automationTypeName(OrientationConstants{}), "{36A9F452-70CA-4C5B-A6D6-D1D3310FCB83}",
                 {KX_ORIENTATION_CONSTANTS(KXLIB_ENUM_ROW)});
    addConstants(b, automationTypeName(HeadingStyleConstants{}), "{0E41694F-4250-4693-8D14-74E28BB5DB3D}",
                 {KX_HEADING_STYLE_CONSTANTS(KXLIB_ENUM_ROW)});
}

}  // namespace

// Creatable registration is what lets a builder make the report from outside the library.
KXLIB_CONSTANTS(Reports, addReportConstants)
KXLIB_CLASS(Report, kCreatable)

}  // namespace kxlib
