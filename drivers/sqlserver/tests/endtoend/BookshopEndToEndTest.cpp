// The SQL Server drivers end to end on a Bookshop database in the style of
// the era's install scripts, over the build's server (7.00, or 6.50 for the
// 6.5 build): objects named in double quotes under SET QUOTED_IDENTIFIER ON
// (and, in the 7 build, in brackets), procedure texts with LF-only and with
// CR LF lines, a column's own CHECK and a table's CHECK over the column
// au_id, a rule bound to another column, a view and procedures over au_id.
// Renaming the column and replacing the term in every text is saved (every
// reference Completed) and undone until `kxsqladmin dump` writes the
// database byte for byte as before; a second run whose text another user
// (another process) changes between its check and its write refuses that
// text as stale and loses nothing.
#include "EndToEndFixture.h"

#include <basics/StatusIndicator.h>
#include <projects/ODBCConnection.h>

#include <set>

using namespace Qt::StringLiterals;
using namespace kxsq70test;

namespace {

QByteArray bookshopScript()
{
    QByteArray script =
        "SET QUOTED_IDENTIFIER ON\r\nGO\r\n"
        "CREATE DATABASE Bookshop\r\nGO\r\n"
        "USE Bookshop\r\nGO\r\n"
        "CREATE RULE zip_rule AS @zip LIKE '[0-9][0-9][0-9][0-9][0-9]'\r\nGO\r\n"
        "CREATE TABLE authors\r\n"
        "(\r\n"
        "   au_id     char(11) NOT NULL\r\n"
        "      CONSTRAINT CK_authors_id CHECK (au_id like '[0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9]'),\r\n"
        "   au_lname  varchar(40) NOT NULL,\r\n"
        "   state     char(2) NULL,\r\n"
        "   zip       char(5) NULL,\r\n"
        "   CONSTRAINT CK_authors_name CHECK (au_lname <> au_id)\r\n"
        ")\r\nGO\r\n"
        "EXEC sp_bindrule 'zip_rule', 'authors.zip'\r\nGO\r\n"
        "CREATE TABLE \"Title Authors\" (au_id char(11) NOT NULL, title_id char(6) NOT NULL, royaltyper int NULL)\r\nGO\r\n"
        "create view \"Author Names\" AS\r\nSELECT au_id, au_lname FROM authors\r\nGO\r\n"
        "create procedure \"Author Of\" @au_id char(11) AS\r\n"
        "SELECT au_lname FROM authors WHERE au_id = @au_id\r\nGO\r\n"
        "CREATE PROCEDURE titlesof @au_id char(11) AS\r\n"
        "SELECT title_id FROM \"Title Authors\" WHERE au_id = @au_id\r\nGO\r\n";
    // SQL Server 6.5 has no brackets.
    if (!k65)
        script += "CREATE PROCEDURE [Authors By State] @state char(2) AS\r\n"
                  "SELECT au_id, au_lname FROM authors WHERE state = @state\r\nGO\r\n";
    return script;
}

// A procedure whose lines end in LF alone, as a script edited on another
// system leaves them; sent through ODBC, which ends the batch with CR LF.
const QString kLfOnly = u"CREATE PROCEDURE byroyalty @au_id char(11) AS\n"
                        u"-- the authors of one royalty\n"
                        u"SELECT au_id FROM \"Title Authors\"\n"
                        u"WHERE au_id = @au_id"_s;

// At the first write of a text whose site names `site`, another process
// (kxsqladmin) runs `script`: another user's change between the run's check
// of the text and its write.
struct OtherUser : com::DispatchObject<OtherUser, kxlib::_IStatusIndicator> {
    static const com::InterfaceDescription& dispatchTable() { return kxlib::IStatusIndicator::dispatchTable(); }
    void Update(const QString& SiteName, float, bool&) override
    {
        if (done || !SiteName.startsWith(u"Writing "_s) || !SiteName.contains(site) || !SiteName.endsWith(u".Text"_s))
            return;
        done = true;
        act();
    }
    QString site;
    std::function<void()> act;
    bool done = false;
};

class BookshopEndToEnd : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        if (HasFatalFailure()) return;
        run(bookshopScript());
        if (HasFatalFailure()) return;
        auto c = com::make<kxlib::ODBCConnection>();
        c->Activate(u"DRIVER=SQL Server;SERVER=Alpha;UID=;PWD=;Trusted_Connection=Yes"_s);
        c->ExecuteTransaction(u"SET QUOTED_IDENTIFIER ON\r\nUSE Bookshop\r\nGO\r\n"_s + kLfOnly + u"\r\nGO"_s);
        c->Deactivate();
        before = dump(u"Bookshop"_s);
        ASSERT_FALSE(before.startsWith("failed")) << before.constData();
        ASSERT_TRUE(before.contains("-- the authors of one royalty\\nSELECT")) << "the LF-only text as loaded";
        addProject(u"Bookshop"_s, u"Bookshop"_s);
    }
    com::ComPtr<kxlib::Search> replace(const QString& name)
    {
        Criteria c;
        c.operation = kxlib::kxOperationReplace;
        c.findWhat = u"au_id"_s;
        c.replaceWith = u"author_id"_s;
        return search(name, c);
    }
    // Every reference's site and property.
    static std::set<QString> sites(kxlib::References* refs)
    {
        std::set<QString> out;
        for (int32_t i = 0; i < refs->Count(); ++i)
            out.insert(refs->SiteName(i) + u'.' + refs->PropertyName(i));
        return out;
    }
    static QStringList errors(kxlib::References* refs)
    {
        QStringList out;
        for (int32_t i = 0; i < refs->Count(); ++i)
            if (!refs->ErrorText(i).isEmpty()) out << refs->SiteName(i) + u": "_s + refs->ErrorText(i);
        return out;
    }
    // Where a check is attached: check name|colid|column, sorted.
    QStringList attachments(const QByteArray& dump) const
    {
        QStringList out;
        for (const QByteArray& line : section(dump, "sysconstraints").split('\n'))
            if (line.contains("CK_")) out << QString::fromUtf8(line);
        out.sort();
        return out;
    }

    QByteArray before;
};

}  // namespace

TEST_F(BookshopEndToEnd, RenamingTheColumnAndItsTermInEveryTextIsSavedAndUndoneWhole)
{
    auto found = find(u"au_id"_s, u"au_id"_s);
    const std::set<QString> foundSites = sites(found->GetReferences().get());
    const QString joinedSites = QStringList(foundSites.begin(), foundSites.end()).join(u"\n"_s);
    // The columns of both tables, both checks, the view and the procedures;
    // no rule: the column's own check is no bound rule.
    for (const QString& part : {u"Columns(\"au_id\").Name"_s, u"Checks(\"CK_authors_id\").Text"_s,
                                u"Checks(\"CK_authors_name\").Text"_s, u"Author Names"_s, u"Author Of"_s,
                                u"titlesof"_s, u"byroyalty"_s})
        EXPECT_TRUE(joinedSites.contains(part)) << qPrintable(part) << "\n" << qPrintable(joinedSites);
    EXPECT_FALSE(joinedSites.contains(u"BoundRule"_s)) << qPrintable(joinedSites);
    if (!k65) {
        EXPECT_TRUE(joinedSites.contains(u"Authors By State"_s)) << qPrintable(joinedSites);
    }

    auto renamed = replace(u"au_id to author_id"_s);
    auto refs = renamed->GetReferences();
    const int32_t count = refs->Count();
    ASSERT_GT(count, 0);
    com::ComPtr<kxlib::_IStatusIndicator> none;
    refs->SaveReplacements(false, false, none);
    EXPECT_EQ(errors(refs.get()), QStringList());
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), count);
    const QByteArray saved = dump(u"Bookshop"_s);
    EXPECT_FALSE(saved.contains("au_id")) << difference(before, saved).constData();
    // The column's own check is still the column's, the table's the table's.
    QStringList attached = attachments(before);
    for (QString& line : attached) line.replace(u"au_id"_s, u"author_id"_s);
    EXPECT_EQ(attachments(saved), attached);
    // The LF-only text kept its line ends.
    EXPECT_TRUE(saved.contains("-- the authors of one royalty\\nSELECT author_id")) << difference(before, saved).constData();
    EXPECT_EQ(find(u"au_id again"_s, u"au_id"_s)->ReferenceCount(), 0);
    EXPECT_EQ(find(u"author_id"_s, u"author_id"_s)->ReferenceCount(), found->ReferenceCount());

    refs->UndoReplacements(false, false, none);
    EXPECT_EQ(errors(refs.get()), QStringList());
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusPending), count);
    const QByteArray after = dump(u"Bookshop"_s);
    EXPECT_EQ(after, before) << "the database as it was, byte for byte:\n" << difference(before, after).constData();
    EXPECT_EQ(descriptions(), QStringList());
}

TEST_F(BookshopEndToEnd, ATextAnotherUserChangesDuringTheRunIsRefusedAsStaleAndKept)
{
    auto renamed = replace(u"au_id to author_id"_s);
    auto refs = renamed->GetReferences();
    const int32_t count = refs->Count();
    int32_t titlesof = 0;
    for (int32_t i = 0; i < count; ++i)
        if (refs->SiteName(i).contains(u"titlesof"_s)) ++titlesof;
    ASSERT_GT(titlesof, 0);

    const auto other = com::make<OtherUser>();
    other->site = u"titlesof"_s;
    const QByteArray theirs = "CREATE PROCEDURE titlesof @au_id char(11) AS\r\n"
                              "SELECT title_id, royaltyper FROM \"Title Authors\" WHERE au_id = @au_id";
    other->act = [&] {
        QFile file(dir.path() + u"/other.sql"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("SET QUOTED_IDENTIFIER ON\r\nGO\r\nUSE Bookshop\r\nGO\r\nDROP PROCEDURE titlesof\r\nGO\r\n" + theirs +
                   "\r\nGO\r\n");
        file.close();
        const QByteArray ran = admin({u"run"_s, u"Alpha"_s, file.fileName()});
        ASSERT_FALSE(ran.startsWith("failed")) << ran.constData();
    };
    com::ComPtr<kxlib::_IStatusIndicator> sink(other.get());
    refs->SaveReplacements(false, false, sink);
    ASSERT_TRUE(other->done);
    // The other user's text stays; the run's own text of it is refused, never
    // Completed; everything else is saved.
    const QStringList failed = errors(refs.get());
    ASSERT_FALSE(failed.isEmpty());
    for (const QString& e : failed)
        EXPECT_TRUE(e.contains(u"was changed by another user since it was read"_s)) << qPrintable(e);
    EXPECT_EQ(refs->StatusCount(kxlib::kxReferenceStatusCompleted), count - titlesof);
    for (int32_t i = 0; i < count; ++i)
        if (refs->SiteName(i).contains(u"titlesof"_s)) {
            EXPECT_EQ(refs->Status(i), kxlib::kxReferenceStatusPending) << i;
        }
    const QByteArray saved = dump(u"Bookshop"_s);
    EXPECT_TRUE(saved.contains("SELECT title_id, royaltyper FROM \"Title Authors\" WHERE au_id = @au_id"))
        << difference(before, saved).constData();
    // The rename was saved and a text that still names the old name was
    // not: one problem says which.
    const QStringList problems = descriptions();
    ASSERT_EQ(problems.size(), 1) << qPrintable(problems.join(u"\n"_s));
    EXPECT_TRUE(problems[0].contains(u"renamed au_id to author_id"_s)) << qPrintable(problems[0]);
    EXPECT_TRUE(problems[0].contains(u"still name the old name: dbo.titlesof."_s)) << qPrintable(problems[0]);
}
