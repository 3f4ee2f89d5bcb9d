#pragma once
// StatusBar (kxlib.StatusBar): the bottom strip of the library's windows.
// A container: it lays out its child controls in two groups, those whose
// centre lies left of the middle from the left end and the others from the
// right end (each group in the order of its design positions, nearest the
// end first, ties by name), 3 pixels from the ends, and between them draws a
// sunken text area with the status text over a progress fill. It fixes its
// own height from its font ("M" + 14 pixels).
//
// Setters and Update repaint only the text area and only when what it shows
// changed; Refresh, resize and show lay out and repaint everything.
// Persisted: Text, Alignment (left), RaisedBorder (True), PercentComplete
// (0; clamped to 0..100 when set and when read from a design).
// Raises no events, takes no input. UI thread only.

#include <Kxlib.h>

#include <ui/UserControl.h>

namespace kxlib {

enum AlignmentConstants : int32_t {
    kxAlignmentLeft = 0,
    kxAlignmentRight = 1,
    kxAlignmentCenter = 2,
};

class KXLIB_API StatusBar : public ui::UserControl {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(int Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(bool RaisedBorder READ RaisedBorder WRITE setRaisedBorder)
    Q_PROPERTY(float PercentComplete READ PercentComplete WRITE setPercentComplete)
public:
    explicit StatusBar(QWidget* parent = nullptr);
    ~StatusBar() override;

    QString Text() const { return m_text; }
    void setText(const QString& text);
    int32_t Alignment() const { return m_alignment; }
    void setAlignment(int32_t alignment);
    bool RaisedBorder() const { return m_raisedBorder; }
    void setRaisedBorder(bool raised);
    float PercentComplete() const { return m_percent; }
    void setPercentComplete(float percent);
    void Refresh();
    void Update(const QString& text, float percentComplete);
    // The same, drawn only when the bar is next painted (update()): a long
    // task's progress sets the bar on every step while the screen follows
    // when the task lets the message loop run.
    void UpdateLater(const QString& text, float percentComplete);

    // What the text area showed last (for the window and tests).
    struct Shown {
        int left = 0, right = 0, fill = 0;
        QString text;
        int32_t alignment = kxAlignmentLeft;
    };
    const Shown& LastPaint() const { return m_last; }
    int BarHeight() const { return m_barHeight; }
    // The width in twips the layout gives a child.
    int32_t GetControlWidth(QWidget* child) const;
    // Times the text area was drawn (a repeated Update with nothing changed
    // draws nothing).
    int textAreaPaints() const { return m_textAreaPaints; }
    // A bar that only holds buttons (a dialog's) draws its sunken text area
    // only while it shows a text or progress: an empty one would read as a
    // button without a caption. Main windows keep the area drawn.
    void setTextAreaOnlyWhenUsed(bool on);
    bool TextAreaDrawn() const { return m_edgeDrawn; }

protected:
    void InitProperties() override;
    void ReadProperties(const ui::PropertyBag& bag) override;
    void WriteProperties(ui::PropertyBag& bag) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void handle(QStringView name, const std::function<void()>& body);
    void Layout();
    void Repaint(bool layOutFirst);
    void PaintTextArea(bool force);
    static float clamp(float percent);
    int leftPixels() const;
    int rightPixels() const;

    QString m_text;
    int32_t m_alignment = kxAlignmentLeft;
    bool m_raisedBorder = true;
    float m_percent = 0;
    int32_t m_leftWidth = 0;
    int32_t m_rightWidth = 0;
    int m_barHeight = 0;
    Shown m_last;
    int m_textAreaPaints = 0;
    bool m_inLayout = false;
    bool m_paintPending = false;
    bool m_textAreaOnlyWhenUsed = false;
    bool m_edgeDrawn = false;
    bool edgeWanted() const { return !m_textAreaOnlyWhenUsed || !m_text.isEmpty() || m_percent > 0; }
};

}  // namespace kxlib
