// Built-in problems, their solutions, the description builder and the
// guarded entry of the problem log.

#include "ErrorsFixture.h"

#include <basics/WorkspaceServices.h>
#include <errors/ProblemDescription.h>
#include <errors/ProblemWrapper.h>
#include <errors/SolViewHelpTopic.h>
#include <errors/Solutions.h>
#include <errors/prbLogProblem.h>
#include <errors/prbRuntimeError.h>
#include <errors/solRequestSupport.h>
#include <zkwin32.h>

using namespace Qt::StringLiterals;

namespace {
class Problems : public kxtest::ErrorsTest {};

com::ComPtr<kxlib::IProblem> runtimeError(const QString& helpFile, const QString& message = u"m"_s)
{
    auto p = kxlib::make<kxlib::prbRuntimeError>();
    p->Initialize(-2147467259, message, helpFile, 42, u"kxlib"_s, u"Search"_s, u"Execute"_s, 37);
    return com::ComPtr<kxlib::IProblem>(static_cast<kxlib::IProblem*>(p.get()));
}

}  // namespace

TEST_F(Problems, RuntimeErrorSurvivesTheParameterRoundTrip)
{
    auto original = runtimeError(u"h.chm"_s, u"line one\r\nline two"_s);
    QStringList p;
    original->GetParameters(p);
    ASSERT_EQ(p.size(), 9);
    EXPECT_TRUE(p[0].isEmpty());
    EXPECT_EQ(p[1], u"-2147467259"_s);
    auto copy = kxlib::make<kxlib::prbRuntimeError>();
    static_cast<kxlib::IProblem*>(copy.get())->SetParameters(p);
    EXPECT_EQ(copy->Task(), u"ExecuteStatement(kxlib.Search.Execute.37)"_s);
    EXPECT_EQ(copy->Description(), u"Run-time error -2147467259: line one\r\nline two"_s);
    EXPECT_EQ(copy->Description(), original->Description());

    // Through late binding the parameters travel as an array of texts.
    com::Variant arr = com::detail::ValueType<QStringList>::put(p);
    QStringList back;
    ASSERT_EQ(com::detail::ValueType<QStringList>::get(arr, back), com::S_OK);
    EXPECT_EQ(back, p);
}

TEST_F(Problems, RuntimeErrorKeyTakesNamesLiterally)
{
    auto p = kxlib::make<kxlib::prbRuntimeError>();
    p->Initialize(1, u"m"_s, {}, 0, u"kx%1"_s, u"Mod%2"_s, u"Proc%3"_s, 7);
    EXPECT_EQ(p->Task(), u"ExecuteStatement(kx%1.Mod%2.Proc%3.7)"_s);
}

TEST_F(Problems, RuntimeErrorOffersHelpThenSupport)
{
    auto withHelp = runtimeError(u"h.chm"_s)->Solutions();
    ASSERT_TRUE(withHelp);
    ASSERT_EQ(withHelp->Count(), 2);
    EXPECT_EQ(withHelp->Item(com::Variant::i4(0))->Name(), u"View Help Topic"_s);
    EXPECT_EQ(withHelp->Item(u"online support"_s)->Name(), u"Online Support"_s);
    const QString url = kxlib::Utility::ProductInfo()->SupportURL();
    EXPECT_EQ(withHelp->Item(com::Variant::i4(1))->Description(),
              u"Visit the support web page for the component that logged the problem. ("_s + url + u")"_s);
    EXPECT_EQ(runtimeError(QString())->Solutions()->Count(), 1);
    EXPECT_THROW(withHelp->Item(com::Variant::i4(2)), com::Error);
    EXPECT_THROW(withHelp->Add(withHelp->Item(com::Variant::i4(0)).get()), com::Error);  // duplicate name
}

TEST_F(Problems, SolutionsReturnFalseAndOpenTheirTargets)
{
    QStringList opened;
    root().set<kxlib::Utility::UrlOpenerSlot>([&](const QUrl& u) {
        opened << u.toString();
        return true;
    });
    auto support = kxlib::make<kxlib::solRequestSupport>();
    support->Initialize(u"https://example.com/help"_s);
    EXPECT_TRUE(static_cast<kxlib::ISolution*>(support.get())->CanImplement());
    EXPECT_FALSE(static_cast<kxlib::ISolution*>(support.get())->Implement());
    EXPECT_EQ(opened, QStringList{u"https://example.com/help"_s});

    auto help = kxlib::make<kxlib::SolViewHelpTopic>();
    help->Initialize(home.path() + u"/missing.chm"_s, 0);
    EXPECT_FALSE(static_cast<kxlib::ISolution*>(help.get())->Implement());
    EXPECT_EQ(messages, QStringList{u"Couldn't find help file "_s + home.path() + u"/missing.chm."_s});
    root().set<kxlib::Utility::UrlOpenerSlot>({});
}

TEST_F(Problems, LogProblemDescription)
{
    auto p = kxlib::make<kxlib::prbLogProblem>();
    p->Initialize(u"kxlib.A.B"_s, u"the class ID (CLSID) of the problem object could not be determined."_s);
    EXPECT_EQ(p->Description(), u"Kestrix was unable to add an problem to the problem log because the class ID "
                                "(CLSID) of the problem object could not be determined."_s);
    EXPECT_EQ(p->Task(), u"LogError(kxlib.A.B)"_s);
    EXPECT_FALSE(p->Solutions());
}

TEST_F(Problems, DescriptionBuilderJoinsItemsAndHidesDiagnosticsOutsideDiagnosticMode)
{
    auto d = kxlib::make<kxlib::ProblemDescription>();
    EXPECT_EQ(d->Text(), QString());
    d->AddText(0, QString());
    d->AddText(0, u"Couldn't deactivate project."_s);
    d->AddDiag(1, u"IDriver.Deactivate failed."_s);
    d->AddText(0, u"Access is denied."_s);
    d->AddText(2, u"Next."_s);
    d->AddText(-1, u"Same."_s);
    EXPECT_EQ(d->Text(), u"Couldn't deactivate project. Access is denied.\r\n\r\nNext.Same."_s);
    kxlib::Utility::SetDiagnosticMode(true);
    EXPECT_EQ(d->Text(), u"Couldn't deactivate project.\r\nIDriver.Deactivate failed. Access is denied.\r\n\r\nNext.Same."_s);
}

TEST_F(Problems, EntryDescriptionAddsInnerAndOuterContextOnce)
{
    struct Case {
        QString trail, inner, outer, expectedContext;
    };
    const QString line = u"kxlib.Search.Execute.37  (4.0.2116)"_s;
    const Case cases[] = {
        {QString(), u"kxlib.A.B"_s, u"kxlib.frm.cmd_Click"_s, u"kxlib.A.B\r\nkxlib.frm.cmd_Click"_s},
        {line, u"KXLIB.search.execute"_s, u"kxlib.Search.Execute"_s, line},
        {line, u"kxlib.A.B"_s, u"KXLIB.a.b"_s, line + u"\r\nkxlib.A.B"_s},
        {QString(), u"kxlib.A.B"_s, QString(), u"kxlib.A.B\r\n"_s},
    };
    for (const Case& c : cases) {
        auto p = kxlib::make<kxlib::prbRuntimeError>();
        const QString msg = c.trail.isEmpty() ? u"msg"_s : u"msg\r\n\r\nPROGRAM CONTEXT:\r\n"_s + c.trail;
        p->Initialize(1, msg, {}, 0, u"kxlib"_s, u"A"_s, u"B"_s, 1);
        auto w = kxlib::make<kxlib::ProblemWrapper>();
        w->Load(static_cast<kxlib::IProblem*>(p.get()), c.outer, c.inner);
        EXPECT_EQ(w->Description(), u"Run-time error 1: msg\r\n\r\nPROGRAM CONTEXT:\r\n"_s + c.expectedContext)
            << c.inner.toStdString();
    }
}

// A missing problem and a missing solution are the same run-time error:
// VB's 91, "Object variable not set", as 0x800A005B.
TEST_F(Problems, AMissingObjectIsRunTimeError91Everywhere)
{
    auto w = kxlib::make<kxlib::ProblemWrapper>();
    w->Load(nullptr, u"o"_s, u"i"_s);
    const QString expected = u"generated run-time error "_s + QString::number(int32_t(0x800A005Bu)) +
                             u": Object variable not set"_s;
    const QString description = w->Description();
    EXPECT_TRUE(description.contains(expected)) << description.toStdString();
    EXPECT_TRUE(w->SolutionName(0).endsWith(expected)) << w->SolutionName(0).toStdString();
    EXPECT_TRUE(w->SolutionDescription(0).endsWith(expected));
}

TEST_F(Problems, EntryGuardsAFaultyProblem)
{
    auto w = kxlib::make<kxlib::ProblemWrapper>();
    w->Load(nullptr, u"o"_s, u"i"_s);
    EXPECT_TRUE(w->Description().startsWith(u"<problem description unreadable>\r\n\r\nA secondary problem occurred"_s));
    EXPECT_EQ(w->SolutionCount(), 0);
    EXPECT_FALSE(w->CanImplementSolution(0).boolVal() != 0);
    EXPECT_FALSE(w->ImplementSolution(0));
    EXPECT_TRUE(w->SolutionName(0).startsWith(u"<solution name unreadable>\r\n"_s));
    EXPECT_EQ(w->Task(), QString());
}
