#pragma once
// A temporary folder per test and helpers to read a file's bytes and time.
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace jet::test {

class JetFixture : public ::testing::Test {
protected:
    QString pathOf(const QString& name) const { return dir.filePath(name); }

    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    static QDateTime timeOf(const QString& path) { return QFileInfo(path).lastModified(); }

    QTemporaryDir dir;
};

// Runs `call`, expects a JetError with `number`; returns its text.
template <class F>
QString expectJetError(int number, F&& call)
{
    try {
        call();
    } catch (const JetError& e) {
        EXPECT_EQ(e.number(), number) << e.text().toStdString();
        return e.text();
    }
    ADD_FAILURE() << "no error " << number;
    return {};
}

}  // namespace jet::test
