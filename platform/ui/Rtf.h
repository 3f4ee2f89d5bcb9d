#pragma once
// A subset of the Rich Text Format, read into and written from a
// QTextDocument (built through QTextCursor, never through HTML).
//
// Reader: groups; \rtf1 \ansi; \fonttbl (\fN, family words ignored, the
// name up to ";"); \fN; \fsN (half-points); \colortbl (an empty entry is the
// default colour); \cfN; \b \i \ul with 0 and \ulnone; \par; \line; \tab;
// \page (adds nothing); \'hh (Windows-1252); \uN with \ucN; \\ \{ \}. Any
// other character is itself (tabs and characters above 127 too); CR and LF
// in the source are ignored. Other words are ignored; {\*...}, \pict,
// \object, \stylesheet and \info groups are skipped.
// Input is untrusted: the reader never loads anything, nests at most 256
// groups (deeper groups are skipped), keeps numbers within 32 bits and ends
// quietly on any input (an unbalanced "}" ends the document, truncated input
// ends where it stops).
//
// Writer: "{\rtf1\ansi\deff0" with the tables of the fonts and colours in
// use, the same control words, "\uN?" for characters above 127, "}".

#include "UiGlobal.h"

#include <QString>

class QTextCursor;
class QTextDocument;

namespace ui::rtf {

// Inserts the text of an RTF document or fragment at the cursor, with the
// document's own tables; the cursor ends after the inserted text.
KXUI_API void insert(QTextCursor& cursor, const QString& rtf);
// The whole document, or the cursor's selection, as RTF.
KXUI_API QString write(const QTextDocument& document);
KXUI_API QString writeSelection(const QTextCursor& cursor);

}  // namespace ui::rtf
