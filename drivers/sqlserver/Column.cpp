#include "Column.h"

#include "Build.h"
#include "CatalogValues.h"
#include "Columns.h"
#include "Library.h"
#include "SafeExpression.h"
#include "Table.h"
#include "Utility.h"

#include <support/GlobalUtility.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

const QString kLineBreak = u"\r\n"_s;
const QString kGo = u"\r\nGO"_s;
constexpr int32_t kErrRefused = -32767;

constexpr int32_t kStatusNullable = 0x08;
constexpr int32_t kStatusIdentity = 0x80;
constexpr int32_t kFlagRowGuid = 0x02;

struct TypeEntry {
    const char16_t* name;
    DataTypeConstants code;
};

// The members of DataTypeConstants in declaration order.
constexpr TypeEntry kTypes[] = {
    {u"binary", DataType_binary},
    {u"bit", DataType_bit},
    {u"char", DataType_char},
    {u"datetime", DataType_datetime},
    {u"decimal", DataType_decimal},
    {u"float", DataType_float},
    {u"image", DataType_image},
    {u"int", DataType_int},
    {u"money", DataType_money},
    {u"nchar", DataType_nchar},
    {u"ntext", DataType_ntext},
    {u"numeric", DataType_numeric},
    {u"nvarchar", DataType_nvarchar},
    {u"real", DataType_real},
    {u"smalldatetime", DataType_smalldatetime},
    {u"smallint", DataType_smallint},
    {u"smallmoney", DataType_smallmoney},
    {u"text", DataType_text},
    {u"timestamp", DataType_timestamp},
    {u"tinyint", DataType_tinyint},
    {u"uniqueidentifier", DataType_uniqueidentifier},
    {u"varbinary", DataType_varbinary},
    {u"varchar", DataType_varchar},
};

bool isOneOf(int32_t code, std::initializer_list<int32_t> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool isNumeric(int32_t code) { return code == DataType_decimal || code == DataType_numeric; }

// The lines of a query of one column's row by table id and column id.
QStringList columnLines(const QString& select, const QString& from, int32_t tableId, int32_t columnId,
                        const QString& last = QString())
{
    QStringList lines{select, from, u"WHERE col.id="_s + QString::number(tableId),
                      u"AND col.colid="_s + QString::number(columnId)};
    if (!last.isEmpty()) lines << last;
    return lines;
}

}  // namespace

const com::IID& _Column::iid()
{
    static const com::IID id = guidOf(kBuild.column.iid);
    return id;
}

const com::CLSID& Column::classId()
{
    static const com::CLSID id = guidOf(kBuild.column.clsid);
    return id;
}

const com::InterfaceDescription& Column::dispatchTable()
{
    static const auto table = [] {
        using I = _Column;
        com::InterfaceTable<I> t(u"_Column"_s);
        t.library(&typeLibrary);
        t.propget(u"AllowNulls"_s, 0x6803000d, &I::AllowNulls);
        t.propput(u"AllowNulls"_s, 0x6803000d, &I::putAllowNulls);
        t.propget(u"BoundDefault"_s, 0x6803000c, &I::BoundDefault);
        t.propput(u"BoundDefault"_s, 0x6803000c, &I::putBoundDefault);
        t.propget(u"DataType"_s, 0x6803000b, &I::DataType);
        t.propget(u"DefaultValue"_s, 0x6803000a, &I::DefaultValue);
        t.propput(u"DefaultValue"_s, 0x6803000a, &I::putDefaultValue);
        t.propget(u"Identity"_s, 0x68030009, &I::Identity);
        t.propget(u"IdentityIncrement"_s, 0x68030008, &I::IdentityIncrement);
        t.propget(u"IdentitySeed"_s, 0x68030007, &I::IdentitySeed);
        // SQL Server 6.5 has no ROWGUIDCOL.
        if constexpr (!k65) {
            t.propget(u"IsRowGuid"_s, 0x68030006, &I::IsRowGuid);
            t.propput(u"IsRowGuid"_s, 0x68030006, &I::putIsRowGuid);
        }
        t.propget(u"Length"_s, 0x68030005, &I::Length);
        t.propget(u"Name"_s, 0x68030004, &I::Name);
        t.propput(u"Name"_s, 0x68030004, &I::putName);
        t.propget(u"NumericPrecision"_s, 0x68030003, &I::NumericPrecision);
        t.propget(u"NumericScale"_s, 0x68030002, &I::NumericScale);
        t.propget(u"BoundRule"_s, 0x68030001, &I::BoundRule);
        t.propput(u"BoundRule"_s, 0x68030001, &I::putBoundRule);
        return t;
    }();
    return table;
}

QStringList Column::selectLines(int32_t tableId, int32_t columnId)
{
    // SQL Server 6.5 keeps no column status and has no xtype or xusertype.
    const QString list = k65 ? u"col.cdefault, type.name, col.domain, col.length, col.name, col.prec, "
                               u"col.scale, col.status, col.type"_s
                             : u"col.cdefault, col.colstat, type.name, col.domain, col.length, col.name, col.prec, "
                               u"col.scale, col.status, col.xtype"_s;
    const QString from = u"FROM syscolumns AS col INNER JOIN"_s + kLineBreak
                         + (k65 ? u"systypes AS type ON type.usertype=col.usertype"_s
                                : u"systypes AS type ON type.xusertype=col.xusertype"_s);
    if (columnId == 0)
        return {u"SELECT  col.colid, "_s + list, from, u"WHERE id="_s + QString::number(tableId)};
    return columnLines(u"SELECT  "_s + list, from, tableId, columnId);
}

QString Column::typeName(int32_t typeCode)
{
    for (const TypeEntry& t : kTypes)
        if (t.code == typeCode) return QString::fromUtf16(t.name);
    return {};
}

QString Column::typeDeclaration(const ColumnRow& row)
{
    const QString builtIn = typeName(row.typeCode);
    if (builtIn.isEmpty() || row.dataType.compare(builtIn, Qt::CaseInsensitive) != 0) return row.dataType;
    if (isOneOf(row.typeCode, {DataType_char, DataType_varchar, DataType_binary, DataType_varbinary}))
        return row.dataType + u'(' + QString::number(row.length) + u')';
    if (isOneOf(row.typeCode, {DataType_nchar, DataType_nvarchar}))
        return row.dataType + u'(' + QString::number(row.length / 2) + u')';
    if (isNumeric(row.typeCode))
        return row.dataType + u'(' + QString::number(row.precision) + u',' + QString::number(row.scale) + u')';
    return row.dataType;
}

QString Column::temporaryName()
{
    QString guid = com::make<zkcom::GlobalUtility>()->CreateGUID();
    guid.remove(u'{').remove(u'}').remove(u'-');
    // A SQL Server 6.5 name is at most 30 characters: a longer one makes
    // sp_rename refuse the first step, and no change of case could succeed.
    if constexpr (k65) guid.truncate(18);
    return u"Temp_Rename_"_s + guid.toUpper();
}

QString Column::renameScript(const QString& prefix, const QString& oldName, const QString& newName,
                             const QString& temp)
{
    const auto rename = [&](const QString& from, const QString& to) {
        return u"EXEC sp_rename '"_s + doubledQuotes(prefix + from) + u"', '"_s + doubledQuotes(to) + u"', 'COLUMN'"_s;
    };
    // The 6.5 build sends the new name as it writes a name (in double
    // quotes when it is no regular identifier); the 7 build as it stands.
    const QString target = k65 ? Utility::QuoteName(newName) : newName;
    if (newName.compare(oldName, Qt::CaseInsensitive) != 0) return rename(Utility::QuoteName(oldName), target);
    // The server takes a change of letter case alone for no change: the
    // column passes through a name of its own first.
    return rename(Utility::QuoteName(oldName), temp) + kGo + kLineBreak + rename(temp, target) + kGo + kLineBreak;
}

void Column::Initialize(Table* table, int32_t tableId, const ColumnRow& row)
{
    zkhandler::guard(u"Column", u"Initialize", [&] {
        m_table = com::ComPtr<Table>(table);
        m_tableId = tableId;
        m_row = row;
        m_loaded = true;
    });
}

void Column::TearDown()
{
    zkhandler::guard(u"Column", u"TearDown", [&] { m_table = nullptr; });
}

Table& Column::table()
{
    if (!m_table) throw com::vbError(91);
    return *m_table;
}

ColumnRow Column::rowOf(kxlib::IODBCResultSet& rows, int32_t row, bool withColumnId)
{
    const int32_t first = withColumnId ? 1 : 0;
    const auto number = [&](int32_t c) { return com::vb::CLng(KX_CALL(rows.Value(row, first + c))); };
    const auto text = [&](int32_t c) { return com::vb::CStr(KX_CALL(rows.Value(row, first + c))); };
    ColumnRow r;
    if (withColumnId) r.columnId = number(0);
    r.defaultId = number(1);
    // The 6.5 build's row has no column status: the rest is one column
    // further left.
    const int32_t at = k65 ? 1 : 2;
    if constexpr (!k65) r.columnFlags = number(2);
    r.dataType = text(at + 1);
    r.ruleId = number(at + 2);
    r.length = number(at + 3);
    r.name = text(at + 4);
    r.precision = number(at + 5);
    r.scale = number(at + 6);
    r.status = number(at + 7);
    r.typeCode = number(at + 8);
    return r;
}

void Column::Load()
{
    zkhandler::guard(u"Column", u"Load", [&] {
        const auto rows = TablePartSql::query(&table(), selectLines(m_tableId, m_row.columnId));
        ColumnRow r = rowOf(*rows, 1, false);
        r.columnId = m_row.columnId;
        m_row = r;
        m_loaded = true;
    });
}

void Column::ensureLoaded()
{
    if (!m_table) throw com::vbError(91);
    if (!m_loaded) KX_CALL(Load());
}

QString Column::Name()
{
    return zkhandler::guard(u"Column", u"Name", [&] {
        ensureLoaded();
        return m_row.name;
    });
}

QString Column::DataType()
{
    return zkhandler::guard(u"Column", u"DataType", [&] {
        ensureLoaded();
        return m_row.dataType;
    });
}

bool Column::AllowNulls()
{
    return zkhandler::guard(u"Column", u"AllowNulls", [&] {
        ensureLoaded();
        if (m_row.typeCode == DataType_uniqueidentifier) zkhandler::RaiseUndefinedProperty();
        return (m_row.status & kStatusNullable) != 0;
    });
}

int32_t Column::Length()
{
    return zkhandler::guard(u"Column", u"Length", [&] {
        ensureLoaded();
        if (!isOneOf(m_row.typeCode, {DataType_varbinary, DataType_varchar, DataType_binary, DataType_char,
                                      DataType_nvarchar, DataType_nchar}))
            zkhandler::RaiseUndefinedProperty();
        return m_row.length;
    });
}

int32_t Column::NumericPrecision()
{
    return zkhandler::guard(u"Column", u"NumericPrecision", [&] {
        ensureLoaded();
        if (!isNumeric(m_row.typeCode)) zkhandler::RaiseUndefinedProperty();
        return m_row.precision;
    });
}

int32_t Column::NumericScale()
{
    return zkhandler::guard(u"Column", u"NumericScale", [&] {
        ensureLoaded();
        if (!isNumeric(m_row.typeCode)) zkhandler::RaiseUndefinedProperty();
        return m_row.scale;
    });
}

bool Column::IsRowGuid()
{
    return zkhandler::guard(u"Column", u"IsRowGuid", [&] {
        ensureLoaded();
        if (m_row.typeCode != DataType_uniqueidentifier) zkhandler::RaiseUndefinedProperty();
        return (m_row.columnFlags & kFlagRowGuid) != 0;
    });
}

namespace {

bool identityDefined(const ColumnRow& row)
{
    return isOneOf(row.typeCode, {DataType_tinyint, DataType_smallint, DataType_int})
           || (isNumeric(row.typeCode) && row.scale == 0);
}

}  // namespace

bool Column::Identity()
{
    return zkhandler::guard(u"Column", u"Identity", [&] {
        ensureLoaded();
        if (!identityDefined(m_row)) zkhandler::RaiseUndefinedProperty();
        return (m_row.status & kStatusIdentity) != 0;
    });
}

namespace {

int32_t identityFact(Table& table, const ColumnRow& row, const QString& function)
{
    if (!identityDefined(row) || (row.status & kStatusIdentity) == 0) zkhandler::RaiseUndefinedProperty();
    const QString name = Utility::QuoteName(KX_CALL(table.Owner())) + u'.' + Utility::QuoteName(KX_CALL(table.getName()));
    return TablePartSql::firstLong(&table, {u"SELECT "_s + function + u"('"_s + doubledQuotes(name) + u"')"_s});
}

}  // namespace

int32_t Column::IdentitySeed()
{
    return zkhandler::guard(u"Column", u"IdentitySeed", [&] {
        ensureLoaded();
        return identityFact(table(), m_row, u"IDENT_SEED"_s);
    });
}

int32_t Column::IdentityIncrement()
{
    return zkhandler::guard(u"Column", u"IdentityIncrement", [&] {
        ensureLoaded();
        return identityFact(table(), m_row, u"IDENT_INCR"_s);
    });
}

QString Column::queryName(const QStringList& lines, bool& found)
{
    const auto rows = TablePartSql::query(&table(), lines);
    found = rows->RowCount() > 0;
    return found ? com::vb::CStr(KX_CALL(rows->Value(1, 1))) : QString();
}

QString Column::DefaultValue()
{
    return zkhandler::guard(u"Column", u"DefaultValue", [&]() -> QString {
        ensureLoaded();
        if (m_row.status & kStatusIdentity) zkhandler::RaiseUndefinedProperty();
        if (m_row.defaultId == 0) return {};
        const auto rows = TablePartSql::query(
            &table(), columnLines(u"SELECT col.cdefault"_s,
                                  u"FROM syscolumns AS col INNER JOIN sysobjects AS const ON col.cdefault=const.id"_s,
                                  m_tableId, m_row.columnId, u"AND ((const.category & 0x800) <> 0)"_s));
        if (rows->RowCount() == 0) zkhandler::RaiseUndefinedProperty();
        const int32_t id = com::vb::CLng(KX_CALL(rows->Value(1, 1)));
        Project* p = TablePartSql::projectOf(&table());
        return KX_CALL(Utility::GetText(KX_CALL(p->Connection()).get(), p->DatabaseName(), id));
    });
}

QString Column::BoundDefault()
{
    return zkhandler::guard(u"Column", u"BoundDefault", [&] {
        ensureLoaded();
        if (m_row.defaultId == 0) zkhandler::RaiseUndefinedProperty();
        bool found = false;
        const QString name = queryName(
            columnLines(u"SELECT def.name"_s,
                        u"FROM syscolumns AS col INNER JOIN sysobjects AS def ON col.cdefault=def.id"_s, m_tableId,
                        m_row.columnId, u"AND def.category=0"_s),
            found);
        if (!found) zkhandler::RaiseUndefinedProperty();
        return name;
    });
}

QString Column::BoundRule()
{
    return zkhandler::guard(u"Column", u"BoundRule", [&] {
        ensureLoaded();
        if (m_row.ruleId == 0) zkhandler::RaiseUndefinedProperty();
        // The column's own CHECK constraint keeps its id in domain too: that
        // is no rule bound to the column, so the rule reads empty.
        bool found = false;
        const QString name = queryName(
            columnLines(u"SELECT rul.name"_s, u"FROM syscolumns AS col INNER JOIN sysobjects AS rul ON rul.id=col.domain"_s,
                        m_tableId, m_row.columnId, u"AND rul.type='R'"_s),
            found);
        return found ? name : QString();
    });
}

void Column::change(const QString& script, const QString& newName, const QString& guard)
{
    Project* p = TablePartSql::projectOf(&table());
    const QString tableName = KX_CALL(table().getName());
    const QString wrapped = KX_CALL(
        p->Wrap(m_tableId, tableName, m_row.name, newName.isNull() ? m_row.name : newName, script));
    TablePartSql::execute(&table(), {guard.isEmpty() ? wrapped : guard + kGo + kLineBreak + wrapped});
    m_loaded = false;
}

QString Column::unchangedGuard(const char16_t* catalogColumn, int32_t value, const QString& what)
{
    // The column's row is held to the end of the transaction: another
    // user's write of the same value waits until this one is committed,
    // and then finds the value changed.
    const QString message =
        changedByAnotherUser(u"The "_s + what + u" of "_s + Utility::QuoteName(KX_CALL(table().Owner())) + u'.' +
                             Utility::QuoteName(KX_CALL(table().getName())) + u'.' + Utility::QuoteName(m_row.name));
    return raiseUnlessExists(u"SELECT colid FROM syscolumns (HOLDLOCK) WHERE id="_s + QString::number(m_tableId) +
                                 u" AND colid="_s + QString::number(m_row.columnId) + u" AND "_s +
                                 QString::fromUtf16(catalogColumn) + u'=' + QString::number(value),
                             message);
}

namespace {

QString alterTable(Table& table)
{
    return u"ALTER TABLE "_s + Utility::QuoteName(KX_CALL(table.Owner())) + u'.'
           + Utility::QuoteName(KX_CALL(table.getName()));
}

}  // namespace

void Column::putAllowNulls(bool AllowNulls)
{
    zkhandler::guard(u"Column", u"AllowNulls", [&] {
        // SQL Server 6.5 cannot change a column's nullability (it has no
        // ALTER COLUMN): the property is read-only there, nothing is sent.
        if constexpr (k65) throw com::vbError(383);
        ensureLoaded();
        const QString script = QStringList{alterTable(table()), u"ALTER COLUMN "_s + Utility::QuoteName(m_row.name),
                                           typeDeclaration(m_row), AllowNulls ? u"NULL"_s : u"NOT NULL"_s}
                                   .join(kLineBreak);
        change(script);
    });
}

void Column::putIsRowGuid(bool IsRowGuid)
{
    zkhandler::guard(u"Column", u"IsRowGuid", [&] {
        ensureLoaded();
        const QString script = alterTable(table()) + kLineBreak + u"ALTER COLUMN "_s + Utility::QuoteName(m_row.name)
                               + kLineBreak + (IsRowGuid ? u"ADD"_s : u"DROP"_s) + u" ROWGUIDCOL"_s;
        change(script);
    });
}

void Column::putDefaultValue(const QString& DefaultValue)
{
    zkhandler::guard(u"Column", u"DefaultValue", [&] {
        ensureLoaded();
        if (!DefaultValue.isEmpty()) {
            const QString why = SafeExpression::refusal(DefaultValue, false);
            if (!why.isEmpty())
                throw com::Error(kErrRefused, u"The default value is not one T-SQL expression: "_s + why + u'.');
        }
        bool found = false;
        const QString present = queryName(
            columnLines(u"SELECT obj.name"_s,
                        u"FROM sysobjects AS obj INNER JOIN syscolumns AS col ON obj.id=col.cdefault"_s, m_tableId,
                        m_row.columnId),
            found);
        const QString alter = alterTable(table());
        const QString guard = unchangedGuard(u"cdefault", m_row.defaultId, u"default value"_s);
        QString script;
        if (!present.isEmpty()) script = alter + u" DROP CONSTRAINT "_s + Utility::QuoteName(present) + kGo;
        // The constraint keeps its name: a name the user gave it (and undo
        // relies on) survives the change.
        if (!DefaultValue.isEmpty())
            script += kLineBreak + alter + u" ADD "_s
                      + (present.isEmpty() ? QString() : u"CONSTRAINT "_s + Utility::QuoteName(present) + u' ')
                      + u"DEFAULT "_s + DefaultValue + u" FOR "_s + Utility::QuoteName(m_row.name) + kGo;
        change(script, QString(), guard);
    });
}

void Column::bind(const char16_t* member, bool rule, const QString& value)
{
    zkhandler::guard(u"Column", QStringView(member), [&] {
        ensureLoaded();
        Table& t = table();
        const QString tableName = KX_CALL(t.getName());
        const int32_t user = KX_CALL(TablePartSql::projectOf(&t)->UserID());
        bool asOwner = false;
        if (user != t.UID()) {
            const auto rows = TablePartSql::query(
                &t, {u"SELECT id FROM sysobjects WHERE name='"_s + doubledQuotes(tableName) + u'\''});
            if (rows->RowCount() >= 2) {
                if (user != 1)
                    throw com::Error(kErrRefused, u"This property can only be modified by the table owner, by the "
                                                  u"database owner, or by a user having sysadmin privileges."_s);
                asOwner = true;
            }
        }
        QString script;
        if (asOwner) script = kLineBreak + u"SETUSER '"_s + doubledQuotes(KX_CALL(t.Owner())) + u'\'' + kGo;
        const QString column = doubledQuotes(Utility::QuoteName(tableName) + u'.' + Utility::QuoteName(m_row.name));
        if (!value.isEmpty())
            script += kLineBreak + (rule ? u"EXEC sp_bindrule '"_s : u"EXEC sp_bindefault '"_s)
                      + doubledQuotes(Utility::QuoteName(value)) + u"', '"_s + column + u'\'' + kGo;
        else
            script += kLineBreak + (rule ? u"EXEC sp_unbindrule '"_s : u"EXEC sp_unbindefault '"_s) + column + u'\''
                      + kGo;
        if (asOwner) script += kLineBreak + u"SETUSER"_s + kGo;
        change(script, QString(),
               rule ? unchangedGuard(u"domain", m_row.ruleId, u"rule"_s) : unchangedGuard(u"cdefault", m_row.defaultId, u"default"_s));
    });
}

void Column::putBoundDefault(const QString& BoundDefault) { bind(u"BoundDefault", false, BoundDefault); }

void Column::putBoundRule(const QString& BoundRule) { bind(u"BoundRule", true, BoundRule); }

void Column::putName(const QString& Name)
{
    zkhandler::guard(u"Column", u"Name", [&] {
        ensureLoaded();
        Table& t = table();
        const QString old = m_row.name;
        const QString prefix = Utility::QuoteName(KX_CALL(t.Owner())) + u'.' + Utility::QuoteName(KX_CALL(t.getName()))
                               + u'.';
        const QString temp = Name.compare(old, Qt::CaseInsensitive) == 0 ? temporaryName() : QString();
        change(renameScript(prefix, old, Name, temp), Name);
        Columns* columns = t.ColumnList();
        if (!columns) throw com::vbError(91);
        KX_CALL(columns->UpdateKey(old, Name));
        m_row.name = Name;
        TablePartSql::projectOf(&t)->NoteRename(old, Name);
    });
}

void addColumnTypes(driverkit::LibraryBuilder& b)
{
    b.dualClass(Column::dispatchTable(), u"Column"_s, Column::classId(), true);
    b.dualClass(Columns::dispatchTable(), u"Columns"_s, Columns::classId(), true);
    com::TypeBuilder& e = b.builder().addEnum(u"DataTypeConstants"_s, guidOf(kBuild.dataTypeConstants));
    for (const TypeEntry& t : kTypes)
        if (t.code >= 0) e.constant(u"DataType_"_s + QString::fromUtf16(t.name), com::Variant::i4(t.code));
}

}  // namespace kxsq70
