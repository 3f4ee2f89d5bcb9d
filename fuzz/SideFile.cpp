// The side file of a VB designer (.frx, .ctx, .pgx, .dox, .dsx) as the VB
// IDE stand-in reads it with the source that references it. A pair either
// loads or is refused with a LoadError; every record a line of a loaded
// pair references reads (or raises 380, never crashes). A record written
// back unchanged gives the same side file and the same source, byte for
// byte; lists (List and ItemData) and texts ("$" records and Text)
// written back read as they were.
//
// Input: the designer's source (a form, user control, property page, user
// document or designer, tried as each kind that parses), a NUL, then the
// side file's bytes. The side file is stored under the name the source's
// first reference gives it. The first run's seeds are the pairs of the VB
// fixtures (KXFUZZ_VB_FIXTURES: their folders, separated by "|").

#include "FuzzSupport.h"

#include <vbide/Component.h>
#include <vbide/IdeState.h>
#include <vbide/SideFile.h>
#include <vbide/SourceFile.h>

#include <com/Error.h>
#include <com/VbErrors.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <map>
#include <optional>

namespace {

using namespace vbide;

struct Kind {
    const char* ext;
    ComponentType type;
};
constexpr Kind kKinds[] = {{"frm", vbext_ct_VBForm},
                           {"ctl", vbext_ct_UserControl},
                           {"pag", vbext_ct_PropPage},
                           {"dob", vbext_ct_DocObject},
                           {"dsr", vbext_ct_ActiveXDesigner}};

// A write may refuse what it cannot rebuild (overlapping records: 380);
// anything else it raises is a finding.
bool refused(const com::Error& e) { return e.number() == com::vbErrorHResult(380); }

std::optional<Component> load(const QString& path, const QByteArray& source, const Kind& kind)
{
    Component c;
    c.type = kind.type;
    c.path = path;
    try {
        c.source = SourceFile::parse(path, source, QLatin1StringView(kind.ext));
        loadSideFile(c);
    } catch (const LoadError&) {
        return std::nullopt;
    }
    c.loadedSide = c.sideBytes;
    return c;
}

struct Line {
    int ordinal;
    QString key;
    bool dollar;
    uint32_t offset;
};

// The offset a reference names ("frmList.frx":0002 names 2).
uint32_t offsetOf(const QByteArray& token)
{
    return token.mid(token.lastIndexOf("\":") + 2).toUInt(nullptr, 16);
}

// How many lines, at any depth, reference each offset: a record that two
// lines share is given its own copy when one of them is written.
std::map<uint32_t, int> sharing(const SourceFile& f)
{
    std::map<uint32_t, int> out;
    std::function<void(const SourceFile::Group&)> group = [&](const SourceFile::Group& g) {
        for (const auto& p : g.properties) {
            const QByteArray token = f.groupToken(g, p.key);
            if (isSideReference(token)) ++out[offsetOf(token)];
        }
        for (const auto& sub : g.groups) group(sub);
    };
    for (const auto* block : f.blocks()) {
        for (const auto& p : block->properties) {
            const QByteArray token = f.token(*block, p.key);
            if (isSideReference(token)) ++out[offsetOf(token)];
        }
        for (const auto& g : block->groups) group(g);
    }
    return out;
}

std::vector<Line> referencingLines(const SourceFile& f)
{
    std::vector<Line> out;
    const auto& blocks = f.blocks();
    for (size_t i = 0; i < blocks.size(); ++i)
        for (const auto& p : blocks[i]->properties) {
            const QByteArray token = f.token(*blocks[i], p.key);
            if (isSideReference(token)) out.push_back({int(i), p.key, isTextReference(token), offsetOf(token)});
        }
    return out;
}

void check(const QString& path, const QByteArray& source, const Kind& kind)
{
    const std::optional<Component> loaded = load(path, source, kind);
    if (!loaded) return;
    const QByteArray side = loaded->sideBytes;
    const std::map<uint32_t, int> shared = sharing(*loaded->source);
    for (const Line& line : referencingLines(*loaded->source)) {
        Component c = *loaded;
        const Target t{&c, line.ordinal};
        QByteArray data;
        try {
            data = readSideData(c, t, line.key);
        } catch (const com::Error& e) {
            kxfuzz::expect(refused(e), "reading a side record raised", e.description());
            continue;
        }
        (void)readSideString(c, t, line.key);

        // The whole record written back as it is (as a property set back to
        // its loaded value is) changes nothing. Lists are written as lists;
        // the check takes the other records that fit their layout (those
        // with a length prefix) that no other line shares.
        const bool list = line.key.compare(QStringLiteral("List"), Qt::CaseInsensitive) == 0 ||
                          line.key.compare(QStringLiteral("ItemData"), Qt::CaseInsensitive) == 0;
        QByteArray inner;
        const QByteArray record = sideRecordAt(*c.source, c.sideBytes, line.ordinal, line.key, &inner);
        if (!list && shared.at(line.offset) == 1 && !record.isEmpty() && inner.size() < record.size()) {
            try {
                writeSideRecord(c, t, line.key, record, line.dollar);
                kxfuzz::expect(c.sideBytes == side, "an unchanged record rebuilds another side file", line.key);
                kxfuzz::expect(c.source->bytes() == source, "an unchanged record rewrites the source", line.key);
            } catch (const com::Error& e) {
                kxfuzz::expect(refused(e), "writing an unchanged record raised", e.description());
            }
        }

        // A control's lists read back as they were written: the List and
        // ItemData records rebuilt from what readLists gave (a record that is
        // no list is refused with 380, never read past).
        if (list) {
            Component l = *loaded;
            const Target lt{&l, line.ordinal};
            try {
                const SideLists lists = readLists(l, lt);
                writeLists(l, lt, lists);
                const SideLists again = readLists(l, lt);
                kxfuzz::expect(again.items == lists.items, "written list items read back otherwise", line.key);
                kxfuzz::expect(again.data == lists.data, "written item data reads back otherwise", line.key);
            } catch (const com::Error& e) {
                kxfuzz::expect(refused(e), "a list round trip raised", e.description());
            }
        }

        // Texts read back as they were written: "$" records and the Text of
        // a text box or combo box, the texts the search reads and writes.
        if (!line.dollar && line.key.compare(QStringLiteral("Text"), Qt::CaseInsensitive) != 0) continue;
        Component w = *loaded;
        const Target wt{&w, line.ordinal};
        try {
            const QString text = readSideString(w, wt, line.key);
            writeSideString(w, wt, line.key, text);
            kxfuzz::expect(readSideString(w, wt, line.key) == text, "a written text reads back otherwise", line.key);
        } catch (const com::Error& e) {
            kxfuzz::expect(refused(e), "writing a side text back raised", e.description());
        }
    }
}

// Every source of the fixtures with its side file beside it, as one seed.
void writeFixtureSeeds()
{
    if (kxfuzz::seedFolder().isEmpty()) return;
    const std::pair<const char*, const char*> pairs[] = {
        {"frx", "frm"}, {"ctx", "ctl"}, {"pgx", "pag"}, {"dox", "dob"}, {"dsx", "dsr"}};
    int n = 0;
    for (const QString& folder : QStringLiteral(KXFUZZ_VB_FIXTURES).split(u'|', Qt::SkipEmptyParts)) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo sideInfo(it.next());
            for (const auto& [sideExt, sourceExt] : pairs) {
                if (sideInfo.suffix().compare(QLatin1StringView(sideExt), Qt::CaseInsensitive) != 0) continue;
                const QString source = sideInfo.path() + u'/' + sideInfo.completeBaseName() + u'.' +
                                       QLatin1StringView(sourceExt);
                if (!QFileInfo::exists(source)) continue;
                kxfuzz::writeSeed(QStringLiteral("pair%1").arg(++n),
                                  kxfuzz::readFile(source) + QByteArray(1, '\0') + kxfuzz::readFile(sideInfo.filePath()));
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    writeFixtureSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto f = kxfuzz::fields(data, size, 2);
    static const QRegularExpression reference(QStringLiteral(R"x("([A-Za-z0-9_ .-]{1,64})":[0-9A-Fa-f])x"));
    const auto m = reference.match(QString::fromLatin1(f[0]));
    if (!m.hasMatch() || m.captured(1).contains(QStringLiteral(".."))) return 0;
    const QString folder = kxfuzz::scratchFolder() + QStringLiteral("/pair");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile side(folder + u'/' + m.captured(1));
    if (!side.open(QIODevice::WriteOnly)) return 0;
    side.write(f[1]);
    side.close();
    for (const Kind& kind : kKinds)
        check(folder + QStringLiteral("/Item.") + QLatin1StringView(kind.ext), f[0], kind);
    return 0;
}
