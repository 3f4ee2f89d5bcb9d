// The object wrapper: when a refresh keeps or drops its cache, when a
// search must scan it again, and its driver calls (object, commands,
// reconstitution).
#include <projects/tests/BridgeFixture.h>

#include <basics/WorkspaceServices.h>
#include <projects/Collection.h>
#include <projects/Collections.h>
#include <projects/Command.h>
#include <projects/Commands.h>
#include <projects/Objects.h>
#include <projects/Project.h>
#include <projects/Object.h>

#include <support/GlobalUtility.h>
#include <support/ScanBuffer.h>

using namespace Qt::StringLiterals;

namespace {

class ObjectTest : public kxtest::BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        root().get<kxlib::ProjectHost::ServicesSlot>().searchEngineVersion = [this] { return searchVersion; };
        root().get<kxlib::ProjectHost::ServicesSlot>().scriptEngineVersion = [this] { return scriptVersion; };
        root().get<kxlib::ProjectHost::ServicesSlot>().interfaceRefreshLevel = [this] { return refreshLevel; };
        root().get<kxlib::ProjectHost::ServicesSlot>().interfaceChecksum = [this](const QString& name) -> std::optional<int32_t> {
            auto it = checksums.find(name);
            if (it == checksums.end()) return std::nullopt;
            return it->second;
        };
        script->nameString = u"Forms"_s;
        script->objectInfo[u"Forms"_s] = u"Orders\t3\tv1\t1\t1\t1\t1"_s;
        project = kxlib::WorkspaceProjects()->Add(u"Test"_s);
        object = project->GetCollections()->Item(com::Variant(u"Forms"_s))->GetObjects()->Item(com::Variant(0));
    }
    // A complete scan made by the current engines through interface Test.
    void scan()
    {
        object->ClearCache();
        object->Cache().AddNamedComponent(u"Test"_s, u"TestObject"_s, u"Forms"_s, 1, object->Name());
        object->Cache().SearchEngineVersion = searchVersion;
        object->Cache().ScriptEngineVersion = scriptVersion;
        object->Cache().IsCached = true;
    }

public:
    QString searchVersion = u"S1"_s;
    QString scriptVersion = u"V1"_s;
    int32_t refreshLevel = 0;
    std::map<QString, int32_t> checksums = {{u"Test"_s, 11}};
    com::ComPtr<kxlib::Project> project;
    com::ComPtr<kxlib::Object> object;
};

struct Refresh {
    const char* what;
    std::function<void(ObjectTest&)> change;
    QString version;
    bool kept;
};

TEST_F(ObjectTest, ARefreshKeepsTheCacheOnlyWhileEverythingItWasBuiltFromHolds)
{
    const std::vector<Refresh> cases = {
        {"same stamp", [](ObjectTest&) {}, u"v1"_s, true},
        {"changed stamp", [](ObjectTest&) {}, u"v2"_s, false},
        {"stamp in other case", [](ObjectTest&) {}, u"V1"_s, false},
        {"empty stamp", [](ObjectTest&) {}, u""_s, false},
        {"search engine", [](ObjectTest& t) { t.searchVersion = u"S2"_s; }, u"v1"_s, false},
        {"script engine", [](ObjectTest& t) { t.scriptVersion = u"V2"_s; }, u"v1"_s, false},
        {"interface checksum", [](ObjectTest& t) { t.checksums[u"Test"_s] = 12; }, u"v1"_s, false},
        {"interface gone", [](ObjectTest& t) { t.checksums.clear(); }, u"v1"_s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        searchVersion = u"S1"_s;
        scriptVersion = u"V1"_s;
        checksums = {{u"Test"_s, 11}};
        object->UpdateInfo(3, u"v1"_s, true, true, true, true);
        scan();
        c.change(*this);
        object->UpdateInfo(4, c.version, false, true, false, true);
        EXPECT_EQ(object->Cache().IsCached, c.kept);
        EXPECT_EQ(object->Cache().StringIDs.empty(), !c.kept);
        EXPECT_EQ(object->Version(), c.version);
        EXPECT_EQ(object->BitmapID(), 4);
        EXPECT_FALSE(object->IsReadable());
    }
}

TEST_F(ObjectTest, AScanWithAnErrorIsReusedUntilTheInterfacesAreRefreshed)
{
    EXPECT_TRUE(object->SearchRequiresInspection());
    scan();
    EXPECT_FALSE(object->SearchRequiresInspection());
    refreshLevel = 5;
    object->RecordScanningError();
    EXPECT_FALSE(object->SearchRequiresInspection());
    refreshLevel = 6;
    EXPECT_TRUE(object->SearchRequiresInspection());
}

TEST_F(ObjectTest, TheDriverObjectIsFetchedAnewForEveryUse)
{
    auto first = object->InnerObject();
    auto second = object->InnerObject();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(script->count(u"GetObject"_s), 2);
    script->failures[u"GetObject"_s] = 1;
    EXPECT_FALSE(object->InnerObject());
    EXPECT_EQ(problems(), QStringList({u"prbGetObject"_s}));
}

TEST_F(ObjectTest, CommandsAreAskedForOnceUntilDeactivated)
{
    script->objectCommands[u"Forms/Orders"_s] = u"&Design\t26\tFalse\tDesign view."_s;
    script->failures[u"EnumObjectCommands"_s] = 1;
    EXPECT_EQ(object->GetCommands()->Count(), 0);
    EXPECT_EQ(object->GetCommands()->Count(), 0);
    EXPECT_EQ(script->count(u"EnumObjectCommands"_s), 1);
    object->Deactivate();
    auto commands = object->GetCommands();
    ASSERT_EQ(commands->Count(), 1);
    EXPECT_EQ(script->count(u"EnumObjectCommands"_s), 2);
    EXPECT_TRUE(commands->Item(0)->Execute());
    EXPECT_EQ(script->calls.last(), u"ExecuteObjectCommand(Orders,0)"_s);
}

TEST_F(ObjectTest, ReconstituteOfAMissingObjectStopsAfterTheProblem)
{
    script->missingObjects = {u"Orders"_s};
    script->failures[u"GetObject"_s] = 1;
    script->calls.clear();
    object->Reconstitute();
    EXPECT_EQ(problems(), QStringList({u"prbGetObject"_s}));
    EXPECT_EQ(script->calls, QStringList({u"GetObject(Orders)"_s}));
}

TEST_F(ObjectTest, AFailedReconstitutionIsLoggedAndTheObjectDisposed)
{
    script->failures[u"Reconstitute"_s] = 1;
    object->Reconstitute();
    EXPECT_EQ(problems(), QStringList({u"prbReconstituteObject"_s}));
    EXPECT_EQ(script->count(u"Dispose"_s), 1);
}

TEST_F(ObjectTest, AScanReadFromTheBufferMarksTheProjectChanged)
{
    scan();
    kxlib::ObjectCache source;
    com::Variant caption(u"Orders"_s);
    source.AddValue(u"Caption"_s, -1, caption, false);
    const QString name = kxlib::make<zkcom::GlobalUtility>()->CreateGUID();
    auto buffer = kxlib::make<zkcom::ScanBuffer>();
    buffer->Initialize(name, 4096);
    source.SaveScanBuffer(buffer.get());
    source.Clear();
    EXPECT_FALSE(project->CacheChanged());
    object->LoadScanBuffer(buffer.get(), int64_t(buffer->regionSize()));
    EXPECT_TRUE(project->CacheChanged());
    EXPECT_EQ(object->Cache().StringAt(1), u"Orders"_s);
}

TEST_F(ObjectTest, TearDownGivesBackTheCachesStrings)
{
    scan();
    auto dictionary = kxlib::ValueDictionary();
    ASSERT_NE(dictionary->Find(com::Variant(u"TestObject"_s)), 0);
    object->TearDown();
    EXPECT_EQ(dictionary->Find(com::Variant(u"TestObject"_s)), 0);
    EXPECT_EQ(object->Parent(), nullptr);
}

}  // namespace
