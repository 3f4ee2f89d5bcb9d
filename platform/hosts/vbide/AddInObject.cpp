#include "AddInObject.h"

namespace vbide {

com::ComPtr<AddIn> makeAddIn(const QString& progId) { return com::make<AddInObject>(progId); }

}  // namespace vbide
