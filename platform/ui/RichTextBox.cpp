#include "RichTextBox.h"
#include "Keyboard.h"
#include "Metrics.h"
#include "Rtf.h"
#include "UserControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace ui {

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent)
{
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    connect(this, &QTextEdit::textChanged, this, [this] { emit Change(); });
    connect(this, &QTextEdit::selectionChanged, this, [this] { emit SelChange(); });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { emit SelChange(); });
}

RichTextBox::~RichTextBox() = default;

QString RichTextBox::TextRTF() const
{
    return rtf::write(*document());
}

void RichTextBox::setTextRTF(const QString& rtfText)
{
    document()->clear();
    QTextCursor c(document());
    rtf::insert(c, rtfText);
    setTextCursor(QTextCursor(document()));
}

QString RichTextBox::SelRTF() const
{
    return rtf::writeSelection(textCursor());
}

void RichTextBox::setSelRTF(const QString& rtfText)
{
    QTextCursor c = textCursor();
    c.removeSelectedText();
    rtf::insert(c, rtfText);
    setTextCursor(c);
}

QString RichTextBox::Text() const
{
    QStringList paragraphs;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) paragraphs << b.text();
    return paragraphs.join(QStringLiteral("\r\n"));
}

void RichTextBox::setText(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    setPlainText(plain);
}

int RichTextBox::toDocument(int textPosition) const
{
    int text = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const int len = b.length() - 1;
        if (textPosition <= text + len) return b.position() + (textPosition - text);
        text += len;
        if (!b.next().isValid()) return b.position() + len;
        if (textPosition < text + 2) return b.next().position();  // inside the CR LF
        text += 2;
    }
    return 0;
}

int RichTextBox::toText(int documentPosition) const
{
    int text = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const int len = b.length() - 1;
        if (documentPosition <= b.position() + len) return text + (documentPosition - b.position());
        text += len + 2;
    }
    return text;
}

int RichTextBox::SelStart() const
{
    return toText(textCursor().selectionStart());
}

void RichTextBox::setSelStart(int start)
{
    QTextCursor c = textCursor();
    c.setPosition(toDocument(std::max(0, start)));
    setTextCursor(c);
}

int RichTextBox::SelLength() const
{
    const QTextCursor c = textCursor();
    return toText(c.selectionEnd()) - toText(c.selectionStart());
}

void RichTextBox::setSelLength(int length)
{
    QTextCursor c = textCursor();
    const int start = toText(c.selectionStart());
    c.setPosition(toDocument(start));
    c.setPosition(toDocument(start + std::max(0, length)), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString RichTextBox::SelText() const
{
    return Text().mid(SelStart(), SelLength());
}

void RichTextBox::setSelText(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor c = textCursor();
    c.insertText(plain);
    setTextCursor(c);
}

void RichTextBox::setRightMargin(int margin)
{
    m_rightMargin = margin;
    setLineWrapMode(margin == 0 ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void RichTextBox::setLocked(bool locked)
{
    setReadOnly(locked);
    if (locked) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void RichTextBox::setBackColor(uint32_t oleColor)
{
    m_backColor = oleColor;
    QPalette p = palette();
    p.setColor(QPalette::Base, TranslateColor(oleColor));
    setPalette(p);
}

void RichTextBox::keyPressEvent(QKeyEvent* event)
{
    emit KeyDown(vbKeyCode(event), UserControl::vbShift(event->modifiers()));
    if (!event->text().isEmpty() && event->text().at(0).unicode() >= 32) emit KeyPress(event->text().at(0).unicode());
    QTextEdit::keyPressEvent(event);
}

void RichTextBox::keyReleaseEvent(QKeyEvent* event)
{
    emit KeyUp(vbKeyCode(event), UserControl::vbShift(event->modifiers()));
    QTextEdit::keyReleaseEvent(event);
}

void RichTextBox::mousePressEvent(QMouseEvent* event)
{
    QTextEdit::mousePressEvent(event);
    const QPointF p = event->position();
    emit MouseDown(UserControl::vbButton(event->button()), UserControl::vbShift(event->modifiers()),
                   float(p.x() * TwipsPerPixelX()), float(p.y() * TwipsPerPixelY()));
}

void RichTextBox::mouseReleaseEvent(QMouseEvent* event)
{
    QTextEdit::mouseReleaseEvent(event);
    const QPointF p = event->position();
    emit MouseUp(UserControl::vbButton(event->button()), UserControl::vbShift(event->modifiers()),
                 float(p.x() * TwipsPerPixelX()), float(p.y() * TwipsPerPixelY()));
}

}  // namespace ui
