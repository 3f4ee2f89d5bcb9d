// GUIDs, com::Error, com::Object reference counting and ComPtr.

#include "com/Error.h"
#include "com/Types.h"
#include "com/Unknown.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <new>
#include <random>
#include <vector>

using namespace com;

namespace {

TEST(GuidTest, FormatsAndParsesRoundTrip)
{
    GUID g = GUID::create();
    QString text = g.toString();
    EXPECT_EQ(text.size(), 38);
    EXPECT_EQ(text, text.toUpper());
    EXPECT_TRUE(text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}')));
    GUID back;
    ASSERT_TRUE(GUID::parse(text, back));
    EXPECT_EQ(back, g);
    EXPECT_FALSE(g.isNull());
}

// The text form against Qt's own formatting of the same fields: every
// nibble in its place, capital digits, leading zeros kept.
TEST(GuidTest, TextMatchesAnIndependentFormatting)
{
    std::mt19937 random(2026);
    std::vector<GUID> cases{GUID{}, GUID{0xFFFFFFFFu, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                            GUID{0x0000000Au, 0x00B0, 0x0C00, {0x01, 0x20, 0x03, 0x40, 0x05, 0x60, 0x07, 0x80}},
                            GUID{0x89ABCDEFu, 0x0123, 0x4567, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}}};
    for (int i = 0; i < 500; ++i) {
        GUID g;
        g.Data1 = random();
        g.Data2 = static_cast<uint16_t>(random());
        g.Data3 = static_cast<uint16_t>(random());
        for (auto& b : g.Data4) b = static_cast<uint8_t>(random());
        cases.push_back(g);
    }
    for (const GUID& g : cases) {
        const QUuid reference(g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                              g.Data4[5], g.Data4[6], g.Data4[7]);
        const QString text = g.toString();
        ASSERT_EQ(text, reference.toString(QUuid::WithBraces).toUpper());
        GUID back;
        ASSERT_TRUE(GUID::parse(text, back));
        ASSERT_EQ(back, g);
    }
}

TEST(GuidTest, ParsesWithoutBracesAndInAnyCase)
{
    const GUID expected = GUID::fromString(QStringLiteral("{00020400-0000-0000-C000-000000000046}"));
    EXPECT_EQ(expected.Data1, 0x00020400u);
    EXPECT_EQ(expected.Data4[0], 0xC0);
    EXPECT_EQ(expected.Data4[7], 0x46);
    GUID g;
    ASSERT_TRUE(GUID::parse(QStringLiteral("00020400-0000-0000-c000-000000000046"), g));
    EXPECT_EQ(g, expected);
    EXPECT_EQ(g.toString(), QStringLiteral("{00020400-0000-0000-C000-000000000046}"));
}

TEST(GuidTest, RejectsBadTextsAndLeavesOutputAlone)
{
    const QString bad[] = {
        QString(),
        QStringLiteral("{}"),
        QStringLiteral("{00020400-0000-0000-C000-00000000004}"),    // one digit short
        QStringLiteral("{00020400-0000-0000-C000-0000000000467}"),  // one too many
        QStringLiteral("{00020400-0000-0000-C000-00000000004G}"),   // not hex
        QStringLiteral("{00020400+0000-0000-C000-000000000046}"),   // wrong separator
        QStringLiteral("(00020400-0000-0000-C000-000000000046)"),   // wrong brackets
        QStringLiteral("{00020400-0000-0000-C000-000000000046"),    // unbalanced
        QStringLiteral("000204000000-0000-C000-0000000000460"),
    };
    const GUID marker = GUID::create();
    for (const QString& t : bad) {
        GUID g = marker;
        EXPECT_FALSE(GUID::parse(t, g)) << t.toStdString();
        EXPECT_EQ(g, marker) << t.toStdString();
    }
    try {
        GUID::fromString(QStringLiteral("not a guid"));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), CO_E_CLASSSTRING);
    }
}

TEST(GuidTest, NullGuid)
{
    EXPECT_TRUE(GUID_NULL.isNull());
    EXPECT_EQ(GUID_NULL.toString(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
}

TEST(ErrorTest, CarriesItsFields)
{
    Error e(E_INVALIDARG, QStringLiteral("Bad argument"), QStringLiteral("Kestrix.Test"),
            QStringLiteral("kx.hlp"), 42);
    EXPECT_EQ(e.number(), E_INVALIDARG);
    EXPECT_EQ(e.description(), QStringLiteral("Bad argument"));
    EXPECT_EQ(e.source(), QStringLiteral("Kestrix.Test"));
    EXPECT_EQ(e.helpFile(), QStringLiteral("kx.hlp"));
    EXPECT_EQ(e.helpContext(), 42u);
    EXPECT_NE(std::string(e.what()).find("Bad argument"), std::string::npos);
    e.setDescription(QStringLiteral("Changed"));
    EXPECT_NE(std::string(e.what()).find("Changed"), std::string::npos);
}

TEST(ErrorTest, CheckThrowsOnlyOnFailure)
{
    EXPECT_EQ(check(S_OK), S_OK);
    EXPECT_EQ(check(S_FALSE), S_FALSE);
    try {
        check(E_FAIL);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), E_FAIL);
    }
}

// A test interface and an object offering it besides IUnknown.
struct ITestThing : virtual IUnknown {
    static const IID& iid()
    {
        static const IID id = GUID::fromString(QStringLiteral("{6B1F2C3A-0001-4C8E-9A51-7E2D7F00A001}"));
        return id;
    }
    virtual int value() = 0;
};

struct ITestOther : virtual IUnknown {
    static const IID& iid()
    {
        static const IID id = GUID::fromString(QStringLiteral("{6B1F2C3A-0002-4C8E-9A51-7E2D7F00A002}"));
        return id;
    }
};

class Thing : public Object, public ITestThing {
public:
    explicit Thing(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~Thing() override { if (m_destroyed) *m_destroyed = true; }
    int value() override { return 7; }

protected:
    void* queryInterface(const IID& iid) override
    {
        if (iid == ITestThing::iid()) return static_cast<ITestThing*>(this);
        return Object::queryInterface(iid);
    }

private:
    bool* m_destroyed;
};

TEST(ObjectTest, DiesWithItsLastReference)
{
    bool destroyed = false;
    const long before = Object::liveObjects();
    {
        ComPtr<Thing> p = make<Thing>(&destroyed);
        EXPECT_EQ(Object::liveObjects(), before + 1);
        {
            ComPtr<Thing> q = p;
            EXPECT_EQ(p->AddRef(), 3u);
            EXPECT_EQ(p->Release(), 2u);
        }
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Object::liveObjects(), before);
}

TEST(ObjectTest, QueryInterfaceGivesIdentityAndRefusesUnknownIds)
{
    ComPtr<Thing> p = make<Thing>();
    ComPtr<ITestThing> thing = p.as<ITestThing>();
    ASSERT_TRUE(thing);
    EXPECT_EQ(thing->value(), 7);

    // IUnknown from any interface of the object is the same pointer.
    ComPtr<IUnknown> u1 = p.as<IUnknown>();
    ComPtr<IUnknown> u2 = thing.as<IUnknown>();
    ASSERT_TRUE(u1);
    EXPECT_EQ(u1.get(), u2.get());
    EXPECT_TRUE(sameObject(thing.get(), u1.get()));
    EXPECT_FALSE(sameObject(u1.get(), make<Thing>().as<IUnknown>().get()));
    EXPECT_FALSE(sameObject(u1.get(), nullptr));

    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(p->QueryInterface(ITestOther::iid(), &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(p.as<ITestOther>());
    EXPECT_EQ(p->QueryInterface(IUnknown::iid(), nullptr), E_POINTER);
}

TEST(ComPtrTest, CopyMoveAttachDetach)
{
    bool destroyed = false;
    ComPtr<Thing> a = make<Thing>(&destroyed);
    ComPtr<Thing> b = a;               // copy: 2 references
    EXPECT_EQ(a, b);
    ComPtr<Thing> c = std::move(b);    // move: still 2
    EXPECT_FALSE(b);
    EXPECT_EQ(c.get(), a.get());
    EXPECT_EQ(a->AddRef(), 3u);
    a->Release();

    Thing* raw = c.detach();           // c gives up its reference
    EXPECT_FALSE(c);
    ComPtr<Thing> d = ComPtr<Thing>::attach(raw);  // and d takes it over
    a = nullptr;
    EXPECT_FALSE(destroyed);
    ComPtr<ITestThing> e = d;          // converting copy
    d.reset();
    EXPECT_FALSE(destroyed);
    e = nullptr;
    EXPECT_TRUE(destroyed);
}

TEST(ComPtrTest, SelfAssignmentKeepsTheObject)
{
    bool destroyed = false;
    ComPtr<Thing> a = make<Thing>(&destroyed);
    ComPtr<Thing>& alias = a;
    a = alias;
    EXPECT_FALSE(destroyed);
    a = ComPtr<Thing>(a.get());
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(a->value(), 7);
}

// A constructor that hands `this` to a ComPtr (as one registering itself
// with a callee would) and drops it again before construction ends.
class SelfHanding : public Object {
public:
    explicit SelfHanding(bool* destroyed) : m_destroyed(destroyed)
    {
        ComPtr<IUnknown> self(static_cast<IUnknown*>(this));
        self.reset();
    }
    ~SelfHanding() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

TEST(ObjectTest, AConstructorMayHandItselfToAComPtr)
{
    bool destroyed = false;
    ComPtr<SelfHanding> p = make<SelfHanding>(&destroyed);
    EXPECT_FALSE(destroyed);
    // The construction hold became the first reference: one Release ends it.
    p.reset();
    EXPECT_TRUE(destroyed);
}

TEST(ObjectTest, MakeCountsTheObjectAgainstTheCallersLibrary)
{
    const long before = moduleState().objects.load();
    const long liveBefore = Object::liveObjects();
    {
        ComPtr<Thing> a = make<Thing>();
        ComPtr<ITestThing> b = make<Thing>();
        EXPECT_EQ(moduleState().objects.load(), before + 2);
        EXPECT_EQ(Object::liveObjects(), liveBefore + 2);
        EXPECT_EQ(b->value(), 7);
    }
    EXPECT_EQ(moduleState().objects.load(), before);
    EXPECT_EQ(Object::liveObjects(), liveBefore);
}

#ifndef NDEBUG
// Keeps its storage after destruction so that a release too many reaches
// the count instead of freed memory.
class Pinned : public Object {
public:
    static void* operator new(size_t) { return storage; }
    static void operator delete(void*) {}
    alignas(std::max_align_t) static inline unsigned char storage[256];
};

// Releases a Pinned object twice. The second call is made to Object's
// Release itself, not through the object's table of virtual functions: the
// destroyed object's table is its abstract base's, whose call would end the
// process as a pure virtual call before the count is read. The sanitizer's
// check of the object's dynamic type is off here for the same reason.
__attribute__((no_sanitize("vptr"))) void releaseTwice()
{
    Object* raw = make<Pinned>().detach();
    raw->Release();          // the last reference: destroyed
    raw->Object::Release();  // one too many
}

TEST(ObjectDeathTest, ReleaseBelowZeroAssertsInDebugBuilds)
{
    static_assert(sizeof(detail::Counted<Pinned>) <= sizeof(Pinned::storage));
    EXPECT_DEATH(releaseTwice(), "released below zero");
}
#endif

}  // namespace
