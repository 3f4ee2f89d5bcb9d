// The exports of kxcom40d: its class table and its type library kxcomd.

#include <common/ClassTable.h>

KXDIAG_MODULE()
