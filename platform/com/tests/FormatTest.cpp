// Format of a Variant: tables of values, formats and the texts they give.

#include <com/Format.h>
#include <com/Error.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// 17 Dec 2026 is day 46373 after 30 Dec 1899.
constexpr double kDec17 = 46373.0;

TEST(Format, NumbersTakeNumericFormatsRoundingHalvesAwayFromZero)
{
    const struct {
        com::Variant value;
        QString format;
        QString result;
    } rows[] = {
        {0.5, u"0"_s, u"1"_s},
        {1.5, u"0"_s, u"2"_s},
        {2.5, u"0"_s, u"3"_s},
        {-2.5, u"0"_s, u"-3"_s},
        {2.4999, u"0"_s, u"2"_s},
        {-0.4, u"0"_s, u"0"_s},  // rounds to nothing: no sign
        {5, u"00"_s, u"05"_s},
        {9.5, u"00"_s, u"10"_s},
        {123, u"00"_s, u"123"_s},
        {99.5, u"00"_s, u"100"_s},
        {2.675, u"0.00"_s, u"2.68"_s},  // 2.67499... in binary: rounded as shown
        {1.005, u"0.00"_s, u"1.01"_s},
        {1.5, u"0.000000"_s, u"1.500000"_s},
        {0.0000005, u"0.000000"_s, u"0.000001"_s},
        {0.00000049, u"0.000000"_s, u"0.000000"_s},
        {12345.6789, u"0.000000"_s, u"12345.678900"_s},
        {1234567, u"#,0"_s, u"1,234,567"_s},
        {-1234.5, u"#,0"_s, u"-1,235"_s},
        {0, u"#,0"_s, u"0"_s},
        {999.5, u"#,0"_s, u"1,000"_s},
        {1e20, u"#,0"_s, u"100,000,000,000,000,000,000"_s},
        {1.5, u"General Number"_s, u"1.5"_s},
        {1.0 / 3, u"General Number"_s, u"0.333333333333333"_s},
        {com::Variant::currency(15000), u"0.00"_s, u"1.50"_s},
        {short(7), u"000"_s, u"007"_s},
        {true, u"0"_s, u"-1"_s},
        {false, u"Yes/No"_s, u"No"_s},
        {u"42"_s, u"0.0"_s, u"42.0"_s},
    };
    for (const auto& row : rows)
        EXPECT_EQ(com::format(row.value, row.format), row.result)
            << row.value.debugString().toStdString() << " with " << row.format.toStdString();
}

TEST(Format, WithoutAFormatAValueShowsItsOwnText)
{
    const struct {
        com::Variant value;
        QString result;
    } rows[] = {
        {1.5, u"1.5"_s},
        {-7, u"-7"_s},
        {true, u"True"_s},
        {u"text"_s, u"text"_s},
        {com::Variant::date(kDec17 + 0.5), u"12/17/2026 12:00:00 PM"_s},
        {com::Variant::null(), u""_s},
        {com::Variant(), u""_s},
    };
    for (const auto& row : rows) EXPECT_EQ(com::format(row.value), row.result) << row.value.debugString().toStdString();
    EXPECT_EQ(com::format(com::Variant::null(), u"0"_s), u""_s);
}

TEST(Format, DateFormatsTakeDatesNumbersAndDateTexts)
{
    const struct {
        com::Variant value;
        QString format;
        QString result;
    } rows[] = {
        {com::Variant::date(kDec17), u"Long Date"_s, u"Thursday, December 17, 2026"_s},
        {com::Variant::date(kDec17 + 0.75), u"long date"_s, u"Thursday, December 17, 2026"_s},
        {com::Variant::date(0), u"Long Date"_s, u"Saturday, December 30, 1899"_s},
        {com::Variant::date(-1), u"Long Date"_s, u"Friday, December 29, 1899"_s},
        {com::Variant::date(36526), u"Long Date"_s, u"Saturday, January 1, 2000"_s},
        {com::Variant::date(kDec17 + 0.25), u"General Date"_s, u"12/17/2026 6:00:00 AM"_s},
        {com::Variant::date(kDec17), u"General Date"_s, u"12/17/2026"_s},
        {36526.0, u"Long Date"_s, u"Saturday, January 1, 2000"_s},
        {u"36526"_s, u"General Date"_s, u"1/1/2000"_s},
        {u"1/2/2000 3:04:05 PM"_s, u"General Date"_s, u"1/2/2000 3:04:05 PM"_s},
        {u"2000-01-02"_s, u"Long Date"_s, u"Sunday, January 2, 2000"_s},
        {u"not a date"_s, u"Long Date"_s, u"not a date"_s},
        {com::Variant::date(kDec17 + 0.5), u"0.0"_s, u"46373.5"_s},
    };
    for (const auto& row : rows)
        EXPECT_EQ(com::format(row.value, row.format), row.result)
            << row.value.debugString().toStdString() << " with " << row.format.toStdString();
}

TEST(Format, DatePlaceholdersAndTheNamedDateAndTimeFormats)
{
    // Sunday, 2 Jan 2000, 3:04:05 PM; 1 Jan 2000 was a Saturday.
    const double afternoon = 36527.0 + (15 * 3600 + 4 * 60 + 5) / 86400.0;
    const com::Variant d = com::Variant::date(afternoon);
    const com::Variant midnight = com::Variant::date(36527.0);
    const struct {
        com::Variant value;
        QString format;
        QString result;
    } rows[] = {
        {d, u"d"_s, u"2"_s},
        {d, u"dd"_s, u"02"_s},
        {d, u"ddd"_s, u"Sun"_s},
        {d, u"dddd"_s, u"Sunday"_s},
        {d, u"ddddd"_s, u"1/2/2000"_s},
        {d, u"dddddd"_s, u"Sunday, January 2, 2000"_s},
        {d, u"w ww"_s, u"1 2"_s},
        {d, u"m mm mmm mmmm"_s, u"1 01 Jan January"_s},
        {d, u"q"_s, u"1"_s},
        {d, u"y yy yyyy"_s, u"2 00 2000"_s},
        {d, u"dd.mm.yyyy"_s, u"02.01.2000"_s},
        {d, u"yyyy-mm-dd"_s, u"2000-01-02"_s},
        {d, u"hh:nn"_s, u"15:04"_s},
        {d, u"h:n:s"_s, u"15:4:5"_s},
        {d, u"hh:mm:ss"_s, u"15:04:05"_s},  // m after h is the minute
        {d, u"hh:nn AM/PM"_s, u"03:04 PM"_s},
        {d, u"h:nn am/pm"_s, u"3:04 pm"_s},
        {d, u"h A/P"_s, u"3 P"_s},
        {d, u"h a/p"_s, u"3 p"_s},
        {d, u"hh AMPM"_s, u"03 PM"_s},
        {midnight, u"h:nn AM/PM"_s, u"12:00 AM"_s},
        {d, u"\"Day\" d \\d"_s, u"Day 2 d"_s},
        {d, u"c"_s, u"1/2/2000 3:04:05 PM"_s},
        {d, u"ttttt"_s, u"3:04:05 PM"_s},
        {d, u"General Date"_s, u"1/2/2000 3:04:05 PM"_s},
        {d, u"Long Date"_s, u"Sunday, January 2, 2000"_s},
        {d, u"Medium Date"_s, u"02-Jan-00"_s},
        {d, u"Short Date"_s, u"1/2/2000"_s},
        {d, u"Long Time"_s, u"3:04:05 PM"_s},
        {d, u"Medium Time"_s, u"03:04 PM"_s},
        {d, u"Short Time"_s, u"15:04"_s},
        {com::Variant::date(-1.25), u"dd/mm/yyyy hh:nn"_s, u"29/12/1899 06:00"_s},
        // Numbers and texts are taken as dates.
        {36527, u"dd/mm/yyyy"_s, u"02/01/2000"_s},
        {u"1/2/2000"_s, u"mmmm d, yyyy"_s, u"January 2, 2000"_s},
        {u"not a date"_s, u"dd"_s, u"not a date"_s},
        // Numeric formats stay numeric.
        {36527, u"0"_s, u"36527"_s},
    };
    for (const auto& row : rows)
        EXPECT_EQ(com::format(row.value, row.format), row.result)
            << row.value.debugString().toStdString() << " with " << row.format.toStdString();
}

TEST(Format, TextsTakeTextFormatsAndKeepThemselvesUnderNumericOnes)
{
    EXPECT_EQ(com::format(u"Customer"_s, u">"_s), u"CUSTOMER"_s);
    EXPECT_EQ(com::format(u"abc"_s, u"@@@@@"_s), u"  abc"_s);
    EXPECT_EQ(com::format(u"Customer"_s, u"000"_s), u"Customer"_s);
    EXPECT_EQ(com::format(12, u">@-@"_s), u"1-2"_s);
}

TEST(Format, AValueWithoutTextOrADateOutOfRangeRaises)
{
    try {
        com::format(com::Variant::date(3e6), u"Long Date"_s);
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::DISP_E_OVERFLOW);
    }
    try {
        com::format(com::Variant::error(5));
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::DISP_E_TYPEMISMATCH);
    }
}

}  // namespace
