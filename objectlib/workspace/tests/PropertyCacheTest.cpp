// The property cache over fake projects that record their calls, and its
// refresh notice.

#include <Object.h>
#include <controls/CommandButton.h>
#include <workspace/PropertyCache.h>
#include <documents/Singletons.h>
#include <errors/Utility.h>
#include <workspace/pending/PendingCollection.h>

#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <os/tests/TestSupport.h>
#include <ui/ModalBroker.h>

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;
using kxlib::Utility::Singleton;

namespace {

QStringList* g_calls = nullptr;

struct _FakeProject : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(u"{2C0C526D-33CB-4437-BC86-971A71A8C0F9}"_s);
        return id;
    }
    virtual int32_t Size() = 0;
    virtual void ClearCache() = 0;
    virtual void RefreshCache() = 0;
};

// A project: its file size shrinks to `cleared` when its cache is cleared.
class FakeProject : public com::DispatchObject<FakeProject, _FakeProject>, public kxlib::IDocument {
public:
    static const com::InterfaceDescription& dispatchTable()
    {
        static const auto table = com::InterfaceTable<_FakeProject>(u"_FakeProject"_s)
                                      .propget(u"Size"_s, 1, &_FakeProject::Size)
                                      .method(u"ClearCache"_s, 2, &_FakeProject::ClearCache)
                                      .method(u"RefreshCache"_s, 3, &_FakeProject::RefreshCache);
        return table;
    }
    QString name;
    int32_t size = 0, cleared = 0;
    bool fails = false;

    int32_t Size() override { return size; }
    void ClearCache() override { act(u"ClearCache"_s, [this] { size = cleared; }); }
    void RefreshCache() override { act(u"RefreshCache"_s, [] {}); }
    QString Name() override { return name; }
    bool IsNew() override { return false; }
    bool Unload(int32_t) override { return true; }

private:
    void act(const QString& what, const std::function<void()>& body)
    {
        if (g_calls) *g_calls << what + u' ' + name;
        if (fails) throw com::Error(com::vbErrorHResult(70), u"Permission denied"_s);
        body();
    }
};

class FakeProjects : public kxlib::PendingCollection {
public:
    std::vector<com::ComPtr<FakeProject>> projects;
    FakeProject& add(const QString& name, int32_t size, int32_t cleared)
    {
        auto p = kxlib::make<FakeProject>();
        p->name = name;
        p->size = size;
        p->cleared = cleared;
        projects.push_back(p);
        return *p;
    }
    bool AreLoaded() override { return true; }
    int32_t Count() override { return int32_t(projects.size()); }
    kxlib::IDocument* Item(int32_t i) override { return projects.at(size_t(i)).get(); }
};

class PropertyCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kxtest::app();
        zkhandler::BindComponent(kxlib::Utility::ErrorModuleBinding());
        g_calls = &calls;
        auto collection = kxlib::make<FakeProjects>();
        projects = collection.get();
        kxlib::Utility::OverrideSingleton swap(Singleton::Projects,
                                               [collection] { return com::ComPtr<com::IDispatch>(collection); });
        kxlib::Utility::CreateSingleton(Singleton::Projects);
    }
    void TearDown() override
    {
        g_calls = nullptr;
        kxlib::Utility::ReleaseSingleton(Singleton::Projects);
        kxlib::Utility::SetProblemLog(nullptr);
    }

    // Records every notice shown, and answers it with OK.
    ui::ModalBroker::Scoped notices()
    {
        return ui::ModalBroker::Scoped([this](const ui::ModalQuestion& q) {
            shown << q.title;
            EXPECT_EQ(q.kind, ui::ModalKind::Window);
            return ui::ModalAnswer{QDialog::Accepted, {}, 0};
        });
    }

    QStringList calls, shown;
    FakeProjects* projects = nullptr;
    com::ComPtr<kxlib::_PropertyCache> cache = kxlib::make<kxlib::PropertyCache>();
};

}  // namespace

TEST_F(PropertyCacheTest, WithoutProjectsNothingIsDoneButTheNoticeStillShows)
{
    auto responder = notices();
    EXPECT_EQ(cache->Size(), 0);
    cache->Clear();
    cache->Refresh(false);
    EXPECT_TRUE(shown.isEmpty());
    cache->Refresh(true);
    EXPECT_EQ(shown, QStringList{u"Kestrix Property Cache"_s});
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(PropertyCacheTest, SizeAddsTheProjectFilesAndClearShrinksThem)
{
    projects->add(u"A"_s, 5000, 1000);
    projects->add(u"B"_s, 0, 0);  // no file yet
    projects->add(u"C"_s, 3000, 2500);
    EXPECT_EQ(cache->Size(), 8000);
    cache->Clear();
    EXPECT_EQ(calls, (QStringList{u"ClearCache A"_s, u"ClearCache B"_s, u"ClearCache C"_s}));
    EXPECT_EQ(cache->Size(), 3500);  // 4500 bytes recovered
}

TEST_F(PropertyCacheTest, TheNoticeOpensOnOKAndEnterOrEscapeClosesIt)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Escape, Qt::NoModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        QString focused;
        bool drawnAsDefault = false, stillOpen = true;
        int result = -1;
        ui::ModalBroker::Scoped responder([&](const ui::ModalQuestion& q) {
            QDialog* d = q.dialog;
            d->show();
            QWidget* focus = d->focusWidget();
            focused = focus ? focus->objectName() : QString();
            auto* ok = d->findChild<kxlib::CommandButton*>(u"cmdOK"_s);
            drawnAsDefault = ok && ok->DisplayAsDefault();
            QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers);
            QApplication::sendEvent(focus ? focus : d, &press);
            stillOpen = d->isVisible();
            result = d->result();
            d->hide();
            return ui::ModalAnswer{d->result(), {}, 0};
        });
        cache->Refresh(true);
        EXPECT_EQ(focused, u"cmdOK"_s);
        EXPECT_TRUE(drawnAsDefault);
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(result, QDialog::Accepted);
    }
}

TEST_F(PropertyCacheTest, RefreshWithoutArgumentShowsNoNotice)
{
    projects->add(u"A"_s, 1, 1);
    projects->add(u"B"_s, 1, 1);
    auto responder = notices();
    com::call(cache.get(), u"Refresh"_s);  // late bound, the argument left out
    EXPECT_EQ(calls, (QStringList{u"RefreshCache A"_s, u"RefreshCache B"_s}));
    EXPECT_TRUE(shown.isEmpty());
    com::call(cache.get(), u"Refresh"_s, true);
    EXPECT_EQ(shown, QStringList{u"Kestrix Property Cache"_s});
}

TEST_F(PropertyCacheTest, TheFirstFailingProjectStopsTheWalk)
{
    projects->add(u"A"_s, 1, 1);
    projects->add(u"B"_s, 1, 1).fails = true;
    projects->add(u"C"_s, 1, 1);
    auto responder = notices();
    try {
        cache->Refresh(true);
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vbErrorHResult(70));
        EXPECT_TRUE(e.description().contains(u"kxlib.PropertyCache.Refresh."_s)) << e.description().toStdString();
    }
    EXPECT_EQ(calls, (QStringList{u"RefreshCache A"_s, u"RefreshCache B"_s}));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(PropertyCacheTest, ASizeBeyondALongOverflows)
{
    projects->add(u"A"_s, std::numeric_limits<int32_t>::max(), 0);
    EXPECT_EQ(cache->Size(), std::numeric_limits<int32_t>::max());
    projects->add(u"B"_s, 1, 0);
    try {
        cache->Size();
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vbErrorHResult(6));
    }
}
