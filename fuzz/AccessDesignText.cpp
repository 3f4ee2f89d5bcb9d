// The design texts of the Access stand-in: a form's or report's canonical
// text, a macro's text file (SaveAsText / LoadFromText), a command bar's
// stored text and the page file a data access page's text names. A text
// either reads or is refused (Access's error, or no bar); one that reads,
// written and read again, gives the same text (the written form is the
// canonical one); a page text names no page file but one the page rule
// admits: beside the open file, or absolute, an .htm or .html file.
//
// Input: one byte choosing the reader (0 design, 1 macro, 2 command bar, 3
// page) and the version (bit 2: Access 97), then the text (a form's,
// report's and page's as UTF-8, a macro's and a bar's as their bytes).

#include "FuzzSupport.h"

#include <AppState.h>
#include <BarNodes.h>
#include <DataAccessPages.h>
#include <DesignObject.h>
#include <MacroText.h>

#include <com/Error.h>

#include <QDir>
#include <QFileInfo>

namespace {

QString describe(const QString& a, const QString& b) { return a + QStringLiteral("\n-- became --\n") + b; }

void design(const QString& text, int major)
{
    QString written;
    try {
        written = acc::DesignObject::fromText(text, QStringLiteral("Input"), major).text();
    } catch (const com::Error&) {
        return;
    }
    QString again;
    try {
        again = acc::DesignObject::fromText(written, QStringLiteral("Input"), major).text();
    } catch (const com::Error& e) {
        kxfuzz::broken("a written design text does not read", e.description() + u'\n' + written);
    }
    kxfuzz::expect(again == written, "a written design text reads otherwise", describe(written, again));
}

bool same(const acc::MacroText& a, const acc::MacroText& b)
{
    if (a.version != b.version || a.columnsShown != b.columnsShown || a.lines.size() != b.lines.size()) return false;
    for (size_t i = 0; i < a.lines.size(); ++i) {
        const auto &x = a.lines[i], &y = b.lines[i];
        if (x.label != y.label || x.condition != y.condition || x.action != y.action || x.comment != y.comment ||
            x.arguments != y.arguments)
            return false;
    }
    return true;
}

void macro(const QByteArray& bytes, int major)
{
    acc::MacroText read;
    try {
        read = acc::MacroText::parse(bytes, major, QStringLiteral("Input.txt"));
    } catch (const com::Error&) {
        return;
    }
    const QByteArray written = read.write();
    acc::MacroText again;
    try {
        again = acc::MacroText::parse(written, major, QStringLiteral("Written.txt"));
    } catch (const com::Error& e) {
        kxfuzz::broken("a written macro text does not read", e.description() + u'\n' + QString::fromLatin1(written));
    }
    kxfuzz::expect(same(read, again), "a written macro text reads as another macro", QString::fromLatin1(written));
    kxfuzz::expect(again.write() == written, "a macro's text is not written one way",
                   describe(QString::fromLatin1(written), QString::fromLatin1(again.write())));
}

void bar(const QByteArray& bytes)
{
    const auto read = mso::barFromText(bytes);
    if (!read) return;
    const QByteArray written = mso::barText(*read);
    const auto again = mso::barFromText(written);
    kxfuzz::expect(bool(again), "a written bar text does not read", QString::fromUtf8(written));
    kxfuzz::expect(mso::barText(*again) == written, "a written bar text reads otherwise",
                   describe(QString::fromUtf8(written), QString::fromUtf8(mso::barText(*again))));
}

void page(const QString& stored)
{
    acc::AppState state;
    state.fullName = kxfuzz::scratchFolder() + QStringLiteral("/Open.mdb");
    const QString file = acc::pages::pageFile(state, stored);
    if (file.isEmpty()) return;
    const QFileInfo info(file);
    const QString suffix = info.suffix().toLower();
    kxfuzz::expect(info.isAbsolute() && (suffix == QStringLiteral("htm") || suffix == QStringLiteral("html")),
                   "a page file the rule refuses", stored + QStringLiteral(" -> ") + file);
    if (!QDir::isAbsolutePath(stored))
        kxfuzz::expect(info.path() == kxfuzz::scratchFolder(), "a bare page name leaves the open file's folder",
                       stored + QStringLiteral(" -> ") + file);
}

void writeSeeds()
{
    if (kxfuzz::seedFolder().isEmpty()) return;
    auto tree = std::make_shared<mso::BarNode>();
    tree->name = QStringLiteral("Orders Bar");
    auto button = mso::newControl(tree, 1);
    auto popup = mso::newControl(tree, 10);
    (void)mso::newControl(popup->subBar ? popup->subBar : tree, 1);
    (void)button;
    kxfuzz::writeSeed(QStringLiteral("bar"), QByteArray(1, 2) + mso::barText(*tree));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    writeSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return -1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const int major = data[0] & 4 ? 8 : 9;
    switch (data[0] & 3) {
    case 0: design(QString::fromUtf8(bytes), major); break;
    case 1: macro(bytes, major); break;
    case 2: bar(bytes); break;
    default: page(QString::fromUtf8(bytes)); break;
    }
    return 0;
}
