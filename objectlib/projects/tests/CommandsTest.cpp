// Driver commands: the CommandInfo parser and running a command through
// its owner's driver object.
#include "BridgeFixture.h"

#include <projects/Collection.h>
#include <projects/Collections.h>
#include <projects/Command.h>
#include <projects/Commands.h>
#include <projects/Project.h>

using namespace Qt::StringLiterals;
using kxtest::BridgeTest;

namespace {

using CommandsTest = BridgeTest;

struct ParseCase {
    QString info;
    int count;
    int error;  // 0: parses
    QStringList names;
};

TEST_F(CommandsTest, ParsesCommandInfoLineByLine)
{
    const std::vector<ParseCase> cases = {
        {u""_s, 0, 0, {}},
        {u"&Design\t26\tFalse\tOpen the query in design view.\r\n&SQL\t0\tFalse\tOpen the query in SQL view."_s, 2, 0,
         {u"&Design"_s, u"&SQL"_s}},
        {u"Run\t3\tTrue\tRuns it.\textra"_s, 1, 0, {u"Run"_s}},
        {u"Run\t3\tTrue"_s, 1, int(com::vbErrorHResult(9)), {}},
        {u"Run\t3\tTrue\tok\r\n"_s, 2, int(com::vbErrorHResult(9)), {u"Run"_s}},
        {u"Run\tx\tTrue\tok"_s, 1, int(com::vbErrorHResult(13)), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info.toStdString());
        auto commands = kxlib::make<kxlib::Commands>();
        int error = 0;
        try {
            commands->Initialize(nullptr, nullptr, u"Test"_s, u"P"_s, {}, {}, c.info);
        } catch (const com::Error& e) {
            error = e.number();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(commands->Count(), c.count);
        for (int i = 0; i < c.names.size(); ++i) EXPECT_EQ(commands->Item(i)->Name(), c.names[i]);
    }
}

TEST_F(CommandsTest, KeepsTheFieldsOfEachLine)
{
    auto commands = kxlib::make<kxlib::Commands>();
    commands->Initialize(nullptr, nullptr, u"Test"_s, u"P"_s, u"C"_s, u"O"_s,
                         u"&Design\t26\tFalse\tDesign view.\r\n&SQL\t0\tTrue\tSQL view."_s);
    auto second = commands->Item(1);
    EXPECT_EQ(second->Index(), 1);
    EXPECT_EQ(second->BitmapID(), 0);
    EXPECT_TRUE(second->NewGroup());
    EXPECT_EQ(second->ToolTipText(), u"SQL view."_s);
    EXPECT_EQ(commands->Item(0)->BitmapID(), 26);
    EXPECT_EQ(second->ObjectName(), u"O"_s);
    for (int index : {-1, 2}) {
        try {
            commands->Item(index);
            ADD_FAILURE() << index;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), com::vbErrorHResult(9));
        }
    }
}

TEST_F(CommandsTest, ObjectCommandRunsAfterTheProjectIsReset)
{
    script->nameString = u"Queries"_s;
    script->objectInfo[u"Queries"_s] = u"Q1\t1\tv\t1\t1\t0\t0"_s;
    script->objectCommands[u"Queries/Q1"_s] = u"&Design\t26\tFalse\tDesign.\r\n&SQL\t0\tFalse\tSQL."_s;
    auto project = kxlib::WorkspaceProjects()->Add(u"Test"_s);
    auto collection = project->GetCollections()->Item(com::Variant(u"Queries"_s));
    auto commands = kxlib::make<kxlib::Commands>();
    commands->Initialize(project.get(), collection.get(), u"Test"_s, project->Name(), u"Queries"_s, u"Q1"_s,
                         script->objectCommands[u"Queries/Q1"_s]);
    ASSERT_TRUE(collection->InnerCollection());
    script->calls.clear();
    EXPECT_TRUE(commands->Item(1)->Execute());
    EXPECT_EQ(script->calls, QStringList({u"ResetActivationFlags()"_s, u"ExecuteObjectCommand(Q1,1)"_s}));
}

TEST_F(CommandsTest, AFailingCommandIsRetriedWhileTheUserAsks)
{
    script->projectCommands = u"Compact\t0\tFalse\tCompacts."_s;
    auto project = kxlib::WorkspaceProjects()->Add(u"Test"_s);
    auto command = project->GetCommands()->Item(0);
    script->failures[u"IProject.ExecuteCommand"_s] = 2;
    int alerts = 0;
    alert->whileShown = [&] { alert->choice = ++alerts == 1 ? kxtest::ScriptedAlert::Retry : kxtest::ScriptedAlert::OK; };
    script->calls.clear();
    EXPECT_FALSE(command->Execute());
    EXPECT_EQ(script->count(u"ResetActivationFlags"_s), 2);
    EXPECT_EQ(script->count(u"IProject.ExecuteCommand"_s), 2);
    EXPECT_EQ(alerts, 2);
    EXPECT_TRUE(problems().contains(u"prbExecuteCommand"_s));
}

TEST_F(CommandsTest, ACommandFollowsItsProjectThroughARename)
{
    script->projectCommands = u"Compact\t0\tFalse\tCompacts."_s;
    auto project = kxlib::WorkspaceProjects()->Add(u"Test"_s);
    auto command = project->GetCommands()->Item(0);
    project->putName(u"Renamed"_s);
    EXPECT_TRUE(command->Execute());
    EXPECT_EQ(script->count(u"IProject.ExecuteCommand"_s), 1);
    project->TearDown();
    try {
        command->Execute();
        ADD_FAILURE();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), zkhandler::kErrInvalidState);
    }
}

TEST_F(CommandsTest, NothingToRunOnCountsAsRun)
{
    auto project = kxlib::WorkspaceProjects()->Add(u"Bare"_s);
    auto commands = kxlib::make<kxlib::Commands>();
    commands->Initialize(project.get(), nullptr, u"Bare"_s, project->Name(), {}, {}, u"X\t0\tFalse\tx"_s);
    EXPECT_TRUE(commands->Item(0)->Execute());
    EXPECT_TRUE(script->calls.isEmpty());
}

}  // namespace
