/*
 * Answers the calls on a project from the TestModel it shares with its collections. Each interface
 * call goes through enter first, which hands the member and its arguments to the model, so a
 * failure raised there comes before any change or answer.
 */
#include "TestProject.h"

#include <com/VbErrors.h>

using namespace Qt::StringLiterals;

namespace kxtestdrv {

TestProject::TestProject(QString name, std::shared_ptr<TestModel> model)
    : m_name(std::move(name)), m_model(std::move(model))
{
}

void TestProject::enter(const QString& member, const QStringList& arguments, const QString& collection)
{
    m_model->enter(QStringList{member} + arguments, member, collection);
}

void TestProject::UpdateName(const QString& ProjectName)
{
    enter(u"UpdateName"_s, {ProjectName});
    m_name = ProjectName;
}

QString TestProject::EnumCollections()
{
    enter(u"EnumCollections"_s);
    return m_model->nameString();
}

com::ComPtr<kxdrv::ICollection> TestProject::GetCollection(const QString& CollectionName)
{
    enter(u"GetCollection"_s, {CollectionName}, CollectionName);
    const auto collection = m_model->collection(CollectionName);
    // An unknown collection and one marked missing both answer null without an error, and neither
    // gets an entry in the map.
    if (!collection || collection->missing) return nullptr;
    // With the key in small letters, "Forms" and "forms" share one TestCollection, made at the
    // first request.
    auto& held = m_collections[CollectionName.toLower()];
    if (!held) held = com::make<TestCollection>(m_model, collection);
    return held;
}

void TestProject::Deactivate()
{
    enter(u"Deactivate"_s);
}

void TestProject::ResetActivationFlags()
{
    enter(u"ResetActivationFlags"_s);
}

QString TestProject::EnumCommands()
{
    enter(u"EnumCommands"_s);
    return m_model->commands().text();
}

void TestProject::ExecuteCommand(int32_t Index)
{
    enter(u"ExecuteCommand"_s, {QString::number(Index)});
    // Valid indexes run from 0 to count - 1, so with one command index 1 raises error 9, after the
    // call was traced.
    if (Index < 0 || Index >= m_model->commands().count()) throw com::vbError(9);
}

}  // namespace kxtestdrv
