#pragma once
// ItemStream: the form of an object cache's item stream, written by the
// cache's sinks (ObjectCache::Add…) and read by the search's walk; the one
// place that knows its tag bytes. The bytes are those of every project file
// and scan buffer written so far, and must stay so.
//
// Every item starts with a tag byte in the cache's `Bytes`:
//   Component: bit 7 set, the depth in bits 0-3, the kind in bits 4-6
//   (Unindexed 0x00, Named 0x10, Indexed 0x40). Strings: interface, class,
//   property name, then the element name when Named; integers: the index
//   when Indexed.
//   Value: bit 7 clear; bit 6 has an index, bits 2-5 the type code, bit 1
//   updatable, bit 0 the value of a code that carries it inline. Strings:
//   the property name; integers: the index when bit 6 is set; then the
//   payload of the type code (PayloadOf), in the array of its kind.
//
// Failure behaviour: EncodeValue raises -32735 ("Unsupported Variant Type")
// for a variant the stream cannot hold, before anything is written; the
// reader raises std::out_of_range (as vector::at) when an array ends before
// the stream says, and the dictionary's error for an ItemID that names no
// text. Concurrency: a reader reads one cache on the user-interface thread;
// the cache must outlive it and not change while it reads.

#include <Kxlib.h>
#include "ObjectCache.h"

#include <com/Variant.h>
#include <support/Dictionary.h>

#include <QString>
#include <QStringView>

#include <cstdint>

namespace kxlib::items {

// The error of a variant the stream cannot hold (also raised by the scan
// for a value it cannot turn into text): -32735 "Unsupported Variant Type (vt)".
inline constexpr int32_t kErrUnsupportedVariant = -32735;
[[noreturn]] KXLIB_API void RaiseUnsupportedVariant(com::VARTYPE vt);

// How a component names itself within its parent (bits 4-6).
enum class ComponentKind : uint8_t {
    Unindexed = 0x00,
    Named = 0x10,
    Indexed = 0x40,
};

// The type code of a value item (bits 2-5).
enum class ValueCode : uint8_t {
    Boolean = 0x00,      // inline
    ByteInline = 0x04,   // Byte 0 or 1, inline
    Byte = 0x08,         // a byte
    IntegerInline = 0x0C,  // Integer 0 or 1, inline
    IntegerByte = 0x10,  // Integer 2 to 255, a byte
    Integer = 0x14,      // an integer
    LongInline = 0x18,   // Long 0 or 1, inline
    LongByte = 0x1C,     // Long 2 to 255, a byte
    LongInteger = 0x20,  // Long within 16 bits, an integer
    Long = 0x24,         // a long
    Empty = 0x28,        // the empty text (also Null)
    String = 0x2C,       // a string
    Single = 0x30,       // a single
    Double = 0x34,       // a double
    Date = 0x38,         // a double
    Reserved = 0x3C,     // never written; read as the empty text
};

// Where a value's payload lies.
enum class Payload : uint8_t { None, Byte, Integer, Long, Single, Double, String };

constexpr Payload PayloadOf(ValueCode code)
{
    switch (code) {
    case ValueCode::Byte:
    case ValueCode::IntegerByte:
    case ValueCode::LongByte: return Payload::Byte;
    case ValueCode::Integer:
    case ValueCode::LongInteger: return Payload::Integer;
    case ValueCode::Long: return Payload::Long;
    case ValueCode::String: return Payload::String;
    case ValueCode::Single: return Payload::Single;
    case ValueCode::Double:
    case ValueCode::Date: return Payload::Double;
    default: return Payload::None;
    }
}

// A tag byte.
struct Tag {
    uint8_t byte = 0;

    static constexpr uint8_t kComponent = 0x80;
    static constexpr uint8_t kDepth = 0x0F;
    static constexpr uint8_t kKind = 0x70;
    static constexpr uint8_t kIndexed = 0x40;
    static constexpr uint8_t kCode = 0x3C;
    static constexpr uint8_t kUpdatable = 0x02;
    static constexpr uint8_t kInline = 0x01;
    // The deepest component the tag can name.
    static constexpr int kMaxDepth = 15;

    static constexpr Tag component(ComponentKind kind, uint8_t depth)
    {
        return {uint8_t(kComponent | uint8_t(kind) | (depth & kDepth))};
    }
    static constexpr Tag value(ValueCode code, bool indexed, bool updatable, bool inlineBit)
    {
        return {uint8_t(uint8_t(code) | (indexed ? kIndexed : 0) | (updatable ? kUpdatable : 0) |
                        (inlineBit ? kInline : 0))};
    }

    constexpr bool isComponent() const { return byte & kComponent; }
    constexpr int depth() const { return byte & kDepth; }
    // A kind bit pattern other than the three reads as Unindexed.
    constexpr ComponentKind kind() const
    {
        switch (byte & kKind) {
        case uint8_t(ComponentKind::Indexed): return ComponentKind::Indexed;
        case uint8_t(ComponentKind::Named): return ComponentKind::Named;
        default: return ComponentKind::Unindexed;
        }
    }
    constexpr bool hasIndex() const { return byte & kIndexed; }
    constexpr ValueCode code() const { return ValueCode(byte & kCode); }
    constexpr bool isUpdatable() const { return byte & kUpdatable; }
    constexpr bool inlineBit() const { return byte & kInline; }
};

// A value as the stream holds it: its code, inline bit and payload.
struct EncodedValue {
    ValueCode code = ValueCode::Empty;
    bool inlineBit = false;
    int64_t number = 0;             // Byte, Integer, Long payloads
    double real = 0;                // Single, Double payloads
    const QString* text = nullptr;  // String payload, read in place from the variant
};

// Classifies a value. Integer and Long kinds are converted in `value` in
// place (an unsigned or 64-bit-sized integer becomes the signed form the
// stream keeps); a String payload points into `value`.
KXLIB_API EncodedValue EncodeValue(com::Variant& value);

// The walk of a cache's item stream: one read position per array.
class ItemReader {
public:
    explicit ItemReader(const ObjectCache& cache, zkcom::IDictionary* dictionary)
        : m_cache(cache), m_dictionary(dictionary)
    {
    }

    // The names of a component item, after its tag.
    struct Component {
        int depth = 0;
        ComponentKind kind = ComponentKind::Unindexed;
        int32_t interfaceName = 0, className = 0, propertyName = 0;
        int32_t objectName = 0;  // Named: an ItemID; Indexed: the index; else 0
    };
    // The site of a value item, after its tag (the payload follows).
    struct ValueSite {
        int32_t propertyName = 0;
        bool hasIndex = false;
        int16_t index = 0;
    };

    bool atEnd() const { return m_byte >= m_cache.Bytes.size(); }
    Tag tag() { return {byte()}; }
    Component component(Tag tag)
    {
        Component c;
        c.depth = tag.depth();
        c.kind = tag.kind();
        c.interfaceName = string();
        c.className = string();
        c.propertyName = string();
        if (c.kind == ComponentKind::Indexed) c.objectName = integer();
        else if (c.kind == ComponentKind::Named) c.objectName = string();
        return c;
    }
    ValueSite valueSite(Tag tag)
    {
        ValueSite s;
        s.propertyName = string();
        s.hasIndex = tag.hasIndex();
        if (s.hasIndex) s.index = integer();
        return s;
    }

    // The ItemID of a String payload, without reading its text.
    int32_t textId() { return string(); }
    // The text of a string item's ItemID (IDictionary::Text: a view where
    // the dictionary holds it, else of a copy kept here until the next
    // call). A view of the dictionary's own lasts until it changes. Raises
    // as decoding the item does for an ItemID that names no text.
    QStringView text(int32_t id) { return m_dictionary->Text(id, m_copy); }

    // The payload of a value item: decoded when `decode`, else skipped (a
    // skipped String payload gives an empty variant).
    com::Variant payload(Tag tag, bool decode)
    {
        const bool bit = tag.inlineBit();
        switch (tag.code()) {
        case ValueCode::Boolean: return com::Variant(bit);
        case ValueCode::ByteInline: return com::Variant(static_cast<unsigned char>(bit));
        case ValueCode::Byte: return com::Variant(static_cast<unsigned char>(byte()));
        case ValueCode::IntegerInline: return com::Variant(static_cast<short>(bit));
        case ValueCode::IntegerByte: return com::Variant(static_cast<short>(byte()));
        case ValueCode::Integer: return com::Variant(static_cast<short>(integer()));
        case ValueCode::LongInline: return com::Variant(static_cast<int>(bit));
        case ValueCode::LongByte: return com::Variant(static_cast<int>(byte()));
        case ValueCode::LongInteger: return com::Variant(static_cast<int>(integer()));
        case ValueCode::Long: return com::Variant(static_cast<int>(longValue()));
        case ValueCode::String: {
            const int32_t id = string();
            return decode ? com::Variant(m_dictionary->Item(id)) : com::Variant();
        }
        case ValueCode::Single: return com::Variant(single());
        case ValueCode::Double: return com::Variant(real());
        case ValueCode::Date: return com::Variant::date(real());
        case ValueCode::Empty:
        case ValueCode::Reserved: break;
        }
        return com::Variant(QString());
    }

private:
    uint8_t byte() { return m_cache.Bytes.at(m_byte++); }
    int16_t integer() { return m_cache.Integers.at(m_integer++); }
    int32_t longValue() { return m_cache.Longs.at(m_long++); }
    float single() { return m_cache.Singles.at(m_single++); }
    double real() { return m_cache.Doubles.at(m_double++); }
    int32_t string() { return m_cache.StringIDs.at(m_string++); }

    const ObjectCache& m_cache;
    zkcom::IDictionary* m_dictionary;
    QString m_copy;  // the last text of a dictionary that hands out copies
    size_t m_byte = 0, m_integer = 0, m_long = 0, m_single = 0, m_double = 0, m_string = 0;
};

}  // namespace kxlib::items
