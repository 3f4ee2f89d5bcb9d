// Jet's SQL and connect texts as the Access stand-in reads them: a SELECT
// that OpenRecordset runs, a stored query's type and output columns, a
// connect or locale text taken apart under the keys its caller admits, and
// an Access project's connect text with its passwords emptied. Each reads
// or is refused with Jet's error; a query type is one DAO reports; a
// connect text gives only admitted keys, each once; emptying passwords a
// second time changes nothing.
//
// Input: the admitted keys (separated by ","), a NUL, the connect text
// (UTF-8) of the query, a NUL, then the SQL text (UTF-8).

#include "FuzzSupport.h"

#include <AccessProjectFile.h>
#include <ConnectText.h>
#include <JetError.h>
#include <SqlText.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto f = kxfuzz::fields(data, size, 3);
    const QStringList keys = QString::fromUtf8(f[0]).split(u',', Qt::SkipEmptyParts);
    const QString connect = QString::fromUtf8(f[1]);
    const QString sql = QString::fromUtf8(f[2]);
    try {
        (void)jet::SqlText::parseSelect(sql);
    } catch (const jet::JetError& e) {
        kxfuzz::expect(e.number() == 3251, "a SELECT was refused with another error", QString::number(e.number()));
    }
    try {
        const int type = jet::SqlText::queryType(sql, connect);
        kxfuzz::expect(type % 16 == 0 && type >= 0 && type <= 128, "a query type DAO does not report",
                       QString::number(type));
    } catch (const jet::JetError& e) {
        kxfuzz::expect(e.number() == 3129, "a query text was refused with another error", QString::number(e.number()));
    }
    try {
        QStringList tables;
        (void)jet::SqlText::selectList(sql, &tables);
    } catch (const jet::JetError&) {
    }
    try {
        const jet::ConnectText text = jet::ConnectText::parse(connect, keys);
        for (auto it = text.items.cbegin(); it != text.items.cend(); ++it) {
            bool admitted = false;
            for (const QString& k : keys) admitted = admitted || k.compare(it.key(), Qt::CaseInsensitive) == 0;
            kxfuzz::expect(admitted && it.key() == it.key().toUpper(), "a connect text gave a key not admitted", it.key());
        }
    } catch (const jet::JetError& e) {
        kxfuzz::expect(e.number() == 3001, "a connect text was refused with another error", QString::number(e.number()));
    }
    const QString emptied = acc::project::withoutPasswords(connect);
    kxfuzz::expect(acc::project::withoutPasswords(emptied) == emptied, "passwords emptied twice differ", emptied);
    return 0;
}
