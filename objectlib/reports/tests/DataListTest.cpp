// DataList: the (name, value) pairs of the reports' property sections, and
// the value patterns every report shares.

#include <reports/DataList.h>

#include <testsupport/Raised.h>
#include <testsupport/ReportRows.h>
#include <testsupport/ScopedLocale.h>

#include <basics/ValueText.h>

#include <com/VbErrors.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reads the list back through Count and GetItem, so the tests compare what a report would receive.
std::vector<QStringList> pairsOf(const kxlib::DataList& list)
{
    std::vector<QStringList> pairs;
    // One buffer serves all pairs, so the cells of each are taken out before the next GetItem
    // overwrites them.
    com::Variant buffer = kxtest::reportRowBuffer();
    for (int32_t i = 0; i < list.Count(); ++i) {
        list.GetItem(i, buffer);
        pairs.push_back(kxtest::reportRowCells(buffer, 2));
    }
    return pairs;
}

TEST(DataListTest, ANewListIsEmptyAndHasNoFirstPair)
{
    kxlib::DataList list;
    EXPECT_EQ(list.Count(), 0);
    com::Variant buffer = kxtest::reportRowBuffer();
    // Index 0 is already out of range when the count is 0, and raises error 9.
    EXPECT_EQ(kxtest::errorOf([&] { list.GetItem(0, buffer); }), com::vbErrorHResult(9));
}

TEST(DataListTest, PairsKeepTheirOrderAndRepeatedNames)
{
    kxlib::DataList list;
    list.Add(u"Name"_s, u"First"_s);
    list.Add(u"Name"_s, u"Second"_s);
    list.Add(u"Notes"_s, u"Line 1\r\nLine 2"_s);
    // The second "Name" neither replaces the first nor merges with it, and a line break stays
    // inside its one value.
    EXPECT_EQ(pairsOf(list), (std::vector<QStringList>{{u"Name"_s, u"First"_s},
                                                       {u"Name"_s, u"Second"_s},
                                                       {u"Notes"_s, u"Line 1\r\nLine 2"_s}}));
    // The nearest indexes outside the valid range 0 to 2.
    for (int32_t bad : {-1, 3}) {
        com::Variant buffer = kxtest::reportRowBuffer();
        EXPECT_EQ(kxtest::errorOf([&] { list.GetItem(bad, buffer); }), com::vbErrorHResult(9)) << bad;
    }
}

TEST(DataListTest, GetItemWritesTheFirstTwoCellsOnly)
{
    kxlib::DataList list;
    list.Add(u"Size"_s, u"1 bytes"_s);
    com::Variant buffer = kxtest::reportRowBuffer();
    // Fills the third cell beforehand; finding the text unchanged afterwards shows that GetItem
    // leaves it alone.
    buffer.arrayVal()->at({2}) = com::Variant(u"left over"_s);
    list.GetItem(0, buffer);
    EXPECT_EQ(kxtest::reportRowCells(buffer, 3), (QStringList{u"Size"_s, u"1 bytes"_s, u"left over"_s}));
    // A buffer without element 1 is refused.
    com::Variant narrow = com::Variant::array(com::SafeArray::vector(com::VT_BSTR, 0, 1));
    EXPECT_EQ(kxtest::errorOf([&] { list.GetItem(0, narrow); }), com::vbErrorHResult(9));
    // A value that is no array at all raises the same error as an array that is too short.
    com::Variant none(u"text"_s);
    EXPECT_EQ(kxtest::errorOf([&] { list.GetItem(0, none); }), com::vbErrorHResult(9));
}

TEST(DataListTest, TheSharedPatternsFollowTheUsersLocale)
{
    struct Case {
        QLocale locale;
        QString size;
    };
    const Case cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), u"1,234 bytes"_s},
                          {QLocale(QLocale::German, QLocale::Germany), u"1.234 bytes"_s}};
    for (const Case& c : cases) {
        // The locale holds for one pass of the loop, so adding, reading back and the expected date
        // all use the same one.
        const kxtest::ScopedLocale locale(c.locale);
        kxlib::DataList list;
        list.AddBytes(u"Size"_s, 1234);
        // The fraction .25 is six in the morning, so the value has both a date and a time part.
        list.AddDate(u"Created"_s, com::Date(46000.25));
        list.AddYesNo(u"Updatable"_s, true);
        list.AddYesNo(u"Secured"_s, false);
        // Unlike the byte count, a plain number gets no group separators, so the expected text is
        // the same in both locales.
        list.AddNumber(u"Checksum"_s, -1234567);
        EXPECT_EQ(pairsOf(list), (std::vector<QStringList>{{u"Size"_s, c.size},
                                                           {u"Created"_s, kxlib::Utility::FormatGeneralDate(46000.25)},
                                                           {u"Updatable"_s, u"Yes"_s},
                                                           {u"Secured"_s, u"No"_s},
                                                           {u"Checksum"_s, u"-1234567"_s}}));
    }
}

}  // namespace
