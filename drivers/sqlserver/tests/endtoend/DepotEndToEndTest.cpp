// The SQL Server driver end to end through the object library over a table
// that replication and constraints hold on to: Parcels is published whole
// with a filter procedure, a sync view and a filter clause, partitioned to
// two of its columns, and as a merge article with a subset filter and two
// join filters; its column ParcelWeight carries a check and a named DEFAULT
// constraint. Replacing "Parcel" in the names renames the column and the
// table, every article, filter and check following the new names; undoing
// gives back the database that `kxsqladmin dump` wrote before, byte for byte.
#include "EndToEndFixture.h"

#include <algorithm>
#include <set>

using namespace Qt::StringLiterals;
using namespace kxsq70test;

namespace {

// "Parcel" stands in the table's and one column's name and in texts; the
// replace reaches the names only (the property filter), the articles,
// filters and the check follow by the driver's wrapping.
const char kDepot[] =
    "CREATE DATABASE Depot\r\nGO\r\n"
    "USE Depot\r\nGO\r\n"
    "CREATE TABLE Parcels (Tag int NOT NULL CONSTRAINT PK_Depot PRIMARY KEY,"
    " ParcelWeight int NOT NULL CONSTRAINT DF_Weight DEFAULT 1, Route varchar(10), Zone int)\r\nGO\r\n"
    "ALTER TABLE Parcels ADD CONSTRAINT CK_Weight CHECK (ParcelWeight > 0)\r\nGO\r\n"
    "CREATE TABLE Routes (Route varchar(10), Tag int)\r\nGO\r\n"
    "CREATE PROCEDURE HeavyFilter AS SELECT * FROM Parcels WHERE ParcelWeight > 10\r\nGO\r\n"
    "CREATE VIEW HeavySync AS SELECT Tag, ParcelWeight, Route, Zone FROM Parcels WHERE ParcelWeight > 10\r\nGO\r\n"
    "EXEC sp_addpublication @publication='DepotPub', @repl_freq='continuous', @description='depot', @status='active'\r\n"
    "EXEC sp_addarticle @publication='DepotPub',@article='Heavy',@source_object='Parcels',@source_owner='dbo',"
    "@schema_option=0x73,@status=0x01,@pre_creation_cmd='drop', @type='logbased manualboth',"
    "@destination_table='Shipments',@filter='HeavyFilter',@sync_object='HeavySync',@filter_clause='ParcelWeight > 10',@vertical_partition=false\r\n"
    "EXEC sp_addarticle @publication='DepotPub',@article='Light',@source_object='Parcels',@source_owner='dbo',"
    "@destination_table='Shipments',@schema_option=0x73,@status=0x01,@pre_creation_cmd='none', @type='logbased',"
    "@vertical_partition=true\r\n"
    "EXEC sp_articlecolumn @publication='DepotPub',@article='Light',@column='Tag',@operation='add'\r\n"
    "EXEC sp_articlecolumn @publication='DepotPub',@article='Light',@column='ParcelWeight',@operation='add'\r\nGO\r\n"
    "EXEC sp_addmergepublication @publication='DepotMerge', @description='merge'\r\n"
    "EXEC sp_addmergearticle @publication='DepotMerge',@article='Boxes',@source_object='Parcels',@source_owner='dbo',"
    "@schema_option=0xF1,@status=0x01,@column_tracking=true,@type='table',@pre_creation_cmd='drop',"
    "@subset_filterclause='ParcelWeight < 100'\r\n"
    "EXEC sp_addmergearticle @publication='DepotMerge',@article='Routes',@source_object='Routes',@source_owner='dbo',"
    "@schema_option=0xF1,@status=0x01,@column_tracking=false,@type='table',@pre_creation_cmd='none'\r\n"
    "EXEC sp_addmergefilter @publication='DepotMerge',@article='Boxes',@filtername='ByRoute',@join_articlename='Routes',"
    "@join_filterclause='Parcels.Route = Routes.Route',@join_unique_key=1\r\n"
    "EXEC sp_addmergefilter @publication='DepotMerge',@article='Boxes',@filtername='ByTag',@join_articlename='Routes',"
    "@join_filterclause='Parcels.Tag = Routes.Tag AND Parcels.ParcelWeight > 0',@join_unique_key=0\r\nGO\r\n";

class DepotEndToEnd : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        if (HasFatalFailure()) return;
        run(kDepot);
    }
    com::ComPtr<kxlib::Search> names(const QString& name, const QString& what, const QString& with = {})
    {
        Criteria c;
        c.operation = with.isEmpty() ? kxlib::kxOperationFind : kxlib::kxOperationReplace;
        c.findWhat = what;
        c.replaceWith = with;
        c.propertyFilter = u"{*.*.Name}"_s;
        c.includeReadOnly = with.isEmpty();
        return search(name, c);
    }
    // The sites of the references and their values.
    static std::set<QString> sites(kxlib::References* refs)
    {
        std::set<QString> out;
        for (int32_t i = 0; i < refs->Count(); ++i)
            out.insert(refs->SiteName(i) + u'=' + com::vb::CStr(refs->Value(i)));
        return out;
    }
    static QString joined(const std::set<QString>& s)
    {
        QStringList l(s.begin(), s.end());
        return l.join(u"\n"_s);
    }
};

}  // namespace

TEST_F(DepotEndToEnd, RenamingThePublishedColumnAndTableAndUndoingGivesBackTheDatabase)
{
    const QByteArray before = dump(u"Depot"_s);
    ASSERT_FALSE(before.startsWith("failed")) << before.constData();
    addProject(u"Depot"_s, u"Depot"_s);

    // The table's name and the one column's name, nothing else.
    auto found = names(u"Parcel"_s, u"Parcel"_s);
    const std::set<QString> hits = sites(found->GetReferences().get());
    ASSERT_EQ(hits.size(), 2u) << qPrintable(joined(hits));
    EXPECT_EQ(std::count_if(hits.begin(), hits.end(), [](const QString& h) { return h.endsWith(u"=Parcels"_s); }), 1)
        << qPrintable(joined(hits));
    EXPECT_EQ(std::count_if(hits.begin(), hits.end(), [](const QString& h) { return h.endsWith(u"=ParcelWeight"_s); }),
              1)
        << qPrintable(joined(hits));

    auto replace = names(u"Parcel to Packet"_s, u"Parcel"_s, u"Packet"_s);
    auto refs = replace->GetReferences();
    ASSERT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), 2);
    com::ComPtr<kxlib::_IStatusIndicator> none;
    refs->SaveReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs.get()));
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), 2);

    // Every article, filter, partition and check names the new table and
    // column; the default keeps its name.
    const QByteArray replaced = dump(u"Depot"_s);
    for (const char* table : {"sysarticles", "sysmergearticles", "sysmergesubsetfilters", "syspublications",
                              "sysmergepublications", "sysconstraints"}) {
        const QByteArray was = section(before, table), now = section(replaced, table);
        EXPECT_NE(was, "missing") << table;
        EXPECT_EQ(now.count("Parcel"), 0) << table << "\n" << now.constData();
        QByteArray back = now;
        EXPECT_EQ(back.replace("Packet", "Parcel"), was) << table;
    }
    for (const char* text : {"PacketWeight > 10", "PacketWeight < 100", "Packets.Tag = Routes.Tag AND Packets.PacketWeight > 0",
                             "Packets.Route = Routes.Route", "(PacketWeight > 0)", "DF_Weight"})
        EXPECT_TRUE(replaced.contains(text)) << text;
    EXPECT_EQ(names(u"Parcel again"_s, u"Parcel"_s)->ReferenceCount(), 0);
    EXPECT_EQ(names(u"Packet"_s, u"Packet"_s)->ReferenceCount(), 2);

    refs->UndoReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs.get()));
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), 2);
    const QByteArray after = dump(u"Depot"_s);
    EXPECT_EQ(after, before) << "the database as it was, byte for byte:\n" << difference(before, after).constData();
    EXPECT_EQ(descriptions(), QStringList());
}

namespace {

// Texts as an LF-only script leaves them: a procedure whose last line ends
// with LF and a view whose text has no line end at all (the script ends
// without one). "marker" stands in the texts only.
const char kLines[] =
    "CREATE DATABASE Lines\nGO\n"
    "USE Lines\nGO\n"
    "CREATE PROCEDURE Tally AS\nSELECT 'marker'\nGO\n"
    "CREATE VIEW Tallies AS\nSELECT 'marker' AS Word";

class LineEndsEndToEnd : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        if (HasFatalFailure()) return;
        run(kLines);
    }
};

}  // namespace

TEST_F(LineEndsEndToEnd, SavingAndUndoingTextsChangesOnlyTheirHits)
{
    const QByteArray before = dump(u"Lines"_s);
    ASSERT_FALSE(before.startsWith("failed")) << before.constData();
    ASSERT_TRUE(before.contains("SELECT 'marker' AS Word")) << before.constData();
    addProject(u"Lines"_s, u"Lines"_s);

    Criteria c;
    c.operation = kxlib::kxOperationReplace;
    c.findWhat = u"marker"_s;
    c.replaceWith = u"signal"_s;
    auto refs = search(u"marker to signal"_s, c)->GetReferences();
    ASSERT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), 2);
    com::ComPtr<kxlib::_IStatusIndicator> none;
    refs->SaveReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs.get()));
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), 2);

    // The stored texts differ at their hits alone: no line end was added.
    QByteArray replaced = dump(u"Lines"_s);
    EXPECT_TRUE(replaced.contains("signal")) << replaced.constData();
    EXPECT_EQ(replaced.replace("signal", "marker"), before) << difference(before, replaced).constData();

    refs->UndoReplacements(false, false, none);
    EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs.get()));
    const QByteArray after = dump(u"Lines"_s);
    EXPECT_EQ(after, before) << "the database as it was, byte for byte:\n" << difference(before, after).constData();
    EXPECT_EQ(descriptions(), QStringList());
}
