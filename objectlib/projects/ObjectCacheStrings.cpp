#include "ObjectCacheStrings.h"

#include "StringTable.h"

#include <com/Variant.h>
#include <zkhandler.h>

#include <QString>

#include <algorithm>

namespace kxlib {

ObjectCacheStrings::ObjectCacheStrings(com::ComPtr<zkcom::IDictionary> dictionary)
    : m_dictionary(std::move(dictionary))
{
    // The library's own dictionary issues its free ItemIDs first, so its
    // ItemIDs rarely exceed its count: the places are made once, at that
    // size, rather than grown step by step (each step a new array to fill).
    if (auto* values = dynamic_cast<zkcom::Dictionary*>(m_dictionary.get()))
        m_expectedIds = size_t(values->ItemCount()) + 1;
}

void ObjectCacheStrings::addOutside(int32_t itemId)
{
    if (itemId < 1 || m_written) refuse(itemId);
    m_positions.resize(std::max({size_t(itemId) + 1, m_positions.size() * 2, m_expectedIds}), kUnseen);
    m_positions[size_t(itemId)] = 0;
    ++m_noted;
}

void ObjectCacheStrings::refuse(int32_t itemId)
{
    zkhandler::RaiseInvalidArgument(QStringLiteral("ItemID"), com::Variant(itemId));
}

void ObjectCacheStrings::Write(zkcom::IFile* file)
{
    zkcom::RecordWriter out(file);
    Write(out);
    try {
        out.Flush();
    } catch (...) {
        m_written = false;  // the file did not take the table
        throw;
    }
}

void ObjectCacheStrings::Write(zkcom::RecordWriter& out)
{
    if (m_written) zkhandler::RaiseInvalidState();
    // The texts are viewed where the value dictionary holds them: a copy
    // would write each one's reference count on a cold cache line. A
    // dictionary of another kind hands out copies, which are kept here.
    auto* values = dynamic_cast<zkcom::Dictionary*>(m_dictionary.get());
    std::vector<QString> copies;
    if (!values) copies.reserve(m_noted);
    StringTable table;
    table.Reserve(m_noted);
    // The noted ItemIDs are taken in their own order, which is the order of
    // the dictionary's entries and mostly that of its texts in memory.
    for (size_t id = 1; id < m_positions.size(); ++id) {
        if (m_positions[id] == kUnseen) continue;
        if (values) {
            table.Add(values->Text(int32_t(id)), int32_t(id));
        } else {
            copies.push_back(m_dictionary->Item(int32_t(id)));
            table.Add(copies.back(), int32_t(id));
        }
    }
    // Places are reported only once the whole table is written, so a
    // failing file leaves a table that was never written.
    table.Write(out, [&](int32_t id, int32_t place) { m_positions[size_t(id)] = place; });
    m_written = true;
}

}  // namespace kxlib
