// The navigation cursor of the result list and the value access over the
// test driver: which levels a move opens and closes, what stops it, and
// reading and writing by dispatch id and through scripts.
#include "ReplaceFixture.h"

#include <com/LateBound.h>

using namespace Qt::StringLiterals;

namespace kxtest {
namespace {

QJsonObject shop(const QJsonArray& forms)
{
    return QJsonObject{{u"collections"_s, QJsonArray{fx::collection(u"Forms"_s, forms)}}};
}

class NavigationTest : public ReplaceTest {
protected:
    // The driver calls since the last look, without the calls' file path.
    QStringList take()
    {
        QStringList lines = fx::calls(path);
        fx::clearCalls(path);
        return lines;
    }
    com::Variant read(int32_t record, QString& error)
    {
        com::Variant value;
        refs->ReadValue(record, value, error);
        return value;
    }
    QString runtimeErrors()
    {
        QStringList texts;
        for (int32_t i = 0; i < log->Count(); ++i) texts << log->Item(com::Variant(i))->Description();
        return texts.join(u'|');
    }
};

TEST_F(NavigationTest, AMoveClosesAndOpensOnlyTheLevelsTheTwoSitesDoNotShare)
{
    QJsonObject a = fx::object(u"frmA"_s, {{u"LongValue"_s, 1}});
    a[u"child"_s] = fx::object(u"kid"_s, {{u"LongValue"_s, 2}});
    start(shop({a, fx::object(u"frmB"_s, {{u"LongValue"_s, 3}}), fx::object(u"frmC"_s)}));
    hit(u"Forms"_s, u"frmA"_s, {}, u"LongValue"_s, com::Variant(1), com::Variant::null());
    hit(u"Forms"_s, u"frmA"_s, {}, u"StringValue"_s, marked(u"x"_s), com::Variant::null(), -1, 2);
    hit(u"Forms"_s, u"frmA"_s, {{u"Child"_s, {}, -1}}, u"LongValue"_s, com::Variant(2), com::Variant::null(), -1, 2);
    hit(u"Forms"_s, u"frmB"_s, {}, u"LongValue"_s, com::Variant(3), com::Variant::null(), -1, 1);
    auto objects = project->GetCollections()->Item(com::Variant(u"Forms"_s))->GetObjects();
    auto frmA = objects->Item(com::Variant(u"frmA"_s));
    auto frmC = objects->Item(com::Variant(u"frmC"_s));
    frmA->Cache().IsCached = true;
    frmC->Cache().IsCached = true;
    take();

    ASSERT_TRUE(refs->SelectItem(0, kxdrv::kxModeUpdate));
    EXPECT_EQ(refs->cursorDepth(), 1);
    QStringList first = take();
    EXPECT_TRUE(first.contains(u"GetObject\tForms\tfrmA"_s)) << first.join(u'|').toStdString();
    EXPECT_TRUE(first.contains(u"SetMode\tForms\tfrmA\t2"_s));

    ASSERT_TRUE(refs->SelectItem(1, kxdrv::kxModeUpdate));
    EXPECT_EQ(take(), QStringList{});

    ASSERT_TRUE(refs->SelectItem(2, kxdrv::kxModeUpdate));
    EXPECT_EQ(refs->cursorDepth(), 2);
    EXPECT_EQ(take(), QStringList{u"PropertyGet\tForms\tfrmA\tChild"_s});
    QString error;
    EXPECT_EQ(read(2, error).converted(com::VT_I4).i4Val(), 2);
    EXPECT_EQ(error, u""_s);
    take();

    ASSERT_TRUE(refs->SelectItem(3, kxdrv::kxModeUpdate));
    EXPECT_EQ(take().mid(0, 3), (QStringList{u"SetMode\tForms\tfrmA\t0"_s, u"Dispose\tForms\tfrmA"_s,
                                             u"GetObject\tForms\tfrmB"_s}));
    EXPECT_FALSE(frmA->Cache().IsCached);

    ASSERT_TRUE(refs->SelectItem(-1, kxdrv::kxModeIdle));
    EXPECT_EQ(refs->cursorDepth(), -1);
    EXPECT_EQ(take(), (QStringList{u"SetMode\tForms\tfrmB\t0"_s, u"Dispose\tForms\tfrmB"_s, u"Deactivate"_s}));
    EXPECT_TRUE(frmC->Cache().IsCached);  // never visited
    frmC->ClearCache();
    // Nothing open: closing does nothing.
    EXPECT_TRUE(refs->SelectItem(-1, kxdrv::kxModeIdle));
    EXPECT_EQ(take(), QStringList{});
}

TEST_F(NavigationTest, WhatStopsAMoveIsLoggedAndTheCursorStaysOnTheDeepestLevelItOpened)
{
    start(shop({fx::object(u"frmA"_s)}));
    hit(u"Forms"_s, u"frmGone"_s, {}, u"LongValue"_s, com::Variant(1), com::Variant::null());
    hit(u"Reports"_s, u"rptA"_s, {}, u"LongValue"_s, com::Variant(1), com::Variant::null(), -1, 1);
    hit(u"Forms"_s, u"frmA"_s, {{u"Components"_s, u"c9"_s}},
        u"LongValue"_s, com::Variant(1), com::Variant::null(), -1, 1);
    hit(u"Forms"_s, u"frmA"_s, {}, u"NoSuchProperty"_s, com::Variant(1), com::Variant::null(), -1, 1);
    take();

    // A missing object: the list is read again from the driver once.
    EXPECT_FALSE(refs->SelectItem(0, kxdrv::kxModeUpdate));
    EXPECT_EQ(refs->cursorDepth(), 0);
    EXPECT_EQ(take().filter(u"EnumObjects"_s).size(), 2);
    EXPECT_TRUE(runtimeErrors().contains(
        u"Object 'frmGone' was not found. It has apparently been deleted or renamed."_s));

    EXPECT_FALSE(refs->SelectItem(1, kxdrv::kxModeUpdate));
    EXPECT_TRUE(runtimeErrors().contains(u"Collection 'Reports' was not found."_s));

    // A missing element of a collection property: the object stays open.
    EXPECT_FALSE(refs->SelectItem(2, kxdrv::kxModeUpdate));
    EXPECT_EQ(refs->cursorDepth(), 1);
    EXPECT_TRUE(problems().contains(u"prbGetValue"_s)) << problems().join(u'|').toStdString();
    EXPECT_TRUE(runtimeErrors().contains(u"Couldn't read the value of Shop.Forms(\"frmA\").Components(\"c9\")"_s))
        << runtimeErrors().toStdString();

    EXPECT_FALSE(refs->SelectItem(3, kxdrv::kxModeUpdate));
    EXPECT_EQ(refs->cursorDepth(), 1);
    EXPECT_TRUE(problems().contains(u"prbGetProperty"_s));

    take();
    EXPECT_TRUE(refs->SelectItem(-1, kxdrv::kxModeIdle));
    EXPECT_EQ(take(), (QStringList{u"SetMode\tForms\tfrmA\t0"_s, u"Dispose\tForms\tfrmA"_s, u"Deactivate"_s}));
}

TEST_F(NavigationTest, AProjectThatIsNotInTheWorkspaceIsLogged)
{
    start(shop({fx::object(u"frmA"_s)}));
    std::vector<SiteLevel> levels{{0, 0, 0, id(u"Elsewhere"_s), kxSegTypeNamed},
                                  {id(u"kxtest"_s), id(u"TestObject"_s), id(u"Forms"_s), id(u"frmA"_s), kxSegTypeNamed},
                                  {0, 0, id(u"LongValue"_s), 0, kxSegTypeUnindexed}};
    refs->AddHit(levels.data(), 2, 0, com::Variant(1), com::Variant::null(), true);
    EXPECT_FALSE(refs->SelectItem(0, kxdrv::kxModeUpdate));
    EXPECT_EQ(refs->cursorDepth(), -1);
    EXPECT_EQ(problems(), QStringList{u"prbGetProject"_s});
}

TEST_F(NavigationTest, ScriptsReadAndWriteAPropertyWithoutADispatchId)
{
    start(shop({fx::object(u"frmA"_s, {{u"LongValue"_s, 5}})}));
    auto properties = kxtest->Classes()->Item(com::Variant(u"TestObject"_s))->Properties().as<_PropertiesCollection>();
    auto doubled = properties->Add(u"Doubled"_s).as<_PropertyDefinition>();
    hit(u"Forms"_s, u"frmA"_s, {}, u"Doubled"_s, com::Variant(10), com::Variant::null());
    ASSERT_TRUE(refs->SelectItem(0, kxdrv::kxModeUpdate));

    QString error;
    read(0, error);
    EXPECT_EQ(error, u"Property 'Doubled' has neither a dispatch ID nor a read script."_s);
    refs->WriteValue(0, com::Variant(14), error);
    EXPECT_EQ(error, u"Property 'Doubled' has neither a dispatch ID nor a write script."_s);

    doubled->putReadScript(u"Doubled = TestObject.LongValue * 2"_s);
    doubled->putWriteScript(u"TestObject.LongValue = Doubled / 2"_s);
    EXPECT_EQ(read(0, error).converted(com::VT_I4).i4Val(), 10);
    EXPECT_EQ(error, u""_s);
    refs->WriteValue(0, com::Variant(14), error);
    EXPECT_EQ(error, u""_s);
    EXPECT_EQ(read(0, error).converted(com::VT_I4).i4Val(), 14);

    // A run-time error of a script is the reference's error text; a script
    // that does not compile stops the caller.
    doubled->putReadScript(u"Doubled = TestObject.NoSuchMember"_s);
    read(0, error);
    EXPECT_FALSE(error.isEmpty());
    doubled->putReadScript(u"Doubled = ("_s);
    EXPECT_NE(kxtest::errorOf([&] { read(0, error); }), com::S_OK);
    refs->SelectItem(-1, kxdrv::kxModeIdle);
    EXPECT_EQ(valuesOf(u"Forms"_s, u"frmA"_s)[u"LongValue"_s].toInt(), 7);
}

TEST_F(NavigationTest, TheScriptsOfAnArrayElementGetItsIndex)
{
    QJsonObject a = fx::object(u"frmA"_s);
    a[u"indexedText"_s] = QJsonArray{u"zero"_s, u"one"_s, u"two"_s};
    start(shop({a}));
    hit(u"Forms"_s, u"frmA"_s, {}, u"IndexedText"_s, marked(u"one"_s), com::Variant::null(), 1);
    hit(u"Forms"_s, u"frmA"_s, {}, u"IndexedText"_s, marked(u"two"_s), com::Variant::null(), 2, 2);
    QString error;
    // By dispatch id the element number is the index.
    ASSERT_TRUE(refs->SelectItem(0, kxdrv::kxModeUpdate));
    EXPECT_EQ(read(0, error).bstrVal(), u"one"_s);

    auto indexed = definition(u"TestObject"_s, u"IndexedText"_s);
    indexed->putReadScript(u"IndexedText = TestObject.IndexedText(Index) & \"!\""_s);
    indexed->putWriteScript(u"TestObject.IndexedText(Index) = IndexedText"_s);
    ASSERT_TRUE(refs->SelectItem(1, kxdrv::kxModeUpdate));
    EXPECT_EQ(read(1, error).bstrVal(), u"two!"_s);
    refs->WriteValue(1, com::Variant(u"TWO"_s), error);
    EXPECT_EQ(error, u""_s);
    refs->SelectItem(-1, kxdrv::kxModeIdle);
    const QJsonArray stored = model()[u"collections"_s][0][u"objects"_s][0][u"indexedText"_s].toArray();
    EXPECT_EQ(stored, (QJsonArray{u"zero"_s, u"one"_s, u"TWO"_s}));
}

TEST_F(NavigationTest, AVariantPropertyReadsNullAsAnEmptyTextAndOtherValuesAsTheirText)
{
    struct Case {
        QJsonObject stored;
        QString text;
    };
    const std::vector<Case> cases = {
        {{{u"type"_s, u"Null"_s}}, u""_s},
        {{{u"type"_s, u"Long"_s}, {u"value"_s, 42}}, u"42"_s},
        {{{u"type"_s, u"Boolean"_s}, {u"value"_s, true}}, u"True"_s},
    };
    QJsonArray forms;
    for (size_t i = 0; i < cases.size(); ++i)
        forms.append(fx::object(u"frm"_s + QString::number(i), {{u"VariantValue"_s, cases[i].stored}}));
    start(shop(forms));
    for (size_t i = 0; i < cases.size(); ++i)
        hit(u"Forms"_s, u"frm"_s + QString::number(i), {}, u"VariantValue"_s, marked(u"x"_s), com::Variant::null(),
            -1, i ? 1 : 0);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(refs->SelectItem(int32_t(i), kxdrv::kxModeRead));
        QString error;
        const com::Variant value = read(int32_t(i), error);
        EXPECT_EQ(error, u""_s);
        ASSERT_EQ(value.vt(), com::VT_BSTR);
        EXPECT_EQ(value.bstrVal(), cases[i].text);
    }
    refs->SelectItem(-1, kxdrv::kxModeIdle);
}

TEST_F(NavigationTest, TheDeepestSiteCanBeSelected)
{
    // Thirteen nested children: the value's component stands at depth 14,
    // the value itself at depth 15.
    QJsonObject inner = fx::object(u"kid13"_s, {{u"LongValue"_s, 99}});
    for (int k = 12; k >= 1; --k) {
        QJsonObject outer = fx::object(u"kid"_s + QString::number(k));
        outer[u"child"_s] = inner;
        inner = outer;
    }
    QJsonObject form = fx::object(u"frmA"_s);
    form[u"child"_s] = inner;
    start(shop({form}));
    hit(u"Forms"_s, u"frmA"_s, std::vector<Step>(13, Step{u"Child"_s, {}, -1}), u"LongValue"_s, com::Variant(99),
        com::Variant::null());
    ASSERT_EQ(refs->Depth(0), 14);
    ASSERT_TRUE(refs->SelectItem(0, kxdrv::kxModeRead));
    EXPECT_EQ(refs->cursorDepth(), 14);
    QString error;
    EXPECT_EQ(read(0, error).converted(com::VT_I4).i4Val(), 99);
    EXPECT_EQ(error, u""_s);
    EXPECT_TRUE(refs->SelectItem(-1, kxdrv::kxModeIdle));
    EXPECT_EQ(refs->cursorDepth(), -1);
}

}  // namespace
}  // namespace kxtest
