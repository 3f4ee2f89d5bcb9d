#pragma once
// The runner's tests: the main window over the object library and a test
// library of the test's own (FakeLibrary), whose tests do what each case
// says and write every call into one trace; a stop watch whose times the
// test sets; the modal broker answering every question.

#include <framework/tests/DiagTest.h>

#include <runner/ListView.h>
#include <runner/Utility.h>
#include <runner/frmMain.h>
#include <runner/frmTestDetail.h>

#include <framework/Kxcomd.h>
#include <framework/Options.h>
#include <framework/StopWatch.h>

#include <com/ClassFactory.h>
#include <controls/Frame.h>
#include <ui/Metrics.h>
#include <ui/Toolkit.h>
#include <ui/ModalBroker.h>

#include <QTextEdit>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <deque>
#include <functional>

namespace runnertest {

using namespace Qt::StringLiterals;

inline QStringList& trace()
{
    static QStringList t;
    return t;
}

struct FakeDataset : com::DispatchObject<FakeDataset, kxcomd::IDataset> {
    static const com::InterfaceDescription& dispatchTable() { return kxcomd::datasetTable(); }
    bool failDeleteBefore = false;
    int deletes = 0;
    void Create(const QString&, const QString&, const QString& t, com::ComPtr<com::IDispatch>) override
    {
        trace() << u"Create "_s + t;
    }
    void Save(const QString&, const QString&, const QString& t, com::ComPtr<com::IDispatch>) override
    {
        trace() << u"Save "_s + t;
    }
    void Delete(const QString&, const QString&, const QString& t) override
    {
        trace() << u"Delete "_s + t;
        if (failDeleteBefore && deletes++ == 0) throw com::Error(-2147217900, u"Cannot drop the database."_s);
    }
};

struct FakeTest : com::DispatchObject<FakeTest, kxcomd::ITest> {
    static const com::InterfaceDescription& dispatchTable() { return kxcomd::testTable(); }
    QString name, description;
    com::ComPtr<kxcomd::IDataset> dataset;
    QStringList rows;  // "Name=expected/actual"
    std::optional<com::Error> raise;
    std::function<void()> during;
    int32_t lastStage = 0;
    com::ComPtr<kxcomd::_TestResults> results;
    QString problemLog;
    QString Name() override { return name; }
    QString Description() override { return description; }
    com::ComPtr<kxcomd::IDataset> Dataset() override { return dataset; }
    void Execute(com::ComPtr<com::IDispatch> ws, int32_t finalStage, com::ComPtr<com::IDispatch> sink) override
    {
        trace() << u"Execute "_s + name;
        lastStage = finalStage;
        EXPECT_TRUE(ws);
        EXPECT_TRUE(sink);
        if (during) during();
        if (raise) throw *raise;
        results = kxcomd::NewTestResults();
        results->putProblemLog(problemLog);
        for (const QString& r : rows) {
            const QString n = r.section(u'=', 0, 0), v = r.section(u'=', 1);
            results->Add(n, v.section(u'/', 0, 0), v.section(u'/', 1));
        }
    }
    com::ComPtr<kxcomd::_TestParameters> Parameters() override
    {
        auto p = kxcomd::NewTestParameters();
        p->Add(u"FindWhat"_s, u"\"Customer\""_s);
        return p;
    }
    com::ComPtr<kxcomd::_TestResults> Results() override { return results; }
};

struct FakeSuite : com::DispatchObject<FakeSuite, kxcomd::ITestSuite> {
    static const com::InterfaceDescription& dispatchTable() { return kxcomd::testSuiteTable(); }
    QString name;
    std::vector<com::ComPtr<FakeTest>> tests;
    QString Name() override { return name; }
    QString Description() override { return {}; }
    int32_t TestCount() override { return int32_t(tests.size()); }
    com::ComPtr<kxcomd::ITest> GetTest(int32_t i) override { return com::ComPtr<kxcomd::ITest>(tests.at(size_t(i)).get()); }
};

struct FakeLibrary : com::DispatchObject<FakeLibrary, kxcomd::ITestLibrary> {
    static const com::InterfaceDescription& dispatchTable() { return kxcomd::testLibraryTable(); }
    QString name = u"kxfake"_s;
    std::vector<com::ComPtr<FakeSuite>> suites;
    QString Name() override { return name; }
    QString Description() override { return {}; }
    int32_t SuiteCount() override { return int32_t(suites.size()); }
    com::ComPtr<kxcomd::ITestSuite> GetSuite(int32_t i) override
    {
        return com::ComPtr<kxcomd::ITestSuite>(suites.at(size_t(i)).get());
    }
};

// A stop watch that answers the times the test queues.
struct FakeWatch : com::DispatchObject<FakeWatch, kxcomd::_StopWatch> {
    static const com::InterfaceDescription& dispatchTable() { return kxcomd::StopWatch::dispatchTable(); }
    std::deque<double> times;
    double current = 0;
    void Reset() override { current = 0; }
    void Start() override {}
    void Stopp() override
    {
        if (!times.empty()) {
            current = times.front();
            times.pop_front();
        }
    }
    double ElapsedTime() override { return current; }
    double VirtualCpuCycles() override { return 0; }
};

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        diagtest::app();
        trace().clear();
        platform.emplace();
        ASSERT_TRUE(platform->missingComponents().isEmpty());
        ASSERT_TRUE(work.isValid());
        auto options = kxcomd::NewOptions();
        options->putWorkFolder(work.path());
        options->Save();
        library = com::make<FakeLibrary>();
        watch = com::make<FakeWatch>();
        auto& h = kxdiag::frmMain::hooks();
        h.createObject = [this](const QString& progId) -> com::ComPtr<com::IDispatch> {
            if (progId == u"kxlibd.Library"_s && fakeFirst) return com::ComPtr<com::IDispatch>(library.get());
            if (progId == u"zkcomd.Library"_s || progId == u"kxlibd.Library"_s) {
                if (!realLibraries) throw com::Error(-2147221164, u"Class not registered"_s);
            }
            return com::createObject(progId);
        };
        h.stopWatch = [this] { return com::ComPtr<kxcomd::_StopWatch>(watch.get()); };
        h.tickCount = [this] { return ticks; };
        h.now = [] { return QDateTime(QDate(2026, 3, 4), QTime(15, 7, 9)); };
    }
    void TearDown() override
    {
        kxdiag::frmMain::releaseInstance();
        kxdiag::frmMain::hooks() = {};
        library = nullptr;
        watch = nullptr;
        platform.reset();
    }

    com::ComPtr<FakeSuite> suite(const QString& name)
    {
        auto s = com::make<FakeSuite>();
        s->name = name;
        library->suites.push_back(s);
        return s;
    }
    com::ComPtr<FakeTest> test(FakeSuite* s, const QString& name, const QStringList& rows = {u"Count=1/1"_s})
    {
        auto t = com::make<FakeTest>();
        t->name = name;
        t->description = u"Test "_s + name;
        t->rows = rows;
        s->tests.push_back(t);
        return t;
    }
    // The window started as the program starts it, every question answered
    // by `answer` (default: its default button) and recorded.
    kxdiag::frmMain* start()
    {
        broker.emplace([this](const ui::ModalQuestion& q) {
            questions << q.text;
            if (answer) return answer(q);
            return ui::ModalAnswer{q.defaultResult, {}, 0};
        });
        window = kxdiag::frmMain::instance();
        window->Interact();
        return window;
    }
    void checkAll()
    {
        for (int i = 0; i < window->lstSuites->count(); ++i) window->lstSuites->item(i)->setCheckState(Qt::Checked);
    }
    void save(const QString& name) { window->grab().save(QDir::tempPath() + u"/kxdiag-"_s + name + u".png"_s); }

    std::optional<kxtestdrv::TestPlatform> platform;
    QTemporaryDir work;
    com::ComPtr<FakeLibrary> library;
    com::ComPtr<FakeWatch> watch;
    int64_t ticks = 0;
    bool fakeFirst = true;
    bool realLibraries = false;
    std::optional<ui::ModalBroker::Scoped> broker;
    std::function<ui::ModalAnswer(const ui::ModalQuestion&)> answer;
    QStringList questions;
    kxdiag::frmMain* window = nullptr;
};

}  // namespace runnertest
