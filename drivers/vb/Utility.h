#pragma once
// The library's utility module: the name of a VB control as one text, its
// name followed by its index in parentheses when it is a member of a
// control array ("Text1(0)"), and back.
//
// How the component wrappers plug in: Control's Name reads through
// GetControlName and writes through SetControlName, passing the IDE's
// VBControl.
//
// Failures (com::Error with this library's context line):
//   SetControlName of a malformed text ("Label1(2", "Label1(2)x") raises
//   -32767 "Invalid control name syntax."; an index that is no number
//   ("Label1()", "Label1(x)") raises 13 "Type mismatch" (6 when it is too
//   large). In both cases the control is left as it was: the index is
//   converted before anything is set. When the IDE refuses the index after
//   the name was set, the old name is put back and the IDE's error raised.
// Concurrency: the caller's (the IDE's) thread.

#include <vbide/VBIDE.h>

namespace kxvb::Utility {

QString GetControlName(vbide::VBControl* control);
void SetControlName(vbide::VBControl* control, const QString& controlName);

}  // namespace kxvb::Utility
