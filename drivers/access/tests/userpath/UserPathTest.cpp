// The user's path through the object library: a project document on the
// platform MSAC90 over a database made through the stand-in, its
// parameters stored at once, and every collection of the driver listed
// with its objects.
#include <tests/EndToEndFixture.h>

#include <AccessDump.h>

#include <projects/Collection.h>
#include <projects/Collections.h>
#include <projects/Object.h>
#include <projects/Objects.h>

#include <os/EventPump.h>
#include <os/Installer.h>
#include <os/Process.h>

#include <QFile>

#include <map>

namespace {

using namespace acendtoend;

// Supplies the small database that both tests of this file start from. FormsUserPath inherits it
// and lets Access add forms, a report and a page on top.
class UserPath : public EndToEnd {
protected:
    // A database of two tables and a query, made through the stand-in's DAO.
    QString makeDatabase()
    {
        const QString file = dir.filePath(u"Orders.mdb"_s);
        const auto ws = daoWorkspace();
        const auto db = createDatabase(ws.get(), file);
        for (const QString& name : {u"Customers"_s, u"Orders"_s}) {
            const auto def = obj(com::call(db.get(), u"CreateTableDef"_s, name));
            // Both tables get the same CustomerID field, which the query below joins on. It is
            // appended before its table, since DAO refuses a table without fields.
            const auto f = obj(com::call(def.get(), u"CreateField"_s, u"CustomerID"_s, 4));
            com::call(obj(com::getProperty(def.get(), u"Fields"_s)).get(), u"Append"_s, com::Variant(f.get()));
            com::call(obj(com::getProperty(db.get(), u"TableDefs"_s)).get(), u"Append"_s, com::Variant(def.get()));
        }
        com::call(db.get(), u"CreateQueryDef"_s, u"qryCustomerOrders"_s,
                  u"SELECT * FROM Customers INNER JOIN Orders ON Customers.CustomerID = Orders.CustomerID;"_s);
        // Closed before the path is returned, so that a project or an Access can open the file
        // next.
        com::call(db.get(), u"Close"_s);
        return file;
    }
};

// Nothing is searched or replaced here. The test checks that adding the project is enough to store
// its parameters and its document, and that the driver can then list the database without a
// problem being logged.
TEST_F(UserPath, AnAccessProjectStoresItsParametersAndListsItsCollections)
{
    const QString file = makeDatabase();
    const auto p = addProject(u"Orders"_s, file);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Parameters(), parameters(file));
    // The test never saves the project itself, so the document must have been written while it was
    // added.
    ASSERT_TRUE(QFile::exists(p->Path())) << qPrintable(p->Path());

    const auto collections = p->GetCollections();
    ASSERT_TRUE(collections);
    QStringList names;
    std::map<QString, QStringList> objects;
    for (int32_t i = 0; i < collections->Count(); ++i) {
        const auto c = collections->Item(com::Variant::i4(i));
        names << c->Name();
        const auto list = c->GetObjects();
        // Indexes start at 0 in both loops. A collection may give no object list, hence the test
        // of list before its Count; such a collection, like an empty one, adds no entry to the
        // map.
        for (int32_t j = 0; list && j < list->Count(); ++j) objects[c->Name()] << list->Item(com::Variant::i4(j))->Name();
    }
    // The order counts as well as the names. All ten collections have to be listed even when the
    // database has nothing in them, and only the contents of Tables and Queries are checked below.
    EXPECT_EQ(names, (QStringList{u"CommandBars"_s, u"DataAccessPages"_s, u"Forms"_s, u"ImportSpecs"_s, u"Macros"_s,
                                  u"Modules"_s, u"Queries"_s, u"Relationships"_s, u"Reports"_s, u"Tables"_s}));
    EXPECT_EQ(objects[u"Tables"_s], (QStringList{u"Customers"_s, u"Orders"_s}));
    EXPECT_EQ(objects[u"Queries"_s], (QStringList{u"qryCustomerOrders"_s}));
    EXPECT_TRUE(descriptions().isEmpty()) << qPrintable(descriptions().join(u"\n"_s));
}

// The user's path through a search and replace in forms, reports and a
// page: an Access of our own builds them through Access's own objects and
// quits; the project then starts the driver's Access on the database.
class FormsUserPath : public UserPath {
protected:
    // MSACCESS.EXE of Access 2000, as the installer gives it.
    static QString accessExe()
    {
        // Walks the installed products by rising index until MsiEnumProducts returns something
        // other than 0, which includes the end of the list. A product without this component gives
        // another state and is passed over, so the first product that has it, on disk or at its
        // source, decides. With none the path is empty.
        for (os::DWORD index = 0;; ++index) {
            QString product;
            if (os::MsiEnumProducts(index, &product) != 0) return {};
            QString found;
            const auto state = os::MsiGetComponentPath(product, QString::fromUtf16(kxac90::kBuild.accessComponentId), &found);
            if (state == os::INSTALLSTATE_LOCAL || state == os::INSTALLSTATE_SOURCE) return found;
        }
    }
    // The front end: a sales order form with header and footer, a label, a
    // text box, a combo box with three conditions, an option group, a tab
    // control with a button on a page; a customer form showing it as a
    // subform; a report with two group levels and a subreport; a page.
    void build(const QString& file, const QString& page)
    {
        // Starts Access on the database by command line, with the program and the file each in
        // quotes because their paths may contain spaces, and gets its application object back.
        const auto utility = com::createObject(u"zkcom.GlobalUtility"_s);
        const auto app = obj(com::call(utility.get(), u"CreateProcess"_s, u'"' + accessExe() + u"\" "_s + os::QuoteArgument(file),
                                       file, QString(), QString(), 16, true, 10000));
        // ASSERT leaves only build and not the test that called it, so the caller has to look at
        // HasFatalFailure afterwards.
        ASSERT_TRUE(app);
        const auto doCmd = obj(com::getProperty(app.get(), u"DoCmd"_s));
        const auto put = [](const com::ComPtr<com::IDispatch>& o, const QString& name, const com::Variant& v) {
            com::putProperty(o.get(), name, v);
        };
        // Serves forms and reports alike, as CreateControl and CreateReportControl take the same
        // leading arguments. Access gives a new control a name of its own, so the wanted one is
        // set afterwards. Without a parent the argument is passed as missing and the control sits
        // directly in its section.
        const auto control = [&](const QString& fn, const QString& form, int type, const QString& name, int section = 0,
                                 const QString& parent = {}) {
            const auto c = obj(com::call(app.get(), fn, form, com::Variant::i4(type), com::Variant::i4(section),
                                         parent.isEmpty() ? com::Variant::missing() : com::Variant(parent)));
            com::putProperty(c.get(), u"Name"_s, name);
            return c;
        };
        // Access names a new form or report itself, so it is first closed and saved under that
        // name and then renamed, which Access allows only once the object is closed. Rename takes
        // the new name first and the old one last.
        const auto save = [&](int type, const QString& made, const QString& name) {
            com::call(doCmd.get(), u"Close"_s, com::Variant::i4(type), made, com::Variant::i4(1));
            com::call(doCmd.get(), u"Rename"_s, name, com::Variant::i4(type), made);
        };
        {
            const auto f = obj(com::call(app.get(), u"CreateForm"_s));
            const QString made = com::vb::CStr(com::getProperty(f.get(), u"Name"_s));
            // Has to run before sections 1 and 2 are used: a new form has only its detail section,
            // while the lines below rename section 1 and put controls into both.
            com::call(app.get(), u"RunCommand"_s, com::Variant::i4(36));
            put(f, u"Caption"_s, u"Sales order of a Customer"_s);
            put(f, u"RecordSource"_s, u"SELECT * FROM Customers"_s);
            put(obj(com::getProperty(f.get(), u"Section"_s, com::Variant::i4(1))), u"Name"_s, u"CustomerHeader"_s);
            const QString c = u"CreateControl"_s;
            put(control(c, made, 100, u"lblCustomer"_s, 1), u"Caption"_s, u"Customer:"_s);
            put(control(c, made, 109, u"txtCustomerName"_s), u"ControlSource"_s, u"CustomerName"_s);
            const auto combo = control(c, made, 111, u"cboCustomer"_s);
            put(combo, u"RowSource"_s, u"SELECT CustomerID FROM Customers"_s);
            const auto conditions = obj(com::getProperty(combo.get(), u"FormatConditions"_s));
            // Only the first condition mentions a Customer field, so the search must report
            // FormatConditions(0).Expression1 and nothing from the other two, which hold plain
            // numbers.
            com::call(conditions.get(), u"Add"_s, com::Variant::i4(1), com::Variant::i4(0), u"[CustomerID]>1"_s, QString());
            com::call(conditions.get(), u"Add"_s, com::Variant::i4(0), com::Variant::i4(0), u"1"_s, u"5"_s);
            com::call(conditions.get(), u"Add"_s, com::Variant::i4(0), com::Variant::i4(3), u"7"_s, QString());
            const auto group = control(c, made, 107, u"grpKind"_s);
            // The option button names grpKind as its parent, so the option group must have been
            // created and named before it.
            put(control(c, made, 105, u"optNew"_s, 0, u"grpKind"_s), u"StatusBarText"_s, u"A new Customer"_s);
            const auto tab = control(c, made, 123, u"tabPages"_s);
            const auto pages = obj(com::getProperty(tab.get(), u"Controls"_s));
            // The name of the first page was given by Access, so it is read from the tab control
            // and not assumed. It then serves as the parent of the button.
            const QString firstPage = com::vb::CStr(com::getProperty(obj(com::getProperty(pages.get(), u"Item"_s, com::Variant::i4(0))).get(), u"Name"_s));
            put(control(c, made, 104, u"cmdClose"_s, 0, firstPage), u"Caption"_s, u"Close"_s);
            // A control with no "Customer" in its name or tag; it must not show up among the hits.
            put(control(c, made, 106, u"chkActive"_s, 2), u"Tag"_s, u"plain"_s);
            save(2, made, u"frmSalesOrder"_s);
        }
        {
            const auto f = obj(com::call(app.get(), u"CreateForm"_s));
            const QString made = com::vb::CStr(com::getProperty(f.get(), u"Name"_s));
            put(f, u"Caption"_s, u"Customers"_s);
            // The subform refers to the sales order form by its final name, so that form has to be
            // saved and renamed first. This reference is the second hit when "frmSalesOrder" is
            // searched.
            put(control(u"CreateControl"_s, made, 112, u"subOrders"_s), u"SourceObject"_s, u"frmSalesOrder"_s);
            save(2, made, u"frmCustomer"_s);
        }
        {
            const auto r = obj(com::call(app.get(), u"CreateReport"_s));
            const QString made = com::vb::CStr(com::getProperty(r.get(), u"Name"_s));
            put(r, u"RecordSource"_s, u"Customers"_s);
            // The order of these two calls gives the levels their numbers: CustomerName becomes
            // GroupLevels("0") and CustomerID GroupLevels("1"), as the manifest in the test has
            // them.
            com::call(app.get(), u"CreateGroupLevel"_s, made, u"CustomerName"_s, true, false);
            com::call(app.get(), u"CreateGroupLevel"_s, made, u"CustomerID"_s, false, false);
            put(control(u"CreateReportControl"_s, made, 112, u"subDetails"_s), u"SourceObject"_s, u"Report.rptDetails"_s);
            put(control(u"CreateReportControl"_s, made, 100, u"lblTitle"_s, 3), u"Caption"_s, u"Orders per Customer"_s);
            save(3, made, u"rptOrders"_s);
        }
        {
            // The page is made from an existing HTML file, so the file must be written and closed
            // before Access opens it. Its name, CustomerList, becomes the name of the page and so
            // a hit of its own.
            QFile f(page);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("<HTML>\r\n<BODY>Customer list</BODY>\r\n</HTML>\r\n");
            f.close();
            const auto made = obj(com::call(app.get(), u"CreateDataAccessPage"_s, page, false));
            com::call(doCmd.get(), u"Close"_s, com::Variant::i4(6), com::vb::CStr(com::getProperty(made.get(), u"Name"_s)),
                      com::Variant::i4(1));
        }
        // Every object was saved by its own Close, so quitting has nothing left to keep.
        com::call(app.get(), u"Quit"_s, com::Variant::i4(2));
        // Quit may return before the process has ended. Up to 200 waits of 10 ms, about two
        // seconds, give it time to go, so that the Access started later for the project does not
        // meet this one.
        for (int i = 0; i < 200 && !os::runningHostInstances().isEmpty(); ++i) os::Sleep(10);
        ASSERT_TRUE(os::runningHostInstances().isEmpty());
    }
    using EndToEnd::search;
    com::ComPtr<kxlib::Search> search(const QString& name, const QString& what, const QString& with)
    {
        Criteria c;
        // A null text means find and any other text means replace. Callers must therefore pass
        // QString() to search only: an empty but non-null string would replace the text with
        // nothing.
        c.operation = with.isNull() ? kxlib::kxOperationFind : kxlib::kxOperationReplace;
        c.includeReadOnly = true;
        c.findWhat = what;
        c.replaceWith = with;
        c.textMatching = kxlib::kxMatchTypeAnyPartOfText;
        return search(name, c);
    }
    // The problems logged on the path.
    static QStringList problems() { return descriptions(); }
    // The user's five message-box sounds.
    static QStringList sounds()
    {
        // Read once before the project is added and once at the end; the two lists must be equal,
        // so the driver may not leave the user's sounds changed.
        QStringList out;
        for (const char* e : {".Default", "SystemQuestion", "SystemExclamation", "SystemHand", "SystemAsterisk"}) {
            QString v;
            reg::readString(u"HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps\\.Default\\"_s + QString::fromLatin1(e)
                                + u"\\.Current"_s,
                            QString(), &v);
            out << v;
        }
        return out;
    }
    // "<object>.<property path>" of every hit, sorted.
    static QStringList hits(kxlib::References* refs)
    {
        // Sorting makes the result independent of the order of the search, so an expected list
        // must be written in sorted order too. Duplicates stay in, which lets a comparison also
        // catch a property reported twice.
        QStringList out;
        for (int32_t i = 0; i < refs->Count(); ++i) out << refs->SiteName(i) + u'.' + refs->PropertyName(i);
        out.sort();
        return out;
    }
};

// Builds the objects, checks what two searches find, saves two replacements one after the other
// and undoes them in reverse. At the end the database, the page file and the sound settings must
// be as they were before the project was added.
TEST_F(FormsUserPath, FindReplaceAndUndoInFormsReportsAndAPage)
{
    const QString file = makeDatabase();
    {
        // Its query is no part of this path.
        const auto ws = daoWorkspace();
        const auto db = obj(com::call(ws.get(), u"OpenDatabase"_s, file));
        // Both its name and its SQL contain "Customer" and would add hits to the manifest.
        com::call(obj(com::getProperty(db.get(), u"QueryDefs"_s)).get(), u"Delete"_s, u"qryCustomerOrders"_s);
        com::call(db.get(), u"Close"_s);
    }
    const QString page = dir.filePath(u"CustomerList.htm"_s);
    build(file, page);
    if (HasFatalFailure()) return;
    // The baselines are taken after build, so they include its objects but nothing done by the
    // project. The page is read separately because its HTML lies in a file outside the database.
    const QStringList before = acc::dump::dumpPath(file);
    const QStringList soundsBefore = sounds();
    QFile pageFile(page);
    ASSERT_TRUE(pageFile.open(QIODevice::ReadOnly));
    const QByteArray pageBefore = pageFile.readAll();
    pageFile.close();

    const auto p = addProject(u"Sales"_s, file);
    ASSERT_TRUE(p);

    const QString form = u"Sales.Forms(\"frmSalesOrder\")"_s;
    const QStringList formHits = hits(search(u"Find form"_s, u"frmSalesOrder"_s, QString())->GetReferences().get());
    // Two hits are expected: the name of the form itself and the subform control in frmCustomer
    // that shows it.
    EXPECT_EQ(formHits, (QStringList{u"Sales.Forms(\"frmCustomer\").Controls(\"subOrders\").SourceObject"_s, form + u".Name"_s}));

    // The manifest of "Customer": captions, sources, control, section and
    // form names, a condition, group levels, the page (its name too) and the
    // names of the tables and fields.
    const QStringList customerHits = hits(search(u"Find customer"_s, u"Customer"_s, QString())->GetReferences().get());
    const QString combo = form + u".Controls(\"cboCustomer\")"_s;
    const QString report = u"Sales.Reports(\"rptOrders\")"_s;
    const QStringList manifest{
        u"Sales.DataAccessPages(\"CustomerList\").HTML"_s, u"Sales.DataAccessPages(\"CustomerList\").Name"_s,
        u"Sales.Forms(\"frmCustomer\").Caption"_s, u"Sales.Forms(\"frmCustomer\").Name"_s, form + u".Caption"_s,
        combo + u".FormatConditions(0).Expression1"_s, combo + u".Name"_s, combo + u".RowSource"_s,
        form + u".Controls(\"lblCustomer\").Caption"_s, form + u".Controls(\"lblCustomer\").Name"_s,
        form + u".Controls(\"optNew\").StatusBarText"_s, form + u".Controls(\"txtCustomerName\").ControlSource"_s,
        form + u".Controls(\"txtCustomerName\").Name"_s, form + u".RecordSource"_s,
        form + u".Sections(\"CustomerHeader\").Name"_s, report + u".Controls(\"lblTitle\").Caption"_s,
        report + u".GroupLevels(\"0\").ControlSource"_s, report + u".GroupLevels(\"1\").ControlSource"_s,
        report + u".RecordSource"_s,
        // The tables are searched with them.
        u"Sales.Tables(\"Customers\").Fields(\"CustomerID\").Name"_s, u"Sales.Tables(\"Customers\").Name"_s,
        u"Sales.Tables(\"Orders\").Fields(\"CustomerID\").Name"_s};
    EXPECT_EQ(customerHits, manifest);
    EXPECT_TRUE(problems().isEmpty()) << qPrintable(problems().join(u"\n"_s));

    // Each replacement saved in turn, a new search over what the last one left.
    com::ComPtr<kxlib::_IStatusIndicator> none;
    std::vector<com::ComPtr<kxlib::Search>> replaced;
    // The order matters. The form becomes "Sales Order Form" first, so the search for "Customer"
    // that follows records its hits under that new name.
    for (const auto& [what, with] : {std::pair{u"frmSalesOrder"_s, u"Sales Order Form"_s}, std::pair{u"Customer"_s, u"Client"_s}}) {
        const auto s = search(u"Replace "_s + what, what, with);
        const auto refs = s->GetReferences();
        const int32_t count = refs->Count();
        // Without this check a search that found nothing would pass the comparisons below as 0
        // equal to 0.
        ASSERT_GT(count, 0);
        refs->SaveReplacements(false, false, none);
        EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(refs->ErrorCount() ? com::vb::CStr(refs->ErrorText(0)) : QString());
        EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), count) << qPrintable(hits(refs.get()).join(u", "_s));
        // The search is kept because its references are needed again for the undo.
        replaced.push_back(s);
    }
    // Found again under the new texts, the old ones nowhere.
    const QStringList clientHits = hits(search(u"Find client"_s, u"Client"_s, QString())->GetReferences().get());
    // Each property that held "Customer" now holds "Client", so the number of hits must stay at
    // 22.
    EXPECT_EQ(clientHits.size(), manifest.size()) << qPrintable(clientHits.join(u"\n"_s));
    // This one path shows both replacements: the form name comes from the first and the section
    // name from the second.
    EXPECT_TRUE(clientHits.contains(u"Sales.Forms(\"Sales Order Form\").Sections(\"ClientHeader\").Name"_s))
        << qPrintable(clientHits.join(u"\n"_s));
    // The subform now points to "Sales Order Form", which does not contain "Client", so it must
    // not be a hit.
    EXPECT_TRUE(clientHits.contains(u"Sales.Forms(\"frmClient\").Controls(\"subOrders\").SourceObject"_s) == false);
    EXPECT_TRUE(hits(search(u"Find none"_s, u"Customer"_s, QString())->GetReferences().get()).isEmpty());

    // Last saved, first undone: the references of the second replacement name the form "Sales
    // Order Form", so they must be undone while it still has that name.
    for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
        const auto refs = (*it)->GetReferences();
        refs->UndoReplacements(false, false, none);
        EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(refs->ErrorCount() ? com::vb::CStr(refs->ErrorText(0)) : QString());
        EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), refs->Count());
    }
    // Nothing left open, no hook: the project lets Access go.
    p->Deactivate();
    // Gives Access up to about two seconds to end, so that the dump reads the file after it has
    // been let go.
    for (int i = 0; i < 200 && !os::runningHostInstances().isEmpty(); ++i) os::Sleep(10);
    const QStringList after = acc::dump::dumpPath(file);
    EXPECT_EQ(after, before);
    ASSERT_TRUE(pageFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(pageFile.readAll(), pageBefore);
    EXPECT_EQ(sounds(), soundsBefore);
    EXPECT_TRUE(problems().isEmpty()) << qPrintable(problems().join(u"\n"_s));
}

}  // namespace
