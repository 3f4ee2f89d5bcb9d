#pragma once
// TestComponent: a component reached through a property of a TestObject or
// of another component (Child, Parts, Components). Handed out only.

#include "ComponentBase.h"

namespace kxtestdrv {

class TestComponent : public ComponentImpl<TestComponent, ITestComponent> {
public:
    TestComponent(std::shared_ptr<ObjectContext> context, std::shared_ptr<Component> node);

    static const com::CLSID& classId();
    static const com::InterfaceTable<ITestComponent>& dispatchTable();
};

}  // namespace kxtestdrv
