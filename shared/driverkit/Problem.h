#pragma once
// The problem classes of a driver: each a creatable class of the driver's
// type library (<project>.<name>) with a default interface `_<name>`
// holding `Initialize` alone, then IProblem. The problem log copies a
// problem by creating its class from the class id and handing it the
// parameter array, which carries the whole state: element 0 empty, then
// one element per field of Initialize, numbers as decimal text.
//
// A driver states one class as an interface with its Initialize and a
// ProblemKind (names, ids, task, description, solutions), and uses
// Problem<Interface> as the class:
//
//     struct _prbX : com::IDispatch {
//         static const com::IID& iid();            // from kind().iid
//         static const driverkit::ProblemKind& kind();
//         virtual void Initialize(const QString& Path, int32_t ErrCode) = 0;
//     };
//     using prbX = driverkit::Problem<_prbX>;
//
// Solutions: a kind without a solutions function offers none (Solutions
// answers null, not an empty list); with one, the list is made at the first
// request from the fields as they are then and kept: SetParameters does not
// make it again. driverkit::Solution is a solution of fixed texts.
//
// Failures: Initialize, GetParameters, Task and Description never fail on
// any contents. SetParameters reads the whole array before it assigns
// anything: an array that does not reach index N raises 9, a number element
// that is no whole number raises 13; the problem keeps its old state then.
// Every error carries the driver's context line with the class and member.
// Concurrency: the thread of the instance that made the problem.

#include <contracts/ErrorInterfaces.h>

#include <com/DispatchObject.h>

#include <QString>
#include <QStringList>

#include <vector>

namespace driverkit {

// One field of a problem's state: a text or a 32-bit whole number.
struct ProblemField {
    bool isNumber = false;
    QString text;
    int32_t number = 0;
};
using ProblemFields = std::vector<ProblemField>;

// What distinguishes one class.
struct ProblemKind {
    const char16_t* name;   // the class name ("prbOpenBackendDatabase")
    const char16_t* clsid;  // braced class id
    const char16_t* iid;    // braced id of the default interface
    std::vector<const char*> fieldNames;
    QString (*task)(const ProblemFields& f);
    // Adds the description's entries to the object library's ProblemDescription.
    void (*describe)(const ProblemFields& f, kxlib::IProblemDescription& d);
    // The class name the members give the error module and the profiler
    // (null: `name`).
    const char16_t* context = nullptr;
    // The library whose description holds the default interface.
    com::ComPtr<com::ITypeLib> (*library)() = nullptr;
    // The problem's solutions (null: it offers none).
    com::ComPtr<kxlib::ISolutions> (*solutions)(const ProblemFields& f) = nullptr;
    // The dispatch id of Initialize.
    com::DISPID initializeId = 0x60030003;
};

// The shared body: fields, parameters, task, description and solutions.
class ProblemState {
public:
    ProblemState(const ProblemKind& kind, std::vector<bool> numberFields);
    void initialize(ProblemFields values);
    void getParameters(QStringList& p) const;
    void setParameters(const QStringList& p);
    QString task() const;
    QString description() const;
    com::ComPtr<kxlib::ISolutions> solutions();
    const ProblemFields& fields() const { return m_fields; }

private:
    const char16_t* context() const;

    const ProblemKind& m_kind;
    ProblemFields m_fields;
    com::ComPtr<kxlib::ISolutions> m_solutions;
};

// IProblem's and ISolution's tables, as the object library states them.
const com::InterfaceDescription& problemContractTable();
const com::InterfaceDescription& solutionContractTable();

// The interface id of a kind, parsed at each call (cache it in iid()).
com::IID interfaceIdOf(const ProblemKind& kind);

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
        static const com::CLSID id = com::GUID::fromString(QString::fromUtf16(I::kind().clsid));
        return id;
    }
    static const com::InterfaceDescription& dispatchTable()
    {
        static const auto table = [] {
            const ProblemKind& kind = I::kind();
            std::vector<com::Param> names;
            for (const char* n : kind.fieldNames) names.emplace_back(n);
            com::InterfaceTable<I> t(u'_' + QString::fromUtf16(kind.name));
            if (kind.library) t.library(kind.library);
            t.method(QStringLiteral("Initialize"), kind.initializeId, &I::Initialize, std::move(names));
            return t;
        }();
        return table;
    }
    static const com::InterfaceDescription& extraTable() { return problemContractTable(); }

    void Initialize(A... args) override { m_state.initialize({field(args)...}); }
    void GetParameters(QStringList& p) override { m_state.getParameters(p); }
    void SetParameters(const QStringList& p) override { m_state.setParameters(p); }
    QString Task() override { return m_state.task(); }
    QString Description() override { return m_state.description(); }
    com::ComPtr<kxlib::ISolutions> Solutions() override { return m_state.solutions(); }

    const ProblemFields& fields() const { return m_state.fields(); }

private:
    ProblemState m_state{I::kind(), {!isText<A>...}};
};

// A solution of fixed texts; `implement` (null: nothing) runs its action.
// Implement answers what the action answers (false without one).
class Solution : public com::DispatchObject<Solution, kxlib::ISolution> {
public:
    Solution(QString name, QString description, bool canImplement, bool (*implement)() = nullptr)
        : m_name(std::move(name)), m_description(std::move(description)), m_canImplement(canImplement),
          m_implement(implement)
    {
    }
    static const com::InterfaceDescription& dispatchTable();

    QString Name() override { return m_name; }
    QString Description() override { return m_description; }
    bool CanImplement() override { return m_canImplement; }
    bool Implement() override;

private:
    QString m_name, m_description;
    bool m_canImplement;
    bool (*m_implement)();
};

// How the problems make the object library's ProblemDescription and
// Solutions, by class name: a plug-in that links the object library may
// make them in process. Set it once, when the plug-in is loaded (a static
// initializer beside bindModule); returns true for a static flag. Null
// (the default): by ProgID ("kxlib.<Class>").
using ObjectMaker = com::ComPtr<com::IDispatch> (*)(const QString& className);
bool setProblemObjectMaker(ObjectMaker make);

// A new, empty Solutions list of the object library (kxlib.Solutions, made
// as setProblemObjectMaker says).
com::ComPtr<kxlib::ISolutions> newSolutions();

}  // namespace driverkit
