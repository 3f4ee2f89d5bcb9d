#include "DriverTestSupport.h"

#include <Collections.h>

#include <zkhandler.h>

#include <QFile>

using namespace Qt::StringLiterals;
using namespace kxvb;
using namespace vbtest;

namespace {

using Enumeration = DriverTest;

TEST_F(Enumeration, TheCollectionsOfThisBuildInTheirOrder)
{
    const auto p = project(u"vb6/Project1.vbp"_s);
    const QString expected = KXVB_BUILD == 6
                                 ? u"ClassModules\tDesigners\tDHTMLPages\tForms\tModules\tPropertyPages\tUserConnections\t"
                                   u"UserControls\tUserDocuments"_s
                                 : u"ClassModules\tDesigners\tForms\tModules\tPropertyPages\tUserControls\tUserDocuments"_s;
    EXPECT_EQ(p->EnumCollections(), expected);
    EXPECT_EQ(p->EnumCollections(), expected);
    const auto forms = p->GetCollection(u"forms"_s);
    ASSERT_TRUE(forms);
    EXPECT_EQ(forms.get(), p->GetCollection(u"Forms"_s).get());
    EXPECT_NE(errorOf([&] { p->GetCollection(u"Reports"_s); }), 0);
    EXPECT_EQ(errorOf([&] { p->GetCollection(u"DHTMLPages"_s); }) != 0, KXVB_BUILD == 5);
    EXPECT_EQ(p->EnumCommands(), QString());
    EXPECT_NO_THROW(p->ExecuteCommand(3));
    EXPECT_NO_THROW(p->ResetActivationFlags());
}

// The offline list, read from the project file alone.
TEST_F(Enumeration, OfflineListsComeFromTheProjectFile)
{
    samples.write(u"vb6/Offline.vbp"_s,
                  "Type=Exe\r\n"
                  " form = Form1.frm\r\n"
                  "Form=Gone.frm\r\n"
                  "Module=Named; Module1.bas\r\n"
                  "MODULE=Lost; Lost.bas\r\n"
                  "Class=Class1; Class1.cls\r\n"
                  "no equals sign\r\n"
                  "Form=MDIForm1.frm\r\n");
    QFile::setPermissions(sample(u"vb6/MDIForm1.frm"_s), QFile::ReadOwner);
    const auto p = project(u"vb6/Offline.vbp"_s);
    EXPECT_EQ(p->EnumObjects(u"Form"_s, 4), u"Form1\t4\t\t1\t1\t1\t0\r\n\t4\t\t0\t0\t1\t0\r\nMDIForm1\t4\t\t1\t0\t1\t0"_s);
    // A module is named by its file, as VB names it ("Named" is Module1's
    // entry, its file says Module1); the entry's name only when the file
    // cannot be read.
    EXPECT_EQ(p->EnumObjects(u"module"_s, 5), u"Module1\t5\t\t1\t1\t1\t0\r\nLost\t5\t\t0\t0\t1\t0"_s);
    EXPECT_EQ(p->EnumObjects(u"UserDocument"_s, 8), QString());

    QString version = u"unchanged"_s;
    bool updatable = true;
    p->GetObjectInfo(u"Form"_s, u"MDIForm1"_s, version, updatable);
    EXPECT_EQ(version, fileInfo(sample(u"vb6/MDIForm1.frm"_s)).stamp);
    EXPECT_EQ(version.size(), 14);
    EXPECT_FALSE(updatable);
    version = u"unchanged"_s;
    p->GetObjectInfo(u"Form"_s, u"NoSuchForm"_s, version, updatable);
    EXPECT_EQ(version, u"unchanged"_s);
}

// A project whose file was moved away after it was opened: each list it
// is asked for fails naming the file, so the user knows what to put back.
TEST_F(Enumeration, AProjectFileMovedAwayIsNamedByEachFailure)
{
    const auto p = project(u"vb6/Project1.vbp"_s);
    ASSERT_TRUE(QFile::rename(sample(u"vb6/Project1.vbp"_s), sample(u"vb6/Moved.vbp"_s)));
    for (const QString& kind : {u"Form"_s, u"Module"_s, u"Class"_s}) {
        QString description;
        EXPECT_EQ(errorOf([&] { p->EnumObjects(kind, 4); }, &description), 53) << kind.toStdString();
        EXPECT_TRUE(description.startsWith(u"File not found: "_s + sample(u"vb6/Project1.vbp"_s)))
            << description.toStdString();
    }
    QString version;
    bool updatable = false;
    QString description;
    EXPECT_EQ(errorOf([&] { p->GetObjectInfo(u"Form"_s, u"Form1"_s, version, updatable); }, &description), 53);
    EXPECT_TRUE(description.startsWith(u"File not found: "_s + sample(u"vb6/Project1.vbp"_s)));
}

TEST_F(Enumeration, OfflineCollectionsNeverStartTheIde)
{
    const auto p = project(u"vb6/Project1.vbp"_s);
    p->EnumCollections();
    com::ComPtr<kxdrv::ICollection> forms = p->GetCollection(u"Forms"_s);
    EXPECT_EQ(forms->EnumObjects(), p->EnumObjects(u"Form"_s, 4));
    EXPECT_TRUE(os::runningHostInstances().isEmpty());
    const auto designers = p->GetCollection(u"Designers"_s);
    // Offline, every designer line of the file is a designer.
    EXPECT_EQ(designers->EnumObjects().count(u"\r\n"_s), 2);
}

TEST_F(Enumeration, TheDesignCommandAndItsRefusals)
{
    const auto p = project(u"vb6/Project1.vbp"_s);
    p->EnumCollections();
    for (const KindFacts& facts : kKinds) {
        if (!inBuild(facts.kind)) continue;
        SCOPED_TRACE(QString::fromUtf16(facts.collection).toStdString());
        const auto c = p->GetCollection(QString::fromUtf16(facts.collection));
        const QString tip = KXVB_BUILD == 6 ? u"Open the designer in design view."_s : QString::fromUtf16(facts.designTip5);
        EXPECT_EQ(c->EnumObjectCommands(QString()), u"&Design\t9\tFalse\t"_s + tip);
        EXPECT_EQ(c->EnumObjectCommands(u"NoSuch"_s), u"&Design\t9\tFalse\t"_s + tip);
        EXPECT_EQ(c->EnumCommands(), QString());
        EXPECT_NO_THROW(c->ExecuteCommand(5));
        QString description;
        EXPECT_EQ(errorOf([&] { c->ExecuteObjectCommand(u"Form1"_s, 1); }, &description), -32753);
        EXPECT_TRUE(description.startsWith(u"Invalid case selector (1)."_s));
        EXPECT_TRUE(description.contains(u"."_s + QString::fromUtf16(facts.collection)
                                         + u".ICollection_ExecuteObjectCommand."_s))
            << qPrintable(description);
    }
    EXPECT_TRUE(os::runningHostInstances().isEmpty());
}

TEST_F(Enumeration, TheDesignCommandRestoresTheIdeAndOpensTheComponent)
{
    reg::writeString(u"HKEY_CLASSES_ROOT\\TypeLib\\{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}\\2.0"_s, QString(), u"x"_s);
    const auto p = project(KXVB_BUILD == 6 ? u"vb6/Project1.vbp"_s : u"vb5/Project5.vbp"_s);
    p->EnumCollections();
    const auto forms = p->GetCollection(u"Forms"_s);
    const QString form = KXVB_BUILD == 6 ? u"Form1"_s : u"Form5"_s;
    forms->ExecuteObjectCommand(form, 0);
    com::ComPtr<vbide::VBProject> vbProject;
    p->dispatcher()->VBProject()->QueryInterface(vbide::VBProject::iid(), vbProject.putVoid());
    ASSERT_TRUE(vbProject);
    EXPECT_EQ(vbProject->GetVBE()->MainWindow()->WindowState(), vbide::vbext_ws_Normal);
    EXPECT_TRUE(vbProject->GetVBComponents()->Item(com::Variant(form))->HasOpenDesigner());
    // Active now: the list comes from the IDE, with stamps.
    const QString listed = forms->EnumObjects();
    EXPECT_TRUE(listed.startsWith(form + u"\t4\t2"_s)) << qPrintable(listed);
    // A name no component has fails in the IDE's lookup.
    EXPECT_NE(errorOf([&] { forms->ExecuteObjectCommand(u"NoSuch"_s, 0); }), 0);
}

TEST_F(Enumeration, ATornDownCollectionStillListsItsCommandButNoObjects)
{
    const auto p = project(u"vb6/Project1.vbp"_s);
    p->EnumCollections();
    const auto forms = p->GetCollection(u"Forms"_s);
    p->TearDown();
    EXPECT_EQ(forms->EnumObjectCommands(u"x"_s).left(8), u"&Design\t"_s);
    EXPECT_EQ(errorOf([&] { forms->EnumObjects(); }), 91);
}

}  // namespace
