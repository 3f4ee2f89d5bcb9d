#include "LateBound.h"
#include "SystemMessages.h"
#include "ErrorInfo.h"

namespace com {

QString describeHResult(HRESULT h)
{
    return systemMessageText(static_cast<uint32_t>(h));
}

Error errorFromInvoke(HRESULT h, const EXCEPINFO& e)
{
    if (h != DISP_E_EXCEPTION) return Error(h, describeHResult(h));
    HRESULT number = e.scode;
    if (number == 0 && e.wCode != 0) number = hr(0x80040000u | e.wCode);
    if (number == 0) number = DISP_E_EXCEPTION;  // an exception that names no code is still a failure
    QString description = e.bstrDescription.isEmpty() ? describeHResult(number) : e.bstrDescription;
    return Error(number, description, e.bstrSource, e.bstrHelpFile, e.dwHelpContext);
}

namespace {

// The failure of an Invoke as the caller's error.
[[noreturn]] void raiseInvokeFailure(HRESULT h, const EXCEPINFO& excep)
{
    if (h == DISP_E_EXCEPTION) {
        // The error travels on in the exception; the thread's copy of it
        // is consumed so that no later reader takes it for its own.
        ComPtr<IErrorInfo> stale;
        GetErrorInfo(0, stale.put());
    }
    throw errorFromInvoke(h, excep);
}

}  // namespace

DISPID dispIdOf(IDispatch* obj, const QString& name)
{
    if (!obj) throw Error(E_POINTER, describeHResult(E_POINTER));
    DISPID id = DISPID_UNKNOWN;
    HRESULT h = obj->GetIDsOfNames(GUID_NULL, &name, 1, 0, &id);
    if (FAILED(h)) {
        QString text = h == DISP_E_UNKNOWNNAME
                           ? QStringLiteral("Object doesn't support this property or method: %1").arg(name)
                           : describeHResult(h);
        throw Error(h, text);
    }
    return id;
}

Variant invoke(IDispatch* obj, const MemberRef& member, uint16_t flags, std::vector<Variant> args,
               std::vector<NamedArg> namedArgs)
{
    if (!obj) throw Error(E_POINTER, QStringLiteral("Object variable not set"));
    const bool isPut = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    if (isPut && args.empty()) throw Error(E_INVALIDARG, QStringLiteral("A property put needs the value"));

    // Member and named-argument ids.
    std::vector<DISPID> ids;
    DISPID memid = member.id();
    if (!namedArgs.empty()) {
        if (member.byId())
            throw Error(E_INVALIDARG, QStringLiteral("Named arguments need the member's name"));
        std::vector<QString> names{member.name()};
        for (const NamedArg& a : namedArgs) names.push_back(a.name);
        ids.resize(names.size(), DISPID_UNKNOWN);
        HRESULT h = obj->GetIDsOfNames(GUID_NULL, names.data(), uint32_t(names.size()), 0, ids.data());
        if (FAILED(h)) {
            QString unknown = member.name();
            for (size_t i = 1; i < ids.size(); ++i)
                if (ids[i] == DISPID_UNKNOWN) unknown = names[i];
            throw Error(h, h == DISP_E_UNKNOWNNAME ? QStringLiteral("Named argument not found: %1").arg(unknown)
                                                  : describeHResult(h));
        }
        memid = ids[0];
        ids.erase(ids.begin());
    } else if (!member.byId()) {
        memid = dispIdOf(obj, member.name());
    }

    // rgvarg: named arguments first, then the positional ones last-first. A
    // put's value is the one named argument DISPID_PROPERTYPUT.
    std::vector<Variant> rg;
    std::vector<DISPID> rgNamed;
    if (isPut) {
        rg.push_back(std::move(args.back()));
        args.pop_back();
        rgNamed.push_back(DISPID_PROPERTYPUT);
    }
    for (size_t i = 0; i < namedArgs.size(); ++i) {
        rg.push_back(std::move(namedArgs[i].value));
        rgNamed.push_back(ids[i]);
    }
    for (auto it = args.rbegin(); it != args.rend(); ++it) rg.push_back(std::move(*it));

    DISPPARAMS dp;
    dp.rgvarg = rg.empty() ? nullptr : rg.data();
    dp.cArgs = uint32_t(rg.size());
    dp.rgdispidNamedArgs = rgNamed.empty() ? nullptr : rgNamed.data();
    dp.cNamedArgs = uint32_t(rgNamed.size());
    return invokeLaidOut(obj, memid, flags, dp, !isPut);
}

Variant invokeLaidOut(IDispatch* obj, DISPID member, uint16_t flags, DISPPARAMS& params, bool wantResult)
{
    Variant result;
    EXCEPINFO excep;
    uint32_t argErr = 0;
    HRESULT h = obj->Invoke(member, GUID_NULL, 0, flags, &params, wantResult ? &result : nullptr, &excep, &argErr);
    if (FAILED(h)) raiseInvokeFailure(h, excep);
    return result;
}

void rethrowAsInvoked()
{
    EXCEPINFO excep;
    raiseInvokeFailure(reportCurrentException(&excep), excep);
}

ComPtr<IDispatch> defaultInterface(IUnknown* obj)
{
    ComPtr<IDispatch> d;
    if (obj) obj->QueryInterface(IDispatch::iid(), d.putVoid());
    return d;
}

ComPtr<ITypeInfo> typeInfoOf(IDispatch* obj)
{
    ComPtr<ITypeInfo> info;
    if (!obj) return info;
    uint32_t count = 0;
    if (FAILED(obj->GetTypeInfoCount(&count)) || count == 0) return info;
    if (FAILED(obj->GetTypeInfo(0, 0, info.put()))) info.reset();
    return info;
}

}  // namespace com
