#pragma once
// The search window over the test driver: the test platform, the interface
// "kxtest", a project "Shop" whose objects a fixture file describes, the
// workspace's document collections, and a search "Fruit" opened in its
// window. Every question goes through the modal broker to `answer`, which
// the test sets; each one is recorded.

#include <documents/UtilitySheet.h>
#include <os/tests/TestSupport.h>
#include <search/tests/ScanFixture.h>

#include <documents/Options.h>
#include <documents/Singletons.h>
#include <documents/ObjectTypes.h>
#include <filters/ObjectFilters.h>
#include <filters/PropertyFilters.h>
#include <search/Search.h>
#include <search/Searches.h>
#include <substitution/SubstitutionLists.h>
#include <ui/UnboundGrid.h>
#include <windows/search/frmSearch.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>

namespace kxtest::searchwin {

using namespace Qt::StringLiterals;
using kxtest::scan::item;
namespace fx = kxtestdrv::fixture;

inline QJsonObject text(const QString& name, const QString& value)
{
    return item(name, {{u"values"_s, QJsonObject{{u"StringValue"_s, value}}}});
}

class SearchWindowTest : public kxtest::scan::ScanTest {
protected:
    void SetUp() override
    {
        app();
        ScanTest::SetUp();
        // Parts holds a Variant array, which a cache cannot hold.
        for (const QString& cls : {u"TestObject"_s, u"TestComponent"_s})
            kxtestInterface->Classes()->Item(com::Variant(cls))->Properties()->Remove(com::Variant(u"Parts"_s));
        kxtestInterface->Save();
        using kxlib::Utility::Singleton;
        for (auto type : {kxlib::kxObjectTypeSearch, kxlib::kxObjectTypeObjectFilter, kxlib::kxObjectTypePropertyFilter,
                          kxlib::kxObjectTypeSubstitutionList})
            QDir().mkpath(kxlib::Utility::ObjectTypeOf(type)->FileFolder());
        for (auto s : {Singleton::Searches, Singleton::ObjectFilters, Singleton::PropertyFilters,
                       Singleton::SubstitutionLists})
            kxlib::Utility::CreateSingleton(s);
        questions = std::make_unique<ui::ModalBroker::Scoped>([this](const ui::ModalQuestion& q) {
            asked.push_back(q);
            if (answer) return answer(q);
            return ui::ModalAnswer{q.kind == ui::ModalKind::Window ? 0 : q.defaultResult, {}, 0};
        });
    }
    void TearDown() override
    {
        if (search) search->Unload(kxlib::kxUnloadSaveNo);
        search = nullptr;
        questions.reset();
        using kxlib::Utility::Singleton;
        if (auto searches = kxlib::Searches::Global()) searches->TearDown();
        for (auto s : {Singleton::Searches, Singleton::ObjectFilters, Singleton::PropertyFilters,
                       Singleton::SubstitutionLists})
            kxlib::Utility::ReleaseSingleton(s);
        // The window claimed the property sheet when it was activated; the
        // sheet's window goes with the test, not after the application.
        kxlib::Utility::ReleaseGlobalSheet();
        ScanTest::TearDown();
    }

    // Writes the fixture, adds the project "Shop" and the search "Fruit".
    void start(const QJsonArray& collections)
    {
        QJsonObject content;
        content[u"collections"_s] = collections;
        fx::write(fixturePath, content);
        project = kxlib::WorkspaceProjects()->Add(u"kxtest"_s, u"Shop"_s);
        project->putParameters(fx::parameters(fixturePath));
        project->Save();
        search = kxlib::Searches::Global()->AddSearch(u"Fruit"_s);
    }
    kxlib::frmSearch* open()
    {
        search->Interact(0);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<kxlib::frmSearch*>(w); window && window->isVisible()) return window;
        return nullptr;
    }
    // The texts of the grid's rows, columns joined by " | ".
    QStringList rows(kxlib::frmSearch* window)
    {
        QStringList out;
        ui::UnboundGrid* grid = window->grid();
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c) cells << grid->model()->index(r, c).data(Qt::EditRole).toString();
            out << cells.join(u" | "_s);
        }
        return out;
    }
    // The StringValue of an object as the fixture file holds it now.
    QString stored(const QString& collection, const QString& object)
    {
        QFile f(fixturePath);
        if (!f.open(QIODevice::ReadOnly)) return u"<no file>"_s;
        const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        for (const QJsonValue& c : root[u"collections"_s].toArray())
            if (c[u"name"_s].toString() == collection)
                for (const QJsonValue& o : c[u"objects"_s].toArray())
                    if (o[u"name"_s].toString() == object) return o[u"values"_s][u"StringValue"_s].toString();
        return u"<none>"_s;
    }
    // Saves a picture of a window when KX_SHOTS names a folder.
    static void shot(QWidget* w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("KX_SHOTS");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        w->grab().toImage().save(dir + u'/' + name + u".png"_s);
    }

    com::ComPtr<kxlib::Search> search;
    std::unique_ptr<ui::ModalBroker::Scoped> questions;
    std::function<ui::ModalAnswer(const ui::ModalQuestion&)> answer;
    std::vector<ui::ModalQuestion> asked;
};

}  // namespace kxtest::searchwin
