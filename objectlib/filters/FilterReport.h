#pragma once
// FilterReport<Derived, Filter>: the report data side that the object
// filter and property filter reports share: one portrait section named
// after the filter kind whose rows are the filter's name, its file facts
// (size, format, times, checksum) and its text, line breaks kept. The rows
// are read from the filter each time the engine begins the section, so a
// report shows the facts as they are when it is formatted or drawn. The
// report holds the provider, the provider the filter.
//
// Failure: every member passes an error on with its context line (the
// derived class's name); a filter whose file cannot be read shows an empty
// text (the filter logs its load problem). Create returns no report when a
// step fails. Concurrency: user-interface thread only.

#include <Object.h>
#include <documents/ObjectTypes.h>
#include <reports/DataList.h>
#include <reports/Report.h>

#include <zkhandler.h>

#include <memory>

namespace kxlib {

template <class Derived, class Filter>
class FilterReport : public ReportDataObject<Derived> {
public:
    // Derived names itself: kClassName ("ObjectFilterReport"), kReportName
    // ("Object Filter Report"), kSectionName ("ObjectFilter") and kType.
    static com::ComPtr<Report> Create(Filter* target)
    {
        return zkhandler::guard(QStringView(Derived::kClassName), u"Create", [&] {
            auto provider = make<Derived>();
            provider->m_filter = com::ComPtr<Filter>(target);
            auto report = make<Report>();
            report->Initialize(QString::fromUtf16(Derived::kReportName), provider.get());
            report->putHeading(Utility::ObjectTypeOf(Derived::kType)->SingularName() + QStringLiteral(": ") +
                               target->Name());
            report->putDefaultOrientation(kxOrientationPortrait);
            auto section = report->Sections()->Add(QString::fromUtf16(Derived::kSectionName));
            section->putHeading(report->Heading());
            AddColumn(section, QStringLiteral("Property"));
            AddColumn(section, QStringLiteral("Value"));
            report->LoadSetup();
            return report;
        });
    }

    void BeforeSection(int32_t, bool) override
    {
        zkhandler::guard(QStringView(Derived::kClassName), u"IReportData_BeforeSection", [&] {
            auto rows = std::make_unique<DataList>();
            Filter* f = m_filter.get();
            rows->Add(QStringLiteral("Name"), f->Name());
            rows->AddFileFacts(f->Size(), f->Format(), f->CreationTime(), f->ModificationTime(), f->Checksum());
            rows->Add(QStringLiteral("Text"), f->Text());
            m_rows = std::move(rows);
        });
    }
    void GetRowCount(int32_t, int32_t& RowCount) override
    {
        zkhandler::guard(QStringView(Derived::kClassName), u"IReportData_GetRowCount",
                         [&] { RowCount = m_rows ? m_rows->Count() : 0; });
    }
    void GetRowData(int32_t, int32_t RowIndex, com::Variant& Text) override
    {
        zkhandler::guard(QStringView(Derived::kClassName), u"IReportData_GetRowData", [&] {
            if (!m_rows) zkhandler::RaiseInvalidState();
            m_rows->GetItem(RowIndex, Text);
        });
    }
    void AfterSection(int32_t) override
    {
        zkhandler::guard(QStringView(Derived::kClassName), u"IReportData_AfterSection", [&] { m_rows.reset(); });
    }

private:
    com::ComPtr<Filter> m_filter;
    std::unique_ptr<DataList> m_rows;
};

}  // namespace kxlib
