// The Interfaces collection and the class identifiers index.

#include "DocumentFixture.h"

#include <basics/WorkspaceServices.h>
#include <registry/Registry.h>
#include <workspace/GlobalObject.h>
#include <basics/DelimitedText.h>
#include <documents/Singletons.h>

#include <com/ClassInfo.h>
#include <com/NoDispatch.h>

namespace {

using namespace kxtest;
using namespace kxlib;

class InterfacesTest : public DocumentTest {
protected:
    // Saves an interface of the library under a name into a folder.
    void saveInto(const QString& where, const QString& name, const QString& guid)
    {
        QDir().mkpath(where);
        auto doc = make<Interface>();
        doc->InitializeNew(name, where);
        doc->putGUID(guid);
        doc->Save();
        doc->TearDown();
    }
    QStringList listed()
    {
        QStringList names;
        for (int32_t i = 0; i < interfaces->Count(); ++i) names << interfaces->Item(com::Variant(i))->Name();
        return names;
    }
    void setInterfaceFolder(const QString& value)
    {
        reg::writeString(Utility::ProductInfo()->PerUserSettingsKey(), u"InterfaceFolder"_s, value);
    }
};

TEST_F(InterfacesTest, TheUsersInterfacesWinOverSystemDefinedOnes)
{
    saveInto(folder(), u"Mine"_s, kxifxGuidText());
    saveInto(folder(), u"beta"_s, kxifxGuid(60).toString());
    saveInto(app.path(), u"Mine"_s, kxifxGuid(80).toString());      // same name: skipped silently
    saveInto(app.path(), u"Shipped"_s, kxifxGuidText());             // same library: skipped silently
    saveInto(app.path(), u"Driver"_s, kxifxGuid(80).toString());
    writeBytes(folder() + u"/Bad Name.kxi"_s, "x");
    writeBytes(folder() + u"/Broken.kxi"_s, "not an interface");
    EXPECT_EQ(listed(), (QStringList{u"beta"_s, u"Driver"_s, u"Mine"_s}));
    EXPECT_EQ(messages, QStringList{u"Interface 'Bad Name' was not loaded because its name is not a valid identifier."_s});
    EXPECT_TRUE(document(interfaces->Item(com::Variant(u"driver"_s)))->IsSystemDefined());
    EXPECT_FALSE(document(interfaces->Item(com::Variant(u"Mine"_s)))->IsSystemDefined());
    EXPECT_EQ(alert->shown, 0) << "problems of unreadable files are logged without alerts";
}

TEST_F(InterfacesTest, TwoOfTheUsersInterfacesOfOneLibraryKeepTheFirstListed)
{
    saveInto(folder(), u"Second"_s, kxifxGuidText());
    saveInto(folder(), u"first"_s, kxifxGuidText());
    EXPECT_EQ(listed(), QStringList{u"first"_s});
    EXPECT_EQ(messages, QStringList{u"Interface 'Second' was not loaded because it describes the same type library as interface 'first'."_s});
}

TEST_F(InterfacesTest, AnInterfaceFolderSettingReplacesBothFolders)
{
    QTemporaryDir own;
    saveInto(own.path(), u"Own"_s, kxifxGuidText());
    saveInto(folder(), u"Stored"_s, kxifxGuid(60).toString());
    saveInto(app.path(), u"Shipped"_s, kxifxGuid(80).toString());
    setInterfaceFolder(own.path() + u"\\"_s);
    EXPECT_EQ(listed(), QStringList{u"Own"_s});
    EXPECT_EQ(interfaces->InterfaceFolder(), own.path());
    auto added = interfaces->Add(u""_s);
    EXPECT_TRUE(QFileInfo::exists(own.path() + u"/"_s + added->Name() + u".kxi"_s))
        << "a new interface goes where the next load reads";
}

TEST_F(InterfacesTest, AddFindsAFreeName)
{
    saveInto(folder(), u"Interface1"_s, kxifxGuidText());
    writeBytes(folder() + u"/Interface2.kxi"_s, "taken");
    EXPECT_EQ(interfaces->Add(u""_s)->Name(), u"Interface3"_s);
    EXPECT_EQ(interfaces->Add(u"my lib"_s)->Name(), Utility::MakeIdentifier(u"my lib"_s));
    EXPECT_EQ(interfaces->Add(u"my lib"_s)->Name(), Utility::MakeIdentifier(u"my lib"_s) + u"1"_s);
}

TEST_F(InterfacesTest, RemoveDeletesTheFileAndTellsTheWorkspace)
{
    auto doc = added(u"Gone"_s);
    const QString path = doc->Path();
    changes.clear();
    interfaces->Remove(com::Variant(u"GONE"_s), false);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(interfaces->Item(com::Variant(u"Gone"_s)));
    EXPECT_EQ(changes, QStringList{u"Gone>"_s});
    interfaces->Remove(com::Variant(u"Absent"_s), false);
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(InterfacesTest, RemovingASystemDefinedInterfaceLeavesItsFileForEveryUser)
{
    saveInto(app.path(), u"Shipped"_s, kxifxGuidText());
    const QString path = app.path() + u"/Shipped.kxi"_s;
    ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser));
    auto shipped = document(interfaces->Item(com::Variant(u"Shipped"_s)));
    ASSERT_TRUE(shipped);
    EXPECT_TRUE(shipped->IsSystemDefined());
    EXPECT_FALSE(shipped->IsUpdatable()) << "writable mode bits do not make the application's own file the user's";
    changes.clear();
    interfaces->Remove(com::Variant(u"Shipped"_s), false);
    EXPECT_FALSE(interfaces->Item(com::Variant(u"Shipped"_s)));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(changes, QStringList{u"Shipped>"_s});
}

TEST_F(InterfacesTest, RefreshReloadsOnlyWhenTheLevelMoved)
{
    saveInto(folder(), u"Kept"_s, kxifxGuidText());
    auto before = interfaces->Item(com::Variant(u"Kept"_s));
    interfaces->Refresh();
    EXPECT_EQ(interfaces->Item(com::Variant(u"Kept"_s)).get(), before.get());
    level = 5;
    interfaces->Refresh();
    EXPECT_FALSE(interfaces->AreLoaded());
    auto after = interfaces->Item(com::Variant(u"Kept"_s));
    ASSERT_TRUE(after);
    EXPECT_NE(after.get(), before.get());
}

// ---- class identifiers ----------------------------------------------------------

class ClassIdentifiersTest : public InterfacesTest {
protected:
    void SetUp() override
    {
        InterfacesTest::SetUp();
        // The library's own interfaces are registered to it; _Plain is
        // registered to another library.
        for (int n : {20, 21, 22, 24, 27, 28})
            reg::writeString(u"HKEY_CLASSES_ROOT\\Interface\\"_s + kxifxGuid(n).toString() + u"\\TypeLib"_s, QString(),
                             kxifxGuidText());
        reg::writeString(u"HKEY_CLASSES_ROOT\\Interface\\"_s + kxifxGuid(26).toString() + u"\\TypeLib"_s, QString(),
                         kxifxGuid(60).toString());
        configured(u"Fixture"_s);
    }
    QString classOf(const QString& key)
    {
        com::ComPtr<com::IDispatch> entry = index->Item(com::Variant(key));
        if (!entry) return u"<none>"_s;
        return entry.as<_ClassIdentifier>()->Class()->Name();
    }
};

TEST_F(ClassIdentifiersTest, MapsNamesClassIdsAndInterfaceIdsToClasses)
{
    const struct {
        QString key;
        const char* cls;
    } cases[] = {
        {u"kxifx.Widget.1.A"_s, "Widget"},
        {u"KXIFX.WIDGET.1.A"_s, "Widget"},
        {kxifxGuid(40).toString(), "Widget"},
        {kxifxGuid(40).toString().toLower(), "Widget"},
        {kxifxGuid(21).toString(), "Widget"},    // its default interface
        {kxifxGuid(27).toString(), "TwinA"},     // shared: the first class by name
        {kxifxGuid(28).toString(), "Evented"},
        {kxifxGuid(29).toString(), "<none>"},    // an events interface
        {kxifxGuid(26).toString(), "<none>"},    // registered to another library
        {kxifxGuid(47).toString(), "<none>"},    // not a class of the interface
    };
    for (const auto& c : cases) EXPECT_EQ(classOf(c.key), QString::fromLatin1(c.cls)) << c.key.toStdString();
    com::ComPtr<com::IDispatch> entry = index->Item(com::Variant(kxifxGuid(40).toString()));
    EXPECT_EQ(entry.as<_ClassIdentifier>()->Kind(), u"1"_s);
    EXPECT_EQ(index->Item(com::Variant(u"kxifx.Widget.1.A"_s)).as<_ClassIdentifier>()->Kind(), u"0"_s);
}

TEST_F(ClassIdentifiersTest, PropertiesFindTheClassOfTheirObjects)
{
    auto doc = interfaces->Item(com::Variant(u"Fixture"_s));
    auto props = doc->Classes()->Item(com::Variant(u"Widget"_s))->Properties();
    auto children = props->Item(com::Variant(u"Children"_s)).as<_PropertyDefinition>();
    ASSERT_TRUE(children->RefClass());
    EXPECT_EQ(children->RefClass()->Name(), u"Widget"_s);
    EXPECT_EQ(children->TypeName(), u"Widget Collection"_s);
    EXPECT_EQ(props->Item(com::Variant(u"Font"_s)).as<_PropertyDefinition>()->TypeName(), u"WidgetFont"_s);
}

// The library registered under the interface's GUID has lost the Widget
// coclass since the interface was saved: the other classes keep their
// entries, Widget has none.
TEST_F(ClassIdentifiersTest, AClassWhoseCoclassIsGoneHasNoEntry)
{
    com::TypeLibBuilder b(u"kxifx"_s, kxifxLibId(), 1, 10);
    b.addDual(u"_Numbered"_s, kxifxGuid(24)).propget(u"Id"_s, 1, com::VT_I4).propget(u"Name"_s, 2, com::VT_BSTR);
    b.addCoClass(u"Numbered"_s, kxifxGuid(43)).implements(u"_Numbered"_s, 1);
    libraries[kxifxGuidText()] = libraryOf(b.build());
    index->Refresh();
    EXPECT_EQ(classOf(kxifxGuid(43).toString()), u"Numbered"_s);
    EXPECT_EQ(classOf(u"kxifx.Numbered.1.A"_s), u"Numbered"_s);
    EXPECT_EQ(classOf(kxifxGuid(40).toString()), u"<none>"_s);
    EXPECT_EQ(classOf(u"kxifx.Widget.1.A"_s), u"<none>"_s);
}

TEST_F(ClassIdentifiersTest, AnInterfaceWithoutARegisteredLibraryContributesNothing)
{
    const int32_t before = index->Count();
    libraries.erase(kxifxGuidText());
    index->Refresh();
    EXPECT_EQ(index->Count(), 0);
    EXPECT_GT(before, 0);
}

// A live object that tells only its class id.
class Persisted : public com::Object, public com::NoDispatch<com::IDispatch>, public com::IPersist {
public:
    explicit Persisted(const com::CLSID& id) : m_id(id) {}
    QString idText() const { return m_id.toString(); }
    com::HRESULT GetClassID(com::CLSID* id) override
    {
        *id = m_id;
        return com::S_OK;
    }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == com::IDispatch::iid()) return static_cast<com::IDispatch*>(this);
        if (iid == com::IPersist::iid()) return static_cast<com::IPersist*>(this);
        return com::Object::queryInterface(iid);
    }

private:
    com::CLSID m_id;
};

// A class index of another class, which knows no key.
class StandInIndex : public com::Object, public com::NoDispatch<_ClassIdentifiers> {
public:
    void Refresh() override {}
    com::ComPtr<com::IDispatch> Item(const com::Variant&) override { return nullptr; }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == com::IDispatch::iid() || iid == _ClassIdentifiers::iid()) return static_cast<_ClassIdentifiers*>(this);
        return com::Object::queryInterface(iid);
    }
};

// What Classify answers for an object.
struct Classified {
    QString cls, typeLibId, classId, interfaceId, progId;
    bool operator==(const Classified&) const = default;
};

Classified classify(kxlib::GlobalObject* global, com::IDispatch* object)
{
    com::ComPtr<_Class> cls;
    Classified c;
    global->Classify(object, cls, c.typeLibId, c.classId, c.interfaceId, c.progId);
    c.cls = cls ? cls->Name() : u"<none>"_s;
    return c;
}

// One global object classifies a run of objects while the index is
// refreshed, rebuilt from a changed library, and replaced; after every
// step it must answer as a new global object (which has found nothing
// before) answers.
TEST_F(ClassIdentifiersTest, ClassifyAnswersAsAfreshAcrossChangesOfTheIndex)
{
    // A global object installs its own services: the test's come back
    // once all are made.
    auto kept = make<kxlib::GlobalObject>();
    std::vector<com::ComPtr<kxlib::GlobalObject>> fresh;
    for (int i = 0; i < 11; ++i) fresh.push_back(make<kxlib::GlobalObject>());
    installHooks();
    const auto widget = com::make<Persisted>(kxifxGuid(40));
    const auto numbered = com::make<Persisted>(kxifxGuid(43));
    const auto unknown = com::make<Persisted>(kxifxGuid(47));
    const auto loseWidget = [&] {
        com::TypeLibBuilder b(u"kxifx"_s, kxifxLibId(), 1, 10);
        b.addDual(u"_Numbered"_s, kxifxGuid(24)).propget(u"Id"_s, 1, com::VT_I4);
        b.addCoClass(u"Numbered"_s, kxifxGuid(43)).implements(u"_Numbered"_s, 1);
        libraries[kxifxGuidText()] = libraryOf(b.build());
    };
    const auto replaceIndex = [&] {
        index->Refresh();
        index = make<kxlib::ClassIdentifiers>();
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        Persisted* object;
        const char* cls;
    };
    const Step steps[] = {
        {"first", {}, widget.get(), "Widget"},
        {"again", {}, widget.get(), "Widget"},
        {"not a class", {}, unknown.get(), "<none>"},
        {"back", {}, widget.get(), "Widget"},
        {"refreshed", [&] { index->Refresh(); }, widget.get(), "Widget"},
        {"class gone", [&] { loseWidget(); index->Refresh(); }, widget.get(), "<none>"},
        {"other class", {}, numbered.get(), "Numbered"},
        {"other class again", {}, numbered.get(), "Numbered"},
        {"gone again", {}, widget.get(), "<none>"},
        {"new index", replaceIndex, numbered.get(), "Numbered"},
        {"index of another class", [&] { index = nullptr; }, numbered.get(), "<none>"},
    };
    ASSERT_EQ(std::size(steps), fresh.size());
    const auto standIn = com::make<StandInIndex>();
    for (size_t i = 0; i < fresh.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.what);
        if (step.change) step.change();
        if (!index)
            root().set<kxlib::SolutionHost::ClassIdentifiersSlot>([&] { return com::ComPtr<_ClassIdentifiers>(standIn.get()); });
        const Classified got = classify(kept.get(), step.object);
        EXPECT_EQ(got, classify(fresh[i].get(), step.object));
        EXPECT_EQ(got.cls, QString::fromLatin1(step.cls));
        EXPECT_EQ(got.classId, step.object->idText());
    }
}

}  // namespace

namespace {

TEST_F(InterfacesTest, TheProductsSourcesAnswerTheWorkspacesInterfacesAndIndex)
{
    using kxlib::Utility::Singleton;
    // The product's values, without the fixture's stand-ins.
    kxlib::WorkspaceServices::Scoped product(kxlib::WorkspaceServices::Scoped::Stated);
    kxlib::Utility::CreateSingleton(Singleton::Interfaces);
    kxlib::Utility::CreateSingleton(Singleton::ClassIdentifiers);
    auto list = kxlib::Utility::SingletonInstance(Singleton::Interfaces);
    EXPECT_TRUE(dynamic_cast<kxlib::Interfaces*>(list.as<kxlib::_Interfaces>().get()));
    EXPECT_EQ(kxlib::SolutionHost::Interfaces().get(), list.as<kxlib::_Interfaces>().get());
    EXPECT_EQ(kxlib::SolutionHost::ClassIdentifiers().get(),
              kxlib::Utility::SingletonInstance(Singleton::ClassIdentifiers).as<kxlib::_ClassIdentifiers>().get());
    kxlib::Utility::ReleaseSingleton(Singleton::ClassIdentifiers);
    kxlib::Utility::ReleaseSingleton(Singleton::Interfaces);
    EXPECT_FALSE(kxlib::SolutionHost::Interfaces());
}

}  // namespace
