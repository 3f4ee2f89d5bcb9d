// The programs of kxaccess: Access2000 (<folder>/Office/MSACCESS.EXE) and
// Access97 (<folder>/Office97/MSACCESS.EXE), their start functions, and the
// Access type libraries 9.0 (Office/msacc9.olb) and 8.0
// (Office97/msacc8.olb), each held by a small library of its own that the
// build puts beside the program's placeholder.

#include "AccessPrograms.h"

#include "AppHost.h"
#include "VersionedTable.h"
#include "com/Registration.h"
#include "os/HostInstance.h"
#include "os/Installer.h"
#include "registry/Registry.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

extern "C" Q_DECL_EXPORT os::DWORD KxStartAccess9(os::HostInstance* instance)
{
    return acc::AppHost::start(instance, 9);
}

extern "C" Q_DECL_EXPORT os::DWORD KxStartAccess8(os::HostInstance* instance)
{
    return acc::AppHost::start(instance, 8);
}

namespace accplugin {

namespace {

struct Program {
    QString name;
    QString folder;
    QString entry;
    QString typeLib;
    uint16_t major;
};

const Program kPrograms[] = {
    {u"Access2000"_s, u"Office"_s, u"KxStartAccess9"_s, u"msacc9.olb"_s, 9},
    {u"Access97"_s, u"Office97"_s, u"KxStartAccess8"_s, u"msacc8.olb"_s, 8},
};

// The installer's entry of Access 2000: the product Office 2000 Premium
// (Application.ProductCode), its HTML source editing feature and the Access
// program's component, both installed locally.
const QString kOfficeProduct = u"{4AFFC9A1-0009-4000-8000-00AA003F0F07}"_s;
const QString kAccessComponent = u"{CC29E967-7BC2-11D1-A921-00A0C91E2AA2}"_s;

// Access 97 is found through its server registration: the ProgID
// Access.Application.8 names a class of the stand-in whose LocalServer32 is
// the Access97 program's placeholder (no switch after it).
const QString kAccess8ProgId = u"HKEY_CLASSES_ROOT\\Access.Application.8"_s;
const QString kAccess8Class = u"{D5BDD066-6464-4D40-B524-CC0443A8A336}"_s;
const QString kAccess8ClassKey = u"HKEY_CLASSES_ROOT\\CLSID\\"_s + kAccess8Class;

}  // namespace

bool registerPrograms(const QString& plugin)
{
    const QString folder = QFileInfo(plugin).absolutePath();
    for (const Program& p : kPrograms) {
        os::StandInProgram program;
        program.name = p.name;
        program.path = folder + u'/' + p.folder + u"/MSACCESS.EXE"_s;
        program.plugin = plugin;
        program.entry = p.entry;
        if (os::registerStandInProgram(program) != 0) return false;
        const QString libPath = folder + u'/' + p.folder + u'/' + p.typeLib;
        com::ComPtr<com::ITypeLib> lib;
        com::HRESULT h = com::LoadTypeLib(libPath, lib.put());
        if (com::SUCCEEDED(h)) h = com::RegisterTypeLib(lib.get(), libPath, folder + u'/' + p.folder);
        if (com::FAILED(h)) return false;
    }
    if (os::installerAddProduct(kOfficeProduct, u"Microsoft Office 2000 Premium"_s, u"HTMLSourceEditing"_s,
                                os::INSTALLSTATE_LOCAL, QString()) != 0
        || os::installerAddComponent(kOfficeProduct, kAccessComponent, os::INSTALLSTATE_LOCAL,
                                     folder + u"/Office/MSACCESS.EXE"_s) != 0)
        return false;
    if (reg::writeString(kAccess8ProgId, QString(), u"Microsoft Access 97 Application"_s) != 0
        || reg::writeString(kAccess8ProgId + u"\\CLSID"_s, QString(), kAccess8Class) != 0
        || reg::writeString(kAccess8ClassKey, QString(), u"Microsoft Access 97 Application"_s) != 0
        || reg::writeString(kAccess8ClassKey + u"\\LocalServer32"_s, QString(),
                            folder + u"/Office97/MSACCESS.EXE"_s) != 0)
        return false;
    return true;
}

void unregisterPrograms()
{
    os::installerRemoveProduct(kOfficeProduct);
    reg::deleteKeyTree(kAccess8ProgId);
    reg::deleteKeyTree(kAccess8ClassKey);
    for (const Program& p : kPrograms) {
        os::unregisterStandInProgram(p.name);
        com::UnRegisterTypeLib(acc::libraryId(), p.major, 0, 0, com::SYS_WIN32);
    }
}

}  // namespace accplugin
