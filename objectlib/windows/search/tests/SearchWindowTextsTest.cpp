// What the search windows compute without a window: the quoting of
// delimited fields, the report after saving or undoing replacements, whole
// seconds on the wrapping tick counter, the statistics' leader, the wizard's
// object-filter text and its remembered lists.
#include <errors/tests/ErrorsFixture.h>

#include <windows/search/SearchWindowTexts.h>
#include <windows/search/SelectiveSearchWizard.h>
#include <windows/search/frmSearch.h>

#include <errors/Utility.h>
#include <support/RegistryKey.h>
#include <ui/MessageBox.h>

#include <documents/Options.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace kxlib;

namespace {

TEST(SearchWindowTexts, AFieldIsQualifiedOnlyWhenItHoldsTheQualifierTheDelimiterOrALineBreak)
{
    const struct {
        QString text;
        char16_t qualifier, delimiter;
        QString written;
    } cases[] = {
        {u"ab\"cd"_s, u'"', u'\t', u"\"ab\"\"cd\""_s},
        {u"a\tb"_s, u'"', u'\t', u"\"a\tb\""_s},
        {u"one\ntwo"_s, u'"', u'\t', u"one\ntwo"_s},     // a lone LF
        {u"one\rtwo"_s, u'"', u'\t', u"one\rtwo"_s},     // a lone CR
        {u"one\r\ntwo"_s, u'"', u'\t', u"\"one\r\ntwo\""_s},
        {u"it's"_s, u'\'', u',', u"'it''s'"_s},
        {u"say \"hi\""_s, u'\'', u',', u"say \"hi\""_s},  // another qualifier's quote is bare
        {u"a|b"_s, u'"', u'|', u"\"a|b\""_s},
        {QString(), u'"', u'\t', QString()},
        {u"Site"_s, u'"', u',', u"Site"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchWindowTexts::Qualify(c.text, QChar(c.qualifier), QChar(c.delimiter)), c.written)
            << c.text.toStdString();
}

TEST(SearchWindowTexts, TheReportSaysWhatTheRunLeftBehind)
{
    const QString blank = u"\r\n\r\n"_s;
    const QString review = u"Would you like to review the problem log?"_s;
    const int question = ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2;
    const int notice = ui::vbOKOnly | ui::vbInformation;
    const struct {
        int errors, problems;
        bool stopped, undo;
        QString text;
        int buttons;
    } cases[] = {
        {12, 0, false, false,
         u"12 replacements could not be saved. For more information, review the Status of any replacements that are "
         u"still marked as Pending."_s,
         notice},
        {1, 1, false, true,
         u"One replacement could not be undone. For more information, review the Status of any replacements that are "
         u"still marked as Completed."_s +
             blank + u"One or more additional problems were also encountered."_s + blank + review,
         question},
        {0, 2, true, false,
         u"One or more problems were encountered while attempting to save replacements."_s + blank + review, question},
        {0, 0, true, true, u"Operation terminated. Some replacements may not have been completed and/or verified."_s, notice},
        {0, 0, false, false, u"All replacements were successfully saved."_s, notice},
        {0, 0, false, true, u"All replacements were successfully undone."_s, notice},
    };
    for (const auto& c : cases) {
        const SearchWindowTexts::Report r = SearchWindowTexts::ReplacementReport(c.errors, c.problems, c.stopped, c.undo);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.buttons, c.buttons);
        EXPECT_EQ(r.offersProblemLog, c.problems > 0);
    }
}

TEST(SearchWindowTexts, ElapsedSecondsAreWholeAndSurviveTheCounterWrapping)
{
    EXPECT_EQ(SearchWindowTexts::ElapsedSeconds(1000, 8900), 7);
    EXPECT_EQ(SearchWindowTexts::ElapsedSeconds(5, 900), 0);
    EXPECT_EQ(SearchWindowTexts::ElapsedSeconds(0xFFFFFFFFu - 2999u, 4900), 7);  // 7.9 s across the wrap
}

TEST(SearchWindowTexts, ExportTextIsTheUsersEncodingWithoutAMark)
{
    const QByteArray bytes = SearchWindowTexts::EncodeExportText(u"caf\u00e9 "_s + QChar(0xD800) + u"x"_s);
    EXPECT_EQ(bytes, QByteArray("caf\xc3\xa9 ?x"));
}

TEST(SearchWindowTexts, TheLeaderRunsUpToTheValueAndNeverBelowNothing)
{
    const QString leader = QString(u". "_s).repeated(56) + u"."_s;
    // A label as wide as the whole leader and an empty value: 113 - 10.
    EXPECT_EQ(frmSearch::Leader(1130, 0, 1130), leader.right(103));
    EXPECT_EQ(frmSearch::Leader(2260, 0, 1130), leader);  // 216 characters asked for
    EXPECT_EQ(frmSearch::Leader(100, 200, 1130), QString());
}

TEST(SelectiveSearchWizardFilter, TheTextAdmitsExactlyTheCheckedProjectsAndObjectTypes)
{
    // Sales and Stock report Forms, Queries and Tables, but Stock has no
    // forms; the workspace holds Sales, Stock and Web.
    auto has = [](const QString& p, const QString& c) {
        return (p == u"Sales"_s || p == u"Stock"_s) && !(p == u"Stock"_s && c == u"Forms"_s);
    };
    const struct {
        QStringList projects;
        int projectRows;
        QStringList collections;
        int collectionRows;
        QString text;
    } cases[] = {
        {{u"Sales"_s, u"Stock"_s, u"Web"_s}, 3, {u"Forms"_s, u"Queries"_s, u"Tables"_s}, 3, QString()},
        {{u"Sales"_s}, 3, {u"Forms"_s, u"Queries"_s, u"Tables"_s}, 3, u"{Sales.*.*}"_s},
        {{u"Sales"_s, u"Stock"_s, u"Web"_s}, 3, {u"Forms"_s}, 3, u"{*.Forms.*}"_s},
        {{u"Sales"_s, u"Stock"_s}, 3, {u"Forms"_s, u"Tables"_s}, 3,
         u"{Sales.Forms.*} + {Sales.Tables.*} + {Stock.Tables.*}"_s},
        {{u"Only"_s}, 1, {u"Forms"_s}, 2, u"{*.Forms.*}"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectiveSearchWizard::ConstructObjectFilter(c.projects, c.projectRows, c.collections, c.collectionRows, has),
                  c.text);
}

class SelectiveSearchWizardTest : public kxtest::ErrorsTest {
protected:
    QString stored(const QString& value)
    {
        auto key = com::make<zkcom::RegistryKey>();
        key->putName(SelectiveSearchWizard::KeyName());
        key->putMode(zkcom::zkKeyModeRead);
        const QString text = key->ReadString(value, u"<absent>"_s);
        key->putMode(zkcom::zkKeyModeIdle);
        return text;
    }
    void store(const QString& value, const QString& text)
    {
        auto key = com::make<zkcom::RegistryKey>();
        key->putName(SelectiveSearchWizard::KeyName());
        key->putMode(zkcom::zkKeyModeWrite);
        key->WriteString(value, text, QString());
        key->putMode(zkcom::zkKeyModeIdle);
    }
};

TEST_F(SelectiveSearchWizardTest, TheListsLoadOnFirstUseAndOnlySaveStoresThem)
{
    store(u"SelProjects"_s, u"Sales;Stock"_s);
    auto wizard = make<SelectiveSearchWizard>();
    // A let before any read loads first; Reload brings the stored one back.
    wizard->putSelCollections(u"Forms"_s);
    EXPECT_EQ(wizard->SelProjects(), u"Sales;Stock"_s);
    EXPECT_EQ(stored(u"SelCollections"_s), u"<absent>"_s);
    wizard->Save();
    EXPECT_EQ(stored(u"SelCollections"_s), u"Forms"_s);
    wizard->putSelProjects(QString());
    wizard->Reload();
    EXPECT_EQ(wizard->SelProjects(), u"Sales;Stock"_s);
    // An empty list is stored as an absent value.
    wizard->putSelProjects(QString());
    wizard->Save();
    EXPECT_EQ(stored(u"SelProjects"_s), u"<absent>"_s);
}

TEST_F(SelectiveSearchWizardTest, ASaveBeforeAnyReadKeepsWhatIsStored)
{
    store(u"SelProjects"_s, u"Sales"_s);
    store(u"SelCollections"_s, u"Tables"_s);
    make<SelectiveSearchWizard>()->Save();
    EXPECT_EQ(stored(u"SelProjects"_s), u"Sales"_s);
    EXPECT_EQ(stored(u"SelCollections"_s), u"Tables"_s);
}

TEST_F(SelectiveSearchWizardTest, ReloadTakesTheTextMatchingOptionAgain)
{
    auto wizard = make<SelectiveSearchWizard>();
    wizard->putTextMatching(kxMatchTypePattern);
    EXPECT_EQ(wizard->TextMatching(), kxMatchTypePattern);
    wizard->Reload();
    EXPECT_EQ(wizard->TextMatching(), Utility::CurrentOptions()->TextMatching());
}

}  // namespace
