// The references section of a search file (the result list's records and
// site segments, its view, order and counts), read by References::Load with
// the file's string table. A section that loads is saved again with a
// string table of its own; that saves back the same after a second load,
// with the same counts, and a list whose load failed holds nothing and
// gives every text back to the value dictionary.
//
// Input: the string table (texts separated by LF, UTF-8), a NUL, then the
// section's bytes as the search file holds them after its string table.

#include "ObjectLibrary.h"

#include <Object.h>

#include <documents/Singletons.h>
#include <search/References.h>

#include <support/Dictionary.h>
#include <support/File.h>

#include <com/Error.h>
#include <com/VbErrors.h>

namespace {

using namespace kxlib;

com::ComPtr<zkcom::IDictionary> values;

com::ComPtr<zkcom::File> fileFor(const QString& name, zkcom::FileModeConstants mode)
{
    auto file = com::make<zkcom::File>();
    file->putPath(kxfuzz::scratchFolder() + u'/' + name);
    file->putMode(mode);
    return file;
}

// Saves the list with its own string table; returns the section's bytes and
// sets `strings` to the table.
QByteArray save(References* refs, QStringList& strings)
{
    auto table = com::make<zkcom::Dictionary>();
    refs->AddToNameSpace(table.get());
    strings.clear();
    for (int32_t i = 0; i < table->ItemCount(); ++i) strings << table->Item(table->Find(com::Variant(i)));
    auto file = fileFor(QStringLiteral("saved.bin"), zkcom::zkFileModeWrite);
    refs->Save(file.get(), table.get());
    file->Commit();
    file->putMode(zkcom::zkFileModeIdle);
    return kxfuzz::readFile(file->Path());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initializeObjectLibrary();
    Utility::CreateSingleton(Utility::Singleton::ValueDictionary);
    Utility::SingletonInstance(Utility::Singleton::ValueDictionary)->QueryInterface(zkcom::IDictionary::iid(),
                                                                                     values.putVoid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto f = kxfuzz::fields(data, size, 2);
    const QStringList table = QString::fromUtf8(f[0]).split(u'\n');
    {
        auto file = fileFor(QStringLiteral("section.bin"), zkcom::zkFileModeWrite);
        for (char c : f[1]) {
            uint8_t b = uint8_t(c);
            file->PutByte(b);
        }
        file->Commit();
        file->putMode(zkcom::zkFileModeIdle);
    }
    const int32_t textsBefore = values->ItemCount();
    auto refs = make<References>();
    refs->Initialize(nullptr);
    bool loaded = true;
    try {
        auto file = fileFor(QStringLiteral("section.bin"), zkcom::zkFileModeRead);
        refs->Load(file.get(), table);
    } catch (const com::Error&) {
        loaded = false;
    }
    if (!loaded) {
        kxfuzz::expect(refs->records().empty() && refs->segments().empty(), "a failed load kept records");
        kxfuzz::expect(values->ItemCount() == textsBefore, "a failed load kept texts");
        refs->TearDown();
        return 0;
    }

    // The counts the list answers are those of its records. A view read
    // from the file is kept as it is, and one outside its range fails every
    // reader of the working set with error 9 until another is set.
    const bool validView = refs->View() >= kxReferenceView_Min && refs->View() <= kxReferenceView_Max;
    int32_t statuses[4] = {};
    for (const ReferenceRecord& r : refs->records()) ++statuses[r.status()];
    try {
        for (int s = 0; s < 4; ++s)
            kxfuzz::expect(refs->StatusCount(static_cast<ReferenceStatusConstants>(s)) == statuses[s],
                           "a status count differs from the records");
        (void)refs->Count();
        kxfuzz::expect(validView, "a view outside its range was taken");
    } catch (const com::Error& e) {
        kxfuzz::expect(!validView && e.number() == com::vbErrorHResult(9), "a reader of a loaded list failed",
                       e.description());
    }

    QStringList strings;
    QByteArray first;
    try {
        first = save(refs.get(), strings);
    } catch (const com::Error& e) {
        // A 16-bit unsigned value above 32767 cannot be saved; anything else
        // a load took must be.
        kxfuzz::expect(e.number() == com::vbErrorHResult(6), "a loaded list cannot be saved", e.description());
        refs->TearDown();
        return 0;
    }
    auto again = make<References>();
    again->Initialize(nullptr);
    {
        auto file = fileFor(QStringLiteral("saved.bin"), zkcom::zkFileModeRead);
        again->Load(file.get(), strings);
    }
    kxfuzz::expect(again->records().size() == refs->records().size() &&
                       again->segments().size() == refs->segments().size(),
                   "a saved list reads back with other records");
    QStringList strings2;
    kxfuzz::expect(save(again.get(), strings2) == first && strings2 == strings, "an unchanged list saves other bytes");
    again->TearDown();
    refs->TearDown();
    kxfuzz::expect(values->ItemCount() == textsBefore, "a list torn down kept texts");
    return 0;
}
