#pragma once
// Shared by the reflection tests (TypeLib, TypeInfo, Interface, Member) and
// GlobalUtility's object tests: a fresh registry root with the library
// registered (the reflection classes create each other by class id), the
// fixture type library, and helpers to find its descriptions.

#include "TestSupport.h"

#include <support/Interface.h>
#include <support/Member.h>
#include <support/TypeInfo.h>
#include <support/TypeLib.h>
#include <support/TypeLibrary.h>

#include <com/ClassFactory.h>
#include <com/Module.h>
#include <com/TypeInfo.h>
#include <com/tests/fixture/FixtureTypeLib.h>

#include <QTemporaryDir>

namespace zktest {

class ReflectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_registry.isValid());
        qputenv("KESTRIX_REGISTRY", m_registry.path().toLocal8Bit());
        clearErrorInfo();
        // The reflection classes create each other by class id; the tests
        // offer their factories inside the process (registering the server
        // in every test's fresh registry would cost more than the tests).
        offer<zkcom::TypeLib, zkcom::IKXTypeLib>();
        offer<zkcom::TypeInfo, zkcom::IKXTypeInfo>();
        offer<zkcom::Member, zkcom::IMember>();
        offer<zkcom::Interface, zkcom::IInterface>();
        fixture = makeFixtureTypeLib();
        ASSERT_TRUE(fixture);
    }
    void TearDown() override
    {
        withdrawFactories();
        clearErrorInfo();
        qunsetenv("KESTRIX_REGISTRY");
    }

    void withdrawFactories()
    {
        for (uint32_t cookie : m_cookies) com::CoRevokeClassObject(cookie);
        m_cookies.clear();
    }

    // Registers the library in this test's registry, as installation does.
    static void registerServer()
    {
        const QString path = com::modulePath(reinterpret_cast<const void*>(&zkcom::typeLibrary));
        ASSERT_FALSE(path.isEmpty());
        auto reg = reinterpret_cast<com::DllRegisterServerFn>(com::resolveLibraryExport(path, "DllRegisterServer"));
        ASSERT_NE(reg, nullptr);
        ASSERT_EQ(reg(), com::S_OK);
    }

    // A new object of a reflection class, created by class id as the
    // library creates them.
    template <class I>
    static com::ComPtr<I> create(const com::CLSID& clsid)
    {
        com::ComPtr<I> p;
        EXPECT_EQ(com::CoCreateInstance(clsid, nullptr, com::CLSCTX_INPROC_SERVER, I::iid(), p.putVoid()), com::S_OK);
        return p;
    }
    static com::ComPtr<zkcom::IKXTypeLib> newTypeLib() { return create<zkcom::IKXTypeLib>(zkcom::TypeLib::clsid()); }
    static com::ComPtr<zkcom::IKXTypeInfo> newTypeInfo() { return create<zkcom::IKXTypeInfo>(zkcom::TypeInfo::clsid()); }
    static com::ComPtr<zkcom::IMember> newMember() { return create<zkcom::IMember>(zkcom::Member::clsid()); }
    static com::ComPtr<zkcom::IInterface> newInterface()
    {
        return create<zkcom::IInterface>(zkcom::Interface::clsid());
    }

    // The fixture's description of that name.
    com::ComPtr<com::ITypeInfo> described(const QString& name) const { return describedIn(fixture, name); }
    static com::ComPtr<com::ITypeInfo> describedIn(const com::ComPtr<com::ITypeLib>& lib, const QString& name)
    {
        for (uint32_t i = 0; i < lib->GetTypeInfoCount(); ++i) {
            QString n;
            lib->GetDocumentation(int32_t(i), &n, nullptr, nullptr, nullptr);
            if (n == name) {
                com::ComPtr<com::ITypeInfo> info;
                lib->GetTypeInfo(i, info.put());
                return info;
            }
        }
        ADD_FAILURE() << "no description " << name.toStdString();
        return {};
    }

    // A TypeInfo object attached to the fixture's description of that name.
    com::ComPtr<zkcom::IKXTypeInfo> typeInfoOf(const QString& name) const
    {
        com::ComPtr<zkcom::IKXTypeInfo> t = newTypeInfo();
        t->Attach(described(name).get());
        return t;
    }

    // The member of the named description with that member id and kind.
    com::ComPtr<zkcom::IMember> memberOf(const QString& type, int32_t memberId,
                                         zkcom::MemberKindConstants kind = zkcom::zkMemberKindFunction) const
    {
        com::ComPtr<zkcom::IKXTypeInfo> t = typeInfoOf(type);
        const int32_t index = t->GetMemberIndex(memberId, 0, kind);
        EXPECT_GE(index, 0) << type.toStdString() << " has no member " << memberId;
        return t->GetMember(static_cast<int16_t>(index));
    }

    com::ComPtr<com::ITypeLib> fixture;

private:
    template <class C, class I>
    void offer()
    {
        auto factory = com::make<com::ClassFactory>(
            [] { return com::ComPtr<com::IUnknown>(com::ComPtr<I>(com::make<C>())); });
        uint32_t cookie = 0;
        ASSERT_EQ(com::CoRegisterClassObject(C::clsid(), static_cast<com::IClassFactory*>(factory.get()),
                                             com::CLSCTX_INPROC_SERVER, com::REGCLS_MULTIPLEUSE, &cookie),
                  com::S_OK);
        m_cookies.push_back(cookie);
    }

    QTemporaryDir m_registry;
    std::vector<uint32_t> m_cookies;
};

}  // namespace zktest

namespace zktest {

// A type description that passes every request on to a real one, except
// that it can answer GetContainingTypeLib with a failure and fail
// GetRefTypeInfo, to drive the reflection classes down their failure paths.
class DelegatingTypeInfo : public com::Object, public com::ITypeInfo {
public:
    explicit DelegatingTypeInfo(com::ComPtr<com::ITypeInfo> inner) : m_inner(std::move(inner)) {}

    com::HRESULT containingResult = com::S_OK;  // a failure is returned instead
    bool failRefTypeInfo = false;

    com::HRESULT GetTypeAttr(const com::TYPEATTR** p) override { return m_inner->GetTypeAttr(p); }
    void ReleaseTypeAttr(const com::TYPEATTR* p) override { m_inner->ReleaseTypeAttr(p); }
    com::HRESULT GetFuncDesc(uint32_t i, const com::FUNCDESC** p) override { return m_inner->GetFuncDesc(i, p); }
    void ReleaseFuncDesc(const com::FUNCDESC* p) override { m_inner->ReleaseFuncDesc(p); }
    com::HRESULT GetVarDesc(uint32_t i, const com::VARDESC** p) override { return m_inner->GetVarDesc(i, p); }
    void ReleaseVarDesc(const com::VARDESC* p) override { m_inner->ReleaseVarDesc(p); }
    com::HRESULT GetNames(com::MEMBERID id, QString* names, uint32_t max, uint32_t* n) override
    {
        return m_inner->GetNames(id, names, max, n);
    }
    com::HRESULT GetRefTypeOfImplType(uint32_t i, com::HREFTYPE* r) override
    {
        return m_inner->GetRefTypeOfImplType(i, r);
    }
    com::HRESULT GetImplTypeFlags(uint32_t i, int32_t* f) override { return m_inner->GetImplTypeFlags(i, f); }
    com::HRESULT GetIDsOfNames(const QString* names, uint32_t n, com::MEMBERID* ids) override
    {
        return m_inner->GetIDsOfNames(names, n, ids);
    }
    com::HRESULT Invoke(com::IUnknown* o, com::MEMBERID id, uint16_t f, com::DISPPARAMS* dp, com::Variant* r,
                        com::EXCEPINFO* e, uint32_t* a) override
    {
        return m_inner->Invoke(o, id, f, dp, r, e, a);
    }
    com::HRESULT GetDocumentation(com::MEMBERID id, QString* n, QString* d, uint32_t* c, QString* h) override
    {
        return m_inner->GetDocumentation(id, n, d, c, h);
    }
    com::HRESULT GetRefTypeInfo(com::HREFTYPE r, com::ITypeInfo** p) override
    {
        if (failRefTypeInfo) return com::TYPE_E_ELEMENTNOTFOUND;
        return m_inner->GetRefTypeInfo(r, p);
    }
    com::HRESULT GetContainingTypeLib(com::ITypeLib** p, uint32_t* i) override
    {
        if (com::FAILED(containingResult)) return containingResult;
        return m_inner->GetContainingTypeLib(p, i);
    }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == com::ITypeInfo::iid()) return static_cast<com::ITypeInfo*>(this);
        return Object::queryInterface(iid);
    }

private:
    com::ComPtr<com::ITypeInfo> m_inner;
};

// A type library that passes every request on to a real one and counts the
// attribute and documentation requests; it can also claim another count of
// descriptions.
class CountingTypeLib : public com::Object, public com::ITypeLib {
public:
    explicit CountingTypeLib(com::ComPtr<com::ITypeLib> inner) : m_inner(std::move(inner)) {}

    int attrCalls = 0;
    int docCalls = 0;
    int64_t claimedCount = -1;  // >= 0: GetTypeInfoCount answers this

    uint32_t GetTypeInfoCount() override
    {
        return claimedCount >= 0 ? static_cast<uint32_t>(claimedCount) : m_inner->GetTypeInfoCount();
    }
    com::HRESULT GetTypeInfo(uint32_t i, com::ITypeInfo** p) override { return m_inner->GetTypeInfo(i, p); }
    com::HRESULT GetTypeInfoType(uint32_t i, com::TYPEKIND* k) override { return m_inner->GetTypeInfoType(i, k); }
    com::HRESULT GetTypeInfoOfGuid(const com::GUID& g, com::ITypeInfo** p) override
    {
        return m_inner->GetTypeInfoOfGuid(g, p);
    }
    com::HRESULT GetLibAttr(const com::TLIBATTR** p) override
    {
        ++attrCalls;
        return m_inner->GetLibAttr(p);
    }
    void ReleaseTLibAttr(const com::TLIBATTR* p) override { m_inner->ReleaseTLibAttr(p); }
    com::HRESULT GetDocumentation(int32_t i, QString* n, QString* d, uint32_t* c, QString* h) override
    {
        ++docCalls;
        return m_inner->GetDocumentation(i, n, d, c, h);
    }
    com::HRESULT IsName(QString* n, com::ULONG h, bool* f) override { return m_inner->IsName(n, h, f); }
    com::HRESULT FindName(QString* n, com::ULONG h, com::ITypeInfo** p, com::MEMBERID* m, uint16_t* c) override
    {
        return m_inner->FindName(n, h, p, m, c);
    }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == com::ITypeLib::iid()) return static_cast<com::ITypeLib*>(this);
        return Object::queryInterface(iid);
    }

private:
    com::ComPtr<com::ITypeLib> m_inner;
};

// The error a call throws, with its description's context lines.
inline QStringList contextLines(const com::Error& e)
{
    const qsizetype at = e.description().indexOf(QStringLiteral("PROGRAM CONTEXT:\r\n"));
    if (at < 0) return {};
    return e.description().mid(at + 18).split(QStringLiteral("\r\n"));
}

// "zkcom.Class.Method" of a context line (its line number cut off).
inline QString contextOf(const QString& line)
{
    return line.left(line.lastIndexOf(QLatin1Char('.')));
}

}  // namespace zktest
