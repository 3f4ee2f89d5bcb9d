// The declarative dual interface: a sample class called late-bound with
// positional, named, optional and by-reference arguments; every dispatch
// failure code; a thrown com::Error through EXCEPINFO and back through the
// late-bound helpers; the type description derived from the table.

#include "com/DispatchObject.h"
#include "com/LateBound.h"

#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <random>
#include <thread>

using namespace com;
using namespace Qt::StringLiterals;

namespace sample {

enum SampleMode { smOff = 0, smOn = 1, smAuto = 2 };
constexpr const char* automationTypeName(SampleMode) { return "SampleMode"; }

struct ISample : IDispatch {
    static const IID& iid()
    {
        static const IID id = GUID::fromString(u"{2D6A1C10-8B2E-4E55-A1F0-5C3D9E7A0B11}"_s);
        return id;
    }
    virtual QString Greet(const QString& name) = 0;
    virtual int32_t Count() = 0;
    virtual void SetCount(int32_t value) = 0;
    virtual QString Item(int32_t index) = 0;
    virtual void SetItem(int32_t index, const QString& value) = 0;
    virtual void Divide(int32_t a, int32_t b, int32_t* quotient, int32_t& remainder) = 0;
    virtual QString Pad(const QString& text, int16_t width, const Variant& fill) = 0;
    virtual void Fail(int32_t code) = 0;
    virtual SampleMode Mode() = 0;
    virtual void SetMode(SampleMode mode) = 0;
    virtual ComPtr<ISample> Partner() = 0;
    virtual void SetPartner(ISample* partner) = 0;
    virtual bool IsOn(bool invert) = 0;
    virtual double Scale(double value, float factor, uint8_t offset) = 0;
    virtual ComPtr<IEnumVARIANT> NewEnum() = 0;
    virtual Variant Echo(const Variant& value) = 0;
    virtual void Bump(Variant& value) = 0;
};

const GUID& libId()
{
    static const GUID id = GUID::fromString(u"{2D6A1C10-8B2E-4E55-A1F0-5C3D9E7A0B12}"_s);
    return id;
}

ComPtr<ITypeLib> sampleTypeLib();

class Sample : public DispatchObject<Sample, ISample> {
public:
    static const CLSID& classId()
    {
        static const CLSID id = GUID::fromString(u"{2D6A1C10-8B2E-4E55-A1F0-5C3D9E7A0B13}"_s);
        return id;
    }

    static const InterfaceTable<ISample>& dispatchTable()
    {
        static const auto table =
            InterfaceTable<ISample>(u"ISample"_s, u"A sample interface"_s)
                .library(&sampleTypeLib)
                .method(u"Greet"_s, 1, &ISample::Greet, {"Name"})
                .help(u"Says hello"_s)
                .helpContext(11)
                .propget(u"Count"_s, 2, &ISample::Count)
                .propput(u"Count"_s, 2, &ISample::SetCount)
                .propget(u"Item"_s, 0, &ISample::Item, {"Index"})
                .flags(FUNCFLAG_FDEFAULTBIND)
                .propput(u"Item"_s, 0, &ISample::SetItem, {"Index", "Value"})
                .method(u"Divide"_s, 4, &ISample::Divide, {"A", "B", "Quotient", "Remainder"})
                .method(u"Pad"_s, 5, &ISample::Pad, {"Text", optional(u"Width"_s, Variant::i2(6)), optional(u"Fill"_s)})
                .method(u"Fail"_s, 6, &ISample::Fail, {"Code"})
                .propget(u"Mode"_s, 7, &ISample::Mode)
                .propput(u"Mode"_s, 7, &ISample::SetMode)
                .propget(u"Partner"_s, 8, &ISample::Partner)
                .propputref(u"Partner"_s, 8, &ISample::SetPartner)
                .method(u"IsOn"_s, 9, &ISample::IsOn, {"Invert"})
                .method(u"Scale"_s, 10, &ISample::Scale, {"Value", "Factor", "Offset"})
                .method(u"_NewEnum"_s, DISPID_NEWENUM, &ISample::NewEnum)
                .flags(FUNCFLAG_FRESTRICTED | FUNCFLAG_FHIDDEN)
                .method(u"Echo"_s, 12, &ISample::Echo, {"Value"})
                .method(u"Bump"_s, 13, &ISample::Bump, {"Value"});
        return table;
    }

    QString Greet(const QString& name) override { return u"Hello, "_s + name; }
    int32_t Count() override { return m_count; }
    void SetCount(int32_t value) override { m_count = value; }
    QString Item(int32_t index) override
    {
        if (index < 0 || index >= 10) throw Error(DISP_E_BADINDEX, u"Index out of range"_s);
        return m_items[index];
    }
    void SetItem(int32_t index, const QString& value) override
    {
        if (index < 0 || index >= 10) throw Error(DISP_E_BADINDEX, u"Index out of range"_s);
        m_items[index] = value;
    }
    void Divide(int32_t a, int32_t b, int32_t* quotient, int32_t& remainder) override
    {
        lastRemainderIn = remainder;
        if (b == 0) {
            // Reports the failure through its outputs as well as by raising.
            *quotient = 0;
            remainder = -1;
            throw Error(DISP_E_DIVBYZERO, u"Division by zero"_s);
        }
        *quotient = a / b;
        remainder = a % b;
    }
    QString Pad(const QString& text, int16_t width, const Variant& fill) override
    {
        lastFillMissing = fill.isMissing();
        QChar c = fill.isMissing() ? QChar(u'.') : vb::CStr(fill).front();
        return text.rightJustified(width, c);
    }
    void Fail(int32_t code) override
    {
        throw Error(code, u"Sample failure"_s, u"Sample.Fail"_s, u"sample.chm"_s, 77);
    }
    SampleMode Mode() override { return m_mode; }
    void SetMode(SampleMode mode) override { m_mode = mode; }
    ComPtr<ISample> Partner() override { return m_partner; }
    void SetPartner(ISample* partner) override { m_partner = com::ComPtr<ISample>(partner); }
    bool IsOn(bool invert) override { return invert ? m_mode != smOn : m_mode == smOn; }
    double Scale(double value, float factor, uint8_t offset) override { return value * factor + offset; }
    ComPtr<IEnumVARIANT> NewEnum() override
    {
        return makeVariantEnumerator({Variant(u"a"_s), Variant(u"b"_s), Variant::i4(3)});
    }
    Variant Echo(const Variant& value) override
    {
        lastEchoWasByRef = value.isByRef();
        return value;
    }

    void Bump(Variant& value) override
    {
        lastBumpWasByRef = value.isByRef();
        value = Variant::i4(vb::CLng(value) + 1);
    }

    bool lastBumpWasByRef = false;
    bool lastFillMissing = false;
    bool lastEchoWasByRef = false;
    int32_t lastRemainderIn = 0;

private:
    int32_t m_count = 0;
    QString m_items[10];
    SampleMode m_mode = smOff;
    ComPtr<ISample> m_partner;
};

ComPtr<ITypeLib> sampleTypeLib()
{
    static const ComPtr<ITypeLib> lib = [] {
        TypeLibBuilder b(u"SampleLib"_s, libId(), 1, 0);
        b.addEnum(u"SampleMode"_s)
            .constant(u"smOff"_s, Variant::i4(0))
            .constant(u"smOn"_s, Variant::i4(1))
            .constant(u"smAuto"_s, Variant::i4(2));
        b.addDual(Sample::dispatchTable());
        b.addCoClass(u"Sample"_s, Sample::classId()).implements(u"ISample"_s, IMPLTYPEFLAG_FDEFAULT);
        return b.build();
    }();
    return lib;
}

// A class without a class id: no IPersist, no IProvideClassInfo, and a
// library of its own interface made on demand.
struct IPlain : IDispatch {
    static const IID& iid()
    {
        static const IID id = GUID::fromString(u"{2D6A1C10-8B2E-4E55-A1F0-5C3D9E7A0B14}"_s);
        return id;
    }
    virtual int32_t Twice(int32_t n) = 0;
};

class Plain : public DispatchObject<Plain, IPlain> {
public:
    static const InterfaceTable<IPlain>& dispatchTable()
    {
        static const auto table = InterfaceTable<IPlain>(u"IPlain"_s).method(u"Twice"_s, 1, &IPlain::Twice, {"N"});
        return table;
    }
    int32_t Twice(int32_t n) override { return 2 * n; }
};

// The same interface in a class of its own, whose type information is made
// only by the concurrency test.
class PlainFresh : public DispatchObject<PlainFresh, IPlain> {
public:
    static const InterfaceTable<IPlain>& dispatchTable()
    {
        static const auto table = InterfaceTable<IPlain>(u"IPlain"_s).method(u"Twice"_s, 1, &IPlain::Twice, {"N"});
        return table;
    }
    int32_t Twice(int32_t n) override { return 2 * n; }
};

// Members with as many parameters as a call keeps on the stack, and more.
struct IWide : IDispatch {
    static const IID& iid()
    {
        static const IID id = GUID::fromString(u"{2D6A1C10-8B2E-4E55-A1F0-5C3D9E7A0B16}"_s);
        return id;
    }
    virtual QString Eight(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
                          int32_t h) = 0;
    virtual QString Ten(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h,
                        int32_t i, const Variant& j) = 0;
};

class Wide : public DispatchObject<Wide, IWide> {
public:
    static const InterfaceTable<IWide>& dispatchTable()
    {
        static const auto table =
            InterfaceTable<IWide>(u"IWide"_s)
                .method(u"Eight"_s, 1, &IWide::Eight, {"A", "B", "C", "D", "E", "F", "G", "H"})
                .method(u"Ten"_s, 2, &IWide::Ten,
                        {"A", "B", "C", "D", "E", "F", "G", "H", "I", optional(u"J"_s, Variant(u"j"_s))});
        return table;
    }
    QString Eight(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h) override
    {
        return QStringList{QString::number(a), QString::number(b), QString::number(c), QString::number(d),
                           QString::number(e), QString::number(f), QString::number(g), QString::number(h)}
            .join(u',');
    }
    QString Ten(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i,
                const Variant& j) override
    {
        return Eight(a, b, c, d, e, f, g, h) + u',' + QString::number(i) + u',' + j.deref().bstrVal();
    }
};

// A method and a property get under one id, in both orders of the table.
struct IShared : IDispatch {
    static const IID& iid()
    {
        static const IID id = GUID::fromString(u"{2D6A1C10-8B2E-4E55-A1F0-5C3D9E7A0B17}"_s);
        return id;
    }
    virtual QString Run() = 0;
    virtual QString Value() = 0;
    virtual QString Other() = 0;
};

template <bool MethodFirst>
class Shared : public DispatchObject<Shared<MethodFirst>, IShared> {
public:
    static const InterfaceTable<IShared>& dispatchTable()
    {
        static const auto table = [] {
            auto t = InterfaceTable<IShared>(u"IShared"_s);
            t.propget(u"Other"_s, 3, &IShared::Other);
            if (MethodFirst) t.method(u"Run"_s, 7, &IShared::Run).propget(u"Value"_s, 7, &IShared::Value);
            else t.propget(u"Value"_s, 7, &IShared::Value).method(u"Run"_s, 7, &IShared::Run);
            t.method(u"Later"_s, 3, &IShared::Run);
            return t;
        }();
        return table;
    }
    QString Run() override { return u"method"_s; }
    QString Value() override { return u"get"_s; }
    QString Other() override { return u"other"_s; }
};

}  // namespace sample

using namespace sample;

// A call of METHOD | PROPERTYGET takes the id's method, either kind alone
// its own member, wherever each stands in the table.
TEST(DispatchObjectShared, AMethodIsTakenBeforeAPropertyGetOfTheSameId)
{
    const auto read = [](IDispatch* d, DISPID id, uint16_t flags) {
        DISPPARAMS none;
        Variant result;
        EXCEPINFO excep;
        uint32_t argErr = 0;
        const HRESULT h = d->Invoke(id, GUID_NULL, 0, flags, &none, &result, &excep, &argErr);
        return SUCCEEDED(h) ? result.bstrVal() : u"failed "_s + QString::number(uint32_t(h), 16);
    };
    const ComPtr<IDispatch> objects[] = {ComPtr<IDispatch>(make<Shared<true>>()),
                                         ComPtr<IDispatch>(make<Shared<false>>())};
    for (const auto& d : objects) {
        SCOPED_TRACE(typeid(*d.get()).name());
        EXPECT_EQ(read(d.get(), 7, DISPATCH_METHOD | DISPATCH_PROPERTYGET), u"method"_s);
        EXPECT_EQ(read(d.get(), 7, DISPATCH_METHOD), u"method"_s);
        EXPECT_EQ(read(d.get(), 7, DISPATCH_PROPERTYGET), u"get"_s);
        // Id 3: a property get first in the table, a method later.
        EXPECT_EQ(read(d.get(), 3, DISPATCH_METHOD | DISPATCH_PROPERTYGET), u"method"_s);
        EXPECT_EQ(read(d.get(), 3, DISPATCH_PROPERTYGET), u"other"_s);
        EXPECT_EQ(read(d.get(), 9, DISPATCH_METHOD | DISPATCH_PROPERTYGET),
                  u"failed "_s + QString::number(uint32_t(DISP_E_MEMBERNOTFOUND), 16));
        EXPECT_EQ(read(d.get(), 7, DISPATCH_PROPERTYPUT),
                  u"failed "_s + QString::number(uint32_t(DISP_E_MEMBERNOTFOUND), 16));
    }
}

// Every argument reaches its own parameter, by position and by name, for
// a member of 8 parameters and one of 10 (beyond those kept on the stack).
TEST(DispatchObjectWide, EveryArgumentReachesItsParameter)
{
    ComPtr<IWide> w = make<Wide>();
    EXPECT_EQ(call(w.get(), "Eight", 1, 2, 3, 4, 5, 6, 7, 8), Variant(u"1,2,3,4,5,6,7,8"_s));
    EXPECT_EQ(call(w.get(), "Eight", 1, 2, 3, 4, 5, 6, named(u"H"_s, 8), named(u"G"_s, 7)),
              Variant(u"1,2,3,4,5,6,7,8"_s));
    EXPECT_EQ(call(w.get(), "Ten", 1, 2, 3, 4, 5, 6, 7, 8, 9, u"x"_s), Variant(u"1,2,3,4,5,6,7,8,9,x"_s));
    EXPECT_EQ(call(w.get(), "Ten", 1, 2, 3, 4, 5, 6, 7, 8, 9), Variant(u"1,2,3,4,5,6,7,8,9,j"_s));
    EXPECT_EQ(call(w.get(), "Ten", 1, 2, 3, 4, 5, 6, 7, 8, named(u"J"_s, u"y"_s), named(u"I"_s, 9)),
              Variant(u"1,2,3,4,5,6,7,8,9,y"_s));
    // A missing required argument and one too many fail as before.
    EXPECT_THROW(call(w.get(), "Ten", 1, 2, 3, 4, 5, 6, 7, 8), Error);
    EXPECT_THROW(call(w.get(), "Eight", 1, 2, 3, 4, 5, 6, 7, 8, 9), Error);
}

namespace {

class DispatchObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetErrorInfo(0, nullptr);
        auto made = make<Sample>();
        impl = made.get();
        obj = made;
        disp = ComPtr<IDispatch>(obj.get());
    }
    void TearDown() override { SetErrorInfo(0, nullptr); }

    // Invoke with rgvarg as given (last argument first).
    HRESULT raw(DISPID id, uint16_t flags, std::vector<Variant> rg, std::vector<DISPID> namedIds = {},
                Variant* result = nullptr)
    {
        DISPPARAMS dp;
        dp.rgvarg = rg.empty() ? nullptr : rg.data();
        dp.cArgs = uint32_t(rg.size());
        dp.rgdispidNamedArgs = namedIds.empty() ? nullptr : namedIds.data();
        dp.cNamedArgs = uint32_t(namedIds.size());
        excep = EXCEPINFO();
        argErr = 0xFFFF;
        return disp->Invoke(id, GUID_NULL, 0, flags, &dp, result, &excep, &argErr);
    }

    Sample* impl = nullptr;
    ComPtr<ISample> obj;
    ComPtr<IDispatch> disp;
    EXCEPINFO excep;
    uint32_t argErr = 0;
};

TEST_F(DispatchObjectTest, CallsAMethodByNameWithPositionalArguments)
{
    EXPECT_EQ(call(disp.get(), "greet", u"World"_s), Variant(u"Hello, World"_s));
    EXPECT_EQ(call(disp.get(), 1, u"you"_s), Variant(u"Hello, you"_s));
    // Arguments are converted to the parameter types.
    EXPECT_EQ(call(disp.get(), "Scale", u"2.5"_s, 2, u"1"_s), Variant(6.0));
    EXPECT_EQ(call(disp.get(), "Greet", 42), Variant(u"Hello, 42"_s));
}

TEST_F(DispatchObjectTest, ReadsAndWritesPropertiesIncludingIndexedOnes)
{
    putProperty(disp.get(), "Count", 5);
    EXPECT_EQ(obj->Count(), 5);
    EXPECT_EQ(getProperty(disp.get(), "COUNT"), Variant::i4(5));

    putProperty(disp.get(), "Item", 3, u"three"_s);
    EXPECT_EQ(obj->Item(3), u"three"_s);
    EXPECT_EQ(getProperty(disp.get(), "Item", 3), Variant(u"three"_s));
    // The default member answers DISPID_VALUE.
    EXPECT_EQ(getProperty(disp.get(), DISPID_VALUE, 3), Variant(u"three"_s));
}

TEST_F(DispatchObjectTest, PropertyPutTakesTheValueFirstInRgvarg)
{
    // rgvarg[0] is the value named DISPID_PROPERTYPUT, rgvarg[1] the index.
    ASSERT_EQ(raw(0, DISPATCH_PROPERTYPUT, {Variant(u"seven"_s), Variant::i4(7)}, {DISPID_PROPERTYPUT}), S_OK);
    EXPECT_EQ(obj->Item(7), u"seven"_s);
    // Without the name, the last positional argument is the value.
    ASSERT_EQ(raw(2, DISPATCH_PROPERTYPUT, {Variant::i4(9)}), S_OK);
    EXPECT_EQ(obj->Count(), 9);
}

TEST_F(DispatchObjectTest, NamedArgumentsGoToTheirParameters)
{
    QString names[] = {u"pad"_s, u"FILL"_s, u"width"_s};
    DISPID ids[3] = {};
    ASSERT_EQ(disp->GetIDsOfNames(GUID_NULL, names, 3, 0, ids), S_OK);
    EXPECT_EQ(ids[0], 5);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids[2], 1);

    EXPECT_EQ(call(disp.get(), "Pad", u"ab"_s, named(u"Fill"_s, u"*"_s), named(u"Width"_s, 4)), Variant(u"**ab"_s));
    // rgvarg: named first (Width=3), then the positional "x".
    Variant r;
    ASSERT_EQ(raw(5, DISPATCH_METHOD, {Variant::i4(3), Variant(u"x"_s)}, {1}, &r), S_OK);
    EXPECT_EQ(r, Variant(u"..x"_s));
}

TEST_F(DispatchObjectTest, OptionalArgumentsTakeTheirDefaultOrMissing)
{
    EXPECT_EQ(call(disp.get(), "Pad", u"ab"_s), Variant(u"....ab"_s));
    EXPECT_TRUE(impl->lastFillMissing);
    // An argument passed as "missing" counts as left out.
    EXPECT_EQ(call(disp.get(), "Pad", u"ab"_s, Variant::missing(), u"-"_s), Variant(u"----ab"_s));
    EXPECT_FALSE(impl->lastFillMissing);
}

TEST_F(DispatchObjectTest, OutParametersAreWrittenBackIntoByReferenceArguments)
{
    Variant quotient;                 // untyped: takes what is written
    Variant remainder = Variant::i4(99);
    call(disp.get(), "Divide", 17, 5, Variant::byRef(&quotient), Variant::byRef(&remainder, VT_I4));
    EXPECT_EQ(quotient, Variant::i4(3));
    EXPECT_EQ(remainder, Variant::i4(2));
    // A reference parameter receives the caller's value too.
    EXPECT_EQ(impl->lastRemainderIn, 99);

    // Given by value, an out parameter still works; nothing is written back.
    Variant q2 = Variant::i4(-1);
    call(disp.get(), "Divide", 9, 2, q2, Variant());
    EXPECT_EQ(q2, Variant::i4(-1));
}

TEST_F(DispatchObjectTest, OutParametersAreWrittenBackAlsoWhenTheMemberFails)
{
    Variant quotient = Variant::i4(7);
    Variant remainder = Variant::i4(7);
    EXPECT_THROW(call(disp.get(), "Divide", 1, 0, Variant::byRef(&quotient), Variant::byRef(&remainder, VT_I4)),
                 Error);
    EXPECT_EQ(quotient, Variant::i4(0));
    EXPECT_EQ(remainder, Variant::i4(-1));
}

TEST_F(DispatchObjectTest, VariantParametersReceiveTheArgumentAsPassed)
{
    Variant target(u"kept"_s);
    EXPECT_EQ(call(disp.get(), "Echo", Variant::byRef(&target)).deref(), Variant(u"kept"_s));
    EXPECT_TRUE(impl->lastEchoWasByRef);
}

TEST_F(DispatchObjectTest, InOutVariantReceivesTheValueAndWritesItBack)
{
    Variant v = Variant::i4(4);
    call(disp.get(), "Bump", Variant::byRef(&v));
    EXPECT_FALSE(impl->lastBumpWasByRef);
    EXPECT_EQ(v, Variant::i4(5));
    Variant text(u"41"_s);
    call(disp.get(), "Bump", Variant::byRef(&text));
    EXPECT_EQ(text, Variant::i4(42));
}

TEST_F(DispatchObjectTest, EnumAndBooleanAndObjectArgumentsConvert)
{
    putProperty(disp.get(), "Mode", u"1"_s);
    EXPECT_EQ(obj->Mode(), smOn);
    EXPECT_EQ(getProperty(disp.get(), "Mode"), Variant::i4(1));
    EXPECT_EQ(call(disp.get(), "IsOn", false), Variant(true));
    EXPECT_EQ(call(disp.get(), "IsOn", u"True"_s), Variant(false));

    ComPtr<ISample> other = make<Sample>();
    putRef(disp.get(), "Partner", Variant(static_cast<IDispatch*>(other.get())));
    EXPECT_EQ(obj->Partner().get(), other.get());
    Variant p = getProperty(disp.get(), "Partner");
    ASSERT_EQ(p.vt(), VT_DISPATCH);
    EXPECT_TRUE(sameObject(p.dispatchVal(), other.get()));
    // A plain put of an object is accepted as well (as late binding sends it).
    putProperty(disp.get(), "Partner", Variant::nothing());
    EXPECT_FALSE(obj->Partner());
    // No object where one is expected: a type mismatch.
    EXPECT_EQ(raw(8, DISPATCH_PROPERTYPUTREF, {Variant::i4(3)}, {DISPID_PROPERTYPUT}), DISP_E_TYPEMISMATCH);
}

TEST_F(DispatchObjectTest, DispatchFailuresReturnTheirCodes)
{
    QString bad[] = {u"NoSuchMember"_s};
    DISPID id = 12345;
    EXPECT_EQ(disp->GetIDsOfNames(GUID_NULL, bad, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);

    QString badParam[] = {u"Pad"_s, u"Text"_s, u"Nope"_s};
    DISPID ids[3];
    EXPECT_EQ(disp->GetIDsOfNames(GUID_NULL, badParam, 3, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 5);
    EXPECT_EQ(ids[1], 0);
    EXPECT_EQ(ids[2], DISPID_UNKNOWN);

    struct Case {
        const char* what;
        DISPID id;
        uint16_t flags;
        std::vector<Variant> rg;
        std::vector<DISPID> named;
        HRESULT expected;
        uint32_t argErr;  // 0xFFFF: not set
    };
    const Case cases[] = {
        {"unknown dispid", 999, DISPATCH_METHOD, {}, {}, DISP_E_MEMBERNOTFOUND, 0xFFFF},
        {"method call of a property", 2, DISPATCH_METHOD, {}, {}, DISP_E_MEMBERNOTFOUND, 0xFFFF},
        {"put of a method", 1, DISPATCH_PROPERTYPUT, {Variant(u"x"_s)}, {DISPID_PROPERTYPUT}, DISP_E_MEMBERNOTFOUND, 0xFFFF},
        {"too many arguments", 1, DISPATCH_METHOD, {Variant(u"a"_s), Variant(u"b"_s)}, {}, DISP_E_BADPARAMCOUNT, 0xFFFF},
        {"required argument left out", 1, DISPATCH_METHOD, {}, {}, DISP_E_PARAMNOTOPTIONAL, 0xFFFF},
        {"required argument passed as missing", 1, DISPATCH_METHOD, {Variant::missing()}, {}, DISP_E_PARAMNOTOPTIONAL, 0xFFFF},
        {"put without value", 2, DISPATCH_PROPERTYPUT, {}, {}, DISP_E_PARAMNOTOPTIONAL, 0xFFFF},
        // Divide(A, B, ...): rgvarg[3] is A, rgvarg[2] is B.
        {"type mismatch in B", 4, DISPATCH_METHOD, {Variant(), Variant(), Variant(u"abc"_s), Variant::i4(1)}, {}, DISP_E_TYPEMISMATCH, 2},
        {"type mismatch in A", 4, DISPATCH_METHOD, {Variant(), Variant(), Variant::i4(1), Variant(u"x"_s)}, {}, DISP_E_TYPEMISMATCH, 3},
        {"named argument of no parameter", 5, DISPATCH_METHOD, {Variant::i4(1), Variant(u"t"_s)}, {7}, DISP_E_PARAMNOTFOUND, 0},
        {"named argument also positional", 5, DISPATCH_METHOD, {Variant(u"t"_s), Variant(u"u"_s)}, {0}, DISP_E_PARAMNOTFOUND, 1},
        {"index out of a Long's range", 0, DISPATCH_PROPERTYGET, {Variant(1e12)}, {}, DISP_E_OVERFLOW, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(raw(c.id, c.flags, c.rg, c.named), c.expected);
        EXPECT_EQ(argErr, c.argErr);
    }
    // The method that failed to bind was never run.
    EXPECT_EQ(impl->lastRemainderIn, 0);
}

TEST_F(DispatchObjectTest, ArgumentsOfAMemberThatTakesNoneGoToTheDefaultMemberOfItsObject)
{
    // Partner takes no arguments and gives an object whose default member
    // is Item(Index): Partner(3) reads or writes the partner's Item(3), as
    // rs.Fields("Name") reaches the field through the collection.
    ComPtr<ISample> other = make<Sample>();
    other->SetItem(3, u"three"_s);
    obj->SetPartner(other.get());

    struct Case {
        const char* what;
        DISPID id;
        uint16_t flags;
        std::vector<Variant> rg;  // last argument first
        std::vector<DISPID> named;
        HRESULT expected;
        Variant result;
    };
    const Case cases[] = {
        {"read, as VB reads", 8, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Variant::i4(3)}, {}, S_OK, Variant(u"three"_s)},
        {"read as a property get", 8, DISPATCH_PROPERTYGET, {Variant(u"3"_s)}, {}, S_OK, Variant(u"three"_s)},
        {"put with the value named", 8, DISPATCH_PROPERTYPUT, {Variant(u"four"_s), Variant::i4(4)}, {DISPID_PROPERTYPUT}, S_OK, Variant()},
        {"put with the value last", 8, DISPATCH_PROPERTYPUT, {Variant(u"five"_s), Variant::i4(5)}, {}, S_OK, Variant()},
        {"the default member's own failure", 8, DISPATCH_PROPERTYGET, {Variant::i4(42)}, {}, DISP_E_EXCEPTION, Variant()},
        {"more arguments than the default member takes", 8, DISPATCH_PROPERTYGET, {Variant::i4(1), Variant::i4(2)}, {}, DISP_E_BADPARAMCOUNT, Variant()},
        {"a value that is no object", 2, DISPATCH_PROPERTYGET, {Variant::i4(1)}, {}, DISP_E_BADPARAMCOUNT, Variant()},
        {"a put through a value that is no object", 2, DISPATCH_PROPERTYPUT, {Variant::i4(7), Variant::i4(1)}, {}, DISP_E_BADPARAMCOUNT, Variant()},
        {"a method call is no read", 8, DISPATCH_METHOD, {Variant::i4(3)}, {}, DISP_E_MEMBERNOTFOUND, Variant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Variant result;
        EXPECT_EQ(raw(c.id, c.flags, c.rg, c.named, &result), c.expected);
        EXPECT_EQ(result, c.result);
    }
    EXPECT_EQ(other->Item(4), u"four"_s);
    EXPECT_EQ(other->Item(5), u"five"_s);
    EXPECT_EQ(obj->Count(), 0);

    // The late-bound helpers of C++ callers reach it by name.
    EXPECT_EQ(getProperty(disp.get(), "Partner", 3), Variant(u"three"_s));
    putProperty(disp.get(), "Partner", 6, u"six"_s);
    EXPECT_EQ(other->Item(6), u"six"_s);
    // Without a partner, Nothing takes no arguments.
    obj->SetPartner(nullptr);
    EXPECT_EQ(raw(8, DISPATCH_PROPERTYGET, {Variant::i4(3)}), DISP_E_BADPARAMCOUNT);
}

TEST_F(DispatchObjectTest, ThrownErrorBecomesExceptionInfoAndThreadErrorInfo)
{
    const HRESULT code = hr(0x800A1234);
    ASSERT_EQ(raw(6, DISPATCH_METHOD, {Variant::i4(code)}), DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, code);
    EXPECT_EQ(excep.wCode, 0);
    EXPECT_EQ(excep.bstrDescription, u"Sample failure"_s);
    EXPECT_EQ(excep.bstrSource, u"Sample.Fail"_s);
    EXPECT_EQ(excep.bstrHelpFile, u"sample.chm"_s);
    EXPECT_EQ(excep.dwHelpContext, 77u);

    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    QString text;
    info->GetDescription(&text);
    EXPECT_EQ(text, u"Sample failure"_s);

    // A null EXCEPINFO is allowed.
    DISPPARAMS dp;
    Variant arg = Variant::i4(code);
    dp.rgvarg = &arg;
    dp.cArgs = 1;
    EXPECT_EQ(disp->Invoke(6, GUID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, nullptr, nullptr), DISP_E_EXCEPTION);
}

TEST_F(DispatchObjectTest, LateBoundCallsTurnFailuresBackIntoErrors)
{
    const HRESULT code = hr(0x800A1234);
    try {
        call(disp.get(), "Fail", code);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), code);
        EXPECT_EQ(e.description(), u"Sample failure"_s);
        EXPECT_EQ(e.source(), u"Sample.Fail"_s);
        EXPECT_EQ(e.helpFile(), u"sample.chm"_s);
        EXPECT_EQ(e.helpContext(), 77u);
    }
    // The error travels in the exception; the thread keeps no stale copy.
    ComPtr<IErrorInfo> info;
    EXPECT_EQ(GetErrorInfo(0, info.put()), S_FALSE);

    try {
        getProperty(disp.get(), "Missing");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), DISP_E_UNKNOWNNAME);
        EXPECT_TRUE(e.description().contains(u"Missing"_s));
    }
    try {
        call(disp.get(), 2);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), DISP_E_MEMBERNOTFOUND);
        EXPECT_EQ(e.description(), u"Member not found."_s);
    }
    try {
        call(disp.get(), "Pad", u"x"_s, named(u"Nope"_s, 1));
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), DISP_E_UNKNOWNNAME);
        EXPECT_TRUE(e.description().contains(u"Nope"_s));
    }
    EXPECT_THROW(call(nullptr, "Greet"), Error);
}

TEST(LateBoundErrors, ExceptionInfoWithoutScodeUsesTheWordCode)
{
    EXCEPINFO e;
    e.wCode = 1001;
    e.bstrDescription = u"Old style"_s;
    Error err = errorFromInvoke(DISP_E_EXCEPTION, e);
    EXPECT_EQ(err.number(), hr(0x800403E9));
    EXPECT_EQ(err.description(), u"Old style"_s);
    // An exception that names no code is still a failure.
    EXPECT_EQ(errorFromInvoke(DISP_E_EXCEPTION, EXCEPINFO()).number(), DISP_E_EXCEPTION);
    EXPECT_EQ(errorFromInvoke(DISP_E_TYPEMISMATCH, EXCEPINFO()).description(), u"Type mismatch."_s);
}

TEST_F(DispatchObjectTest, AnswersItsInterfacesAndErrorInfoForItsOwnOnly)
{
    EXPECT_TRUE(obj.as<IUnknown>());
    EXPECT_EQ(obj.as<ISample>().get(), obj.get());
    EXPECT_TRUE(sameObject(obj.as<IDispatch>().get(), obj.get()));
    ComPtr<ISupportErrorInfo> sei = obj.as<ISupportErrorInfo>();
    ASSERT_TRUE(sei);
    EXPECT_EQ(sei->InterfaceSupportsErrorInfo(ISample::iid()), S_OK);
    EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IDispatch::iid()), S_FALSE);
    EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IUnknown::iid()), S_FALSE);
    EXPECT_FALSE(obj.as<IEnumVARIANT>());

    ComPtr<IPersist> persist = obj.as<IPersist>();
    ASSERT_TRUE(persist);
    CLSID clsid;
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, Sample::classId());

    ComPtr<IProvideClassInfo> pci = obj.as<IProvideClassInfo>();
    ASSERT_TRUE(pci);
    ComPtr<ITypeInfo> coclass;
    ASSERT_EQ(pci->GetClassInfo(coclass.put()), S_OK);
    const TYPEATTR* attr = nullptr;
    ASSERT_EQ(coclass->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_COCLASS);
    EXPECT_EQ(attr->guid, Sample::classId());
    EXPECT_EQ(attr->cImplTypes, 1);
    int32_t implFlags = 0;
    EXPECT_EQ(coclass->GetImplTypeFlags(0, &implFlags), S_OK);
    EXPECT_EQ(implFlags, IMPLTYPEFLAG_FDEFAULT);
    HREFTYPE ref = 0;
    ComPtr<ITypeInfo> iface;
    ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &ref), S_OK);
    ASSERT_EQ(coclass->GetRefTypeInfo(ref, iface.put()), S_OK);
    QString name;
    iface->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(name, u"ISample"_s);
}

// The class description an object provides is the one its library gives
// for the class id: on every call, from every object and thread, each call
// handing the caller one reference of its own.
TEST(DispatchObjectClassInfo, EveryCallGivesTheLibrarysDescriptionWithAReferenceOfItsOwn)
{
    ComPtr<ITypeInfo> expected;
    ASSERT_EQ(sampleTypeLib()->GetTypeInfoOfGuid(Sample::classId(), expected.put()), S_OK);
    const auto count = [&] {
        expected->AddRef();
        return expected->Release();
    };
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                ComPtr<IProvideClassInfo> provider = ComPtr<ISample>(make<Sample>()).as<IProvideClassInfo>();
                ComPtr<ITypeInfo> info;
                if (provider->GetClassInfo(info.put()) != S_OK || info.get() != expected.get()) ++wrong;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);

    ComPtr<IProvideClassInfo> provider = ComPtr<ISample>(make<Sample>()).as<IProvideClassInfo>();
    const uint32_t before = count();
    std::vector<ComPtr<ITypeInfo>> held(3);
    for (auto& h : held) ASSERT_EQ(provider->GetClassInfo(h.put()), S_OK);
    EXPECT_EQ(count(), before + 3);
    held.clear();
    EXPECT_EQ(count(), before);
    EXPECT_EQ(provider->GetClassInfo(nullptr), E_POINTER);
}

TEST(DispatchObjectPlain, ClassWithoutClassIdHasOwnLibraryAndNoClassInfo)
{
    ComPtr<IPlain> p = make<Plain>();
    EXPECT_FALSE(p.as<IPersist>());
    EXPECT_FALSE(p.as<IProvideClassInfo>());
    EXPECT_EQ(call(p.get(), "twice", 21), Variant::i4(42));
    ComPtr<ITypeInfo> info = typeInfoOf(p.get());
    ASSERT_TRUE(info);
    const TYPEATTR* attr = nullptr;
    info->GetTypeAttr(&attr);
    EXPECT_EQ(attr->guid, IPlain::iid());
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);

    EXPECT_TRUE(sameObject(defaultInterface(p.get()).get(), p.get()));
    EXPECT_FALSE(defaultInterface(nullptr));
    EXPECT_FALSE(typeInfoOf(nullptr));
    // An object without IDispatch has no default interface.
    ComPtr<IEnumVARIANT> en = makeVariantEnumerator({});
    EXPECT_FALSE(defaultInterface(en.get()));
}

// A member typed com::Date is declared and converted as VT_DATE, not as the
// double that com::DATE is.
// Members of each simple parameter type that give back what they received.
struct ITyped : IDispatch {
    static const IID& iid()
    {
        static const IID id = GUID::fromString(u"{2D6A1C10-8B2E-4E55-A1F0-5C3D9E7A0B17}"_s);
        return id;
    }
    virtual int16_t Short(int16_t v) = 0;
    virtual int32_t Long(int32_t v) = 0;
    virtual uint8_t Byte(uint8_t v) = 0;
    virtual double Dbl(double v) = 0;
    virtual float Sng(float v) = 0;
    virtual QString Text(const QString& v) = 0;
};

class Typed : public DispatchObject<Typed, ITyped> {
public:
    static const InterfaceTable<ITyped>& dispatchTable()
    {
        static const auto table = InterfaceTable<ITyped>(u"ITyped"_s)
                                      .method(u"Short"_s, 1, &ITyped::Short, {"V"})
                                      .method(u"Long"_s, 2, &ITyped::Long, {"V"})
                                      .method(u"Byte"_s, 3, &ITyped::Byte, {"V"})
                                      .method(u"Dbl"_s, 4, &ITyped::Dbl, {"V"})
                                      .method(u"Sng"_s, 5, &ITyped::Sng, {"V"})
                                      .method(u"Text"_s, 6, &ITyped::Text, {"V"});
        return table;
    }
    int16_t Short(int16_t v) override { return v; }
    int32_t Long(int32_t v) override { return v; }
    uint8_t Byte(uint8_t v) override { return v; }
    double Dbl(double v) override { return v; }
    float Sng(float v) override { return v; }
    QString Text(const QString& v) override { return v; }
};

// Every parameter type receives every kind of argument, by value and by
// reference, as changeType converts it: an argument already of the
// parameter's type is taken as it is, any other converted or refused with
// changeType's code (and its index in *puArgErr).
TEST(DispatchObjectTyped, AnArgumentReachesItsParameterAsChangeTypeConvertsIt)
{
    ComPtr<ITyped> t = make<Typed>();
    const struct {
        DISPID id;
        VARTYPE vt;
    } members[] = {{1, VT_I2}, {2, VT_I4}, {3, VT_UI1}, {4, VT_R8}, {5, VT_R4}, {6, VT_BSTR}};
    const std::vector<Variant> values = {
        Variant::i2(7),         Variant::i2(-3),     Variant::i4(70000),        Variant::i4(-5),
        Variant(uint8_t(200)),  Variant(2.5),        Variant(-1e300),           Variant(1.25f),
        Variant(u"12"_s),       Variant(u"x"_s),     Variant(QString()),        Variant(u"\u00e9\u4e2d\0z"_s),
        Variant(true),          Variant::null(),     Variant(),                 Variant::currency(15000),
    };
    for (const auto& m : members) {
        for (size_t i = 0; i < values.size(); ++i) {
            for (bool byRef : {false, true}) {
                SCOPED_TRACE(values[i].debugString().toStdString() + " to " + std::to_string(m.vt) +
                             (byRef ? " by reference" : ""));
                Variant target = values[i];
                Variant arg = byRef ? Variant::byRef(&target) : values[i];
                DISPPARAMS params;
                params.rgvarg = &arg;
                params.cArgs = 1;
                Variant result;
                EXCEPINFO info;
                uint32_t argErr = 99;
                const HRESULT h = t->Invoke(m.id, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, &info, &argErr);
                Variant expected;
                const HRESULT model = values[i].changeType(expected, m.vt);
                EXPECT_EQ(h, model);
                if (SUCCEEDED(model)) {
                    EXPECT_EQ(result, expected);
                } else {
                    EXPECT_EQ(argErr, 0u);
                }
            }
        }
    }
}

struct IDated : IDispatch {
    static const IID& iid()
    {
        static const IID id = GUID::fromString(u"{2D6A1C10-8B2E-4E55-A1F0-5C3D9E7A0B15}"_s);
        return id;
    }
    virtual Date Stamp() = 0;
    virtual Date NextDay(Date day) = 0;
    virtual void Split(Date moment, Date* day) = 0;
};

class Dated : public DispatchObject<Dated, IDated> {
public:
    static const InterfaceTable<IDated>& dispatchTable()
    {
        static const auto table = InterfaceTable<IDated>(u"IDated"_s)
                                      .propget(u"Stamp"_s, 1, &IDated::Stamp)
                                      .method(u"NextDay"_s, 2, &IDated::NextDay, {"Day"})
                                      .method(u"Split"_s, 3, &IDated::Split, {"Moment", "Day"});
        return table;
    }
    Date Stamp() override { return Date(36527.5); }
    Date NextDay(Date day) override { return Date(day.value + 1); }
    void Split(Date moment, Date* day) override { *day = Date(std::floor(moment.value)); }
};

TEST(DispatchObjectDate, DateMembersAreDeclaredAndConvertedAsVtDate)
{
    ComPtr<IDated> p = make<Dated>();
    ComPtr<ITypeInfo> info = typeInfoOf(p.get());
    ASSERT_TRUE(info);
    const TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    int seen = 0;
    for (uint32_t i = 0; i < attr->cFuncs; ++i) {
        const FUNCDESC* f = nullptr;
        ASSERT_EQ(info->GetFuncDesc(i, &f), S_OK);
        if (f->memid == 1 || f->memid == 2) {
            ++seen;
            EXPECT_EQ(f->elemdescFunc.tdesc.vt, VT_DATE) << f->memid;
        }
        if (f->memid == 2) {
            EXPECT_EQ(f->lprgelemdescParam[0].tdesc.vt, VT_DATE);
        }
        if (f->memid == 3) {
            ++seen;
            ASSERT_EQ(f->cParams, 2);
            EXPECT_EQ(f->lprgelemdescParam[1].tdesc.vt, VT_PTR);
            ASSERT_TRUE(f->lprgelemdescParam[1].tdesc.lptdesc);
            EXPECT_EQ(f->lprgelemdescParam[1].tdesc.lptdesc->vt, VT_DATE);
        }
    }
    EXPECT_EQ(seen, 3);

    EXPECT_EQ(getProperty(p.get(), "Stamp"), Variant::date(36527.5));
    // Arguments convert by the date rules: text and numbers both.
    EXPECT_EQ(call(p.get(), "NextDay", "1/2/2000"), Variant::date(36528));
    EXPECT_EQ(call(p.get(), "NextDay", 36527.0), Variant::date(36528));
    try {
        call(p.get(), "NextDay", "not a date");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), DISP_E_TYPEMISMATCH);
    }
    Variant day;
    call(p.get(), "Split", Variant::date(36527.75), Variant::byRef(&day));
    EXPECT_EQ(day, Variant::date(36527));
    EXPECT_EQ(Variant(Date(2.5)), Variant::date(2.5));
}

TEST_F(DispatchObjectTest, NewEnumHandsOutAnEnumeratorOfTheItems)
{
    Variant e = getProperty(disp.get(), DISPID_NEWENUM);
    ASSERT_EQ(e.vt(), VT_UNKNOWN);
    ComPtr<IEnumVARIANT> en;
    ASSERT_EQ(e.unknownVal()->QueryInterface(IEnumVARIANT::iid(), en.putVoid()), S_OK);
    Variant items[4];
    uint32_t fetched = 0;
    EXPECT_EQ(en->Next(2, items, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(items[1], Variant(u"b"_s));
    ComPtr<IEnumVARIANT> clone;
    ASSERT_EQ(en->Clone(clone.put()), S_OK);
    EXPECT_EQ(en->Next(4, items, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(items[0], Variant::i4(3));
    // The clone continues from where the original stood.
    EXPECT_EQ(clone->Next(1, items, nullptr), S_OK);
    EXPECT_EQ(items[0], Variant::i4(3));
    EXPECT_EQ(en->Skip(1), S_FALSE);
    EXPECT_EQ(en->Reset(), S_OK);
    EXPECT_EQ(en->Skip(3), S_OK);
    EXPECT_EQ(en->Next(1, items, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

TEST_F(DispatchObjectTest, ObjectsDieWithTheirLastReference)
{
    long before = Object::liveObjects();
    {
        ComPtr<ISample> a = make<Sample>();
        ComPtr<ISample> b = make<Sample>();
        a->SetPartner(b.get());
        call(a.get(), "Greet", u"x"_s);
        EXPECT_EQ(Object::liveObjects(), before + 2);
    }
    EXPECT_EQ(Object::liveObjects(), before);
}

// ---- the type description derived from the table ---------------------------

class DispatchTypeInfoTest : public DispatchObjectTest {
protected:
    void SetUp() override
    {
        DispatchObjectTest::SetUp();
        uint32_t count = 0;
        ASSERT_EQ(disp->GetTypeInfoCount(&count), S_OK);
        ASSERT_EQ(count, 1u);
        ASSERT_EQ(disp->GetTypeInfo(0, 0, dispInfo.put()), S_OK);
        HREFTYPE twinRef = 0;
        ASSERT_EQ(dispInfo->GetRefTypeOfImplType(IMPLTYPE_DUALTWIN, &twinRef), S_OK);
        ASSERT_EQ(dispInfo->GetRefTypeInfo(twinRef, vtblInfo.put()), S_OK);
    }

    // The function of the vtable view with that name and kind.
    const FUNCDESC* vtblFunc(const QString& name, INVOKEKIND kind)
    {
        const TYPEATTR* a = nullptr;
        vtblInfo->GetTypeAttr(&a);
        for (uint32_t i = 0; i < a->cFuncs; ++i) {
            const FUNCDESC* f = nullptr;
            vtblInfo->GetFuncDesc(i, &f);
            QString n;
            vtblInfo->GetDocumentation(f->memid, &n, nullptr, nullptr, nullptr);
            if (n == name && f->invkind == kind) return f;
        }
        return nullptr;
    }

    ComPtr<ITypeInfo> dispInfo;
    ComPtr<ITypeInfo> vtblInfo;
};

TEST_F(DispatchTypeInfoTest, DispatchViewAndVtableTwinOfTheDualInterface)
{
    EXPECT_EQ(disp->GetTypeInfo(1, 0, nullptr), E_POINTER);
    ComPtr<ITypeInfo> none;
    EXPECT_EQ(disp->GetTypeInfo(1, 0, none.put()), DISP_E_BADINDEX);

    const TYPEATTR* a = nullptr;
    ASSERT_EQ(dispInfo->GetTypeAttr(&a), S_OK);
    EXPECT_EQ(a->typekind, TKIND_DISPATCH);
    EXPECT_EQ(a->guid, ISample::iid());
    EXPECT_EQ(a->wTypeFlags, TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE);
    const size_t own = Sample::dispatchTable().members().size();
    EXPECT_EQ(a->cFuncs, 7 + own);  // IUnknown and IDispatch first, as OLE lists them
    const FUNCDESC* f = nullptr;
    ASSERT_EQ(dispInfo->GetFuncDesc(0, &f), S_OK);
    QString name;
    dispInfo->GetDocumentation(f->memid, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(name, u"QueryInterface"_s);
    EXPECT_TRUE(f->wFuncFlags & FUNCFLAG_FRESTRICTED);

    const TYPEATTR* t = nullptr;
    ASSERT_EQ(vtblInfo->GetTypeAttr(&t), S_OK);
    EXPECT_EQ(t->typekind, TKIND_INTERFACE);
    EXPECT_EQ(t->cFuncs, own);
    EXPECT_EQ(t->cbSizeVft, (7 + own) * sizeof(void*));
    ComPtr<ITypeLib> lib;
    uint32_t index = 99, index2 = 98;
    ASSERT_EQ(vtblInfo->GetContainingTypeLib(lib.put(), &index), S_OK);
    ASSERT_EQ(dispInfo->GetContainingTypeLib(nullptr, &index2), S_OK);
    EXPECT_EQ(index, index2);
    QString libName, doc;
    lib->GetDocumentation(int32_t(index), &libName, &doc, nullptr, nullptr);
    EXPECT_EQ(libName, u"ISample"_s);
    EXPECT_EQ(doc, u"A sample interface"_s);
}

TEST_F(DispatchTypeInfoTest, MembersCarryKindsIdsTypesAndFlags)
{
    // Greet: method, BSTR in, BSTR [out, retval], HRESULT in the vtable view.
    const FUNCDESC* greet = vtblFunc(u"Greet"_s, INVOKE_FUNC);
    ASSERT_TRUE(greet);
    EXPECT_EQ(greet->memid, 1);
    EXPECT_EQ(greet->funckind, FUNC_PUREVIRTUAL);
    EXPECT_EQ(greet->callconv, CC_STDCALL);
    EXPECT_EQ(greet->oVft, int16_t(7 * sizeof(void*)));
    EXPECT_EQ(greet->elemdescFunc.tdesc.vt, VT_HRESULT);
    ASSERT_EQ(greet->cParams, 2);
    EXPECT_EQ(greet->lprgelemdescParam[0].tdesc.vt, VT_BSTR);
    EXPECT_EQ(greet->lprgelemdescParam[0].paramdesc.wParamFlags, PARAMFLAG_FIN);
    EXPECT_EQ(greet->lprgelemdescParam[1].tdesc.vt, VT_PTR);
    EXPECT_EQ(greet->lprgelemdescParam[1].tdesc.lptdesc->vt, VT_BSTR);
    EXPECT_EQ(greet->lprgelemdescParam[1].paramdesc.wParamFlags, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
    QString doc;
    uint32_t ctx = 0;
    vtblInfo->GetDocumentation(1, nullptr, &doc, &ctx, nullptr);
    EXPECT_EQ(doc, u"Says hello"_s);
    EXPECT_EQ(ctx, 11u);

    // Count put: one Long in, no retval; Count get: retval only.
    const FUNCDESC* put = vtblFunc(u"Count"_s, INVOKE_PROPERTYPUT);
    ASSERT_TRUE(put);
    ASSERT_EQ(put->cParams, 1);
    EXPECT_EQ(put->lprgelemdescParam[0].tdesc.vt, VT_I4);
    const FUNCDESC* get = vtblFunc(u"Count"_s, INVOKE_PROPERTYGET);
    ASSERT_TRUE(get);
    EXPECT_EQ(get->memid, put->memid);
    ASSERT_EQ(get->cParams, 1);
    EXPECT_TRUE(get->lprgelemdescParam[0].paramdesc.wParamFlags & PARAMFLAG_FRETVAL);

    // Divide: [out] pointer and [in, out] reference; void result has no retval.
    const FUNCDESC* divide = vtblFunc(u"Divide"_s, INVOKE_FUNC);
    ASSERT_TRUE(divide);
    ASSERT_EQ(divide->cParams, 4);
    EXPECT_EQ(divide->lprgelemdescParam[2].tdesc.vt, VT_PTR);
    EXPECT_EQ(divide->lprgelemdescParam[2].tdesc.lptdesc->vt, VT_I4);
    EXPECT_EQ(divide->lprgelemdescParam[2].paramdesc.wParamFlags, PARAMFLAG_FOUT);
    EXPECT_EQ(divide->lprgelemdescParam[3].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOUT);

    // Pad: a default value, and an optional Variant without one.
    const FUNCDESC* pad = vtblFunc(u"Pad"_s, INVOKE_FUNC);
    ASSERT_TRUE(pad);
    ASSERT_EQ(pad->cParams, 4);
    EXPECT_EQ(pad->lprgelemdescParam[1].tdesc.vt, VT_I2);
    EXPECT_EQ(pad->lprgelemdescParam[1].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT);
    EXPECT_EQ(pad->lprgelemdescParam[1].paramdesc.varDefaultValue, Variant::i2(6));
    EXPECT_EQ(pad->lprgelemdescParam[2].tdesc.vt, VT_VARIANT);
    EXPECT_EQ(pad->lprgelemdescParam[2].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOPT);
    EXPECT_EQ(pad->cParamsOpt, 1);

    // Mode: the library's enumeration.
    const FUNCDESC* mode = vtblFunc(u"Mode"_s, INVOKE_PROPERTYGET);
    ASSERT_TRUE(mode);
    const TYPEDESC& mt = *mode->lprgelemdescParam[0].tdesc.lptdesc;
    ASSERT_EQ(mt.vt, VT_USERDEFINED);
    ComPtr<ITypeInfo> modeInfo;
    ASSERT_EQ(vtblInfo->GetRefTypeInfo(mt.hreftype, modeInfo.put()), S_OK);
    const TYPEATTR* ma = nullptr;
    modeInfo->GetTypeAttr(&ma);
    EXPECT_EQ(ma->typekind, TKIND_ENUM);
    EXPECT_EQ(ma->cVars, 3);
    const VARDESC* on = nullptr;
    ASSERT_EQ(modeInfo->GetVarDesc(1, &on), S_OK);
    EXPECT_EQ(on->varkind, VAR_CONST);
    EXPECT_EQ(*on->lpvarValue, Variant::i4(1));

    // Partner: a pointer to the interface's own description; put by reference.
    const FUNCDESC* partner = vtblFunc(u"Partner"_s, INVOKE_PROPERTYGET);
    ASSERT_TRUE(partner);
    const TYPEDESC& pt = *partner->lprgelemdescParam[0].tdesc.lptdesc;  // below the retval pointer
    ASSERT_EQ(pt.vt, VT_PTR);
    ASSERT_EQ(pt.lptdesc->vt, VT_USERDEFINED);
    ComPtr<ITypeInfo> partnerInfo;
    ASSERT_EQ(vtblInfo->GetRefTypeInfo(pt.lptdesc->hreftype, partnerInfo.put()), S_OK);
    EXPECT_TRUE(sameObject(partnerInfo.get(), dispInfo.get()));
    EXPECT_TRUE(vtblFunc(u"Partner"_s, INVOKE_PROPERTYPUTREF));

    // Other C++ types.
    const FUNCDESC* scale = vtblFunc(u"Scale"_s, INVOKE_FUNC);
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->lprgelemdescParam[0].tdesc.vt, VT_R8);
    EXPECT_EQ(scale->lprgelemdescParam[1].tdesc.vt, VT_R4);
    EXPECT_EQ(scale->lprgelemdescParam[2].tdesc.vt, VT_UI1);
    const FUNCDESC* isOn = vtblFunc(u"IsOn"_s, INVOKE_FUNC);
    ASSERT_TRUE(isOn);
    EXPECT_EQ(isOn->lprgelemdescParam[0].tdesc.vt, VT_BOOL);

    // The enumerator: an interface described nowhere reads as IUnknown.
    const FUNCDESC* newEnum = vtblFunc(u"_NewEnum"_s, INVOKE_FUNC);
    ASSERT_TRUE(newEnum);
    EXPECT_EQ(newEnum->memid, DISPID_NEWENUM);
    EXPECT_EQ(newEnum->wFuncFlags, FUNCFLAG_FRESTRICTED | FUNCFLAG_FHIDDEN);
    EXPECT_EQ(newEnum->lprgelemdescParam[0].tdesc.lptdesc->vt, VT_UNKNOWN);
}

TEST_F(DispatchTypeInfoTest, DispatchViewShowsValuesAsResultsAndKnowsNames)
{
    // In the dispatch view the retval is the result.
    MEMBERID id = 0;
    QString name = u"greet"_s;
    ASSERT_EQ(dispInfo->GetIDsOfNames(&name, 1, &id), S_OK);
    EXPECT_EQ(id, 1);
    bool seen = false;
    const TYPEATTR* a = nullptr;
    dispInfo->GetTypeAttr(&a);
    for (uint32_t i = 0; i < a->cFuncs; ++i) {
        const FUNCDESC* f = nullptr;
        dispInfo->GetFuncDesc(i, &f);
        if (f->memid != 1) continue;
        seen = true;
        EXPECT_EQ(f->funckind, FUNC_DISPATCH);
        EXPECT_EQ(f->elemdescFunc.tdesc.vt, VT_BSTR);
        EXPECT_EQ(f->cParams, 1);
    }
    EXPECT_TRUE(seen);

    QString names[8];
    uint32_t n = 0;
    ASSERT_EQ(dispInfo->GetNames(4, names, 8, &n), S_OK);
    ASSERT_EQ(n, 5u);
    EXPECT_EQ(names[0], u"Divide"_s);
    EXPECT_EQ(names[3], u"Quotient"_s);
    // A property's names are its read's: the put's value has no name.
    ASSERT_EQ(dispInfo->GetNames(0, names, 8, &n), S_OK);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(names[0], u"Item"_s);
    EXPECT_EQ(names[1], u"Index"_s);
    ASSERT_EQ(dispInfo->GetNames(2, names, 8, &n), S_OK);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(names[0], u"Count"_s);
    ASSERT_EQ(dispInfo->GetNames(4, names, 2, &n), S_OK);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(dispInfo->GetNames(555, names, 8, &n), TYPE_E_ELEMENTNOTFOUND);

    // Invoke through the type description reaches the object.
    DISPPARAMS dp;
    Variant arg(u"TI"_s);
    dp.rgvarg = &arg;
    dp.cArgs = 1;
    Variant r;
    ASSERT_EQ(dispInfo->Invoke(obj.get(), 1, DISPATCH_METHOD, &dp, &r, nullptr, nullptr), S_OK);
    EXPECT_EQ(r, Variant(u"Hello, TI"_s));
}

// Members under few ids in every kind, each recording its own name: a table
// of them in any order, called by id with every combination of call flags,
// must call the member a walk of the table in order would find.
struct IMany : IDispatch {
    static const IID& iid()
    {
        static const IID id = GUID::fromString(u"{5E0B7C21-3F4A-4D8E-9C61-7A2B4D0E8F35}"_s);
        return id;
    }
#define KX_MANY_GET(n) \
    virtual QString G##n() = 0;
#define KX_MANY_PUT(n) \
    virtual void P##n(const Variant& value) = 0;
    KX_MANY_GET(0) KX_MANY_GET(1) KX_MANY_GET(2) KX_MANY_GET(3) KX_MANY_GET(4) KX_MANY_GET(5)
    KX_MANY_GET(6) KX_MANY_GET(7) KX_MANY_GET(8) KX_MANY_GET(9)
    KX_MANY_PUT(0) KX_MANY_PUT(1) KX_MANY_PUT(2) KX_MANY_PUT(3) KX_MANY_PUT(4) KX_MANY_PUT(5)
#undef KX_MANY_GET
#undef KX_MANY_PUT
};

class Many : public DispatchObject<Many, IMany> {
public:
    static const InterfaceTable<IMany>& dispatchTable()
    {
        static const auto table = InterfaceTable<IMany>(u"IMany"_s);
        return table;
    }
    QString called;
#define KX_MANY_GET(n) \
    QString G##n() override { return called = u"G" #n ""_s; }
#define KX_MANY_PUT(n) \
    void P##n(const Variant&) override { called = u"P" #n ""_s; }
    KX_MANY_GET(0) KX_MANY_GET(1) KX_MANY_GET(2) KX_MANY_GET(3) KX_MANY_GET(4) KX_MANY_GET(5)
    KX_MANY_GET(6) KX_MANY_GET(7) KX_MANY_GET(8) KX_MANY_GET(9)
    KX_MANY_PUT(0) KX_MANY_PUT(1) KX_MANY_PUT(2) KX_MANY_PUT(3) KX_MANY_PUT(4) KX_MANY_PUT(5)
#undef KX_MANY_GET
#undef KX_MANY_PUT
};

TEST(DispatchObjectMembers, ACallFindsTheFirstMemberOfItsIdAndKindInTableOrder)
{
    using Get = QString (IMany::*)();
    using Put = void (IMany::*)(const Variant&);
    const Get gets[] = {&IMany::G0, &IMany::G1, &IMany::G2, &IMany::G3, &IMany::G4,
                        &IMany::G5, &IMany::G6, &IMany::G7, &IMany::G8, &IMany::G9};
    const Put puts[] = {&IMany::P0, &IMany::P1, &IMany::P2, &IMany::P3, &IMany::P4, &IMany::P5};
    const DISPID ids[] = {DISPID_NEWENUM, DISPID_UNKNOWN, DISPID_VALUE, 1, 2, 7, 0x60020000};
    const INVOKEKIND kinds[] = {INVOKE_FUNC, INVOKE_PROPERTYGET, INVOKE_PROPERTYPUT, INVOKE_PROPERTYPUTREF};
    struct Row {
        DISPID id;
        INVOKEKIND kind;
        QString name;
    };
    ComPtr<Many> object = make<Many>();
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        InterfaceTable<IMany> table(u"IMany"_s);
        std::vector<Row> rows;
        const int count = 1 + int(random() % 24);
        for (int r = 0; r < count; ++r) {
            const DISPID id = ids[random() % std::size(ids)];
            const INVOKEKIND kind = kinds[random() % std::size(kinds)];
            const size_t f = random();
            if (kind == INVOKE_FUNC || kind == INVOKE_PROPERTYGET) {
                const size_t g = f % std::size(gets);
                if (kind == INVOKE_FUNC) table.method(u"M"_s + QString::number(r), id, gets[g]);
                else table.propget(u"M"_s + QString::number(r), id, gets[g]);
                rows.push_back({id, kind, u"G"_s + QString::number(g)});
            } else {
                const size_t p = f % std::size(puts);
                if (kind == INVOKE_PROPERTYPUT) table.propput(u"M"_s + QString::number(r), id, puts[p]);
                else table.propputref(u"M"_s + QString::number(r), id, puts[p]);
                rows.push_back({id, kind, u"P"_s + QString::number(p)});
            }
        }
        // A copy of the table (as a static is made from a stated one) finds
        // the same members.
        const InterfaceTable<IMany> copy(table);
        for (const InterfaceDescription* description : {static_cast<const InterfaceDescription*>(&table),
                                                        static_cast<const InterfaceDescription*>(&copy)}) {
            for (const DISPID id : ids) {
                for (uint16_t flags = 1; flags < 16; ++flags) {
                    // The model: the first member of the id in table order,
                    // a method before a get, a put before a put by
                    // reference, each put kind standing in for the other.
                    const auto first = [&](INVOKEKIND kind) -> const Row* {
                        for (const Row& row : rows)
                            if (row.id == id && row.kind == kind) return &row;
                        return nullptr;
                    };
                    const Row* expected = nullptr;
                    if (flags & DISPATCH_METHOD) expected = first(INVOKE_FUNC);
                    if (!expected && (flags & DISPATCH_PROPERTYGET)) expected = first(INVOKE_PROPERTYGET);
                    if (!expected && (flags & DISPATCH_PROPERTYPUT)) expected = first(INVOKE_PROPERTYPUT);
                    if (!expected && (flags & DISPATCH_PROPERTYPUTREF)) expected = first(INVOKE_PROPERTYPUTREF);
                    if (!expected && (flags & DISPATCH_PROPERTYPUT)) expected = first(INVOKE_PROPERTYPUTREF);
                    if (!expected && (flags & DISPATCH_PROPERTYPUTREF)) expected = first(INVOKE_PROPERTYPUT);

                    Variant value(5);
                    DISPID named = DISPID_PROPERTYPUT;
                    DISPPARAMS params;
                    const bool isPut = expected && expected->name.startsWith(u'P');
                    if (isPut) {
                        params.rgvarg = &value;
                        params.cArgs = 1;
                        params.rgdispidNamedArgs = &named;
                        params.cNamedArgs = 1;
                    }
                    Variant result;
                    EXCEPINFO excep;
                    uint32_t argErr = 0;
                    object->called.clear();
                    const HRESULT h = description->invoke(static_cast<IMany*>(object.get()), id, flags, &params,
                                                          &result, &excep, &argErr);
                    SCOPED_TRACE(testing::Message() << "round " << round << " id " << id << " flags " << flags);
                    if (!expected) {
                        EXPECT_EQ(h, DISP_E_MEMBERNOTFOUND);
                        EXPECT_TRUE(object->called.isEmpty());
                    } else {
                        EXPECT_EQ(h, S_OK);
                        EXPECT_EQ(object->called, expected->name);
                    }
                }
            }
        }
    }
}

TEST(DispatchTableConcurrency, TypeInformationIsMadeOnceUnderConcurrentFirstUse)
{
    // A class of its own so that its type information is not made yet.
    std::vector<ComPtr<ITypeInfo>> infos(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < infos.size(); ++i)
        threads.emplace_back([&infos, i] {
            ComPtr<IPlain> p = make<PlainFresh>();
            p->GetTypeInfo(0, 0, infos[i].put());
        });
    for (auto& t : threads) t.join();
    for (const auto& info : infos) {
        ASSERT_TRUE(info);
        EXPECT_EQ(info.get(), infos[0].get());
    }
}

}  // namespace
