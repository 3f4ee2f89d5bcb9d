#pragma once
// InterfaceReport: the report data provider of one interface document, the
// "Interface Report" (landscape): the interface's document properties, its
// classes and every property of every class, the data type of an
// enumerated property followed by the enumeration's members, one a line.
// Create builds the report with the provider as its data source; the report
// holds the provider, the provider the interface.
//
// Failure: every member passes an error on with its context line; a section
// whose preparation failed keeps what was built and is built afresh by the
// next BeforeSection. Create returns no report when a step fails.
// Concurrency: user-interface thread only.

#include "SchemaInterfaces.h"

#include <Kxlib.h>
#include <reports/DataList.h>

#include <memory>
#include <vector>

namespace kxlib {

class Report;

class KXLIB_API InterfaceReport : public ReportDataObject<InterfaceReport> {
public:
    static com::ComPtr<Report> Create(_InterfaceDocument* target);

    // IReportData
    void BeforeSection(int32_t SectionIndex, bool SelectedRecordsOnly) override;
    void GetRowCount(int32_t SectionIndex, int32_t& RowCount) override;
    void GetRowData(int32_t SectionIndex, int32_t RowIndex, com::Variant& Text) override;
    void AfterSection(int32_t SectionIndex) override;

    // The text of the "DataType" cell: the type's name, then for an
    // enumeration its members by the text order of their zero-filled
    // values, each on a line of its own as "  <value> - <name>".
    static QString DataTypeText(_PropertyDefinition* property);

private:
    void ListProperties();

    com::ComPtr<_InterfaceDocument> m_interface;
    std::unique_ptr<DataList> m_summary;
    std::vector<com::ComPtr<_PropertyDefinition>> m_properties;
};

}  // namespace kxlib
