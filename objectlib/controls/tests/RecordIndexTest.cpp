// The record navigator: button moves, typed numbers, visibility, layout.

#include "ControlsTestSupport.h"

#include <basics/WorkspaceServices.h>
#include <controls/CommandButton.h>
#include <controls/RecordIndex.h>

#include <ui/Drawing.h>
#include <ui/PropertyBag.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace kxlib;

namespace {

class RecordIndexTest : public kxtest::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        services->set<kxlib::RecordIndex::BeeperSlot>([this] { ++beeps; });
        window = std::make_unique<QWidget>();
        nav = new RecordIndex(window.get());
        nav->InitNew();
        nav->resize(214, 19);
        QObject::connect(nav, &RecordIndex::MoveEvent, [this](int32_t n, bool* cancel) {
            moves.push_back(n);
            *cancel = cancelMoves;
        });
        window->show();
    }
    void TearDown() override
    {
        ControlTest::TearDown();
    }
    void setUpRecords(int32_t count, int32_t current)
    {
        nav->setItemCount(count);
        nav->setEnabledFlag(count > 0);
        nav->setItemNo(current);
        moves.clear();
    }
    // Types text into the box and presses Enter; whether the key was consumed.
    bool enter(const QString& text)
    {
        nav->numberBox()->setText(text);
        bool reachedBox = false;
        auto seen = QObject::connect(nav->numberBox(), &QLineEdit::returnPressed, [&] { reachedBox = true; });
        QTest::keyClick(nav->numberBox(), Qt::Key_Return);
        QObject::disconnect(seen);
        return !reachedBox;
    }
    void click(int button) { emit nav->button(button)->Click(); }

    std::unique_ptr<QWidget> window;
    RecordIndex* nav = nullptr;
    std::vector<int32_t> moves;
    bool cancelMoves = false;
    int beeps = 0;
};

TEST_F(RecordIndexTest, ButtonsAskForClampedRecords)
{
    setUpRecords(10, 1);
    click(1);  // previous on the first record
    click(0);  // first while on the first
    nav->setItemNo(10);
    click(2);  // next on the last
    click(3);
    EXPECT_EQ(moves, (std::vector<int32_t>{1, 1, 10, 10}));
    nav->setItemNo(25);  // a host may show a number beyond the count
    EXPECT_EQ(nav->numberBox()->text(), QStringLiteral("25"));
    moves.clear();
    click(1);
    EXPECT_EQ(moves, (std::vector<int32_t>{10}));
    EXPECT_EQ(nav->ItemNo(), 10);
    EXPECT_EQ(nav->numberBox()->text(), QStringLiteral("10"));
}

TEST_F(RecordIndexTest, ACancelledButtonMoveChangesNothing)
{
    setUpRecords(10, 4);
    cancelMoves = true;
    click(2);
    EXPECT_EQ(moves, (std::vector<int32_t>{5}));
    EXPECT_EQ(nav->ItemNo(), 4);
    EXPECT_EQ(nav->numberBox()->text(), QStringLiteral("4"));
}

TEST_F(RecordIndexTest, TypedNumbers)
{
    struct Case {
        const char* typed;
        int32_t moved;
        const char* shown;
    } cases[] = {
        {"500", 297, "297"}, {"0", 1, "1"},          {"-3", 1, "1"},        {"abc", 1, "1"},
        {"12.5", 12, "12.5"}, {"13.5", 14, "13.5"}, {"007", 7, "007"},     {"5 apples", 5, "5 apples"},
        {" 4\t2", 42, " 4\t2"}, {"&H10", 16, "&H10"}, {"&O10", 8, "&O10"}, {"1e2", 100, "1e2"},
    };
    setUpRecords(297, 1);
    for (const auto& c : cases) {
        moves.clear();
        EXPECT_TRUE(enter(QString::fromUtf8(c.typed)));  // Enter is always consumed
        EXPECT_EQ(moves, (std::vector<int32_t>{c.moved})) << c.typed;
        EXPECT_EQ(nav->numberBox()->text(), QString::fromUtf8(c.shown)) << c.typed;
    }
    EXPECT_EQ(nav->ItemNo(), 1);  // the host sets it, not the typing
    EXPECT_EQ(beeps, 0);
}

TEST_F(RecordIndexTest, ANumberBeyondThirtyTwoBitsBeepsAndEmptiesTheBox)
{
    setUpRecords(297, 1);
    enter(QStringLiteral("99999999999"));
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(nav->numberBox()->text().isEmpty());
    EXPECT_TRUE(moves.empty());
}

TEST_F(RecordIndexTest, EnterWithoutRecordsAndOtherKeysDoNothing)
{
    setUpRecords(0, 0);
    enter(QStringLiteral("5"));
    setUpRecords(10, 1);
    QTest::keyClick(nav->numberBox(), Qt::Key_Up);
    QTest::keyClick(nav->numberBox(), Qt::Key_PageDown);
    EXPECT_TRUE(moves.empty());
}

TEST_F(RecordIndexTest, ACancelledEnterKeepsTheClampedText)
{
    setUpRecords(20, 3);
    cancelMoves = true;
    EXPECT_TRUE(enter(QStringLiteral("90")));
    EXPECT_EQ(nav->numberBox()->text(), QStringLiteral("20"));
    EXPECT_EQ(nav->ItemNo(), 3);
}

TEST_F(RecordIndexTest, NoCurrentRecordShowsAnEmptyBox)
{
    setUpRecords(10, 0);
    EXPECT_TRUE(nav->numberBox()->text().isEmpty());
}

TEST_F(RecordIndexTest, ACountOfZeroHidesEverythingAndBlanksTheSurface)
{
    setUpRecords(5, 1);
    setUpRecords(0, 0);
    for (QWidget* child : nav->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(child->isVisible()) << child->objectName().toStdString();
    const QImage& s = nav->surface();
    const QRgb back = s.pixel(0, 0);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) ASSERT_EQ(s.pixel(x, y), back);
    setUpRecords(1, 1);
    EXPECT_TRUE(nav->numberBox()->isVisible());
    EXPECT_EQ(nav->countLabel()->text(), QStringLiteral("of 1"));
    kxtest::shot(nav->surface(), QStringLiteral("record-navigator"));
}

TEST_F(RecordIndexTest, TheBoxWidthFollowsTheCount)
{
    const QFont f = nav->font();
    setUpRecords(9999, 1);
    EXPECT_EQ(nav->numberBox()->width(), ui::textWidth(f, QStringLiteral("99999"), nav));
    EXPECT_EQ(nav->countLabel()->width(), ui::textWidth(f, QStringLiteral("of 999999"), nav));
    setUpRecords(5, 1);
    EXPECT_EQ(nav->numberBox()->width(), ui::textWidth(f, QStringLiteral("999"), nav));
    const int nameW = nav->nameLabel()->width();
    EXPECT_EQ(nav->button(2)->x(), nameW + nav->numberBox()->width() + 51);
}

TEST_F(RecordIndexTest, ASavedInstanceLoadsWithAMillionRecords)
{
    ui::PropertyBag bag;
    bag.WriteProperty(QStringLiteral("itemname"), com::Variant(QStringLiteral("Reference")));
    RecordIndex loaded(window.get());
    loaded.Load(bag);
    EXPECT_EQ(loaded.ItemName(), QStringLiteral("Reference"));
    EXPECT_EQ(loaded.ItemCount(), 1000000);
    EXPECT_EQ(loaded.numberBox()->text(), QStringLiteral("1"));
    EXPECT_FALSE(loaded.numberBox()->isEnabled());
    EXPECT_EQ(loaded.countLabel()->text(), QStringLiteral("of 1000000"));
    EXPECT_TRUE(nav->Save().ReadProperty(QStringLiteral("ItemName"), com::Variant(QStringLiteral("none")))
                    == com::Variant(QStringLiteral("none")));  // the default is not stored
}

TEST_F(RecordIndexTest, TheButtonsAreRedrawnWhenTheNavigatorIsEnabledOrDisabled)
{
    setUpRecords(297, 12);
    // What each button shows, against what a full repaint of it draws now.
    auto shownAsDrawn = [this](const char* when) {
        for (int i = 0; i < 4; ++i) {
            CommandButton* b = nav->button(i);
            const QImage shown = b->surface().copy();
            b->Refresh();
            EXPECT_EQ(shown, b->surface()) << when << ", button " << i;
        }
    };
    const QImage enabledLook = nav->button(0)->surface().copy();
    nav->setEnabledFlag(false);
    shownAsDrawn("disabled");
    EXPECT_NE(nav->button(0)->surface(), enabledLook);  // embossed
    kxtest::shot(window->grab().toImage(), QStringLiteral("navigator-disabled"));
    nav->setEnabledFlag(true);
    shownAsDrawn("enabled again");
    EXPECT_EQ(nav->button(0)->surface(), enabledLook);
    kxtest::shot(window->grab().toImage(), QStringLiteral("navigator-enabled"));
}

}  // namespace
