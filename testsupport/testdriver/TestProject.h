#pragma once
// TestProject: the project of one fixture (kxdrv::IProject as its default
// interface), named by the ProjectName it was created with until
// UpdateName. It hands out one TestCollection per collection name. Every
// call is traced and may meet an injected failure.

#include "TestCollection.h"

#include <map>

namespace kxtestdrv {

class TestProject : public com::DispatchObject<TestProject, kxdrv::IProject> {
public:
    TestProject(QString name, std::shared_ptr<TestModel> model);

    static const com::InterfaceDescription& dispatchTable() { return kxdrv::projectTable(); }

    void UpdateName(const QString& ProjectName) override;
    QString EnumCollections() override;
    com::ComPtr<kxdrv::ICollection> GetCollection(const QString& CollectionName) override;
    void Deactivate() override;
    void ResetActivationFlags() override;
    QString EnumCommands() override;
    void ExecuteCommand(int32_t Index) override;

    const QString& name() const { return m_name; }
    const std::shared_ptr<TestModel>& model() const { return m_model; }

private:
    void enter(const QString& member, const QStringList& arguments = {}, const QString& collection = {});

    QString m_name;
    std::shared_ptr<TestModel> m_model;
    std::map<QString, com::ComPtr<kxdrv::ICollection>> m_collections;  // by lower-case name
};

}  // namespace kxtestdrv
