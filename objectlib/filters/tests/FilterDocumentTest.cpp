// The filter documents and their collections, for both kinds: the file
// byte for byte, loading on demand, saving, renaming, unloading, the
// listing of the data store, free names, removal, the property sheet rows
// and named terms resolved through the workspace collection.

#include <testsupport/Raised.h>
#include <os/tests/TestSupport.h>
#include <testsupport/ReportRows.h>
#include <basics/ValueText.h>
#include <reports/Report.h>
#include <testsupport/ScopedLocale.h>

#include <functional>
#include <utility>
#include <errors/tests/ErrorsFixture.h>
#include <sheet/SheetProperties.h>
#include <filters/ObjectFilters.h>
#include <filters/PropertyFilters.h>
#include <documents/Lifecycle.h>
#include <documents/Singletons.h>

#include <com/LateBound.h>
#include <com/VbErrors.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kxlib;

namespace {

struct ObjectKind {
    using Filters = ObjectFilters;
    using Filter = ObjectFilter;
    static constexpr Utility::Singleton singleton = Utility::Singleton::ObjectFilters;
    static QString folder() { return QStringLiteral("Object Filters"); }
    static QString ext() { return QStringLiteral(".kxof"); }
    static QString otherExt() { return QStringLiteral(".kxpf"); }
    static QString type() { return QStringLiteral("ObjectFilter"); }
    static QString noun() { return QStringLiteral("object filter"); }
    static QString title() { return QStringLiteral("Object Filter"); }
    // A term taking in everything of project Sales.
    static QString salesTerm() { return QStringLiteral("{Sales.*.*}"); }
    static const char* third() { return "IncludesObject"; }
    template <class F>
    static bool includes(F* f, const QString& a, const QString& b, const QString& c)
    {
        return f->IncludesObject(a, b, c);
    }
    template <class F>
    static bool includesFirst(F* f, const QString& a)
    {
        return f->IncludesProject(a);
    }
};

struct PropertyKind {
    using Filters = PropertyFilters;
    using Filter = PropertyFilter;
    static constexpr Utility::Singleton singleton = Utility::Singleton::PropertyFilters;
    static QString folder() { return QStringLiteral("Property Filters"); }
    static QString ext() { return QStringLiteral(".kxpf"); }
    static QString otherExt() { return QStringLiteral(".kxof"); }
    static QString type() { return QStringLiteral("PropertyFilter"); }
    static QString noun() { return QStringLiteral("property filter"); }
    static QString title() { return QStringLiteral("Property Filter"); }
    static QString salesTerm() { return QStringLiteral("{Sales.*.*}"); }
    static const char* third() { return "IncludesProperty"; }
    template <class F>
    static bool includes(F* f, const QString& a, const QString& b, const QString& c)
    {
        return f->IncludesProperty(a, b, c);
    }
    template <class F>
    static bool includesFirst(F* f, const QString& a)
    {
        return f->IncludesInterface(a);
    }
};

// An editor window that answers as the test says.
struct FakeEditor : IFilterEditor {
    struct State {
        bool unloadAnswer = true;
        int updates = 0;
        int unloads = 0;
        // Runs once inside the next UnloadForm (as a window's own close does).
        std::function<void()> whileUnloading;
    };
    std::shared_ptr<State> state;
    explicit FakeEditor(std::shared_ptr<State> s) : state(std::move(s)) {}
    bool CommitChanges() override { return true; }
    bool UnloadForm(int32_t) override
    {
        if (auto nested = std::exchange(state->whileUnloading, nullptr)) nested();
        ++state->unloads;
        return state->unloadAnswer;
    }
    void UpdateForm() override { ++state->updates; }
    bool IsMinimized() override { return false; }
    void Restore() override {}
    void SetFocus() override {}
    void Interact(com::IDispatch*, int32_t) override {}
};

template <class K>
class FilterDocumentTest : public kxtest::ErrorsTest {
protected:
    using Filters = typename K::Filters;
    using Filter = typename K::Filter;

    void SetUp() override
    {
        kxtest::app();  // the reports read the current printer
        ErrorsTest::SetUp();
        ASSERT_TRUE(store.isValid());
        Utility::SetAlternateDataStore(store.path());
        QDir(store.path()).mkpath(K::folder());
        QDir(store.path()).mkpath(PropertyKind::folder());
        QDir(store.path()).mkpath(ObjectKind::folder());
        Utility::CreateSingleton(K::singleton);
    }
    void TearDown() override
    {
        filters()->TearDown();
        Utility::ReleaseSingleton(K::singleton);
        Utility::SetAlternateDataStore(QString());
        ErrorsTest::TearDown();
    }
    static com::ComPtr<Filters> filters() { return Filters::Global(); }
    QString folder() const { return store.path() + u'/' + K::folder() + u'/'; }
    QByteArray bytes(const QString& name) const
    {
        QFile f(folder() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    auto named(const QString& name) { return filters()->Item(com::Variant(name)); }
    // Writes a file of the given type and format with a text, as a document would.
    void writeFile(const QString& path, const QString& type, const QString& format)
    {
        auto f = com::make<zkcom::File>();
        f->putPath(path);
        f->putType(type);
        f->putFormat(format);
        f->putMode(zkcom::zkFileModeWrite);
        int32_t offset = 0;
        f->PutLong(offset);
        QString text;
        f->PutString(text);
        f->Commit();
        f->putMode(zkcom::zkFileModeIdle);
    }
    int problems(const QString& taskPrefix)
    {
        int n = 0;
        for (int i = 0; i < log->Count(); ++i)
            if (log->Item(com::Variant::i4(i))->Task().startsWith(taskPrefix)) ++n;
        return n;
    }
    std::shared_ptr<FakeEditor::State> installEditor()
    {
        auto state = std::make_shared<FakeEditor::State>();
        this->root().template set<typename Filter::EditorSlot>(
            [state] { return std::make_unique<FakeEditor>(state); });
        return state;
    }

    QTemporaryDir store;
};

using Kinds = ::testing::Types<ObjectKind, PropertyKind>;
TYPED_TEST_SUITE(FilterDocumentTest, Kinds);

}  // namespace

TYPED_TEST(FilterDocumentTest, ANewFilterIsWrittenAtOnceWithAnEmptyText)
{
    using K = TypeParam;
    auto f = this->filters()->Add(QString());
    EXPECT_EQ(f->Name(), K::type() + u'1');
    EXPECT_TRUE(f->IsNew());
    EXPECT_FALSE(f->IsDirty());
    const QByteArray data = this->bytes(K::type() + "1" + K::ext());
    // Magic, checksum, type, format, the data offset, the empty text.
    QByteArray tail = QByteArray(1, char(K::type().size() + 32)) + K::type().toLatin1() + "\x23" "4.0";
    ASSERT_EQ(data.size(), 8 + tail.size() + 5);
    EXPECT_EQ(data.left(4), QByteArray::fromHex("85204C0D"));
    EXPECT_EQ(data.mid(8, tail.size()), tail);
    EXPECT_EQ(data.right(5), QByteArray(1, char(data.size() - 1)) + QByteArray(4, '\0'))
        << "the offset points at the text, an empty String";
    if (K::type() == QLatin1String("ObjectFilter")) {
        EXPECT_EQ(data.toHex(), (QByteArray::fromHex("85204C0D492BC4002C") + "ObjectFilter" + "\x23" "4.0" +
                                 QByteArray::fromHex("1D00000000"))
                                    .toHex());
    }

    // A save without changes clears IsNew and writes nothing.
    const auto written = f->ModificationTime();
    f->Save();
    EXPECT_FALSE(f->IsNew());
    EXPECT_EQ(this->bytes(K::type() + "1" + K::ext()), data);
    EXPECT_EQ(f->ModificationTime(), written);
}

TYPED_TEST(FilterDocumentTest, TheTextIsReadOnFirstUseAndSavedWhole)
{
    using K = TypeParam;
    auto f = this->filters()->Add(QStringLiteral("Alpha"));
    f->putText(QString());
    EXPECT_FALSE(f->IsDirty()) << "the same text changes nothing";
    const QString text = QStringLiteral("{Sales.*.*}\r\n- {Sales.x.y}");
    f->putText(text);
    EXPECT_TRUE(f->IsDirty());
    f->Save();
    EXPECT_FALSE(f->IsDirty());
    f->putText(text.toUpper());
    EXPECT_TRUE(f->IsDirty()) << "letter case counts";
    f->putText(text);
    f->Save();

    this->filters()->TearDown();
    auto again = this->named(QStringLiteral("ALPHA"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Text(), text);
    EXPECT_TRUE(K::includes(again.get(), "Sales", "a", "b"));
    EXPECT_FALSE(K::includes(again.get(), "Sales", "x", "y"));
}

TYPED_TEST(FilterDocumentTest, FreeNamesSkipListedNamesAndLeftoverFiles)
{
    using K = TypeParam;
    // A leftover file the listing does not take (of another type).
    this->writeFile(this->folder() + K::type() + "1" + K::ext(), QStringLiteral("Search"), QStringLiteral("4.0"));
    EXPECT_EQ(this->filters()->Add(QString())->Name(), K::type() + "2");
    EXPECT_EQ(this->filters()->Add(QString())->Name(), K::type() + "3");
    this->filters()->Remove(com::Variant(K::type() + "3"), false);
    EXPECT_FALSE(QFile::exists(this->folder() + K::type() + "3" + K::ext()));
    EXPECT_EQ(this->filters()->Add(QString())->Name(), K::type() + "4") << "the counter is never reset";
    EXPECT_EQ(this->filters()->Add(QStringLiteral("My filter"))->Name(), "My_filter");
    EXPECT_EQ(this->filters()->Add(QStringLiteral("My filter"))->Name(), "My_filter1");
    EXPECT_EQ(this->filters()->Add(QStringLiteral("My filter"))->Name(), "My_filter2");
    EXPECT_EQ(this->filters()->Add(QStringLiteral("2nd"))->Name(), "ID_2nd");

    EXPECT_EQ(this->named(K::type().toLower() + "2")->Name(), K::type() + "2");
    EXPECT_EQ(this->filters()->Item(com::Variant(0))->Name(), "ID_2nd");
    for (const com::Variant& missing : {com::Variant(QStringLiteral("Nope")), com::Variant(-1),
                                        com::Variant(this->filters()->Count())})
        EXPECT_FALSE(this->filters()->Item(missing));
    this->filters()->Remove(com::Variant(QStringLiteral("Nope")), false);
    EXPECT_EQ(this->filters()->Count(), 6);
}

TYPED_TEST(FilterDocumentTest, TheListingTakesOnlyReadableFiltersWithIdentifierNames)
{
    using K = TypeParam;
    auto alpha = this->filters()->Add(QStringLiteral("Alpha"));
    this->filters()->Add(QStringLiteral("beta"));
    this->filters()->TearDown();
    EXPECT_FALSE(this->filters()->AreLoaded());
    QFile::copy(this->folder() + "Alpha" + K::ext(), this->folder() + "2nd" + K::ext());
    // A filter of the other kind given this kind's extension, and one of a
    // format this version does not read.
    this->writeFile(this->folder() + "Other" + K::ext(), PropertyKind::type() == K::type() ? ObjectKind::type()
                                                                                           : PropertyKind::type(),
                    QStringLiteral("4.0"));
    this->writeFile(this->folder() + "Future" + K::ext(), K::type(), QStringLiteral("9.9"));

    EXPECT_EQ(this->filters()->Count(), 2);
    EXPECT_TRUE(this->filters()->AreLoaded());
    EXPECT_EQ(this->filters()->Item(com::Variant(0))->Name(), "Alpha");
    EXPECT_EQ(this->filters()->Item(com::Variant(1))->Name(), "beta");
    EXPECT_EQ(this->messages, QStringList{K::type() + " name '2nd' is not a valid identifier."});
    EXPECT_EQ(this->alert->shown, 0) << "problems of the listing raise no alert";
    EXPECT_EQ(this->problems(QStringLiteral("VerifyFileType")), 1);
    EXPECT_EQ(this->problems(QStringLiteral("VerifyFileVersion")), 1);
}

TYPED_TEST(FilterDocumentTest, RenamesMoveTheFileAndTheKeyOrChangeNothing)
{
    using K = TypeParam;
    auto alpha = this->filters()->Add(QStringLiteral("Alpha"));
    this->filters()->Add(QStringLiteral("Beta"));
    alpha->putName(QStringLiteral("ALPHA"));
    EXPECT_EQ(alpha->Name(), "ALPHA");
    EXPECT_TRUE(QFile::exists(this->folder() + "ALPHA" + K::ext()));
    EXPECT_FALSE(QFile::exists(this->folder() + "Alpha" + K::ext()));

    const struct {
        const char* name;
        com::HRESULT error;
    } refused[] = {{"beta", -32767}, {"BETA", -32767}, {"1st", -32751}, {"bad name", -32751}};
    for (const auto& r : refused) {
        com::Error raised;
        try {
            alpha->putName(QString::fromLatin1(r.name));
        } catch (const com::Error& e) {
            raised = e;
        }
        EXPECT_EQ(raised.number(), r.error) << r.name;
        if (r.error == -32767) {
            EXPECT_TRUE(raised.description().contains("Name already in use.")) << r.name;
        }
        EXPECT_EQ(alpha->Name(), "ALPHA");
        EXPECT_TRUE(QFile::exists(this->folder() + "ALPHA" + K::ext()));
    }
    alpha->putName(QStringLiteral("Zeta"));
    EXPECT_TRUE(QFile::exists(this->folder() + "Zeta" + K::ext()));
    EXPECT_EQ(this->filters()->Item(com::Variant(1))->Name(), "Zeta") << "the order follows the new name";
    EXPECT_EQ(this->named(QStringLiteral("zeta")).get(), alpha.get());
    EXPECT_FALSE(this->named(QStringLiteral("Alpha")));
}

TYPED_TEST(FilterDocumentTest, UnloadDropsUnsavedTextAndYesWithoutAnEditorSaves)
{
    using K = TypeParam;
    auto f = this->filters()->Add(QStringLiteral("Work"));
    f->putText(K::salesTerm());
    EXPECT_TRUE(K::includesFirst(f.get(), "Sales"));
    EXPECT_TRUE(f->Unload(kxUnloadSaveYes));
    EXPECT_FALSE(f->IsDirty()) << "saved rather than dropped";
    EXPECT_EQ(f->Text(), K::salesTerm());

    f->putText(QStringLiteral("{Other.*.*}"));
    EXPECT_FALSE(K::includesFirst(f.get(), "Sales"));
    EXPECT_TRUE(f->Unload(kxUnloadSaveNo));
    EXPECT_EQ(f->Text(), K::salesTerm()) << "No drops the unsaved text";
    EXPECT_TRUE(K::includesFirst(f.get(), "Sales")) << "the stored text is compiled again";

    // A filter listed but never read unloads.
    this->filters()->TearDown();
    auto listed = this->named(QStringLiteral("Work"));
    EXPECT_TRUE(listed->Unload(kxUnloadSavePrompt));

    // An editor that refuses keeps the filter open and loaded.
    auto editor = this->installEditor();
    listed->Interact(0);
    EXPECT_TRUE(listed->IsVisible());
    listed->putText(QStringLiteral("{Kept.*.*}"));
    EXPECT_GT(editor->updates, 0) << "the editor follows the text";
    editor->unloadAnswer = false;
    EXPECT_FALSE(listed->Unload(kxUnloadSavePrompt));
    EXPECT_TRUE(listed->IsVisible());
    EXPECT_EQ(listed->Text(), "{Kept.*.*}");
    editor->unloadAnswer = true;
    EXPECT_TRUE(listed->Unload(kxUnloadSaveNo));
    EXPECT_FALSE(listed->IsVisible());
}

TYPED_TEST(FilterDocumentTest, InteractWithoutAnEditorWindowRaises)
{
    // The product states the editor windows; a root without one raises.
    this->root().template set<typename TypeParam::Filter::EditorSlot>({});
    auto f = this->filters()->Add(QString());
    EXPECT_EQ(kxtest::errorOf([&] { f->Interact(0); }), -32750);
    EXPECT_FALSE(f->IsVisible());
}

// The editor's UnloadForm closes its window, whose close request unloads
// the filter again: that nested unload agrees and leaves the editor alive
// until the outer one is done with it.
TYPED_TEST(FilterDocumentTest, AnUnloadNestedInTheEditorsUnloadFormAgreesAndKeepsTheEditor)
{
    auto editor = this->installEditor();
    auto f = this->filters()->Add(QString());
    f->Interact(0);
    ASSERT_TRUE(f->IsVisible());
    bool nested = false;
    editor->whileUnloading = [&] { nested = f->Unload(kxUnloadSavePrompt); };
    EXPECT_TRUE(f->Unload(kxUnloadSaveNo));
    EXPECT_TRUE(nested);
    EXPECT_EQ(editor->unloads, 1);
    EXPECT_FALSE(f->IsVisible());
}

TYPED_TEST(FilterDocumentTest, RemoveDeletesOnlyWritableFiles)
{
    using K = TypeParam;
    this->filters()->Add(QStringLiteral("Gone"));
    auto kept = this->filters()->Add(QStringLiteral("Kept"));
    this->filters()->Remove(com::Variant(QStringLiteral("gone")), false);
    EXPECT_FALSE(QFile::exists(this->folder() + "Gone" + K::ext()));
    EXPECT_FALSE(this->named(QStringLiteral("Gone")));

    const QString path = this->folder() + "Kept" + K::ext();
    QFile::setPermissions(path, QFile::ReadOwner);
    if (kept->IsUpdatable()) GTEST_SKIP() << "running with rights that ignore file permissions";
    this->filters()->Remove(com::Variant(QStringLiteral("Kept")), false);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(this->filters()->Count(), 0);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

TYPED_TEST(FilterDocumentTest, AnUnnamedFilterHasNoFile)
{
    using K = TypeParam;
    auto f = make<typename K::Filter>();
    EXPECT_EQ(f->Path(), "");
    EXPECT_EQ(f->Format(), "");
    EXPECT_EQ(f->Size(), 0);
    EXPECT_EQ(f->Checksum(), 0);
    EXPECT_TRUE(f->IsUpdatable());
    EXPECT_EQ(f->CreationTime(), com::Date{});
    EXPECT_FALSE(f->Load(false));
    f->putText(K::salesTerm());
    f->Save();
    EXPECT_TRUE(f->IsDirty()) << "nothing to save to";
    f->putName(QStringLiteral("not an identifier"));
    EXPECT_EQ(f->Name(), "not an identifier");
    EXPECT_TRUE(QDir(this->folder()).entryList(QDir::Files).isEmpty());
}

TYPED_TEST(FilterDocumentTest, NamedTermsAreFoundInTheWorkspaceAndLoadedOnDemand)
{
    using K = TypeParam;
    auto sales = this->filters()->Add(QStringLiteral("Sales"));
    sales->putText(K::salesTerm());
    sales->Save();
    auto loop = this->filters()->Add(QStringLiteral("Loop"));
    loop->putText(QStringLiteral("Loop + Loop"));
    this->filters()->TearDown();

    // A search's unnamed filter naming a stored one, read from its file now.
    auto f = make<typename K::Filter>();
    f->putText(QStringLiteral("sales"));
    EXPECT_TRUE(f->Compile());
    EXPECT_TRUE(K::includes(f.get(), "Sales", "c", "o"));
    EXPECT_FALSE(K::includes(f.get(), "Other", "c", "o"));

    // Loop was never saved with its text: the stored one is empty.
    auto stored = this->named(QStringLiteral("Loop"));
    stored->putText(QStringLiteral("Loop + Loop"));
    EXPECT_FALSE(K::includes(stored.get(), "a", "b", "c"));
    EXPECT_EQ(this->problems(QStringLiteral("Eval")), 1);
    EXPECT_EQ(this->log->Item(com::Variant::i4(this->log->Count() - 1))->OccurrenceCount(), 2)
        << "the circular filter is reported for both of its terms";
}

TYPED_TEST(FilterDocumentTest, ThePropertySheetShowsTheFileFacts)
{
    using K = TypeParam;
    const kxtest::ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    auto f = this->filters()->Add(QStringLiteral("Sheet"));
    f->putText(QString(1200, u'x'));
    f->Save();
    auto sheet = f.template as<IPropertySheet>();
    ASSERT_TRUE(sheet);
    QString title;
    com::ComPtr<_SheetProperties> rows = make<SheetProperties>();
    sheet->Format(title, rows);
    EXPECT_EQ(title, K::title() + ": Sheet");
    const QStringList names{"Name", "Text", "Size", "Format", "Created", "Modified", "Updatable", "Checksum"};
    const QStringList captions{"Name",          "Text",          "Size",      "Format",
                               "Date Created", "Date Modified", "Updatable", "Checksum"};
    const int topics[] = {93, 115, 108, 80, 75, 76, 90, 71};
    ASSERT_EQ(rows->Count(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        auto row = rows->Item(i);
        EXPECT_EQ(row->Name(), names[i]);
        EXPECT_EQ(row->Caption(), captions[i]);
        EXPECT_EQ(row->HelpContextID(), topics[i]);
        EXPECT_TRUE(row->Locked()) << "no editor open: " << names[i].toStdString();
    }
    EXPECT_EQ(rows->Item(0)->Description(), "The name of the " + K::noun() + ".");
    EXPECT_EQ(rows->Item(2)->Description(), "The size (in bytes) of the " + K::noun() + " file.");
    EXPECT_TRUE(rows->Item(7)->Description().startsWith("A number used to verify that two " + K::noun() +
                                                        " files are identical. The checksum"));
    EXPECT_TRUE(rows->Item(1)->ContinuousUpdates() && rows->Item(1)->HasBuilder());

    const struct {
        const char* row;
        QString value;
    } values[] = {{"NAME", "Sheet"},
                  {"size", QStringLiteral("1,2") + QString::number(f->Size()).mid(2)},
                  {"Updatable", "Yes"},
                  {"Format", "4.0"},
                  {"Checksum", QString::number(f->Checksum())}};
    for (const auto& v : values) {
        com::Variant value;
        sheet->GetValue(QString::fromLatin1(v.row), value);
        EXPECT_EQ(value.bstrVal(), v.value) << v.row;
    }
    com::Variant value;
    EXPECT_EQ(kxtest::errorOf([&] { sheet->GetValue(QStringLiteral("Nope"), value); }), -32753);

    // With the editor open the Text row is editable and reaches the filter.
    this->installEditor();
    f->Interact(0);
    rows = make<SheetProperties>();
    sheet->Format(title, rows);
    EXPECT_FALSE(rows->Item(1)->Locked());
    QString error;
    sheet->SetValue(QStringLiteral("Text"), com::Variant(K::salesTerm()), error);
    EXPECT_EQ(f->Text(), K::salesTerm());
    EXPECT_TRUE(f->IsDirty());
}

TYPED_TEST(FilterDocumentTest, ANewFilterLosesItsFileWhenTheWorkspaceIsReleased)
{
    using K = TypeParam;
    Utility::GlobalAddRef();
    this->filters()->Add(QStringLiteral("Fresh"));
    this->filters()->Add(QStringLiteral("Saved"))->Save();
    Utility::GlobalRelease();
    EXPECT_FALSE(QFile::exists(this->folder() + "Fresh" + K::ext()));
    EXPECT_TRUE(QFile::exists(this->folder() + "Saved" + K::ext()));
    Utility::SetProblemLog(this->log);
    Utility::SetAlternateDataStore(this->store.path());
    Utility::CreateSingleton(K::singleton);
}

TYPED_TEST(FilterDocumentTest, ScriptsReachTheFiltersByName)
{
    using K = TypeParam;
    com::ComPtr<com::IDispatch> filters = this->filters().template as<com::IDispatch>();
    com::Variant added = com::call(filters.get(), "Add", QStringLiteral("Scripted"));
    com::ComPtr<com::IDispatch> f(added.dispatchVal());
    ASSERT_TRUE(f);
    com::putProperty(f.get(), "Text", K::salesTerm());
    EXPECT_TRUE(com::call(f.get(), K::third(), QStringLiteral("Sales"), QStringLiteral("c"), QStringLiteral("o")).boolVal());
    EXPECT_TRUE(com::call(f.get(), "Unload", 1).boolVal());
    EXPECT_FALSE(com::getProperty(f.get(), "IsDirty").boolVal());
    EXPECT_EQ(com::getProperty(filters.get(), "Count").i4Val(), 1);
    EXPECT_EQ(com::getProperty(filters.get(), "Item", QStringLiteral("scripted")).dispatchVal(), f.get());
    com::call(filters.get(), "Remove", 0, false);
    EXPECT_FALSE(QFile::exists(this->folder() + "Scripted" + K::ext()));
}

// ---- the filter reports -------------------------------------------------------

TYPED_TEST(FilterDocumentTest, TheReportListsNameFileFactsAndTextInOneSection)
{
    using K = TypeParam;
    const kxtest::ScopedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto f = this->filters()->Add(QStringLiteral("Demo"));
    const QString text = QStringLiteral("{Sales.*.*}\r\n") + QString(1200, u'x');
    f->putText(text);
    f->Save();
    auto made = f->CreateReport();
    ASSERT_TRUE(made);
    auto r = made.template as<_Report>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Name(), K::title() + QStringLiteral(" Report"));
    EXPECT_EQ(r->Heading(), K::title() + QStringLiteral(": Demo"));
    EXPECT_EQ(r->DefaultOrientation(), kxOrientationPortrait);
    EXPECT_EQ(kxtest::reportLayout(*r),
              QStringList{K::type() + u'|' + r->Heading() + QStringLiteral("|Property(Property)|Value(Value)")});
    const auto rows = kxtest::sectionRows(*kxtest::dataOf(*r), 0, 2);
    EXPECT_EQ(kxtest::namesOf(rows), (QStringList{QStringLiteral("Name"), QStringLiteral("Size"),
                                                 QStringLiteral("Format"), QStringLiteral("Created"),
                                                 QStringLiteral("Modified"), QStringLiteral("Checksum"),
                                                 QStringLiteral("Text")}));
    EXPECT_EQ(kxtest::valueOf(rows, QStringLiteral("Name")), QStringLiteral("Demo"));
    EXPECT_EQ(kxtest::valueOf(rows, QStringLiteral("Size")), QLocale().toString(f->Size()) + QStringLiteral(" bytes"));
    EXPECT_TRUE(kxtest::valueOf(rows, QStringLiteral("Size")).contains(u',')) << "grouped";
    EXPECT_EQ(kxtest::valueOf(rows, QStringLiteral("Format")), f->Format());
    EXPECT_EQ(kxtest::valueOf(rows, QStringLiteral("Checksum")), QString::number(f->Checksum()));
    EXPECT_EQ(kxtest::valueOf(rows, QStringLiteral("Text")), text) << "one row, its line breaks kept";
    r->TearDown();
}

TYPED_TEST(FilterDocumentTest, TheReportShowsTheFactsAsTheyAreWhenPrinted)
{
    auto f = this->filters()->Add(QStringLiteral("Demo"));
    auto r = f->CreateReport().template as<_Report>();
    ASSERT_TRUE(r);
    const auto before = kxtest::sectionRows(*kxtest::dataOf(*r), 0, 2);
    EXPECT_EQ(kxtest::valueOf(before, QStringLiteral("Text")), QString()) << "a new filter's empty text";
    EXPECT_EQ(before.size(), 7u);
    f->putText(QStringLiteral("{Sales.*.*}"));
    f->Save();
    const auto after = kxtest::sectionRows(*kxtest::dataOf(*r), 0, 2);
    EXPECT_EQ(kxtest::valueOf(after, QStringLiteral("Text")), QStringLiteral("{Sales.*.*}"));
    EXPECT_EQ(kxtest::valueOf(after, QStringLiteral("Size")), Utility::FormatWholeNumber(f->Size()) + QStringLiteral(" bytes"));
    EXPECT_NE(kxtest::valueOf(after, QStringLiteral("Size")), kxtest::valueOf(before, QStringLiteral("Size")));
    EXPECT_EQ(kxtest::valueOf(after, QStringLiteral("Checksum")), QString::number(f->Checksum()));
    r->TearDown();
}

TYPED_TEST(FilterDocumentTest, WithoutAReportFactoryCreateReportFailsCleanly)
{
    using Filter = typename TestFixture::Filter;
    auto f = this->filters()->Add(QStringLiteral("Demo"));
    this->root().template set<typename Filter::ReportSlot>({});
    EXPECT_EQ(kxtest::errorOf([&] { f->CreateReport(); }), zkhandler::kErrInvalidState);
}
