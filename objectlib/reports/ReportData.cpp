/*
 * Gives the report engine's two partner interfaces, the data source and the progress sink, their
 * identifiers and dispatch tables, and supplies the helpers for the row buffer that carries cell
 * texts. NewRowBuffer makes the buffer, SetRowText puts a text at a column's position and RowText
 * reads it back. Both accessors check the array and the position first and raise Visual Basic
 * errors on a mismatch.
 */
#include "ReportData.h"

#include "../TypeLibrary.h"

#include <com/VbErrors.h>

namespace kxlib {

const com::IID& _IReportData::iid()
{
    // Data sources in other components bind to this identifier.
    static const com::IID id = com::GUID::fromString(QStringLiteral("{5F7996CD-DD21-4D92-8227-B403F28493C0}"));
    return id;
}

const com::IID& _IPrintProgress::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{5E335FC0-0B58-44B1-BD8E-F8967A3491D5}"));
    return id;
}

// Identifies the coclass, and so differs from the interface identifier above, which is the one a
// data source implements.
const com::CLSID& IReportData::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{B8FFB2B7-AE77-4A6D-86A7-ACE0F2DB9849}"));
    return id;
}

const com::CLSID& IPrintProgress::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{6D9C26C1-A669-4D71-84F1-B454CD244322}"));
    return id;
}

const com::InterfaceDescription& IReportData::dispatchTable()
{
    using I = _IReportData;
    // The argument names stand in the order of the C++ parameters, because a late-bound caller may
    // pass arguments by name. RowCount and Text are references through which the source hands back
    // its results.
    static const auto table = com::InterfaceTable<I>(QStringLiteral("_IReportData"))
                                  .library(&typeLibrary)
                                  .method(QStringLiteral("BeforeSection"), 1, &I::BeforeSection,
                                          {"SectionIndex", "SelectedRecordsOnly"})
                                  .method(QStringLiteral("GetRowCount"), 2, &I::GetRowCount, {"SectionIndex", "RowCount"})
                                  .method(QStringLiteral("GetRowData"), 3, &I::GetRowData,
                                          {"SectionIndex", "RowIndex", "Text"})
                                  .method(QStringLiteral("AfterSection"), 4, &I::AfterSection, {"SectionIndex"});
    return table;
}

const com::InterfaceDescription& IPrintProgress::dispatchTable()
{
    using I = _IPrintProgress;
    // The Before members report a page number and the After members a percentage, both as the
    // first argument. Canceled is a reference, so the sink's answer travels back through it.
    static const auto table = com::InterfaceTable<I>(QStringLiteral("_IPrintProgress"))
                                  .library(&typeLibrary)
                                  .method(QStringLiteral("BeforePageFormatted"), 1, &I::BeforePageFormatted,
                                          {"PageNo", "Canceled"})
                                  .method(QStringLiteral("AfterPageFormatted"), 2, &I::AfterPageFormatted,
                                          {"PercentComplete", "Canceled"})
                                  .method(QStringLiteral("BeforePagePrinted"), 3, &I::BeforePagePrinted,
                                          {"PageNo", "Canceled"})
                                  .method(QStringLiteral("AfterPagePrinted"), 4, &I::AfterPagePrinted,
                                          {"PercentComplete", "Canceled"});
    return table;
}

com::Variant NewRowBuffer()
{
    auto array = com::SafeArray::vector(com::VT_BSTR, 0, kReportColumnLimit);
    // Each element gets an empty string, so a column that the source never fills still reads as
    // text.
    for (uint32_t i = 0; i < array->count(); ++i) array->element(i) = com::Variant(QString());
    return com::Variant::array(std::move(array));
}

QString RowText(const com::Variant& buffer, int32_t index)
{
    std::shared_ptr<com::SafeArray> array = buffer.arrayVal();
    if (!array) throw com::vbError(13);
    // Counts from the array's own lower bound, so an array that starts at 1 works too: index 1
    // then gives element 0.
    const int32_t at = index - array->lbound();
    // The test for a negative value comes first, since the unsigned conversion would turn -1 into
    // a huge number. In a buffer from NewRowBuffer, 64 is the last position that passes and 65
    // raises error 9.
    if (at < 0 || uint32_t(at) >= array->count()) throw com::vbError(9);
    const com::Variant& v = array->element(uint32_t(at));
    // An array from elsewhere may hold other types, such as numbers; CStr turns those into text.
    return v.vt() == com::VT_BSTR ? v.bstrVal() : com::vb::CStr(v);
}

void SetRowText(com::Variant& buffer, int32_t index, const QString& text)
{
    std::shared_ptr<com::SafeArray> array = buffer.arrayVal();
    // Error 13 is Visual Basic's "type mismatch": the variant holds no array. Nothing has been
    // written when this or the range error is raised.
    if (!array) throw com::vbError(13);
    const int32_t at = index - array->lbound();
    if (at < 0 || uint32_t(at) >= array->count()) throw com::vbError(9);
    // Replaces the element whatever its earlier type, so it holds a string from then on.
    array->element(uint32_t(at)) = com::Variant(text);
}

KXLIB_CLASS(IReportData, kNotCreatable)
KXLIB_CLASS(IPrintProgress, kNotCreatable)

}  // namespace kxlib
