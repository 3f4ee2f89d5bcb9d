// Forms and reports built, changed and reopened through the Application in
// both versions (late-bound, as the test libraries and drivers call them):
// the stored dump of the design objects, their defaults, the change table
// and the errors, each of which leaves the dump as it was.

#include "AppFixture.h"

#include "Designer.h"
#include "ui/MessageBox.h"
#include "ui/ModalBroker.h"
#include "ui/Window.h"

using namespace acctest;
using namespace acc;
using com::Variant;

namespace {

class Design : public AppFixture {
protected:
    // Builds the form and report the other tests start from.
    void build()
    {
        run(u"Set f = Application.CreateForm()\n"
            u"f.Caption = \"Customers\"\n"
            u"f.RecordSource = \"SELECT * FROM Customers\"\n"
            u"Set t = Application.CreateControl(f.Name, 109, 0, , \"City\", 100, 200, 2000, 300)\n"
            u"t.Tag = \"city\"\n"
            u"t.FontBold = True\n"
            u"Set l = Application.CreateControl(f.Name, 100, 0, t.Name)\n"
            u"l.Caption = \"City:\"\n"
            u"Set tab = Application.CreateControl(f.Name, 123)\n"
            u"f.Section(0).Height = \"2880 \"\n"
            u"Application.DoCmd.Close 2, f.Name, 1\n"
            u"Set r = Application.CreateReport()\n"
            u"r.RecordSource = \"Customers\"\n"
            u"g = Application.CreateGroupLevel(r.Name, \"City\", True, True)\n"
            u"Set c = Application.CreateReportControl(r.Name, 109, 5, , \"City\")\n"
            u"Application.DoCmd.Close 3, r.Name, 1"_s);
    }
};

TEST_P(Design, BuiltObjectsReadBackAfterReopening)
{
    build();
    const QStringList stored = dump();
    run(u"Application.DoCmd.OpenForm \"Form1\", 1\nApplication.DoCmd.OpenReport \"Report1\", 1"_s);
    struct Case {
        QString expression;
        QString expected;
    };
    const Case cases[] = {
        {u"Application.Forms(\"Form1\").Caption"_s, u"Customers"_s},
        {u"Application.Forms(\"form1\").RecordSource"_s, u"SELECT * FROM Customers"_s},
        {u"Application.Forms(0).Section(0).Height"_s, u"2880"_s},
        {u"Application.Forms(0).Section(0).Name"_s, u"Detail"_s},
        {u"Application.Forms(0).Controls.Count"_s, u"5"_s},  // text box, label, tab control and its two pages
        {u"Application.Forms(0).Controls(0).Name"_s, u"Text0"_s},
        {u"Application.Forms(0).Controls(\"Text0\").ControlSource"_s, u"City"_s},
        {u"Application.Forms(0).Controls(\"Text0\").Left"_s, u"100"_s},
        {u"Application.Forms(0).Controls(\"Text0\").Width"_s, u"2000"_s},
        {u"Application.Forms(0).Controls(\"Text0\").FontWeight"_s, u"700"_s},
        {u"Application.Forms(0).Controls(\"Text0\").FontBold"_s, u"True"_s},
        {u"Application.Forms(0).Controls(\"Text0\").Tag"_s, u"city"_s},
        {u"Application.Forms(0).Controls(1).Name"_s, u"Label1"_s},
        {u"Application.Forms(0).Controls(1).Parent.Name"_s, u"Text0"_s},
        {u"Application.Forms(0).Controls(\"Label1\").Caption"_s, u"City:"_s},
        {u"Application.Forms(0).Controls(2).ControlType"_s, u"123"_s},
        {u"Application.Forms(0).Controls(3).Parent.Name"_s, u"TabCtl2"_s},
        {u"Application.Forms(0).Controls(4).PageIndex"_s, u"1"_s},
        // Defaults read back too.
        {u"Application.Forms(0).AllowEdits"_s, u"True"_s},
        {u"Application.Forms(0).BorderStyle"_s, u"2"_s},
        {u"Application.Forms(0).Controls(\"Label1\").FontBold"_s, u"False"_s},
        {u"Application.Forms(0).HasModule"_s, u"False"_s},
        {u"Application.Reports(\"Report1\").RecordSource"_s, u"Customers"_s},
        {u"Application.Reports(0).GroupLevel(0).ControlSource"_s, u"City"_s},
        {u"Application.Reports(0).GroupLevel(0).SortOrder"_s, u"False"_s},
        {u"Application.Reports(0).GroupLevel(0).GroupHeader"_s, u"True"_s},
        {u"Application.Reports(0).Section(3).Name"_s, u"PageHeaderSection"_s},
        {u"Application.Reports(0).Section(5).Name"_s, u"GroupHeader0"_s},
        {u"Application.Reports(0).Controls(0).Section"_s, u"5"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        EXPECT_EQ(eval(c.expression), c.expected);
    }
    // Saving again what was read changes nothing.
    run(u"Application.DoCmd.Close 2, \"Form1\", 1\nApplication.DoCmd.Close 3, \"Report1\", 1"_s);
    EXPECT_EQ(dump(), stored);
    EXPECT_FALSE(stored.isEmpty());
}

TEST_P(Design, DefaultNamesAreTheFirstFree)
{
    build();
    run(u"Set f = Application.CreateForm()"_s);
    EXPECT_EQ(eval(u"Application.Forms(0).Name"_s), u"Form2"_s);
    run(u"Application.DoCmd.Close 2, \"Form2\", 2\nApplication.DoCmd.Rename \"FORM3\", 2, \"Form1\""_s);
    run(u"Set f = Application.CreateForm()"_s);
    EXPECT_EQ(eval(u"f.Name"_s), u"Form1"_s);
    run(u"Set g = Application.CreateForm()"_s);
    EXPECT_EQ(eval(u"g.Name"_s), u"Form2"_s);
    run(u"Set r = Application.CreateReport()"_s);
    EXPECT_EQ(eval(u"r.Name"_s), u"Report2"_s);
    // A report starts with the detail and page sections; a form with the detail only.
    EXPECT_EQ(eval(u"r.Section(4).Name"_s), u"PageFooterSection"_s);
    EXPECT_EQ(error(u"x = f.Section(3).Name"_s), 2462);
    // A form's module comes when it is asked for.
    EXPECT_EQ(eval(u"f.HasModule"_s), u"False"_s);
    run(u"Set m = f.Module"_s);
    EXPECT_EQ(eval(u"f.HasModule"_s), u"True"_s);
}

TEST_P(Design, OpenObjectsHaveTheirWindows)
{
    build();
    run(u"Application.DoCmd.OpenForm \"Form1\", 1\nApplication.DoCmd.OpenReport \"Report1\", 1"_s);
    QStringList windows;
    for (ui::HWND w = ui::GetWindow(ui::HWND(state->mdiClient), ui::GW_CHILD); w; w = ui::GetWindow(w, ui::GW_HWNDNEXT))
        windows << ui::GetClassName(w) + u'|' + ui::GetWindowText(w);
    EXPECT_EQ(windows, (QStringList{u"OForm|Form1 : Form"_s, u"OReport|Report1 : Report"_s}));
    run(u"Application.DoCmd.Close 2, \"Form1\", 2\nApplication.DoCmd.Close 2, \"Form1\", 2"_s);  // twice: nothing
    EXPECT_EQ(eval(u"Application.Forms.Count"_s), u"0"_s);
    EXPECT_EQ(ui::GetClassName(ui::GetWindow(ui::HWND(state->mdiClient), ui::GW_CHILD)), u"OReport"_s);
}

TEST_P(Design, EachChangeIsOneLineWhenSavedAndNoneWhenDropped)
{
    build();
    struct Change {
        QString name;
        QString open;
        QString statement;
        int type;
        QString object;
    };
    const Change changes[] = {
        {u"form caption"_s, u"OpenForm \"Form1\", 1"_s, u"Application.Forms(0).Caption = \"Clients\""_s, 2, u"Form1"_s},
        {u"control name"_s, u"OpenForm \"Form1\", 1"_s, u"Application.Forms(0).Controls(\"Label1\").Name = \"lblCity\""_s, 2,
         u"Form1"_s},
        {u"section height"_s, u"OpenForm \"Form1\", 1"_s, u"Application.Forms(0).Section(0).Height = 3000"_s, 2, u"Form1"_s},
        {u"sort order"_s, u"OpenReport \"Report1\", 1"_s, u"Application.Reports(0).GroupLevel(0).SortOrder = True"_s, 3,
         u"Report1"_s},
        {u"record source"_s, u"OpenReport \"Report1\", 1"_s, u"Application.Reports(0).RecordSource = \"Orders\""_s, 3,
         u"Report1"_s},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name.toStdString());
        const QStringList before = dump();
        for (int save : {2, 1}) {
            run(u"Application.DoCmd."_s + c.open);
            run(c.statement);
            run(u"Application.DoCmd.Close %1, \"%2\", %3"_s.arg(c.type).arg(c.object).arg(save));
            const QStringList after = dump();
            EXPECT_EQ(changedLines(before, after), save == 1 ? 1 : 0) << after.join(u'\n').toStdString();
        }
    }
}

TEST_P(Design, ErrorsLeaveTheStoredObjectsAsTheyWere)
{
    build();
    const QStringList before = dump();
    run(u"Application.DoCmd.OpenForm \"Form1\", 1\nApplication.DoCmd.OpenReport \"Report1\", 1\n"
        u"Set f = Application.Forms(0)\nSet t = f.Controls(\"Text0\")\nSet l = f.Controls(\"Label1\")\n"
        u"Set r = Application.Reports(0)\nSet rt = r.Controls(0)"_s);
    struct Case {
        QString statement;
        int error;
    };
    std::vector<Case> cases = {
        {u"f.BorderStyle = 9"_s, 2101},
        {u"f.Caption = Null"_s, 2101},
        {u"f.GridX = \"many\""_s, 2101},
        {u"f.Section(0).Height = 70000"_s, 2101},
        {u"f.FrozenColumns = 2"_s, 2135},
        {u"t.ControlType = 100"_s, 2135},
        {u"x = l.ControlSource"_s, 2455},
        {u"l.ControlSource = \"City\""_s, 2455},
        {u"x = f.Section(7).Height"_s, 2462},
        // A form's and a report's sections and controls each lack the other's own.
        {u"x = f.Section(0).OnFormat"_s, 2455},
        {u"f.Section(0).RepeatSection = True"_s, 2455},
        {u"x = r.Section(0).OnClick"_s, 2455},
        {u"r.Section(5).DisplayWhen = 1"_s, 2455},
        // A page's header and footer neither grow nor break; only a group header repeats.
        {u"x = r.Section(3).CanGrow"_s, 2455},
        {u"r.Section(4).ForceNewPage = 1"_s, 2455},
        {u"x = r.Section(3).OnRetreat"_s, 2455},
        {u"x = r.Section(0).RepeatSection"_s, 2455},
        {u"x = r.Section(6).RepeatSection"_s, 2455},
        {u"x = t.RunningSum"_s, 2455},
        {u"x = rt.OnClick"_s, 2455},
        {u"rt.TabStop = False"_s, 2455},
        {u"x = rt.ValidationRule"_s, 2455},
        {u"f.NoSuchProperty = 1"_s, 438},
        {u"l.Name = \"text0\""_s, 2104},
        {u"x = Application.Forms(\"Nope\").Caption"_s, 2450},
        {u"x = Application.Reports(\"Nope\").Caption"_s, 2451},
        {u"Application.DoCmd.OpenForm \"Nope\", 1"_s, 2102},
        {u"Application.DoCmd.OpenReport \"Nope\", 1"_s, 2103},
        {u"Application.DoCmd.Rename \"Other\", 2, \"Nope\""_s, 7874},
        {u"Application.CreateControl \"Form1\", 109, 1"_s, 2462},
        {u"Application.CreateControl \"Form1\", 99"_s, 2101},
        {u"Application.CreateControl \"Form1\", 109, 0, \"NoParent\""_s, 2465},
    };
    if (GetParam() == 9) {
        run(u"Set fc = t.FormatConditions.Add(1, 0, \"[City] = 'Oslo'\")"_s);
        cases.push_back({u"fc.Modify 1, -1, \"x\""_s, 2101});
        cases.push_back({u"fc.Modify 3, 0, \"x\""_s, 2101});
        cases.push_back({u"fc.Operator = 2"_s, 2135});
    } else {
        cases.push_back({u"x = t.FormatConditions.Count"_s, 438});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement.toStdString());
        EXPECT_EQ(error(c.statement), c.error);
    }
    if (GetParam() == 9) {
        EXPECT_EQ(eval(u"fc.Operator"_s), u"0"_s);  // the refused Modify changed nothing
    }
    EXPECT_EQ(eval(u"r.Section(5).RepeatSection"_s), u"False"_s);  // where they are, they read
    EXPECT_EQ(eval(u"r.Section(0).CanGrow"_s), u"False"_s);
    EXPECT_EQ(eval(u"f.Section(0).ForceNewPage"_s), u"0"_s);
    EXPECT_EQ(eval(u"rt.HideDuplicates"_s), u"False"_s);
    EXPECT_EQ(eval(u"f.Controls.Count"_s), u"5"_s);  // refused controls were not added
    run(u"Application.DoCmd.Close 2, \"Form1\", 2\nApplication.DoCmd.Close 3, \"Report1\", 2"_s);
    EXPECT_EQ(dump(), before);
}

// A check box, option button or toggle button in an option group takes its
// value from the group: it has an OptionValue and neither a ControlSource nor
// a TabStop; outside a group the reverse. A report's controls have no tab
// order at all.
TEST_P(Design, AControlInAnOptionGroupHasAnOptionValueButNoSourceOrTabStop)
{
    build();
    run(u"Set f = Application.CreateForm()\nSet g = Application.CreateControl(f.Name, 107)\n"
        u"Set r = Application.CreateReport()\nSet rg = Application.CreateReportControl(r.Name, 107)\n"
        u"Set rc = Application.CreateReportControl(r.Name, 106, 0, rg.Name)"_s);
    for (int type : {105, 106, 122}) {
        SCOPED_TRACE(type);
        run(u"Set c = Application.CreateControl(f.Name, %1, 0, g.Name)\n"
            u"Set a = Application.CreateControl(f.Name, %1)"_s.arg(type));
        struct Case {
            const char16_t* statement;
            int error;
        };
        const Case cases[] = {
            {u"x = c.OptionValue", 0},   {u"c.OptionValue = 2", 0},        {u"x = c.ControlSource", 2455},
            {u"c.ControlSource = \"City\"", 2455}, {u"x = c.TabStop", 2455}, {u"c.TabStop = False", 2455},
            {u"x = c.TabIndex", 0},      {u"x = a.OptionValue", 2455},     {u"a.OptionValue = 2", 2455},
            {u"x = a.ControlSource", 0}, {u"a.ControlSource = \"City\"", 0}, {u"x = a.TabStop", 0},
            {u"x = g.ControlSource", 0}, {u"x = g.TabStop", 0},           {u"x = rc.OptionValue", 0},
            {u"x = rc.ControlSource", 2455}, {u"x = rc.TabStop", 2455},     {u"x = rc.TabIndex", 2455},
        };
        for (const Case& k : cases) {
            const QString statement = QString::fromUtf16(k.statement);
            EXPECT_EQ(error(statement), k.error) << statement.toStdString();
        }
        EXPECT_EQ(eval(u"c.OptionValue"_s), u"2"_s);
        EXPECT_EQ(eval(u"a.ControlSource"_s), u"City"_s);
    }
}

TEST_P(Design, RenamingOntoATakenNameIsCancelled)
{
    build();
    run(u"Set f = Application.CreateForm()\nApplication.DoCmd.Close 2, f.Name, 1"_s);  // Form2
    const QStringList before = dump();
    QStringList asked;
    {
        // The question's own default, No, keeps both forms.
        ui::ModalBroker::Scoped answer([&](const ui::ModalQuestion& q) {
            asked << q.text;
            return ui::ModalAnswer{q.defaultResult, {}, 0};
        });
        EXPECT_EQ(error(u"Application.DoCmd.Rename \"form2\", 2, \"Form1\""_s), 2501);
    }
    EXPECT_EQ(asked, QStringList{u"Do you want to replace the existing form 'form2'?"_s});
    EXPECT_EQ(dump(), before);
    run(u"Application.DoCmd.Rename \"Customers\", 2, \"Form1\""_s);
    EXPECT_EQ(error(u"Application.DoCmd.OpenForm \"Form1\", 1"_s), 2102);
    run(u"Application.DoCmd.OpenForm \"Customers\", 1"_s);
    EXPECT_EQ(eval(u"Application.Forms(0).Caption"_s), u"Customers"_s);
}

TEST_P(Design, AFormInFormViewRefusesDesignChanges)
{
    build();
    run(u"Application.DoCmd.OpenForm \"Form1\""_s);
    EXPECT_EQ(eval(u"Application.Forms(0).CurrentView"_s), u"1"_s);
    EXPECT_EQ(error(u"Application.Forms(0).Caption = \"x\""_s), 2136);
    EXPECT_EQ(error(u"Application.Forms(0).Controls(0).Name = \"x\""_s), 2136);
    EXPECT_EQ(eval(u"Application.Forms(0).Caption"_s), u"Customers"_s);
}

TEST_P(Design, ClosingWithTheQuestionAsksThroughTheBroker)
{
    build();
    QStringList asked;
    ui::ModalBroker::Scoped answer([&](const ui::ModalQuestion& q) {
        asked << q.text;
        return ui::ModalAnswer{asked.size() == 1 ? ui::vbCancel : ui::vbYes, {}, 0};
    });
    run(u"Application.DoCmd.OpenForm \"Form1\", 1\nApplication.Forms(0).Caption = \"Asked\""_s);
    EXPECT_EQ(error(u"Application.DoCmd.Close 2, \"Form1\""_s), 2501);  // cancelled: still open
    EXPECT_EQ(eval(u"Application.Forms.Count"_s), u"1"_s);
    run(u"Application.DoCmd.Close 2, \"Form1\""_s);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(dump().contains(u"Form/Form1:     Caption = \"Asked\""_s));
}

// A value holding a line break, set as a replacement sets it, is saved
// and the object opens in design again with the value as it was set.
TEST_P(Design, AValueWithALineBreakIsSavedAndReadBack)
{
    build();
    run(u"Application.DoCmd.OpenForm \"Form1\", 1\n"
        u"Set f = Application.Forms(0)\n"
        u"f.Caption = \"Line 1\" & Chr(13) & Chr(10) & \"Line 2\"\n"
        u"f.Controls(\"Text0\").ControlSource = \"=[A]\" & Chr(10) & \"& [B]\" & Chr(13)\n"
        u"Application.DoCmd.Close 2, \"Form1\", 1\n"
        u"Application.DoCmd.OpenForm \"Form1\", 1"_s);
    EXPECT_EQ(eval(u"Application.Forms(0).Caption = \"Line 1\" & Chr(13) & Chr(10) & \"Line 2\""_s), u"True"_s);
    EXPECT_EQ(eval(u"Application.Forms(0).Controls(\"Text0\").ControlSource = \"=[A]\" & Chr(10) & \"& [B]\" & Chr(13)"_s),
              u"True"_s);
    run(u"Application.DoCmd.Close 2, \"Form1\", 1"_s);
}

INSTANTIATE_TEST_SUITE_P(Versions, Design, ::testing::Values(9, 8),
                         [](const auto& info) { return u"Access%1"_s.arg(info.param).toStdString(); });

TEST(DesignText, ABrokenTextIsRefusedWhole)
{
    const QString good = u"Begin Form\r\n    Caption = \"A\"\r\nEnd\r\n"_s;
    EXPECT_EQ(DesignObject::fromText(good, u"F"_s, 9).text(), good);
    for (const QString& bad : {u"Begin Form\r\n    Caption = A\r\nEnd\r\n"_s, u"Begin Form\r\n    Nope = 1\r\n"_s,
                               u"Begin Form\r\n    Begin Control 5 \"x\"\r\n    End\r\nEnd\r\n"_s,
                               u"Begin Form\r\n    BorderStyle = 9\r\nEnd\r\n"_s, u"Begin Table\r\nEnd\r\n"_s,
                               u"Begin Form\r\nEnd\r\nEnd\r\n"_s}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(DesignObject::fromText(bad, u"F"_s, 9), com::Error);
    }
}

// Every string a property can hold is stored so that it reads back as it
// was written: line breaks of every kind, quotes, tabs, other control
// characters, text that looks like the stored form itself.
TEST(DesignText, EveryStringPropertyReadsBackAsWritten)
{
    const QStringList values{u"a\r\nb"_s, u"a\nb"_s, u"a\rb"_s, u"say \"hi\""_s, u"a\tb"_s, u"\r\n"_s,
                             u"end\r"_s, u"\"\r\n\""_s, u"x\" & Chr(13) & \"y"_s, u"\x01\x1f = \\"_s};
    const QList<int> controlTypes{100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                                  110, 111, 112, 113, 114, 118, 119, 122, 123, 124};
    QSet<QString> checked;
    for (const int major : {8, 9}) {
        for (const DesignObject::Kind kind : {DesignObject::Form, DesignObject::Report}) {
            DesignObject o(kind, u"F"_s, major);
            const Owner owner = ownerOf(o.kindName());
            if (kind == DesignObject::Report) o.addGroupLevel(u"City"_s, true, true);
            for (const int type : controlTypes) o.addControl(type, 0, QString());
            o.controls.back().conditions.emplace_back();
            // Where each value went: its values, kind, control type or section number.
            struct Site {
                PropertyValues* values;
                QString kind;
                int type;
            };
            std::vector<Site> sites{{&o.values, o.kindName(), 0},
                                    {&o.controls.back().conditions[0], u"FormatCondition"_s, 0}};
            for (GroupLevelData& g : o.groupLevels) sites.push_back({&g.values, u"GroupLevel"_s, 0});
            for (auto& [number, v] : o.sections) sites.push_back({&v, u"Section"_s, number});
            for (ControlData& c : o.controls) sites.push_back({&c.values, u"Control"_s, c.type});
            for (const QString& value : values) {
                SCOPED_TRACE(QString(value).toStdString());
                std::vector<QStringList> written(sites.size());
                for (size_t i = 0; i < sites.size(); ++i)
                    for (const PropertyDef* def : propertiesOf(sites[i].kind, major, sites[i].type, owner)) {
                        if (def->type != PropType::String || def->readOnly) continue;
                        DesignObject::write(*sites[i].values, *def, com::Variant(value));
                        written[i] << def->name;
                    }
                const QString text = o.text();
                const DesignObject back = DesignObject::fromText(text, u"F"_s, major);
                EXPECT_EQ(back.text(), text);
                std::vector<const PropertyValues*> read{&back.values, &back.controls.back().conditions[0]};
                for (const GroupLevelData& g : back.groupLevels) read.push_back(&g.values);
                for (const auto& [number, v] : back.sections) read.push_back(&v);
                for (const ControlData& c : back.controls) read.push_back(&c.values);
                ASSERT_EQ(read.size(), sites.size());
                for (size_t i = 0; i < sites.size(); ++i)
                    for (const QString& name : written[i]) {
                        const auto it = read[i]->find(name);
                        ASSERT_NE(it, read[i]->end()) << (sites[i].kind + u'.' + name).toStdString();
                        EXPECT_EQ(QString(it->second.bstrVal()), value) << (sites[i].kind + u'.' + name).toStdString();
                        checked.insert(sites[i].kind + u'.' + name);
                    }
            }
        }
    }
    for (const QString& name : {u"Form.Caption"_s, u"Form.Filter"_s, u"Form.OnOpen"_s, u"Report.Tag"_s,
                                u"Control.ControlSource"_s, u"Control.RowSource"_s, u"Control.OnClick"_s,
                                u"Section.OnFormat"_s, u"GroupLevel.ControlSource"_s})
        EXPECT_TRUE(checked.contains(name)) << name.toStdString();
}

// A module's text comes back byte for byte, whatever its line ends are.
TEST(DesignText, AModuleKeepsEveryByte)
{
    const QList<QByteArray> codes{"Sub A()\r\nEnd Sub\r", "Sub A()\r\nEnd Sub\r\n", "x\n", "x", "\r", "\r\n\r",
                                  "a\rb\r\n", "a\n\rb", "\"q\"\t\x01\xe9\r\n\r\r", "\n\n"};
    for (const QByteArray& code : codes) {
        SCOPED_TRACE(code.toHex().toStdString());
        DesignObject o(DesignObject::Form, u"F"_s, 9);
        o.hasModule = true;
        o.moduleCode = code;
        const QString text = o.text();
        EXPECT_EQ(DesignObject::fromText(text, u"F"_s, 9).moduleCode, code) << text.toStdString();
    }
}

// Texts stored before control characters were written as Chr(n) read as
// they always did.
TEST(DesignText, TextsOfTheEarlierWriterStillRead)
{
    const QString stored = u"Begin Form\r\n    Caption = \"tab\there, lone\nLF, \"\"quoted\"\"\"\r\n"
                           u"    Tag = \"C:\\Chr(13)\"\r\n    Begin Module\r\n        Line = \"Sub A()\"\r\n"
                           u"        LineLF = \"End Sub\"\r\n    End\r\nEnd\r\n"_s;
    const DesignObject o = DesignObject::fromText(stored, u"F"_s, 9);
    EXPECT_EQ(QString(o.values.at(u"Caption"_s).bstrVal()), u"tab\there, lone\nLF, \"quoted\""_s);
    EXPECT_EQ(QString(o.values.at(u"Tag"_s).bstrVal()), u"C:\\Chr(13)"_s);
    EXPECT_EQ(o.moduleCode, QByteArray("Sub A()\r\nEnd Sub\n"));
    // An inner quote that was never doubled reads as the earlier reader read it.
    const DesignObject lenient = DesignObject::fromText(u"Begin Form\r\n    Tag = \"a\"b\"\r\nEnd\r\n"_s, u"F"_s, 9);
    EXPECT_EQ(QString(lenient.values.at(u"Tag"_s).bstrVal()), u"a\"b"_s);
}

// What the driver's form and report wrappers rely on: header and footer
// sections toggled on the object open last, a form opened hidden, a
// report's own visibility, the controls inside a container and a custom
// control's object.
TEST_P(Design, SectionsWindowsContainersAndCustomControls)
{
    for (const QString& line :
         {u"Set f = Application.CreateForm()"_s, u"Application.RunCommand 36"_s, u"Application.RunCommand 35"_s,
          u"Set g = Application.CreateControl(f.Name, 107)"_s, u"Set o = Application.CreateControl(f.Name, 105, 0, g.Name)"_s,
          u"Set t = Application.CreateControl(f.Name, 123)"_s,
          u"Set b = Application.CreateControl(f.Name, 104, 0, f.Controls(t.Name).Controls(0).Name)"_s,
          u"Set ocx = Application.CreateControl(f.Name, 119)"_s, u"ocx.Class = \"MSCAL.Calendar.7\""_s,
          u"Set h = Application.CreateControl(f.Name, 109, 1)"_s})
        ASSERT_EQ(error(line), 0) << line.toStdString();
    for (int n = 0; n <= 4; ++n) EXPECT_EQ(error(u"x = f.Section(%1).Name"_s.arg(n)), 0) << n;
    EXPECT_EQ(eval(u"g.Controls.Count"_s), u"1"_s);
    EXPECT_EQ(eval(u"o.Parent.Controls(0).Name"_s), eval(u"o.Name"_s));
    EXPECT_EQ(eval(u"t.Controls.Count"_s), u"2"_s);  // its two pages
    EXPECT_EQ(eval(u"b.Parent.Controls.Count"_s), u"1"_s);  // the page holds the button
    EXPECT_EQ(eval(u"ocx.Object.Class"_s), u"MSCAL.Calendar.7"_s);
    EXPECT_EQ(error(u"Set y = h.Controls"_s), 438);
    // Toggled off, the header and footer go with their controls.
    run(u"Application.RunCommand 36"_s);
    EXPECT_EQ(error(u"x = f.Section(1).Name"_s), 2462);
    EXPECT_EQ(error(u"x = h.Name"_s), 2467);
    run(u"Application.DoCmd.Close 2, f.Name, 1\n"
        u"Application.DoCmd.OpenForm \"Form1\", 1, , , , 1\n"
        u"Set r = Application.CreateReport()"_s);
    const auto visible = [&](const QString& cls) {
        for (ui::HWND w = ui::GetWindow(ui::HWND(state->mdiClient), ui::GW_CHILD); w; w = ui::GetWindow(w, ui::GW_HWNDNEXT))
            if (ui::GetClassName(w) == cls) return (uint32_t(ui::GetWindowLong(w, ui::GWL_STYLE)) & ui::WS_VISIBLE) != 0;
        return false;
    };
    EXPECT_FALSE(visible(u"OForm"_s));
    EXPECT_TRUE(visible(u"OReport"_s));
    EXPECT_EQ(eval(u"r.Visible"_s), u"True"_s);
    run(u"r.Visible = False"_s);
    EXPECT_EQ(eval(u"r.Visible"_s), u"False"_s);
    EXPECT_FALSE(visible(u"OReport"_s));
}

}  // namespace
