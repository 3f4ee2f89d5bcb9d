// Class definitions and the two schema collections over the kxifx fixture.

#include <testsupport/Raised.h>
#include "SchemaFixture.h"

#include <support/Dictionary.h>
#include <support/Frame.h>

#include <com/LateBound.h>
#include <com/NoDispatch.h>

#include <random>

namespace {

using namespace kxtest;
using namespace kxlib;

// The error number the locked-interface test expects from every refused edit, whichever object the
// edit goes through.
constexpr int32_t kInvalidState = -32750;

class ClassTest : public SchemaTest {
protected:
    // Add hands back the general class interface; the conversion reaches the definition members
    // such as Identifier and putNotes. An error raised by Add passes straight through, so tests
    // that expect a refusal call classes->Add themselves.
    com::ComPtr<_ClassDefinition> added(const QString& name) { return classes->Add(name).as<_ClassDefinition>(); }
    com::ComPtr<_PropertiesCollection> propertiesOf(const com::ComPtr<_ClassDefinition>& c)
    {
        return c->Properties().as<_PropertiesCollection>();
    }
    // Walks positions from 0 up, so the result shows the collection's own order as well as its
    // contents.
    static QStringList keysOf(_Classes* list)
    {
        QStringList keys;
        for (int32_t i = 0; i < list->Count(); ++i) keys << list->Item(com::Variant(i))->Name();
        return keys;
    }
};

TEST_F(ClassTest, TheIdentifierIsTheFirstTextPropertyNamedIdOrName)
{
    // An empty identifier goes with dispatch ID -1. In the Numbered row the Id property exists but
    // is not text, so the choice moves on to Name and its dispatch ID 2.
    const struct {
        const char* cls;
        const char* identifier;
        int32_t dispatchId;
    } cases[] = {
        {"Widget", "Id", 1},       // text Id
        {"Numbered", "Name", 2},   // numeric Id
        {"Methodical", "Name", 2}, // Id only as a method
        {"Plain", "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        auto cls = added(QString::fromLatin1(c.cls));
        EXPECT_EQ(cls->Identifier(), QString::fromLatin1(c.identifier));
        EXPECT_EQ(cls->IdentifierDispatchID(), c.dispatchId);
    }
}

TEST_F(ClassTest, InitializeReadsTheCoclass)
{
    auto widget = added(u"Widget"_s);
    EXPECT_EQ(widget->CLSID(), kxifxGuid(40).toString());
    EXPECT_EQ(widget->Description(), u"A widget"_s);
    // A failed ASSERT leaves the test here, because the next line dereferences the type
    // information.
    ASSERT_TRUE(widget->TypeInfo());
    EXPECT_EQ(widget->TypeInfo()->Name(), u"Widget"_s);
    EXPECT_EQ(widget->Parent().get(), static_cast<_Interface*>(owner.get()));
    // Comparing the whole list also proves that the addition made no second report.
    EXPECT_EQ(owner->reports, QStringList{u"Dirty"_s});
}

TEST_F(ClassTest, ANameTheLibraryLacksIsRefusedAndNothingIsAdded)
{
    // Caught by hand because both the number and the text matter. Only the start of the text is
    // compared, which leaves the rest of the message free.
    try {
        classes->Add(u"Gizmo"_s);
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), -32767);
        EXPECT_TRUE(e.description().startsWith(u"Couldn't initialize class 'Gizmo'. Class not found in type library."_s));
    }
    EXPECT_EQ(classes->Count(), 0);
    EXPECT_FALSE(owner->dirty);
}

TEST_F(ClassTest, AClassThatIsRefusedIsFreed)
{
    // The fixture's own objects are alive too, so the count is compared with its earlier value and
    // not with zero. A reference cycle left between the refused class and its owner would keep the
    // count one or more too high.
    const long before = com::Object::liveObjects();
    EXPECT_NE(kxtest::errorOf([&] { classes->Add(u"Gizmo"_s); }), 0);
    EXPECT_EQ(com::Object::liveObjects(), before);
}

TEST_F(ClassTest, WithoutATypeLibraryAClassKeepsItsNameOnly)
{
    // With no library there is nothing to look the name up in, so Gizmo, refused in the tests
    // above, is accepted here and nothing is logged.
    owner->typeLib = nullptr;
    auto cls = added(u"Gizmo"_s);
    EXPECT_EQ(cls->CLSID(), u""_s);
    EXPECT_FALSE(cls->TypeInfo());
    EXPECT_EQ(cls->IdentifierDispatchID(), -1);
    EXPECT_EQ(cls->Description(), u""_s);
    EXPECT_EQ(log->Count(), 0);
}

TEST_F(ClassTest, ACoclassGoneFromTheLibraryIsReportedOnEveryRequest)
{
    // Built directly and filled through Load, since Add would refuse a name the library lacks. No
    // collection holds this class, so the test has to tear it down itself.
    auto cls = make<Class>();
    cls->Load(owner.get(), {u"Vanished"_s, u""_s, u"Id"_s, u""_s});
    EXPECT_EQ(cls->CLSID(), u""_s);
    EXPECT_FALSE(cls->TypeInfo());
    EXPECT_FALSE(cls->TypeInfo());
    // The two TypeInfo calls account for both alerts: a failed lookup is not remembered, and
    // reading CLSID shows no alert.
    EXPECT_EQ(alert->shown, 2);
    EXPECT_EQ(log->Count(), 1);  // one entry per task
    EXPECT_EQ(cls->IdentifierDispatchID(), -1);
    cls->TearDown();
}

TEST_F(ClassTest, RetryLooksTheClassUpAgain)
{
    auto cls = make<Class>();
    cls->Load(owner.get(), {u"Vanished"_s, u""_s, u""_s, u""_s});
    int attempts = 0;
    alert->choice = ScriptedAlert::Retry;
    // The callback runs while the alert is up and can still change its answer. The first showing
    // leaves Retry, so the lookup runs again; the second switches to OK and ends the loop. Without
    // that switch the lookup would repeat forever.
    alert->whileShown = [&] {
        if (++attempts == 2) alert->choice = ScriptedAlert::OK;
    };
    EXPECT_FALSE(cls->TypeInfo());
    EXPECT_EQ(attempts, 2);
    cls->TearDown();
}

TEST_F(ClassTest, DescriptionEqualToTheHelpStringIsNotStored)
{
    auto widget = added(u"Widget"_s);
    // A different text goes in first, so that the next call has a stored description to clear.
    // That call's text equals the help string once its outer blanks are trimmed, and Description
    // then falls back to the library's text.
    widget->putDescription(u"Mine"_s);
    widget->putDescription(u"  A widget "_s);
    EXPECT_EQ(widget->Description(), u"A widget"_s);
    com::ComPtr<zkcom::IDictionary> names(com::make<zkcom::Dictionary>());
    names->putIgnoreCase(false);
    static_cast<Class*>(widget.get())->AddToNameSpace(names.get());
    EXPECT_EQ(names->Find(com::Variant(u"A widget"_s)), 0) << "the file holds no description";
    // Finding Id proves that the class did put its texts into the dictionary, so the zero above
    // does not merely come from an empty one.
    EXPECT_NE(names->Find(com::Variant(u"Id"_s)), 0);
}

TEST_F(ClassTest, UnchangedTextsReportNothing)
{
    auto widget = added(u"Widget"_s);
    widget->putNotes(u"n"_s);
    // Drops the reports made by the addition and the first note, leaving only what the following
    // edits cause.
    owner->reports.clear();
    widget->putNotes(u" n "_s);
    widget->putIdentifier(u"Id "_s);
    widget->putDescription(u"A widget"_s);
    EXPECT_TRUE(owner->reports.isEmpty());
    widget->putNotes(u"m"_s);
    // The report carries the name before and after the change; a new note leaves the name alone,
    // so both halves are Widget.
    EXPECT_EQ(owner->reports, QStringList{u"Class:Widget>Widget"_s});
}

TEST_F(ClassTest, AnIdentifierTheInterfaceLacksIsAccepted)
{
    auto widget = added(u"Widget"_s);
    EXPECT_EQ(widget->IdentifierDispatchID(), 1);
    widget->putIdentifier(u"Serial"_s);
    EXPECT_EQ(widget->Identifier(), u"Serial"_s);
    // The dispatch ID follows the current identifier and is not kept from the earlier read: it
    // goes from 1 to -1, then to 2 for Caption.
    EXPECT_EQ(widget->IdentifierDispatchID(), -1);
    widget->putIdentifier(u"Caption"_s);
    EXPECT_EQ(widget->IdentifierDispatchID(), 2);
}

TEST_F(ClassTest, ALockedInterfaceRefusesEditsAndAdditions)
{
    // Must come before the lock is set, because a locked interface refuses additions as well.
    auto widget = added(u"Widget"_s);
    owner->locked = true;
    owner->reports.clear();
    EXPECT_EQ(errorOf([&] { widget->putNotes(u"x"_s); }), kInvalidState);
    EXPECT_EQ(errorOf([&] { widget->putIdentifier(u"x"_s); }), kInvalidState);
    EXPECT_EQ(errorOf([&] { widget->putDescription(u"x"_s); }), kInvalidState);
    EXPECT_EQ(errorOf([&] { classes->Add(u"Plain"_s); }), kInvalidState);
    EXPECT_EQ(errorOf([&] { classes->Remove(com::Variant(u"Widget"_s)); }), kInvalidState);
    EXPECT_EQ(errorOf([&] { propertiesOf(widget)->Add(u"Id"_s); }), kInvalidState);
    // The property list is empty at this point, yet the lock error is still what comes back, so
    // the lock is tested before the index is looked at.
    EXPECT_EQ(errorOf([&] { propertiesOf(widget)->Remove(com::Variant(0)); }), kInvalidState);
    EXPECT_EQ(classes->Count(), 1);
    EXPECT_TRUE(owner->reports.isEmpty());
}

TEST_F(ClassTest, TearDownBreaksTheCycle)
{
    auto widget = added(u"Widget"_s);
    // Held across the teardown to show that it reaches down to the properties and clears their
    // link to the class.
    auto id = propertiesOf(widget)->Add(u"Id"_s).as<_PropertyDefinition>();
    static_cast<Class*>(widget.get())->TearDown();
    EXPECT_FALSE(widget->Parent());
    EXPECT_FALSE(widget->Properties());
    EXPECT_FALSE(id->Parent());
    EXPECT_EQ(widget->Name(), u"Widget"_s);
    static_cast<Class*>(widget.get())->TearDown();  // a second time does nothing
}

// ---- collections ------------------------------------------------------------

TEST_F(ClassTest, KeysAreCaseBlindAndPositionsFollowThem)
{
    // Lets the test use names that need not exist in a type library.
    owner->typeLib = nullptr;
    for (const QString& name : {u"Zeta"_s, u"alpha"_s, u"Beta"_s}) classes->Add(name);
    // Plain character order would put alpha last, after Beta and Zeta, since capitals sort before
    // small letters.
    EXPECT_EQ(keysOf(classes.get()), (QStringList{u"alpha"_s, u"Beta"_s, u"Zeta"_s}));
    EXPECT_EQ(classes->Item(com::Variant(u"ZETA"_s))->Name(), u"Zeta"_s);
    EXPECT_EQ(errorOf([&] { classes->Add(u"BETA"_s); }), zkcom::messageNumber(1008));
    EXPECT_EQ(classes->Count(), 3);
    // Valid positions are 0 to 2. A position outside them, or an unknown name, gives a null item
    // and no error.
    EXPECT_FALSE(classes->Item(com::Variant(3)));
    EXPECT_FALSE(classes->Item(com::Variant(-1)));
    EXPECT_FALSE(classes->Item(com::Variant(u"Gamma"_s)));
}

// A list of another class that hands Count, Item and Remove to a list of
// the library's: its AppendInOrder is the interface's own form.
class ForwardingProperties : public com::Object, public com::NoDispatch<_Properties> {
public:
    // The inner list is held as a plain pointer without a reference, so it must outlive this
    // object.
    explicit ForwardingProperties(_Properties* inner) : m_inner(inner) {}
    // Both bases declare the three IUnknown methods. These overrides send them all to Object, so
    // there is one reference count and one interface lookup.
    com::HRESULT QueryInterface(const com::IID& iid, void** ppv) override { return Object::QueryInterface(iid, ppv); }
    com::ULONG AddRef() override { return Object::AddRef(); }
    com::ULONG Release() override { return Object::Release(); }
    int32_t Count() override { return m_inner->Count(); }
    com::ComPtr<_Property> Item(const com::Variant& index) override { return m_inner->Item(index); }
    void Remove(const com::Variant& index) override { m_inner->Remove(index); }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        // The cast matters: the two bases lie at different addresses, and a caller must receive
        // the pointer to the _Properties part.
        if (iid == _Properties::iid() || iid == com::IDispatch::iid()) return static_cast<_Properties*>(this);
        return Object::queryInterface(iid);
    }

private:
    _Properties* m_inner;
};

// The list a reader walks per object is the positional list at every
// step: through additions, removals and renames of its own definitions,
// changes to another class's list in between, and the list's teardown.
// The interface's AppendInOrder gives the same, from the list and from a
// list of another class over it.
TEST_F(ClassTest, ThePropertiesInOrderAreThePositionalListAfterEveryChange)
{
    auto widget = added(u"Widget"_s);
    auto gadget = added(u"Plain"_s);
    auto* list = static_cast<Class*>(widget.get())->PropertyList();
    // The expected answer, read afresh through Count and At so that it owes nothing to InOrder.
    const auto positional = [&] {
        std::vector<Property*> items;
        for (int32_t i = 0; i < list->Count(); ++i) items.push_back(list->At(i));
        return items;
    };
    auto forwarding = com::make<ForwardingProperties>(static_cast<_Properties*>(list));
    // Reduces the appended interfaces to plain object pointers that compare directly with the
    // positional list. They stay valid after the references go because the list still holds the
    // properties.
    const auto appended = [](_Properties& properties) {
        std::vector<com::ComPtr<_Property>> items;
        properties.AppendInOrder(items);
        std::vector<Property*> own;
        for (const auto& item : items) own.push_back(static_cast<Property*>(item.as<_PropertyDefinition>().get()));
        return own;
    };
    // Mixed letter case makes a case-sensitive order show up as a failure, and a pool of only
    // seven names makes duplicates frequent.
    const QStringList names = {u"Caption"_s, u"alpha"_s, u"Beta"_s, u"gamma"_s, u"Delta"_s, u"epsilon"_s, u"Zeta"_s};
    std::mt19937 random(21);
    // The fixed seed repeats the same sequence on each run, so a failing step can be reproduced.
    // The argument must not be zero, hence the tests of count before an item is picked.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const int count = list->Count();
        try {
            switch (pick(6)) {
            case 0:
            case 1: propertiesOf(widget)->Add(names[pick(int(names.size()))]); break;
            case 2:
                if (count) propertiesOf(widget)->Remove(com::Variant(pick(count)));
                break;
            case 3:
                // Gives names such as Beta2, which can move the property to another position or
                // clash with an earlier rename.
                if (count) list->At(pick(count))->putName(names[pick(int(names.size()))] + QString::number(pick(3)));
                break;
            // The step number makes each name unique, so these additions never fail as duplicates
            // and the other class's list really changes.
            case 4: propertiesOf(gadget)->Add(names[pick(int(names.size()))] + QString::number(step)); break;
            default: static_cast<void>(list->InOrder()); break;  // kept, then checked after the next change
            }
        } catch (const com::Error&) {
            // A duplicate name: nothing changes.
        }
        EXPECT_EQ(list->InOrder(), positional());
        if (step % 10 == 0) {
            EXPECT_EQ(appended(*list), positional());
            EXPECT_EQ(appended(*forwarding), positional());
        }
    }
    // Without this, the emptiness after the teardown could be true of a list that never held
    // anything.
    EXPECT_FALSE(list->InOrder().empty());
    list->TearDown();
    EXPECT_TRUE(list->InOrder().empty());
}

TEST_F(ClassTest, UnnamedPropertiesGetTheFirstFreeGeneratedName)
{
    auto props = propertiesOf(added(u"Widget"_s));
    auto first = props->Add(u""_s).as<_PropertyDefinition>();
    EXPECT_EQ(first->Name(), u"Property1"_s);
    EXPECT_EQ(props->Add(u""_s)->Name(), u"Property2"_s);
    // Renaming frees Property1 while Property2 stays taken. The search for a free number starts
    // again at 1, so the next unnamed property becomes Property1 and not Property3.
    first->putName(u"Caption"_s);
    EXPECT_EQ(props->Add(u""_s)->Name(), u"Property1"_s);
    EXPECT_EQ(props->Count(), 3);
    EXPECT_NE(props->Find(com::Variant(u"caption"_s)), 0);
    EXPECT_EQ(props->Find(com::Variant(u"Nothing"_s)), 0);
}

TEST_F(ClassTest, PropertyAdditionsAndRemovalsAreReported)
{
    auto props = propertiesOf(added(u"Widget"_s));
    owner->reports.clear();
    props->Add(u"Caption"_s);
    props->Remove(com::Variant(u"CAPTION"_s));
    props->Remove(com::Variant(u"Absent"_s));
    // The old name stands before the arrow and the new one after it. Removing an absent property
    // is still reported, with both sides empty.
    EXPECT_EQ(owner->reports, (QStringList{u"Property:>Caption"_s, u"Property:Caption>"_s, u"Property:>"_s}));
    EXPECT_EQ(props->Count(), 0);
}

TEST_F(ClassTest, RemovingAnAbsentClassStillMarksTheDataChanged)
{
    added(u"Widget"_s);
    // The addition has already set the flag, so it is cleared to show that the removal sets it by
    // itself.
    owner->dirty = false;
    classes->Remove(com::Variant(u"Plain"_s));
    EXPECT_TRUE(owner->dirty);
    EXPECT_EQ(classes->Count(), 1);
    // This reference keeps the class alive after its removal, so that its cleared parent can be
    // seen.
    auto widget = classes->Item(com::Variant(0)).as<_ClassDefinition>();
    classes->Remove(com::Variant(0));
    EXPECT_EQ(classes->Count(), 0);
    EXPECT_FALSE(widget->Parent()) << "a removed class is torn down";
}

TEST_F(ClassTest, ReKeyingChangesOnlyTheLetterCase)
{
    auto props = propertiesOf(added(u"Widget"_s));
    auto caption = props->Add(u"Caption"_s);
    props->Add(u"Id"_s);
    auto* list = static_cast<Properties*>(props.get());
    // The key takes the new spelling while the same object stays under it. A key that differs in
    // more than case is refused below with the number used for duplicates.
    list->UpdateKey(u"Caption"_s, u"CAPTION"_s);
    EXPECT_EQ(props->Key(com::Variant(u"caption"_s)), u"CAPTION"_s);
    EXPECT_EQ(props->Item(com::Variant(u"CAPTION"_s)).get(), caption.get());
    EXPECT_EQ(errorOf([&] { list->UpdateKey(u"Caption"_s, u"Id"_s); }), zkcom::messageNumber(1008));
    // Key raises an error for an absent name, unlike Find, which returns 0.
    EXPECT_EQ(errorOf([&] { props->Key(com::Variant(u"Absent"_s)); }), zkcom::messageNumber(1005));
}

TEST_F(ClassTest, LateBoundCallersReachTheSchema)
{
    auto widget = added(u"Widget"_s);
    com::ComPtr<com::IDispatch> disp(static_cast<com::IDispatch*>(classes.get()));
    EXPECT_EQ(com::getProperty(disp.get(), u"Count"_s).i4Val(), 1);
    // The variant stays in a local because it holds the reference to the list that the next call
    // goes through.
    const com::Variant props = com::getProperty(widget.get(), u"Properties"_s);
    const com::Variant id = com::call(props.dispatchVal(), u"Add"_s, com::Variant(u"Id"_s));
    EXPECT_EQ(com::getProperty(id.dispatchVal(), u"DispatchID"_s).i4Val(), 1);
    EXPECT_EQ(com::getProperty(id.dispatchVal(), u"TypeName"_s).bstrVal(), u"String"_s);
}

}  // namespace
