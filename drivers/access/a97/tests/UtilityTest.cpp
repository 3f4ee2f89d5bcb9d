// The Access 97 utilities: Access 97 found through its server registration,
// the requirements check read afresh at every call, the type library's
// registered path kept once read, and Access's MDI windows.

#include "Ac80Support.h"

#include <ui/Window.h>

using namespace ac80test;
using namespace kxac80;

namespace {

const QString kProgIdKey = u"HKEY_CLASSES_ROOT\\Access.Application.8\\CLSID"_s;

class UtilityTest : public Ac80Test {
protected:
    // Empties the location kept in the module state, so that no path read earlier answers for the
    // registry a test sets up.
    UtilityTest() { driverkit::ModuleState::current().extension<Utility::AccessLocation>() = {}; }
    // Follows the registration in two steps: the ProgID key's default value gives the class id,
    // and that names the LocalServer32 key whose default value is the server's path.
    static QString serverKey()
    {
        QString clsid;
        reg::readString(kProgIdKey, QString(), &clsid);
        return u"HKEY_CLASSES_ROOT\\CLSID\\"_s + clsid + u"\\LocalServer32"_s;
    }
    static int problems() { return driverkit::ModuleState::current().problemLog()->Count(); }
};

}  // namespace

TEST_F(UtilityTest, TheRegisteredAccess97Serves)
{
    EXPECT_TRUE(Utility::VerifySystemRequirements());
    EXPECT_EQ(problems(), 0);
    const QString exe = Utility::Access8EXEPath();
    EXPECT_TRUE(exe.endsWith(u"/Office97/MSACCESS.EXE"_s)) << exe.toStdString();
    // absolutePath() ends without a slash, so the folder must read ".../Office97".
    EXPECT_EQ(Utility::AccessFolder(), QFileInfo(exe).absolutePath());
    EXPECT_GT(Utility::AccessBuild(), 0);
}

TEST_F(UtilityTest, WithoutTheRegistrationEachCallLogsOneProblemAndAnswersFalse)
{
    // Takes the CLSID subkey along; the class's own LocalServer32 key is not touched.
    ASSERT_EQ(reg::deleteKeyTree(u"HKEY_CLASSES_ROOT\\Access.Application.8"_s), 0);
    for (int call = 1; call <= 2; ++call) {
        EXPECT_FALSE(Utility::VerifySystemRequirements());
        // The repeat is counted on the first item: its count reads 1 after the first call and 2
        // after the second.
        EXPECT_EQ(driverkit::ModuleState::current().problemLog()->Item(Variant::i4(0))->OccurrenceCount(), call);
    }
    EXPECT_EQ(loggedTasks(), QStringList{u"VerifySystemRequirements('kxac80')"_s});
    EXPECT_EQ(Utility::Access8EXEPath(), QString());
    EXPECT_EQ(Utility::AccessFolder(), QString());
}

TEST_F(UtilityTest, ASwitchAfterTheServerPathReadsAsBuildZero)
{
    QString exe;
    ASSERT_TRUE(reg::readString(serverKey(), QString(), &exe));
    // The value now ends in "MSACCESS.EXE /x"; exe keeps the old text for mending it below.
    ASSERT_EQ(reg::writeString(serverKey(), QString(), exe + u" /x"_s), 0);
    EXPECT_EQ(Utility::AccessBuild(), 0);
    EXPECT_FALSE(Utility::VerifySystemRequirements());
    EXPECT_EQ(problems(), 1);
    // Read afresh: the registration mended, the check passes again.
    ASSERT_EQ(reg::writeString(serverKey(), QString(), exe), 0);
    EXPECT_TRUE(Utility::VerifySystemRequirements());
}

TEST_F(UtilityTest, TheTypeLibraryPathIsReadOnceEvenWhenEmpty)
{
    const QString key = QString::fromUtf16(kBuild97.typeLibKey);
    QString registered;
    ASSERT_TRUE(reg::readString(key, QString(), &registered));
    EXPECT_EQ(Utility::AccessTypeLibPath(), registered);

    // Drops the path kept by the call above, which would otherwise answer again and hide the
    // emptied key.
    driverkit::ModuleState::current().extension<Utility::AccessLocation>() = {};
    ASSERT_EQ(reg::writeString(key, QString(), QString()), 0);
    EXPECT_EQ(Utility::AccessTypeLibPath(), QString());
    // With the path registered again, an empty answer taken for "not read yet" would be read anew
    // and give the path.
    ASSERT_EQ(reg::writeString(key, QString(), registered), 0);
    EXPECT_EQ(Utility::AccessTypeLibPath(), QString()) << "the empty answer is kept";
}

TEST_F(UtilityTest, DataAccessPagesAreNoObjectTypeHere)
{
    // The null application shows that the type is refused first: -1 gives "Invalid case selector
    // (-1)."
    for (int32_t type : {6, 7, -1}) {
        QString description;
        EXPECT_EQ(actest::numberOf([&] { Utility::ObjectIsOpen(nullptr, type, u"X"_s); }, &description), -32753)
            << type;
        EXPECT_EQ(description, u"Invalid case selector ("_s + QString::number(type) + u")."_s);
    }
}
