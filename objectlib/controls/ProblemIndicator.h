#pragma once
// ProblemIndicator: the small button that shows whether the process's problem
// log holds entries (a yellow triangle, else a grey embossed one) and opens
// the log window when clicked while lit. It polls ProblemLog().Count() every
// 250 ms while shown at run time. Hover, pressed and focus looks as the
// command button's.
//
// At run time a shown indicator registers a message sink for its container
// window (zkhook): activation messages start and stop the poll. The
// container's own mouse messages pass on untouched, so a press on the
// container's surface does not make the indicator look pressed.
// Not persisted. UI thread only.

#include <Kxlib.h>
#include "IWindowProc.h"

#include <ui/UserControl.h>

#include <QTimer>

namespace kxlib {

class KXLIB_API ProblemIndicator : public ui::UserControl {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledFlag)
public:
    explicit ProblemIndicator(QWidget* parent = nullptr);
    ~ProblemIndicator() override;

    bool Enabled() const { return isEnabled(); }
    void setEnabledFlag(bool enabled);

    // Run-time state, for the window and tests.
    int32_t Lit() const { return m_lit; }
    bool Hot() const { return m_hot; }
    bool Pressed() const { return m_pressed; }
    bool Focused() const { return m_focused; }
    bool Subclassed() const { return m_subclassed; }
    int pollInterval() const { return m_poll.isActive() ? m_poll.interval() : 0; }

    // The container's messages (the sink calls it while the indicator lives).
    int32_t ContainerMessage(int32_t hWnd, int32_t iMsg, int32_t wParam, int32_t& lParam, bool& processed);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void AmbientChanged(const QString& name) override;

private:
    void handle(QStringView name, const std::function<void()>& body);
    bool HasProblems();
    void paintIndicator();
    void render();
    void poll();
    void hoverTick();
    void press();

    int32_t m_lit = 0;
    bool m_hot = false;
    bool m_pressed = false;
    bool m_focused = false;
    bool m_subclassed = false;
    ui::HWND m_container = 0;
    com::ComPtr<_IWindowProc> m_sink;
    QTimer m_hover;
    QTimer m_poll;
};

}  // namespace kxlib
