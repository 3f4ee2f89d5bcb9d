// The interface wizard's remembered texts and entry point.

#include "GlobalObjectFixture.h"

#include <basics/WorkspaceServices.h>
#include <workspace/AboutDialog.h>
#include <workspace/InterfaceWizard.h>
#include <documents/Singletons.h>

#include <com/LateBound.h>
#include <support/RegistryKey.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>

#include <QTest>

using namespace Qt::StringLiterals;
using kxlib::InterfaceWizard;

namespace {

class InterfaceWizardTest : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        setYear(2026);
    }
    void setYear(int year)
    {
        root().set<kxlib::InterfaceWizard::TodaySlot>([year] { return QDate(year, 6, 1); });
    }
    // A new object reads the registry anew, as the next process does.
    static com::ComPtr<InterfaceWizard> fresh() { return kxlib::make<InterfaceWizard>(); }
    static QString key() { return kxlib::Utility::ProductInfo()->PerUserSettingsKey() + u"\\Interface Wizard"_s; }
    static bool stored(const char* name)
    {
        QString value;
        return reg::readString(key(), QString::fromLatin1(name), &value);
    }
};

}  // namespace

TEST_F(InterfaceWizardTest, AUserWhoNeverFinishedTheWizardGetsTheDefaults)
{
    auto wizard = fresh();
    for (const QString& text : {wizard->PublisherName(), wizard->PublisherURL(), wizard->SupportURL(),
                                wizard->SupportEmail(), wizard->SupportPhone()})
        EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(wizard->SupportPolicy(), InterfaceWizard::StandardSupportPolicy());
    EXPECT_EQ(wizard->CopyrightNotice(), u"Copyright \u00A9 2026 . All rights reserved."_s);
}

TEST_F(InterfaceWizardTest, SavedTextsComeBackAndEmptyOnesFallBackToTheirDefaults)
{
    auto wizard = fresh();
    wizard->putPublisherName(u"Acme"_s);
    wizard->putPublisherURL(u"https://acme.example/"_s);
    wizard->putSupportURL(u"https://acme.example/help"_s);
    wizard->putSupportEmail(u"help@acme.example"_s);
    wizard->putSupportPhone(u"555-0100"_s);
    wizard->putSupportPolicy(u"Best effort."_s);
    wizard->putCopyrightNotice(u"(c) 1999 Acme"_s);
    EXPECT_FALSE(stored("PublisherName")) << "a let changes the object only";
    wizard->Save();

    setYear(2031);
    auto next = fresh();
    EXPECT_EQ(next->PublisherName(), u"Acme"_s);
    EXPECT_EQ(next->PublisherURL(), u"https://acme.example/"_s);
    EXPECT_EQ(next->SupportURL(), u"https://acme.example/help"_s);
    EXPECT_EQ(next->SupportEmail(), u"help@acme.example"_s);
    EXPECT_EQ(next->SupportPhone(), u"555-0100"_s);
    EXPECT_EQ(next->SupportPolicy(), u"Best effort."_s);
    EXPECT_EQ(next->CopyrightNotice(), u"(c) 1999 Acme"_s) << "a saved notice keeps its year";

    next->putSupportPolicy(QString());
    next->putCopyrightNotice(QString());
    next->Save();
    EXPECT_FALSE(stored("SupportPolicy"));
    EXPECT_FALSE(stored("CopyrightNotice"));
    auto third = fresh();
    EXPECT_EQ(third->SupportPolicy(), InterfaceWizard::StandardSupportPolicy());
    EXPECT_EQ(third->CopyrightNotice(), u"Copyright \u00A9 2031 Acme. All rights reserved."_s)
        << "the default names the stored publisher and the year of loading";
}

TEST_F(InterfaceWizardTest, TheRegistryIsReadOnceAndTheDefaultNoticeFixedThen)
{
    auto wizard = fresh();
    EXPECT_TRUE(wizard->PublisherName().isEmpty());
    ASSERT_EQ(reg::writeString(key(), u"PublisherName"_s, u"Other Process"_s), reg::ERROR_SUCCESS);
    setYear(2040);
    EXPECT_TRUE(wizard->PublisherName().isEmpty());
    EXPECT_EQ(wizard->CopyrightNotice(), u"Copyright \u00A9 2026 . All rights reserved."_s);
    EXPECT_EQ(fresh()->PublisherName(), u"Other Process"_s);
}

TEST_F(InterfaceWizardTest, InteractOpensTheWizardWindowWithTheChosenLibrary)
{
    auto wizard = fresh();
    root().set<kxlib::InterfaceWizardDialog::FactorySlot>({});
    EXPECT_FALSE(wizard->Interact(0, QString())) << "without a wizard window: cancelled";

    struct Recorded {
        int32_t owner = 0;
        QString guid;
    };
    auto recorded = std::make_shared<Recorded>();
    root().set<kxlib::InterfaceWizardDialog::FactorySlot>([recorded] {
        struct Dialog : kxlib::InterfaceWizardDialog {
            std::shared_ptr<Recorded> r;
            com::ComPtr<kxlib::_Interface> Interact(int32_t owner, const QString& guid) override
            {
                r->owner = owner;
                r->guid = guid;
                return {};
            }
        };
        auto d = std::make_unique<Dialog>();
        d->r = recorded;
        return std::unique_ptr<kxlib::InterfaceWizardDialog>(std::move(d));
    });
    EXPECT_FALSE(wizard->Interact(42, u"{00020430-0000-0000-C000-000000000046}"_s));
    EXPECT_EQ(recorded->owner, 42);
    EXPECT_EQ(recorded->guid, u"{00020430-0000-0000-C000-000000000046}"_s);
}

TEST_F(InterfaceWizardTest, TheInterfaceNamesItsMembersInOrder)
{
    com::ComPtr<com::IDispatch> wizard(static_cast<kxlib::_InterfaceWizard*>(fresh().get()));
    const char* names[] = {"Interact",     "Save",         "PublisherName", "PublisherURL",   "SupportURL",
                           "SupportEmail", "SupportPhone", "SupportPolicy", "CopyrightNotice"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(com::dispIdOf(wizard.get(), QString::fromLatin1(names[i])), i + 1);
    com::putProperty(wizard.get(), u"PublisherName"_s, com::Variant(u"Late"_s));
    EXPECT_EQ(com::getProperty(wizard.get(), u"PublisherName"_s).bstrVal(), u"Late"_s);
}
