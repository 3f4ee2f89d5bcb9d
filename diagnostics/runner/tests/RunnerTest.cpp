// The runner's main window: the suite list, the enabling rules, the final
// stage check, the run and its records, the results list, the layout and
// the detail window.

#include "RunnerFixture.h"

#include <ui/ListView.h>

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>

namespace runnertest {
namespace {

TEST_F(RunnerTest, OnlyTheObjectLibrarysTestLibraryListsItsSuitesInKeyOrder)
{
    fakeFirst = false;
    realLibraries = true;
    kxtestdrv::TestPlatform::registerLibrary(kxtestdrv::TestPlatform::libraryPath(u"kxcom40d"_s));
    kxtestdrv::TestPlatform::registerLibrary(kxtestdrv::TestPlatform::libraryPath(u"kxlib40d"_s));
    start();
    EXPECT_EQ(window->suiteKeys(), (QStringList{u"kxlib.ObjectFilter"_s, u"kxlib.PatternMatcher"_s}));
    EXPECT_FALSE(window->cmdExecute->isEnabled());
    EXPECT_TRUE(questions.isEmpty()) << "a work folder is set: no dialog";
    save(u"empty"_s);
}

TEST_F(RunnerTest, EnablingRules)
{
    auto s = suite(u"Search"_s);
    test(s.get(), u"A"_s);
    suite(u"Replace"_s);
    start();
    ASSERT_EQ(window->suiteKeys(), (QStringList{u"kxfake.Replace"_s, u"kxfake.Search"_s}));
    EXPECT_FALSE(window->cmdExecute->isEnabled());
    EXPECT_FALSE(window->txtFinalStage->isEnabled());
    EXPECT_FALSE(window->cmdSaveAsHtml->isEnabled());
    EXPECT_FALSE(window->chkShowFailuresOnly->isEnabled());
    window->lstSuites->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(window->cmdExecute->isEnabled());
    window->lstSuites->item(1)->setCheckState(Qt::Checked);
    window->lstSuites->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(window->cmdExecute->isEnabled());
    window->lstSuites->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(window->cmdExecute->isEnabled());
    window->chkPartial->click();
    EXPECT_TRUE(window->txtFinalStage->isEnabled());
    EXPECT_EQ(window->txtFinalStage->text(), u"1"_s);
    window->chkComplete->click();
    EXPECT_FALSE(window->txtFinalStage->isEnabled());
}

TEST_F(RunnerTest, TheFinalStageMustBeANumberOfAtLeastOne)
{
    start();
    struct Case {
        QString text;
        bool refused;
    };
    for (const Case& c : {Case{u"0"_s, true}, Case{u"-3"_s, true}, Case{u"0.4"_s, true}, Case{u"abc"_s, true},
                          Case{QString(), true}, Case{u"1"_s, false}, Case{u" 2 "_s, false}, Case{u"2.5"_s, false},
                          Case{u"1.5"_s, false}, Case{u"1e2"_s, false}}) {
        questions.clear();
        window->txtFinalStage->setText(c.text);
        EXPECT_EQ(window->txtFinalStage_Validate(), c.refused) << c.text.toStdString();
        EXPECT_EQ(questions, c.refused ? QStringList{u"Please enter a number greater than zero."_s} : QStringList())
            << c.text.toStdString();
    }
}

TEST_F(RunnerTest, ThePartialStageIsRoundedToEven)
{
    auto s = suite(u"Replace"_s);
    auto t = test(s.get(), u"A"_s);
    start();
    checkAll();
    window->chkPartial->click();
    for (const auto& [text, stage] : {std::pair{u"2.5"_s, 2}, std::pair{u"1.5"_s, 2}, std::pair{u"1e2"_s, 100}}) {
        window->txtFinalStage->setText(text);
        window->cmdExecute_Click();
        EXPECT_EQ(t->lastStage, stage) << text.toStdString();
    }
    window->chkComplete->click();
    window->cmdExecute_Click();
    EXPECT_EQ(t->lastStage, 99999);
}

TEST_F(RunnerTest, ARunKeepsRecordsInRunOrderWithTheirTimes)
{
    auto b = suite(u"B"_s);
    test(b.get(), u"Second"_s);
    test(b.get(), u"First"_s, {u"Count=ABC/abc"_s});
    auto a = suite(u"A"_s);
    test(a.get(), u"Only"_s, {u"Count=1/01"_s})->during = [this] { ticks += 3700 * 1000; };
    watch->times = {0.5, 1.5, 0.0123};
    start();
    checkAll();
    window->cmdExecute_Click();
    const auto& r = window->records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].testKey(), u"kxfake.A.Only"_s);
    EXPECT_EQ(r[1].testKey(), u"kxfake.B.Second"_s);
    EXPECT_EQ(r[2].testKey(), u"kxfake.B.First"_s);
    EXPECT_TRUE(r[0].Failed) << "1 against 01";
    EXPECT_FALSE(r[1].Failed);
    EXPECT_TRUE(r[2].Failed) << "ABC against abc";
    // The list shows them by test key.
    EXPECT_EQ(window->lstResults->rowTexts(0),
              (QStringList{u"kxfake.A.Only"_s, u"kxfake.B.First"_s, u"kxfake.B.Second"_s}));
    EXPECT_EQ(window->lstResults->rowTexts(2), (QStringList{u"500.000 msec."_s, u"12.300 msec."_s, u"1.500 sec."_s}));
    EXPECT_EQ(window->lblStatus->text(), u"Completed."_s);
    EXPECT_EQ(window->lblElapsedTime->text(), u"01:01:40"_s);
    EXPECT_TRUE(window->cmdSaveAsHtml->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(work.path() + u"/kxfake.A.Only"_s)) << "not preserved: no folder remains";
    save(u"run-with-failures"_s);
    window->chkShowFailuresOnly->click();
    EXPECT_EQ(window->lstResults->rowTexts(0), (QStringList{u"kxfake.A.Only"_s, u"kxfake.B.First"_s}));
    save(u"failures-only"_s);
}

TEST_F(RunnerTest, WithoutAWorkFolderTheOptionsComeAfterTheWindowAndCancelClosesIt)
{
    auto options = kxcomd::NewOptions();
    options->putWorkFolder(QString());
    options->Save();
    suite(u"Search"_s);
    QStringList seen;
    answer = [&](const ui::ModalQuestion& q) {
        if (q.kind == ui::ModalKind::Window) {
            seen << q.dialog->objectName();
            EXPECT_TRUE(window->isVisible()) << "the main window is shown first";
            EXPECT_EQ(window->suiteKeys(), QStringList{u"kxfake.Search"_s}) << "and its suites listed";
        }
        return ui::ModalAnswer{0, {}, 0};
    };
    start();
    EXPECT_EQ(seen, QStringList{u"frmOptions"_s});
    EXPECT_FALSE(window->isVisible());
}

TEST_F(RunnerTest, TheMenuOffersExitAndOptionsAndOptionsRebuildsTheList)
{
    auto s = suite(u"Search"_s);
    start();
    ASSERT_TRUE(window->Toolkit->find(u"Exit"_s));
    EXPECT_EQ(window->Toolkit->find(u"Exit"_s)->caption(), u"E&xit"_s);
    EXPECT_EQ(window->Toolkit->find(u"Options"_s)->caption(), u"&Options..."_s);
    checkAll();
    suite(u"Added"_s);
    int dialogs = 0;
    answer = [&](const ui::ModalQuestion& q) {
        dialogs += q.kind == ui::ModalKind::Window;
        return ui::ModalAnswer{0, {}, 0};  // Cancel
    };
    window->Toolkit->click(u"Options"_s);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(window->suiteKeys(), (QStringList{u"kxfake.Added"_s, u"kxfake.Search"_s}));
    EXPECT_EQ(window->lstSuites->item(1)->checkState(), Qt::Unchecked);
    window->Toolkit->click(u"Exit"_s);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(RunnerTest, TimeTexts)
{
    EXPECT_EQ(kxdiag::Utility::TimeText(1.0), u"1.000 sec."_s);
    EXPECT_EQ(kxdiag::Utility::TimeText(0.5), u"500.000 msec."_s);
    EXPECT_EQ(kxdiag::Utility::TimeText(2000.0), u"2000.000 sec."_s);
    EXPECT_EQ(kxdiag::Utility::ElapsedText(360000 * 1000 + 999), u"100:00:00"_s);
}

TEST_F(RunnerTest, ADeleteRaisingBeforeTheTestFailsItAndNothingElseIsCalled)
{
    auto s = suite(u"Search"_s);
    auto t = test(s.get(), u"A"_s);
    auto ds = com::make<FakeDataset>();
    ds->failDeleteBefore = true;
    t->dataset = com::ComPtr<kxcomd::IDataset>(ds.get());
    start();
    checkAll();
    window->cmdExecute_Click();
    ASSERT_EQ(window->records().size(), 1u);
    const auto& r = window->records()[0];
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(r.ErrorDescription, u"Cannot drop the database."_s);
    EXPECT_EQ(window->lstResults->rowTexts(1), QStringList{u"Failed"_s});
    EXPECT_EQ(window->lstResults->rowTexts(2), QStringList{u"0.000 msec."_s});
    EXPECT_EQ(trace(), (QStringList{u"Delete A"_s, u"Delete A"_s})) << "no Create, no Execute; deleted again after";
}

TEST_F(RunnerTest, PreservingKeepsOneFolderPerTestAndSavesTheData)
{
    auto s = suite(u"Search"_s);
    auto t1 = test(s.get(), u"A"_s);
    auto t2 = test(s.get(), u"B"_s);
    auto ds = com::make<FakeDataset>();
    t1->dataset = com::ComPtr<kxcomd::IDataset>(ds.get());
    start();
    checkAll();
    window->chkPreserveObjects->setChecked(true);
    window->cmdExecute_Click();
    EXPECT_TRUE(QFileInfo(work.path() + u"/kxfake.Search.A/Searches"_s).isDir());
    EXPECT_TRUE(QFileInfo(work.path() + u"/kxfake.Search.B"_s).isDir());
    EXPECT_EQ(trace(), (QStringList{u"Delete A"_s, u"Create A"_s, u"Execute A"_s, u"Save A"_s, u"Execute B"_s}));
    window->chkPreserveObjects->setChecked(false);
    trace().clear();
    window->cmdExecute_Click();
    EXPECT_FALSE(QFileInfo::exists(work.path() + u"/kxfake.Search.A"_s));
    EXPECT_FALSE(QFileInfo::exists(work.path() + u"/kxfake.Search.B"_s));
    EXPECT_EQ(trace(), (QStringList{u"Delete A"_s, u"Create A"_s, u"Execute A"_s, u"Delete A"_s, u"Execute B"_s}));
}

TEST_F(RunnerTest, AKeyOutsideTheWorkFolderFailsBeforeAnythingIsDeleted)
{
    QDir().mkpath(work.path() + u"/keep"_s);
    library->name = QString();
    auto s = suite(QString());
    auto t = test(s.get(), QString());  // the key ".."
    auto ds = com::make<FakeDataset>();
    t->dataset = com::ComPtr<kxcomd::IDataset>(ds.get());
    auto slash = suite(u"Sub"_s);
    test(slash.get(), u"../../escape"_s);
    start();
    checkAll();
    window->cmdExecute_Click();
    ASSERT_EQ(window->records().size(), 2u);
    for (const auto& r : window->records()) {
        EXPECT_TRUE(r.Failed);
        EXPECT_EQ(r.ErrorNumber, -32767);
    }
    EXPECT_TRUE(trace().isEmpty()) << trace().join(u", "_s).toStdString();
    EXPECT_TRUE(QFileInfo(work.path() + u"/keep"_s).isDir());
}

TEST_F(RunnerTest, ASecondRunIsRefusedWhileOneRuns)
{
    auto s = suite(u"Search"_s);
    auto t = test(s.get(), u"A"_s);
    start();
    checkAll();
    int closesRefused = 0;
    t->during = [&] {
        EXPECT_TRUE(window->running());
        EXPECT_FALSE(window->cmdExecute->isEnabled());
        EXPECT_FALSE(window->lstSuites->isEnabled());
        window->cmdExecute_Click();  // ignored
        window->cmdSelectAll_Click();
        closesRefused += window->close() ? 0 : 1;
    };
    window->cmdExecute_Click();
    EXPECT_EQ(trace(), QStringList{u"Execute A"_s});
    EXPECT_EQ(closesRefused, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->running());
    EXPECT_TRUE(window->lstSuites->isEnabled());
    EXPECT_TRUE(window->cmdExecute->isEnabled());
}

TEST_F(RunnerTest, SortKeysOfTheHiddenColumn)
{
    auto s = suite(u"S"_s);
    test(s.get(), u"Fast"_s)->description = QString(70, u'a');
    test(s.get(), u"Slow"_s, {u"Count=1/2"_s});
    watch->times = {0.25, 12.5};
    start();
    checkAll();
    window->cmdExecute_Click();
    window->lstResults_ColumnClick(1);
    EXPECT_EQ(window->lstResults->rowTexts(4), (QStringList{u"Fkxfake.S.Slow"_s, u"Pkxfake.S.Fast"_s}));
    window->lstResults_ColumnClick(2);
    EXPECT_EQ(window->lstResults->rowTexts(4),
              (QStringList{u"000000.250000kxfake.S.Fast"_s, u"000012.500000kxfake.S.Slow"_s}));
    window->lstResults_ColumnClick(3);
    EXPECT_EQ(window->lstResults->rowTexts(4)[0], QString(64, u'a') + u"kxfake.S.Fast"_s);
}

TEST_F(RunnerTest, LayoutButtonWidths)
{
    start();
    if (std::lround(ui::TwipsPerPixelX()) != 15) GTEST_SKIP() << "needs 15 twips per pixel";
    kxdiag::frmMain fresh;
    fresh.Form_Resize();
    EXPECT_EQ(fresh.lastButtonWidth(), 1305);
    fresh.Form_Resize();
    EXPECT_EQ(fresh.lastButtonWidth(), 1290);
    fresh.resize(20, 20);
    fresh.Form_Resize();
    EXPECT_GE(fresh.lstSuites->width(), 0);
    EXPECT_EQ(fresh.fraSuites->height(), 0);
}

TEST_F(RunnerTest, DoubleClickOpensTheDetailOfTheSelectedTestOnly)
{
    auto s = suite(u"S"_s);
    auto t = test(s.get(), u"Broken"_s);
    t->raise = com::Error(5, u"Bad call"_s);
    start();
    checkAll();
    window->cmdExecute_Click();
    QString shownText;
    QString title;
    answer = [&](const ui::ModalQuestion& q) {
        if (q.kind == ui::ModalKind::Window) {
            auto* d = qobject_cast<kxdiag::frmTestDetail*>(q.dialog);
            title = d->windowTitle();
            shownText = d->txtProblemLog->toPlainText();
            d->resize(640, 480);
            d->grab().save(QDir::tempPath() + u"/kxdiag-detail-error.png"_s);
        }
        return ui::ModalAnswer{0, {}, 0};
    };
    window->lstResults_DblClick();  // no row selected: nothing
    EXPECT_TRUE(title.isEmpty());
    window->lstResults->SelectItem(u"kxfake.S.Broken"_s);
    window->lstResults_DblClick();
    EXPECT_EQ(title, u"kxfake.S.Broken"_s);
    EXPECT_EQ(shownText, u"Test.Execute returned run-time error 5: Bad call"_s);
}

TEST_F(RunnerTest, TheDetailWindowShowsParametersResultsAndTheProblemLog)
{
    auto t = com::make<FakeTest>();
    t->name = u"KeyTerm"_s;
    t->rows = {u"SourceHits1=13/13"_s, u"Case=abc/ABC"_s};
    t->problemLog = u"TokenizeInputPattern(x)\r\nThe problem."_s;
    t->Execute(com::ComPtr<com::IDispatch>(watch.get()), 0, com::ComPtr<com::IDispatch>(watch.get()));
    ui::ModalBroker::Scoped answering([&](const ui::ModalQuestion& q) {
        auto* d = qobject_cast<kxdiag::frmTestDetail*>(q.dialog);
        EXPECT_EQ(d->lstParameters->ItemCount(), 1);
        EXPECT_EQ(d->lstResults->ItemCount(), 2);
        QTreeWidgetItem* same = d->lstResults->topLevelItem(0);
        QTreeWidgetItem* differ = d->lstResults->topLevelItem(1);
        EXPECT_EQ(d->lstResults->ForeColor(same, 3), QColor(0, 0, 254));
        EXPECT_EQ(d->lstResults->ForeColor(differ, 3), QColor(255, 0, 0));
        EXPECT_EQ(d->lstResults->ForeColor(differ, 2), QColor(0, 0, 254));
        EXPECT_EQ(d->txtProblemLog->toPlainText(), u"TokenizeInputPattern(x)\nThe problem."_s);
        d->resize(640, 480);
        d->grab().save(QDir::tempPath() + u"/kxdiag-detail-results.png"_s);
        return ui::ModalAnswer{0, {}, 0};
    });
    diagtest::app();
    kxdiag::frmTestDetail detail;
    detail.Interact(u"kxsq70.Replace.KeyTerm"_s, com::ComPtr<kxcomd::ITest>(t.get()), 0, QString());
    // A test without results and without an error cannot be shown.
    auto none = com::make<FakeTest>();
    kxdiag::frmTestDetail other;
    EXPECT_THROW(other.Interact(u"k"_s, com::ComPtr<kxcomd::ITest>(none.get()), 0, QString()), com::Error);
}

TEST(DetailLayoutTest, PanelsAreThirdsCutToWholePixels)
{
    EXPECT_EQ(kxdiag::frmTestDetail::PanelHeights(7200, 15), (std::array<double, 3>{2400, 2400, 2400}));
    EXPECT_EQ(kxdiag::frmTestDetail::PanelHeights(7210, 15), (std::array<double, 3>{2400, 2400, 2410}));
}

TEST(ListViewTest, KeysSelectionStatusAndFitting)
{
    diagtest::app();
    kxdiag::ListView list;
    list.InitNew();
    list.resize(602, 300);
    EXPECT_EQ(list.statusText(), u"Record 0 of 0"_s);
    EXPECT_EQ(list.SelectedItemCount(), 0);
    EXPECT_EQ(list.SelectedItemKey(0), QString());
    EXPECT_THROW(list.SelectedItemKey(1), com::Error);
    for (const auto& [caption, w] : {std::pair{u"Test"_s, 2000}, std::pair{u"Outcome"_s, 700},
                                     std::pair{u"Time"_s, 750}, std::pair{u"Description"_s, 2000},
                                     std::pair{u"Key"_s, 0}})
        list.AddColumn(caption, w);
    list.AddItem(u"12"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s});
    list.list()->setGeometry(-1, -1, 600, 278);
    list.FitColumns();
    const double factor = 594.0 / 5450.0;
    EXPECT_NEAR(list.columnWidth(0), 2000 * factor, 1);
    EXPECT_NEAR(list.columnWidth(2), 750 * factor, 1);
    EXPECT_EQ(list.columnWidth(4), 0);
    EXPECT_THROW(list.AddItem(u"12"_s, {u"x"_s, u"x"_s, u"x"_s, u"x"_s, u"x"_s}), com::Error);
    EXPECT_THROW(list.AddItem(u"13"_s, {u"x"_s}), com::Error);
    list.RemoveItem(u"13"_s);
    list.RemoveItem(u"13"_s);
    list.UpdateItem(u"14"_s, {u"y"_s, u"y"_s, u"y"_s, u"y"_s, u"y"_s});
    list.SelectItem(u"12"_s);
    EXPECT_EQ(list.SelectedItemCount(), 1);
    EXPECT_EQ(list.SelectedItemKey(0), u"12"_s);
    list.SelectItem(u"nope"_s);
    EXPECT_EQ(list.SelectedItemKey(0), u"12"_s);
    for (int i = 0; i < 10; ++i) list.AddItem(u"r"_s + QString::number(i), {u"r"_s, {}, {}, {}, {}});
    list.SelectItem(u"14"_s);
    EXPECT_EQ(list.statusText(), u"Record 2 of 12"_s);
    list.setSortKey(2);
    list.setSortKey(-1);
    EXPECT_EQ(list.SortKey(), 2);
    EXPECT_THROW(list.setSortKey(40000), com::Error);
    std::vector<int32_t> clicks;
    QObject::connect(&list, &kxdiag::ListView::ColumnClick, [&](int32_t c) { clicks.push_back(c); });
    emit list.list()->header()->sectionClicked(2);
    EXPECT_EQ(clicks, std::vector<int32_t>{2});
    list.setStatusBar(false);
    EXPECT_EQ(list.list()->height(), list.height() + 2);
}

}  // namespace
}  // namespace runnertest
