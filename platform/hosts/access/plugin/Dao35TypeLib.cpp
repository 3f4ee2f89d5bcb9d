// kxdao350: the library holding the DAO 3.5 type library.
#include "DaoLibrary.h"
#include "com/TypeLibBuilder.h"

KX_EXPORT_TYPELIB(dao::dao35Library)
