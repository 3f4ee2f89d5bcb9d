#pragma once
// SubstitutionList: an ordered list of find/replace pairs, the unit of work
// of multiple find and multiple replace. A stored list lives in one file
// "<Name>.kxsl" of the data store's folder "Substitution Lists"; its header
// (the pair count) is read when the lists are listed, the pairs on first
// use. An unnamed list lives in memory only (the search's single pair).
//
// Texts are interned in the process's value dictionary; every id a pair
// holds carries one reference that the list gives back when it drops or
// replaces the pair, at Clear, and when the list dies.
//
// Failure behaviour: members promote errors with the context line
// "SubstitutionList.<member>". A missing file, a file of another type or
// format is no error: Load logs the problem and the member goes on with
// what is in memory. Counts and indices read from a file are checked
// against the bytes left and the string table before anything is allocated
// (error 9). A pair index outside the pairs, or repeated in an index list,
// raises 9 before anything changes. A stored list whose pairs did not load
// refuses pair changes and a dirty Save with -32750.
//
// Concurrency: the user-interface thread only.

#include <Kxlib.h>
#include <IPropertySheet.h>
#include <documents/Documents.h>
#include <documents/ObjectTypes.h>
#include <documents/StoredDocument.h>

#include <support/Dictionary.h>
#include <support/File.h>

#include <functional>
#include <vector>

namespace kxlib {

// The editor window of a list as the list drives it; the windows state the
// factory that makes one (SubstitutionList::EditorSlot).
struct ISubstitutionListEditor : Utility::IDocumentEditor {
    virtual void Interact(struct _SubstitutionList* list, int32_t hWndParent) = 0;
};
using SubstitutionListEditorFactory = std::function<std::unique_ptr<ISubstitutionListEditor>()>;

struct _SubstitutionList : com::IDispatch {
    static const com::IID& iid();
    virtual void putIsDirty(bool value) = 0;
    virtual bool IsDirty() = 0;
    virtual QString Path() = 0;
    virtual void putName(const QString& value) = 0;
    virtual QString Name() = 0;
    virtual QString Description() = 0;
    virtual bool IsUpdatable() = 0;
    virtual bool IsVisible() = 0;
    virtual int32_t Size() = 0;
    virtual com::Date CreationTime() = 0;
    virtual com::Date ModificationTime() = 0;
    virtual QString Format() = 0;
    virtual int32_t Checksum() = 0;
    virtual bool Unload(UnloadSaveConstants Save) = 0;
    virtual void Add(QString& FindWhat, QString& ReplaceWith) = 0;
    virtual void Remove(int32_t Index) = 0;
    virtual void Clear() = 0;
    virtual int32_t Count() = 0;
    virtual QString Copy(const com::Variant& IndexList, int32_t Count) = 0;
    virtual QString Cut(const com::Variant& IndexList, int32_t Count) = 0;
    virtual void Paste(int32_t Index, const com::Variant& SubstitutionList, int32_t ValueCount,
                       const com::Variant& RowOffset, int32_t RowCount) = 0;
    virtual QString FindWhat(int32_t Index) = 0;
    virtual void putFindWhat(int32_t Index, QString& value) = 0;
    virtual QString ReplaceWith(int32_t Index) = 0;
    virtual void putReplaceWith(int32_t Index, QString& value) = 0;
    virtual void Save() = 0;
    virtual bool IsNew() = 0;
    virtual com::ComPtr<com::IDispatch> CreateReport() = 0;
    virtual void Interact(int32_t hWndParent) = 0;
};

class KXLIB_API SubstitutionList : public com::DispatchObject<SubstitutionList, _SubstitutionList, IPropertySheet>,
                                   public IDocument,
                                   private Utility::StoredDocumentContent {
public:
    SubstitutionList();
    ~SubstitutionList() override;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    static const com::InterfaceDescription& extraTable() { return PropertySheetContractTable(); }

    // Library-internal: a new stored list, written at once (the name must
    // be an identifier), or one attached to its existing file with its
    // header read (False when the file cannot be read as a list).
    void InitializeNew(const QString& Name);
    bool InitializeExisting(const QString& Name);
    void TearDown();

    // _SubstitutionList
    void putIsDirty(bool value) override;
    bool IsDirty() override;
    QString Path() override;
    void putName(const QString& value) override;
    QString Name() override;
    QString Description() override;
    bool IsUpdatable() override;
    bool IsVisible() override;
    int32_t Size() override;
    com::Date CreationTime() override;
    com::Date ModificationTime() override;
    QString Format() override;
    int32_t Checksum() override;
    bool Unload(UnloadSaveConstants Save) override;
    void Add(QString& FindWhat, QString& ReplaceWith) override;
    void Remove(int32_t Index) override;
    void Clear() override;
    int32_t Count() override;
    QString Copy(const com::Variant& IndexList, int32_t Count) override;
    QString Cut(const com::Variant& IndexList, int32_t Count) override;
    void Paste(int32_t Index, const com::Variant& SubstitutionList, int32_t ValueCount,
               const com::Variant& RowOffset, int32_t RowCount) override;
    QString FindWhat(int32_t Index) override;
    void putFindWhat(int32_t Index, QString& value) override;
    QString ReplaceWith(int32_t Index) override;
    void putReplaceWith(int32_t Index, QString& value) override;
    void Save() override;
    bool IsNew() override;
    com::ComPtr<com::IDispatch> CreateReport() override;
    void Interact(int32_t hWndParent) override;

    // IPropertySheet
    void Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties) override;
    void GetValue(const QString& PropertyName, com::Variant& Value) override;
    void InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value) override;
    void SetValue(const QString& PropertyName, com::Variant Value, QString& ErrMsg) override;

    // IDocument
    bool Unload(int32_t save) override { return Unload(static_cast<UnloadSaveConstants>(save)); }

    // Adds a pair in C++ (the search's single pair of an unnamed list).
    void AddPair(const QString& findWhat, const QString& replaceWith);
    bool isDataLoaded() const { return m_document.isDataLoaded(); }

    // The slot of the workspace's service root that holds the editor's
    // factory (the windows state it); none: Interact raises -32750.
    struct EditorSlot {
        using Value = SubstitutionListEditorFactory;
    };
    // The slot that holds the report's factory (the reports state it);
    // none: CreateReport raises -32750.
    struct ReportSlot {
        using Value = std::function<com::ComPtr<com::IDispatch>(_SubstitutionList* list)>;
    };

private:
    struct Pair {
        int32_t FindID = 0;
        int32_t ReplaceID = 0;
    };
    // StoredDocumentContent: the header flags and the pair count, then the
    // string table and the pairs as indices into it.
    void readHeader(zkcom::File& file) override;
    void readData(zkcom::File& file) override;
    void writeHeader(zkcom::File& file) override;
    void writeData(zkcom::File& file) override;
    bool nameInUse(const QString& name) override;
    void updateKey(const QString& oldName, const QString& newName) override;
    void unloaded() override { Clear(); }

    bool load(bool headerOnly) { return m_document.load(headerOnly); }
    void requireData();
    void checkIndex(int32_t index) const;
    std::vector<int32_t> indexList(const com::Variant& list, int32_t count) const;
    QString row(const Pair& pair);
    void releasePair(const Pair& pair);

    Utility::StoredDocument m_document;
    int32_t m_headerFlags = 0;
    std::vector<Pair> m_pairs;  // slots 0..Count-1 in use
    int32_t m_count = 0;
    com::ComPtr<zkcom::IDictionary> m_strings;
};

}  // namespace kxlib
