#pragma once
// One VB source file (.frm, .bas, .cls, .ctl, .pag, .dob, .dsr) held as
// its raw lines.
//
// Every line keeps its bytes and its terminator; the parse (the designer's
// Begin/End blocks with their properties and BeginProperty groups, the
// header attributes, the code) points at lines. What is not changed is
// written back from its bytes: an unchanged file saves as the same bytes.
// A change rewrites as little as possible: a property's value token (the
// indent and the "=" column stay, a trailing comment goes), a new property
// line at its place, a name on its Begin line and in "Attribute VB_Name".
//
// The code is the part after the header attributes. Attribute lines of a
// member ("Attribute Name.VB_UserMemId = 0") are hidden from it: they stay
// with their procedure and are written after its heading.
//
// Every line keeps the terminator it was read with (CR LF, LF or CR); a new
// line takes that of its neighbour, else the one most of the file's lines
// have.
//
// Names are read as the file holds them (isLoadableName); the stricter rule
// of renames is isVbIdentifier. The values of a custom control's own lines
// (a block type the property tables do not know) are not checked: they are
// kept as their text, whatever locale wrote them ("1620,284").
//
// Text is Windows-1252 (os/Ansi.h). Errors: a malformed file fails load()
// with a LoadError naming the file and line; a bad edit throws com::Error
// with the VB run-time error number (5 bad argument, 35 unknown procedure,
// 380 bad property value) and leaves the file unchanged. Not thread-safe:
// one file belongs to one host instance.

#include <common/CodeText.h>
#include "com/Variant.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace vbide {

// Why a file could not be loaded: "<file>(<line>): <reason>".
struct LoadError {
    QString file;
    int line = 0;  // 1-based; 0 for the file as a whole
    QString reason;
    int exitCode = 13;  // what the IDE exits with (2 for a missing file)
    bool plain = false;  // the reason names file and line itself
    QString text() const;
};

// The shared line model (platform/hosts/common).
using hostcode::CodeText;
using hostcode::ProcKind;
using hostcode::ProcKindGet;
using hostcode::ProcKindLet;
using hostcode::ProcKindProc;
using hostcode::ProcKindSet;
using hostcode::RawLine;

class SourceFile {
public:
    // One "Key = Value" line of a block or group.
    struct Property {
        int line = 0;  // index into lines()
        QString key;
    };
    // A BeginProperty ... EndProperty group.
    struct Group {
        QString name;
        int begin = 0, end = 0;
        std::vector<Property> properties;
        std::vector<Group> groups;
    };
    // A Begin ... End block: the designer (root) or a control.
    struct Block {
        QString type;  // "VB.Form", "VB.TextBox", a class id ...; "" for a class's BEGIN block
        QString name;
        int begin = 0, end = 0;
        std::vector<Property> properties;
        std::vector<Group> groups;
        std::vector<Block> children;
    };

    // Reads and parses a file; throws LoadError.
    static SourceFile load(const QString& path);
    // Parses bytes as if read from `path` (no file access), as the kind of
    // file that `kind` names ("frm", "bas" ...; empty: the path's
    // extension); throws LoadError.
    static SourceFile parse(const QString& path, const QByteArray& bytes, const QString& kind = {});

    const QString& path() const { return m_path; }
    QString name() const { return m_name; }  // VB_Name
    const std::optional<Block>& root() const { return m_root; }
    const std::vector<RawLine>& lines() const { return m_lines; }
    // The whole file as it would be written now.
    QByteArray bytes() const;
    bool isDirty() const { return m_dirty; }
    // What is in the file now: the content as it stands, not dirty.
    void markSaved()
    {
        m_original = bytes();
        m_dirty = false;
    }

    // All blocks in file order (the root first); made once per parse of
    // the header, valid until the next edit of it.
    const std::vector<const Block*>& blocks() const;
    // The control block named (name, index): index -1 for one without Index.
    const Block* findControl(const QString& name, int index) const;
    static int indexOf(const SourceFile& file, const Block& block);

    // A property's value as it is written ("" for an absent one), decoded:
    // strings unquoted, numbers as numbers; Empty when absent.
    com::Variant value(const Block& block, const QString& key) const;
    bool hasProperty(const Block& block, const QString& key) const;
    // Sets a property's value token to `token` (already encoded); an absent
    // property gets a line at its alphabetical place among the block's
    // properties and groups, with the siblings' indent, the name padded to
    // 16, "=" and 3 blanks; an empty token removes the line. An edit that
    // would leave the header malformed raises 380.
    void setToken(const Block& block, const QString& key, const QByteArray& token);
    // The same for a key of a BeginProperty group (a missing key goes last).
    void setGroupToken(const Group& group, const QString& key, const QByteArray& token);
    QByteArray groupToken(const Group& group, const QString& key) const;
    // Replaces the value tokens of property lines (block or group lines, by
    // index into lines()) in one edit.
    void setLineTokens(const std::vector<std::pair<int, QByteArray>>& tokens);
    // Inserts header lines (CR LF) before line `at`; the same checks.
    void insertHeaderLines(int at, const std::vector<QByteArray>& texts);
    // Where a new property `key` of `block` goes, and its indent.
    int insertionLine(const Block& block, const QString& key) const;
    QByteArray childIndent(const Block& block) const;
    // The raw value token of a property ("" when absent).
    QByteArray token(const Block& block, const QString& key) const;
    // The same with what follows it on the line (a comment: "3  'Windows
    // Default"), as setToken takes it to give back the whole line.
    QByteArray valueText(const Block& block, const QString& key) const;

    // Renames the root (Begin line and VB_Name).
    void renameComponent(const QString& newName);
    // Renames a control's Begin line.
    void renameControl(const Block& block, const QString& newName);

    // The code after the header.
    const CodeText& code() const { return m_code; }
    // Replaces lines [start, start+count) of the code (1-based) / inserts text
    // before `line`; validated first, all or nothing.
    void deleteCodeLines(int start, int count);
    void insertCodeLines(int line, const QString& text);

private:
    void parseHeader();  // m_lines holds the header; throws LoadError
    void adoptHeader(std::vector<RawLine> lines);
    void settle();
    QByteArray lineEndAt(int at) const;  // the terminator of a new header line at `at`

    QString m_path;
    QString m_kind;  // "frm", "bas", ...
    std::vector<RawLine> m_lines;  // header lines then code lines as they are now
    int m_codeStart = 0;
    QString m_name;
    std::optional<Block> m_root;
    CodeText m_code;
    QByteArray m_original;
    bool m_dirty = false;
    QByteArray m_eol = "\r\n";  // the terminator most of the file's lines have
    // blocks(), made on first use; a copy or move of the file starts
    // without it (it points into this object's tree).
    struct BlockList {
        std::vector<const Block*> all;
        bool made = false;
        BlockList() = default;
        BlockList(const BlockList&) {}
        BlockList& operator=(const BlockList&)
        {
            all.clear();
            made = false;
            return *this;
        }
    };
    mutable BlockList m_blocks;
};

// Encoding of values in property lines.
QByteArray quoteString(const QString& s);
QString unquoteString(QByteArrayView token, bool* ok);
QByteArray booleanToken(bool b);
QByteArray colourToken(uint32_t c);
QByteArray singleToken(float f);

// Refuses text that a VB file cannot hold: a character outside the code
// page raises `number` (380 for a property, 5 for code) with a description
// naming the character, before anything changes.
void requireAnsi(QStringView text, int number);

// A name a rename may give: an ASCII letter, then ASCII letters, digits or
// "_", 40 at most.
bool isVbIdentifier(const QString& s);
// A name a file may hold, as VB itself writes them: a letter, then letters,
// digits or "_", letters of the code page included (txt_intExercício),
// of any length (form names of up to 57 characters occur).
bool isLoadableName(const QString& s);

}  // namespace vbide
