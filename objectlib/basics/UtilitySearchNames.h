#pragma once
// The display names of a search's operation and text-matching method, as
// the search's property sheet, the search window, the search report and the
// options window show them.
//
// Failure: a value outside its enumeration raises the invalid-case-selector
// error with the context Utility.<procedure>. Concurrency: any thread.

#include <Kxlib.h>

#include <QString>

namespace kxlib::Utility {

// "Find", "Replace", "Multiple Find", "Multiple Replace", "Enumerate (list
// all values)" for 0 to 4.
KXLIB_API QString GetOperationName(int32_t operation);
// "Any Part of Text", "Whole Word", "Whole Line", "Start of Word", "Start of
// Line", "End of Word", "End of Line", "Pattern (wildcard)" for 0 to 7.
KXLIB_API QString GetMethodName(int32_t method);

}  // namespace kxlib::Utility
