#pragma once
// FilterDocument: the document side shared by ObjectFilter and
// PropertyFilter. Both are a filter text stored as one file of the data
// store ("<Name>.kxof" / "<Name>.kxpf") through a Utility::StoredDocument
// (file, name, flags, editor and sheet rows; see StoredDocument.h): an
// empty header section and the text as one String. The text is read on
// first use and kept until Unload. The COM classes own one core each and
// forward their members to it.
//
// A stored filter belongs to its workspace collection; an unnamed filter
// (a search's) has no file: every file member answers its default and Save
// and Load do nothing. Named terms of the text are found in the workspace
// collection of the same kind, for stored and unnamed filters alike.
//
// Failure behaviour: as StoredDocument's, with the context line
// "<ObjectFilter|PropertyFilter>.<member>"; a Save with the text not read
// (its file missing or unreadable) writes the text in memory. Sheet row
// names are matched with case ignored.
//
// Concurrency: user-interface thread only.
// Lifetime: the core keeps the editor window while it is open; the owner
// pointers handed to the constructor are the COM object holding the core.

#include "FilterLanguage.h"

#include <Kxlib.h>
#include <IPropertySheet.h>
#include <documents/Documents.h>
#include <documents/ObjectTypes.h>
#include <documents/Singletons.h>
#include <documents/StoredDocument.h>

#include <support/File.h>

#include <functional>
#include <memory>

namespace kxlib {

// The editor window of a filter as the document drives it; the windows
// state a factory per filter class (its EditorSlot).
struct IFilterEditor : Utility::IDocumentEditor {
    // filter: the document's default dual interface.
    virtual void Interact(com::IDispatch* filter, int32_t hWndParent) = 0;
};
using FilterEditorFactory = std::function<std::unique_ptr<IFilterEditor>()>;
// The report of a filter (its default dual interface); the reports state a
// factory per filter class (its ReportSlot).
using FilterReportFactory = std::function<com::ComPtr<com::IDispatch>(com::IDispatch* filter)>;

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
    FilterEditorFactory& (*editorFactory)();  // the editor's factory in the root in use
    FilterReportFactory& (*reportFactory)();  // the report's factory in the root in use
};

class KXLIB_API FilterDocument : private Utility::StoredDocumentContent {
public:
    FilterDocument(const FilterDocumentKind& kind, com::IDispatch* self, IPropertySheet* sheet);
    ~FilterDocument();
    FilterDocument(const FilterDocument&) = delete;
    FilterDocument& operator=(const FilterDocument&) = delete;

    FilterLanguage& language() { return m_language; }

    void InitializeNew(const QString& Name) { m_document.initializeNew(Name); }
    bool InitializeExisting(const QString& Name) { return m_document.initializeExisting(Name); }
    bool Load(bool HeaderOnly) { return m_document.load(HeaderOnly); }

    void putIsDirty(bool value) { m_document.putIsDirty(value); }
    bool IsDirty() const { return m_document.isDirty(); }
    QString Path() { return m_document.path(); }
    void putName(const QString& value) { m_document.putName(value); }
    QString Name() const { return m_document.name(); }
    bool IsUpdatable() { return m_document.isUpdatable(); }
    bool IsVisible() const { return m_document.isVisible(); }
    int32_t Size() { return m_document.size(); }
    com::Date CreationTime() { return m_document.creationTime(); }
    com::Date ModificationTime() { return m_document.modificationTime(); }
    QString Format() { return m_document.format(); }
    int32_t Checksum() { return m_document.checksum(); }
    bool Unload(int32_t Save) { return m_document.unload(Save); }
    void putText(const QString& value);
    QString Text();
    bool Compile();
    bool Includes(int level, const QString& a, const QString& b = {}, const QString& c = {});
    void Save() { m_document.save(); }
    bool IsNew() const { return m_document.isNew(); }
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
    FilterCollection* collection() const;

    // StoredDocumentContent: an empty header section, the text as one String.
    void readHeader(zkcom::File&) override {}
    void readData(zkcom::File& file) override;
    void writeHeader(zkcom::File&) override {}
    void writeData(zkcom::File& file) override;
    bool nameInUse(const QString& name) override;
    void updateKey(const QString& oldName, const QString& newName) override;
    void named(const QString& name) override { m_language.setName(name); }

    const FilterDocumentKind& m_kind;
    com::IDispatch* m_self;
    FilterLanguage m_language;
    Utility::StoredDocument m_document;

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
