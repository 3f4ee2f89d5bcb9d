// kxdao360: the library holding the DAO 3.6 type library.
#include "DaoLibrary.h"
#include "com/TypeLibBuilder.h"

KX_EXPORT_TYPELIB(dao::daoLibrary)
