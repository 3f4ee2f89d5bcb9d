// kxaccexpect <test folder> [--rows <interface rows>] [--object <[project.collection.]name>]:
// what an enumerating search of the Access 2000 library's Search suite
// should find in the forms and reports of a data set's files, worked out
// from the files alone - the stand-in's dump of each database and project
// (never a driver), the host's design catalogue for what each section and
// control has and its defaults, and the interface's rows for what is
// searched, what is updatable and which refusals are benign.
//
// For every project and collection it prints the values (references of an
// enumeration with read-only values), the objects and the distinct property
// names, then per class and property the values each class gives; last the
// totals beside the figures of the suite's tests that enumerate one object
// (--object) or the whole files, so a difference shows where it lies: the
// tool and a run agree and both differ from the figure - the data or the
// host's defaults; the tool agrees with the figure and a run does not - the
// driver or the search.
//
// Forms, reports, their sections, group levels, controls, format
// conditions and code procedures are modelled; the other collections
// (tables, queries, macros, modules, command bars, pages, specifications)
// are listed as not modelled. Exit status 0, 2 on bad arguments, 1 when a
// file cannot be read.
#include "AccessDump.h"
#include "PropertyTable.h"

#include <common/Library.h>
#include <framework/SearchTest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// One row of the interface: a kept property of a class.
struct Row {
    QString property;
    bool updatable = false;
    QSet<int> benign;
};
using Rows = QMap<QString, QList<Row>>;  // class -> its kept rows in order

Rows readRows(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read the interface rows " + path.toStdString());
    Rows rows;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).remove(u'\n').remove(u'\r');
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList f = line.split(u'\t');
        if (f.size() < 7 || f[2] != u"1"_s) continue;
        Row r{f[1], f[3] == u"1"_s, {}};
        for (const QString& n : f[6].split(u',', Qt::SkipEmptyParts)) r.benign.insert(n.trimmed().toInt());
        rows[f[0]] << r;
    }
    return rows;
}

// The dump's quoted text back as it was.
QString unquote(const QString& quoted)
{
    QString out;
    for (qsizetype i = 1; i + 1 < quoted.size(); ++i) {
        QChar c = quoted[i];
        if (c == u'\\' && i + 2 < quoted.size()) {
            const QChar e = quoted[++i];
            if (e == u'r') c = u'\r';
            else if (e == u'n') c = u'\n';
            else if (e == u't') c = u'\t';
            else if (e == u'x') {
                c = QChar(quoted.mid(i + 1, 2).toInt(nullptr, 16));
                i += 2;
            } else c = e;
        }
        out += c;
    }
    return out;
}

struct Part {
    QString cls;    // Section, GroupLevel, Control, FormatCondition, Procedure
    int type = 0;   // a control's type, a section's number
    QString name;
};

struct Design {
    QString kind;  // Form or Report
    QString name;
    QList<Part> parts;
    QStringList procedures;  // the module's procedures; empty without a module
    bool hasModule = false;
};

// The parts of a design text that the search walks.
Design parseDesign(const QString& kind, const QString& name, const QString& text)
{
    Design d{kind, name, {}, {}, false};
    static const QRegularExpression control(uR"re(^Begin Control (\d+) "(.*)"$)re"_s);
    static const QRegularExpression procedure(
        uR"re(^(?:Public |Private |Friend )?(?:Static )?(?:Sub|Function|Property Get|Property Let|Property Set) (\w+))re"_s);
    bool inModule = false;
    for (const QString& raw : text.split(u"\r\n"_s)) {
        const QString line = raw.trimmed();
        if (line == u"HasModule = True"_s) d.hasModule = true;
        if (line == u"Begin Module"_s) inModule = true;
        else if (inModule && line == u"End"_s) inModule = false;
        else if (inModule && (line.startsWith(u"Line = "_s) || line.startsWith(u"LineLF = "_s))) {
            QString code = line.section(u" = "_s, 1);
            code = code.mid(1, code.size() - 2).replace(u"\"\""_s, u"\""_s);
            if (const auto m = procedure.match(code); m.hasMatch()) d.procedures << m.captured(1);
        } else if (line.startsWith(u"Begin Section "_s)) {
            d.parts << Part{u"Section"_s, line.mid(14).toInt(), {}};
        } else if (line.startsWith(u"Begin GroupLevel "_s)) {
            d.parts << Part{u"GroupLevel"_s, line.mid(17).toInt(), {}};
        } else if (const auto m = control.match(line); m.hasMatch()) {
            d.parts << Part{u"Control"_s, m.captured(1).toInt(), m.captured(2)};
        } else if (line == u"Begin Condition"_s) {
            d.parts << Part{u"FormatCondition"_s, 0, {}};
        }
    }
    return d;
}

// The count of one collection: values, objects, distinct names per object.
struct Tally {
    int values = 0;
    QSet<QString> objects;
    QSet<QString> names;  // "object.property", case blind
    std::map<QString, int> byProperty;  // "Class.Property" -> values
};

// The rows of the wrappers' own, walked or not read by the design's host.
bool isWalked(const QString& property)
{
    static const QSet<QString> walked{u"Sections"_s, u"Controls"_s, u"Procedures"_s, u"GroupLevels"_s,
                                      u"FormatConditions"_s, u"Count"_s};
    return walked.contains(property);
}

// Properties of a form or report that only an Access project reads.
bool needsProject(const QString& property)
{
    static const QSet<QString> project{u"InputParameters"_s, u"MaxRecButton"_s, u"MaxRecords"_s, u"ResyncCommand"_s,
                                       u"ServerFilter"_s, u"ServerFilterByForm"_s, u"UniqueTable"_s};
    return project.contains(property);
}

void count(Tally& t, const QString& object, const QString& cls, const QString& property)
{
    ++t.values;
    t.objects.insert(object.toCaseFolded());
    t.names.insert((object + u'.' + property).toCaseFolded());
    ++t.byProperty[cls + u'.' + property];
}

// What the search reads of one form or report.
void tally(Tally& t, const Rows& rows, const Design& d, bool project)
{
    const acc::Owner owner = acc::ownerOf(d.kind);
    for (const Row& r : rows.value(d.kind)) {
        if (isWalked(r.property) || (needsProject(r.property) && !project)) continue;
        count(t, d.name, d.kind, r.property);
    }
    for (const Part& p : d.parts) {
        for (const Row& r : rows.value(p.cls)) {
            if (isWalked(r.property)) continue;
            const bool own = r.property == u"Name"_s || r.property == u"ControlType"_s;
            if (!own) {
                // The host's own table says whether this part has it; a
                // refusal counts only when the interface does not call it benign.
                const QString hostName = p.cls == u"FormatCondition"_s && r.property == u"ConditionType"_s ? u"Type"_s
                                                                                                          : r.property;
                const acc::PropertyDef* def =
                    acc::findProperty(p.cls, hostName, 9, p.cls == u"Control"_s ? p.type : 0, owner);
                if (!def && (p.cls != u"GroupLevel"_s || r.property != u"Name"_s)) {
                    if (p.cls == u"Control"_s && acc::findProperty(p.cls, hostName, 9, p.type)) {
                        if (r.benign.contains(2455)) continue;  // the other kind's: passed over
                    } else {
                        continue;  // not for this control type: undefined, passed over
                    }
                }
            }
            count(t, d.name, p.cls, r.property);
        }
    }
    if (d.hasModule) {
        const QStringList procedures = QStringList{u"<declarations>"_s} + d.procedures;
        for (qsizetype i = 0; i < procedures.size(); ++i)
            for (const Row& r : rows.value(u"Procedure"_s)) count(t, d.name, u"Procedure"_s, r.property);
    }
}

// The project a data set registers for a file.
QString projectOf(const QString& file)
{
    if (file.compare(u"Backend.mdb"_s, Qt::CaseInsensitive) == 0) return u"BackEnd"_s;
    if (file.compare(u"Frontend.mdb"_s, Qt::CaseInsensitive) == 0) return u"FrontEnd"_s;
    if (file.endsWith(u".adp"_s, Qt::CaseInsensitive)) return u"ADP"_s;
    return file;
}

// The expected counts of the suite's Search tests, by test name.
std::map<QString, QList<int32_t>> suiteFigures()
{
    std::map<QString, QList<int32_t>> out;
    auto library = com::make<diag::Library>();
    for (int32_t s = 0; s < library->SuiteCount(); ++s) {
        auto suite = library->GetSuite(s);
        if (suite->Name() != u"Search"_s) continue;
        for (int32_t i = 0; i < suite->TestCount(); ++i) {
            auto test = suite->GetTest(i);
            auto search = test.as<kxcomd::_SearchTest>();
            if (!search) continue;
            out[test->Name()] = {search->ReferenceCount(), search->ProjectCount(), search->CollectionCount(),
                                 search->ObjectCount(), search->PropertyCount()};
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout), err(stderr);
    QString rowsPath = QStringLiteral(KXACC_INTERFACE_ROWS), only;
    QString folder;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--rows"_s && i + 1 < args.size()) rowsPath = args[++i];
        else if (args[i] == u"--object"_s && i + 1 < args.size()) only = args[++i];
        else if (folder.isEmpty() && !args[i].startsWith(u"--"_s)) folder = args[i];
        else folder.clear(), i = args.size();
    }
    if (folder.isEmpty() || !QDir(folder).exists()) {
        err << "usage: kxaccexpect <test folder> [--rows <interface rows>] [--object <[project.collection.]name>]\n";
        return 2;
    }
    try {
        const Rows rows = readRows(rowsPath);
        std::map<QString, Tally> tallies;  // "project.collection"
        QSet<QString> notModelled;
        const QStringList files = QDir(folder).entryList({u"*.mdb"_s, u"*.adp"_s}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            const QString project = projectOf(file);
            const bool isProject = file.endsWith(u".adp"_s, Qt::CaseInsensitive);
            QString table;
            for (const QString& line : acc::dump::dumpPath(folder + u'/' + file)) {
                if (line.startsWith(u"table "_s)) {
                    table = line.section(u'"', 1, 1);
                    continue;
                }
                if (table == u"MSysObjects"_s && line.startsWith(u"  row "_s)) {
                    const QStringList f = line.mid(6).split(u" | "_s);
                    const int type = f.value(4).toInt();
                    if (type == 1 && !f.value(2).startsWith(u"\"MSys"_s)) notModelled.insert(project + u".Tables"_s);
                    if (type == 5) notModelled.insert(project + u".Queries"_s);
                }
                if (table != u"MSysKxDesign"_s || !line.startsWith(u"  row "_s)) continue;
                const QStringList f = line.mid(6).split(u" | "_s);
                const QString kind = unquote(f.value(0)), name = unquote(f.value(1));
                if (kind == u"Form"_s || kind == u"Report"_s) {
                    // --object names an object, or a project, collection and object.
                    const QString key = only.count(u'.') == 2 ? project + u'.' + kind + u"s."_s + name : name;
                    if (!only.isEmpty() && key.compare(only, Qt::CaseInsensitive) != 0) continue;
                    const QString text = unquote(f.value(3).mid(5));
                    tally(tallies[project + u'.' + kind + u's'], rows, parseDesign(kind, name, text), isProject);
                } else if (only.isEmpty()) {
                    notModelled.insert(project + u'.' + kind);
                }
            }
        }

        int values = 0, objects = 0, names = 0;
        QSet<QString> projects;
        for (const auto& [collection, t] : tallies) {
            out << collection << ": " << t.values << " values, " << t.objects.size() << " objects, " << t.names.size()
                << " properties\n";
            for (const auto& [property, n] : t.byProperty) out << "    " << property << ' ' << n << '\n';
            values += t.values;
            objects += int(t.objects.size());
            names += int(t.names.size());
            projects.insert(collection.section(u'.', 0, 0));
        }
        for (const QString& c : notModelled) out << c << ": not modelled\n";
        out << "\nforms and reports: " << values << '/' << projects.size() << '/' << tallies.size() << '/' << objects
            << '/' << names << " (references/projects/collections/objects/properties)\n";
        const auto figures = suiteFigures();
        for (const auto& [test, f] : figures) {
            QStringList parts;
            for (int32_t n : f) parts << QString::number(n);
            out << "the suite's " << test << ": " << parts.join(u'/') << '\n';
        }
    } catch (const std::exception& e) {
        err << "kxaccexpect: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
