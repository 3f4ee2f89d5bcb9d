#include "ExtendedProcedure.h"

#include "Build.h"
#include "Utility.h"

#include <driverapi/DriverTypeLibrary.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

const com::IID& _ExtendedProcedure::iid()
{
    static const com::IID id = guidOf(kBuild.extendedProcedure.iid);
    return id;
}

const com::CLSID& ExtendedProcedure::classId()
{
    static const com::CLSID id = guidOf(kBuild.extendedProcedure.clsid);
    return id;
}

const ObjectFacts& ExtendedProcedure::facts()
{
    static const ObjectFacts f{u"ExtendedProcedure", u"sysobjects", u"id", u"OBJECT", false};
    return f;
}

const com::InterfaceDescription& ExtendedProcedure::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_ExtendedProcedure> t(u"_ExtendedProcedure"_s);
        t.library(&typeLibrary);
        t.propget(u"Owner"_s, 0x68030003, &_ExtendedProcedure::Owner);
        t.propget(u"Name"_s, 0x68030002, &_ExtendedProcedure::getName);
        t.propput(u"Name"_s, 0x68030002, &_ExtendedProcedure::putName);
        t.propget(u"DLLName"_s, 0x68030001, &_ExtendedProcedure::DLLName);
        return t;
    }();
    return table;
}

QString ExtendedProcedure::DLLName()
{
    return zkhandler::guard(u"ExtendedProcedure", u"DLLName", [&] {
        Project* p = project();
        return KX_CALL(Utility::GetText(KX_CALL(p->Connection()).get(), p->DatabaseName(), ID()));
    });
}

}  // namespace kxsq70
