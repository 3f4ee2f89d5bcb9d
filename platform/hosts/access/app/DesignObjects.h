#pragma once
// The Access objects over an open form or report (OpenDesign): the form or
// report, its sections, group levels, controls and format conditions, and
// the collections Forms, Reports and Controls. Their design properties are
// those of the property tables: reading gives the value (the default when
// never set), writing checks and converts it (2101 bad value, 2135
// read-only, 2136 a design property of a form open in form view); a
// control's property that its type lacks raises 2455, a section number
// that the object lacks 2462, a closed object 2467. FontBold is FontWeight
// 700 (True) or 400 (False). HasModule is False until Module is read.
// Used on the instance's thread.

#include "Designer.h"
#include "DynamicObject.h"

namespace acc {

com::ComPtr<com::IDispatch> makeDesignObject(const std::shared_ptr<AppState>& state,
                                             const std::shared_ptr<OpenDesign>& open);
// Forms (`kind` "Form") or Reports: the open objects of the kind by name
// (2450 / 2451 for a name that is not open) or position from 0.
com::ComPtr<com::IDispatch> makeOpenCollection(const std::shared_ptr<AppState>& state, const QString& kind);
// The control `name` of an open object, as an object.
com::ComPtr<com::IDispatch> makeControlObject(const std::shared_ptr<AppState>& state,
                                              const std::shared_ptr<OpenDesign>& open, int controlId);

}  // namespace acc
