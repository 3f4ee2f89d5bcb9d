#include "ProblemClass.h"

#include "../errors/ProblemDescription.h"
#include "../errors/Solutions.h"
#include "../errors/prbRuntimeError.h"
#include "../errors/Utility.h"

#include <com/VbErrors.h>
#include <zkhandler.h>

namespace kxlib {

QString ProductName()
{
    return Utility::ProductInfo()->Name();
}

QString TheDriver(const QString& interfaceName)
{
    return QStringLiteral("The ") + interfaceName + QStringLiteral(" driver");
}

void AddFailedCall(IProblemDescription& d, const QString& sentence, const QString& call, int32_t errCode,
                   const QString& errMsg, int32_t diagNewLines)
{
    d.AddText(0, sentence);
    d.AddDiag(diagNewLines, call + QString::number(errCode) + QLatin1Char(':'));
    d.AddText(0, errMsg);
}

ProblemCore::ProblemCore(const ProblemEntry& entry, std::vector<bool> numberFields) : m_entry(entry)
{
    Q_ASSERT(numberFields.size() == entry.fieldNames.size());
    m_fields.resize(numberFields.size());
    for (size_t i = 0; i < numberFields.size(); ++i) m_fields[i].isNumber = numberFields[i];
}

void ProblemCore::initialize(std::vector<ProblemField> values)
{
    zkhandler::guard(m_entry.name, u"Initialize", [&] { m_fields = std::move(values); });
}

void ProblemCore::getParameters(QStringList& p) const
{
    zkhandler::guard(m_entry.name, u"IProblem_GetParameters", [&] {
        QStringList out{QString()};
        for (const ProblemField& f : m_fields) out.append(f.isNumber ? QString::number(f.number) : f.text);
        p = std::move(out);
    });
}

void ProblemCore::setParameters(const QStringList& p)
{
    zkhandler::guard(m_entry.name, u"IProblem_SetParameters", [&] {
        // Read every element first, so that a failure leaves the fields
        // as they were: the problem log's stored copy never mixes two
        // occurrences.
        if (p.size() <= static_cast<qsizetype>(m_fields.size()))
            throw zkhandler::LinedError(com::vbError(9), __LINE__);  // Subscript out of range
        std::vector<ProblemField> next = m_fields;
        for (size_t i = 0; i < next.size(); ++i) {
            const QString& element = p[static_cast<qsizetype>(i + 1)];
            if (next[i].isNumber)
                next[i].number = KX_CALL(ParameterNumber(element));
            else
                next[i].text = element;
        }
        m_fields = std::move(next);
    });
}

QString ProblemCore::task() const
{
    return zkhandler::guard(m_entry.name, u"IProblem_Task", [&] { return m_entry.task(ProblemFields(m_fields)); });
}

QString ProblemCore::description() const
{
    return zkhandler::guard(m_entry.name, u"IProblem_Description", [&] {
        auto d = make<ProblemDescription>();
        KX_CALL((m_entry.describe(ProblemFields(m_fields), *d), 0));
        return d->Text();
    });
}

com::ComPtr<ISolutions> ProblemCore::solutions(IProblem& self)
{
    return zkhandler::guard(m_entry.name, u"IProblem_Solutions", [&] {
        if (!m_entry.offer || m_solutions) return m_solutions;
        // Kept from here on: a failure while filling it leaves the
        // solutions added before it.
        auto list = make<kxlib::Solutions>();
        m_solutions = com::ComPtr<ISolutions>(static_cast<ISolutions*>(list.get()));
        KX_CALL((m_entry.offer(ProblemFields(m_fields), self, *m_solutions), 0));
        return m_solutions;
    });
}

}  // namespace kxlib
