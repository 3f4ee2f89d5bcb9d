#pragma once
// StoredDocument: the stored-file core of a workspace document (a
// substitution list, an object or property filter). The document is one
// file of the data store ("<Name>.<extension>" in its type's folder): after
// the file's own header, a Long data offset, the kind's header section and
// its data. The header is read when the collection lists the documents,
// the data on first use; Save rewrites the file through the side file of
// zkcom::File. The core also keeps the name (renames follow the file), the
// dirty and loaded flags, the editor window and the file's rows of the
// property sheet. What a kind reads and writes, how its collection knows
// names and what it does at unload come from its StoredDocumentContent.
//
// A document without a file (an unnamed one, a search's) answers every
// file member with its default; Save and Load do nothing.
//
// Failure behaviour: members promote errors with the context line
// "<className>.<member>". A missing file, a file of another type or format
// is logged as a problem (no retry) and Load answers False. Load and Save
// put the file back to idle on any error before it is passed on; after a
// failed Save the dirty flags stay set and the old file stays whole. A
// rename to a name another document of the collection bears (case
// ignored) raises "Name already in use.".
//
// Concurrency: user-interface thread only.
// Lifetime: the content and the sheet handed to the constructor are the
// object that owns the core; the core keeps the editor window while it is
// open.

#include <Kxlib.h>
#include <IPropertySheet.h>
#include "ObjectTypes.h"

#include <com/Variant.h>
#include <support/File.h>

#include <functional>
#include <memory>

namespace kxlib::Utility {

// The editor window of a stored document as the document drives it; each
// kind adds how the window is opened on it.
struct IDocumentEditor {
    virtual ~IDocumentEditor() = default;
    virtual bool CommitChanges() = 0;
    virtual bool UnloadForm(int32_t Save) = 0;
    virtual void UpdateForm() = 0;
    virtual bool IsMinimized() = 0;
    virtual void Restore() = 0;
    virtual void SetFocus() = 0;
};

// What one kind of document adds to the core.
class StoredDocumentContent {
public:
    // The header section, after the data offset (on the first read only).
    virtual void readHeader(zkcom::File& file) = 0;
    // The data, at the data offset.
    virtual void readData(zkcom::File& file) = 0;
    virtual void writeHeader(zkcom::File& file) = 0;
    virtual void writeData(zkcom::File& file) = 0;
    // Whether another document of the collection bears the name.
    virtual bool nameInUse(const QString& name) = 0;
    // The collection follows a rename.
    virtual void updateKey(const QString& oldName, const QString& newName) = 0;
    // The document's name changed (or was first set).
    virtual void named(const QString&) {}
    // Unload succeeded: what the kind holds of the file may go.
    virtual void unloaded() {}

protected:
    ~StoredDocumentContent() = default;
};

struct StoredDocumentKind {
    QString className;      // contexts, problems and the type a file must bear
    QString notification;   // "OnSubstitutionListChanged"
    ObjectTypeConstants type;
    QString title;          // "Substitution List": the sheet's title
    QString noun;           // "substitution list": descriptions of the sheet rows
    bool saveNeedsData;     // a dirty Save refuses (-32750) while the data are not read
};

class KXLIB_API StoredDocument {
public:
    StoredDocument(StoredDocumentKind kind, StoredDocumentContent& content, IPropertySheet* sheet);
    ~StoredDocument();
    StoredDocument(const StoredDocument&) = delete;
    StoredDocument& operator=(const StoredDocument&) = delete;

    // A new document, written at once (the name must be an identifier), or
    // one attached to its existing file with its header read (False when
    // the file cannot be read as one of the kind).
    void initializeNew(const QString& name);
    bool initializeExisting(const QString& name);
    bool load(bool headerOnly);
    void save();
    // Yes saves without an editor; a refused commit or save keeps all.
    // While the editor's UnloadForm runs (its window closing asks the
    // document to unload again), a nested unload answers True and keeps
    // the editor; the outermost call drops it once UnloadForm agreed.
    bool unload(int32_t save);

    bool hasFile() const { return m_file != nullptr; }
    bool isDataLoaded() const { return m_isDataLoaded; }
    bool isDirty() const { return m_isHeaderDirty || m_isDataDirty; }
    void putIsDirty(bool value);
    void markDataDirty() { m_isDataDirty = true; }
    bool isNew() const { return m_isNew; }
    const QString& name() const { return m_name; }
    void putName(const QString& value);

    QString path() const;
    bool isUpdatable() const;
    int32_t size() const;
    com::Date creationTime() const;
    com::Date modificationTime() const;
    int32_t checksum() const;
    QString format();

    // Opens the editor (make gives a new one, open shows it on the
    // document), or brings the open one forward.
    bool isVisible() const { return m_editor != nullptr; }
    void interact(const std::function<std::unique_ptr<IDocumentEditor>()>& make,
                  const std::function<void(IDocumentEditor&)>& open);
    void updateEditor();
    void refreshSheet();

    // The sheet: title "<title>: <name>" and the rows Name, the kind's own
    // row (set up further by ownRow; every other row is locked), Size,
    // Format, Created, Modified, Updatable and Checksum.
    struct SheetRow {
        QString key;
        QString caption;
        QString description;
        int32_t topic;
    };
    void sheetFormat(const SheetRow& own, const std::function<void(_SheetProperty&)>& ownRow, QString& Title,
                     com::ComPtr<_SheetProperties>& SheetProperties);
    // A row's value as the sheet shows it; the own row's from ownValue; an
    // unknown row raises an invalid case selector.
    void sheetValue(const QString& PropertyName, Qt::CaseSensitivity cs, const QString& ownKey,
                    const std::function<com::Variant()>& ownValue, com::Variant& Value);

private:
    StoredDocumentKind m_kind;
    StoredDocumentContent& m_content;
    IPropertySheet* m_sheet;
    QString m_name;
    com::ComPtr<zkcom::File> m_file;
    com::ComPtr<_ObjectType> m_objectType;
    std::unique_ptr<IDocumentEditor> m_editor;
    bool m_isHeaderLoaded = false;
    bool m_isHeaderDirty = false;
    bool m_isDataLoaded = false;
    bool m_isDataDirty = false;
    bool m_isNew = false;
    bool m_unloadingEditor = false;
};

}  // namespace kxlib::Utility
