#include "DispatchObject.h"
#include "LateBound.h"
#include <algorithm>
#include <memory>
#include <new>

namespace com {

// ---- InterfaceDescription -------------------------------------------------

InterfaceDescription::InterfaceDescription(QString name, const IID& iid, QString doc, uint16_t typeFlags)
    : m_name(std::move(name)), m_iid(iid), m_doc(std::move(doc)), m_typeFlags(typeFlags)
{
}

// Tables are stated by chaining on a temporary and copied into a static;
// the copy takes the members, not the lazily made type information.
InterfaceDescription::InterfaceDescription(const InterfaceDescription& o)
    : m_name(o.m_name),
      m_iid(o.m_iid),
      m_doc(o.m_doc),
      m_helpContext(o.m_helpContext),
      m_typeFlags(o.m_typeFlags),
      m_major(o.m_major),
      m_minor(o.m_minor),
      m_libraryFn(o.m_libraryFn),
      m_members(o.m_members),
      m_byId(o.m_byId),
      m_smallIds(o.m_smallIds)
{
}

InterfaceDescription::~InterfaceDescription() = default;

namespace {

// The place of a kind of member in MembersOfId::byKind; -1 for no kind of
// member.
constexpr DISPID kSmallIds = 256;

int kindSlot(INVOKEKIND kind)
{
    switch (kind) {
    case INVOKE_FUNC: return 0;
    case INVOKE_PROPERTYGET: return 1;
    case INVOKE_PROPERTYPUT: return 2;
    case INVOKE_PROPERTYPUTREF: return 3;
    }
    return -1;
}

}  // namespace

void InterfaceDescription::addMember(Member m)
{
    const DISPID dispid = m.dispid;
    const int slot = kindSlot(m.kind);
    m_members.push_back(std::move(m));
    if (slot < 0) return;
    auto at = std::lower_bound(m_byId.begin(), m_byId.end(), dispid,
                               [](const MembersOfId& e, DISPID id) { return e.dispid < id; });
    if (at == m_byId.end() || at->dispid != dispid) {
        at = m_byId.insert(at, MembersOfId{});
        at->dispid = dispid;
    }
    // The first member of a kind is the one a call finds.
    if (at->byKind[slot] < 0) at->byKind[slot] = static_cast<int32_t>(m_members.size() - 1);
    // The positions of the small ids move with every insertion: made anew.
    m_smallIds.clear();
    for (size_t i = 0; i < m_byId.size(); ++i) {
        const DISPID id = m_byId[i].dispid;
        if (id < 0 || id >= kSmallIds) continue;
        if (m_smallIds.size() <= size_t(id)) m_smallIds.resize(size_t(id) + 1, 0);
        m_smallIds[size_t(id)] = static_cast<uint16_t>(i + 1);
    }
}

const InterfaceDescription::MembersOfId* InterfaceDescription::membersOf(DISPID dispid) const
{
    if (dispid >= 0 && dispid < kSmallIds) {
        if (size_t(dispid) >= m_smallIds.size()) return nullptr;
        const uint16_t at = m_smallIds[size_t(dispid)];
        return at ? &m_byId[at - 1u] : nullptr;
    }
    const auto at = std::lower_bound(m_byId.begin(), m_byId.end(), dispid,
                                     [](const MembersOfId& e, DISPID id) { return e.dispid < id; });
    return at != m_byId.end() && at->dispid == dispid ? &*at : nullptr;
}

InterfaceDescription::Member& InterfaceDescription::lastMember()
{
    if (m_members.empty()) throw Error(E_UNEXPECTED, QStringLiteral("Interface table %1 has no member yet").arg(m_name));
    return m_members.back();
}

ComPtr<ITypeLib> InterfaceDescription::library() const
{
    if (m_libraryFn) return m_libraryFn();
    std::lock_guard lock(m_mutex);
    if (!m_ownLibrary) {
        TypeLibBuilder b(m_name, GUID_NULL, m_major, m_minor);
        b.addDual(*this);
        m_ownLibrary = b.build();
    }
    return m_ownLibrary;
}

ComPtr<ITypeInfo> InterfaceDescription::typeInfo() const
{
    {
        std::lock_guard lock(m_mutex);
        if (m_typeInfo) return m_typeInfo;
    }
    ComPtr<ITypeLib> lib = library();
    ComPtr<ITypeInfo> info;
    if (lib) lib->GetTypeInfoOfGuid(m_iid, info.put());
    std::lock_guard lock(m_mutex);
    if (!m_typeInfo) m_typeInfo = info;
    return m_typeInfo;
}

HRESULT InterfaceDescription::getTypeInfo(uint32_t index, ITypeInfo** ppTInfo) const
{
    if (!ppTInfo) return E_POINTER;
    *ppTInfo = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    ComPtr<ITypeInfo> info;
    try {
        info = typeInfo();
    } catch (const Error& e) {
        return FAILED(e.number()) ? e.number() : E_FAIL;
    }
    if (!info) return TYPE_E_ELEMENTNOTFOUND;
    *ppTInfo = info.detach();
    return S_OK;
}

HRESULT InterfaceDescription::getIDsOfNames(const QString* names, uint32_t cNames, DISPID* ids) const
{
    if (cNames == 0) return S_OK;
    if (!names || !ids) return E_POINTER;
    for (uint32_t i = 0; i < cNames; ++i) ids[i] = DISPID_UNKNOWN;
    auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    for (const Member& m : m_members) {
        if (same(m.name, names[0])) {
            ids[0] = m.dispid;
            break;
        }
    }
    if (ids[0] == DISPID_UNKNOWN) {
        // DISPID_UNKNOWN is -1, which could also be a member's id: check.
        bool found = false;
        for (const Member& m : m_members) found = found || same(m.name, names[0]);
        if (!found) return DISP_E_UNKNOWNNAME;
    }
    HRESULT result = S_OK;
    for (uint32_t n = 1; n < cNames; ++n) {
        bool found = false;
        for (const Member& m : m_members) {
            if (!same(m.name, names[0])) continue;
            for (size_t p = 0; p < m.params.size() && !found; ++p) {
                if (!m.params[p].name.isEmpty() && same(m.params[p].name, names[n])) {
                    ids[n] = static_cast<DISPID>(p);
                    found = true;
                }
            }
            if (found) break;
        }
        if (!found) result = DISP_E_UNKNOWNNAME;
    }
    return result;
}

namespace {

// The call of a member that takes no arguments made with some: the member
// read with `readFlags` and none, then the call made with `wFlags` and every
// argument on the default member of what it gave (DISP_E_BADPARAMCOUNT when
// that is no object).
HRESULT forwardToDefault(const InterfaceDescription& table, void* iface, DISPID dispid, uint16_t readFlags,
                         uint16_t wFlags, DISPPARAMS* dp, Variant* result, EXCEPINFO* excepInfo, uint32_t* argErr)
{
    Variant inner;
    DISPPARAMS none;
    HRESULT h = table.invoke(iface, dispid, readFlags, &none, &inner, excepInfo, argErr);
    if (FAILED(h)) return h;
    ComPtr<IDispatch> target;
    if (inner.vt() == VT_DISPATCH) target = ComPtr<IDispatch>(inner.dispatchVal());
    else if (inner.vt() == VT_UNKNOWN) target = defaultInterface(inner.unknownVal());
    // A value that is no object takes no arguments: the call's own failure.
    if (!target) return DISP_E_BADPARAMCOUNT;
    return target->Invoke(DISPID_VALUE, GUID_NULL, 0, wFlags, dp, result, excepInfo, argErr);
}

}  // namespace

HRESULT reportException(const Error& e, EXCEPINFO* excepInfo)
{
    if (excepInfo) {
        *excepInfo = EXCEPINFO();
        excepInfo->scode = e.number();
        excepInfo->bstrDescription = e.description();
        excepInfo->bstrSource = e.source();
        excepInfo->bstrHelpFile = e.helpFile();
        excepInfo->dwHelpContext = e.helpContext();
    }
    setErrorInfo(e);
    return DISP_E_EXCEPTION;
}

HRESULT InterfaceDescription::invoke(void* iface, DISPID dispid, uint16_t wFlags, DISPPARAMS* dp,
                                     Variant* result, EXCEPINFO* excepInfo, uint32_t* argErr) const
{
    DISPPARAMS none;
    if (!dp) dp = &none;
    if ((dp->cArgs && !dp->rgvarg) || dp->cNamedArgs > dp->cArgs || (dp->cNamedArgs && !dp->rgdispidNamedArgs))
        return E_INVALIDARG;

    // The member: by id, then by the kind of call, the first of that kind
    // in table order. VB reads with METHOD | PROPERTYGET; a method is
    // preferred then. A put falls back to a put-by-reference and the other
    // way round.
    const MembersOfId* ofId = membersOf(dispid);
    if (!ofId) return DISP_E_MEMBERNOTFOUND;
    const auto first = [&](INVOKEKIND kind) -> const Member* {
        const int32_t position = ofId->byKind[kindSlot(kind)];
        return position < 0 ? nullptr : &m_members[size_t(position)];
    };
    const Member* m = nullptr;
    if (wFlags & DISPATCH_METHOD) m = first(INVOKE_FUNC);
    if (!m && (wFlags & DISPATCH_PROPERTYGET)) m = first(INVOKE_PROPERTYGET);
    if (!m && (wFlags & DISPATCH_PROPERTYPUT)) m = first(INVOKE_PROPERTYPUT);
    if (!m && (wFlags & DISPATCH_PROPERTYPUTREF)) m = first(INVOKE_PROPERTYPUTREF);
    if (!m && (wFlags & DISPATCH_PROPERTYPUT)) m = first(INVOKE_PROPERTYPUTREF);
    if (!m && (wFlags & DISPATCH_PROPERTYPUTREF)) m = first(INVOKE_PROPERTYPUT);

    // obj.Prop(args) and obj.Prop(args) = value where Prop takes no
    // arguments: Prop is read without them and the call goes, arguments and
    // all, to the default member of the object it gives (rs.Fields("Name"),
    // ctl.Properties("Caption") = "x"), as a late-bound caller expects.
    const bool putCall = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0
                         && !(wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET));
    const uint32_t indices = dp->cArgs - (putCall && dp->cArgs ? 1u : 0u);
    if (indices > 0 && (putCall || (wFlags & DISPATCH_PROPERTYGET))) {
        const auto takesNone = [](const Member* c) {
            if (!c) return false;
            const bool put = c->kind == INVOKE_PROPERTYPUT || c->kind == INVOKE_PROPERTYPUTREF;
            return c->params.size() == (put ? 1u : 0u);
        };
        const Member* reader = nullptr;
        if (takesNone(m) || (!m && putCall)) {
            reader = m && !putCall ? m : first(INVOKE_PROPERTYGET);
            if (!reader) reader = first(INVOKE_FUNC);
        }
        if (takesNone(reader) && reader->kind != INVOKE_PROPERTYPUT && reader->kind != INVOKE_PROPERTYPUTREF) {
            const uint16_t readFlags = reader->kind == INVOKE_FUNC ? DISPATCH_METHOD : DISPATCH_PROPERTYGET;
            return forwardToDefault(*this, iface, dispid, readFlags, wFlags, dp, result, excepInfo, argErr);
        }
    }
    if (!m) return DISP_E_MEMBERNOTFOUND;

    const bool isPut = m->kind == INVOKE_PROPERTYPUT || m->kind == INVOKE_PROPERTYPUTREF;
    const size_t n = m->params.size();
    const size_t ordinary = isPut ? n - 1 : n;  // parameters other than a put's value
    // The slots of a call with few parameters lie on the stack; only the
    // member's own are made (most calls have none or one).
    constexpr size_t kInlineSlots = 8;
    alignas(ArgSlot) unsigned char inlineSlots[kInlineSlots * sizeof(ArgSlot)];
    std::vector<ArgSlot> heapSlots;
    ArgSlot* argSlots = nullptr;
    if (n > kInlineSlots) {
        heapSlots.resize(n);
        argSlots = heapSlots.data();
    } else {
        // The end of the n slots made, less n: the first.
        argSlots = std::uninitialized_value_construct_n(reinterpret_cast<ArgSlot*>(inlineSlots), n) - n;
    }
    const uint32_t named = dp->cNamedArgs;
    uint32_t positional = dp->cArgs - named;
    auto setSlot = [&](size_t p, uint32_t j) { argSlots[p] = ArgSlot{&dp->rgvarg[j], &dp->rgvarg[j], j}; };

    for (uint32_t j = 0; j < named; ++j) {
        DISPID id = dp->rgdispidNamedArgs[j];
        if (isPut && id == DISPID_PROPERTYPUT) {
            setSlot(n - 1, j);
            continue;
        }
        if (id < 0 || size_t(id) >= ordinary || argSlots[size_t(id)].arg) {
            if (argErr) *argErr = j;
            return DISP_E_PARAMNOTFOUND;
        }
        setSlot(size_t(id), j);
    }
    if (isPut && !argSlots[n - 1].arg) {
        // The value without its name: the last positional argument.
        if (positional == 0) return DISP_E_PARAMNOTOPTIONAL;
        setSlot(n - 1, named);
        --positional;
    }
    if (positional > ordinary) return DISP_E_BADPARAMCOUNT;
    for (uint32_t i = 0; i < positional; ++i) {
        uint32_t j = dp->cArgs - 1 - i;
        if (argSlots[i].arg) {  // also given by name
            if (argErr) *argErr = j;
            return DISP_E_PARAMNOTFOUND;
        }
        setSlot(i, j);
    }

    static const Variant missing = Variant::missing();
    for (size_t p = 0; p < n; ++p) {
        ArgSlot& s = argSlots[p];
        if (s.arg && !s.arg->isMissing()) continue;  // isMissing follows a reference itself
        const ParamSpec& spec = m->params[p];
        if (!(spec.flags & PARAMFLAG_FOPT)) return DISP_E_PARAMNOTOPTIONAL;
        s.arg = nullptr;
        s.value = spec.defaultValue ? &*spec.defaultValue : &missing;
    }

    try {
        // A result slot that is already Empty (the usual one) is left as it is.
        if (result && !result->isEmpty()) *result = Variant();
        return m->invoke(iface, argSlots, result, argErr);
    } catch (...) {
        return reportCurrentException(excepInfo);
    }
}

HRESULT reportCurrentException(EXCEPINFO* excepInfo)
{
    try {
        throw;
    } catch (const Error& e) {
        return reportException(e, excepInfo);
    } catch (const std::bad_alloc&) {
        return reportException(Error(E_OUTOFMEMORY, QStringLiteral("Out of memory.")), excepInfo);
    } catch (const std::exception& e) {
        return reportException(Error(E_FAIL, QString::fromLocal8Bit(e.what())), excepInfo);
    } catch (...) {
        return reportException(Error(E_UNEXPECTED, QStringLiteral("Unexpected failure.")), excepInfo);
    }
}

// ---- conversions ------------------------------------------------------------

namespace detail {

HRESULT toI4(const Variant& v, int32_t& out)
{
    Variant c;
    HRESULT h = v.changeType(c, VT_I4);
    if (FAILED(h)) return h;
    out = c.i4Val();
    return S_OK;
}

HRESULT toObject(const Variant& arg, const IID& iid, void** out)
{
    *out = nullptr;
    const Variant& v = arg.deref();
    IUnknown* unk = nullptr;
    switch (v.vt()) {
    case VT_EMPTY:
        return S_OK;  // an unset object argument: Nothing
    case VT_DISPATCH:
        unk = v.dispatchVal();
        break;
    case VT_UNKNOWN:
        unk = v.unknownVal();
        break;
    default:
        return DISP_E_TYPEMISMATCH;
    }
    if (!unk) return S_OK;
    return SUCCEEDED(unk->QueryInterface(iid, out)) && *out ? S_OK : DISP_E_TYPEMISMATCH;
}

Variant fromObject(IUnknown* unk, IDispatch* disp)
{
    if (disp) return Variant(disp);
    if (!unk) return Variant::nothing();
    ComPtr<IDispatch> d;
    if (SUCCEEDED(unk->QueryInterface(IDispatch::iid(), d.putVoid())) && d) return Variant(d);
    return Variant(unk);
}

}  // namespace detail

// ---- IEnumVARIANT over a list ------------------------------------------------

namespace {

class VariantEnumerator : public Object, public IEnumVARIANT {
public:
    VariantEnumerator(std::shared_ptr<const std::vector<Variant>> items, size_t pos)
        : m_items(std::move(items)), m_pos(pos)
    {
    }

    HRESULT Next(uint32_t celt, Variant* rgVar, uint32_t* pFetched) override
    {
        if (celt && !rgVar) return E_POINTER;
        uint32_t n = 0;
        while (n < celt && m_pos < m_items->size()) rgVar[n++] = (*m_items)[m_pos++];
        if (pFetched) *pFetched = n;
        return n == celt ? S_OK : S_FALSE;
    }
    HRESULT Skip(uint32_t celt) override
    {
        size_t left = m_items->size() - m_pos;
        m_pos += std::min<size_t>(celt, left);
        return celt <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_pos = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumVARIANT** ppEnum) override
    {
        if (!ppEnum) return E_POINTER;
        *ppEnum = ComPtr<IEnumVARIANT>(make<VariantEnumerator>(m_items, m_pos)).detach();
        return S_OK;
    }

protected:
    void* queryInterface(const IID& iid) override
    {
        if (iid == IEnumVARIANT::iid()) return static_cast<IEnumVARIANT*>(this);
        return Object::queryInterface(iid);
    }

private:
    std::shared_ptr<const std::vector<Variant>> m_items;
    size_t m_pos;
};

}  // namespace

ComPtr<IEnumVARIANT> makeVariantEnumerator(std::vector<Variant> items)
{
    return make<VariantEnumerator>(std::make_shared<const std::vector<Variant>>(std::move(items)), size_t{0});
}

}  // namespace com
