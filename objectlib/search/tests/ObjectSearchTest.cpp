// The per-object step of a search run over the test driver: when the cache
// is reused or rebuilt, what a failed scan leaves, which values are
// selected and matched, and the references it adds.
#include "PlainDictionary.h"
#include "ScanFixture.h"

#include <search/SearchDefinitions.h>

#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

using namespace kxtest::scan;

class ObjectSearchTest : public ScanTest {
protected:
    void SetUp() override
    {
        ScanTest::SetUp();
        // Parts holds a Variant array, which a cache cannot hold.
        for (const QString& cls : {u"TestObject"_s, u"TestComponent"_s})
            kxtestInterface->Classes()->Item(com::Variant(cls))->Properties()->Remove(com::Variant(u"Parts"_s));
        kxtestInterface->Save();
    }
    com::ComPtr<kxlib::Object> other(const QString& name)
    {
        return project->GetCollections()->Item(com::Variant(u"Forms"_s))->GetObjects()->Item(com::Variant(name));
    }
    // A cache taken as complete, filled by `fill`.
    static void cached(kxlib::Object* object, const std::function<void(kxlib::ObjectCache&)>& fill)
    {
        object->ClearCache();
        fill(object->Cache());
        object->Cache().IsCached = true;
    }
};

TEST_F(ObjectSearchTest, AValidCacheIsSearchedWithoutAnyDriverCall)
{
    auto object = objectOf({item(u"frmA"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"one apple"_s}}}})},
                           u"frmA"_s);
    prepare(kxlib::kxOperationFind, u"apple"_s);
    const Counts first = search(object.get());
    EXPECT_GT(first.properties, 0);
    EXPECT_EQ(first.cached, 0);
    // The object is opened, put into read mode, read, set back to idle and
    // disposed.
    QStringList objectCalls;
    for (const QString& line : fx::calls(fixturePath))
        if (!line.startsWith(u"PropertyGet"_s) && !line.startsWith(u"Name"_s)) objectCalls << line;
    EXPECT_EQ(objectCalls.mid(objectCalls.size() - 4),
              QStringList({u"GetObject\tForms\tfrmA"_s, u"SetMode\tForms\tfrmA\t1"_s, u"SetMode\tForms\tfrmA\t0"_s,
                           u"Dispose\tForms\tfrmA"_s}));
    EXPECT_TRUE(object->Cache().IsCached);
    EXPECT_EQ(object->Cache().SearchEngineVersion, u"4.0.1"_s);
    EXPECT_EQ(object->Cache().ScriptEngineVersion, u"5.8.1"_s);
    EXPECT_EQ(object->Cache().ScanRefreshLevel, 1);
    EXPECT_EQ(object->Cache().Bytes.capacity(), object->Cache().Bytes.size());

    fx::clearCalls(fixturePath);
    prepare(kxlib::kxOperationFind, u"apple"_s);
    const Counts second = search(object.get());
    EXPECT_TRUE(fx::calls(fixturePath).isEmpty()) << fx::calls(fixturePath).join(u"\n"_s).toStdString();
    EXPECT_EQ(second.properties, first.properties);
    EXPECT_EQ(second.cached, second.properties);
    EXPECT_EQ(hits(), QStringList({u"P.Forms(\"frmA\").StringValue|one apple|Null"_s}));
}

// A search that reuses every cache leaves the project file alone (bytes and
// time); one that rescans an object still writes it.
TEST_F(ObjectSearchTest, OnlyARescanMakesTheProjectDataBeWritten)
{
    auto object = objectOf({item(u"frmA"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"one apple"_s}}}})},
                           u"frmA"_s);
    const auto runAndSave = [&] {
        prepare(kxlib::kxOperationFind, u"apple"_s);
        search(object.get());
        project->SaveDataOnly();
    };
    // A rewrite puts a new file (a new inode) at the path.
    const auto inode = [&] {
        struct stat st;
        return ::stat(QFile::encodeName(project->Path()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const auto bytes = [&] {
        QFile file(project->Path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };

    runAndSave();
    EXPECT_FALSE(project->CacheChanged());
    const QByteArray first = bytes();
    const ino_t written = inode();

    runAndSave();
    EXPECT_EQ(bytes(), first);
    EXPECT_EQ(inode(), written) << "an unchanged run rewrote the project file";

    object->ClearCache();
    runAndSave();
    EXPECT_NE(inode(), written) << "a rescanned cache must be written";
    EXPECT_FALSE(project->CacheChanged());
}

TEST_F(ObjectSearchTest, AScanWithAProblemIsReusedUntilTheInterfacesChange)
{
    QJsonObject fail = fx::failure(u"PropertyGet"_s);
    fail[u"property"_s] = u"StringValue"_s;
    auto object = objectOf({item(u"frmA"_s)}, u"frmA"_s, {{u"failures"_s, QJsonArray{fail}}});
    prepare(kxlib::kxOperationFind, u"x"_s);
    search(object.get());
    ASSERT_TRUE(object->Cache().HasScanningError);
    fx::clearCalls(fixturePath);
    EXPECT_EQ(search(object.get()).cached, search(object.get()).properties);
    EXPECT_TRUE(calls().isEmpty());
    refreshLevel = 2;
    const Counts rescanned = search(object.get());
    EXPECT_EQ(rescanned.cached, 0);
    EXPECT_TRUE(calls().contains(u"GetObject"_s));
    EXPECT_EQ(object->Cache().ScanRefreshLevel, 2);
}

TEST_F(ObjectSearchTest, AFailedScanLeavesNoCacheAndDisposesWhatItGot)
{
    struct Case {
        const char* what;
        QString member;        // the driver member that fails
        bool selfScanning;
        QString problem;
        bool disposed;
    };
    const std::vector<Case> cases = {
        {"scan inside the host", u"Scan"_s, true, u"prbScanObject"_s, true},
        {"read mode", u"SetMode"_s, false, u"prbSetObjectMode"_s, true},
        {"no driver object", u"GetObject"_s, false, u"prbGetObject"_s, false},
    };
    QJsonArray objects, failures;
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString name = u"frm"_s + QString::number(i);
        objects.append(item(name, {{u"selfScanning"_s, cases[i].selfScanning},
                                   {u"values"_s, QJsonObject{{u"StringValue"_s, u"x"_s}}}}));
        QJsonObject fail = fx::failure(cases[i].member);
        fail[u"object"_s] = name;
        fail[u"times"_s] = 1;
        failures.append(fail);
    }
    objectOf(objects, u"frm0"_s, {{u"failures"_s, failures}});
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        auto object = other(u"frm"_s + QString::number(i));
        log->Clear();
        fx::clearCalls(fixturePath);
        prepare(kxlib::kxOperationFind, u"x"_s);
        const Counts counts = search(object.get());
        EXPECT_EQ(problems(), QStringList({cases[i].problem})) << descriptions().join(u"\n"_s).toStdString();
        EXPECT_EQ(calls().contains(u"Dispose"_s), cases[i].disposed);
        EXPECT_EQ(counts.properties, 0);
        EXPECT_EQ(counts.cached, 0);
        EXPECT_EQ(run->references->Count(), 0);
        EXPECT_FALSE(object->Cache().IsCached);
        EXPECT_TRUE(object->Cache().Bytes.empty());
        // The next search tries again (each failure happens once).
        log->Clear();
        EXPECT_GT(search(object.get()).properties, 0);
        EXPECT_EQ(hits().size(), 1);
        EXPECT_TRUE(problems().isEmpty()) << descriptions().join(u"\n"_s).toStdString();
    }
}

TEST_F(ObjectSearchTest, AFailedDisposalIsLoggedAndTheScanStands)
{
    QJsonObject fail = fx::failure(u"Dispose"_s);
    fail[u"times"_s] = 1;
    auto object = objectOf({item(u"frmA"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"x"_s}}}})}, u"frmA"_s,
                           {{u"failures"_s, QJsonArray{fail}}});
    prepare(kxlib::kxOperationFind, u"x"_s);
    const Counts counts = search(object.get());
    EXPECT_EQ(problems(), QStringList({u"prbDisposeObject"_s}));
    EXPECT_TRUE(object->Cache().IsCached);
    EXPECT_GT(counts.properties, 0);
    EXPECT_EQ(hits().size(), 1);
}

TEST_F(ObjectSearchTest, TheOperationDecidesTheNewValuesAndReadOnlyValuesAreLeftToTheCaller)
{
    struct Case {
        const char* what;
        kxlib::OperationConstants operation;
        bool includeReadOnly;
        bool objectUpdatable;
        QStringList expected;
    };
    const QString writable = u"P.Forms(\"frmA\").StringValue|a cat|"_s;
    const QString readOnly = u"P.Forms(\"frmA\").ReadOnlyText|cat food|"_s;
    const std::vector<Case> cases = {
        {"find", kxlib::kxOperationFind, true, true, {readOnly + u"Null"_s, writable + u"Null"_s}},
        {"replace", kxlib::kxOperationReplace, true, true, {readOnly + u"Null"_s, writable + u"a dog"_s}},
        {"replace, writable values only", kxlib::kxOperationReplace, false, true, {writable + u"a dog"_s}},
        {"replace in an object the user may not write", kxlib::kxOperationReplace, true, false,
         {readOnly + u"Null"_s, writable + u"Null"_s}},
        {"writable values only of an object the user may not write", kxlib::kxOperationReplace, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = c.objectUpdatable ? u"frmA"_s : u"frmB"_s;
        objectOf({item(u"frmA"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"a cat"_s}}},
                                   {u"readOnlyText"_s, u"cat food"_s}}),
                  item(u"frmB"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"a cat"_s}}},
                                   {u"readOnlyText"_s, u"cat food"_s}, {u"updatable"_s, false}})},
                 u"frmA"_s);
        auto object = other(name);
        object->ClearCache();
        prepare(c.operation, u"cat"_s, u"dog"_s);
        const Counts counts = search(object.get(), c.includeReadOnly);
        QStringList expected = c.expected;
        expected.replaceInStrings(u"frmA"_s, name);
        EXPECT_EQ(hits(), expected);
        // Values left out are not counted either.
        EXPECT_EQ(counts.properties == 0, !c.includeReadOnly && !c.objectUpdatable);
    }
}

TEST_F(ObjectSearchTest, AnEnumerationAddsEveryValueWithAnEmptyMask)
{
    auto object = objectOf({item(u"frmA"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"abc"_s}}}})}, u"frmA"_s);
    prepare(kxlib::kxOperationEnumerate, QString());
    const Counts counts = search(object.get());
    EXPECT_EQ(run->references->Count(), counts.properties);
    for (int32_t i = 0; i < run->references->Count(); ++i) {
        EXPECT_TRUE(run->references->NewValue(i).isNull());
        if (run->references->PropertyName(i) != u"StringValue"_s) continue;
        com::Variant raw;
        run->references->GetValueRaw(i, raw);
        EXPECT_EQ(raw.bstrVal(), u"abc   "_s);
    }
}

TEST_F(ObjectSearchTest, EachValueGoesToTheMatcherOfItsType)
{
    auto object = objectOf({item(u"frmA"_s, {{u"values"_s, QJsonObject{{u"ByteValue"_s, 5},
                                                                          {u"IntegerValue"_s, 5},
                                                                          {u"LongValue"_s, 5},
                                                                          {u"SingleValue"_s, 5.0},
                                                                          {u"DoubleValue"_s, 5.0},
                                                                          {u"DateValue"_s, 5.0},
                                                                          {u"EnumValue"_s, 2},
                                                                          {u"StringValue"_s, u"5"_s}}}})},
                           u"frmA"_s);
    prepare(kxlib::kxOperationFind, u"5"_s);
    search(object.get());
    QStringList properties;
    for (int32_t i = 0; i < run->references->Count(); ++i) properties << run->references->PropertyName(i);
    EXPECT_EQ(properties, QStringList({u"ByteValue"_s, u"DateValue"_s, u"DoubleValue"_s, u"IntegerValue"_s,
                                       u"LongValue"_s, u"SingleValue"_s, u"StringValue"_s}));
    EXPECT_EQ(run->references->VarType(0), com::VT_UI1);
    EXPECT_EQ(run->references->VarType(1), com::VT_DATE);

    object->ClearCache();
    prepare(kxlib::kxOperationFind, u"False"_s);
    search(object.get());
    ASSERT_EQ(run->references->Count(), 1);
    EXPECT_EQ(run->references->PropertyName(0), u"BooleanValue"_s);
}

TEST_F(ObjectSearchTest, AValueWithoutItsDefinitionIsAProblemEachTimeAndNotCounted)
{
    struct Case {
        QString interfaceName, className, propertyName;
        QString problem;
    };
    const std::vector<Case> cases = {
        {u"Nowhere"_s, u"TestObject"_s, u"StringValue"_s, u"prbGetInterface"_s},
        {u"kxtest"_s, u"NoClass"_s, u"StringValue"_s, u"prbGetClass"_s},
        {u"kxtest"_s, u"TestObject"_s, u"NoProperty"_s, u"prbGetProperty"_s},
    };
    auto object = objectOf({item(u"frmA"_s)}, u"frmA"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem.toStdString());
        cached(object.get(), [&](kxlib::ObjectCache& cache) {
            cache.AddNamedComponent(c.interfaceName, c.className, u"Forms"_s, 1, u"frmA"_s);
            com::Variant a(u"x1"_s), b(u"x2"_s);
            cache.AddValue(c.propertyName, -1, a, true);
            cache.AddValue(c.propertyName, -1, b, true);
        });
        log->Clear();
        fx::clearCalls(fixturePath);
        prepare(kxlib::kxOperationFind, u"x"_s);
        const Counts counts = search(object.get());
        EXPECT_EQ(problems(), QStringList({c.problem, c.problem}));
        EXPECT_EQ(counts.properties, 0);
        EXPECT_EQ(run->references->Count(), 0);
        EXPECT_TRUE(fx::calls(fixturePath).isEmpty());
    }
}

TEST_F(ObjectSearchTest, ReferencesCarryTheirPathsThroughTheComponents)
{
    auto object = objectOf({item(u"frmA"_s)}, u"frmA"_s);
    cached(object.get(), [](kxlib::ObjectCache& cache) {
        com::Variant v1(u"cat"_s), v2(u"cat2"_s), v3(u"cat3"_s), v4(u"deep cat"_s), v5(u"cat again"_s);
        cache.AddNamedComponent(u"kxtest"_s, u"TestObject"_s, u"Forms"_s, 1, u"frmA"_s);
        cache.AddValue(u"StringValue"_s, -1, v1, true);
        cache.AddValue(u"IndexedText"_s, 4, v2, true);
        cache.AddIndexedComponent(u"kxtest"_s, u"TestComponent"_s, u"Components"_s, 2, 3);
        cache.AddValue(u"StringValue"_s, -1, v3, true);
        for (uint8_t depth = 3; depth <= 14; ++depth)
            cache.AddUnindexedComponent(u"kxtest"_s, u"TestComponent"_s, u"Child"_s, depth);
        cache.AddValue(u"StringValue"_s, -1, v4, true);
        // A value of a component of depth 15 would lie below the deepest
        // site a reference can hold: it is left out.
        cache.AddUnindexedComponent(u"kxtest"_s, u"TestComponent"_s, u"Child"_s, 15);
        cache.AddValue(u"StringValue"_s, -1, v4, true);
        cache.AddNamedComponent(u"kxtest"_s, u"TestComponent"_s, u"Components"_s, 2, u"c9"_s);
        cache.AddValue(u"StringValue"_s, -1, v5, true);
    });
    prepare(kxlib::kxOperationFind, u"cat"_s);
    const Counts counts = search(object.get());
    EXPECT_EQ(counts.properties, 5);
    EXPECT_EQ(counts.cached, 5);
    QString deep = u"P.Forms(\"frmA\").Components(3)"_s;
    for (int i = 3; i <= 14; ++i) deep += u".Child"_s;
    EXPECT_EQ(hits(), QStringList({u"P.Forms(\"frmA\").StringValue|cat|Null"_s,
                                   u"P.Forms(\"frmA\").IndexedText(4)|cat2|Null"_s,
                                   u"P.Forms(\"frmA\").Components(3).StringValue|cat3|Null"_s,
                                   deep + u".StringValue|deep cat|Null"_s,
                                   u"P.Forms(\"frmA\").Components(\"c9\").StringValue|cat again|Null"_s}));
    EXPECT_TRUE(problems().isEmpty()) << descriptions().join(u"\n"_s).toStdString();
}

// The step over the library's own value dictionary and over a plain one
// (PlainDictionary.h), whose text reads, hints and many-text members are
// the interface's own forms, with the run's definitions kept: the same
// hits and counts, on the scan and again from the caches.
class ObjectSearchOverDictionariesTest : public ObjectSearchTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            plain.emplace(kxlib::Utility::Singleton::ValueDictionary, &kxtest::PlainDictionary::MakeValueDictionary);
        ObjectSearchTest::SetUp();
    }
    void TearDown() override
    {
        definitions.reset();
        ObjectSearchTest::TearDown();
        plain.reset();
    }
    std::optional<kxlib::Utility::OverrideSingleton> plain;
    std::unique_ptr<kxlib::SearchDefinitions> definitions;
};

INSTANTIATE_TEST_SUITE_P(Dictionaries, ObjectSearchOverDictionariesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Plain" : "Own"; });

TEST_P(ObjectSearchOverDictionariesTest, TheHitsAreTheSameOnTheScanAndFromTheCaches)
{
    const auto values = [](const QString& text, const QString& variant) {
        return QJsonObject{{u"StringValue"_s, text},
                           {u"VariantValue"_s, QJsonObject{{u"type"_s, u"String"_s}, {u"value"_s, variant}}}};
    };
    objectOf({item(u"frmA"_s, {{u"values"_s, values(u"a cat"_s, u"no"_s)}, {u"readOnlyText"_s, u"cat food"_s}}),
              item(u"frmB"_s, {{u"values"_s, values(u"dog"_s, u"black CAT"_s)}}),
              item(u"frmC"_s, {{u"values"_s, values(QString(), u"caterpillar"_s)}})},
             u"frmA"_s);
    ASSERT_EQ(dynamic_cast<zkcom::Dictionary*>(kxlib::ValueDictionary().get()) == nullptr, GetParam());
    const QStringList expected = {u"P.Forms(\"frmA\").ReadOnlyText|cat food|Null"_s,
                                  u"P.Forms(\"frmA\").StringValue|a cat|Null"_s,
                                  u"P.Forms(\"frmB\").VariantValue|black CAT|Null"_s,
                                  u"P.Forms(\"frmC\").VariantValue|caterpillar|Null"_s};
    for (const bool reused : {false, true}) {
        SCOPED_TRACE(reused ? "from the caches" : "on the scan");
        prepare(kxlib::kxOperationFind, u"cat"_s);
        definitions = std::make_unique<kxlib::SearchDefinitions>(kxlib::ValueDictionary());
        run->definitions = definitions.get();
        int32_t properties = 0, cached = 0;
        for (const QString& name : {u"frmA"_s, u"frmB"_s, u"frmC"_s}) {
            const Counts counts = search(other(name).get());
            properties += counts.properties;
            cached += counts.cached;
        }
        EXPECT_EQ(hits(), expected);
        EXPECT_GT(properties, 6);
        EXPECT_EQ(cached, reused ? properties : 0);
        run->definitions = nullptr;
        definitions.reset();
    }
    EXPECT_TRUE(problems().isEmpty()) << descriptions().join(u"\n"_s).toStdString();
}

}  // namespace
