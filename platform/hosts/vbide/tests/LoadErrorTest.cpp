#include "VbTestSupport.h"
#include <vbide/PropertyValues.h>
#include <vbide/SideFile.h>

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

// A project as a business application leaves it (tests/fixtures/found): a
// related document on a share that is not there, a form whose side file is
// missing, a module whose project-file entry names it otherwise than its
// file. The project loads; the document is left out; only that form is
// refused, naming file, line and property; the module is named by its file.
TEST(LoadErrors, AProjectAsFoundLoadsWithOnlyTheFormWithoutItsSideFileRefused)
{
    Sandbox box;
    const auto before = snapshot(box);
    const auto state = loadIde(box.path(u"found/Catalog.vbp"_s));
    const Project& p = *state->projects.front();
    QStringList names;
    for (const auto& c : p.components) names << c->name();
    EXPECT_EQ(names, (QStringList{u"modCatalogIni"_s, u"frmList"_s, u"frmLogo"_s}));
    EXPECT_EQ(p.find(u"frmLogo"_s)->loadError,
              u"frmLogo.frm line 9: Picture = \"frmLogo.frx\":0000 names frmLogo.frx, which is not there"_s);
    EXPECT_EQ(p.find(u"frmList"_s)->loadError, QString());
    EXPECT_EQ(snapshot(box), before);
    // Never written, even when asked.
    Component* logo = p.find(u"frmLogo"_s);
    EXPECT_THROW(logo->saveAs(logo->path), com::Error);
    EXPECT_FALSE(QFileInfo::exists(box.path(u"found/frmLogo.frx"_s)));
}

// ItemData as VB writes it: a count, a second word, then each value as its
// decimal text. Read so, the records around it keep their places; one the
// reader does not understand reads 0 and is kept byte for byte, while a
// change elsewhere in the form saves.
TEST(LoadErrors, ItemDataReadsAsVbWritesItAndOneNotUnderstoodIsKept)
{
    for (const bool understood : {true, false}) {
        Sandbox box;
        QByteArray frx = box.bytes(u"found/frmList.frx"_s);
        // lstCount's ItemData at 0x29, its values "10", "20", "30": "x0" is no number.
        if (!understood) frx[0x37] = 'x';
        box.write(u"found/frmList.frx"_s, frx);
        const auto state = loadIde(box.path(u"found/Catalog.vbp"_s));
        Component* form = state->projects.front()->find(u"frmList"_s);
        ASSERT_EQ(form->loadError, QString()) << understood;
        const Target combo{form, 1}, list{form, 2};
        const SideLists kinds = readLists(*form, combo);
        EXPECT_EQ(kinds.items, (std::vector<QString>{u"Catálogo"_s, u"Preço"_s, u"Total"_s}));
        EXPECT_EQ(kinds.data, (std::vector<int32_t>{0, 0, 0}));
        const SideLists counts = readLists(*form, list);
        EXPECT_EQ(counts.items, (std::vector<QString>{u"Um"_s, u"Dois"_s, u"Três"_s}));
        EXPECT_EQ(counts.data, (understood ? std::vector<int32_t>{10, 20, 30} : std::vector<int32_t>{0, 0, 0}));
        // An item changed in place keeps every ItemData record as it was.
        SideLists changed = kinds;
        changed.items[0] = u"Catalogue"_s;
        writeLists(*form, combo, changed);
        writeProperty(state, Target{form, 0}, u"Caption"_s, com::Variant(u"Catalogue"_s));
        form->saveAs(form->path);
        const QByteArray now = box.bytes(u"found/frmList.frx"_s);
        EXPECT_TRUE(now.startsWith(frx.left(13))) << understood;
        EXPECT_TRUE(now.contains(frx.mid(0x29))) << understood;  // lstCount's records, byte for byte
        EXPECT_EQ(readLists(*form, list).data, counts.data);
        // Another number of items: a record not understood cannot follow.
        SideLists more = counts;
        more.items.push_back(u"Quatro"_s);
        more.data.push_back(0);
        if (understood) {
            writeLists(*form, list, more);
            EXPECT_EQ(readLists(*form, list).data, (std::vector<int32_t>{10, 20, 30, 0}));
        } else {
            EXPECT_THROW(writeLists(*form, list, more), com::Error);
        }
    }
}
