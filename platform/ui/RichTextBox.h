#pragma once
// RichTextBox: a rich-text box over QTextEdit with the members its users
// need.
//  - TextRTF: the content as RTF (Rtf.h); setting it replaces the content.
//    SelRTF: the selection as RTF; setting it replaces the selection with
//    the fragment or document given (its own tables).
//  - Text: the paragraphs joined by CR LF; setting it replaces the content
//    with plain text (CR LF, a lone CR or LF each end a paragraph).
//  - SelStart, SelLength, SelText: the selection in characters of Text (a
//    paragraph break counts two).
//  - RightMargin 0 wraps at the box's width; any other value does not wrap.
//  - Locked: read-only, still selectable. BackColor: an OLE colour.
//  - Events with the platform's codes: Change, SelChange, KeyDown/KeyUp
//    (key code, shift), KeyPress (character code), MouseDown/MouseUp
//    (button, shift, x, y in twips).
// Undo is off. UI thread only.

#include "UiGlobal.h"

#include <QTextEdit>

namespace ui {

class KXUI_API RichTextBox : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);
    ~RichTextBox() override;

    QString TextRTF() const;
    void setTextRTF(const QString& rtf);
    QString SelRTF() const;
    void setSelRTF(const QString& rtf);
    QString Text() const;
    void setText(const QString& text);
    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;
    void setSelText(const QString& text);
    int RightMargin() const { return m_rightMargin; }
    void setRightMargin(int margin);
    bool Locked() const { return isReadOnly(); }
    void setLocked(bool locked);
    uint32_t BackColor() const { return m_backColor; }
    void setBackColor(uint32_t oleColor);
    void Refresh() { viewport()->update(); }

signals:
    void Change();
    void SelChange();
    void KeyDown(int keyCode, int shift);
    void KeyUp(int keyCode, int shift);
    void KeyPress(int keyAscii);
    void MouseDown(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Positions in Text and in the document (one separator per paragraph).
    int toDocument(int textPosition) const;
    int toText(int documentPosition) const;

    int m_rightMargin = 0;
    uint32_t m_backColor = 0x80000005u;
};

}  // namespace ui
