// The SQL Server 6.5 driver end to end through the object library, on a
// Depot database of a 6.50 stand-in server. Two owners; a rule bound to a
// user-defined type and to a column; the table Parcels with a key and a
// check, published whole with a filter procedure, a sync view and a filter
// clause, and partitioned to two of its columns; procedures (a numbered
// group, an encrypted one) and views that name "Customer". Replacing the
// term in the texts, and "Parcel" in the names, is saved into the server
// and undone until `kxsqladmin dump` writes the database byte for byte as
// before.
#include "EndToEndFixture.h"

#include <set>

using namespace Qt::StringLiterals;
using namespace kxsq70test;

namespace {

// "Customer" stands only in comments, literals and a view's column name,
// "Parcel" in the names of the table, two of its columns and fred's table.
const char kDepot[] =
    "CREATE DATABASE Depot\r\nGO\r\n"
    "EXEC sp_addlogin 'fred', 'fredpw'\r\nGO\r\n"
    "USE Depot\r\nEXEC sp_adduser 'fred'\r\nEXEC sp_addtype zip_code, 'char(5)', 'NULL'\r\nGO\r\n"
    "CREATE RULE zip_rule AS @zip LIKE '[0-9][0-9][0-9][0-9][0-9]'\r\nGO\r\n"
    "EXEC sp_bindrule 'zip_rule', 'zip_code'\r\nGO\r\n"
    "CREATE TABLE Parcels (Tag int NOT NULL CONSTRAINT PK_Depot PRIMARY KEY, ParcelWeight int NOT NULL,"
    " Route varchar(10) NULL, ParcelZip zip_code, CONSTRAINT CK_Weight CHECK (ParcelWeight > 0))\r\n"
    "CREATE TABLE fred.ParcelNotes (Tag int NULL, Zip char(5) NULL, Note varchar(40) NULL)\r\nGO\r\n"
    "EXEC sp_bindrule 'zip_rule', 'fred.ParcelNotes.Zip'\r\nGO\r\n"
    "CREATE PROCEDURE HeavyFilter AS SELECT * FROM Parcels WHERE ParcelWeight > 10 -- the heavy Customer parcels\r\nGO\r\n"
    "CREATE VIEW HeavySync AS SELECT Tag, ParcelWeight, Route FROM Parcels WHERE ParcelWeight > 10\r\nGO\r\n"
    "CREATE PROCEDURE OrdersOfOne @id int AS\r\n-- every parcel of one Customer\r\n"
    "SELECT Tag FROM Parcels WHERE Tag = @id\r\nGO\r\n"
    "CREATE PROCEDURE Totals;1 AS SELECT 'per customer', SUM(ParcelWeight) FROM Parcels\r\nGO\r\n"
    "CREATE PROCEDURE Totals;2 AS SELECT 'per route', SUM(ParcelWeight) FROM Parcels\r\nGO\r\n"
    "CREATE PROCEDURE Secret WITH ENCRYPTION AS SELECT 'Customer' AS hidden\r\nGO\r\n"
    "CREATE PROCEDURE fred.Jot AS SELECT 'a Customer note'\r\nGO\r\n"
    "CREATE VIEW fred.Routes AS SELECT Route AS \"Customer Route\" FROM Parcels\r\nGO\r\n"
    "EXEC sp_addpublication @publication='DepotPub', @repl_freq='continuous', @description='depot', @status='active'\r\n"
    "EXEC sp_addarticle @publication='DepotPub',@article='Heavy',@source_table='Parcels',@pre_creation_cmd='drop',"
    "@type='logbased manualboth',@destination_table='Shipments',@filter='HeavyFilter',@sync_object='HeavySync',@filter_clause='ParcelWeight > 10',"
    "@vertical_partition=false\r\n"
    "EXEC sp_addarticle @publication='DepotPub',@article='Light',@source_table='Parcels',@pre_creation_cmd='none',"
    "@type='logbased',@vertical_partition=true\r\n"
    "EXEC sp_articlecolumn @publication='DepotPub',@article='Light',@column='Tag',@operation='add'\r\n"
    "EXEC sp_articlecolumn @publication='DepotPub',@article='Light',@column='ParcelWeight',@operation='add'\r\nGO\r\n";

class Depot65EndToEnd : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        if (HasFatalFailure()) return;
        run(kDepot);
        if (HasFatalFailure()) return;
        before = dump(u"Depot"_s);
        ASSERT_FALSE(before.startsWith("failed")) << before.constData();
        addProject(u"Depot"_s, u"Depot"_s);
    }
    // A search of the texts (`names` false) or of the names only.
    com::ComPtr<kxlib::Search> run(const QString& name, bool names, const QString& what, const QString& with = {})
    {
        Criteria c;
        c.operation = with.isEmpty() ? kxlib::kxOperationFind : kxlib::kxOperationReplace;
        c.findWhat = what;
        c.replaceWith = with;
        c.propertyFilter = names ? u"{*.*.Name}"_s : u"{*.*.Text}"_s;
        c.includeReadOnly = with.isEmpty();
        return search(name, c);
    }
    using EndToEnd::run;
    // The objects and properties the references are on, with their values.
    static std::set<QString> sites(kxlib::References* refs)
    {
        std::set<QString> out;
        for (int32_t i = 0; i < refs->Count(); ++i)
            out.insert(refs->ObjectName(i) + u'.' + refs->PropertyName(i) + u'=' +
                       com::vb::CStr(refs->Value(i)).section(u'\n', 0, 0).trimmed());
        return out;
    }
    static QString joined(const std::set<QString>& s) { return QStringList(s.begin(), s.end()).join(u"\n"_s); }

    // Saves every pending replacement of `refs`, runs `between`, then undoes
    // them all; the dump between the two is returned.
    template <class Between>
    QByteArray saveAndUndo(kxlib::References* refs, int32_t expected, Between between)
    {
        EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), expected);
        com::ComPtr<kxlib::_IStatusIndicator> none;
        refs->SaveReplacements(false, false, none);
        EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs));
        EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), expected);
        const QByteArray replaced = dump(u"Depot"_s);
        EXPECT_NE(replaced, before);
        between();
        refs->UndoReplacements(false, false, none);
        EXPECT_EQ(refs->ErrorCount(), 0) << qPrintable(firstError(refs));
        EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), expected);
        const QByteArray after = dump(u"Depot"_s);
        EXPECT_EQ(after, before) << "the database as it was, byte for byte:\n" << difference(before, after).constData();
        EXPECT_EQ(descriptions(), QStringList());
        return replaced;
    }

    QByteArray before;
};

}  // namespace

// The texts of two owners' procedures and views, the filter procedure's
// among them; the encrypted text reads "(encrypted)" and is not found.
TEST_F(Depot65EndToEnd, ReplacingInTheTextsAndUndoingGivesBackTheDatabase)
{
    auto found = run(u"Customer"_s, false, u"Customer"_s);
    std::set<QString> objects;
    auto refs = found->GetReferences();
    for (int32_t i = 0; i < refs->Count(); ++i) objects.insert(refs->ObjectName(i));
    EXPECT_EQ(objects, (std::set<QString>{u"dbo.HeavyFilter"_s, u"dbo.OrdersOfOne"_s, u"dbo.Totals"_s, u"fred.Jot"_s,
                                          u"fred.Routes"_s}));

    auto replace = run(u"Customer to Client"_s, false, u"Customer"_s, u"Client"_s);
    const QByteArray replaced =
        saveAndUndo(replace->GetReferences().get(), replace->GetReferences()->Count(),
                    [&] { EXPECT_EQ(run(u"Customer again"_s, false, u"Customer"_s)->ReferenceCount(), 0); });
    // The article still takes the filter procedure made again; the rule, the
    // grants and the users are as they were.
    for (const char* table : {"sysarticles", "syspublications", "sysusers", "systypes"})
        EXPECT_EQ(section(replaced, table), section(before, table)) << table;
    for (const char* text : {"heavy Client parcels", "one Client", "a Client note", "Client Route"})
        EXPECT_TRUE(replaced.contains(text)) << text;
}

// The published, partitioned and checked table, two of its columns (one of
// the type the rule is bound to) and the other owner's table with its
// bound column: the articles, the partition, the filter clause and the
// check follow the new names, the rule stays bound.
TEST_F(Depot65EndToEnd, RenamingThePublishedTableAndItsColumnsAndUndoingGivesBackTheDatabase)
{
    auto found = run(u"Parcel"_s, true, u"Parcel"_s);
    EXPECT_EQ(sites(found->GetReferences().get()),
              (std::set<QString>{u"dbo.Parcels.Name=Parcels"_s, u"dbo.Parcels.Name=ParcelWeight"_s,
                                 u"dbo.Parcels.Name=ParcelZip"_s, u"fred.ParcelNotes.Name=ParcelNotes"_s}))
        << qPrintable(joined(sites(found->GetReferences().get())));

    auto replace = run(u"Parcel to Packet"_s, true, u"Parcel"_s, u"Packet"_s);
    const QByteArray replaced = saveAndUndo(replace->GetReferences().get(), 4, [&] {
        EXPECT_EQ(run(u"Parcel again"_s, true, u"Parcel"_s)->ReferenceCount(), 0);
        EXPECT_EQ(run(u"Packet"_s, true, u"Packet"_s)->ReferenceCount(), 4);
    });
    // The article whose destination was left to the server keeps the table
    // name the subscribers have, the old one; nothing else names it.
    for (const char* table : {"sysarticles", "syspublications", "sysconstraints", "sysusers", "systypes"}) {
        const QByteArray was = section(before, table), now = section(replaced, table);
        EXPECT_NE(was, "missing") << table;
        EXPECT_EQ(now.count("Parcel"), qstrcmp(table, "sysarticles") ? 0 : 1) << table << "\n" << now.constData();
        QByteArray back = now;
        EXPECT_EQ(back.replace("Packet", "Parcel"), was) << table;
    }
    for (const char* text : {"PacketWeight > 10", "(PacketWeight > 0)", "PK_Depot", "CK_Weight"})
        EXPECT_TRUE(replaced.contains(text)) << text;
}
