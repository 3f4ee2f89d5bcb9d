#pragma once
// The runner's module Utility: its entry point, the saving of a test's
// documents, and the texts of times.
//
// Failure behaviour: SaveAllObjects stops at the first error and passes it
// on with the context Utility.SaveAllObjects; the texts raise nothing.

#include <com/Dispatch.h>

#include <QString>

namespace kxdiag::Utility {

// Shows the main window (frmMain::Interact); answers once it is shown.
void Main();

// Saves every document of the workspace's six collections, in order:
// projects, searches, object filters, property filters, substitution lists,
// interfaces (each document's Save decides whether anything is written).
void SaveAllObjects(com::IDispatch* workspace);

// "1.500 sec." for a second or more, else "12.300 msec.", in the user's
// locale's decimal separator.
QString TimeText(double seconds);
// "0.000": at least one integer digit, three decimals, no grouping.
QString FormatFixed3(double value);
// "hh:mm:ss" of whole seconds since a start ("01:01:40" after 3700 s).
QString ElapsedText(int64_t milliseconds);

}  // namespace kxdiag::Utility
