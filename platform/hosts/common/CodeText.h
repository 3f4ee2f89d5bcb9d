#pragma once
// The code of a VB module as a code window shows it, over the raw lines of
// its file: the line model that the stand-in hosts with VBA or VB code
// share (the VB IDE's modules, Access's modules).
//
// Visible lines keep their bytes and terminators. Member attribute lines
// ("Attribute Name.VB_UserMemId = 0"), hidden in the code window, ride on
// the visible line before them; when a procedure's lines are deleted its
// attributes wait under its name and go back after its heading once a
// procedure of that name is inserted again, so that replacing a
// procedure's text keeps them. Lines inserted where lines were just deleted
// take their places: each inserted line gets the terminator and the hidden
// attributes of the deleted line at the same place (the last inserted line
// those of the last deleted one), so that a replaced text keeps every
// attribute where it stood (a declaration's "Attribute x.VB_VarHelpID = -1"
// included, and one after a comment below its procedure's heading) and
// every line its own terminator; lines that take back the place of a text
// that replaced them, with their own texts, get their own terminators back
// (a replacement undone leaves the bytes as they were); an attribute that followed its
// procedure's heading follows it to where the new lines put it. Other new lines get the
// terminator most of the module's lines have (the file's, when set, if
// none). Attributes still waiting when the file is written are dropped with
// their procedure.
//
// Procedures. A heading is a logical line (" _" continuations joined) of
// the form [Public|Private|Friend] [Static] Sub|Function|Property Get|Let|Set
// <name>; "Declare" statements are declarations. A procedure ends at the
// first "End Sub|Function|Property" after its heading (a heading before
// that belongs to it: a missing End swallows the next procedure), else at
// the module's end. The declarations end at the last line before the first
// heading that is neither blank nor a comment (all lines when there is no
// procedure). Each procedure's range starts after the previous range and
// the last runs to the end of the module.
//
// Line numbers are 1-based. Bad line numbers or counts raise VB error 5,
// an unknown procedure error 35; a failing call changes nothing. Not
// thread-safe.

#include <QByteArray>
#include <QString>
#include <map>
#include <vector>

namespace hostcode {

// One line of a file as it is: its bytes and its terminator.
struct RawLine {
    QByteArray bytes;  // without the terminator
    QByteArray eol;    // "\r\n", "\n", "\r" or "" (last line)
};

enum ProcKind : int32_t { ProcKindProc = 0, ProcKindLet = 1, ProcKindSet = 2, ProcKindGet = 3 };

class CodeText {
public:
    struct Procedure {
        QString name;
        ProcKind kind = ProcKindProc;
        int heading = 0;     // 0-based index of the heading's first line
        int headingEnd = 0;  // its last line
        int end = 0;         // the End line (or the module's last line)
        int rangeStart = 0;  // the first line of its range
        int rangeEnd = 0;    // the last line of its range
    };

    // A file's bytes as lines, each with its own terminator (CR LF, LF or CR;
    // the last line has none unless the file ends with one), and back.
    static std::vector<RawLine> split(const QByteArray& bytes);
    static QByteArray join(const std::vector<RawLine>& lines);

    // `lines` is the code part of a file, hidden attribute lines included.
    void load(const std::vector<RawLine>& lines);
    // The terminator of new lines when the module has none of its own to
    // follow (the rest of the file's); "\r\n" unless set.
    void setDefaultLineEnd(const QByteArray& eol) { m_defaultEol = eol; }
    // The terminator most lines of `lines` end with; `fallback` when none.
    static QByteArray dominantLineEnd(const std::vector<RawLine>& lines, const QByteArray& fallback);
    // The code part as it is written now.
    std::vector<RawLine> serialize() const;

    int countOfLines() const { return int(m_lines.size()); }
    int countOfDeclarationLines() const { return m_declarations; }
    const std::vector<Procedure>& procedures() const { return m_procs; }

    QString line(int index0) const;  // 0-based, unchecked
    QString lines(int start, int count) const;
    QString procOfLine(int line, ProcKind* kind) const;
    int procStartLine(const QString& name, ProcKind kind) const;
    int procCountLines(const QString& name, ProcKind kind) const;
    // The line of the heading itself (ProcBodyLine).
    int procBodyLine(const QString& name, ProcKind kind) const;

    void deleteLines(int start, int count);
    void insertLines(int line, const QString& text);

private:
    struct Line {
        QByteArray bytes;
        QByteArray eol;
        std::vector<RawLine> hidden;  // attribute lines written after this one
    };
    const Procedure& find(const QString& name, ProcKind kind) const;
    void analyse();
    void reattach();
    // Takes one waiting copy of `attribute` (same bytes and terminator) off
    // the attributes waiting for a heading of its name, now that it is
    // placed again; nothing when none waits.
    void stopWaiting(const RawLine& attribute);
    QByteArray newLineEnd() const;

    // The lines the last deleteLines took, until the next insert.
    struct Deleted {
        int start = 0;  // 1-based; 0 when none
        std::vector<Line> lines;
        // Per line: the lower-case name of the procedure whose heading
        // ended there, else empty.
        std::vector<QString> headingOf;
    };

    std::vector<Line> m_lines;
    // Attributes of deleted procedures, by lower-case name, waiting for their
    // heading to come back.
    std::map<QString, std::vector<RawLine>> m_waiting;
    std::vector<Procedure> m_procs;
    int m_declarations = 0;
    Deleted m_deleted;
    // The lines an insertion took the place of, while lines are taken out
    // and put in at that place only: when the texts put in there are those
    // lines' own again (a replacement taken back), each gets its own
    // terminator back, a lone CR included.
    Deleted m_replaced;
    QByteArray m_defaultEol = "\r\n";
};

}  // namespace hostcode
