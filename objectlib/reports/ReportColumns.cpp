/*
 * Implements the section and column collections of a report and describes their members to
 * automation clients through dispatch tables. Columns, SelectedColumns and Sections each rest on a
 * KeyedList, which pairs a keyed container that holds the references with two parallel vectors
 * that give the order. A column gets its number in Columns::Add, and SelectedColumns::Add later
 * sorts by that number. Adding, finding and removing run inside zkhandler::guard and raise Visual
 * Basic error numbers, while the C++ at accessors answer null for a position outside the range.
 */
#include "ReportColumns.h"

#include "../Object.h"
#include "../TypeLibrary.h"

#include <com/VbErrors.h>
#include <zkhandler.h>

namespace kxlib {

// ---- KeyedList

KeyedList::KeyedList() : m_keys(make<zkcom::Collection>())
{
    // Set before the first key goes in, so that "Total" and "TOTAL" are one key from the start.
    m_keys->putIgnoreCase(true);
}

KeyedList::~KeyedList() = default;

void KeyedList::add(com::IDispatch* item, const QString& key, size_t position)
{
    // The collection goes first because it refuses a duplicate key by throwing: both vectors are
    // then still untouched and the three stores agree. It also holds the reference that keeps the
    // raw pointer in m_order valid.
    m_keys->Add(item, key);
    // The default SIZE_MAX comes down to the current size and so appends: with 3 entries it
    // becomes 3, the end of the vector. Both vectors get the same position, since m_order[i] and
    // m_orderKeys[i] must describe one entry.
    position = std::min(position, m_order.size());
    m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(position), item);
    m_orderKeys.insert(m_orderKeys.begin() + static_cast<std::ptrdiff_t>(position), key);
}

com::IDispatch* KeyedList::lookup(const QString& key)
{
    // An id of 0 means that the key is unknown. The raw pointer returned carries no reference of
    // its own and is good only while the entry stays in the collection.
    const int32_t id = m_keys->Find(com::Variant(key));
    return id ? m_keys->Item(id).get() : nullptr;
}

// Wraps the hit in a counted pointer, so the caller's object outlives a later remove or clear of
// the list.
com::ComPtr<com::IDispatch> KeyedList::find(const QString& key)
{
    com::IDispatch* item = lookup(key);
    // The container's missing-element error.
    if (!item) throw com::vbError(5);
    return com::ComPtr<com::IDispatch>(item);
}

com::IDispatch* KeyedList::at(int32_t position)
{
    // Error 9 is Visual Basic's "subscript out of range". With 3 entries, positions 0 to 2 pass
    // and -1 or 3 raise it; an empty list raises it for every position.
    if (position < 0 || position >= count()) throw com::vbError(9);
    return m_order[size_t(position)];
}

// Matches by object identity, not by name, so another object with an equal name does not count as
// a hit.
bool KeyedList::remove(com::IDispatch* item)
{
    for (size_t i = 0; i < m_order.size(); ++i) {
        if (m_order[i] != item) continue;
        // A copy, because the erase below destroys the stored string. It is the key given to add,
        // so an object renamed since then is still found in the collection.
        const QString key = m_orderKeys[i];
        m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(i));
        m_orderKeys.erase(m_orderKeys.begin() + static_cast<std::ptrdiff_t>(i));
        // Comes last, since it drops the collection's reference and may destroy the object; by now
        // neither vector has an entry for it.
        m_keys->Remove(m_keys->Find(com::Variant(key)));
        return true;
    }
    return false;
}

void KeyedList::clear()
{
    // The raw pointers go before the references that keep their objects alive, as in remove.
    m_order.clear();
    m_orderKeys.clear();
    m_keys->Clear();
}

// ---- identities

const com::IID& _Column::iid()
{
    // Parsed on the first call and shared afterwards. Clients ask for the interface by this value,
    // so it must not change while they rely on it; the same goes for the identifiers below.
    static const com::IID id = com::GUID::fromString(QStringLiteral("{09AAF22D-35FC-43BC-92C6-46C7FDC149C4}"));
    return id;
}
const com::IID& _Columns::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{D9710849-D11A-43B8-9D76-8291AF8490F4}"));
    return id;
}
const com::IID& _SelectedColumns::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{E1FC7767-7C25-47CE-830A-284D0211165B}"));
    return id;
}
const com::IID& _Section::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{A26E7B7D-F305-46A8-951D-5A32A4B77CAF}"));
    return id;
}
const com::IID& _Sections::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{A982B5D6-70E1-4A56-9580-A8033E757E08}"));
    return id;
}
const com::CLSID& Column::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{46B8C307-A189-4F86-AE6D-D3FF4B5CECCA}"));
    return id;
}
const com::CLSID& Columns::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{11ECCC58-3A2D-4269-B20D-C2C0443BDFAF}"));
    return id;
}
const com::CLSID& SelectedColumns::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{2B857061-0B3A-4400-82B2-385DC1C9F337}"));
    return id;
}
const com::CLSID& Section::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{4B77CB91-A591-4BA3-B8DC-C24E6FA72F28}"));
    return id;
}
const com::CLSID& Sections::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{2851B7F1-D1E1-4B15-BB98-E6375AB08E86}"));
    return id;
}

// ---- tables

const com::InterfaceDescription& Column::dispatchTable()
{
    using I = _Column;
    // The put and get of a property share one number, since automation tells them apart by the
    // kind of call. Late-bound clients may keep these numbers, so a new member needs a new number
    // and must not shift the others.
    static const auto table = com::InterfaceTable<I>(QStringLiteral("_Column"))
                                  .library(&typeLibrary)
                                  .propput(QStringLiteral("WordDelimiters"), 1, &I::putWordDelimiters)
                                  .propget(QStringLiteral("WordDelimiters"), 1, &I::WordDelimiters)
                                  .propput(QStringLiteral("NoWrap"), 2, &I::putNoWrap)
                                  .propget(QStringLiteral("NoWrap"), 2, &I::NoWrap)
                                  .propput(QStringLiteral("Width"), 3, &I::putWidth)
                                  .propget(QStringLiteral("Width"), 3, &I::Width)
                                  .propput(QStringLiteral("MinWidth"), 4, &I::putMinWidth)
                                  .propget(QStringLiteral("MinWidth"), 4, &I::MinWidth)
                                  .method(QStringLiteral("Initialize"), 5, &I::Initialize, {"Name", "Index"})
                                  .propget(QStringLiteral("Index"), 6, &I::Index)
                                  .propget(QStringLiteral("Name"), 7, &I::Name)
                                  .propput(QStringLiteral("Heading"), 8, &I::putHeading)
                                  .propget(QStringLiteral("Heading"), 8, &I::Heading);
    return table;
}

// The keyed collections of sections and of columns offer the same members.
template <class I>
const com::InterfaceDescription& keyedCollectionTable(const QString& name)
{
    static const auto table = com::InterfaceTable<I>(name)
                                  .library(&typeLibrary)
                                  .method(QStringLiteral("Add"), 1, &I::Add, {"Name"})
                                  .propget(QStringLiteral("Count"), 2, &I::Count)
                                  .method(QStringLiteral("Find"), 3, &I::Find, {"Name"})
                                  .method(QStringLiteral("Item"), 0, &I::Item, {"Index"});
    return table;
}

const com::InterfaceDescription& Columns::dispatchTable()
{
    return keyedCollectionTable<_Columns>(QStringLiteral("_Columns"));
}

const com::InterfaceDescription& SelectedColumns::dispatchTable()
{
    using I = _SelectedColumns;
    // Numbered apart from the keyed collections: Remove takes 2 here, so Count is 3 and Find 4,
    // against 2 and 3 there. Item keeps 0 as the default member.
    static const auto table = com::InterfaceTable<I>(QStringLiteral("_SelectedColumns"))
                                  .library(&typeLibrary)
                                  .method(QStringLiteral("Add"), 1, &I::Add, {"Column"})
                                  .method(QStringLiteral("Remove"), 2, &I::Remove, {"Index"})
                                  .propget(QStringLiteral("Count"), 3, &I::Count)
                                  .method(QStringLiteral("Find"), 4, &I::Find, {"Name"})
                                  .method(QStringLiteral("Item"), 0, &I::Item, {"Index"})
                                  .method(QStringLiteral("Clear"), 6, &I::Clear);
    return table;
}

const com::InterfaceDescription& Section::dispatchTable()
{
    using I = _Section;
    static const auto table = com::InterfaceTable<I>(QStringLiteral("_Section"))
                                  .library(&typeLibrary)
                                  .propput(QStringLiteral("Name"), 1, &I::putName)
                                  .propget(QStringLiteral("Name"), 1, &I::Name)
                                  .propput(QStringLiteral("Heading"), 2, &I::putHeading)
                                  .propget(QStringLiteral("Heading"), 2, &I::Heading)
                                  .propget(QStringLiteral("Columns"), 3, &I::Columns)
                                  .propget(QStringLiteral("SelectedColumns"), 4, &I::SelectedColumns)
                                  .propput(QStringLiteral("SupportsRecordSelection"), 5, &I::putSupportsRecordSelection)
                                  .propget(QStringLiteral("SupportsRecordSelection"), 5, &I::SupportsRecordSelection)
                                  .propput(QStringLiteral("SelectedRecordsOnly"), 6, &I::putSelectedRecordsOnly)
                                  .propget(QStringLiteral("SelectedRecordsOnly"), 6, &I::SelectedRecordsOnly);
    return table;
}

const com::InterfaceDescription& Sections::dispatchTable()
{
    return keyedCollectionTable<_Sections>(QStringLiteral("_Sections"));
}

// ---- Column

void Column::Initialize(const QString& Name, int32_t Index)
{
    // Both values have to be in place before the column enters a list: a later call neither moves
    // nor re-keys the entry there.
    m_name = Name;
    m_index = Index;
}

// ---- Columns

com::ComPtr<_Column> Columns::Add(const QString& Name)
{
    return zkhandler::guard(u"Columns", u"Add", [&] {
        com::ComPtr<Column> column = make<Column>();
        // The count before the add is the next free position, so the third column gets 2. If the
        // name is a duplicate, the add below throws, the new object goes away with its ComPtr, and
        // the next column gets the same number, which leaves no gaps.
        column->Initialize(Name, m_list.count());
        m_list.add(column.get(), Name);
        return com::ComPtr<_Column>(column.get());
    });
}

int32_t Columns::Count() { return m_list.count(); }

com::ComPtr<_Column> Columns::Find(const QString& Name)
{
    return zkhandler::guard(u"Columns", u"Find", [&] {
        // The downcast holds because Add alone fills this list, and it puts in Column objects.
        return com::ComPtr<_Column>(static_cast<Column*>(m_list.find(Name).get()));
    });
}

com::ComPtr<_Column> Columns::Item(int32_t Index)
{
    return zkhandler::guard(u"Columns", u"Item", [&] {
        return com::ComPtr<_Column>(static_cast<Column*>(m_list.at(Index)));
    });
}

Column* Columns::at(int32_t index)
{
    return index >= 0 && index < m_list.count() ? static_cast<Column*>(m_list.items()[size_t(index)]) : nullptr;
}

// ---- SelectedColumns

void SelectedColumns::Add(_Column* Column)
{
    zkhandler::guard(u"SelectedColumns", u"Add", [&] {
        // Error 91 is Visual Basic's "object variable not set".
        if (!Column) throw com::vbError(91);
        // The parameter hides the class name, hence the kxlib prefix. The cast is unchecked: the
        // argument has to be a kxlib::Column, such as Columns::Add makes.
        auto* column = static_cast<kxlib::Column*>(Column);
        // Compares objects, not names. A different column with a name already chosen passes this
        // loop and meets the duplicate-key error in m_list.add.
        for (com::IDispatch* held : m_list.items())
            if (held == column) return;
        size_t position = m_list.items().size();
        // Finds the first held column with a higher Index and inserts before it. With 0, 2 and 5
        // held, adding 3 stops at position 2 and gives 0, 2, 3, 5; adding 7 finds none and goes to
        // the end.
        for (size_t i = 0; i < m_list.items().size(); ++i) {
            if (static_cast<kxlib::Column*>(m_list.items()[i])->Index() > column->Index()) {
                position = i;
                break;
            }
        }
        m_list.add(column, column->Name(), position);
    });
}

void SelectedColumns::Remove(const com::Variant& Index)
{
    zkhandler::guard(u"SelectedColumns", u"Remove", [&] {
        // A variant that refers to another is followed to its value first, so a script variable
        // and a literal take the same branch.
        const com::Variant& index = Index.deref();
        com::IDispatch* item = nullptr;
        if (index.vt() == com::VT_BSTR) {
            item = m_list.lookup(index.bstrVal());
        } else {
            // The number is a place in the selection, not a column's Index: with columns 0, 2 and
            // 5 chosen, 1 removes column 2. A text never gets here, so "1" is looked up as a name.
            const int32_t at = com::vb::CLng(index);
            if (at >= 0 && at < m_list.count()) item = m_list.items()[size_t(at)];
        }
        if (item) m_list.remove(item);
    });
}

int32_t SelectedColumns::Count() { return m_list.count(); }

com::ComPtr<_Column> SelectedColumns::Find(const QString& Name)
{
    return zkhandler::guard(u"SelectedColumns", u"Find", [&] {
        // Uses lookup and not find, because a column that is not chosen is an ordinary answer
        // here; the cast leaves null as null.
        return com::ComPtr<_Column>(static_cast<kxlib::Column*>(m_list.lookup(Name)));
    });
}

com::ComPtr<_Column> SelectedColumns::Item(int32_t Index)
{
    return zkhandler::guard(u"SelectedColumns", u"Item", [&] {
        return com::ComPtr<_Column>(static_cast<kxlib::Column*>(m_list.at(Index)));
    });
}

void SelectedColumns::Clear()
{
    // Drops the selection's entries only; the section's Columns collection keeps its own.
    zkhandler::guard(u"SelectedColumns", u"Clear", [&] { m_list.clear(); });
}

Column* SelectedColumns::at(int32_t index)
{
    return index >= 0 && index < m_list.count() ? static_cast<Column*>(m_list.items()[size_t(index)]) : nullptr;
}

// ---- Section

kxlib::Columns& Section::columns()
{
    // Inside Section the plain name Columns means the member function, hence the kxlib prefix. The
    // section keeps the collection, so later calls give the same one and the reference is good
    // while the section lives.
    if (!m_columns) m_columns = make<kxlib::Columns>();
    return *m_columns;
}

kxlib::SelectedColumns& Section::selected()
{
    if (!m_selected) m_selected = make<kxlib::SelectedColumns>();
    return *m_selected;
}

com::ComPtr<_Columns> Section::Columns() { return com::ComPtr<_Columns>(&columns()); }
com::ComPtr<_SelectedColumns> Section::SelectedColumns() { return com::ComPtr<_SelectedColumns>(&selected()); }

void Section::putSupportsRecordSelection(bool value)
{
    m_supportsSelection = value;
    // Overwrites any earlier choice, so order matters: for a section that supports selection but
    // prints all records, put SupportsRecordSelection True first and SelectedRecordsOnly False
    // after it.
    m_selectedOnly = value;
}

// ---- Sections

com::ComPtr<_Section> Sections::Add(const QString& Name)
{
    return zkhandler::guard(u"Sections", u"Add", [&] {
        com::ComPtr<Section> section = make<Section>();
        // The section's own name and the list's key are set separately from the same text; Find
        // goes by the key.
        section->putName(Name);
        m_list.add(section.get(), Name);
        return com::ComPtr<_Section>(section.get());
    });
}

int32_t Sections::Count() { return m_list.count(); }

com::ComPtr<_Section> Sections::Find(const QString& Name)
{
    return zkhandler::guard(u"Sections", u"Find", [&] {
        return com::ComPtr<_Section>(static_cast<Section*>(m_list.find(Name).get()));
    });
}

com::ComPtr<_Section> Sections::Item(const com::Variant& Index)
{
    return zkhandler::guard(u"Sections", u"Item", [&] {
        const com::Variant& index = Index.deref();
        // A text is a key even when it looks like a number, and a miss raises error 5. Other
        // values become a position through CLng, and one outside the list raises error 9.
        if (index.vt() == com::VT_BSTR) return com::ComPtr<_Section>(static_cast<Section*>(m_list.find(index.bstrVal()).get()));
        return com::ComPtr<_Section>(static_cast<Section*>(m_list.at(com::vb::CLng(index))));
    });
}

Section* Sections::at(int32_t index)
{
    return index >= 0 && index < m_list.count() ? static_cast<Section*>(m_list.items()[size_t(index)]) : nullptr;
}

KXLIB_CLASS(Column, kNotCreatable)
KXLIB_CLASS(Columns, kNotCreatable)
KXLIB_CLASS(SelectedColumns, kNotCreatable)
KXLIB_CLASS(Section, kNotCreatable)
KXLIB_CLASS(Sections, kNotCreatable)

}  // namespace kxlib
