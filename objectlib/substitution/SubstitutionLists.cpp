#include "SubstitutionLists.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "../workspace/DelimitedText.h"
#include "../workspace/DocumentNotifications.h"
#include "../workspace/Singletons.h"
#include "../workspace/Utility.h"

#include <com/VbErrors.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"SubstitutionLists";

bool lessByName(const com::ComPtr<SubstitutionList>& a, const com::ComPtr<SubstitutionList>& b)
{
    return a->Name().compare(b->Name(), Qt::CaseInsensitive) < 0;
}

}  // namespace

const com::IID& _SubstitutionLists::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{0E6B2D94-71C3-4A85-B2F7-9D4C1A3E5F26}"));
    return id;
}

const com::CLSID& SubstitutionLists::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{C4F19A37-2D8B-4E61-A0C5-7B3E9F1D2A84}"));
    return id;
}

const com::InterfaceDescription& SubstitutionLists::dispatchTable()
{
    using S = _SubstitutionLists;
    static const auto table =
        com::InterfaceTable<S>(QStringLiteral("_SubstitutionLists"))
            .library(&typeLibrary)
            .method(QStringLiteral("Add"), 1, &S::Add, {com::optional(QStringLiteral("PreferredName"), com::Variant(QString()))})
            .propget(QStringLiteral("Count"), 2, &S::Count)
            .method(QStringLiteral("Item"), 0, &S::Item, {"Index"})
            .method(QStringLiteral("Remove"), 4, &S::Remove,
                    {"Index", com::optional(QStringLiteral("SendToRecycleBin"), com::Variant(true))});
    return table;
}

SubstitutionLists::SubstitutionLists() = default;
SubstitutionLists::~SubstitutionLists() = default;

com::ComPtr<SubstitutionLists> SubstitutionLists::Global()
{
    com::ComPtr<com::IDispatch> d = Utility::SingletonInstance(Utility::Singleton::SubstitutionLists);
    return com::ComPtr<SubstitutionLists>(dynamic_cast<SubstitutionLists*>(d.get()));
}

void SubstitutionLists::sort()
{
    std::stable_sort(m_lists.begin(), m_lists.end(), lessByName);
}

void SubstitutionLists::load()
{
    if (m_loaded) return;
    // Problems met while reading the files are logged without alerts.
    const auto suppressor = zkhandler::SuppressAlerts();
    m_objectType = Utility::ObjectTypeOf(kxObjectTypeSubstitutionList);
    m_lists.clear();
    m_loaded = true;
    const QString extension = u'.' + m_objectType->FileExtension();
    QDir folder(m_objectType->FileFolder());
    QStringList files = folder.entryList({u'*' + extension}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        if (!file.endsWith(extension) || file.startsWith(u'.')) continue;
        const QString base = file.left(file.lastIndexOf(u'.'));
        if (!zkwin32::IsValidIdentifier(base)) {
            Utility::MessageBox(QStringLiteral("SubstitutionList name '") + base +
                                QStringLiteral("' is not a valid identifier."));
            continue;
        }
        // A name that differs from a listed one only in case stays out.
        if (find(com::Variant(base)) >= 0) continue;
        auto list = make<SubstitutionList>();
        if (list->InitializeExisting(base)) {
            m_lists.push_back(list);
            sort();
        }
    }
}

int32_t SubstitutionLists::find(const com::Variant& index)
{
    const com::Variant& v = index.deref();
    if (v.vt() == com::VT_BSTR) {
        const QString name = v.bstrVal();
        for (size_t i = 0; i < m_lists.size(); ++i)
            if (m_lists[i]->Name().compare(name, Qt::CaseInsensitive) == 0) return static_cast<int32_t>(i);
        return -1;
    }
    const int32_t position = com::vb::CLng(v);
    return position >= 0 && position < static_cast<int32_t>(m_lists.size()) ? position : -1;
}

bool SubstitutionLists::isFree(const QString& folder, const QString& candidate, const QString& extension)
{
    return find(com::Variant(candidate)) < 0 && !QFileInfo::exists(folder + candidate + extension);
}

com::ComPtr<_SubstitutionList> SubstitutionLists::Add(const QString& PreferredName)
{
    return zkhandler::guard(kClass, u"Add", [&] {
        load();
        const QString folder = m_objectType->FileFolder() + u'/';
        const QString extension = u'.' + m_objectType->FileExtension();
        QString name;
        if (!PreferredName.isEmpty()) {
            const QString base = Utility::MakeIdentifier(PreferredName);
            name = base;
            for (int n = 1; !isFree(folder, name, extension); ++n) name = base + QString::number(n);
        } else {
            do {
                ++m_nameCounter;
                name = m_objectType->Name() + QString::number(m_nameCounter);
            } while (!isFree(folder, name, extension));
        }
        auto list = make<SubstitutionList>();
        list->InitializeNew(name);
        m_lists.push_back(list);
        sort();
        Utility::NotifyDocumentChanged(QStringLiteral("OnSubstitutionListChanged"), QString(), list->Name());
        return com::ComPtr<_SubstitutionList>(list.get());
    });
}

int32_t SubstitutionLists::Count()
{
    return zkhandler::guard(kClass, u"Count", [&] {
        load();
        return static_cast<int32_t>(m_lists.size());
    });
}

com::ComPtr<_SubstitutionList> SubstitutionLists::Item(const com::Variant& Index)
{
    return zkhandler::guard(kClass, u"Item", [&]() -> com::ComPtr<_SubstitutionList> {
        load();
        const int32_t i = find(Index);
        if (i < 0) return {};
        return com::ComPtr<_SubstitutionList>(m_lists[static_cast<size_t>(i)].get());
    });
}

void SubstitutionLists::Remove(const com::Variant& Index, bool SendToRecycleBin)
{
    zkhandler::guard(kClass, u"Remove", [&] {
        load();
        const int32_t i = find(Index);
        if (i < 0) return;
        com::ComPtr<SubstitutionList> list = m_lists[static_cast<size_t>(i)];
        const QString name = list->Name();
        m_lists.erase(m_lists.begin() + i);
        const QString path = list->Path();
        if (!path.isEmpty() && QFileInfo::exists(path) && list->IsUpdatable()) {
            // The recycle bin is the desktop's trash.
            const bool removed = SendToRecycleBin ? QFile::moveToTrash(path) : QFile::remove(path);
            if (!removed) throw com::vbError(75);  // Path/File access error
        }
        list->TearDown();
        Utility::NotifyDocumentChanged(QStringLiteral("OnSubstitutionListChanged"), name, QString());
    });
}

void SubstitutionLists::UpdateKey(const QString& OldName, const QString& NewName)
{
    zkhandler::guard(kClass, u"UpdateKey", [&] {
        load();
        (void)OldName;
        (void)NewName;
        // The lists are keyed by their own names: the renamed list already
        // carries the new one, so only the order changes.
        sort();
    });
}

bool SubstitutionLists::AreLoaded()
{
    return m_loaded;
}

IDocument* SubstitutionLists::Item(int32_t index)
{
    if (!m_loaded || index < 0 || index >= static_cast<int32_t>(m_lists.size())) return nullptr;
    return m_lists[static_cast<size_t>(index)].get();
}

void SubstitutionLists::Remove(int32_t index, bool recycle)
{
    Remove(com::Variant(index), recycle);
}

void SubstitutionLists::TearDown()
{
    zkhandler::guard(kClass, u"TearDown", [&] {
        if (!m_loaded) return;
        for (const auto& list : m_lists) list->TearDown();
        m_lists.clear();
        m_loaded = false;
    });
}

KXLIB_CLASS(SubstitutionLists, kNotCreatable)

}  // namespace kxlib
