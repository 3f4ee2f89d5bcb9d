#pragma once
// The entry through which an application hands out the command bars of
// the file it has open (Application.CommandBars):
//
//     std::shared_ptr<jet::JetFile> file = ...;          // the open database or project
//     com::ComPtr<mso::CommandBars> bars = mso::CommandBarsOf([file]() -> jet::JetFile& { return *file; });
//
// The accessor is asked for the file at each read and change, so it must
// stay valid while the collection or any bar or control of it lives (a
// JetError it throws reaches the caller as an Office error). Each call
// reads the file's custom bars anew; keep one collection per open file so
// that all callers see the same bars. Raises 3049 when a stored bar is
// damaged.
#include "BarSet.h"
#include "MsoInterfaces.h"

namespace mso {

com::ComPtr<CommandBars> CommandBarsOf(BarSet::FileAccess file);

}  // namespace mso
