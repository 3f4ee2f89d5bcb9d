// kxmso9: the library holding the Office 9 type library (command bars).
#include "MsoLibrary.h"
#include "com/TypeLibBuilder.h"

KX_EXPORT_TYPELIB(mso::office9Library)
