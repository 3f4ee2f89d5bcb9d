/*
 * Breaks a text into lines that fit a width, keeps them, then steps down a page area line by line,
 * with or without drawing. CastOff fills the line and mask lists and sets the current line to 1;
 * Measure and Render both run walk, which starts at the current line and moves it and the top
 * position on. A cell split over pages therefore continues when a new Top and Bottom are set and
 * it walks again. CastOff has to run first, and again after a change of font or delimiters,
 * because the stored lines do not follow such changes.
 */
#include "TextColumn.h"

#include "ReportPrinter.h"

#include "../Object.h"
#include "../TypeLibrary.h"

#include <com/VbErrors.h>
#include <ui/Surface.h>
#include <zkhandler.h>

#include <cmath>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"TextColumn";

// Whole-twip arithmetic on positions: a result beyond 32 bits is the
// platform's overflow error.
int32_t checked(int64_t value)
{
    // Callers add up in 64 bits, so the sum itself cannot wrap before this test: 2147483647 + 1
    // arrives intact and raises 6.
    if (value < INT32_MIN || value > INT32_MAX) throw com::vbError(6);
    return static_cast<int32_t>(value);
}

}  // namespace

const com::IID& _TextColumn::iid()
{
    // Parsed on the first call and kept, so the returned reference stays valid.
    static const com::IID id = com::GUID::fromString(QStringLiteral("{EC17133D-2082-48B8-BC8C-26F0859CB97D}"));
    return id;
}

const com::CLSID& TextColumn::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{25521A87-B723-40EF-A032-423785C9C378}"));
    return id;
}

const com::InterfaceDescription& TextColumn::dispatchTable()
{
    using I = _TextColumn;
    // The put and get of a property share one number. Clients may have bound to these numbers, so
    // a new member needs a fresh one rather than a renumbering.
    static const auto table =
        com::InterfaceTable<I>(QStringLiteral("_TextColumn"))
            .library(&typeLibrary)
            .propput(QStringLiteral("WordDelimiters"), 1, &I::putWordDelimiters)
            .propget(QStringLiteral("WordDelimiters"), 1, &I::WordDelimiters)
            .propput(QStringLiteral("SpaceBefore"), 2, &I::putSpaceBefore)
            .propput(QStringLiteral("SpaceAfter"), 3, &I::putSpaceAfter)
            .propput(QStringLiteral("FontName"), 4, &I::putFontName)
            .propget(QStringLiteral("FontName"), 4, &I::FontName)
            .propput(QStringLiteral("FontSize"), 5, &I::putFontSize)
            .propget(QStringLiteral("FontSize"), 5, &I::FontSize)
            .propput(QStringLiteral("FontBold"), 6, &I::putFontBold)
            .propget(QStringLiteral("FontBold"), 6, &I::FontBold)
            .propget(QStringLiteral("Text"), 7, &I::Text, {"Line"})
            .propput(QStringLiteral("Leading"), 8, &I::putLeading)
            .propget(QStringLiteral("Leading"), 8, &I::Leading)
            .propput(QStringLiteral("Top"), 9, &I::putTop)
            .propget(QStringLiteral("Top"), 9, &I::Top)
            .propput(QStringLiteral("Bottom"), 10, &I::putBottom)
            .propget(QStringLiteral("Bottom"), 10, &I::Bottom)
            .propput(QStringLiteral("CurrentLine"), 11, &I::putCurrentLine)
            .propget(QStringLiteral("CurrentLine"), 11, &I::CurrentLine)
            .propget(QStringLiteral("LineCount"), 12, &I::LineCount)
            .method(QStringLiteral("Measure"), 14, &I::Measure)
            .method(QStringLiteral("CastOff"), 15, &I::CastOff,
                    {"Width", "strText", com::optional(QStringLiteral("strMask"), com::Variant(QString()))})
            .propput(QStringLiteral("Left"), 16, &I::putLeft)
            .propget(QStringLiteral("Left"), 16, &I::Left);
    return table;
}

TextColumn::TextColumn()
{
    m_lines = QStringList(9);
    m_masks = QStringList(9);
}

QString TextColumn::Text(int32_t Line)
{
    return zkhandler::guard(kClass, u"Text", [&] {
        // The limit is the list's room, not LineCount: after a cast of three lines, Text(5) gives
        // an empty string and Text(9) raises 9.
        if (Line < 0 || Line >= m_lines.size()) throw com::vbError(9);
        return m_lines[Line];
    });
}

QString TextColumn::Mask(int32_t Line)
{
    // Unlike Text, a line out of range gives an empty mask instead of an error.
    return Line >= 0 && Line < m_masks.size() ? m_masks[Line] : QString();
}

void TextColumn::putCurrentLine(int32_t value)
{
    // Before any CastOff the line count is 0, so every value becomes 0.
    m_currentLine = std::max(0, std::min(value, m_lineCount));
}

QFont TextColumn::measuringFont()
{
    return ReportPrinter::MakeFont(ReportPrinter::FindFont(m_fontName, QStringLiteral("Arial")), m_fontSize,
                                   m_fontBold);
}

int32_t TextColumn::lineHeight()
{
    // Asks for the printer anew on each call, whereas the widths rest on the printer state that
    // CastOff saved.
    return ReportPrinter::Working() ? ReportPrinter::TextHeight(measuringFont()) : 240;
}

void TextColumn::Measure()
{
    // Without a device walk never reads the scales, so the 1.0 values have no effect.
    zkhandler::guard(kClass, u"Measure", [&] { walk(nullptr, 1.0f, 1.0f); });
}

void TextColumn::Render(ui::Surface* Device, float xScale, float yScale)
{
    zkhandler::guard(kClass, u"Render", [&] {
        if (!Device) throw com::vbError(91);
        walk(Device, xScale, yScale);
    });
}

// Moves Top and CurrentLine even when only measuring; a caller that measures first must put both
// back before Render can draw the same lines.
void TextColumn::walk(ui::Surface* device, float xScale, float yScale)
{
    const int32_t h = lineHeight();
    if (device) {
        // The same lookup as in measuringFont, so the family drawn is the one the lines were
        // measured in.
        device->setFontName(ReportPrinter::FindFont(m_fontName, QStringLiteral("Arial")));
        // A preview draws at nine tenths of the scaled size.
        device->setFontSize(device->isPrinter() ? double(m_fontSize) : double(yScale) * m_fontSize * 0.9);
        device->setFontBold(m_fontBold);
    }
    int64_t top = int64_t(m_top) + m_spaceBefore;
    m_top = checked(top);
    // The test is strict: a line whose height and leading end exactly at Bottom does not fit. With
    // height 240, no leading, Top 0 and Bottom 720, two lines are taken and Top stops at 480.
    while (int64_t(m_top) + h + m_leading < m_bottom && m_currentLine <= m_lineCount) {
        if (device) {
            device->setCurrentX(double(xScale) * m_left);
            device->setCurrentY(double(yScale) * m_top);
            const QString& text = m_lines[m_currentLine];
            const QString& mask = m_masks[m_currentLine];
            if (!m_hasMask || mask.isEmpty()) {
                device->print(text, true);
            } else {
                int32_t i = 0;
                while (i < text.size()) {
                    // A run is a stretch of equal mask characters, regardless of case. CastOff
                    // cuts the mask to the length of its line, so mask[j] stays in range here.
                    int32_t j = i + 1;
                    while (j < text.size() && mask[j].toUpper() == mask[i].toUpper()) ++j;
                    device->setFontUnderline(mask[i] != QLatin1Char(' '));
                    device->print(text.mid(i, j - i), j >= text.size());
                    i = j;
                }
                if (text.isEmpty()) device->print(QString(), true);
            }
        }
        m_top = checked(int64_t(m_top) + h + m_leading);
        ++m_currentLine;
    }
    // The loop adds leading after each line, and the last one is taken back here. Top 0, space
    // before 100, height 240, leading 20, two lines and space after 50 give 100, 360, 620 and then
    // 650.
    m_top = checked(int64_t(m_top) + m_spaceAfter - m_leading);
}

// Width of count characters from start, as the difference of two running sums. The positions refer
// to the working text of the last CastOff, and start + count must not pass its end.
double TextColumn::measure(const QString& text, int32_t start, int32_t count)
{
    if (count <= 0) return 0;
    if (!m_printer) return 144.0 * count;
    (void)text;
    return m_prefix[size_t(start + count)] - m_prefix[size_t(start)];
}

void TextColumn::CastOff(int32_t Width, const QString& strText, const QString& strMask)
{
    zkhandler::guard(kClass, u"CastOff", [&] {
        // The working text: control characters dropped, a carriage return
        // as CR LF, a CR LF at the end; the mask alongside.
        const bool hasMask = !strMask.isEmpty();
        QString text, mask;
        text.reserve(strText.size() + 2);
        for (qsizetype i = 0; i < strText.size(); ++i) {
            const QChar c = strText[i];
            // A mask shorter than the text is filled up with spaces, which walk draws without
            // underline.
            const QChar m = hasMask ? (i < strMask.size() ? strMask[i] : QLatin1Char(' ')) : QChar();
            if (c == QLatin1Char('\r')) {
                text += QStringLiteral("\r\n");
                // The mask grows by as many characters as the text, so one position serves both.
                if (hasMask) mask += QString(2, m);
            } else if (c.unicode() >= 32) {
                // A line feed is dropped here, so CR LF in the input still makes a single break.
                text += c;
                if (hasMask) mask += m;
            }
        }
        // The closing CR LF lets the loop below find an end for the last paragraph too; an empty
        // text thus yields one empty line.
        text += QStringLiteral("\r\n");
        if (hasMask) mask += QStringLiteral("  ");
        m_hasMask = hasMask;

        // Saved once so that all lines of this cast are measured the same way.
        m_printer = ReportPrinter::Working();
        if (m_printer) {
            m_font = measuringFont();
            ReportPrinter::Advances(m_font, text, m_prefix);
        }

        m_lineCount = 0;
        m_lines = QStringList(9);
        m_masks = QStringList(9);
        m_currentLine = 1;
        // Positions are 0-based here.
        int32_t start = 0;
        int32_t parEnd = static_cast<int32_t>(text.indexOf(QStringLiteral("\r\n"), start));
        while (parEnd >= 0) {
            // The running average only sets where the search starts. The floor of 1 keeps the
            // divisor from being zero.
            const int32_t rounded = std::max<int32_t>(1, static_cast<int32_t>(std::nearbyint(m_averageCharWidth)));
            int32_t guess = Width / rounded;
            // The old lines are already cleared at this point, so a failed call leaves LineCount
            // at 0.
            if (guess < 0) throw com::vbError(5);
            if (parEnd - start < guess) guess = parEnd - start;
            const bool beginsParagraph =
                start >= 2 && text[start - 2] == QLatin1Char('\r') && text[start - 1] == QLatin1Char('\n');
            // Spaces left over from a wrap are skipped, but a paragraph keeps its own indent.
            // Lowering guess along with the remaining length keeps start + guess from passing
            // parEnd.
            if (m_lineCount != 0 && !beginsParagraph) {
                while (text[start] == QLatin1Char(' ') && start < parEnd) {
                    ++start;
                    if (guess > 0) --guess;
                }
            }
            double w = measure(text, start, guess);
            if (start < parEnd) {
                // Grow while the guess is narrower than the width, then
                // shrink while it is wider. Widths grow with the number of
                // characters, so both steps search by halves rather than
                // one character at a time: the line comes out the same, in
                // a few measurements.
                const int32_t remaining = parEnd - start;
                if (guess < remaining && w < Width) {
                    int32_t lo = guess, step = 1, hi = guess;
                    double wHi = w;
                    // The step doubles: from a guess of 10 it tries 11, 13, 17 and 25 characters.
                    while (true) {
                        hi = std::min(remaining, lo + step);
                        wHi = measure(text, start, hi);
                        if (wHi >= Width || hi == remaining) break;
                        lo = hi;
                        step *= 2;
                    }
                    // lo is narrower than the width; hi is not, or ends the
                    // paragraph.
                    if (wHi >= Width) {
                        while (hi - lo > 1) {
                            const int32_t mid = lo + (hi - lo) / 2;
                            const double wMid = measure(text, start, mid);
                            if (wMid >= Width) {
                                hi = mid;
                                wHi = wMid;
                            } else {
                                lo = mid;
                            }
                        }
                    }
                    guess = hi;
                    w = wHi;
                }
                if (w > Width) {
                    // The widest guess not wider than the width (0: none).
                    int32_t lo = 0, hi = guess;
                    double wLo = 0;
                    // With 144 twips a character, width 1728 and "the quick brown", hi starts at
                    // 15 and the halves try 7, 11, 13 and 12; 12 characters fill the width exactly
                    // and are kept.
                    while (hi - lo > 1) {
                        const int32_t mid = lo + (hi - lo) / 2;
                        const double wMid = measure(text, start, mid);
                        if (wMid > Width) {
                            hi = mid;
                        } else {
                            lo = mid;
                            wLo = wMid;
                        }
                    }
                    guess = lo;
                    w = wLo;
                }
                // Without this, a width too small for one character would leave start in place and
                // the loop would never end.
                if (guess == 0) guess = 1;
                if (guess > 5)
                    m_averageCharWidth = 0.1f * static_cast<float>(w / guess) + 0.9f * m_averageCharWidth;
                // If the next character is a delimiter, the word ends with the line and no cut is
                // needed. In "the quick br|own" it is not, so the line goes back to the space at
                // position 9 and guess becomes 10.
                if (guess > 1 && start + guess < parEnd && !m_wordDelimiters.contains(text[start + guess], Qt::CaseInsensitive)) {
                    // Cut after the last delimiter that is neither the
                    // line's first nor its second character.
                    for (int32_t q = start + guess - 1; q >= start + 2; --q) {
                        if (m_wordDelimiters.contains(text[q], Qt::CaseInsensitive)) {
                            guess = q - start + 1;
                            break;
                        }
                    }
                }
            }
            QString line = text.mid(start, guess);
            qsizetype end = line.size();
            while (end > 0 && line[end - 1] == QLatin1Char(' ')) --end;
            line.truncate(end);
            ++m_lineCount;
            if (m_lineCount >= m_lines.size()) {
                m_lines.resize(m_lines.size() + 8);
                m_masks.resize(m_masks.size() + 8);
            }
            m_lines[m_lineCount] = line;
            if (hasMask) m_masks[m_lineCount] = mask.mid(start, end);
            // Advances by the length before trimming, so trailing spaces are not seen again on the
            // next line.
            start += guess;
            if (start >= parEnd) {
                // Steps over the CR LF; after the last one indexOf finds nothing and the loop
                // ends.
                start = parEnd + 2;
                parEnd = static_cast<int32_t>(text.indexOf(QStringLiteral("\r\n"), start));
            }
        }
    });
}

KXLIB_CLASS(TextColumn, kCreatable)

}  // namespace kxlib
