// kxlib40d's facts: project kxlibd, the library "kxlib" of the suites
// ObjectFilter and PatternMatcher.

#include "Suites.h"

#include <common/ClassTable.h>
#include <common/Library.h>
#include <framework/Kxcomd.h>

using namespace Qt::StringLiterals;

namespace diag {

const ComponentFacts& componentFacts()
{
    static const ComponentFacts facts{"kxlibd", u"{FA75A6EF-E1DB-4140-A7B0-2600A72B8498}",
                                      u"Kestrix Object Library Test Library 4.0", {&kxcomd::typeLibrary}, nullptr};
    return facts;
}

const LibraryFacts& libraryFacts()
{
    static const LibraryFacts facts{
        u"kxlib"_s,
        u"Main Test Library"_s,
        {[] { return com::ComPtr<kxcomd::ITestSuite>(com::make<kxlibd::ObjectFilterSuite>().get()); },
         [] { return com::ComPtr<kxcomd::ITestSuite>(com::make<kxlibd::PatternMatcherSuite>().get()); }}};
    return facts;
}

const com::IID& _Library::iid()
{
    static const auto id = com::GUID::fromString(u"{E25669CD-C0DF-4446-BCD0-FD4580E7F4CE}"_s);
    return id;
}

const com::CLSID& Library::classId()
{
    static const auto id = com::GUID::fromString(u"{95E2CD31-2900-49BB-87CD-CD2FE75544DE}"_s);
    return id;
}

KXDIAG_CLASS(Library, true)

}  // namespace diag
