/*
 * Gives each test a temporary data store with live search singletons, and replaces the global
 * object and the search window with recorders that a test can read back. Setup points the data
 * store at the temporary folder before any collection is created, and teardown releases them
 * before the store is switched back. Tests reach the collections through short accessors, watch
 * effects through the shared board and window script, and can build hits or whole search files by
 * hand.
 */
#pragma once
// Search documents over a temporary data store and the scripted drivers of
// the project tests: the Searches and SubstitutionLists collections, the
// user's options in memory, a global object that records the search
// notifications, and a search window stand-in.

#include <projects/tests/BridgeFixture.h>
#include <basics/WorkspaceServices.h>
#include <testsupport/Raised.h>

#include <search/References.h>
#include <search/SearchSpec.h>
#include <search/Search.h>
#include <search/Searches.h>
#include <substitution/SubstitutionLists.h>
#include <support/Dictionary.h>
#include <support/File.h>
#include <documents/Lifecycle.h>
#include <documents/Options.h>
#include <documents/Singletons.h>

#include <QDir>
#include <functional>
#include <QTemporaryDir>

namespace kxtest::search {

using namespace Qt::StringLiterals;

// The one notification of the global object that searches send.
struct _NoticeBoard : com::IDispatch {
    KXLIB_DECLARE_IID("{6E0B54C1-2F7A-4D83-9A36-51C8E7D20F94}")
    virtual void OnSearchChanged(const QString& OldName, const QString& NewName) = 0;
};

// Stands in for the global object while a test runs. The fixture keeps a pointer to the same
// instance that the singleton hands out, so a test reads here what was sent there.
class NoticeBoard : public com::DispatchObject<NoticeBoard, _NoticeBoard> {
public:
    static const com::InterfaceDescription& dispatchTable()
    {
        static const auto table = com::InterfaceTable<_NoticeBoard>(u"_NoticeBoard"_s)
                                      .method(u"OnSearchChanged"_s, 1, &_NoticeBoard::OnSearchChanged,
                                              {"OldName", "NewName"});
        return table;
    }
    void OnSearchChanged(const QString& OldName, const QString& NewName) override
    {
        // A rename from A to B is stored as "A>B"; an empty old name leaves ">B".
        notices << OldName + u'>' + NewName;
        // The notice is already in the list when the callback runs, so the callback can inspect
        // it. An unset callback is skipped.
        if (onNotice) onNotice();
    }
    QStringList notices;
    std::function<void()> onNotice;  // called after each notice is recorded
};

// The header section of a crafted file.
struct Header {
    // With the defaults, a crafted header has zero flags, empty search text, zero times and zero
    // counts.
    int32_t flags = 0;
    QString findWhat;
    double startingTime = 0;
    double endingTime = 0;
    int32_t elapsed = 0, objects = 0, properties = 0, cached = 0, references = 0;
};

// What a search window was asked, and how it answers.
struct WindowScript {
    QStringList calls;
    // A test sets this or unload to false to make the window refuse; the call is recorded either
    // way.
    bool commit = true;
    bool unload = true;
    bool minimized = false;
};

// Holds no state of its own beyond the shared script, so the record outlives the window. The
// script must be assigned before any method is called, since each one dereferences it.
struct FakeSearchWindow : kxlib::ISearchWindow {
    std::shared_ptr<WindowScript> script;
    void Interact(kxlib::_Search*, bool isNew, int32_t) override
    {
        script->calls << (isNew ? u"Interact(new)"_s : u"Interact"_s);
    }
    void UpdateForm() override { script->calls << u"UpdateForm"_s; }
    bool CommitChanges() override
    {
        script->calls << u"CommitChanges"_s;
        return script->commit;
    }
    bool UnloadForm(int32_t save) override
    {
        script->calls << u"UnloadForm("_s + QString::number(save) + u')';
        return script->unload;
    }
    bool IsMinimized() override { return script->minimized; }
    void Restore() override { script->calls << u"Restore"_s; }
    void SetFocus() override { script->calls << u"SetFocus"_s; }
};

class SearchTest : public BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        // A failed assertion leaves SetUp here, yet TearDown still runs, which is why the
        // collections there are tested for null first.
        ASSERT_TRUE(store.isValid());
        // Must come before the singletons are created, so that they work on the temporary folder
        // and not on the user's own data.
        kxlib::Utility::SetAlternateDataStore(store.path());
        QDir(store.path()).mkpath(u"Searches"_s);
        QDir(store.path()).mkpath(u"Substitution Lists"_s);
        kxlib::Utility::CreateSingleton(kxlib::Utility::Singleton::ValueDictionary);
        kxlib::Utility::CreateSingleton(kxlib::Utility::Singleton::Options);
        kxlib::Utility::CreateSingleton(kxlib::Utility::Singleton::SubstitutionLists);
        kxlib::Utility::CreateSingleton(kxlib::Utility::Singleton::Searches);
        board = com::make<NoticeBoard>();
        auto b = board;
        // The override is registered before the global object is created, so that creation yields
        // the board. The lambda holds its own reference to it.
        global = std::make_unique<kxlib::Utility::OverrideSingleton>(
            kxlib::Utility::Singleton::GlobalObject, [b] { return com::ComPtr<com::IDispatch>(b); });
        kxlib::Utility::CreateSingleton(kxlib::Utility::Singleton::GlobalObject);
        window = std::make_shared<WindowScript>();
        auto w = window;
        // Every window made gets the same script, so calls to successive windows land in one list
        // in the order they happen.
        root().set<kxlib::Search::WindowSlot>([w] {
            auto f = std::make_unique<FakeSearchWindow>();
            f->script = w;
            return std::unique_ptr<kxlib::ISearchWindow>(std::move(f));
        });
    }
    void TearDown() override
    {
        if (auto searches = kxlib::Searches::Global()) searches->TearDown();
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::Searches);
        if (auto lists = kxlib::SubstitutionLists::Global()) lists->TearDown();
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::SubstitutionLists);
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::Options);
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::GlobalObject);
        // The override is dropped only after the singleton it supplied has been released.
        global.reset();
        kxlib::Utility::SetAlternateDataStore(QString());
        BridgeTest::TearDown();
    }

    com::ComPtr<kxlib::Searches> searches() { return kxlib::Searches::Global(); }
    com::ComPtr<kxlib::Search> add(const QString& name = {}) { return searches()->AddSearch(name); }
    com::ComPtr<kxlib::_Options> options() { return kxlib::Utility::CurrentOptions(); }
    QString searchPath(const QString& name) const { return store.path() + u"/Searches/"_s + name + u".kxs"_s; }
    // The searches listed anew from the folder, as at the next start.
    void relist()
    {
        searches()->TearDown();
    }

    // Adds one hit to a result list: a String value of a property of an
    // object of a collection of a project.
    static void addHit(kxlib::References* refs, const QString& project, const QString& collection,
                       const QString& object, const QString& property, const QString& value)
    {
        com::ComPtr<com::IDispatch> d =
            kxlib::Utility::SingletonInstance(kxlib::Utility::Singleton::ValueDictionary);
        com::ComPtr<zkcom::IDictionary> dict = d.as<zkcom::IDictionary>();
        std::vector<int32_t> held;
        // Turns a text into a dictionary id and remembers the reference taken, so that each one
        // can be given back after the hit is added.
        auto id = [&](const QString& text) {
            held.push_back(dict->AddReference(text));
            return held.back();
        };
        // The path runs from project to object to property. Unused parts stay 0, and the last
        // level carries its name in the third field and has no index.
        const kxlib::SiteLevel levels[] = {
            {0, 0, 0, id(project), kxlib::kxSegTypeNamed},
            {id(u"kxtest"_s), id(u"TestObject"_s), id(collection), id(object), kxlib::kxSegTypeNamed},
            {0, 0, id(property), 0, kxlib::kxSegTypeUnindexed},
        };
        // The 2 is the index of the last of the three levels. The value is followed by one 'A' for
        // each of its characters, so "fig" is passed as "figAAA".
        refs->AddHit(levels, 2, 0, com::Variant(value + QString(value.size(), u'A')), com::Variant::null(), true);
        for (int32_t i : held) dict->RemoveReference(i);
    }

    // Writes a search file as another program might: the framing with the
    // given type and format, then the data offset, the header section (cut
    // after the criteria when cutHeader is set) and whatever data writes.
    void craft(const QString& name, const QString& type, const QString& format, Header h,
               const std::function<void(zkcom::File*)>& data = {}, bool cutHeader = false)
    {
        auto file = com::make<zkcom::File>();
        file->putPath(searchPath(name));
        file->putType(type);
        file->putFormat(format);
        file->putMode(zkcom::zkFileModeWrite);
        const int32_t p = file->Position();
        int32_t offset = 0;
        // Reserves room for the data offset, which is not known until the header has been written.
        file->PutLong(offset);
        file->PutLong(h.flags);
        auto criteria = kxlib::make<kxlib::SearchSpec>();
        criteria->putFindWhat(h.findWhat);
        criteria->Save(file.get());
        // The header holds two criteria blocks, and both are written from the same spec here.
        criteria->Save(file.get());
        if (!cutHeader) {
            file->PutDouble(h.startingTime);
            file->PutDouble(h.endingTime);
            for (int32_t* v : {&h.elapsed, &h.objects, &h.properties, &h.cached, &h.references}) file->PutPackedLong(*v);
        }
        // With cutHeader set, this falls directly after the second criteria block, so the offset
        // still points at the data.
        offset = file->Position();
        if (data) {
            data(file.get());
        } else {
            // Without a data writer, the data section is a packed zero followed by an empty result
            // list.
            int32_t none = 0;
            file->PutPackedLong(none);
            kxlib::make<kxlib::References>()->Save(file.get(), com::make<zkcom::Dictionary>().get());
        }
        // Goes back to the reserved place and overwrites the zero with the real offset, before the
        // file is committed.
        file->Seek(p);
        file->PutLong(offset);
        file->Commit();
        file->putMode(zkcom::zkFileModeIdle);
    }

    QTemporaryDir store;
    com::ComPtr<NoticeBoard> board;
    std::unique_ptr<kxlib::Utility::OverrideSingleton> global;
    std::shared_ptr<WindowScript> window;
};

}  // namespace kxtest::search
