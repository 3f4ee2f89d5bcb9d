#pragma once
// The export mark of kxcom40d and the makers of its classes for the
// components that link it (the runner, the test libraries).

#include <common/Contracts.h>

#if defined(KXCOMD_LIBRARY)
#define KXCOMD_API Q_DECL_EXPORT
#else
#define KXCOMD_API Q_DECL_IMPORT
#endif

namespace kxcomd {

struct _Options;
struct _SearchTest;
struct _ReplaceTest;
struct _StopWatch;

KXCOMD_API com::ComPtr<_TestParameters> NewTestParameters();
KXCOMD_API com::ComPtr<_TestResults> NewTestResults();
KXCOMD_API com::ComPtr<_Options> NewOptions();
KXCOMD_API com::ComPtr<_SearchTest> NewSearchTest();
KXCOMD_API com::ComPtr<_ReplaceTest> NewReplaceTest();
KXCOMD_API com::ComPtr<_StopWatch> NewStopWatch();

// The type library kxcomd ({F9CBF775-B6AE-47CC-91CA-B55C9B2D73B5}), which
// the test libraries import, and the descriptions of the four contracts.
KXCOMD_API com::ComPtr<com::ITypeLib> typeLibrary();
KXCOMD_API const com::InterfaceDescription& testTable();
KXCOMD_API const com::InterfaceDescription& testSuiteTable();
KXCOMD_API const com::InterfaceDescription& testLibraryTable();
KXCOMD_API const com::InterfaceDescription& datasetTable();

}  // namespace kxcomd
