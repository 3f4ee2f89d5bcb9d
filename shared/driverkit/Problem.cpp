#include "Problem.h"

#include "ModuleState.h"

#include <com/ClassFactory.h>
#include <com/VbErrors.h>
#include <zkhandler.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace driverkit {

namespace {

std::atomic<ObjectMaker>& objectMaker()
{
    static std::atomic<ObjectMaker> make{nullptr};
    return make;
}

// An object of the object library the problems use, made as the plug-in
// asks.
com::ComPtr<com::IDispatch> problemObject(const QString& className)
{
    const ObjectMaker make = objectMaker().load(std::memory_order_acquire);
    return make ? make(className) : com::createObject(u"kxlib."_s + className);
}

}  // namespace

ProblemState::ProblemState(const ProblemKind& kind, std::vector<bool> numberFields) : m_kind(kind)
{
    for (bool isNumber : numberFields) m_fields.push_back({isNumber, {}, 0});
}

const char16_t* ProblemState::context() const { return m_kind.context ? m_kind.context : m_kind.name; }

void ProblemState::initialize(ProblemFields values)
{
    zkhandler::guard(context(), u"Initialize", [&] { m_fields = std::move(values); });
}

void ProblemState::getParameters(QStringList& p) const
{
    zkhandler::guard(context(), u"IProblem_GetParameters", [&] {
        QStringList out{QString()};
        for (const ProblemField& f : m_fields) out.append(f.isNumber ? QString::number(f.number) : f.text);
        p = std::move(out);
    });
}

void ProblemState::setParameters(const QStringList& p)
{
    zkhandler::guard(context(), u"IProblem_SetParameters", [&] {
        // Every element is read before any is kept, so the problem log's
        // copy never mixes two occurrences.
        if (p.size() <= qsizetype(m_fields.size())) throw com::vbError(9);
        ProblemFields next = m_fields;
        for (size_t i = 0; i < next.size(); ++i) {
            const QString& element = p[qsizetype(i + 1)];
            if (next[i].isNumber) {
                bool ok = false;
                const int32_t n = element.trimmed().toInt(&ok);
                if (!ok) throw com::vbError(13);
                next[i].number = n;
            } else {
                next[i].text = element;
            }
        }
        m_fields = std::move(next);
    });
}

QString ProblemState::task() const
{
    return zkhandler::guard(context(), u"IProblem_Task", [&] { return m_kind.task(m_fields); });
}

QString ProblemState::description() const
{
    return zkhandler::guard(context(), u"IProblem_Description", [&] {
        const auto d = KX_CALL(problemObject(u"ProblemDescription"_s).as<kxlib::IProblemDescription>());
        if (!d) throw com::vbError(429);
        m_kind.describe(m_fields, *d);
        return d->Text();
    });
}

com::ComPtr<kxlib::ISolutions> ProblemState::solutions()
{
    return zkhandler::guard(context(), u"IProblem_Solutions", [&] {
        if (!m_kind.solutions) return com::ComPtr<kxlib::ISolutions>();
        if (!m_solutions) m_solutions = KX_CALL(m_kind.solutions(m_fields));
        return m_solutions;
    });
}

// The object library's dispatch ids: its ProblemLog and alert call the
// problems and solutions of every component by these.
const com::InterfaceDescription& problemContractTable()
{
    using kxlib::IProblem;
    static const auto table = com::InterfaceTable<IProblem>(u"IProblem"_s)
                                  .method(u"GetParameters"_s, 1, &IProblem::GetParameters, {"p"})
                                  .method(u"SetParameters"_s, 2, &IProblem::SetParameters, {"p"})
                                  .propget(u"Task"_s, 3, &IProblem::Task)
                                  .propget(u"Description"_s, 4, &IProblem::Description)
                                  .propget(u"Solutions"_s, 5, &IProblem::Solutions);
    return table;
}

const com::InterfaceDescription& solutionContractTable()
{
    using kxlib::ISolution;
    static const auto table = com::InterfaceTable<ISolution>(u"ISolution"_s)
                                  .propget(u"Name"_s, 1, &ISolution::Name)
                                  .propget(u"Description"_s, 2, &ISolution::Description)
                                  .propget(u"CanImplement"_s, 3, &ISolution::CanImplement)
                                  .method(u"Implement"_s, 4, &ISolution::Implement);
    return table;
}

com::IID interfaceIdOf(const ProblemKind& kind) { return com::GUID::fromString(QString::fromUtf16(kind.iid)); }

const com::InterfaceDescription& Solution::dispatchTable() { return solutionContractTable(); }

bool Solution::Implement()
{
    return zkhandler::guard(u"Solution", u"ISolution_Implement", [&] { return m_implement ? m_implement() : false; });
}

bool setProblemObjectMaker(ObjectMaker make)
{
    objectMaker().store(make, std::memory_order_release);
    return true;
}

com::ComPtr<kxlib::ISolutions> newSolutions()
{
    const auto list = problemObject(u"Solutions"_s).as<kxlib::ISolutions>();
    if (!list) throw com::vbError(429);
    return list;
}

}  // namespace driverkit
