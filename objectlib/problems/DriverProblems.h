#pragma once
// Problems of a driver and its projects: starting, initializing and shutting
// down a driver, a project's parameters, inner project, status and
// collections, deactivation, commands, and a project that the workspace
// does not hold.
//
// Each class is one catalogue entry on the shared problem shape
// (ProblemClass.h); raisers create it with make<>() and call Initialize.

#include "ProblemClass.h"

namespace kxlib {

struct _prbStartDriver : com::IDispatch {
    KXLIB_DECLARE_IID("{6C338460-A04D-4AC8-AF24-1516A111E7C9}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& interfaceName, const QString& progId, int32_t errCode, const QString& errMsg) = 0;
};
using prbStartDriver = CatalogueProblem<_prbStartDriver>;

struct _prbInitializeDriver : com::IDispatch {
    KXLIB_DECLARE_IID("{4080D581-668D-4E87-B289-DC75A4755E22}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& interfaceName, int32_t errCode, const QString& errMsg) = 0;
};
using prbInitializeDriver = CatalogueProblem<_prbInitializeDriver>;

struct _prbShutdownDriver : com::IDispatch {
    KXLIB_DECLARE_IID("{7685ED5B-0139-4A78-B8B9-1FBF8532C8EE}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& interfaceName, int32_t errCode, const QString& errMsg) = 0;
};
using prbShutdownDriver = CatalogueProblem<_prbShutdownDriver>;

struct _prbGetProjectParameters : com::IDispatch {
    KXLIB_DECLARE_IID("{B408E26E-F467-4437-A09C-ED9DB2BC3312}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& projectName, const QString& interfaceName, int32_t errCode, const QString& errMsg) = 0;
};
using prbGetProjectParameters = CatalogueProblem<_prbGetProjectParameters>;

struct _prbGetInnerProject : com::IDispatch {
    KXLIB_DECLARE_IID("{701AD705-B2D5-4491-83DA-A5D5CF831E2B}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& projectName, const QString& interfaceName, int32_t errCode, const QString& errMsg) = 0;
};
using prbGetInnerProject = CatalogueProblem<_prbGetInnerProject>;

struct _prbGetProjectFlags : com::IDispatch {
    KXLIB_DECLARE_IID("{91D372D2-30A8-47EC-99A1-9C8348D7592F}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& projectName, const QString& interfaceName, int32_t errCode, const QString& errMsg) = 0;
};
using prbGetProjectFlags = CatalogueProblem<_prbGetProjectFlags>;

struct _prbDeactivateProject : com::IDispatch {
    KXLIB_DECLARE_IID("{FB2299EA-603C-4814-AA7E-0A9D743EBC19}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& projectName, int32_t errCode, const QString& errMsg) = 0;
};
using prbDeactivateProject = CatalogueProblem<_prbDeactivateProject>;

struct _prbGetProject : com::IDispatch {
    KXLIB_DECLARE_IID("{AAFD4987-5301-491B-996E-5414BB0F4BD2}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& projectName) = 0;
};
using prbGetProject = CatalogueProblem<_prbGetProject>;

struct _prbEnumCollections : com::IDispatch {
    KXLIB_DECLARE_IID("{A0C1323F-928E-4F4B-B900-A8568C634945}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& projectName, const QString& interfaceName, int32_t errCode, const QString& errMsg) = 0;
};
using prbEnumCollections = CatalogueProblem<_prbEnumCollections>;

struct _prbVerifyCollectionName : com::IDispatch {
    KXLIB_DECLARE_IID("{3B5288FE-1858-4B24-8114-888DC452C21E}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& projectName, const QString& collectionName, const QString& interfaceName) = 0;
};
using prbVerifyCollectionName = CatalogueProblem<_prbVerifyCollectionName>;

struct _prbExecuteCommand : com::IDispatch {
    KXLIB_DECLARE_IID("{D5FE03DD-7D11-441D-ABE3-1ABA67E4E2A2}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& commandName, int32_t errCode, const QString& errMsg) = 0;
};
using prbExecuteCommand = CatalogueProblem<_prbExecuteCommand>;

struct _prbGetCommandCount : com::IDispatch {
    KXLIB_DECLARE_IID("{00D1284D-D992-480C-9A51-2EDF05A8C311}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& interfaceName, int32_t errCode, const QString& errMsg) = 0;
};
using prbGetCommandCount = CatalogueProblem<_prbGetCommandCount>;

struct _prbGetCommandInfo : com::IDispatch {
    KXLIB_DECLARE_IID("{46F28FB7-D78F-4DED-AF69-1C7DB51F6EFE}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& interfaceName, int32_t errCode, const QString& errMsg) = 0;
};
using prbGetCommandInfo = CatalogueProblem<_prbGetCommandInfo>;

struct _prbGetCommandState : com::IDispatch {
    KXLIB_DECLARE_IID("{F178FBFB-A4BF-4CC2-9783-F5455A0EB453}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& interfaceName, int32_t errCode, const QString& errMsg) = 0;
};
using prbGetCommandState = CatalogueProblem<_prbGetCommandState>;

}  // namespace kxlib
