#include "BarList.h"

#include "ControlBase.h"
#include "MsoLibrary.h"

using namespace com;

namespace mso {

const IID& CommandBars::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{000C0302-0000-0000-C000-000000000046}"));
    return id;
}

const InterfaceTable<CommandBars>& BarList::dispatchTable()
{
    using B = CommandBars;
    static const auto table =
        InterfaceTable<B>(QStringLiteral("CommandBars"))
            .library(&office9Library)
            .method(QStringLiteral("Add"), 1, &B::Add,
                    {optional(QStringLiteral("Name")), optional(QStringLiteral("Position")),
                     optional(QStringLiteral("MenuBar")), optional(QStringLiteral("Temporary"))})
            .propget(QStringLiteral("Count"), 2, &B::Count)
            .propget(QStringLiteral("Item"), 0, &B::Item, {"Index"})
            .method(QStringLiteral("_NewEnum"), DISPID_NEWENUM, &B::NewEnum)
            .flags(FUNCFLAG_FRESTRICTED);
    return table;
}

ComPtr<CommandBar> BarList::Add(const Variant& name, const Variant& position, const Variant& menuBar, const Variant&)
{
    const Variant n = name.deref();
    const Variant p = position.deref();
    const Variant m = menuBar.deref();
    QString barName;
    if (n.isMissing() || n.isEmpty()) {
        for (int i = 1; barName.isEmpty(); ++i)
            if (!m_set->find(QStringLiteral("Custom %1").arg(i))) barName = QStringLiteral("Custom %1").arg(i);
    } else {
        Variant text;
        if (FAILED(n.changeType(text, VT_BSTR))) throw msoError(5);
        barName = text.bstrVal();
    }
    int32_t at = msoBarFloating;
    if (!p.isMissing() && !p.isEmpty()) {
        Variant v;
        if (FAILED(p.changeType(v, VT_I4)) || v.i4Val() < msoBarLeft || v.i4Val() > msoBarMenuBar) throw msoError(5);
        at = v.i4Val();
    }
    bool isMenuBar = false;
    if (!m.isMissing() && !m.isEmpty()) {
        Variant v;
        if (FAILED(m.changeType(v, VT_BOOL))) throw msoError(5);
        isMenuBar = v.boolVal() != VARIANT_FALSE;
    }
    const int type = at == msoBarPopup ? msoBarTypePopup : isMenuBar ? msoBarTypeMenuBar : msoBarTypeNormal;
    return barObject(m_set, m_set->add(barName, type, at));
}

ComPtr<CommandBar> BarList::Item(const Variant& index)
{
    const Variant v = index.deref();
    if (v.vt() == VT_BSTR) {
        if (auto bar = m_set->find(v.bstrVal())) return barObject(m_set, bar);
        throw msoError(5);
    }
    Variant n;
    if (FAILED(v.changeType(n, VT_I4)) || n.i4Val() < 1 || n.i4Val() > Count()) throw msoError(5);
    return barObject(m_set, m_set->bars()[size_t(n.i4Val() - 1)]);
}

ComPtr<IEnumVARIANT> BarList::NewEnum()
{
    std::vector<Variant> items;
    for (const auto& bar : m_set->bars()) items.push_back(Variant(static_cast<IDispatch*>(barObject(m_set, bar).get())));
    return makeVariantEnumerator(std::move(items));
}

}  // namespace mso
