#include "Default.h"

#include "Build.h"
#include "Utility.h"

#include <driverapi/DriverTypeLibrary.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

const com::IID& _Default::iid()
{
    static const com::IID id = guidOf(kBuild.defaultObject.iid);
    return id;
}

const com::CLSID& Default::classId()
{
    static const com::CLSID id = guidOf(kBuild.defaultObject.clsid);
    return id;
}

const ObjectFacts& Default::facts()
{
    static const ObjectFacts f{u"Default", u"sysobjects", u"id", u"OBJECT", false};
    return f;
}

const com::InterfaceDescription& Default::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Default> t(u"_Default"_s);
        t.library(&typeLibrary);
        t.propget(u"Owner"_s, 0x68030003, &_Default::Owner);
        t.propget(u"Name"_s, 0x68030002, &_Default::getName);
        t.propput(u"Name"_s, 0x68030002, &_Default::putName);
        t.propget(u"Text"_s, 0x68030001, &_Default::Text);
        t.propput(u"Text"_s, 0x68030001, &_Default::putText);
        return t;
    }();
    return table;
}

// The object's source text and its re-creation.

QString Default::Text()
{
    return zkhandler::guard(u"Default", u"Text", [&] {
        Project* p = project();
        return KX_CALL(Utility::GetText(KX_CALL(p->Connection()).get(), p->DatabaseName(), ID()));
    });
}

void Default::putText(const QString&)
{
    zkhandler::guard(u"Default", u"Text", [&] { throw com::Error(-32767, u"Not available."_s); });
}

}  // namespace kxsq70
