/*
 * Connects the DAO-side classes to the driver: factories chosen by DaoKind, type library entries,
 * class table entries and tab-separated property rows. Library entries and most rows are built
 * from the same dispatchTable of a class, so a property added there reaches both; the collections'
 * rows are written by hand. Only Table, Query, Relationship and ImportSpec have factories and
 * class table entries, while fields, indexes and columns appear in the library and the rows alone.
 */
#include "DaoWrappers.h"

#include "DaoIds.h"
#include "ImportSpec.h"
#include "Query.h"
#include "Relationship.h"
#include "Table.h"

#include <driverkit/Library.h>

#include <QSet>

using namespace Qt::StringLiterals;

namespace kxac90 {

namespace {

com::ComPtr<com::IDispatch> makeTable(com::IDispatch* project, com::IDispatch* workspace, com::IDispatch* database,
                                      const QString& name, bool excludeFields)
{
    auto t = com::make<Table>();
    t->Initialize(project, workspace, database, name, excludeFields);
    // The cast settles which interface's IDispatch the caller receives: the one of _Table. If
    // Initialize raises, this line is not reached and no half-made wrapper gets out.
    return com::ComPtr<com::IDispatch>(static_cast<_Table*>(t.get()));
}

// Takes the workspace unnamed and unused, because the factories must share one signature to fit
// the slots of Wrappers::dao.
com::ComPtr<com::IDispatch> makeQuery(com::IDispatch* project, com::IDispatch*, com::IDispatch* database,
                                      const QString& name, bool excludeFields)
{
    auto q = com::make<Query>();
    q->Initialize(project, database, name, excludeFields);
    return com::ComPtr<com::IDispatch>(static_cast<_Query*>(q.get()));
}

// Ignores both the workspace and the last flag, which for tables and queries is excludeFields.
com::ComPtr<com::IDispatch> makeRelationship(com::IDispatch* project, com::IDispatch*, com::IDispatch* database,
                                             const QString& name, bool)
{
    auto r = com::make<Relationship>();
    r->Initialize(project, database, name);
    return com::ComPtr<com::IDispatch>(static_cast<_Relationship*>(r.get()));
}

com::ComPtr<com::IDispatch> makeImportSpec(com::IDispatch* project, com::IDispatch* workspace,
                                           com::IDispatch* database, const QString& name, bool)
{
    auto s = com::make<ImportSpec>();
    s->Initialize(project, workspace, database, name);
    return com::ComPtr<com::IDispatch>(static_cast<_ImportSpec*>(s.get()));
}

void addEnum(com::TypeLibBuilder& b, const QString& name, const char16_t* id,
             std::initializer_list<std::pair<const char16_t*, int32_t>> members)
{
    // Held by reference so that the constants land in the enumeration the builder owns, in the
    // order given.
    auto& e = b.addEnum(name, driverkit::guidOf(id));
    for (const auto& [member, value] : members) e.constant(QString::fromUtf16(member), com::Variant::i4(value));
}

void addItemClass(driverkit::LibraryBuilder& b, const com::InterfaceDescription& table, const QString& name,
                  const com::CLSID& clsid)
{
    b.dualClass(table, name, clsid, false);
}

// One row: class, property, kept, updatable, one-based, data type, benign.
QString row(const QString& cls, const QString& property, bool updatable, const QString& benign = {})
{
    // The third column is 1 in every row, the fifth and sixth 0. Fields with Count, not updatable,
    // gives Fields, Count, 1, 0, 0, 0 and an empty text, so a row without a benign value still has
    // seven columns and ends in a tab.
    return QStringList{cls, property, u"1"_s, updatable ? u"1"_s : u"0"_s, u"0"_s, u"0"_s, benign}.join(u'\t');
}

// The rows of a class from its interface: each property get in table order,
// updatable when it has a put (never for `readOnly`).
void addRows(QStringList& out, const QString& cls, const com::InterfaceDescription& table, bool readOnly = false,
             const QString& benign = {})
{
    // A list, not a set, because it fixes the order of the rows; the contains test keeps a
    // repeated get to one row.
    QStringList names;
    QSet<QString> puts;
    for (const auto& m : table.members()) {
        if (m.kind == com::INVOKE_PROPERTYGET && !names.contains(m.name)) names << m.name;
        if (m.kind == com::INVOKE_PROPERTYPUT) puts.insert(m.name);
    }
    // Runs after the whole table is read, as a put may stand before or after its get. A property
    // with a put but no get yields no row.
    for (const QString& name : names)
        out << row(cls, name, !readOnly && puts.contains(name), benign);
}

}  // namespace

// Each slot is indexed by the DaoKind value, so a new kind needs its factory entered here as well.
void addDaoWrappers(Wrappers& table)
{
    table.dao[int(DaoKind::Table)] = &makeTable;
    table.dao[int(DaoKind::Query)] = &makeQuery;
    table.dao[int(DaoKind::Relationship)] = &makeRelationship;
    table.dao[int(DaoKind::ImportSpec)] = &makeImportSpec;
}

void addDaoTypes(driverkit::LibraryBuilder& b)
{
    // The enumeration ids are the same in both builds' kDaoIds, unlike the class ids. Members are
    // passed as name and value pairs, so reordering them leaves the values unchanged.
    addEnum(b.builder(), u"DateOrderConstants"_s, kDaoIds.dateOrderConstants,
            {{u"acDateOrderDMY", 0}, {u"acDateOrderDYM", 1}, {u"acDateOrderMDY", 2}, {u"acDateorderMYD", 3},
             {u"acDateOrderYDM", 4}, {u"acDateOrderYMD", 5}});
    addEnum(b.builder(), u"FileFormatConstants"_s, kDaoIds.fileFormatConstants,
            {{u"acFileFormatDelimited", 1}, {u"acFileFormatFixedWidth", 2}});
    addEnum(b.builder(), u"FileTypeConstants"_s, kDaoIds.fileTypeConstants,
            {{u"acFileTypeANSI", 0}, {u"acFileTypePC8", 1}});
    addItemClass(b, Field::dispatchTable(), u"Field"_s, Field::classId());
    addItemClass(b, Fields::dispatchTable(), u"Fields"_s, Fields::classId());
    addItemClass(b, Index::dispatchTable(), u"Index"_s, Index::classId());
    addItemClass(b, Indexes::dispatchTable(), u"Indexes"_s, Indexes::classId());
    addItemClass(b, ImportSpecColumn::dispatchTable(), u"ImportSpecColumn"_s, ImportSpecColumn::classId());
    addItemClass(b, ImportSpecColumns::dispatchTable(), u"ImportSpecColumns"_s, ImportSpecColumns::classId());
    // The top-level wrappers also name IObject as an interface, which the item classes above do
    // not.
    b.dualClass(Table::dispatchTable(), u"Table"_s, Table::classId(), true, {u"IObject"_s});
    b.dualClass(Query::dispatchTable(), u"Query"_s, Query::classId(), true, {u"IObject"_s});
    b.dualClass(Relationship::dispatchTable(), u"Relationship"_s, Relationship::classId(), true, {u"IObject"_s});
    b.dualClass(ImportSpec::dispatchTable(), u"ImportSpec"_s, ImportSpec::classId(), true, {u"IObject"_s});
}

void addDaoClasses(driverkit::ClassTable& table)
{
    // The names match those given to dualClass in addDaoTypes; keep the two in step.
    table.add<Table>(u"Table"_s).add<Query>(u"Query"_s).add<Relationship>(u"Relationship"_s).add<ImportSpec>(u"ImportSpec"_s);
}

QStringList daoRows()
{
    QStringList out;
    // Collections get a single row, Count, instead of one for each property get in their table.
    const QString collection = u"Count"_s;
    addRows(out, u"Table"_s, Table::dispatchTable());
    addRows(out, u"Field"_s, Field::dispatchTable(), false, u"3270"_s);
    out << row(u"Fields"_s, collection, false);
    addRows(out, u"Index"_s, Index::dispatchTable());
    out << row(u"Indexes"_s, collection, false);
    addRows(out, u"Query"_s, Query::dispatchTable(), false, u"3270"_s);
    // Read-only: the updatable column stays 0 for each property, even one that has a put.
    addRows(out, u"Relationship"_s, Relationship::dispatchTable(), true);
    addRows(out, u"ImportSpec"_s, ImportSpec::dispatchTable());
    addRows(out, u"ImportSpecColumn"_s, ImportSpecColumn::dispatchTable());
    out << row(u"ImportSpecColumns"_s, collection, false);
    return out;
}

}  // namespace kxac90
