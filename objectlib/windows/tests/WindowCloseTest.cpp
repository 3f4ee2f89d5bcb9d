// Every document window closes through its own File > Close, clicked with
// the mouse and chosen with the keys (Alt+F, C), as a user does: the click
// unloads the document, which lets go of its window while the menu's event
// is still being delivered. The window goes once that event is over; the
// program goes on, and the other windows keep what they hold. Run it also
// in the sanitizer build, which sees a window deleted inside its own event.
// Beside it, the same windows and the modal windows of the workspace are
// looked at: no text of theirs is cut by its control.

#include <errors/tests/ErrorsFixture.h>

#include "LoggedProblems.h"
#include "WindowTestSupport.h"

#include <testsupport/LabelFit.h>

#include <documents/Lifecycle.h>
#include <documents/Singletons.h>
#include <windows/main/frmAbout.h>
#include <windows/main/frmOptions.h>
#include <windows/problemlog/frmProblemLog.h>
#include <errors/Utility.h>

#include <TestFixture.h>
#include <TestPlatform.h>
#include <controls/tests/ControlsTestSupport.h>

#include <com/LateBound.h>
#include <ui/ModalBroker.h>

#include <QApplication>
#include <QJsonArray>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using kxlib::Utility::Singleton;
namespace fx = kxtestdrv::fixture;

namespace {

com::ComPtr<com::IDispatch> objectOf(const com::Variant& v)
{
    return com::ComPtr<com::IDispatch>(v.deref().isObject() ? v.deref().dispatchVal() : nullptr);
}

enum class Route { Mouse, Keys };

struct Kind {
    const char* window;  // the window's object name
    Singleton documents;
};

void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.window; }
void PrintTo(Route route, std::ostream* os) { *os << (route == Route::Mouse ? "mouse" : "keys"); }

const Kind kKinds[] = {
    {"frmProject", Singleton::Projects},
    {"frmSearch", Singleton::Searches},
    {"frmObjectFilter", Singleton::ObjectFilters},
    {"frmPropertyFilter", Singleton::PropertyFilters},
    {"frmSubstitutionList", Singleton::SubstitutionLists},
    {"frmInterface", Singleton::Interfaces},
};

class DocumentWindowsTest : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        kxtest::app();
        ErrorsTest::SetUp();
        platform.emplace();
        ASSERT_TRUE(platform->missingComponents().isEmpty())
            << platform->missingComponents().join(u", "_s).toStdString();
        platform->workspace();
        kxlib::Utility::SetProblemLog(log);
        // Save prompts are answered No; every other question OK.
        broker.emplace([this](const ui::ModalQuestion& q) {
            asked << q.text;
            return ui::ModalAnswer{q.kind == ui::ModalKind::MessageBox ? ui::vbNo : ui::vbOK, {}, 0};
        });
        const QString fixture = platform->root() + u"/shop.json"_s;
        fx::write(fixture, QJsonObject{{u"collections"_s, QJsonArray{fx::collection(u"Forms"_s)}}});
        parameters = fx::parameters(fixture);
    }
    void TearDown() override
    {
        kxlib::Utility::GlobalUnload(kxlib::kxUnloadSaveNo);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        broker.reset();
        platform.reset();
        ErrorsTest::TearDown();
    }

    static com::ComPtr<com::IDispatch> collection(Singleton which) { return kxlib::Utility::SingletonInstance(which); }

    // A saved document of the kind, its window open.
    com::ComPtr<com::IDispatch> openDocument(Singleton which, const QString& name)
    {
        com::ComPtr<com::IDispatch> documents = collection(which);
        com::ComPtr<com::IDispatch> document;
        if (which == Singleton::Projects) {
            document = objectOf(com::call(documents.get(), u"Add"_s, platform->interfaceName(), name));
            com::putProperty(document.get(), u"Parameters"_s, parameters);
        } else {
            document = objectOf(com::call(documents.get(), u"Add"_s, name));
        }
        com::call(document.get(), u"Save"_s);
        com::call(document.get(), u"Interact"_s, 0);
        return document;
    }
    static QMainWindow* shownWindow(const char* objectName)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String(objectName))
                if (auto* main = qobject_cast<QMainWindow*>(w)) return main;
        return nullptr;
    }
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

    std::optional<kxtestdrv::TestPlatform> platform;
    std::optional<ui::ModalBroker::Scoped> broker;
    QStringList asked;
    QString parameters;
};

class WindowCloseTest : public DocumentWindowsTest, public ::testing::WithParamInterface<std::tuple<Kind, Route>> {};
class WindowTextsTest : public DocumentWindowsTest, public ::testing::WithParamInterface<Kind> {};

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

// Every document window shows its texts whole: no label, check box, option
// button, group or button caption is cut by its control, at the window's
// opening size. (Pictures: KX_SHOTS.)
TEST_P(WindowTextsTest, TheWindowsTextsFitTheirControls)
{
    const Kind kind = GetParam();
    openDocument(kind.documents, u"Shown"_s);
    QMainWindow* window = shownWindow(kind.window);
    ASSERT_TRUE(window);
    QCoreApplication::processEvents();
    kxtest::windowShot(window, QString::fromLatin1(kind.window));
    const QStringList clipped = kxtest::clippedTextsOfEveryPage(window);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u"\n"_s).toStdString();
}

// The modal windows the workspace reaches, each looked at as it is shown.
TEST_F(DocumentWindowsTest, TheModalWindowsTextsFitTheirControls)
{
    QStringList clipped;
    QStringList seen;
    broker.emplace([&](const ui::ModalQuestion& q) {
        if (q.dialog) {
            q.dialog->adjustSize();
            q.dialog->show();
            QCoreApplication::processEvents();
            seen << q.dialog->objectName();
            kxtest::windowShot(q.dialog, q.dialog->objectName());
            for (const QString& c : kxtest::clippedTextsOfEveryPage(q.dialog)) clipped << q.dialog->objectName() + u": "_s + c;
            q.dialog->hide();
        }
        return ui::ModalAnswer{q.kind == ui::ModalKind::Window ? 0 : q.defaultResult, {}, 0};
    });
    kxlib::frmOptions::instance()->Interact();
    kxlib::frmAbout::instance()->Interact(0);
    kxlib::frmProblemLog::Show();
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u"\n"_s).toStdString() << "\nseen: " << seen.join(u", "_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindowKind, WindowTextsTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.window); });
