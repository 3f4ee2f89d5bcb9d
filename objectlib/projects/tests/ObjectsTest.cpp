// Object lists: parsing the driver's ObjectInfo, merging it into the
// wrappers by name, and what a refresh leaves after a bad line.
#include "BridgeFixture.h"

#include <projects/Collection.h>
#include <projects/Collections.h>
#include <projects/Objects.h>
#include <projects/Project.h>
#include <projects/Object.h>

#include <QStringTokenizer>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;
using kxtest::BridgeTest;

namespace {

class ObjectsTest : public BridgeTest {
protected:
    // The object list of the collection "Tables" of a new project.
    com::ComPtr<kxlib::Objects> tables()
    {
        script->nameString = u"Tables"_s;
        auto project = kxlib::WorkspaceProjects()->Add(u"Test"_s);
        return project->GetCollections()->Item(com::Variant(u"Tables"_s))->GetObjects();
    }
    static QStringList names(kxlib::Objects* list)
    {
        QStringList result;
        for (int32_t i = 0; i < list->Count(); ++i) result << list->Item(com::Variant(i))->Name();
        return result;
    }
    // A complete cache holding one string value.
    static void fillCache(kxlib::Object* object, const QString& text)
    {
        com::Variant value(text);
        object->Cache().AddValue(u"Caption"_s, -1, value, true);
        object->Cache().IsCached = true;
    }
    QString& info() { return script->objectInfo[u"Tables"_s]; }
};

TEST_F(ObjectsTest, LinesBecomeWrappersInNameOrderWithTheirFields)
{
    info() = u"Orders\t5\tv1\t1\t0\t1\t0\r\nCustomers\t6\tv2\tTrue\tFalse\t0\t-1\r\nItems\t7\t\t0\t1\t0\t0"_s;
    auto list = tables();
    EXPECT_EQ(names(list.get()), QStringList({u"Customers"_s, u"Items"_s, u"Orders"_s}));
    auto customers = list->Item(com::Variant(u"CUSTOMERS"_s));
    EXPECT_EQ(customers->BitmapID(), 6);
    EXPECT_EQ(customers->Version(), u"v2"_s);
    EXPECT_TRUE(customers->IsReadable());
    EXPECT_FALSE(customers->IsUpdatable());
    EXPECT_FALSE(customers->IsSelfScanning());
    EXPECT_TRUE(customers->IsReconstitutable());
    EXPECT_TRUE(list->Item(com::Variant(u"Orders"_s))->IsSelfScanning());
    EXPECT_FALSE(list->Item(com::Variant(u"Nothing"_s)));
    EXPECT_TRUE(problems().isEmpty());
}

// The wrappers the list gives back by name, by position and as loaded
// are the objects behind its late-bound items, through an addition and a
// refresh that drops some and adds another.
TEST_F(ObjectsTest, EachWayToAWrapperGivesTheObjectBehindTheItem)
{
    info() = u"Orders\t5\tv1\t1\t0\t1\t0\r\nCustomers\t6\tv2\t1\t0\t0\t0\r\nItems\t7\t\t0\t1\t0\t0"_s;
    auto list = tables();
    const auto check = [&] {
        ASSERT_EQ(list->LoadedCount(), list->Count());
        for (int32_t i = 0; i < list->Count(); ++i) {
            SCOPED_TRACE(i);
            const auto item = list->dispItem(com::Variant(i));
            auto* behind = dynamic_cast<kxlib::Object*>(item.get());
            ASSERT_TRUE(behind);
            EXPECT_EQ(list->Item(com::Variant(i)).get(), behind);
            EXPECT_EQ(list->LoadedItem(i).get(), behind);
            EXPECT_EQ(list->Item(com::Variant(behind->Name())).get(), behind);
        }
        EXPECT_FALSE(list->LoadedItem(list->Count()));
    };
    check();
    list->Add(u"Added"_s);
    check();
    info() = u"Orders\t5\tv1\t1\t0\t1\t0\r\nZebra\t1\tv\t1\t1\t0\t0"_s;
    list->Refresh();
    EXPECT_EQ(names(list.get()), QStringList({u"Orders"_s, u"Zebra"_s}));
    check();
}

TEST_F(ObjectsTest, AnEmptyTextGivesAnEmptyList)
{
    info() = QString();
    EXPECT_EQ(tables()->Count(), 0);
    EXPECT_TRUE(problems().isEmpty());
}

struct BadInfo {
    QString text;
    int32_t error;
    QStringList applied;  // the wrappers that the lines before the bad one made
};

TEST_F(ObjectsTest, ABadLineStopsTheRefreshAfterTheLinesBeforeIt)
{
    const std::vector<BadInfo> cases = {
        {u"A\t1\tv\t1\t1\t0\t0\r\nB\t1\tv\t1\t1\t0\t0\r\nC\t1\tv\t1\t1\t0\t0\r\n"_s, zkhandler::kErrProblemLog,
         {u"A"_s, u"B"_s, u"C"_s}},
        {u"A\t1\tv\t1\t1\t0\t0\r\nB\t1\tv\t1\t1\t0"_s, zkhandler::kErrProblemLog, {u"A"_s}},
        {u"A\t1\tv\t1\t1\t0\t0\t0"_s, zkhandler::kErrProblemLog, {}},
        {u"\tx\tv\t1\t1\t0\t0"_s, int32_t(com::vbErrorHResult(13)), {}},
        {u"A\t1\tv\tmaybe\t1\t0\t0"_s, int32_t(com::vbErrorHResult(13)), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        info() = c.text;
        auto list = tables();
        try {
            list->Count();
            ADD_FAILURE();
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), c.error);
            if (c.error == zkhandler::kErrProblemLog) {
                EXPECT_TRUE(e.description().startsWith(u"Invalid object info."_s));
            }
        }
        EXPECT_FALSE(list->IsFresh());
        QStringList made;
        for (int32_t i = 0; i < list->LoadedCount(); ++i) made << list->LoadedItem(i)->Name();
        EXPECT_EQ(made, c.applied);
        // Still stale: the next use asks the driver again.
        const int before = script->count(u"EnumObjects"_s);
        EXPECT_ANY_THROW(list->Count());
        EXPECT_EQ(script->count(u"EnumObjects"_s), before + 1);
    }
}

// The driver's text splits into lines at each CR LF and into fields at
// each TAB, empty parts included, as QStringTokenizer splits them: over
// seeded texts of names, numbers, stray CRs and LFs and missing or extra
// fields, a refresh makes the wrappers the lines before the first bad one
// name, and fails as that line does. The second set has long names and
// versions (a TAB or CR after many units, at every place of a block of
// eight) and units that hold a TAB's or a CR's byte without being one.
TEST_F(ObjectsTest, TheTextSplitsAsTheTokenizerSplitsIt)
{
    struct Set {
        QStringList pieces;
        QStringList line;
        unsigned seed;
    };
    const std::vector<Set> sets = {
        {{u"a"_s, u"b"_s, u"c"_s, u"1"_s, u"0"_s, u"\t"_s, u"\t"_s, u"\t"_s, u"\r\n"_s, u"\r"_s, u"\n"_s, QString()},
         {u"x"_s, u"\t1\tv\t1\t0\t1\t0"_s},
         2121},
        {{u"abcdefg"_s, u"\u0909\u0D0D\u090D\u0D09"_s, u"\u4E2D\u00E9"_s, u"1"_s, u"0123456789abcdef"_s, u"\t"_s,
          u"\t"_s, u"\r\n"_s, u"\r"_s, u"\n"_s, u"\u0A0D\u0900"_s, QString()},
         {u"name_of_a_table"_s, u"\t12\t5f3a9c0e12b4d6a8\t1\t0\t1\t0"_s},
         4242},
    };
    for (const Set& set : sets) {
        const QStringList& pieces = set.pieces;
        const QStringList& line = set.line;
        std::mt19937 random(set.seed);
        for (int round = 0; round < 300; ++round) {
            // Mostly well-formed lines, each with a few random pieces in it.
            QString text;
            const int lines = 1 + int(random() % 4);
            for (int l = 0; l < lines; ++l) {
                if (l) text += u"\r\n"_s;
                text += pieces[random() % pieces.size()] + line[0] + pieces[random() % pieces.size()] + line[1];
                if (random() % 3 == 0) text += pieces[random() % pieces.size()];
            }
            SCOPED_TRACE(text.toStdString());
            // The reference: the tokenizer and the general conversions.
            int32_t error = 0;
            QStringList expected;
            for (const QStringView l : QStringView(text).tokenize(u"\r\n")) {
                QList<QStringView> fields;
                for (const QStringView f : l.tokenize(u'\t')) fields << f;
                if (fields.size() != 7) {
                    error = zkhandler::kErrProblemLog;
                    break;
                }
                try {
                    com::vb::CLng(com::Variant(fields[1].toString()));
                    for (int f = 3; f < 7; ++f) com::vb::CBool(com::Variant(fields[f].toString()));
                } catch (const com::Error& e) {
                    error = e.number();
                    break;
                }
                if (!fields[0].isEmpty() && !expected.contains(fields[0].toString())) expected << fields[0].toString();
            }
            std::sort(expected.begin(), expected.end());

            info() = text;
            auto project = kxlib::WorkspaceProjects()->Add(u"Test"_s);
            script->nameString = u"Tables"_s;
            auto list = project->GetCollections()->Item(com::Variant(u"Tables"_s))->GetObjects();
            int32_t raised = 0;
            try {
                list->Count();
            } catch (const com::Error& e) {
                raised = e.number();
            }
            EXPECT_EQ(raised, error);
            QStringList made;
            for (int32_t i = 0; i < list->LoadedCount(); ++i) made << list->LoadedItem(i)->Name();
            EXPECT_EQ(made, expected);
        }
    }
}

// The number and flag fields read as the general conversion reads them:
// the same value, or the same error, for plain digits and any other text.
TEST_F(ObjectsTest, NumberAndFlagFieldsConvertAsTheGeneralConversionDoes)
{
    const QStringList texts = {u"0"_s,     u"1"_s,          u"-1"_s,         u"7"_s,         u"007"_s,
                               u"-0"_s,    u"+1"_s,         u" 1"_s,         u"1 "_s,        u"2"_s,
                               u"1.5"_s,   u"2.5"_s,        u"0.4"_s,        u"1e3"_s,       u"&H10"_s,
                               u"True"_s,  u"false"_s,      u"TRUE"_s,       u""_s,          u"x"_s,
                               u"999999999"_s, u"1000000000"_s, u"2147483647"_s, u"2147483648"_s,
                               u"00000000001"_s, u"\u0661"_s,  u"1\u00A0"_s,   u"1\0"_s};
    const auto outcome = [](const std::function<com::Variant()>& convert) -> QString {
        try {
            return convert().bstrVal();
        } catch (const com::Error& e) {
            return u"error "_s + QString::number(e.number());
        }
    };
    for (const QString& field : texts) {
        SCOPED_TRACE(field.toStdString());
        const com::Variant given(field);
        const QString number = outcome([&] { return com::Variant(QString::number(com::vb::CLng(given))); });
        const QString flag = outcome([&] { return com::Variant(com::vb::CBool(given) ? u"T"_s : u"F"_s); });
        info() = u"N\t"_s + field + u"\tv\t1\t1\t0\t0\r\nF\t1\tv\t"_s + field + u"\t"_s + field + u"\t"_s + field +
                 u"\t"_s + field;
        auto list = tables();
        try {
            list->Count();
            ASSERT_FALSE(number.startsWith(u"error"_s) || flag.startsWith(u"error"_s));
        } catch (const com::Error& e) {
            const QString expected = number.startsWith(u"error"_s) ? number : flag;
            ASSERT_TRUE(expected.startsWith(u"error"_s)) << e.description().toStdString();
            EXPECT_EQ(u"error "_s + QString::number(e.number()), expected);
            // A bad number stops at its own line, a bad flag after the first.
            EXPECT_EQ(list->LoadedCount(), number.startsWith(u"error"_s) ? 0 : 1);
            continue;
        }
        EXPECT_EQ(QString::number(list->Item(com::Variant(u"N"_s))->BitmapID()), number);
        auto f = list->Item(com::Variant(u"F"_s));
        const bool expected = flag == u"T"_s;
        EXPECT_EQ(f->IsReadable(), expected);
        EXPECT_EQ(f->IsUpdatable(), expected);
        EXPECT_EQ(f->IsSelfScanning(), expected);
        EXPECT_EQ(f->IsReconstitutable(), expected);
    }
}

// Names the collection tells apart (it folds only "A".."Z") but which are
// equal in small letters: a refresh listing one keeps the other's wrapper.
TEST_F(ObjectsTest, AWrapperWhoseNameDiffersOnlyInACaseBeyondAsciiStays)
{
    info() = u"\u00C4rger\t1\tv1\t1\t1\t0\t0\r\nB\t1\tv1\t1\t1\t0\t0"_s;
    auto list = tables();
    auto upper = list->Item(com::Variant(u"\u00C4rger"_s));
    ASSERT_TRUE(upper);
    info() = u"\u00E4rger\t1\tv1\t1\t1\t0\t0\r\nB\t1\tv1\t1\t1\t0\t0"_s;
    list->Refresh();
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Item(com::Variant(u"\u00C4rger"_s)).get(), upper.get());
    EXPECT_EQ(upper->Parent(), list->Item(com::Variant(u"B"_s))->Parent());
    // Listed again alone, the other names go.
    info() = u"B\t1\tv1\t1\t1\t0\t0"_s;
    list->Refresh();
    EXPECT_EQ(names(list.get()), QStringList({u"B"_s}));
    EXPECT_EQ(upper->Parent(), nullptr);
}

TEST_F(ObjectsTest, ALineWithAnEmptyNameIsSkipped)
{
    info() = u"\t1\tv\t1\t1\t0\t0\r\nA\t2\tv\t1\t1\t0\t0"_s;
    EXPECT_EQ(names(tables().get()), QStringList({u"A"_s}));
}

TEST_F(ObjectsTest, AWrapperKeepsItsNameAndCacheAcrossACaseChange)
{
    info() = u"orders\t1\tv1\t1\t1\t0\t0"_s;
    auto list = tables();
    auto orders = list->Item(com::Variant(0));
    fillCache(orders.get(), u"Order list"_s);
    info() = u"Orders\t1\tv1\t1\t1\t0\t0"_s;
    list->Refresh();
    EXPECT_EQ(list->Item(com::Variant(0)).get(), orders.get());
    EXPECT_EQ(orders->Name(), u"orders"_s);
    EXPECT_TRUE(orders->Cache().IsCached);
}

// A position, in whatever numeric form or by reference, or given to ItemAt,
// gives the wrapper its name gives; outside the list, none. A position asked
// after a refresh sees the refreshed list.
TEST_F(ObjectsTest, AnItemByPositionIsTheWrapperOfTheNameAtThatPlace)
{
    info() = u"Orders\t1\tv1\t1\t1\t0\t0\r\nCustomers\t1\tv1\t1\t1\t0\t0\r\nItems\t1\tv1\t1\t1\t0\t0"_s;
    auto list = tables();
    const auto check = [&](const QStringList& order) {
        for (int32_t i = -2; i < int32_t(order.size()) + 2; ++i) {
            const bool inside = i >= 0 && i < int32_t(order.size());
            kxlib::Object* const expected = inside ? list->Item(com::Variant(order[i])).get() : nullptr;
            com::Variant position(i);
            for (const com::Variant& index : {position, com::Variant(double(i)), com::Variant(short(i)),
                                              com::Variant::byRef(&position)})
                EXPECT_EQ(list->Item(index).get(), expected) << "position " << i << " as type " << index.vt();
            EXPECT_EQ(list->ItemAt(i).get(), expected) << "position " << i;
        }
        // Backwards, as a second walk over the same list may go.
        for (int32_t i = int32_t(order.size()) - 1; i >= 0; --i)
            EXPECT_EQ(list->Item(com::Variant(i))->Name(), order[i]);
    };
    check({u"Customers"_s, u"Items"_s, u"Orders"_s});
    info() = u"Items\t1\tv1\t1\t1\t0\t0\r\nAccounts\t1\tv1\t1\t1\t0\t0"_s;
    list->Refresh();
    EXPECT_EQ(list->ItemAt(0)->Name(), u"Accounts"_s);
    check({u"Accounts"_s, u"Items"_s});
}

TEST_F(ObjectsTest, ADroppedObjectGivesBackItsStringsAndComesBackEmpty)
{
    info() = u"A\t1\tv1\t1\t1\t0\t0\r\nB\t1\tv1\t1\t1\t0\t0"_s;
    auto list = tables();
    auto a = list->Item(com::Variant(u"A"_s));
    fillCache(a.get(), u"Only in A"_s);
    auto dictionary = kxlib::ValueDictionary();
    const int32_t id = dictionary->Find(com::Variant(u"Only in A"_s));
    ASSERT_NE(id, 0);
    info() = u"B\t1\tv1\t1\t1\t0\t0"_s;
    list->Refresh();
    EXPECT_EQ(names(list.get()), QStringList({u"B"_s}));
    EXPECT_EQ(dictionary->Find(com::Variant(u"Only in A"_s)), 0);
    EXPECT_EQ(a->Parent(), nullptr);
    info() = u"A\t1\tv1\t1\t1\t0\t0\r\nB\t1\tv1\t1\t1\t0\t0"_s;
    list->Refresh();
    auto again = list->Item(com::Variant(u"A"_s));
    EXPECT_NE(again.get(), a.get());
    EXPECT_FALSE(again->Cache().IsCached);
}

TEST_F(ObjectsTest, WithoutADriverCollectionTheListIsEmptyAndOneProblemIsLogged)
{
    script->missingCollections = {u"Tables"_s};
    info() = u"A\t1\tv1\t1\t1\t0\t0"_s;
    auto list = tables();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(problems(), QStringList({u"prbGetCollection"_s}));
}

TEST_F(ObjectsTest, AFailedEnumerationIsLoggedAndLeavesTheListEmpty)
{
    info() = u"A\t1\tv1\t1\t1\t0\t0"_s;
    script->failures[u"EnumObjects"_s] = 1;
    auto list = tables();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(problems(), QStringList({u"prbEnumObjects"_s}));
}

TEST_F(ObjectsTest, AddNeedsAListThatWasFilledOnce)
{
    info() = QString();
    auto list = tables();
    EXPECT_ANY_THROW(list->Add(u"X"_s));
    list->Count();
    auto added = list->Add(u"X"_s);
    EXPECT_EQ(added->Parent(), list->Item(com::Variant(u"X"_s))->Parent());
    EXPECT_TRUE(script->calls.filter(u"GetObject"_s).isEmpty());
}

}  // namespace
