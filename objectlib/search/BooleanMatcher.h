#pragma once
// BooleanMatcher: the matcher of a search run for Boolean property values.
// Find texts "yes"/"true" select True values, "no"/"false" False values
// (any case, no blanks around); other pairs are ignored, and in a
// replacing run so is a pair whose replacement names no truth value. The
// first accepted pair of each truth value wins. A hit is the whole value.
//
// Failure behaviour: unusable pairs are never errors; other failures are
// raised with the member's context line.
// Concurrency: user-interface thread, one call at a time; nothing is kept
// between Match calls.

#include <Kxlib.h>
#include <errors/ErrorInterfaces.h>

#include <com/DispatchObject.h>

namespace kxlib {

struct _BooleanMatcher : com::IDispatch {
    KXLIB_DECLARE_IID("{21ED30CE-E794-4D95-A193-5C4794AA04DE}")
    virtual void Initialize(bool replace) = 0;
    virtual void AddSpecification(const QString& findWhat, const QString& replaceWith) = 0;
    virtual bool Match(bool isUpdatable, bool value, com::Variant& newValue) = 0;
};

class KXLIB_API BooleanMatcher : public com::DispatchObject<BooleanMatcher, _BooleanMatcher> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(bool replace) override;
    void AddSpecification(const QString& findWhat, const QString& replaceWith) override;
    bool Match(bool isUpdatable, bool value, com::Variant& newValue) override;

private:
    bool m_replace = false;
    bool m_hasTrue = false;
    bool m_hasFalse = false;
    bool m_newTrue = false;
    bool m_newFalse = false;
};

}  // namespace kxlib
