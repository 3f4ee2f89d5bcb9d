#pragma once
// PrintDialog: the print sequence of one report, the process's one print
// dialog (the workspace's "PrintDialog" service; public, not creatable,
// no state). The setup dialog first (with its Print button); when it is
// accepted, the progress window formats the report and, unless Preview was
// chosen, prints every page; when that went through and Preview was
// chosen, the preview window shows the pages (printing from it and a new
// setup there go through the same two windows).
//
// The workspace states it as the print dialog of its service root
// (PrintDialogSlot), over the report objects of the engine.
//
// Failure: errors of the windows' filling are passed on to the caller;
// errors inside the windows' handlers are logged there. Interact of an
// object that is no report raises the invalid-argument error; a null
// report does nothing.
// Concurrency: user-interface thread only; the windows are modal.

#include "PrintedReport.h"

#include <errors/ErrorInterfaces.h>

#include <com/Dispatch.h>

#include <memory>

namespace kxlib {

struct _PrintDialog : com::IDispatch {
    KXLIB_DECLARE_IID("{B8A7126D-0C04-4345-8EE3-EC503DFF5C7A}")
    virtual void Interact(com::IDispatch* Report) = 0;
};

class KXLIB_API PrintDialog : public com::DispatchObject<PrintDialog, _PrintDialog> {
public:
    static const com::InterfaceDescription& dispatchTable();

    void Interact(com::IDispatch* Report) override;

    // The sequence over the windows' view of a report.
    static void Run(PrintedReport& report);
    // The windows' view of a report object of the engine (null when the
    // object is no report).
    static std::unique_ptr<PrintedReport> Adapt(com::IDispatch* report);
};

}  // namespace kxlib
