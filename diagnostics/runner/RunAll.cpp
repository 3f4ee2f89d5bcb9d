#include "RunAll.h"

#include "frmMain.h"

#include <framework/Kxcomd.h>
#include <framework/Options.h>

#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>

#include <QListWidget>

using namespace Qt::StringLiterals;

namespace kxdiag {

int RunAll(std::FILE* out)
{
    ui::ModalBroker::Scoped broker([out](const ui::ModalQuestion& q) {
        if (q.kind == ui::ModalKind::MessageBox && q.text.contains(u"Would you like to view the file?"_s))
            return ui::ModalAnswer{ui::vbNo, {}, 0};
        if (q.kind == ui::ModalKind::Window) return ui::ModalAnswer{0, {}, 0};  // rejected
        std::fprintf(out, "kxdiag40: %s\n", qPrintable(q.text));
        return ui::ModalAnswer{q.defaultResult, {}, 0};
    });
    if (kxcomd::NewOptions()->WorkFolder().isEmpty()) {
        std::fprintf(out, "kxdiag40: no work folder is set (View > Options... in kxdiag40)\n");
        return 2;
    }
    frmMain* window = frmMain::instance();
    try {
        window->Interact();
    } catch (const com::Error& e) {
        std::fprintf(out, "kxdiag40: Run-time error %d: %s\n", int(e.number()), qPrintable(e.description()));
        frmMain::releaseInstance();
        return 1;
    }
    window->cmdSelectAll_Click();
    window->cmdExecute_Click();
    window->cmdSaveAsHtml_Click();
    bool passed = !window->records().empty();
    for (const TestRecord& r : window->records()) {
        std::fprintf(out, "%s %s\n", r.Failed ? "Failed" : "Passed", qPrintable(r.testKey()));
        passed = passed && !r.Failed;
    }
    std::fprintf(out, "report: %s\n", qPrintable(window->lastReportPath()));
    const int code = passed && !window->lastReportPath().isEmpty() ? 0 : 1;
    frmMain::releaseInstance();
    return code;
}

}  // namespace kxdiag
