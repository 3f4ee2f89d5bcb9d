// The controls of a designer: the collection, the wrapper's type, name and
// the property rule with its type sets.

#include "WrapperFixture.h"

using namespace kxvbtest;
using kxvb::ControlSpecial;
using kxvb::ValueKind;
using kxvb::WrapperKind;

namespace {

class Controls : public WrapperTest {
protected:
    // The Controls of a form wrapper in update mode.
    com::ComPtr<com::IDispatch> controlsOf(const QString& form)
    {
        m_form = wrapper(WrapperKind::Form, form);
        m_form->SetMode(kxdrv::kxModeUpdate);
        return com::ComPtr<com::IDispatch>(get(m_form.get(), u"Controls"_s).dispatchVal());
    }
    // List1 of frmAll given three items; the IDE's control object of it.
    com::Variant listOfThree(const com::ComPtr<com::IDispatch>& controls)
    {
        com::putProperty(item(controls, com::Variant(u"List1"_s)).get(), u"List"_s,
                         com::Variant(u"Retail\r\nCustomer\r\nTrade"_s));
        const auto designer = vbComponent(u"frmAll"_s)->Designer();
        return com::getProperty(
            com::getProperty(com::getProperty(designer.get(), u"VBControls"_s).dispatchVal(), u"Item"_s, u"List1"_s)
                .dispatchVal(),
            u"ControlObject"_s);
    }
    static com::ComPtr<com::IDispatch> item(const com::ComPtr<com::IDispatch>& controls, const com::Variant& index)
    {
        const com::Variant v = com::getProperty(controls.get(), u"Item"_s, index);
        return com::ComPtr<com::IDispatch>(v.isObject() ? v.dispatchVal() : nullptr);
    }
    static int32_t count(const com::ComPtr<com::IDispatch>& controls)
    {
        return com::vb::CLng(com::getProperty(controls.get(), u"Count"_s));
    }
    static QString nameOf(const com::ComPtr<com::IDispatch>& control)
    {
        return com::vb::CStr(com::getProperty(control.get(), u"Name"_s));
    }
    // A design-time property of a control as the IDE holds it.
    com::Variant ideValue(const QString& form, const QString& control, const QString& property)
    {
        const auto designer = vbComponent(form)->Designer();
        const com::Variant controls = com::getProperty(designer.get(), u"VBControls"_s);
        const com::Variant c = com::getProperty(controls.dispatchVal(), u"Item"_s, control);
        const com::Variant props = com::getProperty(c.dispatchVal(), u"Properties"_s);
        return com::getProperty(com::getProperty(props.dispatchVal(), u"Item"_s, property).dispatchVal(), u"Value"_s);
    }

    com::ComPtr<kxdrv::IObject> m_form;
};

TEST_F(Controls, ADesignerWithoutControlsHasAnEmptyCollection)
{
    auto controls = controlsOf(u"mdiMain"_s);
    EXPECT_EQ(count(controls), 0);
    EXPECT_EQ(item(controls, com::Variant::i4(0)), nullptr);
    EXPECT_EQ(com::getProperty(controls.get(), com::DISPID_NEWENUM).dispatchVal(), nullptr);
}

TEST_F(Controls, ItemsAreKeyedByNameAndIndexInAscendingOrderOfTheKeys)
{
    auto controls = controlsOf(u"frmArray"_s);
    QStringList keys;
    for (int32_t i = 0; i < count(controls); ++i) keys << nameOf(item(controls, com::Variant::i4(i)));
    EXPECT_EQ(keys, (QStringList{u"Alpha"_s, u"Text1(0)"_s, u"Text1(1)"_s, u"Text1(2)"_s, u"Zeta"_s}));
    const auto second = item(controls, com::Variant(u"text1(1)"_s));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(com::vb::CStr(com::getProperty(second.get(), u"Text"_s)), u"Text1(1)"_s);
    EXPECT_EQ(item(controls, com::Variant::i4(count(controls))), nullptr);
    EXPECT_EQ(item(controls, com::Variant::i4(-1)), nullptr);
    EXPECT_EQ(item(controls, com::Variant(u"Nothing1"_s)), nullptr);
}

TEST_F(Controls, UpdateKeyOfAnUnknownNameIsAnInvalidArgument)
{
    auto controls = controlsOf(u"frmArray"_s);
    const com::Error e = errorOf([&] { com::call(controls.get(), u"UpdateKey"_s, com::Variant(u"Nobody"_s), com::Variant(u"X"_s)); });
    EXPECT_TRUE(e.description().startsWith(u"Invalid argument."_s)) << qPrintable(e.description());
    EXPECT_TRUE(e.description().contains(libraryName() + u".Controls.UpdateKey."_s)) << qPrintable(e.description());
}

TEST_F(Controls, TearDownTwiceThenCountFails)
{
    auto controls = controlsOf(u"frmArray"_s);
    com::call(controls.get(), u"TearDown"_s);
    com::call(controls.get(), u"TearDown"_s);
    EXPECT_EQ(numberOf(errorOf([&] { count(controls); })), 91);
}

TEST_F(Controls, ADesignerTheIdeRefusesIsEmptyInVb6AndAnErrorInVb5)
{
    component(u"frmArray"_s)->designerFails = true;
    auto w = wrapper(WrapperKind::Form, u"frmArray"_s);
    w->SetMode(kxdrv::kxModeRead);
    if (vb6()) {
        EXPECT_EQ(count(com::ComPtr<com::IDispatch>(get(w.get(), u"Controls"_s).dispatchVal())), 0);
    } else {
        const com::Error e = errorOf([&] { get(w.get(), u"Controls"_s); });
        EXPECT_EQ(numberOf(e), 5);
        EXPECT_TRUE(e.description().contains(libraryName() + u".Controls.Initialize."_s)) << qPrintable(e.description());
    }
}

TEST_F(Controls, TheProgIdGivesTheControlType)
{
    const std::pair<const char*, kxvb::ControlType> cases[] = {
        {"VB.TextBox", kxvb::vbTextBox},           {"vb.textbox", kxvb::vbTextBox},
        {"VB.TEXTBOX", kxvb::vbTextBox},           {"VB.TextBox.1", kxvb::vbCustomControl},
        {"MSComctlLib.ProgressBar", kxvb::vbCustomControl}, {"VB.CheckBox", kxvb::vbCheckBox},
        {"VB.VScrollBar", kxvb::vbVScrollBar},     {"VB.Menu", kxvb::vbMenu},
        {"Project1.ctlGauge", kxvb::vbCustomControl},
    };
    for (const auto& [progId, type] : cases) EXPECT_EQ(kxvb::controlTypeOf(QString::fromLatin1(progId)), type) << progId;
}

// A form with one control of each intrinsic type and a custom control:
// every row reads on the types it lists and raises -32749 on the others.
TEST_F(Controls, EveryPropertyReadsOnItsTypesAndIsUndefinedOnTheOthers)
{
    auto controls = controlsOf(u"frmAll"_s);
    std::set<int> seen;
    for (int32_t i = 0; i < count(controls); ++i) {
        const auto control = item(controls, com::Variant::i4(i));
        const auto* wrapped = dynamic_cast<kxvb::Control*>(control.get());
        ASSERT_NE(wrapped, nullptr);
        const kxvb::ControlType type = wrapped->type();
        seen.insert(type);
        for (const kxvb::ControlRow& r : kxvb::controlRows()) {
            SCOPED_TRACE(nameOf(control).toStdString() + "." + r.name);
            com::Variant v;
            const com::Error e = errorOf([&] { v = com::getProperty(control.get(), QString::fromLatin1(r.name)); });
            if (r.readable(type)) {
                EXPECT_EQ(e.number(), 0) << qPrintable(e.description());
                if (r.kind != ValueKind::Object) {
                    EXPECT_EQ(v.vt(), kxvb::variantType(r.kind));
                } else {
                    EXPECT_TRUE(v.isObject());
                }
            } else {
                EXPECT_EQ(numberOf(e), -32749);
            }
        }
    }
    // Every intrinsic type and a custom control are on the form.
    EXPECT_EQ(seen.size(), size_t(kxvb::kControlTypeCount));
}

TEST_F(Controls, EveryLetReachesTheControl)
{
    auto controls = controlsOf(u"frmAll"_s);
    for (int32_t i = 0; i < count(controls); ++i) {
        const auto control = item(controls, com::Variant::i4(i));
        const kxvb::ControlType type = dynamic_cast<kxvb::Control*>(control.get())->type();
        for (const kxvb::ControlRow& r : kxvb::controlRows()) {
            if (!r.readable(type) || r.getOnly() || r.special == ControlSpecial::List) continue;
            const QString member = QString::fromLatin1(r.name);
            SCOPED_TRACE(nameOf(control).toStdString() + "." + r.name);
            com::Variant value;
            switch (r.kind) {
            case ValueKind::Boolean: value = com::Variant(!com::vb::CBool(com::getProperty(control.get(), member))); break;
            case ValueKind::String: value = com::Variant(member == u"FontName"_s ? u"Arial"_s : member == u"PasswordChar"_s ? u"*"_s : u"neu"_s); break;
            case ValueKind::Single: value = com::Variant(member == u"FontSize"_s ? 12.0f : 100.0f); break;
            case ValueKind::Integer:
                value = com::Variant::i2(member != u"Value"_s ? 3 : type == kxvb::vbCheckBox ? 1 : type == kxvb::vbOptionButton ? -1 : 3);
                break;
            default: value = com::Variant::i4(member.contains(u"Color"_s) ? 0xFF : 1); break;
            }
            com::putProperty(control.get(), member, value);
            EXPECT_TRUE(com::getProperty(control.get(), member) == value.converted(kxvb::variantType(r.kind)));
        }
    }
}

TEST_F(Controls, ATimerReadsFewPropertiesButEveryWriteGoesToTheControl)
{
    auto controls = controlsOf(u"frmAll"_s);
    const auto timer = item(controls, com::Variant(u"Timer1"_s));
    EXPECT_EQ(com::vb::CLng(com::getProperty(timer.get(), u"Interval"_s)), 500);
    EXPECT_NO_THROW(com::getProperty(timer.get(), u"Enabled"_s));
    EXPECT_NO_THROW(com::getProperty(timer.get(), u"Tag"_s));
    EXPECT_EQ(numberOf(errorOf([&] { com::getProperty(timer.get(), u"Left"_s); })), -32749);
    com::putProperty(timer.get(), u"Left"_s, com::Variant(720.0f));
    EXPECT_EQ(com::vb::CSng(ideValue(u"frmAll"_s, u"Timer1"_s, u"Left"_s)), 720.0f);
}

TEST_F(Controls, SpecialReadsOfTheRule)
{
    auto controls = controlsOf(u"frmAll"_s);
    // True reads as the Integer -1.
    const com::Variant option = com::getProperty(item(controls, com::Variant(u"Option1"_s)).get(), u"Value"_s);
    EXPECT_EQ(option.vt(), com::VT_I2);
    EXPECT_EQ(option.i2Val(), -1);
    EXPECT_EQ(numberOf(errorOf([&] { com::getProperty(item(controls, com::Variant(u"Text1"_s)).get(), u"BorderColor"_s); })),
              -32749);
    EXPECT_EQ(com::vb::CLng(com::getProperty(item(controls, com::Variant(u"Shape1"_s)).get(), u"BorderColor"_s)), 0xFF);
    const auto gauge = item(controls, com::Variant(u"ProgressBar1"_s));
    EXPECT_EQ(com::vb::CStr(com::getProperty(gauge.get(), u"Tag"_s)), u"gauge"_s);
    EXPECT_EQ(numberOf(errorOf([&] { com::getProperty(gauge.get(), u"Caption"_s); })), -32749);
    EXPECT_TRUE(com::getProperty(gauge.get(), u"Object"_s).isObject());
    const auto label = item(controls, com::Variant(u"Label1"_s));
    const com::Error format = errorOf([&] {
        const com::Variant v = com::getProperty(label.get(), u"DataFormat"_s);
        EXPECT_TRUE(v.isObject());
    });
    if (vb6())
        EXPECT_EQ(format.number(), 0) << qPrintable(format.description());
    else
        EXPECT_NE(format.number(), 0);
}

TEST_F(Controls, NamesOfArrayElementsAndRenames)
{
    auto controls = controlsOf(u"frmArray"_s);
    const auto third = item(controls, com::Variant(u"Text1(2)"_s));
    EXPECT_EQ(nameOf(third), u"Text1(2)"_s);
    com::putProperty(third.get(), u"Name"_s, com::Variant(u"Text2(5)"_s));
    EXPECT_EQ(item(controls, com::Variant(u"Text2(5)"_s)).get(), third.get());
    EXPECT_EQ(item(controls, com::Variant(u"Text1(2)"_s)), nullptr);
    EXPECT_EQ(com::vb::CInt(ideValue(u"frmArray"_s, u"Text2"_s, u"Index"_s)), 5);

    const auto first = item(controls, com::Variant(u"Text1(0)"_s));
    com::putProperty(first.get(), u"Name"_s, com::Variant(u"Text3"_s));
    EXPECT_EQ(nameOf(first), u"Text3"_s);
    EXPECT_EQ(item(controls, com::Variant(u"Text3"_s)).get(), first.get());

    const auto second = item(controls, com::Variant(u"Text1(1)"_s));
    for (const char* bad : {"Text2(5", "Text2(5)x"}) {
        const com::Error e = errorOf([&] { com::putProperty(second.get(), u"Name"_s, com::Variant(QString::fromLatin1(bad))); });
        EXPECT_EQ(numberOf(e), -32767) << bad;
        EXPECT_TRUE(e.description().startsWith(u"Invalid control name syntax."_s)) << bad;
    }
    // Not a number: refused before anything changes.
    EXPECT_EQ(numberOf(errorOf([&] { com::putProperty(second.get(), u"Name"_s, com::Variant(u"Text2(x)"_s)); })), 13);
    EXPECT_EQ(nameOf(second), u"Text1(1)"_s);
    EXPECT_EQ(item(controls, com::Variant(u"Text1(1)"_s)).get(), second.get());
}

TEST_F(Controls, ListReadsAndWritesTheItemsAndRoundTripsThroughTheSideFile)
{
    {
        auto controls = controlsOf(u"frmAll"_s);
        const auto list = item(controls, com::Variant(u"List1"_s));
        EXPECT_EQ(com::vb::CStr(com::getProperty(list.get(), u"List"_s)), QString());
        com::putProperty(list.get(), u"List"_s, com::Variant(u"a\r\nb\r\nc"_s));
        EXPECT_EQ(com::vb::CStr(com::getProperty(list.get(), u"List"_s)), u"a\r\nb\r\nc"_s);

        const auto combo = item(controls, com::Variant(u"Combo1"_s));
        com::putProperty(combo.get(), u"List"_s, com::Variant(u"eins\r\nzwei"_s));
        EXPECT_EQ(com::vb::CStr(com::getProperty(combo.get(), u"List"_s)), u"eins\r\nzwei"_s);
        com::putProperty(combo.get(), u"List"_s, com::Variant(QString()));
        EXPECT_EQ(com::vb::CStr(com::getProperty(combo.get(), u"List"_s)), QString());
        // A line end at the end adds an empty last item.
        com::putProperty(combo.get(), u"List"_s, com::Variant(u"eins\r\nzwei\r\n"_s));
        EXPECT_EQ(com::vb::CStr(com::getProperty(combo.get(), u"List"_s)), u"eins\r\nzwei\r\n"_s);

        const auto text = item(controls, com::Variant(u"Text1"_s));
        EXPECT_NE(errorOf([&] { com::putProperty(text.get(), u"List"_s, com::Variant(u"a"_s)); }).number(), 0);
        m_form->SetMode(kxdrv::kxModeIdle);
    }
    EXPECT_FALSE(bytes(u"frmAll.frx"_s).isEmpty());
    load();
    auto controls = controlsOf(u"frmAll"_s);
    EXPECT_EQ(com::vb::CStr(com::getProperty(item(controls, com::Variant(u"List1"_s)).get(), u"List"_s)), u"a\r\nb\r\nc"_s);
    EXPECT_EQ(com::vb::CStr(com::getProperty(item(controls, com::Variant(u"Combo1"_s)).get(), u"List"_s)),
              u"eins\r\nzwei\r\n"_s);
}

// A list whose items keep their number changes them in place: each item
// keeps its ItemData, and writing the old list back gives the side file's
// bytes back.
TEST_F(Controls, AListWithAsManyItemsKeepsEveryItemsDataAndItsBytes)
{
    auto controls = controlsOf(u"frmAll"_s);
    const com::Variant ideList = listOfThree(controls);
    for (int32_t i = 0; i < 3; ++i) com::putProperty(ideList.dispatchVal(), u"ItemData"_s, i, (i + 1) * 10);
    m_form->SetMode(kxdrv::kxModeIdle);
    const QByteArray frx = bytes(u"frmAll.frx"_s);

    controls = controlsOf(u"frmAll"_s);
    com::putProperty(item(controls, com::Variant(u"List1"_s)).get(), u"List"_s,
                     com::Variant(u"Retail\r\nClient\r\nTrade"_s));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(com::vb::CLng(com::getProperty(ideList.dispatchVal(), u"ItemData"_s, i)), (i + 1) * 10) << i;
    m_form->SetMode(kxdrv::kxModeIdle);
    EXPECT_NE(bytes(u"frmAll.frx"_s), frx);

    controls = controlsOf(u"frmAll"_s);
    com::putProperty(item(controls, com::Variant(u"List1"_s)).get(), u"List"_s,
                     com::Variant(u"Retail\r\nCustomer\r\nTrade"_s));
    m_form->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(bytes(u"frmAll.frx"_s), frx);
}

// Another number of items in a list whose items carry ItemData is refused,
// naming the control and its List, and changes nothing: VB would give every
// item an ItemData of 0.
TEST_F(Controls, AListWhoseItemsCarryItemDataKeepsTheirNumber)
{
    auto controls = controlsOf(u"frmAll"_s);
    const com::Variant ideList = listOfThree(controls);
    com::putProperty(ideList.dispatchVal(), u"ItemData"_s, 1, 20);
    m_form->SetMode(kxdrv::kxModeIdle);
    const QByteArray frx = bytes(u"frmAll.frx"_s);
    const QByteArray frm = bytes(u"frmAll.frm"_s);

    controls = controlsOf(u"frmAll"_s);
    for (const QString& text : {u"Retail\r\nCustomer"_s, u"Retail\r\nCustomer\r\nTrade\r\nOther"_s, QString()}) {
        const com::Error e = errorOf(
            [&] { com::putProperty(item(controls, com::Variant(u"List1"_s)).get(), u"List"_s, com::Variant(text)); });
        EXPECT_EQ(e.number(), -32767) << qPrintable(text);
        EXPECT_TRUE(e.description().startsWith(u"The List of 'List1' was not changed: its 3 items would become"_s))
            << qPrintable(e.description());
    }
    EXPECT_EQ(com::vb::CLng(com::getProperty(ideList.dispatchVal(), u"ItemData"_s, 1)), 20);
    m_form->SetMode(kxdrv::kxModeIdle);
    EXPECT_EQ(bytes(u"frmAll.frx"_s), frx);
    EXPECT_EQ(bytes(u"frmAll.frm"_s), frm);
}

TEST_F(Controls, AControlTornDownRaises91ButItsTypeCheckStillAnswers)
{
    auto controls = controlsOf(u"frmAll"_s);
    const auto label = item(controls, com::Variant(u"Label1"_s));
    com::call(label.get(), u"TearDown"_s);
    EXPECT_EQ(numberOf(errorOf([&] { com::getProperty(label.get(), u"Caption"_s); })), 91);
    EXPECT_EQ(numberOf(errorOf([&] { com::getProperty(label.get(), u"Interval"_s); })), -32749);
    EXPECT_EQ(numberOf(errorOf([&] { nameOf(label); })), 91);
}

}  // namespace
