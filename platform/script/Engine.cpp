#include "Engine.h"
#include "Interpreter.h"

namespace script {

Engine::Engine() : d(std::make_unique<Interpreter>()) {}
Engine::~Engine() = default;

void Engine::addCode(const QString& code) { d->addCode(code, false); }
void Engine::execute(const QString& code) { d->addCode(code, true); }
com::Variant Engine::eval(const QString& expression)
{
    com::Variant v = d->eval(expression);
    emptyNotNull(v);
    return v;
}

com::Variant Engine::run(const QString& name, const std::vector<com::Variant>& args)
{
    com::Variant v = d->run(name, args);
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

}  // namespace script
