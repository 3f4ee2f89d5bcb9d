#include "ResourceLib.h"
#include "TypeLibrary.h"

#include <os/OsGlobal.h>

#include <QFile>
#include <QtEndian>

#include <atomic>

using namespace Qt::StringLiterals;

namespace zkcom {

namespace {

constexpr char16_t kClass[] = u"ResourceLib";

// Custom resource types of the string blocks.
constexpr os::DWORD kType42 = 42;
constexpr os::DWORD kType217 = 217;
constexpr os::DWORD kMaxResourceNumber = 0xFFFF;

using os::ERROR_INVALID_DATA;  // a damaged resource

// The first bytes of an ELF file: a shared library of this platform.
bool isSharedLibrary(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.read(4) == QByteArray("\x7f" "ELF", 4);
}

uint16_t readU16(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<uint16_t>(data.constData() + at);
}

int16_t readI16(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<int16_t>(data.constData() + at);
}

}  // namespace

// ---------------------------------------------------------------------------
// Picture

const com::IID& IPictureDisp::iid()
{
    static const com::IID id = com::GUID::fromString(u"{7BF80981-BF32-101A-8BBB-00AA00300CAB}"_s);
    return id;
}

Picture::Picture(QImage image) : m_image(std::move(image))
{
    // A handle of its own for each picture, never 0.
    static std::atomic<int32_t> next{0x10000};
    m_handle = next.fetch_add(4);
}

const com::InterfaceDescription& Picture::dispatchTable()
{
    static const auto table = com::InterfaceTable<IPictureDisp>(u"Picture"_s, u"Picture Object"_s)
                                  .propget(u"Handle"_s, 0, &IPictureDisp::Handle)
                                  .propget(u"hPal"_s, 2, &IPictureDisp::hPal)
                                  .propget(u"Type"_s, 5, &IPictureDisp::Type)
                                  .propget(u"Width"_s, 3, &IPictureDisp::Width)
                                  .propget(u"Height"_s, 4, &IPictureDisp::Height);
    return table;
}

int32_t Picture::pixelsToHimetric(int pixels)
{
    // 2540 HIMETRIC units to the inch, 96 pixels to the inch; rounded.
    return static_cast<int32_t>((static_cast<int64_t>(pixels) * 2540 + 48) / 96);
}

int32_t Picture::Width()
{
    return pixelsToHimetric(m_image.width());
}

int32_t Picture::Height()
{
    return pixelsToHimetric(m_image.height());
}

// ---------------------------------------------------------------------------
// ResourceLib

const com::IID& IResourceLib::iid()
{
    static const com::IID id = com::GUID::fromString(u"{79317002-D8D1-4B3C-ADCB-2BEE9C3D2678}"_s);
    return id;
}

const com::CLSID& ResourceLib::clsid()
{
    static const com::CLSID id = com::GUID::fromString(u"{0C0455F0-4F27-477A-9AB3-A546E7B7B185}"_s);
    return id;
}

const com::InterfaceDescription& ResourceLib::dispatchTable()
{
    using I = IResourceLib;
    static const auto table = com::InterfaceTable<I>(u"IResourceLib"_s, u"IResourceLib Interface"_s)
                                  .library(&typeLibrary)
                                  .method(u"Open"_s, 1, &I::Open, {"Path"})
                                  .method(u"Close"_s, 2, &I::Close)
                                  .method(u"LoadBitmap"_s, 3, &I::LoadBitmap, {"Ordinal", "Width", "Height"})
                                  .method(u"LoadString"_s, 4, &I::LoadString, {"Ordinal"})
                                  .method(u"LoadString42"_s, 5, &I::LoadString42, {"ResourceID"})
                                  .method(u"LoadString217"_s, 6, &I::LoadString217, {"ResourceID"});
    return table;
}

ResourceLib::ResourceLib() = default;
ResourceLib::~ResourceLib() = default;

void ResourceLib::Open(const QString& path)
{
    guard(kClass, u"Open", [&] {
        if (path.isNull()) ZK_RAISE(IDS_INVALID_ARGUMENT);
        m_library.reset();

        os::ResourceContainer container;
        os::DWORD error = 0;
        if (!os::ResourceContainer::readFile(path, &container, &error)) {
            switch (error) {
            case os::ERROR_FILE_NOT_FOUND:
                // As the loader reports a library it cannot find.
                ZK_RAISE_WIN32(os::ERROR_MOD_NOT_FOUND);
            case os::ERROR_RESOURCE_DATA_NOT_FOUND:
                // A library without resources opens; any other file is no library.
                if (!isSharedLibrary(path)) ZK_RAISE_WIN32(os::ERROR_BAD_EXE_FORMAT);
                container = os::ResourceContainer();
                break;
            case os::ERROR_BAD_FORMAT:
                ZK_RAISE_WIN32(ERROR_INVALID_DATA);
            default:
                ZK_RAISE_WIN32(error ? error : os::ERROR_INVALID_FUNCTION);
            }
        }
        m_library = std::move(container);
    });
}

void ResourceLib::Close()
{
    m_library.reset();
}

const os::ResourceContainer& ResourceLib::held() const
{
    if (!m_library) ZK_RAISE(IDS_NOT_IN_PROPER_STATE);
    return *m_library;
}

// A custom block in the neutral language: the neutral entry, else the US
// English one, else the one with the lowest language id.
QByteArray ResourceLib::block(os::DWORD type, os::DWORD name) const
{
    const os::ResourceContainer& library = held();
    if (name > kMaxResourceNumber) ZK_RAISE_WIN32(os::ERROR_RESOURCE_NAME_NOT_FOUND);
    QByteArray data;
    os::DWORD error = 0;
    if (!library.find(type, name, os::LANG_NEUTRAL, &data, &error)) ZK_RAISE_WIN32(error);
    return data;
}

com::ComPtr<com::IDispatch> ResourceLib::LoadBitmap(int32_t ordinal, int32_t width, int32_t height)
{
    return guard(kClass, u"LoadBitmap", [&]() -> com::ComPtr<com::IDispatch> {
        const os::ResourceContainer& library = held();
        if (width < 0 || height < 0) ZK_RAISE(IDS_INVALID_ARGUMENT);
        const os::DWORD id = static_cast<uint32_t>(ordinal) & 0xFFFFu;
        QByteArray bytes;
        os::DWORD error = 0;
        if (!library.bitmap(id, &bytes, &error)) ZK_RAISE_WIN32(error);
        QImage image;
        if (!image.loadFromData(bytes) || image.isNull()) ZK_RAISE_WIN32(ERROR_INVALID_DATA);
        // A requested size is bounded by the bitmap's own: at most
        // kMaxBitmapScale times its width and height. A larger request
        // (which would allocate without limit) is refused as an invalid
        // parameter. A picture above kMaxBitmapPixels, or one that cannot
        // be allocated, reports the platform's out-of-memory error instead
        // of an empty picture.
        const int w = width ? width : image.width();
        const int h = height ? height : image.height();
        if (int64_t(w) > int64_t(image.width()) * kMaxBitmapScale ||
            int64_t(h) > int64_t(image.height()) * kMaxBitmapScale)
            ZK_RAISE_WIN32(os::ERROR_INVALID_PARAMETER);
        if (int64_t(w) * h > kMaxBitmapPixels) ZK_RAISE_WIN32(os::ERROR_NOT_ENOUGH_MEMORY);
        if (w != image.width() || h != image.height())
            image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.isNull() || image.width() != w || image.height() != h)
            ZK_RAISE_WIN32(os::ERROR_NOT_ENOUGH_MEMORY);
        auto picture = com::make<Picture>(std::move(image));
        return com::ComPtr<com::IDispatch>(static_cast<IPictureDisp*>(picture.get()));
    });
}

QString ResourceLib::LoadString(int32_t ordinal)
{
    return guard(kClass, u"LoadString", [&]() -> QString {
        const os::ResourceContainer& library = held();
        if (ordinal < 0 || static_cast<uint32_t>(ordinal) > kMaxResourceNumber)
            ZK_RAISE_WIN32(os::ERROR_RESOURCE_NAME_NOT_FOUND);
        QString text;
        os::DWORD error = 0;
        if (!library.string(static_cast<os::DWORD>(ordinal), &text, &error)) ZK_RAISE_WIN32(error);
        if (text.size() > kMaxString) text.truncate(kMaxString);
        return text;
    });
}

QString ResourceLib::LoadString42(int32_t resourceId)
{
    return guard(kClass, u"LoadString42", [&]() -> QString {
        if (resourceId < 0) ZK_RAISE(IDS_INVALID_ARGUMENT);
        const QByteArray data = block(kType42, static_cast<os::DWORD>(resourceId / 16 + 1));

        // Step over the entries before the one wanted by their counts.
        qsizetype at = 0;
        for (int32_t k = resourceId % 16; k > 0; --k) {
            if (at + 2 > data.size()) ZK_RAISE_WIN32(os::ERROR_RESOURCE_NAME_NOT_FOUND);
            at += 2 + readU16(data, at);
        }
        if (at + 2 > data.size()) ZK_RAISE_WIN32(os::ERROR_RESOURCE_NAME_NOT_FOUND);
        const qsizetype count = readU16(data, at);
        const qsizetype start = at + 2;
        // The text ends at its first zero byte, and never beyond its entry or
        // the block.
        QByteArray text = data.mid(start, std::min(count, data.size() - start));
        const qsizetype zero = text.indexOf('\0');
        if (zero >= 0) text.truncate(zero);
        return fromAnsi(text);
    });
}

QString ResourceLib::LoadString217(int32_t resourceId)
{
    return guard(kClass, u"LoadString217", [&]() -> QString {
        if (resourceId < 0) ZK_RAISE(IDS_INVALID_ARGUMENT);
        const QByteArray data = block(kType217, (static_cast<os::DWORD>(resourceId) >> 16) + 1);
        const qsizetype k = resourceId & 0xFFFF;

        if (data.size() < 8) ZK_RAISE_WIN32(ERROR_INVALID_DATA);
        const qsizetype n = readI16(data, 6);
        if (n < 0 || 8 + 2 * n > data.size()) ZK_RAISE_WIN32(ERROR_INVALID_DATA);
        // String k needs offset[k] and offset[k + 1].
        if (k + 1 >= n) ZK_RAISE_WIN32(os::ERROR_RESOURCE_NAME_NOT_FOUND);
        const qsizetype area = 8 + 2 * n;
        const qsizetype from = readI16(data, 8 + 2 * k);
        const qsizetype to = readI16(data, 8 + 2 * (k + 1));
        if (from < 0 || to < from || area + to > data.size()) ZK_RAISE_WIN32(ERROR_INVALID_DATA);
        // Exactly to - from characters, zero bytes included.
        return fromAnsi(data.mid(area + from, to - from));
    });
}

ZKCOM_CLASS(ResourceLib, "both")

}  // namespace zkcom
