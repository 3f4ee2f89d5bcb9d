#include "ControlObjectImpl.h"

namespace vbide {

com::ComPtr<com::IDispatch> makeControlObject(const std::shared_ptr<IdeState>& state, const Target& target)
{
    return com::make<ControlObjectImpl>(state, target);
}

}  // namespace vbide
