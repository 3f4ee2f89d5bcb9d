#include "PropertySheetReport.h"

#include "PropertySheet.h"
#include "frmPropertySheet.h"

#include "../Object.h"
#include "../reports/DataList.h"
#include "../reports/Report.h"

#include <zkhandler.h>

namespace kxlib {

namespace {

constexpr char16_t kClass[] = u"PropertySheetReport";

}  // namespace

com::ComPtr<Report> PropertySheetReport::Create(PropertySheet* controller)
{
    return zkhandler::guard(kClass, u"Create", [&] {
        auto provider = make<PropertySheetReport>();
        provider->m_controller = com::ComPtr<PropertySheet>(controller);
        auto report = make<Report>();
        report->Initialize(QStringLiteral("Property Sheet"), provider.get());
        const QString title = controller->Title();
        report->putHeading(title);
        auto section = report->Sections()->Add(QStringLiteral("frmPropertySheet"));
        section->putHeading(title);
        for (const char16_t* column : {u"Property", u"Value", u"Description"})
            AddColumn(section, QString::fromUtf16(column));
        report->LoadSetup();
        return report;
    });
}

void PropertySheetReport::BeforeSection(int32_t, bool) {}

void PropertySheetReport::GetRowCount(int32_t, int32_t& RowCount)
{
    zkhandler::guard(kClass, u"IReportData_GetRowCount", [&] {
        auto properties = m_controller->Properties();
        RowCount = properties ? properties->Count() : 0;
    });
}

void PropertySheetReport::GetRowData(int32_t, int32_t RowIndex, com::Variant& Text)
{
    zkhandler::guard(kClass, u"IReportData_GetRowData", [&] {
        const QStringList cells = frmPropertySheet::PrintedRow(m_controller.get(), RowIndex);
        for (int32_t c = 0; c < cells.size(); ++c) DataList::SetCell(Text, c, cells[c]);
    });
}

void PropertySheetReport::AfterSection(int32_t) {}

}  // namespace kxlib
