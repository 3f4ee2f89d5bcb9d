#pragma once
// An interface table whose property members come from a table of rows: each
// row's get calls I::getRow(row) and its let I::putRow(row, value), with
// the row's declared type in the type description. The other members are
// stated as in any com::InterfaceTable.
//
// The tables are built once, at first use, and immutable afterwards.

#include <com/DispatchObject.h>

namespace driverkit {

template <class I>
class RowInterface : public com::InterfaceTable<I> {
public:
    using com::InterfaceTable<I>::InterfaceTable;

    void rowGet(QString name, com::DISPID id, com::TypeSpec type, int32_t row)
    {
        Member m = member(std::move(name), id, com::INVOKE_PROPERTYGET, type);
        m.invoke = Invoker(&callGet, row);
        this->addMember(std::move(m));
    }
    void rowPut(QString name, com::DISPID id, com::TypeSpec type, int32_t row)
    {
        Member m = member(std::move(name), id, com::INVOKE_PROPERTYPUT, com::VT_VOID);
        m.params.push_back(com::ParamSpec(QStringLiteral("RHS"), std::move(type)));
        m.invoke = Invoker(&callPut, row);
        this->addMember(std::move(m));
    }

private:
    using Member = com::InterfaceDescription::Member;
    using Invoker = com::InterfaceDescription::Invoker;

    static Member member(QString name, com::DISPID id, com::INVOKEKIND kind, com::TypeSpec result)
    {
        Member m;
        m.name = std::move(name);
        m.dispid = id;
        m.kind = kind;
        m.result = std::move(result);
        return m;
    }
    static int32_t rowOf(const void* bound)
    {
        int32_t row = 0;
        std::memcpy(&row, bound, sizeof row);
        return row;
    }
    static com::HRESULT callGet(const void* bound, void* iface, com::ArgSlot*, com::Variant* result, uint32_t*)
    {
        com::Variant v = static_cast<I*>(iface)->getRow(rowOf(bound));
        if (result) *result = std::move(v);
        return com::S_OK;
    }
    static com::HRESULT callPut(const void* bound, void* iface, com::ArgSlot* args, com::Variant*, uint32_t*)
    {
        static_cast<I*>(iface)->putRow(rowOf(bound), args[0].value->deref());
        return com::S_OK;
    }
};

}  // namespace driverkit
