#include "ErrorInfo.h"

#include <memory>
#include <thread>
#include "Error.h"

namespace com {

const IID& IErrorInfo::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{1CF2B120-547D-101B-8E65-08002B2BD119}"));
    return id;
}

const IID& ICreateErrorInfo::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{22F03340-547D-101B-8E65-08002B2BD119}"));
    return id;
}

const IID& ISupportErrorInfo::iid()
{
    static const IID id = GUID::fromString(QStringLiteral("{DF0B3D60-548F-101B-8E65-08002B2BD119}"));
    return id;
}

namespace {

// One error-information object, written through ICreateErrorInfo and read
// through IErrorInfo. Its interface id stays GUID_NULL until set.
class ErrorInfoObject : public Object, public IErrorInfo, public ICreateErrorInfo {
public:
    HRESULT GetGUID(GUID* guid) override
    {
        if (!guid) return E_POINTER;
        *guid = m_guid;
        return S_OK;
    }
    HRESULT GetSource(QString* source) override { return get(source, m_source); }
    HRESULT GetDescription(QString* description) override { return get(description, m_description); }
    HRESULT GetHelpFile(QString* helpFile) override { return get(helpFile, m_helpFile); }
    HRESULT GetHelpContext(uint32_t* helpContext) override
    {
        if (!helpContext) return E_POINTER;
        *helpContext = m_helpContext;
        return S_OK;
    }

    HRESULT SetGUID(const GUID& guid) override { m_guid = guid; return S_OK; }
    HRESULT SetSource(const QString& source) override { m_source = source; return S_OK; }
    HRESULT SetDescription(const QString& description) override
    {
        m_description = description;
        return S_OK;
    }
    HRESULT SetHelpFile(const QString& helpFile) override { m_helpFile = helpFile; return S_OK; }
    HRESULT SetHelpContext(uint32_t helpContext) override
    {
        m_helpContext = helpContext;
        return S_OK;
    }

protected:
    void* queryInterface(const IID& iid) override
    {
        if (iid == IErrorInfo::iid()) return static_cast<IErrorInfo*>(this);
        if (iid == ICreateErrorInfo::iid()) return static_cast<ICreateErrorInfo*>(this);
        return Object::queryInterface(iid);
    }

private:
    static HRESULT get(QString* out, const QString& value)
    {
        if (!out) return E_POINTER;
        *out = value;
        return S_OK;
    }

    GUID m_guid;
    QString m_source;
    QString m_description;
    QString m_helpFile;
    uint32_t m_helpContext = 0;
};

// The calling thread's error information. Each thread has its own slot; the
// slot holds a counted reference until it is read, replaced or cleared.
ComPtr<IErrorInfo>& threadErrorInfo()
{
    thread_local ComPtr<IErrorInfo> slot;
    return slot;
}

}  // namespace

// The information an error claimed, on the thread that claimed it.
struct ThreadErrorClaim {
    ComPtr<IErrorInfo> info;
    std::thread::id thread = std::this_thread::get_id();

    ~ThreadErrorClaim()
    {
        if (thread == std::this_thread::get_id() && threadErrorInfo().get() == info.get()) {
            ComPtr<IErrorInfo> handled = std::move(threadErrorInfo());
        }
    }
};

void Error::claimThreadErrorInfo()
{
    ComPtr<IErrorInfo> current = threadErrorInfo();
    if (!current) {
        m_claim.reset();
        return;
    }
    auto claim = std::make_shared<ThreadErrorClaim>();
    claim->info = std::move(current);
    m_claim = std::move(claim);
}

HRESULT CreateErrorInfo(ICreateErrorInfo** ppCreateErrorInfo)
{
    if (!ppCreateErrorInfo) return E_POINTER;
    ComPtr<ErrorInfoObject> obj = make<ErrorInfoObject>();
    *ppCreateErrorInfo = ComPtr<ICreateErrorInfo>(obj.get()).detach();
    return S_OK;
}

HRESULT SetErrorInfo(uint32_t reserved, IErrorInfo* errorInfo)
{
    if (reserved != 0) return E_INVALIDARG;
    // Take the new reference before dropping the old one, so that setting the
    // object that is already set never releases it to zero in between.
    ComPtr<IErrorInfo> next(errorInfo);
    ComPtr<IErrorInfo> previous = std::move(threadErrorInfo());
    threadErrorInfo() = std::move(next);
    return S_OK;
}

HRESULT GetErrorInfo(uint32_t reserved, IErrorInfo** ppErrorInfo)
{
    if (!ppErrorInfo) return E_POINTER;
    *ppErrorInfo = nullptr;
    if (reserved != 0) return E_INVALIDARG;
    ComPtr<IErrorInfo> current = std::move(threadErrorInfo());
    if (!current) return S_FALSE;
    *ppErrorInfo = current.detach();
    return S_OK;
}

void setErrorInfo(const Error& e)
{
    ComPtr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(create.put()))) return;
    create->SetDescription(e.description());
    create->SetSource(e.source());
    create->SetHelpFile(e.helpFile());
    create->SetHelpContext(e.helpContext());
    SetErrorInfo(0, create.as<IErrorInfo>().get());
}

Error errorFromHResult(HRESULT h)
{
    Error e(h);
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) == S_OK && info) {
        QString text;
        if (SUCCEEDED(info->GetDescription(&text))) e.setDescription(text);
        if (SUCCEEDED(info->GetSource(&text))) e.setSource(text);
        if (SUCCEEDED(info->GetHelpFile(&text))) e.setHelpFile(text);
        uint32_t context = 0;
        if (SUCCEEDED(info->GetHelpContext(&context))) e.setHelpContext(context);
    }
    return e;
}

}  // namespace com
