#include "DataAccessPages.h"

#include "AccessError.h"
#include "DesignStore.h"
#include "DynamicObject.h"
#include "com/VbErrors.h"
#include "ui/MessageBox.h"
#include "ui/Window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace acc {

void OpenPage::check() const
{
    if (closed) throw accessError(2467);
}

namespace pages {

namespace {

const QString kKind = u"Page"_s;
const QString kFileKey = u"    FileName = "_s;

bool is(const QString& a, const char16_t* b) { return a.compare(QStringView(b), Qt::CaseInsensitive) == 0; }

jet::JetFile& fileOf(AppState& state)
{
    if (!state.file) throw accessError(2467);
    return *state.file;
}

QString folderOf(const AppState& state) { return QFileInfo(state.fullName).absolutePath(); }

// A name Windows keeps for a device whatever its extension ("NUL.htm").
bool deviceName(const QString& fileName)
{
    static const QRegularExpression device(u"^(CON|PRN|AUX|NUL|CLOCK\\$|COM[0-9]|LPT[0-9])$"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(fileName.section(u'.', 0, 0).trimmed()).hasMatch();
}

// How a page file is named in the stored text: bare beside the open file, else absolute.
QString storedForm(const AppState& state, const QString& file)
{
    const QFileInfo info(file);
    return info.absolutePath() == folderOf(state) ? info.fileName() : file;
}

QString pageText(const QString& storedPath)
{
    QString quoted = storedPath;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u"Begin DataAccessPage\r\n"_s + kFileKey + u'"' + quoted + u"\"\r\nEnd"_s;
}

// The stored path of a page text, or "" when the text names none.
QString storedPathOf(const QString& text)
{
    for (const QString& line : text.split(u"\r\n"_s)) {
        if (!line.startsWith(kFileKey)) continue;
        const QString value = line.mid(kFileKey.size());
        if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"')) return {};
        return value.mid(1, value.size() - 2).replace(u"\"\""_s, u"\""_s);
    }
    return {};
}

// The small page a new page file holds: its title is the page's name.
QByteArray newPageFile(const QString& name)
{
    QByteArray title;
    for (const QChar c : name) {
        if (c == u'&' || c == u'<' || c == u'>' || c == u'"' || c.unicode() > 127)
            title += "&#" + QByteArray::number(c.unicode()) + ';';
        else
            title += char(c.unicode());
    }
    return "<HTML>\r\n<HEAD>\r\n<TITLE>" + title + "</TITLE>\r\n</HEAD>\r\n<BODY>\r\n</BODY>\r\n</HTML>\r\n";
}

uintptr_t makeWindow(const AppState& state, const QString& name)
{
    ui::WindowDescription d;
    d.className = u"ODataPage"_s;
    d.text = name + u" : Data Access Page"_s;
    d.style = ui::WS_CHILD;
    d.parent = ui::HWND(state.mdiClient);
    return ui::createWindow(d);
}

std::shared_ptr<OpenPage> addOpen(AppState& state, OpenPage page)
{
    auto open = std::make_shared<OpenPage>(std::move(page));
    open->window = makeWindow(state, open->name);
    state.openPages.push_back(open);
    return open;
}

}  // namespace

QString pageFile(const AppState& state, const QString& storedPath)
{
    if (storedPath.isEmpty() || storedPath.contains(QChar(0))) return {};
    QString path;
    if (QDir::isAbsolutePath(storedPath)) {
        path = QDir::cleanPath(storedPath);
    } else {
        // Only a bare name lies beside the open file: no folder part, no climbing.
        if (storedPath.contains(u'/') || storedPath.contains(u'\\') || state.fullName.isEmpty()) return {};
        path = folderOf(state) + u'/' + storedPath;
    }
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    if ((suffix != u"htm"_s && suffix != u"html"_s) || deviceName(info.fileName())) return {};
    // What is there must be a regular file (a link to one included); a
    // dangling link would let a write land elsewhere.
    if (info.isSymLink() && !info.exists()) return {};
    if (info.exists() && !info.isFile()) return {};
    return path;
}

QString storedPageFile(AppState& state, const QString& name)
{
    DesignStore designs(fileOf(state));
    const auto stored = designs.find(kKind, name);
    if (!stored) throw accessError(7874, name);
    return pageFile(state, storedPathOf(designs.load(kKind, *stored).value_or(QString())));
}

std::shared_ptr<OpenPage> findOpen(const AppState& state, const QString& name)
{
    for (const auto& p : state.openPages)
        if (p->name.compare(name, Qt::CaseInsensitive) == 0) return p;
    return nullptr;
}

std::shared_ptr<OpenPage> create(AppState& state, const QString& fileName, bool createNewFile)
{
    jet::JetFile& file = fileOf(state);
    if (fileName.isEmpty()) throw com::vbError(75);
    const QString path = QDir::cleanPath(QDir(folderOf(state)).absoluteFilePath(fileName));
    if (pageFile(state, storedForm(state, path)).isEmpty()) throw com::vbError(75);
    const QFileInfo info(path);
    if (!info.absoluteDir().exists()) throw com::vbError(76);
    if (createNewFile && (info.exists() || info.isSymLink())) throw com::vbError(58);
    if (!createNewFile && !info.exists()) throw com::vbError(53);
    const QString name = info.completeBaseName();
    if (!jet::JetFile::validName(name)) throw com::vbError(5);
    if (DesignStore(file).find(kKind, name) || findOpen(state, name)) throw accessError(2501, u"CreateDataAccessPage"_s);
    if (createNewFile) {
        QFile out(path);
        const QByteArray text = newPageFile(name);
        // NewOnly: never onto a file (or a link) that appeared meanwhile.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) throw com::vbError(58);
        if (out.write(text) != text.size()) {
            out.remove();
            throw com::vbError(75);
        }
    }
    OpenPage page;
    page.name = name;
    page.file = path;
    page.madeFile = createNewFile;
    return addOpen(state, std::move(page));
}

std::shared_ptr<OpenPage> open(AppState& state, const QString& name)
{
    if (auto p = findOpen(state, name)) return p;
    const QString file = storedPageFile(state, name);
    if (file.isEmpty() || !QFileInfo(file).isFile()) throw accessError(2501, u"OpenDataAccessPage"_s);
    OpenPage page;
    page.name = *DesignStore(*state.file).find(kKind, name);
    page.file = file;
    page.stored = true;
    return addOpen(state, std::move(page));
}

void save(AppState& state, OpenPage& page)
{
    page.check();
    DesignStore designs(fileOf(state));
    // A stored page has no changes of its own (the flag alone is not trusted:
    // a save inside a transaction that failed later set it too).
    if (page.stored && designs.find(kKind, page.name)) return;
    designs.save(kKind, page.name, pageText(storedForm(state, page.file)));
    page.stored = true;
    page.madeFile = false;
}

void close(AppState& state, const QString& name, int save)
{
    const auto p = findOpen(state, name);
    if (!p) return;
    if (save == 0 && !p->stored) {
        const int answer = ui::MsgBox(u"Do you want to save changes to the design of data access page '%1'?"_s.arg(p->name),
                                      ui::vbYesNoCancel | ui::vbExclamation, u"Microsoft Access"_s);
        if (answer == ui::vbCancel) throw accessError(2501, u"Close"_s);
        save = answer == ui::vbYes ? 1 : 2;
    }
    if (save == 1) pages::save(state, *p);
    // A new page dropped: the page file its creation wrote goes with it.
    if (!p->stored && p->madeFile) QFile::remove(p->file);
    p->closed = true;
    if (p->window) ui::DestroyWindow(ui::HWND(p->window));
    std::erase(state.openPages, p);
}

void rename(AppState& state, const QString& newName, const QString& oldName)
{
    DesignStore designs(fileOf(state));
    const auto page = findOpen(state, oldName);
    const auto stored = designs.find(kKind, oldName);
    if (!stored && !page) throw accessError(7874, oldName);
    if (!jet::JetFile::validName(newName)) throw accessError(2101);
    const auto taken = designs.find(kKind, newName);
    const auto takenOpen = findOpen(state, newName);
    if ((taken && taken->compare(oldName, Qt::CaseInsensitive) != 0) || (takenOpen && takenOpen != page))
        throw accessError(2501, u"Rename"_s);
    if (stored) designs.rename(kKind, *stored, newName);
    if (page) {
        page->name = newName;
        ui::SetWindowText(ui::HWND(page->window), newName + u" : Data Access Page"_s);
    }
}

namespace {

class PageObject : public DynamicObject {
public:
    PageObject(std::shared_ptr<AppState> s, std::shared_ptr<OpenPage> page)
        : DynamicObject(std::move(s)), m_page(std::move(page))
    {
    }

protected:
    bool hasMember(const QString& name) override { return is(name, u"Name"); }
    com::Variant member(const QString&, Call call, const std::vector<com::Variant>&, const com::Variant&) override
    {
        m_page->check();
        if (call == Call::Put) throw accessError(2135);
        return com::Variant(m_page->name);
    }

private:
    std::shared_ptr<OpenPage> m_page;
};

class OpenPages : public DynamicObject {
public:
    explicit OpenPages(std::shared_ptr<AppState> s) : DynamicObject(std::move(s)) {}

protected:
    bool hasMember(const QString& name) override { return is(name, u"Count") || is(name, u"Item"); }
    com::Variant member(const QString& name, Call, const std::vector<com::Variant>& args, const com::Variant&) override
    {
        const auto& open = m_state->openPages;
        if (is(name, u"Count")) return com::Variant::i4(int32_t(open.size()));
        const com::Variant index = arg(args, 0);
        if (index.vt() == com::VT_BSTR) {
            if (auto p = findOpen(*m_state, index.bstrVal())) return com::Variant(makePageObject(m_state, p));
            throw accessError(2467);
        }
        com::Variant n;
        if (com::FAILED(index.changeType(n, com::VT_I4))) throw com::vbError(13);
        if (n.i4Val() < 0 || size_t(n.i4Val()) >= open.size()) throw accessError(2456);
        return com::Variant(makePageObject(m_state, open[size_t(n.i4Val())]));
    }
};

}  // namespace

com::ComPtr<com::IDispatch> makePageObject(const std::shared_ptr<AppState>& state, const std::shared_ptr<OpenPage>& page)
{
    return makeDynamic<PageObject>(state, page);
}

com::ComPtr<com::IDispatch> makeOpenPages(const std::shared_ptr<AppState>& state) { return makeDynamic<OpenPages>(state); }

}  // namespace pages
}  // namespace acc
