// The canonical text of Access files: equal for the same content whatever
// its stamps and storage order, different for any change a user could make,
// and the tool prints it.
#include "AccessDump.h"

#include "JetFile.h"
#include "Statement.h"

#include <testsupport/JetPageZero.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;
using acc::dump::dumpPath;

namespace {

class AccessDump : public ::testing::Test {
protected:
    QString pathOf(const QString& name) const { return dir.filePath(name); }

    // A database with a table of two rows, a query and a user property.
    QString database(const QString& name)
    {
        const QString path = pathOf(name);
        auto file = jet::JetFile::create(path, jet::Format::Jet4, {});
        jet::TableDef t;
        t.name = u"Customers"_s;
        jet::FieldDef id;
        id.name = u"ID"_s;
        id.type = 4;
        jet::FieldDef text;
        text.name = u"Name"_s;
        t.fields = {id, text};
        file->appendTable(t);
        file->insertRow(u"Customers"_s, {{u"ID"_s, 1}, {u"Name"_s, u"Customer \"One\"\r\nLine"_s}});
        file->insertRow(u"Customers"_s, {{u"ID"_s, 2}, {u"Name"_s, u"Caf\u00e9"_s}});
        jet::QueryDef q;
        q.name = u"qryCustomers"_s;
        q.sql = u"SELECT * FROM Customers;"_s;
        file->createQuery(q);
        file->appendProperty(file->objectId(u"Customers"_s), {}, {u"Description"_s, 10, u"All customers"_s});
        return path;
    }
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static std::unique_ptr<jet::JetFile> open(const QString& path)
    {
        return jet::JetFile::open(path, jet::Engine::Dao36, false);
    }

    QTemporaryDir dir;
};

TEST_F(AccessDump, ADatabaseGivesItsCatalogueQueriesPropertiesAndRows)
{
    const QStringList lines = dumpPath(database(u"Orders.mdb"_s));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], u"file \"Orders.mdb\""_s);
    EXPECT_EQ(lines[1], u"format Jet4"_s);
    const QString text = lines.join(u'\n');
    for (const QString& expected :
         {u"table \"MSysObjects\" (Id, ParentId, Name, Type, Flags, Connect"_s, u"\"qryCustomers\""_s,
          u"\"SELECT * FROM Customers;\""_s, u"\"All customers\""_s, u"\"Customer \\\"One\\\"\\r\\nLine\""_s,
          u"\"Caf\u00e9\""_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    EXPECT_FALSE(text.contains(u"DateCreate"_s));
    EXPECT_FALSE(text.contains(u"DateUpdate"_s));
}

// Each change a user could make shows; a change undone, or stamps alone, do not.
TEST_F(AccessDump, TheSameContentGivesTheSameTextAndEveryChangeADifferentOne)
{
    struct Case {
        const char* what;
        std::function<void(jet::JetFile&)> change;
        bool differs;
    };
    const std::vector<Case> cases{
        {"nothing but the stamps", [](jet::JetFile& f) { f.touch(f.objectId(u"Customers"_s)); }, false},
        {"a value changed and changed back",
         [](jet::JetFile& f) {
             f.setQuery(u"qryCustomers"_s, u"SELECT ID FROM Customers;"_s, {}, 0, 60);
             f.setQuery(u"qryCustomers"_s, u"SELECT * FROM Customers;"_s, {}, 0, 60);
         },
         false},
        {"a query's text", [](jet::JetFile& f) { f.setQuery(u"qryCustomers"_s, u"SELECT ID FROM Customers;"_s, {}, 0, 60); },
         true},
        {"a property's value",
         [](jet::JetFile& f) { f.setProperty(f.objectId(u"Customers"_s), {}, u"Description"_s, u"Clients"_s); }, true},
        {"a row", [](jet::JetFile& f) { f.insertRow(u"Customers"_s, {{u"ID"_s, 3}, {u"Name"_s, u"Three"_s}}); }, true},
        {"the case of a value",
         [](jet::JetFile& f) { f.setProperty(f.objectId(u"Customers"_s), {}, u"Description"_s, u"All Customers"_s); },
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = database(u"Case%1.mdb"_s.arg(++n));
        const QStringList before = dumpPath(path);
        c.change(*open(path));
        const QStringList after = dumpPath(path);
        EXPECT_EQ(before != after, c.differs);
        // Dumping changes nothing.
        EXPECT_EQ(dumpPath(path), after);
    }
}

TEST_F(AccessDump, AFolderGivesEachFileByNameAndAPageByItsBytes)
{
    QDir(dir.path()).mkpath(u"Pages"_s);
    database(u"B.mdb"_s);
    const QByteArray page = "<html>\r\n<body>Customer</body>\r\n</html>\r\n\x93quoted\x94";
    writeBytes(pathOf(u"Pages/Customers.htm"_s), page);
    writeBytes(pathOf(u"B.ldb"_s), "lock");
    database(u"A.mdb"_s);
    const QStringList lines = dumpPath(dir.path());
    QStringList files;
    for (const QString& l : lines)
        if (l.startsWith(u"file "_s)) files << l;
    EXPECT_EQ(files, (QStringList{u"file \"A.mdb\""_s, u"file \"B.mdb\""_s, u"file \"Pages/Customers.htm\""_s}));
    const qsizetype at = lines.indexOf(u"file \"Pages/Customers.htm\""_s);
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines[at + 1], u"bytes %1"_s.arg(page.size()));
    QByteArray read;
    for (qsizetype i = at + 2; i < lines.size(); ++i)
        read += QByteArray::fromHex(lines[i].mid(11).remove(u' ').toLatin1());
    EXPECT_EQ(read, page);
    // The two databases hold the same content under other names.
    const qsizetype a = lines.indexOf(u"file \"A.mdb\""_s), b = lines.indexOf(u"file \"B.mdb\""_s);
    EXPECT_EQ(lines.mid(a + 1, b - a - 1), lines.mid(b + 1, at - b - 1));
}

// Every text reads back from its row as it was written, however awkward:
// each row splits into exactly its columns, a text column and a design text
// alike; a design text that is not UTF-8 stays hex.
TEST_F(AccessDump, EveryValueReadsBackFromItsRow)
{
    const QString awkward[] = {
        u"Yes | No"_s, u" | "_s, u"|"_s, u"a || b"_s, u"\"quoted\" | \"too\""_s, u"ends in a quote \""_s,
        u"CR\rLF\nCRLF\r\n"_s, u"tab\there"_s, u"ctrl \x01\x02\x1b\x1f \x7f \u0085"_s, QString(QChar(0)) + u"nul"_s,
        u"back\\slash \\| \\\" \\x41 \\"_s, u"Caf\u00e9 \u20ac \u65e5\u672c \U0001F600"_s, u"row "_s, u"text:\"x\""_s,
        u"x'00'"_s, u"Null"_s, QString(), u" "_s,
    };
    const QString path = pathOf(u"Awkward.mdb"_s);
    {
        auto file = jet::JetFile::create(path, jet::Format::Jet4, {});
        jet::TableDef t;
        t.name = u"Awkward"_s;
        jet::FieldDef id;
        id.name = u"ID"_s;
        id.type = 4;
        jet::FieldDef a, b;
        a.name = u"A"_s;
        a.type = 12;
        b.name = u"B"_s;
        b.type = 12;
        t.fields = {id, a, b};
        file->appendTable(t);
        int n = 0;
        for (const QString& text : awkward) {
            file->insertRow(u"Awkward"_s, {{u"ID"_s, ++n}, {u"A"_s, text}, {u"B"_s, text}});
            jet::Statement::run(file->handle(), u"INSERT INTO MSysKxDesign (Kind, Name, Seq, Data) VALUES (?, ?, 0, ?)"_s,
                                {u"Form"_s, u"F%1"_s.arg(n), text.toUtf8()});
        }
        jet::Statement::run(file->handle(), u"INSERT INTO MSysKxDesign (Kind, Name, Seq, Data) VALUES (?, ?, 0, ?)"_s,
                            {u"Form"_s, u"Latin1"_s, QByteArray("Caf\xe9 | \x01")});
    }
    std::map<QString, QStringList> awkwardRows, designRows;  // by their first values
    QString table;
    for (const QString& line : dumpPath(path)) {
        if (line.startsWith(u"table "_s)) table = line;
        const auto values = acc::dump::rowValues(line);
        if (!values) continue;
        if (table.startsWith(u"table \"Awkward\""_s)) awkwardRows[values->value(0)] = *values;
        if (table.startsWith(u"table \"MSysKxDesign\""_s)) designRows[values->value(1)] = *values;
    }
    int n = 0;
    for (const QString& text : awkward) {
        ++n;
        SCOPED_TRACE(text.toStdString());
        const QStringList row = awkwardRows[QString::number(n)];
        ASSERT_EQ(row.size(), 3);
        EXPECT_EQ(acc::dump::unquoted(row[1]), text);
        EXPECT_EQ(acc::dump::unquoted(row[2]), text);
        const QStringList design = designRows[acc::dump::quoted(u"F%1"_s.arg(n))];
        ASSERT_EQ(design.size(), 4);
        EXPECT_TRUE(design[3].startsWith(u"text:\""_s)) << design[3].toStdString();
        EXPECT_EQ(acc::dump::unquoted(design[3]), text);
    }
    const QStringList latin1 = designRows[u"\"Latin1\""_s];
    ASSERT_EQ(latin1.size(), 4);
    EXPECT_EQ(latin1[3], u"x'436166e9207c2001'"_s);
    EXPECT_EQ(acc::dump::unquoted(latin1[3]), std::nullopt);
}

// What the dump never writes is no quoted text.
TEST(AccessDumpText, AValueTheDumpDoesNotWriteIsNoQuotedText)
{
    for (const QString& value : {u""_s, u"\""_s, u"abc"_s, u"\"a\"b\""_s, u"\"a\\\""_s, u"\"a\\q\""_s, u"\"\\x4\""_s,
                                 u"\"\\x+1\""_s, u"\"\\xzz\""_s, u"text:abc"_s, u"x'00'"_s, u"Null"_s, u"12"_s}) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_EQ(acc::dump::unquoted(value), std::nullopt);
    }
    EXPECT_EQ(acc::dump::unquoted(u"\"\\x41\\|\\\\\""_s), u"A|\\"_s);
    EXPECT_EQ(acc::dump::rowValues(u"table \"x\" (a)"_s), std::nullopt);
}

TEST_F(AccessDump, TheToolPrintsTheTextAndNamesWhatItCannotRead)
{
    const QString path = database(u"Tool.mdb"_s);
    QProcess p;
    p.start(QStringLiteral(KX_ACCDUMP), {path});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), dumpPath(path).join(u'\n') + u'\n');

    const QString missing = pathOf(u"Missing.mdb"_s);
    p.start(QStringLiteral(KX_ACCDUMP), {missing});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(missing));
    EXPECT_THROW(dumpPath(missing), acc::dump::DumpError);

    p.start(QStringLiteral(KX_ACCDUMP), {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 2);
}

}  // namespace

// A file named alone that is neither a database of the stand-in nor a data
// access page (a database Access itself made, any other file) is refused:
// the tool says so, exits 1 and prints nothing; the file is not touched.
TEST_F(AccessDump, AFileThatIsNoDatabaseOfTheStandInIsRefusedByName)
{
    const QString jet3 = pathOf(u"Made by Access 97.mdb"_s), jet4 = pathOf(u"Made by Access 2000.mde"_s);
    ASSERT_TRUE(testsupport::writeJetFile(jet3, testsupport::JetVersion::Jet3));
    ASSERT_TRUE(testsupport::writeJetFile(jet4, testsupport::JetVersion::Jet4));
    const QString notes = pathOf(u"Notes.txt"_s), empty = pathOf(u"Empty.mdb"_s);
    writeBytes(notes, "<html></html>\r\n");
    writeBytes(empty, QByteArray());
    // A page named alone gives its bytes.
    const QString page = pathOf(u"Customers.HTM"_s);
    writeBytes(page, "<html></html>\r\n");
    EXPECT_EQ(dumpPath(page).value(1), u"bytes 15"_s);
    for (const QString& file : {jet3, jet4, notes, empty}) {
        SCOPED_TRACE(file.toStdString());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        QProcess p;
        p.start(QStringLiteral(KX_ACCDUMP), {file});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
        const QString error = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(error.contains(file + u": not a database of the Access stand-in"_s)) << error.toStdString();
        EXPECT_THROW(dumpPath(file), acc::dump::DumpError);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
}
