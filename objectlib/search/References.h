#pragma once
// References: the result list of one search. Every hit of the search's last
// run is a record naming the value found, its site (a chain of shared site
// segments from the project down to the component that holds the value),
// its status and its replacement value; the list is saved into and read
// from the references section of the search file.
//
// Texts (names, string values, the texts of Single, Double and Date values,
// error texts) are held as ids of the process's value dictionary (the
// ValueDictionary singleton); every id a record or segment holds counts one
// reference there and is given back by Clear. Single, Double and Date values
// are held as texts that convert back to exactly the value found, in the
// runtime's invariant form, so saving, loading and undoing give back the very
// value.
//
// Failure behaviour: members raise com::Error with the context line
// "References.<member>". Add checks its arguments before changing anything:
// a NewValue that does not fit the status raises -32751 naming "NewValue",
// a value of a type the list does not hold -32753 with the type number, a
// number beyond 32 bits the overflow error; no segment or record is left
// behind. Load checks every count and string index against the bytes left
// and the string table before it allocates or reads (error 9) and leaves
// the list empty when it fails.
//
// SaveReplacements and UndoReplacements first have the owning search
// stored as it stands and keep a replace journal beside its file: each
// reference's outcome is recorded (flushed to the disk) before its host
// write, so that a run cut short by a kill loads with those references
// Completed and can be undone (ReplaceJournal.h). They never stop at a reference that
// fails: its outcome becomes its error text. An error they do not expect
// (a script that does not compile, a failing progress sink) ends the run:
// the cursor is closed and the projects deactivated before it is raised;
// statuses and error texts changed so far stay. Objects are in update mode
// only while the cursor stands on them; closing a level puts the object
// back to idle, disposes of the driver object and drops its scanned
// values.
//
// Concurrency and lifetime: the user-interface thread only. The owning
// search and its References hold each other; TearDown breaks the cycle.

#include "ReferencesInterface.h"

#include <support/Dictionary.h>
#include <support/File.h>
#include <support/RecordReader.h>
#include <support/RecordWriter.h>

#include <QStringList>

#include <driverapi/DriverInterfaces.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kxlib {

struct ReferencesCursor;
class ReplaceJournal;

// One step of the path from a project down to the component that holds a
// value; shared by every record of that component.
struct SiteSegment {
    int32_t ParentSegment = -1;
    int32_t InterfaceName = 0;  // string id; 0 for a root
    int32_t ClassName = 0;      // string id; 0 for a root
    int32_t PropertyName = 0;   // string id; at depth 1 the collection name
    int32_t ObjectName = 0;     // Named: string id; Indexed: the index; Unindexed: 0
    int32_t NewName = 0;        // Named: string id of the name after a rename; 0 = unchanged
    uint16_t Flags = 0;

    int depth() const { return Flags & 0x000F; }
    SegTypeConstants segType() const { return static_cast<SegTypeConstants>((Flags >> 4) & 0x3); }
};

// One hit.
struct ReferenceRecord {
    int32_t ParentSegment = -1;
    int32_t PropertyName = 0;  // string id
    int32_t Value = 0;         // the number, or the string id of its text (types 4, 5, 7, 8)
    int32_t NewValue = 0;      // same form; 0 unless Pending or Completed
    int32_t ErrorText = 0;     // string id; 0 = none
    int16_t ElementIndex = -1;
    uint16_t Flags = 0;
    int32_t ValueText = 0;
    int32_t NewValueText = 0;
    int32_t ValueMask = 0;
    int32_t NewValueMask = 0;

    ReferenceStatusConstants status() const { return static_cast<ReferenceStatusConstants>(Flags & 0x3); }
    com::VARTYPE type() const { return static_cast<com::VARTYPE>((Flags >> 2) & 0x1F); }
    bool hasNewValue() const { return (Flags & 0x2) != 0; }
    bool isExcluded() const { return (Flags & kExcluded) != 0; }
    bool isSelected() const { return (Flags & kSelected) != 0; }

    static constexpr uint16_t kStatusMask = 0x0003;
    static constexpr uint16_t kHasElementIndex = 0x0080;  // in the file only
    static constexpr uint16_t kHasErrorText = 0x0100;     // in the file only
    static constexpr uint16_t kExcluded = 0x0200;
    static constexpr uint16_t kSelected = 0x0400;         // never written
};

// One level of a hit's site as the search passes it to Add.
struct SiteLevel {
    int32_t InterfaceName = 0;
    int32_t ClassName = 0;
    int32_t PropertyName = 0;
    int32_t ObjectName = 0;
    SegTypeConstants SegType = kxSegTypeUnindexed;
};

class KXLIB_API References : public com::DispatchObject<References, _References> {
public:
    References();
    ~References() override;

    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // _References
    void ClearSelection() override;
    void SelectAll() override;
    void SetOrder(const com::Variant& KeyList, int16_t KeyCount, bool Descending) override;
    com::Variant Bookmark() override;
    void putBookmark(const com::Variant& value) override;
    void Add(const com::Variant& InterfaceName, const com::Variant& ClassName, const com::Variant& PropertyName,
             const com::Variant& ObjectName, const com::Variant& SegType, int32_t Depth, int32_t MinDepth,
             const com::Variant& Value, const com::Variant& NewValue, bool IsUpdatable) override;
    int32_t Count() override;
    int32_t ErrorCount() override;
    int32_t SelCount() override;
    int32_t ExCount() override;
    int32_t SelExCount() override;
    int32_t StatusCount(ReferenceStatusConstants Status) override;
    ReferenceViewConstants View() override;
    void putView(ReferenceViewConstants value) override;
    void putShowExcluded(bool value) override;
    bool ShowExcluded() override;
    com::ComPtr<com::IDispatch> Parent() override;
    QString PropertyName(int32_t Index) override;
    com::ComPtr<_Property> Property(int32_t Index) override;
    com::Variant GetValueRaw(int32_t Index, com::Variant& Value) override;
    void GetValueFormatted(int32_t Index, QString& Text, QString& Mask) override;
    int32_t VarType(int32_t Index) override;
    com::Variant Value(int32_t Index) override;
    com::Variant NewValue(int32_t Index) override;
    void putNewValue(int32_t Index, const com::Variant& value) override;
    void GetNewValueRaw(int32_t Index, com::Variant& NewValue) override;
    void GetNewValueFormatted(int32_t Index, QString& Text, QString& Mask, bool& SetToNothing) override;
    QString ErrorText(int32_t Index) override;
    bool IsSelected(int32_t Index) override;
    bool IsExcluded(int32_t Index) override;
    void putIsSelected(int32_t Index, bool value) override;
    void putIsExcluded(int32_t Index, bool value) override;
    ReferenceStatusConstants Status(int32_t Index) override;
    QString StatusText(int32_t Index) override;
    void SaveReplacements(bool SelectedOnly, bool IgnoreVerificationErrors,
                          com::ComPtr<_IStatusIndicator>& StatusIndicator) override;
    void UndoReplacements(bool SelectedOnly, bool IgnoreVerificationErrors,
                          com::ComPtr<_IStatusIndicator>& StatusIndicator) override;
    QString ObjectSpec(int32_t Index) override;
    QString ProjectName(int32_t Index) override;
    QString CollectionName(int32_t Index) override;
    QString ObjectName(int32_t Index) override;
    QString SiteName(int32_t ItemIndex) override;
    void GetSelectedItems(com::Variant& ItemList, int32_t& ItemCount) override;
    void InvalidateWorkingSet() override;
    int32_t Depth(int32_t Index) override;

    // Library-internal. Initialize is called once on a new list with the
    // owning search; it takes the process's value dictionary.
    void Initialize(com::IDispatch* parent);
    void TearDown();
    void Clear();
    // The same as the dispatch Add, for the search's own C++ calls: levels
    // holds Depth + 1 entries.
    void AddHit(const SiteLevel* levels, int32_t Depth, int32_t MinDepth, const com::Variant& Value,
                const com::Variant& NewValue, bool IsUpdatable);
    // The references section of a search file: AddToNameSpace puts every
    // text that Save writes into the file's string table; Save writes the
    // section at the file's position; Load reads it with the file's string
    // table (0-based).
    void AddToNameSpace(zkcom::IDictionary* strings);
    void Save(zkcom::IFile* file, zkcom::IDictionary* strings);
    void Load(zkcom::IFile* file, const QStringList& strings);
    // The string table (its count, then each text in text order, letter
    // case counting) and the references section behind it: the bytes that
    // AddToNameSpace into a case-sensitive table, that table and Save
    // write, made without a second look-up of any text.
    void SaveWithStringTable(zkcom::IFile* file);
    // Load with the file's string table already taken into the value
    // dictionary: `held` gives the ItemID of each position, each a live
    // entry the caller holds a reference to for the whole call (the list
    // takes references of its own; the caller keeps and gives back its own).
    void LoadHeld(zkcom::IFile* file, const std::vector<int32_t>& held);
    // LoadHeld from the reader's position (which it leaves after the
    // section), except that a load that succeeds may adopt the caller's
    // references in place of taking its own: `held` then keeps, in position
    // order, the ItemIDs whose references are still the caller's (those of
    // the positions the list does not use), and the caller gives back only
    // these. After a failure `held` is unchanged and the caller holds them
    // all, as after LoadHeld.
    void LoadAdopting(zkcom::RecordReader& in, std::vector<int32_t>& held);
    // Sets (marked text for a string reference) or clears (Null) the new
    // value of the reference at a working-set position. Read-only and
    // Completed references refuse with -32750.
    void SetNewValueRaw(int32_t position, const com::Variant& NewValue);
    // Gives records the statuses a replace journal recorded (by record
    // number, in order); records out of range and Read-only or Unmodified
    // records are passed over. True when a status changed.
    bool ApplyJournal(const std::vector<std::pair<int32_t, ReferenceStatusConstants>>& outcomes);

    // By record and segment number.
    QString GetSiteName(int32_t segment);
    com::ComPtr<_Property> GetProperty(int32_t record);
    int32_t CompareSiteNames(int32_t segmentA, int32_t segmentB);
    com::Variant GetValue(int32_t record);
    com::Variant GetNewValue(int32_t record);

    // The navigation cursor (by record number). SelectItem moves it to the
    // component that holds the record's value, keeping the levels the two
    // share: projects are reset on opening and deactivated on closing,
    // objects are put into `mode` and, on closing, set idle, disposed and
    // their scanned values dropped. -1 closes every level. False when a
    // level could not be opened (the problem is logged); the cursor then
    // stands on the deepest level it could open. ReadValue and WriteValue
    // act on the selected component and property and report failures in
    // errorText (empty on success).
    bool SelectItem(int32_t record, kxdrv::ModeConstants mode);
    void ReadValue(int32_t record, com::Variant& value, QString& errorText);
    void WriteValue(int32_t record, const com::Variant& value, QString& errorText);
    // The depth the cursor stands on (-1: closed).
    int32_t cursorDepth() const;

    // The model, read by the other parts of the result list and by tests.
    const std::vector<SiteSegment>& segments() const { return m_segments; }
    const std::vector<ReferenceRecord>& records() const { return m_records; }
    zkcom::IDictionary* valueDictionary() const { return m_strings.get(); }
    int32_t segmentCapacity() const { return m_segmentCapacity; }
    int32_t recordCapacity() const { return m_recordCapacity; }
    ReferenceViewConstants view() const { return m_view; }
    bool showExcluded() const { return m_showExcluded; }
    const std::vector<ReferenceKeyConstants>& sortKeys() const { return m_sortKeys; }
    bool descending() const { return m_descending; }
    bool workingSetValid() const { return m_workingSetValid; }
    int32_t reserved() const { return m_reserved; }

    // The exact text a Single, Double or Date value is held as, and the
    // value read back from it.
    static QString ExactText(const com::Variant& value);
    static com::Variant FromExactText(const QString& text, com::VARTYPE type);

private:
    // Writes the references section; `position` gives the string table
    // position of a text by its ItemID (0: the empty text).
    void saveSection(zkcom::RecordWriter& out, const std::function<int32_t(int32_t)>& position);
    // Reads the references section, its texts by string table position
    // from `texts` (the sources are in ReferencesFile.cpp).
    template <class Texts>
    void loadSection(zkcom::RecordReader& in, Texts& texts);
    void loadHeld(zkcom::RecordReader& in, const std::vector<int32_t>& held);
    void applyChanges(bool undo, bool selectedOnly, bool ignoreVerificationErrors,
                      _IStatusIndicator* statusIndicator);
    void runPasses(bool undo, bool ignoreVerificationErrors, _IStatusIndicator* statusIndicator,
                   const std::vector<int32_t>& list, ReplaceJournal& journal);
    void trackName(int32_t record, const QString& oldName);
    void reconstitute(_IStatusIndicator* statusIndicator);
    ReferencesCursor& cursor();
    void closeLevel();
    bool openLevel(int32_t depth, int32_t segment, int32_t record, kxdrv::ModeConstants mode);
    com::ComPtr<com::IDispatch> scriptControl();
    void updateWorkingSet();
    void quicksort(int32_t first, int32_t last);
    int32_t compare(int32_t a, int32_t b);
    // The record at a working-set position, after a rebuild of a stale set.
    ReferenceRecord& at(int32_t index);
    int32_t recordAt(int32_t index);
    const SiteSegment& objectSegment(int32_t record) const;
    void loadValueText(int32_t record, bool isNewValue);
    com::Variant typedValue(int32_t held, com::VARTYPE type);
    void notifyReferencesChanged();
    void notifyReferenceChanged();
    void release(int32_t id);
    int32_t hold(int32_t id);
    int32_t storeValue(const com::Variant& value, com::VARTYPE type);
    void releaseValue(int32_t stored, com::VARTYPE type);
    template <class T>
    void grow(std::vector<T>& items, int32_t& capacity);

    com::ComPtr<com::IDispatch> m_parent;
    com::ComPtr<zkcom::IDictionary> m_strings;

    std::vector<SiteSegment> m_segments;
    int32_t m_segmentCapacity = 0;
    std::vector<ReferenceRecord> m_records;
    int32_t m_recordCapacity = 0;
    std::array<int32_t, 4> m_statusCounts{};
    int32_t m_errorCount = 0;
    int32_t m_reserved = 0;

    ReferenceViewConstants m_view = kxReferenceViewAll;
    bool m_showExcluded = false;
    std::vector<ReferenceKeyConstants> m_sortKeys;
    bool m_descending = false;
    std::vector<int32_t> m_workingSet;
    int32_t m_count = 0;
    bool m_workingSetValid = true;
    int32_t m_selCount = 0;
    int32_t m_exCount = 0;
    int32_t m_selExCount = 0;
    com::Variant m_bookmark = com::Variant::null();
    std::unique_ptr<ReferencesCursor> m_cursor;
};

}  // namespace kxlib
