// The wrapper factories of this build, one slot per ComponentKind (see
// ../Wrappers.h). Each wrapper class fills its slot here; an empty slot
// answers -32767 "Not available.".

#include "../Wrappers.h"

#include "ComponentWrapper.h"

namespace kxvb {

namespace {

template <WrapperKind Kind>
com::ComPtr<com::IDispatch> create(com::IDispatch* parent, vbide::VBProject* project, const QString& name)
{
    return defaultInterface(makeWrapper(Kind, parent, project, name));
}

}  // namespace

const Wrappers& wrappers()
{
    static const Wrappers table = [] {
        Wrappers w;
        const auto slot = [&w](ComponentKind kind, WrapperFactory factory) { w.create[static_cast<int>(kind)] = factory; };
        slot(ComponentKind::Form, &create<WrapperKind::Form>);
        slot(ComponentKind::Module, &create<WrapperKind::Module>);
        slot(ComponentKind::ClassModule, &create<WrapperKind::ClassModule>);
        slot(ComponentKind::Designer, &create<WrapperKind::Designer>);
        slot(ComponentKind::UserControl, &create<WrapperKind::UserControl>);
        slot(ComponentKind::UserDocument, &create<WrapperKind::UserDocument>);
        slot(ComponentKind::PropertyPage, &create<WrapperKind::PropertyPage>);
#if KXVB_HAS_VB6_ONLY
        slot(ComponentKind::DHTMLPage, &create<WrapperKind::DHTMLPage>);
        slot(ComponentKind::UserConnection, &create<WrapperKind::UserConnection>);
#endif
        return w;
    }();
    return table;
}

}  // namespace kxvb
