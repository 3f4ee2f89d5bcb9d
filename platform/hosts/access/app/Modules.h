#pragma once
// The modules of the open file: standard modules (stored one text per
// module, the file's bytes as they are) and the modules of forms and
// reports ("Form_<name>", "Report_<name>", kept in their object's text).
// An open module has a code window: in 9.0 a "VbaWindow" child of the code
// editor's "MDIClient" captioned "<database name> - <module> (Code)", in
// 8.0 an "OModule" child of the main window's "MDIClient" captioned
// "<module> : Module". Its changes are kept until it is closed with saving
// (a form's or report's module is saved with its object).
//
// Errors: 2516 for an unknown module, 2467 for a closed one; the code
// members raise 5 (bad line numbers) and 35 (unknown procedure) as the
// shared line model does, but 17 for an unknown procedure of a module that
// does not read as code (CodeCheck.h). A module under source control that
// is not checked out opens read-only after a notice (SourceControl.h); a
// form's or report's module is read-only with its object. Used on the
// instance's thread.

#include "AppState.h"
#include <common/CodeText.h>

namespace acc {

struct OpenDesign;

struct OpenModule {
    QString name;
    hostcode::CodeText code;
    // A standard module's text as the file held it when opened or last
    // saved: a save stores the module only while the file still holds it
    // (3197 otherwise, see DesignStore).
    std::optional<QString> stored;
    bool closed = false;
    bool readOnly = false;  // under source control and not checked out: 2135 for changes, never saved
    uintptr_t window = 0;
    std::shared_ptr<OpenDesign> owner;  // a form's or report's module
    void check() const;
    // After a change: a form's or report's module goes into its object.
    void changed();
};

namespace modules {

std::shared_ptr<OpenModule> findOpen(const AppState& state, const QString& name);
std::shared_ptr<OpenModule> open(AppState& state, const QString& name);
std::shared_ptr<OpenModule> ofDesign(AppState& state, const std::shared_ptr<OpenDesign>& design);
// Stores a standard module's code (it stays open); a class module is saved with its object.
void save(AppState& state, OpenModule& module);
// `save` as DoCmd.Close: 1 save, 2 drop, 0 ask.
void close(AppState& state, const QString& name, int save);
// A standard module made or replaced from a file's lines as they are, stored at once.
void loadFromText(AppState& state, const QString& name, const QString& path);
QStringList storedNames(AppState& state);
// Compiles the standard modules, then the modules of forms and reports
// (open ones as they are now): the first that does not read as code shows
// the compile error (a popup of the instance) and raises 2001.
void compile(AppState& state);

}  // namespace modules

com::ComPtr<com::IDispatch> makeModuleObject(const std::shared_ptr<AppState>& state,
                                             const std::shared_ptr<OpenModule>& module);
// Modules: the open modules by name (2516) or position.
com::ComPtr<com::IDispatch> makeModulesCollection(const std::shared_ptr<AppState>& state);
// The code editor (9.0): MainWindow and Windows (the code windows, Type 0).
com::ComPtr<com::IDispatch> makeVBE(const std::shared_ptr<AppState>& state);

}  // namespace acc
