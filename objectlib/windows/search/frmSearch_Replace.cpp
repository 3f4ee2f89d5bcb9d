/*
 * Lets the user save or undo the replacements of a search and keeps the dialog responsive while
 * that runs. Interact sets the wording and offers a scope; cmdStart_Click then runs the whole job
 * on the user-interface thread. The references report through a forwarding sink to progress, which
 * pumps the event queue, so the Pause, Stop and close handlers run nested inside the Start click.
 * Those handlers leave their wishes in m_paused and m_stopped, and progress turns them into
 * waiting or cancelling.
 */
#include "frmSearch_Replace.h"

#include "SearchWindowTexts.h"

#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/StatusBar.h"
#include "../../documents/GlobalObjectInterface.h"
#include "../../errors/Utility.h"
#include "../../resources/LibraryPicture.h"
#include "../../search/References.h"

#include <ui/MessageBox.h>
#include <ui/Metrics.h>
#include <zkhandler.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QRadioButton>

namespace kxlib {

namespace {

constexpr int32_t kTopicKestrix = 1;

}  // namespace

frmSearch_Replace::frmSearch_Replace()
    : SearchTaskDialog(QStringLiteral("frmSearch_Replace"), QStringLiteral("Save Replacements"), kTopicKestrix)
{
    Frame* frame = mainFrame();
    frame->resize(360, 128);
    m_scope = new QGroupBox(QStringLiteral("Save"), frame);
    m_scope->setObjectName(QStringLiteral("fraScope"));
    m_scope->setGeometry(12, 8, 336, 78);
    m_all = new QRadioButton(QStringLiteral("&All Pending Replacements"), m_scope);
    m_all->setObjectName(QStringLiteral("optSaveAll"));
    m_all->setGeometry(10, 22, 316, 20);
    m_selected = new QRadioButton(QStringLiteral("Selected &Replacements Only"), m_scope);
    m_selected->setObjectName(QStringLiteral("optSaveSelected"));
    m_selected->setGeometry(10, 46, 316, 20);
    m_ignore = new QCheckBox(QStringLiteral("Ignore &Verification Errors"), frame);
    m_ignore->setObjectName(QStringLiteral("chkIgnoreVerificationErrors"));
    m_ignore->setGeometry(12, 96, 336, 22);
}

frmSearch_Replace::~frmSearch_Replace() = default;

bool frmSearch_Replace::Interact(_Search* search, bool undo)
{
    return zkhandler::guard(u"frmSearch_Replace", u"Interact", [&] {
        m_search = com::ComPtr<_Search>(search);
        m_undo = undo;
        const QString verb = undo ? QStringLiteral("Undo") : QStringLiteral("Save");
        setWindowTitle(verb + QStringLiteral(" Replacements"));
        m_scope->setTitle(verb);
        m_all->setText(undo ? QStringLiteral("&All Completed Replacements") : QStringLiteral("&All Pending Replacements"));
        // Saving acts on pending references and undoing on completed ones. With three selected
        // references that are all completed, a save counts 0, so the selected scope is disabled
        // and All is checked; an undo counts 3 and preselects the selected scope.
        const ReferenceStatusConstants actOn = undo ? kxReferenceStatusCompleted : kxReferenceStatusPending;
        com::ComPtr<_References> references = search->dispReferences();
        int32_t selected = 0;
        for (int32_t i = 0, n = references->Count(); i < n; ++i)
            if (references->Status(i) == actOn && references->IsSelected(i)) ++selected;
        m_selected->setEnabled(selected > 0);
        (selected > 0 ? m_selected : m_all)->setChecked(true);
        statusBar()->setText(QStringLiteral("Have you backed up your project files?"));
        statusBar()->setAlignment(kxAlignmentLeft);
        showModally();
        m_search = nullptr;
        return true;
    });
}

void frmSearch_Replace::progress(const QString& siteName, float percent, bool& cancel)
{
    statusBar()->Update(siteName, percent);
    // Clicks on Pause and Stop are delivered here, so they take effect only when the run reports
    // progress. While paused, the loop below sleeps until an event arrives instead of spinning,
    // and Stop ends it.
    QCoreApplication::processEvents();
    while (m_paused && !m_stopped) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (m_stopped) cancel = true;
}

void frmSearch_Replace::cmdStart_Click()
{
    // The click's own context counts the problems of the run.
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("frmSearch_Replace"),
                                            QStringLiteral("cmdStart_Click"), true, true);
    StatusBar* bar = statusBar();
    bar->setText(QString());
    bar->setAlignment(kxAlignmentLeft);
    bar->setPercentComplete(0);
    m_start->setEnabledFlag(false);
    m_pause->setEnabledFlag(true);
    m_stop->setEnabledFlag(true);
    // Events are processed during the run, so the scope controls are locked to keep what is shown
    // equal to the choices the run was given.
    for (QWidget* w : {static_cast<QWidget*>(m_scope), static_cast<QWidget*>(m_all), static_cast<QWidget*>(m_selected),
                       static_cast<QWidget*>(m_ignore)})
        w->setEnabled(false);
    m_stop->setFocus();
    const uint32_t started = ui::GetTickCount();
    const bool selectedOnly = m_selected->isChecked();
    const bool ignoreVerification = m_ignore->isChecked();
    m_paused = false;
    m_stopped = false;
    com::ComPtr<_Search> search = m_search;  // held through the run
    search->Save();
    auto sink = com::make<SearchWindowTexts::ForwardingSink>(
        [this](const QString& site, float percent, bool& cancel) { progress(site, percent, cancel); });
    com::ComPtr<_IStatusIndicator> indicator(sink.get());
    com::ComPtr<_References> references = search->dispReferences();
    m_running = true;
    std::optional<com::Error> failure;
    try {
        if (m_undo) references->UndoReplacements(selectedOnly, ignoreVerification, indicator);
        else references->SaveReplacements(selectedOnly, ignoreVerification, indicator);
    } catch (const com::Error& e) {
        // The error is kept rather than let out at once, because the running flag, the sink and
        // the second save must be dealt with first; it is thrown again below.
        failure = e;
    }
    m_running = false;
    sink->Detach();
    // The file must agree with the hosts whatever happened to the run.
    search->Save();
    if (failure) throw *failure;
    Utility::GlobalObject()->NotifyOfTaskCompletion(SearchWindowTexts::ElapsedSeconds(started, ui::GetTickCount()));
    const int32_t errors = references->ErrorCount();
    const int32_t problems = context->ProblemCount();
    // The dialog is dismissed before the report is shown. A stopped run comes this way too, and
    // the report learns of it through m_stopped.
    accept();
    const SearchWindowTexts::Report report = SearchWindowTexts::ReplacementReport(errors, problems, m_stopped, m_undo);
    if (Utility::MessageBox(report.text, report.buttons) == ui::vbYes && report.offersProblemLog)
        Utility::ProblemLog()->Interact();
}

void frmSearch_Replace::cmdPause_Click()
{
    // The same button resumes: a second click clears the flag, and the wait in progress ends after
    // that event.
    m_paused = !m_paused;
    if (m_paused) statusBar()->setText(QStringLiteral("Operation suspended..."));
}

void frmSearch_Replace::cmdStop_Click()
{
    // A paused run is released as well, so Stop works from the suspended state and the run is
    // cancelled at that same progress call.
    m_paused = false;
    m_stopped = true;
}

void frmSearch_Replace::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        // The close box during a run is Stop; the run then closes the dialog.
        cmdStop_Click();
        // An ignored event keeps the dialog open while the run further up the stack still uses its
        // members; accept closes it once the run returns.
        event->ignore();
        return;
    }
    WorkspaceDialog::closeEvent(event);
}

}  // namespace kxlib
