#include "VbTestSupport.h"

#include <Build.h>
#include <Options.h>

#include <os/HostInstance.h>
#include <registry/Registry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace kxvb;

namespace {

class OptionsTest : public ::testing::Test {
protected:
    OptionsTest()
    {
        EXPECT_TRUE(temp.isValid());
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        QFile::remove(Options::probePath());
    }
    ~OptionsTest() override { qunsetenv("TMPDIR"); }

    void associate(const QString& program)
    {
        reg::writeString(u"HKEY_CLASSES_ROOT\\.vbp"_s, QString(), u"VisualBasic.Project"_s);
        reg::writeString(u"HKEY_CLASSES_ROOT\\VisualBasic.Project\\shell\\open\\command"_s, QString(),
                         u"\""_s + program + u"\" \"%1\""_s);
    }
    QString stored()
    {
        QString v;
        return reg::readString(QString::fromUtf16(kBuild.optionsKey), QString::fromUtf16(kBuild.exePathProperty), &v)
                   ? v
                   : u"<none>"_s;
    }
    QString loaded()
    {
        const auto o = com::make<Options>();
        o->Load();
        return o->ExePath();
    }

    QTemporaryDir temp;
};

TEST_F(OptionsTest, TheDefaultIsTheAssociatedProgramOfThisVersionElseTheFixedOne)
{
    const QString upper = u"/opt/Other Folder/"_s + QString::fromUtf16(kBuild.exeName).toUpper();
    struct Row {
        QString association;  // empty: none
        QString expected;
    } rows[] = {
        {upper, upper},
        {u"/opt/vb/vb4.exe"_s, Options::fixedProgram()},
        {KXVB_BUILD == 6 ? u"/opt/vb/VB6.exe"_s : u"/opt/vb/VB5.EXE"_s,
         KXVB_BUILD == 6 ? u"/opt/vb/VB6.exe"_s : u"/opt/vb/VB5.EXE"_s},
        {KXVB_BUILD == 6 ? u"/opt/vb/VB5.exe"_s : u"/opt/vb/VB6.exe"_s, Options::fixedProgram()},
        {QString(), Options::fixedProgram()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.association.toStdString());
        reg::deleteKeyTree(u"HKEY_CLASSES_ROOT\\VisualBasic.Project"_s);
        if (!r.association.isEmpty()) associate(r.association);
        EXPECT_EQ(loaded(), r.expected);
    }
    EXPECT_EQ(Options::fixedProgram(), QDir::home().filePath(KXVB_BUILD == 6 ? u"VB6.exe"_s : u"VB5.exe"_s));
}

// Where the IDE of this build's version is installed (the association may
// name the other version's), the default is that program, not a name in the
// home folder that nothing installs.
TEST_F(OptionsTest, TheFallbackIsTheInstalledProgramOfThisVersion)
{
    const QString own = KXVB_BUILD == 6 ? u"VB6"_s : u"VB5"_s, other = KXVB_BUILD == 6 ? u"VB5"_s : u"VB6"_s;
    os::StandInProgram program;
    program.name = other;
    program.path = u"/opt/stand-in/"_s + other + u".EXE"_s;
    ASSERT_EQ(os::registerStandInProgram(program), 0);
    associate(program.path);
    EXPECT_EQ(loaded(), QDir::home().filePath(own + u".exe"_s)) << "only the other version is installed";
    program.name = own;
    program.path = u"/opt/stand-in/"_s + own + u".EXE"_s;
    ASSERT_EQ(os::registerStandInProgram(program), 0);
    EXPECT_EQ(Options::fixedProgram(), program.path);
    EXPECT_EQ(loaded(), program.path);
    os::unregisterStandInProgram(own);
    os::unregisterStandInProgram(other);
}

TEST_F(OptionsTest, AStoredValueWinsEvenForAFileThatIsGone)
{
    associate(u"/opt/vb/VB6.EXE"_s);
    reg::writeString(QString::fromUtf16(kBuild.optionsKey), QString::fromUtf16(kBuild.exePathProperty),
                     u"/nowhere/VB.EXE"_s);
    EXPECT_EQ(loaded(), u"/nowhere/VB.EXE"_s);
}

TEST_F(OptionsTest, SavingTheFixedProgramDeletesTheValueAnyOtherTextIsStored)
{
    const auto o = com::make<Options>();
    o->Load();
    o->putExePath(u"/opt/vb/found/vb.exe"_s);
    o->Save();
    EXPECT_EQ(stored(), u"/opt/vb/found/vb.exe"_s);
    o->putExePath(Options::fixedProgram());
    o->Save();
    EXPECT_EQ(stored(), u"<none>"_s);
    o->putExePath(Options::fixedProgram().toUpper());
    o->Save();
    EXPECT_EQ(stored(), Options::fixedProgram().toUpper());
}

// The probe is made only where nothing is: an existing file keeps its
// content, a planted link is never followed (its target stays untouched).
// The VB5 build removes a probe it finds as a regular file, never a link.
TEST_F(OptionsTest, TheProbeIsNeverWrittenThroughAnExistingEntry)
{
    const QString probe = Options::probePath();
    EXPECT_TRUE(probe.startsWith(temp.path()));

    loaded();
    EXPECT_EQ(QFile::exists(probe), !kBuild.deleteProbe);
    if (!kBuild.deleteProbe) {
        QFile f(probe);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("*\r\n"));
    }

    QFile::remove(probe);
    {
        QFile f(probe);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("someone's");
    }
    QFile::setPermissions(probe, QFile::ReadOwner);
    EXPECT_NO_THROW(loaded());  // a read-only probe that cannot be removed is no error either
    if (!kBuild.deleteProbe) {
        QFile f(probe);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("someone's"));
    }
    QFile::setPermissions(probe, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(probe);

    const QString target = temp.filePath(u"precious.txt"_s);
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    ASSERT_TRUE(QFile::link(target, probe));
    EXPECT_NO_THROW(loaded());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    EXPECT_TRUE(QFileInfo(probe).isSymLink());
}

TEST_F(OptionsTest, CurrentLoadsOnceAndKeepsTheObject)
{
    const auto first = Options::current();
    first->putExePath(u"/changed"_s);
    const auto second = Options::current();
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(second->ExePath(), u"/changed"_s);
}

}  // namespace
