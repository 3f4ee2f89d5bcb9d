// The exports of the SQL Server driver plug-in: its class table and its
// type library.

#include "Library.h"

KX_COM_MODULE(kxsq70::classTable())
KX_EXPORT_TYPELIB(kxsq70::typeLibrary)
