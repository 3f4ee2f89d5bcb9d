#include "Expectations.h"

#include "AccessDump.h"
#include "PropertyTable.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kxacd::expect {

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

// The text of a quoted value of the dump; a value that is not one reads
// as empty, as an absent column does.
QString unquote(const QString& value)
{
    return acc::dump::unquoted(value).value_or(QString());
}

struct Part {
    QString cls;    // Section, GroupLevel, Control, FormatCondition, Procedure
    int type = 0;   // a control's type, a section's number
    QString name;
    QString parent;  // a control's container, "" for none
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
            d.parts << Part{u"Section"_s, line.mid(14).toInt(), {}, {}};
        } else if (line.startsWith(u"Begin GroupLevel "_s)) {
            d.parts << Part{u"GroupLevel"_s, line.mid(17).toInt(), {}, {}};
        } else if (const auto m = control.match(line); m.hasMatch()) {
            d.parts << Part{u"Control"_s, m.captured(1).toInt(), m.captured(2), {}};
        } else if (line.startsWith(u"Parent = "_s) && !d.parts.isEmpty() && d.parts.last().cls == u"Control"_s) {
            d.parts.last().parent = line.mid(10, line.size() - 11).replace(u"\"\""_s, u"\""_s);
        } else if (line == u"Begin Condition"_s) {
            d.parts << Part{u"FormatCondition"_s, 0, {}, {}};
        }
    }
    return d;
}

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

void count(Collection& t, const QString& object, const QString& part, const QString& cls, const QString& property)
{
    const QString name = (object + u'.' + property).toCaseFolded();
    ++t.values;
    ++t.parts[object][part];
    t.objects.insert(object.toCaseFolded());
    t.properties.insert(name);
    ++t.byClass[cls + u'.' + property];
    ++t.byProperty[name];
}

// What the search reads of one form or report.
void tally(Collection& t, const Rows& rows, const Design& d, bool project, int major)
{
    const acc::Owner owner = acc::ownerOf(d.kind);
    for (const Row& r : rows.value(d.kind)) {
        if (isWalked(r.property) || (needsProject(r.property) && !project)) continue;
        count(t, d.name, d.kind, d.kind, r.property);
    }
    QMap<QString, int> typeOf;  // control name, case-folded -> its type
    for (const Part& p : d.parts)
        if (p.cls == u"Control"_s) typeOf[p.name.toCaseFolded()] = p.type;
    constexpr int acOptionGroup = 107;
    QString control;  // the control a format condition is of
    for (const Part& p : d.parts) {
        const acc::Grouping where = p.cls != u"Control"_s                                  ? acc::Grouping::Any
                                    : typeOf.value(p.parent.toCaseFolded()) == acOptionGroup ? acc::Grouping::InOptionGroup
                                                                                             : acc::Grouping::Alone;
        if (p.cls == u"Control"_s) control = p.name;
        const QString part = p.cls == u"Control"_s   ? u"Control %1 (%2)"_s.arg(p.name).arg(p.type)
                             : p.cls == u"Section"_s ? u"Section %1"_s.arg(p.type)
                             : p.cls == u"GroupLevel"_s ? u"GroupLevel %1"_s.arg(p.type)
                                                        : u"FormatCondition of "_s + control;
        for (const Row& r : rows.value(p.cls)) {
            if (isWalked(r.property)) continue;
            const bool own = r.property == u"Name"_s || r.property == u"ControlType"_s;
            if (!own) {
                // The host's own table says whether this part has it; a
                // refusal counts only when the interface does not call it benign.
                const QString hostName = p.cls == u"FormatCondition"_s && r.property == u"ConditionType"_s ? u"Type"_s
                                                                                                          : r.property;
                const acc::PropertyDef* def =
                    acc::findProperty(p.cls, hostName, major, p.cls == u"GroupLevel"_s ? 0 : p.type, owner, where);
                if (!def && (p.cls != u"GroupLevel"_s || r.property != u"Name"_s)) {
                    // Not for this control type: undefined, passed over; the
                    // other kind's: refused, passed over when benign (else
                    // the run logs a problem and has no value either).
                    continue;
                }
            }
            count(t, d.name, part, p.cls, r.property);
        }
    }
    if (d.hasModule) {
        const QStringList procedures = QStringList{u"<declarations>"_s} + d.procedures;
        for (const QString& procedure : procedures)
            for (const Row& r : rows.value(u"Procedure"_s))
                count(t, d.name, u"Procedure "_s + procedure, u"Procedure"_s, r.property);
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

}  // namespace

QList<int> Expectation::counts() const
{
    int values = 0, withValues = 0, objects = 0, properties = 0;
    QSet<QString> projects;
    for (const auto& [key, c] : collections) {
        if (c.values == 0) continue;
        values += c.values;
        ++withValues;
        objects += int(c.objects.size());
        properties += int(c.properties.size());
        projects.insert(key.section(u'.', 0, 0).toCaseFolded());
    }
    return {values, int(projects.size()), withValues, objects, properties};
}

QString defaultRowsPath(int major)
{
    return major == 8 ? QStringLiteral(KXACC_INTERFACE_ROWS80) : QStringLiteral(KXACC_INTERFACE_ROWS90);
}

namespace {

// What one file's dump adds to `e`.
void addLines(Expectation& e, const Rows& rows, const QStringList& lines, const QString& file, const QString& object,
              int major)
{
    const QString project = projectOf(file);
    const bool isProject = file.endsWith(u".adp"_s, Qt::CaseInsensitive);
    QString table;
    QSet<QString> others;  // the collections of the file not worked out
    for (const QString& line : lines) {
        if (line.startsWith(u"table "_s)) {
            table = line.section(u'"', 1, 1);
            continue;
        }
        const std::optional<QStringList> row = acc::dump::rowValues(line);
        if (!row) continue;
        const QStringList& f = *row;
        if (table == u"MSysObjects"_s) {
            // (Id, ParentId, Name, Type, ...): tables (1 local, 4 and 6
            // linked) and queries (5) of the catalogue.
            const int type = f.value(3).toInt();
            const bool system = unquote(f.value(2)).startsWith(u"MSys"_s);
            if ((type == 1 || type == 4 || type == 6) && !system) others << project + u".Tables"_s;
            if (type == 5) others << project + u".Queries"_s;
            continue;
        }
        if (table == u"MSysRelationships"_s) others << project + u".Relationships"_s;
        if (table == u"MSysIMEXSpecs"_s) others << project + u".ImportSpecs"_s;
        if (table != u"MSysKxDesign"_s) continue;
        const QString kind = unquote(f.value(0)), name = unquote(f.value(1));
        if (kind != u"Form"_s && kind != u"Report"_s) {
            static const QMap<QString, QString> collections{{u"CommandBar"_s, u"CommandBars"_s},
                                                            {u"Macro"_s, u"Macros"_s},
                                                            {u"Module"_s, u"Modules"_s},
                                                            {u"Page"_s, u"DataAccessPages"_s}};
            others << project + u'.' + collections.value(kind, kind);
            continue;
        }
        const QString collection = project + u'.' + kind + u's';
        const QString key = object.count(u'.') == 2 ? collection + u'.' + name : name;
        if (!object.isEmpty() && key.compare(object, Qt::CaseInsensitive) != 0) continue;
        tally(e.collections[collection], rows, parseDesign(kind, name, unquote(f.value(3))), isProject, major);
    }
    if (object.isEmpty()) e.notWorkedOut.unite(others);
}

}  // namespace

void addDump(Expectation& e, const QStringList& lines, const QString& file, const QString& rowsPath,
             const QString& object, int major)
{
    addLines(e, readRows(rowsPath), lines, file, object, major);
}

Expectation expect(const QString& folder, const QString& rowsPath, const QString& object, int major)
{
    const Rows rows = readRows(rowsPath);
    Expectation e;
    const QStringList files = QDir(folder).entryList({u"*.mdb"_s, u"*.adp"_s}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        QStringList lines;
        try {
            lines = acc::dump::dumpPath(folder + u'/' + file);
        } catch (const acc::dump::DumpError& error) {
            throw std::runtime_error(error.what());
        }
        addLines(e, rows, lines, file, object, major);
    }
    return e;
}

}  // namespace kxacd::expect
