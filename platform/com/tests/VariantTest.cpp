// Variant storage, references, arrays, the conversion rules and the VB
// conversion functions.

#include "com/Dispatch.h"
#include "com/Variant.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <thread>

using namespace com;

namespace {

// An object whose default member (DISPID_VALUE) returns `value`, or raises
// an error when `raise` is set.
class ValueObject : public Object, public IDispatch {
public:
    // Takes the value by copy and moves it into place. With no argument the default member holds
    // Empty, which is itself a legal value to return.
    explicit ValueObject(Variant v = Variant()) : value(std::move(v)) {}
    Variant value;
    // Tested as a plain number in Invoke, so whatever differs from S_OK (zero) makes a read fail
    // with this code.
    HRESULT raise = S_OK;
    // When false, Invoke answers as if the object had no default member at all, which is a
    // different failure from a default member that raises.
    bool hasDefault = true;
    // Counts the reads that get past the member check, including those that then raise. Tests
    // compare it before and after a conversion to prove whether the object was asked for its
    // value.
    int reads = 0;

    HRESULT GetTypeInfoCount(uint32_t* n) override { *n = 0; return S_OK; }
    HRESULT GetTypeInfo(uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // No name resolves, so a caller can reach the value only by passing DISPID_VALUE to Invoke
    // directly.
    HRESULT GetIDsOfNames(const IID&, const QString*, uint32_t, LCID, DISPID*) override
    {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID id, const IID&, LCID, uint16_t flags, DISPPARAMS*, Variant* result,
                   EXCEPINFO* ei, uint32_t*) override
    {
        // The flags are a bit set, so a call that combines DISPATCH_PROPERTYGET with
        // DISPATCH_METHOD is accepted, while a pure method call or a property put is refused
        // before the read is counted.
        if (id != DISPID_VALUE || !hasDefault || !(flags & DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        ++reads;
        // The return value only says that an exception record was filled. The real code travels in
        // scode, and ErrorOfTheDefaultMemberReachesTheCaller checks that code, text and source all
        // come out at the other end.
        if (raise) {
            ei->scode = raise;
            ei->bstrDescription = QStringLiteral("Value not available");
            ei->bstrSource = QStringLiteral("Test.Value");
            return DISP_E_EXCEPTION;
        }
        // A caller that does not want the value may pass a null result; the read has been counted
        // all the same.
        if (result) *result = value;
        return S_OK;
    }

protected:
    // The result is an untyped pointer, so the cast to IDispatch has to happen here. With two base
    // classes the IDispatch part may lie at another address than the Object part, and a bare
    // `this` would then be read through the wrong table.
    void* queryInterface(const IID& iid) override
    {
        // Identifiers other than IDispatch go to the base class, which keeps the answers it gives
        // for plain objects.
        if (iid == IDispatch::iid()) return static_cast<IDispatch*>(this);
        return Object::queryInterface(iid);
    }
};

// A plain object that offers no IDispatch.
class PlainObject : public Object {};

// Turns the throwing style of the API into a value that EXPECT_EQ can compare. S_OK means that f
// ended without throwing; an exception of a type other than Error is not caught and fails the test
// that called this.
HRESULT errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return S_OK;
}

// ---------------------------------------------------------------------------
// Storage

TEST(VariantStorage, ConstructorsGiveTypeAndValue)
{
    // The expected types follow from the C++ type of the argument: short gives VT_I2, int VT_I4,
    // unsigned char VT_UI1, float VT_R4 and double VT_R8. That is why the tests cast small
    // literals when they need a narrower type.
    EXPECT_EQ(Variant().vt(), VT_EMPTY);
    EXPECT_TRUE(Variant().isEmpty());
    EXPECT_TRUE(Variant::null().isNull());
    EXPECT_EQ(Variant(short(-3)).i2Val(), -3);
    EXPECT_EQ(Variant::i2(7).vt(), VT_I2);
    EXPECT_EQ(Variant(70000).i4Val(), 70000);
    EXPECT_EQ(Variant::i4(-5).vt(), VT_I4);
    EXPECT_EQ(Variant(static_cast<unsigned char>(200)).ui1Val(), 200);
    EXPECT_EQ(Variant(1.25f).r4Val(), 1.25f);
    EXPECT_EQ(Variant(2.5).r8Val(), 2.5);
    // VARIANT_TRUE is -1, with all bits set, not 1. The conversion table relies on this when True
    // becomes a number.
    EXPECT_EQ(Variant(true).boolVal(), VARIANT_TRUE);
    EXPECT_EQ(Variant(false).boolVal(), VARIANT_FALSE);
    EXPECT_EQ(Variant(QStringLiteral("äb")).bstrVal(), QStringLiteral("äb"));
    EXPECT_EQ(Variant("äb").bstrVal(), QStringLiteral("äb"));  // UTF-8 literal
    // Currency is a 64-bit integer counting ten-thousandths, so 15000 stands for 1.5.
    EXPECT_EQ(Variant::currency(15000).cyVal(), 15000);
    // A date is a double counting days from 30 December 1899, with the time as its fraction:
    // 36527.5 is noon on 2 January 2000.
    EXPECT_EQ(Variant::date(36527.5).dateVal(), 36527.5);
    EXPECT_EQ(Variant::error(E_FAIL).errorVal(), E_FAIL);
    EXPECT_TRUE(Variant::missing().isMissing());
    // A missing argument is an error variant with this one code. Any other error code, such as
    // E_FAIL below, is an ordinary error value and must not be taken for an omitted argument.
    EXPECT_EQ(Variant::missing().errorVal(), DISP_E_PARAMNOTFOUND);
    EXPECT_FALSE(Variant::error(E_FAIL).isMissing());
    // Needs more than 32 bits, so a value cut down to an int on the way would show here.
    EXPECT_EQ(Variant::integer(VT_I8, int64_t(1) << 40).integerVal(), int64_t(1) << 40);
    EXPECT_EQ(Variant::integer(VT_UI4, 4000000000).vt(), VT_UI4);
    // integer() accepts integer types only; a floating type is refused with an error instead of
    // being converted.
    EXPECT_EQ(errorOf([] { Variant::integer(VT_R8, 1); }), DISP_E_BADVARTYPE);

    // Nothing is a VT_DISPATCH with a null pointer. It still counts as an object, so isObject()
    // alone does not prove that dispatchVal() can be used.
    Variant nothing = Variant::nothing();
    EXPECT_EQ(nothing.vt(), VT_DISPATCH);
    EXPECT_EQ(nothing.dispatchVal(), nullptr);
    EXPECT_TRUE(nothing.isObject());
}

TEST(VariantStorage, AccessorOfAnotherTypeIsATypeMismatch)
{
    // The accessors do not convert, not even where the value would fit: 1 stored as VT_I4 cannot
    // be read as VT_I2. Code that wants a conversion has to go through changeType or converted.
    EXPECT_EQ(errorOf([] { Variant(1).i2Val(); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(errorOf([] { Variant("1").i4Val(); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(errorOf([] { Variant().bstrVal(); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(errorOf([] { Variant(1.0).dateVal(); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(errorOf([] { Variant(1).arrayVal(); }), DISP_E_TYPEMISMATCH);
}

TEST(VariantStorage, CopyAndMove)
{
    Variant a("text");
    Variant b = a;
    EXPECT_EQ(b, a);
    Variant c = std::move(b);
    EXPECT_EQ(c.bstrVal(), QStringLiteral("text"));
    EXPECT_TRUE(b.isEmpty());  // NOLINT: a moved-from variant is Empty
    c = Variant(3);
    EXPECT_EQ(c.i4Val(), 3);
    // Self-assignment must keep the value; an assignment that released the old content first would
    // lose it.
    c = c;
    EXPECT_EQ(c.i4Val(), 3);
    // Equality compares the type as well as the value. The conversion table depends on this, since
    // a result with the right number in the wrong type has to fail.
    EXPECT_FALSE(Variant(1) == Variant(short(1)));  // same value, other type
    EXPECT_FALSE(Variant(1) == Variant(2));
    EXPECT_TRUE(Variant::null() == Variant::null());
}

TEST(VariantStorage, HoldsObjectReferences)
{
    // Tests compare with the count at their start, not with zero, because other objects may be
    // alive in the same process.
    const long before = Object::liveObjects();
    {
        ComPtr<ValueObject> obj = make<ValueObject>();
        Variant v(static_cast<IDispatch*>(obj.get()));
        Variant copy = v;
        // Drops the test's own reference, which leaves the two variants as the holders.
        obj = nullptr;
        EXPECT_EQ(Object::liveObjects(), before + 1);  // the variants keep it alive
        EXPECT_TRUE(copy.isObject());
        EXPECT_EQ(copy.dispatchVal(), v.dispatchVal());
        // One of two holders goes, so the object must survive through `copy`. It is released when
        // the block ends, which is why the final check stands outside.
        v = Variant();
        EXPECT_EQ(Object::liveObjects(), before + 1);
    }
    EXPECT_EQ(Object::liveObjects(), before);
}

// A value of one of the kinds a variant holds, made anew from its number:
// a kind whose record would keep something of an earlier value shows in
// `==`, in its text or in the life of the object it names.
Variant kindOfValue(int kind, int n, IDispatch* object)
{
    // Reduces the index, so callers can pass a running counter and cycle through the kinds: 50
    // gives 50 % 11 = 6, the object.
    switch (kind % 11) {
    case 0: return Variant();
    case 1: return Variant(short(n));
    case 2: return Variant(n);
    // Every fourth n gives a null QString, the others a text with a NUL in the middle. A copy that
    // looked for a terminator would lose the number behind it, and two different values would then
    // compare equal.
    case 3: return Variant(QString(n % 4 == 0 ? QString() : QStringLiteral("t\u0416\u0000%1").arg(n)));
    case 4: return Variant(n * 0.5);
    case 5: return Variant(n % 2 == 0);
    case 6: return Variant(object);
    case 7: return Variant::null();
    // Scaled by 10000, so n is a count of whole currency units.
    case 8: return Variant::currency(int64_t(n) * 10000);
    // Builds a new array on each call. Two values made from the same n therefore match by content
    // without sharing storage, and the nested object reference has to be released together with
    // the array.
    case 9: {
        auto a = SafeArray::vector(VT_VARIANT, 0, 2);
        a->element(0) = Variant(n);
        a->element(1) = Variant(object);
        return Variant::array(a);
    }
    default: return Variant::error(n);
    }
}

// Creates and drops values in a random order and compares the survivors with fresh ones made from
// the same kind and number. Storage that is used again must not show traces of the value it held
// before, nor keep a reference to the object.
TEST(VariantStorage, DroppedValuesLeaveNothingInTheValuesMadeAfterThem)
{
    const long before = Object::liveObjects();
    {
        ComPtr<ValueObject> object = make<ValueObject>();
        // A fixed seed makes each run take the same steps, so a failure can be repeated.
        std::mt19937 random(2026);
        // Keeps the recipe beside the value, so that the expected value can be rebuilt at any
        // later step.
        struct Live {
            Variant value;
            int kind, n;
        };
        std::vector<Live> live;
        for (int step = 0; step < 5000; ++step) {
            // About one step in three drops values and the others add one. The test for an empty
            // list comes first because the code below takes a remainder by its size.
            if (!live.empty() && random() % 3 == 0) {
                // Drop a few at once, more than a thread keeps now and then.
                const size_t drop = std::min<size_t>(live.size(), 1 + random() % (step % 500 == 0 ? 400 : 4));
                // The number to drop was limited to the size of the list, so the list cannot run
                // empty inside this loop. On every 500th step the draw goes up to 400, otherwise
                // up to 4.
                for (size_t i = 0; i < drop; ++i) {
                    const size_t at = random() % live.size();
                    // Moves the chosen entry to the end and removes it there. The order of the
                    // list does not matter, and values are released in another order than they
                    // were made.
                    std::swap(live[at], live.back());
                    live.pop_back();
                }
            } else {
                const int kind = int(random() % 11), n = int(random() % 1000);
                live.push_back({kindOfValue(kind, n, object.get()), kind, n});
                // Replaces the value by a copy of itself, so that later checks also cover values
                // that came from a copy and whose original is gone.
                if (random() % 5 == 0) live.back().value = Variant(live.back().value);  // a copy's record
            }
            // Comparing the whole list at each step would be slow; every 250th step is enough to
            // catch a value that changed while others came and went.
            if (step % 250 == 0)
                for (const Live& l : live) {
                    const Variant expected = kindOfValue(l.kind, l.n, object.get());
                    ASSERT_EQ(l.value, expected) << "kind " << l.kind << " n " << l.n;
                    ASSERT_EQ(l.value.debugString(), expected.debugString());
                }
        }
        // The list goes first and the test's own reference second. After both, no holder is left,
        // and a count above `before` means that some storage still refers to the object.
        live.clear();
        object = nullptr;
        EXPECT_EQ(Object::liveObjects(), before);  // no record kept the object
    }
}

TEST(VariantStorage, ValuesMayBeDroppedOnAnotherThreadAndAtItsEnd)
{
    const long before = Object::liveObjects();
    ComPtr<ValueObject> object = make<ValueObject>();
    std::vector<Variant> madeThere;
    // Several rounds, so that later values are made after earlier threads have ended and their
    // storage has been given back.
    for (int t = 0; t < 4; ++t) {
        std::vector<Variant> madeHere;
        for (int i = 0; i < 600; ++i) madeHere.push_back(kindOfValue(i, i + t, object.get()));
        std::thread worker([&] {
            // Dropped here, made on the main thread: this thread keeps some
            // records and ends with them.
            madeHere.clear();
            for (int i = 0; i < 300; ++i) madeThere.push_back(kindOfValue(i, i * 3 + t, object.get()));
            // A value of the thread itself, dropped while the thread ends.
            thread_local Variant last;
            // Its destructor runs during the thread's exit, so releasing text must still work at
            // that point. In round 0 the text is a null QString (0 % 4 == 0); the later rounds
            // hold real text.
            last = kindOfValue(3, t, object.get());
        });
        // Joining before the next step means that the two threads never touch the vectors at the
        // same time. The test is about values changing threads, not about concurrent access to one
        // value.
        worker.join();
        EXPECT_TRUE(madeHere.empty());
    }
    // Each round appended 300 values, so the position gives back the recipe: 650 / 300 = 2 is the
    // round and 650 % 300 = 50 the index, hence n = 50 * 3 + 2 = 152.
    for (size_t i = 0; i < madeThere.size(); ++i)
        ASSERT_EQ(madeThere[i], kindOfValue(int(i % 300), int(i % 300) * 3 + int(i / 300), object.get()));
    madeThere.clear();  // made there, dropped here
    object = nullptr;
    EXPECT_EQ(Object::liveObjects(), before);
}

// ---------------------------------------------------------------------------
// References

TEST(VariantByRef, ReadsAndReportsTheFixedType)
{
    Variant target(5);
    // A reference holds the address of the target, so the target has to outlive it. The second
    // argument fixes the type that later writes are converted to.
    Variant ref = Variant::byRef(&target, VT_I4);
    EXPECT_EQ(ref.vt(), VT_BYREF | VT_I4);
    EXPECT_TRUE(ref.isByRef());
    EXPECT_EQ(ref.refTarget(), &target);
    EXPECT_EQ(&ref.deref(), &target);
    // Accessors look through the reference, so a caller does not need to call deref() first.
    EXPECT_EQ(ref.i4Val(), 5);
    // Without a type the reference is VT_VARIANT, which puts no limit on what may be assigned.
    EXPECT_EQ(Variant::byRef(&target).vt(), VT_BYREF | VT_VARIANT);
    EXPECT_EQ(Variant(1).refTarget(), nullptr);
    // A variant that is no reference gives itself, so deref() can be called without testing
    // isByRef(), unlike refTarget(), which is null here.
    EXPECT_EQ(&target.deref(), &target);
    EXPECT_EQ(errorOf([] { Variant::byRef(nullptr); }), E_POINTER);
}

TEST(VariantByRef, AssignWritesThroughConvertingToTheFixedType)
{
    Variant target(5);
    Variant ref = Variant::byRef(&target, VT_I4);
    ref.assign(Variant("42"));
    EXPECT_EQ(target.vt(), VT_I4);
    EXPECT_EQ(target.i4Val(), 42);
    // 2.5 lies halfway and goes to the even neighbour 2. This is also the value that the failed
    // writes below have to leave behind.
    ref.assign(Variant(2.5));
    EXPECT_EQ(target.i4Val(), 2);

    // A failed conversion throws and leaves the target as it was.
    EXPECT_EQ(errorOf([&] { ref.assign(Variant("abc")); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(errorOf([&] { ref.assign(Variant::null()); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(errorOf([&] { ref.assign(Variant(1e10)); }), DISP_E_OVERFLOW);
    EXPECT_EQ(target, Variant(2));

    Variant text("x");
    Variant textRef = Variant::byRef(&text, VT_BSTR);
    textRef.assign(Variant(true));
    // Writing through a reference uses the plain conversion, where True becomes -1 as text. The
    // word "True" needs VARIANT_ALPHABOOL or vb::CStr.
    EXPECT_EQ(text, Variant("-1"));
}

TEST(VariantByRef, UntypedReferenceTakesAnyValueButNeverAReference)
{
    Variant target(5);
    Variant ref = Variant::byRef(&target);
    ref.assign(Variant("now text"));
    EXPECT_EQ(target, Variant("now text"));

    Variant other(9);
    ref.assign(Variant::byRef(&other, VT_I4));  // the value is copied, not the reference
    EXPECT_EQ(target.vt(), VT_I4);
    // Changing the source afterwards shows that the target got a value of its own and does not
    // follow `other`.
    other = Variant(10);
    EXPECT_EQ(target.i4Val(), 9);

    Variant plain;
    // The same rule holds when the receiver is an ordinary variant: it takes the current value 10,
    // not a reference to `other`.
    plain.assign(Variant::byRef(&other));
    EXPECT_EQ(plain.vt(), VT_I4);
    EXPECT_EQ(plain.i4Val(), 10);
}

TEST(VariantByRef, ConversionFollowsTheReference)
{
    Variant target("1.5");
    Variant ref = Variant::byRef(&target, VT_BSTR);
    Variant out;
    ASSERT_EQ(ref.changeType(out, VT_R8), S_OK);
    EXPECT_EQ(out, Variant(1.5));
    // A by-reference type cannot be the goal of a conversion, because there would be no variable
    // for the result to point to.
    EXPECT_EQ(ref.changeType(out, VT_BYREF | VT_R8), DISP_E_BADVARTYPE);
    // Two references to the same value of the same type compare equal.
    EXPECT_EQ(ref, Variant::byRef(&target, VT_BSTR));
}

// ---------------------------------------------------------------------------
// Arrays

TEST(VariantArray, BoundsAndColumnMajorIndexing)
{
    // Each pair is the lower bound and the number of elements, not the upper bound: {1, 2} is 1 To
    // 2 and {0, 3} is 0 To 2.
    SafeArray a(VT_I4, {{1, 2}, {0, 3}});  // a(1 To 2, 0 To 2)
    EXPECT_EQ(a.dims(), 2u);
    EXPECT_EQ(a.count(), 6u);
    EXPECT_EQ(a.lbound(1), 1);
    EXPECT_EQ(a.ubound(1), 2);
    EXPECT_EQ(a.lbound(2), 0);
    EXPECT_EQ(a.ubound(2), 2);
    EXPECT_EQ(a.at({2, 0}), Variant(0));  // typed elements start at zero
    a.at({2, 1}) = Variant(21);
    EXPECT_EQ(a.element(3), Variant(21));  // (2-1) + (1-0)*2
    EXPECT_EQ(errorOf([&] { a.at({3, 0}); }), DISP_E_BADINDEX);
    EXPECT_EQ(errorOf([&] { a.at({0, 0}); }), DISP_E_BADINDEX);
    // The number of indices must match the number of dimensions; a short list is not filled up
    // with lower bounds.
    EXPECT_EQ(errorOf([&] { a.at({1}); }), DISP_E_BADINDEX);
    // Dimensions are numbered from 1, as in VB, so both 0 and 3 are out of range for two
    // dimensions.
    EXPECT_EQ(errorOf([&] { a.ubound(3); }), DISP_E_BADINDEX);
    EXPECT_EQ(errorOf([&] { a.lbound(0); }), DISP_E_BADINDEX);

    auto s = SafeArray::vector(VT_BSTR, 0, 2);
    EXPECT_EQ(s->element(1), Variant(QString()));
    auto empty = SafeArray::vector(VT_VARIANT, 0, 0);
    // With no elements the upper bound is one below the lower: 0 + 0 - 1 = -1. A loop from lbound
    // to ubound then runs zero times.
    EXPECT_EQ(empty->ubound(), -1);
}

TEST(VariantArray, CopyOfTheVariantIsDeep)
{
    auto arr = SafeArray::vector(VT_VARIANT, 0, 2);
    arr->element(0) = Variant("a");
    // Wrapping an array does not copy it: arr and v now refer to the same elements. Copying the
    // variant is what duplicates them.
    Variant v = Variant::array(arr);
    EXPECT_EQ(v.vt(), VT_ARRAY | VT_VARIANT);
    EXPECT_TRUE(v.isArray());

    Variant copy = v;
    EXPECT_EQ(copy, v);
    copy.arrayVal()->element(0) = Variant("changed");
    EXPECT_EQ(v.arrayVal()->element(0), Variant("a"));
    EXPECT_FALSE(copy == v);
    EXPECT_EQ(v.arrayVal(), arr);  // the variant itself shares the array it was given

    Variant assigned;
    // Copy assignment goes deep like the copy constructor, so the write to element 1 must not
    // appear in v.
    assigned = v;
    assigned.arrayVal()->element(1) = Variant(1);
    EXPECT_TRUE(v.arrayVal()->element(1).isEmpty());

    // An unallocated dynamic array.
    Variant none = Variant::array(nullptr);
    EXPECT_EQ(none.vt(), VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(none.arrayVal(), nullptr);
    // Copying has to allow for the null array pointer instead of duplicating elements that are not
    // there.
    Variant noneCopy = none;
    EXPECT_EQ(noneCopy, none);
}

TEST(VariantArray, AssigningAnElementOfItsOwnArray)
{
    auto arr = SafeArray::vector(VT_VARIANT, 0, 1);
    arr->element(0) = Variant("inner");
    Variant v = Variant::array(arr);
    // The source lies inside the array that the assignment lets go of, so the new value has to be
    // secured before the old one is released. Here arr still holds the array.
    v = v.arrayVal()->element(0);
    EXPECT_EQ(v, Variant("inner"));
    Variant w = Variant::array(SafeArray::vector(VT_VARIANT, 0, 1));
    w.arrayVal()->element(0) = Variant(3);
    // The harder case: w is the only named owner of the array, so releasing the array first would
    // destroy the element being moved from.
    w = std::move(w.arrayVal()->element(0));
    EXPECT_EQ(w, Variant(3));
}

TEST(VariantArray, Redim)
{
    SafeArray a(VT_I4, {{0, 2}, {0, 2}});
    // Lies at offset 1 + 1 * 2 = 3. With the first index running fastest, adding to the last
    // dimension leaves this offset as it is, which is what lets Preserve work.
    a.at({1, 1}) = Variant(11);
    a.redim({{0, 2}, {0, 3}}, true);
    EXPECT_EQ(a.at({1, 1}), Variant(11));
    EXPECT_EQ(a.at({1, 2}), Variant(0));
    a.redim({{0, 2}, {0, 1}}, true);  // shrinking the last dimension keeps the rest
    EXPECT_EQ(a.count(), 2u);
    // With Preserve only the last dimension may change its size. A longer first dimension would
    // shift the offsets of the elements behind it.
    EXPECT_EQ(errorOf([&] { a.redim({{0, 3}, {0, 1}}, true); }), DISP_E_BADINDEX);
    // The number of dimensions may not change with Preserve either.
    EXPECT_EQ(errorOf([&] { a.redim({{0, 3}}, true); }), DISP_E_BADINDEX);
    // Both refused calls left the array usable with its former bounds.
    EXPECT_EQ(a.at({1, 0}), Variant(0));
    // The pair {5, 4} means four elements from 5, so the upper bound is 5 + 4 - 1 = 8.
    a.redim({{5, 4}}, false);  // without Preserve anything goes, values start afresh
    EXPECT_EQ(a.lbound(), 5);
    EXPECT_EQ(a.ubound(), 8);
    EXPECT_EQ(a.at({8}), Variant(0));
    EXPECT_EQ(errorOf([&] { a.redim({}, false); }), E_INVALIDARG);
}

// ---------------------------------------------------------------------------
// changeType

struct Conversion {
    // Shown by SCOPED_TRACE when a row fails, so it should be unique enough to find the row.
    const char* name;
    // The C++ type of the constructor argument picks the source type: 1.5 is tested as VT_R8, 0.1f
    // as VT_R4 and a bare integer as VT_I4.
    Variant source;
    VARTYPE type;
    // Passed on to changeType. VARIANT_ALPHABOOL, for example, turns True into the word instead of
    // "-1".
    uint16_t flags;
    HRESULT result;
    // Compared with its type, so short and byte results need casts. Rows that fail leave it Empty
    // and it is not looked at.
    Variant expected;  // when result is S_OK
};

// Numbers become text with at most 15 significant digits: 1/3 gives 0.333333333333333, and from
// 1E15 upwards the exponent form is used. Hexadecimal text is read at the width of the target, so
// "&HFFFF" is -1 as VT_I2 but 65535 as VT_I4, and "&H10000" overflows VT_I2.
std::vector<Conversion> conversions()
{
    // 15:04:05 as a part of a day: 54000 + 240 + 5 = 54245 seconds, divided by 86400. It is
    // computed here so that the expected dates use the same double as a time worked out from
    // hours, minutes and seconds.
    const double time150405 = (15 * 3600 + 4 * 60 + 5) / 86400.0;
    // Halves go to the even neighbour, and the range is checked after rounding: 32767.5 becomes
    // 32768 and overflows VT_I2, while -32768.5 becomes -32768 and fits. Currency scales first, so
    // 1.23456 becomes 12345.6 and then 12346. Empty converts to the zero of the target type,
    // whereas Null is a mismatch except to Null or Empty. A date close to midnight is rounded to
    // whole seconds, which can carry it into the next day.
    return {
        // Text and doubles.
        {"'1.5' to R8", Variant("1.5"), VT_R8, 0, S_OK, Variant(1.5)},
        {"1.5 to text", Variant(1.5), VT_BSTR, 0, S_OK, Variant("1.5")},
        {"0.1 to text", Variant(0.1), VT_BSTR, 0, S_OK, Variant("0.1")},
        {"-0.5 to text", Variant(-0.5), VT_BSTR, 0, S_OK, Variant("-0.5")},
        {"1/3 to text", Variant(1.0 / 3), VT_BSTR, 0, S_OK, Variant("0.333333333333333")},
        {"1E14 to text", Variant(1e14), VT_BSTR, 0, S_OK, Variant("100000000000000")},
        {"1E15 to text", Variant(1e15), VT_BSTR, 0, S_OK, Variant("1E+15")},
        {"1E16 to text", Variant(1e16), VT_BSTR, 0, S_OK, Variant("1E+16")},
        {"large to text", Variant(1234567890123456.0), VT_BSTR, 0, S_OK, Variant("1.23456789012346E+15")},
        {"0.0001 to text", Variant(0.0001), VT_BSTR, 0, S_OK, Variant("0.0001")},
        {"1E-5 to text", Variant(0.00001), VT_BSTR, 0, S_OK, Variant("1E-05")},
        {"-0 to text", Variant(-0.0), VT_BSTR, 0, S_OK, Variant("0")},
        {"single 0.1 to text", Variant(0.1f), VT_BSTR, 0, S_OK, Variant("0.1")},
        {"integer to text", Variant(-42), VT_BSTR, 0, S_OK, Variant("-42")},
        {"text to R8 blanks", Variant("  12.5  "), VT_R8, 0, S_OK, Variant(12.5)},
        {"text thousands", Variant("1,234,567.5"), VT_R8, 0, S_OK, Variant(1234567.5)},
        {"text exponent", Variant("-1.5e2"), VT_I4, 0, S_OK, Variant(-150)},
        {"text leading point", Variant("+.5"), VT_R8, 0, S_OK, Variant(0.5)},
        {"text hex", Variant("&HFF"), VT_I4, 0, S_OK, Variant(255)},
        {"text hex full width I2", Variant("&HFFFF"), VT_I2, 0, S_OK, Variant(short(-1))},
        {"text hex full width I4", Variant("&HFFFF"), VT_I4, 0, S_OK, Variant(65535)},
        {"text hex I4 -1", Variant("&hffffffff"), VT_I4, 0, S_OK, Variant(-1)},
        {"text hex too wide", Variant("&H10000"), VT_I2, 0, DISP_E_OVERFLOW, {}},
        {"text octal", Variant("&O17"), VT_I4, 0, S_OK, Variant(15)},
        {"text abc", Variant("abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, {}},
        {"text empty", Variant(""), VT_R8, 0, DISP_E_TYPEMISMATCH, {}},
        {"text two points", Variant("1.5.5"), VT_R8, 0, DISP_E_TYPEMISMATCH, {}},
        {"text trailing letters", Variant("12abc"), VT_R8, 0, DISP_E_TYPEMISMATCH, {}},
        {"text leading comma", Variant(",1"), VT_R8, 0, DISP_E_TYPEMISMATCH, {}},
        {"text bad exponent", Variant("1e"), VT_R8, 0, DISP_E_TYPEMISMATCH, {}},
        {"text bad hex", Variant("&HG"), VT_R8, 0, DISP_E_TYPEMISMATCH, {}},
        {"text huge", Variant("1e400"), VT_R8, 0, DISP_E_OVERFLOW, {}},
        {"text tiny", Variant("1e-400"), VT_R8, 0, S_OK, Variant(0.0)},
        {"text date to number", Variant("1/2/2000"), VT_R8, 0, DISP_E_TYPEMISMATCH, {}},
        {"text huge to R4", Variant("1e39"), VT_R4, 0, DISP_E_OVERFLOW, {}},

        // Banker's rounding and ranges.
        {"2.5 to I4", Variant(2.5), VT_I4, 0, S_OK, Variant(2)},
        {"3.5 to I4", Variant(3.5), VT_I4, 0, S_OK, Variant(4)},
        {"-2.5 to I4", Variant(-2.5), VT_I4, 0, S_OK, Variant(-2)},
        {"-3.5 to I4", Variant(-3.5), VT_I4, 0, S_OK, Variant(-4)},
        {"2.51 to I4", Variant(2.51), VT_I4, 0, S_OK, Variant(3)},
        {"'2.5' to I4", Variant("2.5"), VT_I4, 0, S_OK, Variant(2)},
        {"32768 to I2", Variant(32768), VT_I2, 0, DISP_E_OVERFLOW, {}},
        {"32767.5 to I2", Variant(32767.5), VT_I2, 0, DISP_E_OVERFLOW, {}},
        {"-32768.5 to I2", Variant(-32768.5), VT_I2, 0, S_OK, Variant(short(-32768))},
        {"256 to UI1", Variant(256), VT_UI1, 0, DISP_E_OVERFLOW, {}},
        {"-1 to UI1", Variant(-1), VT_UI1, 0, DISP_E_OVERFLOW, {}},
        {"255.4 to UI1", Variant(255.4), VT_UI1, 0, S_OK, Variant(static_cast<unsigned char>(255))},
        {"1E10 to I4", Variant(1e10), VT_I4, 0, DISP_E_OVERFLOW, {}},
        {"NaN to I4", Variant(std::nan("")), VT_I4, 0, DISP_E_OVERFLOW, {}},
        {"1E10 to I8", Variant(1e10), VT_I8, 0, S_OK, Variant::integer(VT_I8, 10000000000)},
        {"-1 to UI4", Variant(-1), VT_UI4, 0, DISP_E_OVERFLOW, {}},
        {"I4 to I1", Variant(-128), VT_I1, 0, S_OK, Variant::integer(VT_I1, -128)},
        {"1E40 to R4", Variant(1e40), VT_R4, 0, DISP_E_OVERFLOW, {}},

        // Booleans.
        {"True to I4", Variant(true), VT_I4, 0, S_OK, Variant(-1)},
        {"False to I2", Variant(false), VT_I2, 0, S_OK, Variant(short(0))},
        {"True to R8", Variant(true), VT_R8, 0, S_OK, Variant(-1.0)},
        {"True to text", Variant(true), VT_BSTR, 0, S_OK, Variant("-1")},
        {"False to text", Variant(false), VT_BSTR, 0, S_OK, Variant("0")},
        {"True to alpha text", Variant(true), VT_BSTR, VARIANT_ALPHABOOL, S_OK, Variant("True")},
        {"False to alpha text", Variant(false), VT_BSTR, VARIANT_ALPHABOOL, S_OK, Variant("False")},
        {"True to UI1", Variant(true), VT_UI1, 0, DISP_E_OVERFLOW, {}},
        {"0.5 to Bool", Variant(0.5), VT_BOOL, 0, S_OK, Variant(true)},
        {"0 to Bool", Variant(0), VT_BOOL, 0, S_OK, Variant(false)},
        {"-7 to Bool", Variant(-7), VT_BOOL, 0, S_OK, Variant(true)},
        {"'True' to Bool", Variant("True"), VT_BOOL, 0, S_OK, Variant(true)},
        {"'fALSE' to Bool", Variant(" fALSE "), VT_BOOL, 0, S_OK, Variant(false)},
        {"'0' to Bool", Variant("0"), VT_BOOL, 0, S_OK, Variant(false)},
        {"'2' to Bool", Variant("2"), VT_BOOL, 0, S_OK, Variant(true)},
        {"'abc' to Bool", Variant("abc"), VT_BOOL, 0, DISP_E_TYPEMISMATCH, {}},
        {"'True' to I4", Variant("True"), VT_I4, 0, DISP_E_TYPEMISMATCH, {}},

        // Empty and Null.
        {"Empty to I4", Variant(), VT_I4, 0, S_OK, Variant(0)},
        {"Empty to R8", Variant(), VT_R8, 0, S_OK, Variant(0.0)},
        {"Empty to text", Variant(), VT_BSTR, 0, S_OK, Variant(QString())},
        {"Empty to Bool", Variant(), VT_BOOL, 0, S_OK, Variant(false)},
        {"Empty to date", Variant(), VT_DATE, 0, S_OK, Variant::date(0)},
        {"Empty to CY", Variant(), VT_CY, 0, S_OK, Variant::currency(0)},
        {"Empty to Null", Variant(), VT_NULL, 0, S_OK, Variant::null()},
        {"Empty to object", Variant(), VT_DISPATCH, 0, S_OK, Variant::nothing()},
        {"Null to I4", Variant::null(), VT_I4, 0, DISP_E_TYPEMISMATCH, {}},
        {"Null to text", Variant::null(), VT_BSTR, 0, DISP_E_TYPEMISMATCH, {}},
        {"Null to Bool", Variant::null(), VT_BOOL, 0, DISP_E_TYPEMISMATCH, {}},
        {"Null to Null", Variant::null(), VT_NULL, 0, S_OK, Variant::null()},
        {"Null to Empty", Variant::null(), VT_EMPTY, 0, S_OK, Variant()},
        {"number to Null", Variant(1), VT_NULL, 0, DISP_E_TYPEMISMATCH, {}},

        // Currency.
        {"double to CY", Variant(1.23456), VT_CY, 0, S_OK, Variant::currency(12346)},
        {"text to CY", Variant("-2.5"), VT_CY, 0, S_OK, Variant::currency(-25000)},
        {"CY to text", Variant::currency(15000), VT_BSTR, 0, S_OK, Variant("1.5")},
        {"CY small to text", Variant::currency(-1), VT_BSTR, 0, S_OK, Variant("-0.0001")},
        {"CY whole to text", Variant::currency(1000000), VT_BSTR, 0, S_OK, Variant("100")},
        {"CY 2.5 to I4", Variant::currency(25000), VT_I4, 0, S_OK, Variant(2)},
        {"CY 3.5 to I4", Variant::currency(35000), VT_I4, 0, S_OK, Variant(4)},
        {"CY -2.5 to I4", Variant::currency(-25000), VT_I4, 0, S_OK, Variant(-2)},
        {"CY to R8", Variant::currency(12345), VT_R8, 0, S_OK, Variant(1.2345)},
        {"huge to CY", Variant(1e300), VT_CY, 0, DISP_E_OVERFLOW, {}},

        // Dates.
        {"'1/2/2000' to date", Variant("1/2/2000"), VT_DATE, 0, S_OK, Variant::date(36527)},
        {"ISO to date", Variant("2000-01-02"), VT_DATE, 0, S_OK, Variant::date(36527)},
        {"month name to date", Variant("January 2, 2000"), VT_DATE, 0, S_OK, Variant::date(36527)},
        {"day month name", Variant("2 Jan 2000"), VT_DATE, 0, S_OK, Variant::date(36527)},
        {"date and time", Variant("1/2/2000 3:04:05 PM"), VT_DATE, 0, S_OK, Variant::date(36527 + time150405)},
        {"ISO date and time", Variant("2000-01-02 15:04:05"), VT_DATE, 0, S_OK, Variant::date(36527 + time150405)},
        {"time only", Variant("15:30"), VT_DATE, 0, S_OK, Variant::date((15 * 3600 + 30 * 60) / 86400.0)},
        {"hour PM", Variant("3 PM"), VT_DATE, 0, S_OK, Variant::date(15 / 24.0)},
        {"midnight AM", Variant("12:00 AM"), VT_DATE, 0, S_OK, Variant::date(0)},
        {"two-digit year", Variant("1/2/99"), VT_DATE, 0, S_OK, Variant::date(36162)},
        {"two-digit year 2000s", Variant("1/2/05"), VT_DATE, 0, S_OK, Variant::date(38354)},
        {"day first when month is impossible", Variant("13/1/2000"), VT_DATE, 0, S_OK, Variant::date(36538)},
        {"no such day", Variant("2/30/2000"), VT_DATE, 0, DISP_E_TYPEMISMATCH, {}},
        {"no such hour", Variant("25:00"), VT_DATE, 0, DISP_E_TYPEMISMATCH, {}},
        {"13 PM", Variant("13:00 PM"), VT_DATE, 0, DISP_E_TYPEMISMATCH, {}},
        {"not a date", Variant("soon"), VT_DATE, 0, DISP_E_TYPEMISMATCH, {}},
        {"empty text to date", Variant(""), VT_DATE, 0, DISP_E_TYPEMISMATCH, {}},
        {"date to text", Variant::date(36527), VT_BSTR, 0, S_OK, Variant("1/2/2000")},
        {"noon to text", Variant::date(36527.5), VT_BSTR, 0, S_OK, Variant("1/2/2000 12:00:00 PM")},
        {"date time to text", Variant::date(36527 + time150405), VT_BSTR, 0, S_OK, Variant("1/2/2000 3:04:05 PM")},
        {"time to text", Variant::date(time150405), VT_BSTR, 0, S_OK, Variant("3:04:05 PM")},
        {"zero date to text", Variant::date(0), VT_BSTR, 0, S_OK, Variant("12:00:00 AM")},
        {"before 1900 to text", Variant::date(-1.25), VT_BSTR, 0, S_OK, Variant("12/29/1899 6:00:00 AM")},
        {"almost midnight rounds up", Variant::date(36527.9999999), VT_BSTR, 0, S_OK, Variant("1/3/2000")},
        {"date to R8", Variant::date(36527.5), VT_R8, 0, S_OK, Variant(36527.5)},
        {"R8 to date", Variant(36527.5), VT_DATE, 0, S_OK, Variant::date(36527.5)},
        {"date out of range", Variant(1e7), VT_DATE, 0, DISP_E_OVERFLOW, {}},
        {"bad date to text", Variant::date(1e7), VT_BSTR, 0, DISP_E_OVERFLOW, {}},

        // Errors, objects, arrays, bad types.
        {"I4 to error", Variant(5), VT_ERROR, 0, S_OK, Variant::error(5)},
        {"error to I4", Variant::error(E_FAIL), VT_I4, 0, DISP_E_TYPEMISMATCH, {}},
        {"error to text", Variant::error(E_FAIL), VT_BSTR, 0, DISP_E_TYPEMISMATCH, {}},
        {"text to error", Variant("5"), VT_ERROR, 0, DISP_E_TYPEMISMATCH, {}},
        {"text to object", Variant("x"), VT_DISPATCH, 0, DISP_E_TYPEMISMATCH, {}},
        {"Nothing to I4", Variant::nothing(), VT_I4, 0, DISP_E_TYPEMISMATCH, {}},
        {"Nothing to unknown", Variant::nothing(), VT_UNKNOWN, 0, S_OK, Variant(static_cast<IUnknown*>(nullptr))},
        {"to decimal", Variant(1), VT_DECIMAL, 0, DISP_E_BADVARTYPE, {}},
        {"to by-reference", Variant(1), VT_BYREF | VT_I4, 0, DISP_E_BADVARTYPE, {}},
        {"to variant", Variant(1), VT_VARIANT, 0, S_OK, Variant(1)},
        {"scalar to array", Variant(1), VT_ARRAY | VT_I4, 0, DISP_E_TYPEMISMATCH, {}},
        {"array to scalar", Variant::array(SafeArray::vector(VT_I4, 0, 1)), VT_I4, 0, DISP_E_TYPEMISMATCH, {}},
        {"array to text", Variant::array(SafeArray::vector(VT_I4, 0, 1)), VT_BSTR, 0, DISP_E_TYPEMISMATCH, {}},
        {"array to other array", Variant::array(SafeArray::vector(VT_I4, 0, 1)), VT_ARRAY | VT_BSTR, 0, DISP_E_TYPEMISMATCH, {}},
        {"array to same array", Variant::array(SafeArray::vector(VT_I4, 0, 1)), VT_ARRAY | VT_I4, 0, S_OK,
         Variant::array(SafeArray::vector(VT_I4, 0, 1))},
    };
}

TEST(VariantChangeType, Table)
{
    for (const Conversion& c : conversions()) {
        SCOPED_TRACE(c.name);
        // A value that no row expects, so a result that was not written and a failure that did
        // write can both be seen.
        Variant dest("untouched");
        HRESULT h = c.source.changeType(dest, c.type, c.flags);
        EXPECT_EQ(h, c.result) << std::hex << h;
        if (c.result == S_OK) {
            // Compares with == and prints debugString itself, so that a failure shows the type
            // next to the value; a wrong type is the likeliest cause of two equal-looking numbers.
            EXPECT_TRUE(dest == c.expected)
                << dest.debugString().toStdString() << " expected " << c.expected.debugString().toStdString();
        } else {
            EXPECT_EQ(dest, Variant("untouched"));  // the destination keeps its value on failure
            // converted() must report the same code by throwing that changeType returns, so each
            // failing row checks both ways in.
            EXPECT_EQ(errorOf([&] { c.source.converted(c.type, c.flags); }), c.result);
        }
    }
}

TEST(VariantChangeType, DateAndDoubleRoundTripThroughText)
{
    // Covers both ends of the date range, 1 January 100 and 31 December 9999, and times in whole
    // seconds. Text carries no finer time, so a value with fractions of a second would not come
    // back equal.
    for (double d : {36527.0, 36527.5, 0.25, -1.25, 2958465.0, -657434.0, 45000.0 + 3661 / 86400.0}) {
        Variant text = Variant::date(d).converted(VT_BSTR);
        EXPECT_EQ(text.converted(VT_DATE), Variant::date(d)) << text.bstrVal().toStdString();
    }
    // These values need no more than 15 significant digits, so their text names the same double
    // again. A value such as 1/3 would lose its last digits and does not belong in this list.
    for (double d : {1.5, 0.1, -2.75e-7, 123456789.125, 1e300, 1e-300}) {
        Variant text = Variant(d).converted(VT_BSTR);
        EXPECT_EQ(text.converted(VT_R8), Variant(d)) << text.bstrVal().toStdString();
    }
}

TEST(VariantChangeType, NegativeDateWhoseTimeRoundsToMidnightKeepsItsDay)
{
    // Before 1900 the fraction counts away from zero: -1.99999999 is almost
    // the midnight that starts 28 Dec 1899.
    struct Row { double d; const char* text; };
    const Row rows[] = {
        {-1.99999999, "12/28/1899"},
        {-0.999999999, "12/29/1899"},
        {1.99999999, "1/1/1900"},
        {-1.25, "12/29/1899 6:00:00 AM"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Variant::date(r.d).converted(VT_BSTR), Variant(QString::fromLatin1(r.text))) << r.d;
}

TEST(VariantChangeType, DateTextsWithWeekdayOrDayFirst)
{
    // A weekday in front of the date is accepted; 2 January 2000 was indeed a Sunday.
    EXPECT_EQ(Variant("Sunday, January 2, 2000").converted(VT_DATE), Variant::date(36527.0));
    // 13 cannot be a month, so the order is read as day first: 13 January 2000, which is 36526 +
    // 12 = 36538.
    EXPECT_EQ(Variant("13/1/2000").converted(VT_DATE), Variant::date(36538.0));
    // Text that holds a number is not taken as a day count, so this is a mismatch and not an
    // overflow.
    EXPECT_EQ(errorOf([] { Variant("1e10").converted(VT_DATE); }), DISP_E_TYPEMISMATCH);
}

TEST(VariantChangeType, ConvertingIntoItselfIsSafe)
{
    Variant v("42");
    // Source and destination are the same variable, so the text has to be read completely before
    // the result is stored over it.
    ASSERT_EQ(v.changeType(v, VT_I4), S_OK);
    EXPECT_EQ(v, Variant(42));
}

TEST(VariantChangeType, ArrayToVariantArrayKeepsElementsAndBounds)
{
    auto a = SafeArray::vector(VT_I4, 1, 2);
    // element() counts from 0 whatever the lower bound is, so in an array 1 To 2 this is the
    // element that at({2}) reads.
    a->element(1) = Variant(7);
    Variant out = Variant::array(a).converted(VT_ARRAY | VT_VARIANT);
    ASSERT_EQ(out.vt(), VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(out.arrayVal()->lbound(), 1);
    EXPECT_EQ(out.arrayVal()->at({2}), Variant(7));
    // The converted array has storage of its own; writing to it must not reach the array it came
    // from.
    out.arrayVal()->at({2}) = Variant(8);
    EXPECT_EQ(a->element(1), Variant(7));
}

TEST(VariantChangeType, ObjectsGiveTheirDefaultValue)
{
    auto obj = make<ValueObject>(Variant("12.5"));
    Variant v(static_cast<IDispatch*>(obj.get()));
    EXPECT_EQ(v.converted(VT_R8), Variant(12.5));
    EXPECT_EQ(v.converted(VT_BSTR), Variant("12.5"));
    // The text "12.5" is read as a number first and then rounded to the even neighbour 12.
    EXPECT_EQ(v.converted(VT_I4), Variant(12));
    // One read for each conversion. A second read would matter to callers whose default member has
    // side effects.
    EXPECT_EQ(obj->reads, 3);

    Variant out;
    // The flag forbids asking the object, so no value is left to convert. The unchanged count of
    // reads further down confirms that Invoke was not reached.
    EXPECT_EQ(v.changeType(out, VT_R8, VARIANT_NOVALUEPROP), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(v.changeType(out, VT_DISPATCH), S_OK);  // objects stay objects
    EXPECT_EQ(out.dispatchVal(), obj.get());
    EXPECT_EQ(obj->reads, 3);

    // Through IUnknown the same object is asked for its value too.
    Variant asUnknown = v.converted(VT_UNKNOWN);
    ASSERT_EQ(asUnknown.vt(), VT_UNKNOWN);
    EXPECT_EQ(asUnknown.converted(VT_I4), Variant(12));
    // Coming back from IUnknown gives the same IDispatch pointer as before, not a wrapper.
    EXPECT_EQ(asUnknown.converted(VT_DISPATCH).dispatchVal(), obj.get());

    // From here Invoke answers DISP_E_MEMBERNOTFOUND, which the conversion reports as an ordinary
    // type mismatch.
    obj->hasDefault = false;
    EXPECT_EQ(v.changeType(out, VT_I4), DISP_E_TYPEMISMATCH);

    // An object whose value is an object again ends in a mismatch, not a loop.
    auto self = make<ValueObject>();
    // The object now holds a reference to itself, so its count cannot fall to zero until the value
    // is replaced below.
    self->value = Variant(static_cast<IDispatch*>(self.get()));
    EXPECT_EQ(Variant(static_cast<IDispatch*>(self.get())).changeType(out, VT_I4), DISP_E_TYPEMISMATCH);
    self->value = Variant();  // break the cycle

    auto plain = make<PlainObject>();
    // Without IDispatch there is neither a default member to read nor an interface to hand out, so
    // both conversions end in a mismatch.
    Variant p(static_cast<IUnknown*>(plain.get()));
    EXPECT_EQ(p.changeType(out, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(p.changeType(out, VT_DISPATCH), DISP_E_TYPEMISMATCH);
}

TEST(VariantChangeType, ErrorOfTheDefaultMemberReachesTheCaller)
{
    auto obj = make<ValueObject>(Variant(1));
    obj->raise = hr(0x800A0005);
    Variant v(static_cast<IDispatch*>(obj.get()));
    Variant out;
    // The caller gets the object's own code from the exception record and not the general
    // DISP_E_EXCEPTION that Invoke returned.
    EXPECT_EQ(v.changeType(out, VT_I4), hr(0x800A0005));
    try {
        v.converted(VT_I4);
        // Reached only if converted() did not throw. FAIL records the failure and returns from the
        // test, so the checks below it do not run.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), hr(0x800A0005));
        EXPECT_EQ(e.description(), QStringLiteral("Value not available"));
        EXPECT_EQ(e.source(), QStringLiteral("Test.Value"));
    }
    // The VB functions replace conversion failures by VB error numbers, but an error raised by the
    // object itself must pass through them unchanged.
    try {
        vb::CLng(v);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), hr(0x800A0005));
    }
}

TEST(VariantDebugString, NamesTypeAndValue)
{
    EXPECT_EQ(Variant(5).debugString(), QStringLiteral("VT_I4:5"));
    EXPECT_EQ(Variant().debugString(), QStringLiteral("VT_EMPTY"));
    EXPECT_EQ(Variant("a").debugString(), QStringLiteral("VT_BSTR:\"a\""));
    EXPECT_EQ(Variant(true).debugString(), QStringLiteral("VT_BOOL:True"));
    EXPECT_EQ(Variant(1.5).debugString(), QStringLiteral("VT_R8:1.5"));
    EXPECT_EQ(Variant::nothing().debugString(), QStringLiteral("VT_DISPATCH:Nothing"));
    Variant t(3);
    // Shows the type of the reference and, after the arrow, the target with its own type, since
    // the two can differ for an untyped reference.
    EXPECT_EQ(Variant::byRef(&t, VT_I4).debugString(), QStringLiteral("VT_BYREF|VT_I4->VT_I4:3"));
    // The bounds appear as lower To upper, so two elements from 0 read "0 To 1", and each element
    // is printed with its type.
    EXPECT_EQ(Variant::array(SafeArray::vector(VT_I2, 0, 2)).debugString(),
              QStringLiteral("VT_ARRAY|VT_I2(0 To 1)[VT_I2:0, VT_I2:0]"));
}

// ---------------------------------------------------------------------------
// VB conversions

struct VbFailure {
    const char* name;
    // Discards the result of the conversion; what counts is the Error it throws.
    std::function<void()> call;
    HRESULT number;
    const char* description;
};

TEST(VbConversions, Results)
{
    // Gives the word, where a plain changeType to VT_BSTR gives "-1".
    EXPECT_EQ(vb::CStr(Variant(true)), QStringLiteral("True"));
    EXPECT_EQ(vb::CStr(Variant(false)), QStringLiteral("False"));
    EXPECT_EQ(vb::CStr(Variant()), QString());
    EXPECT_EQ(vb::CStr(Variant(1.5)), QStringLiteral("1.5"));
    EXPECT_EQ(vb::CStr(Variant::date(36527.5)), QStringLiteral("1/2/2000 12:00:00 PM"));
    EXPECT_EQ(vb::CLng(Variant(true)), -1);
    EXPECT_EQ(vb::CLng(Variant(2.5)), 2);
    EXPECT_EQ(vb::CLng(Variant(3.5)), 4);
    EXPECT_EQ(vb::CLng(Variant(-2.5)), -2);
    EXPECT_EQ(vb::CLng(Variant("1,000")), 1000);
    EXPECT_EQ(vb::CInt(Variant(32767)), 32767);
    // Halfway between -1 and 0, the even neighbour is 0.
    EXPECT_EQ(vb::CInt(Variant(-0.5)), 0);
    EXPECT_EQ(vb::CByte(Variant("255")), 255);
    EXPECT_EQ(vb::CDbl(Variant("1.5")), 1.5);
    // Compared with 0.1f, because the nearest float to 0.1 is not equal to the double 0.1.
    EXPECT_EQ(vb::CSng(Variant("0.1")), 0.1f);
    EXPECT_TRUE(vb::CBool(Variant("true")));
    EXPECT_FALSE(vb::CBool(Variant(0.0)));
    EXPECT_EQ(vb::CDate(Variant("1/2/2000")), 36527.0);
    EXPECT_EQ(vb::CDate(Variant(36527.5)), 36527.5);
    // The result is the scaled integer: 1.23456 * 10000 = 12345.6, rounded to 12346, which stands
    // for 1.2346.
    EXPECT_EQ(vb::CCur(Variant("1.23456")), 12346);
    Variant target(7);
    // References are followed before converting, so the text is that of the target.
    EXPECT_EQ(vb::CStr(Variant::byRef(&target, VT_I4)), QStringLiteral("7"));
}

TEST(VbConversions, Errors)
{
    // The low part 0x5E is 94, the VB error number for an invalid use of Null. Null has this error
    // of its own here, while changeType reports it as a type mismatch.
    const HRESULT nullUse = hr(0x800A005E);
    // A readable value outside the range of the target gives Overflow; one that cannot be read as
    // the target type gives Type mismatch. CByte(True) belongs to the first group, because True is
    // -1 and a byte starts at 0.
    const std::vector<VbFailure> failures = {
        {"CInt(32768)", [] { vb::CInt(Variant(32768)); }, VB_E_OVERFLOW, "Overflow"},
        {"CLng(1E10)", [] { vb::CLng(Variant(1e10)); }, VB_E_OVERFLOW, "Overflow"},
        {"CByte(256)", [] { vb::CByte(Variant(256)); }, VB_E_OVERFLOW, "Overflow"},
        {"CByte(True)", [] { vb::CByte(Variant(true)); }, VB_E_OVERFLOW, "Overflow"},
        {"CSng(1E40)", [] { vb::CSng(Variant(1e40)); }, VB_E_OVERFLOW, "Overflow"},
        {"CDate(1E7)", [] { vb::CDate(Variant(1e7)); }, VB_E_OVERFLOW, "Overflow"},
        {"CLng(abc)", [] { vb::CLng(Variant("abc")); }, VB_E_TYPEMISMATCH, "Type mismatch"},
        {"CDbl(empty text)", [] { vb::CDbl(Variant("")); }, VB_E_TYPEMISMATCH, "Type mismatch"},
        {"CBool(abc)", [] { vb::CBool(Variant("abc")); }, VB_E_TYPEMISMATCH, "Type mismatch"},
        {"CDate(abc)", [] { vb::CDate(Variant("abc")); }, VB_E_TYPEMISMATCH, "Type mismatch"},
        {"CCur(abc)", [] { vb::CCur(Variant("abc")); }, VB_E_TYPEMISMATCH, "Type mismatch"},
        {"CStr(Nothing)", [] { vb::CStr(Variant::nothing()); }, VB_E_TYPEMISMATCH, "Type mismatch"},
        {"CLng(array)", [] { vb::CLng(Variant::array(SafeArray::vector(VT_I4, 0, 1))); }, VB_E_TYPEMISMATCH, "Type mismatch"},
        {"CStr(Null)", [] { vb::CStr(Variant::null()); }, nullUse, "Invalid use of Null"},
        {"CLng(Null)", [] { vb::CLng(Variant::null()); }, nullUse, "Invalid use of Null"},
        {"CBool(Null)", [] { vb::CBool(Variant::null()); }, nullUse, "Invalid use of Null"},
    };
    for (const VbFailure& f : failures) {
        SCOPED_TRACE(f.name);
        try {
            f.call();
            // Unlike FAIL, this does not leave the function, so the remaining rows are still
            // tested.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), f.number) << std::hex << e.number();
            // The text is checked as well as the number, because VB code can show the description
            // to its user.
            EXPECT_EQ(e.description(), QString::fromLatin1(f.description));
        }
    }
}

}  // namespace
