// The definitions a search run keeps by the ItemIDs of their names: each
// rule that makes a kept definition no longer hold, one by one, against the
// kxtest interface and the value dictionary.
#include "ScanFixture.h"

#include <interfaces/Interface.h>
#include <search/ObjectCache.h>
#include <search/SearchDefinitions.h>
#include <support/Dictionary.h>

namespace {

using namespace kxtest::scan;
using kxlib::SearchDefinitions;

class SearchDefinitionsTest : public ScanTest {
protected:
    void SetUp() override
    {
        ScanTest::SetUp();
        names = com::ComPtr<zkcom::Dictionary>(dynamic_cast<zkcom::Dictionary*>(kxlib::ValueDictionary().get()));
        ASSERT_TRUE(names);
        site = {names->AddReference(u"kxtest"_s), names->AddReference(u"TestObject"_s),
                names->AddReference(u"StringValue"_s)};
        found.interface = com::ComPtr<kxlib::_Interface>(kxtestInterface.get());
        found.klass = kxtestInterface->Classes()->Item(com::Variant(u"TestObject"_s));
        found.property = definition(u"TestObject"_s, u"StringValue"_s);
        ASSERT_TRUE(found.klass && found.property);
        all = kxlib::SolutionHost::Interfaces();
        kept = std::make_unique<SearchDefinitions>(names);
        kept->Keep(site, all.get(), found);
    }
    void TearDown() override
    {
        kept.reset();
        found = {};
        all = nullptr;
        names = nullptr;
        ScanTest::TearDown();
    }
    com::ComPtr<zkcom::Dictionary> names;
    SearchDefinitions::Site site;
    SearchDefinitions::Found found;
    com::ComPtr<kxlib::_Interfaces> all;
    std::unique_ptr<SearchDefinitions> kept;
};

TEST_F(SearchDefinitionsTest, AKeptDefinitionIsAnsweredWhileNothingChanged)
{
    const auto* answer = kept->Find(site, all.get());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->property.get(), found.property.get());
    EXPECT_EQ(answer->klass.get(), found.klass.get());
    // A change inside a definition leaves it kept: it is the same object.
    found.property->putCountScript(u"2"_s);
    EXPECT_TRUE(kept->Find(site, all.get()));
    // Another site was never kept.
    EXPECT_FALSE(kept->Find({site.interfaceId, site.classId, site.interfaceId}, all.get()));
}

// Each change of what a look-up would answer drops what was kept.
TEST_F(SearchDefinitionsTest, AnAdditionRemovalOrRenameOfADefinitionDropsWhatWasKept)
{
    const struct {
        const char* what;
        std::function<void()> change;
    } rows[] = {
        {"another property removed",
         [&] { found.klass->Properties().as<kxlib::_PropertiesCollection>()->Remove(com::Variant(u"ReadOnlyText"_s)); }},
        {"the property removed",
         [&] { found.klass->Properties().as<kxlib::_PropertiesCollection>()->Remove(com::Variant(u"StringValue"_s)); }},
        {"a property added", [&] { found.klass->Properties().as<kxlib::_PropertiesCollection>()->Add(u"Extra"_s); }},
        {"a class removed",
         [&] { kxtestInterface->Classes().as<kxlib::_ClassesCollection>()->Remove(com::Variant(u"TestComponent"_s)); }},
        {"an interface added", [&] { interfaces->Add(u"other"_s); }},
        {"an interface renamed",
         [&] { dynamic_cast<kxlib::Interfaces*>(all.get())->UpdateKey(u"other"_s, u"another"_s); }},
    };
    for (const auto& row : rows) {
        kept->Keep(site, all.get(), found);
        ASSERT_TRUE(kept->Find(site, all.get())) << row.what;
        row.change();
        EXPECT_FALSE(kept->Find(site, all.get())) << row.what;
    }
}

TEST_F(SearchDefinitionsTest, AnInterfaceWhoseClassesAreNoLongerAtHandIsLookedUpAgain)
{
    ASSERT_TRUE(kxtestInterface->Unload(kxlib::kxUnloadSaveNo));
    EXPECT_FALSE(kept->Find(site, all.get()));
}

TEST_F(SearchDefinitionsTest, AnotherInterfacesCollectionIsNeverAnsweredFromWhatWasKept)
{
    auto other = kxlib::make<kxlib::Interfaces>();
    EXPECT_FALSE(kept->Find(site, other.get()));
    EXPECT_FALSE(kept->Find(site, nullptr));
    EXPECT_TRUE(kept->Find(site, all.get()));
}

// A kept definition holds its names in the value dictionary: a name that
// everything else let go keeps its ItemID (which could otherwise be handed
// to another text), until the definition is dropped.
TEST_F(SearchDefinitionsTest, AKeptDefinitionHoldsItsNamesUntilItIsDropped)
{
    ASSERT_EQ(names->ReferenceCount(site.propertyId), 2) << "the test's and the kept definition's";
    names->RemoveReference(site.propertyId);
    EXPECT_EQ(names->Item(site.propertyId), u"StringValue"_s);
    EXPECT_NE(names->AddReference(u"ReadOnlyText"_s), site.propertyId);
    EXPECT_TRUE(kept->Find(site, all.get()));
    // A change of the definitions drops what was kept, and its names go.
    const int32_t before = names->ItemCount();
    found.klass->Properties().as<kxlib::_PropertiesCollection>()->Add(u"Extra"_s);
    EXPECT_FALSE(kept->Find(site, all.get()));
    EXPECT_EQ(names->ItemCount(), before - 1) << "StringValue was held by the kept definition only";
    // Keeping again and dropping the store gives back every reference.
    const int32_t classReferences = names->ReferenceCount(site.classId);
    site.propertyId = names->AddReference(u"StringValue"_s);
    kept->Keep(site, all.get(), found);
    kept->Keep(site, all.get(), found);  // kept again: still one reference each
    EXPECT_EQ(names->ReferenceCount(site.classId), classReferences + 1);
    kept.reset();
    EXPECT_EQ(names->ReferenceCount(site.classId), classReferences);
    EXPECT_EQ(names->ReferenceCount(site.propertyId), 1);
}

// An ItemID that names no text fails as reading the dictionary does, and
// nothing is kept for it.
TEST_F(SearchDefinitionsTest, KeepingUnderAnItemIdOfNoTextFailsAndKeepsNothing)
{
    SearchDefinitions fresh(names);
    const int32_t unused = names->AddReference(u"gone"_s);
    names->RemoveReference(unused);
    const int32_t classReferences = names->ReferenceCount(site.classId);
    EXPECT_THROW(fresh.Keep({site.interfaceId, site.classId, unused}, all.get(), found), com::Error);
    EXPECT_EQ(names->ReferenceCount(site.classId), classReferences);
    EXPECT_FALSE(fresh.Find({site.interfaceId, site.classId, unused}, all.get()));
}

// Only a complete look-up is kept.
TEST_F(SearchDefinitionsTest, AnIncompleteLookUpIsNotKept)
{
    SearchDefinitions fresh(names);
    SearchDefinitions::Found partial = found;
    partial.property = nullptr;
    fresh.Keep(site, all.get(), partial);
    EXPECT_FALSE(fresh.Find(site, all.get()));
    fresh.Keep(site, nullptr, found);
    EXPECT_FALSE(fresh.Find(site, all.get()));
}

}  // namespace
