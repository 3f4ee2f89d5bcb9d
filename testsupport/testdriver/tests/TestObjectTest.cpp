// The searchable objects of the test driver, late-bound through their
// default interface as the library's scanner and writer reach them: typed
// values, nested components, injected property failures, the write-back of
// changes at Dispose in one canonical form, and self-scanning.

#include "TestDriverSession.h"

#include <com/DispatchObject.h>
#include <com/VbErrors.h>
#include <registry/Registry.h>

#include <QFile>
#include <QJsonDocument>

#include <functional>

using namespace Qt::StringLiterals;
using namespace kxtestdrv::fixture;

namespace kxtestdrv::testing {
namespace {

using TestObjectTest = DriverSession;

// Gives an empty array both for an empty file and for one that cannot be opened. Two failed reads
// therefore compare as equal, so a comparison tells something only when one side is known to have
// content.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Asks the object for its default interface, so that the tests read and write by property name at
// run time and not through IObject's compiled methods. The lifecycle calls, such as SetMode and
// Dispose, stay on the IObject pointer.
com::ComPtr<com::IDispatch> dispatchOf(const com::ComPtr<kxdrv::IObject>& o)
{
    return o.as<com::IDispatch>();
}

// One value for each typed property, all different from what an object without values gives, so
// that a read which misses the fixture shows up. 200 is past a signed byte and 40000 past a 16-bit
// Integer; 1.5 and 2.25 are exact in binary, so they can be compared with ==. VariantValue names
// its type, since a plain JSON number could not tell Currency from Double.
QJsonObject typedValues()
{
    return {{u"BooleanValue"_s, true},
            {u"ByteValue"_s, 200},
            {u"IntegerValue"_s, -5},
            {u"LongValue"_s, 40000},
            {u"SingleValue"_s, 1.5},
            {u"DoubleValue"_s, 2.25},
            {u"DateValue"_s, 36526.5},
            {u"StringValue"_s, u"h\u00E9llo"_s},
            {u"EnumValue"_s, 2},
            {u"VariantValue"_s, QJsonObject{{u"type"_s, u"Currency"_s}, {u"value"_s, 12.5}}}};
}

TEST_F(TestObjectTest, PropertiesReadWithTheirAutomationTypes)
{
    // frmB has no values at all and so supplies the expected defaults; frmA has the full set.
    start({{u"collections"_s, QJsonArray{collection(u"Forms"_s, {object(u"frmA"_s, typedValues()), object(u"frmB"_s)})}}});
    const auto a = dispatchOf(openObject(u"Forms"_s, u"frmA"_s));
    const auto b = dispatchOf(openObject(u"Forms"_s, u"frmB"_s));
    struct Case {
        const char16_t* property;
        com::Variant value;    // from the fixture
        com::Variant absent;   // without one
    };
    // Currency is counted in ten-thousandths, so 12.5 in the fixture is expected as 125000.
    // Without a value VariantValue is Empty, while the other typed properties give the zero, false
    // or empty string of their type. Name has no such default: it comes from the object itself, so
    // both columns hold a real name.
    const Case cases[] = {
        {u"BooleanValue", com::Variant(true), com::Variant(false)},
        {u"ByteValue", com::Variant(static_cast<unsigned char>(200)), com::Variant(static_cast<unsigned char>(0))},
        {u"IntegerValue", com::Variant::i2(-5), com::Variant::i2(0)},
        {u"LongValue", com::Variant::i4(40000), com::Variant::i4(0)},
        {u"SingleValue", com::Variant(1.5f), com::Variant(0.0f)},
        {u"DoubleValue", com::Variant(2.25), com::Variant(0.0)},
        {u"DateValue", com::Variant::date(36526.5), com::Variant::date(0)},
        {u"StringValue", com::Variant(u"h\u00E9llo"_s), com::Variant(QString())},
        {u"EnumValue", com::Variant::i4(2), com::Variant::i4(0)},
        {u"VariantValue", com::Variant::currency(125000), com::Variant()},
        {u"Name", com::Variant(u"frmA"_s), com::Variant(u"frmB"_s)},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.property);
        SCOPED_TRACE(name.toStdString());
        // The second read serves only the failure message; the streamed part runs only when the
        // comparison fails.
        EXPECT_EQ(com::getProperty(a.get(), name), c.value) << com::getProperty(a.get(), name).debugString().toStdString();
        EXPECT_EQ(com::getProperty(b.get(), name), c.absent);
    }
}

TEST_F(TestObjectTest, VariantValueTakesEveryKindOfValue)
{
    struct Case {
        QJsonObject json;
        com::Variant value;
    };
    // Null and Empty carry no value and must stay distinct. 255 is the largest Byte, 256 the first
    // number that needs an Integer, and -70000 lies outside the 16-bit range and needs a Long.
    const Case cases[] = {
        {{{u"type"_s, u"Null"_s}}, com::Variant::null()},
        {{{u"type"_s, u"Empty"_s}}, com::Variant()},
        {{{u"type"_s, u"Boolean"_s}, {u"value"_s, false}}, com::Variant(false)},
        {{{u"type"_s, u"Byte"_s}, {u"value"_s, 255}}, com::Variant(static_cast<unsigned char>(255))},
        {{{u"type"_s, u"Integer"_s}, {u"value"_s, 256}}, com::Variant::i2(256)},
        {{{u"type"_s, u"Long"_s}, {u"value"_s, -70000}}, com::Variant::i4(-70000)},
        {{{u"type"_s, u"Single"_s}, {u"value"_s, 0.25}}, com::Variant(0.25f)},
        {{{u"type"_s, u"Date"_s}, {u"value"_s, 1.0}}, com::Variant::date(1.0)},
        {{{u"type"_s, u"String"_s}, {u"value"_s, u"x"_s}}, com::Variant(u"x"_s)},
    };
    // One object for each case, named by its index: cases[0] becomes o0 and cases[8] becomes o8.
    // The loop after the load finds them again by the same names, so the two loops must number
    // alike.
    QJsonArray objects;
    for (size_t i = 0; i < std::size(cases); ++i)
        objects.append(object(u"o%1"_s.arg(i), {{u"VariantValue"_s, cases[i].json}}));
    start({{u"collections"_s, QJsonArray{collection(u"Forms"_s, objects)}}});
    const auto forms = project()->GetCollection(u"Forms"_s);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto o = dispatchOf(forms->GetObject(u"o%1"_s.arg(i)));
        EXPECT_EQ(com::getProperty(o.get(), u"VariantValue"_s), cases[i].value);
    }
    // A value the fixture cannot hold is refused, not lost at the write-back.
    const auto o = dispatchOf(forms->GetObject(u"o0"_s));
    // An object reference has no JSON form. The write must fail with VB error 13, type mismatch.
    EXPECT_EQ(errorOf([&] { com::putProperty(o.get(), u"VariantValue"_s, com::Variant(o.get())); }),
              com::vbErrorHResult(13));
    // o0 was loaded as Null from the first case, so still reading Null shows that the refused
    // write left the old value in place.
    EXPECT_EQ(com::getProperty(o.get(), u"VariantValue"_s), com::Variant::null());
    // A type the fixture cannot name fails the load.
    start({{u"collections"_s,
            QJsonArray{collection(u"Forms"_s, {object(u"x"_s, {{u"VariantValue"_s, QJsonObject{{u"type"_s, u"Decimal"_s}}}})})}}});
    // The error is expected from project(), not from start(): writing such a fixture works,
    // opening it does not.
    EXPECT_EQ(errorOf([&] { project(); }), com::vbErrorHResult(5));
}

TEST_F(TestObjectTest, NestedComponentsArraysAndCollections)
{
    QJsonObject frmA = object(u"frmA"_s);
    frmA.insert(u"readOnlyText"_s, u"fixed"_s);
    frmA.insert(u"indexedText"_s, QJsonArray{u"zero"_s, u"one"_s});
    // The child is reached through its parent's property, not by name, so it gets an empty name.
    frmA.insert(u"child"_s, object(QString(), {{u"LongValue"_s, 7}}));
    frmA.insert(u"parts"_s, QJsonArray{object(u"p0"_s), object(u"p1"_s, {{u"StringValue"_s, u"second"_s}})});
    frmA.insert(u"components"_s, QJsonArray{object(u"txtA"_s), object(u"txtB"_s, {{u"ByteValue"_s, 9}})});
    start({{u"collections"_s, QJsonArray{collection(u"Forms"_s, {frmA, object(u"frmB"_s)})}}});
    const auto a = dispatchOf(openObject(u"Forms"_s, u"frmA"_s));

    EXPECT_EQ(com::getProperty(a.get(), u"ReadOnlyText"_s), com::Variant(u"fixed"_s));
    EXPECT_EQ(com::getProperty(a.get(), u"IndexedTextCount"_s), com::Variant::i4(2));
    EXPECT_EQ(com::getProperty(a.get(), u"IndexedText"_s, com::Variant::i2(1)), com::Variant(u"one"_s));
    // Indexes count from 0, so with two entries 1 reads "one" and 2 is the first index past the
    // end. It gives VB error 9, subscript out of range.
    EXPECT_EQ(errorOf([&] { com::getProperty(a.get(), u"IndexedText"_s, com::Variant::i2(2)); }),
              com::vbErrorHResult(9));
    // Only the refusal is pinned here, not which error it gives.
    EXPECT_NE(errorOf([&] { com::putProperty(a.get(), u"ReadOnlyText"_s, u"x"_s); }), com::S_OK);

    const com::Variant child = com::getProperty(a.get(), u"Child"_s);
    // Stops the test here if no object came back, since the next line calls through the pointer.
    ASSERT_TRUE(child.isObject());
    EXPECT_EQ(com::getProperty(child.dispatchVal(), u"LongValue"_s), com::Variant::i4(7));
    const com::Variant noChild = com::getProperty(dispatchOf(openObject(u"Forms"_s, u"frmB"_s)).get(), u"Child"_s);
    // A missing child is still a Variant of object type, but with a null pointer, as VB's Nothing
    // is. It is neither Empty nor an error.
    EXPECT_TRUE(noChild.isObject() && noChild.dispatchVal() == nullptr);

    const com::Variant parts = com::getProperty(a.get(), u"Parts"_s);
    ASSERT_TRUE(parts.isArray());
    ASSERT_EQ(parts.arrayVal()->count(), 2u);
    EXPECT_EQ(parts.arrayVal()->lbound(), 0);
    // With a lower bound of 0, element 1 is the second part, p1.
    EXPECT_EQ(com::getProperty(parts.arrayVal()->element(1).dispatchVal(), u"StringValue"_s), com::Variant(u"second"_s));

    const com::Variant components = com::getProperty(a.get(), u"Components"_s);
    // A bare pointer into the Variant above, which holds the reference; components must outlive
    // each use of list.
    com::IDispatch* list = components.dispatchVal();
    EXPECT_EQ(com::getProperty(list, u"Count"_s), com::Variant::i4(2));
    EXPECT_EQ(com::getProperty(com::getProperty(list, u"Item"_s, 0).dispatchVal(), u"Name"_s), com::Variant(u"txtA"_s));
    // Goes through the default member, as list("TXTB") would in VB, and finds txtB: lookup by name
    // ignores case.
    EXPECT_EQ(com::getProperty(com::getProperty(list, com::DISPID_VALUE, u"TXTB"_s).dispatchVal(), u"ByteValue"_s),
              com::Variant(static_cast<unsigned char>(9)));
    // The position just past the end, a negative position and an unknown name all fail with the
    // same error 9.
    for (const com::Variant& bad : {com::Variant::i4(2), com::Variant::i4(-1), com::Variant(u"txtZ"_s)})
        EXPECT_EQ(errorOf([&] { com::getProperty(list, u"Item"_s, bad); }), com::vbErrorHResult(9));
}

TEST_F(TestObjectTest, PropertyFailuresAndTrace)
{
    // The object and property fields narrow a failure to the calls that match them. This one
    // strikes reads of LongValue on frmA and leaves frmB's LongValue and frmA's DoubleValue alone.
    QJsonObject onLong = failure(u"PropertyGet"_s, 424, u"Object required."_s);
    onLong.insert(u"object"_s, u"frmA"_s);
    onLong.insert(u"property"_s, u"LongValue"_s);
    // Has no object or property field, so a put on either object would match. The last argument
    // limits it to one strike: the first put below fails with 70 and the second goes through.
    QJsonObject onPut = failure(u"PropertyPut"_s, 70, u"Permission denied."_s, 1);
    start({{u"failures"_s, QJsonArray{onLong, onPut}},
           {u"collections"_s, QJsonArray{collection(u"Forms"_s, {object(u"frmA"_s), object(u"frmB"_s)})}}});
    const auto a = dispatchOf(openObject(u"Forms"_s, u"frmA"_s));
    const auto b = dispatchOf(openObject(u"Forms"_s, u"frmB"_s));
    // Drops the calls made while opening the project and the two objects, so that the list at the
    // end holds property calls only.
    fixture::clearCalls(path);
    // Caught by hand because errorOf gives only the number, and the description must arrive
    // unchanged too.
    try {
        com::getProperty(a.get(), u"LongValue"_s);
        ADD_FAILURE() << "the read did not fail";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), 424);
        EXPECT_EQ(e.description(), u"Object required."_s);
    }
    EXPECT_EQ(com::getProperty(b.get(), u"LongValue"_s), com::Variant::i4(0));
    EXPECT_EQ(com::getProperty(a.get(), u"DoubleValue"_s), com::Variant(0.0));
    EXPECT_EQ(errorOf([&] { com::putProperty(b.get(), u"StringValue"_s, u"x"_s); }), 70);
    com::putProperty(b.get(), u"StringValue"_s, u"y"_s);
    com::getProperty(a.get(), u"IndexedTextCount"_s);
    // Fields are separated by tabs: the call, the collection, the object, the property. A call
    // struck by an injected failure is recorded as well, with ! and the error number at its end. A
    // put does not record its value.
    EXPECT_EQ(calls(), (QStringList{u"PropertyGet\tForms\tfrmA\tLongValue\t!424"_s,
                                    u"PropertyGet\tForms\tfrmB\tLongValue"_s, u"PropertyGet\tForms\tfrmA\tDoubleValue"_s,
                                    u"PropertyPut\tForms\tfrmB\tStringValue\t!70"_s,
                                    u"PropertyPut\tForms\tfrmB\tStringValue"_s,
                                    u"PropertyGet\tForms\tfrmA\tIndexedTextCount"_s}));
}

// Without tracing a call records nothing, and a failure still strikes:
// the fields of a call are skipped only when neither can use them.
TEST_F(TestObjectTest, WithoutTracingFailuresStillStrikeAndNothingIsRecorded)
{
    QJsonObject onLong = failure(u"PropertyGet"_s, 424, u"Object required."_s);
    // Without an object field this matches LongValue on either form.
    onLong.insert(u"property"_s, u"LongValue"_s);
    QJsonObject onGet = failure(u"GetObject"_s, 53, u"File not found."_s, 1);
    onGet.insert(u"object"_s, u"frmB"_s);
    const QJsonObject onMode = failure(u"SetMode"_s, 75, u"Path/File access error."_s, 1);
    // The round without failures shows that the same calls succeed on their own, so the errors in
    // the second round come from the injected failures.
    for (const bool withFailures : {false, true}) {
        SCOPED_TRACE(withFailures);
        QJsonObject json{{u"traceCalls"_s, false},
                         {u"collections"_s, QJsonArray{collection(u"Forms"_s, {object(u"frmA"_s), object(u"frmB"_s)})}}};
        if (withFailures) json.insert(u"failures"_s, QJsonArray{onLong, onGet, onMode});
        start(json);
        fixture::clearCalls(path);
        const auto a = dispatchOf(openObject(u"Forms"_s, u"frmA"_s));
        // errorOf gives 0 when nothing was thrown.
        EXPECT_EQ(errorOf([&] { com::getProperty(a.get(), u"LongValue"_s); }), withFailures ? 424 : 0);
        EXPECT_EQ(com::getProperty(a.get(), u"DoubleValue"_s), com::Variant(0.0));
        EXPECT_EQ(errorOf([&] { openObject(u"Forms"_s, u"frmB"_s); }), withFailures ? 53 : 0);
        // The failure on GetObject was good for one strike, which the line before used up, so the
        // same call now succeeds. SetMode is tested in the same pair of calls below.
        EXPECT_EQ(errorOf([&] { openObject(u"Forms"_s, u"frmB"_s); }), 0);
        // From here to the end of the loop body this name hides the object() helper that builds
        // fixtures.
        const auto object = openObject(u"Forms"_s, u"frmA"_s);
        EXPECT_EQ(errorOf([&] { object->SetMode(kxdrv::kxModeRead); }), withFailures ? 75 : 0);
        EXPECT_EQ(errorOf([&] { object->SetMode(kxdrv::kxModeRead); }), 0);
        EXPECT_TRUE(calls().isEmpty());
    }
}

TEST_F(TestObjectTest, WritesReachTheFixtureAtDisposeInCanonicalForm)
{
    // A fixture as a person writes it: compact, a Boolean as a number.
    QFile file(path);
    // Written by hand, not through start(), because the exact bytes matter. Both objects hold the
    // same content; only their names and the order of their keys differ.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"collections":[{"objects":[{"values":{"BooleanValue":1,"LongValue":5},"name":"frmA",)"
               R"("indexedText":["a","b"]},{"name":"frmB","values":{"BooleanValue":1,"LongValue":5},)"
               R"("indexedText":["a","b"]}],"name":"Forms"}]})");
    file.close();
    // Kept to show later that the file stays as it was until Dispose, and that Dispose then
    // rewrites it.
    const QByteArray original = fileBytes(path);
    driver = createDriver();
    const auto forms = project()->GetCollection(u"Forms"_s);
    // EnumObjects gives one row for each object, ended by CR LF, with tabs between the fields; the
    // third field is the stamp. Every call enumerates anew, so it sees the state at that moment.
    // Row 0 is frmA, row 1 frmB.
    const auto stampOf = [&](int line) { return forms->EnumObjects().split(u"\r\n"_s)[line].split(u'\t')[2]; };
    // Equal content gives equal stamps; neither the name nor the order of keys counts.
    EXPECT_EQ(stampOf(0), stampOf(1));

    auto o = forms->GetObject(u"frmA"_s);
    o->SetMode(kxdrv::kxModeUpdate);
    const auto a = dispatchOf(o);
    // The Currency value is again in ten-thousandths: 15000 is 1.5, which is how it must appear in
    // the file below.
    for (const auto& [property, value] :
         std::initializer_list<std::pair<QString, com::Variant>>{{u"LongValue"_s, com::Variant::i4(6)},
                                                                 {u"StringValue"_s, com::Variant(u"new"_s)},
                                                                 {u"DateValue"_s, com::Variant::date(2.5)},
                                                                 {u"VariantValue"_s, com::Variant::currency(15000)},
                                                                 {u"EnumValue"_s, com::Variant::i4(1)}})
        com::putProperty(a.get(), property, value);
    // For an indexed property the index comes before the new value; this replaces "b" and leaves
    // "a".
    com::putProperty(a.get(), u"IndexedText"_s, com::Variant::i2(1), u"B"_s);
    // The model changed at once; the file waits for Dispose.
    EXPECT_NE(stampOf(0), stampOf(1));
    EXPECT_EQ(fileBytes(path), original);
    o->SetMode(kxdrv::kxModeIdle);
    o->Dispose();

    const QByteArray canonical = fileBytes(path);
    EXPECT_NE(canonical, original);
    // Parsing the file and writing it out again indented gives the same bytes, so nothing of the
    // compact, hand-ordered layout is left.
    EXPECT_EQ(canonical, QJsonDocument::fromJson(canonical).toJson(QJsonDocument::Indented));
    const QJsonObject values = fixture::read(path)["collections"][0]["objects"][0]["values"].toObject();
    // The test never wrote this property. The 1 in the file became true because the write-back
    // also puts untouched values into their proper type.
    EXPECT_EQ(values.value(u"BooleanValue"_s), QJsonValue(true));
    EXPECT_EQ(values.value(u"LongValue"_s), QJsonValue(6));
    EXPECT_EQ(values.value(u"VariantValue"_s).toObject(),
              (QJsonObject{{u"type"_s, u"Currency"_s}, {u"value"_s, 1.5}}));
    // The write must leave no helper file behind: next to the project there is only its call
    // record.
    EXPECT_EQ(QDir(platform.root()).entryList({u"project.json*"_s}, QDir::Files),
              (QStringList{u"project.json"_s, u"project.json.calls"_s}));

    // A new driver reads back what was written; writing the same value again
    // gives the same bytes.
    driver = createDriver();
    // Opened through the driver created just above, so the values come from the file and not from
    // the first driver's memory.
    auto again = openObject(u"Forms"_s, u"frmA"_s);
    const auto b = dispatchOf(again);
    EXPECT_EQ(com::getProperty(b.get(), u"StringValue"_s), com::Variant(u"new"_s));
    EXPECT_EQ(com::getProperty(b.get(), u"DateValue"_s), com::Variant::date(2.5));
    EXPECT_EQ(com::getProperty(b.get(), u"IndexedText"_s, com::Variant::i2(1)), com::Variant(u"B"_s));
    // LongValue is already 6, so this is a write without a change; the following Dispose must
    // leave the file identical byte for byte.
    com::putProperty(b.get(), u"LongValue"_s, com::Variant::i4(6));
    again->Dispose();
    EXPECT_EQ(fileBytes(path), canonical);
}

TEST_F(TestObjectTest, TraceFollowsTheCallsOfWritingAndReconstituting)
{
    QJsonObject tblA = object(u"tblA"_s, {{u"StringValue"_s, u"old"_s}});
    tblA.insert(u"reconstitutable"_s, true);
    start({{u"collections"_s, QJsonArray{collection(u"Tables"_s, {tblA})}}});
    const auto p = project();
    const auto tables = p->GetCollection(u"Tables"_s);
    // The project and the collection are fetched before this point, so their calls stay out of the
    // expected list.
    fixture::clearCalls(path);
    p->ResetActivationFlags();
    auto o = tables->GetObject(u"tblA"_s);
    o->SetMode(kxdrv::kxModeUpdate);
    com::putProperty(dispatchOf(o).get(), u"StringValue"_s, u"new"_s);
    EXPECT_EQ(o->Name(), u"tblA"_s);
    o->SetMode(kxdrv::kxModeIdle);
    o->Dispose();
    // Disposing ended the use of the first object; Reconstitute is called on one fetched anew,
    // which is why GetObject appears twice in the trace.
    auto again = tables->GetObject(u"tblA"_s);
    again->Reconstitute();
    again->Dispose();
    p->Deactivate();
    // The whole list is compared in order, so an additional, missing or swapped call fails the
    // test. Modes appear as numbers: 2 for kxModeUpdate, 0 for kxModeIdle.
    EXPECT_EQ(calls(), (QStringList{u"ResetActivationFlags"_s, u"GetObject\tTables\ttblA"_s,
                                    u"SetMode\tTables\ttblA\t2"_s, u"PropertyPut\tTables\ttblA\tStringValue"_s,
                                    u"Name\tTables\ttblA"_s, u"SetMode\tTables\ttblA\t0"_s,
                                    u"Dispose\tTables\ttblA"_s, u"GetObject\tTables\ttblA"_s,
                                    u"Reconstitute\tTables\ttblA"_s, u"Dispose\tTables\ttblA"_s, u"Deactivate"_s}));
}

TEST_F(TestObjectTest, RenameThroughNameChangesTheObjectList)
{
    start({{u"collections"_s, QJsonArray{collection(u"Forms"_s, {object(u"frmA"_s)})}}});
    const auto forms = project()->GetCollection(u"Forms"_s);
    auto o = forms->GetObject(u"frmA"_s);
    // Sets the name late-bound, while the next line reads it through IObject: both interfaces must
    // show the same state, and at once.
    com::putProperty(dispatchOf(o).get(), u"Name"_s, u"frmRenamed"_s);
    EXPECT_EQ(o->Name(), u"frmRenamed"_s);
    o->Dispose();
    EXPECT_TRUE(forms->EnumObjects().startsWith(u"frmRenamed\t"_s));
    // The renamed object keeps its place in the collection, so it is still the first entry in the
    // file.
    EXPECT_EQ(fixture::read(path)["collections"][0]["objects"][0]["name"].toString(), u"frmRenamed"_s);
}

TEST_F(TestObjectTest, ObjectImplementsBothItsClassAndIObject)
{
    start({{u"collections"_s, QJsonArray{collection(u"Forms"_s, {object(u"frmA"_s)})}}});
    const auto o = openObject(u"Forms"_s, u"frmA"_s);
    const auto disp = dispatchOf(o);
    ASSERT_TRUE(disp);
    // Going from IObject to IDispatch and back must end at the same pointer.
    EXPECT_EQ(disp.as<kxdrv::IObject>().get(), o.get());
    const auto info = com::typeInfoOf(disp.get());
    ASSERT_TRUE(info);
    QString name;
    // Member id -1 asks for the documentation of the type itself and not of one of its members.
    info->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(name, u"_TestObject"_s);
    // The cast forces in a mode number that the object must refuse with VB error 5, invalid
    // procedure call.
    EXPECT_EQ(errorOf([&] { o->SetMode(static_cast<kxdrv::ModeConstants>(3)); }), com::vbErrorHResult(5));
}

// ---- self-scanning --------------------------------------------------------------

// A stand-in for the library's public Scanner, offered to the process under
// the ProgID kxlib.Scanner.
struct IFakeScanner : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(u"{3C0C8E2E-3B0E-4C55-9E55-6A4A8E0F7D11}"_s);
        return id;
    }
    // The caller of IObject::Scan passes the project, object name, updatable flag and buffer; the
    // scanned object adds its collection's name and itself as InnerObject.
    virtual void Scan(const QString& ProjectName, const QString& CollectionName, const QString& ObjectName,
                      bool ObjectIsUpdatable, com::ComPtr<com::IDispatch> InnerObject,
                      const QString& ScanBufferName) = 0;
};

// What one scan passed in, kept outside the scanner because the scanner is created behind a class
// factory and the test never holds it.
struct ScanRecord {
    QStringList arguments;
    // Holds a reference to the scanned object until it is cleared or the record goes.
    com::ComPtr<kxdrv::IObject> inner;
    com::Variant read;
    // Empty unless a test sets it; it runs at the end of Scan and throws to play a failing
    // scanner.
    std::function<void()> fail;
};

class FakeScanner : public com::DispatchObject<FakeScanner, IFakeScanner> {
public:
    // The record is borrowed, so it must outlive every scanner made with it.
    explicit FakeScanner(ScanRecord* record) : m_record(record) {}
    // Binds the name Scan, under dispatch id 1, to the C++ method for late-bound callers. The
    // parameter names must stand in the order of the method's parameters.
    static const com::InterfaceTable<IFakeScanner>& dispatchTable()
    {
        static const auto table = com::InterfaceTable<IFakeScanner>(u"_Scanner"_s).method(
            u"Scan"_s, 1, &IFakeScanner::Scan,
            {"ProjectName", "CollectionName", "ObjectName", "ObjectIsUpdatable", "InnerObject", "ScanBufferName"});
        return table;
    }
    void Scan(const QString& ProjectName, const QString& CollectionName, const QString& ObjectName,
              bool ObjectIsUpdatable, com::ComPtr<com::IDispatch> InnerObject, const QString& ScanBufferName) override
    {
        // The flag is kept as "1" or "0" so that all plain arguments fit one string list;
        // InnerObject is checked separately.
        m_record->arguments = {ProjectName, CollectionName, ObjectName, ObjectIsUpdatable ? u"1"_s : u"0"_s,
                               ScanBufferName};
        m_record->inner = InnerObject.as<kxdrv::IObject>();
        // Reads a property while the scan is running, which shows that the object handed over can
        // be used late-bound from inside the call.
        m_record->read = com::getProperty(InnerObject.get(), u"LongValue"_s);
        // Comes last, so the record is complete even when the scan fails.
        if (m_record->fail) m_record->fail();
    }

private:
    ScanRecord* m_record;
};

TEST_F(TestObjectTest, ScanWithoutTheLibrarysScannerRaisesTheCreationError)
{
    QJsonObject frmA = object(u"frmA"_s);
    frmA.insert(u"selfScanning"_s, true);
    start({{u"collections"_s, QJsonArray{collection(u"Forms"_s, {frmA})}}});
    auto o = openObject(u"Forms"_s, u"frmA"_s);
    fixture::clearCalls(path);
    // Nothing is registered under the scanner's ProgID here, so creating it fails with VB error
    // 429, and Scan passes that on.
    EXPECT_EQ(errorOf([&] { o->Scan(u"Project1"_s, u"frmA"_s, true, u"{BUF}"_s); }), com::vbErrorHResult(429));
    o->Dispose();
    // The failed scan is recorded without a ! suffix, unlike a failure injected by the fixture.
    // After the collection and object come the arguments, with true written as 1.
    EXPECT_EQ(calls(), (QStringList{u"Scan\tForms\tfrmA\tProject1\tfrmA\t1\t{BUF}"_s, u"Dispose\tForms\tfrmA"_s}));
}

TEST_F(TestObjectTest, ScanHandsTheObjectItselfToTheScanner)
{
    QJsonObject frmA = object(u"frmA"_s, {{u"LongValue"_s, 42}});
    frmA.insert(u"selfScanning"_s, true);
    start({{u"collections"_s, QJsonArray{collection(u"Forms"_s, {frmA})}}});
    // Declared before the factory and the object so that it is destroyed after both.
    ScanRecord record;
    const com::CLSID clsid = com::GUID::fromString(u"{8E7A3D21-5C55-4E0B-9F61-0B0E6D1C2A77}"_s);
    // Leads from the ProgID to the class id, under which the factory is registered below; creating
    // the scanner by name needs both steps.
    ASSERT_EQ(reg::writeString(u"HKEY_CLASSES_ROOT\\kxlib.Scanner\\CLSID"_s, QString(), clsid.toString()), 0);
    // Each creation makes a new scanner, and all of them write to the same record.
    auto factory = com::make<com::ClassFactory>([&record] {
        return com::ComPtr<com::IUnknown>(com::make<FakeScanner>(&record));
    });
    uint32_t cookie = 0;
    ASSERT_EQ(com::CoRegisterClassObject(clsid, static_cast<com::IClassFactory*>(factory.get()), 0, 0, &cookie),
              com::S_OK);

    auto o = openObject(u"Forms"_s, u"frmA"_s);
    o->Scan(u"Sales"_s, u"frmA"_s, false, u"{BUF}"_s);
    EXPECT_EQ(record.arguments, (QStringList{u"Sales"_s, u"Forms"_s, u"frmA"_s, u"0"_s, u"{BUF}"_s}));
    // The scanner got the very object that was scanned, not a copy or a wrapper.
    EXPECT_EQ(record.inner.get(), o.get());
    EXPECT_EQ(record.read, com::Variant::i4(42));

    // The scanner's failure reaches the caller.
    record.fail = [] { throw com::Error(com::vbErrorHResult(9), u"Buffer full."_s); };
    EXPECT_EQ(errorOf([&] { o->Scan(u"Sales"_s, u"frmA"_s, false, u"{BUF}"_s); }), com::vbErrorHResult(9));
    // Lets go of the reference that the last scan left in the record before the object is disposed
    // of.
    record.inner = nullptr;
    o->Dispose();
    // The factory refers to the local record, so it must not stay registered once this test
    // returns.
    com::CoRevokeClassObject(cookie);
}

}  // namespace
}  // namespace kxtestdrv::testing
