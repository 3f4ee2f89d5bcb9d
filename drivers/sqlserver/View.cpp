#include "View.h"

#include "Build.h"
#include "Utility.h"

#include <driverapi/DriverTypeLibrary.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

const com::IID& _View::iid()
{
    static const com::IID id = guidOf(kBuild.view.iid);
    return id;
}

const com::CLSID& View::classId()
{
    static const com::CLSID id = guidOf(kBuild.view.clsid);
    return id;
}

const ObjectFacts& View::facts()
{
    static const ObjectFacts f{u"View", u"sysobjects", u"id", u"OBJECT", false};
    return f;
}

const com::InterfaceDescription& View::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_View> t(u"_View"_s);
        t.library(&typeLibrary);
        t.propget(u"Owner"_s, 0x68030003, &_View::Owner);
        t.propget(u"Name"_s, 0x68030002, &_View::getName);
        t.propput(u"Name"_s, 0x68030002, &_View::putName);
        t.propget(u"Text"_s, 0x68030001, &_View::Text);
        t.propput(u"Text"_s, 0x68030001, &_View::putText);
        return t;
    }();
    return table;
}

// The object's source text and its re-creation.

QString View::Text()
{
    return zkhandler::guard(u"View", u"Text", [&] {
        Project* p = project();
        return KX_CALL(Utility::GetText(KX_CALL(p->Connection()).get(), p->DatabaseName(), ID()));
    });
}

void View::putText(const QString&)
{
    zkhandler::guard(u"View", u"Text", [&] { throw com::Error(-32767, u"Not available."_s); });
}

}  // namespace kxsq70
