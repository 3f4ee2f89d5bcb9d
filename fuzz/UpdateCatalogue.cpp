// The live update's catalogue as it arrives from the interface library (the
// most exposed reader: its bytes come from the network): a catalogue either
// reads, one entry per line that agrees with a plain reading of the line
// (its packed GUID, name, size, version, description and publisher), or is
// refused with the documented errors.
//
// Input: the catalogue's bytes (Windows-1252). The first run's seeds are
// catalogues of packed GUIDs the library packs.

#include "ObjectLibrary.h"

#include <Object.h>

#include <basics/UtilityGuids.h>
#include <support/Frame.h>
#include <interfaces/LibraryInterfaces.h>

#include <com/Error.h>
#include <com/VbErrors.h>
#include <os/Ansi.h>

#include <QRegularExpression>

namespace {

using namespace kxlib;

// 9, 13, 6, -32751 and the collection's duplicate key.
bool documentedRefusal(com::HRESULT number)
{
    for (int vb : {9, 13, 6})
        if (number == com::vbErrorHResult(vb)) return true;
    return number == -32751 || number == zkcom::messageNumber(zkcom::IDS_KEY_EXISTS);
}

void check(const QString& text)
{
    auto catalogue = make<LibraryInterfaces>();
    try {
        catalogue->Parse(text);
    } catch (const com::Error& e) {
        kxfuzz::expect(documentedRefusal(e.number()), "a catalogue was refused with an undocumented error",
                       QString::number(e.number()) + QStringLiteral(" ") + e.description());
        return;
    }
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    kxfuzz::expect(catalogue->Count() == lines.size(), "a catalogue has other entries than lines");
    static const QRegularExpression hex(QStringLiteral("^0*([0-9A-Fa-f]{1,8})$"));
    for (const QString& line : lines) {
        const QStringList f = line.mid(22).split(u';');
        const com::ComPtr<_LibraryInterface> entry = catalogue->Item(com::Variant(f[0]));
        kxfuzz::expect(bool(entry), "an entry is not found by its name", f[0]);
        const QString guid = entry->GUID();
        kxfuzz::expect(Utility::PackGUID(guid) == line.left(22), "an entry's GUID packs otherwise", line.left(22) + u' ' + guid);
        kxfuzz::expect(entry->Name() == f[0] && entry->Description() == f[3], "an entry's name or description differ", line);
        const QString publisher = f.size() == 4 ? QStringLiteral("Dravonix") : f[4] == QStringLiteral("?") ? QString() : f[4];
        kxfuzz::expect(entry->Publisher() == publisher, "an entry's publisher differs", line);
        const auto size = hex.match(f[1]), version = hex.match(f[2]);
        kxfuzz::expect(size.hasMatch() && version.hasMatch() &&
                           entry->Size() == int32_t(size.captured(1).toUInt(nullptr, 16)) &&
                           entry->Version() == int32_t(version.captured(1).toUInt(nullptr, 16)),
                       "an entry's size or version differ", line);
    }
}

void writeSeeds()
{
    if (kxfuzz::seedFolder().isEmpty()) return;
    const QString a = Utility::PackGUID(QStringLiteral("{0B2F6E1A-0000-4000-8000-000000000001}"));
    const QString b = Utility::PackGUID(QStringLiteral("{C0FFEE00-1234-4ABC-9DEF-00000000ABCD}"));
    kxfuzz::writeSeed(QStringLiteral("two"),
                      os::unicodeToAnsi(a + QStringLiteral("Orders;1A2B;3;Order entry database;?\r\n") + b +
                                        QStringLiteral("Sales;00FF;10;Sales \u00e9dition;Someone Else")));
    kxfuzz::writeSeed(QStringLiteral("one"), os::unicodeToAnsi(a + QStringLiteral("Inventory;0;1;Stock")));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initializeObjectLibrary();
    writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    check(os::ansiToUnicode(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))));
    return 0;
}
