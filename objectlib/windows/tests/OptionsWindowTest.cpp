// The options window over the test platform, opened modally through the
// broker: the completion-time and font-size checks, the grid sample's
// reads, the property cache's message, OK, Apply and Cancel, and a colour
// that is none of the sixteen.

#include <errors/tests/ErrorsFixture.h>
#include <windows/main/frmOptions.h>

#include "LoggedProblems.h"

#include <controls/CommandButton.h>
#include <documents/Options.h>
#include <documents/PropertyCacheInterface.h>
#include <documents/Singletons.h>

#include <TestPlatform.h>
#include <controls/tests/ControlsTestSupport.h>
#include <os/tests/TestSupport.h>

#include <com/DispatchObject.h>
#include <errors/Utility.h>
#include <ui/Forms.h>
#include <ui/ImageCombo.h>
#include <ui/ModalBroker.h>
#include <ui/TabControl.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using kxlib::Utility::Singleton;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A property cache of a given size that clearing empties.
class FakeCache : public com::DispatchObject<FakeCache, kxlib::_PropertyCache> {
public:
    static const com::InterfaceDescription& dispatchTable()
    {
        static const auto table = com::InterfaceTable<kxlib::_PropertyCache>(u"_PropertyCache"_s);
        return table;
    }
    static int32_t bytes;
    int32_t Size() override { return bytes; }
    void Clear() override { bytes = 0; }
    void Refresh(bool) override {}
};
int32_t FakeCache::bytes = 0;

// A window of the library that counts its refreshes.
class Refreshed : public QWidget {
    Q_OBJECT
public:
    Refreshed() { ui::Forms::join(this); }
    int refreshes = 0;
    Q_INVOKABLE void UpdateForm() { ++refreshes; }
};

class OptionsWindowTest : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        kxtest::app();
        ErrorsTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        platform.emplace();
        ASSERT_TRUE(platform->missingComponents().isEmpty());
        platform->workspace();
        kxlib::Utility::SetProblemLog(log);
        options = kxlib::Utility::SingletonAs<kxlib::_Options>(Singleton::Options);
        ASSERT_TRUE(options);
    }
    void TearDown() override
    {
        options = nullptr;
        platform.reset();
        QLocale::setDefault(QLocale::c());
        ErrorsTest::TearDown();
    }
    // Opens the window; `body` runs while it is shown, then the window
    // closes as by its close box. Every other question gets its default.
    void open(const std::function<void(kxlib::frmOptions*)>& body)
    {
        responder.reset();
        responder = std::make_unique<ui::ModalBroker::Scoped>([this, body](const ui::ModalQuestion& q) {
            if (q.kind == ui::ModalKind::Window) {
                body(static_cast<kxlib::frmOptions*>(q.dialog));
                return ui::ModalAnswer{q.dialog->result(), {}, 0};
            }
            messages << q.text;
            titles << q.title;
            return ui::ModalAnswer{q.defaultResult, {}, 0};
        });
        kxlib::frmOptions::instance()->Interact();
    }
    // Types into an editable box as the user does.
    static void type(QComboBox* box, const QString& text)
    {
        box->setEditText(text);
        emit box->lineEdit()->textEdited(text);
    }

    QStringList logged() { return kxtest::loggedProblems(log.get()); }

    std::optional<kxtestdrv::TestPlatform> platform;
    com::ComPtr<kxlib::_Options> options;
};

}  // namespace

TEST_F(OptionsWindowTest, CompletionTimesAreWholeSecondsFrom0To999)
{
    struct Case {
        QString typed;
        bool accepted;
        int32_t stored;
        QString shown;
    };
    const Case cases[] = {
        {u"0"_s, true, 0, u"0"_s},      {u"999"_s, true, 999, u"999"_s}, {u"7.5"_s, true, 8, u"8"_s},
        {u"8.5"_s, true, 8, u"8"_s},    {u" 12 "_s, true, 12, u"12"_s},  {u"1e2"_s, true, 100, u"100"_s},
        {u"1000"_s, false, 5, {}},      {u"-1"_s, false, 5, {}},         {u"abc"_s, false, 5, {}},
        {QString(), false, 5, {}},      {u"12abc"_s, false, 5, {}},
    };
    open([&](kxlib::frmOptions* w) {
        for (const Case& c : cases) {
            options->putCompletionTime(5);
            messages.clear();
            QComboBox* box = w->combo(u"cboCompletionTime"_s);
            type(box, c.typed);
            EXPECT_EQ(w->cboCompletionTime_Validate(), c.accepted) << c.typed.toStdString();
            EXPECT_EQ(options->CompletionTime(), c.stored) << c.typed.toStdString();
            if (c.accepted) {
                EXPECT_EQ(box->currentText(), c.shown) << c.typed.toStdString();
                EXPECT_TRUE(messages.isEmpty());
            } else {
                EXPECT_EQ(messages, QStringList{u"Please enter a number of seconds between 0 and 999."_s});
            }
        }
        // A refused text stops OK: nothing is saved and the window stays.
        options->putCompletionTime(5);
        options->putMatchCase(true);
        type(w->combo(u"cboCompletionTime"_s), u"abc"_s);
        w->cmdOK_Click();
        EXPECT_EQ(w->result(), 0);
        w->cmdCancel_Click();
    });
    EXPECT_FALSE(options->MatchCase()) << "Cancel reloaded the saved options";
}

TEST_F(OptionsWindowTest, FontSizesOutside1To24BeepAndChangeNothing)
{
    struct Case {
        QString typed;
        int32_t stored;  // 9 (the default) when refused
        bool beeps;
    };
    const Case cases[] = {
        {u"12"_s, 12, false}, {u"12 points"_s, 12, false}, {u"10.5"_s, 10, false}, {u"24"_s, 24, false},
        {u"0"_s, 9, true},    {u"abc"_s, 9, true},         {u"73"_s, 9, true},      {QString(), 9, true},
        {u"25"_s, 9, true},
    };
    open([&](kxlib::frmOptions* w) {
        for (bool grid : {true, false}) {
            QComboBox* box = w->combo(grid ? u"GridFontSize"_s : u"CellEditorFontSize"_s);
            for (const Case& c : cases) {
                grid ? options->putGridFontSize(9) : options->putCellEditorFontSize(9);
                const int beeps = w->beeps();
                type(box, c.typed);
                // A typed size takes effect when it is validated (the box left,
                // or Apply), in both boxes.
                w->cmdApply_Click();
                EXPECT_EQ(grid ? options->GridFontSize() : options->CellEditorFontSize(), c.stored)
                    << grid << " " << c.typed.toStdString();
                EXPECT_EQ(w->beeps() - beeps, c.beeps ? 1 : 0) << grid << " " << c.typed.toStdString();
            }
        }
        w->cmdCancel_Click();
    });
    EXPECT_TRUE(logged().isEmpty());
}

TEST(OptionsGridSample, ReadsTheFourRowsFromAStartAndAnOffset)
{
    struct Case {
        QVariant start;
        int offset;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {QVariant(), 1, {0, 1, 2, 3}}, {QVariant(2), 1, {3}},         {QVariant(3), 1, {}},
        {QVariant(), 0, {}},           {QVariant(), -1, {3}},         {QVariant(), -4, {0, 1, 2, 3}},
        {QVariant(0), 0, {0, 1, 2, 3}}, {QVariant(), 5, {}},
    };
    for (const Case& c : cases) {
        ui::GridRowBuffer buffer;
        buffer.RowCount = 10;
        buffer.ColumnCount = 2;
        int approximate = -7;
        kxlib::frmOptions::GridSample_UnboundReadDataEx(buffer, c.start, c.offset, approximate);
        std::vector<int> rows;
        for (int i = 0; i < buffer.RowCount; ++i) rows.push_back(buffer.Bookmark(i).toInt());
        EXPECT_EQ(rows, c.rows) << c.start.toString().toStdString() << " " << c.offset;
        EXPECT_EQ(approximate, -7) << "no approximate position is given";
    }
    ui::GridRowBuffer buffer;
    buffer.RowCount = 10;
    buffer.ColumnCount = 2;
    int approximate = 0;
    kxlib::frmOptions::GridSample_UnboundReadDataEx(buffer, QVariant(), 4, approximate);
    ASSERT_EQ(buffer.RowCount, 1);
    EXPECT_EQ(buffer.Value(0, 0).toString(), u"Nectarines"_s);
    EXPECT_EQ(buffer.Value(0, 1).toString(), u"Grapes"_s);

    EXPECT_EQ(kxlib::frmOptions::SampleText().size(), 395);
    EXPECT_EQ(kxlib::frmOptions::SampleMask().count(u'*'), 30);
    for (int at : {6, 43, 86, 145, 179, 352}) EXPECT_EQ(kxlib::frmOptions::SampleText().mid(at, 5), u"night"_s);
}

TEST_F(OptionsWindowTest, ClearingTheCacheReportsWholeKilobytes)
{
    FakeCache::bytes = 2047;
    kxlib::Utility::OverrideSingleton fake(Singleton::PropertyCache,
                                           [] { return com::ComPtr<com::IDispatch>(com::make<FakeCache>()); });
    kxlib::Utility::ReleaseSingleton(Singleton::PropertyCache);
    kxlib::Utility::CreateSingleton(Singleton::PropertyCache);
    open([&](kxlib::frmOptions* w) {
        EXPECT_EQ(w->cacheSizeLabel()->text(), u"Cache Size:  0 KB"_s);  // no projects
        emit w->button(u"cmdClearCache"_s)->Click();
        EXPECT_FALSE(w->button(u"cmdClearCache"_s)->Enabled());
        w->cmdCancel_Click();
    });
    EXPECT_EQ(messages, QStringList{u"The property cache now occupies 0 KB of disk space.\r\n1 KB of space was recovered."_s});
    kxlib::Utility::ReleaseSingleton(Singleton::PropertyCache);
}

TEST_F(OptionsWindowTest, OkSavesCancelReloadsAndAnUnknownColourIsKept)
{
    options->putCellEditorTextColor(128);  // RGB(128, 0, 0): none of the sixteen
    options->putCellEditorHighlightColor(255);
    options->Save();
    open([&](kxlib::frmOptions* w) {
        EXPECT_EQ(w->tabs()->SelectedKey(), u"General"_s);
        EXPECT_EQ(w->colorBox(false)->SelectedKey(), QString());
        EXPECT_EQ(w->colorBox(true)->SelectedKey(), u"K255"_s);
        w->check(u"chkMatchCase"_s)->setChecked(true);
        w->cmdOK_Click();
    });
    options->Reload();
    EXPECT_TRUE(options->MatchCase());
    EXPECT_EQ(options->CellEditorTextColor(), 128);

    open([&](kxlib::frmOptions* w) {
        EXPECT_TRUE(w->check(u"chkMatchCase"_s)->isChecked());
        w->check(u"chkMatchCase"_s)->setChecked(false);
        EXPECT_FALSE(options->MatchCase()) << "a control writes its option at once";
        w->colorBox(false)->setSelectedKey(u"K32512"_s);
        EXPECT_EQ(options->CellEditorTextColor(), 32512);
        w->cmdCancel_Click();
    });
    EXPECT_TRUE(options->MatchCase());
    EXPECT_EQ(options->CellEditorTextColor(), 128);
}

TEST_F(OptionsWindowTest, ApplyRefreshesVisibleWindowsAndLogsOneThatCannot)
{
    Refreshed shown, hidden;
    QWidget cannot;
    ui::Forms::join(&cannot);
    shown.show();
    cannot.show();
    open([&](kxlib::frmOptions* w) {
        w->cmdApply_Click();
        w->cmdApply_Click();
        w->cmdCancel_Click();
    });
    EXPECT_EQ(shown.refreshes, 2);
    EXPECT_EQ(hidden.refreshes, 0);
    const QStringList problems = logged();
    EXPECT_EQ(problems.size(), 2);
    for (const QString& p : problems) EXPECT_TRUE(p.contains(u"Object doesn't support this property or method"_s)) << p.toStdString();
}

TEST_F(OptionsWindowTest, ListenFollowsTheSoundAndViewResultsEnablesMaximize)
{
    options->putCompletionSound(QString());
    open([&](kxlib::frmOptions* w) {
        QComboBox* sounds = w->combo(u"cboCompletionSound"_s);
        EXPECT_EQ(sounds->currentText(), u"<none>"_s);
        EXPECT_FALSE(w->button(u"cmdPlay"_s)->Enabled());
        const int chord = sounds->findText(u"KestrixChord40"_s);
        ASSERT_GE(chord, 0) << "the library's folder holds its sound";
        sounds->setCurrentIndex(chord);
        EXPECT_EQ(options->CompletionSound(), u"KestrixChord40"_s);
        EXPECT_TRUE(w->button(u"cmdPlay"_s)->Enabled());

        options->putMaximizeSearchResults(true);
        w->check(u"chkViewSearchResults"_s)->setChecked(false);
        EXPECT_FALSE(w->check(u"chkMaximizeSearchResults"_s)->isEnabled());
        EXPECT_TRUE(options->MaximizeSearchResults());
        w->check(u"chkViewSearchResults"_s)->setChecked(true);
        EXPECT_TRUE(w->check(u"chkMaximizeSearchResults"_s)->isEnabled());
        w->cmdCancel_Click();
    });
}

TEST_F(OptionsWindowTest, ANewDataStoreMustBeAnExistingFolderOrNothing)
{
    QTemporaryDir place;
    open([&](kxlib::frmOptions* w) {
        QLineEdit* box = w->edit(u"txtNewDataStore"_s);
        box->setText(place.path() + u"/missing"_s);
        EXPECT_FALSE(w->txtNewDataStore_Validate());
        EXPECT_TRUE(options->NewDataStore().isEmpty());
        EXPECT_EQ(messages.size(), 1);
        box->setText(place.path());
        EXPECT_TRUE(w->txtNewDataStore_Validate());
        EXPECT_EQ(options->NewDataStore(), place.path());
        EXPECT_TRUE(QDir(place.path() + u"/Searches"_s).exists()) << "the folder tree is made at once";
        box->clear();  // an empty text withdraws the choice
        EXPECT_TRUE(w->txtNewDataStore_Validate());
        EXPECT_TRUE(options->NewDataStore().isEmpty());
        w->cmdCancel_Click();
    });
}

// Pictures of the six pages, for looking at (KX_SHOTS).
// The Diagnostics page names the profile summary's file as the profiler
// writes it on this platform, not a Windows drive.
TEST_F(OptionsWindowTest, TheProfilingTextNamesTheFileTheProfilerWrites)
{
    const QString path = kxlib::Utility::Profiler()->OutputPath();
    ASSERT_TRUE(path.startsWith(QDir::homePath()));
    open([&](kxlib::frmOptions* w) {
        QStringList texts;
        for (QLabel* label : w->findChildren<QLabel*>()) texts << label->text();
        const QString all = texts.join(u'\n');
        EXPECT_TRUE(all.contains(u"summary of execution times to "_s + path + u" so that"_s)) << all.toStdString();
        EXPECT_FALSE(all.contains(u"C:\\"_s));
        w->cmdCancel_Click();
    });
}

TEST_F(OptionsWindowTest, ShotsOfTheSixPages)
{
    options->putVerticalGridlines(kxlib::kxGridlinesBlack);
    options->putCellEditorHighlightItalic(true);
    open([&](kxlib::frmOptions* w) {
        w->show();
        for (int page = 1; page <= 6; ++page) {
            w->tabs()->SelectTab(page);
            QApplication::processEvents();
            kxtest::shot(w->grab().toImage(), u"options-%1-%2"_s.arg(page).arg(w->tabs()->Key(page)));
        }
        EXPECT_EQ(w->gridSample()->cellText(3, 0), u"Nectarines"_s);
        EXPECT_EQ(w->gridSample()->columnDividerStyle(), 1);  // "Black" between the columns
        w->cmdCancel_Click();
        w->hide();
    });
}

#include "OptionsWindowTest.moc"
