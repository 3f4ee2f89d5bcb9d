#include "Rule.h"

#include "Build.h"
#include "Utility.h"

#include <driverapi/DriverTypeLibrary.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxsq70 {

const com::IID& _Rule::iid()
{
    static const com::IID id = guidOf(kBuild.rule.iid);
    return id;
}

const com::CLSID& Rule::classId()
{
    static const com::CLSID id = guidOf(kBuild.rule.clsid);
    return id;
}

const ObjectFacts& Rule::facts()
{
    static const ObjectFacts f{u"Rule", u"sysobjects", u"id", u"OBJECT", false};
    return f;
}

const com::InterfaceDescription& Rule::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Rule> t(u"_Rule"_s);
        t.library(&typeLibrary);
        t.propget(u"Owner"_s, 0x68030003, &_Rule::Owner);
        t.propget(u"Name"_s, 0x68030002, &_Rule::getName);
        t.propput(u"Name"_s, 0x68030002, &_Rule::putName);
        t.propget(u"Text"_s, 0x68030001, &_Rule::Text);
        t.propput(u"Text"_s, 0x68030001, &_Rule::putText);
        return t;
    }();
    return table;
}

// The object's source text and its re-creation.

QString Rule::Text()
{
    return zkhandler::guard(u"Rule", u"Text", [&] {
        Project* p = project();
        return KX_CALL(Utility::GetText(KX_CALL(p->Connection()).get(), p->DatabaseName(), ID()));
    });
}

void Rule::putText(const QString&)
{
    zkhandler::guard(u"Rule", u"Text", [&] { throw com::Error(-32767, u"Not available."_s); });
}

}  // namespace kxsq70
