// The value-type vocabulary, type classification and GUID procedures.

#include "SchemaFixture.h"

#include <errors/Utility.h>
#include <basics/UtilityGuids.h>
#include <errors/UtilityLicense.h>
#include <basics/UtilityTypes.h>

#include <com/VbErrors.h>

namespace {

using namespace kxtest;
using namespace kxlib;

TEST(UtilityTypes, VarTypeNamesAndSupportedTypes)
{
    EXPECT_EQ(Utility::VarTypeName(18), u"Integer"_s);
    EXPECT_EQ(Utility::VarTypeName(15), u"15  (unknown)"_s);
    EXPECT_EQ(Utility::VarTypeName(0), u"0  (unknown)"_s);
    EXPECT_EQ(Utility::VarTypeName(14), u"VT_DECIMAL  (16-byte fixed point)"_s);
    EXPECT_FALSE(Utility::IsSupportedVarType(6));
    EXPECT_FALSE(Utility::IsSupportedVarType(9));
    EXPECT_TRUE(Utility::IsSupportedVarType(29));
    EXPECT_FALSE(Utility::IsSupportedVarType(8200));
    EXPECT_EQ(errorOf([] { Utility::IsSupportedVarType(-1); }), com::vbErrorHResult(9));
    EXPECT_EQ(Utility::DataTypeName(2), u"VB Source Code"_s);
    EXPECT_EQ(errorOf([] { Utility::DataTypeName(4); }), com::vbErrorHResult(9));
    uint32_t flags = 0x5;
    EXPECT_FALSE(Utility::SetFlag(flags, 0x4, true));
    EXPECT_FALSE(Utility::SetFlag(flags, 0x2, false));
    EXPECT_TRUE(Utility::SetFlag(flags, 0x1, false));
    EXPECT_EQ(flags, 0x4u);
}

TEST(UtilityGuids, PackingRoundTrips)
{
    const QString null = u"{00000000-0000-0000-0000-000000000000}"_s;
    EXPECT_EQ(Utility::PackGUID(null), QString(22, u' '));
    EXPECT_EQ(Utility::UnpackGUID(QString(22, u' ')), null);
    const QString guid = u"{B655AA2A-ECFC-4755-8015-08DBC0FC420E}"_s;
    const QString packed = Utility::PackGUID(guid);
    EXPECT_EQ(packed.size(), 22);
    for (QChar c : packed) EXPECT_TRUE(c.unicode() >= 32 && c.unicode() <= 95);
    EXPECT_EQ(Utility::PackGUID(guid.toLower()), packed);
    EXPECT_EQ(Utility::UnpackGUID(packed), guid);
    EXPECT_EQ(Utility::PackGUID(u""_s), u""_s);
    EXPECT_EQ(Utility::UnpackGUID(u""_s), u""_s);
    for (const QString& bad : {u"B655AA2A-ECFC-4755-8015-08DBC0FC420E"_s, u"{nonsense}"_s})
        EXPECT_EQ(errorOf([&] { Utility::PackGUID(bad); }), -32751);
    for (int length : {21, 23}) EXPECT_EQ(errorOf([&] { Utility::UnpackGUID(QString(length, u'A')); }), -32751);
}

TEST(UtilityGuids, UnpackingRefusesWhatNoGuidPacksTo)
{
    const QString packed = Utility::PackGUID(u"{B655AA2A-ECFC-4755-8015-08DBC0FC420E}"_s);
    const auto with = [&](int at, QChar c) { return QString(packed).replace(at, 1, c); };
    struct Case {
        QString text;
        bool accepted;
    } cases[] = {
        {QString(22, u'_'), false},              // the last digit, which pads to 33, is not 0
        {QString(21, u'_') + u'P', true},        // all ones, then the padding 0
        {with(0, u'a'), false},                  // above the range
        {with(5, u'\x1F'), false},               // below it
        {with(10, QChar(0x2041)), false},        // its low bits a character of the range
        {with(21, u'!'), false},                 // a padding digit of 1
        {with(21, u'0'), true},                  // padding 0 after other bits of the pair
        {QString(21, u' ') + u'@', true},
        {u"{B655AA2A-ECFC-4755-80}"_s.left(22), false},
    };
    for (const Case& c : cases) {
        QString unpacked;
        const com::HRESULT raised = errorOf([&] { unpacked = Utility::UnpackGUID(c.text); });
        EXPECT_EQ(raised, c.accepted ? 0 : -32751) << c.text.toStdString();
        if (c.accepted) {
            EXPECT_EQ(Utility::PackGUID(unpacked), c.text) << c.text.toStdString();
        }
    }
}

TEST(UtilityGuids, ProductNamesLoseOneKnownSuffix)
{
    EXPECT_EQ(Utility::DeriveProductName(u"Microsoft Access 9.0 Object Library"_s), u"Microsoft Access 9.0"_s);
    EXPECT_EQ(Utility::DeriveProductName(u"My Objects"_s), u"My"_s);
    EXPECT_EQ(Utility::DeriveProductName(u"Widget library"_s), u"Widget"_s);
    EXPECT_EQ(Utility::DeriveProductName(u" Widgets "_s), u" Widgets "_s);
    EXPECT_EQ(Utility::ProductPrefix().size(), 3);
}

class ClassifyTest : public SchemaTest {
protected:
    com::ComPtr<zkcom::IKXTypeInfo> type(const QString& name)
    {
        auto lib = owner->typeLib;
        return lib->GetTypeInfo(lib->GetTypeInfoIndex(name));
    }
};

TEST_F(ClassifyTest, WhichTypesBecomeClasses)
{
    const struct {
        const char* name;
        bool searchable, hidden;
    } cases[] = {
        {"Widget", true, false},     {"AppThing", false, false}, {"Restricted", false, false},
        {"_Hidden", true, true},     {"Excluded", false, false}, {"Evented", true, false},
        {"_Widget", false, true},    {"WidgetKind", false, false},
    };
    for (const auto& c : cases) {
        const Utility::Classification k = Utility::ClassifyTypeInfo(type(QString::fromLatin1(c.name)).get());
        EXPECT_EQ(k.isSearchable, c.searchable) << c.name;
        EXPECT_EQ(k.isHidden, c.hidden) << c.name;
    }
    EXPECT_EQ(Utility::ClassifyTypeInfo(type(u"Evented"_s).get()).defaultInterface->Name(), u"_Evented"_s);
}

TEST_F(ClassifyTest, WhichMembersBecomeProperties)
{
    auto widget = type(u"_Widget"_s);
    auto member = [&](const QString& name, zkcom::MemberKindConstants kind) {
        return widget->GetMember(static_cast<int16_t>(widget->GetMemberIndex(widget->GetMemberID(name), 0, kind)));
    };
    const struct {
        const char* name;
        zkcom::MemberKindConstants kind;
        bool searchable, hidden;
    } cases[] = {
        {"Caption", zkcom::zkMemberKindPropertyGet, true, false},
        {"Caption", zkcom::zkMemberKindPropertyPut, false, false},
        {"Parent", zkcom::zkMemberKindPropertyGet, false, false},
        {"ParentName", zkcom::zkMemberKindPropertyGet, true, false},
        {"Describe", zkcom::zkMemberKindFunction, true, true},
        {"Cell", zkcom::zkMemberKindPropertyGet, false, false},
        {"AddRef", zkcom::zkMemberKindFunction, false, true},
        {"Price", zkcom::zkMemberKindPropertyGet, false, false},
        {"Line", zkcom::zkMemberKindPropertyGet, true, false},
    };
    for (const auto& c : cases) {
        const Utility::Classification k = Utility::ClassifyMember(member(QString::fromLatin1(c.name), c.kind).get());
        EXPECT_EQ(k.isSearchable, c.searchable) << c.name;
        EXPECT_EQ(k.isHidden, c.hidden) << c.name;
    }
}

TEST_F(ClassifyTest, OnlyADriversLibraryIsADriverLibrary)
{
    EXPECT_TRUE(Utility::TypeLibIsDriver(owner->typeLib.get()));
    EXPECT_FALSE(Utility::TypeLibIsDriver(libraryOf(kxifc()).get()));
}

}  // namespace

namespace {

TEST(UtilityLicense, BothRenderingsNameTheProductAndThePublisher)
{
    const QString product = kxlib::Utility::ProductInfo()->Name();
    const QString text = kxlib::Utility::LicenseText();
    EXPECT_TRUE(text.startsWith(u"END USER LICENSE AGREEMENT"_s));
    EXPECT_TRUE(text.contains(product));
    EXPECT_TRUE(text.contains(kxlib::Utility::ProductInfo()->PublisherName()));
    EXPECT_TRUE(text.contains(u"\r\n\r\n1. "_s));
    const QString rtf = kxlib::Utility::LicenseRTF();
    EXPECT_TRUE(rtf.startsWith(u"{\\rtf1"_s));
    EXPECT_TRUE(rtf.contains(u"Arial"_s));
    EXPECT_TRUE(rtf.contains(u"\\red128\\green0\\blue0"_s));
    EXPECT_TRUE(rtf.contains(product));
    EXPECT_EQ(rtf.count(u'{'), rtf.count(u'}'));
}

// Every placeholder is filled, also in sections that name only the product,
// and building the texts warns of nothing (the About box shows them).
TEST(UtilityLicense, EveryPlaceholderIsFilledWithoutAWarning)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });
    const QString text = kxlib::Utility::LicenseText();
    const QString rtf = kxlib::Utility::LicenseRTF();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    EXPECT_FALSE(text.contains(u"%1"_s) || text.contains(u"%2"_s));
    EXPECT_FALSE(rtf.contains(u"%2"_s));
    EXPECT_TRUE(text.contains(u"You may not rent, lease or lend "_s + kxlib::Utility::ProductInfo()->Name() + u","_s));
}

}  // namespace
