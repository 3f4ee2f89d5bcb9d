#pragma once
// FilterLanguage: the compiler and evaluator of the object filter and the
// property filter languages. An ObjectFilter or PropertyFilter document
// holds one, set up for its kind; an unnamed filter of a search holds one
// with no name and no lookup.
//
// A text is terms joined by "+" and "-" (a sign before the first term is
// accepted and belongs to it): a term is the name of another filter, or a
// bracketed term "{" part "." part "." part "}" whose parts are Like
// patterns. Spaces may stand around terms and signs; a CR LF pair counts as
// one space and as one character of the reported position. The object
// language's third part runs up to "}" whatever it holds; the property
// language's is built like the other two.
//
// Failure: a syntax error is logged as the kind's compile problem and
// makes compile() answer false; a circular or missing nested filter is
// logged and answers false / does not match. An error inside an evaluation
// (a pattern whose "[" is never closed: VB 93; a failing nested filter)
// clears the guard of the call that set it and is passed on with this
// procedure's context; so is an unexpected error inside compile().
//
// Concurrency: user-interface thread only. isEvaluating() is a re-entry
// guard against circular nesting within one call chain, not a lock. Within
// one includes() call each nested filter is evaluated once and its answer
// kept for the other terms that name it (a process-wide record of the
// query in progress, hence the one thread).
//
// Lifetime: the lookup and the loader are borrowed; whoever installs them
// keeps them alive (or removes them) for as long as this object evaluates.

#include <com/Like.h>

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kxlib {

class FilterLanguage;

// How a filter finds the filters its text names: the workspace's filter
// collection of the same kind. The name is compared without regard to case.
class FilterLookup {
public:
    virtual ~FilterLookup() = default;
    // The filter of that name, or null when there is none.
    virtual FilterLanguage* findFilter(const QString& name) = 0;
};

// One compiled term: a nested filter (filterName set, patterns empty) or a
// bracketed term (filterName empty, three prepared patterns).
struct FilterTerm {
    bool excludes = false;
    QString filterName;
    std::array<com::text::LikePattern, 3> patterns;
};

class FilterLanguage {
public:
    enum Kind { ObjectFilter, PropertyFilter };

    explicit FilterLanguage(Kind kind);
    FilterLanguage(const FilterLanguage&) = delete;
    FilterLanguage& operator=(const FilterLanguage&) = delete;

    Kind kind() const { return m_kind; }

    // Setting a text that differs (case counts) clears isCompiled().
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // The text was read again from the file: it must be compiled again.
    void invalidate() { m_compiled = false; }

    // The document's name, for the circular-definition problem.
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    void setLookup(FilterLookup* lookup) { m_lookup = lookup; }
    // Runs first in every evaluation: the document loads its text.
    void setLoader(std::function<void()> loader) { m_loader = std::move(loader); }

    // Compiles text() into terms(); true at once while isCompiled().
    bool compile();

    // Level 1: project / interface; 2: and collection / class; 3: and
    // object / property. The first two are pre-tests: whenever level 3 is
    // true for some names, levels 1 and 2 are true for their prefixes.
    bool includes(int level, const QString& first, const QString& second = {}, const QString& third = {});
    bool includesFirst(const QString& a) { return includes(1, a); }
    bool includesSecond(const QString& a, const QString& b) { return includes(2, a, b); }
    bool includesThird(const QString& a, const QString& b, const QString& c) { return includes(3, a, b, c); }

    // Whether an evaluation's answer now depends on the names alone (so that
    // a caller may keep it per names): the text is compiled and no term
    // names another filter (whose look-up, loading and problems happen at
    // each evaluation). The loader still runs first in every evaluation: a
    // caller keeping answers must know that it reads nothing (as an
    // unnamed filter's does).
    bool answersByNamesAlone() const;

    const std::vector<FilterTerm>& terms() const { return m_terms; }
    bool isCompiled() const { return m_compiled; }
    bool isEvaluating() const { return m_evaluating; }

    // How many evaluations (of this filter or of one it names) have run in
    // this process, for tests: within one includes() call each filter is
    // evaluated at most once, its answer kept for the other terms that
    // name it.
    static uint64_t evaluationCount();

private:
    bool parse();
    bool evaluate(int level, const std::array<const QString*, 3>& names);
    bool termMatches(const FilterTerm& term, int level, const std::array<const QString*, 3>& names);
    void logCompileProblem(int position, const QString& message);
    void logCircular(int level);
    void logMissing(const QString& filterName, int level);
    QString className() const;
    QString procedureName(int level) const;

    Kind m_kind;
    QString m_text;
    QString m_name;
    FilterLookup* m_lookup = nullptr;
    std::function<void()> m_loader;
    std::vector<FilterTerm> m_terms;
    bool m_compiled = false;
    bool m_evaluating = false;
};

}  // namespace kxlib
