// The test libraries' builders replayed on the programs Access2000 and
// Access97: what they build is saved by Quit(1), and after Access is started
// again every property of every form, report, section, group level and
// control reads back as it was (defaults too), the code and macro texts come
// back byte for byte, and saving everything again leaves the stored objects
// as they were.

#include "BuilderFixture.h"

#include "AppFixture.h"
#include "Builders.h"
#include "ControlCatalogue.h"
#include "PropertyTable.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>

using namespace acctest;
using namespace acctest::builders;
using com::Variant;

namespace {

com::IDispatch* obj(const Variant& v) { return v.dispatchVal(); }

// owner.Collection(key), as VB's late binding resolves it.
Variant item(com::IDispatch* owner, const QString& collection, const Variant& key)
{
    return com::getProperty(obj(com::getProperty(owner, collection)), u"Item"_s, key);
}

QString text(const Variant& v)
{
    if (v.vt() == com::VT_BOOL) return v.boolVal() ? u"True"_s : u"False"_s;
    if (v.vt() == com::VT_DISPATCH) return v.dispatchVal() ? u"<object>"_s : u"Nothing"_s;
    Variant s;
    v.changeType(s, com::VT_BSTR);
    return s.bstrVal();
}

QString read(com::IDispatch* target, const QString& property)
{
    try {
        return text(com::getProperty(target, property));
    } catch (const com::Error& e) {
        return u"error %1"_s.arg(vbNumber(e));
    }
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything a design object shows through the Application: every property
// of the table for the object, its sections, group levels and controls (by
// the control's type), and its code when it has a module. One line each.
QStringList readDesign(com::IDispatch* app, int major, int type, const QString& name)
{
    const bool form = type == 2;
    const QString kind = form ? u"Form"_s : u"Report"_s;
    const Variant doCmd = com::getProperty(app, u"DoCmd"_s);
    com::call(obj(doCmd), form ? u"OpenForm"_s : u"OpenReport"_s, name, Variant::i2(1));
    const Variant object = com::getProperty(obj(com::getProperty(app, form ? u"Forms"_s : u"Reports"_s)), u"Item"_s, name);
    // Beside the table: the members every object, section and control has.
    QStringList out{name + u".Name = "_s + read(obj(object), u"Name"_s),
                    name + u".HasModule = "_s + read(obj(object), u"HasModule"_s)};
    for (const acc::PropertyDef* def : acc::propertiesOf(kind, major))
        out << name + u'.' + def->name + u" = "_s + read(obj(object), def->name);
    for (int s = 0; s < 16; ++s) {
        Variant section;
        if (errorOf([&] { section = com::getProperty(obj(object), u"Section"_s, Variant::i2(int16_t(s))); })) continue;
        out << name + u".Section(%1).Name = "_s.arg(s) + read(obj(section), u"Name"_s);
        for (const acc::PropertyDef* def : acc::propertiesOf(u"Section"_s, major, s, acc::ownerOf(kind)))
            out << name + u".Section(%1)."_s.arg(s) + def->name + u" = "_s + read(obj(section), def->name);
    }
    if (!form) {
        for (int g = 0;; ++g) {
            Variant level;
            if (errorOf([&] { level = com::getProperty(obj(object), u"GroupLevel"_s, Variant::i2(int16_t(g))); })) break;
            for (const acc::PropertyDef* def : acc::propertiesOf(u"GroupLevel"_s, major))
                out << name + u".GroupLevel(%1)."_s.arg(g) + def->name + u" = "_s + read(obj(level), def->name);
        }
    }
    const Variant controls = com::getProperty(obj(object), u"Controls"_s);
    const int count = com::getProperty(obj(controls), u"Count"_s).i4Val();
    for (int i = 0; i < count; ++i) {
        const Variant control = com::getProperty(obj(controls), u"Item"_s, Variant::i4(i));
        const int controlType = com::getProperty(obj(control), u"ControlType"_s).i4Val();
        const QString prefix = name + u".Controls(%1)."_s.arg(i);
        for (const QString& member : {u"Name"_s, u"ControlType"_s, u"Section"_s, u"FontBold"_s})
            out << prefix + member + u" = "_s + read(obj(control), member);
        out << prefix + u"Parent.Name = "_s + read(obj(com::getProperty(obj(control), u"Parent"_s)), u"Name"_s);
        for (const acc::PropertyDef* def : acc::propertiesOf(u"Control"_s, major, controlType, acc::ownerOf(kind)))
            out << prefix + def->name + u" = "_s + read(obj(control), def->name);
    }
    if (com::getProperty(obj(object), u"HasModule"_s).boolVal()) {
        const Variant module = com::getProperty(obj(object), u"Module"_s);
        const int lines = com::getProperty(obj(module), u"CountOfLines"_s).i4Val();
        out << name + u".Module.Name = "_s + read(obj(module), u"Name"_s);
        out << name + u".Module = "_s + text(com::getProperty(obj(module), u"Lines"_s, Variant::i4(1), Variant::i4(lines)));
    }
    com::call(obj(doCmd), u"Close"_s, Variant::i2(int16_t(type)), name, Variant::i2(2));
    return out;
}

// The "Description" a builder gave a saved object, read through DAO.
QString description(com::IDispatch* app, const QString& container, const QString& name)
{
    const Variant db = com::call(app, u"CurrentDb"_s);
    const Variant containers = com::getProperty(obj(db), u"Containers"_s);
    const Variant documents = com::getProperty(obj(com::getProperty(obj(containers), u"Item"_s, container)), u"Documents"_s);
    const Variant document = com::getProperty(obj(documents), u"Item"_s, name);
    const Variant property = com::getProperty(obj(com::getProperty(obj(document), u"Properties"_s)), u"Item"_s,
                                              u"Description"_s);
    return text(com::getProperty(obj(property), u"Value"_s)) + u" ("_s + text(com::getProperty(obj(property), u"Type"_s))
           + u')';
}

QString saveAsText(com::IDispatch* app, int type, const QString& name, const QString& path)
{
    com::call(app, u"SaveAsText"_s, Variant::i2(int16_t(type)), name, path);
    return path;
}

// A command bar as the Application shows it: per control (by its position
// path) its type, id, caption, and what the builders set, popups walked into.
QStringList readBar(com::IDispatch* app, const QString& name)
{
    const Variant bars = com::getProperty(app, u"CommandBars"_s);
    const Variant bar = com::getProperty(obj(bars), u"Item"_s, name);
    QStringList out;
    const std::function<void(const Variant&, const QString&)> walk = [&](const Variant& controls, const QString& path) {
        const int count = com::getProperty(obj(controls), u"Count"_s).i4Val();
        for (int i = 1; i <= count; ++i) {
            const Variant c = com::getProperty(obj(controls), u"Item"_s, Variant::i4(i));
            const QString at = path + QString::number(i);
            const int type = com::getProperty(obj(c), u"Type"_s).i4Val();
            QString line = at + u' ' + QString::number(type);
            for (const QString& p : {u"Id"_s, u"Caption"_s, u"BuiltIn"_s, u"Parameter"_s, u"OnAction"_s})
                line += u'|' + read(obj(c), p);
            if (type == 1) line += u'|' + read(obj(c), u"FaceId"_s);
            out << line;
            if (type == 10) walk(com::getProperty(obj(com::getProperty(obj(c), u"CommandBar"_s)), u"Controls"_s), at + u'.');
        }
    };
    walk(com::getProperty(obj(bar), u"Controls"_s), {});
    return out;
}

class Replay : public BuilderFixture {
protected:
    // The extreme data set's front end: forms, reports, macro and module.
    void buildExtreme(com::IDispatch* app, Flavor flavor = Flavor::Extreme)
    {
        createExtremeForms(app, major(), tempDir(), flavor);
        createExtremeReports(app, major(), tempDir(), flavor);
        createExtremeMacros(app, major(), tempDir());
        createExtremeModules(app, major(), tempDir());
        createExtremeCommandBars(app);
    }
    // Everything the objects named show, in one list.
    QStringList readAll(com::IDispatch* app, const QStringList& forms, const QStringList& reports)
    {
        QStringList out;
        for (const QString& f : forms) out += readDesign(app, major(), 2, f);
        for (const QString& r : reports) out += readDesign(app, major(), 3, r);
        return out;
    }
    // The Access 2000 library's CreateProject: Access started on a
    // throw-away database, that closed and deleted, then the project.
    com::ComPtr<com::IDispatch> createProject(const QString& adp)
    {
        const QString temporary = newDatabase(u"kxtemp.mdb"_s);
        auto app = start(temporary);
        if (!app) return app;
        com::call(app.get(), u"CloseCurrentDatabase"_s);
        EXPECT_TRUE(QFile::remove(temporary));
        if (QFile::exists(adp)) QFile::remove(adp);
        com::call(app.get(), u"NewAccessProject"_s, adp, kProjectConnect);
        return app;
    }
    // A description added the project's way, read back from its list.
    static QString projectDescription(com::IDispatch* app, const QString& list, const QString& name)
    {
        const Variant entry = item(obj(com::getProperty(app, u"CurrentProject"_s)), list, name);
        return read(obj(item(obj(entry), u"Properties"_s, u"Description"_s)), u"Value"_s);
    }
    // Opens every object named in design view and closes it with saving.
    void saveAgain(com::IDispatch* app, const QStringList& forms, const QStringList& reports)
    {
        const Variant doCmd = com::getProperty(app, u"DoCmd"_s);
        for (const QString& f : forms) {
            com::call(obj(doCmd), u"OpenForm"_s, f, Variant::i2(1));
            com::call(obj(doCmd), u"Close"_s, Variant::i2(2), f, Variant::i2(1));
        }
        for (const QString& r : reports) {
            com::call(obj(doCmd), u"OpenReport"_s, r, Variant::i2(1));
            com::call(obj(doCmd), u"Close"_s, Variant::i2(3), r, Variant::i2(1));
        }
    }
};

// The lines of `all` that belong to `prefix` ("frmDedudiv.Controls(3)."), by
// what follows the prefix.
QMap<QString, QString> linesOf(const QStringList& all, const QString& prefix)
{
    QMap<QString, QString> out;
    for (const QString& line : all) {
        if (!line.startsWith(prefix)) continue;
        const qsizetype eq = line.indexOf(u" = "_s);
        out.insert(line.mid(prefix.size(), eq - prefix.size()), line.mid(eq + 3));
    }
    return out;
}

// The controls of `object` in `all`, in their order.
QList<QMap<QString, QString>> controlsOf(const QStringList& all, const QString& object)
{
    QList<QMap<QString, QString>> out;
    for (int i = 0;; ++i) {
        const auto c = linesOf(all, object + u".Controls(%1)."_s.arg(i));
        if (c.isEmpty()) return out;
        out << c;
    }
}

QMap<QString, QString> controlNamed(const QStringList& all, const QString& object, const QString& name)
{
    for (const auto& c : controlsOf(all, object))
        if (c.value(u"Name"_s) == name) return c;
    return {};
}

// What the host gives a new control beyond the table's defaults: its place.
const QStringList kPlacedByTheHost{u"Left"_s, u"Top"_s, u"Width"_s, u"Height"_s};

const QStringList kExtremeForms{u"frmDedudiv"_s};
const QStringList kExtremeReports{u"rptDedudivReport1"_s, u"rptDedudivReport2"_s};

TEST_P(Replay, TheExtremeFrontEndReadsBackAfterReopening)
{
    const QString mdb = newDatabase(u"Frontend.mdb"_s);
    QStringList built, bar;
    QByteArray macro;
    ASSERT_TRUE(session(mdb, 1, [&](com::IDispatch* app) {
        buildExtreme(app);
        built = readAll(app, kExtremeForms, kExtremeReports);
        macro = fileBytes(saveAsText(app, 4, u"DedudivMacro"_s, folder.path(u"macro1.txt"_s)));
        bar = readBar(app, u"DedudivToolBar"_s);
    }));
    const QStringList stored = dump(mdb);
    EXPECT_EQ(storedData(mdb, u"Module"_s, u"ModuleDedudiv"_s), textBytes(extremeModuleText()));
    // No temporary file of the builders is left behind.
    EXPECT_TRUE(QDir(tempDir()).entryList(QDir::Files).isEmpty());

    auto app = start(mdb);
    ASSERT_TRUE(app);
    const QStringList reopened = readAll(app.get(), kExtremeForms, kExtremeReports);
    EXPECT_EQ(reopened, built);

    // The builders' values, as the libraries' counts rely on them.
    for (const QString& object : {u"frmDedudiv"_s, u"rptDedudivReport1"_s}) {
        SCOPED_TRACE(object.toStdString());
        const bool form = object.startsWith(u"frm"_s);
        EXPECT_EQ(linesOf(reopened, object + u'.').value(u"RecordSource"_s), form ? u"tbldedudiv2"_s : u"tblDedudiv2"_s);
        // Twenty controls the builder made; the tab control's two pages are the host's.
        QList<QMap<QString, QString>> made;
        for (const auto& c : controlsOf(reopened, object))
            if (c.value(u"ControlType"_s) != u"124"_s) made << c;
        ASSERT_EQ(made.size(), 20);
        qsizetype at = 0;
        for (const ControlRow& row : extremeControls()) {
            SCOPED_TRACE(row.name.toStdString());
            const auto& c = made[at++];
            EXPECT_EQ(c.value(u"ControlType"_s), QString::number(row.type));
            EXPECT_EQ(c.value(u"Name"_s), row.name);
            EXPECT_EQ(c.value(u"Parent.Name"_s), object);
            if (!row.property.isEmpty()) {
                EXPECT_EQ(c.value(row.property), row.value);
            }
            EXPECT_EQ(c.value(u"Tag"_s), QString());
            // What the builder left alone has the table's default.
            for (const acc::PropertyDef* def :
                 acc::propertiesOf(u"Control"_s, major(), row.type, form ? acc::Owner::Form : acc::Owner::Report,
                                   acc::Grouping::Alone)) {
                if (def->name == row.property || kPlacedByTheHost.contains(def->name)) continue;
                EXPECT_EQ(c.value(def->name), text(def->defaultValue)) << def->name.toStdString();
            }
            if (row.type != 107) continue;
            for (int child : optionGroupChildren()) {
                const auto& inner = made[at++];
                EXPECT_EQ(inner.value(u"ControlType"_s), QString::number(child));
                EXPECT_EQ(inner.value(u"Parent.Name"_s), u"Dedudiv_acOptionGroup"_s);
                EXPECT_FALSE(inner.value(u"Name"_s).startsWith(u"Dedudiv"_s));
            }
        }
        const QStringList module = form ? extremeFormModuleText() : extremeReportModuleText();
        EXPECT_EQ(linesOf(reopened, object + u'.').value(u"Module"_s), module.join(u"\r\n"_s));
    }
    // The group level and its two sections; the empty report keeps its defaults.
    const auto report1 = linesOf(reopened, u"rptDedudivReport1."_s);
    EXPECT_EQ(report1.value(u"GroupLevel(0).ControlSource"_s), u"DedudivID"_s);
    EXPECT_EQ(report1.value(u"GroupLevel(0).GroupHeader"_s), u"True"_s);
    EXPECT_EQ(report1.value(u"GroupLevel(0).GroupFooter"_s), u"True"_s);
    EXPECT_EQ(report1.value(u"Section(6).Name"_s), u"GroupFooter0"_s);
    const auto report2 = linesOf(reopened, u"rptDedudivReport2."_s);
    EXPECT_EQ(report2.value(u"RecordSource"_s), QString());
    EXPECT_FALSE(report2.contains(u"Controls(0).Name"_s));
    EXPECT_FALSE(report2.contains(u"Module"_s));
    for (const acc::PropertyDef* def : acc::propertiesOf(u"Report"_s, major())) {
        if (def->name == u"Name"_s || def->name == u"HasModule"_s || def->defaultValue.vt() == com::VT_EMPTY) continue;
        EXPECT_EQ(report2.value(def->name), text(def->defaultValue)) << def->name.toStdString();
    }

    // The command bar: the popups each inserted in front, the built-in
    // controls fifty to a popup, those the application does not know skipped.
    EXPECT_EQ(readBar(app.get(), u"DedudivToolBar"_s), bar);
    QStringList top;
    for (const QString& line : bar)
        if (!line.contains(u'.')) top << line.section(u'|', 2, 2);
    EXPECT_EQ(top, (QStringList{u"DedudivBuilt-In Menu2"_s, u"DedudivBuilt-In Menu1"_s, u"DedudivToolBar Menu1"_s}));
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(bar.contains(u"3.%1 1|1|DedudivToolBar mItem %1|False|frmDedudiv||1837"_s.arg(n))) << n;
    const QStringList ids = extremeBuiltInIds();
    ASSERT_EQ(ids.size(), 79);
    for (int popup : {1, 2}) {
        SCOPED_TRACE(popup);
        QStringList expected, shown;
        for (qsizetype i = popup == 2 ? 0 : 50; i < (popup == 2 ? 50 : 79); ++i)
            if (mso::catalogueEntry(ids[i].toInt())) expected << ids[i] + u"|Dedudiv"_s + ids[i];
        for (const QString& line : bar)
            if (line.startsWith(QString::number(popup) + u'.')) shown << line.section(u'|', 1, 2);
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(shown, expected);
    }

    // Descriptions through DAO, texts byte for byte.
    EXPECT_EQ(description(app.get(), u"Forms"_s, u"frmDedudiv"_s), u"Dedudiv_FormDescription (10)"_s);
    EXPECT_EQ(description(app.get(), u"Reports"_s, u"rptDedudivReport1"_s), u"Dedudiv_ReportDescription (10)"_s);
    EXPECT_EQ(description(app.get(), u"Scripts"_s, u"DedudivMacro"_s), u"Dedudiv_MacroDescription (10)"_s);
    EXPECT_EQ(description(app.get(), u"Modules"_s, u"ModuleDedudiv"_s), u"Dedudiv_ModuleDescription (10)"_s);
    const QString macroAgain = saveAsText(app.get(), 4, u"DedudivMacro"_s, folder.path(u"macro2.txt"_s));
    EXPECT_EQ(fileBytes(macroAgain), macro);
    // SaveAsText is stable: its own output loads and saves to the same bytes.
    com::call(app.get(), u"LoadFromText"_s, Variant::i2(4), u"DedudivMacro"_s, macroAgain);
    EXPECT_EQ(fileBytes(saveAsText(app.get(), 4, u"DedudivMacro"_s, folder.path(u"macro3.txt"_s))), macro);

    // Saving every object again changes nothing stored.
    saveAgain(app.get(), kExtremeForms, kExtremeReports);
    quit(app.get(), 1);
    EXPECT_EQ(dump(mdb), stored);
}

TEST_P(Replay, TheExtremeTablesAndQueriesReadBackAfterReopening)
{
    const QString backend = newDatabase(u"Backend.mdb"_s);
    ASSERT_TRUE(session(backend, 1, [](com::IDispatch* app) {
        createExtremeBackendTables(obj(com::call(app, u"CurrentDb"_s)));
    }));
    const QString frontend = newDatabase(u"Frontend.mdb"_s);
    ASSERT_TRUE(session(frontend, 1, [&](com::IDispatch* app) {
        Variant db = com::call(app, u"CurrentDb"_s);
        createExtremeTables(obj(db), backend);
        const Variant passed = db;
        createExtremeQueries(app, major(), db);
        EXPECT_NE(db.dispatchVal(), passed.dispatchVal());  // the caller goes on with the Application's CurrentDb
    }));

    // Each field, as "name type [DisplayControl/Description]".
    const auto fields = [](com::IDispatch* database, const QString& table) {
        const Variant list = com::getProperty(obj(item(database, u"TableDefs"_s, table)), u"Fields"_s);
        QStringList out;
        for (int i = 0; i < read(obj(list), u"Count"_s).toInt(); ++i) {
            const Variant f = com::getProperty(obj(list), u"Item"_s, Variant::i4(i));
            QString line = read(obj(f), u"Name"_s) + u' ' + read(obj(f), u"Type"_s);
            const Variant properties = com::getProperty(obj(f), u"Properties"_s);
            for (const QString& p : {u"DisplayControl"_s, u"Description"_s}) {
                Variant property;
                if (!errorOf([&] { property = com::getProperty(obj(properties), u"Item"_s, p); }))
                    line += u' ' + read(obj(property), u"Value"_s) + u'(' + read(obj(property), u"Type"_s) + u')';
            }
            out << line;
        }
        return out;
    };
    auto app = start(backend);
    ASSERT_TRUE(app);
    Variant db = com::call(app.get(), u"CurrentDb"_s);
    QStringList expected;
    for (const FieldRow& f : extremeBackendFields()) expected << f.name + u' ' + QString::number(f.type);
    EXPECT_EQ(fields(obj(db), u"tblDedudiv"_s), expected);
    EXPECT_EQ(fields(obj(db), u"tblDedudiv_Detail"_s), QStringList{u"DedudivDetailID 4"_s});
    const Variant index = item(obj(item(obj(db), u"TableDefs"_s, u"tblDedudiv"_s)), u"Indexes"_s, u"PrimaryDedudivIndex"_s);
    EXPECT_EQ(read(obj(index), u"Primary"_s), u"True"_s);
    EXPECT_EQ(read(obj(item(obj(index), u"Fields"_s, Variant::i4(0))), u"Name"_s), u"DedudivID"_s);
    const Variant relation = item(obj(db), u"Relations"_s, u"DedudivRelation"_s);
    EXPECT_EQ(read(obj(relation), u"Table"_s) + u'>' + read(obj(relation), u"ForeignTable"_s) + u' '
                  + read(obj(relation), u"Attributes"_s),
              u"tblDedudiv>tblDedudiv_Detail 4097"_s);
    const Variant relationField = item(obj(relation), u"Fields"_s, Variant::i4(0));
    EXPECT_EQ(read(obj(relationField), u"Name"_s) + u'>' + read(obj(relationField), u"ForeignName"_s),
              u"DedudivID>DedudivDetailID"_s);
    quit(app.get(), 2);

    app = start(frontend);
    ASSERT_TRUE(app);
    db = com::call(app.get(), u"CurrentDb"_s);
    expected.clear();
    for (const FieldRow& f : extremeFrontendFields()) {
        QString line = f.name + u' ' + QString::number(f.type);
        const QString suffix = f.name.section(u'_', 1);
        if (!suffix.isEmpty()) {
            const int control = suffix == u"Check"_s ? 106 : suffix == u"Combo"_s ? 111 : 110;
            const QString word = suffix == u"Check"_s ? u"acCheckBox"_s : suffix == u"Combo"_s ? u"acComboBox"_s : u"acListBox"_s;
            line += u" %1(3) DedudivDisplayControl = %2(10)"_s.arg(control).arg(word);
        }
        expected << line;
    }
    EXPECT_EQ(expected.size(), 28);
    EXPECT_EQ(expected.filter(u"DisplayControl"_s).size(), 16);
    EXPECT_EQ(fields(obj(db), u"tblDedudiv2"_s), expected);
    const Variant link = item(obj(db), u"TableDefs"_s, u"tblDedudiv"_s);
    EXPECT_EQ(read(obj(link), u"Connect"_s), u";DATABASE="_s + backend);
    EXPECT_EQ(read(obj(link), u"SourceTableName"_s), u"tblDedudiv"_s);
    for (const auto& [name, sql] : extremeQueries()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(read(obj(item(obj(db), u"QueryDefs"_s, name)), u"SQL"_s).trimmed(), sql);
    }
    EXPECT_EQ(description(app.get(), u"Tables"_s, u"tblDedudiv2"_s), u"Dedudiv_TableDescription (10)"_s);
    EXPECT_EQ(description(app.get(), u"Tables"_s, u"qryDedudivSelect"_s), u"Dedudiv_qrySelectDescription (10)"_s);
    quit(app.get(), 2);
}

TEST_P(Replay, ADatabaseIsBoundByItsPathOnceAccessHasItOpen)
{
    const QString mdb = newDatabase(u"Bind.mdb"_s);
    // Before Access has the file open the component cannot give its object
    // (the Access 97 library waits on this); a file that is not there is
    // not found at all.
    EXPECT_EQ(errorOf([&] { com::getObject(mdb); }), 429);
    EXPECT_EQ(errorOf([&] { com::getObject(folder.path(u"Missing.mdb"_s)); }), 432);
    auto app = start(mdb);
    ASSERT_TRUE(app);
    EXPECT_EQ(com::getObject(mdb).get(), app.get());
    quit(app.get(), 2);
    EXPECT_EQ(errorOf([&] { com::getObject(mdb); }), 429);
}

TEST_P(Replay, ABuilderRunTwiceStopsAtTheRenameAndTheRollBackKeepsWhatWasSaved)
{
    const QString mdb = newDatabase(u"Frontend.mdb"_s);
    ASSERT_TRUE(session(mdb, 1, [&](com::IDispatch* app) {
        createExtremeForms(app, major(), tempDir(), Flavor::Extreme);
    }));
    const QStringList first = dump(mdb);

    // Again on the same database: the new form is saved as "Form1", and the
    // rename onto the taken "frmDedudiv" is refused; the data set then quits
    // without saving.
    ASSERT_TRUE(session(mdb, 2, [&](com::IDispatch* app) {
        EXPECT_EQ(errorOf([&] { createExtremeForms(app, major(), tempDir(), Flavor::Extreme); }), 2501);
    }));
    const QStringList second = dump(mdb);
    EXPECT_EQ(second.filter(QRegularExpression(u"^Form/frmDedudiv: "_s)), first);
    EXPECT_FALSE(second.filter(QRegularExpression(u"^Form/Form1: "_s)).isEmpty());
    EXPECT_TRUE(QDir(tempDir()).entryList(QDir::Files).isEmpty());
}

TEST_P(Replay, TheMacroTextsHaveTheirLinesAndLoad)
{
    const QStringList lines = extremeMacroText(major());
    EXPECT_EQ(lines.size(), major() == 9 ? 263 : 242);
    EXPECT_EQ(extremeMacroText(9).mid(0, 242), extremeMacroText(8));
    // The lines written off the regular form, which the loader must take too.
    EXPECT_EQ(lines.filter(QRegularExpression(u"^ [A-Z]"_s)),
              (QStringList{u" Argument = \"0\""_s, u" Argument = \"1\""_s, u" Action = \"Requery\""_s}));
    EXPECT_EQ(lines.filter(u"=  "_s), QStringList{u"  Action =  \"SelectObject\""_s});

    const QString mdb = newDatabase(u"Macros.mdb"_s);
    auto app = start(mdb);
    ASSERT_TRUE(app);
    createExtremeMacros(app.get(), major(), tempDir());
    createRetailMacros(app.get(), tempDir());
    const QStringList saved = QString::fromLatin1(
        fileBytes(saveAsText(app.get(), 4, u"DedudivMacro"_s, folder.path(u"saved.txt"_s)))).split(u"\r\n"_s);
    EXPECT_EQ(saved.count(u"Begin"_s), major() == 9 ? 50 : 46);
    EXPECT_EQ(saved.filter(u"Argument ="_s).size(), major() == 9 ? 108 : 99);
    EXPECT_TRUE(saved.contains(u"    Action =\"Requery\""_s));
    EXPECT_TRUE(saved.contains(u"    MacroName =\"DedudivA\""_s));
    EXPECT_TRUE(saved.contains(u"    Condition =\"[Forms].[Count]>0\""_s));
    EXPECT_EQ(QString::fromLatin1(fileBytes(saveAsText(app.get(), 4, u"OpenCustomerForm"_s, folder.path(u"retail.txt"_s)))),
              u"Version =131074\r\nColumnsShown =0\r\nBegin\r\n    Action =\"OpenForm\"\r\n"
              u"    Argument =\"frmCustomer\"\r\nEnd\r\n"_s);
    if (major() == 8) {
        // Access 97 has no page, diagram, stored procedure or view actions:
        // the Access 2000 text is refused whole.
        const QString path = writeTextFile(tempDir(), extremeMacroText(9));
        EXPECT_EQ(errorOf([&] { com::call(app.get(), u"LoadFromText"_s, Variant::i2(4), u"Dedudiv2000"_s, path); }), 2128);
        EXPECT_EQ(errorOf([&] { saveAsText(app.get(), 4, u"Dedudiv2000"_s, folder.path(u"x.txt"_s)); }), 7874);
    }
    quit(app.get(), 2);
}

// One change as the search engine's replacements make it, on the objects
// the extreme builders saved.
struct Change {
    const char* name;
    std::function<void(com::IDispatch*)> make;
};

void openForm(com::IDispatch* app)
{
    com::call(obj(com::getProperty(app, u"DoCmd"_s)), u"OpenForm"_s, u"frmDedudiv"_s, Variant::i2(1));
}
void openReport(com::IDispatch* app)
{
    com::call(obj(com::getProperty(app, u"DoCmd"_s)), u"OpenReport"_s, u"rptDedudivReport1"_s, Variant::i2(1));
}
Variant form(com::IDispatch* app) { return com::getProperty(obj(com::getProperty(app, u"Forms"_s)), u"Item"_s, 0); }
Variant report(com::IDispatch* app) { return com::getProperty(obj(com::getProperty(app, u"Reports"_s)), u"Item"_s, 0); }

const std::vector<Change>& changes()
{
    static const std::vector<Change> table = {
        {"form caption", [](com::IDispatch* app) {
             openForm(app);
             com::putProperty(obj(form(app)), u"Caption"_s, u"Dedudiv Caption"_s);
         }},
        {"control name", [](com::IDispatch* app) {
             openForm(app);
             const Variant controls = com::getProperty(obj(form(app)), u"Controls"_s);
             com::putProperty(obj(com::getProperty(obj(controls), u"Item"_s, u"Dedudiv_acLabel"_s)), u"Name"_s,
                              u"Replaced_acLabel"_s);
         }},
        {"section height", [](com::IDispatch* app) {
             openForm(app);
             com::putProperty(obj(com::getProperty(obj(form(app)), u"Section"_s, Variant::i2(0))), u"Height"_s,
                              Variant::i2(2000));
         }},
        {"sort order", [](com::IDispatch* app) {
             openReport(app);
             com::putProperty(obj(com::getProperty(obj(report(app)), u"GroupLevel"_s, Variant::i2(0))), u"SortOrder"_s,
                              true);
         }},
        {"record source", [](com::IDispatch* app) {
             openReport(app);
             com::putProperty(obj(report(app)), u"RecordSource"_s, u"tblReplaced2"_s);
         }},
        {"form procedure", [](com::IDispatch* app) {
             openForm(app);
             const Variant module = com::getProperty(obj(form(app)), u"Module"_s);
             com::call(obj(module), u"DeleteLines"_s, Variant::i4(2), Variant::i4(1));
             com::call(obj(module), u"InsertLines"_s, Variant::i4(2), u"  MsgBox \"Replaced Test\" "_s);
         }},
        {"module procedure", [](com::IDispatch* app) {
             com::call(obj(com::getProperty(app, u"DoCmd"_s)), u"OpenModule"_s, u"ModuleDedudiv"_s);
             const Variant module = com::getProperty(obj(com::getProperty(app, u"Modules"_s)), u"Item"_s, 0);
             com::call(obj(module), u"DeleteLines"_s, Variant::i4(5), Variant::i4(1));
             com::call(obj(module), u"InsertLines"_s, Variant::i4(5), u"  MsgBox \"Test Replaced\" "_s);
         }},
    };
    return table;
}

TEST_P(Replay, EachChangeIsOneStoredLineAfterQuit1AndNoneAfterQuit2)
{
    const QString mdb = newDatabase(u"Frontend.mdb"_s);
    ASSERT_TRUE(session(mdb, 1, [&](com::IDispatch* app) { buildExtreme(app); }));
    for (const Change& c : changes()) {
        for (int option : {2, 1}) {
            SCOPED_TRACE(u"%1, Quit %2"_s.arg(QLatin1StringView(c.name)).arg(option).toStdString());
            const QStringList before = dump(mdb);
            ASSERT_TRUE(session(mdb, option, c.make));
            EXPECT_EQ(changedLines(before, dump(mdb)), option == 1 ? 1 : 0);
        }
    }
    // A macro is stored when it is loaded, not when Access ends: a text with
    // one argument changed is one stored line whatever Quit is given.
    QStringList text = extremeMacroText(major());
    for (int option : {2, 1}) {
        SCOPED_TRACE(option);
        const QStringList before = dump(mdb);
        text.replace(text.indexOf(u"  Condition = \"[Forms].[Count]>0\""_s) + 4,
                     u"  Argument = \"%1\""_s.arg(option == 2 ? u"frmQuit2"_s : u"frmQuit1"_s));
        ASSERT_TRUE(session(mdb, option, [&](com::IDispatch* app) {
            com::call(app, u"LoadFromText"_s, Variant::i2(4), u"DedudivMacro"_s, writeTextFile(tempDir(), text));
        }));
        EXPECT_EQ(changedLines(before, dump(mdb)), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, Replay, ::testing::Values(9, 8),
                         [](const auto& info) { return u"Access%1"_s.arg(info.param).toStdString(); });


// The Access 2000 library's own builders: the password data set's forms and
// reports, and the retail-sales data set's front end.
class Replay2000 : public Replay {};

TEST_P(Replay2000, ThePasswordFormsAndReportsCarryTagsTipsAndTheirSubObjects)
{
    const QStringList forms{u"frmDedudivSub"_s, u"frmDedudiv"_s};
    const QStringList reports{u"rptDedudivReportSub"_s, u"rptDedudivReport1"_s, u"rptDedudivReport2"_s};
    const QString mdb = newDatabase(u"Frontend.mdb"_s);
    QStringList built;
    ASSERT_TRUE(session(mdb, 1, [&](com::IDispatch* app) {
        createExtremeForms(app, major(), tempDir(), Flavor::Password);
        createExtremeReports(app, major(), tempDir(), Flavor::Password);
        built = readAll(app, forms, reports);
    }));
    auto app = start(mdb);
    ASSERT_TRUE(app);
    const QStringList reopened = readAll(app.get(), forms, reports);
    EXPECT_EQ(reopened, built);

    // The sub-objects: a record source and nothing else.
    for (const QString& sub : {u"frmDedudivSub"_s, u"rptDedudivReportSub"_s}) {
        SCOPED_TRACE(sub.toStdString());
        const auto lines = linesOf(reopened, sub + u'.');
        EXPECT_EQ(lines.value(u"RecordSource"_s), u"tblDedudiv_Detail"_s);
        EXPECT_EQ(lines.value(u"HasModule"_s), u"False"_s);
        EXPECT_TRUE(controlsOf(reopened, sub).isEmpty());
        EXPECT_FALSE(lines.contains(u"GroupLevel(0).ControlSource"_s));
    }
    EXPECT_EQ(description(app.get(), u"Forms"_s, u"frmDedudivSub"_s), u"Dedudiv_SubFormDescription (10)"_s);
    EXPECT_EQ(description(app.get(), u"Forms"_s, u"frmDedudiv"_s), u"Dedudiv_FormDescription (10)"_s);

    for (const QString& object : {u"frmDedudiv"_s, u"rptDedudivReport1"_s}) {
        const bool form = object.startsWith(u"frm"_s);
        int tips = 0;
        for (const ControlRow& row : extremeControls()) {
            SCOPED_TRACE((object + u'.' + row.name).toStdString());
            const auto c = controlNamed(reopened, object, row.name);
            EXPECT_EQ(c.value(u"Tag"_s), row.name + u"_Tag"_s);
            if (form && c.contains(u"ControlTipText"_s)) {
                EXPECT_EQ(c.value(u"ControlTipText"_s), row.tipText ? row.name + u"_ControlTipText"_s : QString());
                tips += row.tipText;
            }
        }
        if (form) {
            EXPECT_EQ(tips, 12);
        }
        const auto subform = controlNamed(reopened, object, u"Dedudiv_acSubForm"_s);
        EXPECT_EQ(subform.value(u"SourceObject"_s), form ? u"frmDedudivSub"_s : u"rptDedudivReportSub"_s);
        EXPECT_EQ(subform.value(u"LinkMasterFields"_s), u"DedudivID"_s);
        EXPECT_EQ(subform.value(u"LinkChildFields"_s), u"DedudivDetailID"_s);
        // The option group's inner controls get nothing.
        for (const auto& c : controlsOf(reopened, object))
            if (c.value(u"Parent.Name"_s) == u"Dedudiv_acOptionGroup"_s) {
                EXPECT_EQ(c.value(u"Tag"_s), QString());
            }
    }
    quit(app.get(), 2);
}

TEST_P(Replay2000, TheRetailFrontEndReadsBackAfterReopening)
{
    const QStringList forms{u"frmSalesOrder"_s, u"frmCustomer"_s};
    const QStringList reports{u"rptCustomerOrders"_s, u"rptSalesOrders"_s, u"rptCustomerOrdersWithSubReport"_s};
    const QString mdb = newDatabase(u"Frontend.mdb"_s);
    QStringList built;
    ASSERT_TRUE(session(mdb, 1, [&](com::IDispatch* app) {
        createRetailForms(app, tempDir());
        createRetailReports(app, tempDir());
        createRetailMacros(app, tempDir());
        createRetailModules(app, tempDir());
        createRetailCommandBars(app);
        built = readAll(app, forms, reports);
    }));
    const QStringList stored = dump(mdb);
    EXPECT_EQ(storedData(mdb, u"Module"_s, u"CustomerAnalysis"_s), textBytes(retailModuleText()));
    EXPECT_TRUE(QDir(tempDir()).entryList(QDir::Files).isEmpty());

    auto app = start(mdb);
    ASSERT_TRUE(app);
    const QStringList reopened = readAll(app.get(), forms, reports);
    EXPECT_EQ(reopened, built);
    struct Case {
        QString object;   // form or report
        QString control;  // a control's name, or empty for the object itself
        QString property;
        QString expected;
    };
    const QString combo = u"SELECT tblProduct.ProductID, tblProduct.Description FROM tblProduct;"_s;
    const Case cases[] = {
        {u"frmSalesOrder"_s, {}, u"RecordSource"_s, u"tblSalesOrder"_s},
        {u"frmSalesOrder"_s, {}, u"DefaultView"_s, u"1"_s},
        {u"frmSalesOrder"_s, {}, u"Section(0).Height"_s, u"310"_s},
        {u"frmSalesOrder"_s, u"CustomerID"_s, u"Visible"_s, u"False"_s},
        {u"frmSalesOrder"_s, u"CustomerID"_s, u"Top"_s, u"25"_s},
        {u"frmSalesOrder"_s, u"OrderDate"_s, u"Left"_s, u"100"_s},  // given as "100 "
        {u"frmSalesOrder"_s, u"OrderDate"_s, u"Visible"_s, u"True"_s},
        {u"frmSalesOrder"_s, u"cboProduct"_s, u"ControlType"_s, u"111"_s},
        {u"frmSalesOrder"_s, u"cboProduct"_s, u"RowSource"_s, combo},
        {u"frmSalesOrder"_s, u"cboProduct"_s, u"ColumnCount"_s, u"2"_s},
        {u"frmSalesOrder"_s, u"cboProduct"_s, u"ColumnWidths"_s, u"0 in; 1 in"_s},
        {u"frmSalesOrder"_s, u"cboProduct"_s, u"BoundColumn"_s, u"1"_s},
        {u"frmSalesOrder"_s, u"Quantity"_s, u"Width"_s, u"720"_s},
        {u"frmCustomer"_s, {}, u"RecordSelectors"_s, u"False"_s},
        {u"frmCustomer"_s, u"CustomerPhone"_s, u"Left"_s, u"3380"_s},
        {u"frmCustomer"_s, u"SalesOrder"_s, u"SourceObject"_s, u"frmSalesOrder"_s},
        {u"frmCustomer"_s, u"SalesOrder"_s, u"LinkChildFields"_s, u"CustomerID"_s},
        {u"frmCustomer"_s, u"SalesOrder"_s, u"LinkMasterFields"_s, u"CustomerID"_s},
        {u"frmCustomer"_s, u"SalesOrder"_s, u"Height"_s, u"2800"_s},
        {u"rptCustomerOrders"_s, {}, u"RecordSource"_s, u"qryCustomerOrders"_s},
        {u"rptCustomerOrders"_s, {}, u"Section(0).Height"_s, u"300"_s},
        {u"rptCustomerOrders"_s, {}, u"GroupLevel(0).ControlSource"_s, u"tblCustomer.CustomerID"_s},
        {u"rptCustomerOrders"_s, u"CustomerID"_s, u"ControlSource"_s, u"=Format$([tblCustomer.CustomerID],\"0000\")"_s},
        {u"rptCustomerOrders"_s, u"CustomerID"_s, u"Section"_s, u"5"_s},
        {u"rptCustomerOrders"_s, u"CustomerPhone"_s, u"TextAlign"_s, u"1"_s},
        {u"rptCustomerOrders"_s, u"Cost"_s, u"Section"_s, u"0"_s},
        {u"rptCustomerOrders"_s, u"Cost"_s, u"TextAlign"_s, u"3"_s},
        {u"rptSalesOrders"_s, u"cboCustomerProduct"_s, u"RowSource"_s, combo},
        {u"rptSalesOrders"_s, u"cboCustomerProduct"_s, u"Left"_s, u"1500"_s},
        {u"rptSalesOrders"_s, u"Quantity"_s, u"TextAlign"_s, u"1"_s},
        {u"rptCustomerOrdersWithSubReport"_s, {}, u"RecordSource"_s, u"tblCustomer"_s},
        {u"rptCustomerOrdersWithSubReport"_s, u"CustomerSalesOrder"_s, u"SourceObject"_s, u"rptSalesOrders"_s},
        {u"rptCustomerOrdersWithSubReport"_s, u"CustomerSalesOrder"_s, u"Top"_s, u"650"_s},
        {u"rptCustomerOrdersWithSubReport"_s, u"CustomerSalesOrder"_s, u"Height"_s, u"0"_s},
        {u"rptCustomerOrdersWithSubReport"_s, u"CustomerSalesOrder"_s, u"CanGrow"_s, u"True"_s},
        {u"rptCustomerOrdersWithSubReport"_s, u"CustomerSalesOrder"_s, u"BorderStyle"_s, u"0"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.object + u'.' + c.control + u'.' + c.property).toStdString());
        const auto values = c.control.isEmpty() ? linesOf(reopened, c.object + u'.') : controlNamed(reopened, c.object, c.control);
        EXPECT_EQ(values.value(c.property, u"<none>"_s), c.expected);
    }
    // The four header labels, named by Access, bold, aligned as given.
    QStringList labels;
    for (const auto& c : controlsOf(reopened, u"rptCustomerOrders"_s))
        if (c.value(u"ControlType"_s) == u"100"_s)
            labels << c.value(u"Name"_s).left(5) + u'|' + c.value(u"Caption"_s) + u'|' + c.value(u"Section"_s) + u'|'
                          + c.value(u"FontBold"_s) + u'|' + c.value(u"FontWeight"_s) + u'|' + c.value(u"TextAlign"_s);
    EXPECT_EQ(labels, (QStringList{u"Label|Order Date|5|True|700|1"_s, u"Label|Product|5|True|700|1"_s,
                                   u"Label|Quantity|5|True|700|2"_s, u"Label|Cost|5|True|700|3"_s}));
    EXPECT_EQ(controlsOf(reopened, u"rptCustomerOrders"_s).size(), 11);
    // Each module was added from its file in two steps; a file's lines go in
    // before the module's first procedure, so the second step comes first.
    const QStringList formModule = retailFormModuleText();
    EXPECT_EQ(linesOf(reopened, u"frmCustomer."_s).value(u"Module"_s),
              (formModule.mid(3) + formModule.mid(0, 3)).join(u"\r\n"_s));
    const QStringList reportModule = retailReportModuleText();
    EXPECT_EQ(linesOf(reopened, u"rptCustomerOrdersWithSubReport."_s).value(u"Module"_s),
              (reportModule.mid(3) + reportModule.mid(0, 3)).join(u"\r\n"_s));

    // The command bar, the buttons' captions with their leading blank.
    const int comboType = mso::catalogueEntry(1736) ? mso::catalogueEntry(1736)->type : 0;
    EXPECT_EQ(readBar(app.get(), u"CustomerToolBar"_s),
              (QStringList{u"1 10|1|Customer Activities|False||"_s,
                           u"1.1 1|1| Customer History|False||CustomerHistory|1837"_s,
                           u"1.2 1|1| Customer Balance|False||CustomerBalance|1837"_s,
                           u"1.3 1|1| Customer Projection|False||CustomerProjection|1837"_s,
                           u"1.4 %1|1736|kxCombo|True||"_s.arg(comboType)}));

    saveAgain(app.get(), forms, reports);
    quit(app.get(), 1);
    EXPECT_EQ(dump(mdb), stored);
}

TEST_P(Replay2000, TheRetailTablesQueriesAndSpecificationsReadBackAfterReopening)
{
    const QString backend = newDatabase(u"Backend.mdb"_s);
    ASSERT_TRUE(session(backend, 1, [](com::IDispatch* app) {
        createRetailBackendTables(obj(com::call(app, u"CurrentDb"_s)));
    }));
    const QString frontend = newDatabase(u"Frontend.mdb"_s);
    ASSERT_TRUE(session(frontend, 1, [](com::IDispatch* app) {
        createRetailQueries(obj(com::call(app, u"CurrentDb"_s)));
        createRetailImportSpecs(obj(com::call(app, u"CurrentDb"_s)));
    }));

    // "name type size auto" per field.
    const auto fields = [](com::IDispatch* db, const QString& table) {
        const Variant list = com::getProperty(obj(item(db, u"TableDefs"_s, table)), u"Fields"_s);
        QStringList out;
        for (int i = 0; i < read(obj(list), u"Count"_s).toInt(); ++i) {
            const Variant f = com::getProperty(obj(list), u"Item"_s, Variant::i4(i));
            out << read(obj(f), u"Name"_s) + u' ' + read(obj(f), u"Type"_s)
                       + (read(obj(f), u"Attributes"_s).toInt() & 16 ? u" auto"_s : QString());
        }
        return out;
    };
    auto app = start(backend);
    ASSERT_TRUE(app);
    Variant db = com::call(app.get(), u"CurrentDb"_s);
    EXPECT_EQ(fields(obj(db), u"tblCustomer"_s),
              (QStringList{u"CustomerID 4 auto"_s, u"CustomerName 10"_s, u"CustomerPhone 10"_s}));
    EXPECT_EQ(fields(obj(db), u"tblSalesOrder"_s),
              (QStringList{u"OrderID 4 auto"_s, u"CustomerID 4"_s, u"ProductID 4"_s, u"OrderDate 8"_s, u"Quantity 3"_s,
                           u"Cost 5"_s}));
    EXPECT_EQ(fields(obj(db), u"tblProduct"_s), (QStringList{u"ProductID 4 auto"_s, u"Description 10"_s}));
    EXPECT_EQ(read(obj(item(obj(item(obj(db), u"TableDefs"_s, u"tblCustomer"_s)), u"Indexes"_s, u"CustomerIndex"_s)),
                   u"Primary"_s),
              u"True"_s);
    const Variant relation = item(obj(db), u"Relations"_s, u"CustomerRelation"_s);
    EXPECT_EQ(read(obj(relation), u"Table"_s) + u'>' + read(obj(relation), u"ForeignTable"_s) + u' '
                  + read(obj(relation), u"Attributes"_s),
              u"tblCustomer>tblSalesOrder 4096"_s);
    quit(app.get(), 2);

    app = start(frontend);
    ASSERT_TRUE(app);
    db = com::call(app.get(), u"CurrentDb"_s);
    for (const auto& [name, sql] : retailQueries()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(read(obj(item(obj(db), u"QueryDefs"_s, name)), u"SQL"_s).trimmed(), sql);
    }
    const Variant specs = item(obj(db), u"TableDefs"_s, u"MSysIMEXSpecs"_s);
    EXPECT_EQ(read(obj(item(obj(specs), u"Fields"_s, u"SpecName"_s)), u"Size"_s), u"64"_s);
    EXPECT_EQ(read(obj(item(obj(specs), u"Fields"_s, u"TextDelim"_s)), u"AllowZeroLength"_s), u"True"_s);
    const Variant columnKey = item(obj(item(obj(db), u"TableDefs"_s, u"MSysIMEXColumns"_s)), u"Indexes"_s, u"PrimaryKey"_s);
    EXPECT_EQ(read(obj(columnKey), u"Unique"_s), u"True"_s);
    EXPECT_EQ(read(obj(item(obj(columnKey), u"Fields"_s, Variant::i4(1))), u"Name"_s), u"FieldName"_s);
    // The rows, each as "field=value" in the table's order.
    const auto rows = [&](const QString& table, const QStringList& names) {
        const Variant recordset = com::call(obj(db), u"OpenRecordset"_s, table, Variant::i2(2));
        QStringList out;
        while (!com::getProperty(obj(recordset), u"EOF"_s).boolVal()) {
            QStringList values;
            for (const QString& n : names) values << n + u'=' + read(obj(item(obj(recordset), u"Fields"_s, n)), u"Value"_s);
            out << values.join(u' ');
            com::call(obj(recordset), u"MoveNext"_s);
        }
        com::call(obj(recordset), u"Close"_s);
        return out;
    };
    EXPECT_EQ(rows(u"MSysIMEXSpecs"_s, {u"SpecID"_s, u"SpecName"_s, u"DateDelim"_s, u"DateOrder"_s, u"FieldSeparator"_s,
                                        u"SpecType"_s, u"TimeDelim"_s}),
              QStringList{u"SpecID=1 SpecName=CustomerImportSpecs DateDelim=/ DateOrder=2 FieldSeparator=, SpecType=2 "
                          u"TimeDelim=:"_s});
    EXPECT_EQ(rows(u"MSysIMEXColumns"_s, {u"SpecID"_s, u"FieldName"_s, u"DataType"_s, u"Start"_s, u"Width"_s}),
              (QStringList{u"SpecID=1 FieldName=CustomerID DataType=4 Start=1 Width=7"_s,
                           u"SpecID=1 FieldName=CustomerName DataType=10 Start=8 Width=20"_s,
                           u"SpecID=1 FieldName=CustomerPhone DataType=10 Start=28 Width=12"_s}));
    quit(app.get(), 2);
}

TEST_P(Replay2000, TheExtremeProjectReadsBackAfterReopening)
{
    const QString adp = folder.path(u"kxadp.adp"_s);
    auto app = createProject(adp);
    ASSERT_TRUE(app);
    EXPECT_EQ(read(obj(com::getProperty(app.get(), u"CurrentProject"_s)), u"ProjectType"_s), u"1"_s);
    // The Create operation's order for the project.
    createExtremeForms(app.get(), 9, tempDir(), Flavor::Extreme);
    createExtremeDataPages(app.get(), folder.path(u"DedudivDataPage.htm"_s));
    createExtremeReports(app.get(), 9, tempDir(), Flavor::Extreme);
    createExtremeMacros(app.get(), 9, tempDir());
    createExtremeModules(app.get(), 9, tempDir());
    createExtremeCommandBars(app.get());
    const QStringList built = readAll(app.get(), kExtremeForms, kExtremeReports);
    const QStringList bar = readBar(app.get(), u"DedudivToolBar"_s);
    quit(app.get(), 1);
    EXPECT_TRUE(QFile::exists(folder.path(u"DedudivDataPage.htm"_s)));
    EXPECT_EQ(storedData(adp, u"Module"_s, u"ModuleDedudiv"_s), textBytes(extremeModuleText()));
    const QStringList stored = dump(adp);

    app = start(adp);
    ASSERT_TRUE(app);
    EXPECT_EQ(readAll(app.get(), kExtremeForms, kExtremeReports), built);
    EXPECT_EQ(readBar(app.get(), u"DedudivToolBar"_s), bar);
    EXPECT_EQ(linesOf(built, u"frmDedudiv."_s).value(u"Module"_s), extremeFormModuleText().join(u"\r\n"_s));
    struct Case {
        QString list;
        QString name;
        QString description;
    };
    for (const Case& c : {Case{u"AllForms"_s, u"frmDedudiv"_s, u"Dedudiv_FormDescription"_s},
                          Case{u"AllReports"_s, u"rptDedudivReport1"_s, u"Dedudiv_ReportDescription"_s},
                          Case{u"AllDataAccessPages"_s, u"DedudivDataPage"_s, u"Dedudiv_DataPageDescription"_s},
                          Case{u"AllMacros"_s, u"DedudivMacro"_s, u"Dedudiv_MacroDescription"_s},
                          Case{u"AllModules"_s, u"ModuleDedudiv"_s, u"Dedudiv_ModuleDescription"_s}}) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(projectDescription(app.get(), c.list, c.name), c.description);
    }
    EXPECT_EQ(read(obj(item(obj(com::getProperty(app.get(), u"CurrentProject"_s)), u"AllDataAccessPages"_s,
                            u"DedudivDataPage"_s)),
                   u"FullName"_s),
              folder.path(u"DedudivDataPage.htm"_s));
    saveAgain(app.get(), kExtremeForms, kExtremeReports);
    quit(app.get(), 1);
    EXPECT_EQ(dump(adp), stored);
}

TEST_P(Replay2000, TheRetailProjectReadsBackAfterReopening)
{
    const QStringList forms{u"frmSalesOrder"_s, u"frmCustomer"_s};
    const QStringList reports{u"rptCustomerOrders"_s, u"rptSalesOrders"_s, u"rptCustomerOrdersWithSubReport"_s};
    const QString adp = folder.path(u"kxadp.adp"_s);
    auto app = createProject(adp);
    ASSERT_TRUE(app);
    createRetailForms(app.get(), tempDir());
    createRetailDataPages(app.get(), folder.path(u"CustomerSalesOrders.htm"_s));
    createRetailReports(app.get(), tempDir());
    createRetailMacros(app.get(), tempDir());
    createRetailModules(app.get(), tempDir());
    createRetailCommandBars(app.get());
    const QStringList built = readAll(app.get(), forms, reports);
    quit(app.get(), 1);
    app = start(adp);
    ASSERT_TRUE(app);
    EXPECT_EQ(readAll(app.get(), forms, reports), built);
    const Variant project = com::getProperty(app.get(), u"CurrentProject"_s);
    struct Case {
        QString list;
        int count;
    };
    for (const Case& c : {Case{u"AllForms"_s, 2}, Case{u"AllReports"_s, 3}, Case{u"AllDataAccessPages"_s, 1},
                          Case{u"AllMacros"_s, 1}, Case{u"AllModules"_s, 1}}) {
        SCOPED_TRACE(c.list.toStdString());
        EXPECT_EQ(read(obj(com::getProperty(obj(project), c.list)), u"Count"_s), QString::number(c.count));
    }
    EXPECT_EQ(read(obj(item(obj(project), u"AllDataAccessPages"_s, u"CustomerSalesOrders"_s)), u"FullName"_s),
              folder.path(u"CustomerSalesOrders.htm"_s));
    EXPECT_EQ(readBar(app.get(), u"CustomerToolBar"_s).size(), 5);
    quit(app.get(), 2);
}

INSTANTIATE_TEST_SUITE_P(Versions, Replay2000, ::testing::Values(9),
                         [](const auto& info) { return u"Access%1"_s.arg(info.param).toStdString(); });

}  // namespace
