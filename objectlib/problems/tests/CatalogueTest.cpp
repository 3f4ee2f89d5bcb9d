// Every class of the catalogue through the same paths: created late-bound
// by ProgID after registration, initialised with awkward values, copied
// through its parameter array into a fresh instance made from its class
// id, and stored by the problem log.

#include <errors/tests/ErrorsFixture.h>

#include <com/ClassFactory.h>
#include <com/LateBound.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include <vector>

using namespace Qt::StringLiterals;
using com::Variant;

namespace {

Variant S(const QString& s) { return Variant(s); }
Variant L(int32_t n) { return Variant::i4(n); }

struct Row {
    QString name;
    std::vector<Variant> args;  // the Initialize arguments in order
};

// One row per class, with negative numbers, CR LF and empty texts where
// they can travel; enumeration values stay inside their tables.
const std::vector<Row>& rows()
{
    static const QString crlf = u"first\r\nsecond"_s;
    static const std::vector<Row> table = {
        {u"prbStartDriver"_s, {S(u"Acc"_s), S(u"kxac90.Driver"_s), L(-2147221005), S(crlf)}},
        {u"prbInitializeDriver"_s, {S(u"Acc"_s), L(-32767), S({})}},
        {u"prbShutdownDriver"_s, {S({}), L(91), S(crlf)}},
        {u"prbGetProjectParameters"_s, {S(u"P1"_s), S(u"Acc"_s), L(-1), S(crlf)}},
        {u"prbGetInnerProject"_s, {S(u"P1"_s), S({}), L(-2147467259), S(u"m"_s)}},
        {u"prbGetProjectFlags"_s, {S(u"P\r\n1"_s), S(u"Acc"_s), L(5), S({})}},
        {u"prbDeactivateProject"_s, {S(u"P1"_s), L(-91), S(crlf)}},
        {u"prbGetProject"_s, {S(crlf)}},
        {u"prbEnumCollections"_s, {S({}), S(u"Acc"_s), L(-7), S(u"m"_s)}},
        {u"prbVerifyCollectionName"_s, {S(u"P1"_s), S({}), S(u"Acc"_s)}},
        {u"prbExecuteCommand"_s, {S(u"0"_s), L(-32768), S(crlf)}},
        {u"prbGetCommandCount"_s, {S(u"Acc"_s), L(0), S(u"m"_s)}},
        {u"prbGetCommandInfo"_s, {S(u"Acc"_s), L(-5), S(crlf)}},
        {u"prbGetCommandState"_s, {S(u"Acc"_s), L(0), S({})}},
        {u"prbGetCollection"_s, {S(u"P1"_s), S(u"Forms"_s), S(u"Acc"_s), L(0), S({})}},
        {u"prbGetObject"_s, {S(u"P1"_s), S(u"Forms"_s), S(u"O\"1"_s), S(u"Acc"_s), L(-3), S(crlf)}},
        {u"prbEnumObjects"_s, {S(u"P1"_s), S({}), S(u"Acc"_s), L(-4), S(u"m"_s)}},
        {u"prbRefreshCollection"_s, {S(u"P1"_s), S(u"Forms"_s), S({}), L(2147483647), S(crlf)}},
        {u"prbScanObject"_s, {S(u"P1"_s), S(u"Forms"_s), S(u"F1"_s), S(u"Acc"_s), L(-2147483647 - 1), S(crlf)}},
        {u"prbDisposeObject"_s, {S(u"P1"_s), S(u"Forms"_s), S({}), S(u"Acc"_s), L(-9), S({})}},
        {u"prbSetObjectMode"_s, {S(u"P1"_s), S(u"Forms"_s), S(u"F1"_s), S(u"Acc"_s), L(-1), L(-2), S(crlf)}},
        {u"prbReconstituteObject"_s, {S(u"Acc"_s), S(u"P1"_s), S(u"Forms"_s), S(u"F1"_s), L(-10), S(u"m"_s)}},
        {u"prbGetObjectName"_s, {S(u"P1"_s), S(u"Forms"_s), S(u"Acc"_s), L(-11), S(crlf)}},
        {u"prbLoadBitmap"_s, {S(u"Acc"_s), S(u"C:\\x\\kxac90.tlb"_s), L(-101), L(-12), S(crlf)}},
        {u"prbGetClass"_s, {S(u"Acc"_s), S({})}},
        {u"prbGetComponentCount"_s, {S(u"Acc"_s), S(u"Form"_s), S(u"Controls"_s), L(-13), S(crlf)}},
        {u"prbGetComponentName"_s, {S(u"Acc"_s), S(u"Control"_s), L(-14), S({})}},
        {u"prbGetInterface"_s, {S(u"P1"_s), S({})}},
        {u"prbGetProperty"_s, {S(u"Acc"_s), S(u"Form"_s), S(crlf)}},
        {u"prbGetValue"_s, {S(u"Projects(P1).Forms(F1)"_s), S(u"Acc"_s), S(u"Form"_s), S(u"Caption"_s), L(-15), S(crlf)}},
        {u"prbGetTypeLib"_s, {S(u"Acc"_s), L(-1), S(u"{0-0}"_s), S({}), S(u"F"_s)}},
        {u"prbLoadTypeLib"_s, {S(u"C:\\x\\a.tlb"_s), L(-16), S(crlf)}},
        {u"prbGetTypeInfo"_s, {S(u"Acc"_s), S(u"Form"_s), S(u"{1-1}"_s), L(-17), S(crlf)}},
        {u"prbGetComponent"_s, {S(u"Acc"_s), S(u"Form"_s), S(u"Controls"_s), L(-18), S({})}},
        {u"prbClassifyComponent"_s, {S(u"Projects(P1).Forms(F1)(3)"_s), S({}), S(u"{2-2}"_s), S(u"{3-3}"_s), S(u"X.Y"_s)}},
        {u"prbCompileProperty"_s, {S(u"Acc"_s), S(u"Form"_s), S(u"Caption"_s), L(6)}},
        {u"prbVerifyFileExists"_s, {S(u"C:\\data\\Projects\\P1.kxpj"_s), S(u"Project"_s)}},
        {u"prbVerifyFileType"_s, {S(u"C:\\data\\x.kxsl"_s), S(u"SubstitutionList"_s)}},
        {u"prbVerifyFileFormat"_s, {S(u"C:\\data\\y.kxof"_s), S(u"ObjectFilter"_s), S(u"3.0"_s)}},
        {u"prbCompileObjectFilter"_s, {S(u"{}\r\nx"_s), L(-2), S(u"Expecting '.'."_s)}},
        {u"prbCompilePropertyFilter"_s, {S({}), L(0), S({})}},
        {u"prbEvalObjectFilter"_s, {S(u"OF1"_s), S(crlf)}},
        {u"prbEvalPropertyFilter"_s, {S(u"PF1"_s), S({})}},
        {u"prbGetObjectFilter"_s, {S({})}},
        {u"prbGetPropertyFilter"_s, {S(u"PF2"_s)}},
        {u"prbGetSubstitutionList"_s, {S(u"SL1"_s)}},
        {u"prbTokenizeInputPattern"_s, {S(u"(*)\r\n"_s), L(-37), L(0)}},
        {u"prbTokenizeOutputPattern"_s, {S(u"(0)"_s), L(2), L(11)}},
        {u"prbVerifyTeardown"_s, {S(crlf)}},
    };
    return table;
}

QString textOf(const Variant& v)
{
    return v.vt() == com::VT_BSTR ? v.bstrVal() : QString::number(v.i4Val());
}

QString binDir()
{
    return QFileInfo(u"/proc/self/exe"_s).canonicalPath();
}

// What a reader of a problem sees: its key, its text in both modes and the
// names of its solutions.
struct Reading {
    QString task;
    QString plain;
    QString diagnostic;
    QStringList solutions;
    bool operator==(const Reading&) const = default;
};

Reading read(kxlib::IProblem* p)
{
    Reading r;
    r.task = p->Task();
    kxlib::Utility::SetDiagnosticMode(false);
    r.plain = p->Description();
    kxlib::Utility::SetDiagnosticMode(true);
    r.diagnostic = p->Description();
    kxlib::Utility::SetDiagnosticMode(false);
    if (com::ComPtr<kxlib::ISolutions> list = p->Solutions())
        for (int32_t i = 0; i < list->Count(); ++i) r.solutions << list->Item(Variant::i4(i))->Name();
    return r;
}

com::ComPtr<kxlib::IProblem> freshInstanceLike(kxlib::IProblem* p)
{
    com::ComPtr<com::IPersist> persist = com::ComPtr<kxlib::IProblem>(p).as<com::IPersist>();
    com::CLSID id;
    EXPECT_EQ(persist->GetClassID(&id), com::S_OK);
    com::ComPtr<com::IUnknown> made = kxlib::createInstance(id);
    return made ? made.as<kxlib::IProblem>() : com::ComPtr<kxlib::IProblem>();
}

class Catalogue : public kxtest::ErrorsTest {};

}  // namespace

TEST_F(Catalogue, EveryClassCopiesThroughItsParameterArray)
{
    QProcess regsvr;
    regsvr.start(QDir(binDir()).filePath(u"regsvr"_s), {QDir(binDir()).filePath(u"libkxlib40.so"_s)});
    ASSERT_TRUE(regsvr.waitForFinished(30000));
    ASSERT_EQ(regsvr.exitCode(), 0) << regsvr.readAllStandardError().toStdString();

    QSet<QString> keys;
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name.toStdString());
        for (const QString& progId : {u"kxlib."_s + row.name, u"kxlib."_s + row.name + u".1"_s})
            EXPECT_TRUE(com::createObject(progId)) << progId.toStdString();
        com::ComPtr<com::IDispatch> object = com::createObject(u"kxlib."_s + row.name);
        std::vector<Variant> args = row.args;
        com::invoke(object.get(), u"Initialize"_s, com::DISPATCH_METHOD, args);
        com::ComPtr<kxlib::IProblem> original = object.as<kxlib::IProblem>();
        ASSERT_TRUE(original);

        QStringList p;
        original->GetParameters(p);
        QStringList expected{QString()};
        for (const Variant& a : row.args) expected << textOf(a);
        EXPECT_EQ(p, expected);

        const Reading seen = read(original.get());
        EXPECT_FALSE(seen.task.isEmpty());
        keys.insert(seen.task);

        com::ComPtr<kxlib::IProblem> copy = freshInstanceLike(original.get());
        ASSERT_TRUE(copy);
        copy->SetParameters(p);
        EXPECT_EQ(read(copy.get()), seen);

        // The problem log's stored copy answers the same.
        bool retry = false;
        log->Add(original.get(), u"kxlib.Test.Run"_s, false, retry);
        com::ComPtr<kxlib::IProblemWrapper> entry = log->LastProblem();
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->Task(), seen.task);
        EXPECT_EQ(read(entry->Problem().get()), seen);

        // An array short of index N fails with 9 and changes nothing.
        QStringList other = p;
        for (qsizetype i = 1; i < other.size(); ++i) other[i] = u"77"_s;
        QStringList shortArray = other.mid(0, other.size() - 1);
        try {
            copy->SetParameters(shortArray);
            ADD_FAILURE() << "a short array was taken";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), com::vbErrorHResult(9));
        }
        QStringList after;
        copy->GetParameters(after);
        EXPECT_EQ(after, p);

        // Elements beyond N (up to index 9) are not read.
        QStringList longArray = p;
        while (longArray.size() < 10) longArray << u"not a number"_s;
        auto padded = freshInstanceLike(original.get());
        padded->SetParameters(longArray);
        EXPECT_EQ(read(padded.get()), seen);
    }
    EXPECT_EQ(keys.size(), static_cast<qsizetype>(rows().size()));
    EXPECT_EQ(rows().size(), 49u);
}

// A text where a number belongs fails with 13 and changes no field, not
// even the texts before it.
TEST_F(Catalogue, FailedCopyLeavesEveryFieldAsItWas)
{
    auto problem = kxlib::createObject(u"prbSetObjectMode"_s).as<kxlib::IProblem>();
    const QStringList first{QString(), u"P1"_s, u"Forms"_s, u"F1"_s, u"Acc"_s, u"1"_s, u"-5"_s, u"m1"_s};
    problem->SetParameters(first);
    const QStringList second{QString(), u"P2"_s, u"Reports"_s, u"R2"_s, u"Sql"_s, u"2"_s, u"12x"_s, u"m2"_s};
    try {
        problem->SetParameters(second);
        ADD_FAILURE() << "a text was taken for a number";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::vbErrorHResult(13));
        EXPECT_TRUE(e.description().contains(u"prbSetObjectMode"_s)) << e.description().toStdString();
    }
    QStringList now;
    problem->GetParameters(now);
    EXPECT_EQ(now, first);
}

TEST_F(Catalogue, NumbersOutsideTheLongRangeAreRefused)
{
    auto problem = kxlib::createObject(u"prbDeactivateProject"_s).as<kxlib::IProblem>();
    for (const QString& bad : {u"2147483648"_s, u"-2147483649"_s, u""_s, u"1.5"_s}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(problem->SetParameters({QString(), u"P"_s, bad, u"m"_s}), com::Error);
    }
    problem->SetParameters({QString(), u"P"_s, u"-2147483648"_s, u"m"_s});
    QStringList p;
    problem->GetParameters(p);
    EXPECT_EQ(p[2], u"-2147483648"_s);
}

// The class table and the type library list each class under its name,
// with the default interface and IProblem beside it.
TEST_F(Catalogue, TypeLibraryDescribesEachClass)
{
    com::ComPtr<com::ITypeLib> lib = kxlib::typeLibrary();
    ASSERT_TRUE(lib);
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name.toStdString());
        auto object = kxlib::createObject(row.name);
        ASSERT_TRUE(object);
        com::ComPtr<com::ITypeInfo> info = com::typeInfoOf(object.get());
        ASSERT_TRUE(info);
        QString name;
        ASSERT_EQ(info->GetDocumentation(com::MEMBERID_NIL, &name, nullptr, nullptr, nullptr), com::S_OK);
        EXPECT_EQ(name, u"_"_s + row.name);
        com::DISPID id = 0;
        const QString initialize = u"Initialize"_s;
        EXPECT_EQ(object->GetIDsOfNames(com::IID(), &initialize, 1, 0, &id), com::S_OK);
        com::CLSID clsid;
        ASSERT_EQ(object.as<com::IPersist>()->GetClassID(&clsid), com::S_OK);
        com::ComPtr<com::ITypeInfo> coclass;
        EXPECT_EQ(lib->GetTypeInfoOfGuid(clsid, coclass.put()), com::S_OK);
        EXPECT_TRUE(object.as<kxlib::IProblem>());
    }
    // The enumerations that problems carry are public in the library.
    for (QString name : {u"SyntaxErrorConstants"_s, u"kxSyntaxErrorSubstringIndex"_s, u"PropertyErrorConstants"_s,
                         u"kxPropertyErrorInvalidWriteScript"_s}) {
        bool found = false;
        EXPECT_EQ(lib->IsName(&name, 0, &found), com::S_OK);
        EXPECT_TRUE(found) << name.toStdString();
    }
}
