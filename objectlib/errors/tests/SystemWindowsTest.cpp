// The system resources window and the billboard.

#include <basics/WorkspaceServices.h>
#include <errors/Billboard.h>
#include <windows/systemresources/frmSystemResources.h>
#include <errors/Utility.h>

#include <Object.h>
#include <TypeLibrary.h>
#include <os/tests/TestSupport.h>
#include <ui/Metrics.h>
#include <ui/Window.h>

#include <QGuiApplication>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidgetItem>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kxlib;

namespace {

class SystemWindows : public ::testing::Test {
protected:
    // The test's own service root, discarded with the test.
    kxlib::WorkspaceServices::Scoped services;
    void SetUp() override
    {
        kxtest::app();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        zkhandler::BindComponent(Utility::ErrorModuleBinding());
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
    }
    static void shot(QWidget* w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("KX_SHOTS");
        if (!dir.isEmpty()) w->grab().save(dir + u'/' + name + u".png"_s);
    }
    kxtest::RegistryRoot registry;
};

TEST_F(SystemWindows, FiguresAreWholeKilobytesWithThousandsSeparators)
{
    EXPECT_EQ(frmSystemResources::FormatKilobytes(1572864), u"1,536K"_s);
    EXPECT_EQ(frmSystemResources::FormatKilobytes(0), u"0K"_s);
    // 64 bits: more than 4 GB shows whole.
    EXPECT_EQ(frmSystemResources::FormatKilobytes(uint64_t(16) << 30), u"16,777,216K"_s);
}

TEST_F(SystemWindows, TheRowsShowMemorySwapAndCommitAndAreRaisedOnASecondCall)
{
    constexpr uint64_t MB = 1 << 20;
    services->set<kxlib::frmSystemResources::MemorySourceSlot>([] {
        // Commit used (5 MB) below physical used (6 MB): the virtual row
        // takes the physical figure.
        return MemoryStatus{8 * MB, 2 * MB, 12 * MB, 7 * MB};
    });
    QWidget owner;
    owner.show();
    frmSystemResources* w = frmSystemResources::instance();
    w->Interact(ui::handleOf(&owner));
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), u"System Resources"_s);
    ASSERT_EQ(w->list()->ItemCount(), 3);
    EXPECT_EQ(w->list()->Item(u"PhysicalMemory"_s)->text(1), QString());  // until the first tick
    w->Timer1_Timer();
    auto row = [&](const char* key) {
        QTreeWidgetItem* item = w->list()->Item(QString::fromLatin1(key));
        return QStringList{item->text(1), item->text(2), item->text(3)};
    };
    EXPECT_EQ(row("PhysicalMemory"), (QStringList{u"6,144K"_s, u"2,048K"_s, u"8,192K"_s}));
    EXPECT_EQ(row("VirtualMemory"), (QStringList{u"6,144K"_s, u"6,144K"_s, u"12,288K"_s}));
    EXPECT_EQ(row("PagingFile"), (QStringList{u"0K"_s, u"4,096K"_s, u"4,096K"_s}));
    // The columns keep their 5 : 3 : 3 : 3 proportions.
    EXPECT_NEAR(w->list()->ColumnWidth(1) / w->list()->ColumnWidth(2), 5.0 / 3, 0.01);
    shot(w, u"window-system-resources"_s);

    QWidget other;
    other.show();
    EXPECT_NO_THROW(w->Interact(ui::handleOf(&other)));
    EXPECT_EQ(w->list()->ItemCount(), 3);
    EXPECT_EQ(w->windowHandle()->transientParent(), other.windowHandle());
    w->close();
}

TEST_F(SystemWindows, LargeFiguresAndTheHeadingsFitAFixedWindow)
{
    constexpr uint64_t KB = 1024;
    // A machine with 24 GB of memory and 72 GB of swap.
    services->set<kxlib::frmSystemResources::MemorySourceSlot>(
        [] { return MemoryStatus{24682076 * KB, 1234567 * KB, 99999999 * KB, 52345678 * KB}; });
    frmSystemResources* w = frmSystemResources::instance();
    w->Interact(0);
    ASSERT_TRUE(w->isVisible());
    w->Timer1_Timer();
    ui::ListView* list = w->list();
    const QFontMetrics cells = list->fontMetrics();
    const QFontMetrics headings = list->header()->fontMetrics();
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_LE(headings.horizontalAdvance(list->headerItem()->text(c)) + 8, list->header()->sectionSize(c))
            << list->headerItem()->text(c).toStdString();
        for (int r = 0; r < 3; ++r) {
            const QString text = list->topLevelItem(r)->text(c);
            EXPECT_FALSE(text.isEmpty());
            EXPECT_LE(cells.horizontalAdvance(text) + 6, list->columnWidth(c)) << text.toStdString();
        }
    }
    // The columns fill the list; every row shows whole, without a scroll bar.
    int total = 0;
    for (int c = 0; c < 4; ++c) total += list->columnWidth(c);
    EXPECT_LE(total, list->viewport()->width());
    EXPECT_LE(list->visualItemRect(list->topLevelItem(2)).bottom(), list->viewport()->height());
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    // A fixed border: the window cannot be sized.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(w->size(), w->minimumSize());
    shot(w, u"system-resources"_s);
    w->close();
}

// The window has no menu, and a desktop without a window manager offers no
// close box: Escape and Alt+F4, typed into the list that has the focus,
// close it; other keys leave it open.
TEST_F(SystemWindows, EscapeOrAltF4ClosesTheWindow)
{
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } keys[] = {{Qt::Key_Down, Qt::NoModifier, false}, {Qt::Key_F4, Qt::NoModifier, false},
                {Qt::Key_Escape, Qt::NoModifier, true}, {Qt::Key_F4, Qt::AltModifier, true}};
    for (const Key& k : keys) {
        SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
        QPointer<frmSystemResources> w = frmSystemResources::instance();
        w->Interact(0);
        ASSERT_TRUE(w->isVisible());
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers);
        QApplication::sendEvent(w->list(), &press);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(!w || !w->isVisible(), k.closes);
        if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SystemWindows, TheRealMemoryFiguresAreSane)
{
    const MemoryStatus m = frmSystemResources::ReadMemoryStatus();
    EXPECT_GT(m.totalPhysical, 0u);
    EXPECT_LE(m.availablePhysical, m.totalPhysical);
    EXPECT_GE(m.totalCommit, m.totalPhysical);
}

TEST_F(SystemWindows, ABillboardShowsItsInitialTextsCentredAndFollowsItsMessage)
{
    auto board = com::make<Billboard>();
    board->Hide();  // never shown: nothing visible
    EXPECT_FALSE(board->window()->isVisible());
    board->Show();
    QWidget* w = board->window();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(board->Caption(), u"Form1"_s);
    EXPECT_EQ(board->Text(), u"Label1"_s);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_NEAR(w->x(), (screen.width() - w->width()) / 2, 1);
    EXPECT_NEAR(w->y(), (screen.height() - w->height()) / 2, 1);

    board->putCaption(u"Kestrix"_s);
    board->putText(u"<img src=x> Loading the project..."_s);
    w->move(0, 0);
    board->Show();
    EXPECT_NEAR(w->x(), (screen.width() - w->width()) / 2, 1);
    auto* label = w->findChild<QLabel*>(u"lblStatus"_s);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), u"<img src=x> Loading the project..."_s);
    shot(w, u"window-billboard"_s);
    board->Hide();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(SystemWindows, TheBillboardIsCreatableByNameAndItsWindowDiesWithIt)
{
    com::ComPtr<com::IDispatch> object = createObject(u"Billboard"_s);
    ASSERT_TRUE(object);
    QPointer<QWidget> window;
    {
        auto board = com::make<Billboard>();
        window = board->window();
        ASSERT_TRUE(window);
    }
    EXPECT_TRUE(window.isNull());
}

}  // namespace
