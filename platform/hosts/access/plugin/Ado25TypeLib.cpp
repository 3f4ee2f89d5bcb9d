// kxado25: the library holding the ADO type library.
#include "AdoLibrary.h"
#include "com/TypeLibBuilder.h"

KX_EXPORT_TYPELIB(ado::adoLibrary)
