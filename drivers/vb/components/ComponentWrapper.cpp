/*
 * Defines the wrapper classes from one table of per-kind facts and gives each its dispatch
 * interface. makeInfos supplies the facts, slotsOf derives from them which members a kind has and
 * in what order, and buildTable numbers and declares those members. The Wrapper methods are thin:
 * they enter the instance guard and leave the work to ComponentCore, which holds the state, some
 * of them inside zkhandler::guard with the class and member name as context. makeWrapper turns a
 * run-time kind into the matching class and initialises the object before handing it out.
 */
#include "ComponentWrapper.h"

#include "ComponentIds.h"
#include "Enumerations.h"
#include "Instance.h"
#include <driverkit/RowInterface.h>
#include "../TypeLibrary.h"

#include <zkhandler.h>

#include <com/VbErrors.h>

#include <map>

using namespace Qt::StringLiterals;

namespace kxvb {

namespace {

using W = WrapperKind;

// The entries must stand in the order of WrapperKind, because wrapperInfo uses the kind as an
// index: Designer has the value 3 and so must be the fourth entry. All nine are present in both
// builds, which keeps the positions the same even where DHTMLPage and UserConnection are not
// offered.
std::vector<WrapperInfo> makeInfos()
{
    // Of the two GUIDs the first is the interface id and the second the class id; the lambda takes
    // both as the same type, so the compiler would not notice a swap. The span in rows owns
    // nothing, so the row tables must outlive the entries.
    const auto info = [](W kind, const char16_t* cls, const char16_t* collection, const char16_t* refusal,
                         bool controls, bool tearDown, std::span<const DesignerRow> rows, com::GUID iid,
                         com::GUID clsid, bool creatable = false) {
        return WrapperInfo{kind, cls, collection, refusal, controls, tearDown, rows, iid, clsid, creatable};
    };
    // Form has TearDown in the VB5 build only. In the VB6 build its interface lacks the member and
    // Dispose releases the project directly.
    return {
        info(W::Form, u"Form", u"Forms", u"form", true, kBuild.version == 5, formRows(),
             byBuild("{855C9C71-E77E-47AC-AA2B-364F1FDA5413}", "{3EA8B351-AD53-4414-A39C-E0E48AE6839D}"),
             byBuild("{F2710FAE-9608-4E99-A6C9-FC45934FECF6}", "{D27593AF-3560-4BAD-970F-DE839439FEF7}")),
        info(W::Module, u"Module", u"Modules", u"module", false, true, {},
             byBuild("{AE40C7FB-CA2F-4667-84C2-427C0BB60F69}", "{BF2404D5-31B9-4827-BAA6-FFD08DA36090}"),
             byBuild("{8A512FB8-B4DE-4D2F-9E96-ECE411227379}", "{6E591A1E-E4E1-40B4-B6D8-5EDEFCEF392E}")),
        info(W::ClassModule, u"ClassModule", u"ClassModules", u"class module", false, true, {},
             byBuild("{650726CD-F8C2-4E6F-B51F-2E17486BE65E}", "{5263DE49-731A-4CD9-BB29-AE0B722188BA}"),
             byBuild("{4EACCF57-627B-4BC5-BF98-C09429572243}", "{E55915D6-8F8D-4930-8FD9-B8AD180E6F66}")),
        info(W::Designer, u"Designer", u"Designers", u"designer", false, true, {},
             byBuild("{3A36EA02-5C60-41F4-8B8D-9C421CD4CC16}", "{F31A9BE3-EE3F-4593-8CC8-B9E796BE949B}"),
             byBuild("{66E32B5B-56C6-4494-A6A4-D377D20D1781}", "{B5016CDC-EA0E-4948-8969-6DC0A6EF4E94}")),
        info(W::UserControl, u"UserControl", u"UserControls", u"user control", true, true, userControlRows(),
             byBuild("{C0DDE588-6F01-40FF-88BF-041DC1B9CEFE}", "{4822B3E4-E9FE-43FD-9AB9-8FC288094049}"),
             byBuild("{F6F250BC-BFE8-4D06-BD69-29175953E275}", "{EDB82E7B-CD9C-440E-A6BE-BC3D2DEC893F}")),
        info(W::UserDocument, u"UserDocument", u"UserDocuments", u"user document", false, true, userDocumentRows(),
             byBuild("{1DD90946-3BEA-4EF0-8ED7-013AF9FDAF1E}", "{77BA40CA-0FE5-41A3-AE32-3E5E87DE0586}"),
             byBuild("{2B7977CF-8F30-469C-9BFE-F2F784FAA919}", "{79A1675E-22C9-4628-B026-D767BF3EE745}")),
        info(W::PropertyPage, u"PropertyPage", u"PropertyPages", u"property page", true, true, propertyPageRows(),
             byBuild("{8CB0C76E-5FC1-40D0-A3C8-EF0C6CC6D330}", "{1C7707E8-EC84-4F7C-A577-CFFB09C92510}"),
             byBuild("{75B58CCE-9D87-499C-9820-E1B959B7DA0F}", "{CC1C78E3-70F7-4806-AC77-EBFE86AD4502}")),
        info(W::DHTMLPage, u"DHTMLPage", u"DHTMLPages", u"DHTML page", false, true, {},
             com::GUID::fromString(u"{8A515BA6-DB03-45E8-B42C-FE194DD4BB5D}"_s),
             com::GUID::fromString(u"{8F111321-D582-49C9-8795-829134B06C14}"_s), true),
        info(W::UserConnection, u"UserConnection", u"UserConnections", u"user connection", false, true,
             userConnectionRows(), com::GUID::fromString(u"{E123721B-F6C1-49C7-9D43-6A87549A6455}"_s),
             com::GUID::fromString(u"{2FE1C8F0-728C-428D-97E7-81B353CD6675}"_s), true),
    };
}

// The members of a wrapper's interface in slot order.
enum class Slot { Initialize, TearDown, Name, NameGetFirst, Controls, Object, BuildFile, SourceFile, HTML, Procedures, Rows };

// Fixes the layout of one interface. The order counts twice, for the declarations and for the
// dispatch ids that buildTable derives from it. DHTMLPage, for example, gives Initialize,
// TearDown, Name, BuildFile, SourceFile, HTML, Procedures.
std::vector<Slot> slotsOf(const WrapperInfo& info)
{
    std::vector<Slot> s{Slot::Initialize};
    if (info.hasTearDown) s.push_back(Slot::TearDown);
    // UserConnection declares the get of Name before the put, the other kinds the put first. Both
    // forms share one id, so only the order of the slots differs.
    s.push_back(info.kind == W::UserConnection ? Slot::NameGetFirst : Slot::Name);
    if (info.hasControls) s.push_back(Slot::Controls);
    switch (info.kind) {
    case W::Designer: s.push_back(Slot::Object); break;
    case W::DHTMLPage:
        s.push_back(Slot::BuildFile);
        s.push_back(Slot::SourceFile);
        s.push_back(Slot::HTML);
        break;
    case W::UserConnection: s.push_back(Slot::Rows); break;
    default: break;
    }
    s.push_back(Slot::Procedures);
    // UserConnection already has its rows, ahead of Procedures; without the second test they would
    // be declared twice. A kind with an empty row table gets no Rows slot.
    if (!info.rows.empty() && info.kind != W::UserConnection) s.push_back(Slot::Rows);
    return s;
}

template <WrapperKind Kind>
driverkit::RowInterface<_ComponentOf<Kind>> buildTable()
{
    using I = _Component;
    const WrapperInfo& info = wrapperInfo(Kind);
    driverkit::RowInterface<_ComponentOf<Kind>> t(u"_"_s + QString::fromUtf16(info.className));
    t.library(&typeLibrary);
    const std::vector<Slot> order = slotsOf(info);
    const int32_t rows = int32_t(info.rows.size());

    // Dispatch ids as VB numbers a class's members: the properties from the
    // last slot up, one id left free below Procedures, then the methods in
    // slot order.
    std::map<Slot, com::DISPID> ids;
    // Traced for Module, whose slots are Initialize, TearDown, Name, Procedures: Procedures skips
    // 0 and gets 0x68030001, Name gets 0x68030002, and the two methods follow with 0x60030003 and
    // 0x60030004.
    com::DISPID next = 0;
    com::DISPID firstRow = 0;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        switch (*it) {
        case Slot::Initialize:
        case Slot::TearDown: break;
        // Reserves a block with one id per row. Only its start is remembered, as the id of a
        // single row is worked out when the row is declared.
        case Slot::Rows:
            firstRow = next;
            next += rows;
            break;
        case Slot::Procedures:
            ++next;
            ids[*it] = 0x68030000 + next++;
            break;
        default: ids[*it] = 0x68030000 + next++; break;
        }
    }
    // The counter is not reset, so the methods carry on from the last property number, under a
    // different base.
    for (Slot s : order)
        if (s == Slot::Initialize || s == Slot::TearDown) ids[s] = 0x60030000 + next++;

    for (Slot s : order) {
        // Rows has no entry in the map, so this yields 0 for it; the value goes unused, since each
        // row computes its own id below.
        const com::DISPID id = ids[s];
        switch (s) {
        case Slot::Initialize:
            t.method(u"Initialize"_s, id, &I::Initialize, {u"Parent"_s, u"VBProject"_s, u"Name"_s});
            break;
        case Slot::TearDown: t.method(u"TearDown"_s, id, &I::TearDown); break;
        case Slot::Name:
            t.propput(u"Name"_s, id, &I::putName, {u"NewName"_s});
            t.propget(u"Name"_s, id, &I::getName);
            break;
        case Slot::NameGetFirst:
            t.propget(u"Name"_s, id, &I::getName);
            t.propput(u"Name"_s, id, &I::putName, {u"NewName"_s});
            break;
        case Slot::Controls: t.propget(u"Controls"_s, id, &I::Controls); break;
        case Slot::Object: t.propget(u"Object"_s, id, &I::Object); break;
        case Slot::BuildFile:
            t.propget(u"BuildFile"_s, id, &I::BuildFile);
            t.propput(u"BuildFile"_s, id, &I::putBuildFile);
            break;
        case Slot::SourceFile:
            t.propget(u"SourceFile"_s, id, &I::SourceFile);
            t.propput(u"SourceFile"_s, id, &I::putSourceFile);
            break;
        case Slot::HTML:
            t.propget(u"HTML"_s, id, &I::HTML);
            t.propput(u"HTML"_s, id, &I::putHTML);
            break;
        case Slot::Procedures: t.propget(u"Procedures"_s, id, &I::Procedures); break;
        case Slot::Rows:
            for (int32_t i = 0; i < rows; ++i) {
                const DesignerRow& r = info.rows[size_t(i)];
                const QString name = QString::fromLatin1(r.name);
                // Counts down within the block, so the first row gets the highest id, in line with
                // the numbering from the last slot up. With firstRow 2 and three rows, rows 0, 1
                // and 2 get the offsets 4, 3 and 2.
                const com::DISPID rowId = 0x68030000 + firstRow + (rows - 1 - i);
                com::TypeSpec type = typeSpec(r.kind, r.enumName);
                // An object row is typed as a pointer to the hyperlink interface, replacing what
                // typeSpec returned.
                if (r.kind == ValueKind::Object)
                    type = com::TypeSpec::ptr(com::TypeSpec::byGuid(vbide::hyperlinkIid(), com::VT_DISPATCH));
                // The position i identifies the row to getRow and putRow, so it must remain the
                // index into info.rows. Get and put share one id; a read-only row is declared
                // without a put.
                t.rowGet(name, rowId, type, i);
                if (!r.readOnly) t.rowPut(name, rowId, type, i);
            }
            break;
        }
    }
    return t;
}

}  // namespace

// The table is built on first use and not changed afterwards, so references to its entries stay
// valid; every ComponentCore keeps one as m_info. The index is not checked, so kind must be one of
// the enumerators.
const WrapperInfo& wrapperInfo(WrapperKind kind)
{
    static const std::vector<WrapperInfo> infos = makeInfos();
    return infos[size_t(kind)];
}

std::span<const WrapperKind> wrapperKinds()
{
    // Decided by kBuild.version, while the classes themselves are compiled under
    // KXVB_HAS_VB6_ONLY. The two must agree: makeWrapper returns null for a kind listed here whose
    // class is not compiled.
    static const std::vector<WrapperKind> kinds = [] {
        std::vector<WrapperKind> out{W::Form, W::Module, W::ClassModule, W::Designer, W::UserControl,
                                     W::UserDocument, W::PropertyPage};
        if (kBuild.version == 6) {
            out.push_back(W::DHTMLPage);
            out.push_back(W::UserConnection);
        }
        return out;
    }();
    return kinds;
}

template <WrapperKind Kind>
const com::InterfaceDescription& Wrapper<Kind>::dispatchTable()
{
    // One table per kind, built at the first call and shared by all objects of the class, so the
    // returned reference outlives any wrapper.
    static const driverkit::RowInterface<_ComponentOf<Kind>> t = buildTable<Kind>();
    return t;
}

template <WrapperKind Kind>
void Wrapper<Kind>::Initialize(com::IDispatch* Parent, vbide::VBProject* VBProject, const QString& Name)
{
    const InstanceScope scope(m_guard);
    // The lower-case initialize is the ComponentCore member that does the work; the names passed
    // along are the context given to an error.
    zkhandler::guard(info().className, u"Initialize", [&] { initialize(Parent, VBProject, Name); });
}

template <WrapperKind Kind>
void Wrapper<Kind>::TearDown()
{
    const InstanceScope scope(m_guard);
    zkhandler::guard(info().className, u"TearDown", [&] { releaseProject(); });
}

// Reads the same m_name as the IObject member Name below, but without zkhandler::guard, so no
// class or member name is attached here.
template <WrapperKind Kind>
QString Wrapper<Kind>::getName()
{
    const InstanceScope scope(m_guard);
    return m_name;
}

template <WrapperKind Kind>
void Wrapper<Kind>::putName(const QString& NewName)
{
    const InstanceScope scope(m_guard);
    rename(NewName);
}

template <WrapperKind Kind>
com::ComPtr<_Controls> Wrapper<Kind>::Controls()
{
    const InstanceScope scope(m_guard);
    return zkhandler::guard(info().className, u"Controls", [&] { return controls(); });
}

template <WrapperKind Kind>
com::ComPtr<_Procedures> Wrapper<Kind>::Procedures()
{
    const InstanceScope scope(m_guard);
    return zkhandler::guard(info().className, u"Procedures", [&] { return procedures(); });
}

template <WrapperKind Kind>
com::ComPtr<com::IDispatch> Wrapper<Kind>::Object()
{
    const InstanceScope scope(m_guard);
    return designerObject();
}

template <WrapperKind Kind>
QString Wrapper<Kind>::BuildFile()
{
    const InstanceScope scope(m_guard);
    // The literal selects the designer entry, so the getter and putBuildFile must use the same
    // one.
    return designerText("BuildFile");
}

template <WrapperKind Kind>
void Wrapper<Kind>::putBuildFile(const QString& value)
{
    const InstanceScope scope(m_guard);
    putDesignerText("BuildFile", value);
}

template <WrapperKind Kind>
QString Wrapper<Kind>::SourceFile()
{
    const InstanceScope scope(m_guard);
    return designerText("SourceFile");
}

template <WrapperKind Kind>
void Wrapper<Kind>::putSourceFile(const QString& value)
{
    const InstanceScope scope(m_guard);
    putDesignerText("SourceFile", value);
}

template <WrapperKind Kind>
QString Wrapper<Kind>::HTML()
{
    const InstanceScope scope(m_guard);
    return zkhandler::guard(info().className, u"HTML", [&] { return html(); });
}

template <WrapperKind Kind>
void Wrapper<Kind>::putHTML(const QString& value)
{
    const InstanceScope scope(m_guard);
    // Uses the same member name as the getter, so the context of an error does not tell reading
    // from writing.
    zkhandler::guard(info().className, u"HTML", [&] { putHtml(value); });
}

template <WrapperKind Kind>
com::Variant Wrapper<Kind>::getRow(int32_t row)
{
    const InstanceScope scope(m_guard);
    return readRow(row);
}

template <WrapperKind Kind>
void Wrapper<Kind>::putRow(int32_t row, const com::Variant& value)
{
    const InstanceScope scope(m_guard);
    writeRow(row, value);
}

template <WrapperKind Kind>
QString Wrapper<Kind>::Name()
{
    const InstanceScope scope(m_guard);
    return zkhandler::guard(info().className, u"IObject_Name", [&] { return m_name; });
}

template <WrapperKind Kind>
void Wrapper<Kind>::SetMode(kxdrv::ModeConstants Mode)
{
    const InstanceScope scope(m_guard);
    zkhandler::guard(info().className, u"IObject_SetMode", [&] { setMode(Mode); });
}

template <WrapperKind Kind>
void Wrapper<Kind>::Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
                         const QString& ScanBufferName)
{
    const InstanceScope scope(m_guard);
    // ComponentCore is not an IObject itself, so the wrapper passes its own IObject along with the
    // scan arguments.
    scan(this, ProjectName, ObjectName, ObjectIsUpdatable, ScanBufferName);
}

template <WrapperKind Kind>
void Wrapper<Kind>::Reconstitute()
{
    const InstanceScope scope(m_guard);
}

template <WrapperKind Kind>
void Wrapper<Kind>::Dispose()
{
    const InstanceScope scope(m_guard);
    zkhandler::guard(info().className, u"IObject_Dispose", [&] {
        // Kinds with TearDown go through the public member, so an error there passes TearDown's
        // handler before this one. That call also enters m_guard a second time on the same object,
        // so the guard has to permit nesting. Both branches come down to releaseProject.
        if (info().hasTearDown)
            KX_CALL(TearDown());
        else
            releaseProject();
    });
}

// The member templates are defined in this source file, so other files rely on these
// instantiations when they link. A new kind needs a line here as well as its entry in makeInfos
// and its case in makeWrapper.
template class Wrapper<WrapperKind::Form>;
template class Wrapper<WrapperKind::Module>;
template class Wrapper<WrapperKind::ClassModule>;
template class Wrapper<WrapperKind::Designer>;
template class Wrapper<WrapperKind::UserControl>;
template class Wrapper<WrapperKind::UserDocument>;
template class Wrapper<WrapperKind::PropertyPage>;
#if KXVB_HAS_VB6_ONLY
template class Wrapper<WrapperKind::DHTMLPage>;
template class Wrapper<WrapperKind::UserConnection>;
#endif

namespace {

// Initialises through the public Initialize, so a failure carries the class name of the kind, and
// does so before the wrapper is returned as an IObject.
template <WrapperKind Kind>
com::ComPtr<kxdrv::IObject> make(com::IDispatch* parent, vbide::VBProject* vbProject, const QString& name)
{
    auto w = com::make<Wrapper<Kind>>();
    w->Initialize(parent, vbProject, name);
    return w;
}

}  // namespace

com::ComPtr<kxdrv::IObject> makeWrapper(WrapperKind kind, com::IDispatch* parent, vbide::VBProject* vbProject,
                                        const QString& name)
{
    // Maps the run-time kind to a compile-time class. There is no default case, which lets a
    // compiler warn when an enumerator is left out.
    switch (kind) {
    case W::Form: return make<W::Form>(parent, vbProject, name);
    case W::Module: return make<W::Module>(parent, vbProject, name);
    case W::ClassModule: return make<W::ClassModule>(parent, vbProject, name);
    case W::Designer: return make<W::Designer>(parent, vbProject, name);
    case W::UserControl: return make<W::UserControl>(parent, vbProject, name);
    case W::UserDocument: return make<W::UserDocument>(parent, vbProject, name);
    case W::PropertyPage: return make<W::PropertyPage>(parent, vbProject, name);
#if KXVB_HAS_VB6_ONLY
    case W::DHTMLPage: return make<W::DHTMLPage>(parent, vbProject, name);
    case W::UserConnection: return make<W::UserConnection>(parent, vbProject, name);
#else
    // These kinds have no class in this build; they leave the switch and the caller gets a null
    // pointer.
    case W::DHTMLPage:
    case W::UserConnection: break;
#endif
    }
    return nullptr;
}

com::ComPtr<com::IDispatch> defaultInterface(const com::ComPtr<kxdrv::IObject>& wrapper)
{
    // IObject and _Component are separate bases of a wrapper, so only dynamic_cast can cross from
    // one to the other. A null wrapper, or an object that is not a _Component, gives a null
    // result.
    return com::ComPtr<com::IDispatch>(static_cast<com::IDispatch*>(dynamic_cast<_Component*>(wrapper.get())));
}

}  // namespace kxvb
