#include "TextHighlighter.h"

#include "KeyCodes.h"

#include <ui/RichTextBox.h>
#include <zkhandler.h>

#include <QFocusEvent>

namespace kxlib {

namespace {

constexpr uint32_t kWindowBackground = 0x80000005u;
constexpr uint32_t kButtonFace = 0x8000000Fu;

void run(QStringView method, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("TextHighlighter"),
                                            method.toString(), true, true);
    zkhandler::guard(u"TextHighlighter", method, body);
}

// "\redR\greenG\blueB" of the colour's lower three bytes.
QString colorWords(uint32_t color)
{
    return QStringLiteral("\\red%1\\green%2\\blue%3").arg(color & 0xFF).arg((color >> 8) & 0xFF).arg((color >> 16) & 0xFF);
}

}  // namespace

TextHighlighter::TextHighlighter(QWidget* parent) : ui::UserControl(parent)
{
    m_box = new ui::RichTextBox(this);
    m_box->setObjectName(QStringLiteral("RichTextBox"));
    m_box->installEventFilter(this);
    // The box offers no menu of its own; the right button only places the caret.
    m_box->setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_box, &ui::RichTextBox::Change, this, [this] { run(u"RichTextBox_Change", [&] { BoxChange(); }); });
    connect(m_box, &ui::RichTextBox::MouseUp, this,
            [this](int button, int, float, float) { run(u"RichTextBox_MouseUp", [&] { BoxMouseUp(button); }); });
    m_box->setBackColor(kButtonFace);
}

TextHighlighter::~TextHighlighter() = default;

// Formatting properties: store, then reload without a Change.

template <class T>
void TextHighlighter::storeAndReload(T& member, const T& value, QStringView property)
{
    zkhandler::guard(u"TextHighlighter", property, [&] {
        member = value;
        Reload();
    });
}

void TextHighlighter::setWrapText(bool on) { storeAndReload(m_wrapText, on, u"WrapText"); }
void TextHighlighter::setFontName(const QString& name) { storeAndReload(m_fontName, name, u"FontName"); }
void TextHighlighter::setFontSize(int32_t points) { storeAndReload(m_fontSize, points, u"FontSize"); }
void TextHighlighter::setTextColor(uint32_t color) { storeAndReload(m_textColor, color, u"TextColor"); }
void TextHighlighter::setHighlightColor(uint32_t color) { storeAndReload(m_highlightColor, color, u"HighlightColor"); }
void TextHighlighter::setHighlightBold(bool on) { storeAndReload(m_bold, on, u"HighlightBold"); }
void TextHighlighter::setHighlightItalic(bool on) { storeAndReload(m_italic, on, u"HighlightItalic"); }
void TextHighlighter::setHighlightUnderline(bool on) { storeAndReload(m_underline, on, u"HighlightUnderline"); }

bool TextHighlighter::Locked() const
{
    return m_box->Locked();
}

void TextHighlighter::setLocked(bool on)
{
    zkhandler::guard(u"TextHighlighter", u"Locked", [&] {
        m_box->setLocked(on);
        Reload();
    });
}

int32_t TextHighlighter::SelStart() const
{
    return m_box->SelStart();
}

void TextHighlighter::setSelStart(int32_t start)
{
    m_box->setSelStart(start);
}

int32_t TextHighlighter::SelLength() const
{
    return m_box->SelLength();
}

void TextHighlighter::setSelLength(int32_t length)
{
    m_box->setSelLength(length);
}

QString TextHighlighter::SelText() const
{
    return m_box->SelText();
}

void TextHighlighter::setSelText(const QString& text)
{
    zkhandler::guard(u"TextHighlighter", u"SelText", [&] { m_box->setSelText(text); });
}

QString TextHighlighter::TextRTF() const
{
    return m_box->TextRTF();
}

void TextHighlighter::Reload()
{
    Load(m_text, m_mask, m_useHighlighting, true);
}

QString TextHighlighter::StyleWords() const
{
    QString words;
    if (m_bold) words += QStringLiteral("\\b");
    if (m_italic) words += QStringLiteral("\\i");
    if (m_underline) words += QStringLiteral("\\ul");
    return words;
}

void TextHighlighter::Load(const QString& Text, const QString& Mask, bool UseHighlighting, bool SuppressChangeEvent)
{
    zkhandler::guard(u"TextHighlighter", u"Load", [&] {
        m_box->setRightMargin(m_wrapText ? 0 : 1000000000);
        m_text = Text;
        m_mask = Mask.left(Text.size()).leftJustified(Text.size(), QLatin1Char(' '));
        m_useHighlighting = UseHighlighting;

        QString doc;
        doc.reserve(256 + 4 * m_text.size());
        doc += QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss ") + m_fontName + QStringLiteral(";}\\f0\\fs") +
               QString::number(2 * m_fontSize) + QStringLiteral("{\\colortbl;") + colorWords(m_textColor) +
               QLatin1Char(';') + colorWords(m_highlightColor) + QStringLiteral(";}");
        const QString plainRun = QStringLiteral("{\\cf1 ");
        const QString highlightedRun = QStringLiteral("{\\cf2") + StyleWords() + QLatin1Char(' ');
        bool pendingSpace = false;
        for (qsizetype k = 0; k < m_mask.size(); ++k) {
            const QChar m = m_mask[k], c = m_text[k];
            if (k == 0 || m != m_mask[k - 1]) {
                if (k > 0) doc += QLatin1Char('}');
                doc += m == QLatin1Char(' ') ? plainRun : highlightedRun;
                pendingSpace = false;
            }
            if (c == QLatin1Char('\r')) {
                pendingSpace = false;
            } else if (c == QLatin1Char('\n')) {
                doc += QStringLiteral("\\par");
                pendingSpace = true;
            } else if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
                doc += QLatin1Char('\\');
                doc += c;
                pendingSpace = false;
            } else {
                if (pendingSpace) doc += QLatin1Char(' ');
                doc += c;
                pendingSpace = false;
            }
        }
        doc += QStringLiteral("}\\page}");
        m_document = doc;

        // The box reports the new document in several steps; they make one
        // change, handled (unless suppressed) once the document is in place
        // with the caret at the start.
        m_changeSuppressed = true;
        m_box->setSelStart(0);
        m_box->setTextRTF(doc);
        m_box->setSelStart(0);
        m_box->Refresh();
        m_changeSuppressed = false;
        if (!SuppressChangeEvent) BoxChange();
    });
}

QString TextHighlighter::SelRTF(const QString& text) const
{
    return zkhandler::guard(u"TextHighlighter", u"SelRTF", [&] {
        QString escaped = text;
        escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        escaped.replace(QLatin1Char('{'), QStringLiteral("\\{"));
        escaped.replace(QLatin1Char('}'), QStringLiteral("\\}"));
        QString body;
        body.reserve(escaped.size() + 16);
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            if (escaped[i] == QLatin1Char('\r') && i + 1 < escaped.size() && escaped[i + 1] == QLatin1Char('\n')) {
                body += QStringLiteral("\\par");
                ++i;
                if (i + 1 < escaped.size()) {
                    const QChar next = escaped[i + 1];
                    if (next != QLatin1Char('\\') && next != QLatin1Char('\r') && next != QLatin1Char('\n'))
                        body += QLatin1Char(' ');
                }
            } else {
                body += escaped[i];
            }
        }
        return QStringLiteral("{{\\fonttbl\\f0\\fswiss ") + m_fontName + QStringLiteral(";}\\f0\\fs") +
               QString::number(2 * m_fontSize) + QStringLiteral("{\\colortbl;") + colorWords(m_highlightColor) +
               QStringLiteral(";}\\cf1") + StyleWords() + QLatin1Char(' ') + body + QLatin1Char('}');
    });
}

void TextHighlighter::BoxChange()
{
    if (m_changeSuppressed) return;
    m_text = m_box->Text();
    const int32_t n = int32_t(m_text.size()), p = m_box->SelStart();
    if (m_useHighlighting) {
        if (m_selAnchor < p) {
            // Characters were inserted after the anchor: show them
            // highlighted and mark them "*". The re-insertion changes the box
            // again; that change is no new edit.
            const int32_t inserted = p - m_selAnchor;
            m_box->setSelStart(m_selAnchor);
            m_box->setSelLength(inserted);
            const QString fragment = SelRTF(m_text.mid(m_selAnchor, inserted));
            m_changeSuppressed = true;
            try {
                m_box->setSelRTF(fragment);
            } catch (...) {
                m_changeSuppressed = false;
                throw;
            }
            m_changeSuppressed = false;
            m_box->setSelStart(p);
            m_mask = m_mask.left(m_selAnchor) + QString(inserted, QLatin1Char('*')) + m_mask.right(n - p);
        } else {
            m_mask = m_mask.left(p) + m_mask.right(n - p);
        }
    } else {
        m_mask = QString(n, QLatin1Char(' '));
    }
    emit Change();
}

void TextHighlighter::BoxMouseUp(int button)
{
    if (m_mask.isEmpty()) return;
    if (button == 1) {
        const int32_t L = int32_t(m_mask.size()), p = m_box->SelStart();
        // Positions count from 1: k is the character right of the caret,
        // else the one left of it.
        int32_t k = std::min(p + 1, L);
        if (m_mask[k - 1] == QLatin1Char(' ')) k = std::max(p, 1);
        const QChar m = m_mask[k - 1];
        if (m_box->SelLength() == 0 && m != QLatin1Char(' ')) {
            int32_t s = k, e = k;
            while (s > 1 && m_mask[s - 2] == m) --s;
            while (e < L && m_mask[e] == m) ++e;
            if (m_selAnchor < s - 1 || m_selAnchor > e || m_justFocused) {
                m_box->setSelStart(s - 1);
                m_box->setSelLength(e - s + 1);
            }
        }
    }
    m_selAnchor = m_box->SelStart();
    m_justFocused = false;
}

void TextHighlighter::resizeEvent(QResizeEvent* event)
{
    ui::UserControl::resizeEvent(event);
    // The box's own border lies outside the visible area.
    run(u"UserControl_Resize", [&] { m_box->setGeometry(-1, -1, width() + 2, height() + 2); });
}

void TextHighlighter::showEvent(QShowEvent* event)
{
    ui::UserControl::showEvent(event);
    run(u"UserControl_Show", [&] {
        m_box->setBackColor(kButtonFace);
        m_box->Refresh();
    });
}

bool TextHighlighter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_box) return ui::UserControl::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = keys::code(key), shift = keys::shift(key);
        bool swallow = false;
        run(u"RichTextBox_KeyDown", [&] {
            if (code == keys::vbKeyZ && shift == keys::vbCtrlMask) {
                swallow = true;  // no undo
                return;
            }
            emit KeyDown(&code, &shift);
            swallow = code == 0;
        });
        return swallow;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = keys::code(key), shift = keys::shift(key);
        run(u"RichTextBox_KeyUp", [&] {
            m_selAnchor = m_box->SelStart();
            m_justFocused = false;
            emit KeyUp(&code, &shift);
        });
        break;
    }
    case QEvent::FocusIn:
        run(u"RichTextBox_GotFocus", [&] {
            if (m_box->BackColor() != kWindowBackground) m_box->setBackColor(kWindowBackground);
            m_selAnchor = m_box->SelStart();
            m_justFocused = true;
        });
        break;
    case QEvent::FocusOut:
        run(u"RichTextBox_LostFocus", [&] { m_box->setBackColor(kButtonFace); });
        break;
    default: break;
    }
    return ui::UserControl::eventFilter(watched, event);
}

}  // namespace kxlib
