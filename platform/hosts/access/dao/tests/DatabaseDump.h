/*
 * Walks an open database through DAO and flattens it into text lines, so that two states can be
 * compared as string lists. Control runs in dump, which finishes one table after another before it
 * goes on to relations, queries and documents. dumpProperties appends to the same list as it goes,
 * and both turn values into strings through text. Nothing here sorts, so the lines keep the order
 * in which the collections and recordsets deliver them.
 */
#pragma once
// The canonical dump of a database for the DAO tests: its user tables with
// fields, indexes, user-defined properties and rows, its relations, queries
// and the owners of its table documents, one line per fact. Stamps are
// left out: they change with every change.
#include "DaoFixture.h"
#include "DaoInterfaces.h"

#include <QStringList>

namespace dao::test {

using namespace Qt::StringLiterals;

// Null is tested before the conversion so that it gets a word of its own. A value that cannot
// become a string gives a question mark instead of ending the dump.
inline QString text(const com::Variant& v)
{
    if (v.vt() == com::VT_NULL) return u"Null"_s;
    com::Variant t;
    if (com::FAILED(v.changeType(t, com::VT_BSTR))) return u"?"_s;
    return t.bstrVal();
}

// Every user-defined property of a collection, one line each.
inline void dumpProperties(QStringList& out, const QString& owner, dao::Properties* props)
{
    for (int i = 0; i < props->Count(); ++i) {
        auto p = props->Item(com::Variant::i4(i));
        // The filter goes by exact name, and DateCreated and LastUpdated are the stamps that would
        // differ between two runs.
        static const QStringList builtins = {u"Name"_s, u"Owner"_s, u"Container"_s, u"UserName"_s, u"Permissions"_s,
                                             u"AllPermissions"_s, u"DateCreated"_s, u"LastUpdated"_s};
        if (builtins.contains(p->Name())) continue;
        out << u"prop %1.%2 (%3) = %4"_s.arg(owner, p->Name()).arg(p->Type()).arg(text(p->Value()));
    }
}

// Borrows db, which must be open and not null, and makes no changes through it.
inline QStringList dump(dao::Database* db)
{
    QStringList out;
    auto defs = db->GetTableDefs();
    for (int i = 0; i < defs->Count(); ++i) {
        auto td = defs->Item(com::Variant::i4(i));
        const QString t = td->Name();
        // The skip covers the whole table, rows included. Other system tables, such as
        // MSysIMEXSpecs, are still dumped.
        if (t.startsWith(u"MSysKx"_s) || t == u"MSysObjects"_s || t == u"MSysACEs"_s || t == u"MSysRelationships"_s) continue;
        out << u"table %1 attributes %2"_s.arg(t).arg(td->Attributes());
        auto fields = td->GetFields();
        for (int f = 0; f < fields->Count(); ++f) {
            auto fd = fields->Item(com::Variant::i4(f));
            out << u"field %1.%2 type %3 size %4 attributes %5 required %6 zero-length %7"_s.arg(t, fd->Name())
                       .arg(fd->Type())
                       .arg(fd->Size())
                       .arg(fd->Attributes())
                       .arg(fd->Required())
                       .arg(fd->AllowZeroLength());
            auto fp = fd->GetProperties();
            dumpProperties(out, t + u'.' + fd->Name(), fp.get());
        }
        auto indexes = td->GetIndexes();
        for (int x = 0; x < indexes->Count(); ++x) {
            auto ix = indexes->Item(com::Variant::i4(x));
            QStringList keys;
            auto kf = ix->GetFields();
            // Key order matters: an index on SpecID and then FieldName reads "SpecID,FieldName",
            // and the reverse order gives a different line.
            for (int k = 0; k < kf->Count(); ++k) keys << kf->Item(com::Variant::i4(k))->Name();
            out << u"index %1.%2 on %3 primary %4 unique %5 required %6"_s.arg(t, ix->Name(), keys.join(u','))
                       .arg(ix->Primary())
                       .arg(ix->Unique())
                       .arg(ix->Required());
        }
        auto tp = td->GetProperties();
        dumpProperties(out, t, tp.get());
        // The link's fields, indexes and properties are already in the list here, so only its rows
        // are left out.
        if (td->Attributes() & 0x20000000) continue;  // an ODBC link is never contacted
        // An empty table starts at its end and adds no row line.
        auto rs = db->OpenRecordset(t, com::Variant::i4(2), kMissing, kMissing);
        for (; !rs->EOF_(); rs->MoveNext()) {
            QStringList values;
            auto rf = rs->GetFields();
            for (int f = 0; f < rf->Count(); ++f) values << text(rf->Item(com::Variant::i4(f))->Value());
            out << u"row %1: %2"_s.arg(t, values.join(u" | "));
        }
    }
    auto relations = db->GetRelations();
    for (int i = 0; i < relations->Count(); ++i) {
        auto r = relations->Item(com::Variant::i4(i));
        QStringList pairs;
        auto rf = r->GetFields();
        // The field of the relation's table comes first and the foreign one second, as in
        // "ID>CustomerID".
        for (int f = 0; f < rf->Count(); ++f) pairs << rf->Item(com::Variant::i4(f))->Name() + u'>' + rf->Item(com::Variant::i4(f))->ForeignName();
        out << u"relation %1 %2 -> %3 attributes %4 on %5"_s.arg(r->Name(), r->Table(), r->ForeignTable())
                   .arg(r->Attributes())
                   .arg(pairs.join(u','));
    }
    auto queries = db->GetQueryDefs();
    for (int i = 0; i < queries->Count(); ++i) {
        auto q = queries->Item(com::Variant::i4(i));
        out << u"query %1 type %2: %3"_s.arg(q->Name()).arg(q->Type()).arg(q->SQL());
    }
    auto docs = db->GetContainers()->Item(com::Variant(u"Tables"_s))->GetDocuments();
    for (int i = 0; i < docs->Count(); ++i) {
        auto d = docs->Item(com::Variant::i4(i));
        // This filter is narrower than the one for tables and drops only the documents with the
        // MSysKx prefix.
        if (d->Name().startsWith(u"MSysKx"_s)) continue;
        out << u"document %1 owner %2"_s.arg(d->Name(), d->Owner());
    }
    return out;
}

}  // namespace dao::test
