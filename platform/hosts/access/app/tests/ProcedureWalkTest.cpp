// A code module as the add-in's procedure list walks and rewrites it, in
// both versions, through the module's members only: the split by
// ProcOfLine/ProcCountLines from the end of the declarations, the ranges a
// procedure's text is read from, and the delete-and-insert with which a new
// text (or the old one, on roll-back) is written.

#include "AppFixture.h"

#include "com/LateBound.h"

#include <QFile>

using namespace acctest;
using com::Variant;

namespace {

constexpr const char* kNoSuchProcedure = "kxac90_d87dcbs87oasbo87foa";

class ProcedureWalk : public AppFixture {
protected:
    // Loads `lines` (CR LF each) as a standard module and opens it.
    void load(const QStringList& lines)
    {
        const QString path = folder.path(u"walk.bas"_s);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& l : lines) f.write(l.toLatin1() + "\r\n");
        f.close();
        com::call(application.get(), u"LoadFromText"_s, Variant::i2(5), u"Walk"_s, path);
        com::call(doCmd(), u"OpenModule"_s, u"Walk"_s);
        module = com::getProperty(com::getProperty(application.get(), u"Modules"_s).dispatchVal(), u"Item"_s, u"Walk"_s);
    }
    com::IDispatch* doCmd() { m_doCmd = com::getProperty(application.get(), u"DoCmd"_s); return m_doCmd.dispatchVal(); }
    com::IDispatch* m() const { return module.dispatchVal(); }

    int count(const char* member) const { return com::getProperty(m(), QString::fromLatin1(member)).i4Val(); }
    // ProcOfLine: the name and kind ("B/0").
    QString procOfLine(int line) const
    {
        Variant kind = Variant::i4(0);
        const QString name = com::getProperty(m(), u"ProcOfLine"_s, Variant::i4(line), Variant::byRef(&kind)).bstrVal();
        return name + u'/' + QString::number(kind.i4Val());
    }
    int procStart(const QString& name, int kind) const
    {
        return com::getProperty(m(), u"ProcStartLine"_s, name, Variant::i4(kind)).i4Val();
    }
    int procCount(const QString& name, int kind) const
    {
        return com::getProperty(m(), u"ProcCountLines"_s, name, Variant::i4(kind)).i4Val();
    }
    QString lines(int start, int n) const
    {
        return com::getProperty(m(), u"Lines"_s, Variant::i4(start), Variant::i4(n)).bstrVal();
    }
    // The split: from the first line after the declarations, one procedure
    // at a time by its line count; a repeated name and kind skips to the
    // first line of another name.
    QStringList walk() const
    {
        QStringList items{u"<declarations>"_s};
        const int last = count("CountOfLines");
        int line = count("CountOfDeclarationLines") + 1;
        while (line <= last) {
            const QString item = procOfLine(line);
            if (!items.contains(item)) {
                items << item;
                line += procCount(item.section(u'/', 0, 0), item.section(u'/', 1).toInt());
                continue;
            }
            const QString name = item.section(u'/', 0, 0);
            while (line < count("CountOfLines") && procOfLine(line).section(u'/', 0, 0) == name) ++line;
            if (procOfLine(line).section(u'/', 0, 0) == name) break;
        }
        return items;
    }
    // A procedure's text written as the add-in writes it: its range deleted,
    // the new text inserted behind one empty line.
    void replace(int start, int n, const QString& text)
    {
        com::call(m(), u"DeleteLines"_s, Variant::i4(start), Variant::i4(n));
        com::call(m(), u"InsertLines"_s, Variant::i4(start), u"\r\n"_s + text);
    }

    Variant module;

private:
    Variant m_doCmd;
};

const QStringList kTwoProcedures{u"Option Explicit"_s, u"Dim x"_s,      QString(), u"Sub A()"_s,
                                 u"End Sub"_s,         QString(),       QString(), u"' comment of B"_s,
                                 u"Sub B()"_s,         u"  x = 1"_s,    u"End Sub"_s};

TEST_P(ProcedureWalk, AnEmptyModuleHasOnlyItsDeclarations)
{
    load({});
    EXPECT_EQ(count("CountOfLines"), 0);
    EXPECT_EQ(count("CountOfDeclarationLines"), 0);
    EXPECT_EQ(walk(), QStringList{u"<declarations>"_s});
    // The module test of a rewritten text: an unknown name is 35, nothing else.
    EXPECT_EQ(errorOf([&] { procCount(QString::fromLatin1(kNoSuchProcedure), 0); }), 35);
}

TEST_P(ProcedureWalk, AProcedureStartsRightAfterThePreviousOne)
{
    load(kTwoProcedures);
    EXPECT_EQ(walk(), (QStringList{u"<declarations>"_s, u"A/0"_s, u"B/0"_s}));
    const int declarations = count("CountOfDeclarationLines");
    EXPECT_EQ(procStart(u"A"_s, 0), declarations + 1);
    EXPECT_EQ(procStart(u"A"_s, 0) + procCount(u"A"_s, 0), 6);
    // The blank lines and the comment above B's heading are B's.
    EXPECT_EQ(procStart(u"b"_s, 0), 6);
    EXPECT_EQ(procCount(u"B"_s, 0), 6);
    EXPECT_EQ(procOfLine(7), u"B/0"_s);
    EXPECT_EQ(lines(6, 6), kTwoProcedures.mid(5).join(u"\r\n"_s));
    EXPECT_EQ(lines(1, declarations), kTwoProcedures.mid(0, declarations).join(u"\r\n"_s));
    EXPECT_EQ(errorOf([&] { procStart(u"C"_s, 0); }), 35);
}

TEST_P(ProcedureWalk, PropertyProceduresAreTwoItemsByKind)
{
    load({u"Private m As Long"_s, u"Property Get Size()"_s, u"  Size = m"_s, u"End Property"_s,
          u"Property Let Size(v)"_s, u"  m = v"_s, u"End Property"_s});
    EXPECT_EQ(walk(), (QStringList{u"<declarations>"_s, u"Size/3"_s, u"Size/1"_s}));
    EXPECT_EQ(procStart(u"Size"_s, 3), 2);
    EXPECT_EQ(procStart(u"Size"_s, 1), 5);
    EXPECT_EQ(errorOf([&] { procStart(u"Size"_s, 2); }), 35);
    EXPECT_EQ(errorOf([&] { procStart(u"Size"_s, 0); }), 35);
}

TEST_P(ProcedureWalk, ARepeatedProcedureIsWalkedPastToTheEnd)
{
    for (const bool lastInModule : {true, false}) {
        SCOPED_TRACE(lastInModule);
        QStringList text{u"Sub A()"_s, u"End Sub"_s, u"Sub A()"_s, u"  Beep"_s, u"End Sub"_s};
        if (!lastInModule) text << u"Sub Z()"_s << u"End Sub"_s;
        load(text);
        EXPECT_EQ(procOfLine(4), u"A/0"_s);
        EXPECT_EQ(walk(), lastInModule ? (QStringList{u"<declarations>"_s, u"A/0"_s})
                                       : (QStringList{u"<declarations>"_s, u"A/0"_s, u"Z/0"_s}));
        com::call(doCmd(), u"Close"_s, Variant::i2(5), u"Walk"_s, Variant::i2(2));
    }
}

TEST_P(ProcedureWalk, ATextWrittenBackSitsBehindOneEmptyLine)
{
    load(kTwoProcedures);
    // B's text as read: its range without the blank lines in front.
    const int start = procStart(u"B"_s, 0);
    const int n = procCount(u"B"_s, 0);
    const QString text = lines(start + 2, n - 2);
    replace(start, n, text);
    EXPECT_EQ(lines(start, count("CountOfLines") - start + 1), u"\r\n"_s + text);
    EXPECT_EQ(walk(), (QStringList{u"<declarations>"_s, u"A/0"_s, u"B/0"_s}));

    // A renaming text: B is gone, C begins where B began.
    replace(procStart(u"B"_s, 0), procCount(u"B"_s, 0), u"Sub C()\r\n  x = 2\r\nEnd Sub"_s);
    EXPECT_EQ(walk(), (QStringList{u"<declarations>"_s, u"A/0"_s, u"C/0"_s}));
    EXPECT_EQ(procStart(u"C"_s, 0), start);
    EXPECT_EQ(errorOf([&] { procStart(u"B"_s, 0); }), 35);

    // The roll-back of a refused text: the inserted lines removed, the saved
    // range put back behind one more empty line.
    const int before = count("CountOfLines");
    const QString saved = lines(start, procCount(u"C"_s, 0));
    com::call(m(), u"DeleteLines"_s, Variant::i4(start), Variant::i4(procCount(u"C"_s, 0)));
    const int afterDelete = count("CountOfLines");
    com::call(m(), u"InsertLines"_s, Variant::i4(start), u"\r\nSub D()\r\nEnd Sub\r\nSub E()\r\nEnd Sub"_s);
    EXPECT_EQ(walk(), (QStringList{u"<declarations>"_s, u"A/0"_s, u"D/0"_s, u"E/0"_s}));
    com::call(m(), u"DeleteLines"_s, Variant::i4(start), Variant::i4(count("CountOfLines") - afterDelete));
    com::call(m(), u"InsertLines"_s, Variant::i4(start), u"\r\n"_s + saved);
    EXPECT_EQ(count("CountOfLines"), before + 1);
    EXPECT_EQ(lines(start + 1, count("CountOfLines") - start), saved);
    EXPECT_EQ(walk(), (QStringList{u"<declarations>"_s, u"A/0"_s, u"C/0"_s}));

    // The declarations written back unchanged: the module begins with one empty line.
    const int declarations = count("CountOfDeclarationLines");
    const QString declarationText = lines(1, declarations);
    replace(1, declarations, declarationText);
    EXPECT_EQ(lines(1, declarations + 1), u"\r\n"_s + declarationText);
}

INSTANTIATE_TEST_SUITE_P(Versions, ProcedureWalk, ::testing::Values(9, 8),
                         [](const auto& info) { return u"Access%1"_s.arg(info.param).toStdString(); });

}  // namespace
