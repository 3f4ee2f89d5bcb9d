// The component wrappers' part of the type library and of the class table
// (see ../TypeLibrary.h): their enumerations, interfaces and classes, and
// the class-table entries of the creatable ones.

#include "../Build.h"
#include "../TypeLibrary.h"

#include "ComponentWrapper.h"
#include "Enumerations.h"

using namespace Qt::StringLiterals;

namespace kxvb {

namespace {

using W = WrapperKind;

// Adds the dual interface of one kind and then its class. The class refers to its default
// interface by name, so the underscore and class name used here must match the name buildTable
// gives the table, such as _Form for Form.
template <WrapperKind Kind>
void addClass(com::TypeLibBuilder& b)
{
    const WrapperInfo& info = wrapperInfo(Kind);
    const QString name = QString::fromUtf16(info.className);
    b.addDual(Wrapper<Kind>::dispatchTable());
    b.addCoClass(name, info.classId)
        .flags(info.creatable ? com::TYPEFLAG_FCANCREATE : 0)
        .implements(u"_"_s + name, com::IMPLTYPEFLAG_FDEFAULT)
        .implements(u"IObject"_s);
}

template <WrapperKind Kind>
const com::CLSID& classIdOf()
{
    return wrapperInfo(Kind).classId;
}

template <WrapperKind Kind>
com::ComPtr<com::IUnknown> createCreatable()
{
    // The temporary from com::make lives until the end of this statement, so the returned pointer
    // is made while the object still exists. The casts through _Component choose one IDispatch
    // base to stand for the object.
    return com::ComPtr<com::IUnknown>(static_cast<com::IDispatch*>(static_cast<_Component*>(com::make<Wrapper<Kind>>().get())));
}

template <WrapperKind Kind>
void addCreatable(driverkit::ClassTable& table)
{
    // The table receives plain function pointers, hence one instance of both templates per kind.
    table.add(QString::fromUtf16(wrapperInfo(Kind).className), wrapperInfo(Kind).classId, &createCreatable<Kind>,
              &classIdOf<Kind>);
}

}  // namespace

void addComponentTypes(com::TypeLibBuilder& b)
{
    addEnumerations(b);
    // These four have no WrapperKind, so addClass has no entry to read for them. Unlike the
    // wrappers they offer no IObject, and none is marked creatable.
    b.addDual(Procedure::dispatchTable());
    b.addDual(Procedures::dispatchTable());
    b.addDual(Control::dispatchTable());
    b.addDual(Controls::dispatchTable());
    b.addCoClass(u"Procedure"_s, Procedure::classId()).flags(0).implements(u"_Procedure"_s, com::IMPLTYPEFLAG_FDEFAULT);
    b.addCoClass(u"Procedures"_s, Procedures::classId()).flags(0).implements(u"_Procedures"_s, com::IMPLTYPEFLAG_FDEFAULT);
    b.addCoClass(u"Control"_s, Control::classId()).flags(0).implements(u"_Control"_s, com::IMPLTYPEFLAG_FDEFAULT);
    b.addCoClass(u"Controls"_s, Controls::classId()).flags(0).implements(u"_Controls"_s, com::IMPLTYPEFLAG_FDEFAULT);
    addClass<W::Form>(b);
    addClass<W::Module>(b);
    addClass<W::ClassModule>(b);
    addClass<W::Designer>(b);
    addClass<W::UserControl>(b);
    addClass<W::UserDocument>(b);
    addClass<W::PropertyPage>(b);
#if KXVB_HAS_VB6_ONLY
    addClass<W::DHTMLPage>(b);
    addClass<W::UserConnection>(b);
#endif
}


void addComponentClasses(driverkit::ClassTable& table)
{
#if KXVB_HAS_VB6_ONLY
    addCreatable<W::DHTMLPage>(table);
    addCreatable<W::UserConnection>(table);
#else
    (void)table;
#endif
}

std::vector<com::ClassEntry> componentClasses()
{
    static driverkit::ClassTable table(QString::fromUtf16(kBuild.project));
    // The comma expression runs addComponentClasses once, when this static is initialised after
    // table, so later calls do not add the entries again. In the VB5 build nothing is added.
    [[maybe_unused]] static const bool filled = (addComponentClasses(table), true);
    return table.entries();
}

}  // namespace kxvb
