#pragma once
// UserControl: the host of an owner-drawn control, the services a control
// expects of its container.
//
//  - Design-time properties go through a PropertyBag: InitNew() runs
//    InitProperties (a newly placed control), Load() ReadProperties, Save()
//    WriteProperties. Persisted properties are Q_PROPERTYs of the control,
//    so a window design can set them by name as well.
//  - PropertyChanged(name) tells the host that a persisted property changed
//    (the signal propertyChanged).
//  - Ambient values: UserMode (run time; true unless the host clears it),
//    DisplayName (the control's name unless set), DisplayAsDefault. A change
//    calls AmbientChanged.
//  - Extender values: Left/Top/Width/Height in twips, Move, Visible, Name,
//    ToolTipText.
//  - Access keys: SetAccessKeys("ab") makes Alt+a and Alt+b shortcuts of the
//    control's window; either raises AccessKeyPress with the key's code.
//  - Drawing surface: an owner-drawn control paints into surface() (a QImage
//    the size of the control in device pixels, with the screen's device
//    pixel ratio, cleared by beginPaint) synchronously in the control's own
//    coordinates, and the widget shows it; tests read its pixels.
//
// Mouse notifications use the platform's codes: button 1 left, 2 right,
// 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt.
// Lifetime: a QWidget owned by its parent. UI thread only.

#include "PropertyBag.h"
#include "UiGlobal.h"

#include <QImage>
#include <QWidget>

#include <vector>

class QShortcut;
class QMouseEvent;
class QPainter;

namespace ui {

class KXUI_API UserControl : public QWidget {
    Q_OBJECT
public:
    explicit UserControl(QWidget* parent = nullptr);
    ~UserControl() override;

    // Design-time life.
    void InitNew();
    void Load(const PropertyBag& bag);
    PropertyBag Save();

    // Ambient values.
    bool UserMode() const { return m_userMode; }
    void setAmbientUserMode(bool on);
    QString DisplayName() const;
    void setAmbientDisplayName(const QString& name);
    bool DisplayAsDefault() const { return m_displayAsDefault; }
    void setAmbientDisplayAsDefault(bool on);

    // Extender values (twips).
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void setLeft(double twips);
    void setTop(double twips);
    void setWidth(double twips);
    void setHeight(double twips);
    // Width and height below 0 keep the current size.
    void Move(double left, double top, double width = -1, double height = -1);
    bool Visible() const { return !isHidden(); }
    void setVisibleFlag(bool on) { setVisible(on); }
    QString Name() const { return objectName(); }
    QString ToolTipText() const { return toolTip(); }
    void setToolTipText(const QString& text) { setToolTip(text); }
    // The class name without its namespace.
    QString TypeName() const;

    int ScaleWidth() const { return width(); }
    int ScaleHeight() const { return height(); }

    // The access keys (lower case characters) of the control.
    void SetAccessKeys(const QString& keys);
    QString AccessKeys() const { return m_accessKeys; }

    // The owner-drawn surface as last painted.
    const QImage& surface() const { return m_surface; }

    // The platform's codes of a mouse button and of the held modifiers.
    static int vbButton(Qt::MouseButton button);
    static int vbButtons(Qt::MouseButtons buttons);
    static int vbShift(Qt::KeyboardModifiers modifiers);

signals:
    void propertyChanged(const QString& name);

protected:
    virtual void InitProperties() {}
    virtual void ReadProperties(const PropertyBag& bag) { Q_UNUSED(bag); }
    virtual void WriteProperties(PropertyBag& bag) { Q_UNUSED(bag); }
    virtual void AmbientChanged(const QString& name) { Q_UNUSED(name); }
    virtual void AccessKeyPress(int keyAscii) { Q_UNUSED(keyAscii); }

    void PropertyChanged(const QString& name) { emit propertyChanged(name); }

    // Clears the surface to `back` at the control's size and returns it for
    // drawing; endPaint shows it.
    QImage& beginPaint(const QColor& back);
    void endPaint();

    void paintEvent(QPaintEvent* event) override;

private:
    bool m_userMode = true;
    bool m_displayAsDefault = false;
    QString m_displayName;
    bool m_hasDisplayName = false;
    QString m_accessKeys;
    std::vector<QShortcut*> m_shortcuts;
    QImage m_surface;
    bool m_ownerDrawn = false;
};

}  // namespace ui
