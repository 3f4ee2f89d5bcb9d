#pragma once
// Declarative dual interfaces. A C++ interface is an abstract struct that
// derives com::IDispatch, has pure virtual members that return their result
// and throw com::Error, and names its id in `static const IID& iid()`.
// A class implements it by deriving com::DispatchObject and stating the
// interface's members once, in a table:
//
//     struct ISample : com::IDispatch {
//         static const com::IID& iid();
//         virtual QString Greet(const QString& name) = 0;
//         virtual int32_t Count() = 0;
//         virtual void SetCount(int32_t value) = 0;
//     };
//
//     class Sample : public com::DispatchObject<Sample, ISample> {
//     public:
//         static const com::InterfaceTable<ISample>& dispatchTable()
//         {
//             static const auto table = com::InterfaceTable<ISample>(u"ISample"_s, u"Sample"_s)
//                 .method(u"Greet"_s, 1, &ISample::Greet, {u"Name"_s}).help(u"Says hello"_s)
//                 .propget(u"Count"_s, 2, &ISample::Count)
//                 .propput(u"Count"_s, 2, &ISample::SetCount);
//             return table;
//         }
//         // optional: static const com::CLSID& classId();  -> IPersist, IProvideClassInfo
//         ...
//     };
//
// The table gives the interface's type description (TypeLibBuilder::addDual,
// parameter and result types derived from the C++ signature) and the
// object's IDispatch: GetIDsOfNames and Invoke with positional, named,
// optional and by-reference arguments, argument conversion by
// Variant::changeType, and com::Error turned into DISP_E_EXCEPTION with
// EXCEPINFO and the thread's error information. A read or put with
// arguments of a member that takes none (rs.Fields("Name"),
// obj.Properties("Caption") = "x") reads the member without them and makes
// the call on the default member of the object it gives.
//
// C++ type        automation type
// QString         VT_BSTR            bool          VT_BOOL
// int32_t         VT_I4              com::Variant  VT_VARIANT (see below)
// int16_t         VT_I2              uint32_t      VT_UI4
// uint8_t         VT_UI1             enum E        VT_USERDEFINED named automationTypeName(E{})
// double, float   VT_R8, VT_R4                     (found by ADL), else VT_I4
// com::Date       VT_DATE            (com::DATE is a plain double: VT_R8)
// ComPtr<I>, I*   VT_DISPATCH / VT_UNKNOWN for IDispatch / IUnknown; for another
//                 interface VT_PTR to its description (resolved by its iid when the
//                 library is built; VT_DISPATCH or VT_UNKNOWN when it has none)
// T* (T no interface)   [out] VT_PTR to T         T& (non-const)  [in, out] VT_PTR to T
// A result that is not void becomes [out, retval] in the vtable description.
//
// Variant parameters. A `com::Variant` or `const com::Variant&` parameter
// receives the argument exactly as the caller passed it: when the caller
// passed a variable by reference, the member gets that by-reference variant
// itself, pointing into the caller's memory for the length of the call.
// deref() reads the value and assign() writes through to the caller's
// variable. A plain copy of such a variant is still a reference, which must
// not be kept beyond the call: store `value.deref()` (or assign() into a
// by-value variant), never the parameter itself.
// A `com::Variant&` parameter is [in, out]: the member gets a by-value copy
// of the caller's value (never a reference) and, when the call succeeds,
// what the member left in it is written back to an argument passed by
// reference (to an argument passed by value it is dropped). Out parameters
// `T*` and `T&` of the other types behave the same way.

#include "ClassInfo.h"
#include "ErrorInfo.h"
#include "TypeLibBuilder.h"
#include <QStringList>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <mutex>
#include <tuple>
#include <type_traits>

namespace com {

// How a table names a parameter: its name, and whether the caller may leave
// it out (with a default value, or without one for a Variant, which then
// receives Variant::missing()).
struct Param {
    QString name;
    bool optional = false;
    std::optional<Variant> defaultValue;

    Param() = default;
    Param(const char* n) : name(QString::fromUtf8(n)) {}
    Param(QString n) : name(std::move(n)) {}
};

inline Param optional(QString name)
{
    Param p(std::move(name));
    p.optional = true;
    return p;
}

inline Param optional(QString name, Variant defaultValue)
{
    Param p(std::move(name));
    p.optional = true;
    p.defaultValue = std::move(defaultValue);
    return p;
}

// One argument of a call as the invoker sees it: the caller's variant
// (null when the caller left it out), the value to read (the argument, or
// the default of a left-out optional parameter) and the argument's index
// in rgvarg for *puArgErr.
struct ArgSlot {
    Variant* arg = nullptr;
    const Variant* value = nullptr;
    uint32_t index = 0;
};

// The non-template part of an interface table: the members with their
// automation types, name lookup and Invoke.
class KXCOM_API InterfaceDescription {
public:
    // How a member is called: a plain function with the C++ member it calls
    // kept beside it (a pointer to a member function, which any class's fits
    // in), so that a call is one indirect call, without the type erasure and
    // reference forwarding of a std::function.
    class Invoker {
    public:
        using Call = HRESULT (*)(const void* bound, void* iface, ArgSlot* args, Variant* result, uint32_t* argErr);

        Invoker() = default;
        template <class Bound>
        Invoker(Call call, const Bound& bound) : m_call(call)
        {
            static_assert(sizeof(Bound) <= sizeof(m_bound) && std::is_trivially_copyable_v<Bound>);
            std::memcpy(m_bound, &bound, sizeof(Bound));
        }

        explicit operator bool() const { return m_call != nullptr; }
        HRESULT operator()(void* iface, ArgSlot* args, Variant* result, uint32_t* argErr) const
        {
            return m_call(m_bound, iface, args, result, argErr);
        }

    private:
        Call m_call = nullptr;
        alignas(void*) unsigned char m_bound[2 * sizeof(void*)] = {};
    };

    struct Member {
        QString name;
        DISPID dispid = 0;
        INVOKEKIND kind = INVOKE_FUNC;
        uint16_t flags = 0;  // FUNCFLAG_*
        QString doc;
        uint32_t helpContext = 0;
        std::vector<ParamSpec> params;  // natural form: no retval, outs as VT_PTR
        TypeSpec result = VT_VOID;
        Invoker invoke;
    };

    InterfaceDescription(QString name, const IID& iid, QString doc, uint16_t typeFlags);
    InterfaceDescription(const InterfaceDescription& other);
    InterfaceDescription& operator=(const InterfaceDescription&) = delete;
    virtual ~InterfaceDescription();

    const QString& name() const { return m_name; }
    const IID& iid() const { return m_iid; }
    const QString& doc() const { return m_doc; }
    uint32_t helpContext() const { return m_helpContext; }
    uint16_t typeFlags() const { return m_typeFlags; }
    uint16_t majorVersion() const { return m_major; }
    uint16_t minorVersion() const { return m_minor; }
    const std::vector<Member>& members() const { return m_members; }

    // The library that holds this interface's description; when the table
    // names none, a library of this interface alone is built on first use.
    ComPtr<ITypeLib> library() const;
    // The dispatch description of the interface (from library()).
    ComPtr<ITypeInfo> typeInfo() const;

    // The IDispatch members, for DispatchObject and for hand-written classes.
    HRESULT getTypeInfo(uint32_t index, ITypeInfo** ppTInfo) const;
    HRESULT getIDsOfNames(const QString* names, uint32_t cNames, DISPID* rgDispId) const;
    HRESULT invoke(void* iface, DISPID dispid, uint16_t wFlags, DISPPARAMS* params,
                   Variant* result, EXCEPINFO* excepInfo, uint32_t* argErr) const;

protected:
    void addMember(Member m);
    Member& lastMember();

    QString m_name;
    IID m_iid;
    QString m_doc;
    uint32_t m_helpContext = 0;
    uint16_t m_typeFlags;
    uint16_t m_major = 1, m_minor = 0;
    ComPtr<ITypeLib> (*m_libraryFn)() = nullptr;
    std::vector<Member> m_members;

private:
    // The members of one DISPID: the positions in m_members of its first
    // method, property get, put and put by reference (-1: none). Sorted by
    // DISPID, kept by addMember (the only way a member is added; a member's
    // DISPID and kind never change after), so that invoke finds a member
    // without walking the list.
    // The small ids (0 to 255, most tables' only ones) are looked up
    // directly: m_smallIds[id] is the id's position in m_byId plus one.
    struct MembersOfId {
        DISPID dispid = 0;
        int32_t byKind[4] = {-1, -1, -1, -1};
    };
    const MembersOfId* membersOf(DISPID dispid) const;

    std::vector<MembersOfId> m_byId;
    std::vector<uint16_t> m_smallIds;
    mutable std::mutex m_mutex;
    mutable ComPtr<ITypeLib> m_ownLibrary;
    mutable ComPtr<ITypeInfo> m_typeInfo;
};

// Filled in by EXCEPINFO and the thread's error information from an error
// that a member threw; returns DISP_E_EXCEPTION.
KXCOM_API HRESULT reportException(const Error& e, EXCEPINFO* excepInfo);

namespace detail {

template <class T>
constexpr bool isInterface = std::is_base_of_v<IUnknown, T> && std::is_abstract_v<T>;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { automationTypeName(e) } -> std::convertible_to<const char*>;
};

KXCOM_API HRESULT toI4(const Variant& v, int32_t& out);
KXCOM_API HRESULT toObject(const Variant& v, const IID& iid, void** out);
KXCOM_API Variant fromObject(IUnknown* unk, IDispatch* disp);

// Conversions for value types: spec() gives the automation type, get()
// converts an argument, put() makes a result or out value.
template <class T, class = void>
struct ValueType;

// An argument passed by value in the wanted type is read as it is (what
// changeType would copy); any other is converted.
template <VARTYPE VT, class T, T (Variant::*Get)() const>
struct SimpleValueType {
    static TypeSpec spec() { return VT; }
    static HRESULT get(const Variant& v, T& out)
    {
        if (v.vt() == VT) {
            out = (v.*Get)();
            return S_OK;
        }
        Variant c;
        HRESULT h = v.changeType(c, VT);
        if (FAILED(h)) return h;
        out = (c.*Get)();
        return S_OK;
    }
};

template <>
struct ValueType<QString> {
    static TypeSpec spec() { return VT_BSTR; }
    static HRESULT get(const Variant& v, QString& out)
    {
        if (v.vt() == VT_BSTR) {
            out = v.bstrVal();
            return S_OK;
        }
        Variant c;
        HRESULT h = v.changeType(c, VT_BSTR);
        if (FAILED(h)) return h;
        out = c.bstrVal();
        return S_OK;
    }
    static Variant put(const QString& s) { return Variant(s); }
    // A member's result text is taken over, not shared and dropped.
    static Variant put(QString&& s) { return Variant(std::move(s)); }
};
template <>
struct ValueType<int32_t> : SimpleValueType<VT_I4, int32_t, &Variant::i4Val> {
    static Variant put(int32_t v) { return Variant::i4(v); }
};
template <>
struct ValueType<int16_t> : SimpleValueType<VT_I2, int16_t, &Variant::i2Val> {
    static Variant put(int16_t v) { return Variant::i2(v); }
};
template <>
struct ValueType<uint8_t> : SimpleValueType<VT_UI1, uint8_t, &Variant::ui1Val> {
    static Variant put(uint8_t v) { return Variant(static_cast<unsigned char>(v)); }
};
template <>
struct ValueType<double> : SimpleValueType<VT_R8, double, &Variant::r8Val> {
    static Variant put(double v) { return Variant(v); }
};
template <>
struct ValueType<float> : SimpleValueType<VT_R4, float, &Variant::r4Val> {
    static Variant put(float v) { return Variant(v); }
};
template <>
struct ValueType<Date> {
    static TypeSpec spec() { return VT_DATE; }
    static HRESULT get(const Variant& v, Date& out)
    {
        Variant c;
        HRESULT h = v.changeType(c, VT_DATE);
        if (FAILED(h)) return h;
        out = Date(c.dateVal());
        return S_OK;
    }
    static Variant put(Date d) { return Variant(d); }
};
template <>
struct ValueType<bool> {
    static TypeSpec spec() { return VT_BOOL; }
    static HRESULT get(const Variant& v, bool& out)
    {
        Variant c;
        HRESULT h = v.changeType(c, VT_BOOL);
        if (FAILED(h)) return h;
        out = c.boolVal() != VARIANT_FALSE;
        return S_OK;
    }
    static Variant put(bool v) { return Variant(v); }
};
template <>
struct ValueType<uint32_t> {
    static TypeSpec spec() { return VT_UI4; }
    static HRESULT get(const Variant& v, uint32_t& out)
    {
        // Held as a Long in variants; negative values wrap as in C.
        int32_t i = 0;
        HRESULT h = toI4(v, i);
        if (FAILED(h)) return h;
        out = static_cast<uint32_t>(i);
        return S_OK;
    }
    static Variant put(uint32_t v) { return Variant::i4(static_cast<int32_t>(v)); }
};
template <>
struct ValueType<Variant> {
    static TypeSpec spec() { return VT_VARIANT; }
    static HRESULT get(const Variant& v, Variant& out)
    {
        out = v;
        return S_OK;
    }
    static Variant put(const Variant& v) { return v; }
    // A member's result is taken over; an array is copied as a copy of the
    // variant copies it, since the member may keep the array it made.
    static Variant put(Variant&& v)
    {
        if (v.vt() & VT_ARRAY) return Variant(v);
        return std::move(v);
    }
};

// A one-dimensional array of texts (the parameter array of a problem),
// lower bound 0, as a VT_ARRAY | VT_BSTR variant.
template <>
struct ValueType<QStringList> {
    static TypeSpec spec() { return TypeSpec::safeArray(VT_BSTR); }
    static HRESULT get(const Variant& v, QStringList& out)
    {
        const Variant& d = v.deref();
        out.clear();
        if (d.isEmpty()) return S_OK;
        if (!d.isArray()) return DISP_E_TYPEMISMATCH;
        std::shared_ptr<SafeArray> a = d.arrayVal();
        if (!a || a->dims() != 1) return DISP_E_TYPEMISMATCH;
        // Element i of the automation array is list position i - lbound,
        // which keeps position 0 as element 0 for a 0-based array.
        for (uint32_t i = 0; i < a->count(); ++i) {
            Variant c;
            HRESULT h = a->element(i).changeType(c, VT_BSTR);
            if (FAILED(h)) return h;
            out.append(c.bstrVal());
        }
        return S_OK;
    }
    static Variant put(const QStringList& list)
    {
        auto a = SafeArray::vector(VT_BSTR, 0, static_cast<uint32_t>(list.size()));
        for (qsizetype i = 0; i < list.size(); ++i) a->element(static_cast<uint32_t>(i)) = Variant(list[i]);
        return Variant::array(a);
    }
};

template <class E>
struct ValueType<E, std::enable_if_t<std::is_enum_v<E>>> {
    static TypeSpec spec()
    {
        if constexpr (NamedEnum<E>)
            return TypeSpec::named(QString::fromUtf8(automationTypeName(E{})), VT_I4);
        else
            return VT_I4;
    }
    static HRESULT get(const Variant& v, E& out)
    {
        int32_t i = 0;
        HRESULT h = toI4(v, i);
        if (SUCCEEDED(h)) out = static_cast<E>(i);
        return h;
    }
    static Variant put(E e) { return Variant::i4(static_cast<int32_t>(e)); }
};

template <class I>
TypeSpec interfaceSpec()
{
    if constexpr (std::is_same_v<I, IDispatch>)
        return VT_DISPATCH;
    else if constexpr (std::is_same_v<I, IUnknown>)
        return VT_UNKNOWN;
    else
        return TypeSpec::ptr(TypeSpec::byGuid(I::iid(), std::is_base_of_v<IDispatch, I> ? VT_DISPATCH : VT_UNKNOWN));
}

template <class I>
struct ValueType<ComPtr<I>> {
    static TypeSpec spec() { return interfaceSpec<I>(); }
    static HRESULT get(const Variant& v, ComPtr<I>& out)
    {
        return toObject(v, I::iid(), out.putVoid());
    }
    static Variant put(const ComPtr<I>& p)
    {
        if constexpr (std::is_base_of_v<IDispatch, I>)
            return fromObject(nullptr, p.get());
        else
            return fromObject(p.get(), nullptr);
    }
};

// How a declared C++ parameter is held during a call.
template <class A, class = void>
struct ParamTraits {  // by value or const reference: [in]
    using V = std::remove_cvref_t<A>;
    using Storage = V;
    static constexpr uint16_t flags = PARAMFLAG_FIN;
    static constexpr bool isOut = false;
    static TypeSpec spec() { return ValueType<V>::spec(); }
    static HRESULT load(Storage& s, const ArgSlot& slot, uint32_t* argErr)
    {
        HRESULT h = ValueType<V>::get(*slot.value, s);
        if (FAILED(h) && argErr) *argErr = slot.index;
        return h;
    }
    static A pass(Storage& s) { return static_cast<A>(s); }
    static void store(Storage&, const ArgSlot&) {}
};

template <class I>
struct ParamTraits<I*, std::enable_if_t<isInterface<I>>> {  // an interface pointer: [in]
    using Storage = ComPtr<I>;
    static constexpr uint16_t flags = PARAMFLAG_FIN;
    static constexpr bool isOut = false;
    static TypeSpec spec() { return interfaceSpec<I>(); }
    static HRESULT load(Storage& s, const ArgSlot& slot, uint32_t* argErr)
    {
        HRESULT h = ValueType<ComPtr<I>>::get(*slot.value, s);
        if (FAILED(h) && argErr) *argErr = slot.index;
        return h;
    }
    static I* pass(Storage& s) { return s.get(); }
    static void store(Storage&, const ArgSlot&) {}
};

template <class T, bool InOut>
struct OutParamTraits {
    using Storage = T;
    static constexpr uint16_t flags = InOut ? (PARAMFLAG_FIN | PARAMFLAG_FOUT) : PARAMFLAG_FOUT;
    static constexpr bool isOut = true;
    static TypeSpec spec() { return TypeSpec::ptr(ValueType<T>::spec()); }
    static HRESULT load(Storage& s, const ArgSlot& slot, uint32_t* argErr)
    {
        // An [in, out] parameter starts from the caller's value; an [out]
        // one starts empty. A left-out argument starts empty too.
        const Variant& in = slot.value->deref();
        if (!InOut || !slot.arg || in.isEmpty()) return S_OK;
        HRESULT h = ValueType<T>::get(in, s);
        if (FAILED(h) && argErr) *argErr = slot.index;
        return h;
    }
    static void store(Storage& s, const ArgSlot& slot)
    {
        if (slot.arg && slot.arg->isByRef()) slot.arg->assign(ValueType<T>::put(s));
    }
};

template <class T>
struct ParamTraits<T*, std::enable_if_t<!isInterface<T> && !std::is_const_v<T>>> : OutParamTraits<T, false> {
    static T* pass(T& s) { return &s; }
};

template <class T>
struct ParamTraits<T&, std::enable_if_t<!std::is_const_v<T>>> : OutParamTraits<T, true> {
    static T& pass(T& s) { return s; }
};

template <class R>
TypeSpec resultSpec()
{
    if constexpr (std::is_void_v<R>)
        return VT_VOID;
    else if constexpr (std::is_pointer_v<R> && isInterface<std::remove_pointer_t<R>>)
        return interfaceSpec<std::remove_pointer_t<R>>();
    else
        return ValueType<std::remove_cvref_t<R>>::spec();
}

template <class R>
Variant resultVariant(R&& r)
{
    using V = std::remove_cvref_t<R>;
    if constexpr (std::is_pointer_v<V> && isInterface<std::remove_pointer_t<V>>)
        return ValueType<ComPtr<std::remove_pointer_t<V>>>::put(ComPtr<std::remove_pointer_t<V>>(r));
    else
        return ValueType<V>::put(std::forward<R>(r));
}

template <class I, class C, class R, class... A, size_t... N>
HRESULT callMember(R (C::*pm)(A...), void* iface, ArgSlot* args, Variant* result, uint32_t* argErr,
                   std::index_sequence<N...>)
{
    C* obj = static_cast<I*>(iface);
    (void)args;
    (void)argErr;
    std::tuple<typename ParamTraits<A>::Storage...> storage;
    HRESULT h = S_OK;
    ((h = SUCCEEDED(h) ? ParamTraits<A>::load(std::get<N>(storage), args[N], argErr) : h), ...);
    if (FAILED(h)) return h;
    // Out-parameters reach the caller also when the member fails: some
    // members report a failure both by raising and through their outputs.
    try {
        if constexpr (std::is_void_v<R>) {
            (obj->*pm)(ParamTraits<A>::pass(std::get<N>(storage))...);
        } else {
            Variant r = resultVariant((obj->*pm)(ParamTraits<A>::pass(std::get<N>(storage))...));
            if (result) *result = std::move(r);
        }
    } catch (...) {
        try {
            (ParamTraits<A>::store(std::get<N>(storage), args[N]), ...);
        } catch (...) {
            // The member's own failure is the one to report.
        }
        throw;
    }
    (ParamTraits<A>::store(std::get<N>(storage), args[N]), ...);
    return S_OK;
}

}  // namespace detail

// The table of one dual interface I. Members are stated in slot order; the
// modifiers help(), helpContext(), flags() apply to the member added last.
template <class I>
class InterfaceTable : public InterfaceDescription {
public:
    static constexpr uint16_t kDefaultTypeFlags =
        TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;

    explicit InterfaceTable(QString name, QString doc = {}, uint16_t typeFlags = kDefaultTypeFlags)
        : InterfaceDescription(std::move(name), I::iid(), std::move(doc), typeFlags)
    {
    }

    using InterfaceDescription::library;
    // The library that lists this interface (a function building it once).
    InterfaceTable& library(ComPtr<ITypeLib> (*fn)())
    {
        m_libraryFn = fn;
        return *this;
    }
    InterfaceTable& typeFlags(uint16_t flags)
    {
        m_typeFlags = flags;
        return *this;
    }
    InterfaceTable& version(uint16_t major, uint16_t minor)
    {
        m_major = major;
        m_minor = minor;
        return *this;
    }
    InterfaceTable& interfaceHelpContext(uint32_t context)
    {
        m_helpContext = context;
        return *this;
    }

    template <class R, class... A, class C>
    InterfaceTable& method(QString name, DISPID id, R (C::*pm)(A...), std::vector<Param> params = {})
    {
        return add(INVOKE_FUNC, std::move(name), id, pm, std::move(params));
    }
    template <class R, class... A, class C>
    InterfaceTable& propget(QString name, DISPID id, R (C::*pm)(A...), std::vector<Param> params = {})
    {
        static_assert(!std::is_void_v<R>, "a property get returns its value");
        return add(INVOKE_PROPERTYGET, std::move(name), id, pm, std::move(params));
    }
    // The new value is the member function's last parameter; any others are
    // the property's indices.
    template <class R, class... A, class C>
    InterfaceTable& propput(QString name, DISPID id, R (C::*pm)(A...), std::vector<Param> params = {})
    {
        static_assert(sizeof...(A) >= 1, "a property put takes the new value");
        return add(INVOKE_PROPERTYPUT, std::move(name), id, pm, std::move(params));
    }
    template <class R, class... A, class C>
    InterfaceTable& propputref(QString name, DISPID id, R (C::*pm)(A...), std::vector<Param> params = {})
    {
        static_assert(sizeof...(A) >= 1, "a property put takes the new value");
        return add(INVOKE_PROPERTYPUTREF, std::move(name), id, pm, std::move(params));
    }

    InterfaceTable& help(QString doc)
    {
        lastMember().doc = std::move(doc);
        return *this;
    }
    InterfaceTable& helpContext(uint32_t context)
    {
        lastMember().helpContext = context;
        return *this;
    }
    // FUNCFLAG_FHIDDEN, FUNCFLAG_FRESTRICTED, FUNCFLAG_FDEFAULTBIND, ...
    InterfaceTable& flags(uint16_t funcFlags)
    {
        lastMember().flags = funcFlags;
        return *this;
    }

private:
    template <class R, class... A, class C>
    InterfaceTable& add(INVOKEKIND kind, QString name, DISPID id, R (C::*pm)(A...), std::vector<Param> names)
    {
        static_assert(std::is_base_of_v<C, I>, "the member must belong to the interface");
        Member m;
        m.name = std::move(name);
        m.dispid = id;
        m.kind = kind;
        m.result = detail::resultSpec<R>();
        TypeSpec specs[] = {detail::ParamTraits<A>::spec()..., TypeSpec()};
        uint16_t flags[] = {detail::ParamTraits<A>::flags..., 0};
        for (size_t i = 0; i < sizeof...(A); ++i) {
            ParamSpec p(i < names.size() ? names[i].name : QString(), specs[i], flags[i]);
            if (i < names.size() && names[i].optional) {
                p.flags |= PARAMFLAG_FOPT;
                if (names[i].defaultValue) {
                    p.flags |= PARAMFLAG_FHASDEFAULT;
                    p.defaultValue = names[i].defaultValue;
                }
            }
            if (p.name.isEmpty() && kind != INVOKE_FUNC && kind != INVOKE_PROPERTYGET && i + 1 == sizeof...(A))
                p.name = QStringLiteral("RHS");
            m.params.push_back(std::move(p));
        }
        using Pointer = R (C::*)(A...);
        m.invoke = Invoker(
            [](const void* bound, void* iface, ArgSlot* args, Variant* result, uint32_t* argErr) {
                Pointer member;
                std::memcpy(&member, bound, sizeof member);
                return detail::callMember<I>(member, iface, args, result, argErr, std::index_sequence_for<A...>{});
            },
            pm);
        addMember(std::move(m));
        return *this;
    }
};

// The mark of an object whose names are its class's: GetIDsOfNames answers
// from a table fixed per C++ class, so a name has the same DISPID on every
// object of the same most-derived class for the life of the process. A
// late-bound caller may keep a name's DISPID per class (the script
// interpreter does, per call site). DispatchObject carries the mark and its
// GetIDsOfNames is final; an object whose names differ per instance
// implements IDispatch itself and must not carry it.
class FixedDispatchNames {
protected:
    FixedDispatchNames() = default;
    ~FixedDispatchNames() = default;
};

// The base of a class that implements the dual interface I (and, after it,
// the further non-dispatch interfaces Extra...). Derived provides
//     static const com::InterfaceTable<I>& dispatchTable();
// and may provide
//     static const com::CLSID& classId();
// to answer IPersist and IProvideClassInfo (the coclass with that id in the
// interface's library).
template <class Derived, class I, class... Extra>
class DispatchObject : public Object,
                       public FixedDispatchNames,
                       public I,
                       public ISupportErrorInfo,
                       public IProvideClassInfo,
                       public IPersist,
                       public Extra... {
public:
    HRESULT GetTypeInfoCount(uint32_t* pctinfo) override
    {
        if (!pctinfo) return E_POINTER;
        *pctinfo = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t iTInfo, LCID, ITypeInfo** ppTInfo) override
    {
        return Derived::dispatchTable().getTypeInfo(iTInfo, ppTInfo);
    }
    // Final: the names are the table's (FixedDispatchNames).
    HRESULT GetIDsOfNames(const IID&, const QString* names, uint32_t cNames, LCID, DISPID* rgDispId) final
    {
        return Derived::dispatchTable().getIDsOfNames(names, cNames, rgDispId);
    }
    HRESULT Invoke(DISPID dispIdMember, const IID&, LCID, uint16_t wFlags, DISPPARAMS* pDispParams,
                   Variant* pVarResult, EXCEPINFO* pExcepInfo, uint32_t* puArgErr) override
    {
        return Derived::dispatchTable().invoke(static_cast<I*>(this), dispIdMember, wFlags, pDispParams,
                                               pVarResult, pExcepInfo, puArgErr);
    }
    // Rich error information is declared for the class's own interface only.
    HRESULT InterfaceSupportsErrorInfo(const IID& riid) override
    {
        return riid == I::iid() ? S_OK : S_FALSE;
    }
    HRESULT GetClassInfo(ITypeInfo** ppTI) override
    {
        if (!ppTI) return E_POINTER;
        *ppTI = nullptr;
        if constexpr (hasClassId()) {
            // The class's description as the library gave it first: a table's
            // library is built once (InterfaceTable::library) and its classes
            // never change, so asking it again would give the same object.
            // One reference is kept for the life of the process.
            static std::atomic<ITypeInfo*> found{nullptr};
            if (ITypeInfo* known = found.load(std::memory_order_acquire)) {
                known->AddRef();
                *ppTI = known;
                return S_OK;
            }
            ComPtr<ITypeLib> lib = Derived::dispatchTable().library();
            if (!lib) return TYPE_E_ELEMENTNOTFOUND;
            const HRESULT h = lib->GetTypeInfoOfGuid(Derived::classId(), ppTI);
            if (SUCCEEDED(h) && *ppTI) {
                ITypeInfo* none = nullptr;
                (*ppTI)->AddRef();
                if (!found.compare_exchange_strong(none, *ppTI, std::memory_order_acq_rel)) (*ppTI)->Release();
            }
            return h;
        }
        return E_NOTIMPL;
    }
    HRESULT GetClassID(CLSID* pClassID) override
    {
        if (!pClassID) return E_POINTER;
        if constexpr (hasClassId()) {
            *pClassID = Derived::classId();
            return S_OK;
        }
        return E_NOTIMPL;
    }

protected:
    // Asked inside member functions, where Derived is complete.
    static constexpr bool hasClassId() { return requires { Derived::classId(); }; }

    void* queryInterface(const IID& iid) override
    {
        I* self = static_cast<I*>(this);
        if (iid == I::iid()) return self;
        if (iid == IDispatch::iid()) return static_cast<IDispatch*>(self);
        if (iid == ISupportErrorInfo::iid()) return static_cast<ISupportErrorInfo*>(this);
        if constexpr (hasClassId()) {
            if (iid == IProvideClassInfo::iid()) return static_cast<IProvideClassInfo*>(this);
            if (iid == IPersist::iid()) return static_cast<IPersist*>(this);
        }
        void* extra = nullptr;
        ((extra || iid != Extra::iid() ? void() : void(extra = static_cast<Extra*>(this))), ...);
        if (extra) return extra;
        return Object::queryInterface(iid);
    }
};

// An IEnumVARIANT over a fixed list of items, for DISPID_NEWENUM members.
KXCOM_API ComPtr<IEnumVARIANT> makeVariantEnumerator(std::vector<Variant> items);

}  // namespace com
