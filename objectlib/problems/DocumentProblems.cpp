#include "DocumentProblems.h"

#include <support/GlobalUtility.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

using F = ProblemFields;
using D = IProblemDescription;

// The name part of a path as the support library splits it: the text
// after the last backslash.
QString nameOf(const QString& path)
{
    QString folder;
    QString name;
    com::make<zkcom::GlobalUtility>()->ParseFilePath2(path, folder, name);
    return name;
}

QString inputPatternErrorText(int32_t errorType)
{
    switch (errorType) {
    case kxSyntaxErrorEmptyCharlist: return u"Empty character list '[]'."_s;
    case kxSyntaxErrorEmptyQuantifier: return u"Empty quantifier '{}'."_s;
    case kxSyntaxErrorLocationBackslash: return u"Inappropriate location for backslash '\\'."_s;
    case kxSyntaxErrorLocationQuantifier: return u"Inappropriate location for quantifier '{}'."_s;
    case kxSyntaxErrorNumberTooLarge: return u"Number too large."_s;
    case kxSyntaxErrorQuantifierUpperBound:
        return u"Quantifier's upper bound is less than its lower bound or less than one."_s;
    case kxSyntaxErrorSubstringCount: return u"Too many substrings."_s;
    case kxSyntaxErrorSubstringNesting: return u"Nested substrings."_s;
    case kxSyntaxErrorUnfinishedConstruct: return u"Unfinished construct at end of string."_s;
    case kxSyntaxErrorUnmatchedBraces: return u"Unmatched braces '{}'."_s;
    case kxSyntaxErrorUnmatchedParens: return u"Unmatched parentheses '()'."_s;
    default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(errorType));
    }
}

// The replace-pattern tokenizer reports only these three.
QString outputPatternErrorText(int32_t errorType)
{
    switch (errorType) {
    case kxSyntaxErrorUnfinishedConstruct:
    case kxSyntaxErrorUnmatchedParens: return inputPatternErrorText(errorType);
    case kxSyntaxErrorSubstringIndex: return u"Invalid substring index."_s;
    default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(errorType));
    }
}

// The line and column (both from 1) of a compiler's position in a filter
// text: the compiler counts a line break (CR LF) as one character, so the
// position runs over the text with each break taken as one.
std::pair<int, int> lineAndColumn(const QString& text, int position)
{
    int line = 1, column = 1;
    int scanned = 1;
    for (qsizetype i = 0; i < text.size() && scanned < position; ++i, ++scanned) {
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            ++i;
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column + (position - scanned)};  // past the end: the column after the last character
}

void describeCompileError(const F& f, D& d, const QString& kind)
{
    d.AddText(0, u"Couldn't compile the "_s + kind + u" filter."_s);
    d.AddText(0, f.s(3));
    d.AddText(0, u"The problem was detected at character offset "_s + f.num(2) + u'.');
    // The offset counts across the lines; the user finds the place by its
    // line and column.
    const auto [line, column] = lineAndColumn(f.s(1), f.n(2));
    d.AddText(0, u"That is line "_s + QString::number(line) + u", column "_s + QString::number(column) + u'.');
}

void describeCircularFilter(const F& f, D& d, const QString& kind)
{
    d.AddText(0, u"The definition of "_s + kind + u" filter '"_s + f.s(1) + u"' is circular."_s);
    d.AddText(0, u"At the time this error was logged, the "_s + kind + u" filter was defined as follows:"_s);
    d.AddText(0, f.s(2));
}

}  // namespace

// FileType travels in the parameters without being shown.
const ProblemEntry& _prbVerifyFileExists::entry()
{
    static const ProblemEntry e{
        u"prbVerifyFileExists", "{727EE72A-8609-441A-8172-F222E32ABB0C}", {"Path", "FileType"},
        [](const F& f) { return u"VerifyFileExists("_s + nameOf(f.s(1)) + u')'; },
        [](const F& f, D& d) {
            d.AddText(0, ProductName() + u" was unable to find the file '"_s + f.s(1) + u"'."_s);
            d.AddText(0, u"The file has evidently been moved, renamed, or deleted."_s);
        }};
    return e;
}
KXLIB_CLASS(prbVerifyFileExists, kCreatable)

const ProblemEntry& _prbVerifyFileType::entry()
{
    static const ProblemEntry e{
        u"prbVerifyFileType", "{57B239E9-42E8-4BA1-9CA6-5D7EE88ABAC3}", {"Path", "FileType"},
        [](const F& f) { return u"VerifyFileType("_s + nameOf(f.s(1)) + u')'; },
        [](const F& f, D& d) {
            d.AddText(0, ProductName() + u" was unable to open the file '"_s + f.s(1) + u"'."_s);
            d.AddText(0, u"The file is not a valid "_s + ProductName() + u' ' + f.s(2).toLower() + u" file."_s);
        }};
    return e;
}
KXLIB_CLASS(prbVerifyFileType, kCreatable)

const ProblemEntry& _prbVerifyFileFormat::entry()
{
    static const ProblemEntry e{
        u"prbVerifyFileFormat", "{D67D9C1F-58AD-4302-878D-7652997B4845}", {"Path", "FileType", "FileVersion"},
        [](const F& f) { return u"VerifyFileVersion("_s + nameOf(f.s(1)) + u')'; },
        [](const F& f, D& d) {
            d.AddText(0, ProductName() + u" was unable to open file '"_s + f.s(1) + u"'."_s);
            d.AddText(0, u"This version of "_s + ProductName() + u" does not support version "_s + f.s(3) + u' ' +
                             f.s(2).toLower() + u" files."_s);
        }};
    return e;
}
KXLIB_CLASS(prbVerifyFileFormat, kCreatable)

const ProblemEntry& _prbCompileObjectFilter::entry()
{
    static const ProblemEntry e{
        u"prbCompileObjectFilter", "{1ADFBF01-B08E-4417-B868-E23361C4D34D}", {"Filter", "OffSet", "ErrMsg"},
        [](const F& f) { return u"CompileObjectFilter("_s + f.s(1) + u')'; },
        [](const F& f, D& d) { describeCompileError(f, d, u"object"_s); }};
    return e;
}
KXLIB_CLASS(prbCompileObjectFilter, kCreatable)

const ProblemEntry& _prbCompilePropertyFilter::entry()
{
    static const ProblemEntry e{
        u"prbCompilePropertyFilter", "{F9A05E37-7D63-4B31-BA9D-D3B7F0B1AE99}", {"Filter", "OffSet", "ErrMsg"},
        [](const F& f) { return u"CompilePropertyFilter("_s + f.s(1) + u')'; },
        [](const F& f, D& d) { describeCompileError(f, d, u"property"_s); }};
    return e;
}
KXLIB_CLASS(prbCompilePropertyFilter, kCreatable)

const ProblemEntry& _prbEvalObjectFilter::entry()
{
    static const ProblemEntry e{
        u"prbEvalObjectFilter", "{90CF1AF2-B945-4F67-BFC8-7FA883F2316D}", {"ObjectFilterName", "ObjectFilterText"},
        [](const F& f) { return u"EvalObjectFilter("_s + f.s(1) + u')'; },
        [](const F& f, D& d) { describeCircularFilter(f, d, u"object"_s); }};
    return e;
}
KXLIB_CLASS(prbEvalObjectFilter, kCreatable)

const ProblemEntry& _prbEvalPropertyFilter::entry()
{
    static const ProblemEntry e{
        u"prbEvalPropertyFilter", "{4ABEC446-FAD5-44BF-B19A-A96CF0FFF38E}",
        {"PropertyFilterName", "PropertyFilterText"},
        [](const F& f) { return u"EvalPropertyFilter("_s + f.s(1) + u')'; },
        [](const F& f, D& d) { describeCircularFilter(f, d, u"property"_s); }};
    return e;
}
KXLIB_CLASS(prbEvalPropertyFilter, kCreatable)

const ProblemEntry& _prbGetObjectFilter::entry()
{
    static const ProblemEntry e{
        u"prbGetObjectFilter", "{A5F554F1-0A91-4682-A094-5B0B4ABFF27F}", {"ObjectFilterName"},
        [](const F& f) { return u"GetObjectFilter("_s + f.s(1) + u')'; },
        [](const F& f, D& d) {
            d.AddText(0, u"Object filter '"_s + f.s(1) + u"' is not part of the current workspace."_s);
        }};
    return e;
}
KXLIB_CLASS(prbGetObjectFilter, kCreatable)

const ProblemEntry& _prbGetPropertyFilter::entry()
{
    static const ProblemEntry e{
        u"prbGetPropertyFilter", "{CE76DBFE-EECC-46DB-B53D-F3CDA05DA4C9}", {"PropertyFilterName"},
        [](const F& f) { return u"GetPropertyFilter("_s + f.s(1) + u')'; },
        [](const F& f, D& d) { d.AddText(0, u"Property filter '"_s + f.s(1) + u"' is not part of the workspace."_s); }};
    return e;
}
KXLIB_CLASS(prbGetPropertyFilter, kCreatable)

// The key keeps the name that the diagnostic suites look for.
const ProblemEntry& _prbGetSubstitutionList::entry()
{
    static const ProblemEntry e{
        u"prbGetSubstitutionList", "{27274BF9-F095-41AE-B139-F4CFEF99C3D1}", {"SubstitutionListName"},
        [](const F& f) { return u"GetValueList("_s + f.s(1) + u')'; },
        [](const F& f, D& d) {
            d.AddText(0, u"Substitution List '"_s + f.s(1) + u"' is not part of the workspace."_s);
        }};
    return e;
}
KXLIB_CLASS(prbGetSubstitutionList, kCreatable)

// OffSet travels in the parameters without being shown.
const ProblemEntry& _prbTokenizeInputPattern::entry()
{
    static const ProblemEntry e{
        u"prbTokenizeInputPattern", "{C272F17E-4BA2-427E-9A76-14A3DC30ED27}", {"InputPattern", "OffSet", "ErrorType"},
        [](const F& f) { return u"TokenizeInputPattern("_s + f.s(1) + u')'; },
        [](const F& f, D& d) {
            d.AddText(0, ProductName() + u" was unable to tokenize the input pattern '"_s + f.s(1) + u"'."_s);
            d.AddText(0, inputPatternErrorText(f.n(3)));
        }};
    return e;
}
KXLIB_CLASS(prbTokenizeInputPattern, kCreatable)

const ProblemEntry& _prbTokenizeOutputPattern::entry()
{
    static const ProblemEntry e{
        u"prbTokenizeOutputPattern", "{2BABAAF6-40E1-4B59-B127-E7BD8DAB2C43}",
        {"OutputPattern", "OffSet", "ErrorType"},
        [](const F& f) { return u"TokenizeOutputPattern("_s + f.s(1) + u')'; },
        [](const F& f, D& d) {
            d.AddText(0, ProductName() + u" was unable to tokenize the output pattern '"_s + f.s(1) + u"'."_s);
            d.AddText(0, outputPatternErrorText(f.n(3)));
        }};
    return e;
}
KXLIB_CLASS(prbTokenizeOutputPattern, kCreatable)

// The description is the message as given, in either mode.
const ProblemEntry& _prbVerifyTeardown::entry()
{
    static const ProblemEntry e{
        u"prbVerifyTeardown", "{C9F32117-89B9-4D4C-809C-E10D9D264740}", {"Message"},
        [](const F&) { return u"VerifyTeardown()"_s; },
        [](const F& f, D& d) { d.AddText(0, f.s(1)); }};
    return e;
}
KXLIB_CLASS(prbVerifyTeardown, kCreatable)

}  // namespace kxlib
