// The scanner over the test driver: what it records of a live object, how
// it reads arrays, collections and scripts, and which problems it logs.
#include "ScanFixture.h"

#include <interfaces/Property.h>
#include <search/Scanner.h>

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <com/VbText.h>
#include <support/ScanBuffer.h>

#include <algorithm>

namespace {

using namespace kxtest::scan;

// Hits of an enumeration, limited to the named properties.
QStringList only(const QStringList& hits, const QStringList& properties)
{
    QStringList out;
    for (const QString& hit : hits) {
        // Traced for P.Forms("frmA").IndexedText(1)|a#1|Null: the part before the first bar is the
        // site, its last dotted section is IndexedText(1), and cutting at the parenthesis leaves
        // IndexedText. Without a parenthesis indexOf gives -1, and left(-1) returns the whole
        // text.
        const QString site = hit.section(u'|', 0, 0);
        QString property = site.section(u'.', -1);
        property = property.left(property.indexOf(u'('));
        if (properties.contains(property)) out << hit;
    }
    return out;
}

class ScannerTest : public ScanTest {
protected:
    void SetUp() override
    {
        // The base has to run first, as it makes kxtestInterface. It also saves the interface
        // before Parts is removed below, so the saved definitions still hold Parts until a test
        // calls Save again; the tests that scan in the host do so.
        ScanTest::SetUp();
        // Parts holds a Variant array, which a cache cannot hold: only the
        // test about such values keeps it.
        for (const QString& cls : {u"TestObject"_s, u"TestComponent"_s})
            kxtestInterface->Classes()->Item(com::Variant(cls))->Properties()->Remove(com::Variant(u"Parts"_s));
    }
    // Every value of the object, by enumeration.
    QStringList enumerate(kxlib::Object* object)
    {
        // Makes a new run on each call, so the hits belong to this call alone. The object's cache
        // is left as it is: a caller that has changed definitions clears it first.
        prepare(kxlib::kxOperationEnumerate, QString());
        const Counts counts = search(object);
        // An enumeration has no find text to leave values out, so the number of properties counted
        // must equal the number of references recorded.
        EXPECT_EQ(counts.properties, run->references->Count());
        return hits();
    }
};

TEST_F(ScannerTest, AnObjectIsRecordedByNameWithItsValuesBeforeItsComponents)
{
    auto object = objectOf({item(u"frmA"_s,
                                       {{u"values"_s, QJsonObject{{u"StringValue"_s, u"top"_s}, {u"LongValue"_s, 40000}}},
                                        {u"child"_s, item(u"kid"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"below"_s}}}})},
                                        {u"components"_s, QJsonArray{item(u"c1"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"first"_s}}}}),
                                                                     item(u""_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"second"_s}}}})}}})},
                           u"frmA"_s);
    const QStringList all = enumerate(object.get());
    // The second component has an empty name and is addressed by its position, 1 in a list that
    // counts from 0. LongValue appears as 0 for the components because the fixture gives them
    // none.
    EXPECT_EQ(only(all, {u"StringValue"_s, u"LongValue"_s}),
              QStringList({u"P.Forms(\"frmA\").LongValue|40000|Null"_s, u"P.Forms(\"frmA\").StringValue|top|Null"_s,
                           u"P.Forms(\"frmA\").Child.LongValue|0|Null"_s,
                           u"P.Forms(\"frmA\").Child.StringValue|below|Null"_s,
                           u"P.Forms(\"frmA\").Components(\"c1\").LongValue|0|Null"_s,
                           u"P.Forms(\"frmA\").Components(\"c1\").StringValue|first|Null"_s,
                           u"P.Forms(\"frmA\").Components(1).LongValue|0|Null"_s,
                           u"P.Forms(\"frmA\").Components(1).StringValue|second|Null"_s}))
        << all.join(u"\n"_s).toStdString();
    EXPECT_TRUE(problems().isEmpty()) << descriptions().join(u"\n"_s).toStdString();
    // An object read in full is cached and carries no error mark. Other tests below show the two
    // flags apart: a scan with a problem can still leave a cache.
    EXPECT_TRUE(object->Cache().IsCached);
    EXPECT_FALSE(object->Cache().HasScanningError);
    // The object itself: a named component of depth 1 reached through the
    // collection's name.
    EXPECT_EQ(object->Cache().Bytes.at(0), 0x91);
    // Checks the stored strings by position, collection name before object name. The buffer test
    // at the end counts on the object's name at index 3 as well.
    EXPECT_EQ(object->Cache().StringAt(2), u"Forms"_s);
    EXPECT_EQ(object->Cache().StringAt(3), u"frmA"_s);
}

TEST_F(ScannerTest, AVariantPropertyIsRecordedAsText)
{
    struct Case {
        QJsonObject value;
        QString recorded;
    };
    // Null and the empty string both come out as empty text. The last string has a NUL before its
    // z: the _s literal carries its own length, so a step that stopped at the NUL would lose the z
    // and fail the case.
    const std::vector<Case> cases = {
        {{{u"type"_s, u"Null"_s}}, u""_s},
        {{{u"type"_s, u"Integer"_s}, {u"value"_s, 7}}, u"7"_s},
        {{{u"type"_s, u"Boolean"_s}, {u"value"_s, true}}, u"True"_s},
        {{{u"type"_s, u"Currency"_s}, {u"value"_s, 1.5}}, u"1.5"_s},
        {{{u"type"_s, u"String"_s}, {u"value"_s, u"abc"_s}}, u"abc"_s},
        {{{u"type"_s, u"String"_s}, {u"value"_s, u""_s}}, u""_s},
        {{{u"type"_s, u"String"_s}, {u"value"_s, u"\u00e9\u4e2d\0z"_s}}, u"\u00e9\u4e2d\0z"_s},
    };
    QJsonArray objects;
    for (size_t i = 0; i < cases.size(); ++i)
        objects.append(item(u"frm"_s + QString::number(i),
                            {{u"values"_s, QJsonObject{{u"VariantValue"_s, cases[i].value}}}}));
    // Called to write the file and add the project; the object it returns is not needed. The cases
    // become frm0 to frm6, one object each, so no case can be answered from the cache of another.
    objectOf(objects, u"frm0"_s);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].value[u"type"_s].toString().toStdString());
        const QString name = u"frm"_s + QString::number(i);
        auto object = project->GetCollections()->Item(com::Variant(u"Forms"_s))->GetObjects()->Item(com::Variant(name));
        const QStringList found = only(enumerate(object.get()), {u"VariantValue"_s});
        // Fatal, because the next line indexes the first entry.
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0], u"P.Forms(\""_s + name + u"\").VariantValue|"_s + cases[i].recorded + u"|Null"_s);
        // The text from hits cannot tell the number 7 from the string "7", so the stored type is
        // checked too: an Integer or Boolean must have been turned into a string.
        for (int32_t r = 0; r < run->references->Count(); ++r) {
            if (run->references->PropertyName(r) == u"VariantValue"_s) {
                EXPECT_EQ(run->references->VarType(r), com::VT_BSTR);
            }
        }
    }
    EXPECT_TRUE(problems().isEmpty()) << descriptions().join(u"\n"_s).toStdString();
}

TEST_F(ScannerTest, AValueWithoutTextIsAProblemAndTheWalkGoesOn)
{
    // Parts holds a Variant array.
    auto cls = kxtestInterface->Classes()->Item(com::Variant(u"TestObject"_s));
    // Puts back the property that SetUp removed, for this test alone.
    ASSERT_TRUE(cls->Properties().as<kxlib::_PropertiesCollection>()->Add(u"Parts"_s));
    auto object = objectOf({item(u"frmA"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"kept"_s}}},
                                             {u"parts"_s, QJsonArray{item(u"p1"_s)}}})},
                           u"frmA"_s);
    const QStringList all = enumerate(object.get());
    // One entry for the whole property, not one per element. The type in the message is the array
    // flag 8192 plus 12 for Variant, which makes 8204.
    EXPECT_EQ(problems(), QStringList({u"prbGetValue"_s}));
    EXPECT_TRUE(descriptions().value(0).contains(u"P.Forms(\"frmA\").Parts. Unsupported Variant Type (8204)"_s))
        << descriptions().value(0).toStdString();
    EXPECT_EQ(only(all, {u"StringValue"_s}), QStringList({u"P.Forms(\"frmA\").StringValue|kept|Null"_s}));
    // The failed property does not throw the scan away: the other values are cached, and
    // HasScanningError marks the cache as incomplete.
    EXPECT_TRUE(object->Cache().IsCached);
    EXPECT_TRUE(object->Cache().HasScanningError);
}

// Changes the one definition from case to case and scans the same object, so the differences come
// from the count script, the base and the read script alone.
TEST_F(ScannerTest, ArrayElementsAreCountedAndReadByScriptOrByDispatchId)
{
    auto indexed = definition(u"TestObject"_s, u"IndexedText"_s);
    struct Case {
        const char* what;
        QString countScript;
        bool oneBased;
        QString readScript;
        QStringList expected;
    };
    // In the second case Index runs from 1 to 3 and the script subtracts 1, so Index 1 reads
    // element 0 and gives "a#1". In the third the script answers 3 - 1 = 2, and indexes 0 and 1
    // are read without a script.
    const std::vector<Case> cases = {
        {"count 0 reads nothing", u"0"_s, false, {}, {}},
        {"count 3 one-based, read script with the index",
         u"3"_s,
         true,
         u"IndexedText = TestObject.IndexedText(Index - 1) & \"#\" & Index"_s,
         {u"P.Forms(\"frmA\").IndexedText(1)|a#1|Null"_s, u"P.Forms(\"frmA\").IndexedText(2)|b#2|Null"_s,
          u"P.Forms(\"frmA\").IndexedText(3)|c#3|Null"_s}},
        {"count script, zero-based by dispatch id",
         u"IndexedTextCount = TestObject.IndexedTextCount - 1"_s,
         false,
         {},
         {u"P.Forms(\"frmA\").IndexedText(0)|a|Null"_s, u"P.Forms(\"frmA\").IndexedText(1)|b|Null"_s}},
    };
    auto object = objectOf({item(u"frmA"_s, {{u"indexedText"_s, QJsonArray{u"a"_s, u"b"_s, u"c"_s}}})}, u"frmA"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        indexed->putCountScript(c.countScript);
        indexed->putIsOneBased(c.oneBased);
        indexed->putReadScript(c.readScript);
        // The definition has changed since the last round, and a cache left from it would hide the
        // change.
        object->ClearCache();
        EXPECT_EQ(only(enumerate(object.get()), {u"IndexedText"_s}), c.expected);
        EXPECT_TRUE(problems().isEmpty()) << descriptions().join(u"\n"_s).toStdString();
    }
}

// A definition that has not derived its facts from the type library yet
// (new, or refreshed) is read through its getters, a derived one directly:
// the object is recorded alike either way, updatable marks included.
TEST_F(ScannerTest, DefinitionsNotYetDerivedAreRecordedAsDerivedOnes)
{
    // Flattens the cache into one list for comparison. The letter in front keeps the kinds apart,
    // so a byte 7 and an integer 7 differ, and strings are compared by their text instead of their
    // identifiers.
    const auto cacheOf = [](kxlib::Object* object) {
        const kxlib::ObjectCache& cache = object->Cache();
        QStringList items;
        for (uint8_t b : cache.Bytes) items << u"b"_s + QString::number(b);
        for (int16_t i : cache.Integers) items << u"i"_s + QString::number(i);
        for (int32_t l : cache.Longs) items << u"l"_s + QString::number(l);
        for (size_t i = 0; i < cache.StringIDs.size(); ++i) items << u"s"_s + cache.StringAt(i);
        return items;
    };
    auto cls = kxtestInterface->Classes()->Item(com::Variant(u"TestObject"_s));
    auto properties = cls->Properties();
    // Refresh is called on the concrete Property class. It puts the definitions back into the
    // state in which their facts are not yet derived.
    const auto refreshAll = [&] {
        for (int32_t i = 0; i < properties->Count(); ++i)
            dynamic_cast<kxlib::Property*>(properties->Item(com::Variant(int(i))).get())->Refresh();
    };
    definition(u"TestObject"_s, u"IndexedText"_s)->putCountScript(u"2"_s);
    auto object = objectOf({item(u"frmA"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"text"_s},
                                                                        {u"LongValue"_s, 7},
                                                                        {u"VariantValue"_s, QJsonObject{{u"type"_s, u"Integer"_s}, {u"value"_s, 3}}}}},
                                             {u"readOnlyText"_s, u"fixed"_s},
                                             {u"indexedText"_s, QJsonArray{u"a"_s, u"b"_s}}})},
                           u"frmA"_s);
    std::vector<qsizetype> updatableTexts;
    for (const bool stringValueUpdatable : {true, false}) {
        // The flag is changed before the refresh, so the first scan below meets both the new flag
        // and definitions that are not yet derived.
        definition(u"TestObject"_s, u"StringValue"_s)->putIsUpdatable(stringValueUpdatable);
        refreshAll();
        object->ClearCache();
        const QStringList throughGetters = enumerate(object.get());
        const QStringList expected = cacheOf(object.get());
        // Without this guard two empty caches would compare equal and the rounds below would prove
        // nothing.
        ASSERT_FALSE(expected.isEmpty());
        // The rounds scan again without a refresh. Clearing the cache makes them read the object
        // anew instead of repeating the stored result.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(std::to_string(stringValueUpdatable) + " " + std::to_string(round));
            object->ClearCache();
            EXPECT_EQ(enumerate(object.get()), throughGetters);
            EXPECT_EQ(cacheOf(object.get()), expected);
        }
        // 0x2C | 0x02 is 0x2E, 46 in decimal, so this counts the entries "b46". Other bytes of
        // that value may be among them, which is why the check after the loop compares two counts
        // instead of expecting a certain one.
        updatableTexts.push_back(expected.count(u"b"_s + QString::number(0x2C | 0x02)));
    }
    // StringValue's text item is marked updatable while its definition says so.
    EXPECT_EQ(updatableTexts[0], updatableTexts[1] + 1);
    EXPECT_TRUE(problems().isEmpty()) << descriptions().join(u"\n"_s).toStdString();
}

// A count written as a number is read as the general numeric reading
// reads it (IsNumeric, then Val and a rounding conversion), plain digits
// or not; elements beyond the array are problems of their own.
TEST_F(ScannerTest, ANumericCountReadsAsTheGeneralNumericReading)
{
    auto indexed = definition(u"TestObject"_s, u"IndexedText"_s);
    // Covers leading zeros, blanks, signs, an exponent, a hexadecimal form, fractions and a digit
    // that is not ASCII. Halves round to the even neighbour in VB: "2.5" becomes 2, while "3.5"
    // becomes 4 and so asks for one element too many.
    const QStringList scripts = {u"0"_s,   u"1"_s,   u"2"_s,   u"3"_s,   u"4"_s,   u"0002"_s, u"00003"_s, u" 2"_s,
                                 u"2 "_s,  u"2.5"_s, u"3.5"_s, u"1.4"_s, u"-1"_s,  u"+2"_s,   u"1e0"_s,   u"&H2"_s,
                                 u"0.0"_s, u"-0"_s,  u"\u0662"_s};
    auto object = objectOf({item(u"frmA"_s, {{u"indexedText"_s, QJsonArray{u"a"_s, u"b"_s, u"c"_s}}})}, u"frmA"_s);
    for (const QString& script : scripts) {
        SCOPED_TRACE(script.toStdString());
        if (!com::text::isNumeric(script)) continue;  // a script: not this test's concern
        // The expected count comes from the general functions themselves, so the test holds the
        // scanner to their reading and not to numbers written by hand.
        const int32_t count = com::vb::CLng(com::Variant(com::text::val(script)));
        indexed->putCountScript(script);
        object->ClearCache();
        // The log gathers over the whole test; without this the problem from "4" would be counted
        // again for the scripts after it.
        log->Clear();
        const QStringList read = only(enumerate(object.get()), {u"IndexedText"_s});
        const QStringList all = {u"P.Forms(\"frmA\").IndexedText(0)|a|Null"_s, u"P.Forms(\"frmA\").IndexedText(1)|b|Null"_s,
                                 u"P.Forms(\"frmA\").IndexedText(2)|c|Null"_s};
        // The array has three elements. A count of 4 reads all three and logs 4 - 3 = 1 problem; a
        // count of -1 is clamped to 0 and reads nothing, without a problem.
        EXPECT_EQ(read, all.mid(0, std::clamp(count, 0, 3)));
        EXPECT_EQ(problems().size(), std::max(count - 3, 0)) << descriptions().join(u"\n"_s).toStdString();
    }
}

TEST_F(ScannerTest, AFailingCountScriptIsAProblemAndReadsNoElement)
{
    auto indexed = definition(u"TestObject"_s, u"IndexedText"_s);
    indexed->putCountScript(u"IndexedTextCount = 1 / 0"_s);
    auto object = objectOf({item(u"frmA"_s, {{u"indexedText"_s, QJsonArray{u"a"_s}}})}, u"frmA"_s);
    EXPECT_TRUE(only(enumerate(object.get()), {u"IndexedText"_s}).isEmpty());
    // The failure is reported as one of counting, not of reading a value: without a count no
    // element is tried, although the array holds one.
    EXPECT_EQ(problems(), QStringList({u"prbGetComponentCount"_s}));
    EXPECT_TRUE(object->Cache().HasScanningError);
}

TEST_F(ScannerTest, AFailingCountScriptIsRetriedHereOnRequestButNeverInsideTheHost)
{
    definition(u"TestObject"_s, u"IndexedText"_s)->putCountScript(u"IndexedTextCount = 1 / 0"_s);
    // The second half scans frmB inside its host, which reads saved definitions, so the failing
    // script has to be saved.
    kxtestInterface->Save();
    // Here: the user retries once, then gives up.
    alert->choice = kxtest::ScriptedAlert::Retry;
    // The script fails on each run, so an answer that stayed at Retry would keep the scan going
    // round. The first alert is answered with Retry, the second with OK.
    alert->whileShown = [this] {
        if (alert->shown == 2) alert->choice = kxtest::ScriptedAlert::OK;
    };
    auto local = objectOf({item(u"frmA"_s), item(u"frmB"_s, {{u"selfScanning"_s, true}})}, u"frmA"_s);
    enumerate(local.get());
    EXPECT_EQ(alert->shown, 2);
    // Two failed attempts, but one problem: it is logged once the user gives up, not for each
    // attempt.
    EXPECT_EQ(problems(), QStringList({u"prbGetComponentCount"_s}));
    EXPECT_TRUE(local->Cache().HasScanningError);
    // Inside the host no alert is shown, so nothing is retried.
    log->Clear();
    alert->shown = 0;
    alert->choice = kxtest::ScriptedAlert::Retry;
    // Retry stands again with nothing to change it, so an alert shown by mistake would not be
    // quietly answered with OK. The expected count of 0 rests on the reset of shown above.
    alert->whileShown = {};
    auto self = project->GetCollections()->Item(com::Variant(u"Forms"_s))->GetObjects()->Item(com::Variant(u"frmB"_s));
    enumerate(self.get());
    EXPECT_EQ(alert->shown, 0);
    EXPECT_EQ(problems(), QStringList({u"prbGetComponentCount"_s}));
    EXPECT_TRUE(self->Cache().IsCached);
    EXPECT_TRUE(self->Cache().HasScanningError);
}

TEST_F(ScannerTest, ACollectionAsksForItsItemsFromZeroOrOne)
{
    for (bool oneBased : {false, true}) {
        SCOPED_TRACE(oneBased);
        definition(u"TestObject"_s, u"Components"_s)->putIsOneBased(oneBased);
        // The second round writes the same file again and gets the object through the same
        // project, hence the ClearCache that follows.
        auto object = objectOf({item(u"frmA"_s, {{u"components"_s, QJsonArray{item(u"c0"_s), item(u"c1"_s),
                                                                                      item(u"c2"_s)}}})},
                               u"frmA"_s);
        object->ClearCache();
        fx::clearCalls(fixturePath);
        enumerate(object.get());
        QStringList items;
        // Takes the last field of the trace line, the index the scanner asked for. The trace was
        // cleared before the scan, so it holds this round's calls.
        for (const QString& line : fx::calls(fixturePath))
            if (line.contains(u"Components.Item"_s)) items << line.section(u'\t', -1);
        // The driver's list counts from 0 whichever base the definition states. With the base set
        // to one, the scanner asks for 1 to 3 and passes item 0 by.
        EXPECT_EQ(items, oneBased ? QStringList({u"1"_s, u"2"_s, u"3"_s}) : QStringList({u"0"_s, u"1"_s, u"2"_s}));
        // Item 3 of a list of three does not exist.
        EXPECT_EQ(problems(), oneBased ? QStringList({u"prbGetComponent"_s}) : QStringList());
        log->Clear();
    }
}

TEST_F(ScannerTest, ABenignReadErrorIsSkippedSilently)
{
    const int32_t number = 2185;
    QJsonArray failures;
    // Both objects get the same failure, so the definition's list of benign errors is the one
    // thing that differs between the rounds.
    for (const QString& name : {u"frmA"_s, u"frmB"_s}) {
        QJsonObject fail = fx::failure(u"PropertyGet"_s, number, u"No value."_s);
        fail[u"object"_s] = name;
        fail[u"property"_s] = u"StringValue"_s;
        failures.append(fail);
    }
    objectOf({item(u"frmA"_s), item(u"frmB"_s)}, u"frmA"_s, {{u"failures"_s, failures}});
    for (bool benign : {true, false}) {
        SCOPED_TRACE(benign);
        // The late-bound read reports the host's error in its HRESULT form.
        const int32_t reported = int32_t(0x80040000u | uint32_t(number));
        // The list holds the number as signed decimal text: 2185 is 0x889, the reported form is
        // 0x80040889, and as an int32 that is -2147219319. Entering the plain 2185 would not be
        // the number reported here.
        definition(u"TestObject"_s, u"StringValue"_s)->putBenignErrors(benign ? QString::number(reported) : QString());
        auto object = project->GetCollections()->Item(com::Variant(u"Forms"_s))->GetObjects()->Item(
            com::Variant(benign ? u"frmA"_s : u"frmB"_s));
        log->Clear();
        EXPECT_TRUE(only(enumerate(object.get()), {u"StringValue"_s}).isEmpty());
        EXPECT_EQ(problems(), benign ? QStringList() : QStringList({u"prbGetValue"_s}))
            << descriptions().join(u"\n"_s).toStdString();
        // A benign error leaves no mark on the cache, while the same error outside the list does,
        // though the value is absent from the hits in both cases.
        EXPECT_EQ(object->Cache().HasScanningError, !benign);
    }
}

TEST_F(ScannerTest, APropertyWithoutReadScriptOrDispatchIdIsAProblem)
{
    // ReadOnlyText without a read script reads by dispatch id; a property
    // defined without a member of that name has neither.
    auto cls = kxtestInterface->Classes()->Item(com::Variant(u"TestObject"_s));
    auto added = cls->Properties().as<kxlib::_PropertiesCollection>()->Add(u"Missing"_s);
    ASSERT_TRUE(added);
    auto object = objectOf({item(u"frmA"_s)}, u"frmA"_s);
    enumerate(object.get());
    // Exactly one problem also shows that the other properties, which have no read script either,
    // were read by dispatch id without trouble.
    EXPECT_EQ(problems(), QStringList({u"prbGetValue"_s}));
    EXPECT_TRUE(descriptions().value(0).contains(u"The property has neither a ReadScript nor a DispatchID."_s))
        << descriptions().value(0).toStdString();
}

// A value's problem names the interface and class that define the
// property, also below the object's own component.
TEST_F(ScannerTest, AValueProblemNamesThePropertysInterfaceAndClass)
{
    for (const QString& className : {u"TestObject"_s, u"TestComponent"_s}) {
        SCOPED_TRACE(className.toStdString());
        auto cls = kxtestInterface->Classes()->Item(com::Variant(className));
        ASSERT_TRUE(cls->Properties().as<kxlib::_PropertiesCollection>()->Add(u"Missing"_s));
    }
    // The child brings a TestComponent under the TestObject, so both classes with the added
    // property are met in one scan.
    auto object = objectOf({item(u"frmA"_s, {{u"child"_s, item(u"c1"_s)}})}, u"frmA"_s);
    enumerate(object.get());
    QStringList named;
    for (int32_t i = 0; i < log->Count(); ++i) {
        QStringList fields;
        log->Item(com::Variant(i))->Problem()->GetParameters(fields);
        // Skips the first parameter and keeps the next four: site, interface, class and property.
        named << fields.mid(1, 4).join(u'|');
    }
    // Sorted so that the check does not depend on the order in which the object and its child were
    // read.
    named.sort();
    EXPECT_EQ(named, QStringList({u"P.Forms(\"frmA\").Child.Missing|kxtest|TestComponent|Missing"_s,
                                  u"P.Forms(\"frmA\").Missing|kxtest|TestObject|Missing"_s}));
}

// A problem below the object names the component's site: through an
// object property, and a collection's item by its name or its position.
TEST_F(ScannerTest, AProblemBelowTheObjectNamesTheComponentsSite)
{
    // The property is added to TestComponent alone, so the object itself logs nothing and the
    // entry found belongs to a component below it.
    auto cls = kxtestInterface->Classes()->Item(com::Variant(u"TestComponent"_s));
    ASSERT_TRUE(cls->Properties().as<kxlib::_PropertiesCollection>()->Add(u"Missing"_s));
    const struct {
        QString object;
        QString site;
    } cases[] = {
        {u"frmA"_s, u"P.Forms(\"frmA\").Child.Missing"_s},
        {u"frmB"_s, u"P.Forms(\"frmB\").Components(\"n1\").Missing"_s},
        {u"frmC"_s, u"P.Forms(\"frmC\").Components(1).Missing"_s},
    };
    // The objects differ in how their component is reached: by a property, by a named item, and by
    // an item without a name. In frmC the expected site is that of the second item, which goes by
    // position 1.
    objectOf({item(u"frmA"_s, {{u"child"_s, item(u"c1"_s)}}),
              item(u"frmB"_s, {{u"components"_s, QJsonArray{item(u"n1"_s)}}}),
              item(u"frmC"_s, {{u"components"_s, QJsonArray{item(u"n1"_s), item(u""_s)}}})},
             u"frmA"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site.toStdString());
        // Each object has to be judged on its own entries, since the check below reads entry 0.
        log->Clear();
        auto forms = project->GetCollections()->Item(com::Variant(u"Forms"_s));
        enumerate(forms->GetObjects()->Item(com::Variant(c.object)).get());
        ASSERT_EQ(log->Count(), 1) << descriptions().join(u"\n"_s).toStdString();
        QStringList fields;
        log->Item(com::Variant(0))->Problem()->GetParameters(fields);
        EXPECT_EQ(fields.value(1), c.site);
    }
}

// A name with quotes keeps them doubled in the site, as the list's site
// names write it: one name reads back as one key.
TEST_F(ScannerTest, TheSiteOfANamedItemDoublesTheQuotesOfItsName)
{
    auto cls = kxtestInterface->Classes()->Item(com::Variant(u"TestComponent"_s));
    ASSERT_TRUE(cls->Properties().as<kxlib::_PropertiesCollection>()->Add(u"Missing"_s));
    // Quotes inside a name are doubled and the whole is put in quotes. A name that is a single
    // quote thus gives four in a row, and a name with two adjacent quotes shows four between its
    // letters.
    const struct {
        QString object, component, site;
    } cases[] = {
        {u"dbo.\"Order Details\""_s, u"n1"_s, u"P.Forms(\"dbo.\"\"Order Details\"\"\").Components(\"n1\").Missing"_s},
        {u"frmQ"_s, u"say \"hi\""_s, u"P.Forms(\"frmQ\").Components(\"say \"\"hi\"\"\").Missing"_s},
        {u"\""_s, u"a\"\"b"_s, u"P.Forms(\"\"\"\").Components(\"a\"\"\"\"b\").Missing"_s},
    };
    QJsonArray items;
    for (const auto& c : cases) items.append(item(c.object, {{u"components"_s, QJsonArray{item(c.component)}}}));
    // One file holds the objects of all cases; the returned one is not used, as the loop looks
    // each up by name.
    objectOf(items, cases[0].object);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site.toStdString());
        log->Clear();
        auto forms = project->GetCollections()->Item(com::Variant(u"Forms"_s));
        enumerate(forms->GetObjects()->Item(com::Variant(c.object)).get());
        ASSERT_EQ(log->Count(), 1) << descriptions().join(u"\n"_s).toStdString();
        QStringList fields;
        log->Item(com::Variant(0))->Problem()->GetParameters(fields);
        EXPECT_EQ(fields.value(1), c.site);
    }
}

TEST_F(ScannerTest, AnObjectPropertyThatLeadsBackFailsTheScanAtDepthFifteen)
{
    // Each class's Child gives back the component itself.
    definition(u"TestObject"_s, u"Child"_s)->putReadScript(u"Set Child = TestObject"_s);
    // With both classes leading back to themselves, the walk finds another child at each level
    // whichever of the two it meets. The depth limit is what ends it.
    definition(u"TestComponent"_s, u"Child"_s)->putReadScript(u"Set Child = TestComponent"_s);
    auto object = objectOf({item(u"frmA"_s)}, u"frmA"_s);
    fx::clearCalls(fixturePath);
    // Calls prepare and search directly, since the scan is expected to throw and the checks below
    // look at the run it leaves behind.
    prepare(kxlib::kxOperationEnumerate, QString());
    try {
        search(object.get());
        // Reached if the search returns normally, which would otherwise let the test pass without
        // the error it is about.
        ADD_FAILURE() << "the scan ended without an error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), zkhandler::ErrorNumber(-32751)) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(u"Depth"_s)) << e.description().toStdString();
    }
    // The object went back to idle and was disposed; no cache is taken for
    // a complete scan.
    const QStringList members = calls();
    // Fatal, because the next checks take the last two calls by position.
    ASSERT_GE(members.size(), 2);
    EXPECT_EQ(members.mid(members.size() - 2), QStringList({u"SetMode"_s, u"Dispose"_s}));
    // The calls end with SetMode and Dispose, in that order; the argument of that SetMode is the
    // last tab field and must be 0. The list of members and the trace have the same length, so one
    // index serves both.
    EXPECT_TRUE(fx::calls(fixturePath).at(members.size() - 2).endsWith(u"\t0"_s));
    EXPECT_FALSE(object->Cache().IsCached);
    // Values were met before the depth was reached, yet none of them may appear as a hit of the
    // failed scan.
    EXPECT_EQ(run->references->Count(), 0);
}

TEST_F(ScannerTest, AnObjectThatCannotBeClassifiedIsAProblemAndRecordsNothing)
{
    // With its class gone from the interface, the driver's object matches no definition.
    kxtestInterface->Classes().as<kxlib::_ClassesCollection>()->Remove(com::Variant(u"TestObject"_s));
    auto object = objectOf({item(u"frmA"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"x"_s}}}})},
                           u"frmA"_s);
    // Does not go through enumerate, because the counts are needed here. The lambda runs prepare
    // before search and lets the result be const.
    const Counts counts = [&] {
        prepare(kxlib::kxOperationEnumerate, QString());
        return search(object.get());
    }();
    EXPECT_EQ(problems(), QStringList({u"prbClassifyComponent"_s}));
    EXPECT_TRUE(descriptions().value(0).contains(u"P.Forms"_s)) << descriptions().value(0).toStdString();
    EXPECT_TRUE(object->Cache().Bytes.empty());
    EXPECT_TRUE(object->Cache().HasScanningError);
    // Since Counts starts at -1, a 0 shows that the search reported its count even though it
    // recorded nothing.
    EXPECT_EQ(counts.properties, 0);
}

TEST_F(ScannerTest, ASelfScanningObjectIsScannedInItsHostThroughTheBuffer)
{
    const QJsonObject values{{u"StringValue"_s, u"same"_s}, {u"IntegerValue"_s, 300}, {u"DoubleValue"_s, 2.5}};
    // Two objects with the same values, of which one scans itself: what the two ways of scanning
    // return can then be compared entry by entry.
    auto local = objectOf({item(u"frmA"_s, {{u"values"_s, values}}),
                           item(u"frmB"_s, {{u"values"_s, values}, {u"selfScanning"_s, true}})},
                          u"frmA"_s);
    auto self = project->GetCollections()->Item(com::Variant(u"Forms"_s))->GetObjects()->Item(com::Variant(u"frmB"_s));
    ASSERT_TRUE(self->IsSelfScanning());
    // The scan inside the host reads the saved definitions.
    kxtestInterface->Save();
    QStringList inHost = enumerate(self.get());
    EXPECT_TRUE(problems().isEmpty()) << descriptions().join(u"\n"_s).toStdString();
    QStringList here = enumerate(local.get());
    // Two scans that both found nothing would be equal too, so an empty list has to fail first.
    ASSERT_FALSE(here.isEmpty());
    // The object's name is part of each site, so it is exchanged before the lists are compared.
    here.replaceInStrings(u"frmA"_s, u"frmB"_s);
    EXPECT_EQ(inHost, here);
    EXPECT_TRUE(self->Cache().IsCached);
    // The names differ between the caches but are kept as strings, so the bytes are expected to be
    // identical.
    EXPECT_EQ(self->Cache().Bytes, local->Cache().Bytes);
}

// A Script Control that records what the scanner loads and runs.
struct _RecordingControl : com::IDispatch {
    KXLIB_DECLARE_IID("{4F1D6A20-93B7-4C55-8E2A-7C0B5D3E9F14}")
    virtual void putLanguage(const QString& value) = 0;
    virtual QString Language() = 0;
    virtual void Reset() = 0;
    virtual void AddCode(const QString& code) = 0;
    virtual com::Variant Run(const QString& name, const com::Variant& arguments) = 0;
};

// Shared by the factory and the controls it makes, so the record outlives the control that the
// scan creates and drops.
struct ControlLog {
    QStringList steps;
    int created = 0;
};

// Stands in for the real control through late binding: the table maps names to the methods, and
// the methods write down their call instead of running a script.
class RecordingControl : public com::DispatchObject<RecordingControl, _RecordingControl> {
public:
    static const com::InterfaceDescription& dispatchTable()
    {
        // Setting and getting Language share dispatch id 1, as Automation expects of one property.
        // The table is built at the first call and then reused.
        static const auto table = com::InterfaceTable<_RecordingControl>(u"_RecordingControl"_s)
                                      .propput(u"Language"_s, 1, &_RecordingControl::putLanguage)
                                      .propget(u"Language"_s, 1, &_RecordingControl::Language)
                                      .method(u"Reset"_s, 2, &_RecordingControl::Reset)
                                      .method(u"AddCode"_s, 3, &_RecordingControl::AddCode, {"Code"})
                                      .method(u"Run"_s, 4, &_RecordingControl::Run, {"Name", "Arguments"});
        return table;
    }
    // Filled in by the factory right after the object is made; the methods use it without a check.
    std::shared_ptr<ControlLog> log;
    void putLanguage(const QString& value) override { log->steps << u"Language="_s + value; }
    QString Language() override { return u"VBScript"_s; }
    void Reset() override { log->steps << u"Reset"_s; }
    void AddCode(const QString& code) override { log->steps << code; }
    com::Variant Run(const QString& name, const com::Variant& arguments) override
    {
        const com::Variant& args = arguments.deref();
        QString step = u"Run "_s + name;
        // Element 0 is the component and element 1 the index, which is empty when the script takes
        // none. An indexed read is recorded as "Run IndexedText [3] object 1", a plain one ends
        // after "object".
        if (args.isArray()) {
            const auto array = args.arrayVal();
            step += u" ["_s + QString::number(array->count()) + u"]"_s;
            step += array->element(0).deref().vt() == com::VT_DISPATCH ? u" object"_s : u" ?"_s;
            const com::Variant& index = array->element(1).deref();
            if (!index.isEmpty()) step += u" "_s + com::vb::CStr(index);
        }
        log->steps << step;
        // The answers come from here, not from the script texts: a name that ends in Count gets 2,
        // which makes the scanner read two elements, and other names get the text "v".
        return name.endsWith(u"Count"_s) ? com::Variant(2) : com::Variant(u"v"_s);
    }
};

TEST_F(ScannerTest, ScriptsAreRunInTheirFramesInOneControlPerScan)
{
    // Looks up the identifier behind the name, under which the recording factory is then
    // registered in place of the usual class.
    com::CLSID clsid;
    ASSERT_EQ(com::CLSIDFromProgID(u"MSScriptControl.ScriptControl"_s, &clsid), com::S_OK);
    auto control = std::make_shared<ControlLog>();
    auto factory = com::make<com::ClassFactory>([control] {
        // Counted in the factory, so a second control would show even if it recorded the same
        // steps.
        ++control->created;
        auto made = com::make<RecordingControl>();
        made->log = control;
        return com::ComPtr<com::IUnknown>(com::ComPtr<_RecordingControl>(made));
    });
    // The cookie is needed to revoke the registration. REGCLS_MULTIPLEUSE lets one registration
    // serve repeated requests, so a count of 1 is the scanner's doing and not a limit of the
    // factory.
    uint32_t cookie = 0;
    ASSERT_EQ(com::CoRegisterClassObject(clsid, static_cast<com::IClassFactory*>(factory.get()),
                                         com::CLSCTX_INPROC_SERVER, com::REGCLS_MULTIPLEUSE, &cookie),
              com::S_OK);
    definition(u"TestObject"_s, u"StringValue"_s)->putReadScript(u"StringValue = TestObject.StringValue"_s);
    auto indexed = definition(u"TestObject"_s, u"IndexedText"_s);
    indexed->putCountScript(u"IndexedTextCount = 2"_s);
    indexed->putReadScript(u"IndexedText = \"e\""_s);
    // The object has no IndexedText of its own in the fixture; the elements come from the scripts.
    auto object = objectOf({item(u"frmA"_s)}, u"frmA"_s);
    enumerate(object.get());
    // Done right after the scan, so that later tests in the process get the usual control again.
    com::CoRevokeClassObject(cookie);

    EXPECT_EQ(control->created, 1);
    // One control serves the scan: the language is set once, but Reset and AddCode come before
    // each Run, also when the second element uses the same script. The Index line appears in the
    // frame of the array's read script and not in that of its count script.
    EXPECT_EQ(control->steps,
              QStringList({u"Language=VBScript"_s, u"Reset"_s,
                           u"Function StringValue(p())\r\nSet TestObject=p(0)\r\nStringValue = TestObject.StringValue\r\n"
                           u"End Function"_s,
                           u"Run StringValue [3] object"_s, u"Reset"_s,
                           u"Function IndexedTextCount(p())\r\nSet TestObject=p(0)\r\nIndexedTextCount = 2\r\n"
                           u"End Function"_s,
                           u"Run IndexedTextCount [3] object"_s, u"Reset"_s,
                           u"Function IndexedText(p())\r\nSet TestObject=p(0)\r\nIndex=p(1)\r\nIndexedText = \"e\"\r\n"
                           u"End Function"_s,
                           u"Run IndexedText [3] object 0"_s, u"Reset"_s,
                           u"Function IndexedText(p())\r\nSet TestObject=p(0)\r\nIndex=p(1)\r\nIndexedText = \"e\"\r\n"
                           u"End Function"_s,
                           u"Run IndexedText [3] object 1"_s}));
}

TEST_F(ScannerTest, ScanWritesTheBufferAndTearsItsObjectDown)
{
    auto object = objectOf({item(u"frmA"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"inside"_s}}}})},
                           u"frmA"_s);
    // This is the driver's object behind the library's one, passed to the scanner directly so that
    // the scan starts without the library's Object taking part.
    auto inner = object->InnerObject();
    ASSERT_TRUE(inner);
    kxtestInterface->Save();
    // The name is the sole link between the two sides: the buffer is created under it first, and
    // Scan gets it as its last argument to find the buffer.
    const QString name = u"ScanTest-buffer"_s;
    auto buffer = com::make<zkcom::ScanBuffer>();
    buffer->Initialize(name, 65536);
    // Created by its registered name and called by late binding, so the test relies on the class
    // being registered and on the order of Scan's arguments.
    auto scanner = com::createObject(u"kxlib.Scanner"_s);
    com::call(scanner.get(), u"Scan"_s, u"P"_s, u"Forms"_s, u"frmA"_s, true,
              com::Variant(com::ComPtr<com::IDispatch>(inner.as<com::IDispatch>())), name);
    inner->Dispose();
    kxlib::ObjectCache read;
    // Loads the cache from the buffer alone, so what is checked below has made the whole way
    // through the written form.
    read.LoadScanBuffer(buffer.get(), int64_t(buffer->regionSize()));
    EXPECT_FALSE(read.HasScanningError);
    // Fatal, because the string at index 3 is read next.
    ASSERT_GE(read.StringIDs.size(), 4u);
    EXPECT_EQ(read.StringAt(3), u"frmA"_s);
    bool found = false;
    // Searches all strings, as the test makes no promise about where the value of StringValue is
    // stored.
    for (size_t i = 0; i < read.StringIDs.size(); ++i) found = found || read.StringAt(i) == u"inside"_s;
    EXPECT_TRUE(found);
    // A buffer that does not exist: the scan fails.
    EXPECT_THROW(com::call(scanner.get(), u"Scan"_s, u"P"_s, u"Forms"_s, u"frmA"_s, true,
                           com::Variant(com::ComPtr<com::IDispatch>(object->InnerObject().as<com::IDispatch>())),
                           u""_s),
                 com::Error);
}

}  // namespace
