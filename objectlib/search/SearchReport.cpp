#include "SearchReport.h"

#include "References.h"
#include "Search.h"
#include "SearchSpec.h"

#include "../Object.h"
#include "../basics/UtilitySearchNames.h"
#include "../documents/ObjectTypes.h"
#include "../reports/Report.h"

#include <zkhandler.h>

#include <QLocale>

namespace kxlib {

namespace {

constexpr char16_t kClass[] = u"SearchReport";

// A number with a fixed count of decimals in the user's locale, its digits
// grouped or not ("#,0.0", "#0", "#0.0").
QString fixed(double value, int decimals, bool grouped)
{
    QLocale locale;
    if (!grouped) locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

}  // namespace

com::ComPtr<Report> SearchReport::Create(_Search* target)
{
    return zkhandler::guard(kClass, u"Create", [&] {
        auto provider = make<SearchReport>();
        provider->m_search = com::ComPtr<_Search>(target);
        auto* search = static_cast<Search*>(target);
        provider->m_references = search->GetReferences();
        auto original = search->GetOrigCriteria();
        if (original) {
            com::ComPtr<_SearchSpec> reference(original.get());
            provider->m_criteriaChanged = !search->GetCriteria()->Identical(reference);
        }
        auto report = make<Report>();
        report->Initialize(QStringLiteral("Search Report"), provider.get());
        report->putHeading(Utility::ObjectTypeOf(kxObjectTypeSearch)->SingularName() + QStringLiteral(": ") +
                           target->Name());
        report->putDefaultOrientation(kxOrientationLandscape);
        auto sections = report->Sections();
        auto addProperties = [&](const QString& name, const QString& heading) {
            auto section = sections->Add(name);
            section->putHeading(heading);
            AddColumn(section, QStringLiteral("Property"));
            AddColumn(section, QStringLiteral("Value"));
        };
        addProperties(QStringLiteral("Search"), report->Heading());
        if (provider->m_criteriaChanged)
            addProperties(QStringLiteral("OriginalCriteria"), QStringLiteral("Original Criteria"));
        auto results = sections->Add(QStringLiteral("Results"));
        results->putHeading(QStringLiteral("Results"));
        AddColumn(results, QStringLiteral("Site"))->putWordDelimiters(QStringLiteral(" ."));
        AddColumn(results, QStringLiteral("Property"));
        AddColumn(results, QStringLiteral("Value"));
        AddColumn(results, QStringLiteral("NewValue"), QStringLiteral("New Value"));
        AddColumn(results, QStringLiteral("Status"));
        results->putSupportsRecordSelection(provider->m_references->SelCount() > 0);
        report->LoadSetup();
        return report;
    });
}

void SearchReport::AddCriteria(DataList& rows, SearchSpec* s)
{
    zkhandler::guard(kClass, u"AddCriteria", [&] {
        const int32_t operation = s->Operation();
        rows.Add(QStringLiteral("Operation"), Utility::GetOperationName(operation));
        if (operation == kxOperationFind || operation == kxOperationMultipleFind || operation == kxOperationEnumerate)
            rows.AddYesNo(QStringLiteral("Include Read-only Values"), s->IncludeReadOnlyValues());
        if (operation != kxOperationEnumerate) {
            rows.Add(QStringLiteral("Find What"), s->FindWhat());
            if (operation == kxOperationReplace) rows.Add(QStringLiteral("Replace With"), s->ReplaceWith());
            const int32_t matching = s->TextMatching();
            rows.Add(QStringLiteral("Match"), Utility::GetMethodName(matching));
            rows.AddYesNo(QStringLiteral("Match Case"), s->MatchCase());
            if (matching == kxMatchTypeWholeWord || matching == kxMatchTypeStartOfWord ||
                matching == kxMatchTypeEndOfWord) {
                rows.AddYesNo(QStringLiteral("Word Letters"), s->WordLetters());
                rows.AddYesNo(QStringLiteral("Word Digits"), s->WordDigits());
                rows.Add(QStringLiteral("Other Word Elements"), s->WordChars());
            }
        }
        rows.Add(QStringLiteral("Object Filter"), s->ObjectFilter());
        rows.Add(QStringLiteral("Property Filter"), s->PropertyFilter());
    });
}

void SearchReport::BeforeSection(int32_t SectionIndex, bool SelectedRecordsOnly)
{
    zkhandler::guard(kClass, u"IReportData_BeforeSection", [&] {
        auto* search = static_cast<Search*>(m_search.get());
        if (isResults(SectionIndex)) {
            m_selected.clear();
            m_selectedCount = -1;
            if (!SelectedRecordsOnly) return;
            com::Variant items;
            int32_t count = 0;
            m_references->GetSelectedItems(items, count);
            std::vector<int32_t> selected;
            if (count > 0) {
                const auto list = items.arrayVal();
                selected.reserve(size_t(count));
                for (int32_t i = 0; i < count; ++i)
                    selected.push_back(com::vb::CLng(list->at({list->lbound() + i})));
            }
            m_selected = std::move(selected);
            m_selectedCount = count;
            return;
        }
        auto rows = std::make_unique<DataList>();
        if (SectionIndex == 0) {
            rows->Add(QStringLiteral("Name"), search->Name());
            AddCriteria(*rows, search->GetCriteria().get());
            rows->AddDate(QStringLiteral("Starting Time"), search->StartingTime());
            const int32_t objects = search->ObjectCount();
            const int32_t properties = search->PropertyCount();
            const int32_t elapsed = search->ElapsedTime();
            rows->AddNumber(QStringLiteral("Objects Inspected"), objects);
            rows->AddNumber(QStringLiteral("Properties Inspected"), properties);
            rows->AddNumber(QStringLiteral("References Found"), search->ReferenceCount());
            rows->Add(QStringLiteral("Elapsed Time"), fixed(elapsed * 0.001, 1, true) + QStringLiteral(" sec."));
            // Rates and the hit ratio in single precision, as the run's
            // figures are kept.
            float perMinute = 0, perSecond = 0, hitRatio = 0;
            if (elapsed != 0) {
                perMinute = float(objects) / (float(elapsed) / 60000.0f);
                perSecond = float(properties) / (float(elapsed) / 1000.0f);
            }
            if (properties != 0) hitRatio = float(search->CachedPropertyCount()) / float(properties);
            rows->Add(QStringLiteral("Objects/min."), fixed(perMinute, 0, false));
            rows->Add(QStringLiteral("Properties/sec."), fixed(perSecond, 0, false));
            rows->Add(QStringLiteral("Cache Hit Rate"), fixed(double(hitRatio) * 100.0, 1, false) + u'%');
            rows->AddFileFacts(search->Size(), search->Format(), search->CreationTime(), search->ModificationTime(),
                               search->Checksum());
        } else {
            rows->Add(QStringLiteral("Note"),
                      QStringLiteral("The criteria were modified after the search was performed. The original "
                                     "criteria used to perform the search are listed below."));
            AddCriteria(*rows, search->GetOrigCriteria().get());
        }
        m_summary = std::move(rows);
    });
}

void SearchReport::GetRowCount(int32_t SectionIndex, int32_t& RowCount)
{
    zkhandler::guard(kClass, u"IReportData_GetRowCount", [&] {
        if (!isResults(SectionIndex)) RowCount = m_summary ? m_summary->Count() : 0;
        else RowCount = m_selectedCount == -1 ? m_references->Count() : m_selectedCount;
    });
}

void SearchReport::GetRowData(int32_t SectionIndex, int32_t RowIndex, com::Variant& Text)
{
    zkhandler::guard(kClass, u"IReportData_GetRowData", [&] {
        if (!isResults(SectionIndex)) {
            if (!m_summary) zkhandler::RaiseInvalidState();
            m_summary->GetItem(RowIndex, Text);
            return;
        }
        int32_t i = RowIndex;
        if (m_selectedCount != -1) {
            if (RowIndex < 0 || size_t(RowIndex) >= m_selected.size()) throw com::vbError(9);
            i = m_selected[size_t(RowIndex)];
        }
        QString value, newValue, mask;
        bool setToNothing = false;
        m_references->GetValueFormatted(i, value, mask);
        m_references->GetNewValueFormatted(i, newValue, mask, setToNothing);
        DataList::SetCell(Text, 0, m_references->SiteName(i));
        DataList::SetCell(Text, 1, m_references->PropertyName(i));
        DataList::SetCell(Text, 2, value);
        DataList::SetCell(Text, 3, newValue);
        DataList::SetCell(Text, 4, m_references->StatusText(i));
    });
}

void SearchReport::AfterSection(int32_t)
{
    zkhandler::guard(kClass, u"IReportData_AfterSection", [&] {
        m_summary.reset();
        m_selected.clear();
    });
}

}  // namespace kxlib
