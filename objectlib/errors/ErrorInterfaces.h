#pragma once
// The error-handling interfaces live in the contracts target, below the
// error module and this library; include <contracts/ErrorInterfaces.h>.

#include <contracts/ErrorInterfaces.h>
