#pragma once
// The command-bar tests' fixture: a new file (a database or a project) in
// a temporary folder, opened again as the application would, and its
// CommandBars; helpers for late-bound calls and error numbers.
#include "CommandBarsOf.h"
#include "JetFile.h"
#include "com/Error.h"
#include "com/LateBound.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace mso::test {

inline const com::Variant kMissing = com::Variant::missing();

// The VB error number a call raised (the low word), 0 when none.
template <class F>
int errorOf(F&& call)
{
    try {
        call();
    } catch (const com::Error& e) {
        return int(uint32_t(e.number()) & 0xFFFF);
    }
    return 0;
}

class MsoTest : public ::testing::TestWithParam<jet::Format> {
protected:
    void SetUp() override
    {
        m_path = dir.filePath(GetParam() == jet::Format::Project ? QStringLiteral("bars.adp") : QStringLiteral("bars.mdb"));
        jet::JetFile::create(m_path, GetParam(), {}).reset();
    }
    void TearDown() override
    {
        m_bars = nullptr;
        m_file.reset();
    }

    // CommandBars of the file opened anew (the previous opening closed).
    com::ComPtr<CommandBars> reopen(bool readOnly = false)
    {
        m_bars = nullptr;
        m_file.reset();
        m_file = GetParam() == jet::Format::Project ? jet::JetFile::openAs(m_path, jet::Format::Project, readOnly)
                                                    : jet::JetFile::open(m_path, jet::Engine::Dao36, readOnly);
        auto file = m_file;
        m_bars = CommandBarsOf([file]() -> jet::JetFile* { return file.get(); });
        return m_bars;
    }
    QByteArray bytes() const
    {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString m_path;
    std::shared_ptr<jet::JetFile> m_file;
    com::ComPtr<CommandBars> m_bars;
};

inline std::string formatName(const ::testing::TestParamInfo<jet::Format>& info)
{
    return info.param == jet::Format::Project ? "Project" : info.param == jet::Format::Jet3 ? "Jet3" : "Jet4";
}

}  // namespace mso::test
