#pragma once
// The entry through which an application hands out the command bars of
// the file it has open (Application.CommandBars):
//
//     std::shared_ptr<AppState> state = ...;   // holds the open database or project
//     com::ComPtr<mso::CommandBars> bars =
//         mso::CommandBarsOf([state]() -> jet::JetFile* { return state->file.get(); });
//
// The accessor is asked for the file when the bars are read and at each
// change, so it must stay callable while the collection or any bar or
// control of it lives; it gives null while no file is open (then only the
// built-in bars are listed and bars added are not stored). A JetError it
// throws reaches the caller as an Office error, any other error unchanged.
// Calls for the same file (by its canonical path) while bars of an earlier
// call are still held share those bars, so that no caller works on a stale
// copy; the newest accessor is used from then on. Call it again after
// another file is opened. Raises 3049 when a stored bar is damaged.
#include "BarSet.h"
#include "MsoInterfaces.h"

namespace mso {

com::ComPtr<CommandBars> CommandBarsOf(BarSet::FileAccess file);

}  // namespace mso
