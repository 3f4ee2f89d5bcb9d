#pragma once
// What the object classes of the IDE's model share: the VBIDE type library
// their interface tables belong to, collection indexing and enumeration.
// Internal to the stand-in; it brings the Qt string literals into vbide.

#include "IdeState.h"

#include "com/VbErrors.h"
#include "ui/Window.h"

#include <QFileInfo>
#include <cmath>

namespace vbide {

using namespace Qt::StringLiterals;

// The VBIDE type library in version `major` (6 or 5; the same members),
// built once per version.
com::ComPtr<com::ITypeLib> vbideLibrary(uint16_t major);
inline com::ComPtr<com::ITypeLib> vbideLibrary6() { return vbideLibrary(6); }

// An interface table of the VBIDE library.
template <class I>
com::InterfaceTable<I> table(const QString& name)
{
    return std::move(com::InterfaceTable<I>(name).library(&vbideLibrary6).version(6, 0));
}

// The position (from 0) that a collection's Item index names: a number
// from 1 (9 when out of range), or a name without regard to case
// (`missingName` when none has it).
template <class NameAt>
size_t pickPosition(size_t count, const com::Variant& index, NameAt nameAt, int missingName = 9)
{
    const com::Variant& v = index.deref();
    if (v.vt() == com::VT_BSTR) {
        for (size_t i = 0; i < count; ++i)
            if (nameAt(i).compare(v.bstrVal(), Qt::CaseInsensitive) == 0) return i;
        throw com::vbError(missingName);
    }
    com::Variant n;
    if (com::FAILED(v.changeType(n, com::VT_I4))) throw com::vbError(13);
    const int32_t i = n.i4Val();
    if (i < 1 || i > int32_t(count)) throw com::vbError(9);
    return size_t(i - 1);
}

template <class T, class NameOf>
T* pick(const std::vector<T*>& items, const com::Variant& index, NameOf nameOf)
{
    return items[pickPosition(items.size(), index, [&](size_t i) { return nameOf(items[i]); })];
}

// An enumerator (DISPID_NEWENUM) over objects.
template <class I>
com::ComPtr<com::IUnknown> enumeratorOf(const std::vector<com::ComPtr<I>>& objects)
{
    std::vector<com::Variant> items;
    for (const auto& o : objects) items.emplace_back(com::ComPtr<com::IDispatch>(o.get()));
    return com::ComPtr<com::IUnknown>(com::makeVariantEnumerator(std::move(items)).get());
}

}  // namespace vbide
