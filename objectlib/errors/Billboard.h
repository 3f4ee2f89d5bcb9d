#pragma once
// Billboard (kxlib.Billboard, creatable): a one-line message in a small
// window centred on the screen while the caller goes on working. Caption and
// Text work whether the window is shown or not; Show centres and shows it
// (modeless, no owner) and lets pending events run once so it is painted;
// Hide hides it. The window (initially "Form1" / "Label1") is made on first
// use and dies with the object. The message is plain text.
// Errors are promoted with the context Billboard. UI thread only.

#include <Kxlib.h>
#include "ErrorInterfaces.h"

#include <QPointer>

class QLabel;
class QWidget;

namespace kxlib {

struct _Billboard : com::IDispatch {
    KXLIB_DECLARE_IID("{9C59F239-0354-42B0-8F24-250E4300FEE2}")
    virtual QString Caption() = 0;
    virtual void putCaption(const QString& caption) = 0;
    virtual QString Text() = 0;
    virtual void putText(const QString& text) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

class KXLIB_API Billboard : public com::DispatchObject<Billboard, _Billboard> {
public:
    Billboard();
    ~Billboard() override;
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    QString Caption() override;
    void putCaption(const QString& caption) override;
    QString Text() override;
    void putText(const QString& text) override;
    void Show() override;
    void Hide() override;

    // The message window (for tests); made on first use.
    QWidget* window();

private:
    QPointer<QWidget> m_window;
    QLabel* m_status = nullptr;
};

}  // namespace kxlib
