#pragma once
// CurrentProject.Connection (9.0): the open file's connection as the
// drivers use it, Properties (Count, Item by name or position from 0) with
// the one provider property "Jet OLEDB:Connection Control" (Name, Value):
// 1 makes the database admit no new connections, 2 admits them again (the
// mark every opener of the file sees). An Access project's connection never
// connects: its setting is kept and read back and changes nothing.
//
// Errors: 3265 an unknown property, 3001 a value other than 1 or 2, 3709
// once the file it was taken from is closed. Used on the instance's thread.

#include "AppState.h"

namespace acc {

com::ComPtr<com::IDispatch> makeProjectConnection(const std::shared_ptr<AppState>& state);

}  // namespace acc
