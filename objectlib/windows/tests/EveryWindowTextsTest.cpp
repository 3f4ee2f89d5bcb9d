// Every window and dialog a user meets from the workspace shows its texts
// whole: no label, check box, option button, group or button caption is cut
// by its control, at the size the window opens with. Each window is opened
// the way the product opens it (its modal ones through the modal broker),
// every page of its tabs and wizard steps looked at. The same tests run at
// twice the font resolution and at a scale factor of two (the texts-fit
// tests of tests.cmake), where a window sized in pixels instead of its
// font's measure cuts its texts. (Pictures: KX_SHOTS.)

#include "DocumentWindowsFixture.h"

#include <testsupport/LabelFit.h>

#include <controls/CommandButton.h>
#include <controls/StatusBar.h>
#include <controls/frmZoom.h>
#include <documents/ObjectTypes.h>
#include <errors/Utility.h>
#include <interfaces/Interfaces.h>
#include <interfaces/SchemaInterfaces.h>
#include <projects/Project.h>
#include <problems/SolutionHost.h>
#include <projects/Projects.h>
#include <search/Search.h>
#include <search/Searches.h>
#include <search/References.h>
#include <search/SearchSpec.h>
#include <windows/filesaveas/frmFile_SaveAs.h>
#include <windows/filters/FilterBuilders.h>
#include <windows/interface/InterfaceDialogs.h>
#include <windows/liveupdate/frmLiveUpdateWizard.h>
#include <windows/main/frmAbout.h>
#include <windows/main/frmOptions.h>
#include <windows/main/frmSplash.h>
#include <windows/main/frmWorkspace.h>
#include <windows/print/PrintDialog.h>
#include <windows/print/tests/PrintResponder.h>
#include <windows/problemlog/frmProblemLog.h>
#include <windows/project/frmProject_New.h>
#include <windows/project/frmProject_RenameObject.h>
#include <windows/search/SelectiveSearchWizard.h>
#include <windows/search/frmSearch_Export.h>
#include <windows/search/frmSearch_New.h>
#include <windows/search/frmSearch_Replace.h>
#include <windows/search/frmSelectiveSearchWizard.h>
#include <windows/systemresources/frmSystemResources.h>
#include <windows/wizard/frmInterfaceWizard.h>
#include <windows/wizard/frmInterface_SelectTypeLib.h>
#include <windows/wizard/frmScript.h>
#include <workspace/GlobalObject.h>
#include <workspace/InterfaceWizard.h>

#include <ui/ListView.h>
#include <ui/TabControl.h>

#include <QTest>
#include <QTreeWidgetItem>

#include <functional>

namespace {

using namespace kxtest::docwin;

class EveryWindowTextsTest : public DocumentWindowsTest {
protected:
    // The pictures of a run at another resolution or scale carry it in
    // their names.
    static QString scaleSuffix()
    {
        const qreal ratio = qApp->devicePixelRatio();
        if (ratio == 1) return QString();
        return u"-x"_s + QString::number(ratio) + (qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? u"-scaled"_s : QString());
    }
    // Looks at a window as it stands: shown at its own size, pictured, and
    // its cut texts noted under `name`.
    void look(QWidget* w, const QString& name)
    {
        if (!w->isVisible()) w->show();
        QCoreApplication::processEvents();
        seen << name;
        kxtest::windowShot(w, name + scaleSuffix());
        for (const QString& c : kxtest::clippedTextsOfEveryPage(w)) clipped << name + u": "_s + c;
        // A dialog's bar holds its buttons; a sunken area with nothing in it
        // between them reads as a button without a caption.
        if (qobject_cast<QDialog*>(w))
            for (kxlib::StatusBar* bar : w->findChildren<kxlib::StatusBar*>())
                if (bar->isVisibleTo(w) && bar->Text().isEmpty() && bar->PercentComplete() == 0 && bar->TextAreaDrawn())
                    clipped << name + u": an empty text area between the buttons of "_s + bar->objectName();
    }
    // Every modal window is looked at under its object name (or what
    // `nameOf` calls it), then `work` (when given) acts on it; it is then
    // answered with its result (Cancel unless `work` closed it otherwise).
    // Other questions take their default answer.
    void lookAtModalWindows(std::function<void(QDialog*)> work = {})
    {
        broker.reset();
        broker.emplace([this, work](const ui::ModalQuestion& q) {
            asked << q.text;
            if (q.kind != ui::ModalKind::Window || !q.dialog) return ui::ModalAnswer{q.defaultResult, {}, 0};
            look(q.dialog, q.dialog->objectName());
            if (work) work(q.dialog);
            const int result = q.dialog->result();
            q.dialog->hide();
            return ui::ModalAnswer{result, {}, 0};
        });
    }
    // The saved project "Orders" over a fixture of one form whose text
    // names a customer, and a search "Customers" that found it.
    com::ComPtr<kxlib::Search> searchWithResults()
    {
        const QString path = platform->root() + u"/orders.json"_s;
        fx::write(path, QJsonObject{{u"collections"_s,
                                     QJsonArray{fx::collection(
                                         u"Forms"_s, QJsonArray{fx::object(u"frmOrders"_s,
                                                                           QJsonObject{{u"StringValue"_s,
                                                                                        u"Customer name"_s}})})}}});
        auto project = kxlib::WorkspaceProjects()->Add(platform->interfaceName(), u"Orders"_s);
        project->putParameters(fx::parameters(path));
        project->Save();
        auto search = kxlib::Searches::Global()->AddSearch(u"Customers"_s);
        search->GetCriteria()->putFindWhat(u"Customer"_s);
        search->ExecuteWith(nullptr);
        return search;
    }
    static void click(kxlib::CommandButton* button)
    {
        ASSERT_TRUE(button);
        emit button->Click();
    }
    // A press on a list row's check picture (its left 17 pixels).
    static void pressCheck(ui::ListView* list, int row)
    {
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(5, r.center().y()));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(5, r.center().y()));
    }
    // Every name of `expected` was looked at, and no text was cut.
    void expectWhole(const QStringList& expected)
    {
        for (const QString& name : expected) EXPECT_TRUE(seen.contains(name)) << name.toStdString() << " was not shown";
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u"\n"_s).toStdString()
                                       << "\nseen: " << seen.join(u", "_s).toStdString();
    }

    QStringList seen;
    QStringList clipped;
};

class DocumentWindowTextsTest : public EveryWindowTextsTest, public ::testing::WithParamInterface<Kind> {};

}  // namespace

// Every document window at its opening size, every tab page.
TEST_P(DocumentWindowTextsTest, TheWindowsTextsFitTheirControls)
{
    const Kind kind = GetParam();
    openDocument(kind.documents, u"Shown"_s);
    QMainWindow* window = shownWindow(kind.window);
    ASSERT_TRUE(window);
    look(window, QString::fromLatin1(kind.window));
    expectWhole({QString::fromLatin1(kind.window)});
}

INSTANTIATE_TEST_SUITE_P(EveryWindowKind, DocumentWindowTextsTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.window); });

// The search window after a run, on its results.
TEST_F(EveryWindowTextsTest, TheSearchWindowOnItsResults)
{
    auto search = searchWithResults();
    ASSERT_EQ(search->GetReferences()->Count(), 1);
    search->Interact(0);
    QMainWindow* window = shownWindow("frmSearch");
    ASSERT_TRUE(window);
    look(window, u"frmSearch-results"_s);
    expectWhole({u"frmSearch-results"_s});
}

// The workspace window, on each of its document tabs.
TEST_F(EveryWindowTextsTest, TheWorkspaceWindow)
{
    auto* window = new kxlib::frmWorkspace();
    kxlib::Utility::SetMainForm(window);
    window->Interact(0);
    look(window, u"frmWorkspace"_s);
    // The Interfaces tab lists the interfaces with their versions, publishers and states.
    window->tabs()->setCurrentIndex(5);
    ASSERT_GT(window->list(5)->topLevelItemCount(), 0);
    look(window, u"frmWorkspace-Interfaces"_s);
    kxlib::Utility::SetMainForm(nullptr);
    delete window;
    expectWhole({u"frmWorkspace"_s, u"frmWorkspace-Interfaces"_s});
}

// The start-up dialog, the options (both pages), the about box, the problem
// log and the system resources.
TEST_F(EveryWindowTextsTest, TheWorkspacesOwnWindows)
{
    lookAtModalWindows();
    kxlib::frmSplash().Interact();
    kxlib::frmOptions::instance()->Interact();
    kxlib::frmProblemLog::Show();
    kxlib::frmAbout::instance()->Interact(0);
    look(kxlib::frmAbout::instance(), u"frmAbout"_s);
    kxlib::frmAbout::instance()->close();
    kxlib::frmSystemResources::instance()->Interact(0);
    look(kxlib::frmSystemResources::instance(), u"frmSystemResources"_s);
    kxlib::frmSystemResources::instance()->close();
    expectWhole({u"frmSplash"_s, u"frmOptions"_s, u"frmProblemLog"_s, u"frmAbout"_s, u"frmSystemResources"_s});
}

// File > New of the Projects and Searches tabs, the search wizard's two
// pages, Save As, the rename box and the zoom box.
TEST_F(EveryWindowTextsTest, TheDialogsOfNewDocuments)
{
    searchWithResults();
    lookAtModalWindows([&](QDialog* d) {
        if (auto* wizard = qobject_cast<kxlib::frmSelectiveSearchWizard*>(d)) {
            pressCheck(wizard->projectList(), 0);
            click(wizard->button(u"cmdNext"_s));
            look(wizard, u"frmSelectiveSearchWizard-collections"_s);
        }
    });
    kxlib::frmProject_New().Interact();
    int32_t method = 0;
    kxlib::frmSearch_New().Interact(method);
    kxlib::make<kxlib::SelectiveSearchWizard>()->Interact(0);
    QString name = u"Customers1"_s;
    kxlib::frmFile_SaveAs().Interact(kxlib::Utility::ObjectTypeOf(kxlib::kxObjectTypeSearch).get(), name);
    bool all = false;
    kxlib::frmProject_RenameObject().Interact(u"frmOrders"_s, name, all);
    QString text = u"Customer name"_s;
    (new kxlib::frmZoom())->Interact(u"Value"_s, false, text);
    expectWhole({u"frmProject_New"_s, u"frmSearch_New"_s, u"frmSelectiveSearchWizard"_s,
                 u"frmSelectiveSearchWizard-collections"_s, u"frmFile_SaveAs"_s, u"frmProject_RenameObject"_s,
                 u"frmZoom"_s});
}

// What the search window opens over its results: export, save and undo of
// replacements, the filter builders, and the print setup, progress and
// preview of its report.
TEST_F(EveryWindowTextsTest, TheDialogsOfTheSearchWindow)
{
    auto search = searchWithResults();
    lookAtModalWindows();
    kxlib::frmSearch_Export().Interact(search.get());
    kxlib::frmSearch_Replace().Interact(search.get(), false);
    kxlib::frmSearch_Replace().Interact(search.get(), true);
    QString filter;
    kxlib::frmObjectFilterBuilder().Interact(u"Orders"_s, filter);
    kxlib::frmPropertyFilterBuilder().Interact(u"Names"_s, filter);

    kxtest::print::PrintAnswers answers;
    answers.onSetup = [&](kxlib::frmPrintSetup* d) { look(d, u"frmPrintSetup"_s); };
    answers.onProgress = [&](kxlib::frmPrintProgress* d) { look(d, u"frmPrintProgress"_s); };
    answers.onPreview = [&](kxlib::frmPrintPreview* d) { look(d, u"frmPrintPreview"_s); };
    broker.reset();
    broker.emplace(kxtest::print::printResponder(answers));
    // The caller releases the report's formatted pages, as a window's print
    // command does (PrintDocumentReport).
    const auto report = search->CreateReport();
    kxlib::make<kxlib::PrintDialog>()->Interact(report.get());
    com::call(report.get(), u"TearDown"_s);
    EXPECT_EQ(answers.previews, 1);
    expectWhole({u"frmSearch_Export"_s, u"frmSearch_Replace"_s, u"frmObjectFilterBuilder"_s,
                 u"frmPropertyFilterBuilder"_s, u"frmPrintSetup"_s, u"frmPrintProgress"_s, u"frmPrintPreview"_s});
}

// The interface editor's dialogs: the interface wizard's pages, the type
// library chooser, the class and property pickers, the script editor, the
// publisher's login and password, and the live update wizard.
TEST_F(EveryWindowTextsTest, TheDialogsOfInterfaces)
{
    kxtestdrv::TestPlatform::registerLibrary(kxtestdrv::TestPlatform::libraryPath(u"kxifl3"_s));
    kxlib::Utility::GlobalObject()->RefreshTypeLibs();
    auto doc = kxlib::SolutionHost::Interfaces()
                   .as<kxlib::_InterfacesCollection>()
                   ->Item(com::Variant(platform->interfaceName()))
                   .as<kxlib::_InterfaceDocument>();
    ASSERT_TRUE(doc);
    lookAtModalWindows([&](QDialog* d) {
        if (auto* wizard = qobject_cast<kxlib::frmInterfaceWizard*>(d)) {
            for (int page = 1; page < 4 && wizard->nextButton()->Enabled(); ++page) {
                click(wizard->nextButton());
                look(wizard, u"frmInterfaceWizard-"_s + wizard->tabs()->SelectedKey());
            }
        }
    });
    kxlib::make<kxlib::InterfaceWizard>()->Interact(0, QString());
    QString guid;
    kxlib::frmInterface_SelectTypeLib().Interact(false, guid);
    QStringList names;
    int32_t count = 0;
    kxlib::frmInterface_AddItems(kxlib::frmInterface_AddItems::AddClasses).Interact(doc.get(), names, count);
    auto firstClass = doc->Classes()->Item(com::Variant(int32_t(1))).as<kxlib::_ClassDefinition>();
    ASSERT_TRUE(firstClass);
    kxlib::frmInterface_AddItems(kxlib::frmInterface_AddItems::AddProperties).Interact(firstClass.get(), names, count);
    auto firstProperty = firstClass.as<kxlib::_Class>()->Properties()->Item(com::Variant(int32_t(1)));
    ASSERT_TRUE(firstProperty);
    QString script;
    kxlib::frmScript().Interact(firstProperty.as<kxlib::_PropertyDefinition>().get(), kxlib::kxScriptTypeRead, false,
                                script);
    kxlib::frmInterface_SetPassword::Interact(doc.get());
    kxlib::frmInterface_Login::Interact(doc.get());
    kxlib::frmLiveUpdateWizard().Interact();
    expectWhole({u"frmInterfaceWizard"_s, u"frmInterfaceWizard-TypeLib"_s, u"frmInterface_SelectTypeLib"_s,
                 u"frmInterface_AddClass"_s, u"frmInterface_AddProperty"_s, u"frmScript"_s, u"frmInterface_SetPassword"_s, u"frmInterface_Login"_s,
                 u"frmLiveUpdateWizard"_s});
}
