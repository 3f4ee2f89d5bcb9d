#pragma once
// SearchSpec: the criteria of one search: the operation, the find and
// replace texts, how a find text becomes a pattern, the word characters,
// the object and property filters and whether read-only values are
// reported. It builds the search's text matcher, saves and loads itself as
// a record of the search file, copies itself, compares itself with other
// criteria and describes itself in one line.
//
// Every effective change of a property is told to the owning search
// (ISearchSpecOwner); loading tells nobody.
//
// Failure behaviour: members promote errors with the context line
// "SearchSpec.<member>". BuildStringMatcher logs a missing substitution
// list (prbGetSubstitutionList) and goes on with no pairs.
//
// Concurrency: the user-interface thread only.

#include <EnumTable.h>
#include <Kxlib.h>
#include <basics/Borrowed.h>
#include "StringMatcher.h"

#include <com/DispatchObject.h>
#include <support/File.h>

namespace kxlib {

// What a search does.
#define KX_OPERATION_CONSTANTS(X)     \
    X(kxOperation_Min, 0)             \
    X(kxOperationFind, 0)             \
    X(kxOperationReplace, 1)          \
    X(kxOperationMultipleFind, 2)     \
    X(kxOperationMultipleReplace, 3)  \
    X(kxOperationEnumerate, 4)        \
    X(kxOperation_Max, 4)
KXLIB_ENUM(OperationConstants, KX_OPERATION_CONSTANTS)

// How each find text becomes a pattern.
#define KX_MATCH_TYPE_CONSTANTS(X)  \
    X(kxMatchType_Min, 0)           \
    X(kxMatchTypeAnyPartOfText, 0)  \
    X(kxMatchTypeWholeWord, 1)      \
    X(kxMatchTypeWholeLine, 2)      \
    X(kxMatchTypeStartOfWord, 3)    \
    X(kxMatchTypeStartOfLine, 4)    \
    X(kxMatchTypeEndOfWord, 5)      \
    X(kxMatchTypeEndOfLine, 6)      \
    X(kxMatchTypePattern, 7)        \
    X(kxMatchType_Max, 7)
KXLIB_ENUM(MatchTypeConstants, KX_MATCH_TYPE_CONSTANTS)

// What criteria tell the search that owns them.
struct ISearchSpecOwner : virtual com::IUnknown {
    static const com::IID& iid();
    virtual void OnSearchSpecChanged() = 0;
};

struct _SearchSpec : com::IDispatch {
    static const com::IID& iid();
    virtual void putOperation(OperationConstants value) = 0;
    virtual OperationConstants Operation() = 0;
    virtual void putFindWhat(const QString& value) = 0;
    virtual QString FindWhat() = 0;
    virtual void putReplaceWith(const QString& value) = 0;
    virtual QString ReplaceWith() = 0;
    virtual void putTextMatching(MatchTypeConstants value) = 0;
    virtual MatchTypeConstants TextMatching() = 0;
    virtual void putMatchCase(bool value) = 0;
    virtual bool MatchCase() = 0;
    virtual void putWordLetters(bool value) = 0;
    virtual bool WordLetters() = 0;
    virtual void putWordDigits(bool value) = 0;
    virtual bool WordDigits() = 0;
    virtual void putWordChars(const QString& value) = 0;
    virtual QString WordChars() = 0;
    virtual void putPropertyFilter(const QString& value) = 0;
    virtual QString PropertyFilter() = 0;
    virtual void putObjectFilter(const QString& value) = 0;
    virtual QString ObjectFilter() = 0;
    virtual void putIncludeReadOnlyValues(bool value) = 0;
    virtual bool IncludeReadOnlyValues() = 0;
    // A new text matcher with one entry per find/replace pair.
    virtual com::ComPtr<_StringMatcher> BuildStringMatcher() = 0;
    // Sets every criterion of Criteria through its setters.
    virtual void CopyTo(com::ComPtr<_SearchSpec>& Criteria) = 0;
    virtual bool Identical(com::ComPtr<_SearchSpec>& ReferenceCriteria) = 0;
    virtual QString Description() = 0;
};

class KXLIB_API SearchSpec : public com::DispatchObject<SearchSpec, _SearchSpec> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // Library-internal.
    // The owner (the search) is not held: it holds the criteria, and calls
    // ForgetOwner as it goes. With the owner's Lender a debug build checks
    // each use of the pointer (Borrowed.h).
    void Initialize(com::IDispatch* owner, const Lender* ownerLender = nullptr);
    void ForgetOwner() { m_owner.reset(); }
    void TearDown();
    void Save(zkcom::IFile* file);
    void Load(zkcom::IFile* file);
    int32_t flags() const { return m_flags; }

    void putOperation(OperationConstants value) override;
    OperationConstants Operation() override { return m_operation; }
    void putFindWhat(const QString& value) override;
    QString FindWhat() override { return m_findWhat; }
    void putReplaceWith(const QString& value) override;
    QString ReplaceWith() override { return m_replaceWith; }
    void putTextMatching(MatchTypeConstants value) override;
    MatchTypeConstants TextMatching() override { return m_textMatching; }
    void putMatchCase(bool value) override;
    bool MatchCase() override { return m_flags & kMatchCase; }
    void putWordLetters(bool value) override;
    bool WordLetters() override { return m_flags & kWordLetters; }
    void putWordDigits(bool value) override;
    bool WordDigits() override { return m_flags & kWordDigits; }
    void putWordChars(const QString& value) override;
    QString WordChars() override { return m_wordChars; }
    void putPropertyFilter(const QString& value) override;
    QString PropertyFilter() override { return m_propertyFilter; }
    void putObjectFilter(const QString& value) override;
    QString ObjectFilter() override { return m_objectFilter; }
    void putIncludeReadOnlyValues(bool value) override;
    bool IncludeReadOnlyValues() override { return m_flags & kIncludeReadOnly; }
    com::ComPtr<_StringMatcher> BuildStringMatcher() override;
    void CopyTo(com::ComPtr<_SearchSpec>& Criteria) override;
    bool Identical(com::ComPtr<_SearchSpec>& ReferenceCriteria) override;
    QString Description() override;

    // The input pattern of one find text by a matching mode (empty for an
    // empty find text or a mode outside the enumeration).
    static QString InputPattern(const QString& findText, MatchTypeConstants mode);
    // The pairs of the operation: one pair for find and replace, the named
    // substitution list for the multiple operations, none (null) for
    // enumeration. A missing list is logged as prbGetSubstitutionList at the
    // given site (kxlib.<siteClass>.<siteProcedure>) and gives none.
    com::ComPtr<struct _SubstitutionList> PairList(const QString& siteClass, const QString& siteProcedure);
    // Adds one find/replace pair to the matcher: its input pattern
    // by the matching mode, its output pattern for the replace operations.
    void AddPairTo(_StringMatcher* matcher, const QString& findText, const QString& replaceText);
    static bool IsReplace(OperationConstants operation)
    {
        return operation == kxOperationReplace || operation == kxOperationMultipleReplace;
    }

    static constexpr int32_t kIncludeReadOnly = 1;
    static constexpr int32_t kMatchCase = 2;
    static constexpr int32_t kWordLetters = 4;
    static constexpr int32_t kWordDigits = 8;

private:
    void changed();
    void setFlag(int32_t bit, bool value);
    template <class T>
    void set(T& field, const T& value);

    Borrowed<com::IDispatch> m_owner{"SearchSpec::Owner"};  // not held; see Initialize
    int32_t m_flags = 0;
    OperationConstants m_operation = kxOperationFind;
    QString m_findWhat;
    QString m_replaceWith;
    MatchTypeConstants m_textMatching = kxMatchTypeAnyPartOfText;
    QString m_wordChars;
    QString m_objectFilter;
    QString m_propertyFilter;
};

}  // namespace kxlib
