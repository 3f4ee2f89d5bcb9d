#include "Access.h"

#include "Module1.h"

#include <com/VbErrors.h>
#include <os/Ansi.h>

#include <QFile>

using namespace Qt::StringLiterals;
using com::Variant;

namespace kxacd::late {

void createControl(com::IDispatch* app, const QString& create, const Variant& object, int type,
                   const Variant& section, const std::vector<Setting>& settings)
{
    const Variant name = com::getProperty(obj(object), u"Name"_s);
    const Variant control = section.isMissing() ? com::call(app, create, name, integer(type))
                                                : com::call(app, create, name, integer(type), section);
    for (const Setting& s : settings) set(control, s.property, s.value);
}

void saveAs(com::IDispatch* app, int type, const QString& name, const QString& newName)
{
    const Variant doCmd = com::getProperty(app, u"DoCmd"_s);
    com::call(obj(doCmd), u"Close"_s, integer(type), name, integer(1));
    com::call(obj(doCmd), u"Rename"_s, newName, integer(type), name);
}

Variant appendField(const Variant& table, const QString& name, int type, int size)
{
    const Variant field = size ? com::call(obj(table), u"CreateField"_s, name, integer(type), integer(size))
                               : com::call(obj(table), u"CreateField"_s, name, integer(type));
    com::call(obj(com::getProperty(obj(table), u"Fields"_s)), u"Append"_s, field);
    return field;
}

void appendIndex(const Variant& table, const QString& name, const QStringList& fields, bool value, bool onlyPrimary)
{
    const Variant index = com::call(obj(table), u"CreateIndex"_s, name);
    for (const QString& f : fields)
        com::call(obj(com::getProperty(obj(index), u"Fields"_s)), u"Append"_s, com::call(obj(index), u"CreateField"_s, f));
    set(index, u"Primary"_s, value);
    if (!onlyPrimary) {
        set(index, u"Required"_s, value);
        set(index, u"Unique"_s, value);
    }
    com::call(obj(com::getProperty(obj(table), u"Indexes"_s)), u"Append"_s, index);
}

void addRow(const Variant& recordset, const std::vector<std::pair<QString, Variant>>& values)
{
    com::call(obj(recordset), u"AddNew"_s);
    for (const auto& [field, value] : values) set(item(obj(recordset), u"Fields"_s, field), u"Value"_s, value);
    com::call(obj(recordset), u"Update"_s);
}

void rewriteTextFile(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) bytes += os::unicodeToAnsi(line) + "\r\n";
    QFile f(path);
    // Error 75: Path/File access error, as VB's Open gives it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) throw com::vbError(75);
}

QString newTextFile(const QStringList& lines)
{
    auto utility = globalUtility();
    const QString path =
        com::vb::CStr(com::call(utility.get(), u"GetTempFileName"_s, com::call(utility.get(), u"GetTempPath"_s)));
    rewriteTextFile(path, lines);
    return path;
}

}  // namespace kxacd::late
