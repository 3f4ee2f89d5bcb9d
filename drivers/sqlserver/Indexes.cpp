#include "Indexes.h"

#include "Build.h"
#include "Table.h"

using namespace Qt::StringLiterals;

namespace kxsq70 {

const com::IID& _Indexes::iid()
{
    static const com::IID id = guidOf(kBuild.indexes.iid);
    return id;
}

const com::CLSID& Indexes::classId()
{
    static const com::CLSID id = guidOf(kBuild.indexes.clsid);
    return id;
}

void Indexes::Initialize(Table* table)
{
    zkhandler::guard(u"Indexes", u"Initialize", [&] {
        m_items.start(table);
        m_items.load<Index>(table,
                            {u"SELECT indid, name, OrigFillFactor, status"_s, u"FROM sysindexes"_s,
                             u"WHERE id="_s + QString::number(table->ID()), k65 ? u"AND keys1 IS NOT NULL"_s : u"AND keys IS NOT NULL"_s},
                            [&](Index& index, kxlib::IODBCResultSet& rows, int32_t row, const QString& name) {
                                KX_CALL(index.Initialize(table, com::vb::CLng(KX_CALL(rows.Value(row, 1))), name,
                                                         com::vb::CLng(KX_CALL(rows.Value(row, 3))),
                                                         com::vb::CLng(KX_CALL(rows.Value(row, 4)))));
                            });
    });
}

void addIndexTypes(driverkit::LibraryBuilder& b)
{
    b.builder().addEnum(u"IndexTypeConstants"_s)
        .constant(u"IndexType_Nonunique"_s, com::Variant::i4(IndexType_Nonunique))
        .constant(u"IndexType_Unique"_s, com::Variant::i4(IndexType_Unique))
        .constant(u"IndexType_UniqueConstraint"_s, com::Variant::i4(IndexType_UniqueConstraint))
        .constant(u"IndexType_PrimaryKeyConstraint"_s, com::Variant::i4(IndexType_PrimaryKeyConstraint));
    addTablePartListTypes<Indexes, Index>(b);
}

}  // namespace kxsq70
