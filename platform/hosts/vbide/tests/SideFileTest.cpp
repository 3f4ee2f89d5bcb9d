// Side files as VB writes them: the record layouts, the fixtures made with
// them, loading real-shaped forms, rebuilding after changes, and the pair
// of files replaced together even when killed midway.
#include "VbTestSupport.h"

#include "FrxWriter.h"
#include <vbide/PropertyValues.h>
#include <vbide/SideFile.h>
#include "com/LateBound.h"
#include "com/VbErrors.h"

#include <QRegularExpression>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vbide;
using namespace vbtest;
using com::Variant;

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The records a source references, in line order, each `lengths[i]` long.
std::vector<QByteArray> recordsOf(const QByteArray& source, const QByteArray& side, const std::vector<qsizetype>& lengths)
{
    static const QRegularExpression ref(uR"x("[^"]+\.(frx|ctx)":([0-9A-F]+))x"_s);
    std::vector<QByteArray> out;
    auto it = ref.globalMatch(QString::fromLatin1(source));
    while (it.hasNext()) {
        const auto m = it.next();
        const qsizetype at = m.captured(2).toLongLong(nullptr, 16);
        const qsizetype len = out.size() < lengths.size() ? lengths[out.size()] : 0;
        out.push_back(side.mid(at, len));
    }
    return out;
}

std::vector<qsizetype> lengthsOf(const std::vector<QByteArray>& records)
{
    std::vector<qsizetype> out;
    for (const QByteArray& r : records) out.push_back(r.size());
    return out;
}

std::vector<QByteArray> expectedRecords(const frx::FormRecords& r)
{
    return {r.icon, r.logo, r.data, r.list, r.text, r.single, r.tab, r.blob, r.image1, r.image2};
}

const QString kFormName = u"frmCadastroDeNotificaçõesDeLançamentosFiscais"_s;

class Ptbr : public ::testing::Test {
protected:
    void SetUp() override { state = loadIde(box.path(u"ptbr/Sistema.vbp"_s)); }
    Component* form() { return state->projects.front()->find(kFormName); }
    Target target(const QString& control, Component* c = nullptr)
    {
        c = c ? c : form();
        const auto blocks = c->source->blocks();
        for (size_t i = 0; i < blocks.size(); ++i)
            if (control.isEmpty() ? i == 0 : blocks[i]->name == control) return Target{c, int(i)};
        ADD_FAILURE() << "no control " << qPrintable(control);
        return Target{c, 0};
    }
    Variant read(const QString& control, const QString& property) { return readProperty(state, target(control), property); }
    void write(const QString& control, const QString& property, const Variant& v) { writeProperty(state, target(control), property, v); }
    QByteArray frm() { return box.bytes(u"ptbr/frmNotificacao.frm"_s); }
    QByteArray frx() { return box.bytes(u"ptbr/frmNotificacao.frx"_s); }

    Sandbox box;
    std::shared_ptr<IdeState> state;
};

}  // namespace

TEST(SideFileLayout, TheWriterLaysRecordsOutAsVbDoes)
{
    struct Case {
        const char* what;
        QByteArray made, expected;
    } cases[] = {
        {"list", frx::list({u"Aprovado"_s, u"Indeferido"_s}), hex("0200 0A00 0800") + "Aprovado" + hex("0A00") + "Indeferido"},
        {"empty list", frx::list({}), hex("0000 0000")},
        {"item data", frx::itemData({1, -2}), hex("0200 0200 0100") + "1" + hex("0200") + "-2"},
        {"item data of 0, 0, 0", frx::itemData({0, 0, 0}), hex("0300 0300 0100 30 0100 30 0100 30")},
        {"empty item data", frx::itemData({}), hex("0000")},
        {"short text", frx::shortText(u"txtDescricao"_s), hex("0C") + "txtDescricao"},
        {"text of 254 bytes", frx::shortText(QString(254, u'a')), hex("FE") + QByteArray(254, 'a')},
        {"text of 255 bytes", frx::shortText(QString(255, u'a')), hex("FF FF00") + QByteArray(255, 'a')},
        {"text of 300 bytes", frx::shortText(QString(300, u'a')), hex("FF 2C01") + QByteArray(300, 'a')},
        {"blob", frx::counted("abc"), hex("03000000") + "abc"},
        {"picture", frx::picture(QByteArray(0x436, 'p')).left(12), hex("3E040000 6C740000 36040000")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.made.toHex(' '), c.expected.toHex(' ')) << c.what;
}

TEST(SideFileLayout, TheCommittedFixturesAreTheWritersOutput)
{
    const bool write = qEnvironmentVariableIntValue("KX_WRITE_FIXTURES") == 1;
    for (const auto& [rel, bytes] : frx::fixtureFiles()) {
        const QString path = QStringLiteral(KX_VBIDE_FIXTURES) + u'/' + rel;
        if (write) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(rel);
            f.write(bytes);
        }
        EXPECT_EQ(fileBytes(path), bytes) << qPrintable(rel);
    }
}

TEST_F(Ptbr, EveryComponentLoadsAndRoundTripsByteIdentical)
{
    for (const QString& vbp : {u"ptbr/Sistema.vbp"_s, u"vb6/Project1.vbp"_s, u"vb5/Project5.vbp"_s}) {
        auto ide = loadIde(box.path(vbp));
        for (const auto& c : ide->projects.front()->components) {
            if (!c->source) continue;
            EXPECT_EQ(c->source->bytes(), fileBytes(c->path)) << qPrintable(c->path);
            EXPECT_FALSE(c->isDirty()) << qPrintable(c->path);
            if (!c->sidePath.isEmpty()) {
                EXPECT_EQ(c->sideBytes, fileBytes(c->sidePath)) << qPrintable(c->sidePath);
            }
            // Saved elsewhere: the same bytes.
            const QString copy = box.path(u"copy/"_s + QFileInfo(c->path).fileName());
            QDir().mkpath(QFileInfo(copy).absolutePath());
            const QByteArray original = fileBytes(c->path);
            c->saveAs(copy);
            EXPECT_EQ(fileBytes(copy), original) << qPrintable(copy);
            if (!c->sidePath.isEmpty()) {
                EXPECT_EQ(fileBytes(c->sidePath), c->sideBytes);
            }
        }
    }
}

TEST_F(Ptbr, EnumerationMatchesTheFiles)
{
    Component* f = form();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name().size(), 45);
    QStringList names;
    for (const auto* b : f->source->blocks()) names << b->name;
    EXPECT_EQ(names, (QStringList{kFormName, u"picLogotipo"_s, u"lst_Situação"_s, u"txt_intExercício"_s, u"txtDescrição"_s,
                                  u"tabDados"_s, u"medValor"_s, u"fra_Notificação"_s, u"imlÍcones"_s}));
    struct Value {
        QString control, property, text;
    } values[] = {
        {{}, u"Caption"_s, u"Notificação"_s},
        {u"txt_intExercício"_s, u"Text"_s, u"Linha um\r\nLinha dois"_s},
        {u"txtDescrição"_s, u"Text"_s, u"txtDescricao"_s},
        {u"medValor"_s, u"Escala"_s, u"1620,284"_s},  // a custom control's value is its text
        {u"medValor"_s, u"Rótulo"_s, u"Média"_s},
        {u"tabDados"_s, u"_Version"_s, u"393216"_s},
        {u"tabDados"_s, u"TabCaption(0)"_s, u"Geral"_s},
        {u"fra_Notificação"_s, u"Caption"_s, u"Ícones"_s},
    };
    for (const Value& v : values) {
        const Variant got = read(v.control, v.property);
        EXPECT_EQ(got.vt(), com::VT_BSTR) << qPrintable(v.property);
        EXPECT_EQ(got.bstrVal(), v.text) << qPrintable(v.control) << '.' << qPrintable(v.property);
    }
    // Binary values are bytes, not text; pictures are objects.
    const Variant blob = read(u"medValor"_s, u"Blob"_s);
    ASSERT_EQ(blob.vt(), com::VT_ARRAY | com::VT_UI1);
    const frx::FormRecords r = frx::ptbrRecords();
    QByteArray bytes;
    for (uint32_t i = 0; i < blob.arrayVal()->count(); ++i) bytes.append(char(blob.arrayVal()->element(i).ui1Val()));
    EXPECT_EQ(bytes, r.blob.mid(4));
    EXPECT_EQ(read(u"tabDados"_s, u"TabPicture(0)"_s).vt(), com::VT_ARRAY | com::VT_UI1);
    EXPECT_EQ(read(u"picLogotipo"_s, u"Picture"_s).vt(), com::VT_DISPATCH);
    Component* ctl = state->projects.front()->find(u"Medidor"_s);
    ASSERT_TRUE(ctl);
    EXPECT_EQ(readProperty(state, target({}, ctl), u"ToolboxBitmap"_s).vt(), com::VT_DISPATCH);
    EXPECT_EQ(readProperty(state, target(u"lblRótulo"_s, ctl), u"Caption"_s).bstrVal(), u"Média"_s);
    const SideLists lists = readLists(*f, target(u"lst_Situação"_s));
    EXPECT_EQ(lists.items, (std::vector<QString>{u"Aprovado"_s, u"Indeferido"_s}));
    EXPECT_EQ(lists.data, (std::vector<int32_t>{1, 2}));
    // The code: every line after the header, the procedures with their names.
    const QList<QByteArray> lines = fileBytes(f->path).split('\n');
    const qsizetype codeStart = lines.indexOf("Option Explicit\r");
    EXPECT_EQ(f->source->code().countOfLines(), lines.size() - 1 - codeStart);
    EXPECT_EQ(f->source->code().line(0), u"Option Explicit"_s);
    QStringList procedures;
    for (const auto& p : f->source->code().procedures()) procedures << p.name;
    EXPECT_EQ(procedures, (QStringList{u"TipoAção"_s, u"lst_Situação_Click"_s}));
    ProcKind kind;
    EXPECT_EQ(f->source->code().procOfLine(4, &kind), u"TipoAção"_s);
    EXPECT_EQ(f->source->code().procStartLine(u"TipoAção"_s, ProcKindProc), 2);
}

TEST_F(Ptbr, OneCodeLineOrOnePropertyChangesOnlyItsLinesAndRecords)
{
    const QList<QByteArray> before = frm().split('\n');
    const QByteArray side = frx();
    Component* f = form();
    // A code line.
    f->source->deleteCodeLines(4, 1);
    f->source->insertCodeLines(4, u"    TipoAção = \"?\""_s);
    // A property on its line.
    write({}, u"Caption"_s, u"Notificações"_s);
    f->saveAs(f->path);
    EXPECT_EQ(frx(), side);
    QList<QByteArray> after = frm().split('\n');
    ASSERT_EQ(after.size(), before.size());
    std::vector<int> changed;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) changed.push_back(int(i));
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(after[changed[0]], "   Caption         =   \"Notifica\xE7\xF5" "es\"\r");
    EXPECT_EQ(after[changed[1]], "    TipoA\xE7\xE3o = \"?\"\r");
    // A record: the multi-line text gets longer; every other record keeps
    // its bytes, and only reference lines change.
    write(u"txt_intExercício"_s, u"Text"_s, u"Linha um\r\nLinha dois\r\nLinha três"_s);
    f->saveAs(f->path);
    std::vector<QByteArray> records = expectedRecords(frx::ptbrRecords());
    records[4] = frx::shortText(u"Linha um\r\nLinha dois\r\nLinha três"_s);
    EXPECT_EQ(recordsOf(frm(), frx(), lengthsOf(records)), records);
    EXPECT_EQ(frx().size(), side.size() + 12);
    const QList<QByteArray> third = frm().split('\n');
    for (qsizetype i = 0; i < after.size(); ++i)
        if (after[i] != third[i]) {
            EXPECT_TRUE(third[i].contains(".frx\":")) << third[i].constData();
        }
}

TEST_F(Ptbr, AddItemMovesEveryNestedPictureWithItsRecord)
{
    com::ComPtr<com::IDispatch> list = makeControlObject(state, target(u"lst_Situação"_s));
    com::call(list.get(), u"AddItem"_s, u"Em análise"_s);
    Component* f = form();
    f->saveAs(f->path);
    auto again = loadIde(box.path(u"ptbr/Sistema.vbp"_s));
    Component* reread = again->projects.front()->find(kFormName);
    ASSERT_TRUE(reread);
    frx::FormRecords r = frx::ptbrRecords();
    r.list = frx::list({u"Aprovado"_s, u"Indeferido"_s, u"Em análise"_s});
    r.data = frx::itemData({1, 2, 0});
    const std::vector<QByteArray> expected = expectedRecords(r);
    EXPECT_EQ(recordsOf(frm(), frx(), lengthsOf(expected)), expected);
    EXPECT_EQ(reread->sideBytes, frx());
    EXPECT_EQ(readLists(*reread, target(u"lst_Situação"_s, reread)).items.size(), 3u);
    // The image list's pictures, two groups deep, moved with the list's growth.
    const QByteArray picture = "               Picture         =   \"frmNotificacao.frx\":";
    const QList<QByteArray> was = frx::fixtureFiles()[2].second.split('\n'), now = frm().split('\n');
    int moved = 0;
    for (qsizetype i = 0; i < was.size(); ++i)
        if (was[i].startsWith(picture) && now[i] != was[i]) ++moved;
    EXPECT_EQ(moved, 2);
}

TEST_F(Ptbr, WritingBackTheLoadedValueGivesBackItsBytes)
{
    struct Case {
        QString control, property;
        Variant other;
    } cases[] = {
        {u"fra_Notificação"_s, u"Caption"_s, Variant(u"Duas\r\nlinhas"_s)},       // from its line to the side file
        {u"txtDescrição"_s, u"Text"_s, Variant(u"outro"_s)},                       // single-line text in the side file
        {u"txt_intExercício"_s, u"Text"_s, Variant(QString(300, u'x'))},          // the long form of the text
        {u"medValor"_s, u"Escala"_s, Variant(u"2,5"_s)},                          // a custom control's text
        {u"medValor"_s, u"Rótulo"_s, Variant(u"a\r\nb"_s)},
        {u"lst_Situação"_s, u"TabIndex"_s, Variant(int32_t(9))},
        {{}, u"StartUpPosition"_s, Variant(int32_t(1))},                         // its comment comes back
        {{}, u"KeyPreview"_s, Variant(true)},                                     // absent at load: leaves again
    };
    const QByteArray source = form()->source->bytes(), side = form()->sideBytes;
    for (const Case& c : cases) {
        const Variant original = read(c.control, c.property);
        write(c.control, c.property, c.other);
        EXPECT_TRUE(form()->source->bytes() != source || form()->sideBytes != side) << qPrintable(c.property);
        EXPECT_TRUE(equalValues(read(c.control, c.property), c.other)) << qPrintable(c.property);
        write(c.control, c.property, original);
        EXPECT_EQ(QString::fromLatin1(form()->source->bytes()), QString::fromLatin1(source)) << qPrintable(c.control) << '.' << qPrintable(c.property);
        EXPECT_EQ(form()->sideBytes.toHex(), side.toHex()) << qPrintable(c.control) << '.' << qPrintable(c.property);
        EXPECT_FALSE(form()->isDirty()) << qPrintable(c.property);
    }
}

TEST_F(Ptbr, AStringHoldingNulIsRefusedAndNothingChanges)
{
    const QByteArray source = form()->source->bytes(), side = form()->sideBytes;
    const QString nul = u"a"_s + QChar(0) + u"b"_s;
    for (const auto& [control, property] : {std::pair{QString(), u"Caption"_s}, std::pair{u"txt_intExercício"_s, u"Text"_s},
                                            std::pair{u"medValor"_s, u"Rótulo"_s}}) {
        EXPECT_EQ(errorOf([&] { write(control, property, Variant(nul)); }), 380) << qPrintable(property);
        EXPECT_EQ(form()->source->bytes(), source);
        EXPECT_EQ(form()->sideBytes, side);
    }
    form()->saveAs(form()->path);
    EXPECT_EQ(frm(), source);
}

TEST_F(Ptbr, NamesVbWroteLoadAndRenamesKeepTheirRule)
{
    EXPECT_EQ(read({}, u"Name"_s).bstrVal(), kFormName);
    EXPECT_EQ(read(u"txt_intExercício"_s, u"Name"_s).bstrVal(), u"txt_intExercício"_s);
    EXPECT_EQ(state->projects.front()->find(u"modFunções"_s)->name(), u"modFunções"_s);
    for (const QString& bad : {u"txtAção"_s, QString(41, u'a'), u"1abc"_s})
        EXPECT_EQ(errorOf([&] { write(u"txtDescrição"_s, u"Name"_s, Variant(bad)); }), 380) << qPrintable(bad);
    EXPECT_EQ(errorOf([&] { form()->rename(kFormName + u"x"_s); }), 380);
    write(u"txtDescrição"_s, u"Name"_s, Variant(u"txtDescricao"_s));
    EXPECT_TRUE(form()->source->bytes().contains("   Begin VB.TextBox txtDescricao \r\n"));
}

TEST(SideFileLoad, AGroupMemberSpelledInAnotherCaseAnswersThePathOnDisk)
{
    Sandbox box;
    box.write(u"group/All.vbg"_s, "VBGROUP 5.0\r\nStartupProject=../PTBR/sistema.VBP\r\nProject=../vb6/Project1.vbp\r\n");
    auto ide = loadIde(box.path(u"group/All.vbg"_s));
    ASSERT_EQ(ide->projects.size(), 2u);
    EXPECT_EQ(ide->projects[0]->fileName, box.path(u"ptbr/Sistema.vbp"_s));
    EXPECT_TRUE(QFileInfo(ide->projects[0]->fileName).isFile());
    EXPECT_EQ(ide->projects[1]->fileName, box.path(u"group/../vb6/Project1.vbp"_s));  // spelled as found: kept
}

// A record whose layout does not fit is kept as it is (opaque); only an
// offset outside the side file refuses the designer, which is listed but
// not handed out, with a text naming file, line and property.
TEST(SideFileLoad, OnlyAnOffsetOutsideTheSideFileRefusesTheDesigner)
{
    struct Case {
        const char* what;
        QByteArray side;
        bool refused;
    } cases[] = {
        {"a picture whose length runs past the end", frx::u32(0x100) + "lt", false},
        {"a length cut short", QByteArray("\x01\x00", 2), false},
        {"empty", QByteArray(), true},
        {"a picture as VB writes it", frx::picture("BM"), false},
    };
    for (const Case& c : cases) {
        Sandbox box;
        box.write(u"ptbr/ctlMedidor.ctx"_s, c.side);
        auto state = loadIde(box.path(u"ptbr/Sistema.vbp"_s));
        Component* ctl = state->projects.front()->find(u"Medidor"_s);
        ASSERT_TRUE(ctl) << c.what;
        if (!c.refused) {
            EXPECT_TRUE(ctl->loadError.isEmpty()) << c.what << ": " << qPrintable(ctl->loadError);
            EXPECT_EQ(ctl->sideBytes, c.side) << c.what;
            continue;
        }
        EXPECT_EQ(ctl->loadError, u"ctlMedidor.ctl line 9: ToolboxBitmap = \"ctlMedidor.ctx\":0000 lies outside ctlMedidor.ctx (0 bytes)"_s)
            << c.what;
        const auto components = makeVBProject(state, state->projects.front().get())->GetVBComponents();
        try {
            components->Item(Variant(u"Medidor"_s));
            ADD_FAILURE() << c.what << ": handed out";
        } catch (const com::Error& e) {
            EXPECT_EQ(vbNumber(e), 31037);
            EXPECT_EQ(e.description(), ctl->loadError);
        }
    }
}

// ------------------------------------------------------------ kill tests

namespace {

// The edits of the save under test: the list grows (the side file moves
// every later record) and the form's caption changes.
void edit(const std::shared_ptr<IdeState>& state, Component* f)
{
    const auto blocks = f->source->blocks();
    int list = 0;
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i]->name == u"lst_Situação"_s) list = int(i);
    com::call(makeControlObject(state, Target{f, list}).get(), u"AddItem"_s, u"Em análise"_s);
    writeProperty(state, Target{f, 0}, u"Caption"_s, Variant(u"Nova"_s));
}

QStringList leftovers(const Sandbox& box) { return QDir(box.path(u"ptbr"_s)).entryList({u"*.kx*"_s}, QDir::Files); }

}  // namespace

TEST(PairKill, AKillAtEveryStepOfAFormSaveLeavesAConsistentPair)
{
    QByteArray oldFrm, oldFrx, newFrm, newFrx;
    {
        Sandbox box;
        auto state = loadIde(box.path(u"ptbr/Sistema.vbp"_s));
        Component* f = state->projects.front()->find(kFormName);
        oldFrm = f->source->bytes();
        oldFrx = f->sideBytes;
        edit(state, f);
        newFrm = f->source->bytes();
        newFrx = f->sideBytes;
    }
    ASSERT_NE(oldFrx, newFrx);
    const KillRuns runs = killAtEverySaveStep(
        u"ptbr/Sistema.vbp"_s, 100,
        [](const std::shared_ptr<IdeState>& state) {
            Component* f = state->projects.front()->find(kFormName);
            edit(state, f);
            return f;
        },
        [&](const Sandbox& box, const std::shared_ptr<IdeState>& state, long n, bool completed) {
            // The next load puts the pair together: all old or all new, nothing left over.
            const QByteArray frm = box.bytes(u"ptbr/frmNotificacao.frm"_s), frx = box.bytes(u"ptbr/frmNotificacao.frx"_s);
            const bool old = frm == oldFrm && frx == oldFrx, fresh = frm == newFrm && frx == newFrx;
            EXPECT_TRUE(old || fresh) << "step " << n;
            if (completed) {
                EXPECT_TRUE(fresh) << "step " << n;
            }
            EXPECT_EQ(leftovers(box), QStringList()) << "step " << n;
            EXPECT_EQ(state->projects.front()->find(kFormName)->sideBytes, frx) << "step " << n;
        });
    EXPECT_TRUE(runs.completed);
    std::printf("form and side file save: killed before each of %ld steps\n", runs.killed);
    EXPECT_GE(runs.killed, 9);  // the save took many steps, each killed once
}

TEST(PairKill, LeftoversOfAnInterruptedSaveWithoutIntentAreUndone)
{
    struct Case {
        const char* what;
        std::function<void(const Sandbox&)> leave;
    } cases[] = {
        {"the form moved aside, its companion not in place",
         [](const Sandbox& b) {
             QFile::rename(b.path(u"ptbr/frmNotificacao.frm"_s), b.path(u"ptbr/frmNotificacao.frm.kxold"_s));
             b.write(u"ptbr/frmNotificacao.frm.kxnew"_s, "new");
         }},
        {"a new form in place, the side file moved aside",
         [](const Sandbox& b) {
             QFile::rename(b.path(u"ptbr/frmNotificacao.frm"_s), b.path(u"ptbr/frmNotificacao.frm.kxold"_s));
             b.write(u"ptbr/frmNotificacao.frm"_s, "new form");
             QFile::rename(b.path(u"ptbr/frmNotificacao.frx"_s), b.path(u"ptbr/frmNotificacao.frx.kxold"_s));
             b.write(u"ptbr/frmNotificacao.frx.kxnew"_s, "new side");
         }},
        {"companions only, a torn intent",
         [](const Sandbox& b) {
             b.write(u"ptbr/frmNotificacao.frm.kxnew"_s, "new");
             b.write(u"ptbr/frmNotificacao.frx.kxnew"_s, "ne");
             b.write(u"ptbr/frmNotificacao.frm.kxintent.kxnew"_s, "KXPAIR");
         }},
    };
    for (const Case& c : cases) {
        Sandbox box;
        const QByteArray frm = box.bytes(u"ptbr/frmNotificacao.frm"_s), frx = box.bytes(u"ptbr/frmNotificacao.frx"_s);
        c.leave(box);
        EXPECT_NO_THROW(loadIde(box.path(u"ptbr/Sistema.vbp"_s))) << c.what;
        EXPECT_EQ(box.bytes(u"ptbr/frmNotificacao.frm"_s), frm) << c.what;
        EXPECT_EQ(box.bytes(u"ptbr/frmNotificacao.frx"_s), frx) << c.what;
        EXPECT_EQ(leftovers(box), QStringList()) << c.what;
    }
}
