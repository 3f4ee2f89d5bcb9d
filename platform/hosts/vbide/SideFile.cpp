#include "SideFile.h"

#include "PropertyTable.h"
#include "com/VbErrors.h"
#include "os/Ansi.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <map>

using namespace Qt::StringLiterals;

namespace vbide {

namespace {

struct Reference {
    int ordinal;      // the block
    QString group;    // "" for a line of the block itself
    QString key;
    int line;
    QByteArray token;
};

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

std::vector<Reference> referencesOf(const SourceFile& f)
{
    std::vector<Reference> out;
    const auto blocks = f.blocks();
    std::function<void(int, const SourceFile::Group&)> group = [&](int ordinal, const SourceFile::Group& g) {
        for (const auto& p : g.properties) {
            const QByteArray t = f.groupToken(g, p.key);
            if (isSideReference(t)) out.push_back({ordinal, g.name, p.key, p.line, t});
        }
        for (const auto& sub : g.groups) group(ordinal, sub);
    };
    for (size_t i = 0; i < blocks.size(); ++i) {
        for (const auto& p : blocks[i]->properties) {
            const QByteArray t = f.token(*blocks[i], p.key);
            if (isSideReference(t)) out.push_back({int(i), {}, p.key, p.line, t});
        }
        for (const auto& g : blocks[i]->groups) group(int(i), g);
    }
    std::sort(out.begin(), out.end(), [](const Reference& a, const Reference& b) { return a.line < b.line; });
    return out;
}

enum class Framing { List, ItemData, Text, Blob };

Framing framingOf(const SourceFile& f, const Reference& r)
{
    if (r.group.isEmpty() && r.key.compare(u"List"_s, Qt::CaseInsensitive) == 0) return Framing::List;
    if (r.group.isEmpty() && r.key.compare(u"ItemData"_s, Qt::CaseInsensitive) == 0) return Framing::ItemData;
    if (r.token.startsWith('$')) return Framing::Text;
    if (r.group.isEmpty()) {
        const PropInfo* info = PropertyTable::find(f.blocks()[size_t(r.ordinal)]->type, r.key);
        if (info && info->type == PropType::String) return Framing::Text;
    }
    return Framing::Blob;
}

uint32_t u32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<uint32_t>(b.constData() + at); }
uint16_t u16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<uint16_t>(b.constData() + at); }

// The length of the record at `offset`, or -1 when it does not fit.
qsizetype recordLength(const QByteArray& b, uint32_t offset, Framing framing)
{
    const qsizetype left = b.size() - qsizetype(offset);
    if (qsizetype(offset) >= b.size()) return -1;
    switch (framing) {
    case Framing::Text: {
        if (left < 4) return -1;
        const qsizetype n = u32(b, offset);
        return n <= left - 4 ? 4 + n : -1;
    }
    case Framing::ItemData: {
        if (left < 2) return -1;
        const qsizetype n = u16(b, offset);
        return n * 4 <= left - 2 ? 2 + n * 4 : -1;
    }
    case Framing::List: {
        if (left < 2) return -1;
        const qsizetype n = u16(b, offset);
        qsizetype at = 2;
        for (qsizetype i = 0; i < n; ++i) {
            if (left - at < 2) return -1;
            const qsizetype len = u16(b, offset + at);
            if (len > left - at - 2) return -1;
            at += 2 + len;
        }
        return at;
    }
    case Framing::Blob: {
        if (left < 12 || b.mid(offset, 4) != QByteArray("lt\0\0", 4)) return -1;
        const qsizetype n = u32(b, offset + 4);
        return n <= left - 12 ? 12 + n : -1;
    }
    }
    return -1;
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

QByteArray listRecord(const std::vector<QString>& items)
{
    QByteArray r;
    auto put16 = [&](uint16_t v) { r.append(char(v & 0xFF)).append(char(v >> 8)); };
    put16(uint16_t(items.size()));
    for (const QString& s : items) {
        const QByteArray bytes = os::unicodeToAnsi(s);
        put16(uint16_t(bytes.size()));
        r += bytes;
    }
    return r;
}

QByteArray dataRecord(const std::vector<int32_t>& data)
{
    QByteArray r(2 + qsizetype(data.size()) * 4, '\0');
    qToLittleEndian<uint16_t>(uint16_t(data.size()), r.data());
    for (size_t i = 0; i < data.size(); ++i) qToLittleEndian<int32_t>(data[i], r.data() + 2 + i * 4);
    return r;
}

QByteArray textRecord(const QString& text)
{
    const QByteArray bytes = os::unicodeToAnsi(text);
    QByteArray r(4, '\0');
    qToLittleEndian<uint32_t>(uint32_t(bytes.size()), r.data());
    return r + bytes;
}

QByteArray recordAt(const Component& c, const QByteArray& token, Framing framing)
{
    Parsed p;
    if (!parseReference(token, &p)) throw com::vbError(380);
    const qsizetype len = recordLength(c.sideBytes, p.offset, framing);
    if (len < 0) throw com::vbError(380);
    return c.sideBytes.mid(p.offset, len);
}

// The rebuild: `changes` maps (ordinal, key) of block lines to new records;
// a key without a reference yet gets a line naming the side file.
void rebuild(Component& c, const std::map<std::pair<int, QString>, QByteArray>& changes)
{
    SourceFile f = *c.source;
    QString sideName = c.sidePath.isEmpty() ? QFileInfo(c.path).completeBaseName() + u'.' + sideExtension(c.type)
                                            : QFileInfo(c.sidePath).fileName();
    for (const auto& [where, record] : changes) {
        const SourceFile::Block& b = *f.blocks()[size_t(where.first)];
        if (!isSideReference(f.token(b, where.second))) {
            const PropInfo* info = PropertyTable::find(b.type, where.second);
            const bool text = info && info->type == PropType::String;
            f.setToken(b, info ? info->name : where.second, (text ? "$" : "") + quoteString(sideName) + ":FFFFFFFF");
        }
    }
    QByteArray out;
    std::vector<std::pair<Reference, QByteArray>> moved;
    for (const Reference& r : referencesOf(f)) {
        Parsed p;
        parseReference(r.token, &p);
        const auto change = r.group.isEmpty() ? changes.find({r.ordinal, r.key.toLower()}) : changes.end();
        const QByteArray record = change != changes.end() ? change->second : recordAt(c, r.token, framingOf(f, r));
        const uint32_t at = uint32_t(out.size());
        out += record;
        if (at != p.offset) moved.emplace_back(r, offsetToken(p, at));
    }
    for (const auto& [r, token] : moved) {
        const SourceFile::Block& b = *f.blocks()[size_t(r.ordinal)];
        if (r.group.isEmpty()) {
            f.setToken(b, r.key, token);
        } else {
            for (const auto& g : b.groups)
                if (g.name == r.group) f.setGroupToken(g, r.key, token);
        }
    }
    *c.source = std::move(f);
    if (c.sidePath.isEmpty()) c.sidePath = QFileInfo(c.path).absolutePath() + u'/' + sideName;
    c.sideBytes = out;
}

}  // namespace

bool isSideReference(QByteArrayView token) { return parseReference(token, nullptr); }

void loadSideFile(Component& c)
{
    if (!c.source) return;
    const SourceFile& f = *c.source;
    const auto refs = referencesOf(f);
    if (refs.empty()) return;
    Parsed first;
    parseReference(refs.front().token, &first);
    const QString path = resolveReference(QFileInfo(c.path).absolutePath(), first.file);
    if (path.isEmpty()) throw LoadError{c.path, refs.front().line + 1, u"File not found: '%1'"_s.arg(first.file), 2};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw LoadError{c.path, refs.front().line + 1, u"File not found: '%1'"_s.arg(first.file), 2};
    c.sidePath = path;
    c.sideBytes = c.sideOriginal = file.readAll();
    for (const Reference& r : refs) {
        Parsed p;
        parseReference(r.token, &p);
        if (p.file.compare(first.file, Qt::CaseInsensitive) != 0)
            throw LoadError{c.path, r.line + 1, u"bad side file reference"_s, 13};
        if (recordLength(c.sideBytes, p.offset, framingOf(f, r)) < 0)
            throw LoadError{c.path, r.line + 1, u"bad offset"_s, 13};
    }
}

QString readSideString(const Component& c, const QByteArray& token)
{
    const QByteArray r = recordAt(c, token, Framing::Text);
    return os::ansiToUnicode(QByteArrayView(r).sliced(4));
}

SideLists readLists(const Component& c, const Target& t)
{
    SideLists out;
    const SourceFile& f = *c.source;
    const QByteArray list = f.token(t.block(), u"List"_s);
    if (isSideReference(list)) {
        const QByteArray r = recordAt(c, list, Framing::List);
        qsizetype at = 2;
        for (uint16_t i = 0, n = u16(r, 0); i < n; ++i) {
            const uint16_t len = u16(r, at);
            out.items.push_back(os::ansiToUnicode(QByteArrayView(r).sliced(at + 2, len)));
            at += 2 + len;
        }
    }
    const QByteArray data = f.token(t.block(), u"ItemData"_s);
    if (isSideReference(data)) {
        const QByteArray r = recordAt(c, data, Framing::ItemData);
        for (uint16_t i = 0, n = u16(r, 0); i < n; ++i) out.data.push_back(qFromLittleEndian<int32_t>(r.constData() + 2 + i * 4));
    }
    out.data.resize(out.items.size(), 0);
    return out;
}

void writeLists(Component& c, const Target& t, const SideLists& lists)
{
    if (lists.items.size() > 32767) throw com::vbError(380);
    std::map<std::pair<int, QString>, QByteArray> changes;
    changes[{t.ordinal, u"list"_s}] = listRecord(lists.items);
    changes[{t.ordinal, u"itemdata"_s}] = dataRecord(lists.data);
    rebuild(c, changes);
}

void writeSideString(Component& c, const Target& t, const QString& key, const QString& text)
{
    std::map<std::pair<int, QString>, QByteArray> changes;
    changes[{t.ordinal, key.toLower()}] = textRecord(text);
    rebuild(c, changes);
}

}  // namespace vbide
