#include "SearchDefinitions.h"

#include "../interfaces/Interface.h"
#include "../interfaces/SchemaServices.h"

#include <support/Dictionary.h>

namespace kxlib {

SearchDefinitions::SearchDefinitions(com::ComPtr<zkcom::Dictionary> names)
    : m_names(std::move(names)), m_generation(SchemaServices::DefinitionsGeneration())
{
}

SearchDefinitions::~SearchDefinitions()
{
    dropAll();
}

size_t SearchDefinitions::Hash::operator()(const Site& n) const
{
    uint64_t h = uint32_t(n.interfaceId);
    h = h * 0x9E3779B97F4A7C15ull + uint32_t(n.classId);
    h = h * 0x9E3779B97F4A7C15ull + uint32_t(n.propertyId);
    return size_t(h ^ (h >> 29));
}

void SearchDefinitions::release(const Site& names) noexcept
{
    for (int32_t id : {names.interfaceId, names.classId, names.propertyId}) {
        try {
            m_names->RemoveReference(id);
        } catch (...) {
            // The dictionary was cleared under the run: nothing to give back.
        }
    }
}

void SearchDefinitions::dropAll() noexcept
{
    for (const auto& [names, entry] : m_entries) release(names);
    m_entries.clear();
}

void SearchDefinitions::checkGeneration()
{
    const uint64_t now = SchemaServices::DefinitionsGeneration();
    if (now == m_generation) return;
    dropAll();
    m_interfaces = nullptr;
    m_generation = now;
}

const SearchDefinitions::Found* SearchDefinitions::Find(const Site& names, _Interfaces* interfaces)
{
    checkGeneration();
    if (!interfaces || interfaces != m_interfaces.get()) return nullptr;
    const auto it = m_entries.find(names);
    if (it == m_entries.end()) return nullptr;
    if (!it->second.document->ClassesAtHand()) {
        release(it->first);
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
        dropAll();
        m_interfaces = com::ComPtr<_Interfaces>(interfaces);
    }
    // The ItemIDs are checked first, so that a failure holds nothing.
    for (int32_t id : {names.interfaceId, names.classId, names.propertyId}) static_cast<void>(m_names->Text(id));
    auto [it, added] = m_entries.try_emplace(names);
    for (int32_t id : {names.interfaceId, names.classId, names.propertyId}) m_names->AddSecondaryReference(id);
    if (!added) release(names);  // the references of the entry it replaces
    it->second.found = found;
    it->second.document = document;
}

}  // namespace kxlib
