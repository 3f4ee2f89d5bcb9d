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
