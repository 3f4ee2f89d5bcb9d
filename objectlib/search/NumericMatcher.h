#pragma once
// NumericMatcher: the matcher of a search run for values that are neither
// text nor Boolean (numbers of every width, dates, enumeration members).
// A find text that reads as a number (com::text::isNumeric) is compared by
// its number (com::text::val) with every value; any other find text is
// converted into the type of each property through the property's
// StringToVariant and compared with that. Replacements are converted the
// same way. The first pair that hits (and, when replacing, whose
// replacement converts) wins. A hit is the whole value.
//
// Failure behaviour: texts that do not convert are no hit, never an error;
// a value with no truth value in the comparison (Null) raises 94 with the
// member's context line, as do failures of the property.
// Concurrency: user-interface thread, one call at a time. What a text
// converts to in each property's type is kept for the matcher's life (one
// search run, over which the property definitions do not change): a find
// text is converted once per property, not once per value, and each kept
// property is held until the matcher goes.

#include <Kxlib.h>
#include <errors/ErrorInterfaces.h>

#include <com/DispatchObject.h>

#include <vector>

namespace kxlib {

struct _NumericMatcher : com::IDispatch {
    KXLIB_DECLARE_IID("{7EEFC4E7-AA63-44F5-9C86-16A8D738993E}")
    virtual void Initialize(bool replace) = 0;
    virtual void AddSpecification(const QString& findWhat, const QString& replaceWith) = 0;
    // `property` is the searchable property definition of the value; it is
    // asked late-bound for StringToVariant(Value, ErrorText).
    virtual bool Match(com::IDispatch* property, bool isUpdatable, const com::Variant& value,
                       com::Variant& newValue) = 0;
};

class KXLIB_API NumericMatcher : public com::DispatchObject<NumericMatcher, _NumericMatcher> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // A text converted into one property's type: the value, or none when
    // the property gave a reason.
    struct Conversion {
        com::ComPtr<com::IDispatch> property;  // held, so its address names it for the run
        bool converts = false;
        com::Variant value;
    };
    using Conversions = std::unordered_map<const com::IDispatch*, Conversion>;
    struct NumericSpecification {
        QString findWhat;
        QString replaceWith;
        bool findIsNumeric = false;
        com::Variant findValue;  // a double when findIsNumeric, else Empty
        Conversions findConversions, replaceConversions;
    };

    void Initialize(bool replace) override;
    void AddSpecification(const QString& findWhat, const QString& replaceWith) override;
    bool Match(com::IDispatch* property, bool isUpdatable, const com::Variant& value,
               com::Variant& newValue) override;

    // The equality of automation variants: numbers of any type (dates by
    // their serial number) by value, texts by code; a number never equals
    // a text. Null raises 94 (Invalid use of Null).
    static bool VariantsEqual(const com::Variant& a, const com::Variant& b);

private:
    std::vector<NumericSpecification> m_specifications;
    bool m_replace = false;
};

}  // namespace kxlib
