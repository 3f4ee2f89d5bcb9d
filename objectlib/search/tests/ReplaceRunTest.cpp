// A replace search over the test driver, its replacements saved and undone:
// the host's file is byte for byte what it was before.
#include "ScanFixture.h"

#include <search/Search.h>
#include <search/Searches.h>
#include <documents/ObjectTypes.h>
#include <substitution/SubstitutionList.h>
#include <substitution/SubstitutionLists.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace kxtest::scan;

class ReplaceRunTest : public ScanTest {
protected:
    void SetUp() override
    {
        ScanTest::SetUp();
        // Parts holds a Variant array, which a cache cannot hold.
        for (const QString& cls : {u"TestObject"_s, u"TestComponent"_s})
            kxtestInterface->Classes()->Item(com::Variant(cls))->Properties()->Remove(com::Variant(u"Parts"_s));
        kxtestInterface->Save();
        QDir().mkpath(kxlib::Utility::ObjectTypeOf(kxlib::kxObjectTypeSearch)->FileFolder());
        QDir().mkpath(kxlib::Utility::ObjectTypeOf(kxlib::kxObjectTypeSubstitutionList)->FileFolder());
        kxlib::Utility::CreateSingleton(kxlib::Utility::Singleton::SubstitutionLists);
        kxlib::Utility::CreateSingleton(kxlib::Utility::Singleton::Searches);
    }
    void TearDown() override
    {
        search = nullptr;
        if (auto searches = kxlib::Searches::Global()) searches->TearDown();
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::Searches);
        if (auto lists = kxlib::SubstitutionLists::Global()) lists->TearDown();
        kxlib::Utility::ReleaseSingleton(kxlib::Utility::Singleton::SubstitutionLists);
        ScanTest::TearDown();
    }
    QByteArray bytes() const
    {
        QFile f(fixturePath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The search "Fruit", replacing "apple" with "cherry"; its criteria.
    com::ComPtr<kxlib::SearchSpec> appleToCherry()
    {
        search = kxlib::Searches::Global()->AddSearch(u"Fruit"_s);
        auto criteria = search->GetCriteria();
        criteria->putOperation(kxlib::kxOperationReplace);
        criteria->putFindWhat(u"apple"_s);
        criteria->putReplaceWith(u"cherry"_s);
        return criteria;
    }
    com::ComPtr<kxlib::Search> search;
};

TEST_F(ReplaceRunTest, ASavedAndUndoneReplaceSearchLeavesTheHostAsItWas)
{
    QJsonObject form = item(u"frmOrders"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"an apple\r\ntwo apples"_s}}},
                                             {u"indexedText"_s, QJsonArray{u"pear"_s, u"apple"_s}},
                                             {u"components"_s, QJsonArray{item(u"c1"_s, {{u"values"_s,
                                                 QJsonObject{{u"StringValue"_s, u"apple pie"_s}}}})}}});
    QJsonObject other = item(u"frmOther"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"no fruit"_s}}}});
    QJsonObject content;
    content[u"collections"_s] = QJsonArray{fx::collection(u"Forms"_s, {form, other})};
    fx::write(fixturePath, content);
    project = kxlib::WorkspaceProjects()->Add(u"kxtest"_s, u"P"_s);
    project->putParameters(fx::parameters(fixturePath));
    project->Save();
    const QByteArray before = bytes();

    // The elements of IndexedText are counted by its count script.
    definition(u"TestObject"_s, u"IndexedText"_s)->putCountScript(u"IndexedTextCount = TestObject.IndexedTextCount"_s);
    kxtestInterface->Save();
    appleToCherry();
    search->ExecuteWith(nullptr);
    auto refs = search->GetReferences();
    ASSERT_EQ(refs->Count(), 3) << descriptions().join(u"\n"_s).toStdString();
    ASSERT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), 3);

    com::ComPtr<kxlib::_IStatusIndicator> none;
    refs->SaveReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << com::vb::CStr(refs->ErrorText(0)).toStdString();
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), 3);
    const QJsonObject saved = fx::read(fixturePath)[u"collections"_s][0][u"objects"_s][0].toObject();
    EXPECT_EQ(saved[u"values"_s][u"StringValue"_s].toString(), u"an cherry\r\ntwo cherrys"_s);
    EXPECT_EQ(saved[u"indexedText"_s][1].toString(), u"cherry"_s);
    EXPECT_EQ(saved[u"components"_s][0][u"values"_s][u"StringValue"_s].toString(), u"cherry pie"_s);

    refs->UndoReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0);
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), 3);
    EXPECT_EQ(bytes(), before);
}

// A multiple replace whose second pair hits before the first pair's hit:
// the host receives what each pair renders from its own groups.
TEST_F(ReplaceRunTest, AMultipleReplaceSavesWhatEachPairMadeOfItsOwnGroups)
{
    QJsonObject a = item(u"frmA"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"ab tblX"_s}}}});
    QJsonObject b = item(u"frmB"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"xab tblYZ\r\nab"_s}}}});
    QJsonObject content;
    content[u"collections"_s] = QJsonArray{fx::collection(u"Forms"_s, {a, b})};
    fx::write(fixturePath, content);
    project = kxlib::WorkspaceProjects()->Add(u"kxtest"_s, u"P"_s);
    project->putParameters(fx::parameters(fixturePath));
    project->Save();

    auto added = kxlib::SubstitutionLists::Global()->Add(u"Renames"_s);
    auto pairs = com::ComPtr<kxlib::SubstitutionList>(static_cast<kxlib::SubstitutionList*>(added.get()));
    pairs->AddPair(u"tbl(*)"_s, u"T(1)"_s);
    pairs->AddPair(u"(a)b"_s, u"<(1)>"_s);
    search = kxlib::Searches::Global()->AddSearch(u"Renaming"_s);
    auto criteria = search->GetCriteria();
    criteria->putOperation(kxlib::kxOperationMultipleReplace);
    criteria->putTextMatching(kxlib::kxMatchTypePattern);
    criteria->putFindWhat(u"Renames"_s);
    criteria->putPropertyFilter(u"{*.*.StringValue}"_s);
    search->ExecuteWith(nullptr);
    auto refs = search->GetReferences();
    ASSERT_EQ(refs->Count(), 2) << descriptions().join(u"\n"_s).toStdString();

    com::ComPtr<kxlib::_IStatusIndicator> none;
    refs->SaveReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0);
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), 2);
    const QJsonArray saved = fx::read(fixturePath)[u"collections"_s][0][u"objects"_s].toArray();
    EXPECT_EQ(saved[0][u"values"_s][u"StringValue"_s].toString(), u"<a> TX"_s);
    EXPECT_EQ(saved[1][u"values"_s][u"StringValue"_s].toString(), u"x<a> TYZ\r\n<a>"_s);
}

TEST_F(ReplaceRunTest, ASaveReconstitutesOnlyWhatTheSearchsObjectFilterSelects)
{
    QJsonObject form = item(u"frmOrders"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"apple"_s}}}});
    QJsonObject other = item(u"frmOther"_s, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"pear"_s}}}});
    form[u"reconstitutable"_s] = true;
    other[u"reconstitutable"_s] = true;
    QJsonObject content;
    content[u"collections"_s] = QJsonArray{fx::collection(u"Forms"_s, {form, other})};
    fx::write(fixturePath, content);
    project = kxlib::WorkspaceProjects()->Add(u"kxtest"_s, u"P"_s);
    project->putParameters(fx::parameters(fixturePath));
    project->Save();

    auto criteria = appleToCherry();
    criteria->putObjectFilter(u"{P.Forms.frmOrders}"_s);
    search->ExecuteWith(nullptr);
    auto refs = search->GetReferences();
    ASSERT_EQ(refs->Count(), 1) << descriptions().join(u"\n"_s).toStdString();

    com::ComPtr<kxlib::_IStatusIndicator> none;
    QFile::remove(fixturePath + u".calls"_s);
    refs->SaveReplacements(false, false, none);
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), 1);
    QStringList reconstituted;
    for (const QString& line : fx::calls(fixturePath))
        if (line.startsWith(u"Reconstitute"_s)) reconstituted << line;
    EXPECT_EQ(reconstituted, QStringList{u"Reconstitute\tForms\tfrmOrders"_s});
}

// A replace killed at each write of a host in turn (a child process ends
// just before the test driver writes its n-th object back to the fixture):
// the next session loads the search with the references that may have been
// written Completed, and undoing them gives back the host's bytes.
TEST_F(ReplaceRunTest, AReplaceKilledAtAnyHostWriteCanBeUndone)
{
    QJsonArray forms;
    for (const QString& name : {u"frmA"_s, u"frmB"_s, u"frmC"_s, u"frmD"_s})
        forms.append(item(name, {{u"values"_s, QJsonObject{{u"StringValue"_s, u"an apple in "_s + name}}}}));
    QJsonObject content;
    content[u"collections"_s] = QJsonArray{fx::collection(u"Forms"_s, forms)};
    fx::write(fixturePath, content);
    project = kxlib::WorkspaceProjects()->Add(u"kxtest"_s, u"P"_s);
    project->putParameters(fx::parameters(fixturePath));
    project->Save();
    const QByteArray before = bytes();

    appleToCherry();
    search->ExecuteWith(nullptr);
    ASSERT_EQ(search->GetReferences()->Count(), 4) << descriptions().join(u"\n"_s).toStdString();
    search->Save();

    // A new session: every document listed again from its file.
    const auto reopen = [&] {
        search = nullptr;
        project = nullptr;
        kxlib::Searches::Global()->TearDown();
        kxlib::WorkspaceProjects()->TearDown();
        auto listed = kxlib::Searches::Global()->Item(com::Variant(u"Fruit"_s));
        search = com::ComPtr<kxlib::Search>(dynamic_cast<kxlib::Search*>(listed.get()));
    };
    com::ComPtr<kxlib::_IStatusIndicator> none;
    int killed = 0;
    for (int k = 1; k < 20; ++k) {
        SCOPED_TRACE(k);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("KXTESTDRV_EXIT_BEFORE_WRITE", QByteArray::number(k).constData(), 1);
            try {
                com::ComPtr<kxlib::_IStatusIndicator> quiet;
                search->GetReferences()->SaveReplacements(false, false, quiet);
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        const bool completed = WEXITSTATUS(status) == 0;
        ASSERT_TRUE(completed || WEXITSTATUS(status) == 77) << WEXITSTATUS(status);
        if (!completed) ++killed;
        // Before the kill, k - 1 objects reached the fixture.
        EXPECT_EQ(bytes() != before, completed || k > 1);

        reopen();
        ASSERT_TRUE(search);
        auto refs = search->GetReferences();
        EXPECT_GE(refs->StatusCount(kxlib::kxReferenceStatusCompleted), completed ? 4 : k - 1);
        refs->UndoReplacements(false, false, none);
        EXPECT_EQ(refs->ErrorCount(), 0);
        EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), 4);
        EXPECT_EQ(bytes(), before);
        search->Save();
        EXPECT_FALSE(QFile::exists(search->Path() + u".kxjournal"_s));
        if (completed) break;
    }
    EXPECT_GE(killed, 4);
}

}  // namespace
