#pragma once
// Databases for the DAO-side wrappers' tests, made through the stand-in's
// DAO late-bound as a program would: tables of typed fields with their
// Access properties, indexes, relations, queries and import
// specifications; and the wrappers over them, made by the driver's slots on
// a project of the file.

#include "AcTestSupport.h"

#include <base/Wrappers.h>

namespace actest {

struct FieldSpec {
    QString name;
    int type = 10;
    int attributes = 0;
};

inline com::ComPtr<com::IDispatch> item(com::IDispatch* o, const QString& collection, const Variant& index)
{
    return obj(com::getProperty(obj(com::getProperty(o, collection)).get(), u"Item"_s, index));
}

inline com::ComPtr<com::IDispatch> tableDef(com::IDispatch* db, const QString& name)
{
    return item(db, u"TableDefs"_s, Variant(name));
}

inline void addTableOf(com::IDispatch* db, const QString& name, const std::vector<FieldSpec>& fields)
{
    const auto def = obj(com::call(db, u"CreateTableDef"_s, name));
    for (const FieldSpec& f : fields) {
        const auto field = obj(com::call(def.get(), u"CreateField"_s, f.name, f.type));
        if (f.attributes) com::putProperty(field.get(), u"Attributes"_s, Variant::i4(f.attributes));
        com::call(obj(com::getProperty(def.get(), u"Fields"_s)).get(), u"Append"_s, Variant(field.get()));
    }
    com::call(obj(com::getProperty(db, u"TableDefs"_s)).get(), u"Append"_s, Variant(def.get()));
}

inline void addIndexOf(com::IDispatch* db, const QString& table, const QString& name, const QStringList& fields,
                       const QList<bool>& descending = {}, bool primary = false)
{
    const auto def = tableDef(db, table);
    const auto index = obj(com::call(def.get(), u"CreateIndex"_s, name));
    if (primary) com::putProperty(index.get(), u"Primary"_s, true);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const auto f = obj(com::call(index.get(), u"CreateField"_s, fields[i]));
        if (descending.value(i, false)) com::putProperty(f.get(), u"Attributes"_s, Variant::i4(1));
        com::call(obj(com::getProperty(index.get(), u"Fields"_s)).get(), u"Append"_s, Variant(f.get()));
    }
    com::call(obj(com::getProperty(def.get(), u"Indexes"_s)).get(), u"Append"_s, Variant(index.get()));
}

inline void addRelationOf(com::IDispatch* db, const QString& name, const QString& table, const QString& foreign,
                          const QList<QPair<QString, QString>>& pairs, int attributes = 0)
{
    const auto r = obj(com::call(db, u"CreateRelation"_s, name, table, foreign, Variant::i4(attributes)));
    for (const auto& [field, foreignField] : pairs) {
        const auto f = obj(com::call(r.get(), u"CreateField"_s, field));
        com::putProperty(f.get(), u"ForeignName"_s, foreignField);
        com::call(obj(com::getProperty(r.get(), u"Fields"_s)).get(), u"Append"_s, Variant(f.get()));
    }
    com::call(obj(com::getProperty(db, u"Relations"_s)).get(), u"Append"_s, Variant(r.get()));
}

// Access's two specification tables, as Access makes them.
inline void addSpecTables(com::IDispatch* db)
{
    addTableOf(db, u"MSysIMEXSpecs"_s,
               {{u"DateDelim"_s, 10}, {u"DateFourDigitYear"_s, 1}, {u"DateLeadingZeros"_s, 1}, {u"DateOrder"_s, 3},
                {u"DecimalPoint"_s, 10}, {u"FieldSeparator"_s, 10}, {u"FileType"_s, 3}, {u"SpecID"_s, 4, 16},
                {u"SpecName"_s, 10}, {u"SpecType"_s, 2}, {u"StartRow"_s, 4}, {u"TextDelim"_s, 10},
                {u"TimeDelim"_s, 10}});
    addTableOf(db, u"MSysIMEXColumns"_s,
               {{u"Attributes"_s, 4}, {u"DataType"_s, 3}, {u"FieldName"_s, 10}, {u"IndexType"_s, 2},
                {u"SkipColumn"_s, 1}, {u"SpecID"_s, 4}, {u"Start"_s, 3}, {u"Width"_s, 3}});
}

// Adds a row; values by column name (a null Variant stores Null).
inline void addRowOf(com::IDispatch* db, const QString& table, const std::vector<std::pair<QString, Variant>>& values)
{
    const auto rs = obj(com::call(db, u"OpenRecordset"_s, table, 2));
    com::call(rs.get(), u"AddNew"_s);
    for (const auto& [name, v] : values)
        com::putProperty(item(rs.get(), u"Fields"_s, Variant(name)).get(), u"Value"_s, v);
    com::call(rs.get(), u"Update"_s);
    com::call(rs.get(), u"Close"_s);
}

// An import specification's row; its SpecID is the auto-number, returned.
inline int addSpecOf(com::IDispatch* db, const QString& name, int format, const Variant& textDelim = Variant(u"\""_s))
{
    addRowOf(db, u"MSysIMEXSpecs"_s,
             {{u"DateDelim"_s, Variant(u"/"_s)}, {u"DateFourDigitYear"_s, Variant(true)},
              {u"DateLeadingZeros"_s, Variant(false)}, {u"DateOrder"_s, Variant::i2(2)},
              {u"DecimalPoint"_s, Variant(u"."_s)}, {u"FieldSeparator"_s, Variant(u","_s)},
              {u"FileType"_s, Variant::i2(0)}, {u"SpecName"_s, Variant(name)}, {u"SpecType"_s, Variant::i2(int16_t(format))},
              {u"StartRow"_s, Variant::i4(1)}, {u"TextDelim"_s, textDelim}, {u"TimeDelim"_s, Variant(u":"_s)}});
    const auto rs = obj(com::call(db, u"OpenRecordset"_s, u"SELECT * FROM MSysIMEXSpecs"_s, 2));
    int id = 0;
    for (; !com::getProperty(rs.get(), u"EOF"_s).boolVal(); com::call(rs.get(), u"MoveNext"_s))
        if (vb::CStr(com::getProperty(item(rs.get(), u"Fields"_s, Variant(u"SpecName"_s)).get(), u"Value"_s)) == name)
            id = vb::CLng(com::getProperty(item(rs.get(), u"Fields"_s, Variant(u"SpecID"_s)).get(), u"Value"_s));
    com::call(rs.get(), u"Close"_s);
    return id;
}

inline void addColumnOf(com::IDispatch* db, int specId, const QString& name, const Variant& attributes, int start = 1,
                        int width = 10)
{
    addRowOf(db, u"MSysIMEXColumns"_s,
             {{u"Attributes"_s, attributes}, {u"DataType"_s, Variant::i2(10)}, {u"FieldName"_s, Variant(name)},
              {u"IndexType"_s, Variant::i2(0)}, {u"SkipColumn"_s, Variant(false)}, {u"SpecID"_s, Variant::i4(specId)},
              {u"Start"_s, Variant::i2(int16_t(start))}, {u"Width"_s, Variant::i2(int16_t(width))}});
}

// The values of one column of a table's rows, as text, in row order.
inline QStringList columnOf(com::IDispatch* db, const QString& sql, const QString& column)
{
    QStringList out;
    const auto rs = obj(com::call(db, u"OpenRecordset"_s, sql, 2));
    for (; !com::getProperty(rs.get(), u"EOF"_s).boolVal(); com::call(rs.get(), u"MoveNext"_s)) {
        const Variant v = com::getProperty(item(rs.get(), u"Fields"_s, Variant(column)).get(), u"Value"_s).deref();
        out << (v.isNull() ? u"<null>"_s : vb::CStr(v));
    }
    com::call(rs.get(), u"Close"_s);
    return out;
}

inline Variant get(com::IDispatch* o, const QString& name) { return com::getProperty(o, name).deref(); }
inline QString text(com::IDispatch* o, const QString& name) { return vb::CStr(get(o, name)); }
inline com::ComPtr<com::IDispatch> child(com::IDispatch* o, const QString& name) { return obj(get(o, name)); }

// A project of a database and the wrappers its slots make.
class DaoTest : public AcTest {
protected:
    // The project of `file`; `access`: Access is started on it first, and
    // the database is Access's own.
    void open(const QString& file, bool excludeFields = false, bool access = false)
    {
        Params pp = params(file);
        pp.excludeLinkedTableFields = excludeFields ? u"1"_s : u"0"_s;
        pp.excludeQueryFields = excludeFields ? u"1"_s : u"0"_s;
        p = project(pp);
        if (access) {
            ASSERT_TRUE(p->AccessApp());
        }
        db = p->Database();
        ASSERT_TRUE(db);
    }
    void TearDown() override
    {
        if (p) {
            p->Deactivate();
            p->TearDown();
        }
    }
    com::ComPtr<com::IDispatch> wrapper(kxac90::DaoKind kind, const QString& name)
    {
        const bool exclude = kind == kxac90::DaoKind::Query ? p->ExcludeQueryFields() : p->ExcludeLinkedTableFields();
        return kxac90::createDaoWrapper(kind, static_cast<kxac90::_Project*>(p.get()), p->Workspace().get(), db.get(),
                                        name, exclude);
    }
    static com::ComPtr<kxdrv::IObject> asObject(com::IDispatch* w) { return com::ComPtr<com::IDispatch>(w).as<kxdrv::IObject>(); }
    static void setMode(com::IDispatch* w, int mode) { asObject(w)->SetMode(kxdrv::ModeConstants(mode)); }

    com::ComPtr<kxac90::Project> p;
    com::ComPtr<com::IDispatch> db;
};

}  // namespace actest
