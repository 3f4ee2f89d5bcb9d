#pragma once
// A live workspace over the test driver: the test platform with the driver
// registered, the interface "kxtest" configured from the driver's type
// library, one project "Shop" whose parameters name a fixture file, and a
// result list filled by hand with hits on that project's objects. The
// driver writes the fixture file back when an object it changed is
// disposed, and traces every call in <fixture>.calls.

#include <TestFixture.h>
#include <TestPlatform.h>

#include <errors/tests/ErrorsFixture.h>
#include <basics/WorkspaceServices.h>
#include <testsupport/Raised.h>

#include <interfaces/Interface.h>
#include <interfaces/Interfaces.h>
#include <interfaces/SchemaServices.h>
#include <problems/SolutionHost.h>
#include <projects/Collection.h>
#include <projects/Collections.h>
#include <projects/Objects.h>
#include <projects/Project.h>
#include <projects/ProjectHost.h>
#include <projects/Projects.h>
#include <projects/Object.h>
#include <search/References.h>
#include <documents/Lifecycle.h>
#include <documents/Singletons.h>

#include <support/Dictionary.h>
#include <support/TypeLib.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <vector>

namespace kxtest {

using namespace kxlib;
namespace fx = kxtestdrv::fixture;

// A progress sink that records every update and cancels at the update
// whose text starts with `cancelAt` (its `cancelOn`-th occurrence).
struct RecordingSink : com::DispatchObject<RecordingSink, _IStatusIndicator> {
    static const com::InterfaceDescription& dispatchTable() { return IStatusIndicator::dispatchTable(); }
    void Update(const QString& SiteName, float PercentComplete, bool& Cancel) override
    {
        texts << SiteName;
        percents.push_back(PercentComplete);
        if (!cancelAt.isEmpty() && SiteName.startsWith(cancelAt) && --cancelOn == 0) Cancel = true;
    }
    QStringList texts;
    std::vector<float> percents;
    QString cancelAt;
    int cancelOn = 1;
};

class ReplaceTest : public ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        platform = std::make_unique<kxtestdrv::TestPlatform>();
        context = zkhandler::CreateContext(QStringLiteral("kxlib"), QStringLiteral("ReplaceTest"), QStringLiteral("Run"), true, true);
        Utility::SetAlternateDataStore(platform->dataStore());
        Utility::CreateSingleton(Utility::Singleton::ValueDictionary);
        Utility::SingletonInstance(Utility::Singleton::ValueDictionary)
            ->QueryInterface(zkcom::IDictionary::iid(), dict.putVoid());

        // The global object classifies the live objects; its services are
        // replaced below by the test's own type-library look-up.
        Utility::CreateSingleton(Utility::Singleton::GlobalObject);
        library = com::make<zkcom::TypeLib>();
        library->putPath(kxtestdrv::TestPlatform::libraryPath(QStringLiteral("kxtestdrv")));
        library->Load();
        SchemaServices::Hooks hooks;
        auto lib = library;
        hooks.getTypeLib = [lib](const QString& guid) -> com::ComPtr<zkcom::IKXTypeLib> {
            return guid.compare(lib->GUID(), Qt::CaseInsensitive) == 0 ? lib : nullptr;
        };
        hooks.applicationFolder = [this] { return platform->root(); };
        root().set<kxlib::SchemaServices::HooksSlot>(hooks);
        interfaces = make<Interfaces>();
        index = make<ClassIdentifiers>();
        root().set<kxlib::SolutionHost::InterfacesSlot>([this] { return com::ComPtr<_Interfaces>(interfaces.get()); });
        root().set<kxlib::SolutionHost::ClassIdentifiersSlot>([this] { return com::ComPtr<_ClassIdentifiers>(index.get()); });
        auto doc = interfaces->Add(QStringLiteral("kxtest")).as<_InterfaceDocument>();
        doc->putGUID(library->GUID());
        doc->AutoConfigure(library.get());
        doc->Save();
        kxtest = doc;
        index->Refresh();  // built again from the configured interface

        QDir(platform->root()).mkpath(QStringLiteral("projects"));
        const QString projects = platform->root() + QStringLiteral("/projects");
        root().get<kxlib::ProjectHost::ServicesSlot>().projectFolder = [projects] { return projects; };
        path = platform->root() + QStringLiteral("/shop.json");

        refs = make<References>();
        refs->Initialize(nullptr);
    }
    void TearDown() override
    {
        if (refs) refs->TearDown();
        refs = nullptr;
        for (int32_t i : held) dict->RemoveReference(i);
        held.clear();
        project = nullptr;
        if (auto projects = WorkspaceProjects()) projects->TearDown();
        Utility::ReleaseSingleton(Utility::Singleton::Projects);
        if (index) index->Refresh();
        if (interfaces) interfaces->TearDown();
        kxtest = nullptr;
        index = nullptr;
        interfaces = nullptr;
        Utility::ReleaseSingleton(Utility::Singleton::GlobalObject);
        library = nullptr;
        dict = nullptr;
        Utility::ReleaseSingleton(Utility::Singleton::ValueDictionary);
        Utility::SetAlternateDataStore(QString());
        context = nullptr;
        platform.reset();
        ErrorsTest::TearDown();
    }

    // Writes the fixture and opens the project "Shop" on it.
    void start(const QJsonObject& fixture)
    {
        fx::write(path, fixture);
        project = WorkspaceProjects()->Add(QStringLiteral("kxtest"), QStringLiteral("Shop"));
        project->putParameters(fx::parameters(path));
        fx::clearCalls(path);
    }
    QJsonObject model() const { return fx::read(path); }
    // The values of an object of the fixture as the driver stored them.
    QJsonObject valuesOf(const QString& collection, const QString& object) const
    {
        for (const auto& c : model()[QStringLiteral("collections")].toArray())
            if (c.toObject()[QStringLiteral("name")].toString() == collection)
                for (const auto& o : c.toObject()[QStringLiteral("objects")].toArray())
                    if (o.toObject()[QStringLiteral("name")].toString() == object) return o.toObject()[QStringLiteral("values")].toObject();
        return {};
    }
    QByteArray bytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The traced calls whose line starts with `prefix`.
    QStringList calls(const QString& prefix) const
    {
        QStringList lines;
        for (const QString& line : fx::calls(path))
            if (line.startsWith(prefix)) lines << line;
        return lines;
    }

    int32_t id(const QString& text)
    {
        const int32_t i = dict->AddReference(text);
        held.push_back(i);
        return i;
    }
    // One step below the object: a component reached through a property.
    struct Step {
        QString property;
        QString name;      // Named when not empty
        int index = -1;    // Indexed when >= 0; neither: Unindexed
        QString className = QStringLiteral("TestComponent");
    };
    // A hit on `property` of object `object` (in collection `collection` of
    // project "Shop"), below the given components; element >= 0 for an
    // element of an array property.
    void hit(const QString& collection, const QString& object, std::vector<Step> steps, const QString& property,
             const com::Variant& value, const com::Variant& newValue, int element = -1, int minDepth = 0)
    {
        std::vector<SiteLevel> levels;
        levels.push_back({0, 0, 0, id(QStringLiteral("Shop")), kxSegTypeNamed});
        levels.push_back({id(QStringLiteral("kxtest")), id(QStringLiteral("TestObject")), id(collection), id(object), kxSegTypeNamed});
        for (const Step& s : steps) {
            SiteLevel level{id(QStringLiteral("kxtest")), id(s.className), id(s.property), 0, kxSegTypeUnindexed};
            if (!s.name.isEmpty()) {
                level.ObjectName = id(s.name);
                level.SegType = kxSegTypeNamed;
            } else if (s.index >= 0) {
                level.ObjectName = s.index;
                level.SegType = kxSegTypeIndexed;
            }
            levels.push_back(level);
        }
        if (element >= 0)
            levels.push_back({0, 0, id(property), element, kxSegTypeIndexed});
        else
            levels.push_back({0, 0, id(property), 0, kxSegTypeUnindexed});
        refs->AddHit(levels.data(), static_cast<int32_t>(levels.size()) - 1, minDepth, value, newValue, true);
    }
    // A string hit: the marked text (text and a mask of letters) and the new text.
    static com::Variant marked(const QString& text) { return com::Variant(text + QString(text.size(), u'a')); }
    static com::Variant newText(const QString& text) { return com::Variant(text + QString(text.size(), u' ')); }

    // The property definition of a class of "kxtest".
    com::ComPtr<_PropertyDefinition> definition(const QString& cls, const QString& property)
    {
        auto c = kxtest->Classes()->Item(com::Variant(cls));
        return c ? c->Properties()->Item(com::Variant(property)).as<_PropertyDefinition>() : nullptr;
    }

    void save(bool selectedOnly = false, bool ignoreVerification = false, _IStatusIndicator* sink = nullptr)
    {
        com::ComPtr<_IStatusIndicator> s(sink);
        refs->SaveReplacements(selectedOnly, ignoreVerification, s);
    }
    void undo(bool selectedOnly = false, bool ignoreVerification = false, _IStatusIndicator* sink = nullptr)
    {
        com::ComPtr<_IStatusIndicator> s(sink);
        refs->UndoReplacements(selectedOnly, ignoreVerification, s);
    }
    std::vector<ReferenceStatusConstants> statuses() const
    {
        std::vector<ReferenceStatusConstants> s;
        for (const auto& r : refs->records()) s.push_back(r.status());
        return s;
    }
    QString errorText(int32_t record) const
    {
        const int32_t t = refs->records().at(static_cast<size_t>(record)).ErrorText;
        return t ? dict->Item(t) : QString();
    }
    // The problems logged so far, by class name.
    QStringList problems()
    {
        QStringList names;
        for (int32_t i = 0; i < log->Count(); ++i) names << zkhandler::TypeName(log->Item(com::Variant(i))->Problem().get());
        return names;
    }

    std::unique_ptr<kxtestdrv::TestPlatform> platform;
    com::ComPtr<IEventContext> context;
    com::ComPtr<zkcom::IDictionary> dict;
    com::ComPtr<zkcom::TypeLib> library;
    com::ComPtr<Interfaces> interfaces;
    com::ComPtr<ClassIdentifiers> index;
    com::ComPtr<_InterfaceDocument> kxtest;
    com::ComPtr<Project> project;
    com::ComPtr<References> refs;
    std::vector<int32_t> held;
    QString path;
};

}  // namespace kxtest
