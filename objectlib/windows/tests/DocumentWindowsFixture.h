#pragma once
// The workspace over the test platform with a saved document of each kind
// at hand, for the tests of the document windows and of the windows the
// workspace reaches: every question is recorded; a save prompt is answered
// No and every other question OK (a modal window: Cancel).

#include <errors/tests/ErrorsFixture.h>

#include "LoggedProblems.h"
#include "WindowTestSupport.h"

#include <documents/Lifecycle.h>
#include <documents/Singletons.h>
#include <errors/Utility.h>

#include <TestFixture.h>
#include <TestPlatform.h>
#include <controls/tests/ControlsTestSupport.h>

#include <com/LateBound.h>
#include <ui/ModalBroker.h>

#include <QApplication>
#include <QJsonArray>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace kxtest::docwin {

using namespace Qt::StringLiterals;
using kxlib::Utility::Singleton;
namespace fx = kxtestdrv::fixture;

inline com::ComPtr<com::IDispatch> objectOf(const com::Variant& v)
{
    return com::ComPtr<com::IDispatch>(v.deref().isObject() ? v.deref().dispatchVal() : nullptr);
}

struct Kind {
    const char* window;  // the window's object name
    Singleton documents;
};

inline void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.window; }

inline const Kind kKinds[] = {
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
    std::optional<kxtestdrv::TestPlatform> platform;
    std::optional<ui::ModalBroker::Scoped> broker;
    QStringList asked;
    QString parameters;
};

}  // namespace kxtest::docwin
