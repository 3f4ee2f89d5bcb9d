#include "TestComponents.h"

#include "TypeLibrary.h"

using namespace Qt::StringLiterals;

namespace kxtestdrv {

const com::IID& ITestComponents::iid()
{
    static const com::IID id = com::GUID::fromString(u"{E2169AD1-3387-490B-A524-B11CAEF0A519}"_s);
    return id;
}

TestComponents::TestComponents(std::shared_ptr<ObjectContext> context, std::shared_ptr<Component> node)
    : m_context(std::move(context)), m_node(std::move(node))
{
}

const com::CLSID& TestComponents::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{280DD794-2B44-4725-841C-8F8104A11414}"_s);
    return id;
}

const com::InterfaceTable<ITestComponents>& TestComponents::dispatchTable()
{
    static const auto table = com::InterfaceTable<ITestComponents>(u"_TestComponents"_s, u"Components"_s)
                                  .library(&typeLibrary)
                                  .propget(u"Item"_s, com::DISPID_VALUE, &ITestComponents::Item, {"Index"})
                                  .propget(u"Count"_s, 1, &ITestComponents::Count)
                                  .propget(u"_NewEnum"_s, com::DISPID_NEWENUM, &ITestComponents::NewEnum);
    return table;
}

void TestComponents::enter(const QString& member, const QString& argument)
{
    QStringList fields{u"PropertyGet"_s, m_context->collection, m_context->object->name, u"Components."_s + member};
    if (!argument.isEmpty()) fields.append(argument);
    m_context->model->enter(fields, fields[0], m_context->collection, m_context->object->name, fields[3]);
}

int32_t TestComponents::Count()
{
    enter(u"Count"_s);
    return static_cast<int32_t>(m_node->components.size());
}

com::ComPtr<ITestComponent> TestComponents::Item(const com::Variant& Index)
{
    const com::Variant& index = Index.deref();
    enter(u"Item"_s, index.converted(com::VT_BSTR).bstrVal());
    if (index.vt() == com::VT_BSTR) {
        for (const auto& c : m_node->components)
            if (c->name.compare(index.bstrVal(), Qt::CaseInsensitive) == 0) return makeComponent(m_context, c);
        throw com::vbError(9);
    }
    const int32_t i = index.converted(com::VT_I4).i4Val();
    if (i < 0 || i >= static_cast<int32_t>(m_node->components.size())) throw com::vbError(9);
    return makeComponent(m_context, m_node->components[static_cast<size_t>(i)]);
}

com::ComPtr<com::IUnknown> TestComponents::NewEnum()
{
    enter(u"_NewEnum"_s);
    std::vector<com::Variant> items;
    for (const auto& c : m_node->components) items.emplace_back(com::ComPtr<com::IDispatch>(makeComponent(m_context, c)));
    return com::makeVariantEnumerator(std::move(items));
}

com::ComPtr<ITestComponents> makeComponents(const std::shared_ptr<ObjectContext>& context,
                                            const std::shared_ptr<Component>& node)
{
    return com::make<TestComponents>(context, node);
}

}  // namespace kxtestdrv
