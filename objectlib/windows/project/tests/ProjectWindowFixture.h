#pragma once
// The project window over the test driver: the search window's test set-up
// (the test platform, the interface "kxtest", the workspace's document
// collections, every question through the modal broker) with a project
// "Shop" whose collections a fixture file describes, opened in its window.

#include <windows/search/tests/SearchWindowFixture.h>

#include <windows/project/frmProject.h>
#include <windows/project/frmProject_New.h>
#include <windows/project/frmProject_RenameObject.h>

#include <controls/CommandButton.h>
#include <errors/Utility.h>
#include <ui/ImageList.h>
#include <ui/Toolkit.h>

#include <QJsonArray>
#include <QLineEdit>
#include <QRadioButton>

namespace kxtest::projectwin {

using namespace Qt::StringLiterals;
namespace fx = kxtestdrv::fixture;
using kxtest::scan::item;

// Three collections, one of them empty; commands at every level, with
// driver bitmaps and groups; an object with nine commands; an object whose
// name holds a point; an object whose bitmap the driver's file lacks (9).
inline QJsonArray shopCollections()
{
    QJsonArray nine;
    for (int i = 1; i <= 9; ++i) nine.append(fx::command(u"Step &%1"_s.arg(i)));
    QJsonObject frmA = item(u"frmA"_s, {{u"bitmap"_s, 2}, {u"values"_s, QJsonObject{{u"StringValue"_s, u"frmA"_s}}}});
    frmA[u"commands"_s] = QJsonArray{fx::command(u"&Design"_s, 3, false, u"Open in design view"_s),
                                     fx::command(u"&Run"_s, 0, true, u"Run the form"_s)};
    QJsonObject big = item(u"frmBig"_s, {{u"bitmap"_s, 2}});
    big[u"commands"_s] = nine;
    QJsonObject frozen = item(u"frmFrozen"_s, {{u"bitmap"_s, 9}, {u"updatable"_s, false}});
    QJsonObject forms = fx::collection(u"Forms"_s, {frmA, big, frozen, item(u"a.b"_s, {{u"bitmap"_s, 2}})});
    forms[u"commands"_s] = QJsonArray{fx::command(u"&Compile"_s, 3), fx::command(u"&Check"_s),
                                      fx::command(u"&List"_s, 0, true)};
    QJsonObject reports = fx::collection(u"Reports"_s, {item(u"rptSales"_s)});
    return QJsonArray{forms, reports, fx::collection(u"Zones"_s)};
}

class ProjectWindowTest : public kxtest::searchwin::SearchWindowTest {
protected:
    void TearDown() override
    {
        if (project) {
            window = nullptr;
            project->Unload(kxlib::kxUnloadSaveNo);
        }
        SearchWindowTest::TearDown();
    }

    // Opens the project's window (the search "Fruit" of the set-up stays
    // closed).
    kxlib::frmProject* open()
    {
        project->Interact(0);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<kxlib::frmProject*>(w); found && found->isVisible() && found->project() == project.get())
                window = found;
        return window;
    }
    void startShop(const QJsonObject& extra = {})
    {
        QJsonObject content = extra;
        content[u"collections"_s] = shopCollections();
        fx::write(fixturePath, content);
        project = kxlib::WorkspaceProjects()->Add(u"kxtest"_s, u"Shop"_s);
        project->putParameters(fx::parameters(fixturePath));
        project->Save();
        search = nullptr;
    }
    void select(const QString& key)
    {
        QTreeWidgetItem* node = window->node(key);
        ASSERT_TRUE(node) << key.toStdString();
        window->tree()->setCurrentItem(node);
    }
    void expand(const QString& collection) { window->node(collection + u"."_s)->setExpanded(true); }
    ui::Tool* tool(const QString& id) { return window->toolkit()->Item(id); }
    // The entries of a menu of the menu bar that show, by caption.
    QStringList shownEntries(const QString& menuId)
    {
        QStringList out;
        ui::ToolEntries* entries = tool(menuId)->menu();
        for (int i = 1; i <= entries->Count(); ++i)
            if (entries->at(i)->tool()->visible() && entries->at(i)->id() != u"separator"_s)
                out << entries->at(i)->caption();
        return out;
    }
    // Answers a modal window of type D with `drive` (its result is the answer).
    template <class D>
    void whenShown(std::function<void(D*)> drive)
    {
        auto previous = answer;
        answer = [drive, previous](const ui::ModalQuestion& q) {
            if (q.kind == ui::ModalKind::Window)
                if (auto* d = dynamic_cast<D*>(q.dialog)) {
                    drive(d);
                    return ui::ModalAnswer{d->result(), {}, 0};
                }
            if (previous) return previous(q);
            return ui::ModalAnswer{q.kind == ui::ModalKind::Window ? 0 : q.defaultResult, {}, 0};
        };
    }

    kxlib::frmProject* window = nullptr;
};

}  // namespace kxtest::projectwin
