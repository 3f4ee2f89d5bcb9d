#pragma once
// The DAO tests' fixture: each test runs once per engine (DAO 3.5, 3.6) in
// a temporary folder of its own.
#include "DBEngine.h"
#include "com/Error.h"
#include "com/Variant.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dao::test {

// An optional argument left out.
inline const com::Variant kMissing = com::Variant::missing();

// The DAO error number a call raised, 0 when none.
template <class F>
int daoErrorOf(F&& call)
{
    try {
        call();
    } catch (const com::Error& e) {
        return int(uint32_t(e.number()) & 0xFFFF);
    }
    return 0;
}

class DaoTest : public ::testing::TestWithParam<jet::Engine> {
protected:
    com::ComPtr<_DBEngine> engine()
    {
        if (GetParam() == jet::Engine::Dao35) return com::make<DBEngine35>();
        return com::make<DBEngine36>();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

}  // namespace dao::test
