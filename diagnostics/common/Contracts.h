#pragma once
// The contracts between the diagnostics runner and its test libraries, and
// the record interfaces a test reports through (type library kxcomd).
//
//   ITestLibrary  a list of suites      ITestSuite  a list of tests
//   ITest         one test              IDataset    builds a test's data
//   _TestParameter(s), _TestResult(s)   the records a test fills
//
// A test library implements the four contracts on its own classes: a
// class's default interface derives the contract (struct _MyTest : ITest)
// and its one dispatch table lists the contract's members beside its own;
// kxcomd::Implements answers the contract's interface id. Callers reach
// the contracts through QueryInterface and call them in C++; late-bound
// callers see the same members by name.
//
// Every member returns its result and throws com::Error on failure. A
// position counts from 0. Objects live as long as their last reference.

#include <com/DispatchObject.h>

#include <QString>

#include <cstdint>

namespace kxcomd {


#define KXCOMD_IID(Text)                                   \
    static const com::IID& iid()                           \
    {                                                      \
        static const com::GUID id = com::GUID::fromString(QStringLiteral(Text)); \
        return id;                                         \
    }

struct _TestParameter : com::IDispatch {
    KXCOMD_IID("{5DB7B8C0-5146-4729-9475-A2303978D1AB}")
    virtual QString Name() = 0;
    virtual void putName(const QString& value) = 0;
    virtual QString Value() = 0;
    virtual void putValue(const QString& value) = 0;
};

struct _TestParameters : com::IDispatch {
    KXCOMD_IID("{B550EBC1-45E9-433F-9F6E-FAC6D6C236E5}")
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_TestParameter> Add(const QString& Name, const QString& Value) = 0;
    // A text is a key (letter case ignored); any other value a position.
    virtual com::ComPtr<_TestParameter> Item(const com::Variant& Index) = 0;
};

struct _TestResult : com::IDispatch {
    KXCOMD_IID("{FB44D184-5D73-4124-B43C-CDA4B9A1C58D}")
    virtual QString Name() = 0;
    virtual void putName(const QString& value) = 0;
    virtual QString ExpectedValue() = 0;
    virtual void putExpectedValue(const QString& value) = 0;
    virtual QString ActualValue() = 0;
    virtual void putActualValue(const QString& value) = 0;
};

struct _TestResults : com::IDispatch {
    KXCOMD_IID("{F148F1C6-AD07-4190-8478-F918763FF21C}")
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_TestResult> Add(const QString& Name, const QString& ExpectedValue,
                                         const QString& ActualValue) = 0;
    virtual com::ComPtr<_TestResult> Item(const com::Variant& Index) = 0;
    virtual QString ProblemLog() = 0;
    virtual void putProblemLog(const QString& value) = 0;
};

struct IDataset : com::IDispatch {
    KXCOMD_IID("{C77BCD6E-C73C-405D-8FFE-92B111DE9DD0}")
    virtual void Create(const QString& LibraryName, const QString& SuiteName, const QString& TestName,
                        com::ComPtr<com::IDispatch> Workspace) = 0;
    virtual void Save(const QString& LibraryName, const QString& SuiteName, const QString& TestName,
                      com::ComPtr<com::IDispatch> Workspace) = 0;
    virtual void Delete(const QString& LibraryName, const QString& SuiteName, const QString& TestName) = 0;
};

struct ITest : com::IDispatch {
    KXCOMD_IID("{3A0F6A7F-6C2A-4EB6-8C21-05DA447D1327}")
    virtual QString Name() = 0;
    virtual QString Description() = 0;
    virtual com::ComPtr<IDataset> Dataset() = 0;
    // Workspace: the object library's Workspace; StatusIndicator: its
    // progress sink (IStatusIndicator), called late-bound.
    virtual void Execute(com::ComPtr<com::IDispatch> Workspace, int32_t FinalStage,
                         com::ComPtr<com::IDispatch> StatusIndicator) = 0;
    virtual com::ComPtr<_TestParameters> Parameters() = 0;
    virtual com::ComPtr<_TestResults> Results() = 0;
};

struct ITestSuite : com::IDispatch {
    KXCOMD_IID("{202200CD-BA85-43CB-8DC5-05978A87E6C9}")
    virtual QString Name() = 0;
    virtual QString Description() = 0;
    virtual int32_t TestCount() = 0;
    virtual com::ComPtr<ITest> GetTest(int32_t Index) = 0;
};

struct ITestLibrary : com::IDispatch {
    KXCOMD_IID("{9134FBA2-C77A-4F93-B094-AEF9842862A1}")
    virtual QString Name() = 0;
    virtual QString Description() = 0;
    virtual int32_t SuiteCount() = 0;
    virtual com::ComPtr<ITestSuite> GetSuite(int32_t Index) = 0;
};

// The base of a class whose default interface I derives one or more of the
// contracts above: QueryInterface answers each contract's id with the
// object's I, whose vtable begins with the contract's.
template <class Derived, class I, class... Contracts>
class Implements : public com::DispatchObject<Derived, I> {
protected:
    void* queryInterface(const com::IID& iid) override
    {
        void* found = nullptr;
        ((found || iid != Contracts::iid() ? void() : void(found = static_cast<Contracts*>(static_cast<I*>(this)))),
         ...);
        return found ? found : com::DispatchObject<Derived, I>::queryInterface(iid);
    }
};

}  // namespace kxcomd
