#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <stdexcept>

namespace kxtest {

TestEnvironment::TestEnvironment() : m_dir(QDir::tempPath() + QStringLiteral("/kxtest-XXXXXX"))
{
    if (!m_dir.isValid()) throw std::runtime_error("cannot create a temporary test folder");
    const QString base = m_dir.path();
    const struct {
        const char* name;
        const char* folder;
    } folders[] = {
        {"KESTRIX_REGISTRY", "registry"}, {"HOME", "home"},          {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"}, {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_STATE_HOME", "home/.local/state"}, {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto& f : folders) {
        const QString path = base + QLatin1Char('/') + QLatin1String(f.folder);
        QDir().mkpath(path);
        set(f.name, path);
    }
    // Qt refuses a runtime folder that others may read.
    QFile::setPermissions(base + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TestEnvironment::~TestEnvironment()
{
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second)
            ::setenv(it->first.constData(), it->second->constData(), 1);
        else
            ::unsetenv(it->first.constData());
    }
}

void TestEnvironment::set(const char* name, const QString& value)
{
    const char* before = std::getenv(name);
    m_saved.emplace_back(QByteArray(name), before ? std::optional<QByteArray>(QByteArray(before)) : std::nullopt);
    ::setenv(name, QFile::encodeName(value).constData(), 1);
}

QString TestEnvironment::root() const { return m_dir.path(); }
QString TestEnvironment::registryRoot() const { return m_dir.path() + QStringLiteral("/registry"); }
QString TestEnvironment::home() const { return m_dir.path() + QStringLiteral("/home"); }
QString TestEnvironment::configHome() const { return m_dir.path() + QStringLiteral("/home/.config"); }

}  // namespace kxtest
