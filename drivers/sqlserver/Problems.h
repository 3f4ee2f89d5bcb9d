#pragma once
// The driver's four connection problems, logged instead of raised when ODBC
// or a server cannot be reached: prbVerifySystemRequirements,
// prbOpenConnection, prbOpenDatabase and prbSlowConnection; and
// prbRenameIncomplete, logged when a replacement run saved a rename while
// texts that still name the old name could not be saved. Each is a
// creatable class of the driver's type library (kxsq70.<name>) with a
// default interface `_<name>` holding `Initialize` alone, and IProblem; the
// problem log copies one by creating its class from the class id and
// handing it the parameter array, which carries the whole state. None
// offers solutions.
//
// Failures: Initialize, GetParameters, Task and Description never fail on
// any contents. SetParameters reads the whole array before it assigns
// anything: an array that does not reach index N raises 9, a number element
// that is no whole number raises 13; the problem keeps its old state then.
// Every error carries the driver's context line with the class and member.
// Concurrency: the object library's thread.

#include "Build.h"
#include "Library.h"

#include <errors/ErrorInterfaces.h>

#include <com/DispatchObject.h>

#include <QString>
#include <QStringList>

#include <vector>

namespace kxsq70 {

// One field of a problem's state: a text or a 32-bit whole number.
struct ProblemField {
    bool isNumber = false;
    QString text;
    int32_t number = 0;
};
using ProblemFields = std::vector<ProblemField>;

// What distinguishes one class: its name, ids, field names, task and
// description (added to the library's ProblemDescription).
struct ProblemKind {
    const char16_t* name;
    const ClassIds* ids;
    std::vector<const char*> fieldNames;
    QString (*task)(const ProblemFields& f);
    void (*describe)(const ProblemFields& f, kxlib::IProblemDescription& d);
    // The class name the members give the error module and the profiler
    // (the registered name, but for the 6.5 build's requirements problem).
    const char16_t* context;
};

// The shared body: fields, parameters, task and description.
class ProblemState {
public:
    explicit ProblemState(const ProblemKind& kind, std::vector<bool> numberFields);
    void initialize(ProblemFields values);
    void getParameters(QStringList& p) const;
    void setParameters(const QStringList& p);
    QString task() const;
    QString description() const;

private:
    const ProblemKind& m_kind;
    ProblemFields m_fields;
};

struct _prbVerifySystemRequirements : com::IDispatch {
    static const com::IID& iid();
    static const ProblemKind& kind();
    virtual void Initialize(int32_t ErrCode, const QString& ErrMsg) = 0;
};
struct _prbOpenConnection : com::IDispatch {
    static const com::IID& iid();
    static const ProblemKind& kind();
    virtual void Initialize(const QString& ProjectName, const QString& ServerName, int32_t ErrCode,
                            const QString& ErrMsg) = 0;
};
struct _prbOpenDatabase : com::IDispatch {
    static const com::IID& iid();
    static const ProblemKind& kind();
    virtual void Initialize(const QString& ProjectName, const QString& ServerName, const QString& DatabaseName,
                            int32_t ErrCode, const QString& ErrMsg) = 0;
};
struct _prbSlowConnection : com::IDispatch {
    static const com::IID& iid();
    static const ProblemKind& kind();
    virtual void Initialize(const QString& ProjectName, const QString& ServerName, int32_t ElapsedTime) = 0;
};

struct _prbRenameIncomplete : com::IDispatch {
    static const com::IID& iid();
    static const ProblemKind& kind();
    // Renames: "old to new" joined by ", "; Texts: the objects, joined so.
    virtual void Initialize(const QString& ProjectName, const QString& Renames, const QString& Texts) = 0;
};

// IProblem's table, from the object library's type library.
const com::InterfaceDescription& problemContractTable();

template <class I, class Sig = decltype(&I::Initialize)>
class Problem;

template <class I, class... A>
class Problem<I, void (I::*)(A...)> : public com::DispatchObject<Problem<I>, I, kxlib::IProblem> {
    template <class T>
    static constexpr bool isText = std::is_same_v<std::remove_cvref_t<T>, QString>;
    template <class T>
    static ProblemField field(const T& value)
    {
        if constexpr (isText<T>)
            return {false, value, 0};
        else
            return {true, {}, static_cast<int32_t>(value)};
    }

public:
    static const com::CLSID& classId()
    {
        static const com::CLSID id = guidOf(I::kind().ids->clsid);
        return id;
    }
    static const com::InterfaceDescription& dispatchTable() { return problemTable(I::kind(), &I::Initialize); }
    static const com::InterfaceDescription& extraTable() { return problemContractTable(); }

    void Initialize(A... args) override { m_state.initialize({field(args)...}); }
    void GetParameters(QStringList& p) override { m_state.getParameters(p); }
    void SetParameters(const QStringList& p) override { m_state.setParameters(p); }
    QString Task() override { return m_state.task(); }
    QString Description() override { return m_state.description(); }
    com::ComPtr<kxlib::ISolutions> Solutions() override { return nullptr; }

private:
    template <class M>
    static const com::InterfaceDescription& problemTable(const ProblemKind& kind, M initialize);
    ProblemState m_state{I::kind(), {!isText<A>...}};
};

template <class I, class... A>
template <class M>
const com::InterfaceDescription& Problem<I, void (I::*)(A...)>::problemTable(const ProblemKind& kind, M initialize)
{
    static const auto table = [&] {
        std::vector<com::Param> names;
        for (const char* n : kind.fieldNames) names.emplace_back(n);
        return com::InterfaceTable<I>(u'_' + QString::fromUtf16(kind.name))
            .library(&typeLibrary)
            .method(QStringLiteral("Initialize"), 0x60030003, initialize, std::move(names));
    }();
    return table;
}

using prbVerifySystemRequirements = Problem<_prbVerifySystemRequirements>;
using prbOpenConnection = Problem<_prbOpenConnection>;
using prbOpenDatabase = Problem<_prbOpenDatabase>;
using prbSlowConnection = Problem<_prbSlowConnection>;
using prbRenameIncomplete = Problem<_prbRenameIncomplete>;

}  // namespace kxsq70
