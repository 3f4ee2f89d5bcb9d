// The product as installed: what the build puts beside the object library
// and a fresh user's workspace finds there.

#include <TestPlatform.h>
#include <os/tests/TestSupport.h>

#include <com/LateBound.h>
#include <com/Registration.h>
#include <com/TypeInfo.h>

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
        // The workspace's Interfaces tab shows who publishes each.
        EXPECT_EQ(com::vb::CStr(com::getProperty(document.get(), u"PublisherName"_s)), u"Dravonix"_s);
    }
}

namespace {

// The members of an enumeration of a type library, "name=value" in order
// (empty when the library has no such enumeration).
QStringList enumeration(com::ITypeLib* lib, const QString& name)
{
    QStringList out;
    for (uint32_t i = 0; i < lib->GetTypeInfoCount(); ++i) {
        QString typeName;
        lib->GetDocumentation(int32_t(i), &typeName, nullptr, nullptr, nullptr);
        if (typeName != name) continue;
        com::ComPtr<com::ITypeInfo> info;
        lib->GetTypeInfo(i, info.put());
        const com::TYPEATTR* attr = nullptr;
        info->GetTypeAttr(&attr);
        for (uint32_t v = 0; v < attr->cVars; ++v) {
            const com::VARDESC* d = nullptr;
            info->GetVarDesc(v, &d);
            QString member;
            info->GetDocumentation(d->memid, &member, nullptr, nullptr, nullptr);
            out << member + u'=' + QString::number(com::vb::CLng(*d->lpvarValue));
            info->ReleaseVarDesc(d);
        }
        info->ReleaseTypeAttr(attr);
    }
    return out;
}

}  // namespace

// Both SQL Server drivers declare the topics of their help files.
TEST(InstalledProduct, BothSqlServerDriversDeclareTheirHelpTopics)
{
    kxtest::app();
    const struct {
        const char16_t* library;
        const char16_t* prefix;
    } builds[] = {{u"kxsq7040", u"kxsq70"}, {u"kxsq6540", u"kxsq65"}};
    for (const auto& b : builds) {
        const QString library = QString::fromUtf16(b.library), prefix = QString::fromUtf16(b.prefix);
        SCOPED_TRACE(library.toStdString());
        com::ComPtr<com::ITypeLib> lib;
        ASSERT_EQ(com::LoadTypeLib(kxtestdrv::TestPlatform::libraryPath(library), lib.put()), com::S_OK);
        EXPECT_EQ(enumeration(lib.get(), u"TopicConstants"_s),
                  (QStringList{prefix + u"Topic_Min=1"_s, prefix + u"TopicMain=1"_s, prefix + u"TopicObjectModel=2"_s,
                               prefix + u"Topic_Max=2"_s}));
    }
}
