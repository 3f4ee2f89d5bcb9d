// The SQL Server stand-in's parser: a batch of T-SQL parses into statements
// or fails with the server's syntax error (SqlError), for both server
// versions and both settings of quoted identifiers; nothing else.
//
// Input: the batch as UTF-8.

#include "FuzzSupport.h"

#include <Parser.h>
#include <SqlError.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString batch = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (sqlsrv::Version version : {sqlsrv::Version::V70, sqlsrv::Version::V65}) {
        for (bool quoted : {false, true}) {
            try {
                sqlsrv::Parser parser(batch, version, quoted);
                (void)parser.parseBatch();
            } catch (const sqlsrv::SqlError&) {
                // The server's answer to a batch it cannot read.
            }
        }
    }
    return 0;
}
