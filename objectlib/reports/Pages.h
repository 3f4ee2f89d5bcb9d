#pragma once
// The formatted pages of a report. A Page keeps no drawn content: only
// where it starts (section, row, and the first line of that row's cells to
// draw; sections and rows from 0, lines from 1) and where the layout pass
// ended it (Complete: section, row, line at which that row goes on, and the
// y under the last row placed, in twips from the top margin). Render draws
// it on a surface by laying out its rows once more from its start; a page
// whose drawing ends elsewhere than the layout recorded carries a red line
// at the recorded y.
//
// Pages: the pages in order, each under the key "Page" followed by its
// number in six digits ("Page000001"); Item takes a 0-based position or a
// key. Every page holds its report, which holds the pages: TearDown (of the
// pages, called by Report.TearDown, and run when the last reference to the
// pages goes) drops each page's report and releases the collection; Add,
// Count and Item then fail with error 91, as does drawing a torn-down page.
//
// Failure: members promote errors with the context "<Class>.<member>".
// Concurrency: user-interface thread only.

#include "Report.h"

#include <com/DispatchObject.h>

#include <support/Collection.h>

namespace ui {
class Surface;
}

namespace kxlib {

struct _Page : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(_Report* Parent, int32_t PageNo, int32_t SectionIndex, int32_t RowIndex,
                            int32_t LineIndex) = 0;
    virtual void Complete(int32_t EndingSection, int32_t EndingRow, int32_t EndingLine, int32_t yFinal) = 0;
    virtual int32_t SectionIndex() = 0;
    virtual int32_t RowIndex() = 0;
    virtual int32_t LineIndex() = 0;
    // C++ only (no automation slot): draws the page on a surface; the
    // footer shows PrintTime (a date). On the printer's job it ends with
    // NewPage.
    virtual void Render(ui::Surface* Device, const com::Variant& PrintTime) = 0;
    // C++ only: the number and the recorded ending.
    virtual int32_t PageNo() = 0;
    virtual int32_t EndingSection() = 0;
    virtual int32_t EndingRow() = 0;
    virtual int32_t EndingLine() = 0;
    virtual int32_t yFinal() = 0;
};

struct _Pages : com::IDispatch {
    static const com::IID& iid();
    virtual void TearDown() = 0;
    virtual com::ComPtr<_Page> Add(_Report* Parent, int32_t SectionIndex, int32_t RowIndex, int32_t LineIndex) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_Page> Item(const com::Variant& Index) = 0;
};

class KXLIB_API Page : public com::DispatchObject<Page, _Page> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(_Report* Parent, int32_t PageNo, int32_t SectionIndex, int32_t RowIndex,
                    int32_t LineIndex) override;
    void Complete(int32_t EndingSection, int32_t EndingRow, int32_t EndingLine, int32_t yFinal) override;
    int32_t SectionIndex() override { return m_sectionIndex; }
    int32_t RowIndex() override { return m_rowIndex; }
    int32_t LineIndex() override { return m_lineIndex; }
    void Render(ui::Surface* Device, const com::Variant& PrintTime) override;
    int32_t PageNo() override { return m_pageNo; }
    int32_t EndingSection() override { return m_endingSection; }
    int32_t EndingRow() override { return m_endingRow; }
    int32_t EndingLine() override { return m_endingLine; }
    int32_t yFinal() override { return m_yFinal; }

    // Library-internal: drops the report.
    void TearDown() { m_report = nullptr; }

private:
    com::ComPtr<_Report> m_report;
    int32_t m_pageNo = 0, m_sectionIndex = 0, m_rowIndex = 0, m_lineIndex = 0;
    int32_t m_endingSection = 0, m_endingRow = 0, m_endingLine = 0, m_yFinal = 0;
};

class KXLIB_API Pages : public com::DispatchObject<Pages, _Pages> {
public:
    Pages();
    ~Pages() override;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void TearDown() override;
    com::ComPtr<_Page> Add(_Report* Parent, int32_t SectionIndex, int32_t RowIndex, int32_t LineIndex) override;
    int32_t Count() override;
    com::ComPtr<_Page> Item(const com::Variant& Index) override;

    // C++: the page at a position, no reference taken (null outside).
    Page* at(int32_t index);

private:
    com::ComPtr<zkcom::Collection> m_pages;
    std::vector<Page*> m_order;  // held by m_pages
};

}  // namespace kxlib
