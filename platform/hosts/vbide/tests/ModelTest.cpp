#include "VbTestSupport.h"

#include <vbide/FilePairWriter.h>
#include <vbide/SideFile.h>
#include "com/LateBound.h"
#include "com/VbErrors.h"
#include "registry/Registry.h"
#include "ui/Window.h"

#include <QFileInfo>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace vbide;
using namespace vbtest;
using com::Variant;

namespace {

com::IDispatch* disp(const Variant& v) { return v.deref().dispatchVal(); }

class Model : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The designers' class ids and their ProgIDs.
        reg::writeString(u"HKEY_CLASSES_ROOT\\CLSID\\{90290CCD-F27D-11D0-8031-00C04FB6C701}\\ProgID"_s, {},
                         u"DHTMLPageDesigner.DHTMLPage.1"_s);
        reg::writeString(u"HKEY_CLASSES_ROOT\\CLSID\\{C0E45035-5775-11D0-B388-00A0C9055D8E}\\ProgID"_s, {},
                         u"ConnectionDesigner.UserConnection"_s);
        state = loadIde(box.path(u"vb6/Project1.vbp"_s));
        vbe = makeVBE(state);
    }
    // VBE.VBProjects(1).VBComponents(name), late-bound.
    Variant component(const QString& name, int project = 1)
    {
        Variant p = com::getProperty(com::getProperty(vbe.get(), u"VBProjects"_s).dispatchVal(), u"Item"_s, project);
        return com::getProperty(com::getProperty(disp(p), u"VBComponents"_s).dispatchVal(), u"Item"_s, name);
    }
    Variant property(const QString& comp, const QString& name)
    {
        return com::getProperty(com::getProperty(disp(component(comp)), u"Properties"_s).dispatchVal(), u"Item"_s, name);
    }
    // Form1's control by name (and index, -1 for none).
    Variant control(const QString& name, int index)
    {
        Variant controls = com::getProperty(com::getProperty(disp(component(u"Form1"_s)), u"Designer"_s).dispatchVal(),
                                            u"VBControls"_s);
        const int n = com::getProperty(disp(controls), u"Count"_s).i4Val();
        for (int i = 1; i <= n; ++i) {
            Variant c = com::getProperty(disp(controls), u"Item"_s, i);
            Variant props = com::getProperty(disp(c), u"Properties"_s);
            const QString cn = com::getProperty(disp(com::getProperty(disp(props), u"Item"_s, u"Name"_s)), u"Value"_s).bstrVal();
            const int ci = com::getProperty(disp(com::getProperty(disp(props), u"Item"_s, u"Index"_s)), u"Value"_s).i2Val();
            if (cn == name && ci == index) return c;
        }
        ADD_FAILURE() << "no control " << qPrintable(name);
        return {};
    }
    Variant controlProperty(const QString& name, int index, const QString& prop)
    {
        return com::getProperty(disp(com::getProperty(disp(control(name, index)), u"Properties"_s)), u"Item"_s, prop);
    }
    Component* c(const QString& name) { return state->projects.front()->find(name); }

    Sandbox box;
    std::shared_ptr<IdeState> state;
    com::ComPtr<VBE> vbe;
};

}  // namespace

TEST_F(Model, ComponentsInProjectOrderWithTheirKinds)
{
    struct Row {
        QString name;
        int type;
        QString designerId;
        bool open;
    } rows[] = {
        {u"Form1"_s, 5, u"VB.Form"_s, true},
        {u"MDIForm1"_s, 6, u"VB.MDIForm"_s, false},
        {u"Module1"_s, 1, u""_s, false},
        {u"Class1"_s, 2, u""_s, false},
        {u"UserControl1"_s, 8, u"VB.UserControl"_s, false},
        {u"PropertyPage1"_s, 7, u"VB.PropertyPage"_s, false},
        {u"UserDocument1"_s, 9, u"VB.UserDocument"_s, false},
        {u"DHTMLPage1"_s, 11, u"DHTMLPageDesigner.DHTMLPage"_s, false},
        {u"UserConnection1"_s, 11, u"ConnectionDesigner.UserConnection"_s, false},
        {u"Other1"_s, 11, u"{D4E1C5F2-1A2B-4C3D-9E8F-0A1B2C3D4E5F}"_s, false},
        {u"Project1.res"_s, 4, u""_s, false},
        {u"readme.txt"_s, 10, u""_s, false},
    };
    Variant comps = com::getProperty(disp(com::getProperty(vbe.get(), u"VBProjects"_s)), u"Item"_s, 1);
    comps = com::getProperty(disp(comps), u"VBComponents"_s);
    ASSERT_EQ(com::getProperty(disp(comps), u"Count"_s).i4Val(), int(std::size(rows)));
    int i = 1;
    for (const Row& r : rows) {
        Variant comp = com::getProperty(disp(comps), u"Item"_s, i++);
        EXPECT_EQ(com::getProperty(disp(comp), u"Name"_s).bstrVal(), r.name);
        EXPECT_EQ(com::getProperty(disp(comp), u"Type"_s).i4Val(), r.type) << qPrintable(r.name);
        EXPECT_EQ(com::getProperty(disp(comp), u"DesignerID"_s).bstrVal(), r.designerId) << qPrintable(r.name);
        EXPECT_EQ(com::getProperty(disp(comp), u"HasOpenDesigner"_s).boolVal() != 0, r.open) << qPrintable(r.name);
        EXPECT_FALSE(com::getProperty(disp(comp), u"IsDirty"_s).boolVal());
    }
    EXPECT_EQ(com::getProperty(disp(component(u"module1"_s)), u"FileNames"_s, 1).bstrVal(),
              QFileInfo(box.path(u"vb6/Module1.bas"_s)).absoluteFilePath());
    EXPECT_EQ(errorOf([&] { component(u"Nothing"_s); }), 9);
    EXPECT_EQ(errorOf([&] { com::getProperty(disp(component(u"Form1"_s)), u"FileNames"_s, 2); }), 9);
    // Code modules and designers only where the kind has them.
    EXPECT_EQ(disp(com::getProperty(disp(component(u"Module1"_s)), u"Designer"_s)), nullptr);
    EXPECT_EQ(disp(com::getProperty(disp(component(u"Project1.res"_s)), u"CodeModule"_s)), nullptr);
}

TEST_F(Model, ProjectFileNameVersionAndEnumeration)
{
    EXPECT_EQ(vbe->Version(), u"6.00"_s);
    auto projects = vbe->GetVBProjects();
    ASSERT_EQ(projects->Count(), 1);
    auto p = projects->Item(Variant(1));
    EXPECT_EQ(p->FileName(), box.path(u"vb6/Project1.vbp"_s));
    EXPECT_EQ(p->Name(), u"Project1"_s);
    EXPECT_EQ(p->GetVBE()->GetVBProjects()->Item(Variant(u"project1"_s))->GetVBComponents()->Parent()->FileName(),
              p->FileName());
    EXPECT_EQ(errorOf([&] { projects->Item(Variant(2)); }), 9);
    // Enumeration follows the project file.
    auto en = p->GetVBComponents()->NewEnum().as<com::IEnumVARIANT>();
    ASSERT_TRUE(en);
    Variant item;
    uint32_t got = 0;
    QStringList names;
    while (en->Next(1, &item, &got) == com::S_OK) names << com::getProperty(item.dispatchVal(), u"Name"_s).bstrVal();
    EXPECT_EQ(names.mid(0, 3), (QStringList{u"Form1"_s, u"MDIForm1"_s, u"Module1"_s}));
    EXPECT_EQ(makeVBE(loadIde(box.path(u"vb5/Project5.vbp"_s), 5))->Version(), u"5.00"_s);
}

TEST_F(Model, GroupMembersCarryTheGroupFolderJoinedWithTheirEntry)
{
    auto group = loadIde(box.path(u"vb6/Group1.vbg"_s));
    ASSERT_EQ(group->projects.size(), 2u);
    EXPECT_EQ(group->projects[0]->fileName, box.path(u"vb6/Project1.vbp"_s));
    EXPECT_EQ(group->projects[1]->fileName, box.path(u"vb6/../second/Project2.vbp"_s));
    EXPECT_EQ(group->projects[1]->components.front()->name(), u"Module2"_s);
}

TEST_F(Model, CodeModuleLateBound)
{
    Variant cm = com::getProperty(disp(component(u"Module1"_s)), u"CodeModule"_s);
    EXPECT_EQ(com::getProperty(disp(cm), u"CountOfLines"_s).i4Val(), 18);
    EXPECT_EQ(com::getProperty(disp(cm), u"CountOfDeclarationLines"_s).i4Val(), 4);
    Variant kind = Variant::i4(0);
    const QString name = com::getProperty(disp(cm), u"ProcOfLine"_s, 12, Variant::byRef(&kind)).bstrVal();
    EXPECT_EQ(name, u"Caption"_s);
    EXPECT_EQ(kind.i4Val(), int(vbext_pk_Get));
    EXPECT_EQ(com::getProperty(disp(cm), u"ProcStartLine"_s, u"Caption"_s, int(vbext_pk_Let)).i4Val(), 14);
    EXPECT_EQ(com::getProperty(disp(cm), u"ProcCountLines"_s, u"Main"_s, 0).i4Val(), 4);
    EXPECT_EQ(com::getProperty(disp(cm), u"ProcBodyLine"_s, u"Main"_s, 0).i4Val(), 6);
    EXPECT_EQ(com::getProperty(disp(cm), u"Lines"_s, 6, 2).bstrVal(), u"Sub Main()\r\n    Count = 1"_s);
    EXPECT_EQ(errorOf([&] { com::getProperty(disp(cm), u"ProcStartLine"_s, u"Nope"_s, 0); }), 35);
    com::call(disp(cm), u"DeleteLines"_s, 7);  // Count defaults to 1
    com::call(disp(cm), u"InsertLines"_s, 7, u"    Count = 2\r\n    Count = 3"_s);
    EXPECT_EQ(com::getProperty(disp(cm), u"Lines"_s, 6, 3).bstrVal(), u"Sub Main()\r\n    Count = 2\r\n    Count = 3"_s);
    EXPECT_TRUE(com::getProperty(disp(component(u"Module1"_s)), u"IsDirty"_s).boolVal());
    EXPECT_EQ(errorOf([&] { com::call(disp(cm), u"InsertLines"_s, 0, u"x"_s); }), 5);
}

TEST_F(Model, ComponentRenameRewritesTheFileAndTheProjectsStartupLine)
{
    const QByteArray vbp = box.bytes(u"vb6/Project1.vbp"_s);
    Variant form = component(u"Form1"_s);
    EXPECT_EQ(errorOf([&] { com::putProperty(disp(form), u"Name"_s, u"module1"_s); }), 380);
    EXPECT_EQ(errorOf([&] { com::putProperty(disp(form), u"Name"_s, u"9lives"_s); }), 380);
    com::putProperty(disp(form), u"Name"_s, u"Main"_s);
    EXPECT_EQ(com::getProperty(disp(form), u"Name"_s).bstrVal(), u"Main"_s);
    com::call(disp(form), u"SaveAs"_s, box.path(u"vb6/Form1.frm"_s));
    EXPECT_FALSE(com::getProperty(disp(form), u"IsDirty"_s).boolVal());
    const QByteArray frm = box.bytes(u"vb6/Form1.frm"_s);
    EXPECT_TRUE(frm.contains("Begin VB.Form Main \r\n"));
    EXPECT_TRUE(frm.contains("Attribute VB_Name = \"Main\"\r\n"));
    // Form1 is the startup form: the project starts with it under its new name.
    EXPECT_EQ(box.bytes(u"vb6/Project1.vbp"_s), QByteArray(vbp).replace("Startup=\"Form1\"", "Startup=\"Main\""));
}

TEST_F(Model, FormPropertiesReadWriteAndDerive)
{
    EXPECT_EQ(com::getProperty(disp(property(u"Form1"_s, u"Caption"_s)), u"Value"_s).bstrVal(),
              QString::fromUtf16(u"\u20AC\u2019"));
    EXPECT_FLOAT_EQ(com::getProperty(disp(property(u"Form1"_s, u"Width"_s)), u"Value"_s).r4Val(), 4800.f);
    EXPECT_FLOAT_EQ(com::getProperty(disp(property(u"Form1"_s, u"Top"_s)), u"Value"_s).r4Val(), 0.f);
    EXPECT_TRUE(com::getProperty(disp(property(u"Form1"_s, u"Enabled"_s)), u"Value"_s).boolVal());  // default
    com::putProperty(disp(property(u"Form1"_s, u"Height"_s)), u"Value"_s, 3705);
    EXPECT_TRUE(c(u"Form1"_s)->source->bytes().contains("   ClientHeight    =   3300\r\n"));
    // A character the code page lacks is refused: nothing is written as "?".
    const QByteArray before = c(u"Form1"_s)->source->bytes();
    EXPECT_EQ(errorOf([&] { com::putProperty(disp(property(u"Form1"_s, u"Caption"_s)), u"Value"_s, QString::fromUtf16(u"\u03A9 x")); }),
              380);
    EXPECT_EQ(c(u"Form1"_s)->source->bytes(), before);
    EXPECT_EQ(errorOf([&] { com::putProperty(disp(property(u"Form1"_s, u"Enabled"_s)), u"Value"_s, u"maybe"_s); }), 380);
    EXPECT_EQ(errorOf([&] { property(u"Form1"_s, u"NoSuchThing"_s); }), 5);
}

TEST_F(Model, FontObjectReadsAndWritesTheFontBlock)
{
    Variant font = com::getProperty(disp(property(u"Form1"_s, u"Font"_s)), u"Object"_s);
    EXPECT_EQ(com::getProperty(disp(font), 0).bstrVal(), u"Tahoma"_s);
    EXPECT_EQ(com::getProperty(disp(font), 2).cyVal(), 97500);
    EXPECT_FALSE(com::getProperty(disp(font), 3).boolVal());
    com::putProperty(disp(font), 3, true);
    EXPECT_TRUE(com::getProperty(disp(font), u"Bold"_s).boolVal());
    EXPECT_TRUE(c(u"Form1"_s)->source->bytes().contains("      Weight          =   700\r\n"));
    // A control without a Font block reads the default and gets a block on write.
    Variant frameFont = com::getProperty(disp(controlProperty(u"Frame1"_s, -1, u"Font"_s)), u"Object"_s);
    EXPECT_EQ(com::getProperty(disp(frameFont), u"Name"_s).bstrVal(), u"MS Sans Serif"_s);
    com::putProperty(disp(frameFont), u"Italic"_s, true);
    const QByteArray out = c(u"Form1"_s)->source->bytes();
    EXPECT_TRUE(out.contains("      Caption         =   \"Frame1\"\r\n      BeginProperty Font \r\n"
                             "         Name            =   \"MS Sans Serif\"\r\n"))
        << out.constData();
    EXPECT_TRUE(out.contains("         Italic          =   -1  'True\r\n"));
    EXPECT_TRUE(out.contains("      EndProperty\r\n      Height          =   2175\r\n"));
}

TEST_F(Model, ControlsNamesIndicesAndControlObjects)
{
    // Text1(1) becomes Text9(4): the Begin line and the Index line change.
    com::putProperty(disp(controlProperty(u"Text1"_s, 1, u"Name"_s)), u"Value"_s, u"Text9"_s);
    com::putProperty(disp(controlProperty(u"Text9"_s, 1, u"Index"_s)), u"Value"_s, 4);
    EXPECT_TRUE(c(u"Form1"_s)->source->findControl(u"Text9"_s, 4));
    // (name, index) pairs stay unique; indices stay in range.
    EXPECT_EQ(errorOf([&] { com::putProperty(disp(controlProperty(u"Text1"_s, 2, u"Index"_s)), u"Value"_s, 0); }), 380);
    EXPECT_EQ(errorOf([&] { com::putProperty(disp(controlProperty(u"Text1"_s, 2, u"Index"_s)), u"Value"_s, 40000); }), 380);
    EXPECT_EQ(errorOf([&] { com::putProperty(disp(controlProperty(u"List1"_s, -1, u"Name"_s)), u"Value"_s, u"Frame1"_s); }), 380);

    Variant text2 = control(u"Text2"_s, -1);
    EXPECT_EQ(com::getProperty(disp(text2), u"ProgID"_s).bstrVal(), u"VB.TextBox"_s);
    Variant obj = com::getProperty(disp(text2), u"ControlObject"_s);
    com::ComPtr<com::IDispatch> answered;  // these ids name dispatch interfaces
    EXPECT_EQ(disp(obj)->QueryInterface(controlObjectIid(), answered.putVoid()), com::S_OK);
    EXPECT_EQ(com::getProperty(disp(obj), u"Text"_s).bstrVal(), u"Line one\r\nLine two"_s);
    EXPECT_TRUE(com::getProperty(disp(obj), u"MultiLine"_s).boolVal());
    EXPECT_EQ(com::getProperty(disp(obj), u"BackColor"_s).i4Val(), int32_t(0x80000005));
    try {
        com::getProperty(disp(obj), u"Frobnicate"_s);
        ADD_FAILURE();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::DISP_E_UNKNOWNNAME);
    }
    // A custom control offers its own lines.
    Variant bar = com::getProperty(disp(control(u"ProgressBar1"_s, -1)), u"ControlObject"_s);
    EXPECT_EQ(com::getProperty(disp(bar), u"_Version"_s).bstrVal(), u"393216"_s);  // kept as its text
    // Equal values change nothing.
    com::putProperty(disp(obj), u"MultiLine"_s, true);
    com::putProperty(disp(obj), u"Text"_s, u"Line one\r\nLine two"_s);
    Variant frame = com::getProperty(disp(control(u"Frame1"_s, -1)), u"ControlObject"_s);
    com::putProperty(disp(frame), u"Enabled"_s, true);  // absent, equal to its default
    EXPECT_FALSE(c(u"Form1"_s)->source->bytes().contains("Enabled"));
}

TEST_F(Model, ListsAndMultiLineTextLiveInTheSideFile)
{
    Variant list = com::getProperty(disp(control(u"List1"_s, -1)), u"ControlObject"_s);
    EXPECT_EQ(com::getProperty(disp(list), u"ListCount"_s).i4Val(), 2);
    EXPECT_EQ(com::getProperty(disp(list), u"List"_s, 1).bstrVal(), u"Two"_s);
    com::call(disp(list), u"AddItem"_s, u"x\r\ny"_s);
    EXPECT_EQ(com::getProperty(disp(list), u"ListCount"_s).i4Val(), 3);
    EXPECT_EQ(com::getProperty(disp(list), u"ItemData"_s, 2).i4Val(), 0);
    Variant text = com::getProperty(disp(control(u"Text2"_s, -1)), u"ControlObject"_s);
    com::putProperty(disp(text), u"Text"_s, u"New\r\ntext"_s);
    Component* form = c(u"Form1"_s);
    // Picture (74 bytes), ItemData (4 + 4 + 4 + 3: "10", "20", "0"), List (4 + 5 + 5 + 6), Text (1 + 9).
    EXPECT_EQ(form->sideBytes.size(), 74 + 15 + 20 + 10);
    const QByteArray frm = form->source->bytes();
    EXPECT_TRUE(frm.contains("      ItemData        =   \"Form1.frx\":004A\r\n"));
    EXPECT_TRUE(frm.contains("      List            =   \"Form1.frx\":0059\r\n"));
    EXPECT_TRUE(frm.contains("      Text            =   \"Form1.frx\":006D\r\n"));
    EXPECT_EQ(form->sideBytes.left(74), box.bytes(u"vb6/Form1.frx"_s).left(74));  // the picture is copied as it was
    form->saveAs(form->path);
    // Read back from the files.
    auto again = loadIde(box.path(u"vb6/Project1.vbp"_s));
    Component* reread = again->projects.front()->find(u"Form1"_s);
    const auto blocks = reread->source->blocks();
    const int ordinal = int(std::find(blocks.begin(), blocks.end(), reread->source->findControl(u"List1"_s, -1)) - blocks.begin());
    const SideLists lists = readLists(*reread, Target{reread, ordinal});
    EXPECT_EQ(lists.items, (std::vector<QString>{u"One"_s, u"Two"_s, u"x\r\ny"_s}));
    com::call(disp(list), u"Clear"_s);
    EXPECT_EQ(com::getProperty(disp(list), u"ListCount"_s).i4Val(), 0);
}

// After a save the IDE holds what it saved: a change back to the value
// before is a change again, and saving it gives the first bytes back.
TEST_F(Model, ASavedComponentHoldsWhatItSavedAndAChangeBackIsSavedAgain)
{
    const QString frm = box.path(u"vb6/MDIForm1.frm"_s);
    const QByteArray before = box.bytes(u"vb6/MDIForm1.frm"_s);
    Component* mdi = c(u"MDIForm1"_s);
    com::putProperty(disp(property(u"MDIForm1"_s, u"Caption"_s)), u"Value"_s, u"Saved once"_s);
    mdi->saveAs(frm);
    EXPECT_FALSE(mdi->isDirty());
    EXPECT_TRUE(box.bytes(u"vb6/MDIForm1.frm"_s).contains("\"Saved once\""));
    EXPECT_EQ(mdi->source->bytes(), box.bytes(u"vb6/MDIForm1.frm"_s));
    EXPECT_EQ(com::getProperty(disp(property(u"MDIForm1"_s, u"Caption"_s)), u"Value"_s).bstrVal(), u"Saved once"_s);

    com::putProperty(disp(property(u"MDIForm1"_s, u"Caption"_s)), u"Value"_s, u"MDIForm1"_s);
    EXPECT_TRUE(mdi->isDirty());
    mdi->saveAs(frm);
    EXPECT_EQ(box.bytes(u"vb6/MDIForm1.frm"_s), before);
}

TEST_F(Model, SaveAsOfAnUnchangedComponentWritesNothing)
{
    const QString frm = box.path(u"vb6/Form1.frm"_s);
    const QDateTime before = QFileInfo(frm).lastModified();
    QThread::msleep(20);
    c(u"Form1"_s)->saveAs(frm);
    EXPECT_EQ(QFileInfo(frm).lastModified(), before);
    // To another path: the same bytes, the side file beside it.
    QDir().mkpath(box.path(u"copy"_s));
    c(u"Form1"_s)->saveAs(box.path(u"copy/Form1.frm"_s));
    EXPECT_EQ(box.bytes(u"copy/Form1.frm"_s), box.bytes(u"vb6/Form1.frm"_s));
    EXPECT_EQ(box.bytes(u"copy/Form1.frx"_s), box.bytes(u"vb6/Form1.frx"_s));
}

TEST_F(Model, SavingEveryUnchangedComponentWritesNoFile)
{
    std::map<QString, QDateTime> times;
    for (const auto& comp : state->projects.front()->components) times[comp->path] = QFileInfo(comp->path).lastModified();
    QThread::msleep(20);
    for (const auto& comp : state->projects.front()->components) {
        if (comp->source) comp->saveAs(comp->path);
        else EXPECT_EQ(errorOf([&] { comp->saveAs(comp->path); }), 75) << qPrintable(comp->name());
    }
    for (const auto& [path, time] : times) EXPECT_EQ(QFileInfo(path).lastModified(), time) << qPrintable(path);
}

TEST_F(Model, SaveAsOfAReadOnlyFileRaises70AndWritesNothing)
{
    Component* form = c(u"Form1"_s);
    form->source->renameComponent(u"Changed"_s);
    QFile::setPermissions(form->path, QFileDevice::ReadOwner);
    const QByteArray before = box.bytes(u"vb6/Form1.frm"_s);
    EXPECT_EQ(errorOf([&] { form->saveAs(form->path); }), 70);
    EXPECT_EQ(box.bytes(u"vb6/Form1.frm"_s), before);
    EXPECT_FALSE(QFileInfo::exists(form->path + u".kxnew"_s));
    EXPECT_TRUE(form->isDirty());
}

TEST_F(Model, AFailedSecondRenameLeavesTheOldPair)
{
    Component* form = c(u"Form1"_s);
    Variant text = com::getProperty(disp(control(u"Text2"_s, -1)), u"ControlObject"_s);
    com::putProperty(disp(text), u"Text"_s, u"Changed\r\ntext"_s);
    const QByteArray frm = box.bytes(u"vb6/Form1.frm"_s), frx = box.bytes(u"vb6/Form1.frx"_s);
    int renames = 0;
    FilePairWriter::setRenameHook([&](const QString& from, const QString& to) {
        if (from.endsWith(u".frx.kxnew"_s)) return false;  // the side file's companion cannot go in
        ++renames;
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    });
    EXPECT_EQ(errorOf([&] { form->saveAs(form->path); }), 75);
    FilePairWriter::setRenameHook(nullptr);
    EXPECT_GT(renames, 1);
    EXPECT_EQ(box.bytes(u"vb6/Form1.frm"_s), frm);
    EXPECT_EQ(box.bytes(u"vb6/Form1.frx"_s), frx);
    EXPECT_TRUE(QDir(box.path(u"vb6"_s)).entryList({u"*.kx*"_s}).isEmpty());
    EXPECT_TRUE(form->isDirty());
    form->saveAs(form->path);  // and it can be saved afterwards
    EXPECT_NE(box.bytes(u"vb6/Form1.frx"_s), frx);
}

TEST_F(Model, SymlinkIsWrittenThroughAndMismatchedExtensionRefuses)
{
    box.write(u"links/real/Mod.bas"_s, "Attribute VB_Name = \"Mod\"\r\nSub A()\r\nEnd Sub\r\n");
    QFile::link(box.path(u"links/real/Mod.bas"_s), box.path(u"links/Mod.bas"_s));
    box.write(u"links/Odd.txt"_s, "Attribute VB_Name = \"Odd\"\r\n");
    box.write(u"links/P.vbp"_s, "Module=Mod; Mod.bas\r\nModule=Odd; odd.TXT\r\n");
    auto ide = loadIde(box.path(u"links/P.vbp"_s));
    Component* mod = ide->projects.front()->find(u"Mod"_s);
    mod->source->insertCodeLines(1, u"' top"_s);
    mod->saveAs(mod->path);
    EXPECT_TRUE(QFileInfo(box.path(u"links/Mod.bas"_s)).isSymLink());
    EXPECT_TRUE(box.bytes(u"links/real/Mod.bas"_s).contains("' top\r\n"));
    Component* odd = ide->projects.front()->find(u"Odd"_s);
    ASSERT_TRUE(odd);  // found without regard to case, loaded as a module
    odd->source->insertCodeLines(1, u"' x"_s);
    EXPECT_EQ(errorOf([&] { odd->saveAs(odd->path); }), 75);
}

TEST_F(Model, DesignerObjectsOfDsrAndUserDocument)
{
    auto page = com::getProperty(disp(component(u"DHTMLPage1"_s)), u"Designer"_s);
    com::ComPtr<DHTMLPageDesigner> pd;
    ASSERT_EQ(disp(page)->QueryInterface(DHTMLPageDesigner::iid(), pd.putVoid()), com::S_OK);
    EXPECT_EQ(pd->PagePath(), QFileInfo(box.path(u"vb6/page1.htm"_s)).absoluteFilePath());
    // A page path that is no .htm file, or a folder, reports "".
    for (const QByteArray& setting : {QByteArray("\"readme.txt\""), QByteArray("\"..\\vb6\""), QByteArray("\"missing.htm\"")}) {
        Component* dsr = c(u"DHTMLPage1"_s);
        dsr->source->setToken(*dsr->source->root(), u"SourceFile"_s, setting);
        EXPECT_EQ(pd->PagePath(), QString()) << setting.constData();
    }
    Variant link = com::getProperty(disp(property(u"UserDocument1"_s, u"Hyperlink"_s)), u"Object"_s);
    com::ComPtr<com::IDispatch> answered;  // these ids name dispatch interfaces
    EXPECT_EQ(disp(link)->QueryInterface(hyperlinkIid(), answered.putVoid()), com::S_OK);
    EXPECT_EQ(errorOf([&] { com::call(disp(link), u"NavigateTo"_s, u"x"_s); }), 5);
    Variant fmt = com::getProperty(disp(controlProperty(u"Text2"_s, -1, u"DataFormat"_s)), u"Object"_s);
    EXPECT_EQ(disp(fmt)->QueryInterface(dataFormatIid(), answered.putVoid()), com::S_OK);
}

TEST_F(Model, DesignerPropertiesByDesignerId)
{
    struct Row {
        QString component, property;
        Variant value;
    } rows[] = {
        {u"UserConnection1"_s, u"Connect"_s, Variant(u"DSN=Sales"_s)},
        {u"UserConnection1"_s, u"QueryTimeout"_s, Variant::i4(30)},  // absent: its default
        {u"UserConnection1"_s, u"Version"_s, Variant::i2(4)},
        {u"UserConnection1"_s, u"TypeInfoCookie"_s, Variant::i4(0)},  // a line the table does not list
        {u"DHTMLPage1"_s, u"SourceFile"_s, Variant(u"page1.htm"_s)},
        {u"DHTMLPage1"_s, u"BuildFile"_s, Variant(QString())},
        {u"Other1"_s, u"Name"_s, Variant(u"Other1"_s)},
        {u"Other1"_s, u"ClientWidth"_s, Variant::i4(4680)},
    };
    for (const Row& r : rows) {
        const Variant v = com::getProperty(disp(property(r.component, r.property)), u"Value"_s);
        EXPECT_EQ(v.vt(), r.value.vt()) << qPrintable(r.property);
        Variant a, b;
        ASSERT_EQ(v.changeType(a, com::VT_BSTR), com::S_OK);
        ASSERT_EQ(r.value.changeType(b, com::VT_BSTR), com::S_OK);
        EXPECT_EQ(a.bstrVal(), b.bstrVal()) << qPrintable(r.property);
    }
    EXPECT_EQ(errorOf([&] { property(u"Other1"_s, u"Left"_s); }), 5);
    com::putProperty(disp(property(u"DHTMLPage1"_s, u"BuildFile"_s)), u"Value"_s, u"out\\page1.htm"_s);
    EXPECT_TRUE(c(u"DHTMLPage1"_s)->source->bytes().contains("   BuildFile       =   \"out\\page1.htm\"\r\n"));
}

TEST_F(Model, WindowsStateAndDesignerWindows)
{
    ui::WindowDescription d;
    d.className = u"Main"_s;
    d.style = ui::WS_VISIBLE | ui::WS_CAPTION;
    state->mainWindow = ui::createWindow(d);
    Variant main = com::getProperty(vbe.get(), u"MainWindow"_s);
    com::putProperty(disp(main), u"WindowState"_s, 1);
    EXPECT_EQ(com::getProperty(disp(main), u"WindowState"_s).i4Val(), 1);
    ui::ShowWindow(ui::HWND(com::getProperty(disp(main), u"hWnd"_s).i4Val()), ui::SW_RESTORE);
    EXPECT_EQ(com::getProperty(disp(main), u"WindowState"_s).i4Val(), 0);
    Variant form = component(u"Form1"_s);
    Variant w = com::getProperty(disp(form), u"DesignerWindow"_s);
    com::call(disp(w), u"Close"_s);
    EXPECT_FALSE(com::getProperty(disp(form), u"HasOpenDesigner"_s).boolVal());
    com::call(disp(form), u"Activate"_s);
    EXPECT_TRUE(com::getProperty(disp(form), u"HasOpenDesigner"_s).boolVal());
    ui::DestroyWindow(state->mainWindow);
}

TEST_F(Model, EveryObjectRaises462OnceTheIdeHasEnded)
{
    Variant form = component(u"Form1"_s);
    Variant cm = com::getProperty(disp(component(u"Module1"_s)), u"CodeModule"_s);
    Variant prop = property(u"Form1"_s, u"Caption"_s);
    state->alive = false;
    EXPECT_EQ(errorOf([&] { com::getProperty(disp(form), u"Name"_s); }), 462);
    EXPECT_EQ(errorOf([&] { com::getProperty(disp(cm), u"CountOfLines"_s); }), 462);
    EXPECT_EQ(errorOf([&] { com::getProperty(disp(prop), u"Value"_s); }), 462);
    EXPECT_EQ(errorOf([&] { vbe->Version(); }), 462);
}
