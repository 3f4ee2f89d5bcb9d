/*
 * Adds hits to a search's result list and passes navigation, replacing and file work on to helper
 * objects that share the one m_list. A hit comes in through Add, which unpacks parallel arrays, or
 * straight through AddHit, which stores its values, reuses the site segments it has in common with
 * earlier hits, appends the others as a chain of parent indices and ends with a record pointing at
 * the last segment. Initialize must come first, because it fetches the dictionary AddHit needs.
 * Clear empties model and working set together; TearDown and the destructor both go through it.
 * The dispatch table, ids and constants describe the list to automation clients.
 */
#include "References.h"

#include "ResultCursor.h"
#include "ReplacementRun.h"
#include "ResultFile.h"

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

// Reads element i of an array argument as a 32-bit integer.
int32_t arrayEntry(const com::Variant& array, int32_t i, const char* name)
{
    // The caller may pass the array by reference, so the variant is dereferenced before its type
    // is tested.
    const com::Variant& a = array.deref();
    if (!a.isArray()) zkhandler::RaiseInvalidArgument(QString::fromLatin1(name), a);
    const auto sa = a.arrayVal();
    // i is the array's own subscript, not an offset from its lower bound: an array dimensioned 1
    // To 3 fails at i = 0 with error 9 (subscript out of range), as does one with two dimensions.
    if (sa->dims() != 1 || i < sa->lbound() || i > sa->ubound()) throw com::vbError(9);
    return sa->at({i}).converted(com::VT_I4).i4Val();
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
    // Built once, on the first call, and shared by all lists. Clients that bound early have the
    // ids compiled in, so a new member needs an unused id and existing ones must keep theirs. An
    // indexed property's let names the assigned value RHS, after the index.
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

// Constructor and destructor are defined here because the header only forward-declares
// ResultCursor, and the unique_ptr member needs the complete type to destroy it.
References::References() = default;

References::~References()
{
    // A list that was never torn down still gives its texts back.
    try {
        // An exception leaving a destructor would end the process, so a failure to clear is
        // dropped here.
        Clear();
    } catch (...) {
    }
}

void References::Initialize(com::IDispatch* parent, const Lender* parentLender)
{
    zkhandler::guard(kClass, u"Initialize", [&] {
        com::ComPtr<com::IDispatch> dictionary = Utility::SingletonInstance(Utility::Singleton::ValueDictionary);
        com::ComPtr<zkcom::IDictionary> strings;
        if (!dictionary || dictionary->QueryInterface(zkcom::IDictionary::iid(), strings.putVoid()) != com::S_OK ||
            !strings)
            zkhandler::RaiseInvalidState();
        // Nothing in the list changes until the dictionary has been obtained, so a failed
        // Initialize leaves a new list without strings, and AddHit goes on refusing hits.
        m_list.strings = strings;
        m_parent.reset(parent, parentLender);
        m_list.view = kxReferenceViewAll;
        m_list.showExcluded = false;
        m_list.sortKeys.clear();
        m_list.errorCount = 0;
        // These clears only empty the vectors; they do not go through ClearEntries. That suits a
        // new list, but one that already has entries needs Clear instead.
        m_list.records.clear();
        m_list.segments.clear();
        m_workingSet.clear();
    });
}

void References::TearDown()
{
    zkhandler::guard(kClass, u"TearDown", [&] {
        Clear();
        m_parent.reset();
    });
}

com::ComPtr<com::IDispatch> References::Parent()
{
    return com::ComPtr<com::IDispatch>(m_parent.get());
}

void References::Add(const com::Variant& InterfaceName, const com::Variant& ClassName,
                     const com::Variant& PropertyName, const com::Variant& ObjectName, const com::Variant& SegType,
                     int32_t Depth, int32_t MinDepth, const com::Variant& Value, const com::Variant& NewValue,
                     bool IsUpdatable)
{
    zkhandler::guard(kClass, u"Add", [&] {
        // AddHit checks Depth too, but here the check must come before the vector is sized: a
        // Depth of -2 cast to size_t would ask for an enormous allocation.
        if (Depth < 1 || Depth > ResultList::kMaxDepth)
            zkhandler::RaiseInvalidArgument(QStringLiteral("Depth"), com::Variant(Depth));
        // Level 0 is the root and level Depth the leaf, so Depth 3 reads subscripts 0 to 3 of each
        // of the five arrays.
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
    // Reports under the name Add, so a failure reads the same whether the hit came through
    // automation or from C++.
    zkhandler::guard(kClass, u"Add", [&] {
        if (!m_list.strings) zkhandler::RaiseInvalidState();
        // The site must fit the record's four depth bits and the kinds.
        if (Depth < 1 || Depth > ResultList::kMaxDepth)
            zkhandler::RaiseInvalidArgument(QStringLiteral("Depth"), com::Variant(Depth));
        // MinDepth is the first level that differs from the previous hit. It may equal Depth: then
        // only the leaf is new, and the record can join an existing segment without adding one.
        if (MinDepth < 0 || MinDepth > Depth)
            zkhandler::RaiseInvalidArgument(QStringLiteral("MinDepth"), com::Variant(MinDepth));
        for (int32_t k = 0; k <= Depth; ++k)
            if (levels[k].SegType < kxSegType_Min || levels[k].SegType > kxSegType_Max)
                zkhandler::RaiseInvalidArgument(QStringLiteral("SegType"), com::Variant(int(levels[k].SegType)));

        const com::Variant& value = Value.deref();
        const com::Variant& newValue = NewValue.deref();
        // Read-only takes precedence: a hit that cannot be updated never becomes Pending, whatever
        // NewValue holds. Otherwise a Null NewValue means no replacement is planned.
        const ReferenceStatusConstants status = !IsUpdatable       ? kxReferenceStatusReadonly
                                                : newValue.isNull() ? kxReferenceStatusUnmodified
                                                                    : kxReferenceStatusPending;
        const com::VARTYPE type = value.vt();
        // A pending replacement must have exactly the type of the value, with no conversion: a
        // Long value with a Double replacement is refused. For the other statuses NewValue must be
        // Null, which catches a replacement given for a read-only hit.
        if (status == kxReferenceStatusPending ? newValue.vt() != type : !newValue.isNull())
            zkhandler::RaiseInvalidArgument(QStringLiteral("NewValue"), newValue);
        if (!ResultList::IsNumberType(type) && !ResultList::IsTextType(type))
            zkhandler::RaiseInvalidCaseSelector(com::Variant(int(type)));
        const SiteLevel& leaf = levels[Depth];
        // The record keeps an indexed leaf in 16 bits, so index 40000 raises error 6 (overflow)
        // rather than wrapping. Indexes on the levels above stay 32-bit in their segments and need
        // no such check.
        if (leaf.SegType == kxSegTypeIndexed && (leaf.ObjectName < INT16_MIN || leaf.ObjectName > INT16_MAX))
            throw com::vbError(6);

        // Convert both values before anything is kept, so a failure leaves
        // no reference behind.
        const int32_t held = m_list.StoreValue(value, type);
        int32_t heldNew = 0;
        if (status == kxReferenceStatusPending) {
            try {
                heldNew = m_list.StoreValue(newValue, type);
            } catch (...) {
                // The first value is already stored but no record owns it yet, so it must be given
                // back here or it would stay held for good.
                m_list.ReleaseValue(held, type);
                throw;
            }
        }

        // Find the parent: walk up from the last segment to the first level
        // that did not change since the previous hit of this object.
        int32_t d = MinDepth;
        // Example: the last segments are 0 (depth 0), 1 (depth 1, parent 0) and 2 (depth 2, parent
        // 1). A hit with MinDepth 2 and Depth 3 starts at 2, which is not above depth 2, moves to
        // 1 and takes it as parent; one new segment for level 2 follows.
        int32_t parent = -1;
        int32_t index = static_cast<int32_t>(m_list.segments.size()) - 1;
        while (index != -1) {
            const SiteSegment& s = m_list.segments[static_cast<size_t>(index)];
            if (s.depth() < d) {
                parent = index;
                break;
            }
            if (s.depth() >= 1) {
                index = s.ParentSegment;
            } else if (s.ObjectName == levels[0].ObjectName) {
                // Reached only with MinDepth 0, since a root is above any greater MinDepth and was
                // taken by the first test. A new object in the same project shares the existing
                // root, and the chain starts at level 1.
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
        // Stops before Depth: the leaf gets no segment, as its property name and index go into the
        // record itself.
        for (int32_t k = d; k < Depth; ++k) {
            const SiteLevel& level = levels[k];
            SiteSegment s;
            s.ParentSegment = parent;
            s.InterfaceName = m_list.Hold(level.InterfaceName);
            s.ClassName = m_list.Hold(level.ClassName);
            s.PropertyName = m_list.Hold(level.PropertyName);
            // Depth sits in the low four bits and the kind above them: level 2 with kind 1 gives 2
            // + 16 = 18.
            s.Flags = static_cast<uint16_t>(k + 16 * level.SegType);
            // ObjectName has two meanings: for a named level a dictionary id, which has to be
            // held, and for an indexed level the plain index, which must not be. Other kinds keep
            // the segment's default.
            if (level.SegType == kxSegTypeNamed)
                s.ObjectName = m_list.Hold(level.ObjectName);
            else if (level.SegType == kxSegTypeIndexed)
                s.ObjectName = level.ObjectName;
            ResultList::Grow(m_list.segments, m_list.segmentCapacity);
            m_list.segments.push_back(s);
            parent = static_cast<int32_t>(m_list.segments.size()) - 1;
        }

        ReferenceRecord r;
        r.ParentSegment = parent;
        r.PropertyName = m_list.Hold(leaf.PropertyName);
        // The record takes over what StoreValue returned, so unlike the property name these are
        // not held a second time.
        r.Value = held;
        r.NewValue = heldNew;
        // -1 marks a leaf that is not indexed.
        r.ElementIndex = leaf.SegType == kxSegTypeIndexed ? static_cast<int16_t>(leaf.ObjectName) : int16_t(-1);
        // The status takes the low two bits and the variant type the rest: a Long (type 3) gives
        // 12 plus the status.
        r.Flags = static_cast<uint16_t>(status + 4 * type);
        ResultList::Grow(m_list.records, m_list.recordCapacity);
        m_list.records.push_back(r);
        // Must follow the push_back, because the working set is told the new record's number,
        // which is the last position in the vector.
        m_workingSet.showAdded(static_cast<int32_t>(m_list.records.size()) - 1);
        ++m_list.statusCounts[status];
    });
}

ResultCursor& References::cursor()
{
    // Made on first use and then kept, so the levels one SelectItem opens are still open for the
    // next call and for ReadValue and WriteValue. It refers to m_list and to this object, and must
    // not outlive either.
    if (!m_cursor) m_cursor = std::make_unique<ResultCursor>(m_list, *this);
    return *m_cursor;
}

int32_t References::cursorDepth() const
{
    // Answers -1 without creating a cursor, so asking for the depth has no side effect.
    return m_cursor ? m_cursor->depth : -1;
}

bool References::SelectItem(int32_t record, kxdrv::ModeConstants mode) { return cursor().SelectItem(record, mode); }

void References::ReadValue(int32_t record, com::Variant& value, QString& errorText)
{
    cursor().ReadValue(record, value, errorText);
}

void References::WriteValue(int32_t record, const com::Variant& value, QString& errorText)
{
    cursor().WriteValue(record, value, errorText);
}

void References::SaveReplacements(bool SelectedOnly, bool IgnoreVerificationErrors,
                                  com::ComPtr<_IStatusIndicator>& StatusIndicator)
{
    zkhandler::guard(kClass, u"SaveReplacements", [&] {
        // Has to be a named local: it stays in force until the run has finished or thrown, whereas
        // an unnamed temporary would end with this statement.
        auto suppressor = zkhandler::SuppressAlerts();
        ReplacementRun(*this, m_list, cursor())
            .Apply(false, SelectedOnly, IgnoreVerificationErrors, StatusIndicator.get());
    });
}

void References::UndoReplacements(bool SelectedOnly, bool IgnoreVerificationErrors,
                                  com::ComPtr<_IStatusIndicator>& StatusIndicator)
{
    zkhandler::guard(kClass, u"UndoReplacements", [&] {
        auto suppressor = zkhandler::SuppressAlerts();
        // The same run as SaveReplacements; the first argument, true here and false there, selects
        // undoing.
        ReplacementRun(*this, m_list, cursor())
            .Apply(true, SelectedOnly, IgnoreVerificationErrors, StatusIndicator.get());
    });
}

ResultFile References::file()
{
    // A new ResultFile is made for each call. The two callbacks let it empty the list or drop the
    // selection without access to the working set; they capture this, so the object must not be
    // kept beyond the list's life.
    return ResultFile(m_list, [this] { Clear(); }, [this] { m_workingSet.forgetSelection(); });
}

void References::AddToNameSpace(zkcom::IDictionary* strings) { file().AddToNameSpace(strings); }

// The parameter named file hides the member function, hence this-> here and in the methods below
// that have such a parameter.
void References::Save(zkcom::IFile* file, zkcom::IDictionary* strings) { this->file().Save(file, strings); }

void References::SaveWithStringTable(zkcom::IFile* file) { this->file().SaveWithStringTable(file); }

void References::Load(zkcom::IFile* file, const QStringList& strings) { this->file().Load(file, strings); }

void References::LoadHeld(zkcom::IFile* file, const std::vector<int32_t>& held) { this->file().LoadHeld(file, held); }

void References::LoadAdopting(zkcom::RecordReader& in, std::vector<int32_t>& held) { file().LoadAdopting(in, held); }

void References::Clear()
{
    zkhandler::guard(kClass, u"Clear", [&] {
        // Both go together: the working set refers to references by record number, and those
        // numbers would point at nothing once the records are gone.
        m_list.ClearEntries();
        m_workingSet.clear();
    });
}

namespace {

void addReferenceConstants(com::TypeLibBuilder& b)
{
    // The value-initialised enum passes only its type, from which the name is found. The rows come
    // from the constant list macros, so values are not repeated here.
    addConstants(b, automationTypeName(ReferenceStatusConstants{}), "{550902CD-6D97-4871-B348-C78CAF09E28C}",
                 {KX_REFERENCE_STATUS_CONSTANTS(KXLIB_ENUM_ROW)});
    addConstants(b, automationTypeName(SegTypeConstants{}), "{89E8836F-7FDE-452C-8CD7-1F3B1ED5531A}",
                 {KX_SEG_TYPE_CONSTANTS(KXLIB_ENUM_ROW)});
    addConstants(b, automationTypeName(ReferenceViewConstants{}), "{47BED048-BD40-42EF-B7CC-4D87ED6D07D1}",
                 {KX_REFERENCE_VIEW_CONSTANTS(KXLIB_ENUM_ROW)});
    addConstants(b, automationTypeName(ReferenceKeyConstants{}), "{F622902E-59DC-4EBF-8F7A-82F3445F5DCF}",
                 {KX_REFERENCE_KEY_CONSTANTS(KXLIB_ENUM_ROW)});
}

}  // namespace

// Clients cannot create a list by its class id. One is of use only after Initialize, which the
// dispatch table does not offer, so it has to be made and set up from C++.
KXLIB_CLASS(References, kNotCreatable)
KXLIB_CONSTANTS(References, addReferenceConstants)

}  // namespace kxlib
