#pragma once
// TestObject: the searchable object of a test collection and, at the same
// time, the driver object (kxdrv::IObject) of one operation. Its default
// interface is _TestObject. It starts idle; Dispose writes the fixture back
// when the operation changed the model, and every call after Dispose fails
// with E_UNEXPECTED, so that a caller that uses a disposed object shows.
//
// A self-scanning object's Scan creates the library's public Scanner by its
// ProgID kxlib.Scanner in this process and hands itself to it; when that
// cannot be created, Scan raises the creation error (429) after returning
// to idle mode.

#include "ComponentBase.h"

#include <driverapi/DriverInterfaces.h>

namespace kxtestdrv {

class TestObject : public ComponentImpl<TestObject, ITestObject, kxdrv::IObject> {
public:
    TestObject(std::shared_ptr<ObjectContext> context);

    static const com::CLSID& classId();
    static const com::InterfaceTable<ITestObject>& dispatchTable();

    QString Name() override;
    void SetMode(kxdrv::ModeConstants Mode) override;
    void Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
              const QString& ScanBufferName) override;
    void Reconstitute() override;
    void Dispose() override;

    kxdrv::ModeConstants mode() const { return m_mode; }

private:
    void enterObject(const QStringList& arguments, const QString& member);

    kxdrv::ModeConstants m_mode = kxdrv::kxModeIdle;
};

}  // namespace kxtestdrv
