// What interfaces, classes and property definitions show in the property
// sheet: rows per kind, locks per state, values, builders, refused edits
// and the refreshes their setters ask for.

#include "DocumentFixture.h"

#include <basics/ValueText.h>
#include <testsupport/ScopedLocale.h>

#include <IPropertySheet.h>
#include <documents/GlobalObjectInterface.h>
#include <sheet/SheetProperties.h>
#include <errors/Utility.h>
#include <problems/SolutionHost.h>

#include <ui/ModalBroker.h>

#include <QUrl>

using namespace kxlib;
using namespace kxtest;

namespace {

struct Row {
    QString name;
    bool locked;
    bool builder;
    QStringList items;
};

// The rows a data source formats, with their lock, builder and list texts.
std::vector<Row> rowsOf(IPropertySheet* source, QString* title = nullptr)
{
    QString t;
    com::ComPtr<_SheetProperties> props(make<SheetProperties>().get());
    source->Format(t, props);
    if (title) *title = t;
    std::vector<Row> rows;
    for (int32_t i = 0; i < props->Count(); ++i) {
        auto p = props->Item(i);
        Row r{p->Name(), p->Locked(), p->HasBuilder(), {}};
        auto items = p->ListItems();
        for (int32_t j = 0; j < items->Count(); ++j) r.items << items->Item(j)->Text();
        rows.push_back(r);
    }
    return rows;
}

QStringList namesOf(const std::vector<Row>& rows)
{
    QStringList names;
    for (const Row& r : rows) names << r.name;
    return names;
}

const Row& rowNamed(const std::vector<Row>& rows, const QString& name)
{
    for (const Row& r : rows)
        if (r.name == name) return r;
    static const Row none{};
    ADD_FAILURE() << "no row " << name.toStdString();
    return none;
}

QString refusal(IPropertySheet* source, const QString& row, const QString& text)
{
    QString message;
    source->SetValue(row, com::Variant(text), message);
    return message;
}

IPropertySheet* sheetOf(com::IUnknown* object)
{
    IPropertySheet* sheet = nullptr;
    object->QueryInterface(IPropertySheet::iid(), reinterpret_cast<void**>(&sheet));
    if (sheet) sheet->Release();  // the object keeps itself alive
    return sheet;
}

struct FakeEditor : InterfaceEditor {
    void Interact(Interface*, int32_t) override {}
    void Activate() override {}
    void UpdateForm() override {}
    bool CommitChanges() override { return true; }
    bool UnloadForm(int32_t) override { return true; }
};

class SchemaSheetTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        auto hooks = root().get<SchemaServices::HooksSlot>();
        hooks.sheetRefresh = [this](IPropertySheet* source) { refreshed.push_back(source); };
        hooks.workspaceVisible = [this] { return workspaceShown; };
        root().set<SchemaServices::HooksSlot>(hooks);
        root().set<InterfaceEditor::FactorySlot>([] { return std::unique_ptr<InterfaceEditor>(new FakeEditor()); });
        // The product's windows are the wizard windows' tests' business.
        root().set<ScriptEditor::FactorySlot>({});
        root().set<TypeLibChooser::FactorySlot>({});
    }
    IPropertySheet* propertySheet(const QString& className, const QString& name)
    {
        return sheetOf(property(className, name).get());
    }

    std::vector<IPropertySheet*> refreshed;
    bool workspaceShown = false;
};

// ---- property definitions --------------------------------------------------------

TEST_F(SchemaSheetTest, APropertyShowsTheRowsOfItsKindAndType)
{
    struct Case {
        const char* name;
        int32_t dataType;
        QStringList rows;
    };
    const QStringList stringValue{u"Name"_s, u"DataType"_s, u"Updatable"_s, u"Description"_s, u"BenignErrors"_s,
                                  u"ReadScript"_s, u"WriteScript"_s, u"IgnoreCase"_s, u"IgnoreLeadingWhitespace"_s,
                                  u"IgnoreEmbeddedWhitespace"_s, u"IgnoreTrailingWhitespace"_s, u"IgnoredChars"_s,
                                  u"Limitations"_s, u"Notes"_s};
    const Case cases[] = {
        {"Caption", kxDataTypeString, stringValue},
        {"Caption", kxDataTypeFileName,
         {u"Name"_s, u"DataType"_s, u"Updatable"_s, u"Description"_s, u"BenignErrors"_s, u"ReadScript"_s,
          u"WriteScript"_s, u"Limitations"_s, u"Notes"_s}},
        {"Children", kxDataTypeString,
         {u"Name"_s, u"DataType"_s, u"Description"_s, u"BenignErrors"_s, u"BaseIndex"_s, u"Limitations"_s,
          u"Notes"_s}},
        {"Fonts", kxDataTypeString,
         {u"Name"_s, u"DataType"_s, u"Description"_s, u"BenignErrors"_s, u"BaseIndex"_s, u"CountScript"_s,
          u"ReadScript"_s, u"Transparent"_s, u"Limitations"_s, u"Notes"_s}},
        {"Parent", kxDataTypeString,
         {u"Name"_s, u"DataType"_s, u"Description"_s, u"BenignErrors"_s, u"ReadScript"_s, u"Transparent"_s,
          u"Limitations"_s, u"Notes"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::to_string(c.dataType));
        auto p = property(u"Widget"_s, QString::fromLatin1(c.name));
        if (p->VarType() == com::VT_BSTR) p->putDataType(c.dataType);
        QString title;
        const auto rows = rowsOf(sheetOf(p.get()), &title);
        EXPECT_EQ(namesOf(rows), c.rows);
        EXPECT_EQ(title, u"Property: "_s + QString::fromLatin1(c.name));
    }
    const auto collection = rowsOf(propertySheet(u"Widget"_s, u"Children"_s));
    EXPECT_TRUE(rowNamed(collection, u"DataType"_s).locked) << "only a String's data type can be chosen";
    EXPECT_TRUE(rowNamed(collection, u"DataType"_s).items.isEmpty());
}

TEST_F(SchemaSheetTest, AnArrayOfStringsOffersTheArrayDataTypes)
{
    IPropertySheet* line = propertySheet(u"Widget"_s, u"Line"_s);
    const Row type = rowNamed(rowsOf(line), u"DataType"_s);
    EXPECT_EQ(type.items,
              (QStringList{u"String Array"_s, u"File Name Array"_s, u"Font Name Array"_s, u"VB Source Code Array"_s}));
    EXPECT_FALSE(type.locked);
    // The sheet hands over the item's value: File Name is 3.
    QString message;
    line->SetValue(u"DataType"_s, com::Variant::i4(kxDataTypeFileName), message);
    EXPECT_EQ(property(u"Widget"_s, u"Line"_s)->DataType(), kxDataTypeFileName);
}

TEST_F(SchemaSheetTest, ThePropertyLocksFollowMemberAndInterface)
{
    // A member of the type library keeps its name; a member without a put
    // cannot be made updatable; a scripted property can be renamed.
    const auto caption = rowsOf(propertySheet(u"Widget"_s, u"Caption"_s));
    EXPECT_TRUE(rowNamed(caption, u"Name"_s).locked);
    EXPECT_FALSE(rowNamed(caption, u"Updatable"_s).locked);
    const auto id = rowsOf(propertySheet(u"Widget"_s, u"Id"_s));
    EXPECT_TRUE(rowNamed(id, u"Updatable"_s).locked);
    com::Variant shown;
    propertySheet(u"Widget"_s, u"Id"_s)->GetValue(u"Updatable"_s, shown);
    EXPECT_EQ(shown.vt(), com::VT_BOOL);
    EXPECT_FALSE(shown.boolVal()) << "shown as No";
    EXPECT_FALSE(rowNamed(rowsOf(propertySheet(u"Widget"_s, u"Missing"_s)), u"Name"_s).locked);

    owner->locked = true;
    for (const Row& r : rowsOf(propertySheet(u"Widget"_s, u"Caption"_s)))
        EXPECT_TRUE(r.locked) << r.name.toStdString() << " of a locked interface";
}

TEST_F(SchemaSheetTest, APropertyNameMustBeALetterAndLettersOrDigitsAndFree)
{
    const QString rule = u"The property name must begin with a letter and may contain only letters and digits."_s;
    property(u"Widget"_s, u"Caption"_s);
    struct Case {
        const char* text;
        QString message;
    };
    const Case cases[] = {
        {"1abc", rule},
        {"a_b", rule},
        {"", rule},
        {"caption", u"Property name 'caption' is already in use."_s},
        {"MISSING", u"Property name 'MISSING' is already in use."_s},
        {"renamed2", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(refusal(propertySheet(u"Widget"_s, u"Missing"_s), u"Name"_s, QString::fromLatin1(c.text)), c.message);
    }
    EXPECT_TRUE(classes->Item(com::Variant(u"Widget"_s))->Properties()->Item(com::Variant(u"renamed2"_s)))
        << "stored as typed";
}

TEST_F(SchemaSheetTest, BenignErrorsAreNumbersSeparatedByCommas)
{
    const QString refused = u"Please enter one or more numeric error codes separated by commas."_s;
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {{"438, 91", true}, {"438;91", false}, {"438,", false}, {"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto p = property(u"Widget"_s, u"Caption"_s);
        p->putBenignErrors(u"5"_s);
        EXPECT_EQ(refusal(sheetOf(p.get()), u"BenignErrors"_s, QString::fromLatin1(c.text)),
                  c.accepted ? QString() : refused);
        EXPECT_EQ(p->ErrorIsBenign(5), !c.accepted) << "a refused list keeps the old one";
    }
}

TEST_F(SchemaSheetTest, AScriptThatDoesNotCompileIsRefusedWithWhereItFailed)
{
    auto hooks = root().get<SchemaServices::HooksSlot>();
    hooks.validateScript = [](int32_t type, const QString& script, SchemaServices::ScriptError& e) {
        if (!script.contains(u"If"_s)) return true;
        e = {u"Expected 'Then'"_s, 2, 7, u"x"_s};
        return type == kxScriptTypeCount;
    };
    root().set<SchemaServices::HooksSlot>(hooks);
    auto p = property(u"Widget"_s, u"Caption"_s);
    EXPECT_EQ(refusal(sheetOf(p.get()), u"ReadScript"_s, u"y = 1\r\nIf x"_s),
              u"Expected 'Then' at or near 'x' on line 2."_s);
    EXPECT_EQ(p->ReadScript(), QString()) << "nothing stored";
    EXPECT_EQ(refusal(sheetOf(p.get()), u"WriteScript"_s, u"Caption = 1"_s), QString());
    EXPECT_EQ(p->WriteScript(), u"Caption = 1"_s);
}

TEST_F(SchemaSheetTest, TheScriptRowsOpenTheScriptEditor)
{
    struct Editor : ScriptEditor {
        std::shared_ptr<QStringList> calls;
        bool Interact(_PropertyDefinition* p, int32_t type, bool locked, QString& script) override
        {
            *calls << p->Name() + u" "_s + QString::number(type) + (locked ? u" locked "_s : u" open "_s) + script;
            script = u"edited"_s;
            return !locked;
        }
    };
    auto calls = std::make_shared<QStringList>();
    IPropertySheet* fonts = propertySheet(u"Widget"_s, u"Fonts"_s);
    com::Variant value(u"old"_s);
    fonts->InvokeBuilder(u"CountScript"_s, false, value);
    EXPECT_EQ(value.bstrVal(), u"old"_s) << "without an editor nothing opens";
    root().set<ScriptEditor::FactorySlot>([calls] {
        auto e = std::make_unique<Editor>();
        e->calls = calls;
        return std::unique_ptr<ScriptEditor>(std::move(e));
    });
    fonts->InvokeBuilder(u"CountScript"_s, false, value);
    EXPECT_EQ(value.bstrVal(), u"edited"_s);
    value = com::Variant(u"old"_s);
    fonts->InvokeBuilder(u"ReadScript"_s, true, value);
    EXPECT_EQ(value.bstrVal(), u"old"_s);
    propertySheet(u"Widget"_s, u"Caption"_s)->InvokeBuilder(u"WriteScript"_s, false, value);
    EXPECT_EQ(*calls, (QStringList{u"Fonts 2 open old"_s, u"Fonts 0 locked old"_s, u"Caption 1 open old"_s}));
}

TEST_F(SchemaSheetTest, ThePropertysSettersRefreshTheSheet)
{
    auto p = property(u"Widget"_s, u"Caption"_s);
    IPropertySheet* sheet = sheetOf(p.get());
    refreshed.clear();
    p->putNotes(u"note"_s);
    p->putIgnoreCase(true);
    p->putNotes(u"note"_s);  // no change: no refresh
    EXPECT_EQ(refreshed, (std::vector<IPropertySheet*>{sheet, sheet}));
}

// ---- classes ---------------------------------------------------------------------

TEST_F(SchemaSheetTest, TheIdentifierListOffersTheStringGetsInNameOrder)
{
    owner->typeLib = libraryOf(exported(u"kxifl1"_s));
    Class* labelled = addClass(u"Labelled"_s);
    QString title;
    const auto rows = rowsOf(labelled, &title);
    EXPECT_EQ(title, u"Class: Labelled"_s);
    EXPECT_EQ(namesOf(rows), (QStringList{u"Name"_s, u"Description"_s, u"Identifier"_s, u"Notes"_s}));
    EXPECT_EQ(rowNamed(rows, u"Identifier"_s).items, (QStringList{u"<none>"_s, u"caption"_s, u"Name"_s, u"Tag"_s}));
    EXPECT_TRUE(rowNamed(rows, u"Name"_s).locked);
    EXPECT_FALSE(rowNamed(rows, u"Identifier"_s).locked);

    labelled->putIdentifier(u"Tag"_s);
    QString message;
    labelled->SetValue(u"Identifier"_s, com::Variant(QString()), message);  // "<none>"
    EXPECT_EQ(labelled->Identifier(), QString());

    owner->locked = true;
    for (const Row& r : rowsOf(labelled)) EXPECT_TRUE(r.locked) << r.name.toStdString();
    // A class without type information offers "<none>" alone.
    owner->locked = false;
    owner->typeLib = nullptr;
    EXPECT_EQ(rowNamed(rowsOf(labelled), u"Identifier"_s).items, QStringList{u"<none>"_s});
}

TEST_F(SchemaSheetTest, AClassRefreshesTheSheetOnItsOwnChangesAndOnItsPropertiesWhileShown)
{
    Class* widget = addClass(u"Widget"_s);
    auto caption = property(u"Widget"_s, u"Caption"_s);
    refreshed.clear();
    widget->putNotes(u"n"_s);
    EXPECT_EQ(refreshed, std::vector<IPropertySheet*>{widget});
    refreshed.clear();
    caption->putNotes(u"one"_s);
    EXPECT_EQ(refreshed, std::vector<IPropertySheet*>{sheetOf(caption.get())}) << "workspace window hidden";
    workspaceShown = true;
    refreshed.clear();
    caption->putNotes(u"two"_s);
    EXPECT_EQ(refreshed, (std::vector<IPropertySheet*>{widget, sheetOf(caption.get())}));
}

// ---- interfaces ------------------------------------------------------------------

TEST_F(SchemaSheetTest, TheInterfaceRowsLockPerState)
{
    auto doc = configured(u"Sheeted"_s);
    Interface* shown = document(com::ComPtr<_Interface>(doc.get()));
    const QStringList editable{u"GUID"_s,         u"Description"_s,  u"PublisherName"_s, u"PublisherURL"_s,
                               u"SupportURL"_s,   u"SupportEmail"_s, u"SupportPhone"_s,  u"SupportPolicy"_s,
                               u"CopyrightNotice"_s, u"Notes"_s};
    QString title;
    auto rows = rowsOf(shown, &title);
    EXPECT_EQ(title, u"Interface: Sheeted"_s);
    ASSERT_EQ(rows.size(), 20u);
    for (const Row& r : rows) EXPECT_TRUE(r.locked) << r.name.toStdString() << " with the editor closed";

    doc->Interact(0);
    ASSERT_TRUE(doc->IsVisible());
    for (const Row& r : rowsOf(shown))
        EXPECT_EQ(r.locked, !editable.contains(r.name)) << r.name.toStdString() << " in the open editor";

    doc->SetPassword(u"Secret"_s);
    doc->Save();
    auto back = reopened(u"Sheeted"_s);
    back->Interact(0);
    ASSERT_TRUE(back->IsLocked());
    for (const Row& r : rowsOf(back.get())) EXPECT_TRUE(r.locked) << r.name.toStdString() << " while locked";
    back->TearDown();
}

TEST_F(SchemaSheetTest, TheInterfaceShowsTypedValues)
{
    auto doc = configured(u"Valued"_s);
    Interface* shown = document(com::ComPtr<_Interface>(doc.get()));
    const Row type = rowNamed(rowsOf(shown), u"Type"_s);
    EXPECT_EQ(type.items, (QStringList{u"Platform"_s, u"Component"_s}));
    com::Variant v;
    shown->GetValue(u"Type"_s, v);
    EXPECT_EQ(v.converted(com::VT_I4).i4Val(), kxInterfaceTypePlatform);
    for (const QLocale& l : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        const kxtest::ScopedLocale locale(l);
        shown->GetValue(u"Size"_s, v);
        EXPECT_EQ(v.bstrVal(), l.toString(doc->Size())) << "grouped as the user's locale groups";
        shown->GetValue(u"Created"_s, v);
        EXPECT_EQ(v.bstrVal(), kxlib::Utility::FormatGeneralDate(doc->CreationTime().value));
    }
    shown->GetValue(u"TypeLibPath"_s, v);
    EXPECT_EQ(v.bstrVal(), doc->TypeLib()->Path());
    shown->GetValue(u"Updatable"_s, v);
    EXPECT_EQ(v.bstrVal(), u"Yes"_s);

    Interface* fresh = document(com::ComPtr<_Interface>(added(u"Unbound"_s).get()));
    fresh->GetValue(u"TypeLibPath"_s, v);
    EXPECT_EQ(v.bstrVal(), u"<not installed>"_s);
    EXPECT_EQ(errorOf([&] { fresh->GetValue(u"Nothing"_s, v); }), -32753);
}

TEST_F(SchemaSheetTest, TheInterfaceStoresTrimmedTextsAndRefreshesTheSheet)
{
    auto doc = configured(u"Trimmed"_s);
    Interface* shown = document(com::ComPtr<_Interface>(doc.get()));
    refreshed.clear();
    EXPECT_EQ(refusal(shown, u"PublisherName"_s, u"  Acme Inc.  "_s), QString());
    EXPECT_EQ(refusal(shown, u"Description"_s, u" Acme Widgets "_s), QString());
    EXPECT_EQ(doc->PublisherName(), u"Acme Inc."_s);
    EXPECT_EQ(doc->Description(), u"Acme Widgets"_s);
    EXPECT_EQ(refreshed, (std::vector<IPropertySheet*>{shown, shown}));
}

TEST_F(SchemaSheetTest, TheSupportEmailBuilderIsTheOwnPublishersAndDoesNothing)
{
    auto doc = configured(u"Mailed"_s);
    Interface* shown = document(com::ComPtr<_Interface>(doc.get()));
    const struct {
        const char* publisher;
        bool builder;
    } cases[] = {{"Dravonix", true}, {"dravonix", false}, {"Acme", false}};
    for (const auto& c : cases) {
        doc->putPublisherName(QString::fromLatin1(c.publisher));
        EXPECT_EQ(rowNamed(rowsOf(shown), u"SupportEmail"_s).builder, c.builder) << c.publisher;
    }
    doc->putPublisherName(u"Dravonix"_s);
    com::Variant value(u"help@example.com"_s);
    shown->InvokeBuilder(u"SupportEmail"_s, false, value);
    EXPECT_EQ(value.bstrVal(), u"help@example.com"_s);
}

TEST_F(SchemaSheetTest, TheAddressBuildersOpenOnlyWebAndMailAddresses)
{
    auto doc = configured(u"Linked"_s);
    Interface* shown = document(com::ComPtr<_Interface>(doc.get()));
    QStringList opened, asked;
    root().set<Utility::UrlOpenerSlot>([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    ui::ModalBroker::Scoped answers([&](const ui::ModalQuestion& q) {
        asked << q.text;
        ui::ModalAnswer a;
        a.result = q.defaultResult;
        return a;
    });
    for (const char* address : {"https://example.com/kx", "file:///bin/sh", "mailto:help@example.com"}) {
        com::Variant value(QString::fromLatin1(address));
        shown->InvokeBuilder(u"PublisherURL"_s, true, value);
        EXPECT_EQ(value.bstrVal(), QString::fromLatin1(address)) << "the value stays";
    }
    EXPECT_EQ(opened, (QStringList{u"https://example.com/kx"_s, u"mailto:help@example.com"_s}));
    EXPECT_EQ(asked, QStringList{u"Couldn't open your web browser."_s});
}

TEST_F(SchemaSheetTest, TheGuidRowChangesOnlyThroughTheChooser)
{
    auto doc = configured(u"Chosen"_s);
    Interface* shown = document(com::ComPtr<_Interface>(doc.get()));
    const Row guid = rowNamed(rowsOf(shown), u"GUID"_s);
    EXPECT_TRUE(guid.builder);
    com::Variant value(kxifxGuidText());
    shown->InvokeBuilder(u"GUID"_s, false, value);
    EXPECT_EQ(value.bstrVal(), kxifxGuidText()) << "no chooser: cancelled";

    struct Chooser : TypeLibChooser {
        std::shared_ptr<std::vector<bool>> locks;
        bool Interact(bool locked, QString& g) override
        {
            locks->push_back(locked);
            g = kxifxGuid(60).toString();
            return true;
        }
    };
    auto locks = std::make_shared<std::vector<bool>>();
    root().set<TypeLibChooser::FactorySlot>([locks] {
        auto c = std::make_unique<Chooser>();
        c->locks = locks;
        return std::unique_ptr<TypeLibChooser>(std::move(c));
    });
    shown->InvokeBuilder(u"GUID"_s, true, value);
    EXPECT_EQ(value.bstrVal(), kxifxGuid(60).toString());
    EXPECT_EQ(*locks, std::vector<bool>{true});
    QString message;
    shown->SetValue(u"GUID"_s, value, message);
    EXPECT_EQ(doc->GUID(), kxifxGuid(60).toString());
}

}  // namespace
