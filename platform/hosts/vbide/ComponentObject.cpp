#include "ComponentObject.h"
#include "ComponentsObject.h"

namespace vbide {

com::ComPtr<VBComponents> ComponentObject::Collection()
{
    live();
    return com::make<ComponentsObject>(m_state, m_c->project);
}

com::ComPtr<VBComponent> makeVBComponent(const std::shared_ptr<IdeState>& state, Component* component)
{
    return com::make<ComponentObject>(state, component);
}

}  // namespace vbide
