// The exports of the SQL Server test library (kxsq70d or kxsq65d by build):
// its class table and type library.

#include <common/ClassTable.h>

KXDIAG_MODULE()
