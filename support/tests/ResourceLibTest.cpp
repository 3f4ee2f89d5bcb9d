// ResourceLib: bitmaps, the string table and the string blocks of the custom
// types 42 and 217, read from the resource container a library carries.

#include "TestSupport.h"

#include <support/ResourceLib.h>

#include <com/LateBound.h>
#include <os/ResourceContainer.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace zkcom;
using zktest::errorOf;
using zktest::messageError;

namespace {

constexpr com::HRESULT systemError(uint32_t code) { return com::hr(0x80070000u + code); }
constexpr uint32_t kResourceTypeNotFound = 1813;
constexpr uint32_t kResourceNameNotFound = 1814;

QByteArray u16(int v)
{
    QByteArray b(2, '\0');
    b[0] = static_cast<char>(v & 0xFF);
    b[1] = static_cast<char>((v >> 8) & 0xFF);
    return b;
}

// A type-42 block: each entry a 16-bit count and that many bytes.
QByteArray block42(const QList<QByteArray>& entries)
{
    QByteArray out;
    for (const QByteArray& e : entries) out += u16(int(e.size())) + e;
    return out;
}

// A type-217 block: 6 bytes not read, N, N offsets, the text area. With
// `strings` s0..sk the table holds k + 2 offsets, so each string has an end.
QByteArray block217(const QList<QByteArray>& strings)
{
    QByteArray out("\xAA\xBB\xCC\xDD\xEE\xFF", 6);
    out += u16(int(strings.size()) + 1);
    int offset = 0;
    QByteArray area;
    for (const QByteArray& s : strings) {
        out += u16(offset);
        offset += int(s.size());
        area += s;
    }
    out += u16(offset);
    return out + area;
}

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ResourceLibTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        os::ResourceContainer c;
        c.add(os::RT_BITMAP, 5, 0, png(20, 10));
        c.addString(1, QStringLiteral("Kestrix"));
        c.addString(2, QString(5000, QLatin1Char('x')));
        // Type 42: block 2 holds strings 16..31, block 3 strings 32..47.
        c.add(42, 2, 0, block42({QByteArray("sixteen\0", 8)}));
        c.add(42, 3, 0,
              block42({QByteArray("zero\0", 5),
                       // Text that looks like further entries: only the count counts.
                       QByteArray("one\0\x02\0xx\0", 9),
                       // No zero byte within the entry: the text ends with the entry.
                       QByteArray("two"),
                       QByteArray("three\0junk", 10)}));
        // Type 217: block 3 holds strings 0x20000..0x2FFFF.
        c.add(217, 3, 0,
              block217({"s0", "s1", "s2", "s3", "s4", "s5", "s6", "seven", "", QByteArray("a\0b", 3),
                        "caf\xE9"}));
        // Only language-specific blocks: a neutral request takes US English.
        c.add(217, 1, 0x407, block217({"deutsch"}));
        c.add(217, 1, 0x409, block217({"english"}));
        m_path = m_dir.filePath(QStringLiteral("res.kxres"));
        QString error;
        ASSERT_TRUE(c.attachTo(m_path, &error)) << error.toStdString();
        lib->Open(m_path);
    }

    QTemporaryDir m_dir;
    QString m_path;
    com::ComPtr<ResourceLib> lib = com::make<ResourceLib>();
};

}  // namespace

TEST_F(ResourceLibTest, StringsOfTheStringTable)
{
    EXPECT_EQ(lib->LoadString(1), QStringLiteral("Kestrix"));
    // A longer string is cut at 4096 characters.
    EXPECT_EQ(lib->LoadString(2), QString(4096, QLatin1Char('x')));

    for (int32_t missing : {3, -1, 65536 + 1}) {
        const com::Error e = errorOf([&] { lib->LoadString(missing); });
        EXPECT_EQ(e.number(), systemError(kResourceNameNotFound)) << missing;
        EXPECT_TRUE(e.description().contains(QStringLiteral("zkcom.ResourceLib.LoadString.")));
    }
}

TEST_F(ResourceLibTest, Type42EntriesAreFoundByTheirCounts)
{
    const struct {
        int32_t id;
        QString text;
    } cases[] = {
        {16, QStringLiteral("sixteen")},  // block 2, position 0
        {32, QStringLiteral("zero")},     // block 3, position 0
        {33, QStringLiteral("one")},
        {34, QStringLiteral("two")},
        {35, QStringLiteral("three")},    // block 3, position 3
    };
    for (const auto& c : cases) EXPECT_EQ(lib->LoadString42(c.id), c.text) << c.id;

    // Beyond the last entry of a block, and a block that does not exist.
    EXPECT_EQ(errorOf([&] { lib->LoadString42(36); }).number(), systemError(kResourceNameNotFound));
    EXPECT_EQ(errorOf([&] { lib->LoadString42(17); }).number(), systemError(kResourceNameNotFound));
    EXPECT_EQ(errorOf([&] { lib->LoadString42(5); }).number(), systemError(kResourceNameNotFound));
    EXPECT_EQ(errorOf([&] { lib->LoadString42(-1); }).number(), messageError(1005));
}

TEST_F(ResourceLibTest, Type217StringsByOffsets)
{
    const int32_t block3 = 65536 * 2;
    EXPECT_EQ(lib->LoadString217(block3 + 7), QStringLiteral("seven"));
    EXPECT_EQ(lib->LoadString217(block3 + 0), QStringLiteral("s0"));
    // Equal offsets: the empty text.
    EXPECT_EQ(lib->LoadString217(block3 + 8), QString());
    // Exactly as many characters as bytes, zero bytes included.
    EXPECT_EQ(lib->LoadString217(block3 + 9), QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
    // Each byte becomes the character of the same code.
    EXPECT_EQ(lib->LoadString217(block3 + 10), QStringLiteral("caf\u00E9"));
    // The last offset only ends the last string.
    EXPECT_EQ(errorOf([&] { lib->LoadString217(block3 + 11); }).number(), systemError(kResourceNameNotFound));
    // Block 1 exists only in German and US English: the neutral request takes English.
    EXPECT_EQ(lib->LoadString217(0), QStringLiteral("english"));
    EXPECT_EQ(errorOf([&] { lib->LoadString217(65536 * 7); }).number(), systemError(kResourceNameNotFound));
}

TEST_F(ResourceLibTest, DamagedType217BlocksFailInsteadOfReadingBeyondThem)
{
    os::ResourceContainer c;
    QByteArray reversed = block217({"abc", "de"});
    reversed[8] = 4;  // offset[0] 4 > offset[1] 3
    QByteArray beyond = block217({"abc"});
    beyond[10] = 100;  // the string's end lies past the block
    QByteArray tableTooLong = block217({"abc"});
    tableTooLong[6] = 90;  // N offsets do not fit into the block
    c.add(217, 1, 0, reversed);
    c.add(217, 2, 0, beyond);
    c.add(217, 3, 0, tableTooLong);
    c.add(217, 4, 0, QByteArray("\0\0\0", 3));  // shorter than its header
    const QString path = m_dir.filePath(QStringLiteral("damaged.kxres"));
    QString error;
    ASSERT_TRUE(c.attachTo(path, &error));
    lib->Open(path);
    for (int32_t block = 0; block < 4; ++block)
        EXPECT_EQ(errorOf([&] { lib->LoadString217(block << 16); }).number(), systemError(13)) << block;
}

TEST_F(ResourceLibTest, BitmapsArePicturesOfTheirOwnOrTheAskedSize)
{
    const struct {
        int32_t ordinal, width, height;
        int pixelsWide, pixelsHigh;
    } cases[] = {
        {5, 0, 0, 20, 10},
        {5, 16, 16, 16, 16},
        {65536 + 5, 0, 0, 20, 10},  // the low 16 bits name the bitmap
        {5, 0, 30, 20, 30},         // 0 keeps that direction's own size
    };
    for (const auto& c : cases) {
        com::ComPtr<com::IDispatch> disp = lib->LoadBitmap(c.ordinal, c.width, c.height);
        auto picture = disp.as<IPictureDisp>();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->image().size(), QSize(c.pixelsWide, c.pixelsHigh));
        EXPECT_EQ(picture->Type(), 1);  // a bitmap
        EXPECT_NE(picture->Handle(), 0);
        // Late-bound callers see the size in HIMETRIC units.
        EXPECT_EQ(com::vb::CLng(com::getProperty(disp.get(), QStringLiteral("Width"))),
                  Picture::pixelsToHimetric(c.pixelsWide));
    }
    EXPECT_EQ(Picture::pixelsToHimetric(96), 2540);

    EXPECT_EQ(errorOf([&] { lib->LoadBitmap(6, 0, 0); }).number(), systemError(kResourceNameNotFound));
    EXPECT_EQ(errorOf([&] { lib->LoadBitmap(5, -1, 0); }).number(), messageError(1005));
}

// A size far beyond the bitmap's own is refused with the platform's error
// instead of allocating without limit or handing out an empty picture; the
// object stays usable.
TEST_F(ResourceLibTest, BitmapSizesAreBoundedByTheBitmapsOwn)
{
    constexpr com::HRESULT kInvalidParameter = com::hr(0x80070057);
    constexpr com::HRESULT kNotEnoughMemory = com::hr(0x80070008);
    // Bitmap 5 is 20 x 10: up to 16 times that in each direction.
    EXPECT_EQ(lib->LoadBitmap(5, 320, 160).as<IPictureDisp>()->image().size(), QSize(320, 160));
    const struct {
        int32_t width, height;
    } refused[] = {{321, 0}, {0, 161}, {2147483647, 2147483647}, {100000, 16}};
    for (const auto& c : refused)
        EXPECT_EQ(errorOf([&] { lib->LoadBitmap(5, c.width, c.height); }).number(), kInvalidParameter)
            << c.width << " x " << c.height;

    // Within the scale but above the most pixels a picture may have.
    os::ResourceContainer big;
    big.add(os::RT_BITMAP, 1, 0, png(2000, 2000));
    const QString path = m_dir.filePath(QStringLiteral("big.kxres"));
    QString error;
    ASSERT_TRUE(big.attachTo(path, &error));
    auto other = com::make<ResourceLib>();
    other->Open(path);
    EXPECT_EQ(errorOf([&] { other->LoadBitmap(1, 6000, 6000); }).number(), kNotEnoughMemory);
    EXPECT_EQ(other->LoadBitmap(1, 0, 0).as<IPictureDisp>()->image().size(), QSize(2000, 2000));
    EXPECT_EQ(lib->LoadBitmap(5, 16, 16).as<IPictureDisp>()->image().size(), QSize(16, 16));
}

TEST_F(ResourceLibTest, OpenAndClose)
{
    // Close never fails: on a new object, twice, after a load.
    auto fresh = com::make<ResourceLib>();
    fresh->Close();
    fresh->Close();
    lib->Close();
    lib->Close();
    // Nothing held: loads fail clearly.
    EXPECT_EQ(errorOf([&] { lib->LoadString(1); }).number(), messageError(1001));

    const com::Error nullPath = errorOf([&] { lib->Open(QString()); });
    EXPECT_EQ(nullPath.number(), messageError(1005));
    EXPECT_TRUE(zktest::hasSingleTrail(nullPath.description(), QStringLiteral("Invalid argument."),
                                       QStringLiteral("ResourceLib"), QStringLiteral("Open")));

    // A failed Open leaves no library held, also when one was held before.
    lib->Open(m_path);
    EXPECT_EQ(errorOf([&] { lib->Open(m_dir.filePath(QStringLiteral("missing.so"))); }).number(),
              systemError(126));
    EXPECT_EQ(errorOf([&] { lib->LoadString(1); }).number(), messageError(1001));

    // A file that is neither a library nor a container.
    const QString text = m_dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just text");
    }
    EXPECT_EQ(errorOf([&] { lib->Open(text); }).number(), systemError(193));

    // A second Open replaces the library held before.
    lib->Open(m_path);
    os::ResourceContainer other;
    other.addString(1, QStringLiteral("Other"));
    const QString otherPath = m_dir.filePath(QStringLiteral("other.kxres"));
    QString error;
    ASSERT_TRUE(other.attachTo(otherPath, &error));
    lib->Open(otherPath);
    EXPECT_EQ(lib->LoadString(1), QStringLiteral("Other"));
}

TEST_F(ResourceLibTest, SharedLibrariesOpenWithOrWithoutResources)
{
    // A copy of this test program stands for a library file of ours.
    const QString plain = m_dir.filePath(QStringLiteral("libplain.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/proc/self/exe"), plain));
    lib->Open(plain);
    EXPECT_EQ(errorOf([&] { lib->LoadString(1); }).number(), systemError(kResourceTypeNotFound));

    const QString carrying = m_dir.filePath(QStringLiteral("libcarrying.so"));
    ASSERT_TRUE(QFile::copy(plain, carrying));
    os::ResourceContainer c;
    c.addString(9, QStringLiteral("from the library"));
    QString error;
    ASSERT_TRUE(c.attachTo(carrying, &error));
    lib->Open(carrying);
    EXPECT_EQ(lib->LoadString(9), QStringLiteral("from the library"));
}

TEST_F(ResourceLibTest, LateBoundCallsReachTheMembers)
{
    com::IDispatch* disp = static_cast<IResourceLib*>(lib.get());
    EXPECT_EQ(com::vb::CStr(com::call(disp, QStringLiteral("LoadString42"), 35)), QStringLiteral("three"));
    EXPECT_EQ(com::vb::CStr(com::call(disp, QStringLiteral("LoadString217"), 65536 * 2 + 7)),
              QStringLiteral("seven"));
    com::Variant picture = com::call(disp, QStringLiteral("LoadBitmap"), 5, 0, 0);
    EXPECT_EQ(picture.vt(), com::VT_DISPATCH);
}
