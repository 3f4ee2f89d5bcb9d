#pragma once
// Problems of collections and objects served by a driver: getting,
// listing, locating, scanning, setting the mode of, reconstituting and
// disposing of objects, reading an object's name back, refreshing a
// collection and loading a driver's bitmap.
//
// Each class is one catalogue entry on the shared problem shape
// (ProblemClass.h); raisers create it with make<>() and call Initialize.

#include "ProblemClass.h"

namespace kxlib {

struct _prbGetCollection : com::IDispatch {
    KXLIB_DECLARE_IID("{FA0A3E28-AFBD-4489-87AC-38069867C113}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& projectName, const QString& collectionName, const QString& interfaceName, int32_t errCode, const QString& errMsg) = 0;
};
using prbGetCollection = CatalogueProblem<_prbGetCollection>;

struct _prbGetObject : com::IDispatch {
    KXLIB_DECLARE_IID("{2AE232AA-6A33-455F-B768-9F4F7F59D98A}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& projectName, const QString& collectionName, const QString& objectName, const QString& interfaceName, int32_t errCode, const QString& errMsg) = 0;
};
using prbGetObject = CatalogueProblem<_prbGetObject>;

struct _prbEnumObjects : com::IDispatch {
    KXLIB_DECLARE_IID("{2C8568EB-0C77-4FDE-A3E7-06BE590B190C}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& projectName, const QString& collectionName, const QString& interfaceName, int32_t errCode, const QString& errMsg) = 0;
};
using prbEnumObjects = CatalogueProblem<_prbEnumObjects>;

struct _prbRefreshCollection : com::IDispatch {
    KXLIB_DECLARE_IID("{1143E1B3-61E6-4604-8CA3-6EC9AD0DC83A}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& projectName, const QString& collectionName, const QString& interfaceName, int32_t errCode, const QString& errMsg) = 0;
};
using prbRefreshCollection = CatalogueProblem<_prbRefreshCollection>;

struct _prbScanObject : com::IDispatch {
    KXLIB_DECLARE_IID("{577DA7F1-3909-4224-9308-70A487622073}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& projectName, const QString& collectionName, const QString& objectName, const QString& interfaceName, int32_t errCode, const QString& errMsg) = 0;
};
using prbScanObject = CatalogueProblem<_prbScanObject>;

struct _prbDisposeObject : com::IDispatch {
    KXLIB_DECLARE_IID("{0B2E444A-FF26-4C49-8A5D-29D845FB8BAB}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& projectName, const QString& collectionName, const QString& objectName, const QString& interfaceName, int32_t errCode, const QString& errMsg) = 0;
};
using prbDisposeObject = CatalogueProblem<_prbDisposeObject>;

struct _prbSetObjectMode : com::IDispatch {
    KXLIB_DECLARE_IID("{07CCB299-FEB6-4477-9D1C-835DDAE7A79E}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& projectName, const QString& collectionName, const QString& objectName, const QString& interfaceName, int32_t mode, int32_t errCode, const QString& errMsg) = 0;
};
using prbSetObjectMode = CatalogueProblem<_prbSetObjectMode>;

struct _prbReconstituteObject : com::IDispatch {
    KXLIB_DECLARE_IID("{15F1CCBB-9903-4C0D-AC14-A91E0DA66121}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& interfaceName, const QString& projectName, const QString& collectionName, const QString& objectName, int32_t errCode, const QString& errMsg) = 0;
};
using prbReconstituteObject = CatalogueProblem<_prbReconstituteObject>;

struct _prbGetObjectName : com::IDispatch {
    KXLIB_DECLARE_IID("{DE6B0BE9-0D71-4A2A-BD56-156CF76C11B7}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& projectName, const QString& collectionName, const QString& interfaceName, int32_t errCode, const QString& errMsg) = 0;
};
using prbGetObjectName = CatalogueProblem<_prbGetObjectName>;

struct _prbLoadBitmap : com::IDispatch {
    KXLIB_DECLARE_IID("{C60BFF3E-1228-4177-B79B-BCDE5602844B}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& interfaceName, const QString& resourceLibPath, int32_t bitmapId, int32_t errCode, const QString& errMsg) = 0;
};
using prbLoadBitmap = CatalogueProblem<_prbLoadBitmap>;

}  // namespace kxlib
