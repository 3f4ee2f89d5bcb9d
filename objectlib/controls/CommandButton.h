#pragma once
// CommandButton (kxlib.CommandButton): the owner-drawn push button of the
// library's windows. One-pixel frame in the system button colours, flat until
// the pointer is over it unless RaisedBorder, sunken while held; caption,
// picture or both placed by CaptionAlignment; embossed when disabled; a
// dotted focus rectangle; bold caption when the host displays it as default.
// One event, Click: a left press (no Shift/Ctrl/Alt) or the second press of a
// double click arms it, the next release disarms it and clicks when inside
// (bounds included); the access key flashes it sunken for 250 ms, then clicks.
// From the keyboard, while it has the focus: Space arms it and its release
// clicks; Enter clicks at once. DialogKey gives a dialog its default (Enter)
// and cancel (Escape) buttons.
//
// Every repaint is synchronous and complete (into the control's surface);
// a failing repaint is logged in the problem log and never reaches a setter's
// caller. Persisted: Caption, CaptionAlignment, Enabled, RaisedBorder,
// Picture, MaskColor, UseMaskColor (only values that differ from defaults).
// UI thread only.

#include <Kxlib.h>

#include <ui/UserControl.h>

#include <QImage>
#include <QTimer>

namespace kxlib {

enum CaptionAlignConstants : int32_t {
    kxCaptionAlignLeft = 0,
    kxCaptionAlignTop = 1,
    kxCaptionAlignRight = 2,
    kxCaptionAlignBottom = 3,
};

// Where the caption and the picture go (before clamping at 0 and the pressed
// shift), from the client size, the measured sizes and the alignment.
struct ButtonLayout {
    int textX = 0, textY = 0, picX = 0, picY = 0;
    friend bool operator==(const ButtonLayout&, const ButtonLayout&) = default;
};

class KXLIB_API CommandButton : public ui::UserControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int CaptionAlignment READ CaptionAlignment WRITE setCaptionAlignment)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledFlag)
    Q_PROPERTY(bool RaisedBorder READ RaisedBorder WRITE setRaisedBorder)
    Q_PROPERTY(QImage Picture READ Picture WRITE setPicture)
    Q_PROPERTY(int MaskColor READ MaskColor WRITE setMaskColor)
    Q_PROPERTY(bool UseMaskColor READ UseMaskColor WRITE setUseMaskColor)
public:
    explicit CommandButton(QWidget* parent = nullptr);
    ~CommandButton() override;

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    int32_t CaptionAlignment() const { return m_captionAlignment; }
    void setCaptionAlignment(int32_t alignment);
    bool Enabled() const { return isEnabled(); }
    void setEnabledFlag(bool enabled);
    bool RaisedBorder() const { return m_raisedBorder; }
    void setRaisedBorder(bool raised);
    QImage Picture() const { return m_picture; }
    void setPicture(const QImage& picture);
    int32_t MaskColor() const { return m_maskColor; }
    void setMaskColor(int32_t color);
    bool UseMaskColor() const { return m_useMaskColor; }
    void setUseMaskColor(bool use);

    void Refresh();

    static ButtonLayout layout(int W, int H, bool hasCaption, int textWidth, int textHeight, bool hasPicture,
                               int picWidth, int picHeight, int32_t alignment);

    // Run-time state, for the window and tests.
    bool Hot() const { return m_hot; }
    bool Pressed() const { return m_pressed; }
    bool Focused() const { return m_focused; }
    int hoverInterval() const { return m_timer.isActive() ? m_timer.interval() : 0; }

signals:
    void Click();

protected:
    void InitProperties() override;
    void ReadProperties(const ui::PropertyBag& bag) override;
    void WriteProperties(ui::PropertyBag& bag) override;
    void AmbientChanged(const QString& name) override;
    void AccessKeyPress(int keyAscii) override;

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // The notification handlers: each opens an error context and logs.
    void handle(QStringView name, const std::function<void()>& body);
    // The repaint notification: draws everything, logs a failure.
    void paintButton();
    void render();
    void UpdateAccessKeys();
    void timerTick();

    QString m_caption;
    int32_t m_captionAlignment = kxCaptionAlignBottom;
    bool m_raisedBorder = true;
    QImage m_picture;
    int32_t m_maskColor = 0;
    bool m_useMaskColor = false;
    bool m_hot = false;
    bool m_pressed = false;
    bool m_focused = false;
    QTimer m_timer;
};

// The dialog keys over the kit's buttons, for a dialog's keyPressEvent:
// Enter (either key, no Shift, Ctrl or Alt) clicks `defaultButton` and
// Escape clicks `cancelButton`, each when it is given, enabled and shown.
// Returns true when the key was taken. A button with the focus takes Enter
// itself before the dialog sees it.
KXLIB_API bool DialogKey(QKeyEvent* event, CommandButton* defaultButton, CommandButton* cancelButton);

}  // namespace kxlib
