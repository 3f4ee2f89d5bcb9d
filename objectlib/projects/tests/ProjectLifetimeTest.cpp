// The lifetime of a project's tree: the parents hold their children, the
// children point back without holding, so a project let go without TearDown
// frees every node, and a child that outlives its parent answers Nothing for
// it instead of pointing into freed memory.
#include "BridgeFixture.h"

#include <projects/Collection.h>
#include <projects/Collections.h>
#include <projects/Command.h>
#include <projects/Commands.h>
#include <projects/Objects.h>
#include <projects/Project.h>
#include <projects/Object.h>

using namespace Qt::StringLiterals;
using kxtest::BridgeTest;

namespace {

class ProjectLifetimeTest : public BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        script->nameString = u"Forms\tTables"_s;
        script->objectInfo[u"Tables"_s] = u"Orders\t5\tv1\t1\t1\t0\t1\r\nItems\t6\tv1\t1\t1\t0\t1"_s;
        script->projectCommands = u"Compact\t1\t0\tCompacts it"_s;
        script->collectionCommands[u"Tables"_s] = u"New table\t2\t0\tAdds one"_s;
        script->objectCommands[u"Tables/Orders"_s] = u"Open\t3\t0\tOpens it"_s;
    }

    // A project of its own (no project list holds it), every level of its
    // tree made: the collections, each object list, the objects, and the
    // command lists of the project, a collection and an object.
    com::ComPtr<kxlib::Project> wholeTree(const QString& name = u"Lifetime"_s)
    {
        auto project = com::make<kxlib::Project>();
        project->InitializeNew(name, u"Test"_s);
        auto collections = project->GetCollections();
        EXPECT_EQ(collections->Count(), 2);
        for (int32_t i = 0; i < collections->Count(); ++i) {
            auto objects = collections->Item(com::Variant(i))->GetObjects();
            for (int32_t k = 0; k < objects->Count(); ++k) objects->ItemAt(k)->GetCommands();
        }
        EXPECT_EQ(project->GetCommands()->Count(), 1);
        auto tables = collections->Item(com::Variant(u"Tables"_s));
        EXPECT_EQ(tables->GetCommands()->Count(), 1);
        EXPECT_EQ(tables->GetObjects()->Item(com::Variant(u"Orders"_s))->GetCommands()->Count(), 1);
        EXPECT_TRUE(problems().isEmpty());
        return project;
    }
};

// Before the back-pointers stopped holding, each node held its parent and
// the tree stayed alive as a whole until TearDown: a released project kept
// every node (and the driver objects they hold) to the end of the process.
TEST_F(ProjectLifetimeTest, AProjectLetGoWithoutTearDownFreesEveryNode)
{
    wholeTree(u"First"_s)->TearDown();  // the first tree makes the process's singletons
    const long before = com::Object::liveObjects();
    auto project = wholeTree();
    EXPECT_GT(com::Object::liveObjects(), before + 10);
    project = nullptr;
    EXPECT_EQ(com::Object::liveObjects(), before);
}

// A child outliving its parent: Parent answers the parent while it lives
// and Nothing after it went, as after TearDown; what needs the parent
// raises the invalid-state error instead of reaching it.
TEST_F(ProjectLifetimeTest, AChildThatOutlivesItsParentAnswersNothingForIt)
{
    auto project = wholeTree();
    auto tables = project->GetCollections()->Item(com::Variant(u"Tables"_s));
    auto orders = tables->GetObjects()->Item(com::Variant(u"Orders"_s));
    auto projectCommand = project->GetCommands()->Item(0);
    auto tableCommand = tables->GetCommands()->Item(0);
    auto orderCommand = orders->GetCommands()->Item(0);
    EXPECT_TRUE(tables->dispParent());
    EXPECT_EQ(tables->Parent(), project.get());
    EXPECT_TRUE(orders->dispParent());
    EXPECT_EQ(orders->Parent(), tables.get());
    EXPECT_TRUE(projectCommand->Execute());
    EXPECT_EQ(script->count(u"IProject.ExecuteCommand"_s), 1);

    project = nullptr;
    EXPECT_FALSE(tables->dispParent());
    EXPECT_EQ(tables->Parent(), nullptr);
    EXPECT_EQ(orders->Parent(), tables.get());
    EXPECT_EQ(orders->ProjectName(), QString());
    for (kxlib::Command* command : {projectCommand.get(), tableCommand.get(), orderCommand.get()}) {
        SCOPED_TRACE(command->Name().toStdString());
        EXPECT_THROW(command->Execute(), com::Error);
    }

    tables = nullptr;
    EXPECT_FALSE(orders->dispParent());
    EXPECT_THROW(orders->InnerObject(), com::Error);
    EXPECT_EQ(script->count(u"IProject.ExecuteCommand"_s), 1);
    EXPECT_EQ(script->count(u"ICollection.ExecuteCommand"_s), 0);
    EXPECT_EQ(script->count(u"ExecuteObjectCommand"_s), 0);
}

// A parent that hands its children to a new list (a refresh, a new
// parameter text) lets the old ones go: they too answer Nothing.
TEST_F(ProjectLifetimeTest, ACollectionDroppedByANewParameterTextLetsGoOfItsProject)
{
    auto project = wholeTree();
    auto tables = project->GetCollections()->Item(com::Variant(u"Tables"_s));
    project->putParameters(u"Other"_s);
    EXPECT_FALSE(tables->dispParent());
    EXPECT_EQ(project->GetCollections()->Count(), 2);
    project = nullptr;
    EXPECT_FALSE(tables->dispParent());
}

#ifndef NDEBUG
// A back-pointer its parent never cleared (a collection the project does
// not know of) is caught at its first use after the parent went.
TEST_F(ProjectLifetimeTest, AStaleBackPointerEndsADebugBuildAtItsUse)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto project = com::make<kxlib::Project>();
    project->InitializeNew(u"Stale"_s, u"Test"_s);
    auto stray = com::make<kxlib::Collection>();
    stray->Initialize(project.get(), u"Tables"_s);
    EXPECT_EQ(stray->Parent(), project.get());
    project = nullptr;
    EXPECT_DEATH(stray->dispParent(), "Collection::Parent: borrowed pointer used after its pointee went");
    stray->TearDown();
}
#endif

}  // namespace
