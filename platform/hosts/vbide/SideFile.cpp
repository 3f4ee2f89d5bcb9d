#include "SideFile.h"

#include "FilePairWriter.h"
#include "PropertyTable.h"
#include "com/VbErrors.h"
#include "os/Ansi.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace vbide {

namespace {

struct Parsed {
    bool dollar = false;
    QString file;
    uint32_t offset = 0;
};

bool parseReference(QByteArrayView token, Parsed* out)
{
    QByteArrayView t = token;
    Parsed p;
    if (t.startsWith('$')) {
        p.dollar = true;
        t = t.sliced(1);
    }
    const qsizetype colon = t.lastIndexOf(QByteArrayView("\":"));
    if (!t.startsWith('"') || colon < 1) return false;
    bool ok = false;
    p.file = unquoteString(t.first(colon + 1), &ok);
    const QByteArrayView hex = t.sliced(colon + 2);
    if (!ok || hex.isEmpty() || hex.size() > 8) return false;
    p.offset = hex.toByteArray().toUInt(&ok, 16);
    if (!ok) return false;
    if (out) *out = p;
    return true;
}

// One line that references the side file: a line of a block, or of a
// BeginProperty group at any depth under it.
struct Reference {
    int ordinal;   // the block
    bool inGroup;  // a line of a group
    QString key;
    int line;
    Parsed target;
};

std::vector<Reference> referencesOf(const SourceFile& f)
{
    std::vector<Reference> out;
    const auto blocks = f.blocks();
    auto add = [&](int ordinal, bool inGroup, const SourceFile::Property& p, const QByteArray& token) {
        Parsed parsed;
        if (parseReference(token, &parsed)) out.push_back({ordinal, inGroup, p.key, p.line, parsed});
    };
    std::function<void(int, const SourceFile::Group&)> group = [&](int ordinal, const SourceFile::Group& g) {
        for (const auto& p : g.properties) add(ordinal, true, p, f.groupToken(g, p.key));
        for (const auto& sub : g.groups) group(ordinal, sub);
    };
    for (size_t i = 0; i < blocks.size(); ++i) {
        for (const auto& p : blocks[i]->properties) add(int(i), false, p, f.token(*blocks[i], p.key));
        for (const auto& g : blocks[i]->groups) group(int(i), g);
    }
    std::sort(out.begin(), out.end(), [](const Reference& a, const Reference& b) { return a.line < b.line; });
    return out;
}

enum class Framing { List, ItemData, ShortText, Counted, Opaque };

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

Framing framingOf(const QString& type, const QString& key)
{
    // Records the search never reads, in layouts of their own: a data-bound
    // user control's blob ("LB\r\0", then [u32 length] and its bytes) and
    // its bindings ("C6 FA 01 00", [u32 n], names and a framed blob).
    if (same(key, u"OleObjectBlob"_s) || same(key, u"Bindings"_s)) return Framing::Opaque;
    const PropInfo* info = PropertyTable::find(type, key);
    if (info && info->type == PropType::List) return same(key, u"ItemData"_s) ? Framing::ItemData : Framing::List;
    if (same(key, u"Text"_s) && (same(type, u"VB.TextBox"_s) || same(type, u"VB.ComboBox"_s))) return Framing::ShortText;
    return Framing::Counted;
}

Framing framingOf(const SourceFile& f, const Reference& r)
{
    if (r.inGroup) return Framing::Counted;
    return framingOf(f.blocks()[size_t(r.ordinal)]->type, r.key);
}

uint32_t u32(QByteArrayView b, qsizetype at) { return qFromLittleEndian<uint32_t>(b.data() + at); }
uint16_t u16(QByteArrayView b, qsizetype at) { return qFromLittleEndian<uint16_t>(b.data() + at); }

// An ItemData record as VB writes it: [u16 count][u16 word], then per item
// [u16 length][the value as decimal text] ("03 00 03 00 01 00 30 01 00 30
// 01 00 30" for 0, 0, 0); an empty list the count alone. Its values in
// *values and its second word in *word; its length, or -1 when the bytes
// are no such record (a value that is no 32-bit decimal number included).
qsizetype parseItemData(QByteArrayView b, std::vector<int32_t>* values = nullptr, uint16_t* word = nullptr)
{
    if (b.size() < 2) return -1;
    const qsizetype n = u16(b, 0);
    if (n == 0) return 2;
    if (b.size() < 4) return -1;
    if (word) *word = u16(b, 2);
    qsizetype at = 4;
    for (qsizetype i = 0; i < n; ++i) {
        if (b.size() - at < 2) return -1;
        const qsizetype len = u16(b, at);
        if (len < 1 || len > 11 || len > b.size() - at - 2) return -1;
        const QByteArrayView digits = b.sliced(at + 2, len);
        for (qsizetype k = 0; k < len; ++k)
            if (!(std::isdigit(uchar(digits[k])) || (k == 0 && digits[k] == '-' && len > 1))) return -1;
        bool ok = false;
        const int32_t v = digits.toByteArray().toInt(&ok);
        if (!ok) return -1;
        if (values) values->push_back(v);
        at += 2 + len;
    }
    return at;
}

// The length of the record at `offset`, or -1 when it does not fit.
qsizetype recordLength(QByteArrayView b, uint32_t offset, Framing framing)
{
    if (qsizetype(offset) >= b.size()) return -1;
    const qsizetype left = b.size() - qsizetype(offset);
    switch (framing) {
    case Framing::Counted: {
        if (left < 4) return -1;
        const qsizetype n = u32(b, offset);
        return n <= left - 4 ? 4 + n : -1;
    }
    case Framing::ShortText: {
        const qsizetype n = uint8_t(b[offset]);
        if (n < 0xFF) return n <= left - 1 ? 1 + n : -1;
        if (left < 3) return -1;
        const qsizetype m = u16(b, offset + 1);
        return m <= left - 3 ? 3 + m : -1;
    }
    case Framing::ItemData: {
        const qsizetype n = parseItemData(b.sliced(offset));
        return n > 0 ? n : -1;
    }
    case Framing::Opaque: return -1;  // its extent comes from its neighbours
    case Framing::List: {
        if (left < 2) return -1;
        const qsizetype n = u16(b, offset);
        if (n == 0) return 2;  // an empty list: the count alone
        if (left < 4) return -1;
        qsizetype at = 4;
        for (qsizetype i = 0; i < n; ++i) {
            if (left - at < 2) return -1;
            const qsizetype len = u16(b, offset + at);
            if (len > left - at - 2) return -1;
            at += 2 + len;
        }
        return at;
    }
    }
    return -1;
}

// Where the data of a record starts.
qsizetype prefixOf(QByteArrayView record, Framing framing)
{
    switch (framing) {
    case Framing::Counted: return 4;
    case Framing::ShortText: return uint8_t(record[0]) == 0xFF ? 3 : 1;
    case Framing::ItemData: return record.size() == 2 ? 2 : 4;
    case Framing::List: return record.size() == 2 ? 2 : 4;
    case Framing::Opaque: return 0;
    }
    return 0;
}

// The extent of every reference's record (in the order of referencesOf):
// the layout its property gives it; a record of no known layout, or one
// its layout does not fit, reaches from its offset to the next referenced
// offset or the end of the file, and is kept as it is. -1 for an offset
// outside the file.
struct Extent {
    qsizetype length = -1;
    Framing framing = Framing::Counted;
};

std::vector<Extent> extentsOf(const SourceFile& f, const std::vector<Reference>& refs, QByteArrayView side)
{
    std::vector<uint32_t> offsets;
    for (const Reference& r : refs) offsets.push_back(r.target.offset);
    std::sort(offsets.begin(), offsets.end());
    std::vector<Extent> out;
    for (const Reference& r : refs) {
        Extent e;
        if (qsizetype(r.target.offset) >= side.size()) {
            out.push_back(e);
            continue;
        }
        e.framing = framingOf(f, r);
        e.length = recordLength(side, r.target.offset, e.framing);
        if (e.length < 0) {
            const auto next = std::upper_bound(offsets.begin(), offsets.end(), r.target.offset);
            e.length = (next == offsets.end() ? side.size() : qsizetype(*next)) - qsizetype(r.target.offset);
            e.framing = Framing::Opaque;
        }
        out.push_back(e);
    }
    return out;
}

QString sideExtension(ComponentType type)
{
    switch (type) {
    case vbext_ct_VBForm:
    case vbext_ct_VBMDIForm: return u"frx"_s;
    case vbext_ct_UserControl: return u"ctx"_s;
    case vbext_ct_PropPage: return u"pgx"_s;
    case vbext_ct_DocObject: return u"dox"_s;
    case vbext_ct_ActiveXDesigner: return u"dsx"_s;
    default: return {};
    }
}

QByteArray offsetToken(const Parsed& p, uint32_t offset)
{
    return (p.dollar ? "$" : "") + quoteString(p.file) + ':' + QByteArray::number(offset, 16).toUpper().rightJustified(4, '0');
}

void put16(QByteArray& r, uint16_t v) { r.append(char(v & 0xFF)).append(char(v >> 8)); }

QByteArray listRecord(const std::vector<QString>& items)
{
    if (items.empty()) return QByteArray(2, '\0');  // the count alone, as VB writes it
    QByteArray body;
    uint16_t longest = 0;
    for (const QString& s : items) {
        const QByteArray bytes = os::unicodeToAnsi(s);
        if (bytes.size() > 0xFFFF) throw com::vbError(380);
        longest = std::max(longest, uint16_t(bytes.size()));
        put16(body, uint16_t(bytes.size()));
        body += bytes;
    }
    QByteArray r;
    put16(r, uint16_t(items.size()));
    put16(r, longest);
    return r + body;
}

// An ItemData record in VB's layout (parseItemData); `word` is the second
// word, kept from the record it replaces (the count for a new one).
QByteArray dataRecord(const std::vector<int32_t>& data, uint16_t word)
{
    QByteArray r;
    put16(r, uint16_t(data.size()));
    if (data.empty()) return r;
    put16(r, word);
    for (int32_t v : data) {
        const QByteArray digits = QByteArray::number(v);
        put16(r, uint16_t(digits.size()));
        r += digits;
    }
    return r;
}

QByteArray textRecord(const QString& text, Framing framing)
{
    const QByteArray bytes = os::unicodeToAnsi(text);
    QByteArray r;
    if (framing == Framing::ShortText) {
        if (bytes.size() > 0xFFFF) throw com::vbError(380);
        if (bytes.size() < 0xFF) {
            r.append(char(bytes.size()));
        } else {
            r.append(char(0xFF));
            put16(r, uint16_t(bytes.size()));
        }
    } else {
        r.resize(4);
        qToLittleEndian<uint32_t>(uint32_t(bytes.size()), r.data());
    }
    return r + bytes;
}

// The record that the line of (ordinal, key) of `f` references in `side`,
// with its layout; empty when the line holds no reference or its offset
// lies outside.
QByteArray recordOf(const SourceFile& f, QByteArrayView side, int ordinal, const QString& key, Framing* framing)
{
    const auto refs = referencesOf(f);
    const auto extents = extentsOf(f, refs, side);
    for (size_t i = 0; i < refs.size(); ++i) {
        if (refs[i].inGroup || refs[i].ordinal != ordinal || !same(refs[i].key, key)) continue;
        if (extents[i].length < 0) return {};
        *framing = extents[i].framing;
        return side.sliced(refs[i].target.offset, extents[i].length).toByteArray();
    }
    return {};
}

// The record of (t, key) as it is now, with its layout; 380 when the line
// holds no reference that fits.
QByteArray currentRecord(const Component& c, const Target& t, const QString& key, Framing* framing)
{
    if (!parseReference(c.source->token(t.block(), key), nullptr)) throw com::vbError(380);
    const QByteArray r = recordOf(*c.source, c.sideBytes, t.ordinal, key, framing);
    if (r.isEmpty()) throw com::vbError(380);
    return r;
}

// A piece of the rebuilt side file: a record (with the lines referencing
// it) or bytes between records, kept as they were.
struct Piece {
    QByteArray bytes;
    std::vector<size_t> refs;  // indices into the new references
    bool record = false;
};

// The rebuild: `changes` maps (ordinal, lower-case key) of block lines to
// their new records; `dollar` says how a key without a reference yet is
// referenced. `edit` changes the copy of the source first (plain tokens
// for lines that leave the side file).
void rebuild(Component& c, const std::map<std::pair<int, QString>, std::pair<QByteArray, bool>>& changes,
             const std::function<void(SourceFile&)>& edit = {})
{
    const SourceFile& before = *c.source;
    // The records as they lie now, by offset.
    std::map<uint32_t, qsizetype> records;
    const auto beforeRefs = referencesOf(before);
    const auto extents = extentsOf(before, beforeRefs, c.sideBytes);
    for (size_t i = 0; i < beforeRefs.size(); ++i) {
        const Reference& r = beforeRefs[i];
        const qsizetype len = extents[i].length;
        if (len < 0) throw com::vbError(380);
        auto [it, added] = records.emplace(r.target.offset, len);
        if (!added && it->second != len) throw com::vbError(380);
    }
    std::vector<Piece> pieces;
    std::map<uint32_t, size_t> pieceAt;
    qsizetype pos = 0;
    for (const auto& [offset, len] : records) {
        if (qsizetype(offset) < pos) throw com::vbError(380);  // overlapping records
        if (qsizetype(offset) > pos) pieces.push_back({c.sideBytes.mid(pos, offset - pos), {}, false});
        pieceAt[offset] = pieces.size();
        pieces.push_back({c.sideBytes.mid(offset, len), {}, true});
        pos = offset + len;
    }
    if (pos < c.sideBytes.size()) pieces.push_back({c.sideBytes.mid(pos), {}, false});

    SourceFile f = before;
    if (edit) edit(f);
    const QString sideName = c.sidePath.isEmpty() ? QFileInfo(c.path).completeBaseName() + u'.' + sideExtension(c.type)
                                                  : QFileInfo(c.sidePath).fileName();
    for (const auto& [where, change] : changes) {
        const SourceFile::Block& b = *f.blocks()[size_t(where.first)];
        if (!isSideReference(f.token(b, where.second))) {
            const PropInfo* info = PropertyTable::find(b.type, where.second);
            f.setToken(b, info ? info->name : where.second, (change.second ? "$" : "") + quoteString(sideName) + ":FFFFFFFF");
        }
    }
    const std::vector<Reference> refs = referencesOf(f);
    // Each reference to its piece: unchanged ones to the record they had,
    // changed ones to a new record in place of the old one.
    std::vector<size_t> newPieces;  // references that still need a place
    std::vector<std::optional<size_t>> placed(refs.size());
    std::vector<const QByteArray*> changed(refs.size(), nullptr);
    for (size_t i = 0; i < refs.size(); ++i) {
        const Reference& r = refs[i];
        const auto ch = r.inGroup ? changes.end() : changes.find({r.ordinal, r.key.toLower()});
        if (ch != changes.end()) changed[i] = &ch->second.first;
        const auto old = pieceAt.find(r.target.offset);
        if (old == pieceAt.end()) {
            if (!changed[i]) throw com::vbError(380);
            newPieces.push_back(i);
            continue;
        }
        placed[i] = old->second;
    }
    // Changed records: in place when the old record is theirs alone.
    for (size_t i = 0; i < refs.size(); ++i) {
        if (!changed[i] || !placed[i]) continue;
        const size_t at = *placed[i];
        bool shared = false;
        for (size_t j = 0; j < refs.size(); ++j)
            if (j != i && placed[j] == at && !changed[j]) shared = true;
        if (shared) {
            placed[i].reset();
            newPieces.push_back(i);
        }
    }
    for (size_t i = 0; i < refs.size(); ++i) {
        if (!placed[i]) continue;
        Piece& p = pieces[*placed[i]];
        if (changed[i]) p.bytes = *changed[i];
        p.refs.push_back(i);
    }
    for (Piece& p : pieces)
        if (p.record && p.refs.empty()) p.bytes.clear();  // no line references it any more
    // New records: before the record of the next reference in line order.
    std::sort(newPieces.begin(), newPieces.end(), std::greater<>());
    for (size_t i : newPieces) {
        size_t at = pieces.size();
        for (size_t j = i + 1; j < refs.size(); ++j) {
            if (placed[j]) {
                at = *placed[j];
                break;
            }
        }
        pieces.insert(pieces.begin() + qsizetype(at), Piece{*changed[i], {i}, true});
        for (auto& pl : placed)
            if (pl && *pl >= at) ++*pl;
        placed[i] = at;
    }
    QByteArray out;
    std::vector<std::pair<int, QByteArray>> tokens;
    std::vector<qsizetype> lengths(refs.size(), -1);  // each reference's record as placed
    for (const Piece& p : pieces) {
        const uint32_t at = uint32_t(out.size());
        if (p.record && p.refs.empty()) continue;
        out += p.bytes;
        for (size_t i : p.refs) {
            lengths[i] = p.bytes.size();
            if (refs[i].target.offset != at) tokens.emplace_back(refs[i].line, offsetToken(refs[i].target, at));
        }
    }
    f.setLineTokens(tokens);
    // Every record reads in its new place as the bytes placed there, an
    // unchanged one with the layout it had: a record kept as opaque bytes
    // (its layout claims more than the file held) could otherwise take in
    // a neighbour placed after it, and read as another value.
    std::map<uint32_t, Framing> framings;
    for (size_t i = 0; i < beforeRefs.size(); ++i) framings.emplace(beforeRefs[i].target.offset, extents[i].framing);
    const auto afterRefs = referencesOf(f);
    const auto afterExtents = extentsOf(f, afterRefs, out);
    if (afterRefs.size() != refs.size()) throw com::vbError(380);
    for (size_t i = 0; i < refs.size(); ++i) {
        if (afterExtents[i].length != lengths[i]) throw com::vbError(380);
        if (!changed[i] && afterExtents[i].framing != framings.at(refs[i].target.offset)) throw com::vbError(380);
    }
    *c.source = std::move(f);
    if (c.sidePath.isEmpty()) c.sidePath = QFileInfo(c.path).absolutePath() + u'/' + sideName;
    c.sideBytes = out;
}

}  // namespace

bool isSideReference(QByteArrayView token) { return parseReference(token, nullptr); }

bool isTextReference(QByteArrayView token) { return token.startsWith('$') && isSideReference(token); }

void loadSideFile(Component& c)
{
    if (!c.source) return;
    const SourceFile& f = *c.source;
    const auto refs = referencesOf(f);
    if (refs.empty()) return;
    const Parsed& first = refs.front().target;
    const QString folder = QFileInfo(c.path).absolutePath();
    // A save of the pair that was cut short is finished or undone first.
    FilePairWriter::recover(folder + u'/' + first.file);
    // "frmList.frm line 15: List = "frmList.frx":0002 <what is wrong>",
    // refusing this designer alone.
    const auto refuse = [&](const Reference& r, const QString& what) {
        const QString text = os::ansiToUnicode(f.lines()[size_t(r.line)].bytes).trimmed();
        const qsizetype eq = text.indexOf(u'=');
        const QString shown = r.key + u" = "_s + text.mid(eq + 1).trimmed();
        LoadError e{c.path, r.line + 1,
                    u"%1 line %2: %3 %4"_s.arg(QFileInfo(c.path).fileName()).arg(r.line + 1).arg(shown, what), 13};
        e.plain = true;
        throw e;
    };
    const QString path = resolveReference(folder, first.file);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        refuse(refs.front(), u"names %1, which is not there"_s.arg(first.file));
    c.sidePath = path;
    c.sideBytes = c.sideOriginal = file.readAll();
    const auto extents = extentsOf(f, refs, c.sideBytes);
    for (size_t i = 0; i < refs.size(); ++i) {
        const Reference& r = refs[i];
        if (r.target.file.compare(first.file, Qt::CaseInsensitive) != 0)
            refuse(r, u"names another side file than %1"_s.arg(first.file));
        if (extents[i].length < 0)
            refuse(r, u"lies outside %1 (%2 bytes)"_s.arg(QFileInfo(path).fileName()).arg(c.sideBytes.size()));
    }
}

QByteArray sideRecordAt(const SourceFile& f, const QByteArray& bytes, int ordinal, const QString& key, QByteArray* data)
{
    Framing framing = Framing::Counted;
    const QByteArray record = recordOf(f, bytes, ordinal, key, &framing);
    if (record.isEmpty()) return {};
    if (data) *data = record.mid(prefixOf(record, framing));
    return record;
}

QByteArray readSideData(const Component& c, const Target& t, const QString& key)
{
    Framing framing;
    const QByteArray r = currentRecord(c, t, key, &framing);
    return r.mid(prefixOf(r, framing));
}

QString readSideString(const Component& c, const Target& t, const QString& key)
{
    return os::ansiToUnicode(readSideData(c, t, key));
}

SideLists readLists(const Component& c, const Target& t)
{
    SideLists out;
    const SourceFile& f = *c.source;
    if (isSideReference(f.token(t.block(), u"List"_s))) {
        Framing framing;
        const QByteArray r = currentRecord(c, t, u"List"_s, &framing);
        // A record kept as opaque bytes may be shorter than the counts it
        // starts with claim: every count and length is checked against it,
        // and a record that is no list is an invalid property value.
        if (r.size() < 2) throw com::vbError(380);
        const uint16_t n = u16(r, 0);
        if (n > 0 && r.size() < 4) throw com::vbError(380);
        qsizetype at = 4;
        for (uint16_t i = 0; i < n; ++i) {
            if (at + 2 > r.size()) throw com::vbError(380);
            const uint16_t len = u16(r, at);
            if (at + 2 + len > r.size()) throw com::vbError(380);
            out.items.push_back(os::ansiToUnicode(QByteArrayView(r).sliced(at + 2, len)));
            at += 2 + len;
        }
    }
    if (isSideReference(f.token(t.block(), u"ItemData"_s))) {
        // A record the reader does not understand (of a layout of its own,
        // or another count than the list's) reads as 0 for every item and
        // is kept as it is.
        Framing framing;
        const QByteArray r = currentRecord(c, t, u"ItemData"_s, &framing);
        std::vector<int32_t> values;
        out.hasData = true;
        out.dataUnderstood = framing == Framing::ItemData && parseItemData(r, &values, &out.dataWord) == r.size()
                             && values.size() == out.items.size();
        if (out.dataUnderstood) out.data = std::move(values);
    }
    out.data.resize(out.items.size(), 0);
    return out;
}

void writeLists(Component& c, const Target& t, const SideLists& lists)
{
    if (lists.items.size() > 32767) throw com::vbError(380);
    const SideLists before = readLists(c, t);
    std::map<std::pair<int, QString>, std::pair<QByteArray, bool>> changes;
    if (lists.items != before.items) changes[{t.ordinal, u"list"_s}] = {listRecord(lists.items), false};
    // ItemData is written once it is there or an item has a value; a record
    // whose values are unchanged keeps its bytes, and one the reader does
    // not understand cannot follow a change of the number of items or of a
    // value (380).
    if (before.hasData && !before.dataUnderstood) {
        if (lists.items.size() != before.items.size() || lists.data != before.data) throw com::vbError(380);
    } else if (before.hasData ? lists.data != before.data
                              : std::any_of(lists.data.begin(), lists.data.end(), [](int32_t v) { return v != 0; })) {
        // The second word is the count in every record VB was seen to
        // write; one read otherwise stays while the count does.
        const bool kept = before.hasData && lists.data.size() == before.data.size();
        changes[{t.ordinal, u"itemdata"_s}] = {dataRecord(lists.data, kept ? before.dataWord : uint16_t(lists.data.size())), false};
    }
    if (changes.empty()) return;
    rebuild(c, changes);
}

void writeSideString(Component& c, const Target& t, const QString& key, const QString& text)
{
    const Framing framing = framingOf(t.type(), key);
    writeSideRecord(c, t, key, textRecord(text, framing), framing == Framing::Counted);
}

void writeSideRecord(Component& c, const Target& t, const QString& key, const QByteArray& record, bool dollar)
{
    std::map<std::pair<int, QString>, std::pair<QByteArray, bool>> changes;
    changes[{t.ordinal, key.toLower()}] = {record, dollar};
    rebuild(c, changes);
}

void setPlainToken(Component& c, const Target& t, const QString& key, const QByteArray& token)
{
    if (!isSideReference(c.source->token(t.block(), key))) {
        c.source->setToken(t.block(), key, token);
        return;
    }
    const int ordinal = t.ordinal;
    rebuild(c, {}, [&](SourceFile& f) { f.setToken(*f.blocks()[size_t(ordinal)], key, token); });
}

}  // namespace vbide
