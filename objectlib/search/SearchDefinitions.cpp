#include "SearchDefinitions.h"

#include "../interfaces/Interface.h"
#include "../interfaces/SchemaServices.h"

#include <support/Dictionary.h>

namespace kxlib {

SearchDefinitions::SearchDefinitions(com::ComPtr<zkcom::Dictionary> names)
    : m_names(std::move(names)), m_generation(SchemaServices::DefinitionsGeneration())
{
}

SearchDefinitions::~SearchDefinitions() = default;

size_t SearchDefinitions::Hash::operator()(const Site& n) const
{
    uint64_t h = uint32_t(n.interfaceId);
    h = h * 0x9E3779B97F4A7C15ull + uint32_t(n.classId);
    h = h * 0x9E3779B97F4A7C15ull + uint32_t(n.propertyId);
    return size_t(h ^ (h >> 29));
}

void SearchDefinitions::checkGeneration()
{
    const uint64_t now = SchemaServices::DefinitionsGeneration();
    if (now == m_generation) return;
    m_entries.clear();
    m_interfaces = nullptr;
    m_generation = now;
}

bool SearchDefinitions::namesHold(const Site& names, const Entry& entry)
{
    const int32_t ids[3] = {names.interfaceId, names.classId, names.propertyId};
    for (int i = 0; i < 3; ++i) {
        // The text is read without a copy; the same text object is the
        // common case, an equal text is the same name as well.
        const QString& now = m_names->Text(ids[i]);
        if (now.constData() != entry.texts[i].constData() && now != entry.texts[i]) return false;
    }
    return true;
}

const SearchDefinitions::Found* SearchDefinitions::Find(const Site& names, _Interfaces* interfaces)
{
    checkGeneration();
    if (!interfaces || interfaces != m_interfaces.get()) return nullptr;
    const auto it = m_entries.find(names);
    if (it == m_entries.end()) return nullptr;
    if (!it->second.document->ClassesAtHand() || !namesHold(names, it->second)) {
        m_entries.erase(it);
        return nullptr;
    }
    return &it->second.found;
}

void SearchDefinitions::Keep(const Site& names, _Interfaces* interfaces, const Found& found)
{
    checkGeneration();
    if (!interfaces || !found.interface || !found.klass || !found.property) return;
    auto* document = dynamic_cast<Interface*>(found.interface.get());
    if (!document) return;
    if (interfaces != m_interfaces.get()) {
        m_entries.clear();
        m_interfaces = com::ComPtr<_Interfaces>(interfaces);
    }
    Entry entry;
    entry.found = found;
    entry.document = document;
    entry.texts[0] = m_names->Text(names.interfaceId);
    entry.texts[1] = m_names->Text(names.classId);
    entry.texts[2] = m_names->Text(names.propertyId);
    m_entries.insert_or_assign(names, std::move(entry));
}

}  // namespace kxlib
