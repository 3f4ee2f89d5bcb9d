#pragma once
// The two suites of kxlib40d: "ObjectFilter" (five object-filter cases) and
// "PatternMatcher" (the 85 text-matcher cases of PatternCases.inc, "001" to
// "086" without "023"). Each builds its tests once, on the first TestCount
// or GetTest, in table order.

#include <common/Suite.h>

namespace kxlibd {

struct _ObjectFilterSuite : kxcomd::ITestSuite {
    KXCOMD_IID("{4217710E-CC7D-412F-B066-8D092BD18313}")
};

class ObjectFilterSuite : public diag::Suite<ObjectFilterSuite, _ObjectFilterSuite> {
public:
    static constexpr char16_t kClass[] = u"ObjectFilterSuite";
    static constexpr bool kLoadOnGetTest = true;
    static const com::CLSID& classId();
    QString Name() override;
    QString Description() override;
    void Load(std::vector<com::ComPtr<kxcomd::ITest>>& tests);
};

struct _PatternMatcherSuite : kxcomd::ITestSuite {
    KXCOMD_IID("{B7B7DC2B-3DE9-45F4-8AF1-ED90E470004A}")
};

class PatternMatcherSuite : public diag::Suite<PatternMatcherSuite, _PatternMatcherSuite> {
public:
    static constexpr char16_t kClass[] = u"PatternMatcherSuite";
    static constexpr bool kLoadOnGetTest = true;
    static const com::CLSID& classId();
    QString Name() override;
    QString Description() override;
    void Load(std::vector<com::ComPtr<kxcomd::ITest>>& tests);
};

}  // namespace kxlibd
