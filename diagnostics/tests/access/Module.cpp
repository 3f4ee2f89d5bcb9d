// The exports of the Access test library (kxac90d or kxac80d by build):
// its class table and type library.

#include <common/ClassTable.h>

KXDIAG_MODULE()
