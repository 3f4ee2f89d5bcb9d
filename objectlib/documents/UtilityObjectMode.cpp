#include "UtilityObjectMode.h"

#include "../Object.h"
#include "../problems/ObjectProblems.h"

#include <zkhandler.h>

namespace kxlib::Utility {

bool SetObjectMode(const QString& ProjectName, const QString& PlatformName, const QString& CollectionName,
                   const QString& ObjectName, kxdrv::IObject* Object, kxdrv::ModeConstants Mode)
{
    return zkhandler::guard(u"Utility", u"SetObjectMode", [&] {
        int32_t errCode = 0;
        QString errMsg;
        try {
            if (!Object) throw com::vbError(91);  // Object variable not set
            Object->SetMode(Mode);
            return true;
        } catch (const com::Error& e) {
            errCode = e.number();
            errMsg = zkhandler::StripProgramContext(e.description());
        }
        auto problem = make<prbSetObjectMode>();
        KX_CALL(problem->Initialize(ProjectName, CollectionName, ObjectName, PlatformName, Mode, errCode, errMsg));
        bool retry = false;
        zkhandler::LogProblem(problem.as<IProblem>().get(), QString::fromUtf16(kProjectName), QStringLiteral("Utility"),
                              QStringLiteral("SetObjectMode"), false, retry);
        return false;
    });
}

}  // namespace kxlib::Utility
