#include "os/FileShare.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString g_held;

bool heldForTest(const QString& path)
{
    return path == g_held;
}

TEST(FileShare, TheProbeHonoursInstalledChecksAndNamesEachFailure)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.bin"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    EXPECT_EQ(os::ProbeFileForInput(file), os::ERROR_SUCCESS);

    g_held = QFileInfo(file).absoluteFilePath();
    os::AddExclusiveHoldCheck(&heldForTest);
    os::AddExclusiveHoldCheck(&heldForTest);
    EXPECT_EQ(os::ProbeFileForInput(file), os::ERROR_SHARING_VIOLATION);
    EXPECT_EQ(os::GetLastError(), os::ERROR_SHARING_VIOLATION);
    // A relative path names the same file.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EXPECT_TRUE(os::IsHeldExclusively(QStringLiteral("data.bin")));
    QDir::setCurrent(cwd);
    os::RemoveExclusiveHoldCheck(&heldForTest);
    EXPECT_EQ(os::ProbeFileForInput(file), os::ERROR_SUCCESS);

    struct Case {
        QString path;
        os::DWORD code;
        int vb;
    };
    const Case cases[] = {
        {file, os::ERROR_SUCCESS, 0},
        {dir.filePath(QStringLiteral("missing.bin")), os::ERROR_FILE_NOT_FOUND, 53},
        {dir.filePath(QStringLiteral("no/such/folder.bin")), os::ERROR_PATH_NOT_FOUND, 76},
        {dir.path(), os::ERROR_ACCESS_DENIED, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(os::ProbeFileForInput(c.path), c.code);
        EXPECT_EQ(os::VbErrorOfFileOpen(c.code), c.vb);
    }
    EXPECT_EQ(os::VbErrorOfFileOpen(os::ERROR_SHARING_VIOLATION), 70);
}

}  // namespace
