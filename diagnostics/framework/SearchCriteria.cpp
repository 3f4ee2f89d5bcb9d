#include "SearchCriteria.h"

#include "SearchTest.h"

#include <common/ErrorModule.h>

#include <com/LateBound.h>

using namespace Qt::StringLiterals;

namespace kxcomd {

void addCriteriaParameters(_TestParameters& p, const SearchCriteria& c)
{
    p.Add(u"FindWhat"_s, diag::Quote(c.findWhat));
    p.Add(u"ReplaceWith"_s, diag::Quote(c.replaceWith));
    p.Add(u"TextMatching"_s, diag::MethodName(c.textMatching));
    p.Add(u"MatchCase"_s, boolText(c.matchCase));
    p.Add(u"WordLetters"_s, boolText(c.wordLetters));
    p.Add(u"WordDigits"_s, boolText(c.wordDigits));
    p.Add(u"WordChars"_s, diag::Quote(c.wordChars));
    p.Add(u"ObjectFilter"_s, diag::Quote(c.objectFilter));
    p.Add(u"PropertyFilter"_s, diag::Quote(c.propertyFilter));
}

void putMatching(com::IDispatch* spec, const SearchCriteria& c)
{
    com::putProperty(spec, u"TextMatching"_s, c.textMatching);
    com::putProperty(spec, u"MatchCase"_s, c.matchCase);
    com::putProperty(spec, u"WordLetters"_s, c.wordLetters);
    com::putProperty(spec, u"WordDigits"_s, c.wordDigits);
    com::putProperty(spec, u"WordChars"_s, c.wordChars);
    com::putProperty(spec, u"ObjectFilter"_s, c.objectFilter);
    com::putProperty(spec, u"PropertyFilter"_s, c.propertyFilter);
}

}  // namespace kxcomd
