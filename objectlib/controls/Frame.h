#pragma once
// Frame (kxlib.Frame): a container with a bevelled border in the system
// button colours (BorderStyle 1 flat, 2 raised, 3 sunken, 4 bump, 5 groove,
// others none), an optional embossed caption and an optional small picture
// at the top-left corner. The controls placed inside are child widgets and
// lie above everything the frame draws.
//
// Persisted: BorderStyle and Caption, always written, read without default
// (a missing BorderStyle is 0). Font, picture and mask are set-only and not
// persisted. Setting Picture to a null image removes the picture; a picture
// that cannot be taken leaves none. Mouse notifications are raised with
// their coordinates in twips. UI thread only.

#include <Kxlib.h>

#include <ui/UserControl.h>

#include <QImage>

namespace kxlib {

class KXLIB_API Frame : public ui::UserControl {
    Q_OBJECT
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    explicit Frame(QWidget* parent = nullptr);
    ~Frame() override;

    int32_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int32_t style);
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    void setFontName(const QString& name);
    void setFontSize(int32_t points);
    void setFontBold(bool bold);
    void setMaskColor(int32_t color);
    void setUseMaskColor(bool use);
    void setPicture(const QImage& picture);
    // The drawing surface, for callers that draw on the frame themselves.
    QImage* hdc();

    void Refresh();

    bool IsShown() const { return m_isShown; }
    int32_t PictureWidth() const { return m_pictureWidth; }

signals:
    void MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void MouseUp(int16_t Button, int16_t Shift, float X, float Y);

protected:
    void InitProperties() override;
    void ReadProperties(const ui::PropertyBag& bag) override;
    void WriteProperties(ui::PropertyBag& bag) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void handle(QStringView name, const std::function<void()>& body);
    void Paint();
    void render();
    void raiseMouse(QMouseEvent* event, QStringView handler, void (Frame::*signal)(int16_t, int16_t, float, float));

    int32_t m_borderStyle = 0;
    QString m_caption;
    QString m_fontName = QStringLiteral("MS Sans Serif");
    int32_t m_fontSize = 8;
    bool m_fontBold = true;
    int32_t m_maskColor = 0xC0C0C0;  // the picture list's own default mask
    bool m_useMaskColor = true;
    QImage m_picture;
    int32_t m_pictureWidth = 0;
    bool m_isShown = true;
};

}  // namespace kxlib
