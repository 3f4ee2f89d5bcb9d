#include "DesignObject.h"

#include "AccessError.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace acc {

namespace {

constexpr int acTabCtl = 123;
constexpr int acPage = 124;

void writeValues(QStringList& out, const QString& indent, const QString& kind, int major, int controlType,
                 Owner owner, const PropertyValues& values)
{
    for (const auto& [name, value] : values) {
        const PropertyDef* def = findProperty(kind, name, major, controlType, owner);
        if (def) out << indent + name + u" = "_s + valueText(*def, value);
    }
}

}  // namespace

QString controlTypeWord(int type)
{
    static const QHash<int, QString> words = {
        {100, u"Label"_s},    {101, u"Box"_s},         {102, u"Line"_s},      {103, u"Image"_s},
        {104, u"Command"_s},  {105, u"Option"_s},      {106, u"Check"_s},     {107, u"Frame"_s},
        {108, u"OLEBound"_s}, {109, u"Text"_s},        {110, u"List"_s},      {111, u"Combo"_s},
        {112, u"Child"_s},    {113, u"Chart"_s},       {114, u"OLEUnbound"_s}, {118, u"PageBreak"_s},
        {119, u"ActiveXCtl"_s}, {122, u"Toggle"_s},    {123, u"TabCtl"_s},    {124, u"Page"_s}};
    return words.value(type);
}

DesignObject::DesignObject(Kind kind, QString name, int major) : m_kind(kind), m_name(std::move(name)), m_major(major)
{
    sections[0];
    if (kind == Report) {
        sections[3];
        sections[4];
    }
}

QString DesignObject::defaultSectionName(int number) const
{
    const QString whole = m_kind == Form ? u"Form"_s : u"Report"_s;
    switch (number) {
    case 0: return u"Detail"_s;
    case 1: return whole + u"Header"_s;
    case 2: return whole + u"Footer"_s;
    case 3: return u"PageHeaderSection"_s;
    case 4: return u"PageFooterSection"_s;
    default: return (number % 2 ? u"GroupHeader"_s : u"GroupFooter"_s) + QString::number((number - 5) / 2);
    }
}

QString DesignObject::sectionName(int number) const
{
    const auto it = sections.find(number);
    if (it != sections.end()) {
        const auto name = it->second.find(u"Name"_s);
        if (name != it->second.end()) return name->second.bstrVal();
    }
    return defaultSectionName(number);
}

com::Variant DesignObject::read(const PropertyValues& values, const PropertyDef& def)
{
    const auto it = values.find(def.name);
    return it == values.end() ? def.defaultValue : it->second;
}

void DesignObject::write(PropertyValues& values, const PropertyDef& def, const com::Variant& value)
{
    if (def.readOnly) throw accessError(2135);
    const com::Variant v = convertValue(def, value);
    if (valueText(def, v) == valueText(def, def.defaultValue))
        values.erase(def.name);
    else
        values[def.name] = v;
}

ControlData* DesignObject::control(const QString& name)
{
    for (ControlData& c : controls)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

ControlData* DesignObject::controlById(int id)
{
    for (ControlData& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

size_t DesignObject::addControl(int type, int section, const QString& parent)
{
    const auto freeName = [this](int t) {
        for (size_t n = controls.size();; ++n) {
            const QString candidate = controlTypeWord(t) + QString::number(n);
            if (!control(candidate)) return candidate;
        }
    };
    ControlData c;
    c.type = type;
    c.section = section;
    c.parent = parent;
    c.name = freeName(type);
    c.id = nextId();
    controls.push_back(c);
    const size_t index = controls.size() - 1;
    if (type == acTabCtl) {
        const QString tab = c.name;
        for (int page = 0; page < 2; ++page) {
            ControlData p;
            p.type = acPage;
            p.section = section;
            p.parent = tab;
            p.name = freeName(acPage);
            p.id = nextId();
            if (page > 0) p.values[u"PageIndex"_s] = com::Variant::i2(int16_t(page));
            controls.push_back(p);
        }
    }
    return index;
}

int DesignObject::addGroupLevel(const QString& expression, bool header, bool footer)
{
    const int level = int(groupLevels.size());
    GroupLevelData g;
    if (!expression.isEmpty()) g.values[u"ControlSource"_s] = com::Variant(expression);
    if (header) g.values[u"GroupHeader"_s] = com::Variant(true);
    if (footer) g.values[u"GroupFooter"_s] = com::Variant(true);
    groupLevels.push_back(g);
    if (header) sections[5 + 2 * level];
    if (footer) sections[6 + 2 * level];
    return level;
}

QString DesignObject::text() const
{
    QStringList out;
    out << u"Begin "_s + kindName();
    writeValues(out, u"    "_s, kindName(), m_major, 0, Owner::Any, values);
    if (hasModule) out << u"    HasModule = True"_s;
    if (!moduleCode.isEmpty()) {
        // One line per code line; the bytes as they are (Latin-1 maps each byte to one character).
        out << u"    Begin Module"_s;
        // A line ended by CR LF is "Line", by a lone LF "LineLF"; the text
        // after the last break is a "Line" too, whatever it ends in (a lone
        // CR included), and NoFinalBreak takes its CR LF away again.
        const QList<QByteArray> lines = moduleCode.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            const bool last = i == lines.size() - 1;
            if (last && line.isEmpty()) break;
            const bool crlf = !last && line.endsWith('\r');
            if (crlf) line.chop(1);
            out << u"        "_s + (crlf || last ? u"Line = "_s : u"LineLF = "_s) + quotedText(QString::fromLatin1(line));
        }
        if (!moduleCode.endsWith('\n')) out << u"        NoFinalBreak = True"_s;
        out << u"    End"_s;
    }
    for (const auto& [number, v] : sections) {
        out << u"    Begin Section %1"_s.arg(number);
        const auto name = v.find(u"Name"_s);
        if (name != v.end()) out << u"        Name = "_s + quotedText(name->second.bstrVal());
        writeValues(out, u"        "_s, u"Section"_s, m_major, number, ownerOf(kindName()), v);
        out << u"    End"_s;
    }
    for (size_t i = 0; i < groupLevels.size(); ++i) {
        out << u"    Begin GroupLevel %1"_s.arg(i);
        for (const auto& [name, value] : groupLevels[i].values) {
            const PropertyDef* def = findProperty(u"GroupLevel"_s, name, m_major);
            if (def) out << u"        "_s + name + u" = "_s + valueText(*def, value);
        }
        out << u"    End"_s;
    }
    for (const ControlData& c : controls) {
        out << u"    Begin Control %1 %2"_s.arg(c.type).arg(quotedText(c.name));
        out << u"        Section = %1"_s.arg(c.section);
        if (!c.parent.isEmpty()) out << u"        Parent = "_s + quotedText(c.parent);
        writeValues(out, u"        "_s, u"Control"_s, m_major, c.type, ownerOf(kindName()), c.values);
        for (const PropertyValues& condition : c.conditions) {
            out << u"        Begin Condition"_s;
            writeValues(out, u"            "_s, u"FormatCondition"_s, m_major, 0, Owner::Any, condition);
            out << u"        End"_s;
        }
        out << u"    End"_s;
    }
    out << u"End"_s;
    return out.join(u"\r\n"_s) + u"\r\n"_s;
}

DesignObject DesignObject::fromText(const QString& text, const QString& name, int major)
{
    QStringList lines = text.split(u"\r\n"_s);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.isEmpty()) throw accessError(2101);
    const QString head = lines.takeFirst();
    if (head != u"Begin Form"_s && head != u"Begin Report"_s) throw accessError(2101);
    DesignObject o(head == u"Begin Form"_s ? Form : Report, name, major);
    o.sections.clear();
    // What the current block is: the object, a section, a group level, a control, a condition.
    enum class Block { Object, Section, Group, Control, Condition, Module };
    std::vector<Block> stack{Block::Object};
    int sectionNumber = 0;
    const auto property = [&](const QString& kind, int controlType, const QString& line, PropertyValues& values) {
        const qsizetype eq = line.indexOf(u" = "_s);
        if (eq <= 0) throw accessError(2101);
        const PropertyDef* def = findProperty(kind, line.left(eq), major, controlType, ownerOf(o.kindName()));
        if (!def) throw accessError(2455, line.left(eq));
        values[def->name] = parseValueText(*def, line.mid(eq + 3));
    };
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (stack.empty()) throw accessError(2101);  // text after the end
        if (line == u"End"_s) {
            stack.pop_back();
            continue;
        }
        const Block top = stack.back();
        if (line.startsWith(u"Begin "_s)) {
            const QString what = line.mid(6);
            bool ok = true;
            if (top == Block::Object && what.startsWith(u"Section "_s)) {
                sectionNumber = what.mid(8).toInt(&ok);
                if (!ok || sectionNumber < 0 || o.sections.count(sectionNumber)) throw accessError(2101);
                o.sections[sectionNumber];
                stack.push_back(Block::Section);
            } else if (top == Block::Object && what.startsWith(u"GroupLevel "_s)) {
                o.groupLevels.emplace_back();
                stack.push_back(Block::Group);
            } else if (top == Block::Object && what.startsWith(u"Control "_s)) {
                const qsizetype space = what.indexOf(u' ', 8);
                ControlData c;
                c.type = what.mid(8, space - 8).toInt(&ok);
                if (!ok || space < 0 || controlTypeWord(c.type).isEmpty()) throw accessError(2101);
                c.name = unquotedText(what.mid(space + 1));
                c.id = o.nextId();
                o.controls.push_back(c);
                stack.push_back(Block::Control);
            } else if (top == Block::Object && what == u"Module"_s) {
                stack.push_back(Block::Module);
            } else if (top == Block::Control && what == u"Condition"_s) {
                o.controls.back().conditions.emplace_back();
                stack.push_back(Block::Condition);
            } else {
                throw accessError(2101);
            }
            continue;
        }
        switch (top) {
        case Block::Object:
            if (line == u"HasModule = True"_s)
                o.hasModule = true;
            else
                property(o.kindName(), 0, line, o.values);
            break;
        case Block::Section:
            if (line.startsWith(u"Name = "_s))
                o.sections[sectionNumber][u"Name"_s] = com::Variant(unquotedText(line.mid(7)));
            else
                property(u"Section"_s, sectionNumber, line, o.sections[sectionNumber]);
            break;
        case Block::Group: property(u"GroupLevel"_s, 0, line, o.groupLevels.back().values); break;
        case Block::Control: {
            ControlData& c = o.controls.back();
            if (line.startsWith(u"Section = "_s)) {
                bool ok = false;
                c.section = line.mid(10).toInt(&ok);
                if (!ok) throw accessError(2101);
            } else if (line.startsWith(u"Parent = "_s)) {
                c.parent = unquotedText(line.mid(9));
            } else {
                property(u"Control"_s, c.type, line, c.values);
            }
            break;
        }
        case Block::Condition: property(u"FormatCondition"_s, 0, line, o.controls.back().conditions.back()); break;
        case Block::Module:
            if (line == u"NoFinalBreak = True"_s) {
                if (o.moduleCode.endsWith("\r\n")) o.moduleCode.chop(2);
                else if (o.moduleCode.endsWith('\n')) o.moduleCode.chop(1);
            } else if (line.startsWith(u"Line = "_s)) {
                o.moduleCode += unquotedText(raw.trimmed().mid(7)).toLatin1() + "\r\n";
            } else if (line.startsWith(u"LineLF = "_s)) {
                o.moduleCode += unquotedText(raw.trimmed().mid(9)).toLatin1() + "\n";
            } else {
                throw accessError(2101);
            }
            break;
        }
    }
    if (!stack.empty()) throw accessError(2101);
    return o;
}

}  // namespace acc
