#pragma once
// frmPrintProgress: the small modal window that runs one job of the report
// engine and shows how far it has got: formatting a report into pages,
// printing a range of its pages, or both in turn. 100 ms after the window
// is shown a single-shot timer runs the whole job (RunStep): Format when
// asked, an EndingPage of 0 taken as the last page, Render unless
// previewing, then the window closes. The window is the job's progress
// sink: "Formatting Page n" / "Printing Page n" and a bar of the
// percentage; each progress call lets the event loop run once, so Cancel
// takes effect at the next page boundary.
//
// Failure: an error of the job is logged (the run counts as cancelled and
// Interact answers false); Interact passes on its own errors.
// Concurrency: user-interface thread only; re-entered only through the
// event pump of a progress call. One window per call.

#include "PrintedReport.h"

#include <controls/WorkspaceDialog.h>

class QLabel;
class QTimer;

namespace kxlib {

class KXLIB_API frmPrintProgress : public WorkspaceDialog, public PrintProgressSink {
    Q_OBJECT
public:
    frmPrintProgress();
    ~frmPrintProgress() override;

    // True when the job went through; false when it was cancelled or failed.
    bool Interact(PrintedReport& report, bool FormatReport, bool Preview, int32_t StartingPage, int32_t EndingPage);

    // The job itself, as the timer runs it (a test's responder may call it
    // instead of waiting for the timer); it closes the window. Runs once.
    void RunStep();

    void BeforePageFormatted(int32_t PageNo, bool& Canceled) override;
    void AfterPageFormatted(int32_t PercentComplete, bool& Canceled) override;
    void BeforePagePrinted(int32_t PageNo, bool& Canceled) override;
    void AfterPagePrinted(int32_t PercentComplete, bool& Canceled) override;

    void setText(const QString& text);
    void setPercentComplete(int32_t percent);

    QLabel* textLabel() const { return m_text; }
    QLabel* gauge() const { return m_gauge; }
    QTimer* timer() const { return m_timer; }
    CommandButton* cancelButton() const { return m_cancel; }
    bool canceled() const { return m_canceled; }
    // The width of the bar's filled part in pixels (the last drawing).
    int filledWidth() const { return m_filled; }


protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pump(bool& Canceled);

    PrintedReport* m_report = nullptr;
    bool m_format = false;
    bool m_previewOnly = false;
    int32_t m_start = 1;
    int32_t m_end = 0;
    bool m_canceled = false;
    bool m_ran = false;
    bool m_running = false;
    int m_filled = 0;
    QLabel* m_text;
    QLabel* m_gauge;
    QTimer* m_timer;
    CommandButton* m_cancel;
};

}  // namespace kxlib
