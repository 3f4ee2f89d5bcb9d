// The installer stand-in: feature, product and component answers over the
// registry entries, and the kxinstall tool that writes them.

#include "os/Installer.h"

#include <registry/Registry.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace os;

namespace {

const QString kCode = QStringLiteral("{A8F7C0F9-4C08-4B7C-BB31-9B456DF2A0A4}");
const QString kOther = QStringLiteral("{11111111-2222-3333-4444-555555555555}");

QString featureKey(const QString& code, const QString& feature)
{
    return installerProductKey(code) + QStringLiteral("\\Features\\") + feature;
}

void storeFeature(const QString& code, const QString& feature, int32_t state, const QString& keyPath = {})
{
    ASSERT_EQ(reg::writeString(installerProductKey(code), QStringLiteral("ProductName"), QStringLiteral("Kestrix")),
              reg::ERROR_SUCCESS);
    ASSERT_EQ(reg::writeDword(featureKey(code, feature), QStringLiteral("State"), reg::DWORD(state)),
              reg::ERROR_SUCCESS);
    if (!keyPath.isEmpty()) {
        ASSERT_EQ(reg::writeString(featureKey(code, feature), QStringLiteral("KeyPath"), keyPath), reg::ERROR_SUCCESS);
    }
}

int runTool(const QStringList& args, QString* err = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral(KX_INSTALL_TOOL), args);
    EXPECT_TRUE(tool.waitForFinished(10000));
    if (err) *err = QString::fromLocal8Bit(tool.readAllStandardError());
    return tool.exitCode();
}

}  // namespace

TEST(InstallerTest, UseFeatureAnswersTheStoredStateAndAbsentForALostKeyFile)
{
    QTemporaryDir dir;
    const QString present = dir.filePath(QStringLiteral("libkxlib40.so"));
    QFile(present).open(QIODevice::WriteOnly);
    const QString gone = dir.filePath(QStringLiteral("gone.so"));
    struct Case {
        int32_t stored;
        QString keyPath;
        int32_t use, query;
    } cases[] = {
        {3, present, 3, 3},  {4, present, 4, 4},   {3, gone, 2, 3},      {4, gone, 2, 4},
        {3, {}, 3, 3},       {1, gone, 1, 1},      {2, present, 2, 2},   {-6, present, -6, -6},
        {-2, present, -2, -2}, {0, gone, 0, 0},    {5, gone, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.stored << " key path " << c.keyPath.toStdString());
        reg::deleteKeyTree(installerProductsKey());
        storeFeature(kCode, QStringLiteral("Kestrix"), c.stored, c.keyPath);
        EXPECT_EQ(MsiUseFeature(kCode, QStringLiteral("Kestrix")), c.use);
        EXPECT_EQ(MsiQueryFeatureState(kCode, QStringLiteral("Kestrix")), c.query);
    }
}

TEST(InstallerTest, UnknownAndMalformedRequestsGetTheirOwnStates)
{
    storeFeature(kCode, QStringLiteral("Kestrix"), 3);
    struct Case {
        QString code, feature;
        int32_t expected;
    } cases[] = {
        {kCode, QStringLiteral("kestrix"), INSTALLSTATE_LOCAL},  // names compare case-blind
        {kCode, QStringLiteral("Other"), INSTALLSTATE_UNKNOWN},
        {kOther, QStringLiteral("Kestrix"), INSTALLSTATE_UNKNOWN},
        {kCode, QString(), INSTALLSTATE_INVALIDARG},
        {kCode.toLower(), QStringLiteral("Kestrix"), INSTALLSTATE_INVALIDARG},
        {kCode.mid(1, 36), QStringLiteral("Kestrix"), INSTALLSTATE_INVALIDARG},
        {QStringLiteral("{A8F7C0F9-4C08-4B7C-BB31-9B456DF2A0A}"), QStringLiteral("Kestrix"), INSTALLSTATE_INVALIDARG},
        {kCode, QStringLiteral("Kestrix\\..\\Kestrix"), INSTALLSTATE_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString() + " / " + c.feature.toStdString());
        EXPECT_EQ(MsiUseFeature(c.code, c.feature), c.expected);
        EXPECT_EQ(MsiQueryFeatureState(c.code, c.feature), c.expected);
    }
}

TEST(InstallerTest, ProductsEnumerateInKeyOrderWithTheirNamesAndComponents)
{
    storeFeature(kOther, QStringLiteral("Core"), 3);
    storeFeature(kCode, QStringLiteral("Kestrix"), 3);
    reg::writeString(installerProductKey(QStringLiteral("not-a-code")), QStringLiteral("ProductName"), QStringLiteral("x"));
    QString code;
    ASSERT_EQ(MsiEnumProducts(0, &code), ERROR_SUCCESS);
    EXPECT_EQ(code, kOther);
    ASSERT_EQ(MsiEnumProducts(1, &code), ERROR_SUCCESS);
    EXPECT_EQ(code, kCode);
    EXPECT_EQ(MsiEnumProducts(2, &code), ERROR_NO_MORE_ITEMS) << "a key that is no product code is no product";

    QString name;
    EXPECT_EQ(MsiGetProductInfo(kCode, QStringLiteral("ProductName"), &name), ERROR_SUCCESS);
    EXPECT_EQ(name, QStringLiteral("Kestrix"));
    EXPECT_EQ(MsiGetProductInfo(kCode, QStringLiteral("VersionString"), &name), ERROR_UNKNOWN_PROPERTY);
    EXPECT_EQ(MsiGetProductInfo(QStringLiteral("{00000000-0000-0000-0000-000000000000}"),
                                QStringLiteral("ProductName"), &name),
              ERROR_UNKNOWN_PRODUCT);
    EXPECT_EQ(MsiGetProductInfo(QStringLiteral("Kestrix"), QStringLiteral("ProductName"), &name),
              ERROR_INVALID_PARAMETER);

    ASSERT_EQ(installerAddComponent(kCode, QStringLiteral("{C0C0C0C0-0000-0000-0000-000000000001}"), 3,
                                    QStringLiteral("/opt/kestrix/libkxlib40.so")),
              ERROR_SUCCESS);
    QString path;
    EXPECT_EQ(MsiGetComponentPath(kCode, QStringLiteral("{C0C0C0C0-0000-0000-0000-000000000001}"), &path), 3);
    EXPECT_EQ(path, QStringLiteral("/opt/kestrix/libkxlib40.so"));
    EXPECT_EQ(MsiGetComponentPath(kCode, QStringLiteral("{C0C0C0C0-0000-0000-0000-000000000002}"), &path),
              INSTALLSTATE_UNKNOWN);
    EXPECT_EQ(MsiGetComponentPath(kOther, QStringLiteral("{C0C0C0C0-0000-0000-0000-000000000001}"), &path),
              INSTALLSTATE_UNKNOWN);
    EXPECT_EQ(MsiGetComponentPath(kCode, QString(), &path), INSTALLSTATE_INVALIDARG);
}

TEST(InstallerTest, TheToolAddsReplacesAndRemovesAProduct)
{
    QTemporaryDir dir;
    const QString lib = dir.filePath(QStringLiteral("libkxlib40.so"));
    QFile(lib).open(QIODevice::WriteOnly);
    EXPECT_EQ(runTool({QStringLiteral("add"), kCode, QStringLiteral("Kestrix"), QStringLiteral("Kestrix"),
                       QStringLiteral("3"), lib}),
              0);
    EXPECT_EQ(MsiUseFeature(kCode, QStringLiteral("Kestrix")), INSTALLSTATE_LOCAL);
    QFile::remove(lib);
    EXPECT_EQ(MsiUseFeature(kCode, QStringLiteral("Kestrix")), INSTALLSTATE_ABSENT);

    // Added again without a key path: the stale one goes.
    EXPECT_EQ(runTool({QStringLiteral("add"), kCode, QStringLiteral("Kestrix"), QStringLiteral("Kestrix"),
                       QStringLiteral("-6")}),
              0);
    EXPECT_EQ(MsiUseFeature(kCode, QStringLiteral("Kestrix")), INSTALLSTATE_BADCONFIG);
    EXPECT_EQ(runTool({QStringLiteral("add"), kCode, QStringLiteral("Kestrix"), QStringLiteral("Kestrix"),
                       QStringLiteral("3")}),
              0);
    EXPECT_EQ(MsiUseFeature(kCode, QStringLiteral("Kestrix")), INSTALLSTATE_LOCAL);

    EXPECT_EQ(runTool({QStringLiteral("remove"), kCode}), 0);
    EXPECT_EQ(MsiUseFeature(kCode, QStringLiteral("Kestrix")), INSTALLSTATE_UNKNOWN);
    EXPECT_EQ(runTool({QStringLiteral("remove"), kCode}), 0) << "removing what is not there is no failure";

    struct Bad {
        QStringList args;
    } bad[] = {
        {{}},
        {{QStringLiteral("add"), kCode.toLower(), QStringLiteral("K"), QStringLiteral("K"), QStringLiteral("3")}},
        {{QStringLiteral("add"), kCode, QStringLiteral("K"), QStringLiteral("K"), QStringLiteral("local")}},
        {{QStringLiteral("add"), kCode, QStringLiteral("K")}},
        {{QStringLiteral("install"), kCode}},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.args.join(QLatin1Char(' ')).toStdString());
        QString err;
        EXPECT_EQ(runTool(b.args, &err), 2);
        EXPECT_TRUE(err.contains(QStringLiteral("usage:")));
    }
    QString code;
    EXPECT_EQ(MsiEnumProducts(0, &code), ERROR_NO_MORE_ITEMS) << "no bad command wrote anything";
}
