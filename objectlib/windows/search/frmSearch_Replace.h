#pragma once
// frmSearch_Replace ("Save Replacements" / "Undo Replacements"): chooses
// the scope (all references of the status to act on, or the selected ones)
// and runs References.SaveReplacements or UndoReplacements with itself as
// the progress sink, which lets the message loop run on every call (Pause
// holds the run there, Stop cancels it). The search document is saved
// before and after the run (after it also when the run failed, so that the
// file agrees with the hosts), the completion notice is given, the dialog
// closes and one message reports the outcome.
//
// The close box before Start closes the dialog; during a run it is Stop.
//
// Failure: an unexpected failure of Start is logged after the second save,
// and the dialog stays open in its running look; Interact promotes its own
// failures.
// Concurrency: user-interface thread only. One dialog per call.

#include "SearchTaskDialog.h"
#include <search/Search.h>

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace kxlib {

class CommandButton;

class KXLIB_API frmSearch_Replace : public SearchTaskDialog {
    Q_OBJECT
public:
    frmSearch_Replace();
    ~frmSearch_Replace() override;

    // True when the dialog has closed, whether or not anything was saved.
    bool Interact(_Search* search, bool undo);

    QRadioButton* saveAllOption() const { return m_all; }
    QRadioButton* saveSelectedOption() const { return m_selected; }
    QCheckBox* ignoreVerificationBox() const { return m_ignore; }
    QGroupBox* scopeFrame() const { return m_scope; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cmdStart_Click() override;
    void cmdPause_Click() override;
    void cmdStop_Click() override;
    void progress(const QString& siteName, float percent, bool& cancel);

    com::ComPtr<_Search> m_search;
    bool m_undo = false;
    QGroupBox* m_scope;
    QRadioButton* m_all;
    QRadioButton* m_selected;
    QCheckBox* m_ignore;
    bool m_paused = false;
    bool m_stopped = false;
    bool m_running = false;
};

}  // namespace kxlib
