/*
 * Builds the kxtest type library in memory at the first request and answers the same one from then
 * on. The dual interfaces come from the dispatch tables of the test classes, and most coclass ids
 * from their classId methods; the ids of Project and Collection are kept here. Interfaces and
 * coclasses are all added to one builder before build turns it into the library.
 */
#include "TypeLibrary.h"

#include "TestComponent.h"
#include "TestComponents.h"
#include "TestDriver.h"
#include "TestObject.h"

#include <mutex>

using namespace Qt::StringLiterals;

namespace kxtestdrv {

namespace {

const com::CLSID& projectClassId()
{
    static const com::CLSID id = com::GUID::fromString(u"{6980D338-26E1-41F6-B46D-7D7C9172D198}"_s);
    return id;
}

const com::CLSID& collectionClassId()
{
    static const com::CLSID id = com::GUID::fromString(u"{FE210A13-4E2D-4427-BB03-99D133AB8056}"_s);
    return id;
}

const com::GUID& enumId()
{
    static const com::GUID id = com::GUID::fromString(u"{8A313EEB-DB73-4C01-B71A-596C42246792}"_s);
    return id;
}

}  // namespace

com::ComPtr<com::ITypeLib> typeLibrary()
{
    static std::mutex mutex;
    static com::ComPtr<com::ITypeLib> built;
    // The lock covers both the test and the build, so two threads cannot build at once. When a
    // step throws, built stays null and the next call starts again.
    std::lock_guard lock(mutex);
    if (!built) {
        com::TypeLibBuilder b(u"kxtest"_s, libraryId(), kLibraryMajor, kLibraryMinor);
        b.doc(u"Kestrix test platform driver 1.0"_s);
        // The coclasses below name IDriver, IProject, ICollection and IObject, which are not added
        // here and come from this import.
        b.import(kxdrv::typeLibrary());
        b.addEnum(u"TestEnumConstants"_s, enumId())
            .constant(u"tstRed"_s, com::Variant::i4(tstRed))
            .constant(u"tstGreen"_s, com::Variant::i4(tstGreen))
            .constant(u"tstBlue"_s, com::Variant::i4(tstBlue));
        b.addDual(TestComponent::dispatchTable());
        b.addDual(TestComponents::dispatchTable());
        b.addDual(TestObject::dispatchTable());
        // Returns the builder's entry so that the interfaces can be chained on. Only Driver passes
        // true for creatable; the other classes carry no such flag, as their objects are handed
        // out by calls on the driver and what it returns.
        const auto coclass = [&b](const QString& name, const com::CLSID& clsid, bool creatable) -> com::TypeBuilder& {
            return b.addCoClass(name, clsid)
                .flags(creatable ? com::TYPEFLAG_FCANCREATE : 0)
                .doc(name + u" Class"_s);
        };
        coclass(u"Driver"_s, TestDriver::classId(), true).implements(u"IDriver"_s, com::IMPLTYPEFLAG_FDEFAULT);
        coclass(u"Project"_s, projectClassId(), false).implements(u"IProject"_s, com::IMPLTYPEFLAG_FDEFAULT);
        coclass(u"Collection"_s, collectionClassId(), false)
            .implements(u"ICollection"_s, com::IMPLTYPEFLAG_FDEFAULT);
        coclass(u"TestObject"_s, TestObject::classId(), false)
            .implements(u"_TestObject"_s, com::IMPLTYPEFLAG_FDEFAULT)
            .implements(u"IObject"_s);
        coclass(u"TestComponent"_s, TestComponent::classId(), false)
            .implements(u"_TestComponent"_s, com::IMPLTYPEFLAG_FDEFAULT);
        coclass(u"TestComponents"_s, TestComponents::classId(), false)
            .implements(u"_TestComponents"_s, com::IMPLTYPEFLAG_FDEFAULT);
        built = b.build();
    }
    return built;
}

}  // namespace kxtestdrv
