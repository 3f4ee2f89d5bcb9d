#include "SideFile.h"

#include "FilePairWriter.h"
#include "PropertyTable.h"
#include "com/VbErrors.h"
#include "os/Ansi.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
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

enum class Framing { List, ItemData, ShortText, Counted };

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

Framing framingOf(const QString& type, const QString& key)
{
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
        if (left < 2) return -1;
        const qsizetype n = u16(b, offset);
        return n * 4 <= left - 2 ? 2 + n * 4 : -1;
    }
    case Framing::List: {
        if (left < 4) return -1;
        const qsizetype n = u16(b, offset);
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
    case Framing::ItemData: return 2;
    case Framing::List: return 4;
    }
    return 0;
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

QByteArray dataRecord(const std::vector<int32_t>& data)
{
    QByteArray r(2 + qsizetype(data.size()) * 4, '\0');
    qToLittleEndian<uint16_t>(uint16_t(data.size()), r.data());
    for (size_t i = 0; i < data.size(); ++i) qToLittleEndian<int32_t>(data[i], r.data() + 2 + i * 4);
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

// The record of (t, key) as it is now, with its layout; 380 when the line
// holds no reference that fits.
QByteArray currentRecord(const Component& c, const Target& t, const QString& key, Framing* framing)
{
    const QByteArray token = c.source->token(t.block(), key);
    Parsed p;
    if (!parseReference(token, &p)) throw com::vbError(380);
    *framing = framingOf(t.type(), key);
    const qsizetype len = recordLength(c.sideBytes, p.offset, *framing);
    if (len < 0) throw com::vbError(380);
    return c.sideBytes.mid(p.offset, len);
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
    for (const Reference& r : referencesOf(before)) {
        const qsizetype len = recordLength(c.sideBytes, r.target.offset, framingOf(before, r));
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
    for (const Piece& p : pieces) {
        const uint32_t at = uint32_t(out.size());
        if (p.record && p.refs.empty()) continue;
        out += p.bytes;
        for (size_t i : p.refs)
            if (refs[i].target.offset != at) tokens.emplace_back(refs[i].line, offsetToken(refs[i].target, at));
    }
    f.setLineTokens(tokens);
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
    const QString path = resolveReference(folder, first.file);
    if (path.isEmpty()) throw LoadError{c.path, refs.front().line + 1, u"File not found: '%1'"_s.arg(first.file), 2};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw LoadError{c.path, refs.front().line + 1, u"File not found: '%1'"_s.arg(first.file), 2};
    c.sidePath = path;
    c.sideBytes = c.sideOriginal = file.readAll();
    for (const Reference& r : refs) {
        if (r.target.file.compare(first.file, Qt::CaseInsensitive) != 0)
            throw LoadError{c.path, r.line + 1, u"bad side file reference"_s, 13};
        if (recordLength(c.sideBytes, r.target.offset, framingOf(f, r)) < 0)
            throw LoadError{c.path, r.line + 1, u"bad offset"_s, 13};
    }
}

QByteArray sideRecordAt(const QByteArray& bytes, const QString& type, const QString& key, QByteArrayView token,
                        QByteArray* data)
{
    Parsed p;
    if (!parseReference(token, &p)) return {};
    const Framing framing = framingOf(type, key);
    const qsizetype len = recordLength(bytes, p.offset, framing);
    if (len < 0) return {};
    const QByteArray record = bytes.mid(p.offset, len);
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
        qsizetype at = 4;
        for (uint16_t i = 0, n = u16(r, 0); i < n; ++i) {
            const uint16_t len = u16(r, at);
            out.items.push_back(os::ansiToUnicode(QByteArrayView(r).sliced(at + 2, len)));
            at += 2 + len;
        }
    }
    if (isSideReference(f.token(t.block(), u"ItemData"_s))) {
        Framing framing;
        const QByteArray r = currentRecord(c, t, u"ItemData"_s, &framing);
        for (uint16_t i = 0, n = u16(r, 0); i < n; ++i) out.data.push_back(qFromLittleEndian<int32_t>(r.constData() + 2 + i * 4));
    }
    out.data.resize(out.items.size(), 0);
    return out;
}

void writeLists(Component& c, const Target& t, const SideLists& lists)
{
    if (lists.items.size() > 32767) throw com::vbError(380);
    std::map<std::pair<int, QString>, std::pair<QByteArray, bool>> changes;
    changes[{t.ordinal, u"list"_s}] = {listRecord(lists.items), false};
    // ItemData is written once it is there or an item has a value.
    const bool data = isSideReference(c.source->token(t.block(), u"ItemData"_s))
        || std::any_of(lists.data.begin(), lists.data.end(), [](int32_t v) { return v != 0; });
    if (data) changes[{t.ordinal, u"itemdata"_s}] = {dataRecord(lists.data), false};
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
