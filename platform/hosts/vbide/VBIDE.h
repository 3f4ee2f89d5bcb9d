#pragma once
// The VB IDE's extensibility model as the drivers see it: the interfaces of
// the VBIDE type library {EF404E00-EDA6-101A-8DAF-00DD010F7EBB} (versions
// 5.0 and 6.0, the same members), the add-in interface the IDE calls, and
// the further interfaces that the designer and control objects answer.
//
// Header only: a driver includes it and links nothing of the stand-in; it
// reaches the IDE's objects through the objects the IDE hands it (the VBE
// in OnConnection) and calls them in C++ or late-bound.
//
// Members throw com::Error; VB run-time errors carry 0x800A0000 + number:
// 5 bad argument, 35 unknown procedure, 70 permission denied, 75 path
// error, 380 invalid property value, 462 the IDE has ended (every object
// of an IDE instance raises it once the instance is gone).
//
// Threading: the objects live on the thread of the IDE instance (the UI
// thread) and are called from there.

#include "com/DispatchObject.h"

namespace vbide {

inline const com::GUID& libraryId()
{
    static const com::GUID id = com::GUID::fromString(QStringLiteral("{EF404E00-EDA6-101A-8DAF-00DD010F7EBB}"));
    return id;
}

#define KX_VBIDE_IID(text)                                                 \
    static const com::IID& iid()                                           \
    {                                                                      \
        static const com::IID id = com::GUID::fromString(QStringLiteral(text)); \
        return id;                                                         \
    }

enum vbext_WindowState : int32_t { vbext_ws_Normal = 0, vbext_ws_Minimize = 1, vbext_ws_Maximize = 2 };
enum vbext_ProcKind : int32_t { vbext_pk_Proc = 0, vbext_pk_Let = 1, vbext_pk_Set = 2, vbext_pk_Get = 3 };
// vbext_ConnectMode of OnConnection.
enum vbext_ConnectMode : int32_t { vbext_cm_AfterStartup = 0, vbext_cm_Startup = 1, vbext_cm_External = 2 };
enum vbext_DisconnectMode : int32_t { vbext_dm_HostShutdown = 0, vbext_dm_UserClosed = 1 };

// Dispatch ids of the project events (VBProjectsEvents).
constexpr com::DISPID DISPID_ItemAdded = 1;
constexpr com::DISPID DISPID_ItemRemoved = 2;
constexpr com::DISPID DISPID_ItemRenamed = 3;
constexpr com::DISPID DISPID_ItemActivated = 4;

struct VBProject;
struct VBProjects;
struct VBComponent;
struct Window;
struct Events;

struct Window : com::IDispatch {
    KX_VBIDE_IID("{B6D0A5B5-03F9-4AFA-8B71-F44B6B033AE9}")
    virtual int32_t hWnd() = 0;
    virtual vbext_WindowState WindowState() = 0;
    virtual void SetWindowState(vbext_WindowState state) = 0;
    virtual QString Caption() = 0;
    virtual bool Visible() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void Close() = 0;
};

// The event source of Events.VBProjectsEvents: it answers
// IConnectionPointContainer for the sink interface _dispVBProjectsEvents,
// whose events ItemAdded(VBProject) ... carry the DISPID_Item* ids above.
struct VBProjectsEvents : com::IDispatch {
    KX_VBIDE_IID("{C763AE80-7D95-4CE2-AEA4-298251040F64}")
};
struct _dispVBProjectsEvents {
    KX_VBIDE_IID("{EB0F0F5E-B861-4B96-8D78-13A930FC59D8}")
};

struct Events : com::IDispatch {
    KX_VBIDE_IID("{BA1215D4-0D91-4548-872F-73232C89F591}")
    virtual com::ComPtr<VBProjectsEvents> GetVBProjectsEvents() = 0;
};

struct VBE : com::IDispatch {
    KX_VBIDE_IID("{44D29006-6757-4669-B6A5-A0643E9D013C}")
    virtual QString Version() = 0;  // "6.00" or "5.00"
    virtual com::ComPtr<VBProjects> GetVBProjects() = 0;
    virtual com::ComPtr<Window> MainWindow() = 0;
    virtual com::ComPtr<Events> GetEvents() = 0;
    virtual com::ComPtr<VBProject> ActiveVBProject() = 0;
};

struct VBProjects : com::IDispatch {
    KX_VBIDE_IID("{2B320012-6A92-4972-AB02-646EE8727042}")
    virtual com::ComPtr<VBProject> Item(const com::Variant& index) = 0;  // 1-based or name
    virtual int32_t Count() = 0;
    virtual com::ComPtr<com::IUnknown> NewEnum() = 0;
    virtual com::ComPtr<VBE> GetVBE() = 0;
};

struct CodeModule;
struct VBComponents;
struct Properties;

struct VBProject : com::IDispatch {
    KX_VBIDE_IID("{B4B60BEF-EA82-4D79-9170-85783E6C6827}")
    virtual QString FileName() = 0;
    virtual QString Name() = 0;
    virtual com::ComPtr<VBComponents> GetVBComponents() = 0;
    virtual com::ComPtr<VBE> GetVBE() = 0;
    virtual com::ComPtr<VBProjects> Collection() = 0;
};

struct VBComponents : com::IDispatch {
    KX_VBIDE_IID("{A4555DCE-9C92-4C3F-AF4E-552154AE33E1}")
    virtual com::ComPtr<VBComponent> Item(const com::Variant& index) = 0;  // 1-based or name
    virtual int32_t Count() = 0;
    virtual com::ComPtr<com::IUnknown> NewEnum() = 0;
    virtual com::ComPtr<VBProject> Parent() = 0;
    virtual com::ComPtr<VBE> GetVBE() = 0;
};

struct VBComponent : com::IDispatch {
    KX_VBIDE_IID("{E8BB9DF9-6DF2-48D5-B336-471202011C69}")
    virtual QString Name() = 0;
    virtual void SetName(const QString& name) = 0;
    virtual int32_t Type() = 0;  // vbext_ComponentType
    virtual QString DesignerID() = 0;
    virtual QString FileNames(int16_t index) = 0;  // index 1
    virtual void Activate() = 0;
    virtual bool IsDirty() = 0;
    virtual void SaveAs(const QString& fileName) = 0;
    virtual bool HasOpenDesigner() = 0;
    virtual com::ComPtr<Window> DesignerWindow() = 0;
    virtual com::ComPtr<CodeModule> GetCodeModule() = 0;  // Nothing for kinds without code
    virtual com::ComPtr<com::IDispatch> Designer() = 0;   // Nothing for code modules
    virtual com::ComPtr<Properties> GetProperties() = 0;
    virtual com::ComPtr<VBComponents> Collection() = 0;
    virtual com::ComPtr<VBE> GetVBE() = 0;
};

struct CodeModule : com::IDispatch {
    KX_VBIDE_IID("{7AA5C5E4-C012-428D-AA6B-FBD5E2ECB622}")
    virtual int32_t CountOfLines() = 0;
    virtual int32_t CountOfDeclarationLines() = 0;
    virtual QString ProcOfLine(int32_t line, vbext_ProcKind& kind) = 0;
    virtual int32_t ProcStartLine(const QString& procName, vbext_ProcKind kind) = 0;
    virtual int32_t ProcCountLines(const QString& procName, vbext_ProcKind kind) = 0;
    virtual int32_t ProcBodyLine(const QString& procName, vbext_ProcKind kind) = 0;
    virtual QString Lines(int32_t startLine, int32_t count) = 0;
    virtual void DeleteLines(int32_t startLine, int32_t count) = 0;
    virtual void InsertLines(int32_t line, const QString& text) = 0;
    virtual com::ComPtr<VBComponent> Parent() = 0;
};

struct Property;

struct Properties : com::IDispatch {
    KX_VBIDE_IID("{6508406F-9267-4B1C-BDA8-0135A3691A1C}")
    virtual com::ComPtr<Property> Item(const com::Variant& index) = 0;  // name or 1-based
    virtual int32_t Count() = 0;
    virtual com::ComPtr<com::IUnknown> NewEnum() = 0;
};

struct Property : com::IDispatch {
    KX_VBIDE_IID("{328223FF-7B63-4FA3-9C86-331C8F15ACE8}")
    virtual QString Name() = 0;
    virtual com::Variant Value() = 0;
    virtual void SetValue(const com::Variant& value) = 0;
    virtual com::ComPtr<com::IDispatch> Object() = 0;  // Font, DataFormat, Hyperlink
};

struct VBControl;

struct VBControls : com::IDispatch {
    KX_VBIDE_IID("{B8CA0CF2-734E-4ECC-981B-F5F329C47326}")
    virtual com::ComPtr<VBControl> Item(const com::Variant& index) = 0;  // 1-based or name
    virtual int32_t Count() = 0;
    virtual com::ComPtr<com::IUnknown> NewEnum() = 0;
};

struct VBControl : com::IDispatch {
    KX_VBIDE_IID("{0002E11D-0000-0000-C000-000000000046}")
    virtual com::ComPtr<Properties> GetProperties() = 0;
    virtual com::ComPtr<com::IDispatch> ControlObject() = 0;
    virtual QString ProgID() = 0;
};

// What a control object answers besides its late-bound properties.
inline const com::IID& controlObjectIid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{FCFB3D25-A0FA-1068-A738-08002B3371B5}"));
    return id;
}
// The data format object of a bound control's DataFormat.
inline const com::IID& dataFormatIid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{6C51B910-900B-11D0-9484-00A0C91110ED}"));
    return id;
}
// The hyperlink object of a user document.
inline const com::IID& hyperlinkIid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{888A5A60-B283-11CF-8AD5-00A0C90AEA82}"));
    return id;
}

// The DHTML page designer: its third member after IDispatch gives the path
// of the page file ("" when the page has no readable .htm/.html file).
struct DHTMLPageDesigner : com::IDispatch {
    KX_VBIDE_IID("{90290CCB-F27D-11D0-8031-00C04FB6C701}")
    virtual QString DesignerName() = 0;
    virtual QString SourceFileSetting() = 0;
    virtual QString PagePath() = 0;
};

// The add-in object the IDE passes to OnConnection.
struct AddIn : com::IDispatch {
    KX_VBIDE_IID("{D945ED28-EC1F-4F46-B059-0AC3EB0D0E82}")
    virtual QString ProgId() = 0;
    virtual bool Connect() = 0;
};

// What an add-in implements; the IDE calls it, through this interface when
// the add-in offers it, else late-bound by these names.
struct IDTExtensibility : com::IDispatch {
    KX_VBIDE_IID("{3C2C32C1-C44E-4DBD-B333-D3339D4EDA44}")
    virtual void OnConnection(com::IDispatch* vbInst, vbext_ConnectMode mode, com::IDispatch* addInInst,
                              com::Variant& custom) = 0;
    virtual void OnDisconnection(vbext_DisconnectMode mode, com::Variant& custom) = 0;
    virtual void OnStartupComplete(com::Variant& custom) = 0;
    virtual void OnAddInsUpdate(com::Variant& custom) = 0;
};

#undef KX_VBIDE_IID

}  // namespace vbide
