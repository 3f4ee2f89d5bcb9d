// The interface document's file (.kxi), read as the interfaces collection
// reads it: the header when the interface is listed
// (Interface::InitializeExisting), the data section (the string table and
// the class and property records) on first need. A file either loads or is
// refused (logged, False or a raised error), never a crash. An interface
// that loads whole saves again (its version one higher); the saved file
// loads as the same GUID, texts and classes, with that version.
//
// Input: one byte (bit 0: the bytes are a whole file, framing and all;
// otherwise they are the file's records after its framing, which the
// harness frames as an interface file of format 4.0 so that the checksum
// holds), then the bytes.

#include "ObjectLibrary.h"

#include <Object.h>

#include <interfaces/Interface.h>
#include <interfaces/Properties.h>

#include <support/File.h>

#include <com/Error.h>

#include <QFile>

namespace {

using namespace kxlib;

const QString kName = QStringLiteral("Fuzzed");

QString interfaceFile(const QString& name) { return kxfuzz::scratchFolder() + u'/' + name + QStringLiteral(".kxi"); }

void writeFramed(const QString& path, const QByteArray& body)
{
    QFile::remove(path);
    auto file = com::make<zkcom::File>();
    file->putPath(path);
    file->putType(QStringLiteral("Interface"));
    file->putFormat(QStringLiteral("4.0"));
    file->putMode(zkcom::zkFileModeWrite);
    for (char c : body) {
        uint8_t b = uint8_t(c);
        file->PutByte(b);
    }
    file->Commit();
    file->putMode(zkcom::zkFileModeIdle);
}

struct Seen {
    QString guid;
    int32_t version = 0;
    QStringList texts;
    int32_t classes = -1;
};

com::ComPtr<Interface> open(const QString& name, Seen* seen)
{
    auto ifc = make<Interface>();
    try {
        if (!ifc->InitializeExisting(name, false, kxfuzz::scratchFolder()) || !ifc->Load(false)) {
            ifc->TearDown();
            return nullptr;
        }
        seen->guid = ifc->GUID();
        seen->version = ifc->Version();
        seen->texts = {ifc->Description(), ifc->PublisherName(), ifc->CopyrightNotice(), ifc->Notes()};
        seen->classes = ifc->ClassList() ? ifc->ClassList()->Count() : -1;
    } catch (const com::Error&) {
        ifc->TearDown();
        return nullptr;
    }
    return ifc;
}

// Saves the whole interface and returns the file's bytes.
QByteArray save(Interface* ifc)
{
    ifc->putIsDirty(true);
    ifc->Save();
    return kxfuzz::readFile(interfaceFile(ifc->Name()));
}

// A new interface as the product saves it, for the first run's seeds.
void writeOwnSeed()
{
    if (kxfuzz::seedFolder().isEmpty()) return;
    auto ifc = make<Interface>();
    try {
        ifc->InitializeNew(QStringLiteral("Seed"), kxfuzz::scratchFolder());
        ifc->putDescription(QStringLiteral("Orders schema"));
        ifc->putNotes(QStringLiteral("Seed"));
        const QByteArray bytes = save(ifc.get());
        if (!bytes.isEmpty()) kxfuzz::writeSeed(QStringLiteral("own.kxi"), QByteArray(1, '\1') + bytes);
    } catch (const com::Error&) {
    }
    ifc->TearDown();
    QFile::remove(interfaceFile(QStringLiteral("Seed")));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initializeObjectLibrary();
    writeOwnSeed();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return -1;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QString path = interfaceFile(kName);
    if (data[0] & 1)
        kxfuzz::writeScratch(kName + QStringLiteral(".kxi"), bytes);
    else
        writeFramed(path, bytes);
    Seen first;
    const auto ifc = open(kName, &first);
    if (!ifc) return 0;
    QByteArray saved;
    try {
        saved = save(ifc.get());
    } catch (const com::Error& e) {
        ifc->TearDown();
        kxfuzz::broken("an interface that loaded cannot be saved", e.description());
    }
    ifc->TearDown();

    Seen second;
    const auto again = open(kName, &second);
    kxfuzz::expect(bool(again), "a saved interface does not load");
    kxfuzz::expect(second.guid == first.guid && second.texts == first.texts && second.classes == first.classes,
                   "a saved interface reads back with another header or classes");
    kxfuzz::expect(second.version == first.version + 1, "a save did not raise the version by one");
    again->TearDown();
    return 0;
}
