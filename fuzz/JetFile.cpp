// A Jet database file as the Access stand-in opens it (read-only, under
// both DAO versions): a file that is not one is refused with Jet's error,
// one that opens lists its tables and their rows.

#include "FuzzSupport.h"

#include <JetError.h>
#include <JetFile.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = kxfuzz::writeScratch(QStringLiteral("Input.mdb"),
                                              QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (jet::Engine engine : {jet::Engine::Dao36, jet::Engine::Dao35}) {
        try {
            (void)jet::JetFile::probe(path);
            auto file = jet::JetFile::open(path, engine, true);
            for (const QString& name : file->tableNames()) {
                (void)file->table(name);
                try {
                    (void)file->rows(name);
                } catch (const jet::JetError&) {
                    // A linked table's rows are not the file's.
                }
            }
        } catch (const jet::JetError&) {
        }
    }
    return 0;
}
