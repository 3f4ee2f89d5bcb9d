#pragma once
// frmOptions: the modal dialog "Options" of the diagnostics settings, a tab
// control of seven pages (General, Access 97, Access 2000, SQL Server 6.5,
// SQL Server 7, VB5, VB6) with OK (default) and Cancel. Interact fills the
// boxes from an Options object, shows the dialog through the modal broker
// and answers true when OK stored the fields and saved them. OK refuses an
// empty work folder and one that MakeDirectory cannot make, with a message,
// and keeps the dialog open.
//
// Failure behaviour: Interact promotes with "frmOptions"/"Interact"; the
// button handlers show their error as a run-time error and stay open.
// UI thread; the dialog holds its Options object only while shown.

#include "Kxcomd.h"

#include <QDialog>

class QLineEdit;

namespace ui {
class TabControl;
}

namespace kxcomd {

struct _Options;

class KXCOMD_API frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    bool Interact(_Options* options);

    // The tab control (its pages are the panels of tabs 1 to 7).
    ui::TabControl* tabs() const { return m_tabs; }
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    QLineEdit* box(const QString& name) const;
    _Options* m_options = nullptr;
    bool m_ok = false;
    ui::TabControl* m_tabs = nullptr;
};

}  // namespace kxcomd
