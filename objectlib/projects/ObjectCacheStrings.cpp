#include "ObjectCacheStrings.h"

#include "StringTable.h"

#include <com/Variant.h>
#include <zkhandler.h>

#include <QString>

#include <algorithm>
#include <vector>

namespace kxlib {

ObjectCacheStrings::ObjectCacheStrings(com::ComPtr<zkcom::IDictionary> dictionary)
    : m_dictionary(std::move(dictionary))
{
    // A dictionary that issues its free ItemIDs first (as the library's
    // own does) rarely hands out an ItemID above its count: the places are
    // made once, at that size, rather than grown step by step (each step a
    // new array to fill). For another dictionary it is only a first size.
    m_expectedIds = size_t(std::max(m_dictionary->ItemCount(), 0)) + 1;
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
    // The texts are viewed where the value dictionary holds them, when it
    // does (IDictionary::Text): a copy would write each one's reference
    // count on a cold cache line. The copies a dictionary of another kind
    // hands out are kept here until the table is written.
    // (A QString moved keeps its units where they are, so a view of it
    // stays valid.)
    std::vector<QString> copies;
    StringTable table;
    table.Reserve(m_noted);
    // The noted ItemIDs are taken in their own order, which is the order of
    // the dictionary's entries and mostly that of its texts in memory.
    for (size_t id = 1; id < m_positions.size(); ++id) {
        if (m_positions[id] == kUnseen) continue;
        QString copy;
        table.Add(m_dictionary->Text(int32_t(id), copy), int32_t(id));
        if (!copy.isNull()) copies.push_back(std::move(copy));
    }
    // Places are reported only once the whole table is written, so a
    // failing file leaves a table that was never written.
    table.Write(out, [&](int32_t id, int32_t place) { m_positions[size_t(id)] = place; });
    m_written = true;
}

}  // namespace kxlib
