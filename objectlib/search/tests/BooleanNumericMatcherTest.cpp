// The Boolean and numeric matchers: which find texts select which values,
// which pair wins, what the new value becomes, and that unusable texts are
// no hit rather than an error. A small property stand-in converts texts
// the way a property definition of a given data type does.

#include "MatcherFixture.h"

#include <search/BooleanMatcher.h>
#include <search/NumericMatcher.h>

#include <com/VbErrors.h>

using namespace Qt::StringLiterals;
using com::Variant;

namespace {

// A property definition's conversion of a user's text: an Integer, or an
// enumeration with the members "acNormal" = 0 and "acDialog" = 3.
struct _FakeProperty : com::IDispatch {
    KXLIB_DECLARE_IID("{0B3F7E55-6A52-4C44-9B0D-3E3A1C0FA001}")
    virtual Variant StringToVariant(QString& value, QString& errorText) = 0;
};

class FakeProperty : public com::DispatchObject<FakeProperty, _FakeProperty> {
public:
    static const com::InterfaceDescription& dispatchTable()
    {
        static const auto table = com::InterfaceTable<_FakeProperty>(u"_FakeProperty"_s)
                                      .method(u"StringToVariant"_s, 1, &_FakeProperty::StringToVariant,
                                              {"Value", "ErrorText"});
        return table;
    }
    bool enumeration = false;
    int calls = 0;

    Variant StringToVariant(QString& value, QString& errorText) override
    {
        ++calls;
        errorText.clear();
        if (enumeration) {
            if (value == u"acNormal"_s) return Variant::i2(0);
            if (value == u"acDialog"_s) return Variant::i2(3);
            errorText = u"'"_s + value + u"' is not a member of 'AcWindowMode'"_s;
            return {};
        }
        bool ok = false;
        const int v = value.toInt(&ok);
        if (!ok || v < -32768 || v > 32767) {
            errorText = u"Expecting an integer value between -32768 and 32767."_s;
            return {};
        }
        return Variant::i2(int16_t(v));
    }
};

class BooleanMatcherTest : public kxtest::ErrorsTest {
protected:
    com::ComPtr<kxlib::BooleanMatcher> matcher(bool replace, std::initializer_list<std::pair<QString, QString>> pairs)
    {
        auto m = kxlib::make<kxlib::BooleanMatcher>();
        m->Initialize(replace);
        for (const auto& [find, with] : pairs) m->AddSpecification(find, with);
        return m;
    }
};

TEST_F(BooleanMatcherTest, FindTextsNameTruthValuesInAnyCaseAndNothingElse)
{
    const struct {
        QString find;
        bool selectsTrue;
        bool selectsFalse;
    } rows[] = {
        {u"Yes"_s, true, false}, {u"TRUE"_s, true, false}, {u"true"_s, true, false},
        {u"no"_s, false, true},  {u"False"_s, false, true}, {u" yes"_s, false, false},
        {u"1"_s, false, false},  {u""_s, false, false},     {u"-1"_s, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.find.toStdString());
        auto m = matcher(false, {{row.find, u"whatever"_s}});
        Variant newValue(u"x"_s);
        EXPECT_EQ(m->Match(true, true, newValue), row.selectsTrue);
        EXPECT_TRUE(newValue.isNull());
        EXPECT_EQ(m->Match(true, false, newValue), row.selectsFalse);
        EXPECT_TRUE(newValue.isNull());
    }
}

TEST_F(BooleanMatcherTest, TheFirstAcceptedPairOfATruthValueGivesItsReplacement)
{
    auto m = matcher(true, {{u"no"_s, u"maybe"_s}, {u"yes"_s, u"no"_s}, {u"true"_s, u"yes"_s}});
    Variant newValue;
    EXPECT_TRUE(m->Match(true, true, newValue));
    ASSERT_EQ(newValue.vt(), com::VT_BOOL);
    EXPECT_FALSE(com::vb::CBool(newValue));
    // ("no", "maybe") names no replacement, so False values do not hit.
    EXPECT_FALSE(m->Match(true, false, newValue));
    EXPECT_TRUE(newValue.isNull());
    // A value that may not be replaced still hits, with no new value.
    EXPECT_TRUE(m->Match(false, true, newValue));
    EXPECT_TRUE(newValue.isNull());
}

class NumericMatcherTest : public kxtest::ErrorsTest {
protected:
    com::ComPtr<kxlib::NumericMatcher> matcher(bool replace, std::initializer_list<std::pair<QString, QString>> pairs)
    {
        auto m = kxlib::make<kxlib::NumericMatcher>();
        m->Initialize(replace);
        for (const auto& [find, with] : pairs) m->AddSpecification(find, with);
        return m;
    }
    com::ComPtr<FakeProperty> integer = kxlib::make<FakeProperty>();
};

TEST_F(NumericMatcherTest, ANumericFindTextHitsEqualValuesOfEveryType)
{
    auto five = matcher(false, {{u"5"_s, {}}});
    const Variant hits[] = {Variant::i2(5), Variant::i4(5), Variant(5.0), Variant(uint8_t(5)), Variant(5.0f),
                            Variant::currency(50000), Variant::date(5.0), Variant::integer(com::VT_I8, 5)};
    for (const Variant& v : hits) {
        Variant newValue;
        EXPECT_TRUE(five->Match(integer.get(), true, v, newValue)) << v.vt();
        EXPECT_TRUE(newValue.isNull());
    }
    Variant newValue;
    EXPECT_FALSE(five->Match(integer.get(), true, Variant(5.5), newValue));
    EXPECT_FALSE(five->Match(integer.get(), true, Variant(u"5"_s), newValue));  // a number never equals a text
    EXPECT_TRUE(matcher(false, {{u"1e3"_s, {}}})->Match(integer.get(), true, Variant::i4(1000), newValue));
    EXPECT_TRUE(matcher(false, {{u"&H10"_s, {}}})->Match(integer.get(), true, Variant::i4(16), newValue));
    // "1,5" passes the numeric test but reads as 1.
    auto comma = matcher(false, {{u"1,5"_s, {}}});
    EXPECT_TRUE(comma->Match(integer.get(), true, Variant::i4(1), newValue));
    EXPECT_FALSE(comma->Match(integer.get(), true, Variant(1.5), newValue));
    EXPECT_FALSE(comma->Match(integer.get(), true, Variant::i4(15), newValue));
    // Numeric find texts never ask the property.
    EXPECT_EQ(integer->calls, 0);
}

TEST_F(NumericMatcherTest, OtherFindTextsAreConvertedByTheProperty)
{
    auto m = matcher(true, {{u"abc"_s, u"1"_s}, {u"acDialog"_s, u"acNormal"_s}});
    Variant newValue;
    EXPECT_FALSE(m->Match(integer.get(), true, Variant::i2(3), newValue));
    EXPECT_TRUE(newValue.isNull());
    auto windowMode = kxlib::make<FakeProperty>();
    windowMode->enumeration = true;
    EXPECT_TRUE(m->Match(windowMode.get(), true, Variant::i2(3), newValue));
    EXPECT_EQ(newValue.vt(), com::VT_I2);
    EXPECT_EQ(com::vb::CLng(newValue), 0);
}

// A run matches many values of one property: its find and replace texts are
// converted once for each property, and each property keeps its own answer.
TEST_F(NumericMatcherTest, ATextIsConvertedOncePerProperty)
{
    auto m = matcher(true, {{u"acDialog"_s, u"acNormal"_s}});
    auto windowMode = kxlib::make<FakeProperty>();
    windowMode->enumeration = true;
    int hits = 0;
    for (int i = 0; i < 100; ++i) {
        Variant newValue;
        if (m->Match(windowMode.get(), true, Variant::i2(int16_t(i % 4)), newValue)) {
            ++hits;
            EXPECT_EQ(com::vb::CLng(newValue), 0);
        }
        EXPECT_FALSE(m->Match(integer.get(), true, Variant::i2(3), newValue)) << "the integer's own answer";
    }
    EXPECT_EQ(hits, 25);
    EXPECT_EQ(windowMode->calls, 2) << "the find text once, the replacement once";
    EXPECT_EQ(integer->calls, 1) << "the find text once; it never hit, so the replacement was never asked";
}

TEST_F(NumericMatcherTest, TheFirstHitWinsUnlessItsReplacementDoesNotConvert)
{
    auto m = matcher(true, {{u"7"_s, u"not a number"_s}, {u"7.0"_s, u"8"_s}, {u"7"_s, u"9"_s}});
    Variant newValue;
    EXPECT_TRUE(m->Match(integer.get(), true, Variant::i2(7), newValue));
    EXPECT_EQ(com::vb::CLng(newValue), 8);
    // Not updatable: the first pair hits and nothing is converted.
    EXPECT_TRUE(m->Match(integer.get(), false, Variant::i2(7), newValue));
    EXPECT_TRUE(newValue.isNull());
    // Every replacement fails: no hit, no new value.
    auto none = matcher(true, {{u"7"_s, u"x"_s}});
    EXPECT_FALSE(none->Match(integer.get(), true, Variant::i2(7), newValue));
    EXPECT_TRUE(newValue.isNull());
}

TEST_F(NumericMatcherTest, WithoutPairsNothingHitsAndTheNewValueStays)
{
    auto m = matcher(true, {});
    Variant newValue(u"kept"_s);
    EXPECT_FALSE(m->Match(integer.get(), true, Variant::i2(1), newValue));
    EXPECT_EQ(com::vb::CStr(newValue), u"kept"_s);
}

TEST_F(NumericMatcherTest, ANullValueRaisesInvalidUseOfNullWithTheContext)
{
    auto m = matcher(true, {{u"1"_s, u"2"_s}});
    Variant newValue(u"kept"_s);
    try {
        m->Match(integer.get(), true, Variant::null(), newValue);
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vbErrorHResult(94));
        EXPECT_TRUE(e.description().contains(u"kxlib.NumericMatcher.Match"_s)) << e.description().toStdString();
    }
}

}  // namespace
