/*
 * Carries out the SQL Server replication procedures by reading and writing catalog tables, such as
 * sysarticles, kept in SQLite. Control enters through run, which picks the branch for a procedure
 * name, turns the call's arguments into a hash with params and passes that hash to a handler.
 * Handlers first resolve publication, article and object names to ids, then convert option values
 * with the helpers at the top, and write the row last. Bad input leaves as a thrown SqlError, so
 * the completion message is added only when a handler returns. The session supplies the schema and
 * version, and the catalog writer finds, drops and creates objects.
 */
#include "Replication.h"

#include "CatalogWriter.h"
#include "Collation.h"
#include "Session.h"
#include "SqlError.h"
#include "SqliteQuery.h"

#include <QUuid>

#include <cctype>

namespace sqlsrv {

namespace {

// The position in this list selects the code in kArticleTypeCodes, so both lists must keep the
// same order and length. Entries are lower case because addArticle lowers the argument before it
// searches.
const QStringList kArticleTypes{QStringLiteral("logbased"), QStringLiteral("logbased manualfilter"),
                                QStringLiteral("logbased manualview"), QStringLiteral("logbased manualboth"),
                                QStringLiteral("proc exec"), QStringLiteral("serializable proc exec")};
// Stored in sysarticles.type. 'logbased manualview' is at index 2 and so gives 5, while
// 'serializable proc exec' at index 5 gives 24.
const QList<int> kArticleTypeCodes{1, 3, 5, 7, 8, 24};
// The index of the word is itself the stored value, so 'delete' is written as 2. Reordering the
// list would change the meaning of rows already stored.
const QStringList kPreCreation{QStringLiteral("none"), QStringLiteral("drop"), QStringLiteral("delete"), QStringLiteral("truncate")};

// Turns a list of names separated by spaces into parameter names. Their order matters, because
// params matches unnamed arguments by position. Where a list spans several literals, the fragments
// join without a separator, so each one but the last has to end in a space.
QStringList split(const char* names)
{
    return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Converts a @pre_creation_cmd word to its index in kPreCreation, ignoring case. The add and
// change handlers share it, so both accept the same words.
int preCreation(const QVariant& v)
{
    // An argument that was not given counts as 'none'. Text that is given but unknown, an empty
    // string included, is an error instead.
    if (!v.isValid()) return 0;
    const int i = int(kPreCreation.indexOf(v.toString().toLower()));
    if (i < 0)
        throw SqlError(14061, QStringLiteral("42000"),
                       QStringLiteral("The @pre_creation_cmd parameter value must be 'none', 'drop', 'delete', or 'truncate'."));
    return i;
}

// 0x… arguments arrive as numbers (4 bytes and fewer) or bytes; a string
// argument (sp_changearticle's @value) holds the same digits as text.
QByteArray bytes8(const QVariant& v)
{
    // The result has 8 bytes in every case, so an absent option is stored as eight zero bytes and
    // not as NULL.
    if (!v.isValid()) return QByteArray(8, '\0');
    QByteArray b;
    if (v.typeId() == QMetaType::QByteArray) b = v.toByteArray();
    else if (v.typeId() == QMetaType::QString) {
        // The 0x prefix is optional and may be in either case. What remains must be 1 to 16 hex
        // digits, as 16 digits fill the 8 bytes, so an empty string or a bare 0x raises error
        // 8114.
        const QString text = v.toString().trimmed();
        QString digits = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2) : text;
        bool hex = !digits.isEmpty() && digits.size() <= 16;
        // A character outside Latin-1 becomes 0 in toLatin1, which is no hex digit, so it is
        // rejected as well.
        for (const QChar c : digits) hex = hex && isxdigit(c.toLatin1());
        if (!hex)
            throw SqlError(8114, QStringLiteral("42000"), QStringLiteral("Error converting data type varchar to binary."));
        // A leading zero makes whole bytes without changing the value: F31 becomes 0F31 and is
        // read as the bytes 0F 31.
        if (digits.size() % 2) digits.prepend(QLatin1Char('0'));
        b = QByteArray::fromHex(digits.toLatin1());
    } else {
        // The cut to 32 bits stops sign extension. A four-byte 0x80000000 that arrives as
        // -2147483648 becomes 00 00 00 00 80 00 00 00, where a plain 64-bit conversion would fill
        // the upper half with FF. Holding it in 64 bits also keeps the shift by 56 below defined.
        const quint64 n = quint32(v.toLongLong());
        // The highest byte goes first, so a number and the same digits given as text produce equal
        // bytes.
        for (int i = 7; i >= 0; --i) b += char((n >> (8 * i)) & 0xff);
    }
    // Short values are padded on the left, which keeps their numeric value: the single byte 73
    // becomes seven zero bytes followed by 73.
    return b.rightJustified(8, '\0', true).right(8);
}

// The snapshot format named by sp_*publication's @sync_method/@sync_mode.
int syncMode(const QString& value)
{
    // Native is stored as 0 and both spellings of character as 1. Absent values are not handled
    // here: addPublication tests for them first and stores 0, since an empty string would end in
    // the error below.
    if (Collation::equal(value, QStringLiteral("native"))) return 0;
    if (Collation::equal(value, QStringLiteral("character")) || Collation::equal(value, QStringLiteral("char"))) return 1;
    throw SqlError(20003, QStringLiteral("42000"), QStringLiteral("The @value parameter value '%1' is not valid.").arg(value));
}

// Only 'true', in any case, and 1 count as true. An absent value turns into an empty string and is
// therefore false, so a caller whose default is true has to test isValid first, as the option
// lambda in addPublication does.
bool truth(const QVariant& v)
{
    const QString s = v.toString().toLower();
    return s == QLatin1String("true") || s == QLatin1String("1");
}

Diagnostic info(const QString& text)
{
    // SQLSTATE 01000 is the general warning class, so the text reaches the client as a message and
    // not as a failure.
    return Diagnostic{0, QStringLiteral("01000"), text, true};
}

}  // namespace

Replication::Replication(Session& session, CatalogWriter& writer) : s_(session), w_(writer) {}

// Asked for anew on each call, so a change of the session's current schema is followed. The result
// is spliced into the SQL between double quotes, because a schema name is an identifier and SQLite
// can bind only values as parameters.
QString Replication::schema() const
{
    return s_.currentSchema();
}

// Builds a hash from lower-case parameter name, without its leading @, to value. It checks only
// for surplus and unknown arguments. A parameter that was left out has no entry, so p.value()
// returns an invalid QVariant for it, and the handlers use that to tell "not given" from "given as
// empty or 0".
QHash<QString, QVariant> Replication::params(const Statement& st, const QStringList& names) const
{
    QHash<QString, QVariant> out;
    for (int i = 0; i < st.args.size(); ++i) {
        const ExecArg& a = st.args[i];
        // The first character is dropped and the rest lowered, so @Publication matches the entry
        // "publication". The lists passed to split must therefore be in lower case.
        QString name = a.name.mid(1).toLower();
        if (a.name.isEmpty()) {
            // An unnamed argument takes the name at its own position in the whole call, so named
            // arguments before it count too. With three names in the list, a fourth unnamed
            // argument raises 8144.
            if (i >= names.size())
                throw SqlError(8144, QStringLiteral("42000"),
                               QStringLiteral("Procedure or function %1 has too many arguments specified.").arg(st.name.last()));
            name = names[i];
        } else if (!names.contains(name)) {
            throw SqlError(8145, QStringLiteral("42000"),
                           QStringLiteral("%1 is not a parameter for procedure %2.").arg(a.name, st.name.last()));
        }
        const ExprPtr& v = a.value;
        // A negative literal arrives as a unary node around its positive number, so the sign is
        // put back here: 5 inside a unary node gives -5. Inserting a name for the second time
        // replaces its earlier value.
        out.insert(name, v->kind == Expr::Unary ? QVariant(-v->args[0]->value.toLongLong()) : v->value);
    }
    return out;
}

// Resolves a publication in syspublications to its integer id. No matching row leaves the scalar
// invalid, which becomes error 20026, so callers can use the result without testing it.
int Replication::publication(const QString& name)
{
    const QVariant id = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT pubid FROM \"%1\".syspublications WHERE name = ?").arg(schema()), {name});
    if (!id.isValid())
        throw SqlError(20026, QStringLiteral("42000"), QStringLiteral("The publication '%1' does not exist.").arg(name));
    return id.toInt();
}

// The counterpart of publication for merge publications. The id is text here, since addPublication
// gives these rows a GUID and not a number.
QString Replication::mergePublication(const QString& name)
{
    const QVariant id = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT pubid FROM \"%1\".sysmergepublications WHERE name = ?").arg(schema()), {name});
    if (!id.isValid())
        throw SqlError(20026, QStringLiteral("42000"), QStringLiteral("The publication '%1' does not exist.").arg(name));
    return id.toString();
}

// Finds the id of a catalog object whose type is among the given codes, such as U for a table, V
// for a view or P for a procedure, and throws 14027 if there is none. It never returns 0 to say
// "not found", so callers can keep 0 for "no filter".
int Replication::objectId(const QString& name, const QString& owner, const QStringList& types)
{
    QStringList parts = w_.splitName(name);
    // A name that cannot be split is looked up whole.
    if (parts.isEmpty()) parts << name;
    // The separate owner argument counts only for a one-part name. For "sales.orders" with owner
    // "dbo" the owner written in the name wins.
    if (!owner.isEmpty() && parts.size() == 1) parts.prepend(owner);
    auto o = w_.findObject(parts, types);
    if (!o) throw SqlError(14027, QStringLiteral("42000"), QStringLiteral("%1 does not exist in the current database.").arg(name));
    return o->id;
}

// Article names are unique only within a publication, as addArticle checks, so the lookup needs
// both values. The artid it returns is numbered over the whole table, which is why later
// statements can use it alone.
int Replication::article(int pubid, const QString& name)
{
    const QVariant id = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT artid FROM \"%1\".sysarticles WHERE pubid = ? AND name = ?").arg(schema()),
                                            {pubid, name});
    if (!id.isValid()) throw SqlError(20027, QStringLiteral("42000"), QStringLiteral("The article '%1' does not exist.").arg(name));
    return id.toInt();
}

// Builds the 32-byte column bitmap with a bit set for each column the table has. articleColumn
// changes single bits of the same layout, so the two must agree.
QByteArray Replication::allColumns(int objid)
{
    // Column c is bit (c - 1) % 8 of byte 31 - (c - 1) / 8: the hex text ends in the first columns.
    QByteArray bits(32, '\0');
    SqliteQuery q(s_.db_, QStringLiteral("SELECT colid FROM \"%1\".syscolumns WHERE id = ?").arg(schema()), {objid});
    while (q.next()) {
        const int c = q.value(0).toInt() - 1;
        // For colid 10, c is 9, which sets bit 1 (0x02) of byte 30. A table with colids 1 to 3
        // gives a bitmap ending in 07. The range test keeps the index inside the array, as 32
        // bytes hold 256 columns.
        if (c >= 0 && c < 256) bits[31 - c / 8] = char(bits[31 - c / 8] | (1 << (c % 8)));
    }
    return bits;
}

// Returns false for a name it doesn't handle, with nothing changed, so that the caller can go on.
// The names are compared with case, so proc has to come in lower case; error texts use st.name for
// the name as the user wrote it.
bool Replication::run(const QString& proc, const Statement& st, QList<Diagnostic>& pending)
{
    const bool seven = s_.version() == Version::V70;
    // Merge procedures exist only in 7.0, so under other versions such a name fails with 2812,
    // just as an unknown procedure does. The test is by prefix and comes before the dispatch,
    // which spares each merge branch its own version check.
    const bool merge = proc.startsWith(QLatin1String("sp_addmerge")) || proc.startsWith(QLatin1String("sp_dropmerge")) ||
                       proc.startsWith(QLatin1String("sp_changemerge"));
    if (merge && !seven)
        throw SqlError(2812, QStringLiteral("42000"), QStringLiteral("Could not find stored procedure '%1'.").arg(st.name.last()));
    if (proc == QLatin1String("sp_addpublication")) {
        // The 7.0 list is the shorter one with more names added at its end, so positional calls
        // mean the same in both versions. Outside 7.0 an added name such as @retention raises
        // 8145.
        addPublication(params(st, seven ? split("publication taskid restricted sync_method repl_freq description status "
                                                "independent_agent immediate_sync enabled_for_internet allow_push "
                                                "allow_pull allow_anonymous allow_sync_tran autogen_sync_procs retention")
                                        : split("publication taskid restricted sync_method repl_freq description status")),
                       false);
    } else if (proc == QLatin1String("sp_addmergepublication")) {
        addPublication(params(st, split("publication description retention sync_mode status allow_push allow_pull "
                                        "allow_anonymous enabled_for_internet centralized_conflicts dynamic_filters")),
                       true);
    } else if (proc == QLatin1String("sp_addarticle")) {
        // Here too the 7.0 names extend the list, but destination_owner stands before status, so
        // status is the 18th position in 7.0 and the 17th otherwise.
        addArticle(params(st, seven ? split("publication article source_table destination_table vertical_partition type filter "
                                            "sync_object ins_cmd del_cmd upd_cmd creation_script description pre_creation_cmd "
                                            "filter_clause schema_option destination_owner status source_owner sync_object_owner "
                                            "filter_owner source_object")
                                    : split("publication article source_table destination_table vertical_partition type filter "
                                            "sync_object ins_cmd del_cmd upd_cmd creation_script description pre_creation_cmd "
                                            "filter_clause schema_option status")));
    } else if (proc == QLatin1String("sp_droparticle")) {
        const auto p = params(st, split("publication article ignore_distributor"));
        const int pubid = publication(p.value(QStringLiteral("publication")).toString());
        const int artid = article(pubid, p.value(QStringLiteral("article")).toString());
        SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".sysarticles WHERE artid = ?").arg(schema()), {artid});
    } else if (proc == QLatin1String("sp_changearticle")) {
        changeArticle(params(st, split("publication article property value")));
    } else if (proc == QLatin1String("sp_articlecolumn")) {
        articleColumn(params(st, split("publication article column operation")));
    } else if (proc == QLatin1String("sp_articlefilter")) {
        articleFilter(params(st, split("publication article filter_name filter_clause")), false);
    } else if (proc == QLatin1String("sp_articleview")) {
        articleFilter(params(st, split("publication article view_name filter_clause")), true);
    } else if (proc == QLatin1String("sp_changepublication")) {
        changePublication(params(st, split("publication property value")), false);
    } else if (proc == QLatin1String("sp_changemergepublication")) {
        changePublication(params(st, split("publication property value")), true);
    } else if (proc == QLatin1String("sp_addmergearticle")) {
        addMergeArticle(params(st, split("publication article source_object type description column_tracking status "
                                         "pre_creation_cmd creation_script schema_option subset_filterclause article_resolver "
                                         "resolver_info source_owner destination_owner")));
    } else if (proc == QLatin1String("sp_dropmergearticle")) {
        const auto p = params(st, split("publication article"));
        const QString pubid = mergePublication(p.value(QStringLiteral("publication")).toString());
        const QVariant artid = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT artid FROM \"%1\".sysmergearticles WHERE pubid = ? AND name = ?").arg(schema()),
                                                   {pubid, p.value(QStringLiteral("article"))});
        if (!artid.isValid())
            throw SqlError(20027, QStringLiteral("42000"), QStringLiteral("The article '%1' does not exist.").arg(p.value(QStringLiteral("article")).toString()));
        // Filter rows refer to the article by artid. Removing them along with it leaves none that
        // point to an article that is gone.
        SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".sysmergesubsetfilters WHERE artid = ?").arg(schema()), {artid});
        SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".sysmergearticles WHERE artid = ?").arg(schema()), {artid});
    } else if (proc == QLatin1String("sp_changemergearticle")) {
        changeMergeArticle(params(st, split("publication article property value")));
    } else if (proc == QLatin1String("sp_addmergefilter")) {
        // Adding and dropping a filter share one handler. The shorter list of the drop call makes
        // params refuse the join arguments.
        mergeFilter(params(st, split("publication article filtername join_articlename join_filterclause join_unique_key")), true);
    } else if (proc == QLatin1String("sp_dropmergefilter")) {
        mergeFilter(params(st, split("publication article filtername")), false);
    } else {
        return false;
    }
    // Reached only after a branch has finished, because errors leave by exception.
    pending << info(QStringLiteral("The replication procedure %1 completed.").arg(proc));
    return true;
}

// Adds a row to syspublications or, with merge set, to sysmergepublications. The duplicate check
// covers only the table chosen, so a merge publication may have the same name as one of the other
// kind.
void Replication::addPublication(const QHash<QString, QVariant>& p, bool merge)
{
    const QString name = p.value(QStringLiteral("publication")).toString();
    const QString table = merge ? QStringLiteral("sysmergepublications") : QStringLiteral("syspublications");
    if (SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM \"%1\".%2 WHERE name = ?").arg(schema(), table), {name}).isValid())
        throw SqlError(14016, QStringLiteral("42000"), QStringLiteral("The publication '%1' already exists.").arg(name));
    // Anything but 'active', an absent status included, is stored as 0.
    const int status = Collation::equal(p.value(QStringLiteral("status")).toString(), QStringLiteral("active")) ? 1 : 0;
    // An option left out takes the server's default.
    const auto option = [&](const char* key, bool byDefault) {
        const QVariant v = p.value(QString::fromLatin1(key));
        return v.isValid() ? (truth(v) ? 1 : 0) : (byDefault ? 1 : 0);
    };
    const auto number = [&](const char* key, int byDefault) {
        const QVariant v = p.value(QString::fromLatin1(key));
        return v.isValid() ? v.toInt() : byDefault;
    };
    if (merge) {
        const QVariant mode = p.value(QStringLiteral("sync_mode"));
        // The values are bound by position, so their order must follow the column list. The key is
        // a new GUID in upper case without braces, and mergePublication returns it in that form.
        SqliteQuery::exec(s_.db_, QStringLiteral("INSERT INTO \"%1\".sysmergepublications (pubid, name, description, status, "
                                                 "allow_anonymous, allow_pull, allow_push, centralized_conflicts, dynamic_filters, "
                                                 "enabled_for_internet, retention, sync_mode) "
                                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(schema()),
                          {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), name, p.value(QStringLiteral("description")), status,
                           option("allow_anonymous", false), option("allow_pull", true), option("allow_push", true),
                           option("centralized_conflicts", true), option("dynamic_filters", false),
                           option("enabled_for_internet", false), number("retention", 14),
                           mode.isValid() ? syncMode(mode.toString()) : 0});
        return;
    }
    // Only 'snapshot' gives 1. An absent or different frequency is stored as 0.
    const int freq = Collation::equal(p.value(QStringLiteral("repl_freq")).toString(), QStringLiteral("snapshot")) ? 1 : 0;
    // Coalesce makes the first id 1 when the table is empty; with a highest id of 4 the next is 5.
    const int pubid = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT coalesce(max(pubid), 0) + 1 FROM \"%1\".syspublications").arg(schema())).toInt();
    const QVariant method = p.value(QStringLiteral("sync_method"));
    SqliteQuery::exec(s_.db_, QStringLiteral("INSERT INTO \"%1\".syspublications (pubid, name, description, repl_freq, status, sync_method) "
                                             "VALUES (?, ?, ?, ?, ?, ?)").arg(schema()),
                      {pubid, name, p.value(QStringLiteral("description")), freq, status,
                       method.isValid() ? syncMode(method.toString()) : 0});
    // These options exist only in the 7.0 parameter list, so other versions skip the update. The
    // defaults differ from the merge branch: allow_pull is off here and on there, and retention is
    // 336 against 14.
    if (s_.version() == Version::V70)
        SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".syspublications SET allow_anonymous = ?, allow_pull = ?, allow_push = ?, "
                                                 "enabled_for_internet = ?, immediate_sync = ?, independent_agent = ?, retention = ? "
                                                 "WHERE pubid = ?").arg(schema()),
                          {option("allow_anonymous", false), option("allow_pull", false), option("allow_push", true),
                           option("enabled_for_internet", false), option("immediate_sync", false),
                           option("independent_agent", false), number("retention", 336), pubid});
}

// Resolves and checks the arguments before the single INSERT, so a bad value leaves no partial
// article behind. The INSERT's own values are covered as well: preCreation and bytes8 run while
// its argument list is built, and may throw before the statement starts.
void Replication::addArticle(const QHash<QString, QVariant>& p)
{
    const QString sch = schema();
    const int pubid = publication(p.value(QStringLiteral("publication")).toString());
    const QString name = p.value(QStringLiteral("article")).toString();
    if (SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM \"%1\".sysarticles WHERE pubid = ? AND name = ?").arg(sch), {pubid, name}).isValid())
        throw SqlError(14030, QStringLiteral("42000"), QStringLiteral("The article '%1' exists in publication '%2'.")
                                                           .arg(name, p.value(QStringLiteral("publication")).toString()));
    // source_object wins over source_table when both are given. Outside 7.0 params refuses
    // source_object, so the table name is what gets used.
    QString source = p.value(QStringLiteral("source_object")).toString();
    if (source.isEmpty()) source = p.value(QStringLiteral("source_table")).toString();
    const int objid = objectId(source, p.value(QStringLiteral("source_owner")).toString(),
                               {QStringLiteral("U"), QStringLiteral("P"), QStringLiteral("V")});
    // An article without @type is 'logbased', code 1. A given type must match one of the six
    // names.
    int type = 1;
    if (p.contains(QStringLiteral("type"))) {
        const int i = int(kArticleTypes.indexOf(p.value(QStringLiteral("type")).toString().toLower()));
        if (i < 0) throw SqlError(14023, QStringLiteral("42000"), QStringLiteral("The type must be 'logbased', 'logbased manualfilter', 'logbased manualview', 'logbased manualboth', 'proc exec' or 'serializable proc exec'."));
        type = kArticleTypeCodes[i];
    }
    // 0 records that the article has no filter procedure; articleFilter and changeArticle write
    // the same value when a filter is removed.
    int filter = 0;
    const QString filterName = p.value(QStringLiteral("filter")).toString();
    if (!filterName.isEmpty()) filter = objectId(filterName, p.value(QStringLiteral("filter_owner")).toString(), {QStringLiteral("RF"), QStringLiteral("P")});
    // Without a sync object the article synchronizes from its own source, so its object id is
    // stored twice. articleFilter restores this state when it is called with no view name.
    int sync = objid;
    const QString syncName = p.value(QStringLiteral("sync_object")).toString();
    if (!syncName.isEmpty())
        sync = objectId(syncName, p.value(QStringLiteral("sync_object_owner")).toString(), {QStringLiteral("V"), QStringLiteral("U")});
    const QVariant partition = p.value(QStringLiteral("vertical_partition"));
    // A vertically partitioned article starts with no columns, and sp_articlecolumn then adds them
    // one at a time. Otherwise every column is published from the start.
    const QByteArray columns = partition.isValid() && truth(partition) ? QByteArray(32, '\0') : allColumns(objid);
    // The maximum is taken over all publications, which keeps artid unique in the table. After the
    // article with the highest id is dropped, the next one added gets that number again.
    const int artid = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT coalesce(max(artid), 0) + 1 FROM \"%1\".sysarticles").arg(sch)).toInt();
    QString destination = p.value(QStringLiteral("destination_table")).toString();
    if (destination.isEmpty()) destination = w_.splitName(source).value(0, source);
    const QVariant status = p.value(QStringLiteral("status"));
    // Only the low 8 bits of status are kept, so 0x118 is stored as 0x18.
    SqliteQuery::exec(s_.db_, QStringLiteral("INSERT INTO \"%1\".sysarticles (artid, pubid, name, objid, filter, sync_objid, columns, "
                                             "creation_script, del_cmd, description, dest_owner, dest_table, filter_clause, ins_cmd, "
                                             "pre_creation_cmd, schema_option, status, type, upd_cmd) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(sch),
                      {artid, pubid, name, objid, filter, sync, columns, p.value(QStringLiteral("creation_script")),
                       p.value(QStringLiteral("del_cmd")), p.value(QStringLiteral("description")),
                       p.value(QStringLiteral("destination_owner")), destination, p.value(QStringLiteral("filter_clause")),
                       p.value(QStringLiteral("ins_cmd")), preCreation(p.value(QStringLiteral("pre_creation_cmd"))),
                       bytes8(p.value(QStringLiteral("schema_option"))), status.isValid() ? status.toLongLong() & 0xff : 0,
                       type, p.value(QStringLiteral("upd_cmd"))});
}

// Changes one property of an article. The property name picks a column and a conversion, and a
// column left empty means the property is not accepted.
void Replication::changeArticle(const QHash<QString, QVariant>& p)
{
    const int pubid = publication(p.value(QStringLiteral("publication")).toString());
    const int artid = article(pubid, p.value(QStringLiteral("article")).toString());
    const QString property = p.value(QStringLiteral("property")).toString().toLower();
    const QVariant value = p.value(QStringLiteral("value"));
    // Maps property names to column names, which differ for destination_owner. The UPDATE below
    // puts the column into its text, so only names fixed in this method may get there, never the
    // user's own text.
    static const QHash<QString, QString> texts{{QStringLiteral("creation_script"), QStringLiteral("creation_script")},
                                               {QStringLiteral("del_cmd"), QStringLiteral("del_cmd")},
                                               {QStringLiteral("description"), QStringLiteral("description")},
                                               {QStringLiteral("dest_table"), QStringLiteral("dest_table")},
                                               {QStringLiteral("destination_owner"), QStringLiteral("dest_owner")},
                                               {QStringLiteral("ins_cmd"), QStringLiteral("ins_cmd")},
                                               {QStringLiteral("upd_cmd"), QStringLiteral("upd_cmd")},
                                               {QStringLiteral("filter_clause"), QStringLiteral("filter_clause")}};
    QString column;
    QVariant stored = value;
    if (texts.contains(property)) {
        column = texts.value(property);
        // The destination owner can be changed only under 7.0. Clearing the column sends other
        // versions to the same 14019 error as an unknown property.
        if (column == QLatin1String("dest_owner") && s_.version() != Version::V70) column.clear();
    } else if (property == QLatin1String("pre_creation_cmd")) {
        column = property;
        stored = preCreation(value);
    } else if (property == QLatin1String("filter")) {
        column = property;
        // An empty value removes the filter by storing 0. No owner is passed, so any owner has to
        // be part of the name.
        stored = value.toString().isEmpty() ? 0 : objectId(value.toString(), QString(), {QStringLiteral("RF"), QStringLiteral("P")});
    } else if (property == QLatin1String("sync_object")) {
        column = QStringLiteral("sync_objid");
        stored = objectId(value.toString(), QString(), {QStringLiteral("V"), QStringLiteral("U")});
    } else if (property == QLatin1String("status")) {
        column = property;
    } else if (property == QLatin1String("schema_option")) {
        column = property;
        stored = bytes8(value);
    }
    if (column.isEmpty())
        throw SqlError(14019, QStringLiteral("42000"), QStringLiteral("The @property parameter value '%1' is not valid.").arg(property));
    SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".sysarticles SET %2 = ? WHERE artid = ?").arg(schema(), column), {stored, artid});
}

void Replication::articleColumn(const QHash<QString, QVariant>& p)
{
    const int pubid = publication(p.value(QStringLiteral("publication")).toString());
    const int artid = article(pubid, p.value(QStringLiteral("article")).toString());
    const int objid = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT objid FROM \"%1\".sysarticles WHERE artid = ?").arg(schema()), {artid}).toInt();
    QByteArray bits = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT columns FROM \"%1\".sysarticles WHERE artid = ?").arg(schema()), {artid}).toByteArray();
    // Pads a shorter or missing bitmap with zero bytes on the left, so that byte 31 exists and
    // still holds columns 1 to 8. Without this the indexing below could go outside the array.
    bits = bits.rightJustified(32, '\0', true);
    // An absent operation means add, and so does any word other than 'drop'.
    const bool add = !Collation::equal(p.value(QStringLiteral("operation"), QStringLiteral("add")).toString(), QStringLiteral("drop"));
    const QString column = p.value(QStringLiteral("column")).toString();
    // No column name means the whole table: add sets the bit of each existing column, drop clears
    // the bitmap.
    if (column.isEmpty()) {
        bits = add ? allColumns(objid) : QByteArray(32, '\0');
    } else {
        const QVariant colid = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT colid FROM \"%1\".syscolumns WHERE id = ? AND name = ?").arg(schema()),
                                                   {objid, column});
        if (!colid.isValid())
            throw SqlError(14068, QStringLiteral("42000"), QStringLiteral("The column '%1' does not exist in the published table.").arg(column));
        const int c = colid.toInt() - 1;
        const char mask = char(1 << (c % 8));
        // Dropping colid 10 clears bit 1 of byte 30, so 07 there becomes 05 and its neighbours
        // stay. Adding a column already set, or dropping one not set, changes nothing.
        bits[31 - c / 8] = add ? char(bits[31 - c / 8] | mask) : char(bits[31 - c / 8] & ~mask);
    }
    SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".sysarticles SET columns = ? WHERE artid = ?").arg(schema()), {bits, artid});
}

// Handles sp_articlefilter and, with view set, sp_articleview. Both make a catalog object from the
// filter clause and link the article to it: a procedure of type RF through the filter column, or a
// view of type V through sync_objid.
void Replication::articleFilter(const QHash<QString, QVariant>& p, bool view)
{
    const QString sch = schema();
    const int pubid = publication(p.value(QStringLiteral("publication")).toString());
    const int artid = article(pubid, p.value(QStringLiteral("article")).toString());
    const QString name = p.value(view ? QStringLiteral("view_name") : QStringLiteral("filter_name")).toString();
    const QString clause = p.value(QStringLiteral("filter_clause")).toString();
    const int objid = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT objid FROM \"%1\".sysarticles WHERE artid = ?").arg(sch), {artid}).toInt();
    // With no name, no object is made and the link returns to its starting value: the source table
    // for the view, 0 for the filter. The clause is still stored.
    if (name.isEmpty()) {
        SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".sysarticles SET %2 = ?, filter_clause = ? WHERE artid = ?")
                                      .arg(sch, view ? QStringLiteral("sync_objid") : QStringLiteral("filter")),
                          {view ? objid : 0, clause, artid});
        return;
    }
    // The filter procedure or sync view is made anew from the clause.
    const QString source = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT name FROM \"%1\".sysobjects WHERE id = ?").arg(sch), {objid}).toString();
    // An object of the same name and type is dropped first, so repeating the call replaces it.
    // This has to come before checkFree and insertObject, or the old object would still hold the
    // name.
    if (auto old = w_.findObject({name}, {view ? QStringLiteral("V") : QStringLiteral("RF")})) w_.dropObject(*old);
    w_.checkFree(w_.effectiveUid(), name);
    const int id = w_.newId();
    w_.insertObject(id, name, w_.effectiveUid(), view ? QStringLiteral("V") : QStringLiteral("RF"));
    // An empty clause must leave out the WHERE keyword as well, or the stored definition would not
    // be valid SQL.
    const QString where = clause.isEmpty() ? QString() : QStringLiteral(" WHERE ") + clause;
    if (view) {
        QStringList columns;
        // The view needs syscolumns rows of its own, copied from the source. The loop inserts into
        // the table it is reading, but the new rows carry the view's id and so never match this
        // query's condition.
        SqliteQuery q(s_.db_, QStringLiteral("SELECT name, xtype, xusertype, type, usertype, length, prec, scale, colid FROM \"%1\".syscolumns "
                                             "WHERE id = ? ORDER BY colid").arg(sch), {objid});
        int colid = 0;
        while (q.next()) {
            columns << q.value(0).toString();
            // Columns are numbered afresh without gaps: source colids 1, 2 and 4 become 1, 2 and 3
            // in the view.
            SqliteQuery::exec(s_.db_, QStringLiteral("INSERT INTO \"%1\".syscolumns (id, colid, name, xtype, xusertype, type, usertype, length, "
                                                     "prec, scale, cdefault, domain, status, colstat) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 8, 0)").arg(sch),
                              {id, ++colid, q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6), q.value(7)});
        }
        w_.storeText(id, 1, QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3%4").arg(name, columns.join(QLatin1String(", ")), source, where), false);
    } else {
        w_.storeText(id, 1, QStringLiteral("CREATE PROCEDURE %1 FOR REPLICATION AS SELECT * FROM %2%3").arg(name, source, where), false);
    }
    // The article is linked last, when the new object and its text are in place.
    SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".sysarticles SET %2 = ?, filter_clause = ? WHERE artid = ?")
                                  .arg(sch, view ? QStringLiteral("sync_objid") : QStringLiteral("filter")),
                      {id, clause, artid});
}

// Changes one property of a publication of either kind. As in changeArticle, the column name
// enters the SQL text only after it has matched a known property.
void Replication::changePublication(const QHash<QString, QVariant>& p, bool merge)
{
    const QString name = p.value(QStringLiteral("publication")).toString();
    const QString property = p.value(QStringLiteral("property")).toString().toLower();
    const QString value = p.value(QStringLiteral("value")).toString();
    const QString table = merge ? QStringLiteral("sysmergepublications") : QStringLiteral("syspublications");
    // The key is GUID text for merge and an integer otherwise; QVariant lets the one UPDATE below
    // bind either. A missing publication throws here, before the property is looked at.
    QVariant key = merge ? QVariant(mergePublication(name)) : QVariant(publication(name));
    QString column;
    QVariant stored = value;
    if (property == QLatin1String("description")) {
        column = property;
    } else if (property == QLatin1String("status")) {
        column = property;
        // Accepts 1 as well as 'active'; everything else is stored as 0.
        stored = value == QLatin1String("1") || Collation::equal(value, QStringLiteral("active")) ? 1 : 0;
    } else if (property == (merge ? QLatin1String("sync_mode") : QLatin1String("sync_method"))) {
        column = property;
        stored = syncMode(value);
    } else if (s_.version() == Version::V70) {
        // The options of a 7.0 publication: 1/0 or true/false, and the
        // retention as a number.
        static const QStringList trans{QStringLiteral("allow_anonymous"), QStringLiteral("allow_pull"), QStringLiteral("allow_push"),
                                       QStringLiteral("enabled_for_internet"), QStringLiteral("immediate_sync"),
                                       QStringLiteral("independent_agent")};
        static const QStringList mergeOptions{QStringLiteral("allow_anonymous"), QStringLiteral("allow_pull"), QStringLiteral("allow_push"),
                                              QStringLiteral("centralized_conflicts"), QStringLiteral("enabled_for_internet")};
        // The kind of publication decides which options are known: immediate_sync is refused for
        // merge, and centralized_conflicts for the other kind.
        if ((merge ? mergeOptions : trans).contains(property)) {
            column = property;
            const bool on = value == QLatin1String("1") || Collation::equal(value, QStringLiteral("true"));
            // Stricter than truth: a word that is neither true nor false raises 20003 and isn't
            // taken as false.
            if (!on && value != QLatin1String("0") && !Collation::equal(value, QStringLiteral("false")))
                throw SqlError(20003, QStringLiteral("42000"), QStringLiteral("The @value parameter value '%1' is not valid.").arg(value));
            stored = on ? 1 : 0;
        } else if (property == QLatin1String("retention")) {
            column = property;
            bool ok = false;
            stored = value.toInt(&ok);
            // The ok flag is needed because toInt also returns 0 for text such as 'abc', which
            // would otherwise pass as a retention of 0. A real 0 is accepted and -1 is refused.
            if (!ok || value.toInt() < 0)
                throw SqlError(20050, QStringLiteral("42000"), QStringLiteral("The retention period must be greater than or equal to 0."));
        }
    }
    if (column.isEmpty())
        throw SqlError(14019, QStringLiteral("42000"), QStringLiteral("The @property parameter value '%1' is not valid.").arg(property));
    SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".%2 SET %3 = ? WHERE pubid = ?").arg(schema(), table, column), {stored, key});
}

// The merge form of addArticle. The source must be a table, and the article's key is a new GUID,
// not the next number.
void Replication::addMergeArticle(const QHash<QString, QVariant>& p)
{
    const QString sch = schema();
    const QString pubid = mergePublication(p.value(QStringLiteral("publication")).toString());
    const QString name = p.value(QStringLiteral("article")).toString();
    if (SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM \"%1\".sysmergearticles WHERE pubid = ? AND name = ?").arg(sch), {pubid, name}).isValid())
        throw SqlError(14030, QStringLiteral("42000"), QStringLiteral("The article '%1' exists in publication '%2'.")
                                                           .arg(name, p.value(QStringLiteral("publication")).toString()));
    const int objid = objectId(p.value(QStringLiteral("source_object")).toString(), p.value(QStringLiteral("source_owner")).toString(),
                               {QStringLiteral("U")});
    const QVariant status = p.value(QStringLiteral("status"));
    // The @pre_creation_cmd argument goes to a column named pre_creation_command in this table. An
    // absent status is stored as 1, where addArticle stores 0; a given one is cut to its low 8
    // bits in both.
    SqliteQuery::exec(s_.db_, QStringLiteral("INSERT INTO \"%1\".sysmergearticles (artid, pubid, objid, name, article_resolver, column_tracking, "
                                             "creation_script, description, pre_creation_command, resolver_info, schema_option, status, "
                                             "subset_filterclause) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(sch),
                      {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), pubid, objid, name,
                       p.value(QStringLiteral("article_resolver")), truth(p.value(QStringLiteral("column_tracking"))) ? 1 : 0,
                       p.value(QStringLiteral("creation_script")), p.value(QStringLiteral("description")),
                       preCreation(p.value(QStringLiteral("pre_creation_cmd"))), p.value(QStringLiteral("resolver_info")),
                       bytes8(p.value(QStringLiteral("schema_option"))), status.isValid() ? status.toLongLong() & 0xff : 1,
                       p.value(QStringLiteral("subset_filterclause"))});
}

void Replication::changeMergeArticle(const QHash<QString, QVariant>& p)
{
    const QString pubid = mergePublication(p.value(QStringLiteral("publication")).toString());
    const QString property = p.value(QStringLiteral("property")).toString().toLower();
    const QVariant value = p.value(QStringLiteral("value"));
    static const QStringList texts{QStringLiteral("description"), QStringLiteral("creation_script"), QStringLiteral("subset_filterclause"),
                                   QStringLiteral("article_resolver"), QStringLiteral("resolver_info")};
    QString column;
    QVariant stored = value;
    if (texts.contains(property)) column = property;
    else if (property == QLatin1String("column_tracking")) {
        column = property;
        stored = truth(value) ? 1 : 0;
    } else if (property == QLatin1String("pre_creation_command") || property == QLatin1String("pre_creation_cmd")) {
        column = QStringLiteral("pre_creation_command");
        stored = preCreation(value);
    }
    if (column.isEmpty())
        throw SqlError(14019, QStringLiteral("42000"), QStringLiteral("The @property parameter value '%1' is not valid.").arg(property));
    SqliteQuery::exec(s_.db_, QStringLiteral("UPDATE \"%1\".sysmergearticles SET %2 = ? WHERE pubid = ? AND name = ?").arg(schema(), column),
                      {stored, pubid, p.value(QStringLiteral("article"))});
}

// Adds a join filter to a merge article, or drops one when add is false. Either way the
// publication and the article must exist, and the filter name has to be unique only within that
// article.
void Replication::mergeFilter(const QHash<QString, QVariant>& p, bool add)
{
    const QString sch = schema();
    const QString pubid = mergePublication(p.value(QStringLiteral("publication")).toString());
    const QVariant artid = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT artid FROM \"%1\".sysmergearticles WHERE pubid = ? AND name = ?").arg(sch),
                                               {pubid, p.value(QStringLiteral("article"))});
    if (!artid.isValid())
        throw SqlError(20027, QStringLiteral("42000"), QStringLiteral("The article '%1' does not exist.").arg(p.value(QStringLiteral("article")).toString()));
    const QString filter = p.value(QStringLiteral("filtername")).toString();
    const bool exists = SqliteQuery::scalar(s_.db_, QStringLiteral("SELECT 1 FROM \"%1\".sysmergesubsetfilters WHERE artid = ? AND filtername = ?").arg(sch),
                                            {artid, filter}).isValid();
    // The drop path must return here, since the lines below treat an existing filter as an error.
    if (!add) {
        if (!exists) throw SqlError(14027, QStringLiteral("42000"), QStringLiteral("%1 does not exist in the current database.").arg(filter));
        SqliteQuery::exec(s_.db_, QStringLiteral("DELETE FROM \"%1\".sysmergesubsetfilters WHERE artid = ? AND filtername = ?").arg(sch), {artid, filter});
        return;
    }
    if (exists) throw SqlError(14028, QStringLiteral("42000"), QStringLiteral("The filter '%1' already exists.").arg(filter));
    // An absent join_unique_key becomes 0 through toLongLong, while the other absent join values
    // are bound as they are.
    SqliteQuery::exec(s_.db_, QStringLiteral("INSERT INTO \"%1\".sysmergesubsetfilters (artid, pubid, filtername, join_articlename, "
                                             "join_filterclause, join_unique_key) VALUES (?, ?, ?, ?, ?, ?)").arg(sch),
                      {artid, pubid, filter, p.value(QStringLiteral("join_articlename")), p.value(QStringLiteral("join_filterclause")),
                       p.value(QStringLiteral("join_unique_key")).toLongLong()});
}

}  // namespace sqlsrv
