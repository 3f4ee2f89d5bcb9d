#pragma once
// The substitution list's editor over the test platform: the started object
// library with its data store, every question of the window and its dialogs
// going through the modal broker to `answer` (recorded in `asked`), the
// user's guide topics opened (`topics`), openings of the problem log window
// (`problemLogs`) and reports handed to the print sequence (`printed`).
// Helpers drive the grid as the user does: presses and drags on the record
// selectors, keys sent to the grid or to its cell's text box.

#include <errors/tests/ErrorsFixture.h>
#include <windows/tests/LoggedProblems.h>

#include <windows/main/frmWorkspace.h>
#include <windows/substitution/frmSubstitutionList.h>

#include <basics/WorkspaceServices.h>
#include <documents/Singletons.h>
#include <documents/UtilitySheet.h>
#include <errors/Utility.h>
#include <substitution/SubstitutionLists.h>

#include <TestPlatform.h>
#include <controls/tests/ControlsTestSupport.h>
#include <os/tests/TestSupport.h>

#include <ui/ModalBroker.h>
#include <ui/Toolkit.h>
#include <ui/UnboundGrid.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kxtest::sublist {

using namespace Qt::StringLiterals;
using kxlib::Utility::Singleton;
using Pairs = std::vector<std::pair<QString, QString>>;

class SubstitutionWindowTest : public kxtest::ErrorsTest {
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
        root().set<kxlib::Utility::UrlOpenerSlot>([this](const QUrl& url) {
            topics << url.fileName();
            return true;
        });
        root().set<kxlib::ProblemLog::WindowSlot>([this](kxlib::IProblemLog*) { ++problemLogs; });
        root().set<kxlib::PrintDialogSlot>([this](com::IDispatch* report) { printed.push_back(report); });
        questions = std::make_unique<ui::ModalBroker::Scoped>([this](const ui::ModalQuestion& q) {
            asked.push_back(q);
            if (answer) return answer(q);
            return ui::ModalAnswer{q.kind == ui::ModalKind::Window ? 0 : q.defaultResult, {}, 0};
        });
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        answer = {};
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<kxlib::frmSubstitutionList*>(w); editor && editor->document())
                editor->document()->Unload(kxlib::kxUnloadSaveNo);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QGuiApplication::clipboard()->clear();
        questions.reset();
        kxlib::Utility::ReleaseGlobalSheet();
        platform.reset();
        ErrorsTest::TearDown();
    }

    static com::ComPtr<kxlib::_SubstitutionLists> lists()
    {
        return kxlib::Utility::SingletonAs<kxlib::_SubstitutionLists>(Singleton::SubstitutionLists);
    }
    // A new list with the pairs (not saved: IsNew).
    static com::ComPtr<kxlib::_SubstitutionList> fresh(const QString& name, const Pairs& pairs = {})
    {
        com::ComPtr<kxlib::_SubstitutionList> list = lists()->Add(name);
        for (auto [f, r] : pairs) list->Add(f, r);
        return list;
    }
    // A saved list with the pairs.
    static com::ComPtr<kxlib::_SubstitutionList> stored(const QString& name, const Pairs& pairs = {})
    {
        com::ComPtr<kxlib::_SubstitutionList> list = fresh(name, pairs);
        list->Save();
        return list;
    }
    // Pairs "a0".."a<n-1>" with "b0".."b<n-1>".
    static Pairs numbered(int n)
    {
        Pairs out;
        for (int i = 0; i < n; ++i) out.emplace_back(u"a"_s + QString::number(i), u"b"_s + QString::number(i));
        return out;
    }
    static Pairs pairs(kxlib::_SubstitutionList* list)
    {
        Pairs out;
        for (int32_t i = 0; i < list->Count(); ++i) out.emplace_back(list->FindWhat(i), list->ReplaceWith(i));
        return out;
    }
    static kxlib::frmSubstitutionList* windowOf(kxlib::_SubstitutionList* list)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<kxlib::frmSubstitutionList*>(w); editor && editor->document() == list)
                return editor;
        return nullptr;
    }
    kxlib::frmSubstitutionList* open(const com::ComPtr<kxlib::_SubstitutionList>& list)
    {
        list->Interact(0);
        kxlib::frmSubstitutionList* window = windowOf(list.get());
        if (!window) ADD_FAILURE() << "no editor window";
        return window;
    }

    // ---- the grid as the user drives it ----

    // The vertical centre of a grid row in the selectors' pixels.
    static int rowCentre(ui::UnboundGrid* grid, int row)
    {
        return grid->visualRect(grid->model()->index(row, 0)).center().y();
    }
    static void mouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, buttons, mods);
        QApplication::sendEvent(to, &e);
    }
    // Presses the selector of `from`, drags over the rows of `over` and
    // releases on the last (or on `from` when there are none).
    static void drag(ui::UnboundGrid* grid, int from, std::vector<int> over = {},
                     Qt::KeyboardModifiers mods = Qt::NoModifier, bool release = true)
    {
        QWidget* selectors = grid->verticalHeader()->viewport();
        mouse(selectors, QEvent::MouseButtonPress, {9, rowCentre(grid, from)}, Qt::LeftButton, mods);
        int last = from;
        for (int r : over) {
            mouse(selectors, QEvent::MouseMove, {9, rowCentre(grid, r)}, Qt::LeftButton, mods);
            last = r;
        }
        if (release) mouse(selectors, QEvent::MouseButtonRelease, {9, rowCentre(grid, last)}, Qt::NoButton, mods);
    }
    // A click on a cell.
    static void clickCell(ui::UnboundGrid* grid, int row, int column)
    {
        const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
        mouse(grid->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(grid->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    // A key to the focused part of the grid: its cell's text box when open.
    static void key(ui::UnboundGrid* grid, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QWidget* to = grid->cellEditor() ? static_cast<QWidget*>(grid->cellEditor()) : static_cast<QWidget*>(grid);
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QApplication::sendEvent(to, &release);
    }
    static void type(ui::UnboundGrid* grid, const QString& text)
    {
        for (QChar c : text) key(grid, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    }
    static int current(ui::UnboundGrid* grid)
    {
        const com::Variant b = grid->Bookmark();
        return b.isNull() || b.isEmpty() ? -1 : b.converted(com::VT_I4).i4Val();
    }
    static std::vector<int> selected(ui::UnboundGrid* grid) { return grid->SelBookmarks(); }
    static bool enabled(kxlib::frmSubstitutionList* w, const char* id)
    {
        return w->toolkit()->Item(QString::fromLatin1(id))->enabled();
    }
    static QString clipboard() { return QGuiApplication::clipboard()->text(); }
    static void setClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

    QStringList messageTexts() const
    {
        QStringList out;
        for (const ui::ModalQuestion& q : asked)
            if (q.kind != ui::ModalKind::Window) out << q.text;
        return out;
    }

    std::optional<kxtestdrv::TestPlatform> platform;
    std::unique_ptr<ui::ModalBroker::Scoped> questions;
    std::function<ui::ModalAnswer(const ui::ModalQuestion&)> answer;
    std::vector<ui::ModalQuestion> asked;
    QStringList topics;
    int problemLogs = 0;
    std::vector<com::IDispatch*> printed;
};

}  // namespace kxtest::sublist
