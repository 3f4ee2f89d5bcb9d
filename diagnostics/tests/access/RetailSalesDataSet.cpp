// The retail-sales data set: a back end of three empty tables, a front end
// that links them and holds the queries, forms, reports, macro, module,
// import specifications and command bar, and an Access project with the
// same forms, reports, macro, module and command bar and a data access
// page beside it.

#include "Access.h"
#include "Datasets.h"
#include "Module1.h"
#include "RetailBuilders.h"

#include <common/ClassTable.h>
#include <common/ErrorModule.h>

#include <com/ClassFactory.h>
#include <com/VbErrors.h>
#include <os/Installer.h>
#include <zkhandler.h>

#include <QFile>

using namespace Qt::StringLiterals;
using com::Variant;
using namespace kxacd::late;

namespace kxacd {

namespace retail {

const QString kProductRows = u"SELECT tblProduct.ProductID, tblProduct.Description FROM tblProduct;"_s;
// Pads the number to four digits: customer 7 shows as 0007. The table name is inside the brackets
// because qryCustomerOrders returns a CustomerID from two tables, and the qualified name is then
// the column's name.
const QString kCustomerIdFormat = u"=Format$([tblCustomer.CustomerID],\"0000\")"_s;

// Runs one builder's body under the guard, which puts the class and the builder's name on an
// error. The body's result is dropped, so builders report by raising only.
template <class F>
void step(const char16_t* name, F&& body)
{
    zkhandler::guard(QStringView(kClass), QStringView(name), std::forward<F>(body));
}

void CreateBackendTables(com::IDispatch* db)
{
    step(u"CreateBackendTables", [&] {
        // Fetched once and used for the three appends below. A table definition becomes part of
        // the database only when it is appended here.
        const Variant tables = com::getProperty(db, u"TableDefs"_s);
        const Variant customer = com::call(db, u"CreateTableDef"_s, u"tblCustomer"_s);
        set(appendField(customer, u"CustomerID"_s, 4), u"Attributes"_s, Variant::i4(16));
        appendField(customer, u"CustomerName"_s, 10);
        appendField(customer, u"CustomerPhone"_s, 10);
        // Comes after the fields because DAO rejects a table definition that has none.
        com::call(obj(tables), u"Append"_s, customer);
        // Has to exist before the relation further down: the engine needs a unique index on the
        // referenced column of the primary table.
        appendIndex(customer, u"CustomerIndex"_s, {u"CustomerID"_s}, true, true);

        const Variant orders = com::call(db, u"CreateTableDef"_s, u"tblSalesOrder"_s);
        set(appendField(orders, u"OrderID"_s, 4), u"Attributes"_s, Variant::i4(16));
        // The first entry spells out std::pair, which fixes the list's element type; the others
        // are plain braces converted to it.
        for (const auto& [name, type] : {std::pair{u"CustomerID"_s, 4}, {u"ProductID"_s, 4}, {u"OrderDate"_s, 8},
                                         {u"Quantity"_s, 3}, {u"Cost"_s, 5}})
            appendField(orders, name, type);
        // Both sides of the relation must be stored tables by the time it is appended, so this
        // cannot move below it.
        com::call(obj(tables), u"Append"_s, orders);
        const Variant relation = com::call(db, u"CreateRelation"_s);
        set(relation, u"Name"_s, u"CustomerRelation"_s);
        set(relation, u"Table"_s, u"tblCustomer"_s);
        set(relation, u"ForeignTable"_s, u"tblSalesOrder"_s);
        set(relation, u"Attributes"_s, Variant::i4(4096));
        // The field's own name is the column in tblCustomer, the primary side, and ForeignName the
        // matching column in tblSalesOrder. They happen to be equal here; if one table's column is
        // renamed, only its side changes.
        const Variant field = com::call(obj(relation), u"CreateField"_s, u"CustomerID"_s);
        set(field, u"ForeignName"_s, u"CustomerID"_s);
        com::call(obj(com::getProperty(obj(relation), u"Fields"_s)), u"Append"_s, field);
        // Last, because the relation must already have its field, and its properties are fixed
        // once it is stored.
        com::call(obj(com::getProperty(db, u"Relations"_s)), u"Append"_s, relation);

        // Stands apart from the relation above, so its place in the order is free. The queries
        // join it to the orders by ProductID without the database enforcing it.
        const Variant product = com::call(db, u"CreateTableDef"_s, u"tblProduct"_s);
        set(appendField(product, u"ProductID"_s, 4), u"Attributes"_s, Variant::i4(16));
        appendField(product, u"Description"_s, 10);
        com::call(obj(tables), u"Append"_s, product);
    });
}

// Works on the closed front-end file through its own engine, and needs the back end to hold its
// tables already. Create therefore calls it after both databases are built and their Access has
// been quit.
void CreateLinkedTables(const Logon& logon, const QString& backend, const QString& frontend)
{
    step(u"CreateLinkedTables", [&] {
        auto engine = com::createObject(QString::fromUtf16(kBuild.daoEngine));
        com::putProperty(engine.get(), u"SystemDB"_s, logon.workgroup);
        // Nothing is closed by hand: the variants are released in reverse order when the body
        // ends, the table collection and database before the workspace and engine.
        const Variant ws = com::call(engine.get(), u"CreateWorkspace"_s, projectName(), logon.username, logon.password);
        const Variant db = com::call(obj(ws), u"OpenDatabase"_s, frontend);
        const Variant tables = com::getProperty(obj(db), u"TableDefs"_s);
        for (const QString& name : {u"tblCustomer"_s, u"tblSalesOrder"_s, u"tblProduct"_s}) {
            // The table keeps its back-end name in the front end, so name is passed both as the
            // new name and as the source table. The zero only fills the attributes' place. The
            // connect text begins with a semicolon because the part before it, the database type,
            // is left blank for a native Access file.
            const Variant table = com::call(obj(db), u"CreateTableDef"_s, name, Variant::i4(0), name,
                                            u";DATABASE="_s + backend);
            // The engine looks up the source table at this point, so a missing back-end file or
            // table fails here and not at the first query.
            com::call(obj(tables), u"Append"_s, table);
        }
    });
}

void CreateQueries(com::IDispatch* db)
{
    step(u"CreateQueries", [&] {
        // The first join is in parentheses because Access SQL requires nesting when more than two
        // tables are joined. CustomerID is selected from both tables, so each keeps its table
        // prefix in the result, and the report's group level and ID format refer to it in that
        // form.
        const QString orders = u"SELECT tblCustomer.CustomerID, tblCustomer.CustomerName, tblCustomer.CustomerPhone,"_s
                               + u" tblSalesOrder.CustomerID, tblSalesOrder.ProductID, tblSalesOrder.OrderDate,"_s
                               + u" tblSalesOrder.Quantity, tblSalesOrder.Cost, tblProduct.Description"_s
                               + u" FROM (tblCustomer INNER JOIN tblSalesOrder ON"_s
                               + u" tblCustomer.CustomerID = tblSalesOrder.CustomerID) INNER JOIN"_s
                               + u" tblProduct ON tblSalesOrder.ProductID = tblProduct.ProductID;"_s;
        // A query created with a name is stored at once, so there is no Append as with tables. The
        // SQL is only saved, not run: the delete and update queries change nothing here, and in
        // Create the tables they name are linked later.
        com::call(db, u"CreateQueryDef"_s, u"qryCustomerOrders"_s, orders);
        com::call(db, u"CreateQueryDef"_s, u"qryCustomerDelete"_s,
                  u"DELETE * FROM tblCustomer WHERE CustomerName='John Doe'"_s);
        com::call(db, u"CreateQueryDef"_s, u"qryCustomerUpdate"_s,
                  u"UPDATE tblCustomer SET CustomerName=UCase([CustomerName])"_s);
    });
}

// Name, ControlSource (when given), `before`, the position as text, `after`.
std::vector<Setting> formField(const QString& name, const QString& source, const std::vector<Setting>& before,
                               const QStringList& position, const std::vector<Setting>& after = {})
{
    // The settings keep this order in the list. For the SalesOrder subform below that is the name,
    // its three `before` settings and four positions, eight in all, with no ControlSource since
    // its source is empty.
    std::vector<Setting> s{{u"Name"_s, name}};
    if (!source.isEmpty()) s.push_back({u"ControlSource"_s, source});
    s.insert(s.end(), before.begin(), before.end());
    const QStringList names{u"Left"_s, u"Top"_s, u"Width"_s, u"Height"_s};
    // Pairs names and values by index, so `position` must hold at least four texts in the order
    // left, top, width, height; further ones are ignored.
    for (int i = 0; i < 4; ++i) s.push_back({names[i], position[i]});
    s.insert(s.end(), after.begin(), after.end());
    return s;
}

// Shows a product's description while storing its ID. The widths hide the first column, ProductID,
// and the bound column is that same first one. This rests on the column order in kProductRows, so
// the two must change together.
std::vector<Setting> comboRows()
{
    return {{u"RowSource"_s, kProductRows},
            {u"ColumnCount"_s, integer(2)},
            {u"ColumnWidths"_s, u"0 in; 1 in"_s},
            {u"BoundColumn"_s, integer(1)}};
}

// The module of a form or report in two steps through one temporary file.
void addModuleInTwoSteps(com::IDispatch* owner, const QStringList& module)
{
    // The cut after three lines falls between procedures, since both module texts open with a
    // procedure of exactly three lines. A longer first procedure would be split, and the first
    // load would lack its End Sub.
    const QString path = newTextFile(module.mid(0, 3));
    const Variant code = com::getProperty(owner, u"Module"_s);
    com::call(obj(code), u"AddFromFile"_s, path);
    rewriteTextFile(path, module.mid(3));
    // Adds to the module and does not replace what the first load put there.
    com::call(obj(code), u"AddFromFile"_s, path);
    QFile::remove(path);
}

void CreateForms(com::IDispatch* app)
{
    step(u"CreateForms", [&] {
        const Variant none = Variant::missing();
        const QString create = u"CreateControl"_s;
        // A new form gets the default name Form1, which saveAs below relies on; Access ignores
        // case in object names. Saving it under its final name frees the default name for the
        // second form.
        const Variant orders = com::call(app, u"CreateForm"_s);
        set(orders, u"RecordSource"_s, u"tblSalesOrder"_s);
        set(com::getProperty(obj(orders), u"Section"_s, integer(0)), u"Height"_s, u"310"_s);
        set(orders, u"DefaultView"_s, integer(1));
        // Made but not shown: the column is there for frmCustomer, whose subform links its records
        // by CustomerID.
        createControl(app, create, orders, 109, none,
                      formField(u"CustomerID"_s, u"CustomerID"_s, {}, {u"0"_s, u"25"_s, u"1440"_s, u"300"_s},
                                {{u"Visible"_s, false}}));
        // The visible controls form one row, measured in twips, 1440 to the inch. Each starts just
        // past the end of the one before: 100 + 1440 = 1540, next at 1600; 1600 + 1440 = 3040,
        // next at 3050; 3050 + 720 = 3770, next at 3800. Widening one means moving those to its
        // right.
        createControl(app, create, orders, 109, none,
                      formField(u"OrderDate"_s, u"OrderDate"_s, {}, {u"100 "_s, u"25"_s, u"1440"_s, u"300"_s}));
        createControl(app, create, orders, 111, none,
                      formField(u"cboProduct"_s, u"ProductID"_s, comboRows(), {u"1600"_s, u"25"_s, u"1440"_s, u"300"_s}));
        createControl(app, create, orders, 109, none,
                      formField(u"Quantity"_s, u"Quantity"_s, {}, {u"3050"_s, u"25"_s, u"720"_s, u"300"_s}));
        createControl(app, create, orders, 109, none,
                      formField(u"Cost"_s, u"Cost"_s, {}, {u"3800"_s, u"25"_s, u"1440"_s, u"300"_s}));
        // Must come before the customer form is built, because its subform refers to this form by
        // the saved name.
        saveAs(app, 2, u"form1"_s, u"frmSalesOrder"_s);

        const Variant customer = com::call(app, u"CreateForm"_s);
        set(customer, u"RecordSource"_s, u"tblCustomer"_s);
        set(customer, u"RecordSelectors"_s, false);
        const QStringList fields{u"CustomerID"_s, u"CustomerName"_s, u"CustomerPhone"_s};
        const QStringList lefts{u"250"_s, u"1800"_s, u"3380"_s};
        // Each control is named after the column it shows. The row ends at 100 + 300 = 400, above
        // the subform's top at 550.
        for (int i = 0; i < 3; ++i)
            createControl(app, create, customer, 109, none,
                          formField(fields[i], fields[i], {}, {lefts[i], u"100"_s, u"1440"_s, u"300"_s}));
        // The empty source leaves out ControlSource, as a subform shows another form and not a
        // column. The two link settings limit it to the orders of the customer on display.
        createControl(app, create, customer, 112, none,
                      formField(u"SalesOrder"_s, {},
                                {{u"SourceObject"_s, u"frmSalesOrder"_s},
                                 {u"LinkChildFields"_s, u"CustomerID"_s},
                                 {u"LinkMasterFields"_s, u"CustomerID"_s}},
                                {u"200"_s, u"550"_s, u"7000"_s, u"2800"_s}));
        // Done while the form is still open in design and before the save, so that the code is
        // stored with the form.
        addModuleInTwoSteps(obj(customer), retailFormModuleText());
        saveAs(app, 2, u"form1"_s, u"frmCustomer"_s);
    });
}

void CreateReports(com::IDispatch* app)
{
    step(u"CreateReports", [&] {
        const auto i2 = [](int v) { return integer(v); };
        // Column headings share one top and height; only the text, left edge, width and alignment
        // differ.
        const auto label = [&](const QString& caption, int left, int width, int align) {
            return std::vector<Setting>{{u"Caption"_s, caption}, {u"Top"_s, i2(600)},    {u"Left"_s, i2(left)},
                                        {u"Width"_s, i2(width)}, {u"Height"_s, i2(300)}, {u"FontBold"_s, true},
                                        {u"TextAlign"_s, i2(align)}};
        };
        // `rest` is taken by value because name and source are inserted at its front; the caller's
        // list, such as `combo` below, stays as it was.
        const auto field = [&](const QString& name, const QString& source, std::vector<Setting> rest) {
            rest.insert(rest.begin(), {{u"Name"_s, name}, {u"ControlSource"_s, source}});
            return rest;
        };
        const QString create = u"CreateReportControl"_s;
        const Variant none = Variant::missing();
        // Section numbers as Access counts them. The header is the first group level's, and it
        // does not exist until CreateGroupLevel has made it.
        const Variant header = i2(5), detail = i2(0);
        // The customer's three fields, as the header and the sub-report's
        // owner show them.
        const auto customerFields = [&](const Variant& report, const Variant& section) {
            // Shared by two reports: the first passes the group header, the other passes a missing
            // argument and leaves the section to Access. The columns do not overlap: 0 + 720 =
            // 720, next at 730; 730 + 1440 = 2170, next at 2200.
            createControl(app, create, report, 109, section,
                          field(u"CustomerID"_s, kCustomerIdFormat,
                                {{u"Left"_s, i2(0)}, {u"TextAlign"_s, i2(1)}, {u"Width"_s, i2(720)}}));
            createControl(app, create, report, 109, section,
                          field(u"CustomerName"_s, u"tblCustomer.CustomerName"_s,
                                {{u"Left"_s, i2(730)}, {u"TextAlign"_s, i2(1)}, {u"Width"_s, i2(1440)}}));
            createControl(app, create, report, 109, section,
                          field(u"CustomerPhone"_s, u"tblCustomer.CustomerPhone"_s,
                                {{u"Left"_s, i2(2200)}, {u"Width"_s, i2(1440)}, {u"TextAlign"_s, i2(1)}}));
        };

        const Variant orders = com::call(app, u"CreateReport"_s);
        set(orders, u"RecordSource"_s, u"qryCustomerOrders"_s);
        set(com::getProperty(obj(orders), u"Section"_s, i2(0)), u"Height"_s, i2(300));
        // Names the report by its default name, as it is not saved yet, and must run before
        // anything is placed in the header section it creates.
        com::call(app, u"CreateGroupLevel"_s, u"Report1"_s, u"tblCustomer.CustomerID"_s, true, true);
        customerFields(orders, header);
        // The headings sit in the group header at 600, so they repeat for each customer. Their
        // left edges 0, 1500, 3000 and 3750 and their alignments match the detail fields below; a
        // column has to be moved in both places.
        createControl(app, create, orders, 100, header, label(u"Order Date"_s, 0, 1440, 1));
        createControl(app, create, orders, 100, header, label(u"Product"_s, 1500, 1440, 1));
        createControl(app, create, orders, 100, header, label(u"Quantity"_s, 3000, 720, 2));
        createControl(app, create, orders, 100, header, label(u"Cost"_s, 3750, 1440, 3));
        createControl(app, create, orders, 109, detail,
                      field(u"OrderDate"_s, u"OrderDate"_s, {{u"Left"_s, i2(0)}, {u"TextAlign"_s, i2(1)}}));
        createControl(app, create, orders, 109, detail,
                      field(u"Product"_s, u"Description"_s, {{u"Left"_s, i2(1500)}, {u"TextAlign"_s, i2(1)}}));
        createControl(app, create, orders, 109, detail,
                      field(u"Quantity"_s, u"Quantity"_s,
                            {{u"Left"_s, i2(3000)}, {u"Width"_s, i2(720)}, {u"TextAlign"_s, i2(2)}}));
        createControl(app, create, orders, 109, detail,
                      field(u"Cost"_s, u"Cost"_s, {{u"Left"_s, i2(3750)}, {u"TextAlign"_s, i2(3)}}));
        // Frees the name Report1 for the next new report, which this function counts on twice
        // more.
        saveAs(app, 3, u"Report1"_s, u"rptCustomerOrders"_s);

        const Variant sales = com::call(app, u"CreateReport"_s);
        set(sales, u"RecordSource"_s, u"tblSalesOrder"_s);
        set(com::getProperty(obj(sales), u"Section"_s, i2(0)), u"Height"_s, i2(300));
        createControl(app, create, sales, 109, none,
                      field(u"OrderDate"_s, u"OrderDate"_s, {{u"Left"_s, i2(0)}, {u"TextAlign"_s, i2(1)}}));
        // The shared row settings come first, then this report's own position. No width is given,
        // so the control keeps Access's default.
        std::vector<Setting> combo = comboRows();
        combo.push_back({u"Left"_s, i2(1500)});
        combo.push_back({u"TextAlign"_s, i2(1)});
        createControl(app, create, sales, 111, none, field(u"cboCustomerProduct"_s, u"ProductID"_s, combo));
        createControl(app, create, sales, 109, none,
                      field(u"Quantity"_s, u"Quantity"_s,
                            {{u"Left"_s, i2(3000)}, {u"Width"_s, i2(720)}, {u"TextAlign"_s, i2(1)}}));
        createControl(app, create, sales, 109, none,
                      field(u"Cost"_s, u"Cost"_s, {{u"Left"_s, i2(3750)}, {u"TextAlign"_s, i2(3)}}));
        // Saved before the next report is started, since that one embeds it by this name.
        saveAs(app, 3, u"Report1"_s, u"rptSalesOrders"_s);

        const Variant withSub = com::call(app, u"CreateReport"_s);
        set(withSub, u"RecordSource"_s, u"tblCustomer"_s);
        customerFields(withSub, none);
        // Given no height but allowed to grow, so it takes the room its orders need when the
        // report is printed. It starts at 650, below the customer's fields, and shows the orders
        // whose CustomerID equals the current customer's.
        createControl(app, create, withSub, 112, none,
                      {{u"Name"_s, u"CustomerSalesOrder"_s}, {u"SourceObject"_s, u"rptSalesOrders"_s},
                       {u"LinkChildFields"_s, u"CustomerID"_s}, {u"LinkMasterFields"_s, u"CustomerID"_s},
                       {u"Left"_s, u"0"_s}, {u"Top"_s, u"650"_s}, {u"Width"_s, u"7000"_s}, {u"Height"_s, u"0"_s},
                       {u"CanGrow"_s, true}, {u"BorderStyle"_s, i2(0)}});
        addModuleInTwoSteps(obj(withSub), retailReportModuleText());
        saveAs(app, 3, u"Report1"_s, u"rptCustomerOrdersWithSubReport"_s);
    });
}

void CreateMacros(com::IDispatch* app)
{
    // The macro refers to frmCustomer by name in its text, so it opens that form only where
    // CreateForms has run as well.
    step(u"CreateMacros", [&] { loadFromText(app, 4, u"OpenCustomerForm"_s, retailMacroText()); });
}

void CreateModules(com::IDispatch* app)
{
    // Supplies the three procedures that the buttons of CreateCommandBars call by name.
    step(u"CreateModules", [&] { loadFromText(app, 5, u"CustomerAnalysis"_s, retailModuleText()); });
}

void CreateCommandBars(com::IDispatch* app)
{
    step(u"CreateCommandBars", [&] {
        const Variant bar = com::call(obj(com::getProperty(app, u"CommandBars"_s)), u"Add"_s, u"CustomerToolBar"_s);
        const Variant none = Variant::missing();
        // The arguments are positional: the two missing ones skip the control's id and parameter,
        // and the last puts the popup first on the bar.
        const Variant popup =
            com::call(obj(com::getProperty(obj(bar), u"Controls"_s)), u"Add"_s, integer(10), none, none, integer(1));
        set(popup, u"Caption"_s, u"Customer Activities"_s);
        // The popup has a command bar of its own. Controls added to this collection appear in its
        // drop-down list and not beside it on the toolbar.
        const Variant menu = com::getProperty(obj(com::getProperty(obj(popup), u"CommandBar"_s)), u"Controls"_s);
        // Each name yields both caption and action: History gives " Customer History" and calls
        // CustomerHistory. A name added here needs a Sub of the matching name in retailModuleText,
        // or the button has nothing to run.
        for (const QString& name : {u"History"_s, u"Balance"_s, u"Projection"_s}) {
            const Variant button = com::call(obj(menu), u"Add"_s, integer(1));
            set(button, u"Caption"_s, u" Customer "_s + name);
            set(button, u"FaceId"_s, integer(1837));
            set(button, u"OnAction"_s, u"Customer"_s + name);
        }
        set(com::call(obj(menu), u"Add"_s, none, integer(1736)), u"Caption"_s,
            k80 ? u" Customer Combo"_s : u"kxCombo"_s);
    });
}

void CreateDataPages(com::IDispatch* app, const QString& pagePath)
{
    // The page is a file of its own at pagePath, not an object inside the project, so the path
    // must lie in a folder that exists.
    step(u"CreateDataPages", [&] { createDataPage(app, pagePath); });
}

void CreateImportSpecs(com::IDispatch* db)
{
    // The first number repeats the column's type from CreateBackendTables. The other two lay the
    // columns end to end: 1 + 7 = 8 starts the name, 8 + 20 = 28 the phone, which ends at 39.
    // Changing one width shifts every start after it.
    createImportSpecs(db, kClass, u"CustomerImportSpecs"_s,
                      {{u"CustomerID"_s, 4, 1, 7}, {u"CustomerName"_s, 10, 8, 20}, {u"CustomerPhone"_s, 10, 28, 12}});
}

}  // namespace retail

using namespace retail;

QStringList retailFormModuleText()
{
    // Two procedures of three lines each; addModuleInTwoSteps cuts the list at the third line, so
    // Form_Open must keep its length.
    return {u"Private Sub Form_Open(Cancel As Integer)"_s, u"  Me.Caption=\"kx Customer Form\""_s, u"End Sub"_s,
            u"Private Sub DisplayCustomerMessage(ByVal Message as String)"_s, u"  Msgbox Message"_s, u"End Sub"_s};
}

QStringList retailReportModuleText()
{
    // Bound by the same cut as the form's text: Report_Open has to stay three lines long.
    return {u"Private Sub Report_Open(Cancel As Integer)"_s, u"  Me.Caption=\"kx Customer Sales Report\""_s,
            u"End Sub"_s, u"Private Sub ChangeCustomerReportCaption(ByVal Caption as String)"_s,
            u"  Me.Caption= Caption"_s, u"End Sub"_s};
}

QStringList retailMacroText()
{
    return {u"Version = 131074"_s, u"ColumnsShown = 0"_s, u"Begin"_s, u"  Action =  \"OpenForm\""_s,
            u"  Argument= \"frmCustomer\""_s, u"End"_s};
}

QStringList retailModuleText()
{
    // Loaded whole in one step, so its length is free. The Sub names are fixed by the toolbar's
    // OnAction settings.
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

const com::IID& _RetailSalesDataSet::iid()
{
    static const auto id = com::GUID::fromString(buildId(u"{B356D4B2-16B6-48ED-99D7-B30B6A3D9590}"));
    return id;
}

const com::CLSID& RetailSalesDataSet::classId()
{
    static const auto id = com::GUID::fromString(buildId(u"{23926BF5-34CD-4E1A-9D04-20612BFA3190}"));
    return id;
}

#if KXAC_TEST_BUILD != 80

void RetailSalesDataSet::Create(const QString& LibraryName, const QString& SuiteName, const QString& TestName,
                                com::ComPtr<com::IDispatch> Workspace)
{
    // Outlives the try block, so that the error can be kept while the roll-back runs and raised
    // afterwards.
    zkhandler::CapturedError captured;
    try {
        const QString folder = folderOf(LibraryName, SuiteName, TestName);
        // Needed here for linking the tables and describing the databases; CreateDatabase and
        // CreateProject read the options again for themselves.
        const Logon logon = readLogon();
        diag::CreateFolder(folder);
        const QString backend = folder + u"/Backend.mdb"_s;
        const QString frontend = folder + u"/Frontend.mdb"_s;
        const QString adp = folder + u"/kxadp.adp"_s;
        // DAO would fail on an existing file. The project file is not in this list because
        // CreateProject replaces an old one itself.
        for (const QString& f : {backend, frontend})
            if (QFile::exists(f)) QFile::remove(f);

        Variant db;
        // Kept in the library's shared slot and not in a local, so the running Access can still be
        // reached after an error has left this block.
        AccessApplication() = CreateDatabase(backend);
        CreateBackendTables(currentDb(db));
        // Lets go of the database before Access is told to quit, as an outstanding reference to it
        // can keep the program running.
        db = Variant();
        quitHeld(1);

        AccessApplication() = CreateDatabase(frontend);
        // A borrowed pointer, good only while the slot holds this Access. It is fetched anew after
        // the project's Access is stored below.
        com::IDispatch* app = AccessApplication().get();
        CreateQueries(currentDb(db));
        CreateForms(app);
        CreateReports(app);
        CreateMacros(app);
        CreateModules(app);
        CreateImportSpecs(currentDb(db));
        CreateCommandBars(app);
        db = Variant();
        // Access has to be gone before the next step, which opens the same file through DAO.
        quitHeld(1);

        CreateLinkedTables(logon, backend, frontend);

        AccessApplication() = CreateProject(adp);
        app = AccessApplication().get();
        // The same builders as for the front end, minus the queries and import specifications:
        // those take a DAO database, which an Access project does not have.
        CreateForms(app);
        CreateDataPages(app, folder + u"/CustomerSalesOrders.htm"_s);
        CreateReports(app);
        CreateMacros(app);
        CreateModules(app);
        CreateCommandBars(app);
        quitHeld(1);

        // The workspace is touched only now, when the three files are complete and no Access is
        // held, so a failure while building them adds no project to it.
        addProject(Workspace.get(), u"BackEnd"_s, databaseItems(backend, logon));
        addProject(Workspace.get(), u"FrontEnd"_s, databaseItems(frontend, logon));
        addProject(Workspace.get(), u"ADP"_s, accessProjectItems(adp));
        // Leaves from inside the try block; whatever runs past the catch is the failure path.
        return;
    } catch (const com::Error& e) {
        // Recorded before the roll-back, whose own calls could otherwise replace the error that
        // caused it.
        zkhandler::CaptureError(e, captured, kClass, u"IDataset_Create", 0);
    }
    rollBack();
    // Raises the recorded error to the caller, so a failed Create does not return normally.
    zkhandler::PromoteCaptured(captured);
}

#endif

KXDIAG_CLASS_NAMED(RetailSalesDataSet, RetailSalesDataSet::kClassName, true)

}  // namespace kxacd
