#include "DesignerObject.h"
#include "PageDesignerObject.h"

namespace vbide {

com::ComPtr<com::IDispatch> makeDesigner(const std::shared_ptr<IdeState>& state, Component* component)
{
    if (component->designerId().startsWith(u"DHTMLPageDesigner."_s, Qt::CaseInsensitive))
        return com::ComPtr<com::IDispatch>(static_cast<DHTMLPageDesigner*>(com::make<PageDesignerObject>(state, component).get()));
    return com::ComPtr<com::IDispatch>(static_cast<IDesigner*>(com::make<DesignerObject>(state, component).get()));
}

}  // namespace vbide
