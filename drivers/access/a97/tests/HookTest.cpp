// The utilities' popup hook inside a running Access 97, installed as the
// Access 97 wrappers install it: the instance's own question is answered
// with Enter (its default button), the product's boxes are never seen.

#include "Ac80Support.h"

#include <os/HostInstance.h>
#include <os/Process.h>
#include <support/GlobalUtility.h>
#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>
#include <ui/WindowHook.h>

using namespace ac80test;
using namespace kxac80;

TEST_F(Ac80Test, TheHookAnswersTheInstancesPopupsWithEnter)
{
    const QString file = database(u"Hook.mdb"_s);
    const auto utility = com::make<zkcom::GlobalUtility>();
    const auto app = utility->CreateProcess(u'"' + Utility::Access8EXEPath() + u"\" "_s + os::QuoteArgument(file),
                                            file, QString(), QString(), 16, true, 10000);
    ASSERT_TRUE(app);
    const auto doCmd = obj(com::getProperty(app.get(), u"DoCmd"_s));
    for (int i = 0; i < 2; ++i) {
        const auto form = obj(com::call(app.get(), u"CreateForm"_s));
        com::call(doCmd.get(), u"Close"_s, 2, com::getProperty(form.get(), u"Name"_s), 1);
    }
    QStringList asked;
    ui::ModalBroker::Scoped broker([&](const ui::ModalQuestion& q) {
        asked << q.text;
        return ui::ModalAnswer{q.defaultResult, {}, 0};
    });
    const os::DWORD pid = os::runningHostInstances().value(0);
    ui::HHOOK hook = 0;
    {
        os::HostInstanceScope scope(pid);
        hook = ui::SetWindowsHookEx(ui::WH_CBT, &Utility::NoPopupsHookProc, nullptr, os::GetCurrentThreadId());
    }
    ASSERT_NE(hook, 0u);
    // Access asks whether to replace Form2: Enter answers its default, No.
    EXPECT_EQ(actest::numberOf([&] { com::call(doCmd.get(), u"Rename"_s, u"Form2"_s, 2, u"Form1"_s); }), 2501);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u"; "_s).toStdString();
    // The product's own box still goes to the user.
    EXPECT_EQ(ui::MsgBox(u"Replace the text?"_s, ui::vbYesNo | ui::vbQuestion, u"Kestrix"_s), ui::vbYes);
    EXPECT_EQ(asked, QStringList{u"Replace the text?"_s});
    {
        os::HostInstanceScope scope(pid);
        EXPECT_TRUE(ui::UnhookWindowsHookEx(hook));
    }
}
