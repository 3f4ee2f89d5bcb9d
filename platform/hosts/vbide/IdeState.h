#pragma once
// The state of one IDE instance, shared by every object the instance hands
// out. When the instance ends the state is marked dead and every object
// raises 462 from then on; the objects keep the state (and with it the
// projects they point into) alive as long as a client holds them.
//
// Used on the instance's thread only.

#include "Project.h"
#include "VBIDE.h"
#include "com/ConnectionPoint.h"
#include "os/OsGlobal.h"

#include <map>

namespace vbide {

struct IdeState {
    int major = 6;  // 6 or 5
    bool alive = true;
    os::DWORD pid = 0;
    uintptr_t mainWindow = 0;
    std::vector<std::unique_ptr<Project>> projects;
    std::vector<std::unique_ptr<Project>> closed;  // removed; kept for objects that still point at them
    com::ComPtr<com::ConnectionPoint> projectEvents;
    com::ComPtr<VBProjectsEvents> projectEventsSource;
    std::map<const Component*, uintptr_t> designerWindows;

    // Throws 462 once the instance has ended.
    void check() const;
    void check(const Project* p) const;
};

// Something with design-time properties: a component's designer (ordinal 0)
// or one of its controls (its place among the designer's blocks in file
// order, which renames and edits keep).
struct Target {
    Component* component = nullptr;
    int ordinal = 0;

    const SourceFile::Block& block() const;
    QString type() const;  // "VB.Form", "VB.TextBox", ...
    bool isRoot() const { return ordinal == 0; }
};

// The objects of the model, made on request.
com::ComPtr<VBE> makeVBE(const std::shared_ptr<IdeState>& state);
com::ComPtr<VBProject> makeVBProject(const std::shared_ptr<IdeState>& state, Project* project);
com::ComPtr<VBComponent> makeVBComponent(const std::shared_ptr<IdeState>& state, Component* component);
com::ComPtr<Properties> makeProperties(const std::shared_ptr<IdeState>& state, const Target& target);
com::ComPtr<com::IDispatch> makeDesigner(const std::shared_ptr<IdeState>& state, Component* component);
com::ComPtr<com::IDispatch> makeControlObject(const std::shared_ptr<IdeState>& state, const Target& target);
com::ComPtr<Window> makeWindow(const std::shared_ptr<IdeState>& state, uintptr_t hwnd, Component* designerOf);
com::ComPtr<VBProjectsEvents> makeProjectEventsSource(const std::shared_ptr<IdeState>& state);
com::ComPtr<AddIn> makeAddIn(const QString& progId);

// Reading and writing a property of a target by the property tables.
// Text with a line break goes to the side file; a value already there stays
// there. A value equal to the one the property had at load gives back the
// bytes it had then (its line with its comment, or its side-file record in
// its place; a property absent then leaves again). Text holding NUL is
// refused (380) and nothing changes. A custom control's own lines read and
// write as their text; binary side-file values read as Byte arrays and,
// like pictures, cannot be written (383).
com::Variant readProperty(const std::shared_ptr<IdeState>& state, const Target& target, const QString& name);
void writeProperty(const std::shared_ptr<IdeState>& state, const Target& target, const QString& name,
                   const com::Variant& value);
// The names a target offers, in the IDE's order: its type's (table, then
// a control's font members), then its block's own lines; so every block of
// a type offers the type's names at the same places.
QStringList propertyNames(const Target& target);
// The name a target offers that equals `name` without regard to case, as
// propertyNames spells it; empty when it offers none. Cheaper than the list.
QString propertyNamed(const Target& target, const QString& name);

}  // namespace vbide
