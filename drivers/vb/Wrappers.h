#pragma once
// The object wrappers of VB components, as the Dispatcher creates them:
// one factory slot per kind of component. The table itself (wrappers())
// is defined in components/WrapperTable.cpp, beside the wrapper classes;
// the core only calls createWrapper.
//
// How the wrappers plug in: a wrapper class (components/) offers a factory
// of this signature that makes the wrapper and calls its Initialize(Parent,
// VBProject, Name); WrapperTable.cpp names it in its kind's slot. The
// factory runs inside the IDE instance's scope (the Dispatcher has entered
// it). A slot left empty answers -32767 "Not available.".
//
// Failures: createWrapper raises -32767 "Not available." for an empty slot
// (and for a kind the build has not: DHTMLPage and UserConnection in VB5);
// a factory's own com::Error passes through unchanged.

#include "Build.h"

#include <driverkit/Refusal.h>

#include <com/DispatchObject.h>
#include <vbide/VBIDE.h>

#include <array>

namespace kxvb {

enum class ComponentKind : int {
    ClassModule,
    Designer,
    DHTMLPage,
    Form,
    Module,
    PropertyPage,
    UserConnection,
    UserControl,
    UserDocument,
};
inline constexpr int kComponentKinds = 9;

// Makes the wrapper of the component `name` of `project`, its parent the
// driver's Project of the main process.
using WrapperFactory = com::ComPtr<com::IDispatch> (*)(com::IDispatch* parent, vbide::VBProject* project,
                                                       const QString& name);

struct Wrappers {
    std::array<WrapperFactory, kComponentKinds> create{};
};

// The table of this build (components/WrapperTable.cpp).
const Wrappers& wrappers();

com::ComPtr<com::IDispatch> createWrapper(ComponentKind kind, com::IDispatch* parent, vbide::VBProject* project,
                                          const QString& name);

// -32767 with `description`: the driver's refusals, carrying the line of
// the raise for the context line (driverkit/Refusal.h).
using driverkit::kErrRefusal;
using driverkit::raiseRefusal;

}  // namespace kxvb
