#include "ControlObjectImpl.h"

namespace vbide {

com::ComPtr<com::IDispatch> makeControlObject(const std::shared_ptr<IdeState>& state, const Target& target)
{
    return com::ComPtr<com::IDispatch>(new ControlObjectImpl(state, target));
}

}  // namespace vbide
