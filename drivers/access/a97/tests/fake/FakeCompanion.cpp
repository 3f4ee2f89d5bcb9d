// Stand-ins of the Access 97 driver's companion library for its tests:
// registered in its place, they hand back another problem log than the one
// given (KxFakeCompanionOtherLog) or an object that is none
// (KxFakeCompanionWrongObject) from kxac80_Initialize; a wrapper asked of
// either is an object of another class; kxac80_Terminate succeeds; any
// other name is not theirs.

#include "com/ClassFactory.h"
#include "com/Dispatch.h"
#include "com/Variant.h"

#include <QString>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

bool run(const QString& procedure, std::vector<com::Variant>& arguments, const QString& progId)
{
    if (procedure.compare(u"kxac80_Initialize"_s, Qt::CaseInsensitive) == 0 && arguments.size() == 3) {
        arguments[0] = com::Variant(com::createObject(progId).get());
        arguments[1] = com::Variant::i4(0);
        return true;
    }
    // A wrapper asked for: the same object of another kind.
    if (procedure.startsWith(u"kxac80_Create"_s, Qt::CaseInsensitive) && arguments.size() == 1) {
        arguments[0] = com::Variant(com::createObject(u"zkcom.DataString"_s).get());
        return true;
    }
    if (procedure.compare(u"kxac80_Terminate"_s, Qt::CaseInsensitive) == 0 && arguments.size() == 2) {
        arguments[0] = com::Variant::i4(0);
        return true;
    }
    return false;
}

}  // namespace

extern "C" Q_DECL_EXPORT bool KxFakeCompanionOtherLog(com::IDispatch*, const QString& procedure,
                                                      std::vector<com::Variant>& arguments, com::Variant*)
{
    return run(procedure, arguments, u"kxlib.ProblemLog"_s);
}

extern "C" Q_DECL_EXPORT bool KxFakeCompanionWrongObject(com::IDispatch*, const QString& procedure,
                                                         std::vector<com::Variant>& arguments, com::Variant*)
{
    return run(procedure, arguments, u"zkcom.DataString"_s);
}
