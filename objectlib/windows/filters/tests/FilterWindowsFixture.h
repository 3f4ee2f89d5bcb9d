#pragma once
// The filter editors and builders over the test platform: the started
// object library with the schema fixtures kxifx and kxifc registered, the
// projects "Shop" (Forms: frmOrders, frmOther; Tables: tblFruit) and
// "Stock" (TABLES: tblStock, whose object list fails once), and every
// question of the windows and dialogs going through the modal broker to
// `answer` (recorded in `asked`). A builder dialog shown is handed to
// `drive` (by default Cancel). Addresses the library opens (the user's
// guide) are recorded in `urls`, openings of the problem log window in
// `problemLogs`, problem alerts in `alerts` (their descriptions).

#include <errors/tests/ErrorsFixture.h>
#include <interfaces/tests/fixture/FixtureLibraries.h>
#include <windows/tests/LoggedProblems.h>
#include <windows/tests/WindowTestSupport.h>

#include <windows/filesaveas/frmFile_SaveAs.h>
#include <windows/filters/FilterBuilders.h>
#include <windows/filters/FilterEditors.h>
#include <windows/main/frmWorkspace.h>

#include <basics/WorkspaceServices.h>
#include <controls/CommandButton.h>
#include <controls/tests/ControlsTestSupport.h>
#include <documents/ObjectTypes.h>
#include <documents/Singletons.h>
#include <documents/UtilitySheet.h>
#include <errors/ProblemAlert.h>
#include <errors/Utility.h>
#include <filters/ObjectFilters.h>
#include <filters/PropertyFilters.h>
#include <interfaces/Interface.h>
#include <interfaces/Interfaces.h>
#include <projects/Project.h>
#include <projects/Projects.h>

#include <TestFixture.h>
#include <TestPlatform.h>
#include <os/tests/TestSupport.h>

#include <ui/ModalBroker.h>
#include <ui/Toolkit.h>

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kxtest::filterwin {

using namespace Qt::StringLiterals;
using kxlib::Utility::Singleton;
namespace fx = kxtestdrv::fixture;

class FilterWindowsTest : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        kxtest::app();
        ErrorsTest::SetUp();
        QStringList components = kxtestdrv::TestPlatform::defaultComponents();
        components << u"kxifx"_s << u"kxifc"_s;
        platform.emplace(components);
        ASSERT_TRUE(platform->missingComponents().isEmpty())
            << platform->missingComponents().join(u", "_s).toStdString();
        platform->workspace();
        kxlib::Utility::SetProblemLog(log);
        for (auto type : {kxlib::kxObjectTypeObjectFilter, kxlib::kxObjectTypePropertyFilter})
            QDir().mkpath(kxlib::Utility::ObjectTypeOf(type)->FileFolder());
        root().set<kxlib::Utility::UrlOpenerSlot>([this](const QUrl& url) {
            urls << url.toString();
            return true;
        });
        root().set<kxlib::ProblemLog::WindowSlot>([this](kxlib::IProblemLog*) { ++problemLogs; });
        root().set<kxlib::ProblemAlert::FactorySlot>([this] {
            struct Recorder : kxlib::ProblemAlert {
                QStringList* out;
                void Interact(kxlib::IProblem* problem, bool, bool& abort, bool& retry) override
                {
                    *out << problem->Description();
                    abort = retry = false;
                }
            };
            auto r = std::make_unique<Recorder>();
            r->out = &alerts;
            return std::unique_ptr<kxlib::ProblemAlert>(std::move(r));
        });
        questions = std::make_unique<ui::ModalBroker::Scoped>([this](const ui::ModalQuestion& q) {
            asked.push_back(q);
            if (q.kind == ui::ModalKind::Window)
                if (auto* builder = qobject_cast<kxlib::frmFilterBuilder*>(q.dialog)) {
                    if (drive) return ui::ModalAnswer{drive(builder), {}, 0};
                    return ui::ModalAnswer{int(QDialog::Rejected), {}, 0};
                }
            if (answer) return answer(q);
            return ui::ModalAnswer{q.kind == ui::ModalKind::Window ? 0 : q.defaultResult, {}, 0};
        });
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<kxlib::FilterEditorWindow*>(w); editor && editor->document())
                editor->document()->Unload(kxlib::kxUnloadSaveNo);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (auto projects = kxlib::WorkspaceProjects()) projects->TearDown();
        questions.reset();
        kxlib::Utility::ReleaseGlobalSheet();
        platform.reset();
        ErrorsTest::TearDown();
    }

    static com::ComPtr<kxlib::ObjectFilters> objectFilters() { return kxlib::ObjectFilters::Global(); }
    static com::ComPtr<kxlib::PropertyFilters> propertyFilters() { return kxlib::PropertyFilters::Global(); }

    // The projects "Shop" and "Stock" over fixture files of their own.
    void world()
    {
        const QString shop = platform->root() + u"/shop.json"_s;
        fx::write(shop, QJsonObject{{u"collections"_s,
                                     QJsonArray{fx::collection(u"Forms"_s, {fx::object(u"frmOrders"_s),
                                                                             fx::object(u"frmOther"_s)}),
                                                fx::collection(u"Tables"_s, {fx::object(u"tblFruit"_s)})}}});
        QJsonObject broken = fx::failure(u"EnumObjects"_s, static_cast<int32_t>(0x80004005u), u"Injected failure."_s, 1);
        broken[u"collection"_s] = u"TABLES"_s;
        const QString stock = platform->root() + u"/stock.json"_s;
        fx::write(stock, QJsonObject{{u"collections"_s, QJsonArray{fx::collection(u"TABLES"_s, {fx::object(u"tblStock"_s)})}},
                                     {u"failures"_s, QJsonArray{broken}}});
        for (const auto& [name, path] : {std::pair{u"Shop"_s, shop}, std::pair{u"Stock"_s, stock}}) {
            auto project = kxlib::WorkspaceProjects()->Add(platform->interfaceName(), name);
            project->putParameters(fx::parameters(path));
            project->Save();
        }
    }

    // Opens the filter's editor.
    template <class Filter>
    kxlib::FilterEditorWindow* open(const com::ComPtr<Filter>& filter)
    {
        filter->Interact(0);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<kxlib::FilterEditorWindow*>(w);
                editor && editor->document() && editor->isVisible() &&
                dynamic_cast<void*>(editor->document()) == dynamic_cast<void*>(filter.get()))
                return editor;
        ADD_FAILURE() << "no editor window";
        return nullptr;
    }
    static bool enabled(kxlib::FilterEditorWindow* w, const QString& id) { return w->toolkit()->Item(id)->enabled(); }
    // The texts of the message boxes asked so far.
    QStringList messages() const { return kxtest::messageBoxTexts(asked); }
    QStringList logged() { return kxtest::loggedProblems(log.get()); }
    // Saves a picture of a window when KX_SHOTS names a folder.
    static void shot(QWidget* w, const QString& name) { kxtest::windowShot(w, name); }

    std::optional<kxtestdrv::TestPlatform> platform;
    std::unique_ptr<ui::ModalBroker::Scoped> questions;
    std::function<ui::ModalAnswer(const ui::ModalQuestion&)> answer;
    // Drives a builder dialog; answers QDialog::Accepted or Rejected.
    std::function<int(kxlib::frmFilterBuilder*)> drive;
    std::vector<ui::ModalQuestion> asked;
    QStringList urls;
    QStringList alerts;
    int problemLogs = 0;
};

}  // namespace kxtest::filterwin
