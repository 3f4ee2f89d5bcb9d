// Substitution lists: the pairs, the clipboard rows, the file, and the
// collection of stored lists in the data store.

#include <testsupport/Raised.h>
#include <os/tests/TestSupport.h>
#include <testsupport/ReportRows.h>
#include <testsupport/ScopedLocale.h>
#include <basics/ValueText.h>
#include <reports/Pages.h>
#include <reports/Report.h>
#include <errors/tests/ErrorsFixture.h>
#include <sheet/SheetProperties.h>
#include <substitution/SubstitutionLists.h>
#include <basics/DelimitedText.h>
#include <documents/Lifecycle.h>
#include <documents/Singletons.h>

#include <com/VbErrors.h>
#include <support/Dictionary.h>

#include <ui/ModalBroker.h>
#include <ui/Printer.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kxlib;

namespace {

class SubstitutionListTest : public kxtest::ErrorsTest {
protected:
    void SetUp() override
    {
        kxtest::app();  // the reports read the current printer
        ErrorsTest::SetUp();
        ASSERT_TRUE(store.isValid());
        Utility::SetAlternateDataStore(store.path());
        QDir(store.path()).mkpath(QStringLiteral("Substitution Lists"));
        Utility::CreateSingleton(Utility::Singleton::ValueDictionary);
        Utility::CreateSingleton(Utility::Singleton::SubstitutionLists);
        dict = Utility::SingletonInstance(Utility::Singleton::ValueDictionary).as<zkcom::IDictionary>();
        start = dict->ItemCount();
    }
    void TearDown() override
    {
        lists()->TearDown();
        Utility::ReleaseSingleton(Utility::Singleton::SubstitutionLists);
        EXPECT_EQ(dict->ItemCount(), start) << "every text given back";
        dict = nullptr;
        Utility::ReleaseSingleton(Utility::Singleton::ValueDictionary);
        Utility::SetAlternateDataStore(QString());
        ErrorsTest::TearDown();
    }
    static com::ComPtr<SubstitutionLists> lists() { return SubstitutionLists::Global(); }
    QString folder() const { return store.path() + QStringLiteral("/Substitution Lists/"); }
    QByteArray bytes(const QString& name) const
    {
        QFile f(folder() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void add(_SubstitutionList* list, QString find, QString replace) { list->Add(find, replace); }
    static com::Variant longs(std::initializer_list<int32_t> values)
    {
        auto a = com::SafeArray::vector(com::VT_I4, 0, static_cast<uint32_t>(values.size()));
        uint32_t i = 0;
        for (int32_t v : values) a->element(i++) = com::Variant(static_cast<int>(v));
        return com::Variant::array(a);
    }
    // Pastes clipboard text the way the editor window does.
    static void paste(_SubstitutionList* list, int32_t index, const QString& text)
    {
        const Utility::DelimitedText parsed = Utility::ParseDelimitedText(text);
        auto values = com::SafeArray::vector(com::VT_BSTR, 0, static_cast<uint32_t>(parsed.fields.size()));
        for (int i = 0; i < parsed.fields.size(); ++i) values->element(static_cast<uint32_t>(i)) = com::Variant(parsed.fields[i]);
        auto offsets = com::SafeArray::vector(com::VT_I4, 0, static_cast<uint32_t>(parsed.rowStarts.size()));
        for (size_t i = 0; i < parsed.rowStarts.size(); ++i)
            offsets->element(static_cast<uint32_t>(i)) = com::Variant(static_cast<int>(parsed.rowStarts[i]));
        list->Paste(index, com::Variant::array(values), static_cast<int32_t>(parsed.fields.size()),
                    com::Variant::array(offsets), static_cast<int32_t>(parsed.rowStarts.size()));
    }
    static std::vector<std::pair<QString, QString>> pairs(_SubstitutionList* list)
    {
        std::vector<std::pair<QString, QString>> result;
        for (int32_t i = 0; i < list->Count(); ++i) result.emplace_back(list->FindWhat(i), list->ReplaceWith(i));
        return result;
    }
    static com::HRESULT errorOf(const std::function<void()>& f) { return kxtest::errorOf(f); }
    using Pairs = std::vector<std::pair<QString, QString>>;

    QTemporaryDir store;
    com::ComPtr<zkcom::IDictionary> dict;
    int32_t start = 0;
};

}  // namespace

TEST_F(SubstitutionListTest, ANewListIsWrittenAtOnceAndItsPairsByteForByte)
{
    auto list = lists()->Add(QString());
    EXPECT_EQ(list->Name(), "SubstitutionList1");
    EXPECT_TRUE(list->IsNew());
    EXPECT_FALSE(list->IsDirty());
    const QByteArray empty = bytes("SubstitutionList1.kxsl");
    ASSERT_EQ(empty.size(), 39);
    EXPECT_EQ(empty.right(10), QByteArray::fromHex("26000000000000000000"));

    add(list.get(), "a", "b");
    add(list.get(), "A", "b");
    list->Save();
    const QByteArray two = bytes("SubstitutionList1.kxsl");
    ASSERT_EQ(two.size(), 49);
    EXPECT_EQ(two.right(20), QByteArray::fromHex("2600000000000000020321412161216201020002"));

    // Read back from the file: the same pairs in the same order.
    lists()->TearDown();
    auto again = lists()->Item(com::Variant(QStringLiteral("substitutionlist1")));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Count(), 2);
    EXPECT_EQ(pairs(again.get()), (Pairs{{"a", "b"}, {"A", "b"}}));
}

TEST_F(SubstitutionListTest, NewNamesAreFreeIdentifiers)
{
    EXPECT_EQ(lists()->Add(QString())->Name(), "SubstitutionList1");
    EXPECT_EQ(lists()->Add(QString())->Name(), "SubstitutionList2");
    lists()->Remove(com::Variant(QStringLiteral("SubstitutionList1")), false);
    EXPECT_FALSE(QFile::exists(folder() + "SubstitutionList1.kxsl"));
    EXPECT_EQ(lists()->Add(QString())->Name(), "SubstitutionList3");
    EXPECT_EQ(lists()->Add(QStringLiteral("my list"))->Name(), "my_list");
    EXPECT_EQ(lists()->Add(QStringLiteral("my list"))->Name(), "my_list1");
    QFile(folder() + "other.kxsl").open(QIODevice::WriteOnly);  // a file that is no list
    EXPECT_EQ(lists()->Add(QStringLiteral("other"))->Name(), "other1");
    EXPECT_EQ(lists()->Add(QStringLiteral("9a"))->Name(), "ID_9a");
    EXPECT_EQ(lists()->Item(com::Variant(QStringLiteral("MY_LIST")))->Name(), "my_list");
    EXPECT_EQ(lists()->Item(com::Variant(0))->Name(), "ID_9a");
    EXPECT_FALSE(lists()->Item(com::Variant(QStringLiteral("Nope"))));
    EXPECT_FALSE(lists()->Item(com::Variant(lists()->Count())));
}

TEST_F(SubstitutionListTest, TheListingSkipsWhatIsNoListWithAMessageOrAProblem)
{
    auto a = lists()->Add(QStringLiteral("Alpha"));
    lists()->TearDown();
    EXPECT_FALSE(lists()->AreLoaded());
    QFile::copy(folder() + "Alpha.kxsl", folder() + "bad name.kxsl");
    QFile(folder() + "Beta.kxsl").open(QIODevice::WriteOnly);  // empty: no header
    EXPECT_EQ(lists()->Count(), 1);
    EXPECT_TRUE(lists()->AreLoaded());
    EXPECT_EQ(messages, QStringList{"SubstitutionList name 'bad name' is not a valid identifier."});
    EXPECT_EQ(alert->shown, 0) << "problems of the listing raise no alert";
    EXPECT_EQ(log->Count(), 1) << "the unreadable file is logged";
}

TEST_F(SubstitutionListTest, DescriptionsShowTwoPairsAtMost)
{
    auto list = lists()->Add(QString());
    EXPECT_EQ(list->Description(), "");
    add(list.get(), "x", "y");
    EXPECT_EQ(list->Description(), "Replace 'x' with 'y'");
    add(list.get(), "p", "q");
    EXPECT_EQ(list->Description(), "Replace 'x' with 'y', 'p' with 'q'");
    add(list.get(), "r", "s");
    EXPECT_EQ(list->Description(), "Replace 'x' with 'y', 'p' with 'q', ...");
}

// The sheet shows the file facts, every row locked; row names are matched
// exactly.
TEST_F(SubstitutionListTest, ThePropertySheetShowsTheFileFacts)
{
    auto list = lists()->Add(QStringLiteral("Sheet"));
    add(list.get(), "x", "y");
    list->Save();
    auto sheet = list.as<IPropertySheet>();
    ASSERT_TRUE(sheet);
    QString title;
    com::ComPtr<_SheetProperties> rows = make<SheetProperties>();
    sheet->Format(title, rows);
    EXPECT_EQ(title, "Substitution List: Sheet");
    const struct {
        const char* name;
        const char* caption;
        int topic;
        QString description;
    } expected[] = {
        {"Name", "Name", 93, "The name of the substitution list."},
        {"Description", "Description", 77, "A description of the substitution list."},
        {"Size", "Size", 108, "The size (in bytes) of the substitution list file."},
        {"Format", "Format", 80, {}},
        {"Created", "Date Created", 75, "The date and time at which the substitution list file was first saved."},
        {"Modified", "Date Modified", 76,
         "The date and time at which the substitution list file was most recently saved."},
        {"Updatable", "Updatable", 90,
         "Indicates whether the substitution list file is modifiable by the current user at the current time."},
        {"Checksum", "Checksum", 71, {}},
    };
    ASSERT_EQ(rows->Count(), int32_t(std::size(expected)));
    for (int i = 0; i < rows->Count(); ++i) {
        auto row = rows->Item(i);
        const auto& e = expected[i];
        EXPECT_EQ(row->Name(), e.name);
        EXPECT_EQ(row->Caption(), e.caption);
        EXPECT_EQ(row->HelpContextID(), e.topic);
        if (!e.description.isEmpty()) {
            EXPECT_EQ(row->Description(), e.description) << e.name;
        }
        EXPECT_TRUE(row->Locked()) << e.name;
        EXPECT_FALSE(row->HasBuilder()) << e.name;
    }
    EXPECT_TRUE(rows->Item(7)->Description().startsWith(
        "A number used to verify that two substitution list files are identical. The checksum"));

    com::Variant value;
    sheet->GetValue(QStringLiteral("Description"), value);
    EXPECT_EQ(value.bstrVal(), "Replace 'x' with 'y'");
    sheet->GetValue(QStringLiteral("Checksum"), value);
    EXPECT_EQ(value.bstrVal(), QString::number(list->Checksum()));
    EXPECT_EQ(kxtest::errorOf([&] { sheet->GetValue(QStringLiteral("name"), value); }), -32753);
}

TEST_F(SubstitutionListTest, CopyCutAndPasteExchangeRowsOfTheClipboard)
{
    auto list = lists()->Add(QString());
    add(list.get(), "keep", "1");
    add(list.get(), "a\"b", "c");
    add(list.get(), "d", "e");
    const QString expected = "\"a\"\"b\"\tc\r\nd\te";
    EXPECT_EQ(list->Copy(longs({1, 2}), 2), expected);
    EXPECT_EQ(list->Copy(longs({}), 0), "");
    EXPECT_EQ(list->Cut(longs({1, 2}), 2), expected);
    EXPECT_EQ(pairs(list.get()), (Pairs{{"keep", "1"}}));

    paste(list.get(), 0, "x\ty\r\n\r\nz\tw\tignored");
    EXPECT_EQ(pairs(list.get()), (Pairs{{"x", "y"}, {"", ""}, {"z", "w"}, {"keep", "1"}}));

    // Pairs with empty or line-breaking texts come back as they were.
    auto other = lists()->Add(QString());
    add(other.get(), "x", "");
    add(other.get(), "", "");
    add(other.get(), "a\rb", "c");
    add(other.get(), "lone\nfeed", "f");
    const QString copied = other->Copy(longs({0, 1, 2, 3}), 4);
    EXPECT_TRUE(copied.contains("\"lone\nfeed\"\tf")) << "a lone LF is quoted";
    auto pasted = lists()->Add(QString());
    paste(pasted.get(), 0, copied);
    EXPECT_EQ(pairs(pasted.get()), pairs(other.get()));

    // Bad index lists change nothing.
    EXPECT_EQ(errorOf([&] { list->Cut(longs({0, 0}), 2); }), com::vbErrorHResult(9));
    EXPECT_EQ(errorOf([&] { list->Copy(longs({9}), 1); }), com::vbErrorHResult(9));
    EXPECT_EQ(errorOf([&] { paste(list.get(), 9, "a\tb"); }), com::vbErrorHResult(9));
    EXPECT_EQ(list->Count(), 4);
}

TEST_F(SubstitutionListTest, AddRefusesLineBreaksButSettersDoNot)
{
    auto list = lists()->Add(QString());
    EXPECT_EQ(errorOf([&] { add(list.get(), "a\r\nb", "c"); }), -32751);
    EXPECT_EQ(errorOf([&] { add(list.get(), "a", "c\r\nd"); }), -32751);
    EXPECT_EQ(list->Count(), 0);
    add(list.get(), "a\rb", "c");
    QString text = "x\r\ny";
    list->putFindWhat(0, text);
    EXPECT_EQ(list->FindWhat(0), "x\r\ny");
    EXPECT_EQ(errorOf([&] { list->Remove(-1); }), com::vbErrorHResult(9));
    EXPECT_EQ(errorOf([&] { list->FindWhat(1); }), com::vbErrorHResult(9));
}

TEST_F(SubstitutionListTest, RenamesMoveTheFileAndTheKey)
{
    auto alpha = lists()->Add(QStringLiteral("Alpha"));
    lists()->Add(QStringLiteral("Beta"));
    EXPECT_EQ(errorOf([&] { alpha->putName(QStringLiteral("beta")); }), -32767);
    EXPECT_EQ(errorOf([&] { alpha->putName(QStringLiteral("bad name")); }), -32751);
    alpha->putName(QStringLiteral("ALPHA"));
    EXPECT_TRUE(QFile::exists(folder() + "ALPHA.kxsl"));
    alpha->putName(QStringLiteral("Zeta"));
    EXPECT_TRUE(QFile::exists(folder() + "Zeta.kxsl"));
    EXPECT_EQ(lists()->Item(com::Variant(1))->Name(), "Zeta") << "the order follows the new name";
    EXPECT_FALSE(alpha->IsDirty()) << "the name is not stored in the file";
}

TEST_F(SubstitutionListTest, UnloadingDropsPairsAndYesSavesWithoutAnEditor)
{
    auto list = lists()->Add(QStringLiteral("Work"));
    add(list.get(), "a", "b");
    EXPECT_TRUE(list->Unload(kxUnloadSaveYes));
    EXPECT_EQ(list->Count(), 1) << "saved, then read back";
    add(list.get(), "c", "d");
    EXPECT_TRUE(list->Unload(kxUnloadSaveNo));
    EXPECT_EQ(list->Count(), 1) << "No dropped the unsaved pair";

    // A list listed but never read unloads without touching its pairs.
    lists()->TearDown();
    auto listed = lists()->Item(com::Variant(QStringLiteral("Work")));
    EXPECT_TRUE(listed->Unload(kxUnloadSaveNo));

    // An editor that refuses keeps everything.
    struct Refusing : ISubstitutionListEditor {
        bool CommitChanges() override { return true; }
        bool UnloadForm(int32_t) override { return false; }
        void UpdateForm() override {}
        bool IsMinimized() override { return false; }
        void Restore() override {}
        void SetFocus() override {}
        void Interact(_SubstitutionList*, int32_t) override {}
    };
    root().set<SubstitutionList::EditorSlot>([] { return std::make_unique<Refusing>(); });
    listed->Interact(0);
    EXPECT_TRUE(listed->IsVisible());
    EXPECT_FALSE(listed->Unload(kxUnloadSavePrompt));
    EXPECT_TRUE(listed->IsVisible());
    root().set<SubstitutionList::ReportSlot>({});
    EXPECT_EQ(errorOf([&] { listed->CreateReport(); }), -32750) << "a root without the report";
}

TEST_F(SubstitutionListTest, BrokenFilesFailWithoutKeepingTexts)
{
    auto list = lists()->Add(QStringLiteral("Big"));
    add(list.get(), "a", "b");
    list->Save();
    lists()->TearDown();

    // Claim 10^9 pairs: the header load fails at once with 9.
    QByteArray data = bytes("Big.kxsl");
    QFile out(folder() + "Huge.kxsl");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(data);
    out.close();
    auto f = com::make<zkcom::File>();
    f->putPath(folder() + "Huge.kxsl");
    f->putType(QStringLiteral("SubstitutionList"));
    f->putFormat(QStringLiteral("4.0"));
    f->putMode(zkcom::zkFileModeWrite);
    int32_t offset = 0, flags = 0, huge = 1000000000;
    f->PutLong(offset);
    f->PutLong(flags);
    f->PutPackedLong(huge);
    f->Commit();
    f->putMode(zkcom::zkFileModeIdle);
    EXPECT_NE(errorOf([&] { lists()->Count(); }), 0);
    lists()->TearDown();
    QFile::remove(folder() + "Huge.kxsl");

    // A file of another type is logged as such.
    QFile::copy(folder() + "Big.kxsl", folder() + "Copy.kxsl");
    auto g = com::make<zkcom::File>();
    g->putPath(folder() + "Other.kxsl");
    g->putType(QStringLiteral("ObjectFilter"));
    g->putFormat(QStringLiteral("4.0"));
    g->putMode(zkcom::zkFileModeWrite);
    g->PutLong(offset);
    g->Commit();
    g->putMode(zkcom::zkFileModeIdle);
    EXPECT_EQ(lists()->Count(), 2);
    EXPECT_EQ(alert->shown, 0);
    EXPECT_EQ(pairs(lists()->Item(com::Variant(QStringLiteral("Copy"))).get()), (Pairs{{"a", "b"}}));
}

TEST_F(SubstitutionListTest, AnUnnamedListLivesInMemory)
{
    auto list = make<SubstitutionList>();
    list->AddPair(QStringLiteral("find"), QStringLiteral("replace"));
    list->Save();
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->FindWhat(0), "find");
    EXPECT_EQ(list->Path(), "");
    EXPECT_EQ(list->Format(), "");
}

// Two writers (two processes, as two stores of one folder here) each load
// the list, add a pair and save: the second save is refused as changed by
// another program rather than dropping the first one's pair; reloaded, the
// second writer's pair is saved beside it. Every acknowledged pair stays.
TEST_F(SubstitutionListTest, TwoWritersLoseNoAcknowledgedPair)
{
    add(lists()->Add(QStringLiteral("Shared")).get(), "start", "0");
    lists()->Item(com::Variant(QStringLiteral("Shared")))->Save();
    lists()->TearDown();
    auto other = make<SubstitutionLists>();
    auto mine = lists()->Item(com::Variant(QStringLiteral("Shared")));
    auto theirs = other->Item(com::Variant(QStringLiteral("Shared")));
    ASSERT_TRUE(mine && theirs);
    ASSERT_EQ(mine->Count(), 1);
    ASSERT_EQ(theirs->Count(), 1);
    add(theirs.get(), "theirs", "1");
    theirs->Save();
    add(mine.get(), "mine", "2");
    EXPECT_EQ(errorOf([&] { mine->Save(); }), zkcom::kErrFileChanged);
    EXPECT_TRUE(mine->IsDirty());
    // The user reloads and makes the change again.
    lists()->TearDown();
    mine = lists()->Item(com::Variant(QStringLiteral("Shared")));
    add(mine.get(), "mine", "2");
    mine->Save();
    other->TearDown();
    theirs = other->Item(com::Variant(QStringLiteral("Shared")));
    EXPECT_EQ(pairs(theirs.get()), (Pairs{{"start", "0"}, {"theirs", "1"}, {"mine", "2"}}));
    other->TearDown();
}

// A companion a killed save left goes when the lists are next listed.
TEST_F(SubstitutionListTest, TheListingRemovesWhatKilledSavesLeft)
{
    lists()->Add(QStringLiteral("Alpha"));
    lists()->TearDown();
    QFile stray(folder() + "Alpha.kxsl.kxnew");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("half a list");
    stray.close();
    EXPECT_EQ(lists()->Count(), 1);
    EXPECT_FALSE(QFile::exists(folder() + "Alpha.kxsl.kxnew"));
}

// ---- the report ---------------------------------------------------------------

TEST_F(SubstitutionListTest, TheReportHasTheFileFactsAndThePairs)
{
    const kxtest::ScopedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto list = lists()->Add(QStringLiteral("Work"));
    add(list.get(), "Orders", "Purchases");
    add(list.get(), QString(1200, u'x'), "y");
    list->Save();
    auto r = list->CreateReport().as<_Report>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Name(), QStringLiteral("Substitution List Report"));
    EXPECT_EQ(r->Heading(), QStringLiteral("Substitution List: Work"));
    EXPECT_EQ(r->DefaultOrientation(), kxOrientationPortrait);
    EXPECT_EQ(kxtest::reportLayout(*r),
              (QStringList{QStringLiteral("SubstitutionList|Substitution List: Work|Property(Property)|Value(Value)"),
                           QStringLiteral("Substitutions|Substitutions|FindWhat(Find What)|ReplaceWith(Replace With)")}));
    auto data = kxtest::dataOf(*r);
    const auto facts = kxtest::sectionRows(*data, 0, 2);
    EXPECT_EQ(kxtest::namesOf(facts),
              (QStringList{QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Format"),
                           QStringLiteral("Created"), QStringLiteral("Modified"), QStringLiteral("Checksum"),
                           QStringLiteral("Substitution Count")}));
    EXPECT_EQ(kxtest::valueOf(facts, QStringLiteral("Size")), QLocale().toString(list->Size()) + QStringLiteral(" bytes"));
    EXPECT_TRUE(kxtest::valueOf(facts, QStringLiteral("Size")).contains(u','));
    EXPECT_EQ(kxtest::valueOf(facts, QStringLiteral("Substitution Count")), QStringLiteral("2"));
    EXPECT_EQ(kxtest::valueOf(facts, QStringLiteral("Checksum")), QString::number(list->Checksum()));
    EXPECT_EQ(kxtest::sectionRows(*data, 1, 2),
              (std::vector<QStringList>{{QStringLiteral("Orders"), QStringLiteral("Purchases")},
                                        {QString(1200, u'x'), QStringLiteral("y")}}));
    // Formatted again after a save: the new facts.
    add(list.get(), "a", "b");
    list->Save();
    EXPECT_EQ(kxtest::valueOf(kxtest::sectionRows(*data, 0, 2), QStringLiteral("Substitution Count")),
              QStringLiteral("3"));
    EXPECT_EQ(kxtest::valueOf(kxtest::sectionRows(*data, 0, 2), QStringLiteral("Size")),
              QLocale().toString(list->Size()) + QStringLiteral(" bytes"));
    r->TearDown();
}

TEST_F(SubstitutionListTest, AReportOfAListWithoutPairsOrNameShowsTheDefaults)
{
    auto empty = lists()->Add(QStringLiteral("Empty"));
    auto r = empty->CreateReport().as<_Report>();
    ASSERT_TRUE(r);
    EXPECT_EQ(kxtest::valueOf(kxtest::sectionRows(*kxtest::dataOf(*r), 0, 2), QStringLiteral("Substitution Count")),
              QStringLiteral("0"));
    EXPECT_TRUE(kxtest::sectionRows(*kxtest::dataOf(*r), 1, 2).empty());
    r->TearDown();

    auto unnamed = make<SubstitutionList>();
    auto u = unnamed->CreateReport().as<_Report>();
    ASSERT_TRUE(u);
    const auto facts = kxtest::sectionRows(*kxtest::dataOf(*u), 0, 2);
    EXPECT_EQ(facts, (std::vector<QStringList>{{QStringLiteral("Name"), QString()},
                                               {QStringLiteral("Size"), QStringLiteral("0 bytes")},
                                               {QStringLiteral("Format"), QString()},
                                               {QStringLiteral("Created"), Utility::FormatGeneralDate(0)},
                                               {QStringLiteral("Modified"), Utility::FormatGeneralDate(0)},
                                               {QStringLiteral("Checksum"), QStringLiteral("0")},
                                               {QStringLiteral("Substitution Count"), QStringLiteral("0")}}));
    u->TearDown();
}

TEST_F(SubstitutionListTest, TheReportPrintsToAPdfFileOfItsPages)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    const ui::Printer::Scoped pdf(QList<ui::PrinterDevice>{ui::Printer::pdfFile()});
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("list.pdf"));
    const ui::ModalBroker::Scoped answer([&](const ui::ModalQuestion&) {
        ui::ModalAnswer a;
        a.result = ui::vbOK;
        a.text = target;
        return a;
    });
    auto list = lists()->Add(QStringLiteral("Printed"));
    for (int i = 0; i < 150; ++i) add(list.get(), QStringLiteral("find%1").arg(i), QStringLiteral("replace%1").arg(i));
    list->Save();
    auto r = list->CreateReport().as<_Report>();
    ASSERT_TRUE(r);
    r->Format(nullptr);
    const int32_t pages = r->Pages()->Count();
    ASSERT_GT(pages, 1) << "150 pairs take more than a page";
    r->Render(1, pages, nullptr);
    auto run = [](const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {target})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))));
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), target, QStringLiteral("-")});
    // (pdftotext gives the heading's two spaces after the colon as one.)
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Substitution List: +Printed"))));
    for (const QString& expected : {QStringLiteral("Substitution Count"),
                                    QStringLiteral("Find What"), QStringLiteral("find0"), QStringLiteral("replace149"),
                                    QStringLiteral("Page 1 of %1").arg(pages), QStringLiteral(" (cont'd)")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    r->TearDown();
}
