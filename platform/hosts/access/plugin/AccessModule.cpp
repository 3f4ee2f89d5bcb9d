// kxaccess: the class table of the Access stand-in's automation classes.

#include "DBEngine.h"
#include "DaoClassIds.h"
#include "DaoLibrary.h"
#include "com/Module.h"
#include "com/TypeLibBuilder.h"

namespace {
const com::ClassEntry kClasses[] = {
    {KXDAO35_DBENGINE_CLSID, "DAO.DBEngine.35", "DAO.DBEngine.35", "Apartment", &com::createCounted<dao::DBEngine35>},
    {KXDAO36_DBENGINE_CLSID, "DAO.DBEngine.36", "DAO.DBEngine.36", "Apartment", &com::createCounted<dao::DBEngine36>},
};
}  // namespace

KX_COM_MODULE(kClasses)
KX_EXPORT_TYPELIB(dao::daoLibrary)
