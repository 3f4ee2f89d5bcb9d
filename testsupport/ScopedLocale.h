#pragma once
// The user's locale (QLocale's default) set for the life of the object and
// put back as it was on destruction, so a test that reads shown numbers and
// dates states the locale it expects ("1,234" under en-US, "1.234" under
// de-DE) whatever LANG the machine has.
//
// Not thread-safe: create and destroy on the test's main thread.

#include <QLocale>

namespace kxtest {

class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_before); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    QLocale m_before;  // QLocale() is the default in force when made
};

}  // namespace kxtest
