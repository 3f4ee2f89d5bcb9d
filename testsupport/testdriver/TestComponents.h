#pragma once
// TestComponents: the Components collection of a component. Handed out only.

#include "ComponentBase.h"

namespace kxtestdrv {

class TestComponents : public com::DispatchObject<TestComponents, ITestComponents> {
public:
    TestComponents(std::shared_ptr<ObjectContext> context, std::shared_ptr<Component> node);

    static const com::CLSID& classId();
    static const com::InterfaceTable<ITestComponents>& dispatchTable();

    int32_t Count() override;
    com::ComPtr<ITestComponent> Item(const com::Variant& Index) override;
    com::ComPtr<com::IUnknown> NewEnum() override;

private:
    void enter(const QString& member, const QString& argument = {});

    std::shared_ptr<ObjectContext> m_context;
    std::shared_ptr<Component> m_node;
};

}  // namespace kxtestdrv
