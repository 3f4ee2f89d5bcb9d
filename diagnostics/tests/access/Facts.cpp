// The Access test library's facts, by build (Build.h): its project, its
// library name and description, its suites Search and Replace.

#include "Build.h"
#include "Suites.h"

#include <common/ClassTable.h>
#include <common/Library.h>
#include <framework/Kxcomd.h>

namespace diag {

const ComponentFacts& componentFacts()
{
    // Declared ahead of the facts because they keep a raw pointer into this string's UTF-16
    // buffer. Both are statics, and the string is built first and destroyed last, so the pointer
    // stays good as long as the facts do.
    static const QString libraryId = kxacd::buildId(u"{55334BB9-9A96-4A14-AB2C-F68B7A77D990}");
    static const ComponentFacts facts{kxacd::kBuild.project, reinterpret_cast<const char16_t*>(libraryId.utf16()),
                                      kxacd::kBuild.description, {&kxcomd::typeLibrary}, nullptr};
    return facts;
}

const LibraryFacts& libraryFacts()
{
    // The suites are listed as functions, not objects: a suite is made when its entry is called,
    // and each call makes a new one.
    static const LibraryFacts facts{
        QString::fromUtf16(kxacd::kBuild.libraryName),
        QString::fromUtf16(kxacd::kBuild.description),
        {[] { return com::ComPtr<kxcomd::ITestSuite>(com::make<kxacd::SearchSuite>().get()); },
         [] { return com::ComPtr<kxcomd::ITestSuite>(com::make<kxacd::ReplaceSuite>().get()); }}};
    return facts;
}

const com::IID& _Library::iid()
{
    // Parsed on the first call and kept, so the reference handed out stays valid.
    static const auto id = com::GUID::fromString(kxacd::buildId(u"{01F13749-CC9C-4494-BC9D-4A7D23879290}"));
    return id;
}

const com::CLSID& Library::classId()
{
    static const auto id = com::GUID::fromString(kxacd::buildId(u"{FCCEA419-DA8C-4106-996D-8150A0B89490}"));
    return id;
}

KXDIAG_CLASS(Library, true)

}  // namespace diag
