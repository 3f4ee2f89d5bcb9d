#pragma once
// The model behind the test driver: one JSON fixture file, read whole when a
// project (or the driver) first needs it, changed by the writes of the
// driver's objects and written back in one canonical form.
//
// Fixture layout (every key optional unless said otherwise):
//
//   { "traceCalls": true,                  // append every call to <fixture>.calls
//     "projectAvailable": true,            // false: GetProject answers Nothing
//     "parameters": { "result": true, "parameters": "...",
//                     "description": "...", "defaultName": "..." },
//     "collectionsText": "...",            // raw NameString instead of the names
//     "commands": [ {"name": "&Compact", "bitmap": 0, "newGroup": false, "tip": "..."} ],
//     "commandsText": "...",               // raw CommandInfo instead of "commands"
//     "failures": [ {"member": "GetObject", "collection": "Forms", "object": "frmA",
//                    "property": "LongValue", "number": -2147467259,
//                    "text": "Injected failure.", "times": 2} ],
//     "collections": [
//       { "name": "Forms" (required), "missing": false, "objectsText": "...",
//         "commands": [...], "commandsText": "...",
//         "objects": [
//           { "name": "frmA" (required), "bitmap": 0, "version": "v1",
//             "readable": true, "updatable": true, "selfScanning": false,
//             "reconstitutable": false, "missing": false,
//             "commands": [...], "commandsText": "...",
//             "values": { "LongValue": 5, "StringValue": "x",
//                         "VariantValue": {"type": "Currency", "value": 1.5} },
//             "readOnlyText": "...", "indexedText": ["a", "b"],
//             "child": { component }, "parts": [ components ],
//             "components": [ components with "name" ] } ] } ] }
//
// A component has the keys name, values, readOnlyText, indexedText, child,
// parts and components of an object. An object without "version" has as its
// version stamp a hash of its content (values and nested components), so
// equal content gives an equal stamp and every write changes it. A failure
// matches a call by member name (PropertyGet and PropertyPut for the
// properties of objects and components) and by those of collection, object
// and property it names; it raises its number and text on the first `times`
// matching calls (every one when absent) and counts down in memory only.
// The members of a Components collection are PropertyGet calls of the
// properties "Components.Count" and "Components.Item".
//
// The driver reads a fixture again for a project asked for after another
// process wrote the file.
//
// Failure behaviour: load() throws com::Error (53 for a missing file, 5 for
// unreadable JSON or a malformed entry); save() throws com::Error 75 when
// the file cannot be written and leaves the previous file in place.
// Concurrency: one thread (the caller's user-interface thread).

#include "TestInterfaces.h"

#include <com/Error.h>
#include <com/Variant.h>

#include <QJsonObject>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kxtestdrv {

struct Command {
    QString name;
    int32_t bitmap = 0;
    bool newGroup = false;
    QString tip;
};

// A command list and its raw override.
struct Commands {
    std::vector<Command> items;
    std::optional<QString> rawText;
    QString text() const;  // CommandInfo
    int count() const;
};

// The scalar properties of a component by number, in the order of
// KXTEST_VALUE_PROPERTIES.
enum class ValueProperty : uint8_t {
#define KXTEST_PROPERTY_NUMBER(Name, Type, Vt) Name,
    KXTEST_VALUE_PROPERTIES(KXTEST_PROPERTY_NUMBER)
#undef KXTEST_PROPERTY_NUMBER
};
#define KXTEST_PROPERTY_ONE(Name, Type, Vt) +1
constexpr size_t kValuePropertyCount = 0 KXTEST_VALUE_PROPERTIES(KXTEST_PROPERTY_ONE);
#undef KXTEST_PROPERTY_ONE

// The values a component has set (by the fixture or a write), by property.
// A property without one reads as its type's default and is left out of
// the fixture; an Empty VariantValue that was set is kept and written.
class PropertyValues {
public:
    bool empty() const { return m_set == 0; }
    // The set value, or null.
    const com::Variant* find(ValueProperty property) const
    {
        const auto n = static_cast<size_t>(property);
        return (m_set >> n) & 1u ? &m_items[n] : nullptr;
    }
    void assign(ValueProperty property, com::Variant value)
    {
        const auto n = static_cast<size_t>(property);
        m_items[n] = std::move(value);
        m_set |= 1u << n;
    }

private:
    std::array<com::Variant, kValuePropertyCount> m_items;
    uint32_t m_set = 0;  // bit n: property n is set
    static_assert(kValuePropertyCount <= 32);
};

struct Component {
    QString name;
    PropertyValues values;
    QString readOnlyText;
    QStringList indexedText;
    std::shared_ptr<Component> child;
    std::vector<std::shared_ptr<Component>> parts;
    std::vector<std::shared_ptr<Component>> components;

    // The stored value of a property of automation type `vt` (its default
    // when the fixture sets none).
    com::Variant value(ValueProperty property, com::VARTYPE vt) const;
};

struct ObjectModel : Component {
    int32_t bitmap = 0;
    std::optional<QString> version;
    bool readable = true;
    bool updatable = true;
    bool selfScanning = false;
    bool reconstitutable = false;
    bool missing = false;  // listed, but GetObject answers Nothing
    Commands commands;

    QString versionStamp() const;
    QString infoLine() const;  // one line of ObjectInfo
};

struct CollectionModel {
    QString name;
    bool missing = false;  // listed, but GetCollection answers Nothing
    std::optional<QString> objectsText;
    Commands commands;
    std::vector<std::shared_ptr<ObjectModel>> objects;

    QString objectInfo() const;
    // By name, without regard to case: the first object whose name in small
    // letters (QString::toLower) is that of `objectName`, when the two names
    // are also equal under QString's case-blind comparison; null otherwise.
    // `nameChanges` is the model's TestModel::nameChanges().
    //
    // A plain map by name in small letters answers, as a host's own
    // collection would look a name up. The load builds it with the list
    // (buildIndex), and find builds it again whenever `nameChanges` or the
    // number of objects differs from when it was built: a name changes only
    // at the load, which makes new lists, and through a write of Name, which
    // raises the model's count; objects are only ever added at the load. So
    // the map always answers as a search from the front would.
    std::shared_ptr<ObjectModel> find(const QString& objectName, uint64_t nameChanges) const;
    // Indexes the objects by their present names.
    void buildIndex(uint64_t nameChanges) const;

private:
    // Position of the first object of each name in small letters.
    mutable QHash<QString, qsizetype> m_index;
    mutable uint64_t m_indexedChanges = 0;
    mutable size_t m_indexedCount = 0;
    mutable bool m_indexed = false;
};

struct Failure {
    QJsonObject source;  // as the fixture states it, for the write-back
    QString member, collection, object, property;
    com::Error error;
    int remaining = -1;  // -1: every call
};

class TestModel {
public:
    // Reads the fixture at `path`.
    static std::shared_ptr<TestModel> load(const QString& path);

    const QString& path() const { return m_path; }

    // Appends one call to <fixture>.calls (when tracing is on): the fields
    // joined by TAB, and "!<number>" when the call failed.
    void trace(const QStringList& fields, const com::Error* failed = nullptr) const;
    // Raises the first failure that matches the call (and counts it down).
    void check(const QString& member, const QString& collection = {}, const QString& object = {},
               const QString& property = {});
    // Both in one: traces the call, raising (and tracing) a matching failure.
    void enter(const QStringList& fields, const QString& member, const QString& collection = {},
               const QString& object = {}, const QString& property = {});
    // True when a call can neither be traced nor fail: callers then skip
    // building its fields.
    bool quiet() const { return !m_traceCalls && m_failures.empty(); }
    // How many times a write changed the name of an object or component:
    // every write of Name calls nameChanged() once the name is changed.
    uint64_t nameChanges() const { return m_nameChanges; }
    void nameChanged() { ++m_nameChanges; }

    bool projectAvailable() const { return m_projectAvailable; }
    const QJsonObject& parameters() const { return m_parameters; }
    QString nameString() const;
    Commands& commands() { return m_commands; }
    const std::vector<std::shared_ptr<CollectionModel>>& collections() const { return m_collections; }
    std::shared_ptr<CollectionModel> collection(const QString& name) const;

    // The model in its canonical JSON form, and its write-back by atomic
    // rename.
    QJsonObject toJson() const;
    // A kill test's seam: with KXTESTDRV_EXIT_BEFORE_WRITE=n in the
    // environment the process ends at once (exit code 77, nothing cleaned
    // up) just before its n-th write of a fixture since the variable took
    // that value, as a kill at that instant would leave the fixture.
    void save() const;
    // Whether the fixture file is no longer the one this model read or
    // wrote (another process wrote it).
    bool changedOnDisk() const;

    // A value's canonical JSON form and back, by automation type (VT_VARIANT:
    // a {"type", "value"} object naming the Variant's own type).
    static QJsonValue valueToJson(const com::Variant& value, com::VARTYPE vt);
    static com::Variant valueFromJson(const QJsonValue& json, com::VARTYPE vt);
    // Whether VariantValue can hold the value (a type the fixture can name).
    static bool canStore(const com::Variant& value);
    static QJsonObject componentToJson(const Component& c);

private:
    QString m_path;
    mutable QByteArray m_diskStamp;  // the file as last read or written
    bool m_traceCalls = true;
    bool m_projectAvailable = true;
    QJsonObject m_parameters;
    std::optional<QString> m_collectionsText;
    Commands m_commands;
    std::vector<Failure> m_failures;
    std::vector<std::shared_ptr<CollectionModel>> m_collections;
    uint64_t m_nameChanges = 0;
};

// The number of a component's scalar property by its exact name; nullopt
// for a name that is none.
std::optional<ValueProperty> valuePropertyNumber(QStringView property);
// The name and the automation type of a scalar property.
QString valuePropertyName(ValueProperty property);
com::VARTYPE valuePropertyType(ValueProperty property);

}  // namespace kxtestdrv
