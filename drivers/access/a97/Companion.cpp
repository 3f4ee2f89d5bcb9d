/*
 * Runs the companion library's procedures inside Access by name. KxAc80Companion hands the call to
 * runCompanion, which compares the name without regard to case, reads and writes the arguments in
 * place, and answers true for a name it knows. Initialize and Terminate set and reset the module
 * state's problem log, while the create procedures leave a new wrapper in their first argument.
 * The driver's Project refers to the library by companionPath.
 */
#include "Companion.h"

#include "../base/Wrappers.h"

#include <driverkit/ModuleState.h>

#include <contracts/ErrorInterfaces.h>

#include <com/LateBound.h>
#include <com/Module.h>
#include <com/VbErrors.h>

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kxac90 {

namespace {

// Its address, not its value, matters: modulePath uses it to find the file this code was loaded
// from.
const char kAnchor = 0;

// An argument as the companion's caller left it (a by-reference one read
// through), 449 when it is missing.
com::Variant& argument(std::vector<com::Variant>& arguments, size_t index)
{
    if (index >= arguments.size()) throw com::vbError(449);
    return arguments[index];
}

// Writes into a by-reference argument, or replaces a by-value one.
void leave(com::Variant& target, const com::Variant& v) { target.assign(v); }

struct CreateProcedure {
    const char16_t* name;
    AccessKind kind;
};

// A wrapper kind can be made through the companion only if it has a row here; runCompanion
// searches the table after its fixed names.
constexpr CreateProcedure kCreates[] = {
    {u"kxac80_CreateForm", AccessKind::Form},       {u"kxac80_CreateReport", AccessKind::Report},
    {u"kxac80_CreateMacro", AccessKind::Macro},     {u"kxac80_CreateModule", AccessKind::Module},
    {u"kxac80_CreateCommandBar", AccessKind::CommandBar},
};

}  // namespace

QString driverFileName()
{
    // For "libkxac8040.so" the base name is "libkxac8040", and dropping three characters leaves
    // "kxac8040".
    QString name = QFileInfo(com::modulePath(&kAnchor)).completeBaseName();
    if (name.startsWith(u"lib"_s)) name = name.mid(3);
    return name;
}

QString companionPath()
{
    return QFileInfo(com::modulePath(&kAnchor)).absolutePath() + u'/' + driverFileName() + u".mde"_s;
}

bool runCompanion(com::IDispatch*, const QString& procedure, std::vector<com::Variant>& arguments,
                  com::Variant* result)
{
    // Answers travel in the arguments, so the result is emptied first and stays Empty for each
    // procedure.
    if (result) *result = com::Variant();
    const auto is = [&](const char16_t* name) { return procedure.compare(QStringView(name), Qt::CaseInsensitive) == 0; };
    if (is(u"kxac80_Initialize")) {
        // The instance's state is made by its first use; it adopts the log.
        auto& state = driverkit::ModuleState::current();
        com::Variant& log = argument(arguments, 0);
        com::ComPtr<kxlib::IProblemLog> adopted;
        const com::Variant& given = log.deref();
        // An argument that is no object, is null or does not offer IProblemLog leaves the current
        // log in place without an error.
        if (given.vt() == com::VT_DISPATCH && given.dispatchVal())
            given.dispatchVal()->QueryInterface(kxlib::IProblemLog::iid(), adopted.putVoid());
        if (adopted) state.setProblemLog(adopted);
        leave(argument(arguments, 1), com::Variant::i4(0));
        leave(argument(arguments, 2), com::Variant(QString()));
        return true;
    }
    if (is(u"kxac80_Terminate")) {
        driverkit::ModuleState::current().resetProblemLog();
        leave(argument(arguments, 0), com::Variant::i4(0));
        leave(argument(arguments, 1), com::Variant(QString()));
        return true;
    }
    if (is(u"kxac80_Ping")) return true;
    for (const CreateProcedure& c : kCreates) {
        if (!is(c.name)) continue;
        // Fetched before the wrapper is made, so a missing argument raises 449 with nothing
        // created.
        com::Variant& target = argument(arguments, 0);
        const auto made = createAccess97Wrapper(c.kind);
        leave(target, com::Variant(made.get()));
        return true;
    }
    return false;
}

}  // namespace kxac90

// The native entry the companion library names (registered by the
// plug-in's DllRegisterServer).
extern "C" Q_DECL_EXPORT bool KxAc80Companion(com::IDispatch* application, const QString& procedure,
                                              std::vector<com::Variant>& arguments, com::Variant* result)
{
    return kxac90::runCompanion(application, procedure, arguments, result);
}
