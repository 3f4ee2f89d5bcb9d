// Side-file records as VB writes them in real projects: empty lists
// ("[u16 0]" alone), a data-bound control's OleObjectBlob and Bindings,
// kept byte for byte and moved only with their neighbours; an offset
// outside the side file is the one refusal.
#include "VbTestSupport.h"

#include <vbide/IdeState.h>
#include <vbide/PropertyValues.h>
#include "com/LateBound.h"
#include <vbide/SideFile.h>

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vbide;
using namespace vbtest;
using com::Variant;

namespace {

int ordinalOf(const Component& c, const QString& name)
{
    const auto blocks = c.source->blocks();
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i]->name == name) return int(i);
    return -1;
}

}  // namespace

TEST(SideLayouts, EmptyListsReadAsNoItemsAndWriteAsVbDoes)
{
    Sandbox box;
    auto state = loadIde(box.path(u"real/App/Prices.vbp"_s));
    Component* f = state->projects.front()->find(u"frmList"_s);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->loadError.isEmpty()) << qPrintable(f->loadError);
    for (const QString& name : {u"cboKind"_s, u"lstItems"_s}) {
        const Target t{f, ordinalOf(*f, name)};
        const SideLists lists = readLists(*f, t);
        EXPECT_TRUE(lists.items.empty()) << qPrintable(name);
    }
    // An item added and removed again gives back the 8 bytes VB wrote.
    const Target list{f, ordinalOf(*f, u"lstItems"_s)};
    com::call(makeControlObject(state, list).get(), u"AddItem"_s, u"Preço"_s);
    EXPECT_NE(f->sideBytes, QByteArray(8, '\0'));
    writeLists(*f, list, SideLists{});
    EXPECT_EQ(f->sideBytes, QByteArray(8, '\0'));
    EXPECT_FALSE(f->isDirty());
}

TEST(SideLayouts, AListRecordShorterThanItsCountsIsRefusedNotReadPast)
{
    // cboKind's List at offset 2 claims 0x1900 items in a 2-byte record (the
    // load keeps it as opaque bytes); ItemData at 0 claims none.
    Sandbox box;
    {
        QFile frx(box.path(u"real/App/frmList.frx"_s));
        ASSERT_TRUE(frx.open(QIODevice::WriteOnly | QIODevice::Truncate));
        frx.write(QByteArray::fromHex("000000190000000000000000"));
    }
    auto state = loadIde(box.path(u"real/App/Prices.vbp"_s));
    Component* f = state->projects.front()->find(u"frmList"_s);
    ASSERT_TRUE(f);
    const Target t{f, ordinalOf(*f, u"cboKind"_s)};
    try {
        readLists(*f, t);
        ADD_FAILURE() << "a list record shorter than its counts was read";
    } catch (const com::Error& e) {
        EXPECT_EQ(uint32_t(e.number()) & 0xFFFF, 380u);
    }
}

TEST(SideLayouts, OpaqueRecordsAreKeptAndMoveWithTheirNeighbours)
{
    for (const char* eol : {"\r\n", "\n"}) {
        SCOPED_TRACE(eol[0] == '\r' ? "CR LF" : "LF only");
        Sandbox box;
        if (eol[0] == '\n') {
            QByteArray frm = box.bytes(u"real/App/frmData.frm"_s);
            box.write(u"real/App/frmData.frm"_s, frm.replace("\r\n", "\n"));
        }
        const QByteArray frm0 = box.bytes(u"real/App/frmData.frm"_s), frx0 = box.bytes(u"real/App/frmData.frx"_s);
        auto state = loadIde(box.path(u"real/App/Prices.vbp"_s));
        Component* f = state->projects.front()->find(u"frmData"_s);
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->loadError.isEmpty()) << qPrintable(f->loadError);
        // A caption with a line break goes into the side file before the
        // icon: every later record moves, the opaque ones whole.
        writeProperty(state, Target{f, 0}, u"Caption"_s, Variant(u"Preço\r\nde tabela"_s));
        const QByteArray moved = f->sideBytes;
        const QByteArray blobAndBindings = frx0.mid(0x14);
        EXPECT_TRUE(moved.endsWith(blobAndBindings));
        EXPECT_EQ(moved.size(), frx0.size() + 4 + 16);
        EXPECT_TRUE(f->source->bytes().contains(QByteArray("OleObjectBlob   =   \"frmData.frx\":0028") + eol))
            << f->source->bytes().constData();
        f->saveAs(f->path);
        // A later session writes the old caption back: inline again, the
        // side file as VB wrote it.
        auto later = loadIde(box.path(u"real/App/Prices.vbp"_s));
        Component* g = later->projects.front()->find(u"frmData"_s);
        ASSERT_TRUE(g->loadError.isEmpty()) << qPrintable(g->loadError);
        EXPECT_EQ(readProperty(later, Target{g, 0}, u"Caption"_s).bstrVal(), u"Preço\r\nde tabela"_s);
        writeProperty(later, Target{g, 0}, u"Caption"_s, Variant(u"Preço"_s));
        g->saveAs(g->path);
        EXPECT_EQ(box.bytes(u"real/App/frmData.frm"_s), frm0);
        EXPECT_EQ(box.bytes(u"real/App/frmData.frx"_s), frx0);
    }
}

TEST(SideLayouts, AnOffsetOutsideNamesFileLineAndPropertyOnce)
{
    Sandbox box;
    box.write(u"real/App/frmList.frx"_s, QByteArray(2, '\0'));
    auto state = loadIde(box.path(u"real/App/Prices.vbp"_s));
    Component* f = state->projects.front()->find(u"frmList"_s);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->loadError, u"frmList.frm line 15: List = \"frmList.frx\":0002 lies outside frmList.frx (2 bytes)"_s);
    // The rest of the project loads.
    EXPECT_TRUE(state->projects.front()->find(u"frmData"_s)->loadError.isEmpty());
}

// A record kept as opaque bytes (a TextBox's Text whose length byte claims
// 5 bytes where 2 are left) reads the same after any change: a new record
// goes before it as its line's place says; one that would go after it, where
// the opaque record's layout would take it in, is refused (380) and nothing
// changes.
TEST(SideLayouts, ARecordKeptOpaqueNeverTakesInANewNeighbour)
{
    struct Case {
        const char* what;
        bool labelFirst;
        int error;
    } cases[] = {{"the new record before it", true, 0}, {"the new record after it", false, 380}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        const QByteArray text = "   Begin VB.TextBox txtNote \r\n      Height          =   315\r\n"
                                "      Text            =   \"frmList.frx\":0000\r\n   End\r\n";
        const QByteArray label = "   Begin VB.Label lblNote \r\n      Caption         =   \"one\"\r\n   End\r\n";
        box.write(u"real/App/frmList.frm"_s, "VERSION 5.00\r\nBegin VB.Form frmList \r\n   Caption         =   \"List\"\r\n"
                                                 + (c.labelFirst ? label + text : text + label)
                                                 + "End\r\nAttribute VB_Name = \"frmList\"\r\n");
        box.write(u"real/App/frmList.frx"_s, QByteArray("\x05hi", 3));
        auto state = loadIde(box.path(u"real/App/Prices.vbp"_s));
        Component* f = state->projects.front()->find(u"frmList"_s);
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->loadError.isEmpty()) << qPrintable(f->loadError);
        const Target note{f, ordinalOf(*f, u"txtNote"_s)};
        const Variant before = readProperty(state, note, u"Text"_s);
        const QByteArray source = f->source->bytes(), side = f->sideBytes;
        EXPECT_EQ(errorOf([&] {
                      writeProperty(state, Target{f, ordinalOf(*f, u"lblNote"_s)}, u"Caption"_s, Variant(u"one\r\ntwo"_s));
                  }),
                  c.error);
        EXPECT_EQ(readProperty(state, note, u"Text"_s).bstrVal(), before.bstrVal());
        if (c.error) {
            EXPECT_EQ(f->source->bytes(), source);
            EXPECT_EQ(f->sideBytes, side);
        } else {
            EXPECT_TRUE(f->sideBytes.endsWith(side));
            EXPECT_EQ(readProperty(state, Target{f, ordinalOf(*f, u"lblNote"_s)}, u"Caption"_s).bstrVal(), u"one\r\ntwo"_s);
        }
    }
}
