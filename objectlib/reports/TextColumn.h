#pragma once
// TextColumn: the word-wrapping cell of the report engine (creatable as
// kxlib.TextColumn). CastOff(width, text, mask) breaks a text into lines
// no wider than width as measured on the current printer (the sum of its
// characters' advances there; 144 twips a character on the screen when
// none works): control characters are
// dropped, a carriage return becomes a line break, a line is cut after the
// last of WordDelimiters that is not its first or second character, else at
// the width inside a word, and holds at least one character. Measure walks
// the lines from CurrentLine down from Top while a line fits above Bottom,
// moving Top and CurrentLine; Render does the same while drawing each line
// on a surface at scaled coordinates (a preview draws at nine tenths of the
// scaled font size; a mask underlines its hit runs).
//
// The line height is the printer's text height of "M" in the column's font
// when a printer works, else 240 twips.
//
// Text is UTF-16 here and passes unchanged: no character is replaced.
//
// Failure: members promote errors with the context "TextColumn.<member>";
// Text of a line outside the list's room raises 9, a negative width 5, and
// a position beyond 32 bits 6. Concurrency: user-interface thread only.
// CastOff, Measure and Render leave the printer's measuring font changed.

#include <Kxlib.h>

#include <com/DispatchObject.h>

#include <QFont>
#include <QStringList>

#include <vector>

namespace ui {
class Surface;
}

namespace kxlib {

struct _TextColumn : com::IDispatch {
    static const com::IID& iid();
    virtual void putWordDelimiters(const QString& value) = 0;
    virtual QString WordDelimiters() = 0;
    virtual void putSpaceBefore(int32_t value) = 0;
    virtual void putSpaceAfter(int32_t value) = 0;
    virtual void putFontName(const QString& value) = 0;
    virtual QString FontName() = 0;
    virtual void putFontSize(int32_t value) = 0;
    virtual int32_t FontSize() = 0;
    virtual void putFontBold(bool value) = 0;
    virtual bool FontBold() = 0;
    virtual QString Text(int32_t Line) = 0;
    virtual void putLeading(int32_t value) = 0;
    virtual int32_t Leading() = 0;
    virtual void putTop(int32_t value) = 0;
    virtual int32_t Top() = 0;
    virtual void putBottom(int32_t value) = 0;
    virtual int32_t Bottom() = 0;
    virtual void putCurrentLine(int32_t value) = 0;
    virtual int32_t CurrentLine() = 0;
    virtual int32_t LineCount() = 0;
    virtual void Measure() = 0;
    virtual void CastOff(int32_t Width, const QString& strText, const QString& strMask) = 0;
    virtual void putLeft(int32_t value) = 0;
    virtual int32_t Left() = 0;
    // C++ only (no automation slot): draws on a surface.
    virtual void Render(ui::Surface* Device, float xScale, float yScale) = 0;
};

class KXLIB_API TextColumn : public com::DispatchObject<TextColumn, _TextColumn> {
public:
    TextColumn();
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void putWordDelimiters(const QString& value) override { m_wordDelimiters = value; }
    QString WordDelimiters() override { return m_wordDelimiters; }
    void putSpaceBefore(int32_t value) override { m_spaceBefore = value; }
    void putSpaceAfter(int32_t value) override { m_spaceAfter = value; }
    void putFontName(const QString& value) override { m_fontName = value; }
    QString FontName() override { return m_fontName; }
    void putFontSize(int32_t value) override { m_fontSize = value; }
    int32_t FontSize() override { return m_fontSize; }
    void putFontBold(bool value) override { m_fontBold = value; }
    bool FontBold() override { return m_fontBold; }
    QString Text(int32_t Line) override;
    void putLeading(int32_t value) override { m_leading = value; }
    int32_t Leading() override { return m_leading; }
    void putTop(int32_t value) override { m_top = value; }
    int32_t Top() override { return m_top; }
    void putBottom(int32_t value) override { m_bottom = value; }
    int32_t Bottom() override { return m_bottom; }
    void putCurrentLine(int32_t value) override;
    int32_t CurrentLine() override { return m_currentLine; }
    int32_t LineCount() override { return m_lineCount; }
    void Measure() override;
    void CastOff(int32_t Width, const QString& strText, const QString& strMask) override;
    void putLeft(int32_t value) override { m_left = value; }
    int32_t Left() override { return m_left; }
    void Render(ui::Surface* Device, float xScale, float yScale) override;

    // C++: the mask of a line (empty without one); the height of a line.
    QString Mask(int32_t Line);
    int32_t LineHeight() { return lineHeight(); }

private:
    int32_t lineHeight();
    QFont measuringFont();
    double measure(const QString& text, int32_t start, int32_t count);
    void walk(ui::Surface* device, float xScale, float yScale);

    QString m_wordDelimiters = QStringLiteral(" ");
    int32_t m_spaceBefore = 0, m_spaceAfter = 0;
    QString m_fontName = QStringLiteral("Arial");
    int32_t m_fontSize = 10;
    bool m_fontBold = false;
    int32_t m_leading = 0, m_top = 0, m_bottom = 0, m_left = 0;
    int32_t m_currentLine = 0, m_lineCount = 0;
    QStringList m_lines, m_masks;  // entry 0 empty; room grows by 8
    bool m_hasMask = false;
    float m_averageCharWidth = 1.0f;
    bool m_printer = false;  // measured on the printer (set by CastOff)
    QFont m_font;            // the printer's measuring font of the last CastOff
    std::vector<double> m_prefix;  // the running widths of its working text
};

}  // namespace kxlib
