#pragma once
// Label (kxlib.Label): the caption in front of an input field, greyed the way
// the system draws disabled text. Two transparent text labels carry the
// caption: the face label (window text, or button shadow when disabled) at
// VerticalOffset, and below it in the stacking
// order, the highlight copy (button highlight) one pixel lower and further
// right, shown only while disabled. Enabled changes only the look.
// Persisted: Caption, Enabled (True), VerticalOffset (0). The font setters
// store nothing. UI thread only.

#include <Kxlib.h>

#include <ui/UserControl.h>

class QLabel;

namespace kxlib {

class KXLIB_API Label : public ui::UserControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledLook)
    Q_PROPERTY(int VerticalOffset READ VerticalOffset WRITE setVerticalOffset)
public:
    explicit Label(QWidget* parent = nullptr);
    ~Label() override;

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    bool Enabled() const { return m_enabled; }
    void setEnabledLook(bool enabled);
    int32_t VerticalOffset() const { return m_verticalOffset; }
    void setVerticalOffset(int32_t offset);
    // Accepted and ignored: the caption keeps the label's default font.
    void setFontName(const QString& name);
    void setFontSize(double size);
    void setFontBold(bool bold);

    // The constituents, for the window and tests.
    QLabel* face() const { return m_face; }
    QLabel* highlight() const { return m_highlight; }

protected:
    void InitProperties() override;
    void ReadProperties(const ui::PropertyBag& bag) override;
    void WriteProperties(ui::PropertyBag& bag) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void handle(QStringView name, const std::function<void()>& body);
    void UpdateView();

    QString m_caption;
    bool m_enabled = true;
    int32_t m_verticalOffset = 0;
    QLabel* m_face;
    QLabel* m_highlight;
};

}  // namespace kxlib
