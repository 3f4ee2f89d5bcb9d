// A call site of obj.Member keeps the member's DISPID per class of object:
// objects of another class, and objects whose names differ per instance,
// must still reach their own member of that name.

#include <script/Engine.h>

#include <com/DispatchObject.h>

#include <QHash>
#include <gtest/gtest.h>

#include <map>

using com::Variant;
using script::Engine;

namespace {

struct ICells : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(QStringLiteral("{7C51A0E2-94B3-4E0D-A6F1-2B8C3D4E5F61}"));
        return id;
    }
    virtual Variant Value() = 0;
    virtual void putValue(const Variant& value) = 0;
    virtual Variant Cell(int32_t index) = 0;
    virtual void putCell(int32_t index, const Variant& value) = 0;
};

// One interface, two classes that number its members the other way round.
template <int ValueId, int CellId>
class Cells : public com::DispatchObject<Cells<ValueId, CellId>, ICells> {
public:
    static const com::InterfaceTable<ICells>& dispatchTable()
    {
        static const auto table = com::InterfaceTable<ICells>(QStringLiteral("ICells"))
                                      .propget(QStringLiteral("Value"), ValueId, &ICells::Value)
                                      .propput(QStringLiteral("Value"), ValueId, &ICells::putValue)
                                      .propget(QStringLiteral("Cell"), CellId, &ICells::Cell, {"Index"})
                                      .propput(QStringLiteral("Cell"), CellId, &ICells::putCell, {"Index", "Value"});
        return table;
    }
    Variant Value() override { return m_value; }
    void putValue(const Variant& value) override { m_value = value.deref(); }
    Variant Cell(int32_t index) override { return m_cells[index]; }
    void putCell(int32_t index, const Variant& value) override { m_cells[index] = value.deref(); }

private:
    Variant m_value;
    std::map<int32_t, Variant> m_cells;
};
using Alpha = Cells<1, 2>;
using Beta = Cells<2, 1>;

// An object whose names are its own: two objects of this one class may give
// the same name different DISPIDs. Every member is a property without
// arguments.
class OwnNames : public com::Object, public com::IDispatch {
public:
    OwnNames(QHash<QString, com::DISPID> ids, QHash<com::DISPID, Variant> values)
        : m_ids(std::move(ids)), m_values(std::move(values)) {}

    com::HRESULT GetTypeInfoCount(uint32_t* n) override
    {
        *n = 0;
        return com::S_OK;
    }
    com::HRESULT GetTypeInfo(uint32_t, com::LCID, com::ITypeInfo**) override { return com::E_NOTIMPL; }
    com::HRESULT GetIDsOfNames(const com::IID&, const QString* names, uint32_t, com::LCID,
                               com::DISPID* ids) override
    {
        const auto it = m_ids.constFind(names[0].toLower());
        if (it == m_ids.cend()) return com::DISP_E_UNKNOWNNAME;
        ids[0] = *it;
        return com::S_OK;
    }
    com::HRESULT Invoke(com::DISPID id, const com::IID&, com::LCID, uint16_t flags, com::DISPPARAMS* params,
                        Variant* result, com::EXCEPINFO*, uint32_t*) override
    {
        if (!m_values.contains(id)) return com::DISP_E_MEMBERNOTFOUND;
        if (flags & (com::DISPATCH_PROPERTYPUT | com::DISPATCH_PROPERTYPUTREF)) {
            m_values[id] = params->rgvarg[0].deref();
            return com::S_OK;
        }
        if (params && params->cArgs) return com::DISP_E_BADPARAMCOUNT;
        if (result) *result = m_values[id];
        return com::S_OK;
    }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == com::IDispatch::iid()) return static_cast<com::IDispatch*>(this);
        return com::Object::queryInterface(iid);
    }

private:
    QHash<QString, com::DISPID> m_ids;
    QHash<com::DISPID, Variant> m_values;
};

// Each procedure is one call site; every object passes through each of them.
const char* const kProcedures = R"(
Function GetV(o)
    GetV = o.Value
End Function
Sub SetV(o, v)
    o.Value = v
End Sub
Function GetC(o, i)
    GetC = o.Cell(i)
End Function
Sub SetC(o, i, v)
    o.Cell(i) = v
End Sub
Function Walk(list)
    For Each o In list
        Walk = Walk & o.Value & ";"
    Next
End Function
)";

struct Objects {
    com::ComPtr<Alpha> a = com::make<Alpha>();
    com::ComPtr<Beta> b = com::make<Beta>();
    com::ComPtr<OwnNames> x = com::make<OwnNames>(QHash<QString, com::DISPID>{{QStringLiteral("value"), 1}},
                                                  QHash<com::DISPID, Variant>{{1, Variant(QStringLiteral("x"))}});
    // Its DISPID 1 is another member, which a DISPID kept from x would reach.
    com::ComPtr<OwnNames> y = com::make<OwnNames>(
        QHash<QString, com::DISPID>{{QStringLiteral("other"), 1}, {QStringLiteral("value"), 7}},
        QHash<com::DISPID, Variant>{{1, Variant(QStringLiteral("y-other"))}, {7, Variant(QStringLiteral("y"))}});

    void addTo(Engine& e)
    {
        e.addObject(QStringLiteral("A"), a.get(), false);
        e.addObject(QStringLiteral("B"), b.get(), false);
        e.addObject(QStringLiteral("X"), x.get(), false);
        e.addObject(QStringLiteral("Y"), y.get(), false);
    }
};

struct SiteCase {
    const char* name;
    const char* code;
    const char* expected;  // the text of r
};

class MemberCallSites : public ::testing::TestWithParam<SiteCase> {};

TEST_P(MemberCallSites, ReachEachObjectsOwnMember)
{
    Objects objects;
    Engine e;
    objects.addTo(e);
    e.execute(QString::fromUtf8(kProcedures));
    e.execute(QString::fromUtf8(GetParam().code));
    EXPECT_EQ(e.eval(QStringLiteral("r")).bstrVal().toStdString(), GetParam().expected);
}

const SiteCase kSites[] = {
    {"GetAcrossClasses", "SetV A, \"a\"\nSetV B, \"b\"\nr = GetV(A) & GetV(B) & GetV(A) & GetV(B)", "abab"},
    {"PutAcrossClasses", "SetV A, 1\nSetV B, 2\nSetV A, 3\nr = A.Value & B.Value", "32"},
    {"IndexedAcrossClasses",
     "SetC A, 1, \"a1\"\nSetC B, 1, \"b1\"\nSetC A, 2, \"a2\"\nr = GetC(A, 1) & GetC(B, 1) & GetC(A, 2) & B.Value",
     "a1b1a2"},
    {"NamesPerInstance", "r = GetV(X) & GetV(Y) & GetV(X)", "xyx"},
    {"PutPerInstance", "SetV X, \"1\"\nSetV Y, \"2\"\nr = GetV(X) & GetV(Y) & Y.Other", "12y-other"},
    {"OneSiteEveryKind", "SetV A, \"a\"\nSetV B, \"b\"\nr = Walk(Array(A, X, B, Y, A, Y, X, B))",
     "a;x;b;y;a;y;x;b;"},
    {"UnknownNameOnAnotherClass",
     "SetC A, 1, \"a\"\nr = GetC(A, 1)\nOn Error Resume Next\nv = GetC(X, 1)\nr = r & \"|\" & Err.Number", "a|438"},
};

INSTANTIATE_TEST_SUITE_P(DispatchIds, MemberCallSites, ::testing::ValuesIn(kSites),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
