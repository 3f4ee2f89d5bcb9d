#pragma once
// Late-bound helpers of the data-set builders: the calls VB makes on Access
// and DAO, written once. Every helper raises what the host raises.

#include <com/Dispatch.h>
#include <com/LateBound.h>

#include <QStringList>

namespace kxacd::late {

// VB passes a small integer literal as an Integer.
inline com::Variant integer(int v)
{
    return com::Variant::i2(int16_t(v));
}

inline com::IDispatch* obj(const com::Variant& v)
{
    return v.deref().dispatchVal();
}

// owner.Collection(key), through the collection's Item.
inline com::Variant item(com::IDispatch* owner, const QString& collection, const com::Variant& key)
{
    return com::getProperty(obj(com::getProperty(owner, collection)), QStringLiteral("Item"), key);
}

inline void set(const com::Variant& target, const QString& property, const com::Variant& value)
{
    com::putProperty(obj(target), property, value);
}

// One property setting of a control, in the order the builder makes them.
struct Setting {
    QString property;
    com::Variant value;
};

// app.<create>(object.Name, type[, section]), then the settings in order.
void createControl(com::IDispatch* app, const QString& create, const com::Variant& object, int type,
                   const com::Variant& section, const std::vector<Setting>& settings);

// DoCmd.Close type, name, 1 (save), then DoCmd.Rename newName, type, name.
void saveAs(com::IDispatch* app, int type, const QString& name, const QString& newName);

// td.Fields.Append td.CreateField(name, type[, size]); the field.
com::Variant appendField(const com::Variant& table, const QString& name, int type, int size = 0);

// An index over `fields`, Primary (and Required and Unique unless
// `onlyPrimary`) set to `value`, appended to the table's indexes.
void appendIndex(const com::Variant& table, const QString& name, const QStringList& fields, bool value,
                 bool onlyPrimary);

// One row added to a dynaset, its values set by field name, then Update.
void addRow(const com::Variant& recordset, const std::vector<std::pair<QString, com::Variant>>& values);

// The temporary text file rule: a new file from the support library's
// temporary-file naming in its temporary folder, the lines each ended by
// CR LF in Windows-1252. The caller deletes it after use; after a failure
// it stays.
QString newTextFile(const QStringList& lines);
void rewriteTextFile(const QString& path, const QStringList& lines);

}  // namespace kxacd::late
