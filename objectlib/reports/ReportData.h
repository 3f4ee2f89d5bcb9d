#pragma once
// The two interfaces between the report engine and its partners:
//
// _IReportData, implemented by every report's data source: the engine pulls
// a section's rows through it, repeatedly and in any row order, each time it
// lays out or draws a page. BeforeSection(s, selectedOnly) prepares section s
// (restricted to the selected records when the flag is set; the flag is the
// section's SelectedRecordsOnly And its SupportsRecordSelection),
// GetRowCount gives its rows, GetRowData fills the row buffer (a SafeArray
// of 65 strings, positions 0 to 64; a column's text goes at its Index,
// lines of a cell separated by CR LF) and AfterSection tells the source it
// may free what it prepared. The engine never clears the buffer between
// calls, so a source sets every column it declares on every call. A source
// must accept BeforeSection again at any time (with or without an
// AfterSection before it) and give the same count and texts each time.
//
// _IPrintProgress, the progress and cancel sink of Format and Render: each
// member takes Canceled False on entry; the sink sets True to stop.
//
// The classes IReportData and IPrintProgress are the coclasses of the type
// library; an object of either does nothing (an empty source, a sink that
// never cancels).
//
// Failure: the interfaces have no behaviour of their own; an implementer's
// error passes to the engine's caller. Concurrency: user-interface thread.

#include <Kxlib.h>

#include <com/DispatchObject.h>

namespace kxlib {

struct _IReportData : com::IDispatch {
    static const com::IID& iid();
    virtual void BeforeSection(int32_t SectionIndex, bool SelectedRecordsOnly) = 0;
    virtual void GetRowCount(int32_t SectionIndex, int32_t& RowCount) = 0;
    virtual void GetRowData(int32_t SectionIndex, int32_t RowIndex, com::Variant& Text) = 0;
    virtual void AfterSection(int32_t SectionIndex) = 0;
};

struct _IPrintProgress : com::IDispatch {
    static const com::IID& iid();
    virtual void BeforePageFormatted(int32_t PageNo, bool& Canceled) = 0;
    virtual void AfterPageFormatted(int32_t PercentComplete, bool& Canceled) = 0;
    virtual void BeforePagePrinted(int32_t PageNo, bool& Canceled) = 0;
    virtual void AfterPagePrinted(int32_t PercentComplete, bool& Canceled) = 0;
};

class KXLIB_API IReportData : public com::DispatchObject<IReportData, _IReportData> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void BeforeSection(int32_t, bool) override {}
    void GetRowCount(int32_t, int32_t& RowCount) override { RowCount = 0; }
    void GetRowData(int32_t, int32_t, com::Variant&) override {}
    void AfterSection(int32_t) override {}
};

class KXLIB_API IPrintProgress : public com::DispatchObject<IPrintProgress, _IPrintProgress> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void BeforePageFormatted(int32_t, bool&) override {}
    void AfterPageFormatted(int32_t, bool&) override {}
    void BeforePagePrinted(int32_t, bool&) override {}
    void AfterPagePrinted(int32_t, bool&) override {}
};

// The row buffer the engine hands to GetRowData: a SafeArray of 65 empty
// strings (positions 0 to 64), and the text at a position of one.
constexpr int32_t kReportColumnLimit = 65;
KXLIB_API com::Variant NewRowBuffer();
KXLIB_API QString RowText(const com::Variant& buffer, int32_t index);
KXLIB_API void SetRowText(com::Variant& buffer, int32_t index, const QString& text);

}  // namespace kxlib
