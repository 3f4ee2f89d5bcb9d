#include "UserDefinedDatatype.h"

#include "Build.h"
#include "Utility.h"

#include <driverapi/DriverTypeLibrary.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

const QString kLineBreak = u"\r\n"_s;

com::ComPtr<kxlib::IODBCConnection> connectionOf(Project* project)
{
    const auto connection = KX_CALL(project->Connection());
    if (!connection) throw com::vbError(91);
    return connection;
}

}  // namespace

const com::IID& _UserDefinedDatatype::iid()
{
    static const com::IID id = guidOf(kBuild.userDefinedDatatype.iid);
    return id;
}

const com::CLSID& UserDefinedDatatype::classId()
{
    static const com::CLSID id = guidOf(kBuild.userDefinedDatatype.clsid);
    return id;
}

const ObjectFacts& UserDefinedDatatype::facts()
{
    static const ObjectFacts f{u"UserDefinedDatatype", u"systypes", u"usertype", u"USERDATATYPE", false};
    return f;
}

const com::InterfaceDescription& UserDefinedDatatype::dispatchTable()
{
    static const auto table = [] {
        using I = _UserDefinedDatatype;
        com::InterfaceTable<I> t(u"_UserDefinedDatatype"_s);
        t.library(&typeLibrary);
        t.propget(u"AllowNulls"_s, 0x68030009, &I::AllowNulls);
        t.propget(u"BaseType"_s, 0x68030008, &I::BaseType);
        t.propget(u"BoundDefault"_s, 0x68030007, &I::BoundDefault);
        t.propput(u"BoundDefault"_s, 0x68030007, &I::putBoundDefault);
        t.propget(u"Length"_s, 0x68030006, &I::Length);
        t.propget(u"Name"_s, 0x68030005, &I::getName);
        t.propput(u"Name"_s, 0x68030005, &I::putName);
        t.propget(u"NumericPrecision"_s, 0x68030004, &I::NumericPrecision);
        t.propget(u"NumericScale"_s, 0x68030003, &I::NumericScale);
        t.propget(u"Owner"_s, 0x68030002, &I::Owner);
        t.propget(u"BoundRule"_s, 0x68030001, &I::BoundRule);
        t.propput(u"BoundRule"_s, 0x68030001, &I::putBoundRule);
        return t;
    }();
    return table;
}

QString UserDefinedDatatype::columnStatement(const QString& database, const QString& column, const QString& name,
                                             int32_t uid)
{
    return QStringList{u"USE "_s + Utility::QuoteName(database), u"SELECT "_s + column, u"FROM systypes"_s,
                       u"WHERE name='"_s + doubledQuotes(name) + u'\'', u"AND uid="_s + QString::number(uid)}
        .join(kLineBreak);
}

QString UserDefinedDatatype::boundStatement(const QString& database, bool rule, const QString& name, int32_t uid)
{
    return QStringList{u"USE "_s + Utility::QuoteName(database), u"SELECT sysobjects.name"_s,
                       rule ? u"FROM systypes INNER JOIN sysobjects ON systypes.domain=sysobjects.id"_s
                            : u"FROM systypes INNER JOIN sysobjects ON systypes.tdefault=sysobjects.id"_s,
                       u"WHERE systypes.name='"_s + doubledQuotes(name) + u'\'',
                       u"AND systypes.uid="_s + QString::number(uid)}
        .join(kLineBreak);
}

QString UserDefinedDatatype::bindingScript(const QString& database, bool rule, const QString& name,
                                           const QString& owner, const QString& present, const QString& value)
{
    const QString go = kLineBreak + u"GO"_s;
    QString script = u"USE "_s + Utility::QuoteName(database);
    if (!owner.isEmpty()) script += kLineBreak + u"SETUSER '"_s + doubledQuotes(owner) + u'\'' + go;
    if (!present.isEmpty())
        script += kLineBreak + (rule ? u"EXEC sp_unbindrule '"_s : u"EXEC sp_unbindefault '"_s) + doubledQuotes(name)
                  + u'\'' + go;
    if (!value.isEmpty())
        script += kLineBreak + (rule ? u"EXEC sp_bindrule '"_s : u"EXEC sp_bindefault '"_s) + doubledQuotes(value)
                  + u"', '"_s + doubledQuotes(name) + u'\'' + go;
    if (!owner.isEmpty()) script += kLineBreak + u"SETUSER"_s + go;
    return script;
}

com::Variant UserDefinedDatatype::column(const char16_t* procedure, const QString& column)
{
    return zkhandler::guard(u"UserDefinedDatatype", QStringView(procedure), [&] {
        Project* p = project();
        const auto rows = KX_CALL(
            connectionOf(p)->Execute(columnStatement(p->DatabaseName(), column, CachedName(), UID())));
        return KX_CALL(rows->Value(1, 1));
    });
}

bool UserDefinedDatatype::AllowNulls()
{
    const com::Variant v = column(u"AllowNulls", u"allownulls"_s);
    return zkhandler::guard(u"UserDefinedDatatype", u"AllowNulls", [&] { return com::vb::CLng(v) != 0; });
}

QString UserDefinedDatatype::BaseType()
{
    const com::Variant v = column(u"BaseType", u"type"_s);
    return zkhandler::guard(u"UserDefinedDatatype", u"BaseType",
                            [&] { return Utility::GetBaseTypeName(com::vb::CLng(v)); });
}

int32_t UserDefinedDatatype::Length()
{
    const com::Variant v = column(u"Length", u"length"_s);
    return zkhandler::guard(u"UserDefinedDatatype", u"Length", [&] { return com::vb::CLng(v); });
}

int32_t UserDefinedDatatype::NumericPrecision()
{
    const com::Variant v = column(u"NumericPrecision", u"prec"_s);
    return zkhandler::guard(u"UserDefinedDatatype", u"NumericPrecision", [&] { return com::vb::CLng(v); });
}

int32_t UserDefinedDatatype::NumericScale()
{
    const com::Variant v = column(u"NumericScale", u"scale"_s);
    return zkhandler::guard(u"UserDefinedDatatype", u"NumericScale", [&] { return com::vb::CLng(v); });
}

QString UserDefinedDatatype::bound(const char16_t* procedure, bool rule)
{
    return zkhandler::guard(u"UserDefinedDatatype", QStringView(procedure), [&]() -> QString {
        Project* p = project();
        const auto rows =
            KX_CALL(connectionOf(p)->Execute(boundStatement(p->DatabaseName(), rule, CachedName(), UID())));
        if (rows->RowCount() == 0) return {};
        return com::vb::CStr(KX_CALL(rows->Value(1, 1)));
    });
}

QString UserDefinedDatatype::BoundDefault() { return bound(u"BoundDefault", false); }

QString UserDefinedDatatype::BoundRule() { return bound(u"BoundRule", true); }

void UserDefinedDatatype::bind(const char16_t* procedure, bool rule, const QString& value)
{
    zkhandler::guard(u"UserDefinedDatatype", QStringView(procedure), [&] {
        Project* p = project();
        const QString database = p->DatabaseName();
        const int32_t user = KX_CALL(p->UserID());
        QString owner;
        if (user != UID()) {
            const auto rows = KX_CALL(connectionOf(p)->Execute(
                u"USE "_s + Utility::QuoteName(database) + kLineBreak + u"SELECT usertype FROM systypes WHERE name='"_s
                + doubledQuotes(CachedName()) + u'\''));
            if (rows->RowCount() >= 2) {
                if (user != 1)
                    throw com::Error(-32767, u"This property can only be modified by the datatype owner, by the "
                                             u"database owner, or by a user having sysadmin privileges."_s);
                owner = KX_CALL(Owner());
            }
        }
        const QString present = KX_CALL(bound(procedure, rule));
        KX_CALL(p->ExecuteTransaction(bindingScript(database, rule, CachedName(), owner, present, value)));
    });
}

void UserDefinedDatatype::putBoundDefault(const QString& value) { bind(u"BoundDefault", false, value); }

void UserDefinedDatatype::putBoundRule(const QString& value) { bind(u"BoundRule", true, value); }

}  // namespace kxsq70
