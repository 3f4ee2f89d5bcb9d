// The three matchers as clients see them: registered, created by ProgID
// and called late-bound with by-reference arguments.

#include "MatcherFixture.h"

#include <com/ClassFactory.h>
#include <com/LateBound.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;
using com::Variant;

namespace {

class Registration : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        const QDir bin(QFileInfo(u"/proc/self/exe"_s).canonicalPath());
        QProcess regsvr;
        regsvr.start(bin.filePath(u"regsvr"_s), {bin.filePath(u"libkxlib40.so"_s)});
        ASSERT_TRUE(regsvr.waitForFinished(30000));
        ASSERT_EQ(regsvr.exitCode(), 0) << regsvr.readAllStandardError().toStdString();
    }
};

TEST_F(Registration, TheMatchersAreCreatableAndWorkLateBound)
{
    auto text = com::createObject(u"kxlib.StringMatcher"_s);
    ASSERT_TRUE(text);
    com::call(text.get(), u"Initialize"_s, true);
    com::call(text.get(), u"AddSpecification"_s, u"cat"_s, false, true, true, u"_"_s, u"dog"_s);
    Variant value(u"a cat"_s);
    Variant newValue;
    EXPECT_TRUE(com::vb::CBool(
        com::call(text.get(), u"Match"_s, true, Variant::byRef(&value), Variant::byRef(&newValue))));
    EXPECT_EQ(com::vb::CStr(value), u"a cat  AAA"_s);
    EXPECT_EQ(com::vb::CStr(newValue), u"a dog  AAA"_s);
    EXPECT_EQ(com::vb::CStr(com::call(text.get(), u"MakeLiteral"_s, u"a*b"_s)), uR"(a\*b)"_s);

    auto boolean = com::createObject(u"kxlib.BooleanMatcher"_s);
    ASSERT_TRUE(boolean);
    com::call(boolean.get(), u"Initialize"_s, true);
    com::call(boolean.get(), u"AddSpecification"_s, u"yes"_s, u"no"_s);
    Variant newTruth;
    EXPECT_TRUE(com::vb::CBool(com::call(boolean.get(), u"Match"_s, true, true, Variant::byRef(&newTruth))));
    EXPECT_EQ(newTruth.vt(), com::VT_BOOL);
    EXPECT_FALSE(com::vb::CBool(newTruth));

    auto numeric = com::createObject(u"kxlib.NumericMatcher"_s);
    ASSERT_TRUE(numeric);
    com::call(numeric.get(), u"Initialize"_s, false);
    com::call(numeric.get(), u"AddSpecification"_s, u"5"_s, u""_s);
    Variant newNumber;
    EXPECT_TRUE(com::vb::CBool(
        com::call(numeric.get(), u"Match"_s, Variant::nothing(), true, Variant::i2(5), Variant::byRef(&newNumber))));
    EXPECT_TRUE(newNumber.isNull());
}

}  // namespace
