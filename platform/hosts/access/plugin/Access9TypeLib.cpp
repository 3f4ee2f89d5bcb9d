// msacc9.olb: the library holding the Access 9.0 type library.
#include "VersionedTable.h"
#include "com/TypeLibBuilder.h"

KX_EXPORT_TYPELIB(acc::accessLibrary9)
