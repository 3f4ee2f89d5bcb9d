// The SQL Server test library's facts, by build (Build.h): its project, its
// library name and description, its suites Search and Replace.

#include "Build.h"
#include "Suites.h"

#include <common/ClassTable.h>
#include <common/Library.h>
#include <framework/Kxcomd.h>

namespace diag {

const ComponentFacts& componentFacts()
{
    static const ComponentFacts facts{kxsqd::kBuild.project, kxsqd::kBuild.typeLibraryId,
                                      kxsqd::kBuild.description, {&kxcomd::typeLibrary}, nullptr};
    return facts;
}

const LibraryFacts& libraryFacts()
{
    static const LibraryFacts facts{
        QString::fromUtf16(kxsqd::kBuild.libraryName),
        QString::fromUtf16(kxsqd::kBuild.description),
        {[] { return com::ComPtr<kxcomd::ITestSuite>(com::make<kxsqd::SearchSuite>().get()); },
         [] { return com::ComPtr<kxcomd::ITestSuite>(com::make<kxsqd::ReplaceSuite>().get()); }}};
    return facts;
}

const com::IID& _Library::iid()
{
    static const auto id = com::GUID::fromString(QString::fromUtf16(kxsqd::kBuild.libraryIid));
    return id;
}

const com::CLSID& Library::classId()
{
    static const auto id = com::GUID::fromString(QString::fromUtf16(kxsqd::kBuild.libraryClsid));
    return id;
}

KXDIAG_CLASS(Library, true)

}  // namespace diag
