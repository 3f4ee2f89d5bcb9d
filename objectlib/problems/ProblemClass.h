#pragma once
// The shape of every problem class of the catalogue, built once.
//
// A problem class is a default interface `_<name>` with `Initialize` alone
// and one catalogue entry (its name, class id, field names, task key,
// description pieces and solutions). `CatalogueProblem<_<name>>` is the
// class: creatable, in the class table and the type library as
// kxlib.<name>, with `IProblem` beside its default interface:
//
//     struct _prbGetProject : com::IDispatch {
//         KXLIB_DECLARE_IID("{...}")
//         static const ProblemEntry& entry();
//         virtual void Initialize(const QString& projectName) = 0;
//     };
//     using prbGetProject = CatalogueProblem<_prbGetProject>;
//
// Fields follow `Initialize` in order and type: a QString parameter is a
// text field, any other (Long, enumeration) a whole-number field.
//
// Failure behaviour: `Initialize`, `GetParameters` and `Task` never fail on
// any field contents. `SetParameters` checks the whole array before it
// assigns anything: an array that does not reach index N raises 9
// (Subscript out of range), a number element that is no whole number in
// the range of a Long raises 13 (Type mismatch); a failed call leaves
// every field as it was. `Description` raises what its entry raises (an
// enumeration value without a text: -32753). Every error carries the
// class's context line.
//
// Lifetime and concurrency: the user-interface thread only; the object
// keeps no reference besides its solutions list, built at the first read
// of `Solutions` and kept (SetParameters never rebuilds it).

#include <Kxlib.h>
#include <Object.h>
#include <TypeLibrary.h>
#include <errors/ErrorInterfaces.h>

#include <com/DispatchObject.h>

#include <QString>
#include <QStringList>

#include <type_traits>
#include <vector>

namespace kxlib {

// One field value of a problem.
struct ProblemField {
    bool isNumber = false;
    QString text;
    int32_t number = 0;
};

// The fields of one problem as its entry reads them, 1-based like the
// parameter array.
class KXLIB_API ProblemFields {
public:
    explicit ProblemFields(const std::vector<ProblemField>& fields) : m_fields(fields) {}
    const QString& s(int i) const { return m_fields[static_cast<size_t>(i - 1)].text; }
    int32_t n(int i) const { return m_fields[static_cast<size_t>(i - 1)].number; }
    // A number field as decimal text.
    QString num(int i) const { return QString::number(n(i)); }

private:
    const std::vector<ProblemField>& m_fields;
};

// One class of the catalogue.
struct ProblemEntry {
    const char16_t* name;      // the class name, e.g. u"prbGetProject"
    const char* classId;       // fixed: the problem log copies by class id
    std::vector<const char*> fieldNames;  // the Initialize parameters in order
    QString (*task)(const ProblemFields& f);
    // Adds the description's pieces in order (conditions decided here).
    void (*describe)(const ProblemFields& f, IProblemDescription& d);
    // Adds the solutions in order; null for a class that offers none.
    void (*offer)(const ProblemFields& f, IProblem& self, ISolutions& list) = nullptr;
};

// The product's name for descriptions, read at each use.
KXLIB_API QString ProductName();

// "The <interface> driver": how the texts name a platform's driver.
KXLIB_API QString TheDriver(const QString& interfaceName);

// The pieces of a problem that wraps a failed call: the sentence; then,
// shown in diagnostic mode only, `call` with the error number and a colon
// after `diagNewLines` line breaks (0: one space); then the error's text
// after one space.
KXLIB_API void AddFailedCall(IProblemDescription& d, const QString& sentence, const QString& call,
                             int32_t errCode, const QString& errMsg, int32_t diagNewLines = 1);

// What all catalogue classes share: fields, parameter array, key,
// description and the kept solutions list.
class KXLIB_API ProblemCore {
public:
    ProblemCore(const ProblemEntry& entry, std::vector<bool> numberFields);
    void initialize(std::vector<ProblemField> values);
    void getParameters(QStringList& p) const;
    void setParameters(const QStringList& p);
    QString task() const;
    QString description() const;
    com::ComPtr<ISolutions> solutions(IProblem& self);

private:
    const ProblemEntry& m_entry;
    std::vector<ProblemField> m_fields;
    com::ComPtr<ISolutions> m_solutions;
};

template <class I, class Sig = decltype(&I::Initialize)>
class CatalogueProblem;

template <class I, class... A>
class CatalogueProblem<I, void (I::*)(A...)> : public com::DispatchObject<CatalogueProblem<I>, I, IProblem> {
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
        static const com::CLSID id = com::GUID::fromString(QString::fromLatin1(I::entry().classId));
        return id;
    }
    static const com::InterfaceDescription& dispatchTable()
    {
        static const auto table = [] {
            const ProblemEntry& e = I::entry();
            std::vector<com::Param> names;
            for (const char* n : e.fieldNames) names.emplace_back(n);
            return com::InterfaceTable<I>(QStringLiteral("_") + QString::fromUtf16(e.name))
                .library(&typeLibrary)
                .method(QStringLiteral("Initialize"), 1, &I::Initialize, std::move(names));
        }();
        return table;
    }
    static const com::InterfaceDescription& extraTable() { return problemInterface(); }

    void Initialize(A... args) override { m_core.initialize({field(args)...}); }
    void GetParameters(QStringList& p) override { m_core.getParameters(p); }
    void SetParameters(const QStringList& p) override { m_core.setParameters(p); }
    QString Task() override { return m_core.task(); }
    QString Description() override { return m_core.description(); }
    com::ComPtr<ISolutions> Solutions() override { return m_core.solutions(*this); }

private:
    ProblemCore m_core{I::entry(), {!isText<A>...}};
};

}  // namespace kxlib
