#pragma once
// InterfaceDiagnosticsReport: the report data provider that checks one
// interface against its type library, the "Interface Diagnostics Report"
// (portrait): the searchable members of its classes with the classes that
// leave each out and those that include it, the ProgIDs, class ids and
// interface ids that lead to its classes, and the properties that carry
// limitations, notes, scripts or comparison waivers. Create builds the
// report with the provider as its data source; the report holds the
// provider, the provider the interface.
//
// Failure: every member passes an error on with its context line; a section
// whose preparation failed keeps what was built and is built afresh by the
// next BeforeSection. Create returns no report when a step fails.
// Concurrency: user-interface thread only.

#include "SchemaInterfaces.h"

#include <Kxlib.h>
#include <reports/DataList.h>

#include <support/Collection.h>

#include <array>
#include <vector>

namespace kxlib {

class Report;

class KXLIB_API InterfaceDiagnosticsReport : public ReportDataObject<InterfaceDiagnosticsReport> {
public:
    static com::ComPtr<Report> Create(_InterfaceDocument* target);

    // IReportData
    void BeforeSection(int32_t SectionIndex, bool SelectedRecordsOnly) override;
    void GetRowCount(int32_t SectionIndex, int32_t& RowCount) override;
    void GetRowData(int32_t SectionIndex, int32_t RowIndex, com::Variant& Text) override;
    void AfterSection(int32_t SectionIndex) override;

private:
    using Row = std::array<QString, 6>;
    void ListProperties();
    void ListIdentifiers(int32_t kind);
    void ListLimitations();
    void ListNotes();
    void ListScripts();
    void ListVerificationWaivers();
    // Every property of every class, in class and property order.
    template <class Visit>
    void forEachProperty(Visit&& visit);

    com::ComPtr<_InterfaceDocument> m_interface;
    com::ComPtr<zkcom::Collection> m_summary;
    std::vector<Row> m_rows;
};

}  // namespace kxlib
