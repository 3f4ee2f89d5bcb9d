#pragma once
// Whether a module's text reads as code, by the one rule this stand-in
// checks: its procedures are properly closed. Logical lines (" _"
// continuations joined) are read in order; a procedure heading
// ([Public|Private|Friend] [Static] Sub|Function|Property …) opens a
// procedure, "End Sub|Function|Property" closes it. The text does not read
// as code when a heading comes while a procedure is open, an End closes no
// procedure or one of another kind (End Function after a Sub), or the
// module ends with a procedure open. Nothing else of the code is checked.

#include <common/CodeText.h>

namespace acc {

bool readsAsCode(const hostcode::CodeText& code);

}  // namespace acc
