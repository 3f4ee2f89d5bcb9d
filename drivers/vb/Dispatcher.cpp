/*
 * Lists the components of one IDE project as text and creates their wrappers, with one Enum and
 * one Get member per kind. Those members are generated by macros and lead into two shared methods,
 * enumerate and get, which differ by kind only through listedAs, bitmapOf and createWrapper.
 * Initialize must come first, as it supplies the project and the Workspace that the others use;
 * Initialize2 then gives that Workspace its problem log. TearDown and release both drop these
 * references, the first under the instance guard and the second without it.
 */
#include "Dispatcher.h"

#include "InstanceState.h"
#include "TypeLibrary.h"

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <zkhandler.h>

#include <QDateTime>
#include <QFile>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace kxvb {

namespace {

// Components of type 11 are told apart by these two ids: each has a kind of its own, and Designer
// takes the remaining ones.
const QString kDhtmlDesigner = u"DHTMLPageDesigner.DHTMLPage"_s;
const QString kConnectionDesigner = u"ConnectionDesigner.UserConnection"_s;

// Which components a kind lists, and its bitmap.
bool listedAs(ComponentKind kind, int32_t type, const QString& designerId)
{
    // The kinds do not overlap, so a component appears in at most one listing. Type 11 with
    // kDhtmlDesigner, for example, is a DHTMLPage and is refused by Designer. Types 5 and 6 both
    // count as forms, and a type without a case, such as 3, is listed nowhere.
    switch (kind) {
    case ComponentKind::ClassModule: return type == 2;
    case ComponentKind::Designer: return type == 11 && designerId != kDhtmlDesigner && designerId != kConnectionDesigner;
    case ComponentKind::DHTMLPage: return type == 11 && designerId == kDhtmlDesigner;
    case ComponentKind::Form: return type == 5 || type == 6;
    case ComponentKind::Module: return type == 1;
    case ComponentKind::PropertyPage: return type == 7;
    case ComponentKind::UserConnection: return type == 11 && designerId == kConnectionDesigner;
    case ComponentKind::UserControl: return type == 8;
    case ComponentKind::UserDocument: return type == 9;
    }
    return false;
}

}  // namespace

// The numbers repeat the bitmap column of kKinds in Collections.h; a change has to be made in both
// places.
int bitmapOf(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::ClassModule: return 2;
    case ComponentKind::Designer:
    case ComponentKind::DHTMLPage:
    case ComponentKind::UserConnection: return 3;
    case ComponentKind::Form: return 4;
    case ComponentKind::Module: return 5;
    case ComponentKind::PropertyPage: return 6;
    case ComponentKind::UserControl: return 7;
    case ComponentKind::UserDocument: return 8;
    }
    return 0;
}

// Each early return hands back the defaults: empty stamp, not readable, not updatable. A path that
// cannot be examined is therefore reported in the text and raises no error.
FileInfo fileInfo(const QString& path)
{
    FileInfo info;
    if (path.isEmpty()) return info;
    struct stat st{};
    // Only a regular file counts (a link to one included): a device, a FIFO
    // or a folder is no component file.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return info;
    // Whole seconds in local time: a file changed on 5 March 2024 at 14:07:09 gives
    // "20240305140709". The fixed width makes stamps of the same time zone offset sort by age.
    const QDateTime changed = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec).toLocalTime();
    info.stamp = changed.toString(u"yyyyMMddHHmmss"_s);
    // Means that stat found a regular file; no attempt is made to open it.
    info.readable = true;
    // Mode 0644 gives true and 0444 false, whichever user the process runs as.
    info.updatable = (st.st_mode & S_IWUSR) != 0;
    return info;
}

const com::IID& _Dispatcher::iid() { return interfaceIdOf<&BuildFacts::dispatcher>(); }
const com::CLSID& Dispatcher::classId() { return classIdOf<&BuildFacts::dispatcher>(); }

const com::InterfaceDescription& Dispatcher::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<_Dispatcher> t(u"_Dispatcher"_s);
        t.library(&typeLibrary);
        // DISPIDs are counted up in the order of the calls: Initialize gets 0x60030000, TearDown
        // 0x60030001, Initialize2 0x60030002, and the Enum members start at 0x60030003. A method
        // inserted further up shifts all that follow. VBProject has a fixed id and uses up no
        // number.
        com::DISPID next = 0x60030000;
        t.method(u"Initialize"_s, next++, &_Dispatcher::Initialize, {u"Parent"_s, u"VBProject"_s});
        t.method(u"TearDown"_s, next++, &_Dispatcher::TearDown);
        t.method(u"Initialize2"_s, next++, &_Dispatcher::Initialize2, {u"ProblemLog"_s});
        t.propget(u"VBProject"_s, 0x68030000, &_Dispatcher::VBProject);
        // The per-kind members: every Enum member, then every Get member.
#define KXVB_ENUM_ROW(Collection, Component) \
    t.method(u"Enum" #Collection ""_s, next++, &_Dispatcher::Enum##Collection);
        KXVB_FOR_EACH_KIND(KXVB_ENUM_ROW)
#undef KXVB_ENUM_ROW
        const std::vector<com::Param> args{u"Project"_s, u"ObjectName"_s};
// Adjoining literals merge, so the component Form yields "GetForm"; the last literal carries the
// _s suffix, which a stringized token cannot take itself.
#define KXVB_GET_ROW(Collection, Component) \
    t.method(u"Get" #Component ""_s, next++, &_Dispatcher::Get##Component, args);
        // The first id here depends on the number of kinds: 0x6003000C with nine, 0x6003000A with
        // the seven of a build without the VB6 kinds.
        KXVB_FOR_EACH_KIND(KXVB_GET_ROW)
#undef KXVB_GET_ROW
        return t;
    }();
    return table;
}

// The Connection passes itself as Parent and also holds this Dispatcher in its list; TearDown or
// release breaks that circle. A VBProject that is null or of another type raises 13 before the
// Workspace is created.
void Dispatcher::Initialize(com::IDispatch* Parent, com::IDispatch* VBProject)
{
    m_guard.run([&] {
        zkhandler::guard(u"Dispatcher", u"Initialize", [&] {
            m_parent = com::ComPtr<com::IDispatch>(Parent);
            m_project = nullptr;
            if (VBProject) VBProject->QueryInterface(vbide::VBProject::iid(), m_project.putVoid());
            if (!m_project) throw com::vbError(13);
            m_workspace = KX_CALL(com::createObject(u"kxlib.Workspace"_s));
        });
    });
}

void Dispatcher::TearDown()
{
    m_guard.run([&] {
        zkhandler::guard(u"Dispatcher", u"TearDown", [&] {
            m_parent = nullptr;
            m_project = nullptr;
            m_workspace = nullptr;
            // Saved after the references are gone, so a failing Save still leaves the Dispatcher
            // torn down. There may be no profiler.
            if (const auto profiler = ModuleState::current().profiler()) KX_CALL(profiler->Save());
        });
    });
}

// Called by Connection::tearDownAll. The profiler is not saved here.
void Dispatcher::release()
{
    m_parent = nullptr;
    m_project = nullptr;
    m_workspace = nullptr;
}

void Dispatcher::Initialize2(com::IDispatch* ProblemLog)
{
    m_guard.run([&] {
        zkhandler::guard(u"Dispatcher", u"Initialize2", [&] {
            com::ComPtr<kxlib::IProblemLog> log;
            if (ProblemLog) ProblemLog->QueryInterface(kxlib::IProblemLog::iid(), log.putVoid());
            // This log belongs to the instance's library state, so Dispatchers of the same
            // instance share it and the latest call wins. It is set before the Workspace check and
            // stays set when 91 is raised; a null ProblemLog clears it.
            ModuleState::current().setProblemLog(log);
            if (!m_workspace) throw com::vbError(91);
            KX_CALL(com::putRef(m_workspace.get(), u"ProblemLog"_s, com::ComPtr<com::IDispatch>(ProblemLog)));
        });
    });
}

com::ComPtr<com::IDispatch> Dispatcher::VBProject()
{
    return m_guard.run([&] {
        return zkhandler::guard(u"Dispatcher", u"VBProject",
                                [&] { return com::ComPtr<com::IDispatch>(m_project.get()); });
    });
}

// Body of every Enum member; the member name serves only as error context. Any failing call to the
// IDE abandons the whole listing, so no partial text is returned.
QString Dispatcher::enumerate(const char16_t* member, ComponentKind kind)
{
    return m_guard.run([&] {
        return zkhandler::guard(u"Dispatcher", QStringView(member), [&] {
            if (!m_project) throw com::vbError(91);
            const auto components = KX_CALL(m_project->GetVBComponents());
            QString text;
            const int32_t count = KX_CALL(components->Count());
            const QString bitmap = QString::number(bitmapOf(kind));
            // The IDE's collection counts from 1, so the last index is count itself.
            for (int32_t i = 1; i <= count; ++i) {
                const auto c = KX_CALL(components->Item(com::Variant::i4(i)));
                const int32_t type = KX_CALL(c->Type());
                // Asked of type 11 only, the one type for which listedAs looks at it.
                const QString designerId = type == 11 ? KX_CALL(c->DesignerID()) : QString();
                if (!listedAs(kind, type, designerId)) continue;
                const QString name = KX_CALL(c->Name());
                // Only the component's first file supplies the stamp and flags, even if it has
                // more.
                const FileInfo info = fileInfo(KX_CALL(c->FileNames(1)));
                // The separator goes in front of each line but the first: no line break ends the
                // text, and a project without matching components gives an empty string.
                if (!text.isEmpty()) text += u"\r\n"_s;
                // Seven fields with tabs between them. A writable Form1 gives Form1, 4,
                // 20240305140709, 1, 1, 1, 0; without a file it gives Form1, 4, an empty field, 0,
                // 0, 1, 0.
                text += name + u'\t' + bitmap + u'\t' + info.stamp + u'\t' + (info.readable ? u"1"_s : u"0"_s)
                        + u'\t' + (info.updatable ? u"1"_s : u"0"_s) + u"\t1\t0"_s;
            }
            return text;
        });
    });
}

// Two projects meet here: parent is the object the caller passed as Project, while m_project is
// the IDE's own project.
com::ComPtr<com::IDispatch> Dispatcher::get(const char16_t* member, ComponentKind kind, com::IDispatch* parent,
                                            const QString& name)
{
    return m_guard.run([&] {
        return zkhandler::guard(u"Dispatcher", QStringView(member),
                                [&] { return KX_CALL(createWrapper(kind, parent, m_project.get(), name)); });
    });
}

// The members of each kind: the listing and the wrapper factory.
#define KXVB_KIND_MEMBERS(Collection, Component)                                                                \
    QString Dispatcher::Enum##Collection() { return enumerate(u"Enum" #Collection, ComponentKind::Component); } \
    com::ComPtr<com::IDispatch> Dispatcher::Get##Component(com::IDispatch* Project, const QString& ObjectName)    \
    {                                                                                                           \
        return get(u"Get" #Component, ComponentKind::Component, Project, ObjectName);                           \
    }
// For the pair Forms and Form this defines EnumForms and GetForm, both with ComponentKind::Form. A
// new kind also needs its declarations in the header and its cases in listedAs and bitmapOf.
KXVB_FOR_EACH_KIND(KXVB_KIND_MEMBERS)
#undef KXVB_KIND_MEMBERS

}  // namespace kxvb
