#include "VbTestSupport.h"

#include <Utility.h>

#include <vbide/IdeState.h>

using namespace Qt::StringLiterals;
using namespace kxvb;

namespace {

class ControlName : public ::testing::Test {
protected:
    void SetUp() override
    {
        state = vbtest::loadIde(box.path(u"Controls.vbp"_s));
        vbe = vbide::makeVBE(state);
    }
    com::ComPtr<vbide::VBControl> control(const QString& name, int index)
    {
        return vbtest::control(vbe, u"frmNames"_s, name, index);
    }
    QByteArray form() const { return box.bytes(u"frmNames.frm"_s); }

    vbtest::FixtureCopy box{u"controls"_s};
    std::shared_ptr<vbide::IdeState> state;
    com::ComPtr<vbide::VBE> vbe;
};

TEST_F(ControlName, ReadsTheBareNameOrTheNameWithItsIndex)
{
    EXPECT_EQ(Utility::GetControlName(control(u"Label1"_s, -1).get()), u"Label1"_s);
    EXPECT_EQ(Utility::GetControlName(control(u"Text1"_s, 0).get()), u"Text1(0)"_s);
    EXPECT_EQ(Utility::GetControlName(control(u"Text1"_s, 1).get()), u"Text1(1)"_s);
}

TEST_F(ControlName, SetsNameAndIndexFromOneText)
{
    struct Row {
        QString from;
        int fromIndex;
        QString text;
        QString name;
        int index;
    } rows[] = {
        {u"Label1"_s, -1, u"Label1(2)"_s, u"Label1"_s, 2},
        {u"Label1"_s, -1, u"lblCaption"_s, u"lblCaption"_s, -1},
        {u"Text1"_s, 1, u"Text1"_s, u"Text1"_s, -1},
        {u"Text1"_s, 1, u"txtOther(7)"_s, u"txtOther"_s, 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        vbtest::FixtureCopy fresh(u"controls"_s);
        const auto ide = vbtest::loadIde(fresh.path(u"Controls.vbp"_s));
        const auto v = vbide::makeVBE(ide);
        const auto c = vbtest::control(v, u"frmNames"_s, r.from, r.fromIndex);
        ASSERT_TRUE(c);
        Utility::SetControlName(c.get(), r.text);
        EXPECT_TRUE(vbtest::control(v, u"frmNames"_s, r.name, r.index));
        EXPECT_EQ(Utility::GetControlName(c.get()), r.index < 0 ? r.name : r.name + u'(' + QString::number(r.index) + u')');
    }
}

// A text that is refused leaves the control as it was: name, index and the
// designer's file unchanged. Malformed texts are the driver's refusal; an
// index that is no number is VB's type mismatch, found before anything is
// set; one the IDE refuses (out of range) has the old name put back.
TEST_F(ControlName, ARefusedTextChangesNothing)
{
    struct Row {
        QString text;
        int error;
    } rows[] = {
        {u"Label1(2"_s, -32767},
        {u"Label1(2)x"_s, -32767},
        {u"Label1)(2"_s, -32767},
        {u"Other()"_s, 13},
        {u"Other(x)"_s, 13},
        {u"Other(99999999999)"_s, 6},
        {u"Other(40000)"_s, 380},
    };
    const auto label = control(u"Label1"_s, -1);
    ASSERT_TRUE(label);
    const QByteArray before = form();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        QString description;
        EXPECT_EQ(vbtest::errorOf([&] { Utility::SetControlName(label.get(), r.text); }, &description), r.error);
        EXPECT_TRUE(description.contains(u"kxvb"_s + QString::number(KXVB_BUILD) + u"0.Utility.SetControlName."_s))
            << qPrintable(description);
        EXPECT_EQ(Utility::GetControlName(label.get()), u"Label1"_s);
        EXPECT_FALSE(control(u"Other"_s, -1));
    }
    EXPECT_EQ(form(), before);
    QString description;
    vbtest::errorOf([&] { Utility::SetControlName(label.get(), u"Label1(2"_s); }, &description);
    EXPECT_TRUE(description.startsWith(u"Invalid control name syntax."_s)) << qPrintable(description);
}

}  // namespace
