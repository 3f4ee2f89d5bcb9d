// The 6.5 build's check constraints over a 6.50 stand-in server: which
// constraints the list holds (SQL Server 6.5 marks a hidden one in its
// sysconstraints row, not in sysobjects), and the statements the lets send.
#include "../../tests/CatalogueFile.h"
#include "../../tests/RecordingProject.h"
#include "../../tests/TextFixture.h"

#include <Check.h>
#include <Checks.h>
#include <Table.h>

#include <com/LateBound.h>

using namespace kxsq70test;

namespace {

// Orders with a plain check, one not for replication, one to be hidden in
// its sysconstraints row and one whose sysobjects row is marked as the
// system's.
const char kShop[] =
    "USE Shop\r\nGO\r\n"
    "CREATE TABLE Orders (Qty int NULL)\r\nGO\r\n"
    "ALTER TABLE Orders ADD CONSTRAINT CK_Qty CHECK (Qty > 0)\r\n"
    "ALTER TABLE Orders ADD CONSTRAINT ck_Repl CHECK NOT FOR REPLICATION (Qty < 1000)\r\n"
    "ALTER TABLE Orders ADD CONSTRAINT CK_Hidden CHECK (Qty <> 7)\r\n"
    "ALTER TABLE Orders ADD CONSTRAINT CK_Marked CHECK (Qty <> 8)\r\nGO\r\n"
    "EXEC sp_MS_marksystemobject 'CK_Marked'\r\nGO\r\n";

class CheckStatementsTest : public TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        start(kShop);
        recorder = RecordingProject::open(driver.get(), parametersFor(u"Shop"_s));
    }
    void TearDown() override
    {
        if (recorder) recorder->DetachParent();
        TextTest::TearDown();
    }
    com::ComPtr<kxsq70::Table> orders()
    {
        auto t = object<kxsq70::Table>(u"Tables"_s, u"dbo.Orders"_s, recorder.get());
        EXPECT_TRUE(t);
        return t;
    }
    template <class List>
    static QStringList names(List* checks)
    {
        QStringList out;
        for (int32_t i = 0; i < checks->Count(); ++i) out << checks->Item(com::Variant::i4(i))->Name();
        out.sort(Qt::CaseInsensitive);
        return out;
    }

    com::ComPtr<RecordingProject> recorder;
};

TEST_F(CheckStatementsTest, AConstraintHiddenInItsConstraintRowIsNotListed)
{
    EXPECT_EQ(names(orders()->Checks().get()), (QStringList{u"CK_Hidden"_s, u"CK_Marked"_s, u"CK_Qty"_s, u"ck_Repl"_s}))
        << "the system mark of sysobjects hides nothing in this build";
    patchCatalogue(dir.path(), "UPDATE sysconstraints SET status = status | -2147483648 "
                               "WHERE constid = (SELECT id FROM sysobjects WHERE name = 'CK_Hidden')");
    // The list is read when the table is made.
    const auto t = orders();
    EXPECT_EQ(names(t->Checks().get()), (QStringList{u"CK_Marked"_s, u"CK_Qty"_s, u"ck_Repl"_s}));
    EXPECT_FALSE(t->Checks()->Item(com::Variant(u"CK_Hidden"_s)));
}

// Each let re-creates the constraint with "CHECK", the flag it asks for or
// the one the constraint has; never NOCHECK.
TEST_F(CheckStatementsTest, TheLetsSendTheirScriptsWithCheckAndTheReplicationFlag)
{
    const QString drop = u"USE Shop\r\nALTER TABLE dbo.Orders\r\nDROP CONSTRAINT "_s;
    const QString add = u"\r\nGO\r\nALTER TABLE dbo.Orders\r\nADD CONSTRAINT "_s;
    const struct {
        const char* check;
        const char* property;
        com::Variant value;
        QString script;
        bool replication;  // EnableForReplication as read after
    } cases[] = {
        {"CK_Qty", "EnableForReplication", com::Variant(false),
         drop + u"CK_Qty"_s + add + u"CK_Qty\r\nCHECK NOT FOR REPLICATION (Qty > 0)"_s, false},
        {"CK_Qty", "EnableForReplication", com::Variant(true), drop + u"CK_Qty"_s + add + u"CK_Qty\r\nCHECK (Qty > 0)"_s,
         true},
        {"ck_Repl", "EnableForReplication", com::Variant(false),
         drop + u"ck_Repl"_s + add + u"ck_Repl\r\nCHECK NOT FOR REPLICATION (Qty < 1000)"_s, false},
        // A new text keeps the constraint not for replication.
        {"ck_Repl", "Text", com::Variant(u"(Qty < 500)"_s),
         u"USE Shop\r\nSETUSER\r\nALTER TABLE dbo.Orders\r\nDROP CONSTRAINT ck_Repl"_s + add
             + u"ck_Repl\r\nCHECK NOT FOR REPLICATION (Qty < 500)"_s,
         false},
        {"CK_Qty", "Text", com::Variant(u"(Qty >= 1)"_s),
         u"USE Shop\r\nSETUSER\r\nALTER TABLE dbo.Orders\r\nDROP CONSTRAINT CK_Qty"_s + add
             + u"CK_Qty\r\nCHECK (Qty >= 1)"_s,
         true},
    };
    const auto t = orders();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.check) + "." + c.property);
        const auto k = t->Checks()->Item(com::Variant(QString::fromLatin1(c.check)));
        ASSERT_TRUE(k);
        recorder->scripts.clear();
        com::putProperty(k.get(), QString::fromLatin1(c.property), c.value);
        EXPECT_EQ(recorder->scripts, QStringList{c.script});
        EXPECT_FALSE(recorder->scripts.join(u'\n').contains(u"NOCHECK"_s, Qt::CaseInsensitive));
        EXPECT_EQ(k->EnableForReplication(), c.replication);
    }
    EXPECT_EQ(t->Checks()->Item(com::Variant(u"ck_Repl"_s))->Text(), u"(Qty < 500)"_s);
}

}  // namespace
