#pragma once
// WizardGraphic (kxlib.WizardGraphic): a picture and a caption inside an
// etched two-pixel frame; the picture centred in the upper half and the
// caption (a word-wrapping plain-text label) in the lower half, or either
// alone filling the control. No input, no events.
// Persisted: Caption, Picture, MaskColor (0), UseMaskColor (False). Caption
// rectangles never get a negative size. UI thread only.

#include <Kxlib.h>

#include <ui/UserControl.h>

#include <QImage>

class QLabel;

namespace kxlib {

class KXLIB_API WizardGraphic : public ui::UserControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QImage Picture READ Picture WRITE setPicture)
    Q_PROPERTY(int MaskColor READ MaskColor WRITE setMaskColor)
    Q_PROPERTY(bool UseMaskColor READ UseMaskColor WRITE setUseMaskColor)
public:
    explicit WizardGraphic(QWidget* parent = nullptr);
    ~WizardGraphic() override;

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QImage Picture() const { return m_picture; }
    void setPicture(const QImage& picture);
    int32_t MaskColor() const { return m_maskColor; }
    void setMaskColor(int32_t color);
    bool UseMaskColor() const { return m_useMaskColor; }
    void setUseMaskColor(bool use);
    void Refresh();

    QLabel* captionLabel() const { return m_label; }

protected:
    void InitProperties() override;
    void ReadProperties(const ui::PropertyBag& bag) override;
    void WriteProperties(ui::PropertyBag& bag) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void handle(QStringView name, const std::function<void()>& body);
    void paintGraphic();
    void render();

    QString m_caption;
    QImage m_picture;
    int32_t m_maskColor = 0;
    bool m_useMaskColor = false;
    QLabel* m_label;
};

}  // namespace kxlib
