#pragma once
// The keyed search tree behind Collection and Dictionary: a height-balanced
// (AVL) binary search tree over text keys whose entries also count the
// entries below them, so that every lookup by key, every insertion and
// removal, and every lookup by position (and of an entry's position) takes
// time logarithmic in the number of entries, whatever order the keys come
// in.
//
// ItemIDs are indices (+1) into a table of live entries, so they are small,
// non-zero 32-bit values that stay with an entry while it exists and may be
// handed out again after it is gone (the most recently retired first). The
// table also lets the members tell a live ItemID from one that is not (and
// refuse it) instead of following a stale entry.
//
// Failure: allocation failures propagate as std::bad_alloc and leave the
// tree as it was. Concurrency: none; the owner serialises all calls.
// Lifetime: entries are owned by the tree; a Node* stays valid until its
// entry is removed or the tree is emptied or destroyed.

#include <QString>
#include <QStringView>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace zkcom {

// The key comparison of the library: UTF-16 code units one by one, a prefix
// first; with ignoreCase, "A".."Z" are folded to "a".."z" and nothing else.
// Units that are equal as they stand are equal under either comparison, so
// the common start of the two keys is passed four units (one 64-bit word)
// at a time; the first unit that differs is compared on its own.
inline int compareKeys(QStringView a, QStringView b, bool ignoreCase)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    for (qsizetype i = 0; i < n;) {
        if (n - i >= 4) {
            uint64_t wa, wb;
            std::memcpy(&wa, pa + i, sizeof wa);
            std::memcpy(&wb, pb + i, sizeof wb);
            if (wa == wb) {
                i += 4;
                continue;
            }
            // The lowest differing bit lies in the first differing unit
            // (the units are stored least significant byte first).
            static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
            i += std::countr_zero(wa ^ wb) / 16;
        }
        char16_t x = pa[i], y = pb[i];
        ++i;
        if (x == y) continue;
        if (ignoreCase) {
            if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
            if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
            if (x == y) continue;
        }
        return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

template <class Payload>
class KeyTree {
public:
    struct Node {
        QString key;
        Payload payload{};
        Node* left = nullptr;
        Node* right = nullptr;
        Node* parent = nullptr;
        int32_t id = 0;
        int32_t size = 1;    // entries in the subtree rooted here
        int32_t height = 1;  // levels of the subtree rooted here
    };

    KeyTree() = default;
    ~KeyTree()
    {
        for (Node* n : m_slots) delete n;
    }
    KeyTree(const KeyTree&) = delete;
    KeyTree& operator=(const KeyTree&) = delete;

    bool ignoreCase() const { return m_ignoreCase; }
    void setIgnoreCase(bool v) { m_ignoreCase = v; }
    int32_t count() const { return sizeOf(m_root); }
    bool empty() const { return m_root == nullptr; }
    // The entry at the top of the tree (null when empty): a walk's start.
    Node* root() const { return m_root; }

    static int compare(QStringView a, QStringView b, bool ignoreCase) { return compareKeys(a, b, ignoreCase); }
    int compare(QStringView a, QStringView b) const { return compare(a, b, m_ignoreCase); }

    // The live entry of an ItemID, or null.
    Node* byId(int32_t id) const
    {
        if (id <= 0 || static_cast<size_t>(id) > m_slots.size()) return nullptr;
        return m_slots[static_cast<size_t>(id) - 1];
    }

    // The entry whose key equals key under the comparison, or null.
    Node* lookup(QStringView key) const
    {
        Node* t = m_root;
        while (t) {
            const int c = compare(key, t->key);
            if (c == 0) return t;
            t = c < 0 ? t->left : t->right;
        }
        return nullptr;
    }

    // The entry at a position in ascending key order (0-based), or null
    // outside 0 .. count() - 1.
    Node* at(int32_t position) const
    {
        if (position < 0 || position >= count()) return nullptr;
        Node* t = m_root;
        for (;;) {
            const int32_t left = sizeOf(t->left);
            if (position < left) {
                t = t->left;
            } else if (position == left) {
                return t;
            } else {
                position -= left + 1;
                t = t->right;
            }
        }
    }

    // The position of a live entry in ascending key order.
    int32_t indexOf(const Node* node) const
    {
        int32_t position = sizeOf(node->left);
        for (const Node* n = node; n->parent; n = n->parent) {
            if (n == n->parent->right) position += sizeOf(n->parent->left) + 1;
        }
        return position;
    }

    // Where a new entry of a key goes: below `parent` (null: the root), on
    // its left or right. Good only until the tree next changes.
    struct Place {
        Node* parent = nullptr;
        bool toLeft = false;
    };

    // The entry whose key equals key under the comparison, or null and the
    // place a new entry of key goes (for insertAt).
    Node* lookup(QStringView key, Place& place) const
    {
        place = {};
        for (Node* t = m_root; t;) {
            const int c = compare(key, t->key);
            if (c == 0) return t;
            place.parent = t;
            place.toLeft = c < 0;
            t = place.toLeft ? t->left : t->right;
        }
        return nullptr;
    }

    // Inserts a new entry under key at the place a lookup of the same key
    // gave, with no change of the tree since (nothing of that is checked).
    Node* insertAt(const Place& place, const QString& key, Payload payload)
    {
        Node* n = newNode(key, std::move(payload));
        n->parent = place.parent;
        if (!place.parent) m_root = n;
        else if (place.toLeft) place.parent->left = n;
        else place.parent->right = n;
        grownFrom(place.parent);
        return n;
    }

    // Inserts a new entry under key. When an entry with an equal key exists,
    // nothing is inserted and that entry is returned with *inserted = false.
    Node* insert(const QString& key, Payload payload, bool* inserted)
    {
        Place place;
        if (Node* t = lookup(key, place)) {
            *inserted = false;
            return t;
        }
        Node* n = insertAt(place, key, std::move(payload));
        *inserted = true;
        return n;
    }

    // Takes the entry out of the tree and retires its ItemID; returns its
    // payload for the caller to release.
    Payload remove(Node* node)
    {
        Node* fixFrom;
        if (node->left && node->right) {
            // The successor (leftmost of the right subtree) takes the
            // entry's place; entries are linked, never copied, so every
            // other Node* and ItemID stays with its entry.
            Node* s = node->right;
            while (s->left) s = s->left;
            if (s->parent == node) {
                fixFrom = s;
            } else {
                fixFrom = s->parent;
                fixFrom->left = s->right;
                if (s->right) s->right->parent = fixFrom;
                s->right = node->right;
                s->right->parent = s;
            }
            s->left = node->left;
            s->left->parent = s;
            replaceChild(node->parent, node, s);
        } else {
            fixFrom = node->parent;
            replaceChild(node->parent, node, node->left ? node->left : node->right);
        }
        rebalanceUpFrom(fixFrom);
        Payload p = std::move(node->payload);
        freeNode(node);
        return p;
    }

    // Empties the tree and hands back the payloads in descending key order,
    // for the caller to release after the tree is consistent again (a
    // payload's release may call back into its owner).
    std::vector<Payload> takeAll()
    {
        std::vector<Payload> out;
        if (!m_root) return out;
        std::vector<Node*> order;  // descending key order
        order.reserve(static_cast<size_t>(count()));
        out.reserve(order.capacity());
        Node* n = m_root;
        while (n->right) n = n->right;
        while (n) {
            order.push_back(n);
            Node* next;
            if (n->left) {
                next = n->left;
                while (next->right) next = next->right;
            } else {
                next = n->parent;
                const Node* from = n;
                while (next && from == next->left) {
                    from = next;
                    next = next->parent;
                }
            }
            n = next;
        }
        // The ItemIDs are retired in the same order, so the entry with the
        // lowest key hands its ItemID to the next insertion.
        for (Node* e : order) {
            out.push_back(std::move(e->payload));
            freeNode(e);
        }
        m_root = nullptr;
        return out;
    }

private:
    static int32_t sizeOf(const Node* n) { return n ? n->size : 0; }
    static int32_t heightOf(const Node* n) { return n ? n->height : 0; }
    static void update(Node* n)
    {
        n->size = 1 + sizeOf(n->left) + sizeOf(n->right);
        n->height = 1 + std::max(heightOf(n->left), heightOf(n->right));
    }

    void replaceChild(Node* parent, Node* old, Node* replacement)
    {
        if (!parent) m_root = replacement;
        else if (parent->left == old) parent->left = replacement;
        else parent->right = replacement;
        if (replacement) replacement->parent = parent;
    }

    Node* rotateLeft(Node* x)
    {
        Node* y = x->right;
        x->right = y->left;
        if (y->left) y->left->parent = x;
        replaceChild(x->parent, x, y);
        y->left = x;
        x->parent = y;
        update(x);
        update(y);
        return y;
    }

    Node* rotateRight(Node* x)
    {
        Node* y = x->left;
        x->left = y->right;
        if (y->right) y->right->parent = x;
        replaceChild(x->parent, x, y);
        y->right = x;
        x->parent = y;
        update(x);
        update(y);
        return y;
    }

    // After one entry was linked below n: restores the counts and the
    // balance from n up. Once a subtree is balanced and as high as before
    // the insertion (no entry above it then needs a rotation or another
    // height), each entry above only counts one more.
    void grownFrom(Node* n)
    {
        while (n) {
            const int32_t height = n->height;
            n = balanced(n);
            if (n->height == height) {
                for (n = n->parent; n; n = n->parent) ++n->size;
                return;
            }
            n = n->parent;
        }
    }

    // Restores the counts of n from its children and its balance; returns
    // the entry now at its place.
    Node* balanced(Node* n)
    {
        update(n);
        const int32_t balance = heightOf(n->left) - heightOf(n->right);
        if (balance > 1) {
            if (heightOf(n->left->left) < heightOf(n->left->right)) rotateLeft(n->left);
            return rotateRight(n);
        }
        if (balance < -1) {
            if (heightOf(n->right->right) < heightOf(n->right->left)) rotateRight(n->right);
            return rotateLeft(n);
        }
        return n;
    }

    // Restores the counts and the balance of n and of every entry above it.
    void rebalanceUpFrom(Node* n)
    {
        while (n) n = balanced(n)->parent;
    }

    Node* newNode(const QString& key, Payload payload)
    {
        Node* n = new Node;
        n->key = key.isNull() ? QStringLiteral("") : key;
        n->payload = std::move(payload);
        if (!m_freeIds.empty()) {
            n->id = m_freeIds.back();
            m_freeIds.pop_back();
            m_slots[static_cast<size_t>(n->id) - 1] = n;
        } else {
            try {
                m_slots.push_back(n);
            } catch (...) {
                delete n;
                throw;
            }
            n->id = static_cast<int32_t>(m_slots.size());
        }
        return n;
    }
    void freeNode(Node* n)
    {
        m_slots[static_cast<size_t>(n->id) - 1] = nullptr;
        m_freeIds.push_back(n->id);
        delete n;
    }

    Node* m_root = nullptr;
    bool m_ignoreCase = true;
    std::vector<Node*> m_slots;  // ItemID - 1 -> live entry (or null)
    std::vector<int32_t> m_freeIds;
};

}  // namespace zkcom
