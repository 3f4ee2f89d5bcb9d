#pragma once
// Form1: the launcher's hidden window. It is loaded and never shown; its
// handle is the owner of the workspace window. Interact creates the
// workspace (Utility::CreateWorkspace), calls its Interact late-bound with
// the form's handle and starts Timer1 at 500 ms; each tick reads
// IsVisible late-bound and, when it is False or the read fails, releases
// the workspace and unloads the form (unloaded, then the form is deleted).
//
// Failure: Interact raises what creating the workspace or its Interact
// raises; a tick never raises. Concurrency: user-interface thread only.
// Lifetime: one form at a time (instance()); it deletes itself when it
// unloads.

#include <com/Dispatch.h>

#include <QTimer>
#include <QWidget>

namespace kxmain40 {

class Form1 : public QWidget {
    Q_OBJECT
public:
    Form1();
    ~Form1() override;

    // The loaded form, or null.
    static Form1* instance();

    void Interact(const QString& commandLine);
    void Timer1_Timer();

    QTimer* timer() { return &m_timer; }
    bool holdsWorkspace() const { return bool(m_workspace); }

signals:
    // The form has released the workspace and is going.
    void unloaded();

private:
    void Unload();

    com::ComPtr<com::IDispatch> m_workspace;
    QTimer m_timer;
};

}  // namespace kxmain40
