#include "Wrappers.h"

using namespace Qt::StringLiterals;

namespace kxvb {

com::ComPtr<com::IDispatch> createWrapper(ComponentKind kind, com::IDispatch* parent, vbide::VBProject* project,
                                          const QString& name)
{
    const int slot = static_cast<int>(kind);
    if (!KXVB_HAS_VB6_ONLY && (kind == ComponentKind::DHTMLPage || kind == ComponentKind::UserConnection))
        raiseRefusal(u"Not available."_s);
    const WrapperFactory factory = slot >= 0 && slot < kComponentKinds ? wrappers().create[slot] : nullptr;
    if (!factory) raiseRefusal(u"Not available."_s);
    return factory(parent, project, name);
}

}  // namespace kxvb
