#pragma once
// ResourceLib: opens one library file and hands out its resources: a bitmap
// as a picture object, a string of the library's string table, and strings
// of the custom resource types 42 and 217, the string blocks of the Access
// hosts' international resource libraries.
//
// Resources are read from the resource container that the library file
// carries (os/ResourceContainer.h), without loading the library: none of
// its code runs, and a file that is nothing but a container (a host's
// resource-only library) opens as well as a shared library that carries
// one. A shared library without a container opens and has no resources.
//
// String numbers of the custom types select a block and a position in it:
//   LoadString42(n)   block n / 16 + 1 of type 42, entry n mod 16; a block is a
//                     sequence of entries, each a 16-bit little-endian byte
//                     count and that many bytes; the text runs to the first
//                     zero byte (or to the end of the entry).
//   LoadString217(n)  block (n >> 16) + 1 of type 217, string n & 0xFFFF; a
//                     block holds at byte 6 the number N of offsets, from
//                     byte 8 the N offsets (signed 16-bit little-endian) into
//                     the text area that follows them; string k runs from
//                     offset[k] to offset[k + 1].
// Bytes become characters of the same code (the 8-bit text rule).

#include "Frame.h"
#include "SupportObject.h"

#include <com/Dispatch.h>
#include <os/ResourceContainer.h>

#include <QImage>

#include <optional>

namespace zkcom {

// The dispatch interface of a picture object (OLE's IPictureDisp): the
// picture's handle, palette, kind and size in HIMETRIC units (0.01 mm).
struct ZKCOM_API IPictureDisp : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Handle() = 0;  // 0
    virtual int32_t hPal() = 0;    // 2
    virtual int16_t Type() = 0;    // 5
    virtual int32_t Width() = 0;   // 3
    virtual int32_t Height() = 0;  // 4
    // For C++ callers: the picture's pixels.
    virtual QImage image() = 0;
};

// A bitmap picture; it owns its image.
class ZKCOM_API Picture : public com::DispatchObject<Picture, IPictureDisp> {
public:
    static constexpr int16_t PICTYPE_BITMAP = 1;

    explicit Picture(QImage image);

    static const com::InterfaceDescription& dispatchTable();

    int32_t Handle() override { return m_handle; }
    int32_t hPal() override { return 0; }
    int16_t Type() override { return PICTYPE_BITMAP; }
    int32_t Width() override;
    int32_t Height() override;
    QImage image() override { return m_image; }

    // Pixels at the screen's 96 dots per inch to HIMETRIC units.
    static int32_t pixelsToHimetric(int pixels);

private:
    QImage m_image;
    int32_t m_handle;
};

// The default interface of ResourceLib (dual); dispatch ids 1 to 6.
struct ZKCOM_API IResourceLib : com::IDispatch {
    static const com::IID& iid();
    virtual void Open(const QString& path) = 0;                                                     // 1
    virtual void Close() = 0;                                                                      // 2
    virtual com::ComPtr<com::IDispatch> LoadBitmap(int32_t ordinal, int32_t width, int32_t height) = 0;  // 3
    virtual QString LoadString(int32_t ordinal) = 0;                                               // 4
    virtual QString LoadString42(int32_t resourceId) = 0;                                          // 5
    virtual QString LoadString217(int32_t resourceId) = 0;                                         // 6
};

class ZKCOM_API ResourceLib : public SupportObject<ResourceLib, IResourceLib> {
public:
    ResourceLib();
    ~ResourceLib() override;

    static const com::CLSID& clsid();
    static const com::InterfaceDescription& dispatchTable();

    // A successful Open replaces a library held before; a failed one leaves
    // none held.
    void Open(const QString& path) override;
    void Close() override;
    // Width or Height 0 keeps the bitmap's own size in that direction. A
    // size above kMaxBitmapScale times the bitmap's own fails with the
    // platform's ERROR_INVALID_PARAMETER; a picture of more than
    // kMaxBitmapPixels, or one that cannot be allocated, with
    // ERROR_NOT_ENOUGH_MEMORY.
    com::ComPtr<com::IDispatch> LoadBitmap(int32_t ordinal, int32_t width, int32_t height) override;
    // At most 4096 characters.
    QString LoadString(int32_t ordinal) override;
    QString LoadString42(int32_t resourceId) override;
    QString LoadString217(int32_t resourceId) override;

    // The longest string LoadString hands out.
    static constexpr qsizetype kMaxString = 4096;
    // How many times its own width and height a bitmap may be scaled to.
    static constexpr int32_t kMaxBitmapScale = 16;
    // The most pixels a picture may have (64 MB at 32 bits a pixel).
    static constexpr int64_t kMaxBitmapPixels = int64_t(1) << 24;

private:
    const os::ResourceContainer& held() const;
    QByteArray block(os::DWORD type, os::DWORD name) const;

    std::optional<os::ResourceContainer> m_library;
};

}  // namespace zkcom
