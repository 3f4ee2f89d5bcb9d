#pragma once
// What the DAO-side top-level wrappers (Table, Query, Relationship,
// ImportSpec) share: IObject.Scan through the object library's public
// Scanner, and the roll-back form around it.
//
// Failures: the scan's error is promoted with the class's "IObject_Scan"
// context line after the wrapper was put back to idle (errors of that
// ignored).

#include <driverapi/DriverInterfaces.h>

#include <QString>

#include <functional>

namespace kxac90 {

// Opens the wrapper for reading (setMode), scans it under
// "<ProjectName>.<collection>" into the named buffer, and puts it back to
// idle.
void scanDaoObject(kxdrv::IObject* self, const char16_t* className, const QString& collection,
                   const std::function<void(kxdrv::ModeConstants)>& setMode, const QString& projectName,
                   const QString& objectName, bool updatable, const QString& scanBufferName);

// "'" + text with every single quote doubled + "'": a text literal of the
// stand-in's SQL.
QString sqlText(const QString& text);

}  // namespace kxac90
