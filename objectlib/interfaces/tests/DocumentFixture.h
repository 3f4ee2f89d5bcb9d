#pragma once
// Interface documents on disk: a data store and an application folder of
// the test's own, the global services the documents call (type libraries
// kxifx, kxifc and the driver library kxdfx by GUID, change notifications,
// the refresh level, a fixed date), and the Interfaces collection and class
// index installed as the workspace's.

#include "SchemaFixture.h"

#include <basics/WorkspaceServices.h>
#include <interfaces/Interface.h>
#include <interfaces/Interfaces.h>
#include <interfaces/SchemaServices.h>
#include <documents/Lifecycle.h>
#include <errors/Utility.h>

#include <QDir>
#include <QFile>

namespace kxtest {

class DocumentTest : public SchemaTest {
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        ASSERT_TRUE(store.isValid() && app.isValid());
        kxlib::Utility::SetAlternateDataStore(store.path());
        libraries[com::GUID(kxifxLibId()).toString()] = libraryOf(kxifx());
        libraries[kxifxGuid(60).toString()] = libraryOf(kxifc());
        libraries[kxifxGuid(80).toString()] = libraryOf(buildComponentLib(u"kxifd"_s, 80));
        installHooks();
        interfaces = kxlib::make<kxlib::Interfaces>();
        index = kxlib::make<kxlib::ClassIdentifiers>();
        root().set<kxlib::SolutionHost::InterfacesSlot>([this] { return com::ComPtr<kxlib::_Interfaces>(interfaces.get()); });
        root().set<kxlib::SolutionHost::ClassIdentifiersSlot>(
            [this] { return com::ComPtr<kxlib::_ClassIdentifiers>(index.get()); });
    }
    // The test's global services, which a new GlobalObject replaces with
    // its own.
    void installHooks()
    {
        kxlib::SchemaServices::Hooks hooks;
        hooks.interfaceChanged = [this](const QString& o, const QString& n) { changes << o + u">"_s + n; };
        hooks.getTypeLib = [this](const QString& guid) -> com::ComPtr<zkcom::IKXTypeLib> {
            auto it = libraries.find(guid.toUpper());
            return it == libraries.end() ? nullptr : it->second;
        };
        hooks.refreshTypeLibs = [this] { ++typeLibRefreshes; };
        hooks.today = [this] { return today; };
        hooks.refreshLevel = [this] { return level; };
        hooks.applicationFolder = [this] { return app.path(); };
        root().set<kxlib::SchemaServices::HooksSlot>(hooks);
    }
    void TearDown() override
    {
        if (index) index->Refresh();
        if (interfaces) interfaces->TearDown();
        index = nullptr;
        interfaces = nullptr;
        kxlib::Utility::SetAlternateDataStore(QString());
        SchemaTest::TearDown();
    }

    QString folder() const { return store.path() + u"/Interfaces"_s; }
    static QString kxifxGuidText() { return com::GUID(kxifxLibId()).toString(); }

    static kxlib::Interface* document(const com::ComPtr<kxlib::_Interface>& item)
    {
        return static_cast<kxlib::Interface*>(item.as<kxlib::_InterfaceDocument>().get());
    }
    com::ComPtr<kxlib::_InterfaceDocument> added(const QString& name = {})
    {
        return interfaces->Add(name).as<kxlib::_InterfaceDocument>();
    }
    // A second, fresh object for the file of an interface.
    com::ComPtr<kxlib::Interface> reopened(const QString& name, const QString& where = {})
    {
        auto doc = kxlib::make<kxlib::Interface>();
        EXPECT_TRUE(doc->InitializeExisting(name, false, where.isEmpty() ? folder() : where));
        return doc;
    }
    // An interface of kxifx filled from its library and saved.
    com::ComPtr<kxlib::_InterfaceDocument> configured(const QString& name)
    {
        auto doc = added(name);
        doc->putGUID(kxifxGuidText());
        doc->AutoConfigure(libraries[kxifxGuidText()].get());
        doc->Save();
        return doc;
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir store;
    QTemporaryDir app;
    std::map<QString, com::ComPtr<zkcom::IKXTypeLib>> libraries;
    QStringList changes;
    int typeLibRefreshes = 0;
    QDate today{2026, 12, 17};
    int32_t level = 0;
    com::ComPtr<kxlib::Interfaces> interfaces;
    com::ComPtr<kxlib::ClassIdentifiers> index;
};

}  // namespace kxtest
