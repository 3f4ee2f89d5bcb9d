#pragma once
// What the two generic tests share of the searches they make: the criteria
// a suite sets (SearchCriteria), their members FindWhat .. PropertyFilter
// in both tests' interfaces and dispatch tables (ids 7 to 15 in both),
// the parameter rows that report them and their copy into a search's
// Criteria object. Each test states its Operation (and SearchTest its
// IncludeReadonlyValues) itself: their ids and rows differ.
//
// Failure behaviour: putMatching lets the object library's errors through
// unchanged; the rest never fails.

#include "Kxcomd.h"

#include <com/DispatchObject.h>

#include <QString>

#include <cstdint>

namespace kxcomd {

struct SearchCriteria {
    int32_t operation = 0;
    QString findWhat, replaceWith;
    int32_t textMatching = 0;
    bool matchCase = false, wordLetters = false, wordDigits = false;
    QString wordChars, objectFilter, propertyFilter;
};

// The members FindWhat .. PropertyFilter of a test's interface, in this
// order.
#define KXCOMD_CRITERIA_INTERFACE                                \
    virtual QString FindWhat() = 0;                              \
    virtual void putFindWhat(const QString& v) = 0;              \
    virtual QString ReplaceWith() = 0;                           \
    virtual void putReplaceWith(const QString& v) = 0;           \
    virtual int32_t TextMatching() = 0;                          \
    virtual void putTextMatching(int32_t v) = 0;                 \
    virtual bool MatchCase() = 0;                                \
    virtual void putMatchCase(bool v) = 0;                       \
    virtual bool WordLetters() = 0;                              \
    virtual void putWordLetters(bool v) = 0;                     \
    virtual bool WordDigits() = 0;                               \
    virtual void putWordDigits(bool v) = 0;                      \
    virtual QString WordChars() = 0;                             \
    virtual void putWordChars(const QString& v) = 0;             \
    virtual QString ObjectFilter() = 0;                          \
    virtual void putObjectFilter(const QString& v) = 0;          \
    virtual QString PropertyFilter() = 0;                        \
    virtual void putPropertyFilter(const QString& v) = 0;

// Their implementation over the test's SearchCriteria `c`.
#define KXCOMD_CRITERIA_MEMBERS(c)                                                  \
    QString FindWhat() override { return c.findWhat; }                              \
    void putFindWhat(const QString& v) override { c.findWhat = v; }                 \
    QString ReplaceWith() override { return c.replaceWith; }                        \
    void putReplaceWith(const QString& v) override { c.replaceWith = v; }           \
    int32_t TextMatching() override { return c.textMatching; }                      \
    void putTextMatching(int32_t v) override { c.textMatching = v; }                \
    bool MatchCase() override { return c.matchCase; }                               \
    void putMatchCase(bool v) override { c.matchCase = v; }                         \
    bool WordLetters() override { return c.wordLetters; }                           \
    void putWordLetters(bool v) override { c.wordLetters = v; }                     \
    bool WordDigits() override { return c.wordDigits; }                             \
    void putWordDigits(bool v) override { c.wordDigits = v; }                       \
    QString WordChars() override { return c.wordChars; }                            \
    void putWordChars(const QString& v) override { c.wordChars = v; }               \
    QString ObjectFilter() override { return c.objectFilter; }                      \
    void putObjectFilter(const QString& v) override { c.objectFilter = v; }         \
    QString PropertyFilter() override { return c.propertyFilter; }                  \
    void putPropertyFilter(const QString& v) override { c.propertyFilter = v; }

// The rows FindWhat (7) .. PropertyFilter (15) of a test's dispatch table.
template <class T>
void addCriteriaRows(com::InterfaceTable<T>& t)
{
    t.propget(QStringLiteral("FindWhat"), 7, &T::FindWhat).propput(QStringLiteral("FindWhat"), 7, &T::putFindWhat)
        .propget(QStringLiteral("ReplaceWith"), 8, &T::ReplaceWith)
        .propput(QStringLiteral("ReplaceWith"), 8, &T::putReplaceWith)
        .propget(QStringLiteral("TextMatching"), 9, &T::TextMatching)
        .propput(QStringLiteral("TextMatching"), 9, &T::putTextMatching)
        .propget(QStringLiteral("MatchCase"), 10, &T::MatchCase)
        .propput(QStringLiteral("MatchCase"), 10, &T::putMatchCase)
        .propget(QStringLiteral("WordLetters"), 11, &T::WordLetters)
        .propput(QStringLiteral("WordLetters"), 11, &T::putWordLetters)
        .propget(QStringLiteral("WordDigits"), 12, &T::WordDigits)
        .propput(QStringLiteral("WordDigits"), 12, &T::putWordDigits)
        .propget(QStringLiteral("WordChars"), 13, &T::WordChars)
        .propput(QStringLiteral("WordChars"), 13, &T::putWordChars)
        .propget(QStringLiteral("ObjectFilter"), 14, &T::ObjectFilter)
        .propput(QStringLiteral("ObjectFilter"), 14, &T::putObjectFilter)
        .propget(QStringLiteral("PropertyFilter"), 15, &T::PropertyFilter)
        .propput(QStringLiteral("PropertyFilter"), 15, &T::putPropertyFilter);
}

// The parameter rows FindWhat .. PropertyFilter, after the test's own.
void addCriteriaParameters(_TestParameters& p, const SearchCriteria& c);

// Copies the matching criteria (TextMatching .. PropertyFilter) into a
// search's Criteria object, after the test has set the texts.
void putMatching(com::IDispatch* spec, const SearchCriteria& c);

}  // namespace kxcomd
