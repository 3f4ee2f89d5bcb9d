#include "AdoConnection.h"

#include "AdoLibrary.h"
#include "AdoProperty.h"
#include "AdoRecordset.h"
#include "LockFile.h"
#include "Workgroup.h"

using namespace com;

namespace ado {

namespace {

// The parameters of a member this provider does not build.
std::vector<Param> unbuilt()
{
    return {optional(QStringLiteral("Arg1")), optional(QStringLiteral("Arg2")), optional(QStringLiteral("Arg3"))};
}

const QString kSystemDatabase = QStringLiteral("Jet OLEDB:System Database");
const QString kDatabasePassword = QStringLiteral("Jet OLEDB:Database Password");
const QString kConnectionControl = QStringLiteral("Jet OLEDB:Connection Control");
const QString kUserRoster = QStringLiteral("{947BB102-5D43-11D1-BDBF-00C04FB92675}");

QString textOf(const Variant& argument)
{
    const Variant v = argument.deref();
    if (v.isMissing() || v.isEmpty() || v.vt() == VT_NULL) return {};
    Variant text;
    if (FAILED(v.changeType(text, VT_BSTR))) throw adoError(3265);
    return text.bstrVal();
}

template <class F>
auto provider(F&& body) -> decltype(body())
{
    try {
        return body();
    } catch (const jet::JetError& e) {
        throw providerError(e);
    }
}

}  // namespace

const IID& _Connection::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{6A1C2F30-5B7E-4C21-9D0A-3E4F71C0A126}"));
    return id;
}

const InterfaceTable<_Connection>& AdoConnection::dispatchTable()
{
    static const auto table =
        InterfaceTable<_Connection>(QStringLiteral("_Connection"), QStringLiteral("Connection"))
            .library(&adoLibrary)
            .propget(QStringLiteral("Properties"), 500, &_Connection::GetProperties)
            .propget(QStringLiteral("Provider"), 10, &_Connection::Provider)
            .propput(QStringLiteral("Provider"), 10, &_Connection::SetProvider)
            .propget(QStringLiteral("State"), 11, &_Connection::State)
            .method(QStringLiteral("Open"), 12, &_Connection::Open,
                    {optional(QStringLiteral("ConnectionString")), optional(QStringLiteral("UserID")),
                     optional(QStringLiteral("Password")), optional(QStringLiteral("Options"))})
            .method(QStringLiteral("OpenSchema"), 13, &_Connection::OpenSchema,
                    {"Schema", optional(QStringLiteral("Restrictions")), optional(QStringLiteral("SchemaID"))})
            .method(QStringLiteral("Close"), 14, &_Connection::Close)
            .method(QStringLiteral("Execute"), 100, &_Connection::Execute, unbuilt())
            .method(QStringLiteral("BeginTrans"), 101, &_Connection::BeginTrans, unbuilt())
            .method(QStringLiteral("CommitTrans"), 102, &_Connection::CommitTrans, unbuilt())
            .method(QStringLiteral("RollbackTrans"), 103, &_Connection::RollbackTrans, unbuilt());
    return table;
}

Variant AdoConnection::Execute(const Variant&, const Variant&, const Variant&)
{
    throw adoUnbuilt(QStringLiteral("Execute"));
}

Variant AdoConnection::BeginTrans(const Variant&, const Variant&, const Variant&)
{
    throw adoUnbuilt(QStringLiteral("BeginTrans"));
}

Variant AdoConnection::CommitTrans(const Variant&, const Variant&, const Variant&)
{
    throw adoUnbuilt(QStringLiteral("CommitTrans"));
}

Variant AdoConnection::RollbackTrans(const Variant&, const Variant&, const Variant&)
{
    throw adoUnbuilt(QStringLiteral("RollbackTrans"));
}

AdoConnection::AdoConnection() = default;
AdoConnection::~AdoConnection() = default;

const QStringList& AdoConnection::propertyNames()
{
    static const QStringList names = {kSystemDatabase, kDatabasePassword, kConnectionControl};
    return names;
}

void AdoConnection::SetProvider(const QString& provider)
{
    if (m_file) throw adoError(3705);
    m_provider = provider;
}

ComPtr<Properties> AdoConnection::GetProperties()
{
    return make<AdoPropertyList>(ComPtr<_Connection>(this));
}

Variant AdoConnection::property(const QString& name) const
{
    if (name == kSystemDatabase) return Variant(m_systemDb);
    // The password is never handed back.
    if (name == kDatabasePassword) return Variant(QString());
    return Variant::i4(m_file ? m_file->connectionControl() : m_connectionControl);
}

void AdoConnection::setProperty(const QString& name, const Variant& value)
{
    if (name == kConnectionControl) {
        Variant mode;
        if (FAILED(value.deref().changeType(mode, VT_I4))) throw adoError(3265);
        m_connectionControl = mode.i4Val();
        if (m_file) m_file->setConnectionControl(m_connectionControl);
        return;
    }
    if (m_file) throw adoError(3705);  // a connection's login items are fixed once open
    if (name == kSystemDatabase) m_systemDb = textOf(value);
    else m_databasePassword = textOf(value);
}

void AdoConnection::Open(const Variant& connectionString, const Variant& userId, const Variant& password, const Variant&)
{
    if (m_file) throw adoError(3705);
    if (m_provider.compare(QLatin1String("Microsoft.Jet.OLEDB.4.0"), Qt::CaseInsensitive) != 0) throw adoError(3706);
    const QString path = textOf(connectionString);
    QString user = textOf(userId);
    if (user.isEmpty()) user = QStringLiteral("Admin");
    provider([&] {
        if (!m_systemDb.isEmpty()) user = jet::Workgroup::open(m_systemDb)->login(user, textOf(password));
        else if (user.compare(QLatin1String("Admin"), Qt::CaseInsensitive) != 0 || !textOf(password).isEmpty())
            throw jet::JetError(3029);
        jet::OpenOptions how;
        how.password = m_databasePassword;
        how.user = user;
        m_file = jet::JetFile::open(path, jet::Engine::Dao36, how);
    });
    if (m_connectionControl == 1) m_file->setConnectionControl(1);
}

ComPtr<_Recordset> AdoConnection::OpenSchema(int32_t schema, const Variant&, const Variant& schemaId)
{
    if (!m_file) throw adoError(3709);
    // Only the provider-specific user roster is offered.
    if (schema != -1 || textOf(schemaId).compare(kUserRoster, Qt::CaseInsensitive) != 0) throw adoError(3251);
    auto rows = std::make_shared<RowsState>();
    rows->columns = {QStringLiteral("COMPUTER_NAME"), QStringLiteral("LOGIN_NAME"), QStringLiteral("CONNECTED"),
                     QStringLiteral("SUSPECT_STATE")};
    for (const jet::RosterEntry& e : jet::LockFile::roster(m_file->path()))
        rows->rows << QVariantList{e.computer, e.user, QStringLiteral("True"), QVariant()};
    return make<AdoRecordset>(rows);
}

void AdoConnection::Close()
{
    if (!m_file) throw adoError(3709);
    m_file.reset();
}

}  // namespace ado
