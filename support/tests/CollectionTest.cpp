// Collection: key order, ItemIDs, Find, keys and the references it holds.

#include "TestSupport.h"

#include <support/Collection.h>

#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <numeric>
#include <random>

using namespace zkcom;
using namespace Qt::StringLiterals;
using zktest::errorOf;
using zktest::messageError;
using zktest::Probe;

namespace {

class CollectionTest : public ::testing::Test {
protected:
    com::ComPtr<Collection> c = com::make<Collection>();

    // The keys in position order, as callers walk a collection.
    QStringList keysInOrder()
    {
        QStringList out;
        for (int32_t i = 0; i < c->Count(); ++i) out << c->Key(c->Find(com::Variant(i)));
        return out;
    }
};

}  // namespace

TEST_F(CollectionTest, CaseOfKeysFollowsIgnoreCase)
{
    c->Add(nullptr, QStringLiteral("ABC"));
    com::Error e = errorOf([&] { c->Add(nullptr, QStringLiteral("abc")); });
    EXPECT_EQ(e.number(), messageError(1008));
    EXPECT_TRUE(zktest::hasSingleTrail(e.description(),
                                       QStringLiteral("Key already associated with an element of this collection."),
                                       QStringLiteral("Collection"), QStringLiteral("Add")))
        << e.description().toStdString();
    EXPECT_EQ(c->Count(), 1);

    auto strict = com::make<Collection>();
    strict->putIgnoreCase(false);
    strict->Add(nullptr, QStringLiteral("abc"));
    strict->Add(nullptr, QStringLiteral("ABC"));
    ASSERT_EQ(strict->Count(), 2);
    EXPECT_EQ(strict->Key(strict->Find(com::Variant(0))), QStringLiteral("ABC"));
    EXPECT_NE(strict->Find(com::Variant(QStringLiteral("abc"))), strict->Find(com::Variant(QStringLiteral("ABC"))));
    EXPECT_EQ(strict->Find(com::Variant(QStringLiteral("Abc"))), 0);
}

TEST_F(CollectionTest, OrderOfPunctuationDependsOnIgnoreCase)
{
    const QStringList keys{QStringLiteral("Ab"), QStringLiteral("_x"), QStringLiteral("b"), QStringLiteral("B1"),
                           QStringLiteral("a"), QStringLiteral("\u00C4"), QStringLiteral("ab0")};
    for (const QString& k : keys) c->Add(nullptr, k);
    // Only A-Z are folded; "_" (0x5F) stands before every letter; a prefix first.
    EXPECT_EQ(keysInOrder(), (QStringList{"_x", "a", "Ab", "ab0", "b", "B1", "\u00C4"}));

    auto strict = com::make<Collection>();
    strict->putIgnoreCase(false);
    for (const QString& k : keys) strict->Add(nullptr, k);
    QStringList order;
    for (int32_t i = 0; i < strict->Count(); ++i) order << strict->Key(strict->Find(com::Variant(i)));
    EXPECT_EQ(order, (QStringList{"Ab", "B1", "_x", "a", "ab0", "b", "\u00C4"}));
}

TEST_F(CollectionTest, FindByTextOrPosition)
{
    // An empty collection answers 0 whatever the index.
    for (const com::Variant& v : {com::Variant(QStringLiteral("x")), com::Variant(0), com::Variant(-1),
                                  com::Variant(QStringLiteral("not a number")), com::Variant::null()})
        EXPECT_EQ(c->Find(v), 0);

    const int32_t empty = c->Add(nullptr, QString());  // a null key is the empty text
    const int32_t one = c->Add(nullptr, QStringLiteral("1"));
    const int32_t k = c->Add(nullptr, QStringLiteral("k"));
    EXPECT_EQ(c->Key(empty), QString());
    EXPECT_FALSE(c->Key(empty).isNull());

    struct Case { const char* name; com::Variant index; int32_t expected; };
    QString byRefText = QStringLiteral("1");
    com::Variant byRefTarget(byRefText);
    const Case cases[] = {
        {"empty text", com::Variant(QStringLiteral("")), empty},
        {"null text", com::Variant(QString()), empty},
        {"text is a key, not a position", com::Variant(QStringLiteral("1")), one},
        {"unknown key", com::Variant(QStringLiteral("z")), 0},
        {"position 0", com::Variant(0), empty},
        {"position 2", com::Variant(int16_t(2)), k},
        {"position as double rounds", com::Variant(1.4), one},
        {"negative", com::Variant(-1), 0},
        {"Count", com::Variant(3), 0},
        // A string held by reference is converted like a number.
        {"text by reference", com::Variant::byRef(&byRefTarget), one},
        {"boolean True is -1", com::Variant(true), 0},
    };
    for (const Case& cs : cases) EXPECT_EQ(c->Find(cs.index), cs.expected) << cs.name;

    // Neither a string by value nor convertible: a type mismatch.
    com::Variant bad(QStringLiteral("abc"));
    EXPECT_EQ(errorOf([&] { c->Find(com::Variant::byRef(&bad)); }).number(), com::DISP_E_TYPEMISMATCH);
}

TEST_F(CollectionTest, ItemIdZeroAndEmptyCollection)
{
    EXPECT_EQ(c->Item(0), nullptr);
    EXPECT_EQ(errorOf([&] { c->Remove(0); }).number(), messageError(1005));
    EXPECT_EQ(errorOf([&] { c->Remove(5); }).number(), messageError(1009));
    com::Error e = errorOf([&] { c->Remove(5); });
    EXPECT_TRUE(zktest::hasSingleTrail(e.description(), QStringLiteral("Item not found in collection."),
                                       QStringLiteral("Collection"), QStringLiteral("Remove")));

    const int32_t id = c->Add(nullptr, QStringLiteral("a"));
    EXPECT_EQ(errorOf([&] { c->putrefItem(0, nullptr); }).number(), messageError(1005));
    EXPECT_EQ(errorOf([&] { c->Key(0); }).number(), messageError(1005));
    EXPECT_EQ(errorOf([&] { c->putKey(0, QStringLiteral("b")); }).number(), messageError(1005));
    EXPECT_EQ(errorOf([&] { c->putKey(id, QString()); }).number(), messageError(1005));
    EXPECT_EQ(errorOf([&] { c->CreateKey(QString(), false); }).number(), messageError(1005));
    EXPECT_EQ(c->Count(), 1);
}

TEST_F(CollectionTest, ItemIdsThatLeftAreRefused)
{
    const int32_t a = c->Add(nullptr, QStringLiteral("a"));
    c->Add(nullptr, QStringLiteral("b"));
    c->Remove(a);
    EXPECT_EQ(errorOf([&] { c->Key(a); }).number(), messageError(1005));
    EXPECT_EQ(errorOf([&] { c->Item(a); }).number(), messageError(1005));
    EXPECT_EQ(errorOf([&] { c->Remove(a); }).number(), messageError(1009));
    EXPECT_EQ(errorOf([&] { c->Key(-7); }).number(), messageError(1005));
    EXPECT_EQ(c->Count(), 1);
}

TEST_F(CollectionTest, CreateKey)
{
    EXPECT_EQ(c->CreateKey(QStringLiteral("Item"), false), QStringLiteral("Item"));
    EXPECT_EQ(c->CreateKey(QStringLiteral("Item"), true), QStringLiteral("Item1"));
    c->Add(nullptr, QStringLiteral("Item"));
    EXPECT_EQ(c->CreateKey(QStringLiteral("Item"), false), QStringLiteral("Item1"));
    c->Add(nullptr, QStringLiteral("ITEM1"));  // equal to "Item1" under IgnoreCase
    EXPECT_EQ(c->CreateKey(QStringLiteral("Item"), false), QStringLiteral("Item2"));
    EXPECT_EQ(c->CreateKey(QStringLiteral("Item"), true), QStringLiteral("Item2"));
    EXPECT_EQ(c->CreateKey(QString(""), false), QStringLiteral(""));
    EXPECT_EQ(c->Count(), 2) << "the collection is not changed";
}

TEST_F(CollectionTest, KeyWrite)
{
    auto item = com::make<Probe>();
    c->Add(nullptr, QStringLiteral("b"));
    const int32_t abc = c->Add(item.get(), QStringLiteral("abc"));
    c->Add(nullptr, QStringLiteral("c"));
    ASSERT_EQ(c->Find(com::Variant(0)), abc);

    // A change of letter case alone keeps the ItemID and the position.
    c->putKey(abc, QStringLiteral("ABC"));
    EXPECT_EQ(c->Key(abc), QStringLiteral("ABC"));
    EXPECT_EQ(c->Find(com::Variant(0)), abc);

    EXPECT_EQ(errorOf([&] { c->putKey(abc, QStringLiteral("C")); }).number(), messageError(1008));
    EXPECT_EQ(c->Key(abc), QStringLiteral("ABC"));

    // A new key moves the entry: the old ItemID is retired, the object stays.
    c->putKey(abc, QStringLiteral("xyz"));
    const int32_t moved = c->Find(com::Variant(QStringLiteral("xyz")));
    ASSERT_NE(moved, 0);
    EXPECT_EQ(c->Find(com::Variant(QStringLiteral("abc"))), 0);
    EXPECT_EQ(c->Item(moved).get(), static_cast<com::IDispatch*>(item.get()));
    EXPECT_EQ(c->Find(com::Variant(2)), moved);
    EXPECT_EQ(keysInOrder(), (QStringList{"b", "c", "xyz"}));
    EXPECT_EQ(Probe::live(), 1);
}

TEST_F(CollectionTest, IgnoreCaseOnlyWhileEmpty)
{
    c->putIgnoreCase(false);
    EXPECT_FALSE(c->IgnoreCase());
    c->Add(nullptr, QStringLiteral("a"));
    EXPECT_EQ(errorOf([&] { c->putIgnoreCase(false); }).number(), messageError(1001));
    c->Clear();
    c->putIgnoreCase(true);
    EXPECT_TRUE(c->IgnoreCase());
}

TEST_F(CollectionTest, HoldsCountedReferencesToItems)
{
    const int before = Probe::live();
    {
        auto p1 = com::make<Probe>();
        auto p2 = com::make<Probe>();
        auto p3 = com::make<Probe>();
        const int32_t id1 = c->Add(p1.get(), QStringLiteral("one"));
        c->Add(p2.get(), QStringLiteral("two"));
        // A failed Add leaves the object's references as they were.
        EXPECT_EQ(errorOf([&] { c->Add(p3.get(), QStringLiteral("ONE")); }).number(), messageError(1008));
        c->putrefItem(id1, p3.get());
        EXPECT_EQ(c->Item(id1).get(), static_cast<com::IDispatch*>(p3.get()));
    }
    EXPECT_EQ(Probe::live(), before + 2) << "p1 was replaced, p2 and p3 are held";
    c->Remove(c->Find(com::Variant(QStringLiteral("two"))));
    EXPECT_EQ(Probe::live(), before + 1);
    c->Add(com::make<Probe>().get(), QStringLiteral("three"));
    c->Clear();
    EXPECT_EQ(Probe::live(), before);
    EXPECT_EQ(c->Count(), 0);
    c->Clear();  // on an empty collection: nothing

    c->Add(com::make<Probe>().get(), QStringLiteral("kept"));
    c = nullptr;  // the end of the collection releases its items
    EXPECT_EQ(Probe::live(), before);
}

// Random adds, removes and key changes against a model: the tree keeps every
// entry, its key and its ItemID, and positions follow key order.
TEST_F(CollectionTest, RandomOperationsAgreeWithAModel)
{
    auto less = [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); };
    std::map<QString, int32_t, decltype(less)> model(less);  // keys are ASCII letters
    std::mt19937 rng(20116);
    auto randomKey = [&] {
        QString k;
        const int n = 1 + int(rng() % 3);
        for (int i = 0; i < n; ++i) k += QChar(char16_t((rng() % 2 ? u'a' : u'A') + rng() % 6));
        return k;
    };
    for (int step = 0; step < 3000; ++step) {
        const int op = int(rng() % 4);
        const QString key = randomKey();
        auto it = model.find(key);
        if (op <= 1) {
            if (it == model.end()) {
                model[key] = c->Add(nullptr, key);
            } else {
                EXPECT_EQ(errorOf([&] { c->Add(nullptr, key); }).number(), messageError(1008));
            }
        } else if (op == 2 && it != model.end()) {
            c->Remove(it->second);
            model.erase(it);
        } else if (op == 3 && !model.empty()) {
            auto victim = std::next(model.begin(), rng() % model.size());
            const int32_t id = victim->second;
            if (victim->first.toLower() == key.toLower()) {
                c->putKey(id, key);  // letter case alone: same ItemID
                model.erase(victim);
                model[key] = id;
            } else if (model.count(key)) {
                EXPECT_EQ(errorOf([&] { c->putKey(id, key); }).number(), messageError(1008));
            } else {
                c->putKey(id, key);
                model.erase(victim);
                model[key] = c->Find(com::Variant(key));
            }
        }
        if (step % 97 == 0) {
            ASSERT_EQ(c->Count(), int32_t(model.size()));
            int32_t i = 0;
            for (const auto& [k, id] : model) {
                ASSERT_EQ(c->Find(com::Variant(i++)), id);
                ASSERT_EQ(c->Key(id), k);
                ASSERT_EQ(c->Find(com::Variant(k.toUpper())), id);
            }
        }
    }
}

// A walk by position (the next position, the same one again, a jump, a
// position given as another numeric type, whole walks) interleaved with
// additions, removals, renames, replaced objects and clearing: every
// look-up by position, through Find or ItemAtPosition, answers the entry
// the model has there, whatever look-up or change came before it, and
// ListedAt answers it or nothing.
TEST_F(CollectionTest, LookUpsByPositionBetweenChangesAgreeWithAModel)
{
    struct Entry {
        int32_t id = 0;
        com::ComPtr<Probe> item;
    };
    std::map<QString, Entry> model;  // keys are lower-case letters: the order is the model's
    std::mt19937 rng(20261217);
    auto randomKey = [&] {
        QString k;
        for (int i = 1 + int(rng() % 3); i > 0; --i) k += QChar(char16_t(u'a' + rng() % 8));
        return k;
    };
    auto at = [&](int32_t position) -> const Entry* {
        if (position < 0 || position >= int32_t(model.size())) return nullptr;
        return &std::next(model.begin(), position)->second;
    };
    int32_t last = -1;
    for (int step = 0; step < 8000; ++step) {
        const int op = int(rng() % 11);
        const QString key = randomKey();
        if (op == 0 && !model.count(key)) {
            auto item = com::make<Probe>();
            model[key] = {c->Add(item.get(), key), item};
        } else if (op == 1 && !model.empty()) {
            auto victim = std::next(model.begin(), rng() % model.size());
            c->Remove(victim->second.id);
            model.erase(victim);
        } else if (op == 2 && !model.empty() && !model.count(key)) {
            auto victim = std::next(model.begin(), rng() % model.size());
            const Entry entry = victim->second;
            c->putKey(entry.id, key);
            model.erase(victim);
            model[key] = entry;
        } else if (op == 3 && rng() % 50 == 0) {
            c->Clear();
            model.clear();
        } else if (op == 5 && rng() % 20 == 0) {
            // A whole walk in ascending order, long enough for the objects
            // to be listed in position order, read back through both.
            for (int32_t position = 0; position < int32_t(model.size()); ++position) {
                const Entry& expected = *at(position);
                ASSERT_EQ(c->ItemAtPosition(position), static_cast<com::IDispatch*>(expected.item.get()))
                    << "step " << step << " walk at " << position;
                if (position % 3 == 0) {
                    ASSERT_EQ(c->Find(com::Variant(position)), expected.id);
                }
            }
            last = int32_t(model.size()) - 1;
        } else if (op == 4 && !model.empty()) {
            auto& entry = std::next(model.begin(), rng() % model.size())->second;
            entry.item = rng() % 4 ? com::make<Probe>() : nullptr;
            c->putrefItem(entry.id, entry.item.get());
        } else {
            // Mostly the next position, as a walk asks.
            const int kind = int(rng() % 6);
            int32_t position = kind <= 2 ? last + 1 : kind == 3 ? last : int32_t(rng() % (model.size() + 2)) - 1;
            if (position >= int32_t(model.size())) position = rng() % 8 ? 0 : position;
            const Entry* expected = at(position);
            // The listed objects, when there are any, are the model's too.
            if (com::IDispatch* listed = c->ListedAt(position)) {
                ASSERT_TRUE(expected) << "step " << step << " position " << position;
                ASSERT_EQ(listed, static_cast<com::IDispatch*>(expected->item.get()))
                    << "step " << step << " position " << position;
            }
            if (rng() % 2) {
                const com::Variant index = kind == 5 ? com::Variant(double(position)) : com::Variant(position);
                ASSERT_EQ(c->Find(index), expected ? expected->id : 0) << "step " << step << " position " << position;
            } else {
                com::IDispatch* const item = expected ? static_cast<com::IDispatch*>(expected->item.get()) : nullptr;
                ASSERT_EQ(c->ItemAtPosition(position), item) << "step " << step << " position " << position;
            }
            last = position;
        }
    }
}

// FindKey and AddAt (one descent for a look-up and the addition after it)
// against Find and Add on a twin collection, over a seeded walk of look-ups,
// additions of keys not found, removals: keys differing in letter case,
// above Latin-1, null or empty, with a NUL, under both comparisons. Both
// give the same ItemIDs, objects, and entries at every position.
TEST_F(CollectionTest, FindKeyAndAddAtAgreeWithFindAndAdd)
{
    const QStringList pieces = {u"a"_s, u"A"_s, u"b"_s, u"_"_s, u"\u00C4"_s, u"\u00E4"_s, u"\u4E2D"_s,
                                QString(QChar(0)), u"z"_s};
    for (const bool ignoreCase : {true, false}) {
        SCOPED_TRACE(ignoreCase);
        auto general = com::make<Collection>();
        auto fast = com::make<Collection>();
        general->putIgnoreCase(ignoreCase);
        fast->putIgnoreCase(ignoreCase);
        std::mt19937 rng(ignoreCase ? 1217 : 1218);
        for (int step = 0; step < 4000; ++step) {
            QString key;  // null when no piece is drawn
            for (int i = int(rng() % 4); i > 0; --i) key += pieces[rng() % pieces.size()];
            com::IDispatch* found = nullptr;
            Collection::Tree::Place place;
            const int32_t id = fast->FindKey(key, found, place);
            ASSERT_EQ(id, general->Find(com::Variant(key))) << "step " << step;
            ASSERT_EQ(found, id ? general->Item(id).get() : nullptr) << "step " << step;
            const int op = int(rng() % 5);
            if (op <= 2 && !id) {
                const auto item = op ? com::make<Probe>() : nullptr;
                ASSERT_EQ(fast->AddAt(place, item.get(), key), general->Add(item.get(), key)) << "step " << step;
            } else if (op == 3 && general->Count()) {
                const auto position = com::Variant(int32_t(rng() % uint32_t(general->Count())));
                const int32_t victim = general->Find(position);
                ASSERT_EQ(fast->Find(position), victim) << "step " << step;
                general->Remove(victim);
                fast->Remove(victim);
            }
        }
        ASSERT_EQ(fast->Count(), general->Count());
        for (int32_t i = 0; i < general->Count(); ++i) {
            const int32_t id = general->Find(com::Variant(i));
            ASSERT_EQ(fast->Find(com::Variant(i)), id);
            EXPECT_EQ(fast->Key(id), general->Key(id));
            EXPECT_EQ(fast->ItemAtPosition(i), general->ItemAtPosition(i));
        }
    }
}

namespace {

// Checks the subtree under n: each entry's count and height agree with its
// children's, the heights of its two subtrees differ by one at most, and
// each child points back to it. Returns {count, height}.
std::pair<int32_t, int32_t> checkSubtree(const KeyTree<int>::Node* n)
{
    if (!n) return {0, 0};
    if (n->left) {
        EXPECT_EQ(n->left->parent, n);
    }
    if (n->right) {
        EXPECT_EQ(n->right->parent, n);
    }
    const auto [leftCount, leftHeight] = checkSubtree(n->left);
    const auto [rightCount, rightHeight] = checkSubtree(n->right);
    EXPECT_EQ(n->size, 1 + leftCount + rightCount);
    EXPECT_EQ(n->height, 1 + std::max(leftHeight, rightHeight));
    EXPECT_LE(std::abs(leftHeight - rightHeight), 1) << n->key.toStdString();
    return {n->size, n->height};
}

}  // namespace

// The tree behind Collection keeps its counts and its balance through
// insertions in ascending, descending and random key order, and through
// removals between them.
TEST(KeyTreeTest, InsertionsAndRemovalsKeepTheTreeCountedAndBalanced)
{
    for (const int order : {0, 1, 2}) {
        SCOPED_TRACE(order);
        KeyTree<int> tree;
        std::vector<int> keys(700);
        std::iota(keys.begin(), keys.end(), 0);
        std::mt19937 rng(order + 40);
        if (order == 1) std::reverse(keys.begin(), keys.end());
        if (order == 2) std::shuffle(keys.begin(), keys.end(), rng);
        const auto check = [&] {
            const KeyTree<int>::Node* root = tree.at(0);
            while (root && root->parent) root = root->parent;
            EXPECT_EQ(checkSubtree(root).first, tree.count());
        };
        std::vector<KeyTree<int>::Node*> nodes;
        for (size_t i = 0; i < keys.size(); ++i) {
            bool inserted = false;
            nodes.push_back(tree.insert(QString::asprintf("k%04d", keys[i]), keys[i], &inserted));
            ASSERT_TRUE(inserted);
            if (i % 50 == 0) check();
            // Now and then an entry leaves again.
            if (i % 7 == 3) {
                const size_t victim = rng() % nodes.size();
                tree.remove(nodes[victim]);
                nodes.erase(nodes.begin() + std::ptrdiff_t(victim));
            }
        }
        check();
        for (int32_t p = 0; p < tree.count(); ++p) ASSERT_EQ(tree.indexOf(tree.at(p)), p);
    }
}

namespace {

// The key comparison unit by unit, as it reads: the model the word-wise
// comparison is held against.
int unitByUnit(QStringView a, QStringView b, bool ignoreCase)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a.utf16()[i], y = b.utf16()[i];
        if (ignoreCase) {
            if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
            if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
        }
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

// Pairs of keys that share a start of every length and then differ in one
// unit (in its low byte, its high byte, or in letter case alone), in two
// near each other, or not at all but in length; read at every alignment. The comparison answers as
// the unit-by-unit one, under both rules, in both orders.
TEST(KeyTreeTest, TheKeyComparisonAnswersAsUnitByUnit)
{
    const std::vector<char16_t> units{u'a', u'b', u'z', u'A', u'B', u'Z', u'@', u'[', u'_', u'`', u'{', u'0',
                                      u'\0', 0x00C4, 0x00E4, 0x0141, 0x0241, 0x0161, 0x4E2D, 0xD801, 0xDC00, 0xFFFF};
    std::mt19937 rng(1717);
    const auto unit = [&] { return units[rng() % units.size()]; };
    std::vector<char16_t> bufferA(40), bufferB(40);
    for (int step = 0; step < 40000; ++step) {
        const size_t length = rng() % 26;
        std::vector<char16_t> a(length);
        for (char16_t& u : a) u = unit();
        std::vector<char16_t> b = a;
        switch (rng() % 6) {
        case 0:  // one unit changed
            if (length) b[rng() % length] = unit();
            break;
        case 5:  // two units near each other changed
            if (length) {
                const size_t at = rng() % length;
                b[at] = unit();
                b[std::min(length - 1, at + 1 + rng() % 3)] = unit();
            }
            break;
        case 1:  // its letter case changed
            if (length) {
                char16_t& u = b[rng() % length];
                if (u >= u'a' && u <= u'z') u = char16_t(u - 32);
                else if (u >= u'A' && u <= u'Z') u = char16_t(u + 32);
            }
            break;
        case 2:  // one unit changed in its high byte only
            if (length) b[rng() % length] ^= char16_t(0x100 << (rng() % 8));
            break;
        case 3:  // cut short or made longer
            if (rng() % 2) b.resize(rng() % (length + 1));
            else b.push_back(unit());
            break;
        default: break;  // equal
        }
        // Copied in at 0 to 3 units from the start of their buffers.
        const size_t atA = rng() % 4, atB = rng() % 4;
        std::copy(a.begin(), a.end(), bufferA.begin() + std::ptrdiff_t(atA));
        std::copy(b.begin(), b.end(), bufferB.begin() + std::ptrdiff_t(atB));
        const QStringView va(bufferA.data() + atA, qsizetype(a.size()));
        const QStringView vb(bufferB.data() + atB, qsizetype(b.size()));
        for (const bool ignoreCase : {false, true}) {
            ASSERT_EQ(compareKeys(va, vb, ignoreCase), unitByUnit(va, vb, ignoreCase))
                << "step " << step << ", ignoreCase " << ignoreCase;
            ASSERT_EQ(compareKeys(vb, va, ignoreCase), unitByUnit(vb, va, ignoreCase))
                << "step " << step << ", ignoreCase " << ignoreCase;
        }
    }
}
