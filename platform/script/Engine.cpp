#include "Engine.h"
#include "Interpreter.h"
#include <com/Error.h>

namespace script {

namespace {

// Runs one of the host's calls; a run stopped by the time limit fails as
// aborted.
template <class F>
auto timed(Interpreter& in, F&& f) -> decltype(f())
{
    Interpreter::RunClock clock(in);
    try {
        return f();
    } catch (const Interpreter::TimeLimitReached&) {
        if (in.runDepth() > 1) throw;
        throw com::Error(com::E_ABORT, QStringLiteral("The script ran longer than its time limit and was stopped."));
    }
}

}  // namespace

Engine::Engine() : d(std::make_unique<Interpreter>()) {}
Engine::~Engine() = default;

void Engine::addCode(const QString& code)
{
    timed(*d, [&] { d->addCode(code, false); });
}

void Engine::execute(const QString& code)
{
    timed(*d, [&] { d->addCode(code, true); });
}

com::Variant Engine::eval(const QString& expression)
{
    com::Variant v = timed(*d, [&] { return d->eval(expression); });
    emptyNotNull(v);
    return v;
}

com::Variant Engine::run(const QString& name, const std::vector<com::Variant>& args)
{
    com::Variant v = timed(*d, [&] { return d->run(name, args); });
    emptyNotNull(v);
    return v;
}

void Engine::addObject(const QString& name, com::IDispatch* object, bool addMembers)
{
    d->addObject(name, object, addMembers);
}

void Engine::addFunction(const QString& name, HostFunction function)
{
    d->addFunction(name, std::move(function));
}

void Engine::reset() { d->reset(); }

bool Engine::hasProcedure(const QString& name) const { return d->hasProcedure(name); }

void Engine::setDynamicCode(bool allowed)
{
    d->dynamicCode = allowed;
    d->namesChanged();
}

void Engine::setUserInterface(bool allowed) { d->userInterface = allowed; }

void Engine::setTimeLimit(int32_t milliseconds) { d->timeLimit = milliseconds; }

}  // namespace script
