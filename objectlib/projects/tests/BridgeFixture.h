#pragma once
// The project documents over scripted drivers: a temporary project folder,
// a workspace whose interfaces are in memory (platform "Test" with a
// driver, "Bare" without one), and driver objects that answer from a
// script, record every call and fail on demand.

#include <errors/tests/ErrorsFixture.h>
#include <basics/WorkspaceServices.h>
#include <basics/InterfaceContracts.h>
#include <problems/SolutionHost.h>
#include <projects/ProjectHost.h>
#include <projects/Projects.h>
#include <projects/ObjectCache.h>
#include <documents/Singletons.h>

#include <com/NoDispatch.h>
#include <driverapi/DriverInterfaces.h>
#include <zkhandler.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include <map>
#include <memory>
#include <ostream>
#include <set>

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// The fakes live in a namespace of their own: other fixtures of the same
// test programs have fakes of the same names.
namespace kxtest::bridge {

using namespace Qt::StringLiterals;

template <class I>
class Fake : public com::Object, public com::NoDispatch<I> {
public:
    com::HRESULT QueryInterface(const com::IID& iid, void** ppv) override { return Object::QueryInterface(iid, ppv); }
    com::ULONG AddRef() override { return Object::AddRef(); }
    com::ULONG Release() override { return Object::Release(); }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == I::iid() || iid == com::IDispatch::iid()) return static_cast<I*>(this);
        return Object::queryInterface(iid);
    }
};

// What the scripted driver answers, and what it was asked.
struct DriverScript {
    QStringList calls;  // "Member(arguments)" in call order
    QString nameString;
    std::map<QString, QString> objectInfo;          // by collection name
    QString projectCommands;
    std::map<QString, QString> collectionCommands;  // by collection name
    std::map<QString, QString> objectCommands;      // by "collection/object"
    std::map<QString, int> failures;                // member → how many calls fail
    bool noProject = false;
    std::set<QString> missingCollections;
    std::set<QString> missingObjects;

    // Records the call; throws when the member is set to fail.
    void call(const QString& member, const QString& arguments = {})
    {
        calls << member + u'(' + arguments + u')';
        auto it = failures.find(member);
        if (it != failures.end() && it->second > 0) {
            --it->second;
            throw com::Error(int32_t(0x80040000 | 77), member + QStringLiteral(" failed."));
        }
    }
    int count(const QString& member) const
    {
        int n = 0;
        for (const QString& c : calls) n += c.startsWith(member + u'(');
        return n;
    }
};

struct FakeDriverObject : Fake<kxdrv::IObject> {
    std::shared_ptr<DriverScript> script;
    QString name;
    QString Name() override { script->call(u"Name"_s);
        return name; }
    void SetMode(kxdrv::ModeConstants mode) override { script->call(u"SetMode"_s, QString::number(mode)); }
    void Scan(const QString&, const QString& objectName, bool, const QString&) override
    {
        script->call(u"Scan"_s, objectName);
    }
    void Reconstitute() override { script->call(u"Reconstitute"_s, name); }
    void Dispose() override { script->call(u"Dispose"_s, name); }
};

struct FakeDriverCollection : Fake<kxdrv::ICollection> {
    std::shared_ptr<DriverScript> script;
    QString name;
    QString EnumObjects() override
    {
        script->call(u"EnumObjects"_s, name);
        return script->objectInfo[name];
    }
    com::ComPtr<kxdrv::IObject> GetObject(const QString& objectName) override
    {
        script->call(u"GetObject"_s, objectName);
        if (script->missingObjects.count(objectName)) return nullptr;
        auto object = com::make<FakeDriverObject>();
        object->script = script;
        object->name = objectName;
        return object;
    }
    QString EnumCommands() override
    {
        script->call(u"ICollection.EnumCommands"_s, name);
        return script->collectionCommands[name];
    }
    void ExecuteCommand(int32_t index) override
    {
        script->call(u"ICollection.ExecuteCommand"_s, QString::number(index));
    }
    QString EnumObjectCommands(const QString& objectName) override
    {
        script->call(u"EnumObjectCommands"_s, objectName);
        return script->objectCommands[name + u'/' + objectName];
    }
    void ExecuteObjectCommand(const QString& objectName, int32_t index) override
    {
        script->call(u"ExecuteObjectCommand"_s, objectName + u',' + QString::number(index));
    }
};

struct FakeDriverProject : Fake<kxdrv::IProject> {
    std::shared_ptr<DriverScript> script;
    void UpdateName(const QString& name) override { script->call(u"UpdateName"_s, name); }
    QString EnumCollections() override
    {
        script->call(u"EnumCollections"_s);
        return script->nameString;
    }
    com::ComPtr<kxdrv::ICollection> GetCollection(const QString& name) override
    {
        script->call(u"GetCollection"_s, name);
        if (script->missingCollections.count(name)) return nullptr;
        auto collection = com::make<FakeDriverCollection>();
        collection->script = script;
        collection->name = name;
        return collection;
    }
    void Deactivate() override { script->call(u"Deactivate"_s); }
    void ResetActivationFlags() override { script->call(u"ResetActivationFlags"_s); }
    QString EnumCommands() override
    {
        script->call(u"IProject.EnumCommands"_s);
        return script->projectCommands;
    }
    void ExecuteCommand(int32_t index) override
    {
        script->call(u"IProject.ExecuteCommand"_s, QString::number(index));
    }
};

// The driver wrapper as the bound interface hands it out: GetProject
// passes through (a failure gives no project).
struct FakeDriver : Fake<kxlib::_Driver> {
    std::shared_ptr<DriverScript> script;
    QString InterfaceName() override { return u"Test"_s; }
    com::ComPtr<com::IDispatch> LoadBitmap(int32_t, int32_t, int32_t) override { return nullptr; }
    com::ComPtr<kxdrv::IProject> GetProject(const QString& projectName, const QString& parameters) override
    {
        try {
            script->call(u"GetProject"_s, projectName + u',' + parameters);
        } catch (const com::Error&) {
            return nullptr;
        }
        if (script->noProject) return nullptr;
        auto project = com::make<FakeDriverProject>();
        project->script = script;
        return project;
    }
    bool GetProjectParameters(const QString&, QString&, QString&, QString&) override { return false; }
    void ShutDown() override {}
};

struct FakeInterface : Fake<kxlib::_Interface> {
    QString name;
    com::ComPtr<FakeDriver> driver;
    QString Name() override { return name; }
    com::ComPtr<kxlib::_Classes> Classes() override { return nullptr; }
    bool IsLocked() override { return false; }
    QString GUID() override { return {}; }
    void putGUID(const QString&) override {}
    void Save() override {}
    QString SupportURL() override { return {}; }
    QString SupportEmail() override { return {}; }
    void Interact(int32_t) override {}
    com::ComPtr<kxlib::_Driver> Driver() override { return driver; }
};

struct FakeInterfaces : Fake<kxlib::_Interfaces> {
    std::vector<com::ComPtr<FakeInterface>> items;
    int32_t Count() override { return int32_t(items.size()); }
    com::ComPtr<kxlib::_Interface> Item(const com::Variant& index) override
    {
        const com::Variant& v = index.deref();
        for (const auto& item : items)
            if (v.vt() == com::VT_BSTR && item->name.compare(v.bstrVal(), Qt::CaseInsensitive) == 0) return item;
        return nullptr;
    }
};

class BridgeTest : public ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        context = zkhandler::CreateContext(u"kxlib"_s, u"BridgeTest"_s, u"Run"_s, true, true);
        script = std::make_shared<DriverScript>();
        interfaces = com::make<FakeInterfaces>();
        auto test = com::make<FakeInterface>();
        test->name = u"Test"_s;
        test->driver = com::make<FakeDriver>();
        test->driver->script = script;
        auto bare = com::make<FakeInterface>();
        bare->name = u"Bare"_s;
        interfaces->items = {test, bare};
        auto source = interfaces;
        root().set<kxlib::SolutionHost::InterfacesSlot>([source] { return com::ComPtr<kxlib::_Interfaces>(source); });
        const QString path = folder.path();
        root().get<kxlib::ProjectHost::ServicesSlot>().projectFolder = [path] { return path; };
        root().get<kxlib::ProjectHost::ServicesSlot>().onProjectChanged = [this](const QString& o, const QString& n) { changes << o + u'>' + n; };
    }
    void TearDown() override
    {
        if (auto projects = kxlib::WorkspaceProjects()) projects->TearDown();
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::Projects);
        context = nullptr;
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::ValueDictionary);
        ErrorsTest::TearDown();
    }

    // The problems logged so far, each as its class name once per occurrence.
    QStringList problems()
    {
        QStringList names;
        for (int32_t i = 0; i < log->Count(); ++i) {
            auto entry = log->Item(com::Variant(i));
            const QString name = zkhandler::TypeName(entry->Problem().get());
            for (int32_t n = 0; n < entry->OccurrenceCount(); ++n) names << name;
        }
        return names;
    }
    QStringList descriptions()
    {
        QStringList texts;
        for (int32_t i = 0; i < log->Count(); ++i) texts << log->Item(com::Variant(i))->Description();
        return texts;
    }

    QString pathOf(const QString& name) const { return folder.path() + u'/' + name + u".kxp"_s; }

    QTemporaryDir folder;
    com::ComPtr<kxlib::IEventContext> context;
    std::shared_ptr<DriverScript> script;
    com::ComPtr<FakeInterfaces> interfaces;
    QStringList changes;
};

}  // namespace kxtest::bridge

namespace kxtest {
using bridge::BridgeTest;
}  // namespace kxtest
