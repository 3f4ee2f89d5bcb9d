// The procedures of code modules opened in an Access started through the
// stand-in: the split into items, the texts read and written, the refusals
// and their roll-back, renames, duplicates and the end of the instance.

#include "AcTestSupport.h"

#include <data/Procedures.h>

#include <os/Process.h>
#include <support/GlobalUtility.h>

using namespace actest;
using namespace kxac90;

namespace {

class ProceduresTest : public AcTest {
protected:
    void SetUp() override
    {
        file = database(u"Code.mdb"_s);
        const auto utility = com::make<zkcom::GlobalUtility>();
        const QString commandLine = u'"' + Utility::Access9EXEPath() + u"\" "_s + os::QuoteArgument(file);
        app = utility->CreateProcess(commandLine, file, QString(), QString(), 16, true, 10000);
        ASSERT_TRUE(app);
    }
    // A standard module made from `lines` (joined by CR LF) and opened.
    com::ComPtr<com::IDispatch> openModule(const QString& name, const QStringList& lines)
    {
        const QString text = path(name + u".bas"_s);
        QFile f(text);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join(u"\r\n"_s).toLatin1());
        f.close();
        com::call(app.get(), u"LoadFromText"_s, Variant::i2(5), name, text);
        com::call(obj(com::getProperty(app.get(), u"DoCmd"_s)).get(), u"OpenModule"_s, name);
        return obj(com::getProperty(obj(com::getProperty(app.get(), u"Modules"_s)).get(), u"Item"_s, name));
    }
    com::ComPtr<Procedures> split(com::IDispatch* module)
    {
        auto p = com::make<Procedures>();
        p->Initialize(module);
        return p;
    }
    static QString all(com::IDispatch* module)
    {
        const int32_t n = vb::CLng(com::getProperty(module, u"CountOfLines"_s));
        return n == 0 ? QString() : vb::CStr(com::getProperty(module, u"Lines"_s, 1, n));
    }
    static QStringList names(_Procedures& p)
    {
        QStringList out;
        for (int32_t i = 0; i < p.Count(); ++i) out << p.Item(Variant::i4(i))->Name();
        return out;
    }

    QString file;
    com::ComPtr<com::IDispatch> app;
};

const QStringList kTwo = {u"Option Compare Database"_s, u"Dim X As Long"_s, u""_s,     u"Sub A()"_s,
                          u"    X = 1"_s,               u"End Sub"_s,       u""_s,     u"Function B()"_s,
                          u"    B = X"_s,               u"End Function"_s};

TEST_F(ProceduresTest, AModuleSplitsIntoItsDeclarationsAndProcedures)
{
    struct Case {
        const char* what;
        QStringList lines;
        QStringList items;
    };
    const Case cases[] = {
        {"an empty module", {}, {u"<declarations>"_s}},
        {"declarations and two procedures", kTwo, {u"<declarations>"_s, u"A"_s, u"B"_s}},
        {"a property's Get and Let",
         {u"Property Get Size()"_s, u"End Property"_s, u"Property Let Size(v)"_s, u"End Property"_s},
         {u"<declarations>"_s, u"Size.Get"_s, u"Size.Let"_s}},
        {"a Set of a property", {u"Property Set Obj(v)"_s, u"End Property"_s}, {u"<declarations>"_s, u"Obj.Set"_s}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto m = openModule(u"M"_s + QString::number(++n), c.lines);
        const auto p = split(m.get());
        EXPECT_EQ(names(*p), c.items);
        p->TearDown();
    }
}

TEST_F(ProceduresTest, ItemsAreFoundByKeyWithoutCaseOrByPositionAndOthersAreNone)
{
    const auto p = split(openModule(u"Two"_s, kTwo).get());
    EXPECT_EQ(p->Item(Variant(u"a"_s))->Name(), u"A"_s);
    EXPECT_EQ(p->Item(Variant::i2(2))->Name(), u"B"_s);
    EXPECT_EQ(p->Item(Variant(2.0))->Name(), u"B"_s);
    EXPECT_FALSE(p->Item(Variant::i4(5)));
    EXPECT_FALSE(p->Item(Variant::i4(-1)));
    EXPECT_FALSE(p->Item(Variant(u"Missing"_s)));
    EXPECT_FALSE(p->NewEnum());
    // Late-bound, as the scanner walks it.
    EXPECT_EQ(vb::CLng(com::getProperty(p.get(), u"Count"_s)), 3);
    const auto item = obj(com::call(p.get(), u"Item"_s, Variant::i4(1)));
    EXPECT_EQ(vb::CStr(com::getProperty(item.get(), u"Text"_s)), u"Sub A()\r\n    X = 1\r\nEnd Sub"_s);
    p->TearDown();
    EXPECT_EQ(numberOf([&] { p->Count(); }), 91);
    p->TearDown();  // again: nothing
}

TEST_F(ProceduresTest, TextsStartAtTheFirstNonBlankLine)
{
    struct Case {
        const char* what;
        QStringList lines;
        QString item;
        QString text;
    };
    const Case cases[] = {
        {"two blank lines and a comment above",
         {u"Option Explicit"_s, u""_s, u"  "_s, u"' says hello"_s, u"Sub Hello()"_s, u"End Sub"_s, u""_s, u""_s},
         u"Hello"_s,
         u"' says hello\r\nSub Hello()\r\nEnd Sub\r\n"_s},
        {"declarations", kTwo, u"<declarations>"_s, u"Option Compare Database\r\nDim X As Long"_s},
        {"blank declarations", {u""_s, u""_s, u"Sub A()"_s, u"End Sub"_s}, u"<declarations>"_s, QString()},
        {"an empty module's declarations", {}, u"<declarations>"_s, QString()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = split(openModule(u"T"_s + QString::number(++n), c.lines).get());
        EXPECT_EQ(p->Item(Variant(c.item))->Text(), c.text);
        p->TearDown();
    }
}

TEST_F(ProceduresTest, WritingTextsBackUnchangedLeavesTheModuleAsItWas)
{
    const QStringList lines = {u"Option Explicit"_s, u""_s, u""_s, u"Sub A()"_s, u"End Sub"_s,
                               u""_s,               u"' B"_s, u"Sub B()"_s, u"End Sub"_s};
    const auto m = openModule(u"Same"_s, lines);
    const QString before = all(m.get());
    const auto p = split(m.get());
    for (int32_t i = 0; i < p->Count(); ++i) {
        const auto item = p->Item(Variant::i4(i));
        SCOPED_TRACE(item->Name().toStdString());
        item->putText(item->Text());
        EXPECT_EQ(all(m.get()), before);
    }
    // A changed text comes back with its undo, byte for byte.
    const auto b = p->Item(Variant(u"B"_s));
    const QString old = b->Text();
    b->putText(u"' B\r\nSub B()\r\n    Debug.Print 1\r\nEnd Sub"_s);
    EXPECT_EQ(vb::CLng(com::getProperty(m.get(), u"CountOfLines"_s)), 10);
    b->putText(old);
    EXPECT_EQ(all(m.get()), before);
    p->TearDown();
}

TEST_F(ProceduresTest, RefusedTextsLeaveTheModuleExactlyAsItWas)
{
    const QString tooLong(1023, u'x');
    const QString longest(1023, u'x');
    struct Case {
        const char* what;
        QString item;
        QString text;
        QString message;  // empty: accepted
    };
    const QString count = u"This replacement would have changed the total number of procedures in the module."
                          u" Perhaps you deleted the procedure heading, created an additional procedure heading, or"
                          u" used incorrect syntax in the procedure heading."_s;
    const Case cases[] = {
        {"a third line of 1024 characters", u"A"_s, u"Sub A()\r\n'\r\n'"_s + tooLong + u"\r\nEnd Sub"_s,
         u"Line 3 exceeds maximum length of 1023 characters."_s},
        {"a line of 1023 characters", u"A"_s, u"Sub A()\r\n'\r\n'"_s + longest.mid(1) + u"\r\nEnd Sub"_s, QString()},
        {"no heading", u"A"_s, u"    X = 1"_s, count},
        {"an added heading", u"A"_s, u"Sub A()\r\nEnd Sub\r\nSub D()\r\nEnd Sub"_s, count},
        {"an added procedure in the declarations", u"<declarations>"_s, u"Option Explicit\r\nSub E()\r\nEnd Sub"_s,
         count},
        {"a procedure left open", u"B"_s, u"Function B()\r\n    B = X"_s, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto m = openModule(u"Refused"_s, kTwo);
        const QString before = all(m.get());
        const auto p = split(m.get());
        QString description;
        const int number = numberOf([&] { p->Item(Variant(c.item))->putText(c.text); }, &description);
        if (c.message.isEmpty() && QByteArray(c.what) != "a procedure left open") {
            EXPECT_EQ(number, 0);
            EXPECT_EQ(p->Item(Variant(c.item))->Text(), c.text);
        } else if (c.message.isEmpty()) {
            // The module no longer reads as code: the host's error, lines back.
            EXPECT_NE(number, 0);
            EXPECT_NE(number, 35);
            EXPECT_EQ(all(m.get()), before);
        } else {
            EXPECT_EQ(number, -32767);
            EXPECT_EQ(description, c.message);
            EXPECT_EQ(all(m.get()), before);
            EXPECT_EQ(names(*p), (QStringList{u"<declarations>"_s, u"A"_s, u"B"_s}));
        }
        p->TearDown();
        com::call(obj(com::getProperty(app.get(), u"DoCmd"_s)).get(), u"Close"_s, Variant::i2(5), u"Refused"_s,
                  Variant::i2(2));
    }
}

TEST_F(ProceduresTest, ARenamedProcedureIsReKeyedAndACaseChangeIsNot)
{
    const auto m = openModule(u"Rename"_s, kTwo);
    const auto p = split(m.get());
    const auto a = p->Item(Variant(u"A"_s));
    a->putText(u"Sub C()\r\n    X = 1\r\nEnd Sub"_s);
    EXPECT_EQ(a->Name(), u"C"_s);
    EXPECT_EQ(p->Item(Variant(u"C"_s)).get(), a.get());
    EXPECT_FALSE(p->Item(Variant(u"A"_s)));
    // Only the case: no new key, the item keeps its name.
    const auto b = p->Item(Variant(u"B"_s));
    b->putText(u"Function b()\r\n    b = X\r\nEnd Function"_s);
    EXPECT_EQ(b->Name(), u"B"_s);
    EXPECT_EQ(b->Text(), u"Function b()\r\n    b = X\r\nEnd Function"_s);
    // Two procedures swapped for two others pass and keep the key.
    p->TearDown();
}

TEST_F(ProceduresTest, ASecondProcedureOfOneNameIsLoggedAndLeftOut)
{
    struct Case {
        const char* what;
        QStringList lines;
        QStringList items;
    };
    const Case cases[] = {
        {"the duplicate last", {u"Sub A()"_s, u"End Sub"_s, u"Sub A()"_s, u"End Sub"_s}, {u"<declarations>"_s, u"A"_s}},
        {"a procedure after it",
         {u"Sub A()"_s, u"End Sub"_s, u"Sub A()"_s, u"End Sub"_s, u"Sub B()"_s, u"End Sub"_s},
         {u"<declarations>"_s, u"A"_s, u"B"_s}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driverkit::ModuleState::current().resetProblemLog();
        quietLog();
        const QString name = u"Dup"_s + QString::number(++n);
        const auto p = split(openModule(name, c.lines).get());
        EXPECT_EQ(names(*p), c.items);
        EXPECT_EQ(loggedTasks(), QStringList{u"VerifyProcedureName('"_s + name + u".A')"_s});
        ASSERT_EQ(loggedDescriptions().size(), 1);
        EXPECT_TRUE(loggedDescriptions()[0].contains(u"module '"_s + name + u"' in project '"_s
                                                     + QFileInfo(file).absolutePath()))
            << loggedDescriptions()[0].toStdString();
        p->TearDown();
    }
}

TEST_F(ProceduresTest, ItemsMadeInsideAccessRefuseOnceItHasEnded)
{
    const auto m = openModule(u"Ends"_s, kTwo);
    const os::DWORD pid = os::runningHostInstances().front();
    com::ComPtr<Procedures> p;
    {
        os::HostInstanceScope scope(pid);
        p = split(m.get());
    }
    const auto a = p->Item(Variant(u"A"_s));
    EXPECT_EQ(a->Text(), u"Sub A()\r\n    X = 1\r\nEnd Sub"_s);
    os::findHostInstance(pid)->exit(0);
    EXPECT_EQ(numberOf([&] { p->Count(); }), 462);
    EXPECT_EQ(numberOf([&] { a->Text(); }), 462);
}

}  // namespace
