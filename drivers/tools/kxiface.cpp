// kxiface <name> <type library file> <rows file> [<output folder> [<server library>...]]
//
// Makes the platform interface <name> of a driver: on a registry of its own
// (a temporary folder; the process's registry is never touched) it
// registers the support library, the driver interface library, the object
// library and the driver's library (the type library file), adds the
// interface, gives it the type library's GUID, configures it from the type
// library (AutoConfigure) and applies the rows file (its format is told in
// the file's own head: per class and property kept or not, IsUpdatable,
// IsOneBased, DataType, benign errors; and the interface's Description,
// which the header of the file carries and the New Project dialog lists, in
// a row "*<TAB>Description<TAB><name><TAB><text>" for the interface <name>:
// one rows file may serve several interfaces, each with its own
// description). The interface's publisher is the product's. The saved
// "<name>.kxi" is copied
// into <output folder> (default: the folder of libkxlib40.so, where the
// object library finds its system-defined interfaces).
//
// Exit status 0 on success; 1 with a message on standard error when a step
// fails, when a row names a class or property the interface has not, or
// when the interface has a class or property no row names (the rows state
// the whole interface); 2 for wrong arguments. A rows file that gives the
// interface no description is warned about.

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <com/Module.h>
#include <com/Registration.h>
#include <registry/Registry.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <map>

using namespace Qt::StringLiterals;

namespace {

struct Row {
    bool kept = true;
    bool updatable = false;
    bool oneBased = false;
    int dataType = 0;
    QString benign;
    int line = 0;
};

[[noreturn]] void fail(const QString& text)
{
    std::fprintf(stderr, "kxiface: %s\n", qPrintable(text));
    std::exit(1);
}

com::ComPtr<com::IDispatch> object(const com::Variant& v, const QString& what)
{
    com::ComPtr<com::IDispatch> d(v.vt() == com::VT_DISPATCH ? v.dispatchVal() : nullptr);
    if (!d) fail(what + u" gave no object"_s);
    return d;
}

void registerLibrary(const QString& path)
{
    bool loaded = false;
    QString error;
    const auto fn = reinterpret_cast<com::DllRegisterServerFn>(
        com::resolveLibraryExport(path, "DllRegisterServer", &loaded, &error));
    if (!loaded) fail(u"cannot load "_s + path + u": "_s + error);
    if (!fn) fail(path + u" has no DllRegisterServer"_s);
    const com::HRESULT h = fn();
    if (com::FAILED(h)) fail(u"registering "_s + path + u" failed"_s);
}

// The rows of a rows file: class -> property -> row ("*" for the class
// itself), and the descriptions of the interfaces by name.
struct Rows {
    std::map<QString, std::map<QString, Row>> classes;
    std::map<QString, QString> descriptions;
};

Rows readRows(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) fail(u"cannot read "_s + path);
    Rows rows;
    int number = 0;
    while (!f.atEnd()) {
        ++number;
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 3) fail(path + u":"_s + QString::number(number) + u": too few fields"_s);
        if (fields[0] == u"*"_s && fields[1] == u"Description"_s) {
            if (fields.size() < 4 || fields[3].trimmed().isEmpty())
                fail(path + u":"_s + QString::number(number) + u": a description row names the interface and its text"_s);
            rows.descriptions[fields[2]] = fields[3].trimmed();
            continue;
        }
        Row r;
        r.line = number;
        r.kept = fields[2] == u"1"_s;
        if (fields[1] != u"*"_s && r.kept) {
            if (fields.size() < 6) fail(path + u":"_s + QString::number(number) + u": too few fields"_s);
            r.updatable = fields[3] == u"1"_s;
            r.oneBased = fields[4] == u"1"_s;
            r.dataType = fields[5].toInt();
            r.benign = fields.size() > 6 ? fields[6].trimmed() : QString();
        }
        rows.classes[fields[0]][fields[1]] = r;
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr,
                     "usage: kxiface <name> <type library file> <rows file> [<output folder> [<server library>...]]\n");
        return 2;
    }
    const QString name = args[0];
    const QString typeLibFile = QFileInfo(args[1]).absoluteFilePath();
    const Rows read = readRows(args[2]);
    const auto& rows = read.classes;
    const auto description = read.descriptions.find(name);
    // Without a description the New Project dialog lists a blank row.
    if (description == read.descriptions.end())
        std::fprintf(stderr, "kxiface: warning: %s gives no description of %s\n", qPrintable(args[2]), qPrintable(name));
    const QString bin = QFileInfo(typeLibFile).absolutePath();
    const QString output = args.size() >= 4 ? args[3] : bin;
    const QStringList servers = args.mid(4);

    QTemporaryDir scratch;
    if (!scratch.isValid()) fail(u"no temporary folder"_s);
    qputenv("KESTRIX_REGISTRY", QFile::encodeName(scratch.filePath(u"registry"_s)));
    qputenv("HOME", QFile::encodeName(scratch.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(u"config"_s)));
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.filePath(u"data"_s)));
    QDir().mkpath(scratch.filePath(u"registry"_s));
    QDir().mkpath(scratch.filePath(u"interfaces"_s));

    try {
        for (const QString& lib : {u"libzkcom10.so"_s, u"libkxdrv40.so"_s, u"libkxlib40.so"_s})
            registerLibrary(QDir(bin).filePath(lib));
        for (const QString& server : servers) registerLibrary(QFileInfo(server).absoluteFilePath());
        registerLibrary(typeLibFile);
        reg::writeString(u"HKEY_CURRENT_USER\\SOFTWARE\\Dravonix\\Kestrix\\4.0"_s, u"InterfaceFolder"_s,
                         scratch.filePath(u"interfaces"_s));

        com::ComPtr<com::ITypeLib> lib;
        if (com::FAILED(com::LoadTypeLib(typeLibFile, lib.put())) || !lib) fail(u"no type library in "_s + typeLibFile);
        const com::TLIBATTR* attr = nullptr;
        lib->GetLibAttr(&attr);
        const QString guid = attr->guid.toString();
        lib->ReleaseTLibAttr(attr);

        const auto ws = com::createObject(u"kxlib.Workspace"_s);
        const auto interfaces = object(com::getProperty(ws.get(), u"Interfaces"_s), u"Interfaces"_s);
        const auto doc = object(com::call(interfaces.get(), u"Add"_s, com::Variant(name)), u"Interfaces.Add"_s);
        com::putProperty(doc.get(), u"GUID"_s, com::Variant(guid));
        com::call(doc.get(), u"AutoConfigure"_s, com::getProperty(doc.get(), u"TypeLib"_s));
        if (description != read.descriptions.end())
            com::putProperty(doc.get(), u"Description"_s, com::Variant(description->second));
        // The shipped interfaces are the product's own: their publisher is
        // the product's publisher (the file then stores no name, and the
        // interface reads the product's).
        com::putProperty(doc.get(), u"PublisherName"_s, com::Variant(u"Dravonix"_s));

        const auto classes = object(com::getProperty(doc.get(), u"Classes"_s), u"Classes"_s);
        std::map<QString, std::map<QString, Row>> unused = rows;
        QStringList problems;
        QStringList classNames;
        const int classCount = com::getProperty(classes.get(), u"Count"_s).i4Val();
        for (int i = 0; i < classCount; ++i) {
            const auto c = object(com::getProperty(classes.get(), u"Item"_s, com::Variant::i4(i)), u"Classes.Item"_s);
            classNames << com::getProperty(c.get(), u"Name"_s).bstrVal();
        }
        for (const QString& className : classNames) {
            const auto found = rows.find(className);
            static const std::map<QString, Row> none;
            if (found == rows.end()) problems << u"class "_s + className + u" has no row"_s;
            const auto& props = found == rows.end() ? none : found->second;
            const auto whole = props.find(u"*"_s);
            if (whole != props.end() && !whole->second.kept) {
                com::call(classes.get(), u"Remove"_s, com::Variant(className));
                unused.erase(className);
                continue;
            }
            const auto c = object(com::getProperty(classes.get(), u"Item"_s, com::Variant(className)), u"Classes.Item"_s);
            const auto properties = object(com::getProperty(c.get(), u"Properties"_s), u"Properties"_s);
            QStringList propNames;
            const int n = com::getProperty(properties.get(), u"Count"_s).i4Val();
            for (int i = 0; i < n; ++i) {
                const auto p = object(com::getProperty(properties.get(), u"Item"_s, com::Variant::i4(i)), u"Properties.Item"_s);
                propNames << com::getProperty(p.get(), u"Name"_s).bstrVal();
            }
            for (const QString& propName : propNames) {
                const auto row = props.find(propName);
                if (row == props.end()) {
                    problems << u"property "_s + className + u'.' + propName + u" has no row"_s;
                    continue;
                }
                unused[className].erase(propName);
                if (!row->second.kept) {
                    com::call(properties.get(), u"Remove"_s, com::Variant(propName));
                    continue;
                }
                const auto p = object(com::getProperty(properties.get(), u"Item"_s, com::Variant(propName)), u"Properties.Item"_s);
                com::putProperty(p.get(), u"IsUpdatable"_s, row->second.updatable);
                com::putProperty(p.get(), u"IsOneBased"_s, row->second.oneBased);
                com::putProperty(p.get(), u"DataType"_s, com::Variant::i4(row->second.dataType));
                if (!row->second.benign.isEmpty()) com::putProperty(p.get(), u"BenignErrors"_s, row->second.benign);
            }
            unused[className].erase(u"*"_s);
            if (unused[className].empty()) unused.erase(className);
        }
        for (const auto& [className, props] : unused)
            for (const auto& [propName, row] : props)
                problems << u"row "_s + QString::number(row.line) + u" names "_s + className + u'.' + propName
                                + u", which the interface has not"_s;
        if (!problems.isEmpty()) fail(problems.join(u"\nkxiface: "_s));
        com::call(doc.get(), u"Save"_s);
        const QString saved = scratch.filePath(u"interfaces/"_s + name + u".kxi"_s);
        if (!QFile::exists(saved)) fail(u"the interface was not saved as "_s + saved);
        const QString target = QDir(output).filePath(name + u".kxi"_s);
        QFile::remove(target + u".kxnew"_s);
        if (!QFile::copy(saved, target + u".kxnew"_s)) fail(u"cannot write "_s + target);
        QFile::remove(target);
        if (!QFile::rename(target + u".kxnew"_s, target)) fail(u"cannot write "_s + target);
    } catch (const com::Error& e) {
        fail(e.description());
    }
    return 0;
}
