#include "Backends.h"

#include "base/Build.h"
#include "base/Problems.h"
#include "base/Utility.h"

#include <com/LateBound.h>
#include <os/EventPump.h>
#include <support/GlobalUtility.h>
#include <ui/Metrics.h>
#include <zkhandler.h>

#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace kxac90::Utility;
namespace vb = com::vb;

namespace kxac90 {

QString backendKey(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

void openBackendDatabases(com::IDispatch* workspace, com::IDispatch* database, BackendDatabases& backends,
                          const QString& className)
{
    const auto rs = object(KX_CALL(
        com::call(database, u"OpenRecordset"_s, u"SELECT Name, Database FROM MSysObjects WHERE Type=6;"_s, 2)));
    try {
        const auto utility = com::make<zkcom::GlobalUtility>();
        while (!vb::CBool(value(rs.get(), u"EOF"_s))) {
            const auto fields = member(rs.get(), u"Fields"_s);
            const com::Variant column = value(item(fields.get(), u"Database"_s).get(), u"Value"_s);
            if (column.deref().isNull()) throw com::vbError(94);
            const QString path = utility->GetUNCPath(vb::CStr(column));
            const QString key = backendKey(path);
            if (!backends.contains(key) && utility->FileExists(path)) {
                const uint32_t start = ui::GetTickCount();
                com::ComPtr<com::IDispatch> opened;
                int32_t errCode = 0;
                QString errMsg;
                for (;;) {
                    try {
                        opened = object(com::call(workspace, u"OpenDatabase"_s, path, false, false));
                        break;
                    } catch (const com::Error& e) {
                        errCode = errorNumber(e);
                        errMsg = zkhandler::StripProgramContext(e.description());
                        os::Sleep(0);
                    }
                    if (ui::GetTickCount() - start >= 5000) break;
                }
                if (!opened) {
                    const auto problem = com::make<prbOpenBackendDatabase>();
                    problem->Initialize(path, errCode, errMsg);
                    bool retry = false;
                    zkhandler::LogProblem(problem.get(), QString::fromUtf16(kBuild.project), className,
                                          u"OpenBackendDatabases"_s, false, retry);
                }
                backends.emplace(key, opened);
            }
            com::call(rs.get(), u"MoveNext"_s);
        }
    } catch (const com::Error&) {
        try {
            com::call(rs.get(), u"Close"_s);
        } catch (const com::Error&) {
        }
        throw;
    }
    KX_CALL(com::call(rs.get(), u"Close"_s));
}

void closeBackendDatabases(BackendDatabases& backends)
{
    while (!backends.empty()) {
        auto last = std::prev(backends.end());
        const auto db = last->second;
        backends.erase(last);
        if (db) KX_CALL(com::call(db.get(), u"Close"_s));
    }
}

}  // namespace kxac90
