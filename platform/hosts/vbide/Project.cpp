#include "Project.h"

#include "FilePairWriter.h"
#include "SideFile.h"
#include "com/VbErrors.h"
#include "os/Ansi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vbide {

namespace {

struct Kind {
    const char* key;
    const char* ext;
    ComponentType type;
};

const Kind kKinds[] = {
    {"Form", "frm", vbext_ct_VBForm},           {"Module", "bas", vbext_ct_StdModule},
    {"Class", "cls", vbext_ct_ClassModule},     {"UserControl", "ctl", vbext_ct_UserControl},
    {"PropertyPage", "pag", vbext_ct_PropPage}, {"UserDocument", "dob", vbext_ct_DocObject},
    {"Designer", "dsr", vbext_ct_ActiveXDesigner}, {"ResFile32", "res", vbext_ct_ResFile},
    {"RelatedDoc", "", vbext_ct_RelatedDocument},
};

QString unquote(QString s)
{
    s = s.trimmed();
    if (s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"')) s = s.mid(1, s.size() - 2);
    return s;
}

QStringList readLines(const QString& path, int exitCodeIfMissing, QByteArray* raw = nullptr)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        throw LoadError{path, 0, u"File not found"_s, exitCodeIfMissing};
    const QByteArray bytes = f.readAll();
    if (raw) *raw = bytes;
    if (bytes.contains('\0')) throw LoadError{path, 0, u"NUL character"_s, 13};
    QString text = os::ansiToUnicode(bytes);
    text.replace(u"\r\n"_s, u"\n"_s);
    return text.split(u'\n');
}

}  // namespace

std::vector<std::pair<QString, QString>> Project::projectFiles(const QString& path)
{
    if (QFileInfo(path).suffix().compare(u"vbg"_s, Qt::CaseInsensitive) != 0) return {{path, path}};
    const QStringList lines = readLines(path, 2);
    const QString folder = QFileInfo(path).absolutePath();
    std::vector<std::pair<QString, QString>> out;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        if (key.compare(u"Project"_s, Qt::CaseInsensitive) != 0 && key.compare(u"StartupProject"_s, Qt::CaseInsensitive) != 0)
            continue;
        const QString entry = unquote(line.mid(eq + 1));
        const QString resolved = resolveReference(folder, entry);
        if (resolved.isEmpty()) throw LoadError{path, i + 1, u"File not found: '%1'"_s.arg(entry), 2};
        QString shown = entry;
        shown.replace(u'\\', u'/');
        shown = shown.startsWith(u'/') ? shown : folder + u'/' + shown;
        // A member found under another spelling answers the path on disk,
        // so that whoever opens FileName finds the file.
        if (!QFileInfo(shown).isFile()) shown = resolved;
        out.emplace_back(resolved, shown);
    }
    return out;
}

std::unique_ptr<Project> Project::load(const QString& path, const QString& fileName)
{
    auto project = std::make_unique<Project>();
    project->fileName = fileName;
    project->name = QFileInfo(path).completeBaseName();
    project->path = QFileInfo(path).absoluteFilePath();
    // A save of its startup form cut short took the .vbp along.
    FilePairWriter::recover(project->path);
    const QStringList lines = readLines(path, 2, &project->fileBytes);
    const QString folder = QFileInfo(path).absolutePath();
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i];
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        if (key.compare(u"Name"_s, Qt::CaseInsensitive) == 0) {
            project->name = unquote(value);
            continue;
        }
        if (key.compare(u"Startup"_s, Qt::CaseInsensitive) == 0) {
            project->loadedStartup = unquote(value);
            continue;
        }
        const Kind* kind = nullptr;
        for (const Kind& k : kKinds)
            if (key.compare(QLatin1StringView(k.key), Qt::CaseInsensitive) == 0) kind = &k;
        if (!kind) continue;
        // "Module=Name; file" and "Class=Name; file" name the file after ";".
        if (kind->type == vbext_ct_StdModule || kind->type == vbext_ct_ClassModule) {
            const qsizetype semi = value.indexOf(u';');
            if (semi >= 0) value = value.mid(semi + 1).trimmed();
        }
        // A save of the component that was cut short is finished or undone
        // first, so that its file and side file are a pair again.
        if (!value.isEmpty()) {
            QString ref = unquote(value);
            ref.replace(u'\\', u'/');
            if (!(ref.size() >= 2 && ref[1] == u':'))
                FilePairWriter::recover(QDir::cleanPath(ref.startsWith(u'/') ? ref : folder + u'/' + ref));
        }
        const QString file = resolveReference(folder, value);
        // A related document is no part of the project's code: VB opens a
        // project whose document is gone (often a share that is not
        // reachable, "\\server\docs\x.doc"), and so does the IDE here.
        if (file.isEmpty() && kind->type == vbext_ct_RelatedDocument) continue;
        if (file.isEmpty()) throw LoadError{path, i + 1, u"File not found: '%1'"_s.arg(unquote(value)), 2};
        auto c = std::make_unique<Component>();
        c->project = project.get();
        c->type = kind->type;
        c->path = file;
        c->kindMatches = !*kind->ext || QFileInfo(file).suffix().compare(QLatin1StringView(kind->ext), Qt::CaseInsensitive) == 0;
        if (kind->type != vbext_ct_ResFile && kind->type != vbext_ct_RelatedDocument) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) throw LoadError{path, i + 1, u"File not found: '%1'"_s.arg(unquote(value)), 2};
            // Parsed by its kind, whatever its extension.
            c->diskSource = f.readAll();
            c->source = SourceFile::parse(file, c->diskSource, QLatin1StringView(kind->ext));
            if (kind->type == vbext_ct_VBForm && c->source->root()
                && c->source->root()->type.compare(u"VB.MDIForm"_s, Qt::CaseInsensitive) == 0)
                c->type = vbext_ct_VBMDIForm;
        }
        try {
            loadSideFile(*c);
        } catch (const com::Error&) {
            throw LoadError{c->path, 0, u"bad side file"_s, 13};
        } catch (const LoadError& e) {
            // A side file that is missing, or a record outside it, refuses
            // this designer alone: it is listed, never searched or saved.
            if (!e.plain) throw;
            c->loadError = e.text();
            c->sidePath.clear();
            c->sideBytes = c->sideOriginal = {};
        }
        if (c->source) {
            c->diskName = c->source->name();
            c->loadedSource = std::make_shared<const SourceFile>(*c->source);
            c->loadedSide = c->sideBytes;
        }
        if (c->source && project->find(c->name()))
            throw LoadError{path, i + 1, u"duplicate name '%1'"_s.arg(c->name()), 13};
        project->components.push_back(std::move(c));
    }
    // The workspace file tells which designers were open.
    const QString vbw = QFileInfo(path).path() + u'/' + QFileInfo(path).completeBaseName() + u".vbw"_s;
    if (QFileInfo(vbw).isFile()) {
        for (const QString& line : readLines(vbw, 2)) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq <= 0) continue;
            const QStringList fields = line.mid(eq + 1).split(u',');
            Component* c = project->find(line.left(eq).trimmed());
            if (c && fields.size() >= 10) c->openDesigner = fields[9].trimmed() != u"C"_s;
        }
    }
    return project;
}

std::vector<const Project*> Project::siblings() const
{
    if (!loadedWith) return {this};
    std::vector<const Project*> out;
    for (const auto& p : *loadedWith) out.push_back(p.get());
    if (std::find(out.begin(), out.end(), this) == out.end()) out.push_back(this);
    return out;
}

std::optional<QByteArray> Project::startupRenamed(const QString& oldName, const QString& newName) const
{
    if (oldName.isEmpty() || oldName == newName) return std::nullopt;
    // The name back as the .vbp spelled it when loaded.
    const QString written = newName.compare(loadedStartup, Qt::CaseInsensitive) == 0 ? loadedStartup : newName;
    std::vector<RawLine> lines = CodeText::split(fileBytes);
    for (RawLine& line : lines) {
        const qsizetype eq = line.bytes.indexOf('=');
        if (eq <= 0 || line.bytes.left(eq).trimmed().toLower() != "startup") continue;
        // The value: between its quotes, else the whole of it trimmed.
        qsizetype from = eq + 1, to = line.bytes.size();
        while (from < to && (line.bytes[from] == ' ' || line.bytes[from] == '\t')) ++from;
        while (to > from && (line.bytes[to - 1] == ' ' || line.bytes[to - 1] == '\t')) --to;
        if (to - from >= 2 && line.bytes[from] == '"' && line.bytes[to - 1] == '"') {
            ++from;
            --to;
        }
        if (os::ansiToUnicode(line.bytes.mid(from, to - from)).compare(oldName, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        line.bytes = line.bytes.left(from) + os::unicodeToAnsi(written) + line.bytes.mid(to);
        return CodeText::join(lines);
    }
    return std::nullopt;
}

Component* Project::find(const QString& name) const
{
    for (const auto& c : components)
        if (c->name().compare(name, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

}  // namespace vbide
