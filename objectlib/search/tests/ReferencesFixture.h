#pragma once
// A result list over the process's value dictionary, with helpers that
// build the sites of hits from names, save the list into a file of a
// temporary folder and read it back. Every text the list takes must be
// given back by the end of a test.

#include <testsupport/Raised.h>
#include <errors/tests/ErrorsFixture.h>
#include <search/References.h>
#include <documents/Singletons.h>

#include <com/VbErrors.h>
#include <support/Dictionary.h>
#include <support/File.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace kxtest {

using namespace kxlib;

class ReferencesTest : public ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        Utility::CreateSingleton(Utility::Singleton::ValueDictionary);
        com::ComPtr<com::IDispatch> d = Utility::SingletonInstance(Utility::Singleton::ValueDictionary);
        ASSERT_TRUE(d);
        d->QueryInterface(zkcom::IDictionary::iid(), dict.putVoid());
        refs = make<References>();
        refs->Initialize(nullptr);
    }
    void TearDown() override
    {
        refs->TearDown();
        refs = nullptr;
        for (int32_t id : held) dict->RemoveReference(id);
        EXPECT_EQ(dict->ItemCount(), 0) << "a text was not given back";
        dict = nullptr;
        Utility::ReleaseSingleton(Utility::Singleton::ValueDictionary);
        ErrorsTest::TearDown();
    }

    // The id of a text, held by the test (as the search holds its names).
    int32_t id(const QString& text)
    {
        const int32_t i = dict->AddReference(text);
        held.push_back(i);
        return i;
    }
    QString text(int32_t i) { return i ? dict->Item(i) : QString(); }
    // The number of texts the dictionary holds for the test itself.
    int32_t ownTexts() const { return static_cast<int32_t>(std::set<int32_t>(held.begin(), held.end()).size()); }
    // A record's value as text, whatever form it is held in.
    QString valueText(const ReferenceRecord& r, int32_t stored)
    {
        const bool isText = r.type() == com::VT_BSTR || r.type() == com::VT_R8 || r.type() == com::VT_R4 ||
                            r.type() == com::VT_DATE;
        return isText ? text(stored) : QString::number(stored);
    }

    // A site: project, object in a collection, then components by name,
    // ending with the property that holds the value (Unindexed, or Indexed
    // with an element number).
    std::vector<SiteLevel> site(const QString& project, const QString& collection, const QString& object,
                                std::initializer_list<QString> components, const QString& property,
                                int element = -1)
    {
        std::vector<SiteLevel> levels;
        levels.push_back({0, 0, 0, id(project), kxSegTypeNamed});
        levels.push_back({id("kxtest"), id("TestObject"), id(collection), id(object), kxSegTypeNamed});
        for (const QString& c : components)
            levels.push_back({id("kxtest"), id("TestComponent"), id("Components"), id(c), kxSegTypeNamed});
        if (element >= 0)
            levels.push_back({0, 0, id(property), element, kxSegTypeIndexed});
        else
            levels.push_back({0, 0, id(property), 0, kxSegTypeUnindexed});
        return levels;
    }
    void add(const std::vector<SiteLevel>& levels, int minDepth, const com::Variant& value,
             const com::Variant& newValue = com::Variant::null(), bool updatable = true)
    {
        refs->AddHit(levels.data(), static_cast<int32_t>(levels.size()) - 1, minDepth, value, newValue, updatable);
    }
    static com::HRESULT errorOf(const std::function<void()>& f) { return kxtest::errorOf(f); }

    // Saves the list into a file of the temporary folder and returns the
    // file's string table.
    QStringList save(const QString& name)
    {
        auto table = com::make<zkcom::Dictionary>();
        refs->AddToNameSpace(table.get());
        QStringList strings;
        for (int32_t i = 0; i < table->ItemCount(); ++i) strings << table->Item(table->Find(com::Variant(i)));
        auto file = com::make<zkcom::File>();
        file->putPath(dir.filePath(name));
        file->putMode(zkcom::zkFileModeWrite);
        refs->Save(file.get(), table.get());
        file->Commit();
        file->putMode(zkcom::zkFileModeIdle);
        return strings;
    }
    com::ComPtr<zkcom::File> reader(const QString& name)
    {
        auto file = com::make<zkcom::File>();
        file->putPath(dir.filePath(name));
        file->putMode(zkcom::zkFileModeRead);
        return file;
    }
    void load(const QString& name, const QStringList& strings)
    {
        auto file = reader(name);
        refs->Load(file.get(), strings);
    }

    QTemporaryDir dir;
    com::ComPtr<zkcom::IDictionary> dict;
    com::ComPtr<References> refs;
    std::vector<int32_t> held;
};

}  // namespace kxtest
