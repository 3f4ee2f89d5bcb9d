#include "ProblemWrapper.h"

#include "../TypeLibrary.h"

#include <com/VbErrors.h>
#include <zkhandler.h>

namespace kxlib {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString secondary(const QString& head, const QString& what, const QString& call, const com::Error& e)
{
    return head + kCrLf + QStringLiteral("A secondary problem occurred while attempting to access the ") + what +
           QStringLiteral(" property of the Solution object.") + call + QStringLiteral(" generated run-time error ") +
           QString::number(e.number()) + QStringLiteral(": ") + e.description();
}
}  // namespace

const com::CLSID& ProblemWrapper::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{242B4281-02F4-494C-878A-42A7EE265E64}"));
    return id;
}

const com::InterfaceDescription& ProblemWrapper::dispatchTable()
{
    static const auto table =
        com::InterfaceTable<IProblemWrapper>(QStringLiteral("_ProblemWrapper"))
            .library(&typeLibrary)
            .propget(QStringLiteral("Task"), 1, &IProblemWrapper::Task)
            .propget(QStringLiteral("Reviewed"), 2, &IProblemWrapper::Reviewed)
            .propget(QStringLiteral("OuterContext"), 3, &IProblemWrapper::OuterContext)
            .propget(QStringLiteral("InnerContext"), 4, &IProblemWrapper::InnerContext)
            .propget(QStringLiteral("OccurrenceCount"), 5, &IProblemWrapper::OccurrenceCount)
            .propget(QStringLiteral("Description"), 6, &IProblemWrapper::Description)
            .propget(QStringLiteral("SolutionName"), 7, &IProblemWrapper::SolutionName, {"Index"})
            .propget(QStringLiteral("SolutionDescription"), 8, &IProblemWrapper::SolutionDescription, {"Index"})
            .propget(QStringLiteral("SolutionCount"), 9, &IProblemWrapper::SolutionCount)
            .propget(QStringLiteral("CanImplementSolution"), 10, &IProblemWrapper::CanImplementSolution, {"Index"})
            .method(QStringLiteral("ImplementSolution"), 11, &IProblemWrapper::ImplementSolution, {"Index"});
    return table;
}

void ProblemWrapper::Load(IProblem* problem, const QString& outerContext, const QString& innerContext)
{
    m_problem = com::ComPtr<IProblem>(problem);
    m_outerContext = outerContext;
    m_innerContext = innerContext;
    ++m_occurrenceCount;
}

QString ProblemWrapper::Task()
{
    try {
        return m_problem ? m_problem->Task() : QString();
    } catch (...) {
        return {};
    }
}

QString ProblemWrapper::Description()
{
    return zkhandler::guard(u"ProblemWrapper", u"Description", [&] {
        QString message, context;
        try {
            if (!m_problem) throw com::vbError(91);  // Object variable not set
            zkhandler::SplitProgramContext(m_problem->Description(), message, context);
        } catch (const com::Error& e) {
            message = QStringLiteral("<problem description unreadable>") + kCrLf + kCrLf +
                      QStringLiteral("A secondary problem occurred while attempting to access the Description "
                                     "property of the Problem object. Problem.Description generated run-time error ") +
                      QString::number(e.number()) + QStringLiteral(": ") + e.description();
            context.clear();
        }
        if (m_occurrenceCount > 1)
            message += kCrLf + kCrLf + QStringLiteral("This problem was encountered ") +
                       QString::number(m_occurrenceCount) + QStringLiteral(" times.");
        if (!context.contains(m_innerContext, Qt::CaseInsensitive))
            context += context.isEmpty() ? m_innerContext : kCrLf + m_innerContext;
        if (m_innerContext.compare(m_outerContext, Qt::CaseInsensitive) != 0) context += kCrLf + m_outerContext;
        return message + zkhandler::ContextMarker() + context;
    });
}

com::ComPtr<ISolutions> ProblemWrapper::solutions()
{
    try {
        return m_problem ? m_problem->Solutions() : com::ComPtr<ISolutions>();
    } catch (...) {
        return {};
    }
}

com::ComPtr<ISolution> ProblemWrapper::solution(int32_t index)
{
    auto list = solutions();
    if (!list) throw com::vbError(91);  // Object variable not set
    auto s = list->Item(com::Variant::i4(index));
    if (!s) throw com::vbError(91);
    return s;
}

int32_t ProblemWrapper::SolutionCount()
{
    auto list = solutions();
    if (!list) return 0;
    try {
        return list->Count();
    } catch (...) {
        return 0;
    }
}

QString ProblemWrapper::SolutionName(int32_t index)
{
    try {
        return solution(index)->Name();
    } catch (const com::Error& e) {
        return secondary(QStringLiteral("<solution name unreadable>"), QStringLiteral("Name"),
                         QStringLiteral(" Solutions.Item(%1).Name").arg(index), e);
    }
}

QString ProblemWrapper::SolutionDescription(int32_t index)
{
    try {
        return solution(index)->Description();
    } catch (const com::Error& e) {
        return secondary(QStringLiteral("<solution description unreadable>"), QStringLiteral("Description"),
                         QStringLiteral(" Solutions.Item(%1).Description").arg(index), e);
    }
}

com::Variant ProblemWrapper::CanImplementSolution(int32_t index)
{
    try {
        return com::Variant(solution(index)->CanImplement());
    } catch (...) {
        return com::Variant(false);
    }
}

bool ProblemWrapper::ImplementSolution(int32_t index)
{
    try {
        return solution(index)->Implement();
    } catch (...) {
        return false;
    }
}

KXLIB_CLASS(ProblemWrapper, kNotCreatable)

}  // namespace kxlib
