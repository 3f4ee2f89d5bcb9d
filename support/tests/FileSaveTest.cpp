// The save of a File under fault injection: a child process is killed at
// every file-system step of one save in turn, and the path must hold a whole
// document (the previous one or the new one) every time; the next writer
// then takes over what the killed one left. Also: the recovery of a
// document that an interrupted save left moved aside, and two writers of
// one path.

#include "TestSupport.h"

#include <support/File.h>
#include <support/FileFormat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <string_view>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>

using namespace zkcom;
using zktest::errorOf;

namespace {

constexpr com::HRESULT kAccessDenied = com::hr(0x80070005);

int g_killAt = 0;
int g_steps = 0;

void killAtChosenStep(const char*)
{
    if (++g_steps == g_killAt) ::kill(::getpid(), SIGKILL);
}

class FileSaveTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QByteArray bytesOf(const QString& name) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
        return file.readAll();
    }
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // One save of a document of `records` Longs of `value`, committed.
    static void save(const QString& at, int32_t value, int records)
    {
        auto f = com::make<File>();
        f->putPath(at);
        f->putType(QStringLiteral("Doc"));
        f->putFormat(QStringLiteral("1"));
        f->putMode(zkFileModeWrite);
        for (int i = 0; i < records; ++i) f->PutLong(value);
        QString text(3000, QChar(u'a' + value % 26));
        f->PutString(text);
        f->Commit();
        f->putMode(zkFileModeIdle);
    }

    QTemporaryDir m_dir;
};

// Reads back a whole document's value, or -1; a separate helper so that the
// end-of-data check does not hide in an expression.
int32_t documentValue(const QString& at, int records)
{
    auto f = com::make<File>();
    f->putPath(at);
    try {
        f->putMode(zkFileModeRead);
        if (f->Type() != QStringLiteral("Doc")) return -1;
        const int32_t value = f->GetLong();
        for (int i = 1; i < records; ++i)
            if (f->GetLong() != value) return -1;
        if (f->GetString().size() != 3000) return -1;
        return value;
    } catch (const com::Error&) {
        zktest::clearErrorInfo();
        return -1;
    }
}

}  // namespace

TEST_F(FileSaveTest, KilledAtEveryStepTheDocumentStaysWhole)
{
    const QString doc = path(QStringLiteral("doc.kxs"));
    const int records = 5;
    // The bytes of both versions, from saves elsewhere.
    save(path(QStringLiteral("v1")), 1, records);
    save(path(QStringLiteral("v2")), 2, records);
    const QByteArray v1 = bytesOf(QStringLiteral("v1")), v2 = bytesOf(QStringLiteral("v2"));
    QFile::remove(path(QStringLiteral("v1")));
    QFile::remove(path(QStringLiteral("v2")));
    save(doc, 1, records);
    ASSERT_EQ(documentValue(doc, records), 1);

    bool completed = false;
    int killedRuns = 0;
    for (int k = 1; !completed && k < 100; ++k) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            g_killAt = k;
            filesteps::setProbe(&killAtChosenStep);
            try {
                save(doc, 2, records);
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the save failed instead of being killed, step " << k;
            completed = true;
            EXPECT_EQ(documentValue(doc, records), 2);
            EXPECT_EQ(entries(), QStringList{QStringLiteral("doc.kxs")});
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status));
        ++killedRuns;
        // The path itself (before any recovery) holds the previous
        // document or the new one, whole.
        const QByteArray found = bytesOf(QStringLiteral("doc.kxs"));
        EXPECT_TRUE(found == v1 || found == v2) << "killed at step " << k << ": " << found.left(40).toHex().data();

        // The next writer proves the leftover companion dead and replaces
        // it; afterwards only the document is left.
        save(doc, 1, records);
        EXPECT_EQ(documentValue(doc, records), 1) << k;
        EXPECT_EQ(entries(), QStringList{QStringLiteral("doc.kxs")}) << k;
    }
    EXPECT_TRUE(completed);
    // Creating the companion, each write, the checksum, the close, the swap.
    EXPECT_GE(killedRuns, records + 5);
}

TEST_F(FileSaveTest, KilledDuringTheFirstSaveLeavesNoPartialDocument)
{
    const QString doc = path(QStringLiteral("new.kxs"));
    for (int k = 1; k < 100; ++k) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            g_killAt = k;
            filesteps::setProbe(&killAtChosenStep);
            save(doc, 7, 3);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) break;
        // Either no document yet, or the whole new one.
        EXPECT_TRUE(!QFile::exists(doc) || documentValue(doc, 3) == 7) << k;
        QFile::remove(doc);
    }
    EXPECT_EQ(documentValue(doc, 3), 7);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("new.kxs")});
}

// What an interrupted swap of the former two-rename save left behind: no
// document at the path, the previous one as ".kxold", perhaps a finished or
// unfinished ".kxnew". Opening the path puts the previous document back,
// and a save does so before it replaces it.
TEST_F(FileSaveTest, APreviousDocumentMovedAsideIsRecovered)
{
    const QString doc = path(QStringLiteral("doc.kxs"));
    save(doc, 4, 2);
    const QByteArray previous = bytesOf(QStringLiteral("doc.kxs"));

    const struct {
        const char* name;
        bool withNew;
        bool saveNext;
    } cases[] = {
        {"opened for reading", false, false},
        {"opened for reading, a companion beside it", true, false},
        {"saved again", true, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(QFile::rename(doc, doc + QStringLiteral(".kxold")));
        if (c.withNew) {
            QFile junk(doc + QStringLiteral(".kxnew"));
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
            junk.write("half a document");
        }
        if (c.saveNext) {
            save(doc, 5, 2);
            EXPECT_EQ(documentValue(doc, 2), 5) << c.name;
            EXPECT_EQ(entries(), QStringList{QStringLiteral("doc.kxs")}) << c.name;
            // Back to the first document for the next case.
            QFile::remove(doc);
            QFile restore(doc);
            ASSERT_TRUE(restore.open(QIODevice::WriteOnly));
            restore.write(previous);
            continue;
        }
        auto f = com::make<File>();
        f->putPath(doc);
        f->putMode(zkFileModeRead);
        EXPECT_EQ(f->GetLong(), 4) << c.name;
        f->putMode(zkFileModeIdle);
        EXPECT_EQ(bytesOf(QStringLiteral("doc.kxs")), previous) << c.name;
        EXPECT_FALSE(QFile::exists(doc + QStringLiteral(".kxold"))) << c.name;
        QFile::remove(doc + QStringLiteral(".kxnew"));
    }
}

// A ".kxold" beside a whole document is an older version: a committed save
// removes it, a read leaves both as they are.
TEST_F(FileSaveTest, AnOlderCopyBesideAWholeDocumentGoesWithTheNextSave)
{
    const QString doc = path(QStringLiteral("doc.kxs"));
    save(doc, 1, 1);
    QFile old(doc + QStringLiteral(".kxold"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older");
    old.close();
    EXPECT_EQ(documentValue(doc, 1), 1);
    EXPECT_TRUE(QFile::exists(doc + QStringLiteral(".kxold")));
    save(doc, 2, 1);
    EXPECT_EQ(documentValue(doc, 1), 2);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("doc.kxs")});
}

// The companion of a live write belongs to it: a second writer of the same
// path never empties it; one that is still held after the wait is refused,
// in this process or another.
TEST_F(FileSaveTest, ASecondWriterOfOnePathIsRefused)
{
    const QString doc = path(QStringLiteral("doc.kxs"));
    save(doc, 1, 1);
    auto first = com::make<File>();
    first->putPath(doc);
    first->putType(QStringLiteral("Doc"));
    first->putFormat(QStringLiteral("1"));
    first->putMode(zkFileModeWrite);
    int32_t v = 9;
    first->PutLong(v);

    auto second = com::make<File>();
    second->putPath(doc);
    EXPECT_EQ(errorOf([&] { second->putMode(zkFileModeWrite); }).number(), kAccessDenied);
    EXPECT_EQ(second->Mode(), zkFileModeIdle);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto other = com::make<File>();
        other->putPath(doc);
        try {
            other->putMode(zkFileModeWrite);
        } catch (const com::Error& e) {
            ::_exit(e.number() == kAccessDenied ? 0 : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    QString text(3000, QChar(u'j'));
    first->PutString(text);
    first->Commit();
    first->putMode(zkFileModeIdle);
    EXPECT_EQ(documentValue(doc, 1), 9);
    // Once the first write has ended, the path can be written again.
    second->putMode(zkFileModeWrite);
    second->putMode(zkFileModeIdle);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("doc.kxs")});
}

namespace {

QStringList g_stepNames;
void recordStep(const char* step) { g_stepNames << QString::fromLatin1(step); }

// A guarded File that read the document at `at` and will save it again.
com::ComPtr<File> readGuarded(const QString& at)
{
    auto f = com::make<File>();
    f->GuardAgainstOtherWriters();
    f->putPath(at);
    f->putMode(zkFileModeRead);
    f->putMode(zkFileModeIdle);
    return f;
}

void writeValue(File& f, int32_t value)
{
    f.putType(QStringLiteral("Doc"));
    f.putFormat(QStringLiteral("1"));
    f.putMode(zkFileModeWrite);
    f.PutLong(value);
    QString text(3000, QChar(u'a'));
    f.PutString(text);
    f.Commit();
    f.putMode(zkFileModeIdle);
}

}  // namespace

// Two saves of one document at the same moment, in two processes: the one
// that comes second waits for the other's write to end, then follows the
// guarded file's rule. It saves when it holds the version on disk (the other
// write was given up), it is told the file was changed when the other write
// replaced its version, and it is refused only when the other write goes on
// past the wait.
TEST_F(FileSaveTest, ASaveWaitsForAnotherProcesssSaveAndThenFollowsTheGuard)
{
    struct Case {
        const char* name;
        bool otherCommits;
        int otherHoldsMs;
        com::HRESULT expected;  // 0: saved
        int32_t onDisk;
    };
    const int bound = int(kCompanionWait.count());
    const Case cases[] = {
        {"other write given up", false, 300, 0, 5},
        {"other write committed", true, 300, kErrFileChanged, 7},
        {"other write outlasts the wait", false, bound + 1500, kAccessDenied, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString doc = path(QStringLiteral("doc.kxs"));
        QFile::remove(doc);
        save(doc, 1, 1);
        auto mine = readGuarded(doc);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            auto other = com::make<File>();
            other->putPath(doc);
            other->putType(QStringLiteral("Doc"));
            other->putFormat(QStringLiteral("1"));
            other->putMode(zkFileModeWrite);
            if (::write(ready[1], "x", 1) != 1) ::_exit(3);
            int32_t v = 7;
            other->PutLong(v);
            QString text(3000, QChar(u'o'));
            other->PutString(text);
            ::usleep(useconds_t(c.otherHoldsMs) * 1000);
            if (c.otherCommits) other->Commit();
            other->putMode(zkFileModeIdle);
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        const com::HRESULT got = errorOf([&] { writeValue(*mine, 5); }).number();
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(documentValue(doc, 1), c.onDisk);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("doc.kxs")}) << "nothing is left beside the document";
    }
}

// The companion reaches the disk before the swap, the folder after it.
TEST_F(FileSaveTest, ASaveFlushesTheCompanionBeforeTheSwapAndTheFolderAfter)
{
    g_stepNames.clear();
    filesteps::setProbe(&recordStep);
    save(path(QStringLiteral("doc.kxs")), 1, 1);
    filesteps::setProbe(nullptr);
    const qsizetype sync = g_stepNames.indexOf(QStringLiteral("sync"));
    const qsizetype swap = g_stepNames.indexOf(QStringLiteral("swap"));
    const qsizetype folder = g_stepNames.indexOf(QStringLiteral("sync-folder"));
    EXPECT_TRUE(sync >= 0 && sync < swap && swap < folder) << g_stepNames.join(u' ').toStdString();
}

// Two load-modify-save writers of one document: the one that saves second
// is refused, the first one's document stays, and nothing is left beside
// it. Writes of its own (a save, a rename) keep a File's right to save.
TEST_F(FileSaveTest, AGuardedSaveOverAFileChangedSinceItWasReadIsRefused)
{
    const QString doc = path(QStringLiteral("doc.kxs"));
    save(doc, 1, 1);
    auto first = readGuarded(doc);
    auto second = readGuarded(doc);
    writeValue(*first, 2);
    writeValue(*first, 3);
    first->putName(QStringLiteral("moved.kxs"));
    first->putName(QStringLiteral("doc.kxs"));
    writeValue(*first, 4);
    EXPECT_EQ(errorOf([&] { writeValue(*second, 5); }).number(), kErrFileChanged);
    EXPECT_EQ(second->Mode(), zkFileModeIdle);
    EXPECT_EQ(documentValue(doc, 1), 4);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("doc.kxs")});
    // Also when another program replaced the file in place of a save.
    save(doc, 6, 1);
    EXPECT_EQ(errorOf([&] { writeValue(*first, 7); }).number(), kErrFileChanged);
    EXPECT_EQ(documentValue(doc, 1), 6);
    // Read again, the File may save.
    first->ForgetVersion();
    first->putMode(zkFileModeRead);
    first->putMode(zkFileModeIdle);
    writeValue(*first, 8);
    EXPECT_EQ(documentValue(doc, 1), 8);
}

namespace {
QString g_racedPath;
void createTheFileAtTheSwap(const char* step)
{
    if (g_racedPath.isEmpty() || std::string_view(step) != "swap") return;
    QFile other(std::exchange(g_racedPath, QString()));
    if (other.open(QIODevice::WriteOnly)) other.write("another writer's file");
}
}  // namespace

// A guarded File that read nothing creates a new file: it never replaces one
// that another writer put at the path meanwhile.
TEST_F(FileSaveTest, AGuardedNewFileNeverReplacesOneCreatedMeanwhile)
{
    const QString doc = path(QStringLiteral("new.kxs"));
    auto f = com::make<File>();
    f->GuardAgainstOtherWriters();
    f->putPath(doc);
    g_racedPath = doc;
    filesteps::setProbe(&createTheFileAtTheSwap);
    EXPECT_EQ(errorOf([&] { writeValue(*f, 1); }).number(), kErrFileExists);
    filesteps::setProbe(nullptr);
    EXPECT_EQ(bytesOf(QStringLiteral("new.kxs")), QByteArray("another writer's file"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("new.kxs")});
}

// While a file is open, Size is its size, not that of a file another writer
// has put at the path since.
TEST_F(FileSaveTest, SizeOfAnOpenFileIsItsOwn)
{
    const QString doc = path(QStringLiteral("doc.kxs"));
    save(doc, 1, 50);
    const int64_t own = QFileInfo(doc).size();
    auto reader = com::make<File>();
    reader->putPath(doc);
    reader->putMode(zkFileModeRead);
    save(doc, 2, 1);
    ASSERT_NE(QFileInfo(doc).size(), own);
    EXPECT_EQ(reader->Size(), own);
    reader->putMode(zkFileModeIdle);
    EXPECT_EQ(reader->Size(), QFileInfo(doc).size());
}

// Companions left by killed saves go; one a live write holds stays, and so
// do files of other extensions.
TEST_F(FileSaveTest, StrayCompanionsAreRemovedUnlessAWriteHoldsThem)
{
    for (const char* name : {"a.kxp.kxnew", "b.kxp.kxnew", "c.kxs.kxnew"}) {
        QFile stray(path(QString::fromLatin1(name)));
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        stray.write("half a document");
    }
    auto live = com::make<File>();
    live->putPath(path(QStringLiteral("b.kxp")));
    live->putMode(zkFileModeWrite);
    EXPECT_EQ(RemoveStrayCompanions(m_dir.path(), QStringLiteral(".kxp")), 1);
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("b.kxp.kxnew"), QStringLiteral("c.kxs.kxnew")}));
    live->putMode(zkFileModeIdle);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("c.kxs.kxnew")});
}
