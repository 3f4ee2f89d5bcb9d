// The exports of the Access 2000 driver plug-in kxac9040: its class table
// and its type library.

#include "base/Library.h"

KX_COM_MODULE(kxac90::classTable())
KX_EXPORT_TYPELIB(kxac90::typeLibrary)
