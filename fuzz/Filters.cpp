// The object filter and the property filter languages: a filter text
// compiles or is refused (its problem logged), and a compiled filter
// answers for any project, collection and object, or interface, class and
// property (or fails with error 93 for a name pattern Like refuses).
//
// Input: one byte (bit 0: a property filter), three NUL-separated names to
// ask about, then the filter text (UTF-8).

#include "ObjectLibrary.h"

#include <Object.h>

#include <filters/ObjectFilter.h>
#include <filters/PropertyFilter.h>

#include <com/Error.h>
#include <com/VbErrors.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initializeObjectLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return -1;
    const auto f = kxfuzz::fields(data + 1, size - 1, 4);
    const QString a = QString::fromUtf8(f[0]), b = QString::fromUtf8(f[1]), c = QString::fromUtf8(f[2]);
    const QString text = QString::fromUtf8(f[3]);
    try {
        if (data[0] & 1) {
            auto filter = kxlib::make<kxlib::PropertyFilter>();
            filter->putText(text);
            if (!filter->Compile()) return 0;
            (void)filter->IncludesInterface(a);
            (void)filter->IncludesClass(a, b);
            (void)filter->IncludesProperty(a, b, c);
        } else {
            auto filter = kxlib::make<kxlib::ObjectFilter>();
            filter->putText(text);
            if (!filter->Compile()) return 0;
            (void)filter->IncludesProject(a);
            (void)filter->IncludesCollection(a, b);
            (void)filter->IncludesObject(a, b, c);
        }
    } catch (const com::Error& e) {
        // A name pattern the compiler lets through may still be no pattern
        // the Like comparison takes ("[" without its "]"): the question then
        // fails with Like's own error 93.
        kxfuzz::expect(e.number() == com::vbErrorHResult(93), "a filter failed where it was to compile or answer",
                       e.description());
    }
    return 0;
}
