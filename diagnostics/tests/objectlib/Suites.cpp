#include "Suites.h"

#include "ObjectFilterTest.h"
#include "PatternMatcherTest.h"

#include <common/ClassTable.h>

#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace kxlibd {

namespace {

const QString kLong255 =
    u"ToProveThatThisIsAGoodProgramIDidMyBestITriedTocreateAnExtraLongStringToCheckWhetherItWorksWithThisTooOrNotAs"
    u"YouCanSEEITWorkedPerfectlyEvenThoughThisStringIsReallyTheLongestPossibleValueInARegularStringFieldActuallyThe"
    u"LengthofThisStringIs(InCharacters)255"_s;
const QString kLong255New = kLong255.right(3) + kLong255.left(252);

struct Hit {
    int first;
    int last;
};

struct Case {
    const char* name;
    QString input;
    QString output;
    bool matchCase;
    QString value;
    bool result;
    std::vector<Hit> hits;
    QString newValue;
    QString description;
    QString problems;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
#include "PatternCases.inc"
    };
    return all;
}

// Letters over the hits, blanks elsewhere.
QString valueMask(const Case& c)
{
    QString mask(c.value.size(), u' ');
    for (size_t i = 0; i < c.hits.size(); ++i)
        for (int p = c.hits[i].first; p <= c.hits[i].last; ++p) mask[p - 1] = QChar(u'A' + int(i));
    return mask;
}

// Blanks over the kept text, the hit's letter over its replacement. The
// two cases of two hits state their masks as they read: in 024 each
// replacement is as long as its hit, in 055 six letters each.
QString newValueMask(const Case& c)
{
    if (c.name == std::string_view("024")) return valueMask(c);
    if (c.name == std::string_view("055")) return u"   AAAAAA           BBBBBB           "_s;
    const Hit& h = c.hits.front();
    const int before = h.first - 1;
    const int after = int(c.value.size()) - h.last;
    const int replaced = int(c.newValue.size()) - before - after;
    return QString(before, u' ') + QString(replaced, u'A') + QString(after, u' ');
}

}  // namespace

const com::CLSID& ObjectFilterSuite::classId()
{
    static const auto id = com::GUID::fromString(u"{311AC97D-3F10-4054-85E4-EB13BBD74BFA}"_s);
    return id;
}

QString ObjectFilterSuite::Name()
{
    return zkhandler::guard(u"ObjectFilterSuite", u"ITestSuite_Name", [&] { return u"ObjectFilter"_s; });
}

QString ObjectFilterSuite::Description()
{
    return zkhandler::guard(u"ObjectFilterSuite", u"ITestSuite_Description",
                            [&] { return u"Object Filter Test Suite"_s; });
}

void ObjectFilterSuite::Load(std::vector<com::ComPtr<kxcomd::ITest>>& tests)
{
    struct Row {
        QString name, description, text, project, collection, object;
        bool compile, project_, collection_, object_;
        QString problems;
    };
    const QString longPart = u"aacdefghijklmnopqrstuvwxyz"_s;
    const Row rows[] = {
        {u"Empty"_s, u"Empty object filter."_s, {}, {}, {}, {}, true, true, true, true, {}},
        {u"EmptySpec"_s, u"Braces only."_s, u"{}"_s, {}, {}, {}, false, false, false, false, u"CompileObjectFilter({})"_s},
        {u"ShortFilter"_s, u"Shortest possible object spec."_s, u"{a.b.c}"_s, {}, {}, {}, true, false, false, false, {}},
        {u"LongFilter"_s, u"Lengthy object spec."_s, u'{' + longPart + u'.' + longPart + u'.' + longPart + u'}', {}, {},
         {}, true, false, false, false, {}},
        {u"ExcludeObject"_s, {}, u"{OTServices.Reports.rptAttendance}"_s, u"OTServices"_s, u"Reports"_s,
         u"rptCustomer"_s, true, true, true, false, {}},
    };
    for (const Row& r : rows) {
        auto t = com::make<ObjectFilterTest>();
        t->putName(r.name);
        t->putDescription(r.description);
        t->putText(r.text);
        t->putProjectName(r.project);
        t->putCollectionName(r.collection);
        t->putObjectName(r.object);
        t->putCanCompile(r.compile);
        t->putIncludesProject(r.project_);
        t->putIncludesCollection(r.collection_);
        t->putIncludesObject(r.object_);
        t->putProblemList(r.problems);
        tests.push_back(com::ComPtr<kxcomd::ITest>(static_cast<_ObjectFilterTest*>(t.get())));
    }
}

const com::CLSID& PatternMatcherSuite::classId()
{
    static const auto id = com::GUID::fromString(u"{65749DE8-5C2E-4697-8E9C-D5424BF79003}"_s);
    return id;
}

QString PatternMatcherSuite::Name()
{
    return zkhandler::guard(u"PatternMatcherSuite", u"ITestSuite_Name", [&] { return u"PatternMatcher"_s; });
}

QString PatternMatcherSuite::Description()
{
    return zkhandler::guard(u"PatternMatcherSuite", u"ITestSuite_Description", [&] { return QString(); });
}

void PatternMatcherSuite::Load(std::vector<com::ComPtr<kxcomd::ITest>>& tests)
{
    for (const Case& c : cases()) {
        auto t = com::make<PatternMatcherTest>();
        t->putName(QString::fromLatin1(c.name));
        t->putDescription(c.description);
        t->putInputPattern(c.input);
        t->putOutputPattern(c.output);
        t->putMatchCase(c.matchCase);
        t->putValue(c.value);
        t->putExpectedResult(c.result);
        t->putExpectedValueMask(c.result ? valueMask(c) : QString());
        t->putExpectedNewValue(c.newValue);
        t->putExpectedNewValueMask(c.result ? newValueMask(c) : QString());
        t->putExpectedProblemList(c.problems);
        tests.push_back(com::ComPtr<kxcomd::ITest>(static_cast<_PatternMatcherTest*>(t.get())));
    }
}

KXDIAG_CLASS(ObjectFilterSuite, true)
KXDIAG_CLASS(PatternMatcherSuite, true)

}  // namespace kxlibd
