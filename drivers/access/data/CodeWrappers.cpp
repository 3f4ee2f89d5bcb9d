#include "CodeWrappers.h"

#include "CommandBar.h"
#include "CommandBarControls.h"
#include "Macro.h"
#include "ModuleWrapper.h"
#include "Procedures.h"

#include <com/Registration.h>

using namespace Qt::StringLiterals;

namespace kxac90 {

namespace {

// Office's type library (version 2.1), registered with Office: the bars'
// and controls' enumerations are its types. Where Office is not
// registered (a process that only builds this library), those properties
// are typed Long.
com::ComPtr<com::ITypeLib> officeTypeLibrary()
{
    static const com::GUID id = com::GUID::fromString(u"{2DF8D04C-5BFA-101B-BDE5-00AA0044DE52}"_s);
    com::ComPtr<com::ITypeLib> lib;
    if (com::FAILED(com::LoadRegTypeLib(id, 2, 1, 0, lib.put()))) return nullptr;
    return lib;
}

}  // namespace

void addCodeWrappers(Wrappers& table)
{
    table.access[int(AccessKind::Module)] = &Module::create;
    table.access[int(AccessKind::CommandBar)] = &CommandBar::create;
    table.access[int(AccessKind::Macro)] = &Macro::create;
    // Access 97: made by the companion library, initialised by the project.
    table.access97[int(AccessKind::Module)] = &Module::create97;
    table.access97[int(AccessKind::Macro)] = &Macro::create97;
    table.access97[int(AccessKind::CommandBar)] = &CommandBar::create97;
}

void addCodeTypes(driverkit::LibraryBuilder& builder)
{
    if (const auto office = officeTypeLibrary()) builder.builder().import(office);
    addCommandBarEnumerations(builder.builder());
    addProcedureTypes(builder);
    builder.dualClass(Module::dispatchTable(), u"Module"_s, Module::classId(), true, {u"IObject"_s});
    builder.dualClass(CommandBarControl::dispatchTable(), u"CommandBarControl"_s, CommandBarControl::classId(),
                      false);
    builder.dualClass(CommandBarControls::dispatchTable(), u"CommandBarControls"_s, CommandBarControls::classId(),
                      false);
    builder.dualClass(CommandBar::dispatchTable(), u"CommandBar"_s, CommandBar::classId(), true, {u"IObject"_s});
    addMacroTypes(builder);
}

void addCodeClasses(driverkit::ClassTable& table)
{
    table.add<Module>(u"Module"_s).add<CommandBar>(u"CommandBar"_s);
}

}  // namespace kxac90
