#pragma once
// References: the result list of one search as an automation object,
// composed of the parts of its concerns:
//   - ResultList: the model (records, site segments, their texts, counts,
//     view and order);
//   - WorkingSet: the references the view shows, in order, with the counts
//     of their selection and exclusion marks, and the bookmark;
//   - ResultFile: the references section of the search file;
//   - ResultCursor: the navigation to a reference's live component, and
//     reading and writing its value;
//   - ReplacementRun: saving and undoing replacements.
//
// Failure behaviour: members raise com::Error with the context line
// "References.<member>". Add checks its arguments before changing anything:
// a NewValue that does not fit the status raises -32751 naming "NewValue",
// a value of a type the list does not hold -32753 with the type number, a
// number beyond 32 bits the overflow error; no segment or record is left
// behind. Load fails as ResultFile says; SaveReplacements and
// UndoReplacements as ReplacementRun says.
//
// Concurrency and lifetime: the user-interface thread only. The owning
// search holds its References; the list points back to it without holding
// it, and the search lets go of that pointer as it goes (ForgetParent).

#include "ReferencesInterface.h"
#include "ResultFile.h"
#include "ResultList.h"
#include "WorkingSet.h"

#include <basics/Borrowed.h>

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

class ResultCursor;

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
    // The search that owns the list becomes its parent. The list does not
    // hold it (the search holds the list): the search calls ForgetParent as
    // it goes, and Parent answers Nothing from then on. With the parent's
    // Lender a debug build checks each use of the pointer (Borrowed.h).
    void Initialize(com::IDispatch* parent, const Lender* parentLender = nullptr);
    void TearDown();
    void ForgetParent() { m_parent.reset(); }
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
    const std::vector<SiteSegment>& segments() const { return m_list.segments; }
    const std::vector<ReferenceRecord>& records() const { return m_list.records; }
    zkcom::IDictionary* valueDictionary() const { return m_list.strings.get(); }
    int32_t segmentCapacity() const { return m_list.segmentCapacity; }
    int32_t recordCapacity() const { return m_list.recordCapacity; }
    ReferenceViewConstants view() const { return m_list.view; }
    bool showExcluded() const { return m_list.showExcluded; }
    const std::vector<ReferenceKeyConstants>& sortKeys() const { return m_list.sortKeys; }
    bool descending() const { return m_list.descending; }
    bool workingSetValid() const { return m_workingSet.valid(); }
    int32_t reserved() const { return m_list.reserved; }

    // The exact text a Single, Double or Date value is held as, and the
    // value read back from it.
    static QString ExactText(const com::Variant& value) { return ResultList::ExactText(value); }
    static com::Variant FromExactText(const QString& text, com::VARTYPE type)
    {
        return ResultList::FromExactText(text, type);
    }

private:
    // The list's result file.
    ResultFile file();
    friend class ReplacementRun;  // tells the owner of each reference it changed
    friend class WorkingSet;      // its sort reads the value texts
    ResultCursor& cursor();
    // The record at a working-set position, after a rebuild of a stale set.
    ReferenceRecord& at(int32_t index);
    int32_t recordAt(int32_t index);
    const SiteSegment& objectSegment(int32_t record) const;
    void loadValueText(int32_t record, bool isNewValue);
    void notifyReferencesChanged();
    void notifyReferenceChanged();

    Borrowed<com::IDispatch> m_parent{"References::Parent"};  // not held; see Initialize
    ResultList m_list;
    WorkingSet m_workingSet{m_list, *this};
    std::unique_ptr<ResultCursor> m_cursor;
};

}  // namespace kxlib
