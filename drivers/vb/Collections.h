#pragma once
// The component collections of a project, one class per kind (Forms,
// Designers, Modules, ClassModules, UserControls, UserDocuments,
// PropertyPages and, in VB6, DHTMLPages and UserConnections), each with its
// default interface _<Name> (Initialize, TearDown) and ICollection. They
// hold nothing but their parent project: EnumObjects asks the IDE through
// the Dispatcher while the project is active, else the project file;
// GetObject binds the project (starting the IDE when needed) and has the
// Dispatcher make the component's wrapper; the one object command "&Design"
// restores the IDE's main window and opens the component there.
//
// Failures: errors gain the context line "<Name>.ICollection_<member>";
// ExecuteObjectCommand with an index other than 0 raises -32753 without
// touching the project; a collection without parent raises 91.

#include "Project.h"

#include <com/Module.h>
#include <com/TypeLibBuilder.h>
#include <driverkit/Library.h>

namespace kxvb {

struct KindFacts {
    ComponentKind kind;
    const char16_t* collection;  // also the class name
    const char16_t* fileKey;     // the project file's key
    int bitmap;
    const char16_t* designTip5;  // the VB5 build's tool tip of "&Design"
    ClassIds BuildFacts::*ids;
};

// In the order of the project's collection list.
inline constexpr KindFacts kKinds[] = {
    {ComponentKind::ClassModule, u"ClassModules", u"Class", 2, u"Open the class module in design view.",
     &BuildFacts::classModules},
    {ComponentKind::Designer, u"Designers", u"Designer", 3, u"Open the designer in design view.", &BuildFacts::designers},
    {ComponentKind::DHTMLPage, u"DHTMLPages", u"DHTMLPage", 3, u"Open the designer in design view.",
     &BuildFacts::dhtmlPages},
    {ComponentKind::Form, u"Forms", u"Form", 4, u"Open the form in design view.", &BuildFacts::forms},
    {ComponentKind::Module, u"Modules", u"Module", 5, u"Open the module in design view.", &BuildFacts::modules},
    {ComponentKind::PropertyPage, u"PropertyPages", u"PropertyPage", 6, u"Open the property page in design view.",
     &BuildFacts::propertyPages},
    {ComponentKind::UserConnection, u"UserConnections", u"UserConnection", 3, u"Open the designer in design view.",
     &BuildFacts::userConnections},
    {ComponentKind::UserControl, u"UserControls", u"UserControl", 7, u"Open the user control in design view.",
     &BuildFacts::userControls},
    {ComponentKind::UserDocument, u"UserDocuments", u"UserDocument", 8, u"Open the user document in design view.",
     &BuildFacts::userDocuments},
};

constexpr const KindFacts& factsOf(ComponentKind kind) { return kKinds[static_cast<int>(kind)]; }
// Whether this build has the kind.
constexpr bool inBuild(ComponentKind kind)
{
    return KXVB_HAS_VB6_ONLY || (kind != ComponentKind::DHTMLPage && kind != ComponentKind::UserConnection);
}

// Makes the collection of a kind (its primary interface).
com::ComPtr<com::IDispatch> makeCollection(ComponentKind kind);
// The coclasses and interfaces of the collections, for the type library.
void addCollectionTypes(com::TypeLibBuilder& builder);
// The class-table entries of the creatable ones (VB6: DHTMLPages, UserConnections).
void addCollectionClasses(driverkit::ClassTable& table);

// What a Dispatcher lists or makes for a kind, through its interface.
QString enumerateKind(_Dispatcher* dispatcher, ComponentKind kind);
com::ComPtr<com::IDispatch> getKind(_Dispatcher* dispatcher, ComponentKind kind, com::IDispatch* project,
                                    const QString& name);

}  // namespace kxvb
