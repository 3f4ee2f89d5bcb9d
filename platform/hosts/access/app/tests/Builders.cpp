/*
 * Fills Access databases with two sets of test content, the extreme set and the retail set,
 * through late-bound COM calls on the application and on DAO objects. Plain data functions give
 * field lists, SQL, control rows and source text, and the create functions loop over them or write
 * them to a temporary file that Access loads by path. A form or report is created under a default
 * name, filled while open, then closed with saving and renamed, which frees the default name for
 * the next one. Order matters: back-end tables precede the links to them, and a subform or
 * subreport precedes the object that embeds it.
 */
#include "Builders.h"

#include "com/LateBound.h"

#include <QFile>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;
using com::Variant;

namespace acctest::builders {

namespace {

// VB passes a small integer literal as an Integer.
Variant integer(int v) { return Variant::i2(int16_t(v)); }

// The raw pointer is taken inline, within the call that uses it. A temporary Variant lives until
// the end of the full expression, which covers the nested calls in this file; an object needed for
// longer is kept in a named Variant.
com::IDispatch* obj(const Variant& v) { return v.dispatchVal(); }

// owner.Collection(key): the collection read, then its default member, as
// VB's late binding resolves a collection property given an index.
Variant item(com::IDispatch* owner, const QString& collection, const Variant& key)
{
    // Two property reads: the first gets the collection object, the second passes `key` to its
    // Item. The key may be a name, as with "Documents" here.
    return com::getProperty(obj(com::getProperty(owner, collection)), u"Item"_s, key);
}

// The temporary text file rule of the builders: a new file in the folder,
// the lines written, the path handed to `use`, the file deleted.
template <class F>
void withTextFile(const QString& dir, const QStringList& lines, F&& use)
{
    // The file is already closed when the path comes back, so Access can open it. `use` has to
    // finish with the file before it returns, because the path is gone right after.
    const QString path = writeTextFile(dir, lines);
    use(path);
    QFile::remove(path);
}

// The "Description" of a saved object: through the DAO document of its
// container in a database (always in Access 97), else through the
// project's list of objects of its kind.
void describe(com::IDispatch* app, int major, const QString& container, const QString& list, const QString& name,
              const QString& text)
{
    // The test on `major` comes first for a reason: Access 97 has no CurrentProject, and with
    // major 8 the && stops before asking for it. With major 9 a ProjectType of 2 still falls
    // through to the DAO route below.
    if (major == 9 && com::getProperty(obj(com::getProperty(app, u"CurrentProject"_s)), u"ProjectType"_s).i4Val() != 2) {
        const Variant entry = item(obj(com::getProperty(app, u"CurrentProject"_s)), list, name);
        com::call(obj(com::getProperty(obj(entry), u"Properties"_s)), u"Add"_s, u"Description"_s, text);
        return;
    }
    // CurrentDb gives a new Database object with refreshed collections, so a form or macro saved a
    // moment ago is found among the Documents.
    const Variant db = com::call(app, u"CurrentDb"_s);
    const Variant document = item(obj(item(obj(db), u"Containers"_s, container)), u"Documents"_s, name);
    // Description does not exist on a DAO document until someone appends it, so it is created
    // first and appended next. The 10 is the type that extremeBackendFields pairs with its Text
    // field.
    const Variant property = com::call(obj(document), u"CreateProperty"_s, u"Description"_s, integer(10), text);
    com::call(obj(com::getProperty(obj(document), u"Properties"_s)), u"Append"_s, property);
}

// DoCmd.Close type, name, 1 (save), then DoCmd.Rename newName, type, name.
void saveAs(com::IDispatch* app, int type, const QString& name, const QString& newName)
{
    // The rename works on the saved, closed object, so Close must come first. It also frees the
    // default name: createExtremeForms makes two forms in a row that both start as form1, and the
    // second can do so because the first has become frmDedudivSub by then.
    const Variant doCmd = com::getProperty(app, u"DoCmd"_s);
    com::call(obj(doCmd), u"Close"_s, integer(type), name, integer(1));
    com::call(obj(doCmd), u"Rename"_s, newName, integer(type), name);
}

void set(const Variant& target, const QString& property, const Variant& value)
{
    com::putProperty(obj(target), property, value);
}

// The seventeen controls of the extreme form or report, the option group's
// children created under the group's default name before it is named.
void createExtremeControls(com::IDispatch* app, const Variant& object, const QString& create, Flavor flavor,
                           bool form, const QString& subObject)
{
    // Controls are created in the order of the rows, and the object must still be open under its
    // default name, which is read back from its Name property for the create calls.
    for (const ControlRow& row : extremeControls()) {
        const Variant control = com::call(app, create, com::getProperty(obj(object), u"Name"_s), integer(row.type));
        // A child names its group in the fourth argument of the create call. The missing value
        // holds the place of the section before it, so the group's name does not land in the wrong
        // position.
        if (row.type == 107) {
            for (int child : optionGroupChildren())
                com::call(app, create, com::getProperty(obj(object), u"Name"_s), integer(child), Variant::missing(),
                          com::getProperty(obj(control), u"Name"_s));
        }
        set(control, u"Name"_s, row.name);
        // Rows without a property, such as the command button, get just their name here.
        if (!row.property.isEmpty()) set(control, row.property, row.value);
        // Flavors other than Password end here with the name and at most one property. Password
        // goes on to the subform links, the tag and the tip text.
        if (flavor != Flavor::Password) continue;
        // The subform or subreport named by `subObject` has to be saved already;
        // createExtremeForms and createExtremeReports do that first for the Password flavor. The
        // two link fields are the pair joined by DedudivRelation in createExtremeBackendTables.
        if (row.type == 112) {
            set(control, u"SourceObject"_s, subObject);
            set(control, u"LinkMasterFields"_s, u"DedudivID"_s);
            set(control, u"LinkChildFields"_s, u"DedudivDetailID"_s);
        }
        set(control, u"Tag"_s, row.name + u"_Tag"_s);
        // Reports get no tip text, and neither do the rows marked false: line, page break,
        // rectangle, subform and tab control. The checkbox on a form gets
        // "Dedudiv_acCheckBox_ControlTipText".
        if (form && row.tipText) set(control, u"ControlTipText"_s, row.name + u"_ControlTipText"_s);
    }
}

// One control of the retail forms and reports: its properties in the
// order the library sets them.
struct Setting {
    // A Variant value lets one list mix text, booleans and integers, as formField does with text
    // positions and a Visible of false.
    QString property;
    Variant value;
};

// Creates one control on the open form or report and applies the settings strictly in list order.
// A missing `section` leaves the argument off the call altogether, so Access picks its default
// section; the customer orders report passes 5 or 0 to choose one.
void createControl(com::IDispatch* app, const QString& create, const Variant& object, int type, const Variant& section,
                   const std::vector<Setting>& settings)
{
    const Variant control = section.isMissing()
                                ? com::call(app, create, com::getProperty(obj(object), u"Name"_s), integer(type))
                                : com::call(app, create, com::getProperty(obj(object), u"Name"_s), integer(type), section);
    for (const Setting& s : settings) set(control, s.property, s.value);
}

// The column order matters to comboRows: ProductID is first, the bound and hidden column, and
// Description is second, the one the user sees.
const QString kProductRows = u"SELECT tblProduct.ProductID, tblProduct.Description FROM tblProduct;"_s;
// Pads the number to four digits, so customer 7 shows as 0007. The table name is part of the field
// reference because qryCustomerOrders returns a CustomerID from two tables.
const QString kCustomerIdFormat = u"=Format$([tblCustomer.CustomerID],\"0000\")"_s;

// A text box of the retail forms: Name, ControlSource, `before` (the
// settings that precede the position), the position as text, then `after`.
std::vector<Setting> formField(const QString& name, const QString& source, const std::vector<Setting>& before,
                               const QStringList& position, const std::vector<Setting>& after = {})
{
    // `position` must hold four strings in the order Left, Top, Width, Height, as the loop below
    // indexes them without a check. For Quantity on the sales order form the result is Name,
    // ControlSource, Left 3050, Top 25, Width 720, Height 300.
    std::vector<Setting> s{{u"Name"_s, name}};
    // The subform on the customer form passes an empty source, since it is bound through its link
    // fields instead.
    if (!source.isEmpty()) s.push_back({u"ControlSource"_s, source});
    s.insert(s.end(), before.begin(), before.end());
    const QStringList names{u"Left"_s, u"Top"_s, u"Width"_s, u"Height"_s};
    for (int i = 0; i < 4; ++i) s.push_back({names[i], position[i]});
    s.insert(s.end(), after.begin(), after.end());
    return s;
}

// Settings for a combo box that stores a product's ID and shows its description. Column 1 is bound
// but has a width of 0 inches, so the list displays column 2. The form and the report that use it
// add the control source themselves.
std::vector<Setting> comboRows()
{
    return {{u"RowSource"_s, kProductRows},
            {u"ColumnCount"_s, integer(2)},
            {u"ColumnWidths"_s, u"0 in; 1 in"_s},
            {u"BoundColumn"_s, integer(1)}};
}

}  // namespace

// Column names with their DAO type numbers for tblDedudiv in the back end. The list is built on
// the first call and the reference stays good for the rest of the run. extremeFrontendFields looks
// its types up here by name, so renaming a field here without changing the word there would leave
// that type at 0.
const std::vector<FieldRow>& extremeBackendFields()
{
    static const std::vector<FieldRow> rows = {
        {u"DedudivID"_s, 4},         {u"fldDedudivBoolean"_s, 1},    {u"fldDedudivByte"_s, 2},
        {u"fldDedudivCurrency"_s, 5}, {u"fldDedudivDate"_s, 8},      {u"fldDedudivDouble"_s, 7},
        {u"fldDedudivGUID"_s, 15},   {u"fldDedudivInteger"_s, 3},    {u"fldDedudivLong"_s, 4},
        {u"fldDedudivLongBinary"_s, 11}, {u"fldDedudivMemo"_s, 12}, {u"fldDedudivSingle"_s, 6},
        {u"fldDedudivText"_s, 10},
    };
    return rows;
}

// Builds the columns of the local table tblDedudiv2 from a word and its suffixes, taking the type
// from the back-end list. The suffix is more than a name: createExtremeTables reads it to choose
// the display control. The twelve words give 28 columns.
const std::vector<FieldRow>& extremeFrontendFields()
{
    // Each type of the back end with its display-control variants.
    static const std::vector<FieldRow> rows = [] {
        const std::vector<std::pair<QString, QStringList>> variants = {
            {u"Boolean"_s, {u"_Check"_s, u"_Combo"_s}}, {u"Byte"_s, {u"_Combo"_s, u"_List"_s}},
            {u"Currency"_s, {}},                      {u"Date"_s, {}},
            {u"Double"_s, {u"_Combo"_s, u"_List"_s}},   {u"GUID"_s, {u"_Combo"_s, u"_List"_s}},
            {u"Integer"_s, {u"_Combo"_s, u"_List"_s}},  {u"Long"_s, {u"_Combo"_s, u"_List"_s}},
            {u"LongBinary"_s, {}},                    {u"Memo"_s, {}},
            {u"Single"_s, {u"_Combo"_s, u"_List"_s}},   {u"Text"_s, {u"_Combo"_s, u"_List"_s}},
        };
        std::vector<FieldRow> out;
        // For "Boolean" the lookup finds type 1, and three rows come out: fldDedudivBoolean,
        // fldDedudivBoolean_Check and fldDedudivBoolean_Combo, each with type 1. "Memo" has no
        // suffixes and gives one row.
        for (const auto& [word, suffixes] : variants) {
            int type = 0;
            // The whole name is compared, so "Long" takes its type from fldDedudivLong and not
            // from fldDedudivLongBinary.
            for (const FieldRow& f : extremeBackendFields())
                if (f.name == u"fldDedudiv"_s + word) type = f.type;
            out.push_back({u"fldDedudiv"_s + word, type});
            for (const QString& suffix : suffixes) out.push_back({u"fldDedudiv"_s + word + suffix, type});
        }
        return out;
    }();
    return rows;
}

// Names and SQL of the extreme queries, in creation order. The select query must stay first,
// because createExtremeQueries treats entry 0 apart and gives it the description.
const std::vector<std::pair<QString, QString>>& extremeQueries()
{
    static const std::vector<std::pair<QString, QString>> rows = {
        {u"qryDedudivSelect"_s, u"SELECT * FROM tblDedudiv"_s},
        {u"qryDedudivCrosstab"_s,
         u"TRANSFORM Max(tblDedudiv.fldDedudivText) AS MaxOffldDedudivText"_s
             + u" SELECT tblDedudiv.fldDedudivInteger From tblDedudiv GROUP BY tblDedudiv.fldDedudivInteger PIVOT "
               u"tblDedudiv.fldDedudivLong;"_s},
        {u"qryDedudivMakeTable"_s, u"SELECT tblDedudiv.fldDedudivText INTO tblDedudiv2 FROM tblDedudiv;"_s},
        {u"qryDedudivUpdate"_s, u"UPDATE tblDedudiv SET fldDedudivText=UCase([fldDedudivText])"_s},
        {u"qryDedudivAppend"_s,
         u"INSERT INTO tblDedudiv2 (fldDedudivText) SELECT tblDedudiv.fldDedudivText FROM tblDedudiv;"_s},
        {u"qryDedudivDelete"_s, u"DELETE * FROM tblDedudiv WHERE fldDedudivText='Customer'"_s},
        {u"qryDedudivUnion"_s, u"SELECT fldDedudivText FROM tblDedudiv UNION SELECT fldDedudivText FROM tblDedudiv2"_s},
        {u"qryDedudivPassThrough"_s, u"SELECT fldDedudivText FROM tblDedudiv"_s},
        {u"qryDedudivDataDefinition"_s,
         u"CREATE TABLE Friends ([FriendID] integer, [LastName] text, [FirstName] text)"_s},
    };
    return rows;
}

namespace {

// td.Fields.Append td.CreateField(name, type[, size]); the field.
Variant appendField(const Variant& table, const QString& name, int type, int size = 0)
{
    // A size of 0 means the argument is left out and DAO uses its own default. Otherwise it is
    // passed on, as with the 64 for SpecName.
    const Variant field = size ? com::call(obj(table), u"CreateField"_s, name, integer(type), integer(size))
                               : com::call(obj(table), u"CreateField"_s, name, integer(type));
    com::call(obj(com::getProperty(obj(table), u"Fields"_s)), u"Append"_s, field);
    // The field is handed back so that a caller can go on to set Attributes or AllowZeroLength on
    // it. The callers here do so while the table itself is not yet in TableDefs.
    return field;
}

// An index on `table` over `fields`, Primary/Required/Unique as given (the
// retail library sets all three, or Primary alone when `onlyPrimary`).
void appendIndex(const Variant& table, const QString& name, const QStringList& fields, bool value, bool onlyPrimary)
{
    // `table` is already in TableDefs when the callers get here. The index fields are created by
    // name alone, since they refer to existing columns, and their order in `fields` is the key
    // order.
    const Variant index = com::call(obj(table), u"CreateIndex"_s, name);
    for (const QString& f : fields)
        com::call(obj(com::getProperty(obj(index), u"Fields"_s)), u"Append"_s, com::call(obj(index), u"CreateField"_s, f));
    set(index, u"Primary"_s, value);
    // `value` goes into up to three properties. CustomerIndex (true, true) sets Primary alone;
    // PrimaryKey (true, false) sets Primary, Required and Unique to true; Index1 (false, false)
    // sets the three to false, a plain index that allows duplicates.
    if (!onlyPrimary) {
        set(index, u"Required"_s, value);
        set(index, u"Unique"_s, value);
    }
    // The append comes last because DAO fixes an index's properties once it is in the collection.
    com::call(obj(com::getProperty(obj(table), u"Indexes"_s)), u"Append"_s, index);
}

// One row added to `table` (a dynaset) with the values by field name.
void addRow(const Variant& recordset, const std::vector<std::pair<QString, Variant>>& values)
{
    // AddNew opens an empty row in a buffer and Update writes it. Without Update, DAO drops the
    // row silently. Fields not listed in `values` keep their defaults.
    com::call(obj(recordset), u"AddNew"_s);
    for (const auto& [field, value] : values) set(item(obj(recordset), u"Fields"_s, field), u"Value"_s, value);
    com::call(obj(recordset), u"Update"_s);
}

}  // namespace

// Creates the customer, sales order and product tables and the relation from customer to order.
// Both tables of the relation are in TableDefs, and the customer table has its primary index,
// before the relation is appended, since the engine checks the relation against them.
void createRetailBackendTables(com::IDispatch* db)
{
    const Variant tables = com::getProperty(db, u"TableDefs"_s);
    const Variant customer = com::call(db, u"CreateTableDef"_s, u"tblCustomer"_s);
    set(appendField(customer, u"CustomerID"_s, 4), u"Attributes"_s, Variant::i4(16));
    appendField(customer, u"CustomerName"_s, 10);
    appendField(customer, u"CustomerPhone"_s, 10);
    com::call(obj(tables), u"Append"_s, customer);
    appendIndex(customer, u"CustomerIndex"_s, {u"CustomerID"_s}, true, true);

    const Variant orders = com::call(db, u"CreateTableDef"_s, u"tblSalesOrder"_s);
    set(appendField(orders, u"OrderID"_s, 4), u"Attributes"_s, Variant::i4(16));
    appendField(orders, u"CustomerID"_s, 4);
    appendField(orders, u"ProductID"_s, 4);
    appendField(orders, u"OrderDate"_s, 8);
    appendField(orders, u"Quantity"_s, 3);
    appendField(orders, u"Cost"_s, 5);
    com::call(obj(tables), u"Append"_s, orders);
    const Variant relation = com::call(db, u"CreateRelation"_s);
    set(relation, u"Name"_s, u"CustomerRelation"_s);
    set(relation, u"Table"_s, u"tblCustomer"_s);
    set(relation, u"ForeignTable"_s, u"tblSalesOrder"_s);
    set(relation, u"Attributes"_s, Variant::i4(4096));
    // The relation's field carries the column name in the Table side, and ForeignName the column
    // in the ForeignTable side. Here both are CustomerID, but both must still be given.
    const Variant field = com::call(obj(relation), u"CreateField"_s, u"CustomerID"_s);
    set(field, u"ForeignName"_s, u"CustomerID"_s);
    com::call(obj(com::getProperty(obj(relation), u"Fields"_s)), u"Append"_s, field);
    com::call(obj(com::getProperty(db, u"Relations"_s)), u"Append"_s, relation);

    const Variant product = com::call(db, u"CreateTableDef"_s, u"tblProduct"_s);
    set(appendField(product, u"ProductID"_s, 4), u"Attributes"_s, Variant::i4(16));
    appendField(product, u"Description"_s, 10);
    com::call(obj(tables), u"Append"_s, product);
}

// Names and SQL of the retail queries. qryCustomerOrders selects CustomerID from two tables, so
// its columns are told apart by the table name, which is why the report built on it groups on
// tblCustomer.CustomerID. The inner joins leave out customers without orders.
const std::vector<std::pair<QString, QString>>& retailQueries()
{
    static const std::vector<std::pair<QString, QString>> rows = {
        {u"qryCustomerOrders"_s,
         u"SELECT tblCustomer.CustomerID, tblCustomer.CustomerName, tblCustomer.CustomerPhone,"_s
             + u" tblSalesOrder.CustomerID, tblSalesOrder.ProductID, tblSalesOrder.OrderDate,"_s
             + u" tblSalesOrder.Quantity, tblSalesOrder.Cost, tblProduct.Description"_s
             + u" FROM (tblCustomer INNER JOIN tblSalesOrder ON"_s
             + u" tblCustomer.CustomerID = tblSalesOrder.CustomerID) INNER JOIN"_s
             + u" tblProduct ON tblSalesOrder.ProductID = tblProduct.ProductID;"_s},
        {u"qryCustomerDelete"_s, u"DELETE * FROM tblCustomer WHERE CustomerName='John Doe'"_s},
        {u"qryCustomerUpdate"_s, u"UPDATE tblCustomer SET CustomerName=UCase([CustomerName])"_s},
    };
    return rows;
}

void createRetailQueries(com::IDispatch* db)
{
    // CreateQueryDef with a name saves the query in the database at once, so no Append follows as
    // it does for tables.
    for (const auto& [name, sql] : retailQueries()) com::call(db, u"CreateQueryDef"_s, name, sql);
}

// Builds by hand the two system tables in which Access keeps text import specifications, then
// stores one fixed-width specification called CustomerImportSpecs. The tables are appended and
// indexed before the recordsets open on them, and the row for the specification goes in before the
// rows for its columns.
void createRetailImportSpecs(com::IDispatch* db)
{
    const Variant tables = com::getProperty(db, u"TableDefs"_s);
    const Variant specs = com::call(db, u"CreateTableDef"_s, u"MSysIMEXSpecs"_s);
    appendField(specs, u"DateDelim"_s, 10, 2);
    appendField(specs, u"DateFourDigitYear"_s, 1);
    appendField(specs, u"DateLeadingZeros"_s, 1);
    appendField(specs, u"DateOrder"_s, 3);
    appendField(specs, u"DecimalPoint"_s, 10, 2);
    appendField(specs, u"FieldSeparator"_s, 10, 2);
    appendField(specs, u"FileType"_s, 3);
    set(appendField(specs, u"SpecID"_s, 4), u"Attributes"_s, Variant::i4(16));
    appendField(specs, u"SpecName"_s, 10, 64);
    appendField(specs, u"SpecType"_s, 2);
    appendField(specs, u"StartRow"_s, 4);
    set(appendField(specs, u"TextDelim"_s, 10, 2), u"AllowZeroLength"_s, true);
    appendField(specs, u"TimeDelim"_s, 10, 2);
    set(specs, u"Attributes"_s, Variant::i4(2));
    com::call(obj(tables), u"Append"_s, specs);
    // The key is the name of the specification and not SpecID, so two specifications cannot share
    // a name.
    appendIndex(specs, u"PrimaryKey"_s, {u"SpecName"_s}, true, false);

    const Variant columns = com::call(db, u"CreateTableDef"_s, u"MSysIMEXColumns"_s);
    appendField(columns, u"Attributes"_s, 4);
    appendField(columns, u"DataType"_s, 3);
    appendField(columns, u"FieldName"_s, 10, 64);
    appendField(columns, u"IndexType"_s, 2);
    appendField(columns, u"SkipColumn"_s, 1);
    appendField(columns, u"SpecID"_s, 4);
    appendField(columns, u"Start"_s, 3);
    appendField(columns, u"Width"_s, 3);
    set(columns, u"Attributes"_s, Variant::i4(2));
    com::call(obj(tables), u"Append"_s, columns);
    // A field name must be unique within one specification but may occur again in another, hence
    // the key of two fields.
    appendIndex(columns, u"PrimaryKey"_s, {u"SpecID"_s, u"FieldName"_s}, true, false);
    // This index orders the columns of a specification by their start position and does not
    // require uniqueness.
    appendIndex(columns, u"Index1"_s, {u"SpecID"_s, u"Start"_s}, false, false);

    const Variant specRows = com::call(db, u"OpenRecordset"_s, u"MSysIMEXSpecs"_s, integer(2));
    // SpecID is not among the values given here, while the column rows below refer to
    // specification 1. The two match because this is the first row of a new table; another
    // specification added ahead of it would break that link.
    addRow(specRows, {{u"DateDelim"_s, u"/"_s}, {u"DateFourDigitYear"_s, false}, {u"DateLeadingZeros"_s, false},
                      {u"DateOrder"_s, integer(2)}, {u"DecimalPoint"_s, u"."_s}, {u"FieldSeparator"_s, u","_s},
                      {u"FileType"_s, integer(0)}, {u"SpecName"_s, u"CustomerImportSpecs"_s},
                      {u"SpecType"_s, integer(2)}, {u"StartRow"_s, integer(0)}, {u"TimeDelim"_s, u":"_s}});
    com::call(obj(specRows), u"Close"_s);
    const Variant columnRows = com::call(db, u"OpenRecordset"_s, u"MSysIMEXColumns"_s, integer(2));
    // One field of the text line: its DAO type, its name, the position it starts at, counted from
    // 1, and its width in characters.
    struct Column {
        int type;
        QString name;
        int start;
        int width;
    };
    // The fields follow one another without gaps: 1 plus 7 gives 8 for the name, 8 plus 20 gives
    // 28 for the phone, and 28 plus 12 ends the line at character 39. Changing one width means
    // moving the starts after it.
    for (const Column& c : {Column{4, u"CustomerID"_s, 1, 7}, Column{10, u"CustomerName"_s, 8, 20},
                            Column{10, u"CustomerPhone"_s, 28, 12}})
        addRow(columnRows, {{u"Attributes"_s, integer(0)}, {u"DataType"_s, integer(c.type)}, {u"FieldName"_s, c.name},
                            {u"IndexType"_s, integer(0)}, {u"SkipColumn"_s, false}, {u"SpecID"_s, integer(1)},
                            {u"Start"_s, integer(c.start)}, {u"Width"_s, integer(c.width)}});
    com::call(obj(columnRows), u"Close"_s);
}

// Creates the main table with its primary index, a detail table of one field, and the relation
// between them. The index is in place before the relation, which relies on DedudivID being the key
// of the main table.
void createExtremeBackendTables(com::IDispatch* db)
{
    const Variant table = com::call(db, u"CreateTableDef"_s, u"tblDedudiv"_s);
    for (const FieldRow& f : extremeBackendFields())
        com::call(obj(com::getProperty(obj(table), u"Fields"_s)), u"Append"_s,
                  com::call(obj(table), u"CreateField"_s, f.name, integer(f.type)));
    com::call(obj(com::getProperty(db, u"TableDefs"_s)), u"Append"_s, table);
    const Variant index = com::call(obj(table), u"CreateIndex"_s, u"PrimaryDedudivIndex"_s);
    com::call(obj(com::getProperty(obj(index), u"Fields"_s)), u"Append"_s,
              com::call(obj(index), u"CreateField"_s, u"DedudivID"_s));
    set(index, u"Primary"_s, true);
    com::call(obj(com::getProperty(obj(table), u"Indexes"_s)), u"Append"_s, index);

    const Variant detail = com::call(db, u"CreateTableDef"_s, u"tblDedudiv_Detail"_s);
    com::call(obj(com::getProperty(obj(detail), u"Fields"_s)), u"Append"_s,
              com::call(obj(detail), u"CreateField"_s, u"DedudivDetailID"_s, integer(4)));
    com::call(obj(com::getProperty(db, u"TableDefs"_s)), u"Append"_s, detail);

    const Variant relation = com::call(db, u"CreateRelation"_s);
    set(relation, u"Name"_s, u"DedudivRelation"_s);
    set(relation, u"Table"_s, u"tblDedudiv"_s);
    set(relation, u"ForeignTable"_s, u"tblDedudiv_Detail"_s);
    set(relation, u"Attributes"_s, Variant::i4(4097));
    // The two sides have different column names here: DedudivID in tblDedudiv is matched with
    // DedudivDetailID in tblDedudiv_Detail. The Password subforms link on the same pair.
    const Variant field = com::call(obj(relation), u"CreateField"_s, u"DedudivID"_s);
    set(field, u"ForeignName"_s, u"DedudivDetailID"_s);
    com::call(obj(com::getProperty(obj(relation), u"Fields"_s)), u"Append"_s, field);
    com::call(obj(com::getProperty(db, u"Relations"_s)), u"Append"_s, relation);
}

// Links the back-end tables into the front end and creates the local table tblDedudiv2 with its
// display controls and descriptions. The database at `backendPath` must already hold the tables to
// be linked, because appending a link makes the engine open it. `linkDetail` adds the detail table
// to the links.
void createExtremeTables(com::IDispatch* db, const QString& backendPath, bool linkDetail)
{
    QStringList links{u"tblDedudiv"_s};
    if (linkDetail) links << u"tblDedudiv_Detail"_s;
    // No fields are created for a linked table, as its columns come from the source. The name is
    // passed twice, as the local name and as the source table name, so both are the same.
    for (const QString& name : links)
        com::call(obj(com::getProperty(db, u"TableDefs"_s)), u"Append"_s,
                  com::call(db, u"CreateTableDef"_s, name, integer(0), name, u";DATABASE="_s + backendPath));
    const Variant table = com::call(db, u"CreateTableDef"_s, u"tblDedudiv2"_s);
    for (const FieldRow& f : extremeFrontendFields())
        com::call(obj(com::getProperty(obj(table), u"Fields"_s)), u"Append"_s,
                  com::call(obj(table), u"CreateField"_s, f.name, integer(f.type)));
    com::call(obj(com::getProperty(db, u"TableDefs"_s)), u"Append"_s, table);
    // Ties a column suffix to the control that Access shows for the column in a datasheet, and to
    // the description stored with it. The control numbers are those that extremeControls gives to
    // the checkbox, combo box and list box.
    struct Display {
        QString suffix;
        int control;
        QString text;
    };
    const Display displays[] = {{u"_Check"_s, 106, u"DedudivDisplayControl = acCheckBox"_s},
                                {u"_Combo"_s, 111, u"DedudivDisplayControl = acComboBox"_s},
                                {u"_List"_s, 110, u"DedudivDisplayControl = acListBox"_s}};
    // This second pass runs once the table is in TableDefs, since DisplayControl and Description
    // are properties added to a saved field.
    for (const FieldRow& f : extremeFrontendFields()) {
        for (const Display& d : displays) {
            // fldDedudivLong_List matches "_List" alone and gets control 110. A plain name such as
            // fldDedudivLong matches no suffix and gets neither property.
            if (!f.name.endsWith(d.suffix)) continue;
            const Variant field = item(obj(table), u"Fields"_s, f.name);
            const Variant properties = com::getProperty(obj(field), u"Properties"_s);
            com::call(obj(properties), u"Append"_s,
                      com::call(obj(field), u"CreateProperty"_s, u"DisplayControl"_s, integer(3), integer(d.control)));
            com::call(obj(properties), u"Append"_s,
                      com::call(obj(field), u"CreateProperty"_s, u"Description"_s, integer(10), d.text));
        }
    }
    // The description of the table as a whole belongs to its document in the Tables container,
    // apart from the descriptions of its fields above.
    const Variant document = item(obj(item(db, u"Containers"_s, u"Tables"_s)), u"Documents"_s, u"tblDedudiv2"_s);
    com::call(obj(com::getProperty(obj(document), u"Properties"_s)), u"Append"_s,
              com::call(obj(document), u"CreateProperty"_s, u"Description"_s, integer(10), u"Dedudiv_TableDescription"_s));
}

// Creates the extreme queries and describes the first one where the file is a database. `db` is
// taken by reference because it may be replaced by a fresh object, which the caller then holds
// too.
void createExtremeQueries(com::IDispatch* app, int major, Variant& db)
{
    const auto& queries = extremeQueries();
    com::call(obj(db), u"CreateQueryDef"_s, queries[0].first, queries[0].second);
    // The same split as in describe, with major 8 tested first so that CurrentProject is not asked
    // for in Access 97.
    if (major == 8 || com::getProperty(obj(com::getProperty(app, u"CurrentProject"_s)), u"ProjectType"_s).i4Val() == 2) {
        // The new Database object has collections read afresh, so the query just created appears
        // among the documents. Access lists queries in the Tables container together with the
        // tables.
        db = com::call(app, u"CurrentDb"_s);
        const Variant document = item(obj(item(obj(db), u"Containers"_s, u"Tables"_s)), u"Documents"_s, queries[0].first);
        com::call(obj(com::getProperty(obj(document), u"Properties"_s)), u"Append"_s,
                  com::call(obj(document), u"CreateProperty"_s, u"Description"_s, integer(10),
                            u"Dedudiv_qrySelectDescription"_s));
    }
    // Starts at 1 because entry 0 was created above, and uses whichever database object `db` now
    // holds.
    for (size_t i = 1; i < queries.size(); ++i) com::call(obj(db), u"CreateQueryDef"_s, queries[i].first, queries[i].second);
}

// Rows of type, name, one optional property with its value, and whether a form control gets a tip
// text. createExtremeControls walks them in order. The bound columns named here are columns of
// tblDedudiv2 from extremeFrontendFields; Access ignores case in such names, so
// fldDedudivlong_Combo finds fldDedudivLong_Combo.
const std::vector<ControlRow>& extremeControls()
{
    static const std::vector<ControlRow> rows = {
        {108, u"Dedudiv_acBoundObjectFrame"_s, {}, {}, true},
        {106, u"Dedudiv_acCheckBox"_s, u"ControlSource"_s, u"fldDedudivBoolean_Check"_s, true},
        {111, u"Dedudiv_acComboBox"_s, u"ControlSource"_s, u"fldDedudivlong_Combo"_s, true},
        {104, u"Dedudiv_acCommandButton"_s, {}, {}, true},
        {103, u"Dedudiv_acImage"_s, {}, {}, true},
        {100, u"Dedudiv_acLabel"_s, u"Caption"_s, u"Dedudiv Tree"_s, true},
        {102, u"Dedudiv_acLine"_s, {}, {}, false},
        {110, u"Dedudiv_acListBox"_s, u"ControlSource"_s, u"fldDedudivLong_List"_s, true},
        {114, u"Dedudiv_acObjectFrame"_s, {}, {}, true},
        {105, u"Dedudiv_acOptionButton"_s, {}, {}, true},
        {107, u"Dedudiv_acOptionGroup"_s, {}, {}, true},
        {118, u"Dedudiv_acPageBreak"_s, {}, {}, false},
        {101, u"Dedudiv_acRectangle"_s, {}, {}, false},
        {112, u"Dedudiv_acSubForm"_s, {}, {}, false},
        {123, u"Dedudiv_acTabCtl"_s, {}, {}, false},
        {109, u"Dedudiv_acTextBox"_s, u"ControlSource"_s, u"fldDedudivtext"_s, true},
        {122, u"Dedudiv_acToggleButton"_s, {}, {}, true},
    };
    return rows;
}

// The checkbox, option button and toggle button placed inside the option group, by the type
// numbers of extremeControls. They come on top of the controls listed there and keep the names
// Access gives them.
const std::vector<int>& optionGroupChildren()
{
    static const std::vector<int> types = {106, 105, 122};
    return types;
}

// Builds the main form and, for the Password flavor, the subform it embeds. The subform is saved
// and renamed first, both because the main form's SourceObject refers to it and because both forms
// begin as form1.
void createExtremeForms(com::IDispatch* app, int major, const QString& tempDir, Flavor flavor)
{
    if (flavor == Flavor::Password) {
        const Variant sub = com::call(app, u"CreateForm"_s);
        set(sub, u"RecordSource"_s, u"tblDedudiv_Detail"_s);
        saveAs(app, 2, u"form1"_s, u"frmDedudivSub"_s);
    }
    const Variant form = com::call(app, u"CreateForm"_s);
    set(form, u"RecordSource"_s, u"tbldedudiv2"_s);
    createExtremeControls(app, form, u"CreateControl"_s, flavor, true, u"frmDedudivSub"_s);
    // The code is loaded while the form is still open, so that the save in saveAs takes in the
    // module along with the controls.
    withTextFile(tempDir, extremeFormModuleText(), [&](const QString& path) {
        com::call(obj(com::getProperty(obj(form), u"Module"_s)), u"AddFromFile"_s, path);
    });
    saveAs(app, 2, u"form1"_s, u"frmDedudiv"_s);
    // Descriptions come after saveAs because both routes in describe look the form up by its final
    // name among the saved objects.
    describe(app, major, u"Forms"_s, u"AllForms"_s, u"frmDedudiv"_s, u"Dedudiv_FormDescription"_s);
    if (flavor == Flavor::Password)
        describe(app, major, u"Forms"_s, u"AllForms"_s, u"frmDedudivSub"_s, u"Dedudiv_SubFormDescription"_s);
}

// Builds the report pair in the same order as the forms, the subreport first for the Password
// flavor. The first report gets a group level, controls, a module and a description; the second is
// saved empty.
void createExtremeReports(com::IDispatch* app, int major, const QString& tempDir, Flavor flavor)
{
    if (flavor == Flavor::Password) {
        const Variant sub = com::call(app, u"CreateReport"_s);
        set(sub, u"RecordSource"_s, u"tblDedudiv_Detail"_s);
        saveAs(app, 3, u"Report1"_s, u"rptDedudivReportSub"_s);
    }
    const Variant report = com::call(app, u"CreateReport"_s);
    set(report, u"RecordSource"_s, u"tblDedudiv2"_s);
    // The group level is addressed by the report's default name, so this has to run before saveAs
    // renames the report.
    com::call(app, u"CreateGroupLevel"_s, u"Report1"_s, u"DedudivID"_s, true, true);
    createExtremeControls(app, report, u"CreateReportControl"_s, flavor, false, u"rptDedudivReportSub"_s);
    withTextFile(tempDir, extremeReportModuleText(), [&](const QString& path) {
        com::call(obj(com::getProperty(obj(report), u"Module"_s)), u"AddFromFile"_s, path);
    });
    saveAs(app, 3, u"Report1"_s, u"rptDedudivReport1"_s);
    describe(app, major, u"Reports"_s, u"AllReports"_s, u"rptDedudivReport1"_s, u"Dedudiv_ReportDescription"_s);
    // The returned object is not needed, since saveAs reaches the report by its default name. That
    // name is free again because the first report was renamed above.
    com::call(app, u"CreateReport"_s);
    saveAs(app, 3, u"Report1"_s, u"rptDedudivReport2"_s);
}

void createExtremeMacros(com::IDispatch* app, int major, const QString& tempDir)
{
    // LoadFromText stores the macro straight under its final name, so there is no save and rename
    // step as with forms. The text depends on `major`, because version 9 adds four actions.
    withTextFile(tempDir, extremeMacroText(major), [&](const QString& path) {
        com::call(app, u"LoadFromText"_s, integer(4), u"DedudivMacro"_s, path);
    });
    describe(app, major, u"Scripts"_s, u"AllMacros"_s, u"DedudivMacro"_s, u"Dedudiv_MacroDescription"_s);
}

void createExtremeModules(com::IDispatch* app, int major, const QString& tempDir)
{
    // The text file becomes a saved module in one call, after which describe can find it under its
    // name.
    withTextFile(tempDir, extremeModuleText(), [&](const QString& path) {
        com::call(app, u"LoadFromText"_s, integer(5), u"ModuleDedudiv"_s, path);
    });
    describe(app, major, u"Modules"_s, u"AllModules"_s, u"ModuleDedudiv"_s, u"Dedudiv_ModuleDescription"_s);
}

const QString kProjectConnect =
    u"DRIVER=SQL Server"_s + u";SERVER="_s + u";UID="_s + u";PWD="_s + u";Trusted_Connection=Yes"_s;

namespace {

// CreateDataAccessPage(path, True), then DoCmd.Close 6 under the page's own name, 1.
QString createPage(com::IDispatch* app, const QString& pagePath)
{
    com::getProperty(app, u"ProductCode"_s);
    const Variant page = com::call(app, u"CreateDataAccessPage"_s, pagePath, true);
    // The name is read before the close, while the page object is still open, and DoCmd.Close then
    // needs it to pick the page.
    const QString name = com::getProperty(obj(page), u"Name"_s).bstrVal();
    com::call(obj(com::getProperty(app, u"DoCmd"_s)), u"Close"_s, integer(6), name, integer(1));
    return name;
}

// The module of a form or report filled in two steps through one temporary
// file: its first three lines, then the file rewritten with the rest.
void addModuleInTwoSteps(com::IDispatch* owner, const QString& tempDir, const QStringList& module)
{
    // The split is by line count, so the first procedure in `module` has to be exactly three lines
    // long. The retail form and report texts both hold two procedures of three lines, and so each
    // load adds one whole procedure.
    const QString path = writeTextFile(tempDir, module.mid(0, 3));
    // Reading Module on a form or report that has none makes Access create it. The object must be
    // open in design view for this, as it is right after CreateForm or CreateReport.
    const Variant code = com::getProperty(owner, u"Module"_s);
    com::call(obj(code), u"AddFromFile"_s, path);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(textBytes(module.mid(3)));
    // Closing flushes the rewritten text to disk before Access reads the same path a second time.
    f.close();
    com::call(obj(code), u"AddFromFile"_s, path);
    QFile::remove(path);
}

}  // namespace

void createExtremeDataPages(com::IDispatch* app, const QString& pagePath)
{
    createPage(app, pagePath);
    // The entry is looked up under a fixed name, so `pagePath` has to lead to a page called
    // DedudivDataPage.
    const Variant entry = item(obj(com::getProperty(app, u"CurrentProject"_s)), u"AllDataAccessPages"_s, u"DedudivDataPage"_s);
    com::call(obj(com::getProperty(obj(entry), u"Properties"_s)), u"Add"_s, u"Description"_s,
              u"Dedudiv_DataPageDescription"_s);
}

void createRetailDataPages(com::IDispatch* app, const QString& pagePath) { createPage(app, pagePath); }

// Ids of built-in controls that createExtremeCommandBars tries to add, 79 in number and kept as
// text, since each one also becomes part of a caption.
QStringList extremeBuiltInIds()
{
    return u"1,2,3,4,5,6,7,11,12,14,15,19,21,22,23,25,42,51,106,108,109,113,114,115,120,121,122,124,127,128,129,130,"
           u"131,132,133,141,154,155,156,157,164,165,166,167,177,182,188,194,210,211,212,219,220,221,222,227,229,247,"
           u"253,258,262,263,265,266,267,269,282,293,294,296,297,302,313,446,448,467,469,473,1736"_s.split(u',');
}

// Creates one toolbar with a menu of four custom buttons and further menus of built-in controls.
// The 1 passed as the fourth argument of Add puts a new menu in front of the existing ones, so the
// menu created last ends up first on the bar.
void createExtremeCommandBars(com::IDispatch* app)
{
    const Variant bar = com::call(obj(com::getProperty(app, u"CommandBars"_s)), u"Add"_s, u"DedudivToolBar"_s);
    const Variant controls = com::getProperty(obj(bar), u"Controls"_s);
    // Stands for an optional argument that is left out, so that the values after it keep their
    // positions in the call.
    const Variant none = Variant::missing();
    const Variant menu = com::call(obj(controls), u"Add"_s, integer(10), none, none, integer(1));
    set(menu, u"Caption"_s, u"DedudivToolBar Menu1"_s);
    for (int n = 1; n <= 4; ++n) {
        const Variant button = com::call(obj(com::getProperty(obj(com::getProperty(obj(menu), u"CommandBar"_s)),
                                                              u"Controls"_s)),
                                         u"Add"_s, integer(1));
        set(button, u"Caption"_s, u"DedudivToolBar mItem "_s + QString::number(n));
        set(button, u"FaceId"_s, integer(1837));
        set(button, u"Parameter"_s, u"frmDedudiv"_s);
    }
    // Holds the menu being filled and is replaced when that menu has had its share of ids, so it
    // is not const like the others.
    Variant current = com::call(obj(controls), u"Add"_s, integer(10), none, none, integer(1));
    set(current, u"Caption"_s, u"DedudivBuilt-In Menu1"_s);
    const QStringList ids = extremeBuiltInIds();
    int counter = 0;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // The first 50 ids, up to 211, go into Menu1. At index 50 the counter reaches 51, a new
        // menu is made with the caption number 50 / 50 + 1 = 2, and id 212 is the first to go into
        // it. The other 28 ids follow it there.
        if (++counter > 50) {
            counter = 0;
            current = com::call(obj(controls), u"Add"_s, integer(10), none, none, integer(1));
            set(current, u"Caption"_s, u"DedudivBuilt-In Menu"_s + QString::number(i / 50 + 1));
        }
        // Errors ignored: an id the application refuses adds nothing, and
        // its caption is not set on anything else.
        try {
            // The type is left out and the id given, which asks for a copy of a built-in control.
            // The caption is set inside the same try, so a refused id skips it and the loop goes
            // on with the next one. Errors of other types are not caught.
            const Variant control =
                com::call(obj(com::getProperty(obj(com::getProperty(obj(current), u"CommandBar"_s)), u"Controls"_s)),
                          u"Add"_s, none, Variant::i4(ids[i].toInt()));
            set(control, u"Caption"_s, u"Dedudiv"_s + ids[i]);
        } catch (const com::Error&) {
        }
    }
}

// Builds the macro in the text form that LoadFromText reads: two header lines, then a Begin and
// End block for each action. Arguments are matched by position, so an unused one in the middle is
// written as an empty string and not dropped.
QStringList extremeMacroText(int major)
{
    // One macro action with its arguments in the order Access expects them.
    struct Block {
        QString action;
        QStringList arguments;
    };
    const QString e;  // an empty argument
    std::vector<Block> blocks = {
        {u"Beep"_s, {}},
        {u"Close"_s, {QString::number(2), u"frmDedudiv"_s, QString::number(0)}},
        {u"CancelEvent"_s, {}},
        {u"CopyObject"_s, {u"DedudivDB"_s, u"frmDedudiv2"_s, u"2"_s, u"frmDedudiv"_s}},
        {u"DeleteObject"_s, {u"2"_s, u"frmDedudiv"_s}},
        {u"Echo"_s, {u"-1"_s, u"Dedudiv Tree"_s}},
        {u"FindNext"_s, {}},
        {u"FindRecord"_s, {u"Dedudiv"_s, u"1"_s, u"0"_s, u"2"_s, u"0"_s, u"-1"_s, u"-1"_s}},
        {u"GoToControl"_s, {u"Dedudiv_acTextBox"_s}},
        {u"GoToPage"_s, {}},
        {u"GoToRecord"_s, {u"-1"_s, u"Dedudiv"_s, u"1"_s}},
        {u"Hourglass"_s, {u"-1"_s}},
        {u"Maximize"_s, {}},
        {u"Minimize"_s, {}},
        {u"MoveSize"_s, {}},
        {u"MsgBox"_s, {u"Dedudiv Tree"_s, u"-1"_s, u"0"_s}},
        {u"OpenForm"_s, {u"frmDedudiv"_s, u"0"_s, e, e, u"-1"_s, u"0"_s}},
        {u"OpenModule"_s, {u"ModuleDedudiv"_s, u"TestDedudivModule"_s}},
        {u"OpenQuery"_s, {u"qryDedudivSelect"_s, u"0"_s, u"1"_s}},
        {u"OpenReport"_s, {e, u"0"_s}},
        {u"OpenTable"_s, {u"tblDedudiv"_s, u"0"_s, u"1"_s}},
        {u"OutputTo"_s, {u"0"_s, e, e, e, u"0"_s}},
        {u"PrintOut"_s, {u"0"_s, e, e, u"0"_s, u"1"_s, u"-1"_s}},
        {u"Quit"_s, {u"1"_s}},
        {u"Rename"_s, {e, u"-1"_s}},
        {u"RepaintObject"_s, {u"-1"_s}},
        {u"Requery"_s, {}},
        {u"Restore"_s, {}},
        {u"RunApp"_s, {}},
        {u"RunCode"_s, {}},
        {u"RunCommand"_s, {u"-1"_s}},
        {u"RunSQL"_s, {e, u"-1"_s}},
        {u"Save"_s, {u"-1"_s}},
        {u"SelectObject"_s, {u"0"_s, e, u"0"_s}},
        {u"SendKeys"_s, {e, u"0"_s}},
        {u"SendObject"_s, {u"-1"_s, e, e, e, e, e, e, e, u"0"_s}},
        {u"SetMenuItem"_s, {e, e, e, u"0"_s}},
        {u"SetValue"_s, {}},
        {u"SetWarnings"_s, {u"0"_s}},
        {u"ShowAllRecords"_s, {}},
        {u"ShowToolbar"_s, {e, u"2"_s}},
        {u"StopAllMacros"_s, {}},
        {u"StopMacro"_s, {}},
        {u"TransferDatabase"_s, {u"0"_s, u"Microsoft Access"_s, e, u"0"_s, e, e, u"0"_s}},
        {u"TransferSpreadsheet"_s, {u"0"_s, u"0"_s, e, e, u"0"_s}},
        {u"TransferText"_s, {u"0"_s, e, e, e, u"0"_s}},
    };
    // These four actions open object kinds that came with version 9, so they are left out for
    // other versions.
    if (major == 9) {
        blocks.push_back({u"OpenDataAccessPage"_s, {u"kxDataPage"_s, u"0"_s}});
        blocks.push_back({u"OpenDiagram"_s, {u"kxDiagram"_s}});
        blocks.push_back({u"OpenStoredProcedure"_s, {u"kxStoredProcedure"_s, u"0"_s, u"1"_s}});
        blocks.push_back({u"OpenView"_s, {u"kxView"_s, u"0"_s, u"1"_s}});
    }
    // Hides the item function of the namespace inside this function. The key "Action" with the
    // value "Beep" gives two blanks, then Action = "Beep" with its quotes. The value is not
    // escaped, so it must not contain a double quote.
    const auto item = [](const QString& key, const QString& value) {
        return u"  "_s + key + u" = \""_s + value + u'"';
    };
    QStringList lines{u"Version = 131074"_s, u"ColumnsShown = 3"_s};
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        lines << u"Begin"_s;
        // The Close block is the fullest one and fixes the order of lines: MacroName, Condition,
        // Action, Comment, then its three arguments. The other blocks have just the action and its
        // arguments.
        if (b.action == u"Close"_s) lines << item(u"MacroName"_s, u"DedudivA"_s) << item(u"Condition"_s, u"[Forms].[Count]>0"_s);
        QString action = item(u"Action"_s, b.action);
        // This and the next line, like the OpenTable case below, change nothing but the spacing
        // around a key or an equals sign; the action and its value stay the same.
        if (b.action == u"Requery"_s) action.remove(0, 1);                // one blank in front
        if (b.action == u"SelectObject"_s) action.replace(u"= \""_s, u"=  \""_s);  // two blanks after "="
        lines << action;
        if (b.action == u"Close"_s) lines << item(u"Comment"_s, u"Close the form."_s);
        for (qsizetype a = 0; a < b.arguments.size(); ++a) {
            QString argument = item(u"Argument"_s, b.arguments[a]);
            // The first argument of OpenTable keeps its two leading blanks, while the second and
            // third have one.
            if (b.action == u"OpenTable"_s && a > 0) argument.remove(0, 1);
            lines << argument;
        }
        lines << u"End"_s;
    }
    return lines;
}

// The empty string in the list becomes a blank line in the file. The procedure name is also used
// by the OpenModule action in extremeMacroText, so the two have to change together.
QStringList extremeModuleText()
{
    return {u"Option Compare Database"_s, u"Option Explicit"_s, QString(), u"Sub TestDedudivModule()"_s,
            u"  MsgBox \"Test Dedudiv\" "_s, u"End Sub"_s};
}

// Holds a procedure without Option lines, because it is added to the module of an open form and
// does not make up a module of its own.
QStringList extremeFormModuleText()
{
    return {u"Sub DedudivModule()"_s, u"  MsgBox \"DedudivModule Test\" "_s, u"End Sub"_s};
}

QStringList extremeReportModuleText()
{
    return {u"Sub DedudivReportModule()"_s, u"  MsgBox \"Dedudiv Report Module Test\" "_s, u"End Sub"_s};
}

// Builds the sales order form first and then the customer form that embeds it. Positions and sizes
// are text that Access converts to numbers, in twips, 1440 to the inch.
void createRetailForms(com::IDispatch* app, const QString& tempDir)
{
    const Variant none = Variant::missing();
    const Variant orders = com::call(app, u"CreateForm"_s);
    set(orders, u"RecordSource"_s, u"tblSalesOrder"_s);
    set(com::getProperty(obj(orders), u"Section"_s, integer(0)), u"Height"_s, u"310"_s);
    set(orders, u"DefaultView"_s, integer(1));
    // The customer number is hidden from the user but present on the form, as it is the field by
    // which the customer form links to this one.
    createControl(app, u"CreateControl"_s, orders, 109, none,
                  formField(u"CustomerID"_s, u"CustomerID"_s, {}, {u"0"_s, u"25"_s, u"1440"_s, u"300"_s},
                            {{u"Visible"_s, false}}));
    createControl(app, u"CreateControl"_s, orders, 109, none,
                  formField(u"OrderDate"_s, u"OrderDate"_s, {}, {u"100 "_s, u"25"_s, u"1440"_s, u"300"_s}));
    // Bound to ProductID while showing the product's description, through the rows of comboRows.
    createControl(app, u"CreateControl"_s, orders, 111, none,
                  formField(u"cboProduct"_s, u"ProductID"_s, comboRows(), {u"1600"_s, u"25"_s, u"1440"_s, u"300"_s}));
    createControl(app, u"CreateControl"_s, orders, 109, none,
                  formField(u"Quantity"_s, u"Quantity"_s, {}, {u"3050"_s, u"25"_s, u"720"_s, u"300"_s}));
    createControl(app, u"CreateControl"_s, orders, 109, none,
                  formField(u"Cost"_s, u"Cost"_s, {}, {u"3800"_s, u"25"_s, u"1440"_s, u"300"_s}));
    saveAs(app, 2, u"form1"_s, u"frmSalesOrder"_s);

    const Variant customer = com::call(app, u"CreateForm"_s);
    set(customer, u"RecordSource"_s, u"tblCustomer"_s);
    set(customer, u"RecordSelectors"_s, false);
    // `fields` and `lefts` run in parallel, so an entry added to one needs its partner in the
    // other and a higher loop limit.
    const QStringList fields{u"CustomerID"_s, u"CustomerName"_s, u"CustomerPhone"_s};
    const QStringList lefts{u"250"_s, u"1800"_s, u"3380"_s};
    for (int i = 0; i < 3; ++i)
        createControl(app, u"CreateControl"_s, customer, 109, none,
                      formField(fields[i], fields[i], {}, {lefts[i], u"100"_s, u"1440"_s, u"300"_s}));
    // The subform shows the orders whose CustomerID equals that of the current customer.
    // frmSalesOrder was saved under this name just above, which makes it available as the source.
    createControl(app, u"CreateControl"_s, customer, 112, none,
                  formField(u"SalesOrder"_s, {},
                            {{u"SourceObject"_s, u"frmSalesOrder"_s},
                             {u"LinkChildFields"_s, u"CustomerID"_s},
                             {u"LinkMasterFields"_s, u"CustomerID"_s}},
                            {u"200"_s, u"550"_s, u"7000"_s, u"2800"_s}));
    addModuleInTwoSteps(obj(customer), tempDir, retailFormModuleText());
    saveAs(app, 2, u"form1"_s, u"frmCustomer"_s);
}

// Builds three reports in turn, each starting as Report1 and renamed before the next begins.
// rptSalesOrders must exist before the last report, which embeds it as a subreport.
void createRetailReports(com::IDispatch* app, const QString& tempDir)
{
    const auto i2 = [](int v) { return integer(v); };
    // Settings for a bold column heading. The labels share a Top of 600 and differ in caption,
    // left edge, width and alignment; they get no Name and keep the one Access assigns.
    const auto label = [&](const QString& caption, int left, int width, int align) {
        return std::vector<Setting>{{u"Caption"_s, caption}, {u"Top"_s, i2(600)},       {u"Left"_s, i2(left)},
                                    {u"Width"_s, i2(width)}, {u"Height"_s, i2(300)},    {u"FontBold"_s, true},
                                    {u"TextAlign"_s, i2(align)}};
    };
    const QString create = u"CreateReportControl"_s;
    const Variant none = Variant::missing();

    const Variant orders = com::call(app, u"CreateReport"_s);
    set(orders, u"RecordSource"_s, u"qryCustomerOrders"_s);
    set(com::getProperty(obj(orders), u"Section"_s, i2(0)), u"Height"_s, i2(300));
    // Must run before the controls below, since the section 5 they are placed in exists only once
    // the group level has been created.
    com::call(app, u"CreateGroupLevel"_s, u"Report1"_s, u"tblCustomer.CustomerID"_s, true, true);
    createControl(app, create, orders, 109, i2(5),
                  {{u"Name"_s, u"CustomerID"_s}, {u"ControlSource"_s, kCustomerIdFormat}, {u"Left"_s, i2(0)},
                   {u"TextAlign"_s, i2(1)}, {u"Width"_s, i2(720)}});
    createControl(app, create, orders, 109, i2(5),
                  {{u"Name"_s, u"CustomerName"_s}, {u"ControlSource"_s, u"tblCustomer.CustomerName"_s},
                   {u"Left"_s, i2(730)}, {u"TextAlign"_s, i2(1)}, {u"Width"_s, i2(1440)}});
    createControl(app, create, orders, 109, i2(5),
                  {{u"Name"_s, u"CustomerPhone"_s}, {u"ControlSource"_s, u"tblCustomer.CustomerPhone"_s},
                   {u"Left"_s, i2(2200)}, {u"Width"_s, i2(1440)}, {u"TextAlign"_s, i2(1)}});
    // The left edges 0, 1500, 3000 and 3750 are repeated by the text boxes in section 0 further
    // down, which keeps the headings above their columns. Moving one means moving the other.
    createControl(app, create, orders, 100, i2(5), label(u"Order Date"_s, 0, 1440, 1));
    createControl(app, create, orders, 100, i2(5), label(u"Product"_s, 1500, 1440, 1));
    createControl(app, create, orders, 100, i2(5), label(u"Quantity"_s, 3000, 720, 2));
    createControl(app, create, orders, 100, i2(5), label(u"Cost"_s, 3750, 1440, 3));
    createControl(app, create, orders, 109, i2(0),
                  {{u"Name"_s, u"OrderDate"_s}, {u"ControlSource"_s, u"OrderDate"_s}, {u"Left"_s, i2(0)},
                   {u"TextAlign"_s, i2(1)}});
    // The control is called Product but reads the Description column that qryCustomerOrders takes
    // from tblProduct.
    createControl(app, create, orders, 109, i2(0),
                  {{u"Name"_s, u"Product"_s}, {u"ControlSource"_s, u"Description"_s}, {u"Left"_s, i2(1500)},
                   {u"TextAlign"_s, i2(1)}});
    createControl(app, create, orders, 109, i2(0),
                  {{u"Name"_s, u"Quantity"_s}, {u"ControlSource"_s, u"Quantity"_s}, {u"Left"_s, i2(3000)},
                   {u"Width"_s, i2(720)}, {u"TextAlign"_s, i2(2)}});
    createControl(app, create, orders, 109, i2(0),
                  {{u"Name"_s, u"Cost"_s}, {u"ControlSource"_s, u"Cost"_s}, {u"Left"_s, i2(3750)},
                   {u"TextAlign"_s, i2(3)}});
    saveAs(app, 3, u"Report1"_s, u"rptCustomerOrders"_s);

    const Variant sales = com::call(app, u"CreateReport"_s);
    set(sales, u"RecordSource"_s, u"tblSalesOrder"_s);
    set(com::getProperty(obj(sales), u"Section"_s, i2(0)), u"Height"_s, i2(300));
    createControl(app, create, sales, 109, none,
                  {{u"Name"_s, u"OrderDate"_s}, {u"ControlSource"_s, u"OrderDate"_s}, {u"Left"_s, i2(0)},
                   {u"TextAlign"_s, i2(1)}});
    // Assembled by hand and not with formField, because this combo box takes integer positions and
    // leaves Top, Width and Height at their defaults.
    std::vector<Setting> combo{{u"Name"_s, u"cboCustomerProduct"_s}, {u"ControlSource"_s, u"ProductID"_s}};
    for (const Setting& s : comboRows()) combo.push_back(s);
    combo.push_back({u"Left"_s, i2(1500)});
    combo.push_back({u"TextAlign"_s, i2(1)});
    createControl(app, create, sales, 111, none, combo);
    createControl(app, create, sales, 109, none,
                  {{u"Name"_s, u"Quantity"_s}, {u"ControlSource"_s, u"Quantity"_s}, {u"Left"_s, i2(3000)},
                   {u"Width"_s, i2(720)}, {u"TextAlign"_s, i2(1)}});
    createControl(app, create, sales, 109, none,
                  {{u"Name"_s, u"Cost"_s}, {u"ControlSource"_s, u"Cost"_s}, {u"Left"_s, i2(3750)},
                   {u"TextAlign"_s, i2(3)}});
    saveAs(app, 3, u"Report1"_s, u"rptSalesOrders"_s);

    const Variant withSub = com::call(app, u"CreateReport"_s);
    set(withSub, u"RecordSource"_s, u"tblCustomer"_s);
    createControl(app, create, withSub, 109, none,
                  {{u"Name"_s, u"CustomerID"_s}, {u"ControlSource"_s, kCustomerIdFormat}, {u"Left"_s, i2(0)},
                   {u"TextAlign"_s, i2(1)}, {u"Width"_s, i2(720)}});
    createControl(app, create, withSub, 109, none,
                  {{u"Name"_s, u"CustomerName"_s}, {u"ControlSource"_s, u"tblCustomer.CustomerName"_s},
                   {u"Left"_s, i2(730)}, {u"TextAlign"_s, i2(1)}, {u"Width"_s, i2(1440)}});
    createControl(app, create, withSub, 109, none,
                  {{u"Name"_s, u"CustomerPhone"_s}, {u"ControlSource"_s, u"tblCustomer.CustomerPhone"_s},
                   {u"Left"_s, i2(2200)}, {u"Width"_s, i2(1440)}, {u"TextAlign"_s, i2(1)}});
    // The height starts at 0 and CanGrow lets the subreport expand to fit the orders of the
    // customer, so a customer without orders takes up no fixed space.
    createControl(app, create, withSub, 112, none,
                  {{u"Name"_s, u"CustomerSalesOrder"_s}, {u"SourceObject"_s, u"rptSalesOrders"_s},
                   {u"LinkChildFields"_s, u"CustomerID"_s}, {u"LinkMasterFields"_s, u"CustomerID"_s},
                   {u"Left"_s, u"0"_s}, {u"Top"_s, u"650"_s}, {u"Width"_s, u"7000"_s}, {u"Height"_s, u"0"_s},
                   {u"CanGrow"_s, true}, {u"BorderStyle"_s, i2(0)}});
    addModuleInTwoSteps(obj(withSub), tempDir, retailReportModuleText());
    saveAs(app, 3, u"Report1"_s, u"rptCustomerOrdersWithSubReport"_s);
}

void createRetailMacros(com::IDispatch* app, const QString& tempDir)
{
    // The macro opens frmCustomer, the form that createRetailForms saves under that name.
    withTextFile(tempDir, retailMacroText(), [&](const QString& path) {
        com::call(app, u"LoadFromText"_s, integer(4), u"OpenCustomerForm"_s, path);
    });
}

void createRetailModules(com::IDispatch* app, const QString& tempDir)
{
    withTextFile(tempDir, retailModuleText(), [&](const QString& path) {
        // The module supplies the procedures that the toolbar buttons of createRetailCommandBars
        // refer to.
        com::call(app, u"LoadFromText"_s, integer(5), u"CustomerAnalysis"_s, path);
    });
}

// Creates the customer toolbar with one menu of three buttons, followed by a built-in control that
// gets `comboCaption` as its caption.
void createRetailCommandBars(com::IDispatch* app, const QString& comboCaption)
{
    const Variant bar = com::call(obj(com::getProperty(app, u"CommandBars"_s)), u"Add"_s, u"CustomerToolBar"_s);
    const Variant none = Variant::missing();
    const Variant popup =
        com::call(obj(com::getProperty(obj(bar), u"Controls"_s)), u"Add"_s, integer(10), none, none, integer(1));
    set(popup, u"Caption"_s, u"Customer Activities"_s);
    const Variant menu = com::getProperty(obj(com::getProperty(obj(popup), u"CommandBar"_s)), u"Controls"_s);
    // The name serves twice: "History" gives the caption " Customer History" and the action
    // CustomerHistory. The action has to match a procedure in retailModuleText, so a new name here
    // needs a new Sub there.
    for (const QString& name : {u"History"_s, u"Balance"_s, u"Projection"_s}) {
        const Variant button = com::call(obj(menu), u"Add"_s, integer(1));
        set(button, u"Caption"_s, u" Customer "_s + name);
        set(button, u"FaceId"_s, integer(1837));
        set(button, u"OnAction"_s, u"Customer"_s + name);
    }
    set(com::call(obj(menu), u"Add"_s, none, integer(1736)), u"Caption"_s, comboCaption);
}

// Two procedures of three lines each; addModuleInTwoSteps cuts the list after the third line, so
// the first one must keep that length.
QStringList retailFormModuleText()
{
    return {u"Private Sub Form_Open(Cancel As Integer)"_s, u"  Me.Caption=\"kx Customer Form\""_s, u"End Sub"_s,
            u"Private Sub DisplayCustomerMessage(ByVal Message as String)"_s, u"  Msgbox Message"_s, u"End Sub"_s};
}

// Bound by the same three-line cut as the form's module text, with Report_Open as the first
// procedure.
QStringList retailReportModuleText()
{
    return {u"Private Sub Report_Open(Cancel As Integer)"_s, u"  Me.Caption=\"kx Customer Sales Report\""_s,
            u"End Sub"_s, u"Private Sub ChangeCustomerReportCaption(ByVal Caption as String)"_s,
            u"  Me.Caption= Caption"_s, u"End Sub"_s};
}

QStringList retailMacroText()
{
    return {u"Version = 131074"_s, u"ColumnsShown = 0"_s, u"Begin"_s, u"  Action =  \"OpenForm\""_s,
            u"  Argument= \"frmCustomer\""_s, u"End"_s};
}

// The Sub names are "Customer" plus Balance, History and Projection, the values that the toolbar
// buttons carry in OnAction.
QStringList retailModuleText()
{
    return {u"Option Compare Database"_s,
            u"Option Explicit"_s,
            QString(),
            u"Sub CustomerBalance()"_s,
            u"  MsgBox \"Customer balance is $0.00\" "_s,
            u"End Sub"_s,
            u"Sub CustomerHistory()"_s,
            u"  MsgBox \"Customer spent too much\" "_s,
            u"End Sub"_s,
            u"Sub CustomerProjection()"_s,
            u"  MsgBox \"Outlook for customer is grim\" "_s,
            u"End Sub"_s};
}

// Joins the lines as Latin-1 text with a CR LF after each, the last included; an empty line gives
// just the line break. Characters outside Latin-1 do not survive the conversion, so the texts have
// to stay within it.
QByteArray textBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) bytes += line.toLatin1() + "\r\n";
    return bytes;
}

// Writes the lines to a new file in `dir` and returns its path. The caller owns the file and has
// to delete it, as withTextFile and addModuleInTwoSteps do. If the file cannot be opened, for
// instance because the folder does not exist, com::Error is thrown.
QString writeTextFile(const QString& dir, const QStringList& lines)
{
    // Qt replaces the XXXXXX with characters that make the name unique, so two files in the same
    // folder do not collide.
    QTemporaryFile f(dir + u"/kxbuild-XXXXXX.tmp"_s);
    // Without this the file would be deleted when `f` goes out of scope, before the caller could
    // use the path.
    f.setAutoRemove(false);
    if (!f.open()) throw com::Error(com::E_FAIL, u"cannot write a temporary file in %1"_s.arg(dir));
    f.write(textBytes(lines));
    f.close();
    return f.fileName();
}

}  // namespace acctest::builders
