// The running-object table: file monikers, registration numbers, look-up
// of Windows names without regard to case (POSIX paths exactly),
// revocation, references held, VB's GetObject.

#include "com/ClassFactory.h"
#include "com/RunningObjectTable.h"
#include "com/VbErrors.h"
#include "StubDispatch.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace com;

namespace {

// A plain object that tells when it dies.
class Probe : public kxtest::StubDispatch {
public:
    explicit Probe(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~Probe() override
    {
        if (m_destroyed) *m_destroyed = true;
    }

private:
    bool* m_destroyed;
};

// An object without IDispatch.
class Plain : public Object {};

ComPtr<IMoniker> fileMoniker(const QString& path)
{
    ComPtr<IMoniker> m;
    EXPECT_EQ(CreateFileMoniker(path, m.put()), S_OK);
    return m;
}

class RotTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(GetRunningObjectTable(0, rot.put()), S_OK); }
    void TearDown() override
    {
        for (uint32_t n : numbers) rot->Revoke(n);  // whatever a failed test left behind
    }
    uint32_t reg(IUnknown* object, const QString& name, HRESULT expected = S_OK)
    {
        uint32_t number = 0;
        EXPECT_EQ(rot->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, object, fileMoniker(name).get(), &number),
                  expected);
        EXPECT_NE(number, 0u);
        numbers.push_back(number);
        return number;
    }
    ComPtr<IUnknown> lookup(const QString& name)
    {
        ComPtr<IUnknown> found;
        rot->GetObject(fileMoniker(name).get(), found.put());
        return found;
    }

    ComPtr<IRunningObjectTable> rot;
    std::vector<uint32_t> numbers;
};

TEST_F(RotTest, TheTableIsOneForTheProcess)
{
    ComPtr<IRunningObjectTable> second;
    ASSERT_EQ(GetRunningObjectTable(0, second.put()), S_OK);
    EXPECT_EQ(second.get(), rot.get());
}

// Windows names compare without regard to case; absolute POSIX paths name
// files of a case-sensitive file system and compare exactly.
TEST_F(RotTest, FileMonikersCompareWindowsNamesWithoutRegardToCase)
{
    ComPtr<IMoniker> a = fileMoniker(QStringLiteral("C:\\Work\\Project1.vbp"));
    ComPtr<IMoniker> b = fileMoniker(QStringLiteral("c:\\WORK\\project1.VBP"));
    ComPtr<IMoniker> c = fileMoniker(QStringLiteral("C:\\Work\\Project2.vbp"));
    EXPECT_EQ(a->IsEqual(b.get()), S_OK);
    EXPECT_EQ(a->IsEqual(c.get()), S_FALSE);
    EXPECT_EQ(a->IsEqual(nullptr), S_FALSE);
    uint32_t ha = 0, hb = 0;
    a->Hash(&ha);
    b->Hash(&hb);
    EXPECT_EQ(ha, hb);
    ComPtr<IMoniker> posix = fileMoniker(QStringLiteral("/tmp/Project1.vbp"));
    EXPECT_EQ(posix->IsEqual(fileMoniker(QStringLiteral("/TMP/project1.VBP")).get()), S_FALSE);
    EXPECT_EQ(posix->IsEqual(fileMoniker(QStringLiteral("/tmp/Project1.vbp")).get()), S_OK);
    ComPtr<Probe> upper = make<Probe>();
    ComPtr<Probe> lower = make<Probe>();
    reg(upper.get(), QStringLiteral("/work/App.vbp"));
    reg(lower.get(), QStringLiteral("/work/app.vbp"));
    EXPECT_TRUE(sameObject(lookup(QStringLiteral("/work/app.vbp")).get(), lower.get()));
    EXPECT_TRUE(sameObject(lookup(QStringLiteral("/work/App.vbp")).get(), upper.get()));
    QString name;
    a->GetDisplayName(&name);
    EXPECT_EQ(name, QStringLiteral("C:\\Work\\Project1.vbp"));  // kept unchanged
}

TEST_F(RotTest, TwoObjectsUnderOneNameGetTwoNumbersAndRevokeWorksOnce)
{
    ComPtr<Probe> first = make<Probe>();
    ComPtr<Probe> second = make<Probe>();
    const uint32_t n1 = reg(first.get(), QStringLiteral("kxac90:1234"));
    const uint32_t n2 = reg(second.get(), QStringLiteral("KXAC90:1234"), MK_S_MONIKERALREADYREGISTERED);
    EXPECT_NE(n1, n2);

    // Found without regard to case; the earliest registration answers.
    EXPECT_TRUE(sameObject(lookup(QStringLiteral("Kxac90:1234")).get(), first.get()));
    EXPECT_EQ(rot->IsRunning(fileMoniker(QStringLiteral("kxac90:1234")).get()), S_OK);

    EXPECT_EQ(rot->Revoke(n1), S_OK);
    EXPECT_TRUE(sameObject(lookup(QStringLiteral("kxac90:1234")).get(), second.get()));
    EXPECT_EQ(rot->Revoke(n1), E_INVALIDARG);  // a second withdrawal fails

    EXPECT_EQ(rot->Revoke(n2), S_OK);
    ComPtr<IUnknown> none;
    EXPECT_EQ(rot->GetObject(fileMoniker(QStringLiteral("kxac90:1234")).get(), none.put()), MK_E_UNAVAILABLE);
    EXPECT_FALSE(none);
    EXPECT_EQ(rot->IsRunning(fileMoniker(QStringLiteral("kxac90:1234")).get()), S_FALSE);
    numbers.clear();
}

TEST_F(RotTest, TheSameObjectTwiceGetsTwoNumbers)
{
    ComPtr<Probe> object = make<Probe>();
    const uint32_t n1 = reg(object.get(), QStringLiteral("/data/a.mdb"));
    const uint32_t n2 = reg(object.get(), QStringLiteral("/data/a.mdb"), MK_S_MONIKERALREADYREGISTERED);
    EXPECT_NE(n1, n2);
}

TEST_F(RotTest, AKeepAliveRegistrationHoldsTheObjectUntilRevoked)
{
    bool destroyed = false;
    uint32_t number = 0;
    {
        ComPtr<Probe> object = make<Probe>(&destroyed);
        number = reg(object.get(), QStringLiteral("/data/held.mdb"));
    }
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(lookup(QStringLiteral("/data/held.mdb")));
    EXPECT_EQ(rot->Revoke(number), S_OK);
    EXPECT_TRUE(destroyed);
    numbers.clear();
}

TEST_F(RotTest, AnEntryWithoutKeepAliveNeverOutlivesItsObject)
{
    bool destroyed = false;
    uint32_t number = 0;
    {
        ComPtr<Probe> object = make<Probe>(&destroyed);
        ASSERT_EQ(rot->Register(0, object.get(), fileMoniker(QStringLiteral("/data/weak.mdb")).get(), &number),
                  S_OK);
        numbers.push_back(number);
    }
    // The table still holds a counted reference: the lookup gives a live object.
    ComPtr<IUnknown> found = lookup(QStringLiteral("/data/weak.mdb"));
    ASSERT_TRUE(found);
    EXPECT_FALSE(destroyed);
    found.reset();
    EXPECT_EQ(rot->Revoke(number), S_OK);
    EXPECT_TRUE(destroyed);
    numbers.clear();
}

TEST_F(RotTest, BadArgumentsAreRefused)
{
    uint32_t number = 7;
    ComPtr<Probe> object = make<Probe>();
    EXPECT_EQ(rot->Register(1, nullptr, fileMoniker(QStringLiteral("x")).get(), &number), E_INVALIDARG);
    EXPECT_EQ(number, 0u);
    EXPECT_EQ(rot->Register(1, object.get(), nullptr, &number), E_INVALIDARG);
    EXPECT_EQ(rot->Register(1, object.get(), fileMoniker(QStringLiteral("x")).get(), nullptr), E_POINTER);
    EXPECT_EQ(rot->Revoke(0), E_INVALIDARG);
    EXPECT_EQ(CreateFileMoniker(QStringLiteral("x"), nullptr), E_POINTER);
}

TEST_F(RotTest, GetObjectByPathGivesTheDispatchOrAVbError)
{
    ComPtr<Probe> object = make<Probe>();
    reg(object.get(), QStringLiteral("/home/u/Project1.vbp"));
    ComPtr<IDispatch> found = getObject(QStringLiteral("/home/u/Project1.vbp"));
    EXPECT_TRUE(sameObject(found.get(), object.get()));

    try {
        getObject(QStringLiteral("/home/u/Missing.vbp"));
        FAIL() << "no error for an unregistered name";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), hr(0x800A01B0));
        EXPECT_EQ(e.description(), QStringLiteral("File name or class name not found during Automation operation"));
    }

    // A file that is there but not registered (yet): its object cannot be created.
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Waiting.mdb");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    try {
        getObject(file);
        FAIL() << "no error for an unregistered file";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), VB_E_CANTCREATEOBJECT);
    }
    ComPtr<Probe> waiting = make<Probe>();
    reg(waiting.get(), file);
    EXPECT_TRUE(getObject(file));

    ComPtr<Plain> plain = make<Plain>();
    reg(plain.get(), QStringLiteral("/home/u/plain.bin"));
    try {
        getObject(QStringLiteral("/home/u/plain.bin"));
        FAIL() << "no error for an object without IDispatch";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), VB_E_NOTAUTOMATION);
        EXPECT_EQ(e.description(), vbErrorText(430));
    }
}

}  // namespace
