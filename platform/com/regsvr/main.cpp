// regsvr [-u] <library>
// Loads a server library and runs its DllRegisterServer (or, with -u, its
// DllUnregisterServer). The registration goes to the registry root in
// effect ($KESTRIX_REGISTRY, else the user's default root).
// regsvr --export <root key name>
// Writes that hive of the registry root in effect to standard output in
// the readable text form.

#include "com/ClassFactory.h"
#include "com/ErrorInfo.h"
#include "registry/Registry.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

void usage()
{
    std::fprintf(stderr, "usage: regsvr [-u] <library>\n"
                         "       regsvr --export <root key name>\n"
                         "  registers the classes and the type library of a server library;\n"
                         "  -u removes the registration instead;\n"
                         "  --export writes a hive of the registry as text, e.g.\n"
                         "  regsvr --export HKEY_CLASSES_ROOT\n");
}

// Writes one hive as text to standard output.
int exportHive(const QString& rootName)
{
    reg::HKEY root = 0;
    if (!reg::parseRoot(rootName, &root)) {
        std::fprintf(stderr, "regsvr: %s is no root key name\n", qPrintable(rootName));
        return 2;
    }
    QByteArray text;
    const reg::LONG rc = reg::exportHive(root, &text);
    if (rc != reg::ERROR_SUCCESS) {
        std::fprintf(stderr, "regsvr: cannot read %s (error %d)\n", qPrintable(rootName), int(rc));
        return 1;
    }
    return std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size()) ? 0 : 1;
}

QString hex(com::HRESULT h)
{
    return QStringLiteral("0x%1").arg(static_cast<uint32_t>(h), 8, 16, QLatin1Char('0'));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.first() == QLatin1String("--export")) {
        if (args.size() != 2) {
            usage();
            return 2;
        }
        return exportHive(args[1]);
    }

    bool unregister = false;
    QString library;
    for (const QString& arg : args) {
        if (arg == QLatin1String("-u") || arg == QLatin1String("/u")) {
            unregister = true;
        } else if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            usage();
            return 0;
        } else if (arg.startsWith(QLatin1Char('-')) || !library.isEmpty()) {
            usage();
            return 2;
        } else {
            library = arg;
        }
    }
    if (library.isEmpty()) {
        usage();
        return 2;
    }

    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    bool loaded = false;
    QString loadError;
    auto fn = reinterpret_cast<com::DllRegisterServerFn>(
        com::resolveLibraryExport(library, entry, &loaded, &loadError));
    if (!loaded) {
        std::fprintf(stderr, "regsvr: cannot load %s: %s\n", qPrintable(library), qPrintable(loadError));
        return 1;
    }
    if (!fn) {
        std::fprintf(stderr, "regsvr: %s has no entry point %s\n", qPrintable(library), entry);
        return 1;
    }

    com::HRESULT h = com::E_UNEXPECTED;
    try {
        h = fn();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "regsvr: %s in %s failed: %s\n", entry, qPrintable(library), e.what());
        return 1;
    }
    if (com::FAILED(h)) {
        QString detail;
        com::ComPtr<com::IErrorInfo> info;
        if (com::GetErrorInfo(0, info.put()) == com::S_OK && info) info->GetDescription(&detail);
        std::fprintf(stderr, "regsvr: %s in %s failed with %s%s%s\n", entry, qPrintable(library),
                     qPrintable(hex(h)), detail.isEmpty() ? "" : ": ", qPrintable(detail));
        return 1;
    }
    std::printf("%s in %s succeeded.\n", entry, qPrintable(library));
    return 0;
}
