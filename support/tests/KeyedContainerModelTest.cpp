// Collection and Dictionary against a plain reference model over seeded
// random operation sequences: key order, positions, ItemIDs (including
// which retired ItemID the next entry receives), errors, reference counts
// and when the held objects are released.

#include "TestSupport.h"

#include <support/Collection.h>
#include <support/Dictionary.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace zkcom;
using zktest::errorOf;
using zktest::messageError;
using zktest::Probe;

namespace {

// The reference: entries in a vector kept sorted by a folded copy of the
// key, ItemIDs from a counter and a stack of retired ones.
struct Model {
    struct Entry {
        std::u16string order;  // the key as compared
        QString key;           // the key as stored
        int32_t id;
        int32_t count;  // Dictionary: references; Collection: 1 with an object, 0 without
    };
    bool ignoreCase = true;
    std::vector<Entry> entries;
    std::vector<int32_t> retired;
    int32_t highest = 0;

    std::u16string fold(const QString& key) const
    {
        std::u16string s(reinterpret_cast<const char16_t*>(key.utf16()), size_t(key.size()));
        if (ignoreCase)
            for (char16_t& c : s)
                if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
        return s;
    }
    std::vector<Entry>::iterator find(const QString& key)
    {
        const std::u16string f = fold(key);
        auto it = std::lower_bound(entries.begin(), entries.end(), f,
                                   [](const Entry& e, const std::u16string& k) { return e.order < k; });
        return it != entries.end() && it->order == f ? it : entries.end();
    }
    std::vector<Entry>::iterator byId(int32_t id)
    {
        return std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
    }
    int32_t add(const QString& key, int32_t count)
    {
        int32_t id;
        if (!retired.empty()) {
            id = retired.back();
            retired.pop_back();
        } else {
            id = ++highest;
        }
        const std::u16string f = fold(key);
        auto it = std::lower_bound(entries.begin(), entries.end(), f,
                                   [](const Entry& e, const std::u16string& k) { return e.order < k; });
        entries.insert(it, Entry{f, key, id, count});
        return id;
    }
    void remove(std::vector<Entry>::iterator it)
    {
        retired.push_back(it->id);
        entries.erase(it);
    }
    // Entries leave in descending key order.
    void clear()
    {
        while (!entries.empty()) remove(entries.end() - 1);
    }
    int32_t held() const
    {
        int32_t n = 0;
        for (const Entry& e : entries) n += e.count;
        return n;
    }
};

QString randomKey(std::mt19937& rng)
{
    // Letters of both cases and the characters between "Z" and "a", whose
    // order depends on IgnoreCase.
    static const char16_t alphabet[] = u"abcABC_[1";
    QString k;
    const int n = int(rng() % 4);  // the empty key too
    for (int i = 0; i < n; ++i) k += QChar(alphabet[rng() % 9]);
    return k;
}

class KeyedContainerModelTest : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(KeyedContainerModelTest, CollectionAgreesWithTheModel)
{
    const int baseline = Probe::live();
    auto c = com::make<Collection>();
    c->putIgnoreCase(GetParam());
    Model m;
    m.ignoreCase = GetParam();
    std::mt19937 rng(GetParam() ? 4711 : 815);
    for (int step = 0; step < 20000; ++step) {
        const QString key = randomKey(rng);
        const int op = int(rng() % 100);
        if (op < 40) {  // Add, with or without an object
            const bool withObject = rng() % 2;
            auto it = m.find(key);
            com::ComPtr<Probe> p = withObject ? com::make<Probe>() : nullptr;
            if (it == m.entries.end()) {
                ASSERT_EQ(c->Add(p.get(), key), m.add(key, withObject ? 1 : 0)) << step;
            } else {
                ASSERT_EQ(errorOf([&] { c->Add(p.get(), key); }).number(), messageError(1008));
            }
        } else if (op < 60) {  // Remove: a live ItemID or one that is not
            const int32_t id = m.entries.empty() || rng() % 4 == 0 ? int32_t(rng() % 40) + 1
                                                                    : m.entries[rng() % m.entries.size()].id;
            auto it = m.byId(id);
            if (it != m.entries.end()) {
                c->Remove(id);
                m.remove(it);
            } else {
                ASSERT_EQ(errorOf([&] { c->Remove(id); }).number(), messageError(1009));
            }
        } else if (op < 75 && !m.entries.empty()) {  // Key let
            auto victim = m.entries.begin() + long(rng() % m.entries.size());
            const int32_t id = victim->id;
            auto holder = m.find(key);
            if (holder == victim) {
                c->putKey(id, key);  // letter case alone: place and ItemID stay
                victim->key = key;
            } else if (holder != m.entries.end()) {
                ASSERT_EQ(errorOf([&] { c->putKey(id, key); }).number(), messageError(1008));
            } else {
                c->putKey(id, key);
                const int32_t count = victim->count;
                m.remove(victim);
                m.add(key, count);
            }
        } else if (op < 85 && !m.entries.empty()) {  // Item let: the old object goes at once
            Model::Entry& e = m.entries[rng() % m.entries.size()];
            const bool withObject = rng() % 2;
            c->putrefItem(e.id, withObject ? com::make<Probe>().get() : nullptr);
            e.count = withObject ? 1 : 0;
        } else if (op < 87) {
            c->Clear();
            m.clear();
        } else {  // lookups by text, by position and past the end
            auto it = m.find(key);
            ASSERT_EQ(c->Find(com::Variant(key)), it == m.entries.end() ? 0 : it->id);
            auto upper = m.find(key.toUpper());
            ASSERT_EQ(c->Find(com::Variant(key.toUpper())), upper == m.entries.end() ? 0 : upper->id);
            const int32_t position = int32_t(rng() % (m.entries.size() + 2)) - 1;
            const bool inside = position >= 0 && size_t(position) < m.entries.size();
            ASSERT_EQ(c->Find(com::Variant(position)), inside ? m.entries[size_t(position)].id : 0);
        }
        ASSERT_EQ(c->Count(), int32_t(m.entries.size())) << step;
        ASSERT_EQ(Probe::live() - baseline, m.held()) << "objects are released when their entry goes, step " << step;
        if (step % 211 == 0) {
            for (size_t i = 0; i < m.entries.size(); ++i) {
                ASSERT_EQ(c->Find(com::Variant(int32_t(i))), m.entries[i].id);
                ASSERT_EQ(c->Key(m.entries[i].id), m.entries[i].key);
                ASSERT_EQ(c->Item(m.entries[i].id) != nullptr, m.entries[i].count == 1);
            }
        }
    }
    c = nullptr;
    EXPECT_EQ(Probe::live(), baseline);
}

TEST_P(KeyedContainerModelTest, DictionaryAgreesWithTheModel)
{
    auto d = com::make<Dictionary>();
    d->putIgnoreCase(GetParam());
    Model m;
    m.ignoreCase = GetParam();
    std::mt19937 rng(GetParam() ? 99 : 100);
    for (int step = 0; step < 20000; ++step) {
        const QString key = randomKey(rng);
        const int op = int(rng() % 100);
        if (op < 45) {
            auto it = m.find(key);
            if (it == m.entries.end()) {
                ASSERT_EQ(d->AddReference(key), m.add(key, 1)) << step;
            } else {
                ASSERT_EQ(d->AddReference(key), it->id);
                ++it->count;
            }
        } else if (op < 80 && !m.entries.empty()) {
            auto it = m.entries.begin() + long(rng() % m.entries.size());
            if (rng() % 3 == 0) {
                ASSERT_EQ(d->AddSecondaryReference(it->id), it->id);
                ++it->count;
            } else {
                d->RemoveReference(it->id);
                if (--it->count == 0) m.remove(it);
            }
        } else if (op < 82) {
            d->Clear();
            m.clear();
        } else if (op < 85) {
            // An ItemID that names no entry is refused and changes nothing.
            const int32_t id = int32_t(rng() % 60) + 1;
            if (m.byId(id) == m.entries.end()) {
                ASSERT_EQ(errorOf([&] { d->RemoveReference(id); }).number(), messageError(1005));
            }
        } else if (!m.entries.empty()) {
            const size_t i = rng() % m.entries.size();
            const Model::Entry& e = m.entries[i];
            ASSERT_EQ(d->Index(e.id), int32_t(i));
            ASSERT_EQ(d->Find(com::Variant(int32_t(i))), e.id);
            ASSERT_EQ(d->Find(com::Variant(e.key)), e.id);
            ASSERT_EQ(d->Item(e.id), e.key);
            ASSERT_EQ(d->ReferenceCount(e.id), e.count);
        }
        ASSERT_EQ(d->ItemCount(), int32_t(m.entries.size())) << step;
    }
}

INSTANTIATE_TEST_SUITE_P(IgnoreCase, KeyedContainerModelTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("CaseBlind") : std::string("CaseSensitive");
                         });
