// The VBIDE type library: every interface of the model, built once per version.

#include "AddInObject.h"
#include "CodeModuleObject.h"
#include "ComponentObject.h"
#include "ComponentsObject.h"
#include "ControlsObject.h"
#include "DesignerObject.h"
#include "EventsObject.h"
#include "PageDesignerObject.h"
#include "ProjectEventsSource.h"
#include "ProjectObject.h"
#include "ProjectsObject.h"
#include "PropertiesObject.h"
#include "PropertyObject.h"
#include "VBControlObject.h"
#include "VBEObject.h"
#include "WindowObject.h"

#include <map>
#include <mutex>

namespace vbide {

com::ComPtr<com::ITypeLib> vbideLibrary(uint16_t major)
{
    static std::map<uint16_t, com::ComPtr<com::ITypeLib>> built;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto& lib = built[major];
    if (!lib) {
        com::TypeLibBuilder b(u"VBIDE"_s, libraryId(), major, 0);
        b.doc(u"VB IDE %1.0 extensibility (stand-in)"_s.arg(major));
        b.addEnum(u"vbext_WindowState"_s)
            .constant(u"vbext_ws_Normal"_s, 0)
            .constant(u"vbext_ws_Minimize"_s, 1)
            .constant(u"vbext_ws_Maximize"_s, 2);
        b.addEnum(u"vbext_ProcKind"_s)
            .constant(u"vbext_pk_Proc"_s, 0)
            .constant(u"vbext_pk_Let"_s, 1)
            .constant(u"vbext_pk_Set"_s, 2)
            .constant(u"vbext_pk_Get"_s, 3);
        b.addDual(WindowObject::dispatchTable());
        b.addDual(EventsObject::dispatchTable());
        b.addDual(ProjectEventsSource::dispatchTable());
        b.addDual(CodeModuleObject::dispatchTable());
        b.addDual(ComponentObject::dispatchTable());
        b.addDual(ComponentsObject::dispatchTable());
        b.addDual(ProjectObject::dispatchTable());
        b.addDual(ProjectsObject::dispatchTable());
        b.addDual(VBEObject::dispatchTable());
        b.addDual(AddInObject::dispatchTable());
        b.addDual(PropertyObject::dispatchTable());
        b.addDual(PropertiesObject::dispatchTable());
        b.addDual(VBControlObject::dispatchTable());
        b.addDual(ControlsObject::dispatchTable());
        b.addDual(DesignerObject::dispatchTable());
        b.addDual(PageDesignerObject::dispatchTable());
        lib = b.build();
    }
    return lib;
}

}  // namespace vbide
