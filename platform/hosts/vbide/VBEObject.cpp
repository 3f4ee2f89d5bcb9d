#include "VBEObject.h"

namespace vbide {

com::ComPtr<VBE> makeVBE(const std::shared_ptr<IdeState>& state) { return com::make<VBEObject>(state); }

}  // namespace vbide
