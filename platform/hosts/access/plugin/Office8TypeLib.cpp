// kxmso8: the library holding the Office 8 type library (command bars).
#include "MsoLibrary.h"
#include "com/TypeLibBuilder.h"

KX_EXPORT_TYPELIB(mso::office8Library)
