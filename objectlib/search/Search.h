#pragma once
// Search: the search document of the workspace. One named search with its
// criteria (Criteria, edited for the next run), the criteria that produced
// its current results (OrigCriteria), the statistics of its last run and
// its result list (References). Its file ("<Name>.kxs" in the data store's
// folder "Searches") has a header section (criteria, flags, statistics),
// read when the workspace lists the searches, and a data section (the
// result list), read when the list is first needed.
//
// Execute runs the search: it walks every project, collection and object
// that the criteria's object filter selects, hands each object to its
// per-object step and keeps the run's statistics; OnProgress lets the user
// interface process its pending events without charging the time to the
// run.
//
// The replace journal beside the file (ReplaceJournal.h) is folded into
// the result list when the data section is read, when it belongs to the
// stored version read (the list is then dirty); a save removes it.
//
// Failure behaviour: members promote errors with the context line
// "Search.<member>". A missing file, a file of another type or format is
// logged (prbVerifyFileExists, prbVerifyFileType, prbVerifyFileFormat) and
// the getters answer what is in memory. Counts and string indices read from
// a file are checked before anything is allocated (error 9). A save that
// fails leaves the previous file and the dirty flags. A run that meets an
// error ends with IsExecuting false, every project deactivated and the
// error raised; a run started while another run of the same search is in
// progress raises -32750.
//
// Concurrency: the user-interface thread only; a progress sink may pump
// events during a run, so live statistics can be read then.
//
// Lifetime: owned by Searches. The search holds its two criteria and its
// result list; they point back to it without holding it (through its
// Lender, checked in debug builds) and the search clears those pointers as
// it goes.

#include "ReferencesInterface.h"
#include "SearchRun.h"
#include "SearchSpec.h"

#include <Kxlib.h>
#include <IPropertySheet.h>
#include <documents/Documents.h>
#include <documents/ObjectTypes.h>

#include <com/DispatchObject.h>
#include <support/File.h>

#include <functional>
#include <memory>

namespace kxlib {

class BooleanMatcher;
class NumericMatcher;
class Object;
class PropertyFilter;
class References;
class StringMatcher;
struct _IStatusIndicator;
struct _Search;

// The search window as the search drives it; the windows state the factory
// that makes one (Search::WindowSlot).
struct ISearchWindow {
    virtual ~ISearchWindow() = default;
    virtual void Interact(_Search* search, bool isNewObject, int32_t hWndParent) = 0;
    virtual void UpdateForm() = 0;
    virtual bool CommitChanges() = 0;
    virtual bool UnloadForm(int32_t Save) = 0;
    virtual bool IsMinimized() = 0;
    virtual void Restore() = 0;
    virtual void SetFocus() = 0;
};
using SearchWindowFactory = std::function<std::unique_ptr<ISearchWindow>()>;
// Builds the report of a search (its criteria and results).
using SearchReportFactory = std::function<com::ComPtr<com::IDispatch>(_Search* search)>;
// The per-object step of a run (SearchObject unless a test puts
// another in its place).
using SearchObjectStep =
    std::function<void(Object* object, ISearchRun* search, PropertyFilter* propertyFilter, StringMatcher* stringMatcher,
                       NumericMatcher* numericMatcher, BooleanMatcher* booleanMatcher, bool includeReadOnly,
                       int32_t& propertyCount, int32_t& cachedPropertyCount)>;

struct _Search : com::IDispatch {
    static const com::IID& iid();
    virtual void putIsDirty(bool value) = 0;
    virtual bool IsDirty() = 0;
    virtual QString Path() = 0;
    virtual void putName(const QString& value) = 0;
    virtual QString Name() = 0;
    virtual bool IsUpdatable() = 0;
    virtual bool IsVisible() = 0;
    virtual int32_t Size() = 0;
    virtual com::Date CreationTime() = 0;
    virtual com::Date ModificationTime() = 0;
    virtual QString Format() = 0;
    virtual int32_t Checksum() = 0;
    virtual bool Unload(UnloadSaveConstants Save) = 0;
    virtual void ClearResults() = 0;
    virtual com::Date StartingTime() = 0;
    virtual com::Date EndingTime() = 0;
    virtual int32_t ElapsedTime() = 0;
    virtual int32_t ObjectCount() = 0;
    virtual int32_t PropertyCount() = 0;
    virtual int32_t CachedPropertyCount() = 0;
    virtual int32_t ReferenceCount() = 0;
    virtual bool WasCompleted() = 0;
    // StatusIndicator: an _IStatusIndicator, or left out.
    virtual void Execute(const com::Variant& StatusIndicator) = 0;
    virtual com::ComPtr<_References> dispReferences() = 0;
    virtual bool IsExecuting() = 0;
    virtual void Save() = 0;
    virtual bool IsNew() = 0;
    virtual com::ComPtr<_SearchSpec> dispCriteria() = 0;
    virtual com::ComPtr<_SearchSpec> dispOrigCriteria() = 0;
    virtual void OnProgress(bool& Cancel) = 0;
    virtual com::ComPtr<com::IDispatch> CreateReport() = 0;
    virtual void Interact(int32_t hWndParent) = 0;
};

class KXLIB_API Search
    : public com::DispatchObject<Search, _Search, IPropertySheet, ISearchSpecOwner, IReferencesOwner, ISearchRun>,
      public IDocument {
public:
    using DualInterface = _Search;
    Search();
    ~Search() override;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    static const com::InterfaceDescription& extraTable() { return PropertySheetContractTable(); }

    // Library-internal: a new search named Name (an identifier, else
    // -32751), with the criteria of the user's options, written at once; or
    // one attached to its existing file with its header read (False when
    // the file cannot be read as a search).
    void InitializeNew(const QString& Name);
    bool InitializeExisting(const QString& Name);
    void TearDown();
    // What points back to the search without holding it watches this.
    const Lender& lender() const { return m_lender; }

    // _Search
    void putIsDirty(bool value) override;
    bool IsDirty() override;
    QString Path() override;
    void putName(const QString& value) override;
    QString Name() override;
    bool IsUpdatable() override;
    bool IsVisible() override;
    int32_t Size() override;
    com::Date CreationTime() override;
    com::Date ModificationTime() override;
    QString Format() override;
    int32_t Checksum() override;
    bool Unload(UnloadSaveConstants Save) override;
    void ClearResults() override;
    com::Date StartingTime() override;
    com::Date EndingTime() override;
    int32_t ElapsedTime() override;
    int32_t ObjectCount() override;
    int32_t PropertyCount() override;
    int32_t CachedPropertyCount() override;
    int32_t ReferenceCount() override;
    bool WasCompleted() override;
    void Execute(const com::Variant& StatusIndicator) override;
    com::ComPtr<_References> dispReferences() override;
    bool IsExecuting() override { return m_isExecuting; }
    void Save() override;
    bool IsNew() override { return m_isNew; }
    com::ComPtr<_SearchSpec> dispCriteria() override;
    com::ComPtr<_SearchSpec> dispOrigCriteria() override;
    void OnProgress(bool& Cancel) override;
    com::ComPtr<com::IDispatch> CreateReport() override;
    void Interact(int32_t hWndParent) override;

    // C++ forms: the run with a sink (none: no progress, no cancel) and
    // the typed members.
    void ExecuteWith(_IStatusIndicator* sink);
    com::ComPtr<References> GetReferences();
    com::ComPtr<SearchSpec> GetCriteria();
    // Null while the search never ran.
    com::ComPtr<SearchSpec> GetOrigCriteria();

    // IPropertySheet
    void Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties) override;
    void GetValue(const QString& PropertyName, com::Variant& Value) override;
    void InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value) override;
    void SetValue(const QString& PropertyName, com::Variant Value, QString& ErrMsg) override;

    // ISearchSpecOwner, IReferencesOwner
    void OnSearchSpecChanged() override;
    void OnReferencesChanged() override;
    void OnReferenceChanged() override;
    QString ReconstitutionObjectFilter() override;
    bool BeginReplaceJournal(QString& path, QString& stamp) override;

    // ISearchRun
    References* RunReferences() override;
    SearchSpec* RunCriteria() override;
    int32_t RunRefreshLevel() override;
    SearchDefinitions* RunDefinitions() override;
    SearchRunHeld* RunHeld() override;

    // IDocument
    bool Unload(int32_t save) override { return Unload(static_cast<UnloadSaveConstants>(save)); }

    bool isHeaderLoaded() const { return m_isHeaderLoaded; }
    bool isDataLoaded() const { return m_isDataLoaded; }

    // The slots of the workspace's service root: the window's factory,
    // stated by the windows (none: Interact raises -32750), the report's,
    // stated by the reports (none: CreateReport raises -32750), and a
    // test's own per-object step (none: SearchObject).
    struct WindowSlot {
        using Value = SearchWindowFactory;
    };
    struct ReportSlot {
        using Value = SearchReportFactory;
    };
    struct ObjectStepSlot {
        using Value = SearchObjectStep;
    };

private:
    // SearchFile.cpp
    bool load(bool headerOnly);
    void saveHeader();
    void loadHeader();
    void saveData();
    void loadData();
    void foldReplaceJournal();
    // SearchExecute.cpp
    void execute(_IStatusIndicator* sink);
    friend class SearchRunner;

    void ensureHeader();
    // A torn-down search has no criteria and no result list: what needs
    // them raises -32750.
    bool isLive() const { return m_criteria && m_origCriteria && m_references; }
    void refreshSheet();
    void updateWindow();
    void notifyChanged(const QString& oldName, const QString& newName);
    bool sheetLocked();
    void newReferences();

    Lender m_lender;  // first: it goes last
    QString m_name;
    com::ComPtr<zkcom::File> m_file;
    com::ComPtr<_ObjectType> m_objectType;
    std::unique_ptr<ISearchWindow> m_window;
    bool m_isNew = false;
    bool m_isHeaderLoaded = false;
    bool m_isHeaderDirty = false;
    bool m_isDataLoaded = false;
    bool m_isDataDirty = false;
    int32_t m_headerFlags = 0;
    double m_startingTime = 0;
    double m_endingTime = 0;
    int32_t m_elapsedTime = 0;
    int32_t m_objectCount = 0;
    int32_t m_propertyCount = 0;
    int32_t m_cachedPropertyCount = 0;
    int32_t m_referenceCount = 0;
    int64_t m_startTick = 0;
    int64_t m_callbackTime = 0;
    int32_t m_runRefreshLevel = 0;  // the interface refresh level as the run started
    std::unique_ptr<SearchDefinitions> m_runDefinitions;  // during a run: the definitions it found
    SearchRunHeld m_runHeld;  // during a run: the singletons its objects' steps use
    bool m_isExecuting = false;
    com::ComPtr<SearchSpec> m_criteria;
    com::ComPtr<SearchSpec> m_origCriteria;
    com::ComPtr<References> m_references;
};

}  // namespace kxlib
