#pragma once
// PrintDialog: the print sequence of one report, the process's one print
// dialog. The setup dialog first (with its Print button); when it is
// accepted, the progress window formats the report and, unless Preview was
// chosen, prints every page; when that went through and Preview was
// chosen, the preview window shows the pages (printing from it and a new
// setup there go through the same two windows).
//
// The workspace states it as the print dialog of its service root
// (PrintDialogSlot), over the report objects of the engine.
//
// Failure: errors of the windows' filling are passed on to the caller;
// errors inside the windows' handlers are logged there.
// Concurrency: user-interface thread only; the windows are modal.

#include "PrintedReport.h"

#include <com/Dispatch.h>

#include <memory>

namespace kxlib {

class KXLIB_API PrintDialog {
public:
    static void Interact(PrintedReport& report);
    // The same for a report object of the engine; a null report does
    // nothing, an object that is no report raises the invalid-argument
    // error.
    static void Interact(com::IDispatch* report);
    // The windows' view of a report object of the engine (null when the
    // object is no report).
    static std::unique_ptr<PrintedReport> Adapt(com::IDispatch* report);
};

}  // namespace kxlib
