// The records, the path helpers and the stop watch of kxcom40d.

#include <framework/Kxcomd.h>
#include <framework/Module1.h>
#include <framework/StopWatch.h>

#include <TestPlatform.h>

#include <com/VbErrors.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(RecordsTest, ItemTakesATextAsKeyAndANumberAsPosition)
{
    auto results = kxcomd::NewTestResults();
    EXPECT_EQ(results->Count(), 0);
    EXPECT_THROW(results->Item(com::Variant(0)), com::Error);
    results->Add(u"1"_s, u"e1"_s, u"a1"_s);
    results->Add(u"0"_s, u"e0"_s, u"a0"_s);
    EXPECT_EQ(results->Item(com::Variant(u"0"_s))->ExpectedValue(), u"e0"_s);
    EXPECT_EQ(results->Item(com::Variant(0))->ExpectedValue(), u"e1"_s);
    EXPECT_EQ(results->Item(com::Variant(1.0))->Name(), u"0"_s);
    results->putProblemLog(u"log"_s);
    EXPECT_EQ(results->ProblemLog(), u"log"_s);

    auto params = kxcomd::NewTestParameters();
    params->Add(u"FindWhat"_s, u"\"x\""_s);
    EXPECT_EQ(params->Item(com::Variant(u"findwhat"_s))->Value(), u"\"x\""_s);
    struct Bad {
        com::Variant index;
        int number;
    };
    for (const Bad& b : {Bad{com::Variant(u"nope"_s), 5}, Bad{com::Variant(1), 9}, Bad{com::Variant(-1), 9}}) {
        try {
            params->Item(b.index);
            ADD_FAILURE();
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), com::vbErrorHResult(b.number));
            EXPECT_TRUE(e.description().contains(u"kxcomd.TestParameters.Item."_s)) << e.description().toStdString();
        }
    }
}

TEST(RecordsTest, ACaseVariantDuplicateIsRefusedAndAddsNothing)
{
    auto results = kxcomd::NewTestResults();
    results->Add(u"ReferenceCount"_s, u"1"_s, u"1"_s);
    try {
        results->Add(u"referencecount"_s, u"2"_s, u"2"_s);
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vbErrorHResult(457));
        const QStringList lines = e.description().split(u"\r\n"_s);
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[2], u"PROGRAM CONTEXT:"_s);
        EXPECT_TRUE(lines[3].startsWith(u"kxcomd.TestResults.Add."_s)) << lines[3].toStdString();
        EXPECT_TRUE(lines[3].endsWith(u"  (4.0.2116)"_s));
    }
    EXPECT_EQ(results->Count(), 1);
    EXPECT_EQ(results->Item(com::Variant(0))->ExpectedValue(), u"1"_s);
}

TEST(PathTest, NormalizePath)
{
    struct Case {
        QString in, out;
    };
    for (const Case& c : {Case{u"  /a/b//  "_s, u"/a/b"_s}, Case{u"/"_s, u"/"_s}, Case{u"///"_s, u"/"_s},
                          Case{u"   "_s, QString()}, Case{u"/a b/c"_s, u"/a b/c"_s}, Case{u"rel/"_s, u"rel"_s}})
        EXPECT_EQ(kxcomd::Module1::NormalizePath(c.in), c.out) << c.in.toStdString();
}

TEST(PathTest, MakeDirectoryMakesEveryLevelAndStopsAtAFile)
{
    QTemporaryDir dir;
    EXPECT_EQ(kxcomd::Module1::MakeDirectory(dir.path() + u"/a/b/c"_s), QString());
    EXPECT_TRUE(QFileInfo(dir.path() + u"/a/b/c"_s).isDir());
    EXPECT_EQ(kxcomd::Module1::MakeDirectory(dir.path() + u"/a/b/c/"_s), QString());  // all there
    QFile file(dir.path() + u"/a/file"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString level = dir.path() + u"/a/file"_s;
    EXPECT_EQ(kxcomd::Module1::MakeDirectory(level + u"/below"_s),
              u"Invalid folder path.\r\n\r\nFile '"_s + level + u"' exists but is not a folder."_s);
    EXPECT_FALSE(QFileInfo::exists(level + u"/below"_s));
}

TEST(StopWatchTest, BehavesAsTheObjectLibrarysWatch)
{
    kxtestdrv::TestPlatform platform({u"zkcom10"_s, u"kxdrv40"_s, u"kxlib40"_s});
    ASSERT_TRUE(platform.missingComponents().isEmpty());
    auto watch = kxcomd::NewStopWatch();
    try {
        watch->Start();
        FAIL() << "Start before Reset";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), -32767);
        EXPECT_TRUE(e.description().startsWith(u"StopWatch not initialized."_s));
    }
    watch->Reset();
    EXPECT_EQ(watch->ElapsedTime(), 0.0);
    watch->Start();
    watch->Stopp();
    EXPECT_GE(watch->ElapsedTime(), 0.0);
    EXPECT_LT(watch->ElapsedTime(), 5.0);
}

}  // namespace
