#include "DaoDocument.h"

#include "registry/Registry.h"

#include "DaoError.h"
#include "DaoLibrary.h"
#include "DaoProperty.h"
#include "PropertyList.h"

using namespace com;

namespace dao {

namespace {
const QString kObject = QStringLiteral("Document");
}

const IID& Document::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A111}"));
    return id;
}

const IID& Documents::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A112}"));
    return id;
}

const IID& Container::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A113}"));
    return id;
}

const IID& Containers::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A114}"));
    return id;
}

const InterfaceTable<Document>& DaoDocument::dispatchTable()
{
    static const auto table =
        InterfaceTable<Document>(QStringLiteral("Document"), QStringLiteral("Document"))
            .library(&daoLibrary)
            .propget(QStringLiteral("Name"), 0, &Document::Name)
            .propget(QStringLiteral("Container"), 1, &Document::Container)
            .propget(QStringLiteral("Owner"), 2, &Document::Owner)
            .propput(QStringLiteral("Owner"), 2, &Document::SetOwner)
            .propget(QStringLiteral("UserName"), 3, &Document::UserName)
            .propput(QStringLiteral("UserName"), 3, &Document::SetUserName)
            .propget(QStringLiteral("Permissions"), 4, &Document::Permissions)
            .propput(QStringLiteral("Permissions"), 4, &Document::SetPermissions)
            .propget(QStringLiteral("AllPermissions"), 5, &Document::AllPermissions)
            .propget(QStringLiteral("DateCreated"), 6, &Document::DateCreated)
            .propget(QStringLiteral("LastUpdated"), 7, &Document::LastUpdated)
            .propget(QStringLiteral("Properties"), 8, &Document::GetProperties)
            .method(QStringLiteral("CreateProperty"), 9, &Document::CreateProperty,
                    {optional(QStringLiteral("Name")), optional(QStringLiteral("Type")), optional(QStringLiteral("Value")),
                     optional(QStringLiteral("DDL"))});
    return table;
}

DaoDocument::DaoDocument(std::shared_ptr<DatabaseState> database, jet::DocumentInfo info)
    : m_database(std::move(database)), m_info(std::move(info)), m_userName(m_database->user)
{
}

QString DaoDocument::Owner()
{
    return guarded(kObject, [&] {
        for (const jet::DocumentInfo& d : m_database->open().documents(m_info.container))
            if (d.id == m_info.id) return d.owner;
        throw jet::JetError(3265, m_info.name);
    });
}

void DaoDocument::SetOwner(const QString& owner)
{
    guarded(kObject, [&] { m_database->open().setOwner(m_info.id, owner); });
}

int32_t DaoDocument::Permissions()
{
    return guarded(kObject, [&] { return int32_t(m_database->open().permissions(m_info.id, m_userName)); });
}

void DaoDocument::SetPermissions(int32_t mask)
{
    guarded(kObject, [&] { m_database->open().setPermissions(m_info.id, m_userName, mask); });
}

int32_t DaoDocument::AllPermissions()
{
    return guarded(kObject, [&] {
        jet::JetFile& file = m_database->open();
        int all = file.permissions(m_info.id, m_userName);
        // The workspace's account has its groups' permissions too.
        if (m_userName.compare(m_database->user, Qt::CaseInsensitive) == 0)
            for (const QString& group : m_database->groups) all |= file.permissions(m_info.id, group);
        return int32_t(all);
    });
}

Variant DaoDocument::DateCreated()
{
    return guarded(kObject, [&] { return dateOf(m_database->open().dateCreated(m_info.id)); });
}

Variant DaoDocument::LastUpdated()
{
    return guarded(kObject, [&] { return dateOf(m_database->open().lastUpdated(m_info.id)); });
}

ComPtr<Properties> DaoDocument::GetProperties()
{
    PropertyOwner owner;
    owner.objectName = kObject;
    owner.database = m_database;
    const qint64 id = m_info.id;
    owner.id = [id] { return id; };
    ComPtr<Document> self(this);
    owner.builtins = [self] {
        return QList<jet::Property>{
            {QStringLiteral("Name"), 10, self->Name()},
            {QStringLiteral("Owner"), 10, self->Owner()},
            {QStringLiteral("Container"), 10, self->Container()},
            {QStringLiteral("UserName"), 10, self->UserName()},
            {QStringLiteral("Permissions"), 4, self->Permissions()},
            {QStringLiteral("AllPermissions"), 4, self->AllPermissions()},
            {QStringLiteral("DateCreated"), 8, storedValue(self->DateCreated())},
            {QStringLiteral("LastUpdated"), 8, storedValue(self->LastUpdated())},
        };
    };
    return com::make<PropertyList>(owner);
}

ComPtr<Property> DaoDocument::CreateProperty(const Variant& name, const Variant& type, const Variant& value, const Variant&)
{
    return newProperty(name, type, value, kObject);
}

const InterfaceTable<Documents>& DocumentList::dispatchTable()
{
    static const auto table = InterfaceTable<Documents>(QStringLiteral("Documents"), QStringLiteral("Documents"))
                                  .library(&daoLibrary)
                                  .propget(QStringLiteral("Count"), 1, &Documents::Count)
                                  .propget(QStringLiteral("Item"), 0, &Documents::Item, {"Item"})
                                  .method(QStringLiteral("Refresh"), 2, &Documents::Refresh);
    return table;
}

int16_t DocumentList::Count()
{
    return guarded(QStringLiteral("Documents"), [&] { return int16_t(m_database->open().documents(m_container).size()); });
}

ComPtr<Document> DocumentList::Item(const Variant& index)
{
    if (index.deref().vt() == VT_BSTR) {
        const QString name = index.deref().bstrVal();
        const auto found =
            guarded(QStringLiteral("Documents"), [&] { return m_database->open().document(m_container, name); });
        if (!found) throw daoError(3265, QStringLiteral("Documents"), name);
        return com::make<DaoDocument>(m_database, *found);
    }
    const QList<jet::DocumentInfo> all =
        guarded(QStringLiteral("Documents"), [&] { return m_database->open().documents(m_container); });
    QStringList names;
    for (const jet::DocumentInfo& d : all) names << d.name;
    return com::make<DaoDocument>(m_database, all[itemIndex(names, index, QStringLiteral("Documents"))]);
}

const InterfaceTable<Container>& DaoContainer::dispatchTable()
{
    static const auto table = InterfaceTable<Container>(QStringLiteral("Container"), QStringLiteral("Container"))
                                  .library(&daoLibrary)
                                  .propget(QStringLiteral("Name"), 0, &Container::Name)
                                  .propget(QStringLiteral("Documents"), 1, &Container::GetDocuments);
    return table;
}

namespace {

QString refreshFaultsKey() { return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrix\\StandIns\\DAO\\FailDocumentsRefresh"); }

}  // namespace

void failDocumentsRefresh(const QString& container, int times)
{
    reg::writeDword(refreshFaultsKey(), container, reg::DWORD(times));
}

void DocumentList::Refresh()
{
    reg::DWORD left = 0;
    if (!reg::readDword(refreshFaultsKey(), m_container, &left) || left == 0) return;
    if (left != reg::DWORD(-1)) reg::writeDword(refreshFaultsKey(), m_container, left - 1);
    throw daoError(3420, QStringLiteral("Documents"));
}

ComPtr<Documents> DaoContainer::GetDocuments()
{
    return com::make<DocumentList>(m_database, m_name);
}

const InterfaceTable<Containers>& ContainerList::dispatchTable()
{
    static const auto table = InterfaceTable<Containers>(QStringLiteral("Containers"), QStringLiteral("Containers"))
                                  .library(&daoLibrary)
                                  .propget(QStringLiteral("Count"), 1, &Containers::Count)
                                  .propget(QStringLiteral("Item"), 0, &Containers::Item, {"Item"})
                                  .method(QStringLiteral("Refresh"), 2, &Containers::Refresh);
    return table;
}

int16_t ContainerList::Count()
{
    return guarded(QStringLiteral("Containers"), [&] { return int16_t(m_database->open().containerNames().size()); });
}

ComPtr<Container> ContainerList::Item(const Variant& index)
{
    const QStringList names = guarded(QStringLiteral("Containers"), [&] { return m_database->open().containerNames(); });
    return com::make<DaoContainer>(m_database, names[itemIndex(names, index, QStringLiteral("Containers"))]);
}

}  // namespace dao
