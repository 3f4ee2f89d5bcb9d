#pragma once
// The ADO type library of the stand-in and the errors of its classes.
#include "JetError.h"
#include "com/Error.h"
#include "com/TypeInfo.h"

namespace ado {

com::ComPtr<com::ITypeLib> adoLibrary();

// ADO's own errors: 3705 already open, 3706 no such provider, 3709 closed,
// 3251 not supported, 3265 no such item, 3021 no current record.
com::Error adoError(int number);
// 438 for a member of ADO that this provider does not build, naming it.
com::Error adoUnbuilt(const QString& member);
// A Jet failure as the provider reports it: E_FAIL with the Jet text.
com::Error providerError(const jet::JetError& error);

}  // namespace ado
