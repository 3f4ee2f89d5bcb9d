#include "TestComponent.h"

#include "TypeLibrary.h"

namespace kxtestdrv {

const com::IID& ITestComponent::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{B1BCF1DE-5FA3-463A-A8DB-F67F89239FA5}"));
    return id;
}

TestComponent::TestComponent(std::shared_ptr<ObjectContext> context, std::shared_ptr<Component> node)
    : ComponentImpl(std::move(context), std::move(node))
{
}

const com::CLSID& TestComponent::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{AB4C7827-FCE1-47CB-B2A5-A1C58EBC413D}"));
    return id;
}

const com::InterfaceTable<ITestComponent>& TestComponent::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<ITestComponent> t(QStringLiteral("_TestComponent"), QStringLiteral("A component"));
        t.library(&typeLibrary);
        return addComponentMembers(t);
    }();
    return table;
}

com::ComPtr<ITestComponent> makeComponent(const std::shared_ptr<ObjectContext>& context,
                                          const std::shared_ptr<Component>& node)
{
    return com::make<TestComponent>(context, node);
}

}  // namespace kxtestdrv
