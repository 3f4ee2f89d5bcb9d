// IsNumeric, Val and Format for texts, as tables of inputs and results.

#include <com/VbText.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(VbText, IsNumericAcceptsTheInvariantNumberForms)
{
    const struct {
        QString text;
        bool numeric;
    } rows[] = {
        {u"5"_s, true},      {u" -1.5 "_s, true}, {u"1e3"_s, true},   {u"1,5"_s, true},   {u"1,234.5"_s, true},
        {u"&HFF"_s, true},   {u"&O17"_s, true},   {u"$12"_s, true},   {u".5"_s, true},    {u"+3"_s, true},
        {u""_s, false},      {u" "_s, false},     {u"abc"_s, false},  {u"12abc"_s, false}, {u"&H"_s, false},
        {u"1.2.3"_s, false}, {u"e5"_s, false},    {u"&HFG"_s, false},
    };
    for (const auto& row : rows) EXPECT_EQ(com::text::isNumeric(row.text), row.numeric) << row.text.toStdString();
}

TEST(VbText, ValReadsUpToTheFirstCharacterThatCannotContinueTheNumber)
{
    const struct {
        QString text;
        double value;
    } rows[] = {
        {u"5"_s, 5},        {u"1,5"_s, 1},      {u" 1 2 3 "_s, 123}, {u"12abc"_s, 12},  {u"abc"_s, 0},
        {u"1e3"_s, 1000},   {u"2.5E-1x"_s, 0.25}, {u"1e"_s, 1},     {u"-4.5"_s, -4.5}, {u"&HFF"_s, 255},
        {u"&hff"_s, 255},   {u"&O17"_s, 15},    {u"&O19"_s, 1},      {u"."_s, 0},       {u"1.5.5"_s, 1.5},
    };
    for (const auto& row : rows) EXPECT_DOUBLE_EQ(com::text::val(row.text), row.value) << row.text.toStdString();
}

TEST(VbText, FormatAppliesNumericAndTextFormats)
{
    const struct {
        QString text;
        QString format;
        QString result;
    } rows[] = {
        {u"1"_s, u"000"_s, u"001"_s},
        {u"1234"_s, u"000"_s, u"1234"_s},
        {u"0029"_s, u"#"_s, u"29"_s},
        {u"0"_s, u"#"_s, u""_s},
        {u"96"_s, u"00"_s, u"96"_s},
        {u"1234.567"_s, u"#,##0.00"_s, u"1,234.57"_s},
        {u"5"_s, u"0.##"_s, u"5."_s},
        {u"-5"_s, u"0.0"_s, u"-5.0"_s},
        {u"-5"_s, u"0;(0)"_s, u"(5)"_s},
        {u"0"_s, u"0;(0);\"zero\""_s, u"zero"_s},
        {u"0.25"_s, u"0%"_s, u"25%"_s},
        {u"7"_s, u"\"No. \"0"_s, u"No. 7"_s},
        {u"1234.5"_s, u"Standard"_s, u"1,234.50"_s},
        {u"2"_s, u"Fixed"_s, u"2.00"_s},
        {u"0"_s, u"Yes/No"_s, u"No"_s},
        {u"Customer"_s, u">"_s, u"CUSTOMER"_s},
        {u"Customer"_s, u"<"_s, u"customer"_s},
        {u"abc"_s, u"@@@@@"_s, u"  abc"_s},
        {u"abc"_s, u"&&&&&"_s, u"abc"_s},
        {u"12"_s, u">@-@"_s, u"1-2"_s},
        {u"x"_s, u""_s, u"x"_s},
    };
    for (const auto& row : rows) {
        QString out = u"unset"_s;
        EXPECT_TRUE(com::text::format(row.text, row.format, out)) << row.format.toStdString();
        EXPECT_EQ(out, row.result) << row.text.toStdString() << " with " << row.format.toStdString();
    }
}

// The texts a group reference of the matcher formats: dates as their text
// shows them, numbers as that day, date formats named and built.
TEST(VbText, FormatAppliesDateFormatsToDateTextsAndNumbers)
{
    const struct {
        QString text;
        QString format;
        bool applies;
        QString result;
    } rows[] = {
        {u"1/2/2000"_s, u"dd.mm.yyyy"_s, true, u"02.01.2000"_s},
        {u"2000-01-02"_s, u"d mmm yyyy"_s, true, u"2 Jan 2000"_s},
        {u"January 2, 2000"_s, u"yyyymmdd"_s, true, u"20000102"_s},
        {u"1/2/2000 3:04:05 PM"_s, u"hh:nn"_s, true, u"15:04"_s},
        {u"15:30"_s, u"h:mm AM/PM"_s, true, u"3:30 PM"_s},
        {u" 36527 "_s, u"Long Date"_s, true, u"Sunday, January 2, 2000"_s},
        {u"36527.5"_s, u"Short Time"_s, true, u"12:00"_s},
        {u"2000-01-02"_s, u"Medium Date"_s, true, u"02-Jan-00"_s},
        {u"Customer"_s, u"dd"_s, false, u"unset"_s},
        {u"1/2/2000"_s, u"0.0"_s, false, u"unset"_s},  // a date text is no number
        {u"99999999"_s, u"dd"_s, false, u"unset"_s},   // beyond 31 Dec 9999
        {u"12"_s, u"\"dd\""_s, false, u"unset"_s},      // a literal only: no date format
    };
    for (const auto& row : rows) {
        QString out = u"unset"_s;
        EXPECT_EQ(com::text::format(row.text, row.format, out), row.applies)
            << row.text.toStdString() << " with " << row.format.toStdString();
        EXPECT_EQ(out, row.result) << row.text.toStdString() << " with " << row.format.toStdString();
    }
}

TEST(VbText, DateFormatsAreToldApartFromNumericAndTextFormats)
{
    const struct {
        QString format;
        bool date;
    } rows[] = {
        {u"dd"_s, true},          {u"hh:nn"_s, true},       {u"Long Date"_s, true}, {u"short time"_s, true},
        {u"AM/PM"_s, true},       {u"ttttt"_s, true},       {u"c"_s, true},         {u"\"at\" h"_s, true},
        {u"0.00"_s, false},       {u"#,##0 mm"_s, false},   {u"@@"_s, false},       {u"Yes/No"_s, false},
        {u"Scientific"_s, false}, {u"Currency"_s, false},   {u"\"dd\""_s, false},   {u"\\d"_s, false},
        {u""_s, false},           {u"tt"_s, false},
    };
    for (const auto& row : rows) EXPECT_EQ(com::text::isDateFormat(row.format), row.date) << row.format.toStdString();
}

TEST(VbText, ANumericFormatDoesNotApplyToAText)
{
    QString out = u"unset"_s;
    EXPECT_FALSE(com::text::format(u"Customer"_s, u"000"_s, out));
    EXPECT_EQ(out, u"unset"_s);
}

}  // namespace
