#pragma once
// Library: the entry class of every test library ("<project>.Library"),
// an ITestLibrary over the suites its component names in LibraryFacts. The
// suite list is built once, on the first SuiteCount or GetSuite, keyed by
// suite name (letter case ignored); GetSuite(i) is the list's item i + 1,
// the same object on every call. Each component defines libraryFacts() and
// the ids _Library::iid() and Library::classId() once (its Facts.cpp),
// where it also states KXDIAG_CLASS(Library, true) inside namespace diag.
//
// Failure behaviour: every member promotes its error with class "Library"
// and its procedure name ("ITestLibrary_GetSuite", "Load"); a position
// outside the list raises error 9 (subscript out of range), a second suite
// of one name error 457. UI thread.

#include "Contracts.h"

#include <com/VbErrors.h>

#include <vector>

namespace diag {

struct LibraryFacts {
    QString name;         // "kxlib"
    QString description;  // "Main Test Library"
    std::vector<com::ComPtr<kxcomd::ITestSuite> (*)()> suites;
};

const LibraryFacts& libraryFacts();

struct _Library : kxcomd::ITestLibrary {
    static const com::IID& iid();
};

class Library : public kxcomd::Implements<Library, _Library, kxcomd::ITestLibrary> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    QString Name() override;
    QString Description() override;
    int32_t SuiteCount() override;
    com::ComPtr<kxcomd::ITestSuite> GetSuite(int32_t Index) override;

private:
    void Load();
    bool m_loaded = false;
    std::vector<com::ComPtr<kxcomd::ITestSuite>> m_suites;
};

// Item `index` (0-based) of a list, or error 9.
template <class T>
const T& itemAt(const std::vector<T>& list, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size()) throw com::vbError(9);
    return list[static_cast<size_t>(index)];
}

}  // namespace diag
