#pragma once
// FilterDocument: the document side shared by ObjectFilter and
// PropertyFilter. Both are a filter text stored as one file of the data
// store ("<Name>.kxof" / "<Name>.kxpf"): after the file's own header, a
// Long data offset, an empty header section and the text as one String.
// The text is read on first use and kept until Unload; Save rewrites the
// file through the side file of zkcom::File. The COM classes own one core
// each and forward their members to it.
//
// A stored filter belongs to its workspace collection; an unnamed filter
// (a search's) has no file: every file member answers its default and Save
// and Load do nothing. Named terms of the text are found in the workspace
// collection of the same kind, for stored and unnamed filters alike.
//
// Failure behaviour: members promote errors with the context line
// "<ObjectFilter|PropertyFilter>.<member>". A missing file, a file of
// another type or format is logged as a problem (no retry) and Load answers
// False. Load and Save put the file back to idle on any error before it is
// passed on; after a failed Save the dirty flags stay set and the old file
// stays whole.
//
// Concurrency: user-interface thread only.
// Lifetime: the core keeps the editor window while it is open; the owner
// pointers handed to the constructor are the COM object holding the core.

#include "FilterLanguage.h"

#include "../Kxlib.h"
#include "../controls/IPropertySheet.h"
#include "../workspace/Documents.h"
#include "../workspace/ObjectTypes.h"
#include "../workspace/Singletons.h"

#include <support/File.h>

#include <functional>
#include <memory>

namespace kxlib {

// The editor window of a filter as the document drives it; the windows
// install a factory per filter class.
struct IFilterEditor {
    virtual ~IFilterEditor() = default;
    virtual bool CommitChanges() = 0;
    virtual bool UnloadForm(int32_t Save) = 0;
    virtual void UpdateForm() = 0;
    virtual bool IsMinimized() = 0;
    virtual void Restore() = 0;
    virtual void SetFocus() = 0;
    // filter: the document's default dual interface.
    virtual void Interact(com::IDispatch* filter, int32_t hWndParent) = 0;
};
using FilterEditorFactory = std::function<std::unique_ptr<IFilterEditor>()>;

// What a workspace filter collection offers its documents: lookup of a
// filter's language by name (case ignored) and following a rename.
class FilterCollection : public FilterLookup {
public:
    virtual void UpdateKey(const QString& OldName, const QString& NewName) = 0;
};

// What differs between the two filter documents.
struct FilterDocumentKind {
    FilterLanguage::Kind language;
    ObjectTypeConstants type;
    QString className;      // "ObjectFilter": problems, contexts, file type
    QString notification;   // "OnObjectFilterChanged"
    QString noun;           // "object filter": descriptions of the sheet rows
    QString title;          // "Object Filter": sheet title and zoom caption
    Utility::Singleton collection;
    FilterEditorFactory* editorFactory;
};

class KXLIB_API FilterDocument {
public:
    FilterDocument(const FilterDocumentKind& kind, com::IDispatch* self, IPropertySheet* sheet);
    ~FilterDocument();
    FilterDocument(const FilterDocument&) = delete;
    FilterDocument& operator=(const FilterDocument&) = delete;

    FilterLanguage& language() { return m_language; }

    void InitializeNew(const QString& Name);
    bool InitializeExisting(const QString& Name);
    bool Load(bool HeaderOnly);

    void putIsDirty(bool value);
    bool IsDirty() const { return m_isHeaderDirty || m_isDataDirty; }
    QString Path();
    void putName(const QString& value);
    QString Name() const { return m_name; }
    bool IsUpdatable();
    bool IsVisible() const { return m_editor != nullptr; }
    int32_t Size();
    com::Date CreationTime();
    com::Date ModificationTime();
    QString Format();
    int32_t Checksum();
    bool Unload(int32_t Save);
    void putText(const QString& value);
    QString Text();
    bool Compile();
    bool Includes(int level, const QString& a, const QString& b = {}, const QString& c = {});
    void Save();
    bool IsNew() const { return m_isNew; }
    com::ComPtr<com::IDispatch> CreateReport();
    void Interact(int32_t hWndParent);

    // IPropertySheet
    void SheetFormat(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties);
    void GetValue(const QString& PropertyName, com::Variant& Value);
    void InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value);
    void SetValue(const QString& PropertyName, const com::Variant& Value, QString& ErrMsg);

private:
    template <class F>
    auto guard(QStringView procedure, F&& f);
    bool load(bool headerOnly);
    void refreshSheet();
    void updateEditor();
    FilterCollection* collection() const;

    const FilterDocumentKind& m_kind;
    com::IDispatch* m_self;
    IPropertySheet* m_sheet;
    FilterLanguage m_language;
    QString m_name;
    com::ComPtr<zkcom::File> m_file;
    com::ComPtr<_ObjectType> m_objectType;
    std::unique_ptr<IFilterEditor> m_editor;
    bool m_isHeaderLoaded = false;
    bool m_isHeaderDirty = false;
    bool m_isDataLoaded = false;
    bool m_isDataDirty = false;
    bool m_isNew = false;

    // Resolves named terms through the workspace collection of the kind.
    class Lookup : public FilterLookup {
    public:
        explicit Lookup(const FilterDocument& owner) : m_owner(owner) {}
        FilterLanguage* findFilter(const QString& name) override;

    private:
        const FilterDocument& m_owner;
    } m_lookup{*this};
};

}  // namespace kxlib
