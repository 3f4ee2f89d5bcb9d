// The exports of kxlib40d: its class table (kxlibd.<Class>) and type library.

#include <common/ClassTable.h>

KXDIAG_MODULE()
