// The keys and texts of the problem classes, as raisers create them, in
// both modes; the cases where a key merges occurrences in the problem log;
// the solution lists.

#include <errors/tests/ErrorsFixture.h>
#include <problems/DocumentProblems.h>
#include <problems/DriverProblems.h>
#include <problems/ObjectProblems.h>
#include <problems/SchemaProblems.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using kxlib::IProblem;
using kxlib::make;
using ProblemPtr = com::ComPtr<IProblem>;

// Creates a problem the way raisers do, by Initialize with its fields, and returns it as IProblem,
// so that tables can hold problems of different classes side by side.
template <class T, class... A>
ProblemPtr raise(A&&... args)
{
    auto p = make<T>();
    p->Initialize(std::forward<A>(args)...);
    return ProblemPtr(static_cast<IProblem*>(p.get()));
}

// Reads the description in the wanted mode. The mode is a global setting in Utility, so it is
// switched just around the call and left off, which is the state the other tests start from.
QString describe(IProblem* p, bool diagnostic)
{
    kxlib::Utility::SetDiagnosticMode(diagnostic);
    const QString text = p->Description();
    kxlib::Utility::SetDiagnosticMode(false);
    return text;
}

// One problem with its expected key and texts. It holds a function instead of a finished problem,
// so the problem is created while a test and its fixture are running, and not when the table is
// built.
struct TextCase {
    const char* what;
    std::function<ProblemPtr()> make;
    // The key under which the log files the problem. Empty fields keep their place in it, as in
    // "SetObjectMode(P..)", and file problems use the bare file name: "/d/y.kxof" gives
    // "VerifyFileVersion(y.kxof)". As that row shows, the word before the bracket need not match
    // the class name, so take it from the code and not from the type.
    QString task;
    // The text with diagnostic mode off. It usually ends with the message of the error that was
    // caught. Where there was no message the separating space remains, as in "failed to supply a
    // collection. ".
    QString plain;
    // The diagnostic text usually puts the failed call, the error number and the message on a
    // second line after "\r\n", in place of the message on the first line.
    QString diagnostic;  // the same as plain when empty
};

// A pattern with many groups and a two-digit index; both the key and the description have to
// repeat it in full.
const QString kTenGroups = u"(10) (9) (8) (7) (6) (5) (4) (3) (2) (1)"_s;

// Built on the first call and shared from then on. It is a function-local static, so its strings
// are not created before main.
const std::vector<TextCase>& textCases()
{
    static const std::vector<TextCase> cases = {
        {"failed call", [] { return raise<kxlib::prbDeactivateProject>(u"P"_s, 91, u"M"_s); },
         u"DeactivateProject(P)"_s, u"Couldn't deactivate project. M"_s,
         u"Couldn't deactivate project.\r\nIProject.Deactivate returned run-time error 91: M"_s},
        {"driver's ProgID in quotes",
         [] { return raise<kxlib::prbStartDriver>(u"I"_s, u"kxac90.Driver"_s, -32767, u"M"_s); },
         u"StartDriver(I)"_s, u"Couldn't start the I driver. M"_s,
         u"Couldn't start the I driver.\r\nCreateObject(\"kxac90.Driver\") reported run-time error -32767: M"_s},
        {"mode diagnostic on the first line",
         [] { return raise<kxlib::prbSetObjectMode>(u"P"_s, u"C"_s, u"O"_s, u"Acc"_s, 3, 5, u"M"_s); },
         u"SetObjectMode(P.C.O)"_s, u"The Acc driver failed to set the mode of object 'Projects(P).C(O)'. M"_s,
         u"The Acc driver failed to set the mode of object 'Projects(P).C(O)'. IObject.SetMode(Invalid Mode (3)) "
         u"returned run-time error 5: M"_s},
        {"mode names",
         [] { return raise<kxlib::prbSetObjectMode>(u"P"_s, u"C"_s, QString(), u"Acc"_s, 2, 5, u"M"_s); },
         u"SetObjectMode(P.C.)"_s, u"The Acc driver failed to set the mode of object 'Projects(P).C'. M"_s,
         u"The Acc driver failed to set the mode of object 'Projects(P).C'. IObject.SetMode(kxModeUpdate) "
         u"returned run-time error 5: M"_s},
        {"project alone",
         [] { return raise<kxlib::prbSetObjectMode>(u"P"_s, QString(), QString(), u"Acc"_s, 0, -1, u"M"_s); },
         u"SetObjectMode(P..)"_s, u"The Acc driver failed to set the mode of object 'Projects(P)'. M"_s,
         u"The Acc driver failed to set the mode of object 'Projects(P)'. IObject.SetMode(kxModeIdle) returned "
         u"run-time error -1: M"_s},
        {"no collection: error 0 and the empty message's space",
         [] { return raise<kxlib::prbGetCollection>(u"P"_s, u"C"_s, u"Acc"_s, 0, QString()); },
         u"GetCollection(P.C)"_s, u"The Acc driver failed to supply a collection. "_s,
         u"The Acc driver failed to supply a collection.\r\nIProject.GetCollection returned run-time error 0: "_s},
        {"interface without a name", [] { return raise<kxlib::prbGetInterface>(u"P"_s, QString()); },
         u"GetInterface()"_s,
         u"Kestrix was unable to find interface ''. Project 'P' does not list a platform name."_s, {}},
        {"interface with a name", [] { return raise<kxlib::prbGetInterface>(u"P"_s, u"I"_s); }, u"GetInterface(I)"_s,
         u"Kestrix was unable to find interface 'I'. The 'I' interface is not part of the current configuration."_s,
         {}},
        {"property finding 0",
         [] { return raise<kxlib::prbCompileProperty>(u"I"_s, u"C"_s, u"P"_s, kxlib::kxPropertyErrorMissingCountScript); },
         u"CompileProperty(I.C.P)"_s, u"Kestrix was unable to compile property 'I.C.P'. Missing count script."_s, {}},
        {"property finding 6",
         [] { return raise<kxlib::prbCompileProperty>(u"I"_s, u"C"_s, u"P"_s, kxlib::kxPropertyErrorInvalidWriteScript); },
         u"CompileProperty(I.C.P)"_s, u"Kestrix was unable to compile property 'I.C.P'. Invalid write script."_s, {}},
        {"object filter syntax",
         [] { return raise<kxlib::prbCompileObjectFilter>(u"{}"_s, 2, u"Expecting project name."_s); },
         u"CompileObjectFilter({})"_s,
         u"Couldn't compile the object filter. Expecting project name. The problem was detected at character "
         u"offset 2. That is line 1, column 2."_s,
         {}},
        {"property filter syntax",
         [] { return raise<kxlib::prbCompilePropertyFilter>(u"{}"_s, 2, u"Expecting interface name."_s); },
         u"CompilePropertyFilter({})"_s,
         u"Couldn't compile the property filter. Expecting interface name. The problem was detected at character "
         u"offset 2. That is line 1, column 2."_s,
         {}},
        {"replace pattern", [] { return raise<kxlib::prbTokenizeOutputPattern>(kTenGroups, 3, kxlib::kxSyntaxErrorUnmatchedParens); },
         u"TokenizeOutputPattern("_s + kTenGroups + u')',
         u"Kestrix was unable to tokenize the output pattern '"_s + kTenGroups + u"'. Unmatched parentheses '()'."_s,
         {}},
        {"replace pattern substring index",
         [] { return raise<kxlib::prbTokenizeOutputPattern>(u"(0)"_s, 2, kxlib::kxSyntaxErrorSubstringIndex); },
         u"TokenizeOutputPattern((0))"_s,
         u"Kestrix was unable to tokenize the output pattern '(0)'. Invalid substring index."_s, {}},
        {"find pattern",
         [] { return raise<kxlib::prbTokenizeInputPattern>(u"a\\"_s, 2, kxlib::kxSyntaxErrorLocationBackslash); },
         u"TokenizeInputPattern(a\\)"_s,
         u"Kestrix was unable to tokenize the input pattern 'a\\'. Inappropriate location for backslash '\\'."_s, {}},
        {"file of another type",
         [] { return raise<kxlib::prbVerifyFileType>(u"/data/Substitution Lists/x.kxsl"_s, u"SubstitutionList"_s); },
         u"VerifyFileType(x.kxsl)"_s,
         u"Kestrix was unable to open the file '/data/Substitution Lists/x.kxsl'. The file is not a valid "
         u"Kestrix substitutionlist file."_s,
         {}},
        {"file of another format",
         [] { return raise<kxlib::prbVerifyFileFormat>(u"/d/y.kxof"_s, u"ObjectFilter"_s, u"3.0"_s); },
         u"VerifyFileVersion(y.kxof)"_s,
         u"Kestrix was unable to open file '/d/y.kxof'. This version of Kestrix does not support version 3.0 "
         u"objectfilter files."_s,
         {}},
        {"missing file", [] { return raise<kxlib::prbVerifyFileExists>(u"/d/P1.kxpj"_s, u"Project"_s); },
         u"VerifyFileExists(P1.kxpj)"_s,
         u"Kestrix was unable to find the file '/d/P1.kxpj'. The file has evidently been moved, renamed, or "
         u"deleted."_s,
         {}},
        {"value that is Nothing",
         [] { return raise<kxlib::prbGetValue>(u"S"_s, u"I"_s, u"C"_s, u"P"_s, 0, u"M"_s); },
         u"GetValue(I.C.P)"_s, u"Couldn't read the value of S."_s,
         u"Couldn't read the value of S.\r\nThe I.C.P property returned Nothing"_s},
        {"value with an error",
         [] { return raise<kxlib::prbGetValue>(u"S"_s, u"I"_s, u"C"_s, u"P"_s, -2, u"M"_s); },
         u"GetValue(I.C.P)"_s, u"Couldn't read the value of S. M"_s,
         u"Couldn't read the value of S.\r\nThe I.C.P property returned run-time error -2: M"_s},
        {"invalid object name",
         [] { return raise<kxlib::prbGetObjectName>(u"P"_s, u"C"_s, u"Acc"_s, 0, u"M"_s); }, u"GetObjectInfo"_s,
         u"Kestrix was unable to obtain object info for the collection P.C. The Acc driver returned an invalid "
         u"object name."_s,
         {}},
        {"object name with an error",
         [] { return raise<kxlib::prbGetObjectName>(u"P"_s, u"C"_s, u"Acc"_s, 7, u"M"_s); }, u"GetObjectInfo"_s,
         u"Kestrix was unable to obtain object info for the collection P.C. M"_s,
         u"Kestrix was unable to obtain object info for the collection P.C.\r\nThe Acc driver reported run-time "
         u"error 7: M"_s},
        {"invalid command count",
         [] { return raise<kxlib::prbGetCommandCount>(u"Acc"_s, 0, u"M"_s); }, u"GetCommandCount(Acc)"_s,
         u"The Acc driver supplied an invalid command count. M"_s,
         u"The Acc driver supplied an invalid command count.\r\nICommandTarget.CommandCount returned run-time error "
         u"0: M"_s},
        {"invalid command information",
         [] { return raise<kxlib::prbGetCommandInfo>(u"Acc"_s, 0, u"M"_s); }, u"GetCommandInfo(Acc)"_s,
         u"The Acc driver supplied invalid command information."_s, {}},
        {"command state with an error",
         [] { return raise<kxlib::prbGetCommandState>(u"Acc"_s, 4, u"M"_s); }, u"GetCommandState(Acc)"_s,
         u"The Acc driver failed to supply information about a command's state. M"_s,
         u"The Acc driver failed to supply information about a command's state.\r\nICommandTarget.GetCommandState "
         u"reported run-time error 4: M"_s},
        {"empty collection name",
         [] { return raise<kxlib::prbVerifyCollectionName>(u"P"_s, QString(), u"Acc"_s); },
         u"VerifyCollectionName(P)"_s, u"The Acc driver supplied the invalid collection name ''."_s, {}},
        {"object keys quote the name",
         [] { return raise<kxlib::prbReconstituteObject>(u"Acc"_s, u"P"_s, u"C"_s, u"O"_s, 1, u"M"_s); },
         u"ReconstituteObject(P.C(\"O\"))"_s, u"The Acc driver was unable to reconstitute the object P.C(\"O\") M"_s,
         u"The Acc driver was unable to reconstitute the object P.C(\"O\")\r\nThe driver reported run-time error 1: "
         u"M"_s},
        {"bitmap",
         [] { return raise<kxlib::prbLoadBitmap>(u"Acc"_s, u"C:\\a.tlb"_s, 101, -1, u"M"_s); },
         u"LoadBitmap(Acc:101)"_s, u"Kestrix was unable to load a bitmap specified by the Acc driver. M"_s,
         u"Kestrix was unable to load a bitmap specified by the Acc driver.\r\nAttempting to load the bitmap having "
         u"resource id 101 from the file 'C:\\a.tlb' resulted in run-time error -1: M"_s},
        {"unclassified object",
         [] { return raise<kxlib::prbClassifyComponent>(u"S"_s, u"T"_s, u"C"_s, u"I"_s, u"X.Y"_s); },
         u"ClassifyComponent(X.Y)"_s,
         u"Couldn't inspect the object 'S' because you do not have an interface for objects of type 'X.Y'."_s,
         u"Couldn't inspect the object 'S' because you do not have an interface for objects of type 'X.Y'.\r\n"
         u"TypeLibID: T\r\nCLSID: C\r\nIID: I\r\nIf the object represents a collection, it may have been mistaken "
         u"for an object because it lacks a NewEnum method, or because the NewEnum method does not have a memberID "
         u"of -4 or is not hidden. It is also possible that the required interface already exists, but lacks the "
         u"necessary class definition."_s},
        {"circular filter",
         [] { return raise<kxlib::prbEvalObjectFilter>(u"OF"_s, u"a\r\nb"_s); }, u"EvalObjectFilter(OF)"_s,
         u"The definition of object filter 'OF' is circular. At the time this error was logged, the object filter "
         u"was defined as follows: a\r\nb"_s,
         {}},
        {"missing filters and lists", [] { return raise<kxlib::prbGetSubstitutionList>(u"SL"_s); },
         u"GetValueList(SL)"_s, u"Substitution List 'SL' is not part of the workspace."_s, {}},
        {"empty teardown message", [] { return raise<kxlib::prbVerifyTeardown>(QString()); }, u"VerifyTeardown()"_s,
         QString(), {}},
    };
    return cases;
}

// Adds nothing to the errors fixture; it gives these tests their own suite name. The problem log
// used further down is inherited.
class Texts : public kxtest::ErrorsTest {};

}  // namespace

// Runs through the whole table. A new problem class needs only a row there, not a test of its own.
TEST_F(Texts, KeysAndDescriptionsInBothModes)
{
    for (const TextCase& c : textCases()) {
        SCOPED_TRACE(c.what);
        // One object is asked in both modes, so a description that was cached after the first call
        // would fail here.
        ProblemPtr p = c.make();
        EXPECT_EQ(p->Task(), c.task);
        EXPECT_EQ(describe(p.get(), false), c.plain);
        // An empty diagnostic in the table means that the mode must make no difference, so the
        // plain text is expected again. For the teardown row both are empty, which gives the same
        // result.
        EXPECT_EQ(describe(p.get(), true), c.diagnostic.isEmpty() ? c.plain : c.diagnostic);
    }
}

// A number without a text must raise an error instead of producing a half-finished sentence.
TEST_F(Texts, ValuesWithoutATextFailTheDescription)
{
    // For property findings, 0 and 6 have texts in the table above, so -1 and 7 lie just outside
    // on either side. The two pattern classes share one enumeration but each knows only part of
    // it: the substring index error has a text for replace patterns and none for find patterns.
    // Adding a value to the enumeration therefore does not give it a text in either class.
    const std::vector<std::pair<const char*, std::function<ProblemPtr()>>> cases = {
        {"property finding 7", [] { return raise<kxlib::prbCompileProperty>(u"I"_s, u"C"_s, u"P"_s, kxlib::PropertyErrorConstants(7)); }},
        {"property finding -1", [] { return raise<kxlib::prbCompileProperty>(u"I"_s, u"C"_s, u"P"_s, kxlib::PropertyErrorConstants(-1)); }},
        {"find pattern 11", [] { return raise<kxlib::prbTokenizeInputPattern>(u"x"_s, 1, kxlib::kxSyntaxErrorSubstringIndex); }},
        {"replace pattern 9", [] { return raise<kxlib::prbTokenizeOutputPattern>(u"x"_s, 1, kxlib::kxSyntaxErrorUnmatchedBraces); }},
        {"replace pattern 0", [] { return raise<kxlib::prbTokenizeOutputPattern>(u"x"_s, 1, kxlib::kxSyntaxErrorEmptyCharlist); }},
    };
    for (const auto& [what, makeProblem] : cases) {
        SCOPED_TRACE(what);
        ProblemPtr p = makeProblem();
        EXPECT_FALSE(p->Task().isEmpty());  // the key still answers
        // Both the number and the description of the error are checked, so the exception is caught
        // here and inspected.
        try {
            (void)p->Description();
            // Reached only when no error was raised. ADD_FAILURE records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "a description was composed";
        } catch (const com::Error& e) {
            // The error must carry the number for an unmatched case and name IProblem_Description
            // as its source, which is what a reader of the log has to go by.
            EXPECT_EQ(e.number(), zkhandler::kErrInvalidCaseSelector);
            EXPECT_TRUE(e.description().startsWith(u"Invalid case selector ("_s)) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(u"IProblem_Description"_s)) << e.description().toStdString();
        }
    }
}

// Site names are for reading, not for use as keys.
TEST_F(Texts, SiteNames)
{
    // Empty parts at the end are left out with their punctuation: without an object "P", "C" gives
    // "Projects(P).C", and without a collection as well "Projects(P)". An object without a
    // collection still gets its dot and brackets, "Projects(P).(O)", and the project's brackets
    // remain even when everything is empty. Quotes in names are copied as they stand, unlike in
    // the named keys tested next.
    const struct {
        QString project, collection, object, site;
    } cases[] = {
        {u"P"_s, u"C"_s, u"O"_s, u"Projects(P).C(O)"_s},
        {u"P"_s, u"C"_s, QString(), u"Projects(P).C"_s},
        {u"P"_s, QString(), QString(), u"Projects(P)"_s},
        {u"P"_s, QString(), u"O"_s, u"Projects(P).(O)"_s},
        {QString(), QString(), QString(), u"Projects()"_s},
        {u"a\"b"_s, u"C"_s, u"O O"_s, u"Projects(a\"b).C(O O)"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxlib::Utility::ComposeSiteName(c.project, c.collection, c.object), c.site);
}

// A named item's key doubles the quotes of its name, as the search's site
// names do, in the problems that name an object too: one object, one key.
TEST_F(Texts, NamedKeysDoubleTheQuotesOfTheirNames)
{
    // The name is put between (" and "), and each quote inside it is written twice. A name that is
    // a single quote thus gives four quotes in a row: one opening, two for the character, one
    // closing. Without the doubling, a quote in the name could not be told from the closing one.
    // Brackets and apostrophes are left alone, and an empty name still gives a key, ("").
    const struct {
        QString name, key;
    } keys[] = {
        {u"Orders"_s, u"(\"Orders\")"_s},
        {u"dbo.\"Order Details\""_s, u"(\"dbo.\"\"Order Details\"\"\")"_s},
        {u"\""_s, u"(\"\"\"\")"_s},
        {u"a\"\"b"_s, u"(\"a\"\"\"\"b\")"_s},
        {QString(), u"(\"\")"_s},
        {u"[dbo].[it's]"_s, u"(\"[dbo].[it's]\")"_s},
    };
    for (const auto& c : keys) EXPECT_EQ(kxlib::Utility::NamedSiteKey(c.name), c.key) << c.name.toStdString();

    // The name has quotes at the inside and at the end, so the expected path shows both a doubled
    // quote before "Order" and three quotes before the closing bracket.
    const QString name = u"dbo.\"Order Details\""_s;
    const QString path = u"P.Tables(\"dbo.\"\"Order Details\"\"\")"_s;
    // Four classes, one object, and the same path expected in each key. Mind the order of
    // arguments: prbReconstituteObject takes the driver's name first, the other three take it
    // after the object's name.
    const struct {
        ProblemPtr problem;
        QString task;
    } tasks[] = {
        {raise<kxlib::prbGetObject>(u"P"_s, u"Tables"_s, name, u"Sq"_s, 1, u"M"_s), u"GetObject("_s + path + u')'},
        {raise<kxlib::prbScanObject>(u"P"_s, u"Tables"_s, name, u"Sq"_s, 1, u"M"_s), u"ScanObject("_s + path + u')'},
        {raise<kxlib::prbDisposeObject>(u"P"_s, u"Tables"_s, name, u"Sq"_s, 1, u"M"_s),
         u"DisposeObject("_s + path + u')'},
        {raise<kxlib::prbReconstituteObject>(u"Sq"_s, u"P"_s, u"Tables"_s, name, 1, u"M"_s),
         u"ReconstituteObject("_s + path + u')'},
    };
    for (const auto& c : tasks) {
        EXPECT_EQ(c.problem->Task(), c.task);
        // The path must also appear in the description, quoted in the same way, so that the text a
        // user reads matches the key in the log.
        EXPECT_TRUE(describe(c.problem.get(), false).contains(path)) << describe(c.problem.get(), false).toStdString();
    }
}

// Keys without fields merge every occurrence into one entry that shows the
// latest; keys with the project keep projects apart.
TEST_F(Texts, LogEntriesFollowTheKeys)
{
    // Add wants this argument; the test does not look at what becomes of it.
    bool retry = false;
    // The key of prbGetProject has no fields, so the problems for "A" and "B" are both
    // "GetProject()" and share an entry.
    log->Add(raise<kxlib::prbGetProject>(u"A"_s).get(), u"kxlib.T.M"_s, false, retry);
    log->Add(raise<kxlib::prbGetProject>(u"B"_s).get(), u"kxlib.T.M"_s, false, retry);
    // Here the project is part of the key, "DeactivateProject(A)" and "DeactivateProject(B)", so
    // the same error in two projects stays apart. With the shared entry above that makes 1 + 2 =
    // 3.
    log->Add(raise<kxlib::prbDeactivateProject>(u"A"_s, 1, u"m"_s).get(), u"kxlib.T.M"_s, false, retry);
    log->Add(raise<kxlib::prbDeactivateProject>(u"B"_s, 1, u"m"_s).get(), u"kxlib.T.M"_s, false, retry);
    EXPECT_EQ(log->Count(), 3);
    // A text index finds the entry by the problem's key, so the empty brackets belong to it.
    auto project = log->Item(com::Variant(u"GetProject()"_s));
    ASSERT_TRUE(project);
    EXPECT_EQ(project->OccurrenceCount(), 2);
    // After merging, the entry holds the later problem: its text names "B", and "A" survives only
    // in the count of 2.
    EXPECT_EQ(project->Problem()->Description(),
              u"Kestrix was unable to find project 'B'. There is no project by that name in the workspace."_s);
}

TEST_F(Texts, SolutionListsAreBuiltOnceAndKept)
{
    // prbGetValue is used because it offers two solutions, which lets the test check their order
    // as well.
    ProblemPtr value = raise<kxlib::prbGetValue>(u"S"_s, u"I"_s, u"C"_s, u"P"_s, -5, u"M"_s);
    com::ComPtr<kxlib::ISolutions> first = value->Solutions();
    ASSERT_TRUE(first);
    // An ASSERT, since the items at 0 and 1 are read next. Numeric indexes start at 0.
    ASSERT_EQ(first->Count(), 2);
    EXPECT_EQ(first->Item(com::Variant::i4(0))->Name(), u"Mark The Error As Benign"_s);
    EXPECT_EQ(first->Item(com::Variant::i4(1))->Name(), u"Delete The Property"_s);
    com::ComPtr<kxlib::ISolutions> second = value->Solutions();
    // The same list object must come back, not an equal one, and the same holds for its items on
    // the next line. Solutions can change while they run, so a caller that asks again has to meet
    // the ones already used.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->Item(com::Variant::i4(0)).get(), second->Item(com::Variant::i4(0)).get());

    // New parameters change the fields, not the list already built.
    QStringList p;
    // The parameters are read, changed and put back as a whole list, which keeps the other fields
    // as they were.
    value->GetParameters(p);
    // Index 2 is the interface name, as the new key "GetValue(Other.C.P)" shows. Initialize takes
    // it as its second argument, index 1, so positions in this list are not those of Initialize.
    p[2] = u"Other"_s;
    value->SetParameters(p);
    EXPECT_EQ(value->Task(), u"GetValue(Other.C.P)"_s);
    // The list was built from the fields before the change and is not rebuilt, so its solutions
    // still work on "I" while the key already says "Other". Parameters have to be set before
    // Solutions() is first called if the solutions are to follow them.
    EXPECT_EQ(value->Solutions().get(), first.get());

    // Each problem with the names of its solutions in the order they are offered. An empty list of
    // names stands for a problem that offers none.
    const std::vector<std::pair<ProblemPtr, QStringList>> offers = {
        {raise<kxlib::prbGetComponent>(u"I"_s, u"C"_s, u"P"_s, 1, u"M"_s), {u"Change The Property's Base Index"_s}},
        {raise<kxlib::prbGetTypeLib>(u"I"_s, 1, u"{G}"_s, QString(), QString()), {u"Update The Reference"_s}},
        {raise<kxlib::prbCompileProperty>(u"I"_s, u"C"_s, u"P"_s, kxlib::kxPropertyErrorMissingMember), {u"Delete The Property"_s}},
        {raise<kxlib::prbClassifyComponent>(u"S"_s, u"T"_s, u"C"_s, u"I"_s, u"X"_s),
         {u"Download An Interface"_s, u"Create An Interface"_s}},
        {raise<kxlib::prbScanObject>(u"P"_s, u"C"_s, u"O"_s, u"Acc"_s, 1, u"M"_s),
         {u"Look for a Driver Update"_s, u"Request Driver Support"_s}},
        {raise<kxlib::prbLoadBitmap>(u"Acc"_s, u"x"_s, 1, 1, u"M"_s),
         {u"Look for a Driver Update"_s, u"Request Driver Support"_s}},
        {raise<kxlib::prbGetProject>(u"P"_s), {}},
        {raise<kxlib::prbGetClass>(u"I"_s, u"C"_s), {}},
    };
    // The trace shows the key, which tells the rows apart.
    for (const auto& [problem, names] : offers) {
        SCOPED_TRACE(problem->Task().toStdString());
        com::ComPtr<kxlib::ISolutions> list = problem->Solutions();
        // A problem without solutions returns a null pointer and not an empty list, so callers
        // must test the result before using it. It is asked twice, because the second call must
        // not come back with a list either.
        if (names.isEmpty()) {
            EXPECT_FALSE(list);
            EXPECT_FALSE(problem->Solutions());
            continue;
        }
        // Stops the test here, since the loop below would otherwise go through a null list.
        ASSERT_TRUE(list);
        QStringList seen;
        // The names are collected by index up to Count() and compared as a whole, so a missing,
        // extra or misplaced solution fails the same check.
        for (int32_t i = 0; i < list->Count(); ++i) {
            com::ComPtr<kxlib::ISolution> s = list->Item(com::Variant::i4(i));
            seen << s->Name();
            // A solution is offered as applicable as soon as it is built; Implement is not run
            // here.
            EXPECT_TRUE(s->CanImplement());
        }
        EXPECT_EQ(seen, names);
    }
}
