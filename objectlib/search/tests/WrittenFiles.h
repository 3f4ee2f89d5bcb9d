#pragma once
// Files in the record format written by a test and read back whole, for
// tests that compare the bytes two writers produce.

#include <support/File.h>

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace kxtest {

// A record-format file opened for writing at `path`.
inline com::ComPtr<zkcom::File> openForWrite(const QString& path)
{
    auto file = com::make<zkcom::File>();
    file->putPath(path);
    file->putMode(zkcom::zkFileModeWrite);
    return file;
}

// Commits and closes `file`, then returns its bytes.
inline QByteArray commitAndRead(zkcom::File* file)
{
    file->Commit();
    file->putMode(zkcom::zkFileModeIdle);
    QFile read(file->Path());
    EXPECT_TRUE(read.open(QIODevice::ReadOnly)) << qPrintable(file->Path());
    return read.readAll();
}

}  // namespace kxtest
