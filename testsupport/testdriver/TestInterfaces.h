#pragma once
// The interfaces of the test driver's own type library kxtest: the
// searchable object TestObject (which also implements kxdrv::IObject), its
// components TestComponent and the collection TestComponents.
//
// A component has one property per value type that a scan records (Boolean,
// Byte, Integer, Long, Single, Double, Date, String), an enumeration, a
// Variant (any value, also Null, Empty, Currency), a read-only text, an
// indexed text with its count, an object (Child), an object array (Parts)
// and a collection (Components). Every member throws com::Error on failure.

#include <com/Dispatch.h>
#include <com/Variant.h>

#include <QString>

#include <cstdint>

namespace kxtestdrv {

// The values of EnumValue.
enum TestEnumConstants : int32_t {
    tstRed = 0,
    tstGreen = 1,
    tstBlue = 2,
};
constexpr const char* automationTypeName(TestEnumConstants) { return "TestEnumConstants"; }

// The scalar properties of a component: name, C++ type, automation type.
#define KXTEST_VALUE_PROPERTIES(X)                   \
    X(BooleanValue, bool, com::VT_BOOL)              \
    X(ByteValue, uint8_t, com::VT_UI1)               \
    X(IntegerValue, int16_t, com::VT_I2)             \
    X(LongValue, int32_t, com::VT_I4)                \
    X(SingleValue, float, com::VT_R4)                \
    X(DoubleValue, double, com::VT_R8)               \
    X(DateValue, com::Date, com::VT_DATE)            \
    X(StringValue, QString, com::VT_BSTR)            \
    X(EnumValue, TestEnumConstants, com::VT_I4)      \
    X(VariantValue, com::Variant, com::VT_VARIANT)

struct ITestComponents;

struct ITestComponent : com::IDispatch {
    static const com::IID& iid();
    virtual QString Name() = 0;
    virtual void putName(const QString& value) = 0;
#define KXTEST_DECLARE_PROPERTY(Name, Type, Vt) \
    virtual Type Name() = 0;                    \
    virtual void put##Name(Type value) = 0;
    KXTEST_VALUE_PROPERTIES(KXTEST_DECLARE_PROPERTY)
#undef KXTEST_DECLARE_PROPERTY
    virtual QString ReadOnlyText() = 0;
    // Elements 0 to IndexedTextCount - 1; error 9 outside.
    virtual QString IndexedText(int16_t Index) = 0;
    virtual void putIndexedText(int16_t Index, const QString& value) = 0;
    virtual int32_t IndexedTextCount() = 0;
    // Nothing when the component has no child.
    virtual com::ComPtr<ITestComponent> Child() = 0;
    // A Variant array (lower bound 0) of TestComponent objects.
    virtual com::Variant Parts() = 0;
    virtual com::ComPtr<ITestComponents> Components() = 0;
};

// The searchable object of a collection: a component that is also the
// driver object (kxdrv::IObject) of one operation.
struct ITestObject : ITestComponent {
    static const com::IID& iid();
};

struct ITestComponents : com::IDispatch {
    static const com::IID& iid();
    virtual int32_t Count() = 0;
    // By position (0 to Count - 1) or by name (without regard to case);
    // error 9 when there is no such item.
    virtual com::ComPtr<ITestComponent> Item(const com::Variant& Index) = 0;
    // An enumerator over the items, which makes the list a collection to
    // the type library's readers.
    virtual com::ComPtr<com::IUnknown> NewEnum() = 0;
};

}  // namespace kxtestdrv
