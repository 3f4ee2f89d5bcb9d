// The extreme data set: a back end of "tblDedudiv" (every DAO type) and
// its detail table, a front end that links it and holds a local table of
// display controls, nine queries, a form and two reports of every control
// type, a macro of fifty actions, a module, an import specification and a
// command bar of popups of built-in controls, and an Access project with
// the same forms, reports, macro, module and command bar and a data access
// page. Every name and text carries the key term "Dedudiv".
//
// The password data set makes the back end and front end the same way
// (its own variants of the front end's tables, forms and reports), no
// Access project, and gives the front end a database password: the
// setting "TestDatabasePassword" of the diagnostics key, "Marbok" when
// none is stored, which the front-end project's parameters carry
// enciphered.

#include "Access.h"
#include "Datasets.h"
#include "ExtremeBuilders.h"
#include "Module1.h"

#include <common/ClassTable.h>
#include <common/ErrorModule.h>
#include <framework/Options.h>

#include <registry/Registry.h>

#include <com/ClassFactory.h>
#include <com/VbErrors.h>
#include <zkhandler.h>

#include <QFile>

using namespace Qt::StringLiterals;
using com::Variant;
using namespace kxacd::late;

namespace kxacd {

namespace extreme {

// A column to create: its name and the DAO type number handed to appendField.
struct Field {
    QString name;
    int type;
};

// The back end's "tblDedudiv": one field of each DAO type.
const std::vector<Field>& backendFields()
{
    // Kept in a static so the returned reference stays good. The first row is the key that the
    // primary index and the relation use; frontendFields looks up the types of the others by name,
    // so renaming a field here means changing its word there.
    static const std::vector<Field> rows = {
        {u"DedudivID"_s, 4},          {u"fldDedudivBoolean"_s, 1},     {u"fldDedudivByte"_s, 2},
        {u"fldDedudivCurrency"_s, 5}, {u"fldDedudivDate"_s, 8},        {u"fldDedudivDouble"_s, 7},
        {u"fldDedudivGUID"_s, 15},    {u"fldDedudivInteger"_s, 3},     {u"fldDedudivLong"_s, 4},
        {u"fldDedudivLongBinary"_s, 11}, {u"fldDedudivMemo"_s, 12},    {u"fldDedudivSingle"_s, 6},
        {u"fldDedudivText"_s, 10},
    };
    return rows;
}

// The front end's "tblDedudiv2": each type of the back end (but the key),
// followed by the variants that get a display control.
std::vector<Field> frontendFields()
{
    // Each word is the part of a back-end name after "fldDedudiv", and each suffix must be one
    // that CreateTables knows, or the field gets no display control.
    const std::vector<std::pair<QString, QStringList>> variants = {
        {u"Boolean"_s, {u"_Check"_s, u"_Combo"_s}}, {u"Byte"_s, {u"_Combo"_s, u"_List"_s}},
        {u"Currency"_s, {}},                      {u"Date"_s, {}},
        {u"Double"_s, {u"_Combo"_s, u"_List"_s}},   {u"GUID"_s, {u"_Combo"_s, u"_List"_s}},
        {u"Integer"_s, {u"_Combo"_s, u"_List"_s}},  {u"Long"_s, {u"_Combo"_s, u"_List"_s}},
        {u"LongBinary"_s, {}},                    {u"Memo"_s, {}},
        {u"Single"_s, {u"_Combo"_s, u"_List"_s}},   {u"Text"_s, {u"_Combo"_s, u"_List"_s}},
    };
    std::vector<Field> out;
    for (const auto& [word, suffixes] : variants) {
        int type = 0;
        // The type comes from the back-end row of the same name, so variants cannot drift from it.
        // "Boolean" finds type 1 and yields fldDedudivBoolean, fldDedudivBoolean_Check and
        // fldDedudivBoolean_Combo, all of type 1. A word with no match would keep type 0. The
        // twelve words and sixteen suffixes make 28 fields.
        for (const Field& f : backendFields())
            if (f.name == u"fldDedudiv"_s + word) type = f.type;
        out.push_back({u"fldDedudiv"_s + word, type});
        for (const QString& suffix : suffixes) out.push_back({u"fldDedudiv"_s + word + suffix, type});
    }
    return out;
}

// The description rule: in a database through the DAO document of the
// object's container, in a project through its list of objects. Access 97
// has databases only (and no CurrentProject to ask).
void describe(com::IDispatch* app, const QString& container, const QString& list, const QString& name,
              const QString& text)
{
    if (!k80) {
        const Variant project = com::getProperty(app, u"CurrentProject"_s);
        // A ProjectType of 2 means a database and falls through to the DAO way below; other values
        // take the project's own object list, where Properties.Add makes the property in one call.
        if (com::vb::CLng(com::getProperty(obj(project), u"ProjectType"_s)) != 2) {
            const Variant entry = item(obj(project), list, name);
            com::call(obj(com::getProperty(obj(entry), u"Properties"_s)), u"Add"_s, u"Description"_s, text);
            return;
        }
    }
    describeInDatabase(app, container, name, text);
}

void describeInDatabase(com::IDispatch* app, const QString& container, const QString& name, const QString& text)
{
    // The object must already be saved under `name`, since the lookup goes through the stored
    // documents; for the form that is container "Forms", document "frmDedudiv". This is why the
    // builders describe after saveAs.
    const Variant db = com::call(app, u"CurrentDb"_s);
    const Variant document = item(obj(item(obj(db), u"Containers"_s, container)), u"Documents"_s, name);
    // DAO has no "Description" on an object until one is created, so the property is made and
    // appended rather than assigned. It therefore suits objects not yet described.
    const Variant property = com::call(obj(document), u"CreateProperty"_s, u"Description"_s, integer(10), text);
    com::call(obj(com::getProperty(obj(document), u"Properties"_s)), u"Append"_s, property);
}

void CreateBackendTables(const Kind& k, com::IDispatch* db)
{
    step(k, u"CreateBackendTables", [&] {
        // A TableDef lives only in memory until it is appended to TableDefs, so the fields go in
        // first. The index follows once the table is stored.
        const Variant table = com::call(db, u"CreateTableDef"_s, u"tblDedudiv"_s);
        for (const Field& f : backendFields()) appendField(table, f.name, f.type);
        com::call(obj(com::getProperty(db, u"TableDefs"_s)), u"Append"_s, table);
        appendIndex(table, u"PrimaryDedudivIndex"_s, {u"DedudivID"_s}, true, true);

        const Variant detail = com::call(db, u"CreateTableDef"_s, u"tblDedudiv_Detail"_s);
        appendField(detail, u"DedudivDetailID"_s, 4);
        com::call(obj(com::getProperty(db, u"TableDefs"_s)), u"Append"_s, detail);

        // The relation comes last because both tables it names, and the index on the key, must
        // exist by then.
        const Variant relation = com::call(db, u"CreateRelation"_s);
        set(relation, u"Name"_s, u"DedudivRelation"_s);
        set(relation, u"Table"_s, u"tblDedudiv"_s);
        set(relation, u"ForeignTable"_s, u"tblDedudiv_Detail"_s);
        set(relation, u"Attributes"_s, Variant::i4(4097));
        // A relation's field carries the name on the primary table's side, and ForeignName the one
        // on the other side: DedudivID in tblDedudiv is matched with DedudivDetailID in
        // tblDedudiv_Detail. The field has to be in the relation before the relation is appended.
        const Variant field = com::call(obj(relation), u"CreateField"_s, u"DedudivID"_s);
        set(field, u"ForeignName"_s, u"DedudivDetailID"_s);
        com::call(obj(com::getProperty(obj(relation), u"Fields"_s)), u"Append"_s, field);
        com::call(obj(com::getProperty(db, u"Relations"_s)), u"Append"_s, relation);
    });
}

void CreateTables(const Kind& k, com::IDispatch* db, const QString& backend)
{
    step(k, u"CreateTables", [&] {
        const Variant tables = com::getProperty(db, u"TableDefs"_s);
        // The connect string makes this a link instead of a local table, under the same name as
        // its source. Appending it reaches into the back-end file, so that file must already hold
        // the table.
        com::call(obj(tables), u"Append"_s,
                  com::call(db, u"CreateTableDef"_s, u"tblDedudiv"_s, integer(0), u"tblDedudiv"_s,
                            u";DATABASE="_s + backend));
        // Only the password variant links the detail table, as only its sub-form and sub-report
        // read from it.
        if (k.password)
            com::call(obj(tables), u"Append"_s,
                      com::call(db, u"CreateTableDef"_s, u"tblDedudiv_Detail"_s, integer(0), u"tblDedudiv_Detail"_s,
                                u";DATABASE="_s + backend));
        const Variant table = com::call(db, u"CreateTableDef"_s, u"tblDedudiv2"_s);
        const std::vector<Field> fields = frontendFields();
        for (const Field& f : fields) appendField(table, f.name, f.type);
        // Appended before the loop below, because DAO accepts user-defined properties only on
        // fields that are already stored in the database.
        com::call(obj(tables), u"Append"_s, table);
        struct Display {
            QString suffix;
            int control;
            QString text;
        };
        const Display displays[] = {{u"_Check"_s, 106, u"DedudivDisplayControl = acCheckBox"_s},
                                    {u"_Combo"_s, 111, u"DedudivDisplayControl = acComboBox"_s},
                                    {u"_List"_s, 110, u"DedudivDisplayControl = acListBox"_s}};
        for (const Field& f : fields)
            for (const Display& d : displays) {
                // At most one suffix fits a name. "fldDedudivByte_List" gets control 110 and the
                // acListBox text, while plain "fldDedudivByte" matches none and keeps Access's
                // default control and no description.
                if (!f.name.endsWith(d.suffix)) continue;
                const Variant field = item(obj(table), u"Fields"_s, f.name);
                const Variant properties = com::getProperty(obj(field), u"Properties"_s);
                com::call(obj(properties), u"Append"_s,
                          com::call(obj(field), u"CreateProperty"_s, u"DisplayControl"_s, integer(3),
                                    integer(d.control)));
                com::call(obj(properties), u"Append"_s,
                          com::call(obj(field), u"CreateProperty"_s, u"Description"_s, integer(10), d.text));
            }
        // The table's own description sits on its document in the "Tables" container, unlike those
        // of the fields, which sit on the fields themselves.
        const Variant document = item(obj(item(db, u"Containers"_s, u"Tables"_s)), u"Documents"_s, u"tblDedudiv2"_s);
        com::call(obj(com::getProperty(obj(document), u"Properties"_s)), u"Append"_s,
                  com::call(obj(document), u"CreateProperty"_s, u"Description"_s, integer(10),
                            u"Dedudiv_TableDescription"_s));
    });
}

void CreateQueries(const Kind& k, Variant& db)
{
    step(k, u"CreateQueries", [&] {
        // The queries are only stored by CreateQueryDef, not run, so the make-table, update,
        // append and delete statements leave the tables as they are. The first row must stay the
        // select query, since it is made separately and is the one described.
        const std::pair<QString, QString> queries[] = {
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
            {u"qryDedudivUnion"_s,
             u"SELECT fldDedudivText FROM tblDedudiv UNION SELECT fldDedudivText FROM tblDedudiv2"_s},
            {u"qryDedudivPassThrough"_s, u"SELECT fldDedudivText FROM tblDedudiv"_s},
            {u"qryDedudivDataDefinition"_s,
             u"CREATE TABLE Friends ([FriendID] integer, [LastName] text, [FirstName] text)"_s},
        };
        com::call(obj(db), u"CreateQueryDef"_s, queries[0].first, queries[0].second);
        com::IDispatch* app = AccessApplication().get();
        // Access 97 holds a database always, so the steps are unconditional.
        if (k.password || k80
            || com::vb::CLng(com::getProperty(obj(com::getProperty(app, u"CurrentProject"_s)), u"ProjectType"_s)) == 2) {
            // CurrentDb hands out a new Database object with up-to-date collections, so the query
            // just made can be found in it. `db` is the caller's variant, so the remaining queries
            // here and the later import specification go through this new object too.
            db = com::call(app, u"CurrentDb"_s);
            // DAO keeps saved queries in the "Tables" container together with the tables; there is
            // no container for queries alone.
            const Variant document =
                item(obj(item(obj(db), u"Containers"_s, u"Tables"_s)), u"Documents"_s, queries[0].first);
            com::call(obj(com::getProperty(obj(document), u"Properties"_s)), u"Append"_s,
                      com::call(obj(document), u"CreateProperty"_s, u"Description"_s, integer(10),
                                u"Dedudiv_qrySelectDescription"_s));
        }
        // Starts at 1 because the first query was created above; the other eight get no
        // description.
        for (size_t i = 1; i < std::size(queries); ++i)
            com::call(obj(db), u"CreateQueryDef"_s, queries[i].first, queries[i].second);
    });
}

// One row of the control table: the type number CreateControl takes, the final name, and at most
// one property to set.
struct Control {
    int type;
    QString name;
    QString property;  // "ControlSource", "Caption" or empty
    QString value;
    bool tipText;  // the password form gives it a ControlTipText
};

// The seventeen controls of the form and the first report; the option
// group's check box, option button and toggle button are made inside it
// under its default name, before it is named.
void createControls(const Kind& k, com::IDispatch* app, const Variant& object, const QString& create, bool form,
                    const QString& subObject)
{
    // These seventeen rows and the three children made inside the option group give the twenty
    // controls. The names of types 106, 105 and 122 belong to the free-standing controls; the
    // copies in the group keep their default names.
    static const Control rows[] = {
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
    // CreateControl and CreateReportControl find their target by name, not by reference. The
    // object is still unsaved here, so this is its default name, and it stays good for the whole
    // loop.
    const Variant name = com::getProperty(obj(object), u"Name"_s);
    for (const Control& row : rows) {
        const Variant control = com::call(app, create, name, integer(row.type));
        // The argument skipped with missing() is the section; the one after it is the parent,
        // which puts the three children inside the group instead of beside it.
        if (row.type == 107)
            for (int child : {106, 105, 122})
                com::call(app, create, name, integer(child), Variant::missing(), com::getProperty(obj(control), u"Name"_s));
        set(control, u"Name"_s, row.name);
        if (!row.property.isEmpty()) set(control, row.property, row.value);
        // The plain variant is finished here: everything below is for the password data set only.
        if (!k.password) continue;
        // The object named by `subObject` was saved by the caller before this call, so the subform
        // control has something to show.
        if (row.type == 112) {
            set(control, u"SourceObject"_s, subObject);
            set(control, u"LinkMasterFields"_s, u"DedudivID"_s);
            set(control, u"LinkChildFields"_s, u"DedudivDetailID"_s);
        }
        set(control, u"Tag"_s, row.name + u"_Tag"_s);
        // Reports pass `form` as false and so get tags but no tip texts. Lines, rectangles, page
        // breaks, tab and subform controls are marked in the table as having none.
        if (form && row.tipText) set(control, u"ControlTipText"_s, row.name + u"_ControlTipText"_s);
    }
}

// The class module of a form or report from one temporary file.
void addModule(const Variant& owner, const QStringList& lines)
{
    // AddFromFile takes a path and not text, so the lines go through a file that is removed once
    // Access has read them.
    const QString path = newTextFile(lines);
    com::call(obj(com::getProperty(obj(owner), u"Module"_s)), u"AddFromFile"_s, path);
    QFile::remove(path);
}

void CreateForms(const Kind& k, com::IDispatch* app)
{
    step(k, u"CreateForms", [&] {
        if (k.password) {
            // The sub-form is made and saved first for two reasons: the main form's subform
            // control names it, and saving it under its own name frees the default name "form1",
            // by which the main form is found in turn.
            const Variant sub = com::call(app, u"CreateForm"_s);
            set(sub, u"RecordSource"_s, u"tblDedudiv_Detail"_s);
            saveAs(app, 2, u"form1"_s, u"frmDedudivSub"_s);
        }
        const Variant form = com::call(app, u"CreateForm"_s);
        // The local table's name in lower case: the record source holds the
        // key term once, in another case than the table's own name.
        set(form, u"RecordSource"_s, u"tbldedudiv2"_s);
        createControls(k, app, form, u"CreateControl"_s, true, u"frmDedudivSub"_s);
        addModule(form, {u"Sub DedudivModule()"_s, u"  MsgBox \"DedudivModule Test\" "_s, u"End Sub"_s});
        // Saved only when the controls and the module are in. The descriptions have to wait for
        // this, as they look the form up by its final name.
        saveAs(app, 2, u"form1"_s, u"frmDedudiv"_s);
        describe(app, u"Forms"_s, u"AllForms"_s, u"frmDedudiv"_s, u"Dedudiv_FormDescription"_s);
        if (k.password) describe(app, u"Forms"_s, u"AllForms"_s, u"frmDedudivSub"_s, u"Dedudiv_SubFormDescription"_s);
    });
}

void CreateReports(const Kind& k, com::IDispatch* app)
{
    step(k, u"CreateReports", [&] {
        if (k.password) {
            // Same order as for the forms: the sub-report gives up the default name "Report1"
            // before the main report takes it.
            const Variant sub = com::call(app, u"CreateReport"_s);
            set(sub, u"RecordSource"_s, u"tblDedudiv_Detail"_s);
            saveAs(app, 3, u"Report1"_s, u"rptDedudivReportSub"_s);
        }
        const Variant report = com::call(app, u"CreateReport"_s);
        set(report, u"RecordSource"_s, u"tblDedudiv2"_s);
        // Must come before saveAs, while the report still answers to "Report1". The two trues ask
        // for a header and a footer section for the group.
        com::call(app, u"CreateGroupLevel"_s, u"Report1"_s, u"DedudivID"_s, true, true);
        createControls(k, app, report, u"CreateReportControl"_s, false, u"rptDedudivReportSub"_s);
        addModule(report,
                  {u"Sub DedudivReportModule()"_s, u"  MsgBox \"Dedudiv Report Module Test\" "_s, u"End Sub"_s});
        saveAs(app, 3, u"Report1"_s, u"rptDedudivReport1"_s);
        describe(app, u"Reports"_s, u"AllReports"_s, u"rptDedudivReport1"_s, u"Dedudiv_ReportDescription"_s);
        // The first report has been saved under its own name by now, so this empty one is
        // "Report1" again and is saved without controls, module or description.
        com::call(app, u"CreateReport"_s);
        saveAs(app, 3, u"Report1"_s, u"rptDedudivReport2"_s);
    });
}

void CreateMacros(const Kind& k, com::IDispatch* app)
{
    step(k, u"CreateMacros", [&] {
        // Type 4 loads the text as a macro. The macro must exist before describe looks it up by
        // the same name.
        loadFromText(app, 4, u"DedudivMacro"_s, extremeMacroText());
        describe(app, u"Scripts"_s, u"AllMacros"_s, u"DedudivMacro"_s, u"Dedudiv_MacroDescription"_s);
    });
}

void CreateModules(const Kind& k, com::IDispatch* app)
{
    step(k, u"CreateModules", [&] {
        // Type 5 loads the text as a standard module, stored under the name that the macro's
        // OpenModule action refers to.
        loadFromText(app, 5, u"ModuleDedudiv"_s, extremeModuleText());
        describe(app, u"Modules"_s, u"AllModules"_s, u"ModuleDedudiv"_s, u"Dedudiv_ModuleDescription"_s);
    });
}

void CreateDataPages(const Kind& k, com::IDispatch* app, const QString& pagePath)
{
    step(k, u"CreateDataPages", [&] {
        createDataPage(app, pagePath);
        // The name returned by createDataPage is not used; the page is looked up by a fixed name,
        // so `pagePath` has to end in a file name that matches it, as the "DedudivDataPage.htm"
        // passed by Create does.
        const Variant entry =
            item(obj(com::getProperty(app, u"CurrentProject"_s)), u"AllDataAccessPages"_s, u"DedudivDataPage"_s);
        com::call(obj(com::getProperty(obj(entry), u"Properties"_s)), u"Add"_s, u"Description"_s,
                  u"Dedudiv_DataPageDescription"_s);
    });
}

void CreateImportSpecs(const Kind& k, com::IDispatch* db)
{
    // Not wrapped in step, because createImportSpecs promotes its errors itself under the class
    // name passed here. Each column is name, type, start and width, and they adjoin: 1 + 7 = 8, 8
    // + 6 = 14, 14 + 7 = 21, and the last covers 21 to 28.
    createImportSpecs(db, k.cls, u"DedudivImportSpecs"_s,
                      {{u"DedudivIDNumber"_s, 4, 1, 7},
                       {u"DedudivLastname"_s, 10, 8, 6},
                       {u"DedudivFirstname"_s, 10, 14, 7},
                       {u"DedudivDOB"_s, 8, 21, 8}});
}

void CreateCommandBars(const Kind& k, com::IDispatch* app)
{
    step(k, u"CreateCommandBars", [&] {
        const Variant bar = com::call(obj(com::getProperty(app, u"CommandBars"_s)), u"Add"_s, u"DedudivToolBar"_s);
        const Variant controls = com::getProperty(obj(bar), u"Controls"_s);
        const Variant none = Variant::missing();
        // A popup's entries are not on the popup control itself but in the command bar it opens,
        // hence the extra step through CommandBar.
        const auto menuOf = [](const Variant& popup) {
            return com::getProperty(obj(com::getProperty(obj(popup), u"CommandBar"_s)), u"Controls"_s);
        };
        // The last argument places the popup before the first control. Each later popup therefore
        // pushes the earlier ones to the right, and the bar ends up showing them in reverse order
        // of creation.
        const Variant menu = com::call(obj(controls), u"Add"_s, integer(10), none, none, integer(1));
        set(menu, u"Caption"_s, u"DedudivToolBar Menu1"_s);
        // Makes the items "DedudivToolBar mItem 1" to "mItem 4", each carrying the form's name as
        // its parameter.
        for (int n = 1; n <= 4; ++n) {
            const Variant button = com::call(obj(menuOf(menu)), u"Add"_s, integer(1));
            set(button, u"Caption"_s, u"DedudivToolBar mItem "_s + QString::number(n));
            set(button, u"FaceId"_s, integer(1837));
            set(button, u"Parameter"_s, u"frmDedudiv"_s);
        }
        Variant current = com::call(obj(controls), u"Add"_s, integer(10), none, none, integer(1));
        set(current, u"Caption"_s, u"DedudivBuilt-In Menu1"_s);
        const QStringList ids = extremeBuiltInIds();
        int counter = 0;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            // Starts another popup when the current one has had fifty ids. With the 79 ids of the
            // list, indexes 0 to 49 go to "Menu1"; at index 50 a popup is added whose number is 50
            // / 50 + 1 = 2, and it takes the remaining 29. An id Access refuses still counts, as
            // the counter moves before the attempt.
            if (++counter > 50) {
                counter = 0;
                current = com::call(obj(controls), u"Add"_s, integer(10), none, none, integer(1));
                set(current, u"Caption"_s, u"DedudivBuilt-In Menu"_s + QString::number(i / 50 + 1));
            }
            // Errors ignored here only: an id Access refuses adds nothing.
            try {
                // The id is passed as a number but kept as text for the caption, so a control can
                // be traced to its id: 21 becomes "Dedudiv21".
                const Variant control = com::call(obj(menuOf(current)), u"Add"_s, none, Variant::i4(ids[i].toInt()));
                set(control, u"Caption"_s, u"Dedudiv"_s + ids[i]);
            } catch (const com::Error&) {
            }
        }
    });
}

void buildDatabases(const Kind& k, const QString& backend, const QString& frontend, MacroBuilder createMacros)
{
    Variant db;
    // The back end is finished and closed first because the front end links to its tables.
    AccessApplication() = CreateDatabase(backend);
    CreateBackendTables(k, currentDb(db));
    // The database reference is let go before Quit, as a reference still held can keep the Access
    // process alive.
    db = Variant();
    quitHeld(1);

    AccessApplication() = CreateDatabase(frontend);
    // Borrowed from the shared slot: the pointer is good only until quitHeld at the end, and must
    // not be used after it.
    com::IDispatch* app = AccessApplication().get();
    CreateTables(k, currentDb(db), backend);
    // Takes the variant itself and not the pointer inside it, because it may replace the database
    // object; the import specification below reads the pointer afresh for the same reason.
    CreateQueries(k, db);
    CreateForms(k, app);
    CreateReports(k, app);
    // The one builder that comes from the caller; it must work on the application it is given and
    // leave it running for the steps that follow.
    createMacros(k, app);
    CreateModules(k, app);
    CreateImportSpecs(k, obj(db));
    CreateCommandBars(k, app);
    db = Variant();
    quitHeld(1);
}

}  // namespace extreme

using namespace extreme;

QStringList extremeBuiltInIds()
{
    // Kept as text, since CreateCommandBars uses each id both as a number and in a caption. Adding
    // ids changes how they are spread over the popups.
    return u"1,2,3,4,5,6,7,11,12,14,15,19,21,22,23,25,42,51,106,108,109,113,114,115,120,121,122,124,127,128,129,130,"
           u"131,132,133,141,154,155,156,157,164,165,166,167,177,182,188,194,210,211,212,219,220,221,222,227,229,247,"
           u"253,258,262,263,265,266,267,269,282,293,294,296,297,302,313,446,448,467,469,473,1736"_s.split(u',');
}

QStringList extremeMacroText()
{
    struct Block {
        QString action;
        QStringList arguments;
    };
    // Arguments are positional, so one left blank still needs its entry: OpenForm's fifth argument
    // "-1" would slide to third place without the two blanks before it.
    const QString e;  // an empty argument
    std::vector<Block> blocks = {
        {u"Beep"_s, {}},
        {u"Close"_s, {u"2"_s, u"frmDedudiv"_s, u"0"_s}},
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
        {u"OpenDataAccessPage"_s, {u"kxDataPage"_s, u"0"_s}},
        {u"OpenDiagram"_s, {u"kxDiagram"_s}},
        {u"OpenStoredProcedure"_s, {u"kxStoredProcedure"_s, u"0"_s, u"1"_s}},
        {u"OpenView"_s, {u"kxView"_s, u"0"_s, u"1"_s}},
    };
    // Gives lines such as Action = "Beep", indented by two blanks. Values go between the quotes
    // unchanged, so they must not contain a quote themselves.
    const auto line = [](const QString& key, const QString& value) { return u"  "_s + key + u" = \""_s + value + u'"'; };
    QStringList lines{u"Version = 131074"_s, u"ColumnsShown = 3"_s};
    for (const Block& b : blocks) {
        lines << u"Begin"_s;
        // Only the Close block has a macro name, a condition and a comment. Their places count:
        // name and condition come before the action, the comment after it and before the
        // arguments. With its three arguments this block takes nine lines.
        const bool close = b.action == u"Close"_s;
        if (close) lines << line(u"MacroName"_s, u"DedudivA"_s) << line(u"Condition"_s, u"[Forms].[Count]>0"_s);
        lines << line(u"Action"_s, b.action);
        if (close) lines << line(u"Comment"_s, u"Close the form."_s);
        for (const QString& a : b.arguments) lines << line(u"Argument"_s, a);
        lines << u"End"_s;
    }
    // The total is 2 heading lines, 3 for each of the 50 blocks, 3 extra for Close and 108
    // arguments, which makes 263.
    return lines;
}

QStringList extremeModuleText()
{
    // The Sub's name is the one the macro's OpenModule action asks for, so the two have to change
    // together.
    return {u"Option Compare Database"_s, u"Option Explicit"_s, QString(), u"Sub TestDedudivModule()"_s,
            u"  MsgBox \"Test Dedudiv\" "_s, u"End Sub"_s};
}

const com::IID& _ExtremeDataset::iid()
{
    // Passed through buildId and parsed on the first call, then kept for the life of the process.
    // The other ids below work the same way. COM clients find the interface and class by these
    // values, so they have to stay stable.
    static const auto id = com::GUID::fromString(buildId(u"{345EC237-6B31-4065-BE04-33F22F636C90}"));
    return id;
}

const com::CLSID& ExtremeDataset::classId()
{
    static const auto id = com::GUID::fromString(buildId(u"{8694DAEE-1979-4F52-97B9-043EF0CF6C90}"));
    return id;
}

const com::IID& _PasswordDataSet::iid()
{
    static const auto id = com::GUID::fromString(buildId(u"{BC8BD785-48F1-4536-A060-F6F1DB0BEE90}"));
    return id;
}

const com::CLSID& PasswordDataSet::classId()
{
    static const auto id = com::GUID::fromString(buildId(u"{6C1E0D2A-5B7F-4E8C-9A31-2D4F7B8E1C90}"));
    return id;
}

#if KXAC_TEST_BUILD != 80

void ExtremeDataset::Create(const QString& LibraryName, const QString& SuiteName, const QString& TestName,
                            com::ComPtr<com::IDispatch> Workspace)
{
    zkhandler::CapturedError captured;
    try {
        // Read inside the try so that a failure to find the folder or the logon is also reported
        // with this data set's context.
        const QString folder = folderOf(LibraryName, SuiteName, TestName);
        const Logon logon = readLogon();
        const QString backend = folder + u"/Backend.mdb"_s;
        const QString frontend = folder + u"/Frontend.mdb"_s;
        const QString adp = folder + u"/kxadp.adp"_s;

        buildDatabases(kExtreme, backend, frontend, &CreateMacros);

        // The slot is free again because buildDatabases has quit its last Access. The project gets
        // no tables, queries or import specification, which are made through DAO in a database.
        AccessApplication() = CreateProject(adp);
        com::IDispatch* app = AccessApplication().get();
        CreateForms(kExtreme, app);
        CreateDataPages(kExtreme, app, folder + u"/DedudivDataPage.htm"_s);
        CreateReports(kExtreme, app);
        CreateMacros(kExtreme, app);
        CreateModules(kExtreme, app);
        CreateCommandBars(kExtreme, app);
        quitHeld(1);

        // The projects are registered only after the files are complete and Access has quit, so a
        // failed build adds none to the workspace.
        addProject(Workspace.get(), u"BackEnd"_s, databaseItems(backend, logon));
        addProject(Workspace.get(), u"FrontEnd"_s, databaseItems(frontend, logon));
        addProject(Workspace.get(), u"ADP"_s, accessProjectItems(adp));
        return;
    } catch (const com::Error& e) {
        // The error is captured before rollBack runs and raised only after it, so quitting Access
        // cannot disturb what the caller is told.
        zkhandler::CaptureError(e, captured, kExtreme.cls, u"IDataset_Create", 0);
    }
    rollBack();
    zkhandler::PromoteCaptured(captured);
}

#endif

QString testDatabasePassword()
{
    QString password;
    // The built-in value is used only when readString reports that it could not read the setting.
    if (!reg::readString(kxcomd::optionsKeyName(), u"TestDatabasePassword"_s, &password)) password = u"Marbok"_s;
    return password;
}

void setDatabasePassword(const Logon& logon, const QString& path, const QString& password)
{
    auto engine = com::createObject(QString::fromUtf16(kBuild.daoEngine));
    // The workgroup file must be set before the first workspace is created, because DAO reads it
    // when the engine starts up; set later, it would not apply to this logon.
    com::putProperty(engine.get(), u"SystemDB"_s, logon.workgroup);
    const Variant ws = com::call(engine.get(), u"CreateWorkspace"_s, u"Kestrix"_s,
                                 logon.username.isEmpty() ? u"Admin"_s : logon.username, logon.password);
    // The true asks for exclusive access, without which DAO refuses to change a database password.
    // No other program may have the file open at this point.
    const Variant front = com::call(obj(ws), u"OpenDatabase"_s, path, true);
    // The first argument is the old password. It is empty, so this works on a file that has none
    // yet, such as a front end just built.
    com::call(obj(front), u"NewPassword"_s, QString(), password);
    com::call(obj(front), u"Close"_s);
    com::call(obj(ws), u"Close"_s);
}

void extreme::createPasswordDataSet(const Kind& k, MacroBuilder createMacros, const QString& folder,
                                    com::IDispatch* workspace)
{
    zkhandler::CapturedError captured;
    try {
        const Logon logon = readLogon();
        const QString backend = folder + u"/Backend.mdb"_s;
        const QString frontend = folder + u"/Frontend.mdb"_s;
        // Read once and used twice, for the file and for the project's parameters, so that the two
        // cannot differ.
        const QString databasePassword = testDatabasePassword();

        buildDatabases(k, backend, frontend, createMacros);

        // Has to follow buildDatabases, which quits the Access holding the front end; the
        // exclusive open would fail while that was still running.
        setDatabasePassword(logon, frontend, databasePassword);

        // The back end is given no password, so its parameters leave out the "DatabasePassword"
        // key and the front end's links to it need none either.
        addProject(workspace, u"BackEnd"_s, databaseItems(backend, logon));
        addProject(workspace, u"FrontEnd"_s, databaseItems(frontend, logon, databasePassword));
        return;
    } catch (const com::Error& e) {
        zkhandler::CaptureError(e, captured, k.cls, u"IDataset_Create", 0);
    }
    // If the failure came after buildDatabases finished, no Access is held and this does nothing;
    // the files already written remain.
    rollBack();
    zkhandler::PromoteCaptured(captured);
}

#if KXAC_TEST_BUILD != 80

void PasswordDataSet::Create(const QString& LibraryName, const QString& SuiteName, const QString& TestName,
                             com::ComPtr<com::IDispatch> Workspace)
{
    // The kind selects the password variants inside the shared builders, and the macro builder is
    // the same one the extreme data set uses.
    createPasswordDataSet(kPassword, &CreateMacros, folderOf(LibraryName, SuiteName, TestName), Workspace.get());
}

#endif

// Uses the same kClassName as the dispatch table, so the class and its interface name stay in step
// in every build.
KXDIAG_CLASS_NAMED(ExtremeDataset, ExtremeDataset::kClassName, true)
KXDIAG_CLASS_NAMED(PasswordDataSet, PasswordDataSet::kClassName, true)

}  // namespace kxacd
