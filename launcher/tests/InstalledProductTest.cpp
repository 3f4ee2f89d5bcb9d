// The product as installed: what the build puts beside the object library
// and a fresh user's workspace finds there.

#include <TestPlatform.h>
#include <os/tests/TestSupport.h>

#include <com/LateBound.h>

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

com::ComPtr<com::IDispatch> objectOf(const com::Variant& v)
{
    return com::ComPtr<com::IDispatch>(v.deref().isObject() ? v.deref().dispatchVal() : nullptr);
}

}  // namespace

// The platform interfaces of the drivers are system-defined and say what
// they are for: the New Project dialog lists their descriptions.
TEST(InstalledProduct, TheShippedPlatformInterfacesCarryTheirDescriptions)
{
    kxtest::app();
    kxtestdrv::TestPlatform platform;
    ASSERT_TRUE(platform.missingComponents().isEmpty()) << platform.missingComponents().join(u", "_s).toStdString();
    auto workspace = platform.workspace();
    auto interfaces = objectOf(com::getProperty(workspace.get(), u"Interfaces"_s));
    ASSERT_TRUE(interfaces);
    const std::pair<QString, QString> expected[] = {
        {u"MSVB60"_s, u"Visual Basic 6 projects"_s},
        {u"MSVB50"_s, u"Visual Basic 5 projects"_s},
        {u"MSSQL70"_s, u"SQL Server 7 databases"_s},
        {u"MSSQL65"_s, u"SQL Server 6.5 databases"_s},
    };
    const QString folder = QFileInfo(kxtestdrv::TestPlatform::libraryPath(u"kxlib40"_s)).absolutePath();
    for (const auto& [name, description] : expected) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QFileInfo::exists(folder + u"/"_s + name + u".kxi"_s));
        auto document = objectOf(com::getProperty(interfaces.get(), u"Item"_s, name));
        ASSERT_TRUE(document);
        EXPECT_TRUE(com::vb::CBool(com::getProperty(document.get(), u"IsSystemDefined"_s)));
        EXPECT_FALSE(com::vb::CBool(com::getProperty(document.get(), u"IsUpdatable"_s)));
        EXPECT_EQ(com::vb::CStr(com::getProperty(document.get(), u"Description"_s)), description);
    }
}
