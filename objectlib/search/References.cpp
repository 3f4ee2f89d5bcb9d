#include "References.h"

#include "ReferencesCursor.h"

#include "../TypeLibrary.h"
#include "../documents/Singletons.h"

#include <com/VariantText.h>
#include <com/VbErrors.h>
#include <zkhandler.h>

#include <algorithm>
#include <cmath>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"References";

bool isIntegerType(com::VARTYPE type)
{
    switch (type) {
    case com::VT_I2: case com::VT_UI2: case com::VT_I4: case com::VT_UI4: case com::VT_INT:
    case com::VT_UINT: case com::VT_USERDEFINED: case com::VT_BOOL: case com::VT_UI1:
        return true;
    default:
        return false;
    }
}

bool isTextType(com::VARTYPE type)
{
    return type == com::VT_R4 || type == com::VT_R8 || type == com::VT_DATE || type == com::VT_BSTR;
}

// The 32-bit number a value of an integer kind is held as; the overflow
// error for one that does not fit.
int32_t heldNumber(const com::Variant& value)
{
    const com::Variant& v = value.deref();
    if (v.vt() == com::VT_BOOL) return v.boolVal() ? -1 : 0;
    if (v.vt() == com::VT_USERDEFINED) return v.converted(com::VT_I4).i4Val();
    const int64_t n = v.integerVal();
    if (n < INT32_MIN || n > INT32_MAX) throw com::vbError(6);
    return static_cast<int32_t>(n);
}

// Reads element i of an array argument as a 32-bit integer.
int32_t arrayEntry(const com::Variant& array, int32_t i, const char* name)
{
    const com::Variant& a = array.deref();
    if (!a.isArray()) zkhandler::RaiseInvalidArgument(QString::fromLatin1(name), a);
    const auto sa = a.arrayVal();
    if (sa->dims() != 1 || i < sa->lbound() || i > sa->ubound()) throw com::vbError(9);
    return sa->at({i}).converted(com::VT_I4).i4Val();
}

// The shortest of the given significant-digit counts whose text reads back
// as exactly the same number.
template <class T>
QString shortestText(T x, int from, int to)
{
    QString text;
    for (int digits = from; digits <= to; ++digits) {
        text = com::text::formatDouble(static_cast<double>(x), digits);
        com::text::ParsedNumber parsed;
        if (com::text::parseNumber(text, parsed) == com::S_OK && static_cast<T>(parsed.value) == x) break;
    }
    return text;
}

}  // namespace

const com::IID& _References::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{7F6799FD-9B5B-4659-8CBE-153199DF009D}"));
    return id;
}

const com::CLSID& References::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{BB66F783-B7D1-4BE1-AF7F-CAAA4DC1C9BA}"));
    return id;
}

const com::IID& IReferencesOwner::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{3B0E2C71-96D4-4E0B-A8C5-5A1F7D2E6B94}"));
    return id;
}

// The dispatch ids follow the members' places in the interface's order; a
// property's get and let share one.
const com::InterfaceDescription& References::dispatchTable()
{
    using R = _References;
    static const auto table =
        com::InterfaceTable<R>(QStringLiteral("_References"))
            .library(&typeLibrary)
            .method(QStringLiteral("ClearSelection"), 1, &R::ClearSelection)
            .method(QStringLiteral("SelectAll"), 2, &R::SelectAll)
            .method(QStringLiteral("SetOrder"), 3, &R::SetOrder, {"KeyList", "KeyCount", "Descending"})
            .propput(QStringLiteral("Bookmark"), 4, &R::putBookmark)
            .propget(QStringLiteral("Bookmark"), 4, &R::Bookmark)
            .method(QStringLiteral("Add"), 5, &R::Add,
                    {"InterfaceName", "ClassName", "PropertyName", "ObjectName", "SegType", "Depth", "MinDepth",
                     "Value", "NewValue", "IsUpdatable"})
            .propget(QStringLiteral("Count"), 6, &R::Count)
            .propget(QStringLiteral("ErrorCount"), 7, &R::ErrorCount)
            .propget(QStringLiteral("SelCount"), 8, &R::SelCount)
            .propget(QStringLiteral("ExCount"), 9, &R::ExCount)
            .propget(QStringLiteral("SelExCount"), 10, &R::SelExCount)
            .propget(QStringLiteral("StatusCount"), 11, &R::StatusCount, {"Status"})
            .propget(QStringLiteral("View"), 12, &R::View)
            .propput(QStringLiteral("View"), 12, &R::putView)
            .propput(QStringLiteral("ShowExcluded"), 13, &R::putShowExcluded)
            .propget(QStringLiteral("ShowExcluded"), 13, &R::ShowExcluded)
            .propget(QStringLiteral("Parent"), 14, &R::Parent)
            .propget(QStringLiteral("PropertyName"), 15, &R::PropertyName, {"Index"})
            .propget(QStringLiteral("Property"), 16, &R::Property, {"Index"})
            .method(QStringLiteral("GetValueRaw"), 17, &R::GetValueRaw, {"Index", "Value"})
            .method(QStringLiteral("GetValueFormatted"), 18, &R::GetValueFormatted, {"Index", "Text", "Mask"})
            .propget(QStringLiteral("VarType"), 19, &R::VarType, {"Index"})
            .propget(QStringLiteral("Value"), 20, &R::Value, {"Index"})
            .propget(QStringLiteral("NewValue"), 21, &R::NewValue, {"Index"})
            .propput(QStringLiteral("NewValue"), 21, &R::putNewValue, {"Index", "RHS"})
            .method(QStringLiteral("GetNewValueRaw"), 22, &R::GetNewValueRaw, {"Index", "NewValue"})
            .method(QStringLiteral("GetNewValueFormatted"), 23, &R::GetNewValueFormatted,
                    {"Index", "Text", "Mask", "SetToNothing"})
            .propget(QStringLiteral("ErrorText"), 24, &R::ErrorText, {"Index"})
            .propget(QStringLiteral("IsSelected"), 25, &R::IsSelected, {"Index"})
            .propget(QStringLiteral("IsExcluded"), 26, &R::IsExcluded, {"Index"})
            .propput(QStringLiteral("IsSelected"), 25, &R::putIsSelected, {"Index", "RHS"})
            .propput(QStringLiteral("IsExcluded"), 26, &R::putIsExcluded, {"Index", "RHS"})
            .propget(QStringLiteral("Status"), 27, &R::Status, {"Index"})
            .propget(QStringLiteral("StatusText"), 28, &R::StatusText, {"Index"})
            .method(QStringLiteral("SaveReplacements"), 29, &R::SaveReplacements,
                    {"SelectedOnly", "IgnoreVerificationErrors", "StatusIndicator"})
            .method(QStringLiteral("UndoReplacements"), 30, &R::UndoReplacements,
                    {"SelectedOnly", "IgnoreVerificationErrors", "StatusIndicator"})
            .propget(QStringLiteral("ObjectSpec"), 31, &R::ObjectSpec, {"Index"})
            .propget(QStringLiteral("ProjectName"), 32, &R::ProjectName, {"Index"})
            .propget(QStringLiteral("CollectionName"), 33, &R::CollectionName, {"Index"})
            .propget(QStringLiteral("ObjectName"), 34, &R::ObjectName, {"Index"})
            .propget(QStringLiteral("SiteName"), 35, &R::SiteName, {"ItemIndex"})
            .method(QStringLiteral("GetSelectedItems"), 36, &R::GetSelectedItems, {"ItemList", "ItemCount"})
            .method(QStringLiteral("InvalidateWorkingSet"), 37, &R::InvalidateWorkingSet)
            .propget(QStringLiteral("Depth"), 38, &R::Depth, {"Index"});
    return table;
}

References::References() = default;

References::~References()
{
    // A list that was never torn down still gives its texts back.
    try {
        Clear();
    } catch (...) {
    }
}

void References::Initialize(com::IDispatch* parent)
{
    zkhandler::guard(kClass, u"Initialize", [&] {
        com::ComPtr<com::IDispatch> dictionary = Utility::SingletonInstance(Utility::Singleton::ValueDictionary);
        com::ComPtr<zkcom::IDictionary> strings;
        if (!dictionary || dictionary->QueryInterface(zkcom::IDictionary::iid(), strings.putVoid()) != com::S_OK ||
            !strings)
            zkhandler::RaiseInvalidState();
        m_strings = strings;
        m_parent = com::ComPtr<com::IDispatch>(parent);
        m_view = kxReferenceViewAll;
        m_showExcluded = false;
        m_sortKeys.clear();
        m_errorCount = 0;
        m_records.clear();
        m_segments.clear();
        m_workingSet.clear();
        m_count = 0;
        m_workingSetValid = true;
    });
}

void References::TearDown()
{
    zkhandler::guard(kClass, u"TearDown", [&] {
        Clear();
        m_parent = nullptr;
    });
}

com::ComPtr<com::IDispatch> References::Parent()
{
    return m_parent;
}

int32_t References::hold(int32_t id)
{
    return id ? m_strings->AddSecondaryReference(id) : 0;
}

void References::release(int32_t id)
{
    if (id && m_strings) m_strings->RemoveReference(id);
}

int32_t References::storeValue(const com::Variant& value, com::VARTYPE type)
{
    if (isIntegerType(type)) return heldNumber(value);
    const QString text = type == com::VT_BSTR ? value.deref().bstrVal() : ExactText(value);
    return m_strings->AddReference(text);
}

void References::releaseValue(int32_t stored, com::VARTYPE type)
{
    if (isTextType(type)) release(stored);
}

template <class T>
void References::grow(std::vector<T>& items, int32_t& capacity)
{
    if (static_cast<int32_t>(items.size()) < capacity) return;
    capacity = static_cast<int32_t>(std::lround(capacity * 1.25 + 64));
    items.reserve(static_cast<size_t>(capacity));
}

void References::Add(const com::Variant& InterfaceName, const com::Variant& ClassName,
                     const com::Variant& PropertyName, const com::Variant& ObjectName, const com::Variant& SegType,
                     int32_t Depth, int32_t MinDepth, const com::Variant& Value, const com::Variant& NewValue,
                     bool IsUpdatable)
{
    zkhandler::guard(kClass, u"Add", [&] {
        if (Depth < 1 || Depth > 15) zkhandler::RaiseInvalidArgument(QStringLiteral("Depth"), com::Variant(Depth));
        std::vector<SiteLevel> levels(static_cast<size_t>(Depth) + 1);
        for (int32_t k = 0; k <= Depth; ++k) {
            SiteLevel& level = levels[static_cast<size_t>(k)];
            level.InterfaceName = arrayEntry(InterfaceName, k, "InterfaceName");
            level.ClassName = arrayEntry(ClassName, k, "ClassName");
            level.PropertyName = arrayEntry(PropertyName, k, "PropertyName");
            level.ObjectName = arrayEntry(ObjectName, k, "ObjectName");
            level.SegType = static_cast<SegTypeConstants>(arrayEntry(SegType, k, "SegType"));
        }
        AddHit(levels.data(), Depth, MinDepth, Value, NewValue, IsUpdatable);
    });
}

void References::AddHit(const SiteLevel* levels, int32_t Depth, int32_t MinDepth, const com::Variant& Value,
                        const com::Variant& NewValue, bool IsUpdatable)
{
    zkhandler::guard(kClass, u"Add", [&] {
        if (!m_strings) zkhandler::RaiseInvalidState();
        // The site must fit the record's four depth bits and the kinds.
        if (Depth < 1 || Depth > 15) zkhandler::RaiseInvalidArgument(QStringLiteral("Depth"), com::Variant(Depth));
        if (MinDepth < 0 || MinDepth > Depth)
            zkhandler::RaiseInvalidArgument(QStringLiteral("MinDepth"), com::Variant(MinDepth));
        for (int32_t k = 0; k <= Depth; ++k)
            if (levels[k].SegType < kxSegType_Min || levels[k].SegType > kxSegType_Max)
                zkhandler::RaiseInvalidArgument(QStringLiteral("SegType"), com::Variant(int(levels[k].SegType)));

        const com::Variant& value = Value.deref();
        const com::Variant& newValue = NewValue.deref();
        const ReferenceStatusConstants status = !IsUpdatable       ? kxReferenceStatusReadonly
                                                : newValue.isNull() ? kxReferenceStatusUnmodified
                                                                    : kxReferenceStatusPending;
        const com::VARTYPE type = value.vt();
        if (status == kxReferenceStatusPending ? newValue.vt() != type : !newValue.isNull())
            zkhandler::RaiseInvalidArgument(QStringLiteral("NewValue"), newValue);
        if (!isIntegerType(type) && !isTextType(type)) zkhandler::RaiseInvalidCaseSelector(com::Variant(int(type)));
        const SiteLevel& leaf = levels[Depth];
        if (leaf.SegType == kxSegTypeIndexed && (leaf.ObjectName < INT16_MIN || leaf.ObjectName > INT16_MAX))
            throw com::vbError(6);

        // Convert both values before anything is kept, so a failure leaves
        // no reference behind.
        const int32_t held = storeValue(value, type);
        int32_t heldNew = 0;
        if (status == kxReferenceStatusPending) {
            try {
                heldNew = storeValue(newValue, type);
            } catch (...) {
                releaseValue(held, type);
                throw;
            }
        }

        // Find the parent: walk up from the last segment to the first level
        // that did not change since the previous hit of this object.
        int32_t d = MinDepth;
        int32_t parent = -1;
        int32_t index = static_cast<int32_t>(m_segments.size()) - 1;
        while (index != -1) {
            const SiteSegment& s = m_segments[static_cast<size_t>(index)];
            if (s.depth() < d) {
                parent = index;
                break;
            }
            if (s.depth() >= 1) {
                index = s.ParentSegment;
            } else if (s.ObjectName == levels[0].ObjectName) {
                parent = index;
                d = 1;
                break;
            } else {
                index = -1;
            }
        }

        // A walk that found no ancestor for a continued object (MinDepth
        // above 0 with nothing to continue) starts the whole chain, root
        // included, so every chain keeps its project.
        if (parent == -1) d = 0;
        for (int32_t k = d; k < Depth; ++k) {
            const SiteLevel& level = levels[k];
            SiteSegment s;
            s.ParentSegment = parent;
            s.InterfaceName = hold(level.InterfaceName);
            s.ClassName = hold(level.ClassName);
            s.PropertyName = hold(level.PropertyName);
            s.Flags = static_cast<uint16_t>(k + 16 * level.SegType);
            if (level.SegType == kxSegTypeNamed)
                s.ObjectName = hold(level.ObjectName);
            else if (level.SegType == kxSegTypeIndexed)
                s.ObjectName = level.ObjectName;
            grow(m_segments, m_segmentCapacity);
            m_segments.push_back(s);
            parent = static_cast<int32_t>(m_segments.size()) - 1;
        }

        ReferenceRecord r;
        r.ParentSegment = parent;
        r.PropertyName = hold(leaf.PropertyName);
        r.Value = held;
        r.NewValue = heldNew;
        r.ElementIndex = leaf.SegType == kxSegTypeIndexed ? static_cast<int16_t>(leaf.ObjectName) : int16_t(-1);
        r.Flags = static_cast<uint16_t>(status + 4 * type);
        grow(m_records, m_recordCapacity);
        m_records.push_back(r);
        if (m_workingSet.capacity() < m_records.capacity()) m_workingSet.reserve(m_records.capacity());

        const int32_t number = static_cast<int32_t>(m_records.size()) - 1;
        m_workingSet.resize(static_cast<size_t>(number));
        m_workingSet.push_back(number);
        m_count = number + 1;
        ++m_statusCounts[status];
    });
}

void References::Clear()
{
    zkhandler::guard(kClass, u"Clear", [&] {
        // Every reference is given back in the order of one release after
        // the other (that order decides which ItemIDs are handed out next),
        // a batch at a time: the library's own dictionary then fetches the
        // entries of a batch ahead.
        if (m_strings) {
            auto* own = dynamic_cast<zkcom::Dictionary*>(m_strings.get());
            constexpr size_t kBatch = 256;
            int32_t batch[kBatch + 8];
            size_t n = 0;
            const auto flush = [&] {
                if (own) {
                    own->RemoveReferences(batch, n);
                } else {
                    for (size_t i = 0; i < n; ++i) m_strings->RemoveReference(batch[i]);
                }
                n = 0;
            };
            const auto give = [&](int32_t id) {
                if (id) batch[n++] = id;
            };
            for (const SiteSegment& s : m_segments) {
                give(s.InterfaceName);
                give(s.ClassName);
                give(s.PropertyName);
                if (s.segType() == kxSegTypeNamed) {
                    give(s.ObjectName);
                    give(s.NewName);
                }
                if (n >= kBatch) flush();
            }
            for (const ReferenceRecord& r : m_records) {
                give(r.PropertyName);
                if (isTextType(r.type())) give(r.Value);
                if (isTextType(r.type())) give(r.NewValue);
                give(r.ErrorText);
                give(r.ValueText);
                give(r.NewValueText);
                give(r.ValueMask);
                give(r.NewValueMask);
                if (n >= kBatch) flush();
            }
            flush();
        }
        m_segments = {};
        m_records = {};
        m_segmentCapacity = m_recordCapacity = 0;
        m_errorCount = 0;
        m_statusCounts = {};
        m_workingSet = {};
        m_count = m_selCount = m_exCount = m_selExCount = 0;
        m_workingSetValid = true;
    });
}

QString References::ExactText(const com::Variant& value)
{
    const com::Variant& v = value.deref();
    switch (v.vt()) {
    case com::VT_R4:
        return shortestText(v.r4Val(), 7, 9);
    case com::VT_R8:
        return shortestText(v.r8Val(), 15, 17);
    case com::VT_DATE: {
        // The date with its time when that reads back exactly, else its day
        // count (a time finer than a second).
        const double d = v.dateVal();
        QString text;
        double back = 0;
        if (com::text::formatDate(d, text) == com::S_OK && com::text::parseDate(text, back) == com::S_OK &&
            back == d)
            return text;
        return shortestText(d, 15, 17);
    }
    default:
        return com::vb::CStr(v);
    }
}

com::Variant References::FromExactText(const QString& text, com::VARTYPE type)
{
    com::text::ParsedNumber number;
    switch (type) {
    case com::VT_DATE: {
        double d = 0;
        if (com::text::parseNumber(text, number) == com::S_OK) return com::Variant::date(number.value);
        if (com::text::parseDate(text, d) != com::S_OK) throw com::vbError(13);
        return com::Variant::date(d);
    }
    case com::VT_R4:
    case com::VT_R8:
        if (com::text::parseNumber(text, number) != com::S_OK) throw com::vbError(13);
        return type == com::VT_R4 ? com::Variant(static_cast<float>(number.value)) : com::Variant(number.value);
    default:
        return com::Variant(text);
    }
}

namespace {

void addReferenceConstants(com::TypeLibBuilder& b)
{
    addConstants(b, "ReferenceStatusConstants", "{550902CD-6D97-4871-B348-C78CAF09E28C}",
        {{"kxReferenceStatus_Min", 0}, {"kxReferenceStatusReadonly", 0}, {"kxReferenceStatusUnmodified", 1},
         {"kxReferenceStatusPending", 2}, {"kxReferenceStatusCompleted", 3}, {"kxReferenceStatus_Max", 3}});
    addConstants(b, "SegTypeConstants", "{89E8836F-7FDE-452C-8CD7-1F3B1ED5531A}",
        {{"kxSegType_Min", 0}, {"kxSegTypeUnindexed", 0}, {"kxSegTypeIndexed", 1}, {"kxSegTypeNamed", 2},
         {"kxSegType_Max", 2}});
    addConstants(b, "ReferenceViewConstants", "{47BED048-BD40-42EF-B7CC-4D87ED6D07D1}",
        {{"kxReferenceView_Min", 0}, {"kxReferenceViewReadonly", 0}, {"kxReferenceViewUnmodified", 1},
         {"kxReferenceViewPending", 2}, {"kxReferenceViewCompleted", 3}, {"kxReferenceViewAll", 4},
         {"kxReferenceView_Max", 4}});
    addConstants(b, "ReferenceKeyConstants", "{F622902E-59DC-4EBF-8F7A-82F3445F5DCF}",
        {{"kxReferenceKey_Min", 0}, {"kxReferenceKeySite", 0}, {"kxReferenceKeyProperty", 1},
         {"kxReferenceKeyValue", 2}, {"kxReferenceKeyNewValue", 3}, {"kxReferenceKeyStatus", 4},
         {"kxReferenceKey_Max", 4}});
}

}  // namespace

KXLIB_CLASS(References, kNotCreatable)
KXLIB_CONSTANTS(References, addReferenceConstants)

}  // namespace kxlib
