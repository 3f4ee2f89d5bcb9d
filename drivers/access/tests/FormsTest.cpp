// The form, report and data access page wrappers and their sub-objects,
// made inside the stand-in Access by the Dispatcher over forms and reports
// built through Access's own objects (CreateForm, CreateControl, ...).

#include "AcTestSupport.h"

#include <base/Library.h>
#include <forms/DesignWrappers.h>
#include <forms/FormRows.h>
#include <forms/InterfaceRows.h>

#include <LockFile.h>

#include <os/Process.h>
#include <support/GlobalUtility.h>

#include <driverapi/DriverInterfaces.h>
#include <ui/Printer.h>
#include <com/TypeInfo.h>
#include <ui/WindowHook.h>

#include <QDir>
#include <algorithm>
#include <set>
#include <QFile>

using namespace actest;
using namespace kxac90;

namespace {

using Ptr = com::ComPtr<com::IDispatch>;

// Fixture for the tests that need a live project. A test calls open() first, which fills p, app
// and dispatcher. make() then builds objects through the host, and wrapper() asks the dispatcher
// for the object under test. The tests compare the wrapper's answers with the host's own
// collections, and dispose of their wrappers before TearDown() ends the project.
class Forms : public AcTest {
protected:
    Forms()
    {
        const auto driver = com::make<Driver>();
        com::ComPtr<com::IDispatch> log;
        driver->Initialize(1, log);
        quietLog();
    }
    // Opens a project on the given database, or on Forms.mdb when no name is passed. It returns
    // void because the ASSERT macros can only stand in a function without a return value. Tests
    // that need another project type fill p, app and dispatcher themselves.
    void open(const QString& file = {}, bool lock = true)
    {
        const QString f = file.isEmpty() ? database(u"Forms.mdb"_s) : file;
        if (!lock) {
            // The running instance and the roster entry of a second machine must both be in place
            // before project() is called. The project then finds the database in use elsewhere and
            // comes up without the lock.
            own = startOwn(f);
            jet::LockFile::addRosterEntry(f, {u"FAR-AWAY"_s, u"Admin"_s});
        }
        p = project(params(f));
        app = p->AccessApp();
        ASSERT_TRUE(app) << loggedDescriptions().join(u'\n').toStdString();
        dispatcher = p->dispatcher();
        ASSERT_TRUE(dispatcher);
    }
    // Starts an Access instance of the test's own on the file and returns its application object.
    // The caller has to keep the result in own, because the tests go on calling it or rely on it
    // while the project runs.
    Ptr startOwn(const QString& file)
    {
        const auto utility = com::make<zkcom::GlobalUtility>();
        // The program path is put in quotes by hand and the file goes through QuoteArgument, so
        // that a space in either does not split the argument.
        const QString commandLine = u'"' + Utility::Access9EXEPath() + u"\" "_s + os::QuoteArgument(file);
        return utility->CreateProcess(commandLine, file, QString(), QString(), 16, true, 10000);
    }
    // Runs before the members are destroyed, so app, dispatcher and own are still held while the
    // project is deactivated and then torn down. p is null in a test that never got as far as
    // making a project.
    void TearDown() override
    {
        if (p) {
            p->Deactivate();
            p->TearDown();
        }
    }
    Ptr doCmd() { return obj(com::getProperty(app.get(), u"DoCmd"_s)); }
    // A new form or report named `name`, filled by `fill` while it is open
    // in design, saved and closed.
    void make(const QString& kind, const QString& name, const std::function<void(com::IDispatch*, const QString&)>& fill = {})
    {
        // The kind is part of the member's name, so "Form" calls CreateForm and "Report" calls
        // CreateReport. The host picks a name of its own, which is needed below to close and
        // rename the object.
        const auto o = obj(com::call(app.get(), u"Create"_s + kind));
        const QString made = vb::CStr(com::getProperty(o.get(), u"Name"_s));
        // fill gets the provisional name, not the final one, and runs before the close, so
        // whatever it sets is part of what the close saves.
        if (fill) fill(o.get(), made);
        const int type = kind == u"Form"_s ? 2 : 3;
        // The last argument, 1, saves without asking. The rename has to wait for this close, and
        // Rename takes the new name first and the old one last.
        com::call(doCmd().get(), u"Close"_s, Variant::i4(type), made, Variant::i4(1));
        com::call(doCmd().get(), u"Rename"_s, name, Variant::i4(type), made);
    }
    // Adds a control to a form or report that is open in design. It is meant to be called from
    // make()'s fill, with the provisional name as object. Section 0 is the detail section, and an
    // empty parent is passed as a missing argument, not as an empty string.
    Ptr control(const QString& kind, const QString& object, int type, const QString& name, int section = 0,
                const QString& parent = {})
    {
        const auto c = obj(com::call(app.get(), kind == u"Form"_s ? u"CreateControl"_s : u"CreateReportControl"_s, object,
                                     Variant::i4(type), Variant::i4(section), parent.isEmpty() ? Variant::missing() : Variant(parent)));
        // Without a name the control keeps the one the host gave it.
        if (!name.isEmpty()) com::putProperty(c.get(), u"Name"_s, name);
        return c;
    }
    // Asks the dispatcher for a wrapper by calling GetForm, GetReport or GetDataAccessPage,
    // depending on kind. The wrapper starts idle, so a test sets a mode before it reads design
    // properties.
    Ptr wrapper(const QString& kind, const QString& name)
    {
        // The cast goes through _Project to pick the IDispatch that belongs to that interface. The
        // 2 is what the database tests pass; the Access project test makes this call itself with
        // 1.
        return obj(com::call(dispatcher.get(), u"Get"_s + kind, Variant(static_cast<com::IDispatch*>(static_cast<_Project*>(p.get()))),
                             Variant::i4(2), name));
    }
    // Mode, name and disposal are reached through IObject, while properties are read late bound
    // through IDispatch, so most tests hold both views of one wrapper.
    static com::ComPtr<kxdrv::IObject> io(const Ptr& w) { return w.as<kxdrv::IObject>(); }
    // Asks the host, not the wrapper, how many objects are open. kind is the name of the
    // application's collection, such as "Forms" or "Modules", so it is the plural of what make()
    // and wrapper() take.
    int openCount(const QString& kind) { return vb::CLng(com::getProperty(obj(com::getProperty(app.get(), kind)).get(), u"Count"_s)); }
    static Variant get(const Ptr& o, const QString& name) { return com::getProperty(o.get(), name); }
    static Ptr child(const Ptr& o, const QString& name) { return obj(com::getProperty(o.get(), name)); }
    // An Item that answers with nothing gives a null pointer here, which the tests check with
    // EXPECT_FALSE. An Item that raises an error has to be wrapped in numberOf instead.
    static Ptr item(const Ptr& c, const Variant& index) { return obj(com::call(c.get(), u"Item"_s, index)); }
    static int count(const Ptr& c) { return vb::CLng(com::getProperty(c.get(), u"Count"_s)); }

    // Declared before the other pointers and therefore destroyed after them.
    com::ComPtr<Project> p;
    Ptr app, dispatcher, own;
};

// The rows of the interface file ------------------------------------------

TEST(FormRows, TheRowsFileHoldsTheFormRows)
{
    QFile file(QStringLiteral(KXAC_SOURCE_DIR) + u"/interface/MSAC90.txt"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList rows;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Carriage returns are removed so that the comparison does not depend on how the file's
        // lines end.
        const QString text = QString::fromLatin1(line).remove(u'\r');
        if (!text.isEmpty() && !text.startsWith(u'#')) rows << text;
    }
    const QStringList expected = forms::formInterfaceRows();
    // The test goes one way: each generated row must be in the file, but the file may hold other
    // rows as well. A changed property table therefore fails here until the file has the new row.
    for (const QString& r : expected) EXPECT_TRUE(rows.contains(r)) << qPrintable(r);
    // A row has seven fields parted by tabs, starting with class and property. The seventh holds
    // the benign errors and is empty here, which is why the text ends in a tab.
    EXPECT_TRUE(rows.contains(u"Control\tObject\t0\t0\t0\t0\t"_s));
    EXPECT_TRUE(rows.contains(u"Form\tDatasheetFontName\t1\t1\t0\t1\t"_s));
    EXPECT_TRUE(rows.contains(u"Report\tPicture\t1\t1\t0\t3\t"_s));
    EXPECT_TRUE(rows.contains(u"Form\tFrozenColumns\t1\t0\t0\t0\t"_s));
    // With the variable set, the generated rows are printed in the file's own format.
    if (std::getenv("KXAC_PRINT_ROWS")) std::printf("%s\n", qPrintable(expected.join(u"\n"_s)));
}

// Every row agrees with the host's own property table: type, access and,
// for controls, the types that have it.
TEST(FormRows, EveryRowAgreesWithTheHostsPropertyTable)
{
    QFile file(QStringLiteral(KXAC_SOURCE_DIR) + u"/../../platform/hosts/access/app/DesignProperties.txt"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::map<std::pair<QString, QString>, QStringList> host;
    while (!file.atEnd()) {
        // The line is read with its line feed, which chopped(1) takes off. The last line of the
        // file must therefore end in one too.
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList f = line.split(u'\t');
        // Keyed by class and property. The test uses field 2 for the type, 3 for read-only, 5 for
        // the kinds that have the property, and 7 and 8 for further limits, whose place depends on
        // the class.
        host[{f[0], f[1]}] = f;
    }
    using forms::ValueKind;
    // Turns a row's kind into the word the host's table uses. Any kind without a case of its own
    // counts as an enumeration.
    const auto typeWord = [](const forms::PropertyRow& r) {
        switch (r.kind) {
        case ValueKind::String: return u"String"_s;
        case ValueKind::Boolean: return u"Boolean"_s;
        case ValueKind::Byte: return u"Byte"_s;
        case ValueKind::Integer: return u"Integer"_s;
        case ValueKind::Long: return u"Long"_s;
        case ValueKind::Colour: return u"Colour"_s;
        default: return u"Enum"_s;
        }
    };
    // Asks the row about each control type number from 100 to 124, the same span that "*" stands
    // for in the host's list, so that the two sets can be compared directly.
    const auto typesOf = [](const forms::PropertyRow& r) {
        std::set<int> out;
        for (int t = 100; t <= 124; ++t)
            if (r.readableFor(t)) out.insert(t);
        return out;
    };
    // Expands the host's list of control types. The text "100 104-106" becomes 100, 104, 105 and
    // 106, and "*" becomes 100 to 124.
    const auto hostTypes = [](const QString& list) {
        std::set<int> out;
        for (const QString& part : list.split(u' ', Qt::SkipEmptyParts)) {
            if (part == u"*"_s) {
                for (int t = 100; t <= 124; ++t) out.insert(t);
                continue;
            }
            const QStringList range = part.split(u'-');
            // A part without a dash has no second element, so value() falls back to the first and
            // the loop runs once.
            for (int t = range[0].toInt(); t <= range.value(1, range[0]).toInt(); ++t) out.insert(t);
        }
        return out;
    };
    const std::pair<QString, std::span<const forms::PropertyRow>> tables[] = {
        {u"Form"_s, forms::formRows()},       {u"Report"_s, forms::reportRows()},
        {u"Section"_s, forms::sectionRows()}, {u"GroupLevel"_s, forms::groupLevelRows()},
        {u"Control"_s, forms::controlRows()}, {u"FormatCondition"_s, forms::formatConditionRows()}};
    std::map<QString, QString> benign;  // "class<TAB>property" -> the row's benign errors
    // Fields 0 and 1 together form the key, tab included, so "Control", a tab and "OnClick" lead
    // to "2455".
    for (const QString& row : forms::formInterfaceRows()) benign[row.section(u'\t', 0, 1)] = row.section(u'\t', 6, 6);
    int checked = 0;
    for (const auto& [kind, rows] : tables) {
        for (const auto& r : rows) {
            QString name = QString::fromUtf16(r.name);
            using forms::Special;
            if (r.special == Special::Name || r.special == Special::GroupLevelName || r.special == Special::ControlType
                || r.special == Special::FormatConditions || r.special == Special::Object)
                continue;  // the wrapper's own, or the host's object
            // The wrapper calls this property ConditionType, but the host's table lists it as
            // Type, so the name is changed before the lookup.
            if (r.special == Special::ConditionType) name = u"Type"_s;
            const auto it = host.find({kind, name});
            // This must stop the test, because the iterator is dereferenced right after it.
            ASSERT_NE(it, host.end()) << qPrintable(kind + u'.' + name);
            const QStringList& f = it->second;
            // Only the part before a colon is the type word; a field without a colon is taken
            // whole.
            QString expected = f[2].section(u':', 0, 0);
            if (r.special == Special::SortOrder) expected = u"Enum"_s;          // the host's Boolean, mapped
            if (r.special == Special::Operator) expected = u"Boolean"_s;       // the host's number, as a flag
            if (r.special == Special::ConditionType) expected = u"Long"_s;     // the host's own numbers
            EXPECT_EQ(typeWord(r), expected) << qPrintable(kind + u'.' + name);
            EXPECT_EQ(r.readOnly, f[3] == u"ro"_s) << qPrintable(kind + u'.' + name);
            if (kind == u"Control"_s) {
                EXPECT_EQ(typesOf(r), hostTypes(f.value(7))) << qPrintable(name);
            }
            // What only a form's or only a report's parts have, or only some
            // sections, is benign where the host refuses it.
            if (kind == u"Section"_s || kind == u"Control"_s) {
                // A property counts as present everywhere when it belongs to forms and reports
                // alike and has no further limit. For a control that limit is in field 8, since
                // field 7 already lists the control types; for a section it is in field 7.
                const bool everywhere =
                    f[5] == u"FR"_s && (kind == u"Control"_s ? f.value(8).isEmpty() : f.value(7).isEmpty());
                EXPECT_EQ(benign[kind + u'\t' + name], everywhere ? QString() : u"2455"_s)
                    << qPrintable(kind + u'.' + name);
            }
            ++checked;
        }
    }
    // Shows that the loops really compared rows. The tables below add up to 296 rows, so at most
    // 45 of them may have been skipped as the wrapper's own.
    EXPECT_GT(checked, 250);
    // The exact sizes make an added or dropped row show up even if it agrees with the host.
    // Whoever changes a table has to change its number here.
    EXPECT_EQ(forms::formRows().size(), 99u);
    EXPECT_EQ(forms::reportRows().size(), 36u);
    EXPECT_EQ(forms::sectionRows().size(), 21u);
    EXPECT_EQ(forms::groupLevelRows().size(), 8u);
    EXPECT_EQ(forms::controlRows().size(), 122u);
    EXPECT_EQ(forms::formatConditionRows().size(), 10u);
}

// A control's BackStyle names its enumeration in the type information, and
// the enumeration lists its constants in order.
TEST(FormRows, BackStyleIsTypedByItsEnumeration)
{
    const auto lib = kxac90::typeLibrary();
    com::ComPtr<com::ITypeInfo> control;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(forms::_Control::iid(), control.put()), com::S_OK);
    const com::TYPEATTR* attr = nullptr;
    control->GetTypeAttr(&attr);
    std::vector<std::pair<QString, int32_t>> constants;
    QString enumName;
    for (uint32_t i = 0; i < attr->cFuncs; ++i) {
        const com::FUNCDESC* f = nullptr;
        control->GetFuncDesc(i, &f);
        QString name;
        control->GetDocumentation(f->memid, &name, nullptr, nullptr, nullptr);
        // The get and the let of a property share a name, so the invoke kind is tested as well:
        // the get carries the property's type as its return type. If no such function is found,
        // enumName and constants stay empty and the two checks at the end fail.
        if (name != u"BackStyle"_s || f->invkind != com::INVOKE_PROPERTYGET) continue;
        // hreftype has a meaning only when the type is user defined, so this is settled before it
        // is followed to the enumeration.
        ASSERT_EQ(f->elemdescFunc.tdesc.vt, com::VT_USERDEFINED);
        com::ComPtr<com::ITypeInfo> e;
        ASSERT_EQ(control->GetRefTypeInfo(f->elemdescFunc.tdesc.hreftype, e.put()), com::S_OK);
        e->GetDocumentation(com::MEMBERID_NIL, &enumName, nullptr, nullptr, nullptr);
        const com::TYPEATTR* ea = nullptr;
        e->GetTypeAttr(&ea);
        for (uint32_t v = 0; v < ea->cVars; ++v) {
            const com::VARDESC* var = nullptr;
            e->GetVarDesc(v, &var);
            QString constant;
            e->GetDocumentation(var->memid, &constant, nullptr, nullptr, nullptr);
            // Collected in a vector, not a map, so that the comparison also covers the order in
            // which the constants are declared.
            constants.emplace_back(constant, var->lpvarValue->i4Val());
        }
    }
    EXPECT_EQ(enumName, u"BackStyleConstants"_s);
    EXPECT_EQ(constants, (std::vector<std::pair<QString, int32_t>>{{u"acBackStyleTransparent"_s, 0}, {u"acBackStyleNormal"_s, 1}}));
}

// Form modes ----------------------------------------------------------------

TEST_F(Forms, ReadOpensTheFormHiddenInDesignAndIdleClosesItUnsaved)
{
    open();
    make(u"Form"_s, u"frmOrders"_s, [&](com::IDispatch* f, const QString&) { com::putProperty(f, u"Caption"_s, u"Orders"_s); });
    const auto w = wrapper(u"Form"_s, u"frmOrders"_s);
    ASSERT_TRUE(w);
    const auto o = io(w);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->Name(), u"frmOrders"_s);
    o->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(openCount(u"Forms"_s), 1);
    EXPECT_EQ(vb::CStr(get(w, u"Caption"_s)), u"Orders"_s);
    // The form open in design takes the new caption even in read mode. What read mode does not do
    // is keep it: the update pass below finds "Orders" again.
    com::putProperty(w.get(), u"Caption"_s, u"Changed"_s);
    // The same mode again touches nothing.
    o->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(openCount(u"Forms"_s), 1);
    o->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(openCount(u"Forms"_s), 0);
    // Idle after read saved nothing; after update it saves.
    o->SetMode(kxdrv::kxModeUpdate);
    // A fresh open shows what was stored. Still "Orders" proves that the read pass dropped the
    // change.
    EXPECT_EQ(vb::CStr(get(w, u"Caption"_s)), u"Orders"_s);
    com::putProperty(w.get(), u"Caption"_s, u"Changed"_s);
    o->SetMode(kxdrv::kxModeIdle);
    o->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(vb::CStr(get(w, u"Caption"_s)), u"Changed"_s);
    o->SetMode(kxdrv::kxModeIdle);
    // Idle, every property read fails; an unknown mode is refused.
    EXPECT_NE(numberOf([&] { get(w, u"Caption"_s); }), 0);
    QString text;
    // The modes are 0 for idle, 1 for read and 2 for update, so 3 is the first number outside
    // them.
    EXPECT_EQ(numberOf([&] { o->SetMode(kxdrv::ModeConstants(3)); }, &text), -32753);
    EXPECT_EQ(text, u"Invalid case selector (3)."_s);
    // The description lives in the database's catalogue, in every mode.
    EXPECT_EQ(vb::CStr(get(w, u"Description"_s)), QString());
    // The form is idle and closed at this point, which shows that the description does not go
    // through the design. One that was never set and one set to an empty text both read as empty.
    com::putProperty(w.get(), u"Description"_s, u"Customer orders"_s);
    EXPECT_EQ(vb::CStr(get(w, u"Description"_s)), u"Customer orders"_s);
    com::putProperty(w.get(), u"Description"_s, QString());
    EXPECT_EQ(vb::CStr(get(w, u"Description"_s)), QString());
    o->Dispose();
}

// Covers a form that was open before the wrapper came to it. In design view it may be read, but an
// update is refused, and the wrapper never closes it, whichever way the request ends.
TEST_F(Forms, AFormTheUserHasOpenIsReadAsItIsAndRefusedForUpdate)
{
    open();
    make(u"Form"_s, u"frmOpen"_s);
    // The host opens the form itself, in design view (1), just as a user would. The wrapper has no
    // part in this.
    com::call(doCmd().get(), u"OpenForm"_s, u"frmOpen"_s, Variant::i4(1));
    const auto w = wrapper(u"Form"_s, u"frmOpen"_s);
    const auto o = io(w);
    o->SetMode(kxdrv::kxModeRead);
    o->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(openCount(u"Forms"_s), 1);  // left open
    QString text;
    EXPECT_EQ(numberOf([&] { o->SetMode(kxdrv::kxModeUpdate); }, &text), -32767);
    EXPECT_EQ(text, u"Couldn't save changes safely because the form was already open."_s);
    EXPECT_EQ(openCount(u"Forms"_s), 1);
    // The cast retraces the way from the wrapper's IDispatch through _Design to the class, which
    // gives access to state that has no COM member. A refused update must not leave its window
    // hook behind.
    EXPECT_EQ(static_cast<forms::Form*>(static_cast<forms::_Design*>(w.get()))->hookInstalled(), false);
    // In form view it cannot be read in design.
    com::call(doCmd().get(), u"Close"_s, Variant::i4(2), u"frmOpen"_s, Variant::i4(2));
    // The form is opened again in form view (0). Now even read mode is refused, since it needs the
    // design, and the form must still be open afterwards.
    com::call(doCmd().get(), u"OpenForm"_s, u"frmOpen"_s, Variant::i4(0));
    EXPECT_EQ(numberOf([&] { o->SetMode(kxdrv::kxModeRead); }, &text), -32767);
    EXPECT_EQ(text, u"Couldn't open the form in design view because it was already open in another view."_s);
    EXPECT_EQ(openCount(u"Forms"_s), 1);
    o->Dispose();
}

// The form is also open in design, which alone would be enough for a refusal. The message about
// exclusive access shows that the lock is tested before the open form is.
TEST_F(Forms, UpdateWithoutTheLockIsRefusedAndClosesNothing)
{
    const QString file = database(u"Shared.mdb"_s);
    open(file, false);
    ASSERT_FALSE(p->IsLocked());
    make(u"Form"_s, u"frmShared"_s);
    com::call(doCmd().get(), u"OpenForm"_s, u"frmShared"_s, Variant::i4(1));
    const auto o = io(wrapper(u"Form"_s, u"frmShared"_s));
    QString text;
    EXPECT_EQ(numberOf([&] { o->SetMode(kxdrv::kxModeUpdate); }, &text), -32767);
    EXPECT_EQ(text, u"Couldn't obtain exclusive access to the database."_s);
    EXPECT_EQ(openCount(u"Forms"_s), 1);
    o->Dispose();
}

TEST_F(Forms, TheProjectOnlyPropertiesAreUndefinedInADatabaseAndPictureNoneClears)
{
    open();
    make(u"Form"_s, u"frmProps"_s, [&](com::IDispatch* f, const QString&) { com::putProperty(f, u"Picture"_s, u"C:\\logo.bmp"_s); });
    const auto w = wrapper(u"Form"_s, u"frmProps"_s);
    const auto o = io(w);
    o->SetMode(kxdrv::kxModeUpdate);
    // Every row reads; those of an Access project only raise -32749.
    for (const auto& r : forms::formRows()) {
        const QString name = QString::fromUtf16(r.name);
        const int n = numberOf([&] { get(w, name); });
        EXPECT_EQ(n, r.special == forms::Special::NeedsProject ? -32749 : 0) << qPrintable(name);
    }
    for (const QString& none : {u"(none)"_s, u"(NONE)"_s, u"(None)"_s}) {
        // A real file name is set first in each round, so the empty answer afterwards can only
        // come from the "(none)" that followed it.
        com::putProperty(w.get(), u"Picture"_s, u"x.bmp"_s);
        com::putProperty(w.get(), u"Picture"_s, none);
        EXPECT_EQ(vb::CStr(get(w, u"Picture"_s)), QString()) << qPrintable(none);
    }
    // Without the parentheses the word is an ordinary file name and is kept as it is.
    com::putProperty(w.get(), u"Picture"_s, u"none"_s);
    EXPECT_EQ(vb::CStr(get(w, u"Picture"_s)), u"none"_s);
    // FrozenColumns has no let.
    EXPECT_NE(numberOf([&] { com::putProperty(w.get(), u"FrozenColumns"_s, Variant::i2(1)); }), 0);
    // Every writable row takes the value it reads back.
    for (const auto& r : forms::formRows()) {
        if (r.readOnly) continue;
        if (r.special == forms::Special::NeedsProject) continue;
        const QString name = QString::fromUtf16(r.name);
        // Writing back the value just read is a change of nothing, so any error here comes from
        // the let itself: a wrong type, a wrong conversion or a range test that refuses the host's
        // own value.
        const Variant v = com::getProperty(w.get(), name);
        EXPECT_EQ(numberOf([&] { com::putProperty(w.get(), name, v); }), 0) << qPrintable(name);
    }
    o->SetMode(kxdrv::kxModeIdle);
    o->Dispose();
}

// The counterpart of the test before: in an Access project the rows marked NeedsProject must
// answer as well. open() is not used, because the file must first be made by an Access instance
// and the project's type has to be set.
TEST_F(Forms, InAnAccessProjectTheProjectOnlyPropertiesAnswer)
{
    const QString temporary = database(u"kxtemp.mdb"_s);
    // startOwn needs a file to open, so a temporary database serves to get the instance running.
    // It is closed again before the project file is created in the same instance.
    own = startOwn(temporary);
    ASSERT_TRUE(own);
    com::call(own.get(), u"CloseCurrentDatabase"_s);
    const QString adp = path(u"Orders.adp"_s);
    com::call(own.get(), u"NewAccessProject"_s, adp, u"PROVIDER=SQLOLEDB.1;DATA SOURCE=(local)"_s);
    const auto f = obj(com::call(own.get(), u"CreateForm"_s));
    const QString name = vb::CStr(com::getProperty(f.get(), u"Name"_s));
    // Set on the host's own form before any wrapper exists, so that the later read proves the
    // value comes from the stored form.
    com::putProperty(f.get(), u"ServerFilter"_s, u"Region = 'West'"_s);
    com::call(obj(com::getProperty(own.get(), u"DoCmd"_s)).get(), u"Close"_s, Variant::i4(2), name, Variant::i4(1));
    Params pp = params(adp);
    pp.type = u"Project"_s;
    p = project(pp);
    app = p->AccessApp();
    dispatcher = p->dispatcher();
    ASSERT_TRUE(dispatcher);
    const auto w = obj(com::call(dispatcher.get(), u"GetForm"_s, Variant(static_cast<com::IDispatch*>(static_cast<_Project*>(p.get()))),
                                 Variant::i4(1), name));
    io(w)->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(vb::CStr(get(w, u"ServerFilter"_s)), u"Region = 'West'"_s);
    // Expects 0 for each row without exception, where the database test expects -32749 for those
    // marked NeedsProject.
    for (const auto& r : forms::formRows())
        EXPECT_EQ(numberOf([&] { get(w, QString::fromUtf16(r.name)); }), 0) << qPrintable(QString::fromUtf16(r.name));
    io(w)->SetMode(kxdrv::kxModeIdle);
    // The description is the project item's.
    com::putProperty(w.get(), u"Description"_s, u"West orders"_s);
    EXPECT_EQ(vb::CStr(get(w, u"Description"_s)), u"West orders"_s);
    io(w)->Dispose();
}

TEST_F(Forms, ARenameFollowsThroughTheFormAndTheRelationshipsWindowStopsIt)
{
    open();
    make(u"Form"_s, u"frmOld"_s);
    const auto w = wrapper(u"Form"_s, u"frmOld"_s);
    const auto o = io(w);
    o->SetMode(kxdrv::kxModeUpdate);
    // The rename is made while the form is open for update. Afterwards the wrapper must answer to
    // the new name, still be in update mode and have the form open under that name.
    com::putProperty(w.get(), u"Name"_s, u"frmNew"_s);
    EXPECT_EQ(o->Name(), u"frmNew"_s);
    EXPECT_EQ(static_cast<forms::Form*>(static_cast<forms::_Design*>(w.get()))->mode(), 2);
    // The host's Forms collection holds open forms, so finding frmNew there shows that it is open
    // and not merely stored.
    EXPECT_TRUE(obj(com::getProperty(obj(com::getProperty(app.get(), u"Forms"_s)).get(), u"Item"_s, u"frmNew"_s)));
    // A name Access refuses: the error is Access's, the form is open for
    // update again under the name it had, and no hook is left.
    const auto* form = static_cast<forms::Form*>(static_cast<forms::_Design*>(w.get()));
    // Access does not allow square brackets in object names, which makes this a sure way to have
    // the host itself refuse the rename halfway through.
    EXPECT_NE(numberOf([&] { com::putProperty(w.get(), u"Name"_s, u"frm[Bad]"_s); }), 0);
    EXPECT_EQ(o->Name(), u"frmNew"_s);
    EXPECT_EQ(form->mode(), 2);
    EXPECT_TRUE(form->hookInstalled());  // the update mode's own
    o->SetMode(kxdrv::kxModeIdle);
    EXPECT_FALSE(form->hookInstalled());
    EXPECT_EQ(openCount(u"Forms"_s), 0);
    o->Dispose();
}

// Reports -------------------------------------------------------------------

TEST_F(Forms, AReportWithoutAPrinterIsRefusedAndOpensNothing)
{
    open();
    make(u"Report"_s, u"rptSales"_s);
    const auto o = io(wrapper(u"Report"_s, u"rptSales"_s));
    {
        // Replaces the list of printers with an empty one until the block ends. The report was
        // made before that, so only the wrapper's own opening meets the missing printer.
        ui::Printer::Scoped none{QList<ui::PrinterDevice>{}};
        QString text;
        EXPECT_EQ(numberOf([&] { o->SetMode(kxdrv::kxModeRead); }, &text), -32767);
        EXPECT_EQ(text, u"Couldn't open the report in design view. \r\n Access 2000 will not permit this report to be"
                        u" inspected unless a default printer is present on your system."_s);
        EXPECT_EQ(openCount(u"Reports"_s), 0);
    }
    ui::Printer::Scoped one{QList<ui::PrinterDevice>{ui::Printer::pdfFile()}};
    o->SetMode(kxdrv::kxModeRead);
    const auto report = obj(com::getProperty(obj(com::getProperty(app.get(), u"Reports"_s)).get(), u"Item"_s, u"rptSales"_s));
    // The host's own report is asked, not the wrapper: opening it for reading must not show a
    // window to the user.
    EXPECT_FALSE(vb::CBool(com::getProperty(report.get(), u"Visible"_s)));
    o->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(openCount(u"Reports"_s), 0);
    o->Dispose();
}

// Levels have no names of their own in the host, so the wrapper numbers them from 0. With City,
// Region and Country created in that order, "1" is Region and "2" is Country.
TEST_F(Forms, GroupLevelsAreKeyedByTheirNumbersAndSortOrderMapsTheFlag)
{
    open();
    ui::Printer::Scoped one{QList<ui::PrinterDevice>{ui::Printer::pdfFile()}};
    make(u"Report"_s, u"rptGroups"_s, [&](com::IDispatch*, const QString& name) {
        for (const QString& e : {u"City"_s, u"Region"_s, u"Country"_s})
            com::call(app.get(), u"CreateGroupLevel"_s, name, e, true, false);
    });
    const auto w = wrapper(u"Report"_s, u"rptGroups"_s);
    const auto o = io(w);
    o->SetMode(kxdrv::kxModeUpdate);
    const auto levels = child(w, u"GroupLevels"_s);
    ASSERT_EQ(count(levels), 3);
    // A number and its text must lead to the very same object, not just to an equal one.
    EXPECT_EQ(item(levels, Variant::i4(2)), item(levels, u"2"_s));
    EXPECT_EQ(vb::CStr(get(item(levels, Variant::i4(2)), u"Name"_s)), u"2"_s);
    EXPECT_EQ(vb::CStr(get(item(levels, u"1"_s), u"ControlSource"_s)), u"Region"_s);
    const auto first = item(levels, u"0"_s);
    EXPECT_EQ(vb::CLng(get(first, u"SortOrder"_s)), 0);
    com::putProperty(first.get(), u"SortOrder"_s, Variant::i4(1));
    EXPECT_EQ(vb::CLng(get(first, u"SortOrder"_s)), 1);
    // Values other than 0 and 1 cannot be mapped to the host's flag. They are dropped without an
    // error, so the 1 set before must survive both 2 and -1.
    for (int ignored : {2, -1}) {
        EXPECT_EQ(numberOf([&] { com::putProperty(first.get(), u"SortOrder"_s, Variant::i4(ignored)); }), 0);
        EXPECT_EQ(vb::CLng(get(first, u"SortOrder"_s)), 1);
    }
    // The collection has the member but answers with nothing, so callers have to walk it by Count
    // and Item.
    EXPECT_FALSE(obj(com::call(levels.get(), u"NewEnum"_s)));
    o->SetMode(kxdrv::kxModeIdle);
    o->Dispose();
}

// Sections ------------------------------------------------------------------

TEST_F(Forms, SectionsAreTheOnesTheObjectHasByName)
{
    open();
    make(u"Form"_s, u"frmOne"_s);
    make(u"Form"_s, u"frmAll"_s, [&](com::IDispatch*, const QString&) {
        // The two commands add the form's header and footer and the page's header and footer. With
        // the detail section that makes five, where a new form has just the one.
        com::call(app.get(), u"RunCommand"_s, Variant::i4(36));
        com::call(app.get(), u"RunCommand"_s, Variant::i4(35));
    });
    for (const auto& [name, expected] : std::vector<std::pair<QString, int>>{{u"frmOne"_s, 1}, {u"frmAll"_s, 5}}) {
        const auto w = wrapper(u"Form"_s, name);
        io(w)->SetMode(kxdrv::kxModeUpdate);
        EXPECT_EQ(count(child(w, u"Sections"_s)), expected) << qPrintable(name);
        io(w)->SetMode(kxdrv::kxModeIdle);
        io(w)->Dispose();
    }
    const auto w = wrapper(u"Form"_s, u"frmAll"_s);
    io(w)->SetMode(kxdrv::kxModeUpdate);
    const auto sections = child(w, u"Sections"_s);
    // Position 0 is the first name in case-blind order.
    EXPECT_EQ(vb::CStr(get(item(sections, Variant::i4(0)), u"Name"_s)), u"Detail"_s);
    EXPECT_TRUE(item(sections, u"DETAIL"_s));
    // A position out of range gives nothing instead of an error. With five sections the last
    // position is 4, so 5 is the first one past the end. FormatConditions behaves differently and
    // raises.
    EXPECT_FALSE(item(sections, Variant::i4(-1)));
    EXPECT_FALSE(item(sections, Variant::i4(5)));
    const auto detail = item(sections, u"Detail"_s);
    // A section also refuses its own name in another case: "detail" counts as taken by Detail
    // itself. A control, by contrast, accepts such a change.
    for (const QString& taken : {u"FormHeader"_s, u"detail"_s}) {
        QString text;
        EXPECT_EQ(numberOf([&] { com::putProperty(detail.get(), u"Name"_s, taken); }, &text), -32767);
        EXPECT_EQ(text, u"Section name '"_s + taken + u"' is already in use."_s);
        EXPECT_EQ(vb::CStr(get(detail, u"Name"_s)), u"Detail"_s);
    }
    com::putProperty(detail.get(), u"Name"_s, u"Body"_s);
    // The rename has to move the entry in the collection too. The same object is then found under
    // the new name, and the old name leads nowhere.
    EXPECT_EQ(item(sections, u"Body"_s), detail);
    EXPECT_FALSE(item(sections, u"Detail"_s));
    io(w)->SetMode(kxdrv::kxModeIdle);
    io(w)->Dispose();
}

// Controls ------------------------------------------------------------------

TEST_F(Forms, ControlsAreKeyedByNameAndARenameKeepsIdentifiersApart)
{
    open();
    make(u"Form"_s, u"frmControls"_s, [&](com::IDispatch*, const QString& f) {
        // b is created before A, yet A must come out at position 0, so positions follow the names
        // and not the order of creation.
        control(u"Form"_s, f, 109, u"b"_s);
        control(u"Form"_s, f, 109, u"A"_s);
        control(u"Form"_s, f, 100, u"c"_s);
        control(u"Form"_s, f, 109, u"Text1"_s);
        control(u"Form"_s, f, 109, u"My Control"_s);
    });
    const auto w = wrapper(u"Form"_s, u"frmControls"_s);
    io(w)->SetMode(kxdrv::kxModeUpdate);
    const auto controls = child(w, u"Controls"_s);
    ASSERT_EQ(count(controls), 5);
    EXPECT_EQ(vb::CStr(get(item(controls, Variant::i4(0)), u"Name"_s)), u"A"_s);
    EXPECT_FALSE(item(controls, Variant::i4(5)));
    EXPECT_FALSE(item(controls, Variant::i4(-1)));
    const auto text1 = item(controls, u"TEXT1"_s);
    ASSERT_TRUE(text1);
    // Both names turn into My_Control once blanks and punctuation become underscores, and so does
    // the existing "My Control". The plain names differ, so comparing them as they stand would let
    // the clash through.
    for (const QString& clash : {u"My_Control"_s, u"My#Control"_s}) {
        QString text;
        EXPECT_EQ(numberOf([&] { com::putProperty(text1.get(), u"Name"_s, clash); }, &text), -32767);
        EXPECT_EQ(text, u"The control name '"_s + clash
                            + u"' is already in use. Note: Visual Basic maps spaces and punctuation characters in control"
                              u" names to underscores, so 'My Control', 'My_Control', and 'My#Control' are treated as"
                              u" duplicate names."_s);
        EXPECT_EQ(vb::CStr(get(text1, u"Name"_s)), u"Text1"_s);
        EXPECT_TRUE(item(controls, u"My Control"_s));
    }
    // A change of case alone would clash with the control's own entry if that were not left out of
    // the test for duplicates.
    com::putProperty(text1.get(), u"Name"_s, u"TEXT1"_s);
    EXPECT_EQ(vb::CStr(get(text1, u"Name"_s)), u"TEXT1"_s);
    com::putProperty(text1.get(), u"Name"_s, u"Amount"_s);
    EXPECT_EQ(item(controls, u"Amount"_s), text1);
    EXPECT_FALSE(item(controls, u"Text1"_s));
    // A label's conditions are empty, and the same object every time.
    const auto label = item(controls, u"c"_s);
    EXPECT_EQ(count(child(label, u"FormatConditions"_s)), 0);
    // Compared as pointers: asking twice must not make a second collection.
    EXPECT_EQ(child(label, u"FormatConditions"_s), child(label, u"FormatConditions"_s));
    EXPECT_EQ(vb::CLng(get(text1, u"ControlType"_s)), 109);
    EXPECT_FALSE(obj(com::call(controls.get(), u"NewEnum"_s)));
    io(w)->SetMode(kxdrv::kxModeIdle);
    io(w)->Dispose();
}

TEST_F(Forms, OnlyOneCancelButtonAlsoOnATabPage)
{
    open();
    make(u"Form"_s, u"frmButtons"_s, [&](com::IDispatch*, const QString& f) {
        // cmdClose is the cancel button from the start. The custom control has Cancel set too, but
        // the message below must name cmdClose.
        com::putProperty(control(u"Form"_s, f, 104, u"cmdClose"_s).get(), u"Cancel"_s, true);
        control(u"Form"_s, f, 104, u"cmdOther"_s);
        com::putProperty(control(u"Form"_s, f, 119, u"ocxCustom"_s).get(), u"Cancel"_s, true);
        control(u"Form"_s, f, 123, u"tabMain"_s);
    });
    const auto w = wrapper(u"Form"_s, u"frmButtons"_s);
    io(w)->SetMode(kxdrv::kxModeUpdate);
    const auto controls = child(w, u"Controls"_s);
    const auto other = item(controls, u"cmdOther"_s);
    QString text;
    EXPECT_EQ(numberOf([&] { com::putProperty(other.get(), u"Cancel"_s, true); }, &text), -32767);
    EXPECT_EQ(text, u"Can't make this control the cancel button because control 'cmdClose' is already the cancel button."_s);
    EXPECT_FALSE(vb::CBool(get(other, u"Cancel"_s)));
    // Turning the flag off can create no second cancel button, so it passes although cmdClose
    // still has it.
    EXPECT_EQ(numberOf([&] { com::putProperty(other.get(), u"Cancel"_s, false); }), 0);
    // The custom control does not count for Default either.
    EXPECT_EQ(numberOf([&] { com::putProperty(other.get(), u"Default"_s, true); }), 0);
    EXPECT_TRUE(vb::CBool(get(other, u"Default"_s)));
    io(w)->SetMode(kxdrv::kxModeIdle);
    io(w)->Dispose();
}

// Goes through each pair of control type and property, on a form and then on a report. Three
// outcomes are told apart: 0 when the host answers, 2455 when the host refuses, and -32749 when
// the wrapper itself says the type lacks the property.
TEST_F(Forms, EveryControlPropertyReadsTheHostForItsTypesAndIsUndefinedForTheOthers)
{
    open();
    // The types created below. Numbers that are missing here, such as 124, are not covered by this
    // test.
    const std::vector<int> types{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 118, 119, 122, 123};
    // The properties only one kind's controls have: the interface counts
    // the other kind's refusal as benign.
    std::set<QString> oneKind;
    for (const QString& row : forms::formInterfaceRows())
        if (row.startsWith(u"Control\t"_s) && row.section(u'\t', 6, 6) == u"2455"_s) oneKind.insert(row.section(u'\t', 1, 1));
    const std::set<QString> reportOnly{u"HideDuplicates"_s, u"RunningSum"_s};
    // Where a check box, option button or toggle button sits decides these:
    // outside an option group, as here, it has a ControlSource and no OptionValue.
    const std::set<QString> byPlacement{u"ControlSource"_s, u"OptionValue"_s};
    // std::includes needs sorted ranges, which the sets provide. These two checks make sure that
    // the names used below still carry the benign error; otherwise the expectations would quietly
    // change their meaning.
    ASSERT_TRUE(std::includes(oneKind.begin(), oneKind.end(), reportOnly.begin(), reportOnly.end()));
    ASSERT_TRUE(oneKind.count(u"OnClick"_s) && oneKind.count(u"TabStop"_s) && oneKind.count(u"ValidationRule"_s));
    for (const QString& kind : {u"Form"_s, u"Report"_s}) {
        SCOPED_TRACE(qPrintable(kind));
        const QString objectName = u"obj"_s + kind + u"Kinds"_s;
        make(kind, objectName, [&](com::IDispatch*, const QString& f) {
            for (int t : types) control(kind, f, t, u"c"_s + QString::number(t));
        });
        const auto w = wrapper(kind, objectName);
        io(w)->SetMode(kxdrv::kxModeUpdate);
        const auto controls = child(w, u"Controls"_s);
        for (int t : types) {
            const auto c = item(controls, u"c"_s + QString::number(t));
            ASSERT_TRUE(c) << t;
            for (const auto& r : forms::controlRows()) {
                const QString name = QString::fromUtf16(r.name);
                QString text;
                const int n = numberOf([&] { get(c, name); }, &text);
                // Name, ControlType and FormatConditions come from the wrapper and answer for each
                // type, whatever the row says about types.
                const bool answers = r.readableFor(t) || r.special == forms::Special::ControlType
                                     || r.special == forms::Special::FormatConditions || r.special == forms::Special::Name;
                // True when the host refuses although the type has the property. On a form
                // HideDuplicates gives true == true and is refused, while OnClick gives true ==
                // false and is read. On a report OnClick gives false == false and is refused. Of
                // the two that depend on placement, OptionValue is refused and ControlSource is
                // not.
                const bool otherKinds = byPlacement.count(name)
                                            ? name == u"OptionValue"_s
                                            : oneKind.count(name) && (kind == u"Form"_s) == bool(reportOnly.count(name));
                EXPECT_EQ(n, answers ? (otherKinds ? 2455 : 0) : -32749)
                    << t << ' ' << qPrintable(name) << ' ' << qPrintable(text);
            }
        }
        // What follows is checked on the form alone, so the report is closed and disposed of here
        // before the loop moves on.
        if (kind == u"Report"_s) {
            io(w)->SetMode(kxdrv::kxModeIdle);
            io(w)->Dispose();
            continue;
        }
        const auto label = item(controls, u"c100"_s);
        for (const auto& r : forms::controlRows()) {
            // Looks for the first ordinary property that a label does not have. One is enough,
            // hence the break.
            if (r.readableFor(100) || r.special != forms::Special::None) continue;
            expectUndefinedAnswer(label.get(), QString::fromUtf16(r.name), u"Caption"_s);
            break;
        }
        QString text;
        // BackStyle knows 0 and 1. The 2 must be refused with the value named in the message, and
        // the label must keep the 1 it had.
        EXPECT_EQ(numberOf([&] { com::putProperty(label.get(), u"BackStyle"_s, Variant::i4(2)); }, &text), -32751);
        EXPECT_EQ(text, u"Invalid argument (BackStyle = 2)."_s);
        EXPECT_EQ(vb::CLng(get(label, u"BackStyle"_s)), 1);
        com::putProperty(label.get(), u"BackStyle"_s, Variant::i4(0));
        EXPECT_EQ(vb::CLng(get(label, u"BackStyle"_s)), 0);
        // The declared widths.
        const auto text109 = item(controls, u"c109"_s);
        // The variant's type is checked, not just its value, because a late-bound caller sees
        // whether it gets a Byte (VT_UI1), an Integer (VT_I2) or a Long (VT_I4).
        EXPECT_EQ(get(text109, u"BorderWidth"_s).vt(), com::VT_UI1);
        EXPECT_EQ(get(text109, u"DecimalPlaces"_s).vt(), com::VT_UI1);
        EXPECT_EQ(get(text109, u"FontSize"_s).vt(), com::VT_I2);
        EXPECT_EQ(get(text109, u"Left"_s).vt(), com::VT_I2);
        EXPECT_EQ(get(text109, u"BackColor"_s).vt(), com::VT_I4);
        EXPECT_EQ(get(item(controls, u"c111"_s), u"ListWidth"_s).vt(), com::VT_I4);
        // A custom control's own object.
        EXPECT_TRUE(obj(get(item(controls, u"c119"_s), u"Object"_s)));
        io(w)->SetMode(kxdrv::kxModeIdle);
        io(w)->Dispose();
    }
}

// A condition consists of four values: type, operator and two expressions. Changing one of them
// must leave the other three as they were, which is why the test reads the neighbours again after
// each change.
TEST_F(Forms, FormatConditionsKeepTheOtherThreeValuesThroughModify)
{
    open();
    make(u"Form"_s, u"frmFormats"_s, [&](com::IDispatch*, const QString& f) {
        const auto c = control(u"Form"_s, f, 109, u"txtAmount"_s);
        const auto conditions = obj(com::getProperty(c.get(), u"FormatConditions"_s));
        com::call(conditions.get(), u"Add"_s, Variant::i4(0), Variant::i4(1), u"1"_s, u"10"_s);
        com::call(conditions.get(), u"Add"_s, Variant::i4(0), Variant::i4(0), u"20"_s, u"30"_s);
        com::call(conditions.get(), u"Add"_s, Variant::i4(1), Variant::i4(0), u"[Amount]>5"_s, QString());
    });
    const auto w = wrapper(u"Form"_s, u"frmFormats"_s);
    io(w)->SetMode(kxdrv::kxModeUpdate);
    const auto conditions = child(item(child(w, u"Controls"_s), u"txtAmount"_s), u"FormatConditions"_s);
    ASSERT_EQ(count(conditions), 3);
    EXPECT_EQ(vb::CStr(get(item(conditions, Variant::i4(0)), u"Expression1"_s)), u"1"_s);
    EXPECT_EQ(vb::CStr(get(item(conditions, Variant::i4(2)), u"Expression1"_s)), u"[Amount]>5"_s);
    // With three conditions, 3 is the first position past the end. Here a bad position raises an
    // error, where Sections and Controls return nothing.
    for (int bad : {3, -1}) EXPECT_NE(numberOf([&] { item(conditions, Variant::i4(bad)); }), 0) << bad;
    const auto first = item(conditions, Variant::i4(0));
    // The wrapper shows the host's operator number as a flag: the first condition was added with 1
    // and reads true, the second with 0 and reads false.
    EXPECT_TRUE(vb::CBool(get(first, u"Operator"_s)));
    EXPECT_FALSE(vb::CBool(get(item(conditions, Variant::i4(1)), u"Operator"_s)));
    com::putProperty(first.get(), u"Expression1"_s, u"2"_s);
    com::putProperty(first.get(), u"Expression2"_s, u"12"_s);
    EXPECT_EQ(vb::CStr(get(first, u"Expression1"_s)), u"2"_s);
    EXPECT_EQ(vb::CStr(get(first, u"Expression2"_s)), u"12"_s);
    EXPECT_TRUE(vb::CBool(get(first, u"Operator"_s)));
    com::putProperty(first.get(), u"Operator"_s, false);
    EXPECT_FALSE(vb::CBool(get(first, u"Operator"_s)));
    EXPECT_EQ(vb::CStr(get(first, u"Expression1"_s)), u"2"_s);
    EXPECT_EQ(vb::CLng(get(item(conditions, Variant::i4(2)), u"ConditionType"_s)), 1);
    io(w)->SetMode(kxdrv::kxModeIdle);
    io(w)->Dispose();
    // Never filled: none.
    const auto empty = com::make<forms::FormatConditions>();
    EXPECT_EQ(empty->Count(), 0);
    EXPECT_NE(numberOf([&] { empty->Item(Variant::i4(0)); }), 0);
}

// Pages ---------------------------------------------------------------------

TEST(PageText, LinesEndAtCarriageReturnsAndAreJoinedByCrLf)
{
    const std::pair<QByteArray, QString> cases[] = {
        {"", u""_s},
        {"a\r\nb\r\nc\r\n", u"a\r\nb\r\nc"_s},
        {"a\rb", u"a\r\nb"_s},
        {"a\nb\r\n", u"a\nb"_s},
        {"\xe9t\xe9\r\n", u"\u00e9t\u00e9"_s},
    };
    // A carriage return ends a line, with or without a line feed after it, while a lone line feed
    // stays inside its line: "a", LF, "b", CR LF gives one line. The break at the very end is
    // dropped, and bytes above 127 are read as characters of a single-byte code page.
    for (const auto& [bytes, text] : cases) EXPECT_EQ(forms::pageText(bytes), text) << bytes.toStdString();
    QByteArray many;
    QStringList lines;
    // A longer text of 700 lines must come back complete and in order, again without its last
    // break.
    for (int i = 0; i < 700; ++i) {
        many += "line " + QByteArray::number(i) + "\r\n";
        lines << u"line "_s + QString::number(i);
    }
    EXPECT_EQ(forms::pageText(many), lines.join(u"\r\n"_s));
}

// The replacement is written under a second name next to the target. Moving it over the path as
// given would turn a link into an ordinary file, so the link has to be followed first.
TEST(PageText, AReplacedFileIsWholeAndASymlinkIsWrittenThrough)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"page.htm"_s);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    const QString link = dir.filePath(u"link.htm"_s);
    ASSERT_TRUE(QFile::link(target, link));
    forms::replaceFile(link, "new\r\n");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile r(target);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    EXPECT_EQ(r.readAll(), QByteArray("new\r\n"));
    // The working file with the added .kxnew must be gone once the target has its new content.
    EXPECT_FALSE(QFile::exists(target + u".kxnew"_s));
    // A folder that is gone: refused, nothing left behind.
    EXPECT_NE(numberOf([&] { forms::replaceFile(dir.filePath(u"none/page.htm"_s), "x"); }), 0);
}

// Modules, source control, report sections ---------------------------------

TEST_F(Forms, AFormsModuleIsOpenedWithItAndItsProceduresRead)
{
    open();
    make(u"Form"_s, u"frmCode"_s, [&](com::IDispatch* f, const QString&) {
        // Asking for Module gives the form its module. frmPlain never gets this call and so stays
        // without one.
        const auto module = obj(com::getProperty(f, u"Module"_s));
        com::call(module.get(), u"InsertLines"_s, Variant::i4(1), u"Option Explicit\r\nSub Refresh()\r\nEnd Sub"_s);
    });
    make(u"Form"_s, u"frmPlain"_s);
    const auto w = wrapper(u"Form"_s, u"frmCode"_s);
    io(w)->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(openCount(u"Modules"_s), 1);
    const auto procedures = child(w, u"Procedures"_s);
    // The three lines of code give two entries, with Refresh at position 1, so a procedure's
    // position does not start from the first Sub.
    ASSERT_EQ(count(procedures), 2);
    EXPECT_EQ(vb::CStr(get(item(procedures, Variant::i4(1)), u"Name"_s)), u"Refresh"_s);
    io(w)->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(openCount(u"Modules"_s), 0);
    // A module the user has open: read as it is and left open, refused for update.
    com::call(doCmd().get(), u"OpenModule"_s, u"Form_frmCode"_s);
    io(w)->SetMode(kxdrv::kxModeRead);
    io(w)->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(openCount(u"Modules"_s), 1);
    // (The stand-in opens a form's module with its form, whose refusal
    // comes first.)
    const int forms = openCount(u"Forms"_s);
    EXPECT_EQ(numberOf([&] { io(w)->SetMode(kxdrv::kxModeUpdate); }), -32767);
    EXPECT_EQ(openCount(u"Modules"_s), 1);
    EXPECT_EQ(openCount(u"Forms"_s), forms);
    io(w)->Dispose();
    // Without a module: no procedures, no module opened.
    const auto plain = wrapper(u"Form"_s, u"frmPlain"_s);
    io(plain)->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(count(child(plain, u"Procedures"_s)), 0);
    io(plain)->SetMode(kxdrv::kxModeIdle);
    io(plain)->Dispose();
    // Idle: the sub-objects are empty.
    const auto idle = wrapper(u"Form"_s, u"frmCode"_s);
    EXPECT_EQ(count(child(idle, u"Controls"_s)), 0);
    EXPECT_EQ(count(child(idle, u"Procedures"_s)), 0);
    EXPECT_EQ(count(child(idle, u"Sections"_s)), 0);
    io(idle)->Dispose();
}

// Access decides from a form's SccStatus whether it opens writable. The wrapper changes the
// statuses around the opening, so the test compares all three forms before and after, not just the
// one that is opened.
TEST_F(Forms, UnderSourceControlEveryFormReads4107WhileOneOpensAndGetsItsStatusBack)
{
    // The property is written while the database is being built, before the project opens it, so
    // that the project sees the file as being under source control.
    const QString file = database(u"Scc.mdb"_s, [](com::IDispatch* db) {
        const auto prop = obj(com::call(db, u"CreateProperty"_s, u"SccPath"_s, 10, u"$/Orders"_s));
        com::call(obj(com::getProperty(db, u"Properties"_s)).get(), u"Append"_s, Variant(prop.get()));
    });
    open(file);
    ASSERT_TRUE(p->IsUnderScc());
    make(u"Form"_s, u"frmIn"_s);
    make(u"Form"_s, u"frmOut"_s);
    make(u"Form"_s, u"frmMine"_s);
    const auto db = obj(com::call(app.get(), u"CurrentDb"_s));
    // Walks from the database to the document again on each call, so the statuses are read from
    // the catalogue and not from an object kept earlier.
    const auto document = [&](const QString& name) {
        const auto container = obj(com::getProperty(obj(com::getProperty(db.get(), u"Containers"_s)).get(), u"Item"_s, u"Forms"_s));
        return obj(com::getProperty(obj(com::getProperty(container.get(), u"Documents"_s)).get(), u"Item"_s, name));
    };
    const auto setStatus = [&](const QString& name, int status) {
        const auto d = document(name);
        const auto prop = obj(com::call(d.get(), u"CreateProperty"_s, u"SccStatus"_s, 4, Variant::i4(status)));
        com::call(obj(com::getProperty(d.get(), u"Properties"_s)).get(), u"Append"_s, Variant(prop.get()));
    };
    const auto statuses = [&] {
        QList<int> out;
        for (const QString& n : {u"frmIn"_s, u"frmOut"_s, u"frmMine"_s})
            out << vb::CLng(com::getProperty(obj(com::getProperty(obj(com::getProperty(document(n).get(), u"Properties"_s)).get(),
                                                                  u"Item"_s, u"SccStatus"_s)).get(), u"Value"_s));
        return out;
    };
    setStatus(u"frmIn"_s, 4107);
    setStatus(u"frmOut"_s, 1);  // not checked out: Access would open it read-only
    setStatus(u"frmMine"_s, 3);
    // The list is 4107, 1, 3, in the fixed order of the three names. Each later comparison expects
    // exactly this again.
    const QList<int> before = statuses();
    // Opened while every form reads 4107, the form is writable and saved.
    const auto w = wrapper(u"Form"_s, u"frmOut"_s);
    io(w)->SetMode(kxdrv::kxModeUpdate);
    // The statuses must be back as soon as the form is open, not only when it is closed.
    EXPECT_EQ(statuses(), before);
    com::putProperty(w.get(), u"Caption"_s, u"Out"_s);
    io(w)->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(statuses(), before);
    io(w)->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(vb::CStr(get(w, u"Caption"_s)), u"Out"_s);
    io(w)->SetMode(kxdrv::kxModeIdle);
    io(w)->Dispose();
    // A refused request changes no status.
    com::call(doCmd().get(), u"OpenForm"_s, u"frmIn"_s, Variant::i4(1));
    const auto in = wrapper(u"Form"_s, u"frmIn"_s);
    EXPECT_EQ(numberOf([&] { io(in)->SetMode(kxdrv::kxModeUpdate); }), -32767);
    EXPECT_EQ(statuses(), before);
    io(in)->Dispose();
}

TEST_F(Forms, AReportsSectionsAreTriedPastTheMissingNumbers)
{
    open();
    ui::Printer::Scoped one{QList<ui::PrinterDevice>{ui::Printer::pdfFile()}};
    make(u"Report"_s, u"rptGaps"_s, [&](com::IDispatch*, const QString& name) {
        com::call(app.get(), u"RunCommand"_s, Variant::i4(37));  // report header and footer: 1, 2
        com::call(app.get(), u"RunCommand"_s, Variant::i4(35));  // page header and footer off: 3, 4
        com::call(app.get(), u"CreateGroupLevel"_s, name, u"City"_s, true, false);  // 5
    });
    make(u"Report"_s, u"rptTen"_s, [&](com::IDispatch*, const QString& name) {
        // Ten levels, numbered 0 to 9, without headers or footers. The last one, F9, must still be
        // reached.
        for (int i = 0; i < 10; ++i) com::call(app.get(), u"CreateGroupLevel"_s, name, u"F"_s + QString::number(i), false, false);
    });
    const auto w = wrapper(u"Report"_s, u"rptGaps"_s);
    io(w)->SetMode(kxdrv::kxModeRead);
    // Sections 0, 1, 2 and 5 exist, while 3 and 4 do not. Stopping at the first number that fails
    // would find three sections and miss the group's header.
    EXPECT_EQ(count(child(w, u"Sections"_s)), 4);
    io(w)->SetMode(kxdrv::kxModeIdle);
    io(w)->Dispose();
    const auto ten = wrapper(u"Report"_s, u"rptTen"_s);
    io(ten)->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(count(child(ten, u"GroupLevels"_s)), 10);
    EXPECT_EQ(vb::CStr(get(item(child(ten, u"GroupLevels"_s), u"9"_s), u"ControlSource"_s)), u"F9"_s);
    io(ten)->SetMode(kxdrv::kxModeIdle);
    // A report the user has open in design is read as it is and refused for update.
    com::call(doCmd().get(), u"OpenReport"_s, u"rptTen"_s, Variant::i4(1));
    io(ten)->SetMode(kxdrv::kxModeRead);
    io(ten)->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(openCount(u"Reports"_s), 1);
    QString text;
    EXPECT_EQ(numberOf([&] { io(ten)->SetMode(kxdrv::kxModeUpdate); }, &text), -32767);
    EXPECT_EQ(text, u"Couldn't save changes safely because the report was already open."_s);
    // Also an open report needs a printer.
    {
        ui::Printer::Scoped none{QList<ui::PrinterDevice>{}};
        // The report is open already, so nothing would have to be opened, and the missing printer
        // is still a reason to refuse.
        EXPECT_EQ(numberOf([&] { io(ten)->SetMode(kxdrv::kxModeRead); }), -32767);
    }
    io(ten)->Dispose();
}

// Data access pages ---------------------------------------------------------

TEST_F(Forms, APagesHtmlIsItsFileReadAndWrittenWhole)
{
    open();
    const QString page = path(u"Orders.htm"_s);
    {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<HTML>\r\n<BODY>Customer</BODY>\r\n</HTML>\r\n");
    }
    // The false tells Access to use the file that is there instead of creating a new one, so the
    // page starts with the text written above.
    const auto made = obj(com::call(app.get(), u"CreateDataAccessPage"_s, page, false));
    const QString name = vb::CStr(com::getProperty(made.get(), u"Name"_s));
    com::call(doCmd().get(), u"Close"_s, Variant::i4(6), name, Variant::i4(1));
    const auto w = wrapper(u"DataAccessPage"_s, name);
    ASSERT_TRUE(w);
    const auto o = io(w);
    const auto* wrapperObject = static_cast<forms::DataAccessPage*>(static_cast<forms::_DataAccessPage*>(w.get()));
    QString text;
    EXPECT_EQ(numberOf([&] { o->SetMode(kxdrv::ModeConstants(3)); }, &text), -32753);
    // A refused mode must leave the wrapper in the mode it had, which is idle (0).
    EXPECT_EQ(wrapperObject->mode(), 0);
    // Read never opens the page.
    o->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(openCount(u"DataAccessPages"_s), 0);
    // The break at the end of the file is not part of the text. It is put back on writing, so the
    // text set below without it ends in CR LF in the file.
    EXPECT_EQ(vb::CStr(get(w, u"HTML"_s)), u"<HTML>\r\n<BODY>Customer</BODY>\r\n</HTML>"_s);
    o->SetMode(kxdrv::kxModeIdle);
    o->SetMode(kxdrv::kxModeUpdate);
    com::putProperty(w.get(), u"HTML"_s, u"<HTML>\r\n<BODY>Client</BODY>\r\n</HTML>"_s);
    // Setting the text rewrites the file at once, and the wrapper stays in update mode, ready for
    // another change.
    EXPECT_EQ(wrapperObject->mode(), 2);
    QFile written(page);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("<HTML>\r\n<BODY>Client</BODY>\r\n</HTML>\r\n"));
    written.close();
    // A text the page's code page cannot hold is refused; the page stays.
    EXPECT_EQ(numberOf([&] { com::putProperty(w.get(), u"HTML"_s, u"\u4e2d\u6587"_s); }), 5);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("<HTML>\r\n<BODY>Client</BODY>\r\n</HTML>\r\n"));
    written.close();
    o->SetMode(kxdrv::kxModeIdle);
    // An open page is refused for update, the mode kept.
    com::call(doCmd().get(), u"OpenDataAccessPage"_s, name, Variant::i4(1));
    EXPECT_EQ(numberOf([&] { o->SetMode(kxdrv::kxModeUpdate); }, &text), -32767);
    EXPECT_EQ(text, u"Couldn't save changes safely because the data access page was already open."_s);
    EXPECT_EQ(wrapperObject->mode(), 0);
    o->Dispose();
}

// Sub-objects over hosts that misbehave ---------------------------------------

// A late-bound host object of members answered by functions, counting the
// calls of each.
class FakeHost : public com::Object, public com::IDispatch {
public:
    using Member = std::function<Variant(const std::vector<Variant>&)>;
    // Registers a member at the end of three vectors that run in parallel. Entry i belongs to
    // DISPID i + 1, so entries may be added but never moved or removed while a caller may hold an
    // id.
    void on(const QString& name, Member m)
    {
        m_names.push_back(name);
        m_members.push_back(std::move(m));
        m_calls.push_back(0);
    }
    // Compares names without regard to case, as the lookup does. A name that was never registered
    // counts as never called.
    int calls(const QString& name) const
    {
        for (size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i].compare(name, Qt::CaseInsensitive) == 0) return m_calls[i];
        return 0;
    }
    com::HRESULT GetTypeInfoCount(uint32_t* count) override
    {
        *count = 0;
        return com::S_OK;
    }
    com::HRESULT GetTypeInfo(uint32_t, com::LCID, com::ITypeInfo**) override { return com::E_NOTIMPL; }
    // Resolves the first name only, so named arguments are not supported. The ids start at 1,
    // because 0 is the id of an object's default member.
    com::HRESULT GetIDsOfNames(const com::IID&, const QString* names, uint32_t, com::LCID, com::DISPID* ids) override
    {
        for (size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i].compare(names[0], Qt::CaseInsensitive) == 0) {
                ids[0] = com::DISPID(i + 1);
                return com::S_OK;
            }
        return com::DISP_E_UNKNOWNNAME;
    }
    // The invoke flags are ignored: a get, a let and a method call all run the same function and
    // add to the same counter.
    com::HRESULT Invoke(com::DISPID id, const com::IID&, com::LCID, uint16_t, com::DISPPARAMS* params, com::Variant* result,
                        com::EXCEPINFO* excepInfo, uint32_t*) override
    {
        // An id of 0 or below becomes a huge unsigned number here, so the one comparison below
        // catches ids on both sides of the range.
        const size_t i = size_t(id - 1);
        if (i >= m_members.size()) return com::DISP_E_MEMBERNOTFOUND;
        std::vector<Variant> args;
        // Automation passes arguments in reverse. With two of them, rgvarg[1] is the first, so
        // counting down restores the order in which the caller wrote them.
        if (params)
            for (uint32_t a = params->cArgs; a > 0; --a) args.push_back(params->rgvarg[a - 1].deref());
        // Counted before the function runs, so a call that ends in an error is counted as well.
        ++m_calls[i];
        try {
            const Variant v = m_members[i](args);
            if (result) *result = v;
        } catch (const com::Error& e) {
            return com::reportException(e, excepInfo);
        }
        return com::S_OK;
    }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == com::IDispatch::iid()) return static_cast<com::IDispatch*>(this);
        return Object::queryInterface(iid);
    }

private:
    std::vector<QString> m_names;
    std::vector<Member> m_members;
    std::vector<int> m_calls;
};

Ptr dispatchOf(const com::ComPtr<FakeHost>& f) { return Ptr(static_cast<com::IDispatch*>(f.get())); }

// Runs the filling twice: once with a host that fails at level 1, which leaves one level, and once
// with a host that never fails within reach, which gives ten.
TEST(SubObjects, GroupLevelsEndAtTheFirstLevelThatFailsAndTenAreAll)
{
    for (const auto& [failing, expected] : std::vector<std::pair<int, int>>{{1, 1}, {-1, 10}}) {
        std::vector<com::ComPtr<FakeHost>> levels;
        // Twelve levels are ready, two more than are ever asked for, so the limit of ten must come
        // from the collection and not from the host running out.
        for (int i = 0; i < 12; ++i) {
            auto level = com::make<FakeHost>();
            level->on(u"SortOrder"_s, [](const auto&) { return Variant(false); });
            levels.push_back(level);
        }
        const auto report = com::make<FakeHost>();
        // failing is copied by name because it is a structured binding, which a plain capture by
        // reference does not take in every language standard.
        report->on(u"GroupLevel"_s, [&, failing = failing](const std::vector<Variant>& args) {
            const int i = vb::CLng(args.at(0));
            if (i == failing || i >= 12) throw com::vbError(2464);
            return Variant(dispatchOf(levels[size_t(i)]));
        });
        const auto g = com::make<forms::GroupLevels>();
        g->Initialize(dispatchOf(report).get());
        // The calls counted next are two for each level found, plus one for a level that fails:
        // ten levels make 20, and a failure at 1 makes 2 + 1 = 3.
        EXPECT_EQ(g->Count(), expected) << failing;
        // Numbers above 9 are never tried; the level after a failing one neither.
        EXPECT_EQ(report->calls(u"GroupLevel"_s), failing < 0 ? 20 : 2 * 1 + 1) << failing;
        g->TearDown();
        g->TearDown();  // harmless
    }
}

TEST(SubObjects, AControlsTypeIsReadOnceAndAnUndefinedPropertyCallsNoHost)
{
    const auto box = com::make<FakeHost>();
    box->on(u"ControlType"_s, [](const auto&) { return Variant::i4(109); });
    box->on(u"Name"_s, [](const auto&) { return Variant(u"txtCity"_s); });
    // Registered although a text box has no caption, so that a wrongly forwarded read would
    // succeed and show up in the counter.
    box->on(u"Caption"_s, [](const auto&) { return Variant(u"never"_s); });
    const auto broken = com::make<FakeHost>();
    // The return type is spelled out because a body that only throws would be taken as returning
    // nothing.
    broken->on(u"ControlType"_s, [](const auto&) -> Variant { throw com::vbError(2455); });
    broken->on(u"Name"_s, [](const auto&) { return Variant(u"broken"_s); });
    const auto hostControls = com::make<FakeHost>();
    hostControls->on(u"Count"_s, [](const auto&) { return Variant::i4(2); });
    hostControls->on(u"Item"_s, [&](const std::vector<Variant>& args) {
        return Variant(vb::CLng(args.at(0)) == 0 ? dispatchOf(box) : dispatchOf(broken));
    });
    const auto controls = com::make<forms::Controls>();
    // The failing type stops the filling; the control before it stays.
    EXPECT_NE(numberOf([&] { controls->Initialize(dispatchOf(hostControls).get(), 2); }), 0);
    ASSERT_EQ(controls->Count(), 1);
    const auto c = controls->Item(Variant(u"TXTCITY"_s));
    ASSERT_TRUE(c);
    const Ptr d(static_cast<com::IDispatch*>(c.get()));
    EXPECT_EQ(vb::CLng(com::getProperty(d.get(), u"ControlType"_s)), 109);
    QString text;
    EXPECT_EQ(numberOf([&] { com::getProperty(d.get(), u"Caption"_s); }, &text), -32749);
    EXPECT_EQ(text, u"Undefined property."_s);
    // One call covers both the filling and the ControlType read above, so the type is kept in the
    // wrapper and not fetched again.
    EXPECT_EQ(box->calls(u"ControlType"_s), 1);
    EXPECT_EQ(box->calls(u"Caption"_s), 0);
    // The let is not tested against the type: the host answers it.
    EXPECT_EQ(numberOf([&] { com::putProperty(d.get(), u"Caption"_s, u"x"_s); }), 0);
    // The host's function is the same for get and let, so a count of 1 means that the let arrived
    // and the refused read before it did not.
    EXPECT_EQ(box->calls(u"Caption"_s), 1);
    controls->TearDown();
    controls->TearDown();
    // After TearDown() the collection raises an error on Count, unlike a FormatConditions that was
    // never filled, which answers 0. A second TearDown() is harmless.
    EXPECT_NE(numberOf([&] { controls->Count(); }), 0);
}

}  // namespace
