#include "PrintDialog.h"

#include "frmPrintPreview.h"
#include "frmPrintProgress.h"
#include "frmPrintSetup.h"

#include <zkhandler.h>

namespace kxlib {

PrintProgressSink::~PrintProgressSink() = default;
PrintedReport::~PrintedReport() = default;

void PrintDialog::Interact(PrintedReport& report)
{
    zkhandler::guard(u"PrintDialog", u"Interact", [&] {
        bool preview = false;
        {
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

void PrintDialog::Interact(com::IDispatch* report)
{
    zkhandler::guard(u"PrintDialog", u"Interact", [&] {
        if (!report) return;
        std::unique_ptr<PrintedReport> adapted = Adapt(report);
        if (!adapted) zkhandler::RaiseInvalidArgument(QStringLiteral("Report"), com::Variant());
        Interact(*adapted);
    });
}

}  // namespace kxlib
