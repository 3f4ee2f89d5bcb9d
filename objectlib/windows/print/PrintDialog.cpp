/*
 * Runs the setup, progress and preview windows in turn over one report, each opened only when the
 * one before it was accepted. Interact owns the adapted view in a local until Run returns, so the
 * view outlives the windows that borrow it. The preview flag filled by the setup dialog steers the
 * two windows after it.
 */
#include "PrintDialog.h"

#include "frmPrintPreview.h"
#include "frmPrintProgress.h"
#include "frmPrintSetup.h"

#include <zkhandler.h>

namespace kxlib {

PrintProgressSink::~PrintProgressSink() = default;
PrintedReport::~PrintedReport() = default;

const com::InterfaceDescription& PrintDialog::dispatchTable()
{
    static const auto table = com::InterfaceTable<_PrintDialog>(QStringLiteral("_PrintDialog"))
                                  .method(QStringLiteral("Interact"), 1, &_PrintDialog::Interact,
                                          {QStringLiteral("Report")});
    return table;
}

void PrintDialog::Run(PrintedReport& report)
{
    zkhandler::guard(u"PrintDialog", u"Interact", [&] {
        bool preview = false;
        {
            // Each window sits in its own braces, so it is destroyed before the next one opens.
            frmPrintSetup setup;
            if (!setup.Interact(report, true, preview)) return;
        }
        {
            frmPrintProgress progress;
            if (!progress.Interact(report, true, preview, 1, 0)) return;
        }
        if (preview) {
            frmPrintPreview window;
            window.Interact(report);
        }
    });
}

void PrintDialog::Interact(com::IDispatch* Report)
{
    zkhandler::guard(u"PrintDialog", u"Interact", [&] {
        if (!Report) return;
        std::unique_ptr<PrintedReport> adapted = Adapt(Report);
        if (!adapted) zkhandler::RaiseInvalidArgument(QStringLiteral("Report"), com::Variant());
        Run(*adapted);
    });
}

}  // namespace kxlib
