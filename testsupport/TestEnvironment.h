#pragma once
// The private surroundings of a test: a fresh temporary folder holding the
// registry root (KESTRIX_REGISTRY), HOME and the XDG base folders
// (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME,
// XDG_RUNTIME_DIR), set in the process environment for the life of the
// object. The destructor restores every variable to its value before (unset
// ones unset again) and removes the folder.
//
// The test main of kx_testsupport gives every test one of these before its
// fixture is made and ends it after the fixture is gone, so no test reads or
// writes the real user's configuration, and a test that sets one of the
// variables itself affects only itself. Nested environments restore in
// reverse order of creation.
//
// Not thread-safe: create and destroy from the test's main thread while no
// other thread reads the environment.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <utility>
#include <vector>

namespace kxtest {

class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    // The temporary folder that holds everything below.
    QString root() const;
    QString registryRoot() const;  // $KESTRIX_REGISTRY
    QString home() const;          // $HOME
    QString configHome() const;    // $XDG_CONFIG_HOME

private:
    void set(const char* name, const QString& value);

    QTemporaryDir m_dir;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

}  // namespace kxtest
