// The test programs' surroundings: a private registry, HOME and XDG folders
// per test, restored afterwards, and a failure for an unanswered dialog.

#include <testsupport/TestEnvironment.h>

#include <registry/Registry.h>
#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

const char* const kVariables[] = {"KESTRIX_REGISTRY", "HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                  "XDG_CACHE_HOME",   "XDG_STATE_HOME", "XDG_RUNTIME_DIR"};

std::optional<std::string> env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

TEST(TestEnvironment, EveryTestRunsInPrivateFolders)
{
    const QString temp = QDir::tempPath() + QLatin1Char('/');
    for (const char* name : kVariables) {
        ASSERT_TRUE(env(name)) << name;
        EXPECT_TRUE(QString::fromStdString(*env(name)).startsWith(temp + QStringLiteral("kxtest-"))) << name;
    }
    // What the code under test reaches for: the registry root and Qt's
    // configuration folder.
    EXPECT_EQ(reg::rootFolder(), qEnvironmentVariable("KESTRIX_REGISTRY"));
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                    .startsWith(qEnvironmentVariable("HOME")));
}

TEST(TestEnvironment, RestoresSetAndUnsetVariablesInReverseOrder)
{
    ::setenv("HOME", "/before/home", 1);
    ::unsetenv("XDG_STATE_HOME");
    QString outerRoot;
    {
        kxtest::TestEnvironment outer;
        outerRoot = outer.root();
        EXPECT_EQ(qEnvironmentVariable("HOME"), outer.home());
        EXPECT_EQ(qEnvironmentVariable("KESTRIX_REGISTRY"), outer.registryRoot());
        EXPECT_EQ(qEnvironmentVariable("XDG_CONFIG_HOME"), outer.configHome());
        EXPECT_TRUE(QDir(outer.registryRoot()).exists());
        {
            kxtest::TestEnvironment inner;
            EXPECT_NE(inner.root(), outer.root());
            EXPECT_EQ(qEnvironmentVariable("HOME"), inner.home());
        }
        EXPECT_EQ(qEnvironmentVariable("HOME"), outer.home());
    }
    EXPECT_EQ(env("HOME"), std::optional<std::string>("/before/home"));
    EXPECT_FALSE(env("XDG_STATE_HOME"));
    EXPECT_FALSE(QDir(outerRoot).exists());
}

void askUnanswered() { ui::MsgBox(QStringLiteral("Overwrite the file?"), ui::vbYesNo, QStringLiteral("Save")); }

TEST(TestEnvironment, AnUnansweredDialogFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(askUnanswered(), "message box was left unanswered: \"Save\" \"Overwrite the file?\"");
}

TEST(TestEnvironment, AnAnsweredDialogDoesNotFail)
{
    ui::ModalBroker::Scoped answer([](const ui::ModalQuestion&) { return ui::ModalAnswer{ui::vbNo, {}, 0}; });
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Overwrite the file?"), ui::vbYesNo, QStringLiteral("Save")), ui::vbNo);
}

}  // namespace
