// The designer properties of forms, MDI forms, user controls, user
// documents, property pages and user connections.

#include "WrapperFixture.h"

using namespace kxvbtest;
using kxvb::FormGuard;
using kxvb::ValueKind;
using kxvb::WrapperKind;

namespace {

struct DesignerCase {
    WrapperKind kind;
    const char* component;
    int type;  // VBComponent.Type
};

std::vector<DesignerCase> designerCases()
{
    std::vector<DesignerCase> cases = {{WrapperKind::Form, "frmAll", 5},        {WrapperKind::Form, "mdiMain", 6},
                                       {WrapperKind::UserControl, "ctlGauge", 8}, {WrapperKind::UserDocument, "docHelp", 9},
                                       {WrapperKind::PropertyPage, "pagGeneral", 7}};
    if (vb6()) cases.push_back({WrapperKind::UserConnection, "ucnSales", 11});
    return cases;
}

bool readableOn(const kxvb::DesignerRow& r, int type)
{
    return r.guard == FormGuard::Both || (r.guard == FormGuard::Form && type == 5)
           || (r.guard == FormGuard::MdiForm && type == 6);
}

class DesignerProperties : public WrapperTest {
protected:
    com::ComPtr<kxdrv::IObject> open(WrapperKind kind, const QString& name, kxdrv::ModeConstants mode = kxdrv::kxModeUpdate)
    {
        auto w = wrapper(kind, name);
        w->SetMode(mode);
        return w;
    }
    // The value of the designer's font member, as the IDE holds it.
    com::Variant fontOf(const QString& name, const char* member)
    {
        const auto font = vbComponent(name)->GetProperties()->Item(com::Variant(u"Font"_s))->Object();
        return com::getProperty(font.get(), QString::fromLatin1(member));
    }
};

TEST_F(DesignerProperties, EveryPropertyReadsOnTheKindsThatHaveItAndTheOthersAreUndefined)
{
    for (const DesignerCase& c : designerCases()) {
        const QString name = QString::fromLatin1(c.component);
        auto w = open(c.kind, name, kxdrv::kxModeRead);
        for (const kxvb::DesignerRow& r : kxvb::wrapperInfo(c.kind).rows) {
            SCOPED_TRACE(name.toStdString() + "." + r.name);
            com::Variant v;
            const com::Error e = errorOf([&] { v = get(w.get(), QString::fromLatin1(r.name)); });
            if (readableOn(r, c.type)) {
                EXPECT_EQ(e.number(), 0) << qPrintable(e.description());
                if (r.kind != ValueKind::Object) {
                    EXPECT_EQ(v.vt(), kxvb::variantType(r.kind));
                }
            } else {
                EXPECT_EQ(numberOf(e), -32749);
                EXPECT_EQ(e.description(), u"Undefined property."_s);
            }
        }
    }
}

TEST_F(DesignerProperties, EveryLetReachesTheDesigner)
{
    for (const DesignerCase& c : designerCases()) {
        const QString name = QString::fromLatin1(c.component);
        auto w = open(c.kind, name);
        for (const kxvb::DesignerRow& r : kxvb::wrapperInfo(c.kind).rows) {
            if (r.readOnly || !readableOn(r, c.type)) continue;
            SCOPED_TRACE(name.toStdString() + "." + r.name);
            const QString member = QString::fromLatin1(r.name);
            com::Variant value;
            switch (r.kind) {
            case ValueKind::Boolean: value = com::Variant(!com::vb::CBool(get(w.get(), member))); break;
            case ValueKind::String: value = com::Variant(member == u"FontName"_s ? u"Arial"_s : u"Neu"_s); break;
            case ValueKind::Single: value = com::Variant(float(r.fontId >= 0 ? 14 : 1234)); break;
            case ValueKind::Integer: value = com::Variant::i2(3); break;
            default: value = com::Variant::i4(member.contains(u"Color"_s) ? 0xFF : 2); break;
            }
            put(w.get(), member, value);
            EXPECT_TRUE(get(w.get(), member) == value.converted(kxvb::variantType(r.kind)));
        }
        w->SetMode(kxdrv::kxModeIdle);
        EXPECT_FALSE(component(name)->isDirty());
    }
}

TEST_F(DesignerProperties, FormOnlyAndMdiOnlyProperties)
{
    auto form = open(WrapperKind::Form, u"frmAll"_s, kxdrv::kxModeRead);
    for (const char* mdiOnly : {"AutoShowChildren", "NegotiateToolbars", "ScrollBars"})
        EXPECT_EQ(numberOf(errorOf([&] { get(form.get(), QString::fromLatin1(mdiOnly)); })), -32749) << mdiOnly;
    auto mdi = open(WrapperKind::Form, u"mdiMain"_s, kxdrv::kxModeRead);
    EXPECT_EQ(com::vb::CStr(get(mdi.get(), u"Caption"_s)), u"Hauptfenster"_s);
    EXPECT_EQ(com::vb::CSng(get(mdi.get(), u"Height"_s)), 3195.0f + 405.0f);
    EXPECT_EQ(numberOf(errorOf([&] { get(mdi.get(), u"WindowState"_s); })), -32749);
    EXPECT_NO_THROW(get(mdi.get(), u"ScaleHeight"_s));
    EXPECT_NO_THROW(get(mdi.get(), u"ScaleWidth"_s));
    for (const char* formOnly : {"ScaleLeft", "ScaleTop", "ScaleMode"})
        EXPECT_EQ(numberOf(errorOf([&] { get(mdi.get(), QString::fromLatin1(formOnly)); })), -32749) << formOnly;
}

TEST_F(DesignerProperties, FontMembersGoThroughTheFontObject)
{
    for (const auto& [kind, name] : {std::pair{WrapperKind::Form, u"frmAll"_s}, std::pair{WrapperKind::UserControl, u"ctlGauge"_s}}) {
        SCOPED_TRACE(name.toStdString());
        auto w = open(kind, name);
        const com::Variant size = get(w.get(), u"FontSize"_s);
        EXPECT_EQ(size.vt(), com::VT_R4);
        EXPECT_EQ(size.r4Val(), 10.5f);
        put(w.get(), u"FontSize"_s, com::Variant::i4(12));
        EXPECT_EQ(com::vb::CSng(fontOf(name, "Size")), 12.0f);
        const QString fontName = com::vb::CStr(fontOf(name, "Name"));
        put(w.get(), u"FontUnderline"_s, com::Variant(true));
        EXPECT_TRUE(com::vb::CBool(get(w.get(), u"FontUnderline"_s)));
        EXPECT_FALSE(com::vb::CBool(get(w.get(), u"FontBold"_s)));
        EXPECT_EQ(com::vb::CStr(fontOf(name, "Name")), fontName);
        EXPECT_FALSE(com::vb::CBool(fontOf(name, "Italic")));
    }
}

TEST_F(DesignerProperties, IntegersKeepTheirWidthsAndEnumerationsPassAsLong)
{
    auto w = open(WrapperKind::Form, u"frmAll"_s);
    EXPECT_EQ(get(w.get(), u"DrawWidth"_s).vt(), com::VT_I2);
    const com::Variant help = get(w.get(), u"HelpContextID"_s);
    EXPECT_EQ(help.vt(), com::VT_I4);
    EXPECT_EQ(help.i4Val(), 70000);
    put(w.get(), u"BorderStyle"_s, com::Variant::i4(2));
    EXPECT_EQ(com::vb::CLng(vbComponent(u"frmAll"_s)->GetProperties()->Item(com::Variant(u"BorderStyle"_s))->Value()), 2);
    // True reads -1 as an Integer.
    put(w.get(), u"AutoRedraw"_s, com::Variant(true));
    EXPECT_EQ(com::vb::CInt(get(w.get(), u"AutoRedraw"_s)), -1);

    auto uc = open(WrapperKind::UserControl, u"ctlGauge"_s);
    for (int32_t v : {0, 1}) {
        put(uc.get(), u"ClipBehavior"_s, com::Variant::i4(v));
        EXPECT_EQ(get(uc.get(), u"ClipBehavior"_s).i4Val(), v);
    }
    for (int32_t v : {0, 1, 2}) {
        put(uc.get(), u"HitBehavior"_s, com::Variant::i4(v));
        EXPECT_EQ(get(uc.get(), u"HitBehavior"_s).i4Val(), v);
    }
    auto doc = open(WrapperKind::UserDocument, u"docHelp"_s);
    EXPECT_EQ(get(doc.get(), u"ScrollBars"_s).i4Val(), 2);
    for (int32_t v : {0, 1, 2, 3}) {
        put(doc.get(), u"ScrollBars"_s, com::Variant::i4(v));
        EXPECT_EQ(get(doc.get(), u"ScrollBars"_s).i4Val(), v);
    }
    put(doc.get(), u"HScrollSmallChange"_s, com::Variant(300.0f));
    EXPECT_EQ(get(doc.get(), u"HScrollSmallChange"_s).vt(), com::VT_R4);
    EXPECT_EQ(get(doc.get(), u"HScrollSmallChange"_s).r4Val(), 300.0f);
    EXPECT_TRUE(get(doc.get(), u"HyperLink"_s).isObject());
    EXPECT_NE(errorOf([&] { put(doc.get(), u"HyperLink"_s, com::Variant()); }).number(), 0);
}

TEST_F(DesignerProperties, AUserControlsSizeIsItsClientSize)
{
    auto uc = open(WrapperKind::UserControl, u"ctlGauge"_s);
    EXPECT_EQ(get(uc.get(), u"Width"_s).r4Val(), 4800.0f);
    put(uc.get(), u"Height"_s, com::Variant(2400.0f));
    EXPECT_EQ(com::vb::CSng(vbComponent(u"ctlGauge"_s)->GetProperties()->Item(com::Variant(u"ClientHeight"_s))->Value()),
              2400.0f);
}

TEST_F(DesignerProperties, AUserConnectionsTextsReadAsTextAndNothingCanBeWritten)
{
    if (!vb6()) GTEST_SKIP() << "VB5 has no user connections";
    auto w = open(WrapperKind::UserConnection, u"ucnSales"_s, kxdrv::kxModeRead);
    const com::Variant query = get(w.get(), u"QueryTimeout"_s);
    EXPECT_EQ(query.vt(), com::VT_I4);
    EXPECT_EQ(query.i4Val(), 45);
    EXPECT_EQ(get(w.get(), u"LoginTimeout"_s).i4Val(), 20);
    const std::pair<const char*, QString> texts[] = {{"Connect", u"DSN=Verkauf;UID=berichte"_s},
                                                     {"AsyncCheckInterval", u"1500"_s},
                                                     {"Updatable", u"True"_s},
                                                     {"Transactions", u"True"_s},
                                                     {"Version", u"4"_s},
                                                     {"CursorDriver", u"0"_s},
                                                     {"Owner", QString()}};
    for (const auto& [member, text] : texts) {
        const com::Variant v = get(w.get(), QString::fromLatin1(member));
        EXPECT_EQ(v.vt(), com::VT_BSTR) << member;
        EXPECT_EQ(v.bstrVal(), text) << member;
    }
    const QByteArray before = bytes(u"ucnSales.Dsr"_s);
    for (const kxvb::DesignerRow& r : kxvb::userConnectionRows())
        EXPECT_NE(errorOf([&] { put(w.get(), QString::fromLatin1(r.name), com::Variant(u"1"_s)); }).number(), 0) << r.name;
    EXPECT_FALSE(component(u"ucnSales"_s)->isDirty());
    w->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(bytes(u"ucnSales.Dsr"_s), before);
}

TEST_F(DesignerProperties, APropertyOfAnIdleWrapperFailsAndChangesNothing)
{
    auto w = wrapper(WrapperKind::PropertyPage, u"pagGeneral"_s);
    EXPECT_EQ(numberOf(errorOf([&] { get(w.get(), u"Caption"_s); })), 91);
    EXPECT_EQ(numberOf(errorOf([&] { put(w.get(), u"Caption"_s, com::Variant(u"x"_s)); })), 91);
    EXPECT_FALSE(component(u"pagGeneral"_s)->isDirty());
}

}  // namespace
