// Every document window closes through its own File > Close, clicked with
// the mouse and chosen with the keys (Alt+F, C), as a user does: the click
// unloads the document, which lets go of its window while the menu's event
// is still being delivered. The window goes once that event is over; the
// program goes on, and the other windows keep what they hold. Run it also
// in the sanitizer build, which sees a window deleted inside its own event.

#include "DocumentWindowsFixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <tuple>

namespace {

using namespace kxtest::docwin;

enum class Route { Mouse, Keys };

void PrintTo(Route route, std::ostream* os) { *os << (route == Route::Mouse ? "mouse" : "keys"); }

class WindowCloseTest : public DocumentWindowsTest, public ::testing::WithParamInterface<std::tuple<Kind, Route>> {
protected:
    static QAction* actionOf(const QWidget* bar, const QString& caption)
    {
        for (QAction* a : bar->actions())
            if (a->text() == caption) return a;
        return nullptr;
    }

    // File > Close as the user chooses it.
    static void chooseFileClose(QMainWindow* window, Route route)
    {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QMenuBar* bar = window->menuBar();
        ASSERT_TRUE(bar);
        QAction* file = actionOf(bar, u"&File"_s);
        ASSERT_TRUE(file);
        if (route == Route::Mouse) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
        else QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu) << "File menu did not open";
        ASSERT_EQ(menu, file->menu());
        QAction* close = actionOf(menu, u"&Close"_s);
        ASSERT_TRUE(close);
        if (route == Route::Mouse) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(close).center());
        else QTest::keyClick(menu, Qt::Key_C);
    }
};

}  // namespace

TEST_P(WindowCloseTest, FileCloseUnloadsTheDocumentAndTheWindowGoesAfterItsEvent)
{
    const auto [kind, route] = GetParam();
    // Another window with unsaved work beside the one that closes.
    auto other = openDocument(Singleton::SubstitutionLists, u"Kept"_s);
    com::call(other.get(), u"Add"_s, u"Northwind"_s, u"Contoso"_s);
    QPointer<QMainWindow> otherWindow = shownWindow("frmSubstitutionList");
    ASSERT_TRUE(otherWindow);

    auto document = openDocument(kind.documents, u"Closing"_s);
    ASSERT_TRUE(document);
    QPointer<QMainWindow> window;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != otherWindow && w->isVisible() && w->objectName() == QLatin1String(kind.window))
            window = qobject_cast<QMainWindow*>(w);
    ASSERT_TRUE(window) << kind.window << " did not open";

    chooseFileClose(window, route);
    if (HasFatalFailure()) return;

    EXPECT_TRUE(window.isNull() || !window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the window stays loaded after its close";
    // The other window and its unsaved work are still there.
    ASSERT_TRUE(otherWindow);
    EXPECT_TRUE(otherWindow->isVisible());
    EXPECT_TRUE(com::vb::CBool(com::getProperty(other.get(), u"IsDirty"_s)));
    EXPECT_EQ(com::vb::CLng(com::getProperty(other.get(), u"Count"_s)), 1);
    // The closed document is still in its collection and opens again.
    com::call(document.get(), u"Interact"_s, 0);
    EXPECT_TRUE(shownWindow(kind.window));
    EXPECT_TRUE(kxtest::loggedProblems(log.get()).isEmpty()) << kxtest::loggedProblems(log.get()).join(u"\n"_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindowKind, WindowCloseTest,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::Values(Route::Mouse, Route::Keys)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).window) +
                                    (std::get<1>(info.param) == Route::Mouse ? "ByMouse" : "ByKeys");
                         });
