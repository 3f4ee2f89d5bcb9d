#pragma once
// Late-bound calls for C++ callers, as VB's late binding makes them: names
// are resolved with GetIDsOfNames, arguments are passed in reverse order,
// a property put names its value DISPID_PROPERTYPUT, and a failure comes
// back as com::Error (from the EXCEPINFO of DISP_E_EXCEPTION, otherwise
// from the HRESULT).
//
//     Variant n = com::getProperty(obj, u"Count"_s);
//     com::putProperty(obj, u"Item"_s, 3, u"three"_s);        // Item(3) = "three"
//     com::call(obj, u"Find"_s, u"x"_s, com::named(u"Start"_s, 2));
//     int32_t out = 0;
//     Variant ref = com::Variant::byRef(&v);                   // by-reference argument

#include "TypeInfo.h"
#include <type_traits>
#include <vector>

namespace com {

// A member named by its text or by its DISPID.
class MemberRef {
public:
    MemberRef(DISPID id) : m_id(id), m_byId(true) {}
    MemberRef(const QString& name) : m_name(name) {}
    MemberRef(const char* name) : m_name(QString::fromUtf8(name)) {}

    bool byId() const { return m_byId; }
    DISPID id() const { return m_id; }
    const QString& name() const { return m_name; }

private:
    DISPID m_id = DISPID_UNKNOWN;
    bool m_byId = false;
    QString m_name;
};

// A named argument of call().
struct NamedArg {
    QString name;
    Variant value;
};

inline NamedArg named(const QString& name, Variant value) { return NamedArg{name, std::move(value)}; }

// Resolves a member name; throws com::Error(DISP_E_UNKNOWNNAME) when the
// object does not know it.
KXCOM_API DISPID dispIdOf(IDispatch* obj, const QString& name);

// The general call: positional arguments in their natural order (first
// argument first), named arguments after them. Returns the result (Empty
// when the member gives none). Throws com::Error on failure.
KXCOM_API Variant invoke(IDispatch* obj, const MemberRef& member, uint16_t flags,
                         std::vector<Variant> args, std::vector<NamedArg> namedArgs = {});

// The com::Error for a failed Invoke: from the exception information when
// the result is DISP_E_EXCEPTION, else from the code with its standard text.
KXCOM_API Error errorFromInvoke(HRESULT h, const EXCEPINFO& excepInfo);

// Invoke with arguments already laid out (rgvarg last argument first, named
// ones before them). Returns the result (none is asked for when `wantResult`
// is false); a failure throws errorFromInvoke's error, and the thread's error
// information of a DISP_E_EXCEPTION is consumed with it.
KXCOM_API Variant invokeLaidOut(IDispatch* obj, DISPID member, uint16_t flags, DISPPARAMS& params,
                                bool wantResult = true);

// Inside a catch block: fills `excepInfo` (and the thread's error
// information) from the exception being handled, as Invoke reports the
// failure of a member it ran (a com::Error as itself, std::bad_alloc as
// E_OUTOFMEMORY, another std::exception as E_FAIL, anything else as
// E_UNEXPECTED); returns DISP_E_EXCEPTION.
KXCOM_API HRESULT reportCurrentException(EXCEPINFO* excepInfo);

// Inside a catch block: raises the exception being handled as
// invokeLaidOut raises the failure of a member run by Invoke. For a caller
// that calls the C++ function a dispatch table binds to a member in place
// of the late-bound call, so that a failure looks the same either way.
[[noreturn]] KXCOM_API void rethrowAsInvoked();

// The standard text of a dispatch or common failure code ("Member not
// found." ...); empty for codes it does not know.
KXCOM_API QString describeHResult(HRESULT h);

// The object's IDispatch, or null when it has none (or is null).
KXCOM_API ComPtr<IDispatch> defaultInterface(IUnknown* obj);
// The type description the object reports for itself (GetTypeInfo(0, 0)),
// or null when it reports none.
KXCOM_API ComPtr<ITypeInfo> typeInfoOf(IDispatch* obj);

namespace detail {
template <class A>
void collectArg(std::vector<Variant>& positional, std::vector<NamedArg>& named, A&& a)
{
    if constexpr (std::is_same_v<std::remove_cvref_t<A>, NamedArg>)
        named.push_back(std::forward<A>(a));
    else
        positional.emplace_back(std::forward<A>(a));
}
}  // namespace detail

// obj.member(args...) read as a property (METHOD | PROPERTYGET, as VB reads).
template <class... A>
Variant getProperty(IDispatch* obj, const MemberRef& member, A&&... args)
{
    std::vector<Variant> positional;
    std::vector<NamedArg> namedArgs;
    (detail::collectArg(positional, namedArgs, std::forward<A>(args)), ...);
    return invoke(obj, member, DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::move(positional),
                  std::move(namedArgs));
}

// obj.member(indices...) = value: the last argument is the value.
template <class... A>
void putProperty(IDispatch* obj, const MemberRef& member, A&&... indicesThenValue)
{
    static_assert(sizeof...(A) >= 1, "putProperty needs the value");
    std::vector<Variant> args{Variant(std::forward<A>(indicesThenValue))...};
    invoke(obj, member, DISPATCH_PROPERTYPUT, std::move(args));
}

// Set obj.member(indices...) = value.
template <class... A>
void putRef(IDispatch* obj, const MemberRef& member, A&&... indicesThenValue)
{
    static_assert(sizeof...(A) >= 1, "putRef needs the value");
    std::vector<Variant> args{Variant(std::forward<A>(indicesThenValue))...};
    invoke(obj, member, DISPATCH_PROPERTYPUTREF, std::move(args));
}

// obj.member args... as a method call.
template <class... A>
Variant call(IDispatch* obj, const MemberRef& member, A&&... args)
{
    std::vector<Variant> positional;
    std::vector<NamedArg> namedArgs;
    (detail::collectArg(positional, namedArgs, std::forward<A>(args)), ...);
    return invoke(obj, member, DISPATCH_METHOD, std::move(positional), std::move(namedArgs));
}

}  // namespace com
