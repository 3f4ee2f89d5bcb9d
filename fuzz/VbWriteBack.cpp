// A procedure's text written back into its module by the VB driver (the
// Procedures entry of a component's code): an unchanged text changes no
// byte of the file; another text either is refused, leaving every byte as
// it was, or takes the procedure's place with every line outside the
// procedure, and every byte outside the procedure, as before.
//
// Input: one byte choosing the kind of file (a module, a class, a form),
// one choosing the entry, then the file's bytes, a NUL, and the new text
// (Windows-1252).

#include "FuzzSupport.h"

#include <components/Procedures.h>
#include <vbide/CodeModuleObject.h>
#include <vbide/Component.h>
#include <vbide/IdeState.h>
#include <vbide/SourceFile.h>

#include <com/Error.h>
#include <os/Ansi.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {

using namespace vbide;

struct Kind {
    const char* ext;
    ComponentType type;
};
constexpr Kind kKinds[] = {
    {"bas", vbext_ct_StdModule}, {"cls", vbext_ct_ClassModule}, {"frm", vbext_ct_VBForm}};

QStringList allLines(CodeModule* module)
{
    const int32_t n = module->CountOfLines();
    return n > 0 ? module->Lines(1, n).split(QStringLiteral("\r\n")) : QStringList();
}

// The lines [start, start + count) of the entry named `name`.
std::pair<int32_t, int32_t> rangeOf(CodeModule* module, const QString& name)
{
    for (const kxvb::ProcedureRange& r : kxvb::procedureRanges(module))
        if (kxvb::procedureEntryName(r.name, r.kind, r.occurrence).compare(name, Qt::CaseInsensitive) == 0)
            return {r.start, r.count};
    return {1, module->CountOfDeclarationLines()};
}

// Bytes as a finding shows them: NUL as "\0".
QString shown(const QByteArray& bytes) { return QString::fromLatin1(bytes).replace(QChar(0), QStringLiteral("\\0")); }

// Where each of the module's visible lines begins in the file's bytes: the
// code is the end of the file, its lines in order with the lines the IDE
// hides (a procedure's attributes) among them. Empty when the lines cannot
// be placed.
std::vector<qsizetype> placeLines(const QByteArray& bytes, const QStringList& lines)
{
    std::vector<qsizetype> starts{0};
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && i + 1 < bytes.size()) starts.push_back(i + 1);
    std::vector<qsizetype> placed(size_t(lines.size()), -1);
    qsizetype line = lines.size() - 1;
    for (qsizetype j = qsizetype(starts.size()) - 1; j >= 0 && line >= 0; --j) {
        const qsizetype end = size_t(j + 1) < starts.size() ? starts[size_t(j + 1)] : bytes.size();
        QByteArray text = bytes.mid(starts[size_t(j)], end - starts[size_t(j)]);
        while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
        if (os::ansiToUnicode(text) == lines[line]) placed[size_t(line--)] = starts[size_t(j)];
    }
    return line < 0 ? placed : std::vector<qsizetype>();
}

// The modules, classes and forms of the VB fixtures (KXFUZZ_VB_FIXTURES:
// their folders, separated by "|"), each with a procedure's new text.
void writeFixtureSeeds()
{
    if (kxfuzz::seedFolder().isEmpty()) return;
    int n = 0;
    for (const QString& folder : QStringLiteral(KXFUZZ_VB_FIXTURES).split(u'|', Qt::SkipEmptyParts)) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            for (uint8_t k = 0; k < 3; ++k) {
                if (info.suffix().compare(QLatin1StringView(kKinds[k].ext), Qt::CaseInsensitive) != 0) continue;
                QByteArray seed;
                seed += char(k);
                seed += char(n);
                seed += kxfuzz::readFile(info.filePath());
                seed += '\0';
                seed += "Private Sub Main()\r\n    MsgBox \"Sales\"\r\nEnd Sub";
                kxfuzz::writeSeed(QStringLiteral("module%1").arg(++n), seed);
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
    if (size < 2) return -1;
    const Kind& kind = kKinds[data[0] % 3];
    const auto f = kxfuzz::fields(data + 2, size - 2, 2);
    const QString newText = os::ansiToUnicode(f[1]);
    Component c;
    c.type = kind.type;
    c.path = kxfuzz::scratchFolder() + QStringLiteral("/Item.") + QLatin1StringView(kind.ext);
    try {
        c.source = SourceFile::parse(c.path, f[0], QLatin1StringView(kind.ext));
    } catch (const LoadError&) {
        return 0;
    }
    auto state = std::make_shared<IdeState>();
    auto module = com::make<CodeModuleObject>(state, &c);
    auto procedures = com::make<kxvb::Procedures>();
    procedures->Initialize(module.get());
    const int32_t n = procedures->Count();
    if (n == 0) return 0;
    com::ComPtr<kxvb::_Procedure> entry = procedures->Item(com::Variant::i4(int32_t(data[1]) % n));
    kxfuzz::expect(bool(entry), "an entry of the count is missing");
    const QString name = entry->Name();
    const QByteArray before = c.source->bytes();
    const QString text = entry->Text();
    try {
        entry->putText(text);
    } catch (const com::Error& e) {
        kxfuzz::broken("an unchanged text cannot be written back", name + QStringLiteral(": ") + e.description());
    }
    kxfuzz::expect(c.source->bytes() == before, "an unchanged text written back changes the file", name);

    const QStringList lines = allLines(module.get());
    const auto [start, count] = rangeOf(module.get(), name);
    try {
        entry->putText(newText);
    } catch (const com::Error&) {
        kxfuzz::expect(c.source->bytes() == before, "a refused write changed the file",
                       name + QStringLiteral(":\n") + shown(before) + QStringLiteral("\n-- became --\n") +
                           shown(c.source->bytes()));
        procedures->TearDown();
        return 0;
    }
    const QStringList after = allLines(module.get());
    const qsizetype written = after.size() - (lines.size() - count);
    kxfuzz::expect(written >= 0, "a write removed lines outside its procedure", name);
    const qsizetype head = start - 1;
    kxfuzz::expect(after.mid(0, head) == lines.mid(0, head), "a write changed the lines before its procedure", name);
    kxfuzz::expect(after.mid(head + written) == lines.mid(head + count), "a write changed the lines after its procedure",
                   name);
    // In bytes: everything before the procedure's first line and after its
    // last (its hidden lines included) is as it was.
    const std::vector<qsizetype> placed = placeLines(before, lines);
    if (!placed.empty()) {
        const qsizetype first = head < lines.size() ? placed[size_t(head)] : before.size();
        const qsizetype end = head + count < lines.size() ? placed[size_t(head + count)] : before.size();
        const QByteArray now = c.source->bytes();
        kxfuzz::expect(now.startsWith(before.left(first)) && now.endsWith(before.mid(end)) &&
                           now.size() >= first + (before.size() - end),
                       "a write changed bytes outside its procedure",
                       name + QStringLiteral(":\n") + shown(before) + QStringLiteral("\n-- became --\n") +
                           shown(now));
    }
    procedures->TearDown();
    return 0;
}
