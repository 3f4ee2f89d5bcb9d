#pragma once
// StoredDocuments<T>: the common work of the workspace's document
// collections (substitution lists, property filters, object filters, ...):
// listing the type's folder of the data store on first use, keeping the
// documents in the ascending order of their names (case ignored), finding
// one by name or position, creating documents under free names and
// removing them with their files. A new document's file is created
// exclusively: when another process takes the chosen name first, the next
// free name is taken. Listing removes the companions that killed saves left.
//
// T is a document class made with make<T>() that offers
// InitializeNew(name), InitializeExisting(name) -> bool, Name(), Path(),
// IsUpdatable() and TearDown().
//
// Failure behaviour: what the documents and the file system raise reaches
// the caller; a listing that fails half-way keeps the documents found so
// far. A file whose name is no identifier is named in a message box
// ("<Type> name '<name>' is not a valid identifier.") and skipped; one that
// cannot be read is logged by the document (alerts are off while listing)
// and skipped.
//
// Concurrency: the user-interface thread only.

#include <Kxlib.h>
#include <Object.h>
#include "DocumentNotifications.h"
#include "ObjectTypes.h"

#include <com/Variant.h>
#include <com/VbErrors.h>
#include <support/File.h>

#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

namespace kxlib::Utility {

// The base names of the type's files that are identifiers, in the ascending
// order of the names (case ignored); each other name gets its message.
KXLIB_API QStringList ListDocumentNames(_ObjectType* type);
// A name no document of the type bears and no file of its folder takes:
// MakeIdentifier(preferred), then with 1, 2, ... appended; without a
// preferred name the type's name and the next value of counter.
KXLIB_API QString FreeDocumentName(_ObjectType* type, const QString& preferred, int32_t& counter,
                                   const std::function<bool(const QString&)>& inUse);
// The file of a stored document, at path: a zkcom::File guarded against
// other writers (File::GuardAgainstOtherWriters), so that a save over a file
// another program changed since it was read is refused as "changed by
// another program", and a new document never takes the place of a file
// created meanwhile.
KXLIB_API com::ComPtr<zkcom::File> MakeDocumentFile(const QString& path);
// Whether the creation of a new document's file failed because another
// writer took the name meanwhile (its file exists, or its save is running).
KXLIB_API bool NameTakenMeanwhile(const com::Error& error);
// Removes what saves killed in the type's folder left (see
// zkcom::RemoveStrayCompanions); listing a type's documents does so.
KXLIB_API void RemoveStrayCompanions(const QString& folder, const QString& extension);
// How often an Add tries the next free name when another writer takes the
// one it chose.
constexpr int kNameAttempts = 100;
// Deletes a document's file, or moves it to the desktop's trash; a missing
// or read-only file stays. A failure raises error 75.
KXLIB_API void RemoveDocumentFile(const QString& path, bool updatable, bool recycle);
// Switches problem alerts off while it lives.
class KXLIB_API QuietListing {
public:
    QuietListing();
    ~QuietListing();
    QuietListing(const QuietListing&) = delete;
    QuietListing& operator=(const QuietListing&) = delete;

private:
    com::ComPtr<com::IUnknown> m_suppressor;
};

template <class T>
class StoredDocuments {
public:
    StoredDocuments(ObjectTypeConstants type, QString notification)
        : m_typeIndex(type), m_notification(std::move(notification))
    {
    }

    bool loaded() const { return m_loaded; }

    void load()
    {
        if (m_loaded) return;
        QuietListing quiet;
        m_type = ObjectTypeOf(m_typeIndex);
        m_items.clear();
        m_loaded = true;
        for (const QString& name : ListDocumentNames(m_type.get())) {
            if (find(com::Variant(name)) >= 0) continue;  // differs from a listed name only in case
            auto document = make<T>();
            // A document that is not listed is torn down here: nobody else
            // will, and its parts hold references back to it.
            if (document->InitializeExisting(name))
                insert(document);
            else
                document->TearDown();
        }
    }

    int32_t count()
    {
        load();
        return static_cast<int32_t>(m_items.size());
    }

    // The position of a name (case ignored) or of a 0-based position; -1
    // when there is none.
    int32_t find(const com::Variant& index)
    {
        const com::Variant& v = index.deref();
        if (v.vt() == com::VT_BSTR) {
            for (size_t i = 0; i < m_items.size(); ++i)
                if (m_items[i]->Name().compare(v.bstrVal(), Qt::CaseInsensitive) == 0) return static_cast<int32_t>(i);
            return -1;
        }
        const int32_t position = com::vb::CLng(v);
        return position >= 0 && position < static_cast<int32_t>(m_items.size()) ? position : -1;
    }

    com::ComPtr<T> item(const com::Variant& index)
    {
        load();
        const int32_t i = find(index);
        return i < 0 ? com::ComPtr<T>() : m_items[static_cast<size_t>(i)];
    }

    com::ComPtr<T> add(const QString& preferred)
    {
        load();
        // Names another writer (another process) took while this add ran:
        // the next free name is tried.
        QStringList taken;
        for (int attempt = 1;; ++attempt) {
            const QString name = FreeDocumentName(m_type.get(), preferred, m_counter, [&](const QString& n) {
                return find(com::Variant(n)) >= 0 || taken.contains(n, Qt::CaseInsensitive);
            });
            auto document = make<T>();
            try {
                document->InitializeNew(name);
            } catch (const com::Error& e) {
                // Not listed, so nobody else tears it down (its parts hold
                // references back to it).
                document->TearDown();
                if (attempt < kNameAttempts && NameTakenMeanwhile(e)) {
                    taken << name;
                    continue;
                }
                throw;
            } catch (...) {
                document->TearDown();
                throw;
            }
            insert(document);
            NotifyDocumentChanged(m_notification, QString(), document->Name());
            return document;
        }
    }

    void remove(const com::Variant& index, bool recycle)
    {
        load();
        const int32_t i = find(index);
        if (i < 0) return;
        com::ComPtr<T> document = m_items[static_cast<size_t>(i)];
        const QString name = document->Name();
        m_items.erase(m_items.begin() + i);
        RemoveDocumentFile(document->Path(), document->IsUpdatable(), recycle);
        document->TearDown();
        NotifyDocumentChanged(m_notification, name, QString());
    }

    // A document was renamed: its place follows its new name.
    void rekey()
    {
        load();
        std::stable_sort(m_items.begin(), m_items.end(), less);
    }

    void tearDown()
    {
        if (!m_loaded) return;
        for (const auto& document : m_items) document->TearDown();
        m_items.clear();
        m_loaded = false;
    }

    // The loaded document at a position, without listing the folder.
    T* loadedAt(int32_t index) const
    {
        if (!m_loaded || index < 0 || index >= static_cast<int32_t>(m_items.size())) return nullptr;
        return m_items[static_cast<size_t>(index)].get();
    }

private:
    static bool less(const com::ComPtr<T>& a, const com::ComPtr<T>& b)
    {
        return a->Name().compare(b->Name(), Qt::CaseInsensitive) < 0;
    }
    void insert(const com::ComPtr<T>& document)
    {
        m_items.insert(std::upper_bound(m_items.begin(), m_items.end(), document, less), document);
    }

    ObjectTypeConstants m_typeIndex;
    QString m_notification;
    bool m_loaded = false;
    std::vector<com::ComPtr<T>> m_items;
    int32_t m_counter = 0;
    com::ComPtr<_ObjectType> m_type;
};

}  // namespace kxlib::Utility
