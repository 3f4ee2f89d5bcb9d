// The references section of a search file: its string table entries, and
// writing and reading the segments and records.

#include "ResultFile.h"
#include "../projects/StringTable.h"

#include <com/VbErrors.h>
#include <support/Dictionary.h>
#include <zkhandler.h>

#include <algorithm>
#include <array>
#include <vector>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"References";

// File-only bits of a segment's flags, recomputed by Save.
constexpr uint16_t kSegIndexNumber = 0x0040;
constexpr uint16_t kSegObjectName = 0x0080;
constexpr uint16_t kSegNewName = 0x0100;
constexpr uint16_t kSegPropertyName = 0x0200;
constexpr uint16_t kSegClassName = 0x0400;
constexpr uint16_t kSegInterfaceName = 0x0800;
constexpr uint16_t kSegFileBits = 0x0FC0;

// The smallest number of bytes an entry can take in the file: the flags
// (2) and, for a record, its parent, property name and value (1 each).
constexpr int64_t kMinSegmentBytes = 2;
constexpr int64_t kMinRecordBytes = 5;

// Calls `visit` with the ItemID of every text the section writes: the
// names of the segments and, per record, its property name (0 too: a record
// without one writes the empty text), its text values and its error text.
template <class Visit>
void forEachText(const ResultList& list, Visit&& visit)
{
    const auto named = [&](int32_t id) {
        if (id) visit(id);
    };
    for (const SiteSegment& s : list.segments) {
        named(s.InterfaceName);
        named(s.ClassName);
        named(s.PropertyName);
        if (s.segType() == kxSegTypeNamed) {
            named(s.ObjectName);
            named(s.NewName);
        }
    }
    for (const ReferenceRecord& r : list.records) {
        visit(r.PropertyName);
        if (r.type() == com::VT_BSTR) {
            named(r.Value);
            if (r.hasNewValue()) named(r.NewValue);
        }
        named(r.ErrorText);
    }
}

}  // namespace

ResultFile::ResultFile(ResultList& list, std::function<void()> clear, std::function<void()> loaded)
    : m_list(list), m_clear(std::move(clear)), m_loaded(std::move(loaded))
{
}

void ResultFile::AddToNameSpace(zkcom::IDictionary* strings)
{
    zkhandler::guard(kClass, u"AddToNameSpace", [&] {
        forEachText(m_list, [&](int32_t id) { strings->AddReference(id ? m_list.strings->Item(id) : QString()); });
    });
}

void ResultFile::Save(zkcom::IFile* file, zkcom::IDictionary* strings)
{
    zkhandler::guard(kClass, u"Save", [&] {
        zkcom::RecordWriter out(file);
        saveSection(out, [&](int32_t id) {
            const QString text = id ? m_list.strings->Item(id) : QString();
            return strings->Index(strings->Find(com::Variant(text)));
        });
        out.Flush();
    });
}

void ResultFile::SaveWithStringTable(zkcom::IFile* file)
{
    zkhandler::guard(kClass, u"SaveWithStringTable", [&] {
        if (!m_list.strings) zkhandler::RaiseInvalidState();
        // Distinct ItemIDs of the value dictionary name distinct texts, so
        // the table is made by ItemID; 0 stands for the empty text, which
        // may also be the text of an ItemID (equal texts share a position).
        constexpr int32_t kUnseen = -1;
        std::vector<int32_t> positions;  // by ItemID
        // The texts are viewed where the value dictionary holds them, when
        // it does (IDictionary::Text); the copies a dictionary of another
        // kind hands out are kept here (a QString moved keeps its units
        // where they are).
        std::vector<QString> copies;
        StringTable table;
        bool emptyFirst = false;  // the empty text, when the table holds it, comes first
        const auto note = [&](int32_t id) {
            if (size_t(id) >= positions.size()) positions.resize(size_t(id) + 1, kUnseen);
            if (positions[size_t(id)] != kUnseen) return;
            positions[size_t(id)] = 0;
            QStringView text;
            if (id) {
                QString copy;
                text = m_list.strings->Text(id, copy);
                if (!copy.isNull()) copies.push_back(std::move(copy));
            }
            emptyFirst = emptyFirst || text.isEmpty();
            table.Add(text, id);
        };
        forEachText(m_list, note);
        // The table and the section are gathered and reach the file in
        // large pieces.
        zkcom::RecordWriter out(file);
        table.Write(out, [&](int32_t id, int32_t place) { positions[size_t(id)] = place; });
        saveSection(out, [&](int32_t id) {
            if (size_t(id) < positions.size() && positions[size_t(id)] != kUnseen) return positions[size_t(id)];
            // Only the empty text is written without having been noted.
            if (id == 0 && emptyFirst) return 0;
            zkhandler::RaiseInvalidArgument(QStringLiteral("ItemID"), com::Variant(id));
        });
        out.Flush();
    });
}

void ResultFile::saveSection(zkcom::RecordWriter& out, const std::function<int32_t(int32_t)>& position)
{
    {
        auto putLong = [&](int32_t v) { out.PutLong(v); };
        auto putPacked = [&](int32_t v) { out.PutPackedLong(v); };
        auto putInteger = [&](int32_t v) { out.PutInteger(static_cast<int16_t>(v)); };
        auto putBoolean = [&](bool v) { out.PutBoolean(v); };
        auto putString = [&](int32_t id) { putPacked(position(id)); };
        auto putValue = [&](int32_t held, com::VARTYPE type) {
            switch (type) {
            case com::VT_I2:
            case com::VT_UI2:
                if (held < INT16_MIN || held > INT16_MAX) throw com::vbError(6);
                putInteger(held);
                break;
            case com::VT_I4: case com::VT_UI4: case com::VT_INT: case com::VT_UINT: case com::VT_USERDEFINED:
                putLong(held);
                break;
            case com::VT_BOOL:
                putBoolean(held != 0);
                break;
            case com::VT_UI1:
                out.PutByte(static_cast<uint8_t>(held));
                break;
            case com::VT_R4:
                out.PutSingle(ResultList::FromExactText(m_list.strings->Item(held), com::VT_R4).r4Val());
                break;
            case com::VT_R8:
                out.PutDouble(ResultList::FromExactText(m_list.strings->Item(held), com::VT_R8).r8Val());
                break;
            case com::VT_DATE:
                out.PutDouble(ResultList::FromExactText(m_list.strings->Item(held), com::VT_DATE).dateVal());
                break;
            case com::VT_BSTR:
                putString(held);
                break;
            default:
                zkhandler::RaiseInvalidCaseSelector(com::Variant(int(type)));
            }
        };

        putLong(m_list.reserved);
        putPacked(static_cast<int32_t>(m_list.segments.size()));
        putPacked(static_cast<int32_t>(m_list.records.size()));
        putPacked(m_list.errorCount);
        putPacked(m_list.view);
        putBoolean(m_list.showExcluded);
        for (int32_t n : m_list.statusCounts) putPacked(n);
        out.PutPackedInteger(static_cast<int16_t>(m_list.sortKeys.size()));
        for (ReferenceKeyConstants key : m_list.sortKeys) putPacked(key);
        putBoolean(m_list.descending);

        for (const SiteSegment& s : m_list.segments) {
            uint16_t flags = s.Flags & ~kSegFileBits;
            const bool named = s.segType() == kxSegTypeNamed;
            if (s.segType() == kxSegTypeIndexed) flags |= kSegIndexNumber;
            if (named && s.ObjectName) flags |= kSegObjectName;
            if (named && s.NewName) flags |= kSegNewName;
            if (s.PropertyName) flags |= kSegPropertyName;
            if (s.ClassName) flags |= kSegClassName;
            if (s.InterfaceName) flags |= kSegInterfaceName;
            putInteger(static_cast<int16_t>(flags));
            if (s.depth() != 0) putPacked(s.ParentSegment);
            if (flags & kSegInterfaceName) putString(s.InterfaceName);
            if (flags & kSegClassName) putString(s.ClassName);
            if (flags & kSegPropertyName) putString(s.PropertyName);
            if (flags & kSegIndexNumber) putPacked(s.ObjectName);
            if (flags & kSegObjectName) putString(s.ObjectName);
            if (flags & kSegNewName) putString(s.NewName);
        }
        for (const ReferenceRecord& r : m_list.records) {
            uint16_t flags = r.Flags & ~(ReferenceRecord::kSelected | ReferenceRecord::kHasElementIndex |
                                         ReferenceRecord::kHasErrorText);
            if (r.ElementIndex >= 0) flags |= ReferenceRecord::kHasElementIndex;
            if (r.ErrorText) flags |= ReferenceRecord::kHasErrorText;
            putInteger(static_cast<int16_t>(flags));
            putPacked(r.ParentSegment);
            putString(r.PropertyName);
            if (flags & ReferenceRecord::kHasElementIndex) out.PutPackedInteger(r.ElementIndex);
            putValue(r.Value, r.type());
            if (r.hasNewValue()) putValue(r.NewValue, r.type());
            if (flags & ReferenceRecord::kHasErrorText) putString(r.ErrorText);
        }
    }
}

namespace {

// Where the section's texts come from, by string table position. `take`
// returns a reference of the list's own to the text at a position; `skip`
// stands for a take whose reference is given back at once (a text read but
// not kept); both fail with error 9 outside the table. `settle` runs once
// every text is taken: before the list is emptied after a failure (loaded
// false) and before a success returns (loaded true); a source that counts
// its references first adds them there.

// The file's string table as texts: each use adds a reference by text.
class TableTexts {
public:
    TableTexts(zkcom::IDictionary& strings, const QStringList& table) : m_strings(strings), m_table(table) {}
    int32_t take(int32_t index)
    {
        if (index < 0 || index >= m_table.size()) throw com::vbError(9);
        return m_strings.AddReference(m_table.at(index));
    }
    void skip(int32_t index) { m_strings.RemoveReference(take(index)); }
    void settle(bool) {}

private:
    zkcom::IDictionary& m_strings;
    const QStringList& m_table;
};

size_t heldPosition(const std::vector<int32_t>& held, int32_t index)
{
    if (index < 0 || size_t(index) >= held.size()) throw com::vbError(9);
    return size_t(index);
}

// Texts the caller holds, by position, in the value dictionary. The list's
// uses are counted per position while the section is read and added in one
// call at settle (IDictionary::AddSecondaryReferences): the held entries
// keep every text alive until then, and one pass over them waits on memory
// far less than a reference taken at each use. A text read but not kept is then no change at all. When the
// list adopts the caller's references, a successful load turns each used
// position's reference into the list's first use of its text, so only
// further uses are added.
class CountedTexts {
public:
    CountedTexts(zkcom::IDictionary& strings, const std::vector<int32_t>& held, bool adopt)
        : m_strings(strings), m_held(held), m_adopt(adopt), m_uses(held.size(), 0) {}
    int32_t take(int32_t index)
    {
        const size_t at = heldPosition(m_held, index);
        ++m_uses[at];
        return m_held[at];
    }
    void skip(int32_t index) { heldPosition(m_held, index); }
    void settle(bool loaded)
    {
        if (m_settled) return;
        if (m_adopt && loaded) {
            std::vector<int32_t> ids, more;
            for (size_t k = 0; k < m_held.size(); ++k) {
                if (m_uses[k] > 1) {
                    ids.push_back(m_held[k]);
                    more.push_back(m_uses[k] - 1);
                }
            }
            m_strings.AddSecondaryReferences(ids.data(), more.data(), ids.size());
        } else {
            m_strings.AddSecondaryReferences(m_held.data(), m_uses.data(), m_held.size());
        }
        // Only once the references are there: a failing add changes
        // nothing, and the failure's settle then adds them all.
        m_settled = true;
    }
    // After a load that adopted the caller's references: keeps in `held`
    // (in position order) the ItemIDs of the positions the list does not
    // use, whose references stay the caller's. Allocates nothing.
    void keepUnused(std::vector<int32_t>& held) const
    {
        size_t kept = 0;
        for (size_t k = 0; k < held.size(); ++k)
            if (m_uses[k] == 0) held[kept++] = held[k];
        held.resize(kept);
    }

private:
    zkcom::IDictionary& m_strings;
    const std::vector<int32_t>& m_held;
    const bool m_adopt;
    std::vector<int32_t> m_uses;
    bool m_settled = false;
};

}  // namespace

void ResultFile::Load(zkcom::IFile* file, const QStringList& strings)
{
    zkhandler::guard(kClass, u"Load", [&] {
        if (!m_list.strings) zkhandler::RaiseInvalidState();
        TableTexts texts(*m_list.strings, strings);
        zkcom::RecordReader in(file);
        loadSection(in, texts);
        in.Finish();
    });
}

void ResultFile::LoadHeld(zkcom::IFile* file, const std::vector<int32_t>& held)
{
    zkhandler::guard(kClass, u"Load", [&] {
        zkcom::RecordReader in(file);
        loadHeld(in, held);
        in.Finish();
    });
}

void ResultFile::LoadAdopting(zkcom::RecordReader& in, std::vector<int32_t>& held)
{
    zkhandler::guard(kClass, u"Load", [&] {
        if (!m_list.strings) zkhandler::RaiseInvalidState();
        CountedTexts texts(*m_list.strings, held, true);
        loadSection(in, texts);
        texts.keepUnused(held);
    });
}

void ResultFile::loadHeld(zkcom::RecordReader& in, const std::vector<int32_t>& held)
{
    if (!m_list.strings) zkhandler::RaiseInvalidState();
    CountedTexts texts(*m_list.strings, held, false);
    loadSection(in, texts);
}

template <class Texts>
void ResultFile::loadSection(zkcom::RecordReader& in, Texts& texts)
{
    {
        if (!m_list.strings) zkhandler::RaiseInvalidState();
        m_clear();
        const auto view = m_list.view;
        const bool showExcluded = m_list.showExcluded;
        const auto sortKeys = m_list.sortKeys;
        const bool descending = m_list.descending;
        const int32_t reserved = m_list.reserved;
        // Everything read is checked before it is used: a bad section fails
        // with error 9 and leaves the list empty.
        try {
            auto bytesLeft = [&] { return int64_t(in.file()->Size()) - int64_t(in.Position()); };
            auto count = [&](int32_t n, int64_t minBytes) {
                if (n < 0 || int64_t(n) * minBytes > bytesLeft()) throw com::vbError(9);
                return n;
            };
            auto text = [&]() { return texts.take(in.GetPackedLong()); };
            auto skipText = [&]() { texts.skip(in.GetPackedLong()); };
            auto readValue = [&](com::VARTYPE type) -> int32_t {
                switch (type) {
                case com::VT_I2:
                case com::VT_UI2:
                    return in.GetInteger();
                case com::VT_I4: case com::VT_UI4: case com::VT_INT: case com::VT_UINT: case com::VT_USERDEFINED:
                    return in.GetLong();
                case com::VT_BOOL:
                    return in.GetBoolean() ? -1 : 0;
                case com::VT_UI1:
                    return in.GetByte();
                case com::VT_R4:
                    return m_list.strings->AddReference(ResultList::ExactText(com::Variant(in.GetSingle())));
                case com::VT_R8:
                    return m_list.strings->AddReference(ResultList::ExactText(com::Variant(in.GetDouble())));
                case com::VT_DATE:
                    return m_list.strings->AddReference(ResultList::ExactText(com::Variant::date(in.GetDouble())));
                case com::VT_BSTR:
                    return text();
                default:
                    zkhandler::RaiseInvalidCaseSelector(com::Variant(int(type)));
                }
            };

            m_list.reserved = in.GetLong();
            const int32_t segmentCount = count(in.GetPackedLong(), 0);
            const int32_t recordCount = count(in.GetPackedLong(), 0);
            if (int64_t(segmentCount) * kMinSegmentBytes + int64_t(recordCount) * kMinRecordBytes > bytesLeft())
                throw com::vbError(9);
            m_list.errorCount = in.GetPackedLong();
            m_list.view = static_cast<ReferenceViewConstants>(in.GetPackedLong());
            m_list.showExcluded = in.GetBoolean();
            for (int32_t& n : m_list.statusCounts) n = in.GetPackedLong();
            const int16_t keyCount = in.GetPackedInteger();
            count(keyCount, 1);
            m_list.sortKeys.clear();
            for (int i = 0; i < keyCount; ++i)
                m_list.sortKeys.push_back(static_cast<ReferenceKeyConstants>(in.GetPackedLong()));
            m_list.descending = in.GetBoolean();

            m_list.segments.reserve(static_cast<size_t>(segmentCount));
            m_list.segmentCapacity = segmentCount;
            for (int32_t i = 0; i < segmentCount; ++i) {
                SiteSegment s;
                s.Flags = static_cast<uint16_t>(in.GetInteger());
                // Push first, so that a failure further on gives back the
                // texts this entry already holds.
                m_list.segments.push_back(s);
                SiteSegment& e = m_list.segments.back();
                if (e.depth() != 0) {
                    e.ParentSegment = in.GetPackedLong();
                    if (e.ParentSegment < 0 || e.ParentSegment >= i ||
                        m_list.segments[static_cast<size_t>(e.ParentSegment)].depth() != e.depth() - 1)
                        throw com::vbError(9);
                }
                if (e.Flags & kSegInterfaceName) e.InterfaceName = text();
                if (e.Flags & kSegClassName) e.ClassName = text();
                if (e.Flags & kSegPropertyName) e.PropertyName = text();
                // A name only for a Named segment, so that Clear gives back
                // exactly what was taken.
                if (e.Flags & kSegIndexNumber) {
                    const int32_t number = in.GetPackedLong();
                    if (e.segType() == kxSegTypeIndexed) e.ObjectName = number;
                } else if (e.Flags & kSegObjectName) {
                    if (e.segType() == kxSegTypeNamed) e.ObjectName = text(); else skipText();
                }
                if (e.Flags & kSegNewName) {
                    if (e.segType() == kxSegTypeNamed) e.NewName = text(); else skipText();
                }
            }
            m_list.records.reserve(static_cast<size_t>(recordCount));
            m_list.recordCapacity = recordCount;
            for (int32_t i = 0; i < recordCount; ++i) {
                ReferenceRecord r;
                r.Flags = static_cast<uint16_t>(in.GetInteger());
                m_list.records.push_back(r);
                ReferenceRecord& e = m_list.records.back();
                // The value fields hold texts only once their type is known
                // to be one the list holds.
                const com::VARTYPE type = e.type();
                e.Flags &= ~ReferenceRecord::kStatusMask;  // no new value held yet
                e.ParentSegment = in.GetPackedLong();
                if (e.ParentSegment < 0 || e.ParentSegment >= segmentCount ||
                    m_list.segments[static_cast<size_t>(e.ParentSegment)].depth() == 0)
                    throw com::vbError(9);
                e.PropertyName = text();
                if (e.Flags & ReferenceRecord::kHasElementIndex) e.ElementIndex = in.GetPackedInteger();
                e.Value = readValue(type);
                const uint16_t status = r.Flags & ReferenceRecord::kStatusMask;
                if (status & 0x2) e.NewValue = readValue(type);
                e.Flags |= status;
                if (e.Flags & ReferenceRecord::kHasErrorText) e.ErrorText = text();
            }
            // The stored counts are those of the records, which the list
            // keeps in step from here on (the working set sizes itself by
            // them): a section whose counts disagree is damaged.
            std::array<int32_t, 4> statusCounts{};
            int32_t errorCount = 0;
            for (const ReferenceRecord& r : m_list.records) {
                ++statusCounts[size_t(r.status())];
                if (r.ErrorText) ++errorCount;
            }
            if (statusCounts != m_list.statusCounts || errorCount != m_list.errorCount) throw com::vbError(9);
            texts.settle(true);
        } catch (...) {
            texts.settle(false);
            m_clear();
            m_list.view = view;
            m_list.showExcluded = showExcluded;
            m_list.sortKeys = sortKeys;
            m_list.descending = descending;
            m_list.reserved = reserved;
            throw;
        }
        m_loaded();
    }
}

}  // namespace kxlib
