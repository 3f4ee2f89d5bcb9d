// What makes the SQL Server 6.5 build its own: its type library (name, ids,
// the enumerations of 6.5, no merge classes), its registration beside the
// 7 build, its pictures and version facts, the double-quote delimiting and
// the 6.5 reserved words.
#include "../../tests/ServerFixture.h"

#include <Build.h>
#include <Library.h>
#include <TSQLStatement.h>
#include <Utility.h>

#include <com/ClassFactory.h>
#include <com/Registration.h>
#include <os/ResourceContainer.h>

#include <set>

using namespace Qt::StringLiterals;

namespace {

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// One constant of an enumeration. The operator== and PrintTo below let EXPECT_EQ compare whole
// vectors of these, so a wrong name, value, position or count fails and the output reads like
// DataType_int=7.
struct Member {
    QString name;
    int32_t value;
};

// The constants of one enumeration of the driver's library, in order.
std::vector<Member> enumeration(const QString& name)
{
    const auto lib = kxsq65::typeLibrary();
    for (uint32_t i = 0; i < lib->GetTypeInfoCount(); ++i) {
        QString typeName;
        lib->GetDocumentation(int32_t(i), &typeName, nullptr, nullptr, nullptr);
        // The type is found by its library name alone, whatever its kind, and the search stops at
        // the first match.
        if (typeName != name) continue;
        com::ComPtr<com::ITypeInfo> info;
        lib->GetTypeInfo(i, info.put());
        const com::TYPEATTR* attr = nullptr;
        info->GetTypeAttr(&attr);
        std::vector<Member> out;
        // Each VARDESC borrowed from the type info is given back in the same round, after its
        // value has been converted into the Member. The TYPEATTR is held until the loop ends,
        // because cVars is its bound.
        for (uint32_t v = 0; v < attr->cVars; ++v) {
            const com::VARDESC* d = nullptr;
            info->GetVarDesc(v, &d);
            QString member;
            info->GetDocumentation(d->memid, &member, nullptr, nullptr, nullptr);
            out.push_back({member, com::vb::CLng(*d->lpvarValue)});
            info->ReleaseVarDesc(d);
        }
        info->ReleaseTypeAttr(attr);
        return out;
    }
    // An enumeration the library lacks comes back empty, so a comparison with a non-empty expected
    // list fails rather than crashing.
    return {};
}

// Found by argument-dependent lookup when std::vector compares its elements, so it has to stay in
// the same namespace as Member.
bool operator==(const Member& a, const Member& b) { return a.name == b.name && a.value == b.value; }
void PrintTo(const Member& m, std::ostream* os) { *os << m.name.toStdString() << '=' << m.value; }

// Lists types of every kind in index order, so a search through it covers classes and interfaces
// as well as enumerations.
QStringList typeNames()
{
    const auto lib = kxsq65::typeLibrary();
    QStringList names;
    for (uint32_t i = 0; i < lib->GetTypeInfoCount(); ++i) {
        QString typeName;
        lib->GetDocumentation(int32_t(i), &typeName, nullptr, nullptr, nullptr);
        names << typeName;
    }
    return names;
}

}  // namespace

// The ids of a library file's own types (enumerations have none) and of
// the library itself.
std::set<QString> idsOf(const QString& component)
{
    com::ComPtr<com::ITypeLib> lib;
    // EXPECT_EQ is used because GoogleTest's ASSERT macros need a function returning void. A
    // failed load is therefore recorded and execution goes on, which is why the pointer is tested
    // before use.
    EXPECT_EQ(com::LoadTypeLib(kxtestdrv::TestPlatform::libraryPath(component), lib.put()), com::S_OK);
    std::set<QString> ids;
    if (!lib) return ids;
    for (uint32_t i = 0; i < lib->GetTypeInfoCount(); ++i) {
        com::ComPtr<com::ITypeInfo> info;
        lib->GetTypeInfo(i, info.put());
        const com::TYPEATTR* attr = nullptr;
        info->GetTypeAttr(&attr);
        // Types without an id carry the null GUID. Were it inserted, both libraries would hold it
        // and the check for shared ids would fail on a value that identifies nothing.
        if (attr->guid != com::GUID()) ids.insert(attr->guid.toString());
        info->ReleaseTypeAttr(attr);
    }
    const com::TLIBATTR* libAttr = nullptr;
    lib->GetLibAttr(&libAttr);
    // The library has an id of its own, kept in TLIBATTR and not among the types, so it is added
    // separately.
    ids.insert(libAttr->guid.toString());
    lib->ReleaseTLibAttr(libAttr);
    return ids;
}

TEST(Sq65Library, NamesItselfKxsq65WithIdsOfItsOwn)
{
    const auto lib = kxsq65::typeLibrary();
    QString name, doc;
    // Index -1 asks for the documentation of the library itself instead of one of its types.
    lib->GetDocumentation(-1, &name, &doc, nullptr, nullptr);
    EXPECT_EQ(name, u"kxsq65"_s);
    EXPECT_EQ(doc, u"Kestrix 4.0 Driver for SQL Server 6.5"_s);
    // No class, interface or library id is shared with the 7 build, so both
    // can be registered in one registry.
    const std::set<QString> six = idsOf(u"kxsq6540"_s), seven = idsOf(u"kxsq7040"_s);
    // Guards the loop that follows: with an empty set it would run no checks and pass.
    EXPECT_GT(six.size(), 20u);
    for (const QString& id : six) EXPECT_FALSE(seven.count(id)) << id.toStdString();
}

TEST(Sq65Library, DeclaresTheEnumerationsOfSqlServer65)
{
    // The order is part of the expectation. The constants stand alphabetically by name, not by
    // value: DataType_binary (3) comes before DataType_char (1).
    const std::vector<Member> types = {
        {u"DataType_binary"_s, 3},       {u"DataType_char"_s, 1},          {u"DataType_datetime"_s, 12},
        {u"DataType_decimal"_s, 24},     {u"DataType_float"_s, 8},         {u"DataType_image"_s, 20},
        {u"DataType_int"_s, 7},          {u"DataType_money"_s, 11},        {u"DataType_numeric"_s, 10},
        {u"DataType_real"_s, 23},        {u"DataType_smalldatetime"_s, 22}, {u"DataType_smallint"_s, 6},
        {u"DataType_smallmoney"_s, 21},  {u"DataType_text"_s, 19},         {u"DataType_timestamp"_s, 80},
        {u"DataType_tinyint"_s, 5},      {u"DataType_varbinary"_s, 4},     {u"DataType_varchar"_s, 2}};
    EXPECT_EQ(enumeration(u"DataTypeConstants"_s), types);
    EXPECT_EQ(enumeration(u"PublicationTypeConstants"_s),
              (std::vector<Member>{{u"PublicationType_Snapshot"_s, 0}, {u"PublicationType_Transactional"_s, 1}}));
    // The Min and Max constants repeat the values of the first and last topic, 1 and 2, so values
    // are not unique here and only the names tell the entries apart.
    EXPECT_EQ(enumeration(u"TopicConstants"_s),
              (std::vector<Member>{{u"kxsq65Topic_Min"_s, 1},
                                   {u"kxsq65TopicMain"_s, 1},
                                   {u"kxsq65TopicObjectModel"_s, 2},
                                   {u"kxsq65Topic_Max"_s, 2}}));
}

TEST(Sq65Library, HasNoMergeClass)
{
    for (const QString& name : typeNames()) {
        EXPECT_FALSE(name.contains(u"Merge"_s)) << name.toStdString();
        EXPECT_NE(name, u"solCheckProjectParameters"_s);
    }
    // The pictures compared in Sq65Resources have the ids 1 to 9, so 0 refers to none of them.
    EXPECT_EQ(kxsq65::kBitmapMergePublication, 0);
}

// Both drivers registered in one registry: each ProgID leads to its own
// class, and each driver is made from it.
class Sq65Registration : public kxtest::ErrorsTest {};

TEST_F(Sq65Registration, BothBuildsRegisterSideBySide)
{
    // Everything is registered before the first lookup, so the ProgIDs are resolved with both
    // drivers present. A class id used by both would show up as equal ids below.
    for (const char* component : {"zkcom10", "kxdrv40", "kxlib40", "kxsq7040", "kxsq6540"})
        kxtestdrv::TestPlatform::registerLibrary(kxtestdrv::TestPlatform::libraryPath(QString::fromLatin1(component)));
    com::CLSID seven, six;
    // These are assertions because the comparisons after them mean nothing if a ProgID did not
    // resolve.
    ASSERT_EQ(com::CLSIDFromProgID(u"kxsq70.Driver"_s, &seven), com::S_OK);
    ASSERT_EQ(com::CLSIDFromProgID(u"kxsq65.Driver"_s, &six), com::S_OK);
    EXPECT_NE(seven, six);
    // Ties the registry entry to the class id in the build's own constants, so the two cannot
    // drift apart unnoticed.
    EXPECT_EQ(six.toString(), kxsq65::idText(kxsq65::kBuild.driver.clsid));
    EXPECT_TRUE(com::createObject(u"kxsq70.Driver"_s));
    EXPECT_TRUE(com::createObject(u"kxsq65.Driver"_s));
}

// Nine pictures: the 7 build's 1 to 3, then its 5 to 10 as 4 to 9; the merge
// picture is not carried. The version facts name the 6.5 driver.
TEST(Sq65Resources, NinePicturesAndTheVersionFacts)
{
    os::ResourceContainer six, seven;
    os::DWORD error = 0;
    ASSERT_TRUE(os::ResourceContainer::readFile(kxtestdrv::TestPlatform::libraryPath(u"kxsq6540"_s), &six, &error));
    ASSERT_TRUE(
        os::ResourceContainer::readFile(kxtestdrv::TestPlatform::libraryPath(u"kxsq7040"_s), &seven, &error));
    for (os::DWORD id = 1; id <= 9; ++id) {
        QByteArray ours, theirs;
        ASSERT_TRUE(six.bitmap(id, &ours)) << id;
        // The shift skips picture 4 of the 7 build: id 3 is compared with 3, id 4 with 5, and id 9
        // with 10.
        ASSERT_TRUE(seven.bitmap(id <= 3 ? id : id + 1, &theirs)) << id;
        EXPECT_EQ(ours, theirs) << id;
    }
    QByteArray none;
    // Shows that the numbering ends at 9. Without this, a leftover tenth picture would go
    // unnoticed.
    EXPECT_FALSE(six.bitmap(10, &none));
    os::FileVersionInfo version;
    ASSERT_TRUE(six.versionInfo(&version));
    const struct {
        const char* key;
        QString value;
    } strings[] = {{"FileDescription", u"Kestrix 4.0 Driver for SQL Server 6.5"_s},
                   {"ProductName", u"Kestrix 4.0 Driver for SQL Server 6.5"_s},
                   {"FileVersion", u"4.00.2116"_s},
                   {"ProductVersion", u"4.00.2116"_s},
                   {"InternalName", u"kxsq6540"_s},
                   {"OriginalFilename", u"kxsq6540.dll"_s}};
    for (const auto& s : strings) {
        QString value;
        // The strings are stored under a language and code page block, so the key is appended to
        // that path, as in \StringFileInfo\040904E4\FileVersion. If the query fails, value
        // normally stays empty and the next check fails too, naming the same key.
        EXPECT_TRUE(version.queryString(u"\\StringFileInfo\\040904E4\\"_s + QLatin1String(s.key), &value)) << s.key;
        EXPECT_EQ(value, s.value) << s.key;
    }
}

TEST(Sq65Utility, QuoteNameDelimitsWithDoubleQuotes)
{
    // The first three names come back untouched: a letter followed by letters, digits, _, @, # or
    // $, and the empty name. A leading digit or underscore, a blank, a period, a quote or a
    // bracket causes delimiting. A quote inside is doubled, so a"b becomes "a""b".
    const struct {
        QString name, quoted;
    } cases[] = {
        {u"Orders"_s, u"Orders"_s},
        {u"a1_@#$"_s, u"a1_@#$"_s},
        {u""_s, u""_s},
        {u"Order Details"_s, u"\"Order Details\""_s},
        {u"1st"_s, u"\"1st\""_s},
        {u"_x"_s, u"\"_x\""_s},
        {u"dbo.Orders"_s, u"\"dbo.Orders\""_s},
        {u"a\"b"_s, u"\"a\"\"b\""_s},
        {u"a]b"_s, u"\"a]b\""_s},  // a bracket is an ordinary character
        {u"[x]"_s, u"\"[x]\""_s},
    };
    for (const auto& c : cases) EXPECT_EQ(kxsq65::Utility::QuoteName(c.name), c.quoted) << c.name.toStdString();
}

TEST(Sq65Utility, ParseNameReadsDoubleQuotedParts)
{
    // A period splits the name unless it stands inside double quotes, and a doubled quote reads as
    // one. Brackets protect nothing and stay in the result, so [a.b] falls apart into [a and b].
    const struct {
        QString name;
        QStringList parts;
    } cases[] = {
        {u"dbo.Orders"_s, {u"dbo"_s, u"Orders"_s}},
        {u"\"my owner\".\"Order. Details\""_s, {u"my owner"_s, u"Order. Details"_s}},
        {u"dbo.\"a\"\"b\""_s, {u"dbo"_s, u"a\"b"_s}},
        {u"[dbo].[Order Details]"_s, {u"[dbo]"_s, u"[Order Details]"_s}},
        {u"[a.b]"_s, {u"[a"_s, u"b]"_s}},
    };
    for (const auto& c : cases) EXPECT_EQ(kxsq65::Utility::ParseName(c.name), c.parts) << c.name.toStdString();
    // What QuoteName writes, ParseName reads back.
    for (const QString& owner : {u"dbo"_s, u"sales team"_s, u"a\"b"_s, u"x.y"_s, u"[z]"_s})
        EXPECT_EQ(kxsq65::Utility::ParseName(kxsq65::Utility::QuoteName(owner) + u'.' + kxsq65::Utility::QuoteName(u"T 1"_s)),
                  (QStringList{owner, u"T 1"_s}));
}

// The reserved words of SQL Server 6.5: a 7-only word is an identifier, a
// 6.5-only word a keyword; delimited names never are keywords.
TEST(Sq65Tokenizer, TellsKeywordsByTheWordsOf65)
{
    using kxsq65::tokIdent;
    using kxsq65::tokKeyword;
    // Tokens count from 0, so in the first statement left is token 5, after SELECT, a, FROM, t and
    // WHERE. A keyword's value is given in upper case (scroll gives SCROLL), an identifier's as
    // written. Delimiters are dropped from the value, and here brackets do delimit, unlike in
    // QuoteName and ParseName.
    const struct {
        QString statement;
        int32_t token;
        int32_t tokenClass;
        QString value;
    } cases[] = {
        {u"SELECT a FROM t WHERE left = 1"_s, 5, tokIdent, u"left"_s},
        {u"DECLARE c scroll CURSOR FOR SELECT a FROM t"_s, 2, tokKeyword, u"SCROLL"_s},
        {u"DECLARE c scroll CURSOR FOR SELECT a FROM t"_s, 1, tokIdent, u"c"_s},
        {u"SELECT [scroll]"_s, 1, tokIdent, u"scroll"_s},
        {u"SELECT \"scroll\""_s, 1, tokIdent, u"scroll"_s},
        {u"SET identity_insert t ON"_s, 1, tokKeyword, u"IDENTITY_INSERT"_s},
        {u"SELECT current_timestamp"_s, 1, tokKeyword, u"CURRENT_TIMESTAMP"_s},
        {u"SELECT insensitive"_s, 1, tokKeyword, u"INSENSITIVE"_s},
        {u"SELECT * FROM #file"_s, 3, tokIdent, u"#file"_s},
        {u"DENY SELECT ON t TO u"_s, 0, tokIdent, u"DENY"_s},
        {u"SELECT a FROM t INNER JOIN u"_s, 4, tokIdent, u"INNER"_s},
    };
    for (const auto& c : cases) {
        kxsq65::TSQLStatement s;
        s.Initialize(c.statement, true);
        // Stops before an index past the end is used, should a statement split into fewer tokens
        // than expected.
        ASSERT_LT(c.token, s.TokenCount()) << c.statement.toStdString();
        EXPECT_EQ(s.TokenClass(c.token), c.tokenClass) << c.statement.toStdString();
        EXPECT_EQ(s.TokenValue(c.token), c.value) << c.statement.toStdString();
    }
    // A qualified name is three tokens, with the period as a token of its own, and file is still
    // an identifier after it.
    kxsq65::TSQLStatement dotted;
    dotted.Initialize(u"dbo.file"_s, true);
    ASSERT_EQ(dotted.TokenCount(), 3);
    EXPECT_EQ(dotted.TokenClass(0), tokIdent);
    EXPECT_EQ(dotted.TokenClass(1), kxsq65::tokPeriod);
    EXPECT_EQ(dotted.TokenClass(2), tokIdent);
}

TEST(Sq65Tokenizer, ARenamedColumnNamedFileIsFound)
{
    QString clause = u"file > 0"_s;
    bool changed = false;
    // The clause is rewritten in place and the last argument reports whether that happened. The
    // column file is renamed to size, so file > 0 becomes size > 0. This depends on the tokenizer
    // reading file as an identifier.
    kxsq65::Utility::UpdateFilterClause(clause, u"t"_s, QString(), u"file"_s, u"size"_s, true, changed);
    EXPECT_EQ(clause, u"size > 0"_s);
    EXPECT_TRUE(changed);
    // A 6.5 keyword is never taken for the column.
    clause = u"scroll > 0"_s;
    // The flag is still true from the first call, so the check for false also proves that the call
    // clears it when nothing is replaced.
    kxsq65::Utility::UpdateFilterClause(clause, u"t"_s, QString(), u"scroll"_s, u"size"_s, true, changed);
    EXPECT_EQ(clause, u"scroll > 0"_s);
    EXPECT_FALSE(changed);
}
