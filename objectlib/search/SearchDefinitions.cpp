/*
 * Remembers, per triple of name ItemIDs, the definitions a look-up found and one filter's answer,
 * so a search need not repeat either. Both share one map entry, which holds references on its
 * three names and is erased once both halves are empty. Keep fills the definitions, Find returns
 * them, and a changed generation, another interfaces collection or classes no longer at hand
 * empties them. UseFilter has to come before KeepFilterAnswer, which stores nothing without a
 * filter.
 */
#include "SearchDefinitions.h"

#include "../filters/FilterLanguage.h"
#include "../interfaces/Interface.h"
#include "../interfaces/SchemaServices.h"

#include <support/Dictionary.h>

namespace kxlib {

SearchDefinitions::SearchDefinitions(com::ComPtr<zkcom::IDictionary> names)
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
    // Folds the high bits into the low ones, which pick the bucket; {0, 0, 5} simply gives 5.
    return size_t(h ^ (h >> 29));
}

void SearchDefinitions::release(const Site& names) noexcept
{
    // Each reference has its own try, so one that fails does not hold back the other two.
    for (int32_t id : {names.interfaceId, names.classId, names.propertyId}) {
        try {
            m_names->RemoveReference(id);
        } catch (...) {
            // The dictionary was cleared under the run: nothing to give back.
        }
    }
}

void SearchDefinitions::dropFound(Entry& entry) noexcept
{
    // Moving the pointers out keeps the definitions last answered alive until the next Find or
    // Keep clears m_letGo.
    if (&entry.found == m_answer) {
        m_letGo = std::move(entry.found);
        m_answer = nullptr;
    }
    entry.found = {};
    entry.document = nullptr;
}

template <class Drop>
void SearchDefinitions::dropEach(Drop drop) noexcept
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry& e = it->second;
        drop(e);
        // Either half keeps the entry: with document null and filterAnswer 0 it stays, with -1 it
        // goes.
        if (e.document || e.filterAnswer >= 0) {
            ++it;
            continue;
        }
        // The slots hold raw pointers to entries, so they are cleared before the erase could leave
        // one dangling.
        m_recent.fill({});
        release(it->first);
        it = m_entries.erase(it);
    }
}

void SearchDefinitions::dropAll() noexcept
{
    dropEach([this](Entry& e) {
        dropFound(e);
        e.filterAnswer = -1;
    });
}

void SearchDefinitions::dropDefinitions() noexcept
{
    dropEach([this](Entry& e) { dropFound(e); });
}

void SearchDefinitions::checkGeneration()
{
    const uint64_t now = SchemaServices::DefinitionsGeneration();
    if (now == m_generation) return;
    dropDefinitions();
    m_interfaces = nullptr;
    m_generation = now;
}

SearchDefinitions::Entry* SearchDefinitions::lookUpEntry(const Site& names)
{
    const auto it = m_entries.find(names);
    if (it == m_entries.end()) return nullptr;
    m_recent[recentSlot(names)] = {names, &it->second};
    return &it->second;
}

SearchDefinitions::Entry& SearchDefinitions::makeEntry(const Site& names)
{
    if (Entry* e = entryOf(names)) return *e;
    // The ItemIDs are checked first, so that a failure holds nothing.
    QString copy;
    for (int32_t id : {names.interfaceId, names.classId, names.propertyId}) static_cast<void>(m_names->Text(id, copy));
    Entry& e = m_entries[names];
    for (int32_t id : {names.interfaceId, names.classId, names.propertyId}) m_names->AddSecondaryReference(id);
    m_recent[recentSlot(names)] = {names, &e};
    return e;
}

const SearchDefinitions::Found* SearchDefinitions::findOrDrop(const Site& names, _Interfaces* interfaces)
{
    // Emptied before checkGeneration, which may move the last answer in here to outlive this call.
    m_letGo = {};
    checkGeneration();
    if (!interfaces || interfaces != m_interfaces.get()) return nullptr;
    Entry* e = entryOf(names);
    if (!e || !e->document) return nullptr;
    if (!e->document->ClassesAtHand()) {
        dropFound(*e);  // a filter's answer kept beside still holds
        return nullptr;
    }
    m_answer = &e->found;
    return m_answer;
}

void SearchDefinitions::Keep(const Site& names, _Interfaces* interfaces, const Found& found)
{
    m_letGo = {};
    checkGeneration();
    if (!interfaces || !found.interface || !found.klass || !found.property) return;
    _Interface* const document = found.interface.get();
    if (!document->ClassesAtHand()) return;
    if (interfaces != m_interfaces.get()) {
        dropDefinitions();
        m_interfaces = com::ComPtr<_Interfaces>(interfaces);
    }
    // Fetched only after dropDefinitions, which may have erased this site's entry.
    Entry& e = makeEntry(names);
    dropFound(e);
    e.found = found;
    // A borrowed pointer; entry.found.interface owns the object, so dropFound clears both
    // together.
    e.document = document;
}

void SearchDefinitions::UseFilter(const FilterLanguage* filter)
{
    // The text is compared too, because the same filter object may since have been given another
    // one.
    if (filter == m_filter && filter && filter->text() == m_filterText) return;
    dropEach([](Entry& e) { e.filterAnswer = -1; });
    m_filter = filter;
    m_filterText = filter ? filter->text() : QString();
}

void SearchDefinitions::KeepFilterAnswer(const Site& names, bool answer)
{
    if (m_filter) makeEntry(names).filterAnswer = answer ? 1 : 0;
}

}  // namespace kxlib
