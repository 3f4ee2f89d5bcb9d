// The exports of the test driver plug-in kxtestdrv: the class Driver under
// the ProgID kxtest.Driver and the type library kxtest. Registered only by
// tests and benchmarks (TestPlatform.h).

#include "TestDriver.h"
#include "TypeLibrary.h"

#include <com/Module.h>

namespace {

const com::CLSID& driverClassId() { return kxtestdrv::TestDriver::classId(); }

const com::ClassEntry kClasses[] = {
    {"{74CCF9CB-341D-4113-8072-5AC2D258A40E}", "kxtest.Driver", "Driver Class", "Apartment",
     &com::createCounted<kxtestdrv::TestDriver>, &driverClassId},
};

}  // namespace

KX_COM_MODULE(kClasses)
KX_EXPORT_TYPELIB(kxtestdrv::typeLibrary)
