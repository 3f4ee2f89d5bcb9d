// ScanBuffer: values in named shared memory, shared between objects and
// between processes, bounded by the region's real size.

#include "TestSupport.h"

#include <support/ScanBuffer.h>

#include <com/TypeInfo.h>

#include <QFile>

#include <csignal>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace zkcom;
using zktest::errorOf;
using zktest::messageError;

namespace {

constexpr int32_t kScanSize = 4194304;
constexpr com::HRESULT kPastEndRead = com::hr(0x80070026);   // ERROR_HANDLE_EOF
constexpr com::HRESULT kPastEndWrite = com::hr(0x8007007A);  // ERROR_INSUFFICIENT_BUFFER

QString newName() { return com::GUID::create().toString(); }

com::ComPtr<ScanBuffer> buffer(const QString& name, int32_t size)
{
    auto b = com::make<ScanBuffer>();
    b->Initialize(name, size);
    return b;
}

}  // namespace

TEST(ScanBuffer, SecondObjectReadsWhatTheFirstWroteFromByteZero)
{
    const QString name = newName();
    auto writer = buffer(name, kScanSize);
    int32_t l = -5;
    QString s = QStringLiteral("Form1");
    double d = 2.5;
    int16_t pi = 200;
    writer->PutLong(l);
    writer->PutString(s);
    writer->PutDouble(d);
    writer->PutPackedInteger(pi);

    auto reader = buffer(name, 1);
    EXPECT_EQ(reader->regionSize(), size_t(kScanSize));
    EXPECT_EQ(reader->GetLong(), l);
    EXPECT_EQ(reader->GetString(), s);
    EXPECT_EQ(reader->GetDouble(), d);
    EXPECT_EQ(reader->GetPackedInteger(), pi);
}

TEST(ScanBuffer, ValuesCrossToAnotherProcess)
{
    const QString name = newName();
    auto main = buffer(name, kScanSize);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 1;
        try {
            // The host side attaches with a size of 1 and writes the results.
            auto host = buffer(name, 1);
            bool t = true;
            int32_t pl = 300;
            QString text = QString::fromUtf16(u"Caption \u20AC");
            float f = -1.5f;
            host->PutBoolean(t);
            host->PutPackedLong(pl);
            host->PutString(text);
            host->PutSingle(f);
            status = 0;
        } catch (...) {
        }
        ::_exit(status);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(main->GetBoolean());
    EXPECT_EQ(main->GetPackedLong(), 300);
    EXPECT_EQ(main->GetString(), QString::fromUtf16(u"Caption \u20AC"));
    EXPECT_EQ(main->GetSingle(), -1.5f);
}

TEST(ScanBuffer, AttachedObjectCanUseTheWholeRegion)
{
    const QString name = newName();
    auto creator = buffer(name, kScanSize);
    auto host = buffer(name, 1);
    // A 4-byte header and 4194300 one-byte characters fill the region exactly.
    QString fill(kScanSize - 4, QChar('q'));
    host->PutString(fill);
    uint8_t one = 1;
    EXPECT_EQ(errorOf([&] { host->PutByte(one); }).number(), kPastEndWrite);
    EXPECT_EQ(creator->GetString(), fill);
    EXPECT_EQ(errorOf([&] { creator->GetByte(); }).number(), kPastEndRead);
}

TEST(ScanBuffer, StoredFormsMatchTheRecordFormat)
{
    const QString name = newName();
    auto w = buffer(name, 64);
    QString empty;
    bool t = true, f = false;
    int32_t p64 = 64;
    uint8_t seven = 7, two = 2;
    w->PutString(empty);
    w->PutBoolean(t);
    w->PutBoolean(f);
    w->PutPackedLong(p64);
    w->PutByte(seven);
    w->PutByte(two);

    auto r = buffer(name, 1);
    const uint8_t expected[] = {0x00, 0x01, 0x00, 0x40, 0x40, 0x07};
    for (uint8_t b : expected) EXPECT_EQ(r->GetByte(), b);
    EXPECT_TRUE(r->GetBoolean());  // the byte 2
    r->Rewind();
    EXPECT_TRUE(r->GetString().isEmpty());
    EXPECT_TRUE(r->GetBoolean());
    EXPECT_FALSE(r->GetBoolean());
    EXPECT_EQ(r->GetPackedLong(), 64);
}

TEST(ScanBuffer, RefusedValuesDoNotMoveThePosition)
{
    auto b = buffer(newName(), 64);
    int32_t tooBig = 1073741824;
    const com::Error e = errorOf([&] { b->PutPackedLong(tooBig); });
    EXPECT_EQ(e.number(), messageError(1005));
    EXPECT_TRUE(zktest::hasSingleTrail(e.description(), QStringLiteral("Invalid argument."),
                                       QStringLiteral("ScanBuffer"), QStringLiteral("PutPackedLong")));
    int16_t negative = -1;
    EXPECT_EQ(errorOf([&] { b->PutPackedInteger(negative); }).number(), messageError(1005));
    uint8_t marker = 9;
    b->PutByte(marker);
    b->Rewind();
    EXPECT_EQ(b->GetByte(), 9);
}

TEST(ScanBuffer, FreshRegionReadsAsZeroValues)
{
    auto b = buffer(newName(), 32);
    EXPECT_EQ(b->GetLong(), 0);
    EXPECT_FALSE(b->GetBoolean());
    EXPECT_TRUE(b->GetString().isEmpty());
    EXPECT_EQ(b->GetDouble(), 0.0);
}

TEST(ScanBuffer, NothingCrossesTheEndOfASmallRegion)
{
    const QString name = newName();
    auto b = buffer(name, 8);
    double d = 1.0;
    b->PutDouble(d);
    int16_t i = 1;
    EXPECT_EQ(errorOf([&] { b->PutInteger(i); }).number(), kPastEndWrite);
    b->Rewind();
    uint8_t header = 0xFF;  // a string header that promises more than the region holds
    b->PutByte(header);
    b->Rewind();
    EXPECT_EQ(errorOf([&] { b->GetString(); }).number(), kPastEndRead);
    // The failed read left the position where it was.
    EXPECT_EQ(b->GetByte(), 0xFF);
}

TEST(ScanBuffer, StateErrors)
{
    auto fresh = com::make<ScanBuffer>();
    EXPECT_EQ(errorOf([&] { fresh->GetLong(); }).number(), messageError(1001));
    int32_t v = 1;
    EXPECT_EQ(errorOf([&] { fresh->PutLong(v); }).number(), messageError(1001));
    EXPECT_EQ(errorOf([&] { fresh->Initialize(QString(), 16); }).number(), messageError(1005));

    auto b = buffer(newName(), 16);
    EXPECT_EQ(errorOf([&] { b->Initialize(newName(), 16); }).number(), messageError(1001));

    auto bad = com::make<ScanBuffer>();
    EXPECT_EQ(errorOf([&] { bad->Initialize(newName(), 0); }).number(), com::hr(0x80070057));
    // A failed Initialize keeps the name: the object stays unusable.
    EXPECT_EQ(errorOf([&] { bad->Initialize(newName(), 16); }).number(), messageError(1001));
    EXPECT_EQ(errorOf([&] { bad->GetByte(); }).number(), messageError(1001));
}

TEST(ScanBuffer, RegionEndsWithItsCreator)
{
    const QString name = newName();
    {
        auto b = buffer(name, 16);
        int32_t v = 77;
        b->PutLong(v);
        EXPECT_TRUE(QFile::exists(QStringLiteral("/dev/shm") + QString::fromLatin1(ScanBuffer::regionName(name))));
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("/dev/shm") + QString::fromLatin1(ScanBuffer::regionName(name))));
    auto again = buffer(name, 16);
    EXPECT_EQ(again->GetLong(), 0);
}

TEST(ScanBuffer, RegionNamesAreSafeAndDistinct)
{
    const QByteArray a = ScanBuffer::regionName(QStringLiteral("{ABC}"));
    const QByteArray b = ScanBuffer::regionName(QStringLiteral("_007BABC_007D"));
    const QByteArray c = ScanBuffer::regionName(QStringLiteral("../../etc/x"));
    EXPECT_NE(a, b);
    for (const QByteArray& n : {a, b, c}) {
        EXPECT_TRUE(n.startsWith('/'));
        EXPECT_EQ(n.count('/'), 1) << n.constData();
    }
    EXPECT_LE(ScanBuffer::regionName(QString(5000, QChar('n'))).size(), 255);
}

TEST(ScanBuffer, InterfaceIsTheOneThatIsNotNonextensible)
{
    const auto flagsOf = [](com::IDispatch* d) -> uint16_t {
        com::ITypeInfo* raw = nullptr;
        if (d->GetTypeInfo(0, 0, &raw) != com::S_OK || !raw) return 0xFFFF;
        auto info = com::ComPtr<com::ITypeInfo>::attach(raw);
        const com::TYPEATTR* attr = nullptr;
        if (info->GetTypeAttr(&attr) != com::S_OK) return 0xFFFF;
        const uint16_t flags = attr->wTypeFlags;
        info->ReleaseTypeAttr(attr);
        return flags;
    };
    auto scan = com::make<ScanBuffer>();
    const uint16_t flags = flagsOf(scan.get());
    EXPECT_TRUE(flags & com::TYPEFLAG_FDUAL);
    EXPECT_FALSE(flags & com::TYPEFLAG_FNONEXTENSIBLE);
}

namespace {

bool regionExists(const QString& name)
{
    return QFile::exists(QStringLiteral("/dev/shm") + QString::fromLatin1(ScanBuffer::regionName(name)));
}

}  // namespace

// The creator goes first: the region stays reachable by name for as long as
// another holder lives, and goes with the last one.
TEST(ScanBuffer, RegionStaysReachableWhileAnyHolderLives)
{
    const QString name = newName();
    auto creator = buffer(name, 64);
    auto host = buffer(name, 1);
    int32_t v = 4242;
    host->PutLong(v);
    creator = nullptr;
    ASSERT_TRUE(regionExists(name));

    auto late = buffer(name, 1);
    EXPECT_EQ(late->regionSize(), 64u) << "the late object reaches the same region";
    EXPECT_EQ(late->GetLong(), 4242);
    host = nullptr;
    EXPECT_TRUE(regionExists(name));
    late = nullptr;
    EXPECT_FALSE(regionExists(name));
}

// Holders killed without a chance to clean up leave the region behind; the
// next Initialize of that name removes it and starts a new, empty one, and
// that one goes with its holder as usual.
TEST(ScanBuffer, RegionOfKilledHoldersIsRemovedAtTheNextInitialize)
{
    const QString name = newName();
    const struct {
        const char* name;
        int holders;  // how many objects the killed process held
    } cases[] = {{"creator alone", 1}, {"creator and an attached object", 2}};
    for (const auto& c : cases) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::vector<com::ComPtr<ScanBuffer>> held;
            for (int i = 0; i < c.holders; ++i) held.push_back(buffer(name, 4096));
            int32_t v = 99;
            held.front()->PutLong(v);
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
        ASSERT_TRUE(regionExists(name)) << c.name << ": the killed process left its region";

        {
            auto fresh = buffer(name, 128);
            EXPECT_EQ(fresh->regionSize(), 128u) << c.name << ": a new region of the asked size";
            EXPECT_EQ(fresh->GetLong(), 0) << c.name << ": nothing of the dead region";
        }
        EXPECT_FALSE(regionExists(name)) << c.name;
    }
}

// A region held by a live process is not taken for abandoned.
TEST(ScanBuffer, RegionHeldByALiveProcessIsKept)
{
    const QString name = newName();
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char c = 0;
        {
            auto b = buffer(name, 256);
            int32_t v = 31;
            b->PutLong(v);
            if (::write(toParent[1], "r", 1) != 1) ::_exit(2);
            if (::read(toChild[0], &c, 1) != 1) ::_exit(3);
        }
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    {
        auto attached = buffer(name, 1);
        EXPECT_EQ(attached->regionSize(), 256u);
        EXPECT_EQ(attached->GetLong(), 31);
    }
    EXPECT_TRUE(regionExists(name)) << "the child still holds it";
    ASSERT_EQ(::write(toChild[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(regionExists(name)) << "gone with its last holder";
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);
}

// A search makes one region after another of the same size: the creator's
// region is kept as the process's spare when it goes, and the next region
// of that size is the spare under the new name, zeroed, shared as any.
TEST(ScanBuffer, TheNextRegionOfTheSameSizeReusesTheLastOneZeroed)
{
    const auto file = [](const QString& name) {
        return QStringLiteral("/dev/shm") + QString::fromLatin1(ScanBuffer::regionName(name));
    };
    const QString spare = QStringLiteral("/dev/shm/kestrix-scan-spare-") + QString::number(::getpid());
    const QString first = newName(), second = newName();
    {
        auto b = buffer(first, kScanSize);
        int32_t v = 77;
        b->PutLong(v);
        // A writer that attached fills more than a page.
        auto writer = buffer(first, 1);
        QString s(5000, u'x');
        writer->PutString(s);
        writer->PutString(s);
    }
    EXPECT_FALSE(QFile::exists(file(first)));
    EXPECT_TRUE(QFile::exists(spare));
    auto b = buffer(second, kScanSize);
    EXPECT_FALSE(QFile::exists(spare));
    EXPECT_TRUE(QFile::exists(file(second)));
    EXPECT_EQ(b->regionSize(), size_t(kScanSize));
    EXPECT_EQ(b->GetLong(), 0);
    EXPECT_EQ(b->GetLong(), 0);
    for (int i = 0; i < 5000; ++i) {
        const int32_t word = b->GetLong();
        if (word != 0) {
            ADD_FAILURE() << "a byte of the last use at " << i * 4 + 8;
            break;
        }
    }
    // Shared under its new name.
    int32_t v = 5;
    b->Rewind();
    b->PutLong(v);
    auto reader = buffer(second, 1);
    EXPECT_EQ(reader->GetLong(), 5);
    // A region of another size is made anew.
    auto small = buffer(newName(), 16);
    EXPECT_EQ(small->regionSize(), size_t(16));
}
