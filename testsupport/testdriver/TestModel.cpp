/*
 * Turns a JSON fixture into a tree of collections, objects and components, answers lookups and
 * list texts from it, and writes it back. TestModel::load builds the tree through commandsFromJson
 * and componentFromJson, and toJson mirrors both, leaving out what equals a default. Values pass
 * through valueFromJson and valueToJson, steered by the property table built from
 * KXTEST_VALUE_PROPERTIES. A driver call goes through enter, which lets check raise an injected
 * failure and then traces the outcome. The disk stamp taken by load and renewed by save is what
 * changedOnDisk compares with the file.
 */
#include "TestModel.h"

#include "TestInterfaces.h"

#include <com/VbErrors.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kxtestdrv {

namespace {

// Stands in for a "failures" entry without "number". As a signed 32-bit number it is -2147467259.
constexpr com::HRESULT kDefaultFailure = static_cast<com::HRESULT>(0x80004005u);

// Being noreturn, it lets callers go on as if the tested condition held: componentFromJson
// dereferences its optional property right after the call.
[[noreturn]] void malformed(const QString& path, const QString& what)
{
    com::Error e = com::vbError(5);
    e.setDescription(u"Invalid test fixture '%1': %2"_s.arg(path, what));
    throw e;
}

// The Variant types a VariantValue may name in a fixture.
struct TypeName {
    const char* name;
    com::VARTYPE vt;
};
// Read in both directions, by valueToJson and canStore from type to name and by valueFromJson from
// name to type. A type added here also needs a working path through both conversions, since
// canStore accepts it at once.
constexpr TypeName kTypeNames[] = {
    {"Empty", com::VT_EMPTY},     {"Null", com::VT_NULL},     {"Boolean", com::VT_BOOL},
    {"Byte", com::VT_UI1},        {"Integer", com::VT_I2},    {"Long", com::VT_I4},
    {"Single", com::VT_R4},       {"Double", com::VT_R8},     {"Currency", com::VT_CY},
    {"Date", com::VT_DATE},       {"String", com::VT_BSTR},
};

QJsonArray stringsToJson(const QStringList& list)
{
    QJsonArray a;
    for (const QString& s : list) a.append(s);
    return a;
}

// Serves the root, a collection and an object alike, as all three carry the same two keys. Absent
// keys give an empty list, and absent fields of a command give empty text, 0 or False.
Commands commandsFromJson(const QJsonObject& o)
{
    Commands c;
    for (const QJsonValue& v : o.value(u"commands"_s).toArray()) {
        const QJsonObject j = v.toObject();
        c.items.push_back({j.value(u"name"_s).toString(), j.value(u"bitmap"_s).toInt(),
                           j.value(u"newGroup"_s).toBool(), j.value(u"tip"_s).toString()});
    }
    // Tests for the key and not for its text, because an empty "commandsText" is still an override
    // and differs from having none.
    if (o.contains(u"commandsText"_s)) c.rawText = o.value(u"commandsText"_s).toString();
    return c;
}

void commandsToJson(const Commands& c, QJsonObject& o)
{
    // The items are written even when a raw text overrides them, so a load and save loses neither.
    if (!c.items.empty()) {
        QJsonArray a;
        for (const Command& cmd : c.items)
            a.append(QJsonObject{{u"name"_s, cmd.name},
                                 {u"bitmap"_s, cmd.bitmap},
                                 {u"newGroup"_s, cmd.newGroup},
                                 {u"tip"_s, cmd.tip}});
        o.insert(u"commands"_s, a);
    }
    if (c.rawText) o.insert(u"commandsText"_s, *c.rawText);
}

// Reads a component and, by recursion, everything nested in it. With `into` it fills an existing
// object instead of making one, which is how load reads the component part of an ObjectModel. A
// missing name is accepted here; load itself insists on one for objects.
std::shared_ptr<Component> componentFromJson(const QJsonObject& o, const QString& path,
                                             std::shared_ptr<Component> into = {})
{
    auto c = into ? std::move(into) : std::make_shared<Component>();
    c->name = o.value(u"name"_s).toString();
    const QJsonObject values = o.value(u"values"_s).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        // The name must match exactly, including case. An unknown one fails the load, so a
        // misspelt property cannot pass unnoticed as an unset one.
        const auto property = valuePropertyNumber(it.key());
        if (!property) malformed(path, u"no property '%1'"_s.arg(it.key()));
        // A conversion error knows neither file nor property, so it is raised again as a
        // malformed-fixture error that names both.
        try {
            c->values.assign(*property, TestModel::valueFromJson(it.value(), valuePropertyType(*property)));
        } catch (const com::Error& e) {
            malformed(path, u"value of '%1': %2"_s.arg(it.key(), e.description()));
        }
    }
    c->readOnlyText = o.value(u"readOnlyText"_s).toString();
    // An element that is not a string becomes an empty text and is not skipped, so the following
    // elements keep their index.
    for (const QJsonValue& v : o.value(u"indexedText"_s).toArray()) c->indexedText.append(v.toString());
    if (o.value(u"child"_s).isObject()) c->child = componentFromJson(o.value(u"child"_s).toObject(), path);
    for (const QJsonValue& v : o.value(u"parts"_s).toArray())
        c->parts.push_back(componentFromJson(v.toObject(), path));
    for (const QJsonValue& v : o.value(u"components"_s).toArray())
        c->components.push_back(componentFromJson(v.toObject(), path));
    return c;
}

// The content of a component: what its version stamp is made of.
QJsonObject contentToJson(const Component& c)
{
    // The component's own name is left to componentToJson. Nested components are written through
    // that method, so their names do count towards the version stamp of the object that holds
    // them.
    QJsonObject o;
    if (!c.values.empty()) {
        QJsonObject values;  // keeps its keys in order, whatever the order of insertion
        for (size_t n = 0; n < kValuePropertyCount; ++n) {
            const auto property = static_cast<ValueProperty>(n);
            // A property that was never set is left out, while one explicitly set to its default
            // is written; the two therefore give different stamps.
            if (const com::Variant* value = c.values.find(property))
                values.insert(valuePropertyName(property), TestModel::valueToJson(*value, valuePropertyType(property)));
        }
        o.insert(u"values"_s, values);
    }
    if (!c.readOnlyText.isEmpty()) o.insert(u"readOnlyText"_s, c.readOnlyText);
    if (!c.indexedText.isEmpty()) o.insert(u"indexedText"_s, stringsToJson(c.indexedText));
    if (c.child) o.insert(u"child"_s, TestModel::componentToJson(*c.child));
    const auto list = [](const std::vector<std::shared_ptr<Component>>& items) {
        QJsonArray a;
        for (const auto& item : items) a.append(TestModel::componentToJson(*item));
        return a;
    };
    if (!c.parts.empty()) o.insert(u"parts"_s, list(c.parts));
    if (!c.components.empty()) o.insert(u"components"_s, list(c.components));
    return o;
}

}  // namespace

namespace {

struct ValuePropertyInfo {
    QStringView name;
    com::VARTYPE vt;
};
// Indexed by ValueProperty, which comes from the same macro list and so has the same order:
// LongValue, for example, is number 3 in both. EnumValue carries VT_I4 and is thus stored and
// written as a Long.
constexpr ValuePropertyInfo kValuePropertyInfo[] = {
#define KXTEST_PROPERTY_INFO(Name, Type, Vt) {u"" #Name, Vt},
    KXTEST_VALUE_PROPERTIES(KXTEST_PROPERTY_INFO)
#undef KXTEST_PROPERTY_INFO
};
static_assert(std::size(kValuePropertyInfo) == kValuePropertyCount);

}  // namespace

std::optional<ValueProperty> valuePropertyNumber(QStringView property)
{
    for (size_t n = 0; n < kValuePropertyCount; ++n)
        if (property == kValuePropertyInfo[n].name) return static_cast<ValueProperty>(n);
    return std::nullopt;
}

QString valuePropertyName(ValueProperty property)
{
    return kValuePropertyInfo[static_cast<size_t>(property)].name.toString();
}

com::VARTYPE valuePropertyType(ValueProperty property) { return kValuePropertyInfo[static_cast<size_t>(property)].vt; }

// ---- list texts ----------------------------------------------------------

QString Commands::text() const
{
    // A raw text wins even when it is empty, which allows a fixture to answer with a list that has
    // no lines or a malformed one.
    if (rawText) return *rawText;
    // A command "&Compact" with bitmap 0, no new group and the tip "Pack" gives the TAB-separated
    // fields &Compact, 0, False, Pack. Lines are separated, not ended, by CR LF.
    QStringList lines;
    for (const Command& c : items)
        lines.append(QStringList{c.name, QString::number(c.bitmap), c.newGroup ? u"True"_s : u"False"_s, c.tip}
                         .join(u'\t'));
    return lines.join(u"\r\n"_s);
}

int Commands::count() const
{
    if (!rawText) return static_cast<int>(items.size());
    // Splitting an empty text would yield one empty line, hence the separate 0. Empty lines do
    // count: "a" followed by CR LF gives 2.
    return rawText->isEmpty() ? 0 : static_cast<int>(rawText->split(u"\r\n"_s).size());
}

com::Variant Component::value(ValueProperty property, com::VARTYPE vt) const
{
    if (const com::Variant* set = values.find(property)) return *set;
    if (vt == com::VT_VARIANT) return com::Variant();
    // Converting an Empty Variant supplies the default of the type, so no table of defaults is
    // needed.
    return com::Variant().converted(vt);
}

QString ObjectModel::versionStamp() const
{
    // A version stated by the fixture is returned as it stands, whatever the content is.
    if (version) return *version;
    // Compact output with ordered keys makes the text depend on content alone, not on the layout
    // of the fixture. Bitmap, flags and commands belong to ObjectModel, not to Component, and so
    // do not enter the hash. The stamp is the first 16 hex digits, or 64 bits, of the SHA-1.
    const QByteArray content = QJsonDocument(contentToJson(*this)).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex().left(16));
}

QString ObjectModel::infoLine() const
{
    QString line = name + u'\t' + QString::number(bitmap) + u'\t' + versionStamp();
    // The order of the flags is the order of the columns. An object frmA with version v1 and
    // otherwise default settings gives the fields frmA, 0, v1, 1, 1, 0, 0.
    for (const bool flag : {readable, updatable, selfScanning, reconstitutable}) {
        line += u'\t';
        line += flag ? u'1' : u'0';
    }
    return line;
}

QString CollectionModel::objectInfo() const
{
    if (objectsText) return *objectsText;
    QStringList lines;
    lines.reserve(qsizetype(objects.size()));
    // Objects marked missing are listed too; the flag does not affect this text.
    for (const auto& o : objects) lines << o->infoLine();
    return lines.join(u"\r\n"_s);
}

void CollectionModel::buildIndex(uint64_t nameChanges) const
{
    m_index.clear();
    m_index.reserve(qsizetype(objects.size()));
    // The first of equal names wins, as a search from the front would find.
    for (size_t i = 0; i < objects.size(); ++i) {
        const QString lowered = objects[i]->name.toLower();
        if (!m_index.contains(lowered)) m_index.insert(lowered, qsizetype(i));
    }
    // Records the state the index was built from, which find compares on its next call. Index and
    // record are mutable because a lookup on a const collection may have to rebuild them.
    m_indexedChanges = nameChanges;
    m_indexedCount = objects.size();
    m_indexed = true;
}

std::shared_ptr<ObjectModel> CollectionModel::find(const QString& objectName, uint64_t nameChanges) const
{
    // The count of name changes is one for the whole model, so a rename in another collection, or
    // of a nested component, also causes one rebuild here at the next lookup.
    if (!m_indexed || m_indexedChanges != nameChanges || m_indexedCount != objects.size()) buildIndex(nameChanges);
    const auto at = m_index.constFind(objectName.toLower());
    if (at == m_index.constEnd()) return nullptr;
    const auto& o = objects[size_t(*at)];
    return o->name.compare(objectName, Qt::CaseInsensitive) == 0 ? o : nullptr;
}

// ---- values ----------------------------------------------------------------

QJsonValue TestModel::valueToJson(const com::Variant& value, com::VARTYPE vt)
{
    // Looks through a by-reference Variant, so that the type tests below see the type of the value
    // itself.
    const com::Variant& v = value.deref();
    if (vt == com::VT_VARIANT) {
        QString type;
        for (const TypeName& t : kTypeNames)
            if (t.vt == v.vt()) type = QString::fromLatin1(t.name);
        // A type outside the table is written as Empty. canStore tells beforehand whether a value
        // would meet this.
        if (type.isEmpty()) return QJsonObject{{u"type"_s, u"Empty"_s}};
        QJsonObject o{{u"type"_s, type}};
        // Currency is held as an integer in ten-thousandths: 15000 is written as 1.5.
        if (v.vt() == com::VT_CY)
            o.insert(u"value"_s, static_cast<double>(v.cyVal()) / 10000.0);
        else if (v.vt() != com::VT_EMPTY && v.vt() != com::VT_NULL)
            o.insert(u"value"_s, valueToJson(v, v.vt()));
        return o;
    }
    // Here vt is a plain type. Numbers all go out as Double, which holds every Byte, Integer, Long
    // and Single exactly; a date goes out as its numeric day value.
    switch (vt) {
    case com::VT_BOOL: return v.converted(com::VT_BOOL).boolVal() != 0;
    case com::VT_BSTR: return v.converted(com::VT_BSTR).bstrVal();
    case com::VT_DATE: return v.converted(com::VT_DATE).dateVal();
    default: return v.converted(com::VT_R8).r8Val();
    }
}

bool TestModel::canStore(const com::Variant& value)
{
    for (const TypeName& t : kTypeNames)
        if (t.vt == value.deref().vt()) return true;
    return false;
}

com::Variant TestModel::valueFromJson(const QJsonValue& json, com::VARTYPE vt)
{
    if (vt == com::VT_VARIANT) {
        const QJsonObject o = json.toObject();
        const QString type = o.value(u"type"_s).toString();
        for (const TypeName& t : kTypeNames) {
            if (type.compare(QLatin1String(t.name), Qt::CaseInsensitive) != 0) continue;
            if (t.vt == com::VT_EMPTY) return com::Variant();
            if (t.vt == com::VT_NULL) return com::Variant::null();
            // Reverses the scaling of valueToJson, 1.5 giving 15000. Rounding keeps a product that
            // falls just below a whole number from losing a unit.
            if (t.vt == com::VT_CY)
                return com::Variant::currency(std::llround(o.value(u"value"_s).toDouble() * 10000.0));
            // Recurses once at most, since the table holds no VT_VARIANT.
            return valueFromJson(o.value(u"value"_s), t.vt);
        }
        throw com::Error(com::DISP_E_BADVARTYPE, u"Unknown Variant type '%1'."_s.arg(type));
    }
    com::Variant v;
    // The JSON type only chooses the starting Variant; the conversion below settles the final
    // type, so a Long may also be given as the text "5". An array or object is treated like null.
    switch (json.type()) {
    case QJsonValue::Bool: v = com::Variant(json.toBool()); break;
    case QJsonValue::Double: v = com::Variant(json.toDouble()); break;
    case QJsonValue::String: v = com::Variant(json.toString()); break;
    default: break;  // null or absent: the type's default
    }
    return v.converted(vt);
}

// ---- loading and saving -------------------------------------------------------

namespace {

// The identity and last change of the file at path.
QByteArray diskStamp(const QString& path)
{
    // The inode is included because save replaces the file by renaming a new one over it, which
    // can show even where size and time agree. A file that cannot be examined gives an empty
    // stamp.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return QByteArray::number(qulonglong(st.st_ino)) + ' ' + QByteArray::number(qlonglong(st.st_size)) + ' ' +
           QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
}

void exitBeforeChosenWrite()
{
    static QByteArray armed;
    static long writes = 0;
    const QByteArray at = qgetenv("KXTESTDRV_EXIT_BEFORE_WRITE");
    // A new value of the variable restarts the count, so one process can arm the exit several
    // times.
    if (at != armed) {
        armed = at;
        writes = 0;
    }
    // Saves are not counted while the variable is empty or unset. A value that is no number reads
    // as 0, which the count, starting at 1, never equals.
    if (!at.isEmpty() && ++writes == at.toLong()) ::_exit(77);
}

}  // namespace

// Also true once the file has been deleted, as the empty stamp then differs from the one recorded.
bool TestModel::changedOnDisk() const { return diskStamp(m_path) != m_diskStamp; }

std::shared_ptr<TestModel> TestModel::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        com::Error e = com::vbError(53);
        e.setDescription(u"Test fixture '%1' not found."_s.arg(path));
        throw e;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject()) malformed(path, parseError.errorString());
    const QJsonObject root = doc.object();

    auto m = std::make_shared<TestModel>();
    m->m_path = path;
    m->m_diskStamp = diskStamp(path);
    m->m_traceCalls = root.value(u"traceCalls"_s).toBool(true);
    m->m_projectAvailable = root.value(u"projectAvailable"_s).toBool(true);
    m->m_parameters = root.value(u"parameters"_s).toObject();
    if (root.contains(u"collectionsText"_s)) m->m_collectionsText = root.value(u"collectionsText"_s).toString();
    m->m_commands = commandsFromJson(root);
    for (const QJsonValue& v : root.value(u"failures"_s).toArray()) {
        const QJsonObject o = v.toObject();
        Failure f;
        // Kept word for word so that toJson writes the original "times", not the count left after
        // some failures were raised.
        f.source = o;
        f.member = o.value(u"member"_s).toString();
        // The member is required because check always compares it, whereas an empty collection,
        // object or property matches anything.
        if (f.member.isEmpty()) malformed(path, u"a failure without member"_s);
        f.collection = o.value(u"collection"_s).toString();
        f.object = o.value(u"object"_s).toString();
        f.property = o.value(u"property"_s).toString();
        f.error = com::Error(static_cast<com::HRESULT>(o.value(u"number"_s).toInteger(kDefaultFailure)),
                             o.value(u"text"_s).toString(u"Injected failure."_s));
        // With "times" 2 the entry fires twice and is then spent; with 0 it never fires; without
        // the key, -1 means no limit.
        f.remaining = o.contains(u"times"_s) ? o.value(u"times"_s).toInt() : -1;
        m->m_failures.push_back(std::move(f));
    }
    for (const QJsonValue& cv : root.value(u"collections"_s).toArray()) {
        const QJsonObject co = cv.toObject();
        auto c = std::make_shared<CollectionModel>();
        c->name = co.value(u"name"_s).toString();
        if (c->name.isEmpty()) malformed(path, u"a collection without name"_s);
        c->missing = co.value(u"missing"_s).toBool();
        if (co.contains(u"objectsText"_s)) c->objectsText = co.value(u"objectsText"_s).toString();
        c->commands = commandsFromJson(co);
        for (const QJsonValue& ov : co.value(u"objects"_s).toArray()) {
            const QJsonObject oo = ov.toObject();
            auto o = std::make_shared<ObjectModel>();
            // The result is not needed: the reader fills the object that `o` already owns.
            componentFromJson(oo, path, o);
            if (o->name.isEmpty()) malformed(path, u"an object of '%1' without name"_s.arg(c->name));
            o->bitmap = oo.value(u"bitmap"_s).toInt();
            if (oo.contains(u"version"_s)) o->version = oo.value(u"version"_s).toString();
            o->readable = oo.value(u"readable"_s).toBool(true);
            o->updatable = oo.value(u"updatable"_s).toBool(true);
            o->selfScanning = oo.value(u"selfScanning"_s).toBool(false);
            o->reconstitutable = oo.value(u"reconstitutable"_s).toBool(false);
            o->missing = oo.value(u"missing"_s).toBool(false);
            o->commands = commandsFromJson(oo);
            c->objects.push_back(std::move(o));
        }
        // Must follow the loop over the objects, since the index records their number and a later
        // addition would make it stale.
        c->buildIndex(m->m_nameChanges);
        m->m_collections.push_back(std::move(c));
    }
    return m;
}

// Forms a recursion with contentToJson, which calls it for the child, parts and components. A
// nameless component, such as a child may be, gets no "name" key.
QJsonObject TestModel::componentToJson(const Component& c)
{
    QJsonObject o = contentToJson(c);
    if (!c.name.isEmpty()) o.insert(u"name"_s, c.name);
    return o;
}

// Writes optional settings only where they differ from their defaults, so an untouched object
// shrinks to its name. The conditions here and the defaults in load must agree: changing one alone
// would alter settings on a round trip.
QJsonObject TestModel::toJson() const
{
    QJsonObject root;
    if (!m_traceCalls) root.insert(u"traceCalls"_s, false);
    if (!m_projectAvailable) root.insert(u"projectAvailable"_s, false);
    if (!m_parameters.isEmpty()) root.insert(u"parameters"_s, m_parameters);
    if (m_collectionsText) root.insert(u"collectionsText"_s, *m_collectionsText);
    commandsToJson(m_commands, root);
    if (!m_failures.empty()) {
        QJsonArray failures;
        for (const Failure& f : m_failures) failures.append(f.source);
        root.insert(u"failures"_s, failures);
    }
    QJsonArray collections;
    for (const auto& c : m_collections) {
        QJsonObject co{{u"name"_s, c->name}};
        if (c->missing) co.insert(u"missing"_s, true);
        if (c->objectsText) co.insert(u"objectsText"_s, *c->objectsText);
        commandsToJson(c->commands, co);
        QJsonArray objects;
        for (const auto& o : c->objects) {
            QJsonObject oo = componentToJson(*o);
            if (o->bitmap != 0) oo.insert(u"bitmap"_s, o->bitmap);
            if (o->version) oo.insert(u"version"_s, *o->version);
            if (!o->readable) oo.insert(u"readable"_s, false);
            if (!o->updatable) oo.insert(u"updatable"_s, false);
            if (o->selfScanning) oo.insert(u"selfScanning"_s, true);
            if (o->reconstitutable) oo.insert(u"reconstitutable"_s, true);
            if (o->missing) oo.insert(u"missing"_s, true);
            commandsToJson(o->commands, oo);
            objects.append(oo);
        }
        if (!objects.isEmpty()) co.insert(u"objects"_s, objects);
        collections.append(co);
    }
    if (!collections.isEmpty()) root.insert(u"collections"_s, collections);
    return root;
}

void TestModel::save() const
{
    // Comes before the new file is opened, so an exit here leaves the old fixture untouched.
    exitBeforeChosenWrite();
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(toJson()).toJson(QJsonDocument::Indented));
        // QSaveFile remembers a failed write and refuses the commit, so the result of write needs
        // no test of its own.
        if (file.commit()) {
            // Without the new stamp, changedOnDisk would take this model's own write for one by
            // another process.
            m_diskStamp = diskStamp(m_path);
            return;
        }
    }
    // Reached when either the open or the commit failed. The stamp keeps its old value, matching
    // the file still in place.
    com::Error e = com::vbError(75);
    e.setDescription(u"Test fixture '%1' cannot be written: %2"_s.arg(m_path, file.errorString()));
    throw e;
}

// ---- calls -------------------------------------------------------------------

void TestModel::trace(const QStringList& fields, const com::Error* failed) const
{
    if (!m_traceCalls) return;
    QString line = fields.join(u'\t');
    // A failed GetObject might end in the field !-2147467259, after the fields naming the call.
    if (failed) line += u"\t!"_s + QString::number(failed->number());
    QFile file(m_path + u".calls"_s);
    // Opens and closes the file for each call, so the line does not wait in a buffer of this
    // process. If the file cannot be opened the line is dropped and the call goes on.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) file.write((line + u'\n').toUtf8());
}

void TestModel::check(const QString& member, const QString& collection, const QString& object,
                      const QString& property)
{
    const auto matches = [](const QString& wanted, const QString& actual) {
        return wanted.isEmpty() || wanted.compare(actual, Qt::CaseInsensitive) == 0;
    };
    for (Failure& f : m_failures) {
        // A spent entry is passed over, so a later entry for the same call can take its turn: one
        // with "times" 1 followed by another raises first the one error, then the other.
        if (f.remaining == 0 || f.member.compare(member, Qt::CaseInsensitive) != 0) continue;
        if (!matches(f.collection, collection) || !matches(f.object, object) || !matches(f.property, property))
            continue;
        // Counted down before the throw, which leaves the method; -1 stays as it is.
        if (f.remaining > 0) --f.remaining;
        throw com::Error(f.error.number(), f.error.description());
    }
}

void TestModel::enter(const QStringList& fields, const QString& member, const QString& collection,
                      const QString& object, const QString& property)
{
    // The check runs first because the trace line must already say whether the call failed. Either
    // way the call is traced once, and a failure goes on to the caller unchanged.
    try {
        check(member, collection, object, property);
    } catch (const com::Error& e) {
        trace(fields, &e);
        throw;
    }
    trace(fields);
}

QString TestModel::nameString() const
{
    // The raw text changes only this answer; collection() still searches the real names.
    if (m_collectionsText) return *m_collectionsText;
    QStringList names;
    for (const auto& c : m_collections) names.append(c->name);
    return names.join(u'\t');
}

std::shared_ptr<CollectionModel> TestModel::collection(const QString& name) const
{
    // Returns a collection marked missing as well, so the caller has to test that flag. Of equal
    // names the first wins.
    for (const auto& c : m_collections)
        if (c->name.compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

}  // namespace kxtestdrv
