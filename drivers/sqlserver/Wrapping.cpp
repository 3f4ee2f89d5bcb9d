#include "Wrapping.h"

#include "Build.h"
#include "CatalogValues.h"
#include "Check.h"
#include "Utility.h"

#include <projects/OdbcInterfaces.h>
#include <support/GlobalUtility.h>

#include <com/Variant.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70::Wrapping {

using kxsq70::literalText;

QString guidDigits()
{
    QString g = com::make<zkcom::GlobalUtility>()->CreateGUID();
    g.remove(u'{');
    g.remove(u'}');
    g.remove(u'-');
    return g;
}

namespace {

const QString kCrLf = u"\r\n"_s;
const QString kEntryEnd = u"\r\nGO\r\n"_s;

// The columns of the transactional-article query, by position. SQL Server
// 6.5's sysarticles has no destination owner and no schema option.
struct ArticleColumns {
    int columns, creationScript, deleteCommand, description, destinationOwner, destinationTable, filterClause,
        insertCommand, name, objectId, preCreation, schemaOption, status, type, updateCommand, filterName,
        filterOwner, publication, source, sourceOwner, syncName, syncOwner, syncType;
};
constexpr ArticleColumns kArticle = k65 ? ArticleColumns{1, 2, 3, 4, 0, 5, 6, 7, 8, 9, 10, 0,
                                                         11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}
                                        : ArticleColumns{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                                         13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};

QString hex(int32_t value)
{
    return QString::number(uint32_t(value), 16).toUpper();
}

com::ComPtr<kxlib::IODBCResultSet> query(const Source& source, const QString& sql)
{
    if (!source.connection) throw com::vbError(91);
    return KX_CALL(source.connection->Execute(sql));
}

QString useLine(const QString& database)
{
    return u"USE "_s + Utility::QuoteName(database);
}

QString preCreation(int32_t command)
{
    switch (command) {
    case 0: return u",@pre_creation_cmd='none'"_s;
    case 1: return u",@pre_creation_cmd='drop'"_s;
    case 2: return u",@pre_creation_cmd='delete'"_s;
    case 3: return u",@pre_creation_cmd='truncate'"_s;
    default: zkhandler::RaiseInvalidCaseSelector(com::Variant(command));
    }
}

QString articleType(int32_t type)
{
    switch (type) {
    case 1: return u", @type='logbased'"_s;
    case 3: return u", @type='logbased manualfilter'"_s;
    case 5: return u", @type='logbased manualview'"_s;
    case 7: return u", @type='logbased manualboth'"_s;
    case 8: return u", @type='proc exec'"_s;
    case 24: return u", @type='serializable proc exec'"_s;
    default: zkhandler::RaiseInvalidCaseSelector(com::Variant(type));
    }
}

// The 256 column bits as the catalogue writes them, 64 hexadecimal digits
// whose last digit holds columns 1 to 4: whether column `colid` is set.
bool columnBit(const QString& bitmap, int32_t colid)
{
    if (colid < 1 || colid > 256) return false;
    const QString padded = bitmap.rightJustified(64, u'0');
    const qsizetype at = padded.size() - 1 - (colid - 1) / 4;
    bool ok = false;
    const int digit = QString(padded[at]).toInt(&ok, 16);
    return ok && (digit & (1 << ((colid - 1) % 4))) != 0;
}

// The bitmap of all n columns: one "F" per full group of four, "1", "3" or
// "7" in front for the rest, padded on the left with "0" to 64 digits.
QString allColumns(int32_t n)
{
    static const char* const rest[] = {"", "1", "3", "7"};
    QString bits = QString::fromLatin1(rest[n % 4]) + QString(n / 4, u'F');
    return bits.rightJustified(64, u'0');
}

}  // namespace

bool Partitioned(const QString& bitmap, int32_t columnCount)
{
    return columnCount > 0 && bitmap.compare(allColumns(columnCount), Qt::CaseInsensitive) != 0;
}

QString TransArticleQuery(const QString& database, int32_t objectId)
{
    static const char* const items[] = {
        "art.columns AS art_columns", "art.creation_script AS art_creation_script", "art.del_cmd AS art_del_cmd",
        "art.description AS art_description", "art.dest_owner AS art_dest_owner", "art.dest_table AS art_dest_table",
        "art.filter_clause AS art_filter_clause", "art.ins_cmd AS art_ins_cmd", "art.name AS art_name", "art.objid",
        "art.pre_creation_cmd AS art_pre_creation_cmd", "art.schema_option AS art_schema_option",
        "art.status AS art_status", "art.type AS art_type", "art.upd_cmd AS art_upd_cmd", "filt.name AS filt_name",
        "filt_owner.name AS filt_owner", "pub.name AS pub_name", "srcobj.name AS srcobj_name",
        "srcobj_owner.name AS srcobj_owner", "syncobj.name AS syncobj_name", "syncobj_owner.name AS syncobj_owner",
        "syncobj.type AS syncobj_type"};
    QString select = u"SELECT"_s;
    for (size_t i = 0, n = 0; i < std::size(items); ++i) {
        const QString item = QString::fromLatin1(items[i]);
        if (k65 && (item.startsWith(u"art.dest_owner"_s) || item.startsWith(u"art.schema_option"_s))) continue;
        select += (n++ == 0 ? u" "_s : u","_s) + item;
    }
    // SQL Server 6.5 wants the synchronisation object's join in parentheses.
    const QString syncJoin = k65 ? u"FROM"
                                   " (dbo.sysusers syncobj_owner INNER JOIN"
                                   " dbo.sysobjects syncobj ON syncobj_owner.uid = syncobj.uid) RIGHT OUTER JOIN"_s
                                 : u"FROM"
                                   " dbo.sysusers syncobj_owner INNER JOIN"
                                   " dbo.sysobjects syncobj ON syncobj_owner.uid = syncobj.uid RIGHT OUTER JOIN"_s;
    const QString from = syncJoin +
                         u" dbo.sysusers srcobj_owner INNER JOIN"
                         " dbo.sysobjects srcobj ON srcobj_owner.uid = srcobj.uid INNER JOIN"
                         " dbo.syspublications pub INNER JOIN"
                         " dbo.sysarticles art ON pub.pubid = art.pubid ON srcobj.id = art.objid ON syncobj.id = "
                         "art.sync_objid LEFT OUTER JOIN"
                         " dbo.sysusers filt_owner INNER JOIN"
                         " dbo.sysobjects filt ON filt_owner.uid = filt.uid ON art.filter = filt.id"_s;
    return QStringList{useLine(database), select, from, u"WHERE art.objid="_s + QString::number(objectId)}.join(kCrLf);
}

QString MergeArticleQuery(const QString& database, int32_t objectId)
{
    static const char* const items[] = {
        "art.article_resolver AS art_article_resolver", "art.artid As art_artid",
        "art.column_tracking AS art_column_tracking", "art.creation_script AS art_creation_script",
        "art.description AS art_description", "art.name AS art_name",
        "art.pre_creation_command AS art_pre_creation_command", "art.resolver_info AS art_resolver_info",
        "art.schema_option AS art_schema_option", "art.status AS art_status",
        "art.subset_filterclause AS art_subset_filterclause", "pub.name AS pub_name", "srcobj.name AS srcobj_name",
        "srcobj_owner.name AS srcobj_owner"};
    QString select = u"SELECT"_s;
    for (size_t i = 0; i < std::size(items); ++i) select += (i == 0 ? u" "_s : u","_s) + QString::fromLatin1(items[i]);
    const QString from = u"FROM sysmergearticles as art INNER JOIN"
                         " sysmergepublications AS pub ON art.pubid=pub.pubid INNER JOIN"
                         " sysobjects AS srcobj ON art.objid=srcobj.id INNER JOIN"
                         " sysusers AS srcobj_owner ON srcobj.uid=srcobj_owner.uid"_s;
    return QStringList{useLine(database), select, from, u"WHERE art.objid="_s + QString::number(objectId)}.join(kCrLf);
}

QString CheckQuery(const QString& database, int32_t objectId)
{
    // SQL Server 6.5 keeps the constraint's status in sysconstraints.
    if constexpr (k65)
        return QStringList{useLine(database),
                           u"SELECT chk.id, chk.name, const.status, tbl.name, usr.name"_s,
                           u"FROM sysobjects AS chk INNER JOIN"_s,
                           u"sysconstraints AS const ON chk.id=const.constid INNER JOIN"_s,
                           u"sysobjects AS tbl ON const.id=tbl.id INNER JOIN"_s,
                           u"sysusers AS usr ON tbl.uid=usr.uid"_s,
                           u"WHERE chk.type='C'"_s,
                           u"AND tbl.id="_s + QString::number(objectId),
                           u"AND((const.status & 0x80000000)=0)"_s}
            .join(kCrLf);
    return QStringList{useLine(database),
                       u"SELECT chk.id, chk.name, chk.status, tbl.name, usr.name"_s,
                       u"FROM sysobjects chk INNER JOIN"_s,
                       u"sysconstraints ON chk.id=sysconstraints.constid INNER JOIN"_s,
                       u"sysobjects tbl ON sysconstraints.id=tbl.id INNER JOIN"_s,
                       u"sysusers usr ON tbl.uid=usr.uid"_s,
                       u"WHERE chk.type='C'"_s,
                       u"AND tbl.id="_s + QString::number(objectId),
                       u"AND((chk.status & 0x80000000)=0)"_s}
        .join(kCrLf);
}

void WrapTransArticles(const Source& source, int32_t objectId, const QString& objectName, const QString& oldColumnName,
                       const QString& newColumnName, QString& before, QString& after)
{
    before.clear();
    after.clear();
    const auto rows = query(source, TransArticleQuery(source.database, objectId));
    for (int32_t r = 1; r <= rows->RowCount(); ++r) {
        const QString bitmap = textValue(rows.get(), r, kArticle.columns);
        const QString article = textValue(rows.get(), r, kArticle.name);
        const QString publication = textValue(rows.get(), r, kArticle.publication);
        const int32_t type = numberValue(rows.get(), r, kArticle.type);
        QString clause = textValue(rows.get(), r, kArticle.filterClause);
        bool changed = false;
        Utility::UpdateFilterClause(clause, textValue(rows.get(), r, kArticle.source), objectName, oldColumnName, newColumnName,
                                    source.quotedIdentifiers, changed);
        const bool manualFilter = (type & 2) != 0;
        const bool manualView = (type & 4) != 0;
        QString filterName = textValue(rows.get(), r, kArticle.filterName);
        if (filterName.isEmpty()) filterName = u"FLTR_"_s + article + u'_' + guidDigits();
        QString syncName = textValue(rows.get(), r, kArticle.syncName);
        if (syncName.isEmpty()) syncName = u"syncobj_"_s + guidDigits();
        const QString head = u" @publication='"_s + literalText(publication) + u"',@article='"_s + literalText(article) + u"'"_s;

        before += u"EXEC sp_droparticle"_s + head + kEntryEnd;

        // SQL Server 6.5 names the source table alone and knows no schema
        // option, status or owners of the destination, filter and view.
        const auto value = [&](int column) { return column ? textValue(rows.get(), r, column) : QString(); };
        QString add = u"EXEC sp_addarticle"_s + head;
        if constexpr (k65)
            add += u",@source_table='"_s + literalText(objectName) + u"'"_s;
        else
            add += u",@source_object='"_s + literalText(objectName) + u"'"_s + u",@source_owner='"_s +
                   literalText(value(kArticle.sourceOwner)) + u"'"_s + u",@schema_option=0x"_s +
                   value(kArticle.schemaOption) + u",@status=0x"_s + hex(numberValue(rows.get(), r, kArticle.status));
        add += preCreation(numberValue(rows.get(), r, kArticle.preCreation)) + articleType(type);
        const std::pair<const char16_t*, QString> optional[] = {
            {u",@creation_script='", value(kArticle.creationScript)},
            {u",@description='", value(kArticle.description)},
            {u",@filter_clause='", clause},
            {u",@ins_cmd='", value(kArticle.insertCommand)},
            {u",@upd_cmd='", value(kArticle.updateCommand)},
            {u",@del_cmd='", value(kArticle.deleteCommand)},
            {u",@destination_table='", value(kArticle.destinationTable)},
            {u",@destination_owner='", value(kArticle.destinationOwner)},
        };
        for (const auto& [name, text] : optional)
            if (!text.isEmpty()) add += QString::fromUtf16(name) + literalText(text) + u"'"_s;
        if (manualFilter) {
            add += u",@filter='"_s + literalText(filterName) + u"'"_s;
            const QString owner = k65 ? QString() : value(kArticle.filterOwner);
            if (!owner.isEmpty()) add += u",@filter_owner='"_s + literalText(owner) + u"'"_s;
        }
        if (manualView) {
            // The server's procedure names these parameters @sync_object and
            // @sync_object_owner; it refuses any other name (8145).
            add += u",@sync_object='"_s + literalText(syncName) + u"'"_s;
            const QString owner = k65 ? QString() : value(kArticle.syncOwner);
            if (!owner.isEmpty()) add += u",@sync_object_owner='"_s + literalText(owner) + u"'"_s;
        }
        const auto columns = KX_CALL(source.connection->Execute(
            u"SELECT colid, name FROM dbo.syscolumns WHERE (ID="_s +
            QString::number(numberValue(rows.get(), r, kArticle.objectId)) +
            u") ORDER BY colid"_s));
        const int32_t n = columns->RowCount();
        const bool partitioned = Partitioned(bitmap, n);
        add += u",@vertical_partition="_s + (partitioned ? u"true"_s : u"false"_s);
        after += add + kEntryEnd;
        if (partitioned) {
            // The article's own columns again, a renamed one under its new name.
            for (int32_t c = 1; c <= n; ++c) {
                if (!columnBit(bitmap, numberValue(columns.get(), c, 1))) continue;
                QString column = textValue(columns.get(), c, 2);
                if (!oldColumnName.isEmpty() && !newColumnName.isEmpty() &&
                    column.compare(oldColumnName, Qt::CaseInsensitive) == 0)
                    column = newColumnName;
                after += u"EXEC sp_articlecolumn"_s + head + u",@column='"_s + literalText(column) +
                         u"',@operation='add'"_s + kEntryEnd;
            }
        }
        if (!clause.isEmpty() && !manualFilter)
            after += u"EXEC sp_articlefilter"_s + head + u",@filter_name='"_s + literalText(filterName) +
                     u"',@filter_clause='"_s + literalText(clause) + u"'"_s + kEntryEnd;
        if (textValue(rows.get(), r, kArticle.syncType).trimmed().compare(u"V"_s, Qt::CaseInsensitive) == 0 && !manualView)
            after += u"EXEC sp_articleview"_s + head + u",@view_name='"_s + literalText(syncName) +
                     u"',@filter_clause='"_s + literalText(clause) + u"'"_s + kEntryEnd;
    }
}

void WrapMergeArticles(const Source& source, int32_t objectId, const QString& objectName, const QString& oldColumnName,
                       const QString& newColumnName, QString& before, QString& after)
{
    before.clear();
    after.clear();
    const auto rows = query(source, MergeArticleQuery(source.database, objectId));
    for (int32_t r = 1; r <= rows->RowCount(); ++r) {
        const QString table = textValue(rows.get(), r, 13);
        const QString article = textValue(rows.get(), r, 6);
        const QString publication = textValue(rows.get(), r, 12);
        QString clause = textValue(rows.get(), r, 11);
        bool changed = false;
        Utility::UpdateFilterClause(clause, table, objectName, oldColumnName, newColumnName, source.quotedIdentifiers,
                                    changed);
        const auto filters = query(source, QStringList{useLine(source.database),
                                                       u"SELECT filtername, join_articlename, join_filterclause, join_unique_key"_s,
                                                       u"FROM sysmergesubsetfilters"_s,
                                                       u"WHERE artid='"_s + literalText(textValue(rows.get(), r, 2)) + u"'"_s}
                                               .join(kCrLf));
        const QString head = u" @publication='"_s + literalText(publication) + u"',@article='"_s + literalText(article) + u"'"_s;
        for (int32_t f = 1; f <= filters->RowCount(); ++f)
            before += u"EXEC sp_dropmergefilter"_s + head + u",@filtername='"_s + literalText(textValue(filters.get(), f, 1)) +
                      u"'"_s + kEntryEnd;
        before += u"EXEC sp_dropmergearticle"_s + head + kEntryEnd;

        QString add = u"EXEC sp_addmergearticle"_s + head + u",@source_object='"_s + literalText(objectName) + u"'"_s +
                      u",@source_owner='"_s + literalText(textValue(rows.get(), r, 14)) + u"'"_s + u",@schema_option=0x"_s +
                      textValue(rows.get(), r, 9) + u",@status=0x"_s + hex(numberValue(rows.get(), r, 10)) +
                      u",@column_tracking="_s + (numberValue(rows.get(), r, 3) == 1 ? u"true"_s : u"false"_s) +
                      u",@type='table'"_s + preCreation(numberValue(rows.get(), r, 7));
        const std::pair<const char16_t*, QString> optional[] = {
            {u",@creation_script='", textValue(rows.get(), r, 4)},
            {u",@description='", textValue(rows.get(), r, 5)},
            {u",@subset_filterclause='", clause},
            {u",@article_resolver='", textValue(rows.get(), r, 1)},
            {u",@resolver_info='", textValue(rows.get(), r, 8)},
        };
        for (const auto& [name, value] : optional)
            if (!value.isEmpty()) add += QString::fromUtf16(name) + literalText(value) + u"'"_s;
        after += add + kEntryEnd;
        for (int32_t f = 1; f <= filters->RowCount(); ++f) {
            QString join = textValue(filters.get(), f, 3);
            Utility::UpdateFilterClause(join, table, objectName, oldColumnName, newColumnName, source.quotedIdentifiers,
                                        changed);
            after += u"EXEC sp_addmergefilter"_s + head + u",@filtername='"_s + literalText(textValue(filters.get(), f, 1)) +
                     u"',@join_articlename='"_s + literalText(textValue(filters.get(), f, 2)) + u"',@join_filterclause='"_s +
                     literalText(join) + u"',@join_unique_key="_s + QString::number(numberValue(filters.get(), f, 4)) +
                     kEntryEnd;
        }
    }
}

void WrapCheckConstraints(const Source& source, int32_t objectId, const QString& objectName,
                          const QString& oldColumnName, const QString& newColumnName, QString& before, QString& after)
{
    before.clear();
    after.clear();
    const auto rows = query(source, CheckQuery(source.database, objectId));
    for (int32_t r = 1; r <= rows->RowCount(); ++r) {
        const int32_t status = numberValue(rows.get(), r, 3);
        const QString name = Utility::QuoteName(textValue(rows.get(), r, 2));
        const QString table = textValue(rows.get(), r, 4);
        const QString owner = Utility::QuoteName(textValue(rows.get(), r, 5));
        const int32_t checkId = numberValue(rows.get(), r, 1);
        QString check = Utility::GetText(source.connection, source.database, checkId);
        bool changed = false;
        Utility::UpdateFilterClause(check, table, objectName, oldColumnName, newColumnName, source.quotedIdentifiers,
                                    changed);
        if (!changed) continue;
        // A column's own check comes back as that column's, under the
        // column's new name when it is the one renamed.
        QString column = Utility::GetCheckColumn(source.connection, source.database, checkId);
        if (!newColumnName.isEmpty() && column.compare(oldColumnName, Qt::CaseInsensitive) == 0) column = newColumnName;
        const QString target = owner + u'.' + Utility::QuoteName(objectName);
        before += u"SETUSER"_s + kCrLf + u"ALTER TABLE "_s + owner + u'.' + Utility::QuoteName(table) + kCrLf +
                  u"DROP CONSTRAINT "_s + name + kEntryEnd;
        after += u"SETUSER"_s + kCrLf + u"ALTER TABLE "_s + target + kCrLf + u"ADD CONSTRAINT "_s + name + kCrLf +
                 u"CHECK"_s + ((status & kConstraintNotForReplication) != 0 ? u" NOT FOR REPLICATION "_s : u" "_s) + check +
                 Check::columnClause(column) + kEntryEnd;
        // A check disabled for inserts and updates comes back disabled
        // (SQL Server 6.5 cannot disable a check).
        if (!k65 && (status & kConstraintDisabled) != 0)
            after += u"ALTER TABLE "_s + target + u" NOCHECK CONSTRAINT "_s + name + kEntryEnd;
    }
}

}  // namespace kxsq70::Wrapping
