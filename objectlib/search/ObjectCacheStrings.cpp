#include "ObjectCacheStrings.h"

#include <com/Variant.h>
#include <support/KeyTree.h>
#include <zkhandler.h>

#include <QString>

#include <algorithm>

namespace kxlib {

namespace {

// A text to sort with its first four code units packed in front (the first
// in the highest bits, missing ones as 0): when two heads differ they order
// the texts as the full comparison does, so most comparisons touch no text.
struct SortKey {
    uint64_t head = 0;
    QString text;
    int32_t id = 0;
};

uint64_t headOf(const QString& text)
{
    uint64_t head = 0;
    const QChar* units = text.constData();
    const qsizetype n = std::min<qsizetype>(text.size(), 4);
    for (qsizetype i = 0; i < 4; ++i) head = (head << 16) | (i < n ? units[i].unicode() : 0u);
    return head;
}

}  // namespace

ObjectCacheStrings::ObjectCacheStrings(com::ComPtr<zkcom::IDictionary> dictionary)
    : m_dictionary(std::move(dictionary))
{
}

void ObjectCacheStrings::Add(int32_t itemId)
{
    if (itemId < 1 || m_written) zkhandler::RaiseInvalidArgument(QStringLiteral("ItemID"), com::Variant(itemId));
    if (size_t(itemId) >= m_positions.size())
        m_positions.resize(std::max(size_t(itemId) + 1, m_positions.size() * 2), kUnseen);
    int32_t& place = m_positions[size_t(itemId)];
    if (place != kUnseen) return;
    place = 0;
    m_ids.push_back(itemId);
}

void ObjectCacheStrings::Write(zkcom::IFile* file)
{
    if (m_written) zkhandler::RaiseInvalidState();
    std::vector<SortKey> keys(m_ids.size());
    for (size_t i = 0; i < m_ids.size(); ++i) {
        keys[i].text = m_dictionary->Item(m_ids[i]);
        keys[i].head = headOf(keys[i].text);
        keys[i].id = m_ids[i];
    }
    std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
        if (a.head != b.head) return a.head < b.head;
        return zkcom::compareKeys(a.text, b.text, false) < 0;
    });
    // Places first, so a failing file leaves a table that was never written.
    int32_t count = 0;
    std::vector<int32_t> places(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i == 0 || keys[i].text != keys[i - 1].text) ++count;
        places[i] = count - 1;
    }
    file->PutPackedLong(count);
    for (size_t i = 0; i < keys.size(); ++i)
        if (i == 0 || places[i] != places[i - 1]) file->PutString(keys[i].text);
    for (size_t i = 0; i < keys.size(); ++i) m_positions[size_t(keys[i].id)] = places[i];
    m_written = true;
}

int32_t ObjectCacheStrings::Position(int32_t itemId) const
{
    if (!m_written || itemId < 1 || size_t(itemId) >= m_positions.size() || m_positions[size_t(itemId)] == kUnseen)
        zkhandler::RaiseInvalidArgument(QStringLiteral("ItemID"), com::Variant(itemId));
    return m_positions[size_t(itemId)];
}

}  // namespace kxlib
