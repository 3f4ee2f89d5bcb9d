#pragma once
// The control names of the driver core's Utility module (local seam).

#include <vbide/VBIDE.h>

namespace kxvb {

QString GetControlName(vbide::VBControl* control);
void SetControlName(vbide::VBControl* control, const QString& controlName);

}  // namespace kxvb
