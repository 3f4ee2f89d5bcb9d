// A native library for the tests of Application.Run: its procedures check
// what they are given and hand back what the tests read.
//   kx_Double(n)        n = n * 2, result "doubled"
//   kx_Where()          result "<application name>/<instance running the call>"
//   kx_Fail(number)     raises that VB error
// Any other name: not this library's.

#include "AccessHost.h"
#include "com/LateBound.h"
#include "com/VbErrors.h"
#include "os/HostInstance.h"

using namespace Qt::StringLiterals;

extern "C" Q_DECL_EXPORT bool KxTestAccessLibrary(com::IDispatch* application, const QString& procedure,
                                                  std::vector<com::Variant>& arguments, com::Variant* result)
{
    if (procedure.compare(u"kx_Double"_s, Qt::CaseInsensitive) == 0) {
        com::Variant n;
        if (arguments.empty() || com::FAILED(arguments[0].deref().changeType(n, com::VT_I4))) throw com::vbError(13);
        arguments[0] = com::Variant::i4(n.i4Val() * 2);
        *result = com::Variant(u"doubled"_s);
        return true;
    }
    if (procedure.compare(u"kx_Where"_s, Qt::CaseInsensitive) == 0) {
        const com::Variant name = com::getProperty(application, u"Name"_s);
        *result = com::Variant(name.deref().bstrVal() + u'/' + QString::number(os::currentHostInstance()));
        return true;
    }
    if (procedure.compare(u"kx_Fail"_s, Qt::CaseInsensitive) == 0) {
        com::Variant n;
        if (arguments.empty() || com::FAILED(arguments[0].deref().changeType(n, com::VT_I4))) throw com::vbError(13);
        throw com::vbError(n.i4Val());
    }
    return false;
}
