#pragma once
// TestCollection: one collection of a test project (kxdrv::ICollection as
// its default interface). Every call is traced with the collection's name
// first and may meet an injected failure.

#include "TestModel.h"

#include <driverapi/DriverTypeLibrary.h>

#include <memory>

namespace kxtestdrv {

class TestCollection : public com::DispatchObject<TestCollection, kxdrv::ICollection> {
public:
    TestCollection(std::shared_ptr<TestModel> model, std::shared_ptr<CollectionModel> collection);

    static const com::InterfaceDescription& dispatchTable() { return kxdrv::collectionTable(); }

    QString EnumObjects() override;
    com::ComPtr<kxdrv::IObject> GetObject(const QString& ObjectName) override;
    QString EnumCommands() override;
    void ExecuteCommand(int32_t Index) override;
    QString EnumObjectCommands(const QString& ObjectName) override;
    void ExecuteObjectCommand(const QString& ObjectName, int32_t Index) override;

private:
    void enter(const QString& member, const QStringList& arguments = {}, const QString& object = {});

    std::shared_ptr<TestModel> m_model;
    std::shared_ptr<CollectionModel> m_collection;
};

}  // namespace kxtestdrv
