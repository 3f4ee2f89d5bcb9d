#pragma once
// The wizard's windows over the started library: the test platform with
// its interface "kxtest" (so its library is in use), the fixture libraries
// kxifl1 to kxifl4 registered, and every question of the modal broker
// handed to `act` (a window) or recorded (any other question, answered
// with its default).

#include <controls/tests/ControlsTestSupport.h>
#include <interfaces/tests/fixture/FixtureLibraries.h>
#include <search/tests/ScanFixture.h>

#include <errors/Utility.h>
#include <support/RegistryKey.h>
#include <ui/ListView.h>
#include <ui/ModalBroker.h>

#include <QApplication>
#include <QDialog>
#include <QTreeWidgetItem>

namespace kxtest::wizard {

using namespace Qt::StringLiterals;
using namespace kxifxfixture;

inline QString libGuid(int n)
{
    return com::GUID(wizardLibId(n)).toString();
}

class WizardWindowTest : public kxtest::scan::ScanTest {
protected:
    void SetUp() override
    {
        app();
        ScanTest::SetUp();
        for (int n = 1; n <= 4; ++n)
            kxtestdrv::TestPlatform::registerLibrary(kxtestdrv::TestPlatform::libraryPath(u"kxifl%1"_s.arg(n)));
        global->RefreshTypeLibs();
        questions = std::make_unique<ui::ModalBroker::Scoped>([this](const ui::ModalQuestion& q) {
            ui::ModalAnswer a;
            if (q.kind == ui::ModalKind::Window) {
                ++windows;
                if (act) act(q.dialog);
                a.result = q.dialog->result();
                return a;
            }
            asked << q.title + u": "_s + q.text;
            a.result = q.defaultResult;
            return a;
        });
    }
    void TearDown() override
    {
        questions.reset();
        ScanTest::TearDown();
    }

    // The list's rows as "name | description", in their order.
    static QStringList rowsOf(ui::ListView* list)
    {
        QStringList rows;
        for (int i = 0; i < list->ItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            rows << item->text(0) + u" | "_s + item->text(1);
        }
        return rows;
    }
    // Only the fixture's own libraries, of the registered ones.
    static QStringList fixtureRowsOf(ui::ListView* list)
    {
        QStringList rows;
        for (const QString& row : rowsOf(list))
            if (row.startsWith(u"kxif"_s) || row.startsWith(u"Foo.Bar"_s)) rows << row;
        return rows;
    }
    static QString selectedName(ui::ListView* list)
    {
        QTreeWidgetItem* item = list->SelectedItem();
        return item ? item->text(0) : QString();
    }
    // Selects a row as the user's click does.
    static void clickRow(ui::ListView* list, const QString& guid)
    {
        QTreeWidgetItem* item = list->Item(guid);
        ASSERT_TRUE(item) << guid.toStdString();
        list->SetSelectedItem(item);
        emit list->ItemClick(item);
    }

    // A text value under the user's settings key + "\\" + subkey; "<none>"
    // when it is not there.
    static QString setting(const QString& subkey, const QString& value)
    {
        auto key = com::make<zkcom::RegistryKey>();
        key->putName(kxlib::Utility::ProductInfo()->PerUserSettingsKey() + u"\\"_s + subkey);
        key->putMode(zkcom::zkKeyModeRead);
        const QString text = key->ReadString(value, u"<none>"_s);
        key->putMode(zkcom::zkKeyModeIdle);
        return text;
    }

    std::function<void(QDialog*)> act;
    std::unique_ptr<ui::ModalBroker::Scoped> questions;
    QStringList asked;
    int windows = 0;
};

}  // namespace kxtest::wizard
