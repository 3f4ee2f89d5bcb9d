// Macros inside Access: the macro text read into lines and written back,
// its quoting, the lines' argument properties with their coded values,
// the refusals, and the write-back that keeps the document's description
// and source-control status also when Access refuses the text.

#include "CodeObjectsFixture.h"

#include <data/Macro.h>
#include <data/MacroArguments.h>

#include <QDir>

using namespace actest;
using namespace kxac90;

namespace {

// Access's Application with its text members scripted: SaveAsText may
// write a given text, LoadFromText may refuse; everything else is the
// real Application's.
class ScriptedApp : public com::Object, public com::IDispatch {
public:
    explicit ScriptedApp(com::ComPtr<com::IDispatch> real) : m_real(std::move(real)) {}

    std::optional<QByteArray> savedText;  // what SaveAsText writes
    bool refuseLoad = false;
    QByteArray loaded;  // the last text given to LoadFromText

    com::HRESULT GetTypeInfoCount(uint32_t* count) override { return m_real->GetTypeInfoCount(count); }
    com::HRESULT GetTypeInfo(uint32_t i, com::LCID lcid, com::ITypeInfo** info) override
    {
        return m_real->GetTypeInfo(i, lcid, info);
    }
    com::HRESULT GetIDsOfNames(const com::IID& iid, const QString* names, uint32_t count, com::LCID lcid,
                               com::DISPID* ids) override
    {
        const com::HRESULT h = m_real->GetIDsOfNames(iid, names, count, lcid, ids);
        if (count >= 1 && names[0].compare(u"SaveAsText"_s, Qt::CaseInsensitive) == 0) m_save = ids[0];
        if (count >= 1 && names[0].compare(u"LoadFromText"_s, Qt::CaseInsensitive) == 0) m_load = ids[0];
        return h;
    }
    com::HRESULT Invoke(com::DISPID id, const com::IID& iid, com::LCID lcid, uint16_t flags, com::DISPPARAMS* params,
                        com::Variant* result, com::EXCEPINFO* info, uint32_t* argErr) override
    {
        const auto fileArg = [&] { return vb::CStr(params->rgvarg[0].deref()); };
        if (id == m_save && savedText) {
            QFile f(fileArg());
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(*savedText);
            return com::S_OK;
        }
        if (id == m_load) {
            QFile f(fileArg());
            if (f.open(QIODevice::ReadOnly)) loaded = f.readAll();
            if (refuseLoad) {
                try {
                    throw com::vbError(2128);
                } catch (...) {
                    return com::reportCurrentException(info);
                }
            }
        }
        return m_real->Invoke(id, iid, lcid, flags, params, result, info, argErr);
    }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == com::IDispatch::iid()) return static_cast<com::IDispatch*>(this);
        return Object::queryInterface(iid);
    }

private:
    com::ComPtr<com::IDispatch> m_real;
    com::DISPID m_save = -1;
    com::DISPID m_load = -1;
};

const QByteArray kOrders = "Version =196611\r\n"
                           "ColumnsShown =0\r\n"
                           "Begin\r\n"
                           "    MacroName =\"Open\"\r\n"
                           "    Action =\"OpenForm\"\r\n"
                           "    Comment =\"Shows the Customer form\"\r\n"
                           "    Argument =\"Customers\"\r\n"
                           "    Argument =\"0\"\r\n"
                           "    Argument =\"\"\r\n"
                           "    Argument =\"[Customer] = 1\"\r\n"
                           "    Argument =\"1\"\r\n"
                           "    Argument =\"0\"\r\n"
                           "End\r\n"
                           "Begin\r\n"
                           "    Condition =\"[Customer] Is Null\"\r\n"
                           "    Action =\"MsgBox\"\r\n"
                           "    Argument =\"No customer\"\r\n"
                           "    Argument =\"-1\"\r\n"
                           "    Argument =\"0\"\r\n"
                           "    Argument =\"\"\r\n"
                           "End\r\n"
                           "Begin\r\n"
                           "    Action =\"Close\"\r\n"
                           "    Argument =\"2\"\r\n"
                           "    Argument =\"Customers\"\r\n"
                           "    Argument =\"-1\"\r\n"
                           "End\r\n"
                           "Begin\r\n"
                           "    Action =\"RunCommand\"\r\n"
                           "    Argument =\"1\"\r\n"
                           "End\r\n";

class Macros : public CodeObjects {
protected:
    void SetUp() override
    {
        CodeObjects::SetUp();
        loadMacro(u"Orders"_s, kOrders);
    }
    void loadMacro(const QString& name, const QByteArray& text)
    {
        com::call(app.get(), u"LoadFromText"_s, Variant::i2(4), name, textFile(name + u".txt"_s, text));
    }
    QByteArray savedText(const QString& name)
    {
        const QString out = path(u"saved.txt"_s);
        com::call(app.get(), u"SaveAsText"_s, Variant::i2(4), name, out);
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    com::ComPtr<MacroLine> line(Macro& m, int32_t position)
    {
        const auto l = m.Lines()->Item(Variant::i4(position));
        return com::ComPtr<MacroLine>(static_cast<MacroLine*>(l.get()));
    }
    // The argument property `name` of a line, read or written late-bound as the scanner does.
    static QString arg(MacroLine& l, const QString& name) { return vb::CStr(com::getProperty(&l, name)); }
    static int putArg(MacroLine& l, const QString& name, const QString& value, QString* description = nullptr)
    {
        return numberOf([&] { com::putProperty(&l, name, value); }, description);
    }
};

TEST(MacroText, QuotingEscapesBackslashesQuotesAndControlCharactersAndRoundTrips)
{
    struct Case {
        QString text;
        QString quoted;
    };
    const Case cases[] = {
        {u"plain"_s, u"\"plain\""_s},
        {u"a\\b"_s, u"\"a\\\\b\""_s},
        {u"say \"hi\""_s, u"\"say \\\"hi\\\"\""_s},
        {u"one\r\ntwo"_s, u"\"one\\015\\012two\""_s},
        {u"tab\there"_s, u"\"tab\\011here\""_s},
        {QString(), u"\"\""_s},
        {u"Gr\u00FC\u00DFe \u20AC"_s, u"\"Gr\u00FC\u00DFe \u20AC\""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(MacroLine::Quote(c.text), c.quoted);
        EXPECT_EQ(MacroLine::Unquote(c.quoted), c.text);
    }
    // Reading: any other escaped character stands for itself.
    EXPECT_EQ(MacroLine::Unquote(u"\"\\x\\\"\""_s), u"x\""_s);
}

TEST(MacroText, TheArgumentTableGivesEachPropertyItsSlotForItsActionsOnly)
{
    const auto& rows = code::argumentProperties();
    ASSERT_EQ(rows.size(), 95u);
    int pairs = 0;
    for (size_t row = 0; row < rows.size(); ++row) {
        for (const auto& [action, slot] : rows[row].actions) {
            ++pairs;
            EXPECT_EQ(code::argumentSlot(int(row), action), slot) << rows[row].name.toStdString() << " " << action.toStdString();
            EXPECT_EQ(code::argumentSlot(int(row), action.toLower()), -1);
            if (rows[row].form == code::ArgumentForm::Coded) {
                EXPECT_NE(code::actionNumber(action), 0) << action.toStdString(); }
        }
        EXPECT_EQ(code::argumentSlot(int(row), u"Beep"_s), -1);
    }
    EXPECT_GT(pairs, 95);
    const auto dataMode = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.name == u"DataMode"_s; });
    ASSERT_NE(dataMode, rows.end());
    const int r = int(dataMode - rows.begin());
    EXPECT_EQ(code::argumentSlot(r, u"OpenForm"_s), 4);
    EXPECT_EQ(code::argumentSlot(r, u"OpenView"_s), 2);
    EXPECT_EQ(code::actionNumber(u"OpenStoredProcedure"_s), 62);
}

TEST_F(Macros, MacroLinesAreOrderedByAdditionAndFoundByKeyOrPosition)
{
    const auto m = inside<Macro>(u"Orders"_s);
    os::HostInstanceScope scope(pid);
    const auto lines = com::make<MacroLines>();
    lines->Initialize(m.get());
    EXPECT_EQ(lines->Count(), 0);
    std::vector<com::ComPtr<MacroLine>> made;
    for (const char16_t* key : {u"7", u"12", u"20"}) {
        made.push_back(com::make<MacroLine>());
        lines->Add(made.back().get(), QString::fromUtf16(key));
    }
    EXPECT_EQ(lines->Item(Variant::i4(1)).get(), made[0].get());
    EXPECT_EQ(lines->Item(Variant::i4(3)).get(), made[2].get());
    EXPECT_EQ(lines->Item(Variant(u"12"_s)).get(), made[1].get());
    EXPECT_EQ(numberOf([&] { lines->Item(Variant::i4(0)); }), 9);
    EXPECT_EQ(numberOf([&] { lines->Item(Variant::i4(4)); }), 9);
    EXPECT_EQ(numberOf([&] { lines->Item(Variant(u"99"_s)); }), 5);
    EXPECT_EQ(numberOf([&] { lines->Add(made[0].get(), u"7"_s); }), 457);
    EXPECT_EQ(lines->Count(), 3);
    EXPECT_FALSE(lines->NewEnum());
    lines->TearDown();
    EXPECT_EQ(numberOf([&] { lines->Count(); }), 91);
}

TEST_F(Macros, ReadingGivesTheLinesAndTheirArgumentsUnderTheirActionsNames)
{
    const auto m = inside<Macro>(u"Orders"_s);
    m->SetMode(kxdrv::kxModeRead);
    ASSERT_EQ(m->Lines()->Count(), 4);
    EXPECT_EQ(m->version(), u"196611"_s);
    const auto open = line(*m, 1);
    const auto box = line(*m, 2);
    const auto close = line(*m, 3);
    const auto command = line(*m, 4);
    EXPECT_EQ(open->Label(), u"Open"_s);
    EXPECT_EQ(open->Comment(), u"Shows the Customer form"_s);
    EXPECT_EQ(box->Condition(), u"[Customer] Is Null"_s);
    struct Case {
        MacroLine* line;
        const char16_t* property;
        QString value;  // read
        int number;
    };
    const Case cases[] = {
        {open.get(), u"FormName", u"Customers"_s, 0},
        {open.get(), u"WhereCondition", u"[Customer] = 1"_s, 0},
        {open.get(), u"View", u"Form"_s, 0},
        {open.get(), u"DataMode", u"Edit"_s, 0},
        {open.get(), u"WindowMode", u"Normal"_s, 0},
        {open.get(), u"ReportName", QString(), -32749},
        {box.get(), u"Message", u"No customer"_s, 0},
        {box.get(), u"Beep", u"Yes"_s, 0},
        {box.get(), u"TypeFlags", u"None"_s, 0},
        {box.get(), u"FormName", QString(), -32749},
        {close.get(), u"ObjectType", u"Form"_s, 0},
        {close.get(), u"ObjectName", u"Customers"_s, 0},
        {close.get(), u"Save", QString(), 0},
        {command.get(), u"Command", u"WindowUnhide"_s, 0},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.property);
        SCOPED_TRACE(name.toStdString());
        QString value;
        EXPECT_EQ(numberOf([&] { value = arg(*c.line, name); }), c.number);
        if (c.number == 0) { EXPECT_EQ(value, c.value); }
    }
    m->SetMode(kxdrv::kxModeIdle);
    // Back from reading: the lines and the value lists stay.
    EXPECT_EQ(m->Lines()->Count(), 4);
    EXPECT_FALSE(m->GetLocalizedString(0x00290007).isEmpty());
    m->Dispose();
}

TEST_F(Macros, ArgumentsAreWrittenInTheirFormsAndARefusedValueKeepsTheOldText)
{
    const auto m = inside<Macro>(u"Orders"_s);
    m->SetMode(kxdrv::kxModeRead);
    const auto open = line(*m, 1);
    const auto box = line(*m, 2);
    const auto close = line(*m, 3);
    const auto command = line(*m, 4);
    const QString notValid = u"'Bogus' is not a valid argument. Open the macro in design view to see the list of "
                             u"acceptable values."_s;
    struct Case {
        const char* what;
        MacroLine* line;
        const char16_t* property;
        int slot;
        QString written;
        QString stored;   // the slot afterwards
        int number;
        QString message;
    };
    const Case cases[] = {
        {"Yes/No No", box.get(), u"Beep", 1, u"No"_s, u"0"_s, 0, {}},
        {"Yes/No in other case", box.get(), u"Beep", 1, u"no"_s, u"no"_s, 0, {}},
        {"a list entry with its blank", open.get(), u"DataMode", 4, u"Read Only"_s, u"2"_s, 0, {}},
        {"a list entry in any case", open.get(), u"DataMode", 4, u"add"_s, u"0"_s, 0, {}},
        {"empty with a list", open.get(), u"DataMode", 4, QString(), u"-1"_s, 0, {}},
        {"an expression", open.get(), u"View", 1, u"=[Forms]![X]"_s, u"=[Forms]![X]"_s, 0, {}},
        {"not in the list", open.get(), u"View", 1, u"Bogus"_s, u"=[Forms]![X]"_s, -32767, notValid},
        {"an object type from its list", close.get(), u"ObjectType", 0, u"Report"_s, u"3"_s, 0, {}},
        {"a command by its constant", command.get(), u"Command", 0, u"WindowHide"_s, u"2"_s, 0, {}},
        {"a command no constant names", command.get(), u"Command", 0, u"Bogus"_s, u"2"_s, -32767, notValid},
        {"a text the code page holds", open.get(), u"FormName", 0, u"Kunden \u20AC"_s, u"Kunden \u20AC"_s, 0, {}},
        {"a text it cannot hold", open.get(), u"FormName", 0, u"Snow \u2603"_s, u"Kunden \u20AC"_s, 5, {}},
        {"a property the action lacks", box.get(), u"FormName", 0, u"x"_s, u"No customer"_s, -32749, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString description;
        EXPECT_EQ(putArg(*c.line, QString::fromUtf16(c.property), c.written, &description), c.number);
        if (!c.message.isEmpty()) { EXPECT_EQ(description, c.message); }
        EXPECT_EQ(c.line->arguments()[size_t(c.slot)], c.stored);
    }
    // Read back: the same forms.
    EXPECT_EQ(arg(*open, u"DataMode"_s), QString());
    EXPECT_EQ(arg(*close, u"ObjectType"_s), u"Report"_s);
    EXPECT_EQ(arg(*command, u"Command"_s), u"WindowHide"_s);
    // A stored text that is no number reads like 0.
    putArg(*open, u"FormName"_s, u"Customers"_s);
    EXPECT_EQ(numberOf([&] { open->putLabel(u"\u2603"_s); }), 5);
    EXPECT_EQ(open->Label(), u"Open"_s);
    m->SetMode(kxdrv::kxModeIdle);
    m->Dispose();
}

TEST_F(Macros, LeavingUpdateWritesTheMacroBackAlsoUnchanged)
{
    const QByteArray before = savedText(u"Orders"_s);
    const auto scripted = com::make<ScriptedApp>(app);
    dispatcher->app = com::ComPtr<com::IDispatch>(static_cast<com::IDispatch*>(scripted.get()));
    const auto m = inside<Macro>(u"Orders"_s);
    m->SetMode(kxdrv::kxModeRead);
    m->SetMode(kxdrv::kxModeIdle);
    EXPECT_TRUE(scripted->loaded.isEmpty());  // read only: nothing written
    m->SetMode(kxdrv::kxModeUpdate);
    m->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(scripted->loaded, before);
    EXPECT_EQ(savedText(u"Orders"_s), before);
    EXPECT_FALSE(m->Lines());

    // A change reaches Access with the next write-back: a comment with a line break too.
    m->SetMode(kxdrv::kxModeUpdate);
    line(*m, 1)->putComment(u"Shows the Client form\r\nfrom the menu"_s);
    putArg(*line(*m, 1), u"FormName"_s, u"Clients"_s);
    m->putShowLabel(true);
    m->SetMode(kxdrv::kxModeRead);
    EXPECT_TRUE(scripted->loaded.contains("Comment =\"Shows the Client form\\015\\012from the menu\""));
    EXPECT_TRUE(m->ShowLabel());
    EXPECT_EQ(line(*m, 1)->Comment(), u"Shows the Client form\r\nfrom the menu"_s);
    EXPECT_EQ(arg(*line(*m, 1), u"FormName"_s), u"Clients"_s);
    // A label changed while only reading never reaches Access.
    m->putShowCondition(true);
    m->SetMode(kxdrv::kxModeIdle);
    EXPECT_TRUE(savedText(u"Orders"_s).contains("ColumnsShown =1\r\n"));
    m->Dispose();
}

TEST_F(Macros, AMacroTextIsReadWithItsFreedomsAndStopsAtWhatItDoesNotKnow)
{
    const auto scripted = com::make<ScriptedApp>(app);
    dispatcher->app = com::ComPtr<com::IDispatch>(static_cast<com::IDispatch*>(scripted.get()));
    struct Case {
        const char* what;
        QByteArray text;
        int lines;         // -1: refused
        QString message;
    };
    QByteArray eleven = "Version =196611\r\nColumnsShown =0\r\nBegin\r\nAction =\"RunApp\"\r\n";
    for (int i = 0; i < 11; ++i) eleven += "Argument =\"x\"\r\n";
    eleven += "End\r\n";
    const Case cases[] = {
        {"a value split over two lines",
         "Version =196611\r\nColumnsShown =0\r\nBegin\r\n  Action = \"MsgBox\"\r\n  Argument =\"Dear \"\r\n\"Customer\"\r\nEnd\r\n",
         1, {}},
        {"header keys inside a block", "Begin\r\nVersion =1\r\nAction =\"Beep\"\r\nEnd\r\nColumnsShown =3\r\n", 1, {}},
        {"no lines", "Version =196611\r\nColumnsShown =0\r\n", 0, {}},
        {"a blank line", "Version =196611\r\n\r\nColumnsShown =0\r\n", -1, u"Unexpected value: "_s},
        {"an unknown key", "Version =196611\r\nColour =\"Red\"\r\n", -1, u"Unexpected value: Colour =\"Red\""_s},
        {"eleven arguments", eleven, -1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted->savedText = c.text;
        const auto m = inside<Macro>(u"Orders"_s);
        QString description;
        const int number = numberOf([&] { m->SetMode(kxdrv::kxModeRead); }, &description);
        if (c.lines >= 0) {
            ASSERT_EQ(number, 0) << description.toStdString();
            EXPECT_EQ(m->Lines()->Count(), c.lines);
        } else {
            EXPECT_NE(number, 0);
            EXPECT_EQ(m->mode(), kxdrv::kxModeIdle);
            if (!c.message.isEmpty()) { EXPECT_EQ(description, c.message); }
        }
        m->SetMode(kxdrv::kxModeIdle);
        m->Dispose();
    }
    scripted->savedText = "Version =1\r\nColumnsShown =0\r\nBegin\r\nAction =\"MsgBox\"\r\nArgument =\"Dear \"\r\n\"Customer\"\r\nEnd\r\n";
    const auto m = inside<Macro>(u"Orders"_s);
    m->SetMode(kxdrv::kxModeRead);
    EXPECT_EQ(arg(*line(*m, 1), u"Message"_s), u"Dear Customer"_s);
    m->SetMode(kxdrv::kxModeIdle);
    m->Dispose();
}

// Access and the driver divide a macro text into lines by one rule: a lone
// CR or LF is a character of its line, and blanks around it stay. A header
// value holding one reads in the driver and goes back to Access unchanged.
TEST_F(Macros, ALoneLineBreakInsideALineIsKeptByAccessAndTheDriverAlike)
{
    struct Case {
        const char* what;
        QByteArray header;
    };
    const Case cases[] = {
        {"a lone LF", "Version =1\n=2\r\n"},
        {"a lone CR", "Version =1\r=2\r\n"},
        {"a lone LF at the end", "Version =1\n\r\n"},
        {"a vertical tab", "Version =1\v\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadMacro(u"Odd"_s, c.header + "ColumnsShown =0\r\nBegin\r\n    Action =\"Beep\"\r\nEnd\r\n");
        const QByteArray before = savedText(u"Odd"_s);
        ASSERT_TRUE(before.startsWith(c.header)) << before.toStdString();
        const auto m = inside<Macro>(u"Odd"_s);
        QString description;
        ASSERT_EQ(numberOf([&] { m->SetMode(kxdrv::kxModeUpdate); }, &description), 0) << description.toStdString();
        EXPECT_EQ(m->Lines()->Count(), 1);
        m->SetMode(kxdrv::kxModeIdle);
        EXPECT_EQ(savedText(u"Odd"_s), before);
        m->Dispose();
    }
}

TEST_F(Macros, AFailedWriteBackPutsTheDescriptionAndStatusBackAndLeavesNoFile)
{
    QTemporaryDir temporary;
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    project->underScc = true;
    setProperty(currentDb().get(), u"SccPath"_s, 10, Variant(u"\\\\server\\scc"_s));
    setProperty(document(u"Scripts"_s, u"Orders"_s).get(), u"SccStatus"_s, 4, Variant::i4(3));
    setProperty(document(u"Scripts"_s, u"Orders"_s).get(), u"Description"_s, 10, Variant(u"Opens customers"_s));
    const auto scripted = com::make<ScriptedApp>(app);
    scripted->refuseLoad = true;
    dispatcher->app = com::ComPtr<com::IDispatch>(static_cast<com::IDispatch*>(scripted.get()));
    const auto m = inside<Macro>(u"Orders"_s);
    m->SetMode(kxdrv::kxModeUpdate);
    EXPECT_EQ(numberOf([&] { m->SetMode(kxdrv::kxModeIdle); }), 2128);
    EXPECT_EQ(m->mode(), kxdrv::kxModeIdle);
    EXPECT_EQ(vb::CLng(propertyValue(document(u"Scripts"_s, u"Orders"_s).get(), u"SccStatus"_s)), 3);
    EXPECT_EQ(vb::CStr(propertyValue(document(u"Scripts"_s, u"Orders"_s).get(), u"Description"_s)), u"Opens customers"_s);
    EXPECT_TRUE(QDir(temporary.path()).entryList(QDir::Files).isEmpty());
    qunsetenv("TMPDIR");
    m->Dispose();
}

// An Access project keeps a macro's description on its item in
// CurrentProject.AllMacros. Access replaces the macro with the changed
// text, and the write-back adds the description to the new item again.
TEST_F(Macros, InAnAccessProjectAChangedMacroIsWrittenBackWithItsDescription)
{
    com::call(app.get(), u"CloseCurrentDatabase"_s);
    com::call(app.get(), u"NewAccessProject"_s, path(u"Orders.adp"_s), u"PROVIDER=SQLOLEDB.1;DATA SOURCE=(local)"_s);
    loadMacro(u"Orders"_s, kOrders);
    const auto m = inside<Macro>(u"Orders"_s, kProjectTypeProject);
    m->putDescription(u"Opens customers"_s);
    m->SetMode(kxdrv::kxModeUpdate);
    line(*m, 1)->putComment(u"Shows the Client form"_s);
    QString description;
    ASSERT_EQ(numberOf([&] { m->SetMode(kxdrv::kxModeIdle); }, &description), 0) << description.toStdString();
    EXPECT_EQ(m->mode(), kxdrv::kxModeIdle);
    EXPECT_TRUE(savedText(u"Orders"_s).contains("    Comment =\"Shows the Client form\"\r\n"));
    EXPECT_EQ(m->Description(), u"Opens customers"_s);
    m->Dispose();
}

TEST_F(Macros, UpdateIsRefusedWithoutTheLockAndForAMacroAccessShows)
{
    struct Case {
        const char* what;
        bool locked;
        bool shown;
        QString message;
    };
    const Case cases[] = {
        {"no exclusive lock", false, false, u"Couldn't obtain exclusive access to the database."_s},
        {"shown in a window", true, true, u"Couldn't save changes safely because the macro was already open."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        project->locked = c.locked;
        const ui::HWND window = c.shown ? showWindow(u"OScript"_s, u"Orders : Macro"_s) : 0;
        const auto m = inside<Macro>(u"Orders"_s);
        m->SetMode(kxdrv::kxModeIdle);  // the mode it has: nothing
        QString description;
        EXPECT_EQ(numberOf([&] { m->SetMode(kxdrv::kxModeUpdate); }, &description), -32767);
        EXPECT_EQ(description, c.message);
        EXPECT_EQ(m->mode(), kxdrv::kxModeIdle);
        if (window) ui::DestroyWindow(window);
        m->Dispose();
    }
}

TEST_F(Macros, ARenameEndsInUpdateUnderTheNewName)
{
    const auto m = inside<Macro>(u"Orders"_s);
    m->SetMode(kxdrv::kxModeRead);
    m->putName(u"Clients"_s);
    EXPECT_EQ(m->Name(), u"Clients"_s);
    EXPECT_EQ(m->mode(), kxdrv::kxModeUpdate);
    EXPECT_EQ(m->Lines()->Count(), 4);
    const ui::HWND relationships = showWindow(u"OSysRel"_s, u"Relationships"_s);
    EXPECT_EQ(numberOf([&] { m->putName(u"Again"_s); }), -32767);
    EXPECT_EQ(m->Name(), u"Clients"_s);
    EXPECT_EQ(m->mode(), kxdrv::kxModeUpdate);
    ui::DestroyWindow(relationships);
    m->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(savedText(u"Clients"_s).size(), kOrders.size());
    m->Dispose();
}

}  // namespace
