// The type library kxdrv: identity, the interfaces' member order against
// the C++ declarations, the enumeration, and its registration through the
// exports of kxdrv40.

#include <driverapi/DriverTypeLibrary.h>

#include <com/ClassFactory.h>
#include <com/Registration.h>

#include <gtest/gtest.h>

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// The names of a dispatch description's functions after the seven of
// IUnknown and IDispatch, joined by spaces.
std::string memberNames(com::ITypeInfo* info)
{
    const com::TYPEATTR* attr = nullptr;
    EXPECT_EQ(info->GetTypeAttr(&attr), com::S_OK);
    QStringList names;
    for (uint16_t i = 0; i < attr->cFuncs; ++i) {
        const com::FUNCDESC* f = nullptr;
        EXPECT_EQ(info->GetFuncDesc(i, &f), com::S_OK);
        QString name;
        info->GetDocumentation(f->memid, &name, nullptr, nullptr, nullptr);
        names.append(name);
        info->ReleaseFuncDesc(f);
    }
    info->ReleaseTypeAttr(attr);
    EXPECT_EQ(names.mid(0, 7).join(u' '), u"QueryInterface AddRef Release GetTypeInfoCount GetTypeInfo GetIDsOfNames Invoke"_s);
    return names.mid(7).join(u' ').toStdString();
}

TEST(DriverTypeLibrary, LibraryIdentity)
{
    const auto lib = kxdrv::typeLibrary();
    const com::TLIBATTR* attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), com::S_OK);
    EXPECT_EQ(attr->guid, com::GUID::fromString(u"{2A3A40CE-A2F9-4E94-8F3A-7DB885FB2EA4}"_s));
    EXPECT_EQ(attr->wMajorVerNum, 4);
    EXPECT_EQ(attr->wMinorVerNum, 0);
    EXPECT_EQ(attr->lcid, 0u);
    lib->ReleaseTLibAttr(attr);
    QString name;
    lib->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(name, u"kxdrv"_s);
    // Four interfaces and the enumeration, and no class.
    for (uint32_t i = 0; i < lib->GetTypeInfoCount(); ++i) {
        com::TYPEKIND kind{};
        lib->GetTypeInfoType(i, &kind);
        EXPECT_NE(kind, com::TKIND_COCLASS);
    }
}

struct InterfaceCase {
    const char* iid;
    const char* name;
    const char* members;
    size_t count;
};

TEST(DriverTypeLibrary, InterfacesAreDualWithTheirMembersInTableOrder)
{
    const InterfaceCase cases[] = {
        {"{B655AA2A-ECFC-4755-8015-08DBC0FC420E}", "IDriver",
         "Initialize ShutDown GetProjectParameters GetProject", 4},
        {"{6E3A2C5E-6224-43FD-8F5D-86A0ECC280EB}", "IProject",
         "UpdateName EnumCollections GetCollection Deactivate ResetActivationFlags EnumCommands ExecuteCommand", 7},
        {"{A042CEA9-C5D8-43E5-B7A8-628106E03CFA}", "ICollection",
         "EnumObjects GetObject EnumCommands ExecuteCommand EnumObjectCommands ExecuteObjectCommand", 6},
        {"{209C7787-09F8-42CF-A11B-A28354E43CAD}", "IObject",
         "Name SetMode Scan Reconstitute Dispose", 5},
    };
    const auto lib = kxdrv::typeLibrary();
    for (const InterfaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        com::ComPtr<com::ITypeInfo> info;
        ASSERT_EQ(lib->GetTypeInfoOfGuid(com::GUID::fromString(QLatin1String(c.iid)), info.put()), com::S_OK);
        const com::TYPEATTR* attr = nullptr;
        ASSERT_EQ(info->GetTypeAttr(&attr), com::S_OK);
        EXPECT_EQ(attr->typekind, com::TKIND_DISPATCH);
        EXPECT_TRUE(attr->wTypeFlags & com::TYPEFLAG_FDUAL);
        info->ReleaseTypeAttr(attr);
        EXPECT_EQ(memberNames(info.get()), c.members);
        // The vtable twin lists the same members after IDispatch's seven.
        com::HREFTYPE twinRef = 0;
        ASSERT_EQ(info->GetRefTypeOfImplType(-1, &twinRef), com::S_OK);
        com::ComPtr<com::ITypeInfo> twin;
        ASSERT_EQ(info->GetRefTypeInfo(twinRef, twin.put()), com::S_OK);
        const com::TYPEATTR* twinAttr = nullptr;
        ASSERT_EQ(twin->GetTypeAttr(&twinAttr), com::S_OK);
        EXPECT_EQ(twinAttr->typekind, com::TKIND_INTERFACE);
        EXPECT_EQ(twinAttr->cbSizeVft / sizeof(void*), 7 + c.count);
        twin->ReleaseTypeAttr(twinAttr);
    }
}

TEST(DriverTypeLibrary, ModeConstants)
{
    com::ComPtr<com::ITypeInfo> info;
    ASSERT_EQ(kxdrv::typeLibrary()->GetTypeInfoOfGuid(kxdrv::modeConstantsId(), info.put()), com::S_OK);
    const com::TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), com::S_OK);
    EXPECT_EQ(attr->typekind, com::TKIND_ENUM);
    ASSERT_EQ(attr->cVars, 3);
    info->ReleaseTypeAttr(attr);
    const std::pair<const char16_t*, int32_t> expected[] = {
        {u"kxModeIdle", 0}, {u"kxModeRead", 1}, {u"kxModeUpdate", 2}};
    for (uint32_t i = 0; i < 3; ++i) {
        const com::VARDESC* v = nullptr;
        ASSERT_EQ(info->GetVarDesc(i, &v), com::S_OK);
        QString name;
        info->GetDocumentation(v->memid, &name, nullptr, nullptr, nullptr);
        EXPECT_EQ(name, QString::fromUtf16(expected[i].first));
        EXPECT_EQ(v->lpvarValue->converted(com::VT_I4).i4Val(), expected[i].second);
        info->ReleaseVarDesc(v);
    }
}

// SetMode's parameter names the enumeration; GetProject answers IProject.
TEST(DriverTypeLibrary, MembersReferToTheLibrarysOwnTypes)
{
    com::ComPtr<com::ITypeInfo> object;
    ASSERT_EQ(kxdrv::typeLibrary()->GetTypeInfoOfGuid(kxdrv::IObject::iid(), object.put()), com::S_OK);
    const com::FUNCDESC* f = nullptr;
    ASSERT_EQ(object->GetFuncDesc(7 + 1, &f), com::S_OK);  // SetMode
    ASSERT_EQ(f->cParams, 1);
    ASSERT_EQ(f->lprgelemdescParam[0].tdesc.vt, com::VT_USERDEFINED);
    com::ComPtr<com::ITypeInfo> mode;
    ASSERT_EQ(object->GetRefTypeInfo(f->lprgelemdescParam[0].tdesc.hreftype, mode.put()), com::S_OK);
    object->ReleaseFuncDesc(f);
    const com::TYPEATTR* attr = nullptr;
    ASSERT_EQ(mode->GetTypeAttr(&attr), com::S_OK);
    EXPECT_EQ(attr->guid, kxdrv::modeConstantsId());
    mode->ReleaseTypeAttr(attr);
}

TEST(DriverTypeLibrary, RegistersAndUnregistersThroughItsExports)
{
    const QString path = QDir(qEnvironmentVariable("KX_BIN_DIR")).filePath(u"libkxdrv40.so"_s);
    auto reg = reinterpret_cast<com::DllRegisterServerFn>(com::resolveLibraryExport(path, "DllRegisterServer"));
    auto unreg = reinterpret_cast<com::DllUnregisterServerFn>(com::resolveLibraryExport(path, "DllUnregisterServer"));
    ASSERT_TRUE(reg && unreg);
    ASSERT_EQ(reg(), com::S_OK);
    QString registered;
    ASSERT_EQ(com::QueryPathOfRegTypeLib(kxdrv::libraryId(), 4, 0, 0, &registered), com::S_OK);
    EXPECT_EQ(QFileInfo(registered).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    com::ComPtr<com::ITypeLib> loaded;
    ASSERT_EQ(com::LoadRegTypeLib(kxdrv::libraryId(), 4, 0, 0, loaded.put()), com::S_OK);
    com::ComPtr<com::ITypeInfo> driver;
    EXPECT_EQ(loaded->GetTypeInfoOfGuid(kxdrv::IDriver::iid(), driver.put()), com::S_OK);
    EXPECT_EQ(unreg(), com::S_OK);
    EXPECT_EQ(com::QueryPathOfRegTypeLib(kxdrv::libraryId(), 4, 0, 0, &registered), com::TYPE_E_LIBNOTREGISTERED);
}

}  // namespace
