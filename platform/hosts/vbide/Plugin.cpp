// The plug-in kxvbide: the stand-in programs VB6 and VB5 and their
// registration, and the VBIDE type library.

#include "IdeHost.h"
#include "ObjectSupport.h"

#include "com/Module.h"
#include "com/Registration.h"
#include "registry/Registry.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const char kAnchor = 0;

QString folder() { return QFileInfo(com::modulePath(&kAnchor)).absolutePath(); }

}  // namespace

extern "C" Q_DECL_EXPORT os::DWORD KxStartVB6(os::HostInstance* instance) { return vbide::IdeHost::start(instance, 6); }
extern "C" Q_DECL_EXPORT os::DWORD KxStartVB5(os::HostInstance* instance) { return vbide::IdeHost::start(instance, 5); }

KX_EXPORT_TYPELIB(vbide::vbideLibrary6)

// Registers the programs (their Path the placeholder files beside the
// plug-in, which the build makes), the .vbp association and the type
// library in versions 6.0 and 5.0.
extern "C" Q_DECL_EXPORT com::HRESULT DllRegisterServer()
{
    const QString plugin = com::modulePath(&kAnchor);
    if (plugin.isEmpty()) return com::E_FAIL;
    for (const auto& [name, entry] : {std::pair{u"VB6"_s, u"KxStartVB6"_s}, std::pair{u"VB5"_s, u"KxStartVB5"_s}}) {
        os::StandInProgram p;
        p.name = name;
        p.path = folder() + u'/' + name + u".EXE"_s;
        p.plugin = plugin;
        p.entry = entry;
        if (os::registerStandInProgram(p) != 0) return com::E_FAIL;
    }
    const QString command = u"\""_s + folder() + u"/VB6.EXE\" \"%1\""_s;
    if (reg::writeString(u"HKEY_CLASSES_ROOT\\.vbp"_s, QString(), u"VisualBasic.Project"_s) != 0
        || reg::writeString(u"HKEY_CLASSES_ROOT\\VisualBasic.Project"_s, QString(), u"Visual Basic Project"_s) != 0
        || reg::writeString(u"HKEY_CLASSES_ROOT\\VisualBasic.Project\\shell\\open\\command"_s, QString(), command) != 0)
        return com::E_FAIL;
    for (uint16_t major : {uint16_t(6), uint16_t(5)}) {
        const com::HRESULT h = com::RegisterTypeLib(vbide::vbideLibrary(major).get(), plugin, folder());
        if (com::FAILED(h)) return h;
    }
    // The IDE never loads projects in the background: the setting reads so
    // unless the user has stated it.
    for (const QString& version : {u"6.0"_s, u"5.0"_s}) {
        const QString key = u"HKEY_CURRENT_USER\\Software\\Microsoft\\Visual Basic\\"_s + version;
        QString value;
        if (!reg::readString(key, u"BackgroundProjectLoad"_s, &value)
            && reg::writeString(key, u"BackgroundProjectLoad"_s, u"0"_s) != 0)
            return com::E_FAIL;
    }
    // OLE Automation, which every project references, and the designers'
    // classes with their ProgIDs.
    if (reg::writeString(u"HKEY_CLASSES_ROOT\\TypeLib\\{00020430-0000-0000-C000-000000000046}\\2.0"_s, QString(),
                         u"OLE Automation"_s) != 0)
        return com::E_FAIL;
    for (const auto& [clsid, progId] :
         {std::pair{u"{90290CCD-F27D-11D0-8031-00C04FB6C701}"_s, u"DHTMLPageDesigner.DHTMLPage.1"_s},
          std::pair{u"{C0E45035-5775-11D0-B388-00A0C9055D8E}"_s, u"ConnectionDesigner.UserConnection"_s}}) {
        if (reg::writeString(u"HKEY_CLASSES_ROOT\\CLSID\\"_s + clsid + u"\\ProgID"_s, QString(), progId) != 0
            || reg::writeString(u"HKEY_CLASSES_ROOT\\"_s + progId + u"\\CLSID"_s, QString(), clsid) != 0)
            return com::E_FAIL;
    }
    return com::S_OK;
}

extern "C" Q_DECL_EXPORT com::HRESULT DllUnregisterServer()
{
    os::unregisterStandInProgram(u"VB6"_s);
    os::unregisterStandInProgram(u"VB5"_s);
    reg::deleteKeyTree(u"HKEY_CLASSES_ROOT\\VisualBasic.Project"_s);
    reg::deleteKeyTree(u"HKEY_CLASSES_ROOT\\.vbp"_s);
    for (uint16_t major : {uint16_t(6), uint16_t(5)})
        com::UnRegisterTypeLib(vbide::libraryId(), major, 0, 0, com::SYS_WIN32);
    return com::S_OK;
}
