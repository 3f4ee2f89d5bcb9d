// A collection of the test driver: finding its objects by name through
// renames, the lines of its object list, and the values its objects keep
// and write back.

#include "TestDriverSession.h"

#include <com/VbErrors.h>

#include <QJsonDocument>
#include <QRegularExpression>

#include <climits>
#include <optional>
#include <random>

using namespace Qt::StringLiterals;
using namespace kxtestdrv::fixture;

namespace kxtestdrv::testing {
namespace {

com::ComPtr<com::IDispatch> dispatchOf(const com::ComPtr<kxdrv::IObject>& o) { return o.as<com::IDispatch>(); }

int frontSearch(const QStringList& names, const QString& key);

class TestCollectionTest : public DriverSession {
protected:
    // Starts a session whose collection "Forms" holds `count` objects named
    // o0, o1, ..., each holding its position in LongValue (so that the one
    // found shows even among equal names); `names` gets their names and
    // `handles` each object, fetched by its name.
    com::ComPtr<kxdrv::ICollection> startNumberedForms(int count, QStringList& names,
                                                       std::vector<com::ComPtr<com::IDispatch>>& handles)
    {
        QJsonArray objects;
        for (int i = 0; i < count; ++i) {
            names.append(u"o%1"_s.arg(i));
            objects.append(object(names.back(), {{u"LongValue"_s, i}}));
        }
        start({{u"traceCalls"_s, false}, {u"collections"_s, QJsonArray{collection(u"Forms"_s, objects)}}});
        auto forms = project()->GetCollection(u"Forms"_s);
        if (forms)
            for (const QString& name : std::as_const(names)) handles.push_back(dispatchOf(forms->GetObject(name)));
        return forms;
    }

    // The collection answers `key` with the object a search from the front
    // of `names` finds (by its LongValue), or with none; `step` names the
    // place in a walk for the failure's message.
    static void expectFrontSearch(const com::ComPtr<kxdrv::ICollection>& forms, const QStringList& names,
                                  const QString& key, const char* stepName, int step)
    {
        const int expected = frontSearch(names, key);
        const auto found = forms->GetObject(key);
        ASSERT_EQ(bool(found), expected >= 0) << stepName << " " << step << ", key " << key.toStdString();
        if (found) {
            ASSERT_EQ(com::getProperty(dispatchOf(found).get(), u"LongValue"_s).i4Val(), expected)
                << stepName << " " << step << ", key " << key.toStdString();
        }
    }
};

// Names that fold in unusual ways: capitals, letters whose small form is
// longer or whose case-blind form differs from the small one, characters
// outside the basic plane, and a NUL.
QStringList unusualNames()
{
    return {u"frmA"_s,          u"FRMA"_s,      u"frma"_s,      u"Stra\u00DFe"_s, u"STRASSE"_s, u"strasse"_s,
            u"\u0130"_s,        u"i\u0307"_s,   u"i"_s,         u"I"_s,           u"\u017F"_s,  u"s"_s,
            u"S"_s,             u"\u03A3"_s,    u"\u03C3"_s,    u"\u03C2"_s,      u"\u212A"_s,  u"k"_s,
            u"\U00010400"_s,    u"\U00010428"_s, u"\u01C5"_s,   u"\u01C4"_s,      u"\u01C6"_s,
            QStringView(u"a\0b", 3).toString(), QStringView(u"A\0B", 3).toString(), u"\u00E9t\u00E9"_s, u"\u00C9T\u00C9"_s};
}

// The object a search from the front answers for `key`: the first whose
// name in small letters is the key's, when the two are also equal without
// regard to case; -1 for none.
int frontSearch(const QStringList& names, const QString& key)
{
    const QString lowered = key.toLower();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].toLower() != lowered) continue;
        return names[i].compare(key, Qt::CaseInsensitive) == 0 ? i : -1;
    }
    return -1;
}

TEST_F(TestCollectionTest, GetObjectAnswersAsASearchFromTheFrontThroughRenames)
{
    constexpr int kObjects = 40;
    QStringList names;
    std::vector<com::ComPtr<com::IDispatch>> handles;
    const auto forms = startNumberedForms(kObjects, names, handles);
    ASSERT_TRUE(forms);

    const QStringList pool = unusualNames();
    std::mt19937 random(21);
    const auto pick = [&](const QStringList& list) { return list[int(random() % unsigned(list.size()))]; };
    const auto check = [&](const QString& key, int step) {
        expectFrontSearch(forms, names, key, "step", step);
    };
    for (int step = 0; step < 600; ++step) {
        if (random() % 3 == 0) {
            // A rename through the object's Name, also to a name another
            // object has (in another case or the same).
            const int at = int(random() % kObjects);
            const QString name = random() % 4 ? pick(pool) : pick(names).toUpper();
            com::putProperty(handles[size_t(at)].get(), u"Name"_s, name);
            names[at] = name;
            continue;
        }
        QString key;
        switch (random() % 4) {
        case 0: key = pick(names); break;
        case 1: key = pick(names).toUpper(); break;
        case 2: key = pick(names).toLower(); break;
        default: key = pick(pool); break;
        }
        check(key, step);
    }
    // At the end, every name of the list and every name of the pool, in
    // each case.
    for (const QString& name : names + pool)
        for (const QString& key : {name, name.toUpper(), name.toLower()}) check(key, -1);
    EXPECT_FALSE(forms->GetObject(QString()));
    EXPECT_FALSE(forms->GetObject(u"o"_s));
}

// Asked for in list order (the order a walk over the listed objects often
// takes), through runs of equal names in one case or several, renames and
// names asked for in another case: the answers are still those of a search
// from the front.
TEST_F(TestCollectionTest, GetObjectInListOrderAnswersAsASearchFromTheFront)
{
    constexpr int kObjects = 30;
    std::mt19937 random(2112);
    QStringList names;
    std::vector<com::ComPtr<com::IDispatch>> handles;
    const auto forms = startNumberedForms(kObjects, names, handles);
    ASSERT_TRUE(forms);
    // Now and then the name of the object before, as it is or in capitals.
    for (int i = 1; i < kObjects; ++i) {
        if (random() % 3) continue;
        names[i] = random() % 2 ? names[i - 1] : names[i - 1].toUpper();
        com::putProperty(handles[size_t(i)].get(), u"Name"_s, names[i]);
    }

    const QStringList pool = unusualNames();
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < kObjects; ++i) {
            if (random() % 8 == 0) continue;  // an object left out of the walk
            QString key = names[i];
            switch (random() % 10) {
            case 0: key = key.toUpper(); break;
            case 1: key = key.toLower(); break;
            case 2: key = pool[int(random() % unsigned(pool.size()))]; break;
            default: break;
            }
            expectFrontSearch(forms, names, key, "round", round);
            if (::testing::Test::HasFatalFailure()) return;
        }
        // Between walks a few renames: to the name of the object before or
        // after (in its case or another), to an unusual name, or back to
        // one of its own.
        for (int n = int(random() % 3); n > 0; --n) {
            const int at = int(random() % kObjects);
            QString name;
            switch (random() % 4) {
            case 0: name = names[(at + kObjects - 1) % kObjects]; break;
            case 1: name = names[(at + 1) % kObjects].toUpper(); break;
            case 2: name = pool[int(random() % unsigned(pool.size()))]; break;
            default: name = u"o%1"_s.arg(at); break;
            }
            com::putProperty(handles[size_t(at)].get(), u"Name"_s, name);
            names[at] = name;
        }
    }
}

TEST_F(TestCollectionTest, EnumObjectsWritesOneLinePerObject)
{
    struct Case {
        QString name;
        int32_t bitmap;
        std::optional<QString> version;
        bool readable, updatable, selfScanning, reconstitutable;
    };
    const Case cases[] = {
        {u"frmA"_s, 0, u"v1"_s, true, true, false, false},
        {u"Stra\u00DFe \U00010400"_s, 7, u"\u00E9v"_s, false, true, true, false},
        {u"neg"_s, -1, QString(), true, false, false, true},
        {u"min"_s, INT_MIN, u"x"_s, false, false, false, false},
        {u"max"_s, INT_MAX, std::nullopt, true, true, true, true},
        {QStringView(u"a\0b", 3).toString(), 1234567890, std::nullopt, false, false, true, true},
    };
    QJsonArray objects;
    for (const Case& c : cases) {
        QJsonObject o = object(c.name, {{u"StringValue"_s, c.name}});
        o.insert(u"bitmap"_s, c.bitmap);
        if (c.version) o.insert(u"version"_s, *c.version);
        o.insert(u"readable"_s, c.readable);
        o.insert(u"updatable"_s, c.updatable);
        o.insert(u"selfScanning"_s, c.selfScanning);
        o.insert(u"reconstitutable"_s, c.reconstitutable);
        objects.append(o);
    }
    start({{u"collections"_s, QJsonArray{collection(u"Forms"_s, objects), collection(u"Empty"_s),
                                         collection(u"One"_s, {object(u"only"_s)})}}});
    const auto p = project();
    const QStringList lines = p->GetCollection(u"Forms"_s)->EnumObjects().split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        const QStringList fields = lines[qsizetype(i)].split(u'\t');
        ASSERT_EQ(fields.size(), 7);
        const auto flag = [](bool value) { return value ? u"1"_s : u"0"_s; };
        EXPECT_EQ(fields[0], c.name);
        EXPECT_EQ(fields[1], QString::number(c.bitmap));
        // Without a version of its own, a stamp of 16 hexadecimal digits.
        if (c.version)
            EXPECT_EQ(fields[2], *c.version);
        else
            EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{16}$"_s).match(fields[2]).hasMatch()) << fields[2].toStdString();
        EXPECT_EQ(fields.mid(3), (QStringList{flag(c.readable), flag(c.updatable), flag(c.selfScanning),
                                              flag(c.reconstitutable)}));
    }
    EXPECT_EQ(p->GetCollection(u"Empty"_s)->EnumObjects(), QString());
    EXPECT_TRUE(QRegularExpression(u"^only\\t0\\t[0-9a-f]{16}\\t1\\t1\\t0\\t0$"_s)
                    .match(p->GetCollection(u"One"_s)->EnumObjects())
                    .hasMatch());
}

TEST_F(TestCollectionTest, ASetEmptyVariantIsKeptAndAnUnsetOneLeftOut)
{
    QJsonObject empty = object(u"setEmpty"_s, {{u"VariantValue"_s, QJsonObject{{u"type"_s, u"Empty"_s}}}});
    start({{u"collections"_s, QJsonArray{collection(u"Forms"_s, {empty, object(u"unset"_s)})}}});
    const auto forms = project()->GetCollection(u"Forms"_s);
    // Both read as Empty, yet their content (and so their stamps) differ.
    for (const QString& name : {u"setEmpty"_s, u"unset"_s}) {
        const auto o = forms->GetObject(name);
        EXPECT_EQ(com::getProperty(dispatchOf(o).get(), u"VariantValue"_s), com::Variant());
    }
    const QStringList lines = forms->EnumObjects().split(u"\r\n"_s);
    EXPECT_NE(lines[0].split(u'\t')[2], lines[1].split(u'\t')[2]);

    for (const QString& name : {u"setEmpty"_s, u"unset"_s}) {
        const auto o = forms->GetObject(name);
        com::putProperty(dispatchOf(o).get(), u"LongValue"_s, com::Variant::i4(3));
        o->Dispose();
    }
    const QJsonArray written = fixture::read(path)["collections"][0]["objects"].toArray();
    EXPECT_EQ(written[0]["values"].toObject(),
              (QJsonObject{{u"LongValue"_s, 3}, {u"VariantValue"_s, QJsonObject{{u"type"_s, u"Empty"_s}}}}));
    EXPECT_EQ(written[1]["values"].toObject(), (QJsonObject{{u"LongValue"_s, 3}}));

    // A value under a name that is no property (names are exact) fails the load.
    start({{u"collections"_s, QJsonArray{collection(u"Forms"_s, {object(u"x"_s, {{u"longValue"_s, 1}})})}}});
    EXPECT_EQ(errorOf([&] { project(); }), com::vbErrorHResult(5));
}

}  // namespace
}  // namespace kxtestdrv::testing
