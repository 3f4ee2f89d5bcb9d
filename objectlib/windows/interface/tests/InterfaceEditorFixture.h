#pragma once
// The interface editor over the test platform: the started object library
// with the schema fixture kxifx registered, an interface "Widgets" of
// kxifx in the workspace's interfaces, and every question of the windows
// and dialogs going through the modal broker to `answer` (recorded in
// `asked`). Addresses the library opens (the user's guide among them) are
// recorded in `urls`, openings of the problem log window in `problemLogs`,
// reports handed to the print sequence in `printed`.

#include <errors/tests/ErrorsFixture.h>
#include <interfaces/tests/fixture/FixtureLibraries.h>
#include <windows/tests/LoggedProblems.h>
#include <windows/tests/WindowTestSupport.h>

#include <windows/interface/InterfaceDialogs.h>
#include <windows/interface/frmInterface.h>
#include <windows/main/frmWorkspace.h>

#include <basics/WorkspaceServices.h>
#include <documents/Singletons.h>
#include <documents/UtilitySheet.h>
#include <errors/Utility.h>
#include <interfaces/Interface.h>
#include <interfaces/Interfaces.h>

#include <TestPlatform.h>
#include <os/tests/TestSupport.h>

#include <ui/ListView.h>
#include <ui/ModalBroker.h>
#include <ui/Toolkit.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTreeWidgetItem>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kxtest::ifaceed {

using namespace Qt::StringLiterals;
using kxlib::Utility::Singleton;

inline QString kxifxGuid() { return com::GUID(kxifxfixture::kxifxLibId()).toString(); }

class InterfaceEditorTest : public kxtest::ErrorsTest {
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
        root().set<kxlib::Utility::UrlOpenerSlot>([this](const QUrl& url) {
            urls << url.toString();
            return true;
        });
        root().set<kxlib::ProblemLog::WindowSlot>([this](kxlib::IProblemLog*) { ++problemLogs; });
        root().set<kxlib::PrintDialogSlot>([this](com::IDispatch* report) { printed.push_back(report); });
        questions = std::make_unique<ui::ModalBroker::Scoped>([this](const ui::ModalQuestion& q) {
            asked.push_back(q);
            if (answer) return answer(q);
            return ui::ModalAnswer{q.kind == ui::ModalKind::Window ? 0 : q.defaultResult, {}, 0};
        });
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<kxlib::frmInterface*>(w); editor && editor->document())
                editor->document()->Unload(kxlib::kxUnloadSaveNo);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        document = nullptr;
        questions.reset();
        kxlib::Utility::ReleaseGlobalSheet();
        platform.reset();
        ErrorsTest::TearDown();
    }

    static com::ComPtr<kxlib::_InterfacesCollection> interfaces()
    {
        return kxlib::Utility::SingletonAs<kxlib::_InterfacesCollection>(Singleton::Interfaces);
    }
    static kxlib::Interface* concrete(const com::ComPtr<kxlib::_Interface>& item)
    {
        return static_cast<kxlib::Interface*>(item.as<kxlib::_InterfaceDocument>().get());
    }
    // A saved interface of kxifx with the given classes (and for each class
    // the extra property names after a colon: "Widget:Title").
    com::ComPtr<kxlib::Interface> make(const QString& name, const QStringList& classes)
    {
        com::ComPtr<kxlib::_Interface> item = interfaces()->Add(name);
        com::ComPtr<kxlib::Interface> doc(concrete(item));
        doc->putGUID(kxifxGuid());
        auto list = doc->Classes().as<kxlib::_ClassesCollection>();
        for (const QString& entry : classes) {
            const QStringList parts = entry.split(u':');
            com::ComPtr<kxlib::_Class> c = list->Add(parts[0]);
            for (int i = 1; i < parts.size(); ++i) c->Properties().as<kxlib::_PropertiesCollection>()->Add(parts[i]);
        }
        doc->Save();
        return doc;
    }
    // The interface again as its file holds it, loaded afresh (a publisher
    // password then locks it). The other interfaces of kxifx go first: the
    // workspace loads one interface per type library.
    com::ComPtr<kxlib::Interface> reloaded(const QString& name)
    {
        document = nullptr;
        QStringList others;
        for (int32_t i = 0; i < interfaces()->Count(); ++i) {
            com::ComPtr<kxlib::_Interface> item = interfaces()->Item(com::Variant(i));
            if (item->Name() != name && item->GUID().compare(kxifxGuid(), Qt::CaseInsensitive) == 0) others << item->Name();
        }
        for (const QString& other : others) interfaces()->Remove(com::Variant(other), false);
        static_cast<kxlib::Interfaces*>(interfaces().get())->TearDown();
        return com::ComPtr<kxlib::Interface>(concrete(interfaces()->Item(com::Variant(name))));
    }
    // Opens the interface's editor and answers the window.
    kxlib::frmInterface* open(const com::ComPtr<kxlib::Interface>& doc)
    {
        document = doc;
        doc->Interact(0);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* editor = qobject_cast<kxlib::frmInterface*>(w); editor && editor->document() == doc.get())
                return editor;
        ADD_FAILURE() << "no editor window";
        return nullptr;
    }
    static QStringList names(ui::ListView* list)
    {
        QStringList out;
        for (int i = 0; i < list->ItemCount(); ++i) out << list->topLevelItem(i)->text(0);
        return out;
    }
    static QString selected(ui::ListView* list)
    {
        QTreeWidgetItem* item = list->SelectedItem();
        return item ? item->text(0) : QString();
    }
    static void select(ui::ListView* list, const QString& name)
    {
        list->SetSelectedItem(list->Item(name));
    }
    static bool enabled(kxlib::frmInterface* w, const QString& id) { return w->toolkit()->Item(id)->enabled(); }
    // The texts of the message boxes asked so far.
    QStringList messages() const { return kxtest::messageBoxTexts(asked); }
    QStringList logged() { return kxtest::loggedProblems(log.get()); }
    // Saves a picture of a window when KX_SHOTS names a folder.
    static void shot(QWidget* w, const QString& name) { kxtest::windowShot(w, name); }

    std::optional<kxtestdrv::TestPlatform> platform;
    com::ComPtr<kxlib::Interface> document;
    std::unique_ptr<ui::ModalBroker::Scoped> questions;
    std::function<ui::ModalAnswer(const ui::ModalQuestion&)> answer;
    std::vector<ui::ModalQuestion> asked;
    QStringList urls;
    int problemLogs = 0;
    std::vector<com::IDispatch*> printed;
};

}  // namespace kxtest::ifaceed
