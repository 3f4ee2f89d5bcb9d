#pragma once
// The VBScript engine: compiles code blocks, keeps their procedures and
// global variables, evaluates expressions and runs statements and procedures
// over automation objects reached through IDispatch.

#include "ScriptError.h"
#include <com/Dispatch.h>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace script {

class Interpreter;

// Thrown through the engine (past every error handler of the script) when a
// host function asks to end the script, such as WScript.Quit.
struct QuitRequest {
    int exitCode = 0;
};

class KXSCRIPT_API Engine {
public:
    using HostFunction = std::function<com::Variant(std::vector<com::Variant>& args)>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Compiles `code` and keeps its procedures and global variables. The
    // statements outside procedures are NOT run (checking a script never runs
    // it). Throws ScriptError (a compile error) and changes nothing then.
    void addCode(const QString& code);
    // Compiles `code` and runs its statements outside procedures at global
    // level (its procedures are kept). Throws ScriptError.
    void execute(const QString& code);
    // Evaluates one expression at global level. Throws ScriptError.
    com::Variant eval(const QString& expression);
    // Calls a procedure by name with the given arguments (passed by value).
    // A Function's result comes back as a value or an object; a Sub gives
    // Empty. Throws ScriptError (run-time error 13 for an unknown name, as
    // a call of an unknown name in a script would).
    com::Variant run(const QString& name, const std::vector<com::Variant>& args);

    // Makes `object` known under `name`; with addMembers its members can be
    // called without qualification.
    void addObject(const QString& name, com::IDispatch* object, bool addMembers);
    // Offers a host function to scripts under `name` (for the script host's
    // CreateObject and GetObject). Arguments arrive evaluated, by value.
    void addFunction(const QString& name, HostFunction function);

    // Forgets all code, variables and named objects (host functions stay).
    void reset();

    // Whether any procedure of that name is defined.
    bool hasProcedure(const QString& name) const;

    // Lets scripts run text as code with Eval, Execute and ExecuteGlobal
    // (off: those names are unknown, as a host running others' scripts
    // wants them).
    void setDynamicCode(bool allowed);
    // Lets MsgBox and InputBox ask the user through the modal broker (on by
    // default); off, they fail with error 70 "Permission denied".
    void setUserInterface(bool allowed);
    // Stops a call (execute, eval, run) whose statements have run longer
    // than `milliseconds` (negative: no limit, the default): the call fails
    // with E_ABORT, which On Error Resume Next does not hold back, and the
    // script's state stays as the stopped statements left it.
    void setTimeLimit(int32_t milliseconds);

private:
    std::unique_ptr<Interpreter> d;
};

}  // namespace script
