#pragma once
// The texts through which tests steer the test driver: the project
// parameter text (a DataString whose item "Fixture" is the fixture's path)
// and the settings key of the driver (TestDriver.h).

#include <QString>

namespace kxtestdrv {

inline constexpr char16_t kSettingsKey[] = u"HKEY_CURRENT_USER\\SOFTWARE\\Kestrix\\kxtest";
inline constexpr char16_t kFixtureItem[] = u"Fixture";

// The parameter text that names a fixture.
QString parametersFor(const QString& fixturePath);
// The fixture a parameter text names; empty when it names none.
QString fixtureOf(const QString& parameters);

}  // namespace kxtestdrv
