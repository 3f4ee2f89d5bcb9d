#include "Pages.h"

#include "../Object.h"
#include "../TypeLibrary.h"

#include <com/VbErrors.h>
#include <zkhandler.h>

namespace kxlib {

const com::IID& _Page::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{7D6E42B0-B2D0-4433-B480-2D929AF41361}"));
    return id;
}
const com::IID& _Pages::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{7EE34D77-4175-4454-B6B3-1526A5C25715}"));
    return id;
}
const com::CLSID& Page::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{964237D5-430B-4F7A-90D0-49E97DCFB45A}"));
    return id;
}
const com::CLSID& Pages::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{63F3A82F-6527-45B9-B255-9A7B20828641}"));
    return id;
}

const com::InterfaceDescription& Page::dispatchTable()
{
    using I = _Page;
    static const auto table =
        com::InterfaceTable<I>(QStringLiteral("_Page"))
            .library(&typeLibrary)
            .method(QStringLiteral("Initialize"), 1, &I::Initialize,
                    {"Parent", "PageNo", "SectionIndex", "RowIndex", "LineIndex"})
            .method(QStringLiteral("Complete"), 2, &I::Complete, {"EndingSection", "EndingRow", "EndingLine", "yFinal"})
            .propget(QStringLiteral("SectionIndex"), 4, &I::SectionIndex)
            .propget(QStringLiteral("RowIndex"), 5, &I::RowIndex)
            .propget(QStringLiteral("LineIndex"), 6, &I::LineIndex);
    return table;
}

const com::InterfaceDescription& Pages::dispatchTable()
{
    using I = _Pages;
    static const auto table =
        com::InterfaceTable<I>(QStringLiteral("_Pages"))
            .library(&typeLibrary)
            .method(QStringLiteral("TearDown"), 1, &I::TearDown)
            .method(QStringLiteral("Add"), 2, &I::Add, {"Parent", "SectionIndex", "RowIndex", "LineIndex"})
            .propget(QStringLiteral("Count"), 3, &I::Count)
            .method(QStringLiteral("Item"), 0, &I::Item, {"Index"});
    return table;
}

void Page::Initialize(_Report* Parent, int32_t PageNo, int32_t SectionIndex, int32_t RowIndex, int32_t LineIndex)
{
    zkhandler::guard(u"Page", u"Initialize", [&] {
        if (!Parent) zkhandler::RaiseInvalidArgument(QStringLiteral("Parent"), com::Variant::nothing());
    });
    m_report = com::ComPtr<_Report>(Parent);
    m_pageNo = PageNo;
    m_sectionIndex = SectionIndex;
    m_rowIndex = RowIndex;
    m_lineIndex = LineIndex;
}

void Page::Complete(int32_t EndingSection, int32_t EndingRow, int32_t EndingLine, int32_t yFinal)
{
    m_endingSection = EndingSection;
    m_endingRow = EndingRow;
    m_endingLine = EndingLine;
    m_yFinal = yFinal;
}

Pages::Pages() : m_pages(make<zkcom::Collection>()) {}

Pages::~Pages()
{
    // The last reference gone: the pages let their report go.
    TearDown();
}

void Pages::TearDown()
{
    zkhandler::guard(u"Pages", u"TearDown", [&] {
        if (!m_pages) return;
        for (Page* page : m_order) page->TearDown();
        m_order.clear();
        com::ComPtr<zkcom::Collection> released = std::move(m_pages);
        released.reset();
    });
}

com::ComPtr<_Page> Pages::Add(_Report* Parent, int32_t SectionIndex, int32_t RowIndex, int32_t LineIndex)
{
    return zkhandler::guard(u"Pages", u"Add", [&] {
        if (!Parent) zkhandler::RaiseInvalidArgument(QStringLiteral("Parent"), com::Variant::nothing());
        if (!m_pages) throw com::vbError(91);
        com::ComPtr<Page> page = make<Page>();
        const int32_t number = static_cast<int32_t>(m_order.size()) + 1;
        page->Initialize(Parent, number, SectionIndex, RowIndex, LineIndex);
        m_pages->Add(page.get(), QStringLiteral("Page%1").arg(number, 6, 10, QLatin1Char('0')));
        m_order.push_back(page.get());
        return com::ComPtr<_Page>(page.get());
    });
}

int32_t Pages::Count()
{
    return zkhandler::guard(u"Pages", u"Count", [&] {
        if (!m_pages) throw com::vbError(91);
        return static_cast<int32_t>(m_order.size());
    });
}

com::ComPtr<_Page> Pages::Item(const com::Variant& Index)
{
    return zkhandler::guard(u"Pages", u"Item", [&] {
        if (!m_pages) throw com::vbError(91);
        const com::Variant& index = Index.deref();
        if (index.vt() == com::VT_BSTR) {
            const int32_t id = m_pages->Find(index);
            if (!id) throw com::vbError(5);
            return com::ComPtr<_Page>(static_cast<Page*>(m_pages->Item(id).get()));
        }
        const int32_t at = com::vb::CLng(index);
        if (at < 0 || size_t(at) >= m_order.size()) throw com::vbError(9);
        return com::ComPtr<_Page>(m_order[size_t(at)]);
    });
}

Page* Pages::at(int32_t index)
{
    return index >= 0 && size_t(index) < m_order.size() ? m_order[size_t(index)] : nullptr;
}

KXLIB_CLASS(Page, kNotCreatable)
KXLIB_CLASS(Pages, kNotCreatable)

}  // namespace kxlib
