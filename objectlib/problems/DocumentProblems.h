#pragma once
// Problems of documents, filters and patterns: a document file that is
// missing, of another type or of an unsupported format; filters that do
// not compile, are circular or are missing; a missing substitution list;
// find and replace patterns that do not tokenize; a failed teardown check.
//
// Each class is one catalogue entry on the shared problem shape
// (ProblemClass.h); raisers create it with make<>() and call Initialize.

#include "ProblemClass.h"
#include <ProblemConstants.h>

namespace kxlib {

struct _prbVerifyFileExists : com::IDispatch {
    KXLIB_DECLARE_IID("{6D6784C0-31DD-4C4E-BCD7-5C1A9965C42C}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& path, const QString& fileType) = 0;
};
using prbVerifyFileExists = CatalogueProblem<_prbVerifyFileExists>;

struct _prbVerifyFileType : com::IDispatch {
    KXLIB_DECLARE_IID("{91492FEE-3284-4215-9224-E64C4F04A2AF}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& path, const QString& fileType) = 0;
};
using prbVerifyFileType = CatalogueProblem<_prbVerifyFileType>;

struct _prbVerifyFileFormat : com::IDispatch {
    KXLIB_DECLARE_IID("{2C7F8BF7-A0E4-42E4-B9E1-B44ABCD02200}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& path, const QString& fileType, const QString& fileVersion) = 0;
};
using prbVerifyFileFormat = CatalogueProblem<_prbVerifyFileFormat>;

struct _prbCompileObjectFilter : com::IDispatch {
    KXLIB_DECLARE_IID("{DA83E070-1427-474F-90CD-0DAEC2FAA2F9}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& filter, int32_t offSet, const QString& errMsg) = 0;
};
using prbCompileObjectFilter = CatalogueProblem<_prbCompileObjectFilter>;

struct _prbCompilePropertyFilter : com::IDispatch {
    KXLIB_DECLARE_IID("{4E02A7FC-C47E-4298-8E5C-79510550A7F3}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& filter, int32_t offSet, const QString& errMsg) = 0;
};
using prbCompilePropertyFilter = CatalogueProblem<_prbCompilePropertyFilter>;

struct _prbEvalObjectFilter : com::IDispatch {
    KXLIB_DECLARE_IID("{76118047-40E5-43C2-B35C-910FB02F1389}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& objectFilterName, const QString& objectFilterText) = 0;
};
using prbEvalObjectFilter = CatalogueProblem<_prbEvalObjectFilter>;

struct _prbEvalPropertyFilter : com::IDispatch {
    KXLIB_DECLARE_IID("{3899C0CC-201B-4DEA-80F0-C522AB049E6D}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& propertyFilterName, const QString& propertyFilterText) = 0;
};
using prbEvalPropertyFilter = CatalogueProblem<_prbEvalPropertyFilter>;

struct _prbGetObjectFilter : com::IDispatch {
    KXLIB_DECLARE_IID("{F60F1983-A9D8-48F2-AEE2-C10EC74B14AB}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& objectFilterName) = 0;
};
using prbGetObjectFilter = CatalogueProblem<_prbGetObjectFilter>;

struct _prbGetPropertyFilter : com::IDispatch {
    KXLIB_DECLARE_IID("{777DC2D2-4CEE-4931-BE4D-52963EE21018}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& propertyFilterName) = 0;
};
using prbGetPropertyFilter = CatalogueProblem<_prbGetPropertyFilter>;

struct _prbGetSubstitutionList : com::IDispatch {
    KXLIB_DECLARE_IID("{A204EA07-3867-48D6-AED0-136A4926DA0E}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& substitutionListName) = 0;
};
using prbGetSubstitutionList = CatalogueProblem<_prbGetSubstitutionList>;

struct _prbTokenizeInputPattern : com::IDispatch {
    KXLIB_DECLARE_IID("{1514AD53-2787-41DC-9279-5EEF6EC73A26}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& inputPattern, int32_t offSet, SyntaxErrorConstants errorType) = 0;
};
using prbTokenizeInputPattern = CatalogueProblem<_prbTokenizeInputPattern>;

struct _prbTokenizeOutputPattern : com::IDispatch {
    KXLIB_DECLARE_IID("{32D738A7-510B-4D0A-8429-56EF797C9AC2}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& outputPattern, int32_t offSet, SyntaxErrorConstants errorType) = 0;
};
using prbTokenizeOutputPattern = CatalogueProblem<_prbTokenizeOutputPattern>;

struct _prbVerifyTeardown : com::IDispatch {
    KXLIB_DECLARE_IID("{D783847F-0638-481B-8E75-092ED75A1E2A}")
    static const ProblemEntry& entry();
    virtual void Initialize(const QString& message) = 0;
};
using prbVerifyTeardown = CatalogueProblem<_prbVerifyTeardown>;

}  // namespace kxlib
