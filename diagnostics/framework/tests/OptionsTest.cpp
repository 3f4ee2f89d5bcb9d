// The diagnostics settings and their dialog, over a registry of the test's
// own; the dialog is answered through the modal broker.

#include <framework/Kxcomd.h>
#include <framework/Options.h>
#include <framework/frmOptions.h>

#include "DiagTest.h"

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <ui/ModalBroker.h>
#include <ui/TabControl.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override { diagtest::app(); }
    kxtestdrv::TestPlatform platform{{u"zkcom10"_s}};

    QString stored()
    {
        auto key = com::createObject(u"zkcom.RegistryKey"_s);
        com::putProperty(key.get(), u"Name"_s, kxcomd::optionsKeyName());
        com::putProperty(key.get(), u"Mode"_s, 1);
        return com::vb::CStr(com::call(key.get(), u"ReadString"_s, u"Options"_s, u"<absent>"_s));
    }
    static QLineEdit* box(QDialog* d, const QString& name) { return d->findChild<QLineEdit*>(name); }
};

TEST_F(OptionsTest, WithoutTheKeyEveryItemIsEmptyButTheUserNamesAndNothingIsWritten)
{
    auto o = kxcomd::NewOptions();
    EXPECT_EQ(o->WorkFolder(), QString());
    EXPECT_EQ(o->AC80Username(), u"Admin"_s);
    EXPECT_EQ(o->AC90Username(), u"Admin"_s);
    EXPECT_EQ(o->SQ70ServerName(), QString());
    EXPECT_EQ(o->SQ65Password(), QString());
    EXPECT_EQ(o->VB60ExePath(), QString());
    EXPECT_EQ(stored(), u"<absent>"_s);
}

TEST_F(OptionsTest, WritesTrimAllButTheWorkFolderAndKeepPasswordsEnciphered)
{
    QTemporaryDir dir;
    auto o = kxcomd::NewOptions();
    o->putWorkFolder(dir.path() + u"/ work "_s);
    o->putSQ70ServerName(u"  Alpha Server  "_s);
    o->putSQ70Password(u" s3cret pass "_s);
    EXPECT_EQ(stored(), u"<absent>"_s) << "memory only until Save";
    o->Save();
    const QString text = stored();
    EXPECT_FALSE(text.contains(u"s3cret"_s));
    EXPECT_TRUE(text.contains(u"*SQ70Password="_s)) << text.toStdString();
    auto again = kxcomd::NewOptions();
    EXPECT_EQ(again->SQ70ServerName(), u"Alpha Server"_s);
    EXPECT_EQ(again->SQ70Password(), u"s3cret pass"_s);
    EXPECT_EQ(again->WorkFolder(), dir.path() + u"/ work "_s);
    EXPECT_TRUE(QFileInfo(dir.path() + u"/ work "_s).isDir()) << "reading the work folder makes it";
}

// Opens the dialog and lets `act` work on it; answers what OK or Cancel left.
bool interact(kxcomd::_Options* o, const std::function<void(kxcomd::frmOptions*)>& act, QStringList* messages = nullptr)
{
    ui::ModalBroker::Scoped broker([&](const ui::ModalQuestion& q) {
        if (q.kind == ui::ModalKind::MessageBox) {
            if (messages) *messages << q.text;
            return ui::ModalAnswer{q.defaultResult, {}, 0};
        }
        auto* form = qobject_cast<kxcomd::frmOptions*>(q.dialog);
        act(form);
        return ui::ModalAnswer{form->result(), {}, 0};
    });
    return o->Interact();
}

TEST_F(OptionsTest, OkWithoutChangesStoresAdminAndTheValue)
{
    QTemporaryDir dir;
    auto o = kxcomd::NewOptions();
    o->putWorkFolder(dir.path());
    const bool ok = interact(o.get(), [](kxcomd::frmOptions* f) {
        EXPECT_EQ(box(f, u"txtAC80Username"_s)->text(), u"Admin"_s);
        f->cmdOK_Click();
    });
    EXPECT_TRUE(ok);
    const QString text = stored();
    EXPECT_TRUE(text.contains(u"AC80Username=\"Admin\""_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"AC90Username=\"Admin\""_s));
}

TEST_F(OptionsTest, OkRefusesABlankFolderAndDropsTrailingSeparators)
{
    QTemporaryDir dir;
    auto o = kxcomd::NewOptions();
    QStringList messages;
    bool ok = interact(o.get(), [](kxcomd::frmOptions* f) {
        box(f, u"txtWorkFolder"_s)->setText(u"   "_s);
        f->cmdOK_Click();
        EXPECT_EQ(f->result(), 0) << "stays open";
        f->cmdCancel_Click();
    }, &messages);
    EXPECT_FALSE(ok);
    EXPECT_EQ(messages, QStringList{u"You must specify a work folder."_s});
    EXPECT_EQ(stored(), u"<absent>"_s);

    const QString folder = dir.path() + u"/new folder"_s;
    ok = interact(o.get(), [&](kxcomd::frmOptions* f) {
        box(f, u"txtWorkFolder"_s)->setText(u"  "_s + folder + u"///"_s);
        box(f, u"txtSQ65Login"_s)->setText(u"  sa  user "_s);
        f->cmdOK_Click();
    });
    EXPECT_TRUE(ok);
    auto again = kxcomd::NewOptions();
    EXPECT_EQ(again->WorkFolder(), folder);
    EXPECT_EQ(again->SQ65Login(), u"sa  user"_s);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(OptionsTest, TheSevenPagesWithStarredPasswords)
{
    auto o = kxcomd::NewOptions();
    o->putSQ70Password(u"abc"_s);
    QStringList captions;
    interact(o.get(), [&](kxcomd::frmOptions* f) {
        f->resize(520, 260);
        for (int i = 1; i <= f->tabs()->TabCount(); ++i) {
            captions << f->tabs()->Caption(i);
            f->tabs()->SelectTab(i);
            f->grab().save(QDir::tempPath() + u"/kxdiag-options-"_s + QString::number(i) + u".png"_s);
        }
        for (const QString& name : {u"txtAC80Password"_s, u"txtAC90Password"_s, u"txtSQ65Password"_s,
                                    u"txtSQ70Password"_s})
            EXPECT_EQ(box(f, name)->echoMode(), QLineEdit::Password) << name.toStdString();
        EXPECT_EQ(box(f, u"txtSQ70Password"_s)->displayText(), u"***"_s);
        EXPECT_TRUE(f->findChild<QPushButton*>(u"cmdOK"_s)->isDefault());
        f->cmdCancel_Click();
    });
    EXPECT_EQ(captions, (QStringList{u"General"_s, u"Access 97"_s, u"Access 2000"_s, u"SQL Server 6.5"_s,
                                     u"SQL Server 7"_s, u"VB5"_s, u"VB6"_s}));
}

}  // namespace
