#include "SubstitutionListReport.h"

#include "../Object.h"
#include "../documents/ObjectTypes.h"
#include "../reports/Report.h"

#include <zkhandler.h>

namespace kxlib {

namespace {

constexpr char16_t kClass[] = u"SubstitutionListReport";

}  // namespace

com::ComPtr<Report> SubstitutionListReport::Create(_SubstitutionList* target)
{
    return zkhandler::guard(kClass, u"Create", [&] {
        auto provider = make<SubstitutionListReport>();
        provider->m_list = com::ComPtr<_SubstitutionList>(target);
        auto type = Utility::ObjectTypeOf(kxObjectTypeSubstitutionList);
        auto report = make<Report>();
        report->Initialize(QStringLiteral("Substitution List Report"), provider.get());
        report->putHeading(type->SingularName() + QStringLiteral(": ") + target->Name());
        report->putDefaultOrientation(kxOrientationPortrait);
        auto facts = report->Sections()->Add(type->Name());
        facts->putHeading(report->Heading());
        AddColumn(facts, QStringLiteral("Property"));
        AddColumn(facts, QStringLiteral("Value"));
        auto pairs = report->Sections()->Add(QStringLiteral("Substitutions"));
        pairs->putHeading(QStringLiteral("Substitutions"));
        AddColumn(pairs, QStringLiteral("FindWhat"), QStringLiteral("Find What"));
        AddColumn(pairs, QStringLiteral("ReplaceWith"), QStringLiteral("Replace With"));
        report->LoadSetup();
        return report;
    });
}

void SubstitutionListReport::BeforeSection(int32_t SectionIndex, bool)
{
    zkhandler::guard(kClass, u"IReportData_BeforeSection", [&] {
        if (SectionIndex != 0) return;
        auto rows = std::make_unique<DataList>();
        _SubstitutionList* l = m_list.get();
        rows->Add(QStringLiteral("Name"), l->Name());
        rows->AddFileFacts(l->Size(), l->Format(), l->CreationTime(), l->ModificationTime(), l->Checksum());
        rows->AddNumber(QStringLiteral("Substitution Count"), l->Count());
        m_rows = std::move(rows);
    });
}

void SubstitutionListReport::GetRowCount(int32_t SectionIndex, int32_t& RowCount)
{
    zkhandler::guard(kClass, u"IReportData_GetRowCount", [&] {
        if (SectionIndex == 0) {
            if (!m_rows) zkhandler::RaiseInvalidState();
            RowCount = m_rows->Count();
        } else if (SectionIndex == 1) {
            RowCount = m_list->Count();
        }
    });
}

void SubstitutionListReport::GetRowData(int32_t SectionIndex, int32_t RowIndex, com::Variant& Text)
{
    zkhandler::guard(kClass, u"IReportData_GetRowData", [&] {
        if (SectionIndex == 0) {
            if (!m_rows) zkhandler::RaiseInvalidState();
            m_rows->GetItem(RowIndex, Text);
        } else if (SectionIndex == 1) {
            DataList::SetCell(Text, 0, m_list->FindWhat(RowIndex));
            DataList::SetCell(Text, 1, m_list->ReplaceWith(RowIndex));
        }
    });
}

void SubstitutionListReport::AfterSection(int32_t)
{
    zkhandler::guard(kClass, u"IReportData_AfterSection", [&] { m_rows.reset(); });
}

}  // namespace kxlib
