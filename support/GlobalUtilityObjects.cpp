// GlobalUtility: objects, interfaces and late-bound access.
//
// The readers and writers call a member of any dispatch object by its
// dispatch id. A failure of the target member comes back to the readers as
// ErrCode = (the exception's 16-bit code when not 0, else its status code)
// OR 0x80040000 over all 32 bits, and ErrMsg = the exception's description:
// callers compare ErrCode with numbers stored for a property, so the formula
// is followed bit for bit. GetProperty and GetObject still succeed then;
// GetIndexedProperty and GetIndexedObject also fail with the call's status
// (without a context line of their own).
//
// An Object that is Nothing (a null pointer) raises the access-violation
// error (STATUS_ACCESS_VIOLATION, "Access violation.") in every member that
// would reach through it; GetCLSID and GetInterfaceID refuse it with 1005
// "Invalid argument." instead.
//
// Peek* read only records that the platform layer registered
// (os/PeekRecords.h): an address is such a record's handle plus an offset, and
// any other address fails with 1005 "Invalid argument.".

#include "GlobalUtility.h"
#include <os/PeekRecords.h>
#include "ResourceLib.h"
#include "TypeInfo.h"

#include <com/ClassFactory.h>
#include <com/ClassInfo.h>
#include <com/ErrorInfo.h>
#include <com/LateBound.h>
#include <com/SystemMessages.h>
#include <ui/Bitmap.h>

#include <QtEndian>

namespace zkcom {

namespace {

// Names with their lengths known when compiled: the readers run once per
// value a scan reads.
constexpr QAnyStringView kClass = u"GlobalUtility";
constexpr QAnyStringView kGetProperty = u"GetProperty";
constexpr QAnyStringView kGetObject = u"GetObject";
constexpr QAnyStringView kGetIndexedProperty = u"GetIndexedProperty";
constexpr QAnyStringView kGetIndexedObject = u"GetIndexedObject";

// The status of a fault on a memory access: what a member that reaches
// through an object variable holding Nothing raises.
constexpr com::HRESULT kAccessViolation = com::hr(0xC0000005u);
#define ZK_RAISE_NOTHING() ZK_RAISE_STATUS(kAccessViolation)

// The flags of a read: method or property get.
constexpr uint16_t kReadFlags = com::DISPATCH_METHOD | com::DISPATCH_PROPERTYGET;

// The target's failure is told through ErrCode and ErrMsg (and, for the
// indexed readers, their status); the error information the target left on
// the thread is spent, so that no later error takes it over.
void discardErrorInfo()
{
    com::IErrorInfo* p = nullptr;
    if (com::GetErrorInfo(0, &p) == com::S_OK && p) p->Release();
}

// One read by dispatch id with the argument list `args` (last first).
struct ReadOutcome {
    com::HRESULT status = com::S_OK;
    com::Variant value;
};

ReadOutcome readMember(com::IDispatch* object, int32_t memberId, com::Variant* args, uint32_t argCount,
                       int32_t& errCode, QString& errMsg)
{
    if (!object) ZK_RAISE_NOTHING();
    com::DISPPARAMS params;
    params.rgvarg = args;
    params.cArgs = argCount;
    com::EXCEPINFO info;
    ReadOutcome out;
    out.status = object->Invoke(memberId, com::GUID_NULL, 0, kReadFlags, &params, &out.value, &info, nullptr);
    if (com::SUCCEEDED(out.status)) {
        errCode = 0;
        return out;
    }
    errCode = CException::excepInfoNumber(info);
    errMsg = info.bstrDescription;
    out.value = com::Variant();
    discardErrorInfo();
    return out;
}

com::ComPtr<com::IDispatch> objectOf(const com::Variant& value)
{
    const com::Variant& v = value.deref();
    if (v.vt() != com::VT_DISPATCH) return nullptr;
    return com::ComPtr<com::IDispatch>(v.dispatchVal());
}

// One write by dispatch id: the value (indirection removed) is the named
// argument DISPID_PROPERTYPUT and stands first in the argument array; an
// index, exactly as the caller passed it, stands second.
void writeMember(com::IDispatch* object, int32_t memberId, const com::Variant* index, const com::Variant& value)
{
    if (!object) ZK_RAISE_NOTHING();
    com::Variant args[2];
    args[0] = value.deref();
    if (index) args[1] = *index;
    com::DISPID named = com::DISPID_PROPERTYPUT;
    com::DISPPARAMS params;
    params.rgvarg = args;
    params.cArgs = index ? 2 : 1;
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
    com::EXCEPINFO info;
    const com::HRESULT h =
        object->Invoke(memberId, com::GUID_NULL, 0, com::DISPATCH_PROPERTYPUT, &params, nullptr, &info, nullptr);
    if (com::SUCCEEDED(h)) return;
    if (h == com::DISP_E_EXCEPTION) {
        // The error is made from the exception record; the copy the target
        // left on the thread is replaced by this member's report.
        discardErrorInfo();
        ZK_RAISE_EXCEPINFO(info);
    }
    ZK_RAISE_STATUS(h);
}

// The text of a GUID. The text made last on this thread is kept with its
// GUID: a scan asks for the class id of one class object after object.
QString guidText(const com::GUID& id)
{
    thread_local com::GUID lastId{};
    thread_local QString lastText;
    if (lastText.isNull() || id != lastId) {
        lastText = id.toString();
        lastId = id;
    }
    return lastText;
}

// Peek: `length` bytes at `address` inside a registered record.
QByteArray peek(int32_t address, int32_t length)
{
    QByteArray bytes;
    if (!os::readPeekRecord(address, length, &bytes)) ZK_RAISE(IDS_INVALID_ARGUMENT);
    return bytes;
}

}  // namespace

com::Variant GlobalUtility::GetProperty(com::IDispatch* object, int32_t memberId, int32_t& errCode, QString& errMsg)
{
    return readProperty(object, memberId, errCode, errMsg);
}

com::Variant GlobalUtility::readProperty(com::IDispatch* object, int32_t memberId, int32_t& errCode, QString& errMsg)
{
    return guard(kClass, kGetProperty, [&] {
        return readMember(object, memberId, nullptr, 0, errCode, errMsg).value;
    });
}

com::ComPtr<com::IDispatch> GlobalUtility::GetObject(com::IDispatch* object, int32_t memberId, int32_t& errCode,
                                                     QString& errMsg)
{
    return readObject(object, memberId, errCode, errMsg);
}

com::ComPtr<com::IDispatch> GlobalUtility::readObject(com::IDispatch* object, int32_t memberId, int32_t& errCode,
                                                      QString& errMsg)
{
    return guard(kClass, kGetObject, [&] {
        return objectOf(readMember(object, memberId, nullptr, 0, errCode, errMsg).value);
    });
}

com::Variant GlobalUtility::GetIndexedProperty(com::IDispatch* object, int32_t memberId, const com::Variant& index,
                                               int32_t& errCode, QString& errMsg)
{
    return readIndexedProperty(object, memberId, index, errCode, errMsg);
}

com::Variant GlobalUtility::readIndexedProperty(com::IDispatch* object, int32_t memberId, com::Variant index,
                                                int32_t& errCode, QString& errMsg)
{
    ReadOutcome out = guard(kClass, kGetIndexedProperty, [&] {
        return readMember(object, memberId, &index, 1, errCode, errMsg);
    });
    // The call's own failure, without a context line of this library.
    if (com::FAILED(out.status)) throw com::Error(out.status, com::systemMessageText(static_cast<uint32_t>(out.status)));
    return std::move(out.value);
}

com::ComPtr<com::IDispatch> GlobalUtility::GetIndexedObject(com::IDispatch* object, int32_t memberId,
                                                            const com::Variant& index, int32_t& errCode,
                                                            QString& errMsg)
{
    return readIndexedObject(object, memberId, index, errCode, errMsg);
}

com::ComPtr<com::IDispatch> GlobalUtility::readIndexedObject(com::IDispatch* object, int32_t memberId,
                                                             com::Variant index, int32_t& errCode, QString& errMsg)
{
    const ReadOutcome out = guard(kClass, kGetIndexedObject, [&] {
        return readMember(object, memberId, &index, 1, errCode, errMsg);
    });
    if (com::FAILED(out.status)) throw com::Error(out.status, com::systemMessageText(static_cast<uint32_t>(out.status)));
    return objectOf(out.value);
}

void GlobalUtility::PutProperty(com::IDispatch* object, int32_t memberId, const com::Variant& value)
{
    guard(kClass, u"PutProperty", [&] { writeMember(object, memberId, nullptr, value); });
}

void GlobalUtility::PutIndexedProperty(com::IDispatch* object, int32_t memberId, const com::Variant& index,
                                       const com::Variant& value)
{
    guard(kClass, u"PutIndexedProperty", [&] { writeMember(object, memberId, &index, value); });
}

com::ComPtr<com::IDispatch> GlobalUtility::BitmapToPicture(int32_t hBitmap)
{
    // The picture takes ownership of the bitmap: the image leaves the
    // bitmap table and dies with the picture. A handle that is no live
    // bitmap gives Nothing; nothing is raised.
    std::optional<QImage> image = ui::TakeBitmap(hBitmap);
    if (!image) return nullptr;
    try {
        return com::make<Picture>(std::move(*image));
    } catch (...) {
        return nullptr;
    }
}

com::ComPtr<com::IDispatch> GlobalUtility::CreateInstance(const QString& clsid)
{
    // Any failure gives Nothing; nothing is raised.
    try {
        com::CLSID id;
        if (com::FAILED(com::CLSIDFromString(clsid, &id))) return nullptr;
        com::ComPtr<com::IDispatch> object;
        if (com::FAILED(com::CoCreateInstance(id, nullptr, com::CLSCTX_INPROC_SERVER, com::IDispatch::iid(),
                                              object.putVoid())))
            return nullptr;
        return object;
    } catch (const com::Error&) {
        discardErrorInfo();
        return nullptr;
    }
}

com::ComPtr<com::IDispatch> GlobalUtility::DefaultInterface(com::IUnknown* object)
{
    return defaultInterfaceOf(object);
}

com::ComPtr<com::IDispatch> GlobalUtility::defaultInterfaceOf(com::IUnknown* object)
{
    return guard(kClass, u"DefaultInterface", [&] {
        if (!object) ZK_RAISE_NOTHING();
        return com::defaultInterface(object);
    });
}

QString GlobalUtility::GetCLSID(com::IUnknown* object)
{
    return guard(kClass, u"GetCLSID", [&]() -> QString {
        if (!object) ZK_RAISE(IDS_INVALID_ARGUMENT);
        // The class description the object provides...
        com::ComPtr<com::IProvideClassInfo> provider;
        if (com::SUCCEEDED(object->QueryInterface(com::IProvideClassInfo::iid(), provider.putVoid())) && provider) {
            com::ComPtr<com::ITypeInfo> info;
            if (com::SUCCEEDED(provider->GetClassInfo(info.put())) && info) {
                const com::TYPEATTR* attr = nullptr;
                if (com::SUCCEEDED(info->GetTypeAttr(&attr)) && attr) {
                    const com::GUID id = attr->guid;
                    info->ReleaseTypeAttr(attr);
                    return guidText(id);
                }
            }
        }
        // ...else the class id it persists under; else nothing.
        com::ComPtr<com::IPersist> persist;
        if (com::SUCCEEDED(object->QueryInterface(com::IPersist::iid(), persist.putVoid())) && persist) {
            com::CLSID id;
            if (com::SUCCEEDED(persist->GetClassID(&id))) return guidText(id);
        }
        return QString();
    });
}

QString GlobalUtility::GetInterfaceID(com::IUnknown* object)
{
    return guard(kClass, u"GetInterfaceID", [&]() -> QString {
        if (!object) ZK_RAISE(IDS_INVALID_ARGUMENT);
        const com::ComPtr<com::IDispatch> dispatch = com::defaultInterface(object);
        if (!dispatch) return QString();
        com::ComPtr<com::ITypeInfo> info;
        if (com::FAILED(dispatch->GetTypeInfo(0, 0, info.put())) || !info) return QString();
        const com::TYPEATTR* attr = nullptr;
        if (com::FAILED(info->GetTypeAttr(&attr)) || !attr) return QString();
        const com::GUID id = attr->guid;
        info->ReleaseTypeAttr(attr);
        return id.toString();
    });
}

com::ComPtr<IKXTypeInfo> GlobalUtility::GetTypeInfo(com::IUnknown* object)
{
    return guard(kClass, u"GetTypeInfo", [&]() -> com::ComPtr<IKXTypeInfo> {
        if (!object) ZK_RAISE_NOTHING();
        const com::ComPtr<com::IDispatch> dispatch = com::defaultInterface(object);
        if (!dispatch) return nullptr;
        com::ComPtr<com::ITypeInfo> info;
        if (com::FAILED(dispatch->GetTypeInfo(0, 0, info.put())) || !info) return nullptr;
        return reflection::newTypeInfo(info.get());
    });
}

bool GlobalUtility::HasPropertyPage(com::IUnknown* object, int32_t dispid, QString& displayName)
{
    return guard(kClass, u"HasPropertyPage", [&] {
        if (!object) ZK_RAISE_NOTHING();
        com::ComPtr<com::IPerPropertyBrowsing> browsing;
        if (com::FAILED(object->QueryInterface(com::IPerPropertyBrowsing::iid(), browsing.putVoid())) || !browsing)
            return false;
        QString text;
        if (com::SUCCEEDED(browsing->GetDisplayString(dispid, &text))) displayName = text;
        com::CLSID page;
        return browsing->MapPropertyToPage(dispid, &page) == com::S_OK;
    });
}

void GlobalUtility::IncrementRefCount(com::IUnknown* object)
{
    guard(kClass, u"IncrementRefCount", [&] {
        if (!object) ZK_RAISE_NOTHING();
        object->AddRef();
    });
}

void GlobalUtility::DecrementRefCount(com::IUnknown* object)
{
    guard(kClass, u"DecrementRefCount", [&] {
        if (!object) ZK_RAISE_NOTHING();
        object->Release();
    });
}

uint8_t GlobalUtility::PeekByte(int32_t address)
{
    return guard(kClass, u"PeekByte", [&] { return static_cast<uint8_t>(peek(address, 1)[0]); });
}

int16_t GlobalUtility::PeekInteger(int32_t address)
{
    return guard(kClass, u"PeekInteger", [&] { return qFromLittleEndian<int16_t>(peek(address, 2).constData()); });
}

int32_t GlobalUtility::PeekLong(int32_t address)
{
    return guard(kClass, u"PeekLong", [&] { return qFromLittleEndian<int32_t>(peek(address, 4).constData()); });
}

QString GlobalUtility::PeekString(int32_t address)
{
    return guard(kClass, u"PeekString", [&]() -> QString {
        if (address == 0) return QString();
        QByteArray text;
        if (!os::readPeekText(address, &text)) ZK_RAISE(IDS_INVALID_ARGUMENT);
        return fromAnsi(text);
    });
}

}  // namespace zkcom
