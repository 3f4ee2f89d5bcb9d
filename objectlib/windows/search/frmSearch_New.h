#pragma once
// frmSearch_New: the modal "New Search" dialog that asks how a new search
// is to be defined: in design view (an empty search in its own window) or
// through the selective search wizard. It only returns the choice; the
// caller acts on it.
//
// Failure: Interact refuses a Method outside the enumeration with -32751
// before anything is shown; its other failures are promoted with the
// context frmSearch_New.Interact. Handler errors are logged.
// Concurrency: user-interface thread only. One dialog per call.

#include <controls/WorkspaceDialog.h>

class QListWidget;

namespace kxlib {

class WizardGraphic;

// How a new search is defined; the value is the entry's list index.
enum NewSearchConstants : int32_t {
    kxNewSearch_Min = 0,
    kxNewSearchDesignView = 0,
    kxNewSearchSelectiveSearchWizard = 1,
    kxNewSearch_Max = 1,
};
constexpr const char* automationTypeName(NewSearchConstants) { return "NewSearchConstants"; }

class KXLIB_API frmSearch_New : public WorkspaceDialog {
    Q_OBJECT
public:
    frmSearch_New();
    ~frmSearch_New() override;

    // Shows the dialog with the entry Method chosen; True when the user
    // confirmed an entry (Method then holds it), False otherwise (Method
    // unchanged).
    bool Interact(int32_t& Method);

    QListWidget* optionsList() const { return m_options; }
    WizardGraphic* graphic() const { return m_graphic; }

private:
    void lstOptions_Click();
    void confirm();

    WizardGraphic* m_graphic;
    QListWidget* m_options;
    bool m_confirmed = false;
    int32_t m_choice = 0;
};

}  // namespace kxlib
