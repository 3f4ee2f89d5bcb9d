/*
 * Gives a test a world in which SearchObject can scan a live object, and turns what the scan
 * leaves behind into string lists that are easy to compare. A test first calls objectOf, which
 * writes the JSON file and looks the object up in the project, then prepare, which makes the run
 * and its matchers, then search, which hands both to the scan. Afterwards hits reads the run's
 * references, problems and descriptions read the log, and calls reads the driver's trace. SetUp
 * builds the platform before the singletons and the interface that depend on it, and TearDown lets
 * the platform go after them.
 */
#pragma once
// Searches over the test driver: the built components registered in a test
// platform of their own, the interface "kxtest" configured from the test
// driver's type library, a project whose objects the fixture file
// describes, and a search run (result list and criteria) for the
// per-object step.

#include <errors/tests/ErrorsFixture.h>

#include <TestFixture.h>
#include <TestPlatform.h>

#include <basics/WorkspaceServices.h>
#include <filters/PropertyFilter.h>
#include <interfaces/Interfaces.h>
#include <interfaces/SchemaInterfaces.h>
#include <interfaces/SchemaServices.h>
#include <problems/SolutionHost.h>
#include <projects/Collection.h>
#include <projects/Collections.h>
#include <projects/Objects.h>
#include <projects/Project.h>
#include <projects/ProjectHost.h>
#include <projects/Projects.h>
#include <search/BooleanMatcher.h>
#include <search/NumericMatcher.h>
#include <search/ObjectSearch.h>
#include <projects/Object.h>
#include <search/References.h>
#include <search/SearchRun.h>
#include <search/SearchSpec.h>
#include <search/StringMatcher.h>
#include <workspace/GlobalObject.h>
#include <documents/Lifecycle.h>
#include <documents/Singletons.h>

#include <com/NoDispatch.h>

#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the global
// namespace, where QString itself lives. Inside kxtest::scan it would not be found.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace kxtest::scan {

using namespace Qt::StringLiterals;
namespace fx = kxtestdrv::fixture;

// The running search as the per-object step sees it.
class FakeRun : public com::Object, public com::NoDispatch<com::IDispatch>, public kxlib::ISearchRun {
public:
    kxlib::References* RunReferences() override { return references.get(); }
    kxlib::SearchSpec* RunCriteria() override { return criteria.get(); }
    // Hands out a plain pointer that the run does not own: a test that sets definitions must keep
    // them alive for as long as the run is used.
    kxlib::SearchDefinitions* RunDefinitions() override { return definitions; }

    com::ComPtr<kxlib::References> references;
    com::ComPtr<kxlib::SearchSpec> criteria;
    kxlib::SearchDefinitions* definitions = nullptr;  // the run's kept definitions, when a test gives them

protected:
    // The result is a void pointer, so each branch has to cast to exactly the interface asked for.
    // With several bases the subobjects lie at different addresses, and returning plain this would
    // give the caller the wrong table.
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == kxlib::ISearchRun::iid()) return static_cast<kxlib::ISearchRun*>(this);
        if (iid == com::IDispatch::iid()) return static_cast<com::IDispatch*>(this);
        return Object::queryInterface(iid);
    }
};

// An object or component of the fixture: its name and its keys ("values",
// "child", "components", "selfScanning", ...).
inline QJsonObject item(const QString& name, const QJsonObject& keys = {})
{
    QJsonObject o = keys;
    // Set after the copy of the keys, so the name argument wins over a "name" among them.
    o[u"name"_s] = name;
    return o;
}

class ScanTest : public ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        platform = std::make_unique<kxtestdrv::TestPlatform>();
        // A fatal failure here leaves SetUp early and skips the test body, but TearDown still
        // runs. It therefore has to cope with members and singletons that were not yet made.
        ASSERT_TRUE(platform->missingComponents().isEmpty())
            << platform->missingComponents().join(u", "_s).toStdString();
        context = zkhandler::CreateContext(u"kxlib"_s, u"ScanTest"_s, u"Run"_s, true, true);
        fixturePath = platform->root() + u"/objects.json"_s;
        root().get<kxlib::ProjectHost::ServicesSlot>().searchEngineVersion = [] { return u"4.0.1"_s; };
        root().get<kxlib::ProjectHost::ServicesSlot>().scriptEngineVersion = [] { return u"5.8.1"_s; };
        // Reads the member at the time of the call, so a test can change refreshLevel after SetUp
        // and have it take effect.
        root().get<kxlib::ProjectHost::ServicesSlot>().interfaceRefreshLevel = [this] { return refreshLevel; };
        // The system's own interfaces (MSVB50/MSVB60 beside the library) stay
        // out of the test's world: its application folder holds none.
        root().get<kxlib::SchemaServices::HooksSlot>().applicationFolder = [this] { return platform->root(); };
        global = kxlib::Utility::GlobalObject();
        using kxlib::Utility::Singleton;
        kxlib::Utility::CreateSingleton(Singleton::Interfaces);
        kxlib::Utility::CreateSingleton(Singleton::ClassIdentifiers);
        interfaces = kxlib::SolutionHost::Interfaces().as<kxlib::_InterfacesCollection>();
        ASSERT_TRUE(interfaces);
        auto doc = interfaces->Add(u"kxtest"_s).as<kxlib::_InterfaceDocument>();
        ASSERT_TRUE(doc);
        // The same GUID text goes into the document and into the type library lookup, which ties
        // the interface "kxtest" to the driver's library.
        const QString guid = com::GUID(kxtestLibraryId()).toString();
        doc->putGUID(guid);
        auto lib = global->GetTypeLib(com::Variant(guid));
        ASSERT_TRUE(lib);
        doc->AutoConfigure(lib.get());
        // Scans that run inside the host read the saved definitions. A test that changes
        // definitions afterwards has to save again before such a scan.
        doc->Save();
        kxtestInterface = doc;
    }
    void TearDown() override
    {
        // Drops the fixture's hold on the references and criteria before the projects they may
        // concern are torn down.
        run = nullptr;
        if (auto projects = kxlib::WorkspaceProjects()) projects->TearDown();
        using kxlib::Utility::Singleton;
        kxlib::Utility::ReleaseSingleton(Singleton::Projects);
        kxtestInterface = nullptr;
        interfaces = nullptr;
        // TearDown is called on the concrete Interfaces class, hence the cast. It has to come
        // before ReleaseSingleton gives the instance up.
        if (auto all = kxlib::Utility::SingletonInstance(Singleton::Interfaces))
            if (auto* documents = dynamic_cast<kxlib::Interfaces*>(all.as<kxlib::_Interfaces>().get()))
                documents->TearDown();
        kxlib::Utility::ReleaseSingleton(Singleton::ClassIdentifiers);
        kxlib::Utility::ReleaseSingleton(Singleton::Interfaces);
        global = nullptr;
        kxlib::Utility::ReleaseSingleton(Singleton::GlobalObject);
        context = nullptr;
        kxlib::Utility::ReleaseSingleton(Singleton::ValueDictionary);
        // The applicationFolder hook reads platform->root(), so the platform has to outlive the
        // work on interfaces and projects above.
        platform.reset();
        ErrorsTest::TearDown();
    }

    static com::GUID kxtestLibraryId() { return com::GUID::fromString(u"{1B82795B-E16F-4056-BF6F-5C93EC1CD2ED}"_s); }

    // A property definition of the kxtest interface.
    com::ComPtr<kxlib::_PropertyDefinition> definition(const QString& className, const QString& propertyName)
    {
        // Gives the definition inside the live document, not a detached one: what a test puts on
        // it is what the next scan here reads. An unknown class or property gives null.
        auto cls = kxtestInterface->Classes()->Item(com::Variant(className));
        if (!cls) return nullptr;
        auto property = cls->Properties()->Item(com::Variant(propertyName));
        return property ? property.as<kxlib::_PropertyDefinition>() : nullptr;
    }

    // Writes the fixture with one collection "Forms" and gives back the
    // library's object of that name.
    com::ComPtr<kxlib::Object> objectOf(const QJsonArray& objects, const QString& name,
                                        const QJsonObject& extra = {})
    {
        QJsonObject content = extra;
        // Replaces a "collections" key in extra; its other keys, such as "failures", go into the
        // file as they are.
        content[u"collections"_s] = QJsonArray{fx::collection(u"Forms"_s, objects)};
        fx::write(fixturePath, content);
        // The project is added once per test. A later call rewrites the file under the same
        // project, so an object scanned before may still hold its cache, and tests that scan it
        // again call ClearCache.
        if (!project) {
            project = kxlib::WorkspaceProjects()->Add(u"kxtest"_s, u"P"_s);
            project->putParameters(fx::parameters(fixturePath));
        }
        auto collection = project->GetCollections()->Item(com::Variant(u"Forms"_s));
        // EXPECT with a return of its own, because ASSERT returns no value and cannot stand in a
        // function that gives back a pointer.
        EXPECT_TRUE(collection) << descriptions().join(u"\n"_s).toStdString();
        if (!collection) return nullptr;
        return collection->GetObjects()->Item(com::Variant(name));
    }

    // A search run with the given operation and one find/replace pair.
    void prepare(kxlib::OperationConstants operation, const QString& find, const QString& replace = {},
                 bool matchCase = false)
    {
        run = com::make<FakeRun>();
        // Called for its effect, the result being dropped; TearDown releases the ValueDictionary
        // singleton again.
        kxlib::ValueDictionary();
        run->references = kxlib::make<kxlib::References>();
        run->references->Initialize(nullptr);
        run->criteria = kxlib::make<kxlib::SearchSpec>();
        run->criteria->putOperation(operation);
        run->criteria->putFindWhat(find);
        run->criteria->putReplaceWith(replace);
        run->criteria->putMatchCase(matchCase);
        const bool replacing = operation == kxlib::kxOperationReplace || operation == kxlib::kxOperationMultipleReplace;
        auto built = run->criteria->BuildStringMatcher();
        // The run builds a matcher of a general type. If it is not a StringMatcher, strings
        // becomes null and that null is what search passes on.
        strings = com::ComPtr<kxlib::StringMatcher>(dynamic_cast<kxlib::StringMatcher*>(built.get()));
        numbers = kxlib::make<kxlib::NumericMatcher>();
        numbers->Initialize(replacing);
        // Numbers and booleans get the same pair of texts as the string matcher, so one find text
        // is tried against values of each kind.
        numbers->AddSpecification(find, replace);
        booleans = kxlib::make<kxlib::BooleanMatcher>();
        booleans->Initialize(replacing);
        booleans->AddSpecification(find, replace);
    }

    // Starts at -1 so that a test can tell a count of 0 written by the scan from a count it did
    // not write.
    struct Counts {
        int32_t properties = -1;
        int32_t cached = -1;
    };
    // Needs prepare first, since it passes on the run and the matchers made there. An error thrown
    // by the scan goes through to the test.
    Counts search(kxlib::Object* object, bool includeReadOnly = true, kxlib::PropertyFilter* filter = nullptr)
    {
        Counts counts;
        kxlib::SearchObject(object, run.get(), filter, strings.get(), numbers.get(), booleans.get(), includeReadOnly,
                            counts.properties, counts.cached);
        return counts;
    }

    // The problems logged so far, by class name, once per occurrence.
    QStringList problems()
    {
        QStringList names;
        for (int32_t i = 0; i < log->Count(); ++i) {
            auto entry = log->Item(com::Variant(i));
            const QString name = zkhandler::TypeName(entry->Problem().get());
            // One log entry can stand for several occurrences: an entry that occurred three times
            // adds its name three times. The size of this list can thus exceed log->Count().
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
    // The driver calls traced since the last clear, member names only.
    QStringList calls() const
    {
        QStringList members;
        // A trace line is split by tabs and its first field is the member; tests that need the
        // arguments read fx::calls themselves. The positions in both lists agree.
        for (const QString& line : fx::calls(fixturePath)) members << line.section(u'\t', 0, 0);
        return members;
    }

    // Each reference as "<site>|<value>|<new value>".
    QStringList hits()
    {
        QStringList out;
        // Null is spelled out because VB's CStr has no text for it. An enumerated value of 40000
        // without a new value ends in "|40000|Null".
        const auto text = [](const com::Variant& v) { return v.isNull() ? u"Null"_s : com::vb::CStr(v); };
        for (int32_t i = 0; i < run->references->Count(); ++i)
            out << run->references->SiteName(i) + u'.' + run->references->PropertyName(i) + u'|' +
                       text(run->references->Value(i)) + u'|' + text(run->references->NewValue(i));
        return out;
    }

    std::unique_ptr<kxtestdrv::TestPlatform> platform;
    com::ComPtr<kxlib::IEventContext> context;
    QString fixturePath;
    int32_t refreshLevel = 1;
    com::ComPtr<kxlib::_GlobalObject> global;
    com::ComPtr<kxlib::_InterfacesCollection> interfaces;
    com::ComPtr<kxlib::_InterfaceDocument> kxtestInterface;
    com::ComPtr<kxlib::Project> project;
    com::ComPtr<FakeRun> run;
    com::ComPtr<kxlib::StringMatcher> strings;
    com::ComPtr<kxlib::NumericMatcher> numbers;
    com::ComPtr<kxlib::BooleanMatcher> booleans;
};

}  // namespace kxtest::scan
