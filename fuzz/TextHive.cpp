// The registry's text form of a hive (read once to migrate a hive of an
// earlier version, written by regsvr --export). A text that parses writes
// a text that parses again to the same keys and values, and that, written
// once more, gives the same bytes.

#include "FuzzSupport.h"

#include <registry/TextHive.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace reg::detail;
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    TextKey root;
    QString why;
    if (!parseTextHive(text, &root, &why)) {
        kxfuzz::expect(!why.isEmpty(), "a refused text hive gives no reason");
        return 0;
    }
    const QByteArray written = writeTextHive(root);
    TextKey again;
    kxfuzz::expect(parseTextHive(written, &again, &why), "a written text hive does not parse", why);
    kxfuzz::expect(writeTextHive(again) == written, "an unchanged hive writes other bytes");
    return 0;
}
