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

// The type libraries that VB6's setup installs and registers: the ones its
// projects' Reference= and Object= lines name.
struct InstalledLibrary {
    const char16_t* guid;
    const char16_t* version;
    const char16_t* file;
    const char16_t* description;
};

const InstalledLibrary kInstalledLibraries[] = {
    {u"{00020430-0000-0000-C000-000000000046}", u"2.0", u"stdole2.tlb", u"OLE Automation"},
    {u"{6B7E6392-850A-101B-AFC0-4210102A8DA7}", u"1.3", u"COMCTL32.OCX", u"Microsoft Windows Common Controls 5.0 (SP2)"},
    {u"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}", u"2.0", u"MSCOMCTL.OCX", u"Microsoft Windows Common Controls 6.0 (SP6)"},
    {u"{86CF1D34-0C5F-11D2-A9FC-0000F8754DA1}", u"2.0", u"MSCOMCT2.OCX", u"Microsoft Windows Common Controls-2 6.0 (SP6)"},
    {u"{F9043C88-F6F2-101A-A3C9-08002B2F49FB}", u"1.2", u"comdlg32.ocx", u"Microsoft Common Dialog Control 6.0 (SP6)"},
    {u"{3B7C8863-D78F-101B-B9B5-04021C009402}", u"1.2", u"RICHTX32.OCX", u"Microsoft Rich Textbox Control 6.0 (SP6)"},
    {u"{5E9E78A0-531B-11CF-91F6-C2863C385E30}", u"1.0", u"MSFLXGRD.OCX", u"Microsoft FlexGrid Control 6.0 (SP6)"},
    {u"{BDC217C8-ED16-11CD-956C-0000C04E4C0A}", u"1.1", u"TABCTL32.OCX", u"Microsoft Tabbed Dialog Control 6.0 (SP6)"},
    {u"{C932BA88-4374-101B-A56C-00AA003668DC}", u"1.1", u"MSMASK32.OCX", u"Microsoft Masked Edit Control 6.0 (SP6)"},
    {u"{248DD890-BB45-11CF-9ABC-0080C7E7B78D}", u"1.0", u"MSWINSCK.OCX", u"Microsoft Winsock Control 6.0 (SP6)"},
    {u"{648A5603-2C6E-101B-82B6-000000000014}", u"1.1", u"MSCOMM32.OCX", u"Microsoft Comm Control 6.0"},
    {u"{CDE57A40-8B86-11D0-B3C6-00A0C90AEA82}", u"1.0", u"MSDATGRD.OCX", u"Microsoft DataGrid Control 6.0 (SP6) (OLEDB)"},
    {u"{F0D2F211-CCB0-11D0-A316-00AA00688B10}", u"1.0", u"MSDATLST.OCX", u"Microsoft DataList Controls 6.0 (SP6) (OLEDB)"},
    {u"{FAEEE763-117E-101B-8933-08002B2F4F5A}", u"1.1", u"DBLIST32.OCX", u"Microsoft Data Bound List Controls 6.0"},
    {u"{00028C01-0000-0000-0000-000000000046}", u"1.0", u"DBGRID32.OCX", u"Microsoft Data Bound Grid Control 5.0 (SP3)"},
    {u"{F6125AB1-8AB1-11CE-A77F-08002B2F4E98}", u"2.0", u"MSRDC20.OCX", u"Microsoft RemoteData Control 6.0"},
    {u"{00025E01-0000-0000-C000-000000000046}", u"5.0", u"dao360.dll", u"Microsoft DAO 3.6 Object Library"},
    {u"{00000201-0000-0010-8000-00AA006D2EA4}", u"2.1", u"msado21.tlb", u"Microsoft ActiveX Data Objects 2.1 Library"},
    {u"{00000205-0000-0010-8000-00AA006D2EA4}", u"2.5", u"msado25.tlb", u"Microsoft ActiveX Data Objects 2.5 Library"},
    {u"{00000206-0000-0010-8000-00AA006D2EA4}", u"2.6", u"msado26.tlb", u"Microsoft ActiveX Data Objects 2.6 Library"},
    {u"{2A75196C-D9EB-4129-B803-931327F72D5C}", u"2.8", u"msado28.tlb", u"Microsoft ActiveX Data Objects 2.8 Library"},
    {u"{420B2830-E718-11CF-893D-00A0C9054228}", u"1.0", u"scrrun.dll", u"Microsoft Scripting Runtime"},
    {u"{3D5C6BF0-69A3-11D0-B393-00A0C9055D8E}", u"1.0", u"MSDERUN.DLL", u"Microsoft Data Environment Instance 1.0"},
    {u"{642AC760-AAB4-11D0-8494-00A0C90DC8A9}", u"1.0", u"MSDBRPTR.DLL", u"Microsoft Data Report Designer v6.0"},
    {u"{6B263850-900B-11D0-9484-00A0C91110ED}", u"1.0", u"MSSTDFMT.DLL", u"Microsoft Data Formatting Object Library 6.0 (SP6)"},
};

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
    // The libraries VB6's setup registers (OLE Automation, which every
    // project references, among them), their files in the stand-in's
    // system folder, as a VB6 machine has them; and the designers'
    // classes with their ProgIDs.
    const QString system = folder() + u"/system32/"_s;
    for (const InstalledLibrary& l : kInstalledLibraries) {
        const QString key = u"HKEY_CLASSES_ROOT\\TypeLib\\"_s + QString::fromUtf16(l.guid) + u'\\' + QString::fromUtf16(l.version);
        if (reg::writeString(key, QString(), QString::fromUtf16(l.description)) != 0
            || reg::writeString(key + u"\\0\\win32"_s, QString(), system + QString::fromUtf16(l.file)) != 0)
            return com::E_FAIL;
    }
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
