#pragma once
// SearchDefinitions: the property definitions that one search run has
// found, kept by the value dictionary's ItemIDs of the interface, class and
// property names, so that the per-object step looks a definition up through
// the interface documents once per run instead of once per object.
//
// A kept definition is answered only while each step of its look-up would
// still answer the same:
// - the definitions' generation (SchemaServices::DefinitionsGeneration) is
//   the one it was kept at: an interface, class or property added, removed
//   or renamed, a list filled, replaced or torn down raises it, and then
//   everything kept is dropped;
// - the interfaces collection asked is the one it was found through;
// - its interface answers its classes without reading its file
//   (_Interface::ClassesAtHand): a look-up that would load the file, or log
//   that it cannot, is made again;
// - each ItemID names the text it named when kept: a kept definition holds
//   a reference on the ItemIDs of its three names in the value dictionary,
//   so none of them can be retired and handed to another text while it is
//   kept (a rescanned cache may let go of a name the run still keeps).
// Changes inside a definition (its settings) need none of this: the kept
// object is the one a look-up would answer, and it shows them as they
// happen. Only complete look-ups (interface, class and property found) are
// kept; one that failed is made again, and its problem logged, each time.
//
// Beside the definitions it keeps, per site, the answers of one property
// filter whose answer depends on the three names alone (the caller's to
// know, see FilterLanguage::answersByNamesAlone). Such an answer holds while
// the ItemIDs name the same texts, which the references on the names
// ensure, and while the filter has the same text; UseFilter names the
// filter before its answers are asked for, and drops them all when it is
// another filter or its text changed. A change of the definitions leaves
// the answers: they do not depend on them.
//
// An answer of Find may be read until the next Find or Keep; the
// definitions it names stay alive through that call even when it drops
// them (they are released at the call after it), so that a caller still
// using them can take its own references first.
//
// Failure: Keep and KeepFilterAnswer raise what reading the dictionary
// raises for an ItemID that names no text (as the look-up by text would),
// and then keep nothing. Lifetime: kept by the run; holds what it keeps,
// and the references on its names, until dropped or destroyed (a reference
// that can no longer be given back, after the dictionary was cleared, is
// let go). Concurrency: the user-interface thread only.

#include <Kxlib.h>
#include <interfaces/Interface.h>
#include <interfaces/SchemaInterfaces.h>
#include <interfaces/SchemaServices.h>

#include <com/Unknown.h>

#include <QString>

#include <array>
#include <cstdint>
#include <unordered_map>

namespace zkcom {
struct IDictionary;
}

namespace kxlib {

class FilterLanguage;

class KXLIB_API SearchDefinitions {
public:
    // The ItemIDs of the three names of a value's site.
    struct Site {
        int32_t interfaceId = 0;
        int32_t classId = 0;
        int32_t propertyId = 0;
        bool operator==(const Site&) const = default;
    };
    struct Found {
        com::ComPtr<_Interface> interface;
        com::ComPtr<_Class> klass;
        com::ComPtr<_PropertyDefinition> property;
    };

    // Reads the names' texts in `names` (the value dictionary of the run).
    explicit SearchDefinitions(com::ComPtr<zkcom::IDictionary> names);
    ~SearchDefinitions();
    // The dictionary whose ItemIDs it takes.
    zkcom::IDictionary* NameDictionary() const { return m_names.get(); }

    // What was kept for these names, or null when nothing is kept or it may
    // no longer hold. The answer may be read until the next Find or Keep
    // (see above for the definitions it names). (Inline: the walk asks for
    // every value; what has nothing to let go of, no change of definitions
    // and a kept answer at hand is answered here, the rest by findOrDrop.)
    const Found* Find(const Site& names, _Interfaces* interfaces)
    {
        if (!m_letGo.interface && !m_letGo.klass && !m_letGo.property && interfaces &&
            interfaces == m_interfaces.get() && SchemaServices::DefinitionsGeneration() == m_generation) {
            Entry* e = entryOf(names);
            if (!e || !e->document) return nullptr;
            if (e->document->ClassesAtHand()) {
                m_answer = &e->found;
                return m_answer;
            }
        }
        return findOrDrop(names, interfaces);
    }
    // Keeps what a complete look-up through `interfaces` found for these
    // names. Nothing is kept while the interface's classes are not at hand
    // (_Interface::ClassesAtHand), as for one that cannot tell.
    void Keep(const Site& names, _Interfaces* interfaces, const Found& found);

    // The filter whose answers are kept from now on (null: none); drops
    // those kept for another filter or another text of it.
    void UseFilter(const FilterLanguage* filter);
    // The filter's answer kept for these names: 1 or 0, or -1 when none is
    // kept. (Inline: the walk asks for every value.)
    int FilterAnswer(const Site& names)
    {
        const Entry* e = m_filter ? entryOf(names) : nullptr;
        return e ? e->filterAnswer : -1;
    }
    // Keeps the filter's answer for these names (nothing without a filter).
    void KeepFilterAnswer(const Site& names, bool answer);

private:
    struct Entry {
        Found found;
        _Interface* document = nullptr;  // found.interface; null: no definitions kept
        int8_t filterAnswer = -1;       // -1: none kept
    };
    struct Hash {
        size_t operator()(const Site& n) const;
    };
    using Entries = std::unordered_map<Site, Entry, Hash>;
    // The entry of a site, or null. The entries of the sites asked for
    // lately are remembered by a slot of the site (entries do not move
    // while they exist; any removal forgets them all).
    Entry* entryOf(const Site& names)
    {
        Recent& recent = m_recent[recentSlot(names)];
        if (recent.entry && recent.site == names) return recent.entry;
        return lookUpEntry(names);
    }
    static size_t recentSlot(const Site& n)
    {
        return (uint32_t(n.propertyId) * 0x9E3779B1u ^ uint32_t(n.classId) * 31u ^ uint32_t(n.interfaceId)) %
               kRecentSlots;
    }
    // entryOf when the site is not among the recent ones.
    Entry* lookUpEntry(const Site& names);
    // The entry of a site, made (holding the references on its names) when
    // there is none; raises for an ItemID of no text, making nothing.
    Entry& makeEntry(const Site& names);
    // Applies `drop` to every entry and removes those left empty.
    template <class Drop>
    void dropEach(Drop drop) noexcept;
    // Empties an entry's definitions; the last answer of Find is let go of
    // at the next Find or Keep.
    void dropFound(Entry& entry) noexcept;
    // Drops everything when the definitions changed since it was kept.
    void checkGeneration();
    // Find with every step: lets go of what the last call dropped, drops
    // what the definitions' changes or an interface no longer at hand undo.
    const Found* findOrDrop(const Site& names, _Interfaces* interfaces);
    // Gives back the references on the names of a kept site.
    void release(const Site& names) noexcept;
    void dropAll() noexcept;
    void dropDefinitions() noexcept;

    com::ComPtr<zkcom::IDictionary> m_names;
    uint64_t m_generation = 0;
    com::ComPtr<_Interfaces> m_interfaces;
    Entries m_entries;
    struct Recent {
        Site site;
        Entry* entry = nullptr;
    };
    static constexpr size_t kRecentSlots = 64;
    std::array<Recent, kRecentSlots> m_recent{};
    const FilterLanguage* m_filter = nullptr;
    QString m_filterText;
    // The last answer of Find, and what was dropped of it.
    const Found* m_answer = nullptr;
    Found m_letGo;
};

}  // namespace kxlib
