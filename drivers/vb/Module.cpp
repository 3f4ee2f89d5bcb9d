// The exports of the VB driver plug-in (kxvb6040 or kxvb5040): the class
// table and the type library of its build.

#include "TypeLibrary.h"

KX_COM_MODULE(kxvb::classTable())
KX_EXPORT_TYPELIB(kxvb::typeLibrary)
