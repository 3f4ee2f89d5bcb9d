#include "Interfaces.h"

#include "LibraryInterface.h"

#include "Class.h"
#include "Interface.h"
#include "Properties.h"
#include "SchemaServices.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "../problems/SolutionHost.h"
#include "../basics/DelimitedText.h"
#include "../documents/ObjectTypes.h"
#include "../errors/Utility.h"
#include "../errors/UtilityShell.h"
#include "../documents/StoredDocuments.h"

#include <registry/Registry.h>
#include <support/Interface.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QDir>
#include <QFileInfo>

#include <atomic>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

const QString kExtension = u"kxi"_s;

com::ComPtr<zkcom::IKXCollection> newContainer()
{
    return com::ComPtr<zkcom::IKXCollection>(make<zkcom::Collection>());
}

Interface* interfaceIn(zkcom::IKXCollection* items, int32_t id)
{
    if (!items || id == 0) return nullptr;
    com::ComPtr<com::IDispatch> item = items->Item(id);
    return static_cast<Interface*>(static_cast<_InterfaceDocument*>(item.as<_InterfaceDocument>().get()));
}

// The interface files of a folder by name, without regard to case, and
// with the extension matched without regard to case.
QStringList interfaceFiles(const QString& folder)
{
    QDir dir(folder);
    QStringList names;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden))
        if (info.suffix().compare(kExtension, Qt::CaseInsensitive) == 0) names << info.fileName();
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

}  // namespace

const com::CLSID& Interfaces::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{71D0B3E8-4A25-4C96-8F1B-E6A2D9053C74}"_s);
    return id;
}

const com::InterfaceDescription& Interfaces::dispatchTable()
{
    using I = _InterfacesCollection;
    static const auto table = com::InterfaceTable<I>(u"_Interfaces"_s)
                                  .library(&typeLibrary)
                                  .method(u"Add"_s, 1, &I::Add, {com::optional(u"PreferredName"_s, com::Variant(u""_s))})
                                  .propget(u"Count"_s, 2, &I::Count)
                                  .method(u"Item"_s, 3, static_cast<com::ComPtr<_Interface> (I::*)(const com::Variant&)>(&I::Item), {"Index"})
                                  .method(u"Remove"_s, 4, static_cast<void (I::*)(const com::Variant&, bool)>(&I::Remove),
                                          {"Index", "SendToRecycleBin"});
    return table;
}

QString Interfaces::InterfaceFolder()
{
    QString folder;
    reg::readString(Utility::ProductInfo()->PerUserSettingsKey(), u"InterfaceFolder"_s, &folder);
    if (folder.endsWith(u'\\') || folder.endsWith(u'/')) folder.chop(1);
    return folder.isEmpty() ? Utility::ObjectTypeOf(kxObjectTypeInterface)->FileFolder() : folder;
}

void Interfaces::Load()
{
    if (m_items) return;
    auto suppress = zkhandler::SuppressAlerts();
    m_items = newContainer();
    com::ComPtr<zkcom::IKXCollection> byGuid = newContainer();
    m_levelAtLoad = SchemaServices::InterfaceRefreshLevel();
    QString setting;
    reg::readString(Utility::ProductInfo()->PerUserSettingsKey(), u"InterfaceFolder"_s, &setting);
    LoadFolder(InterfaceFolder(), false, byGuid.get());
    if (setting.isEmpty()) LoadFolder(SchemaServices::ApplicationFolder(), true, byGuid.get());
    SchemaServices::OnDefinitionsChanged();
}

void Interfaces::LoadFolder(const QString& folder, bool systemDefined, zkcom::IKXCollection* byGuid)
{
    if (!systemDefined) {
        // What an interrupted download left comes back first.
        LibraryInterface::RestoreInterruptedInstalls(folder);
        Utility::RemoveStrayCompanions(folder, u".kxi"_s);
    }
    for (const QString& file : interfaceFiles(folder)) {
        const QString name = file.left(file.lastIndexOf(u'.'));
        if (!zkwin32::IsValidIdentifier(name)) {
            Utility::MessageBox(u"Interface '"_s + name + u"' was not loaded because its name is not a valid identifier."_s);
            continue;
        }
        if (systemDefined && m_items->Find(com::Variant(name)) != 0) continue;
        auto item = make<Interface>();
        if (!item->InitializeExisting(name, systemDefined, folder) || item->GUID().isEmpty()) {
            item->TearDown();
            continue;
        }
        const int32_t holder = byGuid->Find(com::Variant(item->GUID()));
        if (holder == 0) {
            m_items->Add(static_cast<_Interface*>(item.get()), name);
            byGuid->Add(static_cast<_Interface*>(item.get()), item->GUID());
            continue;
        }
        Interface* first = interfaceIn(byGuid, holder);
        if (!systemDefined || first->IsSystemDefined())
            Utility::MessageBox(u"Interface '"_s + name +
                                u"' was not loaded because it describes the same type library as interface '"_s +
                                first->Name() + u"'."_s);
        item->TearDown();
    }
}

bool Interfaces::AreLoaded()
{
    return m_items != nullptr;
}

int32_t Interfaces::Count()
{
    return zkhandler::guard(u"Interfaces", u"Count", [&] {
        Load();
        return m_items->Count();
    });
}

Interface* Interfaces::At(const com::Variant& index)
{
    return interfaceIn(m_items.get(), m_items->Find(index.deref()));
}

com::ComPtr<_Interface> Interfaces::Item(const com::Variant& index)
{
    return zkhandler::guard(u"Interfaces", u"Item", [&] {
        Load();
        return com::ComPtr<_Interface>(At(index));
    });
}

IDocument* Interfaces::Item(int32_t index)
{
    return zkhandler::guard(u"Interfaces", u"IDocumentCollection_Item", [&]() -> IDocument* {
        Load();
        return At(com::Variant(index));
    });
}

com::ComPtr<_Interface> Interfaces::Add(const QString& PreferredName)
{
    return zkhandler::guard(u"Interfaces", u"Add", [&] {
        Load();
        const QString folder = InterfaceFolder();
        auto isFree = [&](const QString& candidate) {
            return m_items->Find(com::Variant(candidate)) == 0 &&
                   !QFileInfo::exists(folder + u'/' + candidate + u".kxi"_s);
        };
        QString name;
        if (!PreferredName.isEmpty()) {
            const QString base = Utility::MakeIdentifier(PreferredName);
            name = base;
            for (int32_t n = 1; !isFree(name); ++n) name = base + QString::number(n);
        } else {
            do {
                name = u"Interface"_s + QString::number(++m_nameCounter);
            } while (!isFree(name));
        }
        QDir().mkpath(folder);
        auto item = make<Interface>();
        KX_CALL(item->InitializeNew(name, folder));
        KX_CALL(m_items->Add(static_cast<_Interface*>(item.get()), name));
        SchemaServices::OnDefinitionsChanged();
        SchemaServices::OnInterfaceChanged(QString(), name);
        return com::ComPtr<_Interface>(item.get());
    });
}

void Interfaces::AddExisting(const QString& name, const QString& folder)
{
    zkhandler::guard(u"Interfaces", u"AddExisting", [&] {
        auto item = make<Interface>();
        if (!KX_CALL(item->InitializeExisting(name, false, folder))) return;
        KX_CALL(m_items->Add(static_cast<_Interface*>(item.get()), name));
        SchemaServices::OnDefinitionsChanged();
        SchemaServices::OnInterfaceChanged(QString(), name);
    });
}

void Interfaces::Remove(const com::Variant& Index, bool SendToRecycleBin)
{
    zkhandler::guard(u"Interfaces", u"Remove", [&] {
        Load();
        const int32_t id = m_items->Find(Index.deref());
        if (id == 0) return;
        com::ComPtr<Interface> item(interfaceIn(m_items.get(), id));
        const QString name = item->Name();
        KX_CALL(m_items->Remove(id));
        SchemaServices::OnDefinitionsChanged();
        const QString path = item->Path();
        if (QFileInfo(path).isFile() && item->IsUpdatable()) {
            if (SendToRecycleBin)
                Utility::SendFileToRecycleBin(path);
            else
                QFile::remove(path);
        }
        item->TearDown();
        SchemaServices::OnInterfaceChanged(name, QString());
    });
}

void Interfaces::Remove(int32_t index, bool recycle)
{
    Remove(com::Variant(index), recycle);
}

void Interfaces::UpdateKey(const QString& oldName, const QString& newName)
{
    zkhandler::guard(u"Interfaces", u"UpdateKey", [&] {
        Load();
        const int32_t id = m_items->Find(com::Variant(oldName));
        if (id == 0) zkhandler::RaiseInvalidArgument(u"OldName"_s, com::Variant(oldName));
        KX_CALL(m_items->putKey(id, newName));
        SchemaServices::OnDefinitionsChanged();
    });
}

void Interfaces::Refresh()
{
    zkhandler::guard(u"Interfaces", u"Refresh", [&] {
        if (!m_items) return;
        const int32_t level = SchemaServices::InterfaceRefreshLevel();
        if (level == m_levelAtLoad) return;
        TearDown();
        if (com::ComPtr<_ClassIdentifiers> index = SolutionHost::ClassIdentifiers()) index->Refresh();
        m_levelAtLoad = level;
    });
}

void Interfaces::TearDown()
{
    zkhandler::guard(u"Interfaces", u"TearDown", [&] {
        if (!m_items) return;
        com::ComPtr<zkcom::IKXCollection> items = std::move(m_items);
        SchemaServices::OnDefinitionsChanged();
        const int32_t count = items->Count();
        for (int32_t i = 0; i < count; ++i)
            if (Interface* item = interfaceIn(items.get(), items->Find(com::Variant(i)))) item->TearDown();
    });
}

KXLIB_CLASS(Interfaces, kNotCreatable)

// ---- class identifiers ---------------------------------------------------------

const com::CLSID& ClassIdentifier::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{9A3F61C2-7E08-4B5D-A1C4-38E5D2F07B96}"_s);
    return id;
}

const com::InterfaceDescription& ClassIdentifier::dispatchTable()
{
    using I = _ClassIdentifier;
    static const auto table = com::InterfaceTable<I>(u"_ClassIdentifier"_s)
                                  .library(&typeLibrary)
                                  .propget(u"Name"_s, 1, &I::Name)
                                  .propget(u"Kind"_s, 2, &I::Kind)
                                  .propget(u"Class"_s, 3, &I::Class);
    return table;
}

void ClassIdentifier::Initialize(const QString& name, int32_t kind, const com::ComPtr<_Class>& cls)
{
    zkhandler::guard(u"ClassIdentifier", u"Initialize", [&] {
        if (!cls) zkhandler::RaiseInvalidArgument(u"Class"_s, com::Variant::nothing());
        m_name = name;
        m_kind = kind;
        m_class = cls;
    });
}

KXLIB_CLASS(ClassIdentifier, kNotCreatable)

const com::CLSID& ClassIdentifiers::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{C58E2D47-9B16-4A03-BD7F-05A4E3C19D82}"_s);
    return id;
}

const com::InterfaceDescription& ClassIdentifiers::dispatchTable()
{
    using I = _ClassIdentifiersIndex;
    static const auto table = com::InterfaceTable<I>(u"_ClassIdentifiers"_s)
                                  .library(&typeLibrary)
                                  .propget(u"Count"_s, 1, &I::Count)
                                  .method(u"Item"_s, 2, &I::Item, {"Index"})
                                  .method(u"Refresh"_s, 3, &I::Refresh);
    return table;
}

void ClassIdentifiers::AddEntry(const QString& name, int32_t kind, _Class* cls)
{
    auto entry = make<ClassIdentifier>();
    entry->Initialize(name, kind, com::ComPtr<_Class>(cls));
    m_items->Add(static_cast<_ClassIdentifier*>(entry.get()), name);
}

uint64_t ClassIdentifiers::nextGeneration()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void ClassIdentifiers::Load()
{
    if (m_items) return;
    m_generation = nextGeneration();
    m_items = newContainer();
    com::ComPtr<_Interfaces> all = SolutionHost::Interfaces();
    if (!all) return;
    auto has = [&](const QString& key) { return m_items->Find(com::Variant(key)) != 0; };
    const int32_t interfaceCount = all->Count();
    for (int32_t i = 0; i < interfaceCount; ++i) {
        com::ComPtr<_InterfaceDocument> doc = all->Item(com::Variant(i)).as<_InterfaceDocument>();
        if (!doc) continue;
        com::ComPtr<zkcom::IKXTypeLib> lib = KX_CALL(doc->TypeLib());
        if (!lib) continue;
        com::ComPtr<_Classes> classes = KX_CALL(doc->Classes());
        if (!classes) continue;
        const QString version = QString::number(lib->MajorVersion(), 16).toUpper() + u'.' +
                                QString::number(lib->MinorVersion(), 16).toUpper();
        const int32_t classCount = classes->Count();
        for (int32_t c = 0; c < classCount; ++c) {
            com::ComPtr<_Class> cls = classes->Item(com::Variant(c));
            const int16_t index = lib->GetTypeInfoIndex(cls->Name());
            if (index < 0) continue;
            com::ComPtr<zkcom::IKXTypeInfo> type = lib->GetTypeInfo(index);
            const QString progId = lib->Name() + u'.' + type->Name() + u'.' + version;
            if (!has(progId)) AddEntry(progId, kxIDKindProgID, cls.get());
            const bool coclass = type->TypeKind() == zkcom::zkTypeKindCoclass;
            const QString guid = type->GUID();
            if (!has(guid)) AddEntry(guid, coclass ? kxIDKindClassID : kxIDKindInterfaceID, cls.get());
            if (!coclass) continue;
            const int16_t implemented = type->InterfaceCount();
            for (int16_t n = 0; n < implemented; ++n) {
                com::ComPtr<zkcom::IKXTypeInfo> listed;
                try {
                    com::ComPtr<zkcom::IInterface> entry = type->GetInterface(n);
                    if (!entry || (entry->Flags() & zkcom::zkInterfaceFlagSource)) continue;
                    listed = entry->TypeInfo();
                } catch (const com::Error&) {
                    continue;  // an entry that cannot be read adds nothing
                }
                if (!listed) continue;
                const QString iid = listed->GUID();
                if (has(iid)) continue;
                QString owner;
                reg::readString(u"HKEY_CLASSES_ROOT\\Interface\\"_s + iid + u"\\TypeLib"_s, QString(), &owner);
                if (owner == lib->GUID()) AddEntry(iid, kxIDKindInterfaceID, cls.get());
            }
        }
    }
}

int32_t ClassIdentifiers::Count()
{
    return zkhandler::guard(u"ClassIdentifiers", u"Count", [&] {
        Load();
        return m_items->Count();
    });
}

com::ComPtr<com::IDispatch> ClassIdentifiers::Item(const com::Variant& index)
{
    return zkhandler::guard(u"ClassIdentifiers", u"Item", [&]() -> com::ComPtr<com::IDispatch> {
        Load();
        const int32_t id = m_items->Find(index.deref());
        return id == 0 ? nullptr : m_items->Item(id);
    });
}

void ClassIdentifiers::Refresh()
{
    m_generation = nextGeneration();
    m_items = nullptr;
}

KXLIB_CLASS(ClassIdentifiers, kNotCreatable)

}  // namespace kxlib
