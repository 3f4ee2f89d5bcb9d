#pragma once
// The runner's record of one test run, read by the results list, the
// report and the detail window.

#include <common/Contracts.h>

namespace kxdiag {

struct TestRecord {
    QString SuiteKey;
    com::ComPtr<kxcomd::ITest> Test;
    double ElapsedTime = 0;  // seconds of Execute; 0 when it was not reached
    bool Failed = false;
    int32_t ErrorNumber = 0;
    QString ErrorDescription;

    QString testKey() const { return SuiteKey + u'.' + Test->Name(); }
};

}  // namespace kxdiag
