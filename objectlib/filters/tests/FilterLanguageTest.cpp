// The filter languages: syntax errors as logged problems with their
// positions, what compiles, the evaluation rules of both kinds, nested,
// missing and circular filters, and the guard after a failing pattern.

#include <errors/tests/ErrorsFixture.h>
#include <filters/FilterLanguage.h>

#include <com/VbErrors.h>

#include <map>

using namespace Qt::StringLiterals;
using kxlib::FilterLanguage;

namespace {

// The workspace's filters of one kind, found without regard to case.
class FakeFilters : public kxlib::FilterLookup {
public:
    explicit FakeFilters(FilterLanguage::Kind kind) : m_kind(kind) {}
    FilterLanguage& add(const QString& name, const QString& text)
    {
        auto f = std::make_unique<FilterLanguage>(m_kind);
        f->setName(name);
        f->setText(text);
        f->setLookup(this);
        auto& ref = *f;
        m_filters[name.toLower()] = std::move(f);
        return ref;
    }
    FilterLanguage* findFilter(const QString& name) override
    {
        ++lookups;
        auto it = m_filters.find(name.toLower());
        return it == m_filters.end() ? nullptr : it->second.get();
    }
    int lookups = 0;

private:
    FilterLanguage::Kind m_kind;
    std::map<QString, std::unique_ptr<FilterLanguage>> m_filters;
};

class FilterLanguageTest : public kxtest::ErrorsTest {
protected:
    // How often a problem with this task key was logged.
    int occurrences(const QString& task)
    {
        int n = 0;
        for (int i = 0; i < log->Count(); ++i) {
            auto entry = log->Item(com::Variant::i4(i));
            if (entry->Task() == task) n += entry->OccurrenceCount();
        }
        return n;
    }
    int total()
    {
        int n = 0;
        for (int i = 0; i < log->Count(); ++i) n += log->Item(com::Variant::i4(i))->OccurrenceCount();
        return n;
    }
    QString onlyDescription()
    {
        EXPECT_EQ(log->Count(), 1);
        return log->Count() ? log->Item(com::Variant::i4(0))->Description() : QString();
    }
};

struct SyntaxCase {
    QString text;
    int position;
    QString message;
};

void expectSyntaxError(FilterLanguage::Kind kind, const SyntaxCase& c,
                       const std::function<int(const QString&)>& occurrences, const std::function<QString()>& describe)
{
    FilterLanguage f(kind);
    f.setText(c.text);
    const QString kindWord = kind == FilterLanguage::ObjectFilter ? u"object"_s : u"property"_s;
    const QString task = (kind == FilterLanguage::ObjectFilter ? u"CompileObjectFilter("_s : u"CompilePropertyFilter("_s) +
                         c.text + u')';
    EXPECT_FALSE(f.compile());
    EXPECT_FALSE(f.isCompiled());
    EXPECT_EQ(occurrences(task), 1) << c.text.toStdString();
    const QString d = describe();
    EXPECT_TRUE(d.contains(u"Couldn't compile the "_s + kindWord + u" filter."_s)) << d.toStdString();
    EXPECT_TRUE(d.contains(c.message)) << c.text.toStdString() << " | " << d.toStdString();
    EXPECT_TRUE(d.contains(u"The problem was detected at character offset "_s + QString::number(c.position) + u'.'))
        << c.text.toStdString() << " | " << d.toStdString();
    // Not compiled: the next call parses and logs again.
    EXPECT_FALSE(f.compile());
    EXPECT_EQ(occurrences(task), 2);
}

}  // namespace

TEST_F(FilterLanguageTest, ObjectSyntaxErrorsAreOneProblemEach)
{
    const SyntaxCase cases[] = {
        {u"{}"_s, 2, u"Expecting project name."_s},
        {u"{a .b.c}"_s, 3, u"Expecting '.'."_s},
        {u"{a.b.}"_s, 6, u"Expecting object name."_s},
        {u"{a.b.c"_s, 7, u"Expecting }."_s},
        {u"{1a.b.c}"_s, 2, u"Expecting project name."_s},
        {u"{a.b#.c}"_s, 5, u"Expecting '.'."_s},
        {u"{a.1.c}"_s, 4, u"Expecting collection name."_s},
        {u"A B"_s, 3, u"Expecting + or -."_s},
        {u"{a.b.c}{x.y.z}"_s, 8, u"Expecting + or -."_s},
        {u"{a.b.c} +"_s, 10, u"Expecting { or object filter name."_s},
        {u"_"_s, 1, u"Expecting {, +, -, or object filter name."_s},
        {u"{a.b.c}\r\n+ {x.y.z"_s, 17, u"Expecting }."_s},
        {u"A\tB"_s, 2, u"Expecting + or -."_s},
        {u"A\rB"_s, 2, u"Expecting + or -."_s},
        // A specification without its "{" is at fault where the brace belongs.
        {u"OrdersApp.Forms.*"_s, 1, u"Expecting {, +, -, or object filter name."_s},
        {u"  OrdersApp.Forms.*"_s, 3, u"Expecting {, +, -, or object filter name."_s},
        {u"{a.b.c} + OrdersApp.Forms.*"_s, 11, u"Expecting { or object filter name."_s},
        {u"-Orders.Forms.*"_s, 2, u"Expecting { or object filter name."_s},
    };
    for (const SyntaxCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        log->Clear();
        expectSyntaxError(FilterLanguage::ObjectFilter, c, [this](const QString& k) { return occurrences(k); },
                          [this] { return onlyDescription(); });
    }
}

TEST_F(FilterLanguageTest, PropertySyntaxErrorsAreOneProblemEach)
{
    const SyntaxCase cases[] = {
        {u"{1x.*.*}"_s, 2, u"Expecting interface name."_s},
        {u"{a.b.c"_s, 7, u"Expecting }."_s},
        {u"{a.b.c} x"_s, 9, u"Expecting + or -."_s},
        {u"{a.b.c} +"_s, 10, u"Expecting { or property filter name."_s},
        {u"{a.b.c}\r\n+ $"_s, 11, u"Expecting { or property filter name."_s},
        {u"{ a.b.c}"_s, 2, u"Expecting interface name."_s},
        {u"{a.b.c }"_s, 7, u"Expecting }."_s},
        {u"{a .b.c}"_s, 3, u"Expecting '.'."_s},
        {u"{a.#.c}"_s, 4, u"Expecting class name."_s},
        {u"{a.b.}"_s, 6, u"Expecting property name."_s},
        {u"{a.b.c}\t{x.y.z}"_s, 8, u"Expecting + or -."_s},
        {u"A{"_s, 2, u"Expecting + or -."_s},
        {u"$"_s, 1, u"Expecting {, +, -, or Property filter name."_s},
        {u"Form.Caption.*"_s, 1, u"Expecting {, +, -, or Property filter name."_s},
    };
    for (const SyntaxCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        log->Clear();
        expectSyntaxError(FilterLanguage::PropertyFilter, c, [this](const QString& k) { return occurrences(k); },
                          [this] { return onlyDescription(); });
    }
}

TEST_F(FilterLanguageTest, WellFormedTextsCompileToTheirTerms)
{
    struct Row {
        FilterLanguage::Kind kind;
        QString text;
        std::vector<std::pair<bool, QString>> terms;  // excludes, filter name or the three patterns joined by "|"
    };
    const auto O = FilterLanguage::ObjectFilter;
    const auto P = FilterLanguage::PropertyFilter;
    const Row rows[] = {
        {O, u""_s, {{false, u"*|*|*"_s}}},
        {P, u"  \r\n  "_s, {{false, u"*|*|*"_s}}},
        {O, u"A+B"_s, {{false, u"A"_s}, {false, u"B"_s}}},
        {O, u"- {a.b.c}"_s, {{true, u"a|b|c"_s}}},
        {P, u"+ {a.b.c} - x_1"_s, {{false, u"a|b|c"_s}, {true, u"x_1"_s}}},
        {O, u"{Sales.Forms. Order Details. #1 }"_s, {{false, u"Sales|Forms| Order Details. #1 "_s}}},
        {P, u"{*.FormatCondition.Expression1} + {*.Control.X1}"_s,
         {{false, u"*|FormatCondition|Expression1"_s}, {false, u"*|Control|X1"_s}}},
        {P, u"{*.*.[Na}"_s, {{false, u"*|*|[Na"_s}}},
        {O, u"{a[.b.c}"_s, {{false, u"a[|b|c"_s}}},
        {O, u"{?%[!-].x.y}"_s, {{false, u"?%[!-]|x|y"_s}}},
        {P, u"été\r\n-Œuvre"_s, {{false, u"été"_s}, {true, u"Œuvre"_s}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        FilterLanguage f(r.kind);
        f.setText(r.text);
        ASSERT_TRUE(f.compile());
        EXPECT_TRUE(f.isCompiled());
        ASSERT_EQ(f.terms().size(), r.terms.size());
        for (size_t i = 0; i < r.terms.size(); ++i) {
            const auto& t = f.terms()[i];
            EXPECT_EQ(t.excludes, r.terms[i].first);
            const QString shown = t.filterName.isEmpty() ? t.patterns[0].pattern() + u'|' + t.patterns[1].pattern() +
                                                               u'|' + t.patterns[2].pattern()
                                                         : t.filterName;
            EXPECT_EQ(shown, r.terms[i].second);
        }
    }
    EXPECT_EQ(total(), 0);
}

TEST_F(FilterLanguageTest, EvaluationTables)
{
    struct Row {
        FilterLanguage::Kind kind;
        QString text;
        QString a, b, c;
        bool first, second, third;
    };
    const auto O = FilterLanguage::ObjectFilter;
    const auto P = FilterLanguage::PropertyFilter;
    const Row rows[] = {
        {O, u""_s, u"x"_s, u"y"_s, u"z"_s, true, true, true},
        {O, u" \r\n "_s, u"x"_s, u"y"_s, u"z"_s, true, true, true},
        {O, u"{}"_s, u"x"_s, u"y"_s, u"z"_s, false, false, false},
        {O, u"{a.b.c}"_s, u""_s, u""_s, u""_s, false, false, false},
        {O, u"{Sales.Forms.frmOrders}"_s, u"Sales"_s, u"Forms"_s, u"frmCustomers"_s, true, true, false},
        {O, u"{Sales.Forms.frm*} - {Sales.Forms.frmTest}"_s, u"Sales"_s, u"Forms"_s, u"frmTest"_s, true, true, false},
        {O, u"{Sales.Forms.frm*} - {Sales.Forms.frmTest}"_s, u"Sales"_s, u"Forms"_s, u"frmOrders"_s, true, true, true},
        {O, u"{sales.FORMS.Frm*}"_s, u"Sales"_s, u"Forms"_s, u"frmOrders"_s, true, true, true},
        {O, u"-{*.*.*}"_s, u"x"_s, u"y"_s, u"z"_s, false, false, false},
        {O, u"+{a.b.c}"_s, u"a"_s, u"b"_s, u"c"_s, true, true, true},
        {O, u"{Sales.Forms.Order Details}"_s, u"Sales"_s, u"Forms"_s, u"Order Details"_s, true, true, true},
        {O, u"{Sales.Forms.Order }"_s, u"Sales"_s, u"Forms"_s, u"Order"_s, true, true, false},
        {O, u"{Sales.Forms.Order }"_s, u"Sales"_s, u"Forms"_s, u"Order "_s, true, true, true},
        {O, u"{*.*.frm#}"_s, u"S"_s, u"F"_s, u"frm7"_s, true, true, true},
        {P, u""_s, u"I"_s, u"C"_s, u"P"_s, true, true, true},
        {P, u"{*.*.caption}"_s, u"IForm"_s, u"Form"_s, u"Caption"_s, true, true, true},
        {P, u"{*.Form*.*} - {*.*.Tag}"_s, u"I"_s, u"FormA"_s, u"Tag"_s, true, true, false},
        {P, u"{*.Form*.*} - {*.*.Tag}"_s, u"I"_s, u"FormA"_s, u"Name"_s, true, true, true},
        {P, u"{*.Form*.*} - {*.*.Tag}"_s, u"I"_s, u"Report"_s, u"Name"_s, true, false, false},
        {P, u"{*.*.*} - {*.Form.*}"_s, u"I"_s, u"Form"_s, u"Caption"_s, true, true, false},
        {P, u"{*.*.%}"_s, u"I"_s, u"C"_s, u"x"_s, true, true, false},
        {P, u"{*.*.%}"_s, u"I"_s, u"C"_s, u"%"_s, true, true, true},
        {P, u"$"_s, u"I"_s, u"C"_s, u"P"_s, false, false, false},
        {P, u"{a.b.c}+{x"_s, u"a"_s, u"b"_s, u"c"_s, true, true, true},  // terms before the error are used
        {P, u"+ {a.b.c}"_s, u"A"_s, u"B"_s, u"C"_s, true, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text.toStdString() + " / " + r.c.toStdString());
        FilterLanguage f(r.kind);
        f.setText(r.text);
        EXPECT_EQ(f.includesFirst(r.a), r.first);
        EXPECT_EQ(f.includesSecond(r.a, r.b), r.second);
        EXPECT_EQ(f.includesThird(r.a, r.b, r.c), r.third);
        EXPECT_FALSE(f.isEvaluating());
    }
}

TEST_F(FilterLanguageTest, EmptyTextAnswersWithoutCompilingOrLoadingAgain)
{
    FilterLanguage f(FilterLanguage::PropertyFilter);
    int loads = 0;
    f.setLoader([&] { ++loads; });
    EXPECT_TRUE(f.includesThird(u"a"_s, u"b"_s, u"c"_s));
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(f.isCompiled());
    // The loader supplies the text before the evaluation reads it.
    f.setLoader([&] { f.setText(u"{x.y.z}"_s); });
    EXPECT_FALSE(f.includesFirst(u"a"_s));
    EXPECT_TRUE(f.includesFirst(u"X"_s));
}

TEST_F(FilterLanguageTest, SameTextKeepsTheCompileADifferentCaseDoesNot)
{
    FilterLanguage f(FilterLanguage::PropertyFilter);
    f.setText(u"{a.b.c}"_s);
    ASSERT_TRUE(f.compile());
    f.setText(u"{a.b.c}"_s);
    EXPECT_TRUE(f.isCompiled());
    f.setText(u"{A.b.c}"_s);
    EXPECT_FALSE(f.isCompiled());
    ASSERT_TRUE(f.compile());
    EXPECT_EQ(f.terms()[0].patterns[0].pattern(), u"A"_s);
    f.invalidate();
    EXPECT_FALSE(f.isCompiled());
}

TEST_F(FilterLanguageTest, NestedFiltersCombineLeftToRight)
{
    // A + B - C + D == ((A or B) and not C) or D
    FakeFilters filters(FilterLanguage::PropertyFilter);
    filters.add(u"A"_s, u"{*.*.a}"_s);
    filters.add(u"B"_s, u"{*.*.b} + {*.*.c}"_s);
    filters.add(u"C"_s, u"{*.*.c} + {*.*.d}"_s);
    filters.add(u"D"_s, u"{*.*.d}"_s);
    auto& top = filters.add(u"Top"_s, u"a + b - c + D"_s);
    const std::pair<QString, bool> rows[] = {
        {u"a"_s, true}, {u"b"_s, true}, {u"c"_s, false}, {u"d"_s, true}, {u"e"_s, false}};
    for (const auto& [prop, expected] : rows)
        EXPECT_EQ(top.includesThird(u"I"_s, u"K"_s, prop), expected) << prop.toStdString();
    EXPECT_EQ(total(), 0);
}

TEST_F(FilterLanguageTest, MissingNameIsReportedOnlyWhenItsTermIsLookedAt)
{
    FakeFilters filters(FilterLanguage::ObjectFilter);
    auto& f = filters.add(u"F"_s, u"{Sales.*.*} + Nope"_s);
    EXPECT_TRUE(f.includesThird(u"Sales"_s, u"Forms"_s, u"x"_s));
    EXPECT_TRUE(f.includesFirst(u"Sales"_s));
    EXPECT_EQ(filters.lookups, 0);
    EXPECT_EQ(total(), 0);
    EXPECT_FALSE(f.includesFirst(u"Other"_s));
    EXPECT_EQ(occurrences(u"GetObjectFilter(Nope)"_s), 1);
    EXPECT_TRUE(onlyDescription().contains(u"Object filter 'Nope' is not part of the current workspace."_s));
}

TEST_F(FilterLanguageTest, NamesAreFoundWhateverTheirCase)
{
    FakeFilters filters(FilterLanguage::PropertyFilter);
    filters.add(u"Other"_s, u"{*.*.x}"_s);
    auto& f = filters.add(u"F"_s, u"other"_s);
    EXPECT_TRUE(f.includesThird(u"I"_s, u"C"_s, u"X"_s));
    EXPECT_EQ(total(), 0);
}

TEST_F(FilterLanguageTest, AFilterNamingItselfTwiceLogsTwiceAndAnswersFalse)
{
    for (auto kind : {FilterLanguage::ObjectFilter, FilterLanguage::PropertyFilter}) {
        log->Clear();
        FakeFilters filters(kind);
        auto& loop = filters.add(u"Loop"_s, u"Loop + Loop"_s);
        EXPECT_FALSE(loop.includesThird(u"a"_s, u"b"_s, u"c"_s));
        EXPECT_FALSE(loop.isEvaluating());
        const QString task = kind == FilterLanguage::ObjectFilter ? u"EvalObjectFilter(Loop)"_s : u"EvalPropertyFilter(Loop)"_s;
        EXPECT_EQ(occurrences(task), 2);
        EXPECT_EQ(total(), 2);
        const QString d = onlyDescription();
        const QString word = kind == FilterLanguage::ObjectFilter ? u"object"_s : u"property"_s;
        EXPECT_TRUE(d.contains(u"The definition of "_s + word + u" filter 'Loop' is circular."_s)) << d.toStdString();
        EXPECT_TRUE(d.contains(u"Loop + Loop"_s));
    }
}

TEST_F(FilterLanguageTest, TwoFiltersNamingEachOtherLogOnceAndClearBothGuards)
{
    FakeFilters filters(FilterLanguage::ObjectFilter);
    auto& a = filters.add(u"A"_s, u"B"_s);
    auto& b = filters.add(u"B"_s, u"A"_s);
    for (int round = 1; round <= 2; ++round) {
        EXPECT_FALSE(a.includesThird(u"p"_s, u"c"_s, u"o"_s));
        EXPECT_FALSE(a.isEvaluating());
        EXPECT_FALSE(b.isEvaluating());
        EXPECT_EQ(occurrences(u"EvalObjectFilter(A)"_s), round);
        EXPECT_EQ(total(), round);
    }
}

TEST_F(FilterLanguageTest, EachNamedFilterIsEvaluatedOncePerQuery)
{
    // Seven filters each naming the other six: every path through them is
    // circular somewhere, and each filter is walked once in one query.
    const QStringList names = {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s};
    for (auto kind : {FilterLanguage::ObjectFilter, FilterLanguage::PropertyFilter}) {
        log->Clear();
        FakeFilters filters(kind);
        for (const QString& name : names) {
            QStringList others = names;
            others.removeAll(name);
            filters.add(name, others.join(u'+') + u" + {*.*.x}"_s);
        }
        auto& a = *filters.findFilter(u"A"_s);
        for (int level = 1; level <= 3; ++level) {
            const uint64_t before = FilterLanguage::evaluationCount();
            EXPECT_TRUE(a.includes(level, u"p"_s, u"c"_s, u"x"_s)) << level;
            EXPECT_EQ(FilterLanguage::evaluationCount() - before, 7u) << level;
            EXPECT_FALSE(a.isEvaluating());
        }
        const uint64_t before = FilterLanguage::evaluationCount();
        EXPECT_FALSE(a.includesThird(u"p"_s, u"c"_s, u"y"_s));
        EXPECT_EQ(FilterLanguage::evaluationCount() - before, 7u);
        // The cycles stay refused: each is logged where it closes.
        const QString task = kind == FilterLanguage::ObjectFilter ? u"EvalObjectFilter(A)"_s : u"EvalPropertyFilter(A)"_s;
        EXPECT_GT(occurrences(task), 0);
    }
}

TEST_F(FilterLanguageTest, ADiamondIsEvaluatedOnceAndAsked)
{
    // Top names Left and Right, both of which name Shared.
    FakeFilters filters(FilterLanguage::ObjectFilter);
    filters.add(u"Shared"_s, u"{*.*.s}"_s);
    filters.add(u"Left"_s, u"Shared - {*.*.l}"_s);
    filters.add(u"Right"_s, u"{*.*.r} + Shared"_s);
    auto& top = filters.add(u"Top"_s, u"Left + Right"_s);
    const std::pair<QString, bool> rows[] = {{u"s"_s, true}, {u"r"_s, true}, {u"l"_s, false}, {u"x"_s, false}};
    for (const auto& [object, expected] : rows) {
        const uint64_t before = FilterLanguage::evaluationCount();
        EXPECT_EQ(top.includesThird(u"p"_s, u"c"_s, object), expected) << object.toStdString();
        EXPECT_LE(FilterLanguage::evaluationCount() - before, 4u) << object.toStdString();
    }
    EXPECT_EQ(total(), 0);
}

TEST_F(FilterLanguageTest, AnUnclosedListFailsTheEvaluationAndClearsTheGuard)
{
    struct Row {
        FilterLanguage::Kind kind;
        QString text;
        int level;
    };
    const Row rows[] = {
        {FilterLanguage::ObjectFilter, u"{a[.b.c}"_s, 1},
        {FilterLanguage::ObjectFilter, u"{a[.b.c}"_s, 3},
        {FilterLanguage::PropertyFilter, u"{*.*.[Na}"_s, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        log->Clear();
        FilterLanguage f(r.kind);
        f.setText(r.text);
        EXPECT_TRUE(f.compile());
        for (int round = 0; round < 2; ++round) {
            try {
                (void)f.includes(r.level, u"a"_s, u"b"_s, u"c"_s);
                ADD_FAILURE() << "no error";
            } catch (const com::Error& e) {
                EXPECT_EQ(e.number(), com::vbErrorHResult(93));
                EXPECT_TRUE(e.description().startsWith(u"Invalid pattern string"_s)) << e.description().toStdString();
            }
            EXPECT_FALSE(f.isEvaluating());
        }
        EXPECT_EQ(total(), 0);  // no circular problem on the second call
    }
    // A property filter's pre-tests never reach the property part.
    FilterLanguage p(FilterLanguage::PropertyFilter);
    p.setText(u"{*.*.[Na}"_s);
    EXPECT_TRUE(p.includesSecond(u"I"_s, u"C"_s));
}

TEST_F(FilterLanguageTest, AnErrorOfANestedFilterClearsEveryGuardOnTheWay)
{
    FakeFilters filters(FilterLanguage::ObjectFilter);
    auto& bad = filters.add(u"Bad"_s, u"{x[.*.*}"_s);
    auto& outer = filters.add(u"Outer"_s, u"{none.*.*} + Bad"_s);
    EXPECT_THROW((void)outer.includesThird(u"p"_s, u"c"_s, u"o"_s), com::Error);
    EXPECT_FALSE(outer.isEvaluating());
    EXPECT_FALSE(bad.isEvaluating());
}

TEST_F(FilterLanguageTest, AnIllFormedTextIsEvaluatedWithTheTermsBeforeTheError)
{
    FakeFilters filters(FilterLanguage::PropertyFilter);
    filters.add(u"A"_s, u"{*.*.x}"_s);
    auto& f = filters.add(u"F"_s, u"A{"_s);
    EXPECT_TRUE(f.includesThird(u"I"_s, u"C"_s, u"x"_s));
    EXPECT_FALSE(f.includesThird(u"I"_s, u"C"_s, u"y"_s));
    EXPECT_EQ(occurrences(u"CompilePropertyFilter(A{)"_s), 2);  // logged on every evaluation
}

// An answer depends on the names alone only for an empty text, or a
// compiled one whose terms name no other filter: a named term is looked up
// (and may be missing) at each evaluation, and a text that did not compile
// is parsed and logged again at each one.
TEST_F(FilterLanguageTest, AnswersDependOnTheNamesAloneOnlyForCompiledTextsWithoutNamedTerms)
{
    FakeFilters filters(FilterLanguage::PropertyFilter);
    filters.add(u"A"_s, u"{*.*.x}"_s);
    const struct {
        QString text;
        bool compileFirst;
        bool expected;
    } rows[] = {
        {u""_s, false, true},
        {u"{*.*.x}"_s, false, false},
        {u"{*.*.x}"_s, true, true},
        {u"{I.*.x} - {*.C.[x-z]}"_s, true, true},
        {u"A"_s, true, false},
        {u"{*.*.y} + A"_s, true, false},
        {u"A{"_s, true, false},
        {u"{*.*.x"_s, true, false},
    };
    for (const auto& row : rows) {
        auto& f = filters.add(u"F"_s, row.text);
        if (row.compileFirst) f.compile();
        EXPECT_EQ(f.answersByNamesAlone(), row.expected) << row.text.toStdString();
    }
    // A new text needs its compile again.
    auto& f = filters.add(u"F"_s, u"{*.*.x}"_s);
    ASSERT_TRUE(f.compile());
    f.setText(u"{*.*.y}"_s);
    EXPECT_FALSE(f.answersByNamesAlone());
}

// The compile problem names the line and column of the fault as well as the
// offset, which counts across the lines.
TEST_F(FilterLanguageTest, ASyntaxErrorNamesItsLineAndColumn)
{
    struct Case {
        QString text;
        int offset;
        int line;
        int column;
    };
    const Case cases[] = {
        {u"{}"_s, 2, 1, 2},
        {u"{Shop.*.*}\r\n{Shop.Forms.*}"_s, 12, 2, 1},   // the second line misses its "+"
        {u"Forms\r\n+\r\n{Shop"_s, 14, 3, 6},            // at the end: past the last character
        {u"+ Forms\r\n\r\n  + 9"_s, 14, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        log->Clear();
        FilterLanguage f(FilterLanguage::ObjectFilter);
        f.setText(c.text);
        EXPECT_FALSE(f.compile());
        const QString d = onlyDescription();
        EXPECT_TRUE(d.contains(u"The problem was detected at character offset "_s + QString::number(c.offset) + u'.'))
            << d.toStdString();
        EXPECT_TRUE(d.contains(u"That is line "_s + QString::number(c.line) + u", column "_s + QString::number(c.column) + u'.'))
            << d.toStdString();
    }
}
