// The definitions a search run keeps by the ItemIDs of their names: each
// rule that makes a kept definition no longer hold, one by one, against the
// kxtest interface and the value dictionary.
#include "ScanFixture.h"

#include <interfaces/Interface.h>
#include <projects/ObjectCache.h>
#include <filters/FilterLanguage.h>
#include <search/SearchDefinitions.h>
#include <com/NoDispatch.h>
#include <support/Dictionary.h>

namespace {

using namespace kxtest::scan;
using kxlib::SearchDefinitions;

class SearchDefinitionsTest : public ScanTest {
protected:
    void SetUp() override
    {
        ScanTest::SetUp();
        names = kxlib::ValueDictionary();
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
    com::ComPtr<zkcom::IDictionary> names;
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

// An interface of another class, which hands every member to the kxtest
// document but does not say whether its classes are at hand.
class UntellingInterface : public com::Object, public com::NoDispatch<kxlib::_Interface> {
public:
    explicit UntellingInterface(com::ComPtr<kxlib::_Interface> inner) : m_inner(std::move(inner)) {}
    com::HRESULT QueryInterface(const com::IID& iid, void** ppv) override { return Object::QueryInterface(iid, ppv); }
    com::ULONG AddRef() override { return Object::AddRef(); }
    com::ULONG Release() override { return Object::Release(); }
    QString Name() override { return m_inner->Name(); }
    com::ComPtr<kxlib::_Classes> Classes() override { return m_inner->Classes(); }
    bool IsLocked() override { return m_inner->IsLocked(); }
    QString GUID() override { return m_inner->GUID(); }
    void putGUID(const QString& value) override { m_inner->putGUID(value); }
    void Save() override { m_inner->Save(); }
    QString SupportURL() override { return m_inner->SupportURL(); }
    QString SupportEmail() override { return m_inner->SupportEmail(); }
    void Interact(int32_t hWndParent) override { m_inner->Interact(hWndParent); }
    com::ComPtr<kxlib::_Driver> Driver() override { return m_inner->Driver(); }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == kxlib::_Interface::iid() || iid == com::IDispatch::iid()) return static_cast<kxlib::_Interface*>(this);
        return Object::queryInterface(iid);
    }

private:
    com::ComPtr<kxlib::_Interface> m_inner;
};

// What was found through an interface that cannot tell whether its classes
// are at hand is never kept: each value looks it up again, as the walk
// does without kept definitions.
TEST_F(SearchDefinitionsTest, AnInterfaceThatCannotTellIsNeverAnsweredFromWhatWasKept)
{
    auto untelling = com::make<UntellingInterface>(found.interface);
    EXPECT_FALSE(untelling->ClassesAtHand());
    SearchDefinitions fresh(names);
    SearchDefinitions::Found through = found;
    through.interface = com::ComPtr<kxlib::_Interface>(static_cast<kxlib::_Interface*>(untelling.get()));
    fresh.Keep(site, all.get(), through);
    EXPECT_FALSE(fresh.Find(site, all.get()));
    // The library's document tells, and is kept.
    fresh.Keep(site, all.get(), found);
    EXPECT_TRUE(fresh.Find(site, all.get()));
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

// The property filter's answers are kept per site beside the definitions,
// for one filter and text: they hold the site's names like the
// definitions, stay through a change of the definitions, and go when
// another filter or another text of it is used.
TEST_F(SearchDefinitionsTest, FilterAnswersAreKeptPerSiteForOneFilterText)
{
    SearchDefinitions fresh(names);
    kxlib::FilterLanguage filter(kxlib::FilterLanguage::PropertyFilter), another(kxlib::FilterLanguage::PropertyFilter);
    filter.setText(u"{*.*.StringValue}"_s);
    another.setText(u"{*.*.StringValue}"_s);
    const SearchDefinitions::Site other{site.interfaceId, site.classId, names->AddReference(u"ReadOnlyText"_s)};
    const int32_t references = names->ReferenceCount(other.propertyId);
    fresh.KeepFilterAnswer(site, true);
    EXPECT_EQ(fresh.FilterAnswer(site), -1) << "nothing is kept before a filter is named";

    fresh.UseFilter(&filter);
    EXPECT_EQ(fresh.FilterAnswer(site), -1);
    fresh.KeepFilterAnswer(site, true);
    fresh.KeepFilterAnswer(other, false);
    EXPECT_EQ(fresh.FilterAnswer(site), 1);
    EXPECT_EQ(fresh.FilterAnswer(other), 0);
    EXPECT_EQ(names->ReferenceCount(other.propertyId), references + 1);
    fresh.KeepFilterAnswer(other, true);  // kept again: still one reference
    EXPECT_EQ(names->ReferenceCount(other.propertyId), references + 1);
    EXPECT_EQ(fresh.FilterAnswer(other), 1);
    EXPECT_FALSE(fresh.Find(site, all.get())) << "no definitions were kept with the answer";
    fresh.Keep(site, all.get(), found);
    ASSERT_TRUE(fresh.Find(site, all.get()));
    EXPECT_EQ(fresh.FilterAnswer(site), 1) << "kept beside the definitions";

    // A change of the definitions drops them, not the answers.
    found.klass->Properties().as<kxlib::_PropertiesCollection>()->Add(u"Extra"_s);
    EXPECT_FALSE(fresh.Find(site, all.get()));
    EXPECT_EQ(fresh.FilterAnswer(site), 1);
    EXPECT_EQ(fresh.FilterAnswer(other), 1);

    // The same filter with the same text keeps them; another text or filter drops them, and their names.
    fresh.UseFilter(&filter);
    EXPECT_EQ(fresh.FilterAnswer(other), 1);
    filter.setText(u"{*.*.ReadOnlyText}"_s);
    fresh.UseFilter(&filter);
    EXPECT_EQ(fresh.FilterAnswer(other), -1);
    EXPECT_EQ(names->ReferenceCount(other.propertyId), references);
    fresh.KeepFilterAnswer(other, true);
    fresh.UseFilter(&another);
    EXPECT_EQ(fresh.FilterAnswer(other), -1);
    fresh.KeepFilterAnswer(other, false);
    fresh.UseFilter(nullptr);
    EXPECT_EQ(fresh.FilterAnswer(other), -1);
    EXPECT_EQ(names->ReferenceCount(other.propertyId), references);

    // An ItemID of no text fails and keeps nothing.
    fresh.UseFilter(&filter);
    const int32_t unused = names->AddReference(u"gone"_s);
    names->RemoveReference(unused);
    EXPECT_THROW(fresh.KeepFilterAnswer({site.interfaceId, site.classId, unused}, true), com::Error);
    EXPECT_EQ(fresh.FilterAnswer({site.interfaceId, site.classId, unused}), -1);
    fresh.KeepFilterAnswer(other, true);
    EXPECT_EQ(names->ReferenceCount(other.propertyId), references + 1);
}

// The definitions of an answer stay alive through the next Find even when
// it drops them, and are let go of at the call after it.
TEST_F(SearchDefinitionsTest, TheDefinitionsOfAnAnswerOutliveTheFindThatDropsThem)
{
    const auto* answer = kept->Find(site, all.get());
    ASSERT_TRUE(answer);
    kxlib::_PropertyDefinition* const property = answer->property.get();
    found.property = nullptr;
    found.klass->Properties().as<kxlib::_PropertiesCollection>()->Remove(com::Variant(u"StringValue"_s));
    // The kept entry is now all that holds the removed definition.
    EXPECT_FALSE(kept->Find({site.interfaceId, site.classId, site.interfaceId}, all.get()));
    EXPECT_EQ(property->AddRef(), 2u) << "held through the Find that dropped it, and by the caller";
    EXPECT_EQ(property->Name(), u"StringValue"_s);
    EXPECT_FALSE(kept->Find(site, all.get()));
    EXPECT_EQ(property->Release(), 0u) << "let go of at the call after it";
}

}  // namespace
