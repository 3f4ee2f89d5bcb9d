#include "StoredProcedure.h"

#include "Build.h"
#include "Utility.h"

#include <driverapi/DriverTypeLibrary.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

const com::IID& _StoredProcedure::iid()
{
    static const com::IID id = guidOf(kBuild.storedProcedure.iid);
    return id;
}

const com::CLSID& StoredProcedure::classId()
{
    static const com::CLSID id = guidOf(kBuild.storedProcedure.clsid);
    return id;
}

const ObjectFacts& StoredProcedure::facts()
{
    static const ObjectFacts f{u"StoredProcedure", u"sysobjects", u"id", u"OBJECT", true};
    return f;
}

const com::InterfaceDescription& StoredProcedure::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_StoredProcedure> t(u"_StoredProcedure"_s);
        t.library(&typeLibrary);
        t.propget(u"Owner"_s, 0x68030003, &_StoredProcedure::Owner);
        t.propget(u"Name"_s, 0x68030002, &_StoredProcedure::getName);
        t.propput(u"Name"_s, 0x68030002, &_StoredProcedure::putName);
        t.propget(u"Text"_s, 0x68030001, &_StoredProcedure::Text);
        t.propput(u"Text"_s, 0x68030001, &_StoredProcedure::putText);
        return t;
    }();
    return table;
}

// The object's source text and its re-creation.

QString StoredProcedure::Text()
{
    return zkhandler::guard(u"StoredProcedure", u"Text", [&] {
        Project* p = project();
        return KX_CALL(Utility::GetText(KX_CALL(p->Connection()).get(), p->DatabaseName(), ID()));
    });
}

void StoredProcedure::putText(const QString&)
{
    zkhandler::guard(u"StoredProcedure", u"Text", [&] { throw com::Error(-32767, u"Not available."_s); });
}

}  // namespace kxsq70
