/*
 * Gives access to the controls of one bar: adding, finding by position or caption, and
 * enumerating. Arguments arrive as Variants and are converted first; the bar's list changes only
 * after all of them have passed. Add then stores the bar and takes the new control out again if
 * that fails. Nodes leave here through controlObject, which wraps them in the class of their kind.
 */
#include "ControlList.h"

#include "ButtonControl.h"
#include "ComboControl.h"
#include "ControlCatalogue.h"
#include "MsoLibrary.h"
#include "PopupControl.h"

using namespace com;

namespace mso {

namespace {

// An optional whole-number argument: `fallback` when left out, 5 when it
// is no number.
int32_t numberOr(const Variant& argument, int32_t fallback)
{
    // Dereferenced first, so that a variable passed by reference is judged by its value.
    const Variant v = argument.deref();
    if (v.isMissing() || v.isEmpty()) return fallback;
    Variant n;
    if (FAILED(v.changeType(n, VT_I4))) throw msoError(5);
    return n.i4Val();
}

}  // namespace

const IID& CommandBarControls::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{000C0306-0000-0000-C000-000000000046}"));
    return id;
}

const InterfaceTable<CommandBarControls>& ControlList::dispatchTable()
{
    using B = CommandBarControls;
    // `auto` makes the table an object of its own and not a reference to the temporary that the
    // chain works on. Item has id 0, COM's default member, so Controls(1) means Controls.Item(1).
    // DISPID_NEWENUM is the id that For Each asks for.
    static const auto table =
        InterfaceTable<B>(QStringLiteral("CommandBarControls"))
            .library(&office9Library)
            .method(QStringLiteral("Add"), 1, &B::Add,
                    {optional(QStringLiteral("Type")), optional(QStringLiteral("Id")), optional(QStringLiteral("Parameter")),
                     optional(QStringLiteral("Before")), optional(QStringLiteral("Temporary"))})
            .propget(QStringLiteral("Count"), 2, &B::Count)
            .propget(QStringLiteral("Item"), 0, &B::Item, {"Index"})
            .propget(QStringLiteral("Parent"), 3, &B::Parent)
            .method(QStringLiteral("_NewEnum"), DISPID_NEWENUM, &B::NewEnum)
            .flags(FUNCFLAG_FRESTRICTED);
    return table;
}

ComPtr<CommandBarControl> controlObject(const std::shared_ptr<BarSet>& set, const std::shared_ptr<ControlNode>& control)
{
    // Makes a new object at each call, over the same node. Whatever is neither a pop-up nor a
    // combo kind becomes a button, so no node is left without an object.
    if (control->isPopup()) return com::make<PopupControl>(set, control);
    if (control->isComboKind()) return com::make<ComboControl>(set, control);
    return com::make<ButtonControl>(set, control);
}

ComPtr<CommandBarControl> ControlList::Add(const Variant& type, const Variant& id, const Variant& parameter,
                                           const Variant& before, const Variant&)
{
    const int32_t kind = numberOr(type, 1);
    const int32_t builtIn = numberOr(id, 1);
    std::shared_ptr<ControlNode> control;
    // An id other than 1 decides the kind by itself: Type 10 with Id 3 still makes the Save
    // button. Type must be convertible to a number even then.
    if (builtIn != 1) {
        const CatalogueEntry* entry = catalogueEntry(builtIn);
        if (!entry) throw msoError(5);
        control = builtInControl(m_bar, *entry);
    } else {
        // Only these kinds can be made as custom controls; other values of MsoControlType raise 5.
        static const int kinds[] = {1, 2, 3, 4, 10};
        if (std::find(std::begin(kinds), std::end(kinds), kind) == std::end(kinds)) throw msoError(5);
        control = newControl(m_bar, kind);
        if (control->subBar) control->subBar->name = m_set->newPopupBarName();
    }
    const Variant p = parameter.deref();
    if (!p.isMissing() && !p.isEmpty()) {
        Variant text;
        if (FAILED(p.changeType(text, VT_BSTR))) throw msoError(5);
        control->parameter = text.bstrVal();
    }
    auto& controls = m_bar->controls;
    // Left out, Before means the end: with three controls it becomes 4, and the insertion goes to
    // begin() + 3. The upper bound is therefore one more than the count.
    const int32_t at = numberOr(before, int32_t(controls.size()) + 1);
    if (at < 1 || at > int32_t(controls.size()) + 1) throw msoError(5);
    controls.insert(controls.begin() + (at - 1), control);
    try {
        // The control must be in the list by now, since store is given the whole bar. If it
        // throws, the control at the same offset is removed, so the list in memory is as before.
        m_set->store(*m_bar);
    } catch (...) {
        controls.erase(controls.begin() + (at - 1));
        throw;
    }
    return controlObject(m_set, control);
}

ComPtr<CommandBarControl> ControlList::Item(const Variant& index)
{
    const Variant v = index.deref();
    const auto& controls = m_bar->controls;
    // A string is always taken as a caption, even "2", which does not fall back to position 2. The
    // first match wins when captions repeat.
    if (v.vt() == VT_BSTR) {
        for (const auto& c : controls)
            if (c->caption.compare(v.bstrVal(), Qt::CaseInsensitive) == 0) return controlObject(m_set, c);
        throw msoError(5);
    }
    // The fallback 0 lies outside the valid range, so an index left out raises 5 like any other
    // bad position.
    const int32_t at = numberOr(v, 0);
    if (at < 1 || at > int32_t(controls.size())) throw msoError(5);
    return controlObject(m_set, controls[size_t(at - 1)]);
}

ComPtr<CommandBar> ControlList::Parent()
{
    return barObject(m_set, m_bar);
}

ComPtr<IEnumVARIANT> ControlList::NewEnum()
{
    // A snapshot: controls added while a caller walks through the enumeration do not appear in it.
    std::vector<Variant> items;
    for (const auto& c : m_bar->controls) items.push_back(Variant(static_cast<IDispatch*>(controlObject(m_set, c).get())));
    return makeVariantEnumerator(std::move(items));
}

}  // namespace mso
