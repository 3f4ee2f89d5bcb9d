/*
 * Exposes one article of a SQL Server publication as an automation object whose properties read
 * and change its sysarticles row. Initialize has to come before any query, because the project and
 * the publication id are taken from the parent. Getters backed by the cached row go through row(),
 * which loads it on first use; setters send stored procedure calls and then mark the row stale, so
 * the next such getter queries again. Names that live in joined system tables are read from the
 * server on every call. The dispatch table maps automation names and ids to these methods, and
 * addArticleTypes registers the class with it.
 */
#include "Article.h"

#include "Build.h"
#include "CatalogValues.h"
#include "Library.h"
#include "Project.h"
#include "Publication.h"
#include "TablePartList.h"
#include "Utility.h"
#include "Wrapping.h"

#include <zkhandler.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

// The bits of the cached type and status that the properties read.
constexpr int32_t kTypeManualFilter = 2;
// The type column is a sum of flags, so these are tested with & and never compared: a type of 6
// has both the manual filter and the manual view bit.
constexpr int32_t kTypeManualView = 4;
constexpr int32_t kTypeProcExec = 8;
constexpr int32_t kTypeSerializable = 16;
// Has the same value as kTypeProcExec but belongs to the status column; each mask is valid only
// against its own field.
constexpr int32_t kStatusColumnNames = 8;

// The schema-option bits of the four properties.
constexpr int kConvertUDTs = 0x20;
// All four masks lie within the option's last four hex digits, the only part that schemaBit and
// withSchemaBit turn into a number.
constexpr int kCopyClusteredIndexes = 0x10;
constexpr int kCopyNonclusteredIndexes = 0x40;
constexpr int kIncludeDRI = 0x80;

// Makes a SQL string literal. The outer quotes are added here and the text goes through
// TablePartSql::quoted, so callers pass the raw text.
QString literal(const QString& value) { return u'\'' + TablePartSql::quoted(value) + u'\''; }

// The article condition of a query, the table's prefix in front.
QStringList articleIs(const QString& prefix, int32_t pubId, const QString& article)
{
    // With prefix "art.", publication 3 and article Orders this gives "WHERE art.pubid=3" and "AND
    // art.name='Orders'". The prefix is needed in joins, since sysobjects and sysusers have a name
    // column too.
    return {u"WHERE "_s + prefix + u"pubid="_s + QString::number(pubId), u"AND "_s + prefix + u"name="_s + literal(article)};
}

// sp_articlefilter's or sp_articleview's named arguments: no blanks, every
// value a literal.
QString namedArguments(std::initializer_list<std::pair<const char16_t*, QString>> list)
{
    // An empty result marks the first argument, which gets a blank to part it from the procedure
    // name; later ones get a comma. Two pairs give " @publication='p',@article='a'".
    QString out;
    for (const auto& [name, value] : list)
        out += (out.isEmpty() ? u" @"_s : u",@"_s) + QString::fromUtf16(name) + u'=' + literal(value);
    return out;
}

// The published column ids of a sysarticles.columns value (64 digits, the
// last byte first: ids 1 to 8), as flags at indices 1 to 256.
std::vector<bool> columnFlags(const QString& columns)
{
    // One more than 256, so that a column id is its own index; index 0 stays unused.
    std::vector<bool> flags(257, false);
    for (int byte = 0; byte < 32; ++byte) {
        bool ok = false;
        // Byte 0 is the last pair of digits. A value ending in "0105" has byte 0 = 05, ids 1 and
        // 3, and byte 1 = 01, id 9.
        const int value = columns.mid(2 * (31 - byte), 2).toInt(&ok, 16);
        // A pair that is not hex leaves its eight columns unflagged.
        if (!ok) continue;
        for (int bit = 0; bit < 8; ++bit)
            if (value & (1 << bit)) flags[size_t(byte * 8 + bit + 1)] = true;
    }
    return flags;
}

// A schema option (16 digits) with one bit of its last four digits set or
// cleared; the first twelve digits as they were, the last four upper case.
QString withSchemaBit(const QString& option, int bit, bool on)
{
    // Only four digits are converted, which fit an int; the full 16 would not. For an option
    // ending in "0073", setting 0x80 gives "00F3" and clearing 0x10 gives "0063".
    int value = option.right(4).toInt(nullptr, 16);
    value = on ? (value | bit) : (value & ~bit);
    // The padding restores leading zeros that the number conversion drops, so that a 16-digit
    // option keeps its length.
    return option.left(12) + QString::number(value & 0xFFFF, 16).toUpper().rightJustified(4, u'0');
}

}  // namespace

// The interface id comes from the build's settings and is converted once, on the first call.
const com::IID& _Article::iid()
{
    static const com::IID id = guidOf(kBuild.article.iid);
    return id;
}

const com::CLSID& Article::classId()
{
    static const com::CLSID id = guidOf(kBuild.article.clsid);
    return id;
}

// Builds the table once, on first use, and hands out the same one afterwards. The get and put of a
// property share one dispatch id, as automation expects.
const com::InterfaceTable<_Article>& Article::dispatchTable()
{
    static const auto table = [] {
        using A = _Article;
        com::InterfaceTable<A> t(u"_Article"_s);
        t.library(&typeLibrary);
        // The ids are written out instead of counted, so that a property keeps its number in a
        // build that leaves others out.
        t.propget(u"AlwaysReplicateExecution"_s, 0x68030000, &A::AlwaysReplicateExecution);
        t.propget(u"ManualFilter"_s, 0x68030001, &A::ManualFilter);
        t.propget(u"ManualView"_s, 0x68030002, &A::ManualView);
        // SQL Server 6.5 has no destination owner and no schema options.
        if constexpr (!k65) {
            // The condition is not in a template, so these members must still exist and compile in
            // a 6.5 build; they are just not registered there.
            t.propget(u"ConvertUDTs"_s, 0x68030003, &A::getConvertUDTs);
            t.propput(u"ConvertUDTs"_s, 0x68030003, &A::putConvertUDTs);
            t.propget(u"CopyClusteredIndexes"_s, 0x68030004, &A::getCopyClusteredIndexes);
            t.propput(u"CopyClusteredIndexes"_s, 0x68030004, &A::putCopyClusteredIndexes);
            t.propget(u"CopyNonclusteredIndexes"_s, 0x68030005, &A::getCopyNonclusteredIndexes);
            t.propput(u"CopyNonclusteredIndexes"_s, 0x68030005, &A::putCopyNonclusteredIndexes);
        }
        t.propget(u"CreationScriptPath"_s, 0x68030006, &A::getCreationScriptPath);
        t.propput(u"CreationScriptPath"_s, 0x68030006, &A::putCreationScriptPath);
        t.propget(u"DeleteCommand"_s, 0x68030007, &A::getDeleteCommand);
        t.propput(u"DeleteCommand"_s, 0x68030007, &A::putDeleteCommand);
        t.propget(u"Description"_s, 0x68030008, &A::getDescription);
        t.propput(u"Description"_s, 0x68030008, &A::putDescription);
        t.propget(u"DestinationObjectName"_s, 0x68030009, &A::getDestinationObjectName);
        t.propput(u"DestinationObjectName"_s, 0x68030009, &A::putDestinationObjectName);
        if constexpr (!k65) {
            t.propget(u"DestinationObjectOwner"_s, 0x6803000a, &A::getDestinationObjectOwner);
            t.propput(u"DestinationObjectOwner"_s, 0x6803000a, &A::putDestinationObjectOwner);
        }
        t.propget(u"FilterClause"_s, 0x6803000b, &A::getFilterClause);
        t.propput(u"FilterClause"_s, 0x6803000b, &A::putFilterClause);
        if constexpr (!k65) {
            t.propget(u"IncludeDRI"_s, 0x6803000c, &A::getIncludeDRI);
            t.propput(u"IncludeDRI"_s, 0x6803000c, &A::putIncludeDRI);
        }
        t.propget(u"InsertCommand"_s, 0x6803000d, &A::getInsertCommand);
        t.propput(u"InsertCommand"_s, 0x6803000d, &A::putInsertCommand);
        t.propget(u"Name"_s, 0x6803000e, &A::Name);
        t.propget(u"PreCreationCommand"_s, 0x6803000f, &A::getPreCreationCommand);
        t.propput(u"PreCreationCommand"_s, 0x6803000f, &A::putPreCreationCommand);
        t.propget(u"SourceColumns"_s, 0x68030010, &A::SourceColumns);
        t.propget(u"SourceObjectName"_s, 0x68030011, &A::SourceObjectName);
        t.propget(u"SourceObjectOwner"_s, 0x68030012, &A::SourceObjectOwner);
        t.propget(u"UpdateCommand"_s, 0x68030013, &A::getUpdateCommand);
        t.propput(u"UpdateCommand"_s, 0x68030013, &A::putUpdateCommand);
        t.propget(u"UseColumnNames"_s, 0x68030014, &A::UseColumnNames);
        return t;
    }();
    return table;
}

// Binds the object to its parent and its name. Clearing m_loaded keeps a row cached under an
// earlier binding from being served for the new one.
void Article::Initialize(Publication* publication, const QString& name)
{
    m_publication = com::ComPtr<Publication>(publication);
    m_name = name;
    m_loaded = false;
}

// Drops the reference to the parent. From then on whatever needs the publication raises error 91,
// while Name and getters whose row is already cached still answer.
void Article::TearDown() { m_publication = nullptr; }

com::ComPtr<Publication> Article::Parent()
{
    if (!m_publication) throw com::vbError(91);
    return m_publication;
}

// For use inside this class: yields a reference to the object that m_publication holds, or raises
// error 91 (object variable not set) instead of following a null pointer.
Publication& Article::publication()
{
    if (!m_publication) throw com::vbError(91);
    return *m_publication;
}

// Reads the article's row, found by publication id and name, into m_row. The reads below depend on
// position, so the SELECT list and the assignments must be changed together and in the same order.
void Article::load()
{
    Publication& p = publication();
    const auto rows = TablePartSql::query(
        KX_CALL(p.Parent()).get(),
        QStringList{k65 ? u"SELECT creation_script,del_cmd,description,dest_table,filter_clause,"
                          u"ins_cmd,pre_creation_cmd,status,type,upd_cmd"_s
                        : u"SELECT creation_script,del_cmd,description,dest_owner,dest_table,filter_clause,"
                          u"ins_cmd,pre_creation_cmd,schema_option,status,type,upd_cmd"_s,
                    u"FROM sysarticles"_s} +
            articleIs(QString(), p.ID(), m_name));
    auto* set = rows.get();
    // SQL Server 6.5's articles have no destination owner and no schema
    // options: its row is ten columns.
    int32_t column = 0;
    // Column numbers start at 1 and advance with each read, so skipped fields move the later ones
    // up: dest_table is column 4 on 6.5 and column 5 elsewhere.
    const auto next = [&] { return ++column; };
    // Filled apart from m_row, so an exception halfway leaves the previous row whole.
    Row row;
    row.creationScript = textValue(set, 1, next());
    row.deleteCommand = textValue(set, 1, next());
    row.description = textValue(set, 1, next());
    if constexpr (!k65) row.destinationOwner = textValue(set, 1, next());
    row.destinationTable = textValue(set, 1, next());
    row.filterClause = textValue(set, 1, next());
    row.insertCommand = textValue(set, 1, next());
    row.preCreationCommand = numberValue(set, 1, next());
    if constexpr (!k65) row.schemaOption = textValue(set, 1, next());
    row.status = numberValue(set, 1, next());
    row.type = numberValue(set, 1, next());
    row.updateCommand = textValue(set, 1, next());
    m_row = row;
    m_loaded = true;
}

// Loads only when nothing valid is cached. The result refers to m_row itself, so the next load()
// overwrites what a caller still holds.
const Article::Row& Article::row()
{
    if (!m_loaded) load();
    return m_row;
}

// Sends one property change through sp_changearticle. With bare set, a 6.5 build passes the
// property word without quotes, which Transact-SQL accepts for a procedure argument; other builds
// quote it regardless.
void Article::change(const QString& property, const QString& value, bool bare)
{
    Publication& p = publication();
    const QString publicationName = KX_CALL(p.getName());
    // The property is one of the driver's own words, never outside input.
    const QString argument = bare && k65 ? property : literal(property);
    TablePartSql::execute(KX_CALL(p.Parent()).get(),
                          {u"EXEC sp_changearticle "_s + literal(publicationName) + u", "_s + literal(m_name) + u", "_s +
                           argument + u", "_s + literal(value)});
    // Reached only if the call did not throw; after a failed change the cached row stays in use.
    m_loaded = false;
}

// Tests one schema option bit of the cached row. An option ending in "0073" gives true for 0x40
// and false for 0x80. The row is fetched inside the guard, so a failing load is handled under the
// property's own name.
bool Article::schemaBit(const char16_t* member, int bit)
{
    return zkhandler::guard(u"Article", QStringView(member),
                            [&] { return (row().schemaOption.right(4).toInt(nullptr, 16) & bit) != 0; });
}

void Article::putSchemaBit(const char16_t* member, int bit, bool value)
{
    // Sent even when the bit already has the value.
    zkhandler::guard(u"Article", QStringView(member), [&] {
        // The server gets the whole option, so the other bits are sent as the cached row has them.
        // Turning on 0x80 in "0000000000000073" sends 0x00000000000000F3.
        change(u"schema_option"_s, u"0x"_s + withSchemaBit(row().schemaOption, bit, value));
    });
}

// Runs a one-value query without the cache. The lines passed in must end with the FROM clause and
// name sysarticles without an alias, because the condition added here is prefixed "sysarticles.".
QString Article::liveText(const QStringList& lines)
{
    Publication& p = publication();
    const auto rows =
        TablePartSql::query(KX_CALL(p.Parent()).get(), lines + articleIs(u"sysarticles."_s, p.ID(), m_name));
    return textValue(rows.get(), 1, 1);
}

// Returns the quoted owner and name of the article's hand-made filter or view. The type bit is
// checked first, so an article without such an object raises an undefined property and not an
// empty name.
QString Article::manualObject(bool view)
{
    if (!(row().type & (view ? kTypeManualView : kTypeManualFilter))) zkhandler::RaiseUndefinedProperty();
    Publication& p = publication();
    const QString alias = view ? u"vw"_s : u"filt"_s;
    // The two objects hang on different columns: the view on sync_objid, the filter on filter.
    const QString link = view ? u"art.sync_objid"_s : u"art.filter"_s;
    const auto rows = TablePartSql::query(
        KX_CALL(p.Parent()).get(),
        QStringList{u"SELECT usr.name, "_s + alias + u".name"_s, u"FROM sysarticles AS art INNER JOIN"_s,
                    u"sysobjects AS "_s + alias + u" ON "_s + link + u'=' + alias + u".id INNER JOIN"_s,
                    u"sysusers AS usr ON "_s + alias + u".uid=usr.uid"_s} +
            articleIs(u"art."_s, p.ID(), m_name));
    // Owner and name are quoted separately, so a dot within either one cannot be taken for the
    // separator.
    return Utility::QuoteName(textValue(rows.get(), 1, 1)) + u'.' + Utility::QuoteName(textValue(rows.get(), 1, 2));
}

bool Article::AlwaysReplicateExecution()
{
    return zkhandler::guard(u"Article", u"AlwaysReplicateExecution", [&] {
        const int32_t type = row().type;
        // The property has a meaning only for articles that replicate procedure execution. Type 8
        // gives true, type 24 (8 + 16) gives false, and type 1 raises an undefined property.
        if (!(type & kTypeProcExec)) zkhandler::RaiseUndefinedProperty();
        return !(type & kTypeSerializable);
    });
}

QString Article::ManualFilter()
{
    return zkhandler::guard(u"Article", u"ManualFilter", [&] { return manualObject(false); });
}

QString Article::ManualView()
{
    return zkhandler::guard(u"Article", u"ManualView", [&] { return manualObject(true); });
}

bool Article::getConvertUDTs() { return schemaBit(u"ConvertUDTs", kConvertUDTs); }
void Article::putConvertUDTs(bool value) { putSchemaBit(u"ConvertUDTs", kConvertUDTs, value); }
bool Article::getCopyClusteredIndexes() { return schemaBit(u"CopyClusteredIndexes", kCopyClusteredIndexes); }
void Article::putCopyClusteredIndexes(bool value)
{
    putSchemaBit(u"CopyClusteredIndexes", kCopyClusteredIndexes, value);
}
bool Article::getCopyNonclusteredIndexes() { return schemaBit(u"CopyNonclusteredIndexes", kCopyNonclusteredIndexes); }
void Article::putCopyNonclusteredIndexes(bool value)
{
    putSchemaBit(u"CopyNonclusteredIndexes", kCopyNonclusteredIndexes, value);
}
bool Article::getIncludeDRI() { return schemaBit(u"IncludeDRI", kIncludeDRI); }
void Article::putIncludeDRI(bool value) { putSchemaBit(u"IncludeDRI", kIncludeDRI, value); }

// Shared body of the plain text getters; the member pointer picks the field, and row() is called
// inside the guard.
QString Article::cachedText(const char16_t* member, QString Row::*field)
{
    return zkhandler::guard(u"Article", QStringView(member), [&] { return row().*field; });
}

// Counterpart of cachedText: member is the name given to the guard, property the word that
// sp_changearticle expects. The two differ, as with DeleteCommand and del_cmd.
void Article::changeText(const char16_t* member, const char16_t* property, const QString& value)
{
    zkhandler::guard(u"Article", QStringView(member), [&] { change(QString::fromUtf16(property), value); });
}

QString Article::getCreationScriptPath() { return cachedText(u"CreationScriptPath", &Row::creationScript); }
void Article::putCreationScriptPath(const QString& value)
{
    changeText(u"CreationScriptPath", u"creation_script", value);
}
QString Article::getDeleteCommand() { return cachedText(u"DeleteCommand", &Row::deleteCommand); }
void Article::putDeleteCommand(const QString& value) { changeText(u"DeleteCommand", u"del_cmd", value); }
QString Article::getDescription() { return cachedText(u"Description", &Row::description); }
void Article::putDescription(const QString& value) { changeText(u"Description", u"description", value); }
QString Article::getDestinationObjectName() { return cachedText(u"DestinationObjectName", &Row::destinationTable); }
void Article::putDestinationObjectName(const QString& value)
{
    changeText(u"DestinationObjectName", u"dest_table", value);
}
QString Article::getDestinationObjectOwner()
{
    return cachedText(u"DestinationObjectOwner", &Row::destinationOwner);
}
void Article::putDestinationObjectOwner(const QString& value)
{
    // The word for the procedure is destination_owner, although load() reads the column as
    // dest_owner.
    changeText(u"DestinationObjectOwner", u"destination_owner", value);
}
QString Article::getInsertCommand() { return cachedText(u"InsertCommand", &Row::insertCommand); }
void Article::putInsertCommand(const QString& value) { changeText(u"InsertCommand", u"ins_cmd", value); }
QString Article::getUpdateCommand() { return cachedText(u"UpdateCommand", &Row::updateCommand); }
void Article::putUpdateCommand(const QString& value)
{
    // Calls change() directly because changeText has no way to ask for the bare property word.
    zkhandler::guard(u"Article", u"UpdateCommand", [&] { change(u"upd_cmd"_s, value, true); });
}

QString Article::getFilterClause()
{
    return zkhandler::guard(u"Article", u"FilterClause", [&] {
        const Row& r = row();
        // The complement of ManualFilter: with bit 2 set that property answers and this one
        // raises, with the bit clear it is the other way round.
        if (r.type & kTypeManualFilter) zkhandler::RaiseUndefinedProperty();
        return r.filterClause;
    });
}

// Replaces the row filter by recreating both the filter procedure and the synchronisation view
// from the same clause. Existing names are looked up first so that they are reused, and new ones
// are made only where none exists.
void Article::putFilterClause(const QString& value)
{
    zkhandler::guard(u"Article", u"FilterClause", [&] {
        Publication& p = publication();
        Project* project = KX_CALL(p.Parent()).get();
        // An article without a view of its own synchronises through its
        // table (sync_objid is the table's id): that is no view to rewrite,
        // and a view of the table's name could never be made.
        const auto names = TablePartSql::query(
            project, QStringList{u"SELECT filt.name, syncobj.name FROM sysarticles AS art LEFT OUTER JOIN"
                                 u" sysobjects AS filt ON art.filter=filt.id LEFT OUTER JOIN"
                                 u" sysobjects AS syncobj ON art.sync_objid=syncobj.id AND syncobj.type='V'"_s} +
                         articleIs(u"art."_s, p.ID(), m_name));
        // The outer joins keep the article's row when either object is missing, which then shows
        // as an empty name. The type='V' test sits in the join condition for that reason; in the
        // WHERE clause it would drop the whole row.
        QString filterName = textValue(names.get(), 1, 1);
        QString viewName = textValue(names.get(), 1, 2);
        // The GUID digits keep generated names apart, since two publications may each have an
        // article of the same name.
        if (filterName.isEmpty()) filterName = u"FLTR_"_s + m_name + u'_' + Wrapping::guidDigits();
        if (viewName.isEmpty()) viewName = u"syncobj_"_s + Wrapping::guidDigits();
        const QString publicationName = KX_CALL(p.getName());
        // "GO" makes the two calls two batches of one transaction.
        TablePartSql::execute(project, {u"EXEC sp_articlefilter"_s + namedArguments({{u"publication", publicationName},
                                                                                   {u"article", m_name},
                                                                                   {u"filter_name", filterName},
                                                                                   {u"filter_clause", value}}),
                                        u"GO"_s,
                                        u"EXEC sp_articleview"_s + namedArguments({{u"publication", publicationName},
                                                                                 {u"article", m_name},
                                                                                 {u"view_name", viewName},
                                                                                 {u"filter_clause", value}})});
        // The filter clause in the cached row is out of date once both calls have gone through.
        m_loaded = false;
    });
}

QString Article::Name() { return m_name; }

PreCreationCommandConstants Article::getPreCreationCommand()
{
    return zkhandler::guard(u"Article", u"PreCreationCommand",
                            [&] { return PreCreationCommandConstants(row().preCreationCommand); });
}

void Article::putPreCreationCommand(PreCreationCommandConstants value)
{
    zkhandler::guard(u"Article", u"PreCreationCommand", [&] {
        // The enum value is turned into the procedure's word before anything is sent, and the
        // property word is passed bare as for UpdateCommand.
        const QString word = preCreationCommandWord(value);
        change(u"pre_creation_cmd"_s, word, true);
    });
}

// Lists the published columns by name, joined with ", " in column id order. The bitmap and the
// table's id are read afresh, as the cached row holds neither.
QString Article::SourceColumns()
{
    return zkhandler::guard(u"Article", u"SourceColumns", [&] {
        Publication& p = publication();
        Project* project = KX_CALL(p.Parent()).get();
        const auto article = TablePartSql::query(
            project, QStringList{u"SELECT objid, columns"_s, u"FROM sysarticles"_s} + articleIs(QString(), p.ID(), m_name));
        const int32_t objid = numberValue(article.get(), 1, 1);
        const QString columns = textValue(article.get(), 1, 2);
        // Has to come before the length test, which would otherwise report this eight-digit value
        // as an unexpected length.
        if (columns == u"00000000"_s) zkhandler::RaiseUndefinedProperty();
        // columnFlags counts its bytes from the end of exactly 64 digits; a shorter value would
        // shift or lose columns.
        if (columns.size() != 64)
            throw com::Error(-32767, u"sysarticles.columns contains an unexpected value of length "_s +
                                         QString::number(columns.size()) + u'.');
        const std::vector<bool> flags = columnFlags(columns);
        const auto rows = TablePartSql::query(project, {u"SELECT colid, name"_s, u"FROM syscolumns"_s,
                                                        u"WHERE id="_s + QString::number(objid), u"ORDER BY colid"_s});
        QStringList names;
        for (int32_t i = 1; i <= rows->RowCount(); ++i) {
            const int32_t colid = numberValue(rows.get(), i, 1);
            // Keeps the index within the 257 flags; an id outside 1 to 256 raises error 9
            // (subscript out of range).
            if (colid < 1 || colid > 256) throw com::vbError(9);
            if (flags[size_t(colid)]) names << textValue(rows.get(), i, 2);
        }
        return names.join(u", "_s);
    });
}

// Follows objid to sysobjects on each call, so a table renamed on the server shows its current
// name.
QString Article::SourceObjectName()
{
    return zkhandler::guard(u"Article", u"SourceObjectName", [&] {
        return liveText({u"SELECT sysobjects.name"_s,
                         u"FROM sysarticles INNER JOIN sysobjects ON sysarticles.objid=sysobjects.id"_s});
    });
}

QString Article::SourceObjectOwner()
{
    return zkhandler::guard(u"Article", u"SourceObjectOwner", [&] {
        // The owner is one join further than the name: objid leads to the object, and its uid to
        // sysusers.
        return liveText({u"SELECT sysusers.name"_s,
                         u"FROM (sysarticles INNER JOIN sysobjects ON sysarticles.objid=sysobjects.id)"_s,
                         u"INNER JOIN sysusers ON sysobjects.uid=sysusers.uid"_s});
    });
}

bool Article::UseColumnNames()
{
    // Tests one bit of status, whatever the others hold: status 9 gives true, status 1 gives
    // false.
    return zkhandler::guard(u"Article", u"UseColumnNames", [&] { return (row().status & kStatusColumnNames) != 0; });
}

// Ties the class name and class id to the dispatch table, so that the library describes the same
// members that calls are dispatched to.
void addArticleTypes(driverkit::LibraryBuilder& b)
{
    b.dualClass(Article::dispatchTable(), u"Article"_s, Article::classId(), true);
}

}  // namespace kxsq70
