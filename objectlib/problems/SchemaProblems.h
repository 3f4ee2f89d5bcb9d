#pragma once
// Problems of interface definitions, property values and type libraries:
// missing interfaces, classes and properties, values, counts and elements
// that cannot be read, type libraries that cannot be found or loaded, an
// object no interface describes, and a property definition that does not
// compile.
//
// Each class is one catalogue entry on the shared problem shape
// (ProblemClass.h); raisers create it with make<>() and call Initialize.

#include "ProblemClass.h"
#include <ProblemConstants.h>

namespace kxlib {

struct _prbGetClass : com::IDispatch {
    KXLIB_DECLARE_IID("{B7D236E9-019B-47CF-B4D2-D9B49DB9CD92}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& interfaceName, const QString& className) = 0;
};
using prbGetClass = CatalogueProblem<_prbGetClass>;

struct _prbGetComponentCount : com::IDispatch {
    KXLIB_DECLARE_IID("{AD6E4625-BAA0-426A-8366-4C3C8B91ABC3}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& interfaceName, const QString& className, const QString& propertyName, int32_t errCode, const QString& errMsg) = 0;
};
using prbGetComponentCount = CatalogueProblem<_prbGetComponentCount>;

struct _prbGetComponentName : com::IDispatch {
    KXLIB_DECLARE_IID("{62D268C8-8145-4395-87FA-40BFFB639BA7}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& interfaceName, const QString& className, int32_t errCode, const QString& errMsg) = 0;
};
using prbGetComponentName = CatalogueProblem<_prbGetComponentName>;

struct _prbGetInterface : com::IDispatch {
    KXLIB_DECLARE_IID("{C8C304C3-EDF3-4E2F-ACD4-3F99A2262E00}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& projectName, const QString& interfaceName) = 0;
};
using prbGetInterface = CatalogueProblem<_prbGetInterface>;

struct _prbGetProperty : com::IDispatch {
    KXLIB_DECLARE_IID("{3E846D46-3BE2-4DB1-A02C-7B3B479CEFF7}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& interfaceName, const QString& className, const QString& propertyName) = 0;
};
using prbGetProperty = CatalogueProblem<_prbGetProperty>;

struct _prbGetValue : com::IDispatch {
    KXLIB_DECLARE_IID("{9A4F4441-E8D0-4A6C-9B71-28DD8ECBB531}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& siteName, const QString& interfaceName, const QString& className, const QString& propertyName, int32_t errCode, const QString& errMsg) = 0;
};
using prbGetValue = CatalogueProblem<_prbGetValue>;

struct _prbGetTypeLib : com::IDispatch {
    KXLIB_DECLARE_IID("{C42DD84D-C66C-4017-91AF-C01EC57B0EEB}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& interfaceName, int32_t interfaceType, const QString& typeLibSpec, const QString& productCode, const QString& featureName) = 0;
};
using prbGetTypeLib = CatalogueProblem<_prbGetTypeLib>;

struct _prbLoadTypeLib : com::IDispatch {
    KXLIB_DECLARE_IID("{F7E447CB-8C64-4CBE-9955-72B860D7FAAD}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& path, int32_t errCode, const QString& errMsg) = 0;
};
using prbLoadTypeLib = CatalogueProblem<_prbLoadTypeLib>;

struct _prbGetTypeInfo : com::IDispatch {
    KXLIB_DECLARE_IID("{5492E4BE-145A-4F17-81A0-8A42BB0BA14A}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& interfaceName, const QString& className, const QString& clsid, int32_t errCode, const QString& errMsg) = 0;
};
using prbGetTypeInfo = CatalogueProblem<_prbGetTypeInfo>;

struct _prbGetComponent : com::IDispatch {
    KXLIB_DECLARE_IID("{56B8025B-DC94-40DF-8956-443090CBD78B}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& interfaceName, const QString& className, const QString& propertyName, int32_t errCode, const QString& errMsg) = 0;
};
using prbGetComponent = CatalogueProblem<_prbGetComponent>;

struct _prbClassifyComponent : com::IDispatch {
    KXLIB_DECLARE_IID("{0CC0B1EF-BCE8-426D-BB19-49CB5E8673B7}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& siteName, const QString& typeLibId, const QString& classId, const QString& interfaceId, const QString& progId) = 0;
};
using prbClassifyComponent = CatalogueProblem<_prbClassifyComponent>;

struct _prbCompileProperty : com::IDispatch {
    KXLIB_DECLARE_IID("{B62D84D4-BC21-4D36-BFB8-D616DFCF9BDB}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& interfaceName, const QString& className, const QString& propertyName, PropertyErrorConstants errorType) = 0;
};
using prbCompileProperty = CatalogueProblem<_prbCompileProperty>;

}  // namespace kxlib
