// The rows a data source describes itself with, their lists of offered
// values and the two conversions between values and texts.

#include <testsupport/Raised.h>
#include "ControlsTestSupport.h"

#include <sheet/SheetProperties.h>
#include <sheet/SheetProperty.h>

#include <com/VariantEquality.h>
#include <com/VbErrors.h>

using namespace kxlib;

namespace {

class SheetPropertiesTest : public kxtest::ControlTest {
protected:
    com::ComPtr<_SheetProperty> yesNoRow()
    {
        auto row = rows->Add(QStringLiteral("Flag"));
        row->ListItems()->Add(QStringLiteral("No"), com::Variant(false));
        row->ListItems()->Add(QStringLiteral("Yes"), com::Variant(true));
        return row;
    }
    com::ComPtr<_SheetProperty> numberRow()
    {
        auto row = rows->Add(QStringLiteral("Kind"));
        const char* names[] = {"Zero", "One", "Two", "Three", "Four"};
        for (int i = 0; i < 5; ++i) row->ListItems()->Add(QString::fromUtf8(names[i]), com::Variant(i));
        return row;
    }
    static com::HRESULT errorOf(const std::function<void()>& f) { return kxtest::errorOf(f); }
    com::ComPtr<_SheetProperties> rows{make<SheetProperties>().get()};
};

TEST_F(SheetPropertiesTest, KeysAreCaseBlindUniqueAndOrdered)
{
    auto first = rows->Add(QStringLiteral("Name"));
    EXPECT_EQ(first->Caption(), QStringLiteral("Name"));
    EXPECT_EQ(errorOf([&] { rows->Add(QStringLiteral("NAME")); }), com::vbErrorHResult(457));
    ASSERT_EQ(rows->Count(), 1);
    EXPECT_EQ(rows->Find(QStringLiteral("nAmE")).get(), first.get());
    rows->Add(QStringLiteral("Second"));
    EXPECT_EQ(rows->Item(0).get(), first.get());
    EXPECT_EQ(errorOf([&] { rows->Item(rows->Count()); }), com::vbErrorHResult(9));
    EXPECT_EQ(errorOf([&] { rows->Item(-1); }), com::vbErrorHResult(9));
    EXPECT_FALSE(rows->Find(QStringLiteral("Absent")));
    EXPECT_EQ(errorOf([&] { rows->Remove(QStringLiteral("Absent")); }), com::vbErrorHResult(5));
    rows->Remove(QStringLiteral("NAME"));
    EXPECT_EQ(rows->Item(0)->Name(), QStringLiteral("Second"));
}

TEST_F(SheetPropertiesTest, RowsHandedOutSurviveClear)
{
    auto row = rows->Add(QStringLiteral("Notes"));
    row->putDescription(QStringLiteral("Free text"));
    row->putLocked(true);
    rows->Clear();
    EXPECT_EQ(rows->Count(), 0);
    EXPECT_EQ(row->Name(), QStringLiteral("Notes"));
    EXPECT_EQ(row->Description(), QStringLiteral("Free text"));
    EXPECT_TRUE(row->Locked());
    rows->Add(QStringLiteral("Notes"));  // the key is free again
}

TEST_F(SheetPropertiesTest, YesNoRowConversions)
{
    auto row = yesNoRow();
    struct Case {
        com::Variant value;
        const char* text;
    } cases[] = {
        {com::Variant(true), "Yes"},
        {com::Variant(int32_t(-1)), "Yes"},
        {com::Variant(short(-1)), "Yes"},
        {com::Variant(false), "No"},
        {com::Variant(), "No"},
        {com::Variant(0.0), "No"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(row->VariantToString(c.value), QString::fromUtf8(c.text)) << c.value.debugString().toStdString();
    EXPECT_EQ(row->StringToVariant(QStringLiteral("YES")), com::Variant(true));
    EXPECT_EQ(row->StringToVariant(QStringLiteral("Maybe")), com::Variant(QStringLiteral("Maybe")));
    EXPECT_EQ(row->StringToVariant(QStringLiteral("Ye")), com::Variant(QStringLiteral("Ye")));  // whole text only
}

TEST_F(SheetPropertiesTest, NumberedItemsMatchByValueAndTextAsText)
{
    auto row = numberRow();
    EXPECT_EQ(row->VariantToString(com::Variant(QStringLiteral("0"))), QStringLiteral("Zero"));
    EXPECT_EQ(row->VariantToString(com::Variant(short(2))), QStringLiteral("Two"));
    EXPECT_EQ(row->VariantToString(com::Variant(3.0)), QStringLiteral("Three"));
    EXPECT_EQ(row->VariantToString(com::Variant::currency(4 * 10000)), QStringLiteral("Four"));
    EXPECT_EQ(row->VariantToString(com::Variant(7)), QStringLiteral("7"));
    EXPECT_EQ(row->VariantToString(com::Variant(QStringLiteral("seven"))), QStringLiteral("seven"));
}

TEST_F(SheetPropertiesTest, RowWithoutItems)
{
    auto row = rows->Add(QStringLiteral("Plain"));
    EXPECT_EQ(row->VariantToString(com::Variant(QStringLiteral("as is"))), QStringLiteral("as is"));
    EXPECT_EQ(row->StringToVariant(QStringLiteral("12")), com::Variant(QStringLiteral("12")));
    ASSERT_TRUE(row->ListItems());
    EXPECT_EQ(row->ListItems()->Count(), 0);
    EXPECT_EQ(row->VariantToString(com::Variant(true)), QStringLiteral("True"));
    EXPECT_EQ(row->VariantToString(com::Variant(2.5)), QStringLiteral("2.5"));
    EXPECT_EQ(row->VariantToString(com::Variant()), QString());
}

TEST_F(SheetPropertiesTest, NullNeedsAnItemThatCarriesNull)
{
    auto row = numberRow();
    EXPECT_EQ(errorOf([&] { row->VariantToString(com::Variant::null()); }), com::vbErrorHResult(94));
    row->ListItems()->Add(QStringLiteral("(none)"), com::Variant::null());
    EXPECT_EQ(row->VariantToString(com::Variant::null()), QStringLiteral("(none)"));
    EXPECT_EQ(row->VariantToString(com::Variant()), QStringLiteral("Zero"));  // Empty = 0, never Null
}

TEST_F(SheetPropertiesTest, ListItemsStoreACopyOfAReferencedValue)
{
    com::Variant target(5);
    auto items = rows->Add(QStringLiteral("R"))->ListItems();
    auto item = items->Add(QStringLiteral("Five"), com::Variant::byRef(&target));
    target = com::Variant(6);
    EXPECT_EQ(item->Value(), com::Variant(5));
    item->putValue(com::Variant::byRef(&target));
    target = com::Variant(7);
    EXPECT_EQ(item->Value(), com::Variant(6));
    EXPECT_EQ(errorOf([&] { items->Add(QStringLiteral("FIVE"), com::Variant(1)); }), com::vbErrorHResult(457));
    EXPECT_EQ(items->Count(), 1);
    EXPECT_FALSE(items->Find(QStringLiteral("six")));
    EXPECT_EQ(errorOf([&] { items->Remove(QStringLiteral("six")); }), com::vbErrorHResult(5));
}

TEST(VariantValueEquals, Table)
{
    struct Case {
        com::Variant a, b;
        bool equal;
    } cases[] = {
        {com::Variant(2), com::Variant(short(2)), true},
        {com::Variant(true), com::Variant(-1), true},
        {com::Variant(), com::Variant(0), true},
        {com::Variant(), com::Variant(QString()), true},
        {com::Variant(), com::Variant(QStringLiteral("x")), false},
        {com::Variant(1), com::Variant(QStringLiteral("1")), false},
        {com::Variant(QStringLiteral("a")), com::Variant(QStringLiteral("A")), false},
        {com::Variant::date(45000.0), com::Variant(45000), true},
        {com::Variant::null(), com::Variant::null(), false},
        {com::Variant::null(), com::Variant(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(com::variantValueEquals(c.a, c.b), c.equal) << c.a.debugString().toStdString() << " / "
                                                              << c.b.debugString().toStdString();
        EXPECT_EQ(com::variantValueEquals(c.b, c.a), c.equal);
    }
}

}  // namespace
