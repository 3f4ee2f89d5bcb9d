// Saving and undoing replacements over the test driver: the passes, the
// outcome of each reference, name tracking, cancellation, the objects'
// caches and the round trip that gives the host back every value found.
#include "ReplaceFixture.h"

#include <com/LateBound.h>
#include <filters/ObjectFilter.h>
#include <workspace/GlobalObject.h>
#include <support/GlobalUtility.h>

using namespace Qt::StringLiterals;

namespace kxtest {
namespace {

const QString kLogHint = u"\r\n\r\nIf the problem occurred during the current Kestrix session, you can find a more "
                         u"detailed description of the problem in the problem log."_s;

QJsonObject shop(const QJsonArray& forms)
{
    return QJsonObject{{u"collections"_s, QJsonArray{fx::collection(u"Forms"_s, forms)}}};
}

// The number of passes as the progress sink saw them: each pass reports
// every reference once with "Reading " (writing passes) or "Verifying ".
struct Passes {
    int writing = 0;
    int verifying = 0;
};
Passes passesOf(const RecordingSink& sink, int references)
{
    Passes p;
    for (const QString& t : sink.texts) {
        if (t.startsWith(u"Reading "_s)) ++p.writing;
        if (t.startsWith(u"Verifying "_s)) ++p.verifying;
    }
    p.writing /= references;
    p.verifying /= references;
    return p;
}

TEST_F(ReplaceTest, ValuesWrittenAtOnceTakeThreePassesAndAreReadThreeTimesAndWrittenOnce)
{
    start(shop({fx::object(u"frmA"_s, {{u"LongValue"_s, 5}, {u"StringValue"_s, u"Hello"_s}, {u"BooleanValue"_s, true}})}));
    hit(u"Forms"_s, u"frmA"_s, {}, u"LongValue"_s, com::Variant(5), com::Variant(7));
    hit(u"Forms"_s, u"frmA"_s, {}, u"StringValue"_s, marked(u"Hello"_s), newText(u"Howdy"_s), -1, 2);
    hit(u"Forms"_s, u"frmA"_s, {}, u"BooleanValue"_s, com::Variant(true), com::Variant(false), -1, 2);
    auto sink = make<RecordingSink>();
    save(false, false, sink.get());

    const Passes passes = passesOf(*sink, 3);
    EXPECT_EQ(passes.writing, 2);
    EXPECT_EQ(passes.verifying, 1);
    for (const QString& property : {u"LongValue"_s, u"StringValue"_s, u"BooleanValue"_s}) {
        SCOPED_TRACE(property.toStdString());
        EXPECT_EQ(calls(u"PropertyGet\tForms\tfrmA\t"_s + property).size(), 3);
        EXPECT_EQ(calls(u"PropertyPut\tForms\tfrmA\t"_s + property).size(), 1);
    }
    EXPECT_EQ(statuses(), std::vector<ReferenceStatusConstants>(3, kxReferenceStatusCompleted));
    EXPECT_EQ(refs->ErrorCount(), 0);
    EXPECT_EQ(refs->StatusCount(kxReferenceStatusCompleted), 3);
    EXPECT_EQ(refs->StatusCount(kxReferenceStatusPending), 0);
    const QJsonObject values = valuesOf(u"Forms"_s, u"frmA"_s);
    EXPECT_EQ(values[u"LongValue"_s].toInt(), 7);
    EXPECT_EQ(values[u"StringValue"_s].toString(), u"Howdy"_s);
    EXPECT_FALSE(values[u"BooleanValue"_s].toBool(true));
    // Progress: the done share after each reference, verification by position.
    EXPECT_TRUE(sink->texts.contains(u"Writing Shop.Forms(\"frmA\").LongValue"_s)) << sink->texts.join(u'|').toStdString();
    EXPECT_EQ(sink->texts.last(), u"Reconstituting..."_s);
    EXPECT_EQ(refs->cursorDepth(), -1);
}

TEST_F(ReplaceTest, AWriteThatWorksOnlyAfterAnotherTakesFourPasses)
{
    QJsonObject fixture = shop({fx::object(u"frmA"_s, {{u"LongValue"_s, 5}, {u"IntegerValue"_s, 1}})});
    QJsonObject once = fx::failure(u"PropertyPut"_s, -2147467259, u"Not yet."_s, 1);
    once[u"property"_s] = u"LongValue"_s;
    fixture[u"failures"_s] = QJsonArray{once};
    start(fixture);
    hit(u"Forms"_s, u"frmA"_s, {}, u"LongValue"_s, com::Variant(5), com::Variant(6));
    hit(u"Forms"_s, u"frmA"_s, {}, u"IntegerValue"_s, com::Variant(int16_t(1)), com::Variant(int16_t(2)), -1, 2);
    auto sink = make<RecordingSink>();
    save(false, false, sink.get());

    const Passes passes = passesOf(*sink, 2);
    EXPECT_EQ(passes.writing, 3);
    EXPECT_EQ(passes.verifying, 1);
    EXPECT_EQ(calls(u"PropertyPut\tForms\tfrmA\tLongValue"_s).size(), 2);
    EXPECT_EQ(statuses(), std::vector<ReferenceStatusConstants>(2, kxReferenceStatusCompleted));
    EXPECT_EQ(refs->ErrorCount(), 0);
    EXPECT_EQ(valuesOf(u"Forms"_s, u"frmA"_s)[u"LongValue"_s].toInt(), 6);
}

TEST_F(ReplaceTest, AWriteThatAlwaysFailsStaysPendingWithItsMessageAndTheLimitations)
{
    QJsonObject fixture = shop({fx::object(u"frmA"_s, {{u"LongValue"_s, 5}, {u"StringValue"_s, u"Hello"_s}})});
    QJsonObject always = fx::failure(u"PropertyPut"_s, -2147467259, u"Locked by the host."_s);
    always[u"property"_s] = u"StringValue"_s;
    fixture[u"failures"_s] = QJsonArray{always};
    start(fixture);
    definition(u"TestObject"_s, u"StringValue"_s)->putLimitations(u"Only while the form is closed."_s);
    hit(u"Forms"_s, u"frmA"_s, {}, u"StringValue"_s, marked(u"Hello"_s), newText(u"Howdy"_s));
    hit(u"Forms"_s, u"frmA"_s, {}, u"LongValue"_s, com::Variant(5), com::Variant(6), -1, 2);
    auto sink = make<RecordingSink>();
    save(false, false, sink.get());

    EXPECT_EQ(passesOf(*sink, 2).writing, 2);
    EXPECT_EQ(passesOf(*sink, 2).verifying, 1);
    EXPECT_EQ(statuses(), (std::vector<ReferenceStatusConstants>{kxReferenceStatusPending, kxReferenceStatusCompleted}));
    EXPECT_EQ(refs->ErrorCount(), 1);
    const QString expected = u"Locked by the host.\r\n\r\nOnly while the form is closed."_s;
    EXPECT_EQ(errorText(0), expected);
    EXPECT_EQ(refs->StatusText(0), u"Pending, can't save: "_s + expected);
    EXPECT_EQ(refs->StatusText(1), u"Completed"_s);
    EXPECT_EQ(valuesOf(u"Forms"_s, u"frmA"_s)[u"StringValue"_s].toString(), u"Hello"_s);
}

TEST_F(ReplaceTest, ADeletedObjectGivesEachOfItsReferencesASelectionError)
{
    start(shop({fx::object(u"frmA"_s, {{u"LongValue"_s, 5}})}));
    hit(u"Forms"_s, u"frmGone"_s, {}, u"LongValue"_s, com::Variant(1), com::Variant(2));
    hit(u"Forms"_s, u"frmGone"_s, {}, u"IntegerValue"_s, com::Variant(int16_t(1)), com::Variant(int16_t(2)), -1, 2);
    hit(u"Forms"_s, u"frmA"_s, {}, u"LongValue"_s, com::Variant(5), com::Variant(6), -1, 1);
    save();

    // The message is the description of the problem logged last, without
    // its program context.
    for (int32_t i : {0, 1}) {
        const QString text = errorText(i);
        EXPECT_TRUE(text.startsWith(u"Selection error: Run-time error -32767: Object 'frmGone' was not found. It has "
                                    u"apparently been deleted or renamed.\r\n"_s))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(kLogHint)) << text.toStdString();
        EXPECT_FALSE(text.contains(u"PROGRAM CONTEXT"_s));
    }
    EXPECT_EQ(errorText(2), u""_s);
    EXPECT_EQ(refs->ErrorCount(), 2);
    EXPECT_EQ(statuses(), (std::vector<ReferenceStatusConstants>{kxReferenceStatusPending, kxReferenceStatusPending,
                                                                  kxReferenceStatusCompleted}));
    EXPECT_EQ(valuesOf(u"Forms"_s, u"frmA"_s)[u"LongValue"_s].toInt(), 6);

    // In diagnostic mode the message keeps its program context.
    Utility::SetDiagnosticMode(true);
    save();
    EXPECT_TRUE(errorText(0).contains(u"PROGRAM CONTEXT:"_s)) << errorText(0).toStdString();
    Utility::SetDiagnosticMode(false);
}

TEST_F(ReplaceTest, ARenameThroughTheNamePropertyIsFollowedAndUndone)
{
    start(shop({fx::object(u"frmA"_s, {{u"LongValue"_s, 5}}), fx::object(u"frmZ"_s)}));
    hit(u"Forms"_s, u"frmA"_s, {}, u"Name"_s, marked(u"frmA"_s), newText(u"frmB"_s));
    hit(u"Forms"_s, u"frmA"_s, {}, u"LongValue"_s, com::Variant(5), com::Variant(6), -1, 2);
    auto objects = project->GetCollections()->Item(com::Variant(u"Forms"_s))->GetObjects();
    ASSERT_TRUE(objects->Item(com::Variant(u"frmA"_s)));

    save();
    EXPECT_EQ(statuses(), std::vector<ReferenceStatusConstants>(2, kxReferenceStatusCompleted));
    EXPECT_EQ(refs->ErrorCount(), 0);
    const SiteSegment& object = refs->segments().at(1);
    ASSERT_NE(object.NewName, 0);
    EXPECT_EQ(dict->Item(object.NewName), u"frmB"_s);
    EXPECT_EQ(valuesOf(u"Forms"_s, u"frmB"_s)[u"LongValue"_s].toInt(), 6);
    EXPECT_TRUE(valuesOf(u"Forms"_s, u"frmA"_s).isEmpty());
    // The library's list follows the rename.
    EXPECT_FALSE(objects->Item(com::Variant(u"frmA"_s)));
    EXPECT_TRUE(objects->Item(com::Variant(u"frmB"_s)));

    undo();
    EXPECT_EQ(statuses(), std::vector<ReferenceStatusConstants>(2, kxReferenceStatusPending));
    EXPECT_EQ(refs->ErrorCount(), 0);
    EXPECT_EQ(refs->segments().at(1).NewName, 0);
    EXPECT_EQ(valuesOf(u"Forms"_s, u"frmA"_s)[u"LongValue"_s].toInt(), 5);
    EXPECT_TRUE(objects->Item(com::Variant(u"frmA"_s)));
}

TEST_F(ReplaceTest, ARenamedNestedComponentIsFoundUnderItsNewName)
{
    QJsonObject form = fx::object(u"frmA"_s);
    form[u"components"_s] = QJsonArray{fx::object(u"c1"_s, {{u"LongValue"_s, 1}})};
    start(shop({form}));
    auto components = std::vector<Step>{{u"Components"_s, u"c1"_s}};
    hit(u"Forms"_s, u"frmA"_s, components, u"Name"_s, marked(u"c1"_s), newText(u"c2"_s));
    hit(u"Forms"_s, u"frmA"_s, components, u"LongValue"_s, com::Variant(1), com::Variant(2), -1, 3);
    const auto component = [&] { return refs->segments().at(refs->records().at(0).ParentSegment); };
    ASSERT_NE(definition(u"TestComponent"_s, u"Name"_s), nullptr);

    save();
    EXPECT_EQ(statuses(), std::vector<ReferenceStatusConstants>(2, kxReferenceStatusCompleted));
    ASSERT_NE(component().NewName, 0);
    EXPECT_EQ(dict->Item(component().NewName), u"c2"_s);
    const QJsonObject stored = model()[u"collections"_s][0][u"objects"_s][0][u"components"_s][0].toObject();
    EXPECT_EQ(stored[u"name"_s].toString(), u"c2"_s);

    undo();
    EXPECT_EQ(statuses(), std::vector<ReferenceStatusConstants>(2, kxReferenceStatusPending));
    EXPECT_EQ(refs->ErrorCount(), 0) << errorText(0).toStdString() << errorText(1).toStdString();
    EXPECT_EQ(component().NewName, 0);
}

TEST_F(ReplaceTest, AnObjectNameThatCannotBeReadBackIsLoggedAndTheOldNameKept)
{
    QJsonObject fixture = shop({fx::object(u"frmA"_s, {{u"LongValue"_s, 5}})});
    QJsonObject failing = fx::failure(u"Name"_s, -2147467259, u"Busy."_s);
    failing[u"object"_s] = u"frmA"_s;
    fixture[u"failures"_s] = QJsonArray{failing};
    start(fixture);
    hit(u"Forms"_s, u"frmA"_s, {}, u"LongValue"_s, com::Variant(5), com::Variant(6));
    save();
    EXPECT_EQ(refs->Status(0), kxReferenceStatusCompleted);
    EXPECT_EQ(refs->ErrorCount(), 0);
    EXPECT_EQ(refs->segments().at(1).NewName, 0);
    EXPECT_TRUE(problems().contains(u"prbGetObjectName"_s)) << problems().join(u'|').toStdString();
    EXPECT_TRUE(project->GetCollections()->Item(com::Variant(u"Forms"_s))->GetObjects()->Item(com::Variant(u"frmA"_s)));
}

TEST_F(ReplaceTest, ANewValueTypedByTheUserIsWrittenAsTyped)
{
    start(shop({fx::object(u"frmA"_s, {{u"StringValue"_s, u"Hello"_s}})}));
    hit(u"Forms"_s, u"frmA"_s, {}, u"StringValue"_s, marked(u"Hello"_s), com::Variant::null());
    ASSERT_EQ(refs->Status(0), kxReferenceStatusUnmodified);
    refs->putNewValue(0, com::Variant(u"Good day"_s));
    save();
    EXPECT_EQ(refs->Status(0), kxReferenceStatusCompleted);
    EXPECT_EQ(valuesOf(u"Forms"_s, u"frmA"_s)[u"StringValue"_s].toString(), u"Good day"_s);
    undo();
    EXPECT_EQ(valuesOf(u"Forms"_s, u"frmA"_s)[u"StringValue"_s].toString(), u"Hello"_s);
}

TEST_F(ReplaceTest, ACancelAtTheFirstReadingWritesNothingAndStillReconstitutes)
{
    QJsonObject fixture = shop({fx::object(u"frmA"_s, {{u"LongValue"_s, 5}})});
    QJsonObject always = fx::failure(u"PropertyPut"_s, -2147467259, u"No."_s);
    always[u"property"_s] = u"IntegerValue"_s;
    fixture[u"failures"_s] = QJsonArray{always};
    start(fixture);
    hit(u"Forms"_s, u"frmA"_s, {}, u"IntegerValue"_s, com::Variant(int16_t(0)), com::Variant(int16_t(1)));
    hit(u"Forms"_s, u"frmA"_s, {}, u"LongValue"_s, com::Variant(5), com::Variant(6), -1, 2);
    save();
    ASSERT_EQ(refs->ErrorCount(), 1);
    fx::clearCalls(path);

    auto sink = make<RecordingSink>();
    sink->cancelAt = u"Reading "_s;
    save(false, false, sink.get());
    EXPECT_EQ(calls(u"PropertyPut"_s), QStringList{});
    EXPECT_EQ(calls(u"GetObject"_s), QStringList{});
    EXPECT_EQ(refs->ErrorCount(), 0);
    EXPECT_EQ(errorText(0), u""_s);
    EXPECT_EQ(statuses(), (std::vector<ReferenceStatusConstants>{kxReferenceStatusPending, kxReferenceStatusCompleted}));
    EXPECT_EQ(refs->cursorDepth(), -1);
    EXPECT_EQ(sink->texts, (QStringList{u"Reading Shop.Forms(\"frmA\").IntegerValue"_s, u"Reconstituting..."_s}));
}

TEST_F(ReplaceTest, EveryObjectVisitedLosesItsScannedValues)
{
    start(shop({fx::object(u"frmA"_s, {{u"LongValue"_s, 5}})}));
    auto a = project->GetCollections()->Item(com::Variant(u"Forms"_s))->GetObjects()->Item(com::Variant(u"frmA"_s));
    a->Cache().AddNamedComponent(u"kxtest"_s, u"TestObject"_s, u"Forms"_s, 1, a->Name());
    a->Cache().IsCached = true;
    hit(u"Forms"_s, u"frmA"_s, {}, u"LongValue"_s, com::Variant(5), com::Variant(6));
    save();
    EXPECT_FALSE(a->Cache().IsCached);
}

TEST_F(ReplaceTest, SelectedOnlyAndExclusionChooseTheReferencesThatTakePart)
{
    start(shop({fx::object(u"frmA"_s, {{u"LongValue"_s, 1}, {u"IntegerValue"_s, 1}, {u"ByteValue"_s, 1}})}));
    hit(u"Forms"_s, u"frmA"_s, {}, u"LongValue"_s, com::Variant(1), com::Variant(2));
    hit(u"Forms"_s, u"frmA"_s, {}, u"IntegerValue"_s, com::Variant(int16_t(1)), com::Variant(int16_t(2)), -1, 2);
    hit(u"Forms"_s, u"frmA"_s, {}, u"ByteValue"_s, com::Variant(uint8_t(1)), com::Variant(uint8_t(2)), -1, 2);
    refs->putIsSelected(0, true);
    refs->putIsSelected(1, true);
    refs->putIsExcluded(1, true);
    save(true);
    EXPECT_EQ(statuses(), (std::vector<ReferenceStatusConstants>{kxReferenceStatusCompleted, kxReferenceStatusPending,
                                                                  kxReferenceStatusPending}));
    EXPECT_EQ(calls(u"PropertyPut"_s).size(), 1);

    // Nothing selected: nothing is read or written, yet the run finishes.
    // Late bound, as the search window calls it.
    refs->ClearSelection();
    fx::clearCalls(path);
    auto sink = make<RecordingSink>();
    com::call(static_cast<_References*>(refs.get()), u"SaveReplacements"_s, true, false,
              com::Variant(static_cast<com::IDispatch*>(sink.get())));
    EXPECT_EQ(calls(u"PropertyGet"_s), QStringList{});
    EXPECT_EQ(sink->texts, QStringList{u"Reconstituting..."_s});
}

// The owner of the list as a search is: it is told of each pass and names
// the object filter whose reconstitutable objects are rebuilt.
struct FakeSearch : com::DispatchObject<FakeSearch, _IStatusIndicator, IReferencesOwner> {
    static const com::InterfaceDescription& dispatchTable() { return IStatusIndicator::dispatchTable(); }
    void Update(const QString&, float, bool&) override {}
    void OnReferencesChanged() override {}
    void OnReferenceChanged() override { ++changes; }
    QString ReconstitutionObjectFilter() override { return filter; }
    int changes = 0;
    QString filter;
};

TEST_F(ReplaceTest, ReconstitutesTheReconstitutableObjectsOfTheSearchsFilterAndTellsTheSearchOfEachPass)
{
    QJsonObject a = fx::object(u"frmA"_s, {{u"LongValue"_s, 5}});
    QJsonObject b = fx::object(u"frmB"_s);
    QJsonObject c = fx::object(u"frmC"_s);
    a[u"reconstitutable"_s] = true;
    b[u"reconstitutable"_s] = true;
    start(shop({a, b, c}));
    auto search = make<FakeSearch>();
    search->filter = u"{Shop.Forms.frmA} OR {Shop.Forms.frmC}"_s;
    refs->TearDown();
    refs->Initialize(static_cast<_IStatusIndicator*>(search.get()));
    hit(u"Forms"_s, u"frmA"_s, {}, u"LongValue"_s, com::Variant(5), com::Variant(6));
    auto sink = make<RecordingSink>();
    save(false, false, sink.get());

    EXPECT_EQ(search->changes, 3);
    EXPECT_EQ(calls(u"Reconstitute"_s), QStringList{u"Reconstitute\tForms\tfrmA"_s});
    EXPECT_TRUE(sink->texts.contains(u"Reconstituting Shop.Forms(\"frmA\")"_s)) << sink->texts.join(u'|').toStdString();
    refs->TearDown();
}

// The progress text names each object as its site name does, the quotes
// of its name doubled.
TEST_F(ReplaceTest, TheReconstitutingTextDoublesTheQuotesOfTheObjectsName)
{
    const struct {
        QString name, text;
    } cases[] = {
        {u"dbo.\"Order Details\""_s, u"Reconstituting Shop.Forms(\"dbo.\"\"Order Details\"\"\")"_s},
        {u"say \"hi\""_s, u"Reconstituting Shop.Forms(\"say \"\"hi\"\"\")"_s},
        {u"\""_s, u"Reconstituting Shop.Forms(\"\"\"\")"_s},
    };
    QJsonArray objects;
    for (const auto& c : cases) {
        QJsonObject o = fx::object(c.name, {{u"LongValue"_s, 5}});
        o[u"reconstitutable"_s] = true;
        objects.append(o);
    }
    start(shop(objects));
    auto search = make<FakeSearch>();
    search->filter = u"{Shop.Forms.*}"_s;
    refs->TearDown();
    refs->Initialize(static_cast<_IStatusIndicator*>(search.get()));
    hit(u"Forms"_s, cases[0].name, {}, u"LongValue"_s, com::Variant(5), com::Variant(6));
    auto sink = make<RecordingSink>();
    save(false, false, sink.get());
    for (const auto& c : cases)
        EXPECT_TRUE(sink->texts.contains(c.text))
            << c.text.toStdString() << " in " << sink->texts.join(u'|').toStdString();
    refs->TearDown();
}

TEST_F(ReplaceTest, GetSelectedItemsListsTheSelectedPositionsInOneElementMore)
{
    start(shop({fx::object(u"frmA"_s)}));
    for (int i = 0; i < 5; ++i)
        hit(u"Forms"_s, u"frmA"_s, {}, u"LongValue"_s, com::Variant(i), com::Variant::null(), -1, i ? 2 : 0);
    refs->putIsSelected(1, true);
    refs->putIsSelected(3, true);
    refs->putIsSelected(4, true);
    // Late bound, as the search window calls it.
    com::Variant list;
    com::Variant count(0);
    com::call(static_cast<_References*>(refs.get()), u"GetSelectedItems"_s, com::Variant::byRef(&list),
              com::Variant::byRef(&count));
    EXPECT_EQ(count.converted(com::VT_I4).i4Val(), 3);
    ASSERT_TRUE(list.isArray());
    auto array = list.arrayVal();
    ASSERT_EQ(array->count(), 4u);
    EXPECT_EQ(array->lbound(), 0);
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(array->element(uint32_t(k)).converted(com::VT_I4).i4Val(), (std::array{1, 3, 4})[k]);
}

// A host that keeps a value equivalent to, but not identical with, the one
// written: every writing pass writes it again, and the verifying pass
// decides by the property's comparison rules.
TEST_F(ReplaceTest, AnEquivalentValueIsVerifiedByThePropertysRules)
{
    struct Case {
        const char* what;
        const char* form;  // each case saves over a value as its search read it
        bool ignoreTrailing;
        bool ignoreVerificationErrors;
        ReferenceStatusConstants status;
        QString error;
    };
    const std::vector<Case> cases = {
        {"trailing blanks ignored", "frmA", true, false, kxReferenceStatusCompleted, u""_s},
        {"compared exactly", "frmB", false, false, kxReferenceStatusPending,
         u"Verification error on line 1\r\n\r\nExpected: 'Howdy'\r\nFound: 'Howdy '"_s},
        {"verification errors ignored", "frmC", false, true, kxReferenceStatusCompleted, u""_s},
    };
    start(shop({fx::object(u"frmA"_s, {{u"StringValue"_s, u"Hello"_s}}), fx::object(u"frmB"_s, {{u"StringValue"_s, u"Hello"_s}}),
                fx::object(u"frmC"_s, {{u"StringValue"_s, u"Hello"_s}})}));
    auto property = definition(u"TestObject"_s, u"StringValue"_s);
    property->putWriteScript(u"TestObject.StringValue = StringValue & \" \""_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString form = QString::fromLatin1(c.form);
        property->putIgnoreTrailingWhitespace(c.ignoreTrailing);
        refs->TearDown();
        refs = make<References>();
        refs->Initialize(nullptr);
        hit(u"Forms"_s, form, {}, u"StringValue"_s, marked(u"Hello"_s), newText(u"Howdy"_s));
        fx::clearCalls(path);
        save(false, c.ignoreVerificationErrors);
        EXPECT_EQ(refs->Status(0), c.status);
        EXPECT_EQ(errorText(0), c.error);
        EXPECT_EQ(refs->ErrorCount(), c.error.isEmpty() ? 0 : 1);
        EXPECT_EQ(calls(u"PropertyPut\tForms\t"_s + form + u"\tStringValue"_s).size(), 2);
        EXPECT_EQ(valuesOf(u"Forms"_s, form)[u"StringValue"_s].toString(), u"Howdy "_s);
    }
}

TEST_F(ReplaceTest, AFailureWithoutADescriptionStillCountsAsAFailure)
{
    QJsonObject fixture = shop({fx::object(u"frmR"_s, {{u"LongValue"_s, 5}}), fx::object(u"frmW"_s, {{u"LongValue"_s, 5}})});
    QJsonArray failures;
    for (const auto& [member, object] : {std::pair{u"PropertyGet"_s, u"frmR"_s}, std::pair{u"PropertyPut"_s, u"frmW"_s}}) {
        QJsonObject silent = fx::failure(member, -2147221213, u""_s);
        silent[u"object"_s] = object;
        silent[u"property"_s] = u"LongValue"_s;
        failures.append(silent);
    }
    fixture[u"failures"_s] = failures;
    start(fixture);
    hit(u"Forms"_s, u"frmR"_s, {}, u"LongValue"_s, com::Variant(5), com::Variant(6));
    hit(u"Forms"_s, u"frmW"_s, {}, u"LongValue"_s, com::Variant(5), com::Variant(6), -1, 1);
    save();
    EXPECT_EQ(statuses(), std::vector<ReferenceStatusConstants>(2, kxReferenceStatusPending));
    EXPECT_EQ(errorText(0), u"Read error: Error -2147221213"_s);
    EXPECT_FALSE(errorText(1).isEmpty());
    EXPECT_EQ(calls(u"PropertyPut\tForms\tfrmR"_s).size(), 0);
    EXPECT_EQ(calls(u"PropertyPut\tForms\tfrmW"_s).size(), 2);
}

TEST_F(ReplaceTest, AScriptThatDoesNotCompileEndsTheRunAndClosesEverything)
{
    start(shop({fx::object(u"frmA"_s, {{u"LongValue"_s, 5}, {u"IntegerValue"_s, 1}})}));
    hit(u"Forms"_s, u"frmA"_s, {}, u"IntegerValue"_s, com::Variant(int16_t(1)), com::Variant(int16_t(2)));
    hit(u"Forms"_s, u"frmA"_s, {}, u"LongValue"_s, com::Variant(5), com::Variant(6), -1, 2);
    definition(u"TestObject"_s, u"LongValue"_s)->putReadScript(u"LongValue = ("_s);
    auto sink = make<RecordingSink>();
    EXPECT_NE(errorOf([&] { save(false, false, sink.get()); }), com::S_OK);
    EXPECT_EQ(refs->cursorDepth(), -1);
    EXPECT_FALSE(sink->texts.contains(u"Reconstituting..."_s));
    const QStringList trace = fx::calls(path);
    // The cursor closes the object and the project, then every project is
    // deactivated.
    ASSERT_GE(trace.size(), 4);
    EXPECT_EQ(trace.mid(trace.size() - 4), (QStringList{u"SetMode\tForms\tfrmA\t0"_s, u"Dispose\tForms\tfrmA"_s,
                                                         u"Deactivate"_s, u"Deactivate"_s}));
    // What was done before the error stays.
    EXPECT_EQ(statuses(), (std::vector<ReferenceStatusConstants>{kxReferenceStatusCompleted, kxReferenceStatusPending}));
    EXPECT_EQ(valuesOf(u"Forms"_s, u"frmA"_s)[u"IntegerValue"_s].toInt(), 2);
}

// A search over every kind of value, saved and undone: the host's file is
// byte for byte what it was, and every reference is Pending again.
// Another user changed a value after the search read it: the save leaves
// it as the other user left it, the reference stays Pending and says why,
// and the values nobody changed are saved.
TEST_F(ReplaceTest, AValueChangedSinceTheSearchReadItIsNotWritten)
{
    start(shop({fx::object(u"frmA"_s, {{u"LongValue"_s, 7}, {u"StringValue"_s, u"Theirs"_s}}),
                fx::object(u"frmB"_s, {{u"StringValue"_s, u"Hello"_s}})}));
    hit(u"Forms"_s, u"frmA"_s, {}, u"StringValue"_s, marked(u"Hello"_s), newText(u"Howdy"_s));
    hit(u"Forms"_s, u"frmA"_s, {}, u"LongValue"_s, com::Variant(5), com::Variant(6), -1, 2);
    hit(u"Forms"_s, u"frmB"_s, {}, u"StringValue"_s, marked(u"Hello"_s), newText(u"Howdy"_s));
    save(false, false);
    EXPECT_EQ(statuses(), (std::vector<ReferenceStatusConstants>{kxReferenceStatusPending, kxReferenceStatusPending,
                                                                 kxReferenceStatusCompleted}));
    EXPECT_EQ(errorText(0), u"Shop.Forms(\"frmA\").StringValue was changed by another user since it was read. It was "
                            u"not saved."_s);
    EXPECT_EQ(errorText(1), u"Shop.Forms(\"frmA\").LongValue was changed by another user since it was read. It was "
                            u"not saved."_s);
    EXPECT_TRUE(calls(u"PropertyPut\tForms\tfrmA"_s).isEmpty());
    EXPECT_EQ(valuesOf(u"Forms"_s, u"frmA"_s)[u"StringValue"_s].toString(), u"Theirs"_s);
    EXPECT_EQ(valuesOf(u"Forms"_s, u"frmA"_s)[u"LongValue"_s].toInt(), 7);
    EXPECT_EQ(valuesOf(u"Forms"_s, u"frmB"_s)[u"StringValue"_s].toString(), u"Howdy"_s);
}

TEST_F(ReplaceTest, SaveThenUndoGivesTheHostBackEveryValueFound)
{
    QJsonObject c1 = fx::object(u"c1"_s, {{u"StringValue"_s, u"inner one"_s}});
    QJsonObject child = fx::object(u"kid"_s, {{u"LongValue"_s, 40}});
    QJsonObject form = fx::object(u"frmOrders"_s,
                                  {{u"StringValue"_s, u"one line\r\nanother one, and one more"_s},
                                   {u"IntegerValue"_s, 12},
                                   {u"LongValue"_s, 100000},
                                   {u"ByteValue"_s, 7},
                                   {u"SingleValue"_s, 1.1f},
                                   {u"DoubleValue"_s, 0.1},
                                   {u"BooleanValue"_s, true},
                                   {u"DateValue"_s, 36525.5},
                                   {u"EnumValue"_s, 1}});
    form[u"indexedText"_s] = QJsonArray{u"zero"_s, u"one"_s, u"two"_s};
    form[u"components"_s] = QJsonArray{c1};
    form[u"child"_s] = child;
    start(shop({form, fx::object(u"frmOld"_s, {{u"StringValue"_s, u"old one"_s}})}));
    const QByteArray before = bytes();

    const QString multi = u"one line\r\nanother one, and one more"_s;
    QString mask(multi.size(), u' ');
    for (int at : {0, 18, 31}) mask.replace(at, 3, u"aaa"_s);
    const QString replaced = u"ONE line\r\nanother ONE, and ONE more"_s;
    const auto form_ = u"frmOrders"_s;
    hit(u"Forms"_s, form_, {}, u"StringValue"_s, com::Variant(multi + mask), newText(replaced));
    hit(u"Forms"_s, form_, {}, u"IntegerValue"_s, com::Variant(int16_t(12)), com::Variant(int16_t(13)), -1, 2);
    hit(u"Forms"_s, form_, {}, u"LongValue"_s, com::Variant(100000), com::Variant(100001), -1, 2);
    hit(u"Forms"_s, form_, {}, u"ByteValue"_s, com::Variant(uint8_t(7)), com::Variant(uint8_t(8)), -1, 2);
    hit(u"Forms"_s, form_, {}, u"SingleValue"_s, com::Variant(1.1f), com::Variant(2.2f), -1, 2);
    hit(u"Forms"_s, form_, {}, u"DoubleValue"_s, com::Variant(0.1), com::Variant(0.30000000000000004), -1, 2);
    hit(u"Forms"_s, form_, {}, u"BooleanValue"_s, com::Variant(true), com::Variant(false), -1, 2);
    hit(u"Forms"_s, form_, {}, u"DateValue"_s, com::Variant::date(36525.5), com::Variant::date(36526.25), -1, 2);
    hit(u"Forms"_s, form_, {}, u"EnumValue"_s, com::Variant(1), com::Variant(2), -1, 2);
    hit(u"Forms"_s, form_, {}, u"IndexedText"_s, marked(u"one"_s), newText(u"ONE"_s), 1, 2);
    hit(u"Forms"_s, form_, {{u"Components"_s, u"c1"_s}}, u"StringValue"_s,
        marked(u"inner one"_s), newText(u"inner ONE"_s), -1, 2);
    hit(u"Forms"_s, form_, {{u"Child"_s, {}, -1}}, u"LongValue"_s, com::Variant(40), com::Variant(41), -1, 2);
    hit(u"Forms"_s, u"frmOld"_s, {}, u"Name"_s, marked(u"frmOld"_s), newText(u"frmNew"_s), -1, 1);
    hit(u"Forms"_s, u"frmOld"_s, {}, u"StringValue"_s, marked(u"old one"_s), newText(u"old ONE"_s), -1, 2);
    const int32_t n = refs->Count();

    save();
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(errorText(i), u""_s) << i;
    ASSERT_EQ(statuses(), std::vector<ReferenceStatusConstants>(size_t(n), kxReferenceStatusCompleted));
    const QJsonObject saved = valuesOf(u"Forms"_s, form_);
    EXPECT_EQ(saved[u"StringValue"_s].toString(), replaced);
    EXPECT_EQ(saved[u"IntegerValue"_s].toInt(), 13);
    EXPECT_EQ(saved[u"EnumValue"_s].toInt(), 2);
    EXPECT_EQ(saved[u"DateValue"_s].toDouble(), 36526.25);
    EXPECT_EQ(valuesOf(u"Forms"_s, u"frmNew"_s)[u"StringValue"_s].toString(), u"old ONE"_s);
    EXPECT_NE(bytes(), before);

    undo();
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(errorText(i), u""_s) << i;
    EXPECT_EQ(statuses(), std::vector<ReferenceStatusConstants>(size_t(n), kxReferenceStatusPending));
    EXPECT_EQ(refs->StatusCount(kxReferenceStatusPending), n);
    EXPECT_EQ(bytes(), before);
}

}  // namespace
}  // namespace kxtest
