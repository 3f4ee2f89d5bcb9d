#include "TestCollection.h"

#include "TestObject.h"

using namespace Qt::StringLiterals;

namespace kxtestdrv {

TestCollection::TestCollection(std::shared_ptr<TestModel> model, std::shared_ptr<CollectionModel> collection)
    : m_model(std::move(model)), m_collection(std::move(collection))
{
}

void TestCollection::enter(const QString& member, const QStringList& arguments, const QString& object)
{
    if (m_model->quiet()) return;
    m_model->enter(QStringList{member, m_collection->name} + arguments, member, m_collection->name, object);
}

QString TestCollection::EnumObjects()
{
    enter(u"EnumObjects"_s);
    return m_collection->objectInfo();
}

com::ComPtr<kxdrv::IObject> TestCollection::GetObject(const QString& ObjectName)
{
    // The call's fields are made only for a call that can be traced or fail.
    if (!m_model->quiet()) enter(u"GetObject"_s, {ObjectName}, ObjectName);
    auto object = m_collection->find(ObjectName, m_model->nameChanges());
    if (!object || object->missing) return nullptr;
    auto context = std::make_shared<ObjectContext>();
    context->model = m_model;
    context->collection = m_collection->name;
    context->object = std::move(object);
    return com::make<TestObject>(context);
}

QString TestCollection::EnumCommands()
{
    enter(u"EnumCommands"_s);
    return m_collection->commands.text();
}

void TestCollection::ExecuteCommand(int32_t Index)
{
    enter(u"ExecuteCommand"_s, {QString::number(Index)});
    if (Index < 0 || Index >= m_collection->commands.count()) throw com::vbError(9);
}

QString TestCollection::EnumObjectCommands(const QString& ObjectName)
{
    enter(u"EnumObjectCommands"_s, {ObjectName}, ObjectName);
    const auto object = m_collection->find(ObjectName, m_model->nameChanges());
    return object ? object->commands.text() : QString();
}

void TestCollection::ExecuteObjectCommand(const QString& ObjectName, int32_t Index)
{
    enter(u"ExecuteObjectCommand"_s, {ObjectName, QString::number(Index)}, ObjectName);
    const auto object = m_collection->find(ObjectName, m_model->nameChanges());
    if (!object || Index < 0 || Index >= object->commands.count()) throw com::vbError(9);
}

}  // namespace kxtestdrv
