#pragma once
// TextHighlighter: a rich-text view and editor of one text value whose
// highlighted runs are drawn in a colour and style of their own. Content
// always comes as a pair through Load: the text and its mask, a string as
// long as the text in which a space marks a plain character and any other
// character a highlighted one (a run is a longest stretch of equal mask
// characters, so hits lettered "A" and "B" side by side are two runs).
//
// While the user edits, the mask follows the text: with UseHighlighting on
// (as given to the last Load) every typed, pasted or SelText-written
// character is marked "*" and shown highlighted; deleted characters drop
// their mask characters; with it off any edit makes the whole mask spaces.
// Change is raised after each edit, once Text and Mask are up to date.
//
// A click inside a highlighted run selects the whole run unless the caret
// was already inside it (the first click after getting the focus always
// selects); the next click places the caret. Ctrl+Z is swallowed (no undo,
// no KeyDown); every other key is raised as KeyDown (a handler may set the
// code to 0 to swallow it) and KeyUp. Unfocused the box is button-face
// grey, focused it has the window background.
//
// Writing any formatting property (or Locked) reloads the stored text and
// mask without raising Change. A mask of the wrong length is padded with
// spaces or cut, never an error. Colours are RGB values; their top byte is
// ignored. The document is handed to the rich-text box's own reader, which
// treats it as untrusted input.
//
// Errors in handlers are logged to the problem log; Load and the
// properties raise them. User-interface thread only.

#include <Kxlib.h>

#include <ui/UserControl.h>

namespace ui {
class RichTextBox;
}

namespace kxlib {

class KXLIB_API TextHighlighter : public ui::UserControl {
    Q_OBJECT
public:
    explicit TextHighlighter(QWidget* parent = nullptr);
    ~TextHighlighter() override;

    bool WrapText() const { return m_wrapText; }
    void setWrapText(bool on);
    QString FontName() const { return m_fontName; }
    void setFontName(const QString& name);
    int32_t FontSize() const { return m_fontSize; }
    void setFontSize(int32_t points);
    uint32_t TextColor() const { return m_textColor; }
    void setTextColor(uint32_t color);
    uint32_t HighlightColor() const { return m_highlightColor; }
    void setHighlightColor(uint32_t color);
    bool HighlightBold() const { return m_bold; }
    void setHighlightBold(bool on);
    bool HighlightItalic() const { return m_italic; }
    void setHighlightItalic(bool on);
    bool HighlightUnderline() const { return m_underline; }
    void setHighlightUnderline(bool on);
    bool Locked() const;
    void setLocked(bool on);

    QString Text() const { return m_text; }
    QString Mask() const { return m_mask; }
    int32_t SelStart() const;
    void setSelStart(int32_t start);
    int32_t SelLength() const;
    void setSelLength(int32_t length);
    QString SelText() const;
    void setSelText(const QString& text);
    // The box's own rich text of what it shows now.
    QString TextRTF() const;

    void Load(const QString& Text, const QString& Mask, bool UseHighlighting, bool SuppressChangeEvent);
    // The document the last Load handed to the box.
    QString Document() const { return m_document; }
    // The rich-text fragment that shows `text` in the highlight colour and
    // styles, as edits are re-inserted.
    QString SelRTF(const QString& text) const;

    ui::RichTextBox* box() const { return m_box; }

signals:
    void Change();
    void KeyDown(int* KeyCode, int* Shift);
    void KeyUp(int* KeyCode, int* Shift);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class T>
    void storeAndReload(T& member, const T& value, QStringView property);
    void Reload();
    void BoxChange();
    void BoxMouseUp(int button);
    QString StyleWords() const;

    ui::RichTextBox* m_box;
    QString m_fontName = QStringLiteral("Arial");
    int32_t m_fontSize = 9;
    uint32_t m_textColor = 0;
    uint32_t m_highlightColor = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_wrapText = false;
    QString m_text;
    QString m_mask;
    bool m_useHighlighting = false;
    int32_t m_selAnchor = 0;
    bool m_changeSuppressed = false;
    bool m_justFocused = false;
    QString m_document;
};

}  // namespace kxlib
