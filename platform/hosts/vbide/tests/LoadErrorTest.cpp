#include "VbTestSupport.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace vbide;
using namespace vbtest;

namespace {

// Every file's bytes and time, to show that a failed load wrote nothing.
std::map<QString, std::pair<QByteArray, QDateTime>> snapshot(const Sandbox& box)
{
    std::map<QString, std::pair<QByteArray, QDateTime>> out;
    QDirIterator it(box.path(u"vb6"_s), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        QFile file(f);
        file.open(QIODevice::ReadOnly);
        out[f] = {file.readAll(), QFileInfo(f).lastModified()};
    }
    return out;
}

}  // namespace

TEST(LoadErrors, EachNamesTheFileAndLineAndWritesNothing)
{
    struct Case {
        const char* what;
        QString file;  // the fixture file changed ("" none)
        QByteArray bytes;
        QString expected;  // relative to vb6/, with %1 the folder
        int exitCode;
    } cases[] = {
        {"missing component", u"Project1.vbp"_s, "Type=Exe\r\nForm=Gone.frm\r\n", u"%1/Project1.vbp(2): File not found: 'Gone.frm'"_s, 2},
        {"folder as component", u"Project1.vbp"_s, "Module=M; ..\r\n", u"%1/Project1.vbp(1): File not found: '..'"_s, 2},
        {"ambiguous case", u"Project1.vbp"_s, "Module=M; module1.BAS\r\n", u""_s, 0},
        {"duplicate component", u"Project1.vbp"_s, "Module=M; Module1.bas\r\nModule=M; ../vb6/Module1.bas\r\n",
         u"%1/Project1.vbp(2): duplicate name 'Module1'"_s, 13},
        {"bad form line", u"MDIForm1.frm"_s, "VERSION 5.00\r\nBegin VB.MDIForm MDIForm1\r\n   Caption\r\nEnd\r\nAttribute VB_Name = \"MDIForm1\"\r\n",
         u"%1/MDIForm1.frm(3): line without \"=\""_s, 13},
        {"missing VB_Name", u"Class1.cls"_s, "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1\r\nEND\r\nOption Explicit\r\n",
         u"%1/Class1.cls(5): missing VB_Name"_s, 13},
    };
    for (const Case& c : cases) {
        Sandbox box;
        if (QByteArrayView(c.what) == "ambiguous case") {
            box.write(u"vb6/MODULE1.bas"_s, box.bytes(u"vb6/Module1.bas"_s));
            box.write(u"vb6/Project1.vbp"_s, c.bytes);
            try {
                loadIde(box.path(u"vb6/Project1.vbp"_s));
                ADD_FAILURE() << c.what;
            } catch (const LoadError& e) {
                EXPECT_EQ(e.text(), u"%1/Project1.vbp(1): File not found: 'module1.BAS'"_s.arg(box.path(u"vb6"_s))) << c.what;
            }
            continue;
        }
        box.write(u"vb6/"_s + c.file, c.bytes);
        const auto before = snapshot(box);
        try {
            loadIde(box.path(u"vb6/Project1.vbp"_s));
            ADD_FAILURE() << c.what;
        } catch (const LoadError& e) {
            EXPECT_EQ(e.text(), c.expected.arg(box.path(u"vb6"_s))) << c.what << ": " << qPrintable(e.text());
            EXPECT_EQ(e.exitCode, c.exitCode) << c.what;
        }
        EXPECT_EQ(snapshot(box), before) << c.what;
    }
}

// A side-file offset outside the file refuses that designer alone, naming
// file, line and property; a record its layout does not fit is kept as it
// is. Neither writes anything.
TEST(LoadErrors, ASideFileOffsetOutsideRefusesTheDesignerAlone)
{
    struct Case {
        const char* what;
        QString file;
        QByteArray bytes;
        QString expected;  // the designer's load error; "" loads
    } cases[] = {
        {"offset beyond the side file", u"UserControl1.ctl"_s,
         "VERSION 5.00\r\nBegin VB.UserControl UserControl1\r\n   Picture = \"UserControl1.ctx\":0100\r\nEnd\r\n"
         "Attribute VB_Name = \"UserControl1\"\r\n",
         u"UserControl1.ctl line 3: Picture = \"UserControl1.ctx\":0100 lies outside UserControl1.ctx (%1 bytes)"_s},
        {"record longer than the side file", u"UserControl1.ctx"_s, QByteArray("\xff\0\0\0lt\0\0\0\0\0\0", 12), QString()},
    };
    for (const Case& c : cases) {
        Sandbox box;
        box.write(u"vb6/"_s + c.file, c.bytes);
        const auto before = snapshot(box);
        const auto state = loadIde(box.path(u"vb6/Project1.vbp"_s));
        const Component* uc = state->projects.front()->find(u"UserControl1"_s);
        ASSERT_TRUE(uc) << c.what;
        const QString expected = c.expected.isEmpty() ? QString() : c.expected.arg(box.bytes(u"vb6/UserControl1.ctx"_s).size());
        EXPECT_EQ(uc->loadError, expected) << c.what;
        EXPECT_EQ(snapshot(box), before) << c.what;
    }
}

TEST(LoadErrors, ReferencesResolveRelativeAbsoluteAndCaseBlind)
{
    Sandbox box;
    const QString folder = box.path(u"vb6"_s);
    EXPECT_EQ(resolveReference(folder, u"form1.FRM"_s), folder + u"/Form1.frm"_s);
    EXPECT_EQ(resolveReference(folder, u"..\\second\\module2.bas"_s), box.path(u"second/Module2.bas"_s));
    EXPECT_EQ(resolveReference(u"/nowhere"_s, box.path(u"vb6/Module1.bas"_s)), box.path(u"vb6/Module1.bas"_s));
    EXPECT_EQ(resolveReference(folder, u"C:\\Windows\\x.bas"_s), QString());
    EXPECT_EQ(resolveReference(folder, u"/dev/null"_s), QString());
    EXPECT_EQ(resolveReference(folder, u".."_s), QString());
}
