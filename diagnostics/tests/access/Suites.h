#pragma once
// The suites of the Access test libraries: "Search" (four SearchTests)
// and "Replace" (six ReplaceTests) over the retail-sales, extreme and
// password data sets, each test with a data-set object of its own, the
// expected counts of the build. The test list is built by the first
// TestCount; GetTest before it fails with error 91.

#include <common/Suite.h>

namespace kxacd {

struct _SearchSuite : kxcomd::ITestSuite {
    static const com::IID& iid();
};

class SearchSuite : public diag::Suite<SearchSuite, _SearchSuite> {
public:
    static constexpr char16_t kClass[] = u"SearchSuite";
    static constexpr bool kLoadOnGetTest = false;
    static const com::CLSID& classId();
    QString Name() override;
    QString Description() override;
    void Load(std::vector<com::ComPtr<kxcomd::ITest>>& tests);
};

struct _ReplaceSuite : kxcomd::ITestSuite {
    static const com::IID& iid();
};

class ReplaceSuite : public diag::Suite<ReplaceSuite, _ReplaceSuite> {
public:
    static constexpr char16_t kClass[] = u"ReplaceSuite";
    static constexpr bool kLoadOnGetTest = false;
    static const com::CLSID& classId();
    QString Name() override;
    QString Description() override;
    void Load(std::vector<com::ComPtr<kxcomd::ITest>>& tests);
};

}  // namespace kxacd
