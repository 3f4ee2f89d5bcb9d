#pragma once
// Answers the print windows through the modal broker, for any test that
// prints: the setup dialog with Print or Preview (or Cancel), the progress
// window by running its job at once, the preview window by closing it
// (after an optional look at it). Other questions go to the responder the
// test gives, else take their default answer.

#include <windows/print/frmPrintPreview.h>
#include <windows/print/frmPrintProgress.h>
#include <windows/print/frmPrintSetup.h>

#include <controls/CommandButton.h>
#include <ui/ModalBroker.h>

#include <QDialog>

#include <functional>

namespace kxtest::print {

struct PrintAnswers {
    enum Setup { Print, Preview, Cancel };
    Setup setup = Preview;
    // Looks at (or changes) each window before it is answered.
    std::function<void(kxlib::frmPrintSetup*)> onSetup;
    std::function<void(kxlib::frmPrintProgress*)> onProgress;
    std::function<void(kxlib::frmPrintPreview*)> onPreview;
    // How many of each were shown.
    int setups = 0;
    int progresses = 0;
    int previews = 0;
};

// The responder; `answers` must outlive it.
inline ui::ModalResponder printResponder(PrintAnswers& answers, ui::ModalResponder next = {})
{
    return [&answers, next](const ui::ModalQuestion& q) {
        if (q.kind == ui::ModalKind::Window) {
            if (auto* setup = dynamic_cast<kxlib::frmPrintSetup*>(q.dialog)) {
                ++answers.setups;
                if (answers.onSetup) answers.onSetup(setup);
                if (answers.setup == PrintAnswers::Cancel) return ui::ModalAnswer{QDialog::Rejected, {}, 0};
                const char* button = answers.setup == PrintAnswers::Print ? "cmdOK" : "cmdPreview";
                if (kxlib::CommandButton* b = setup->button(QString::fromLatin1(button))) emit b->Click();
                return ui::ModalAnswer{setup->result(), {}, 0};
            }
            if (auto* progress = dynamic_cast<kxlib::frmPrintProgress*>(q.dialog)) {
                ++answers.progresses;
                if (answers.onProgress) answers.onProgress(progress);
                progress->RunStep();
                return ui::ModalAnswer{progress->result(), {}, 0};
            }
            if (auto* preview = dynamic_cast<kxlib::frmPrintPreview*>(q.dialog)) {
                ++answers.previews;
                if (answers.onPreview) answers.onPreview(preview);
                preview->Toolkit_ToolClick(QStringLiteral("Close"));
                return ui::ModalAnswer{preview->result(), {}, 0};
            }
        }
        if (next) return next(q);
        ui::ModalAnswer a;
        a.result = q.kind == ui::ModalKind::Window ? 0 : q.defaultResult;
        return a;
    };
}

}  // namespace kxtest::print
