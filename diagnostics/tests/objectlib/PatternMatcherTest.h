#pragma once
// PatternMatcherTest: one worked case of the object library's text matcher
// (kxlib.StringMatcher, late-bound). Execute makes a replacing matcher with
// the case's one specification and, when that logged no problem, matches
// the value (updatable); it reports the result, the value mask, the new
// value and its mask, and the problem-log summary against the case's
// expectations. Texts are recorded between double quotes.
//
// Failure behaviour: the ITest members promote with "PatternMatcherTest";
// an unset MatchCase fails Execute with a type mismatch.

#include <framework/Kxcomd.h>

namespace kxlibd {

struct _PatternMatcherTest : kxcomd::ITest {
    KXCOMD_IID("{85D71D6A-B605-49D0-A2A2-AA5AAAE45E32}")
    virtual void putName(const QString& v) = 0;
    virtual QString InputPattern() = 0;
    virtual void putInputPattern(const QString& v) = 0;
    virtual QString OutputPattern() = 0;
    virtual void putOutputPattern(const QString& v) = 0;
    virtual bool MatchCase() = 0;
    virtual void putMatchCase(bool v) = 0;
    virtual bool WordLetters() = 0;
    virtual void putWordLetters(bool v) = 0;
    virtual bool WordDigits() = 0;
    virtual void putWordDigits(bool v) = 0;
    virtual QString WordChars() = 0;
    virtual void putWordChars(const QString& v) = 0;
    virtual QString Value() = 0;
    virtual void putValue(const QString& v) = 0;
    virtual bool Result() = 0;
    virtual QString ValueMask() = 0;
    virtual QString NewValue() = 0;
    virtual QString NewValueMask() = 0;
    virtual bool ExpectedResult() = 0;
    virtual void putExpectedResult(bool v) = 0;
    virtual QString ExpectedValueMask() = 0;
    virtual void putExpectedValueMask(const QString& v) = 0;
    virtual QString ExpectedNewValue() = 0;
    virtual void putExpectedNewValue(const QString& v) = 0;
    virtual QString ExpectedNewValueMask() = 0;
    virtual void putExpectedNewValueMask(const QString& v) = 0;
    virtual QString ExpectedProblemList() = 0;
    virtual void putExpectedProblemList(const QString& v) = 0;
    virtual void putDescription(const QString& v) = 0;
};

class PatternMatcherTest : public kxcomd::Implements<PatternMatcherTest, _PatternMatcherTest, kxcomd::ITest> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    QString Name() override;
    QString Description() override;
    com::ComPtr<kxcomd::IDataset> Dataset() override;
    void Execute(com::ComPtr<com::IDispatch> Workspace, int32_t FinalStage,
                 com::ComPtr<com::IDispatch> StatusIndicator) override;
    com::ComPtr<kxcomd::_TestParameters> Parameters() override;
    com::ComPtr<kxcomd::_TestResults> Results() override;

    void putName(const QString& v) override { m_name = v; }
    QString InputPattern() override { return m_input; }
    void putInputPattern(const QString& v) override { m_input = v; }
    QString OutputPattern() override { return m_output; }
    void putOutputPattern(const QString& v) override { m_output = v; }
    bool MatchCase() override;
    void putMatchCase(bool v) override { m_matchCase = v ? QStringLiteral("True") : QStringLiteral("False"); }
    bool WordLetters() override { return m_wordLetters; }
    void putWordLetters(bool v) override { m_wordLetters = v; }
    bool WordDigits() override { return m_wordDigits; }
    void putWordDigits(bool v) override { m_wordDigits = v; }
    QString WordChars() override { return m_wordChars; }
    void putWordChars(const QString& v) override { m_wordChars = v; }
    QString Value() override { return m_value; }
    void putValue(const QString& v) override { m_value = v; }
    bool Result() override { return m_result; }
    QString ValueMask() override { return m_valueMask; }
    QString NewValue() override { return m_newValue; }
    QString NewValueMask() override { return m_newValueMask; }
    bool ExpectedResult() override { return m_expectedResult; }
    void putExpectedResult(bool v) override { m_expectedResult = v; }
    QString ExpectedValueMask() override { return m_expectedValueMask; }
    void putExpectedValueMask(const QString& v) override { m_expectedValueMask = v; }
    QString ExpectedNewValue() override { return m_expectedNewValue; }
    void putExpectedNewValue(const QString& v) override { m_expectedNewValue = v; }
    QString ExpectedNewValueMask() override { return m_expectedNewValueMask; }
    void putExpectedNewValueMask(const QString& v) override { m_expectedNewValueMask = v; }
    QString ExpectedProblemList() override { return m_expectedProblems; }
    void putExpectedProblemList(const QString& v) override { m_expectedProblems = v; }
    void putDescription(const QString& v) override { m_description = v; }

private:
    QString m_name, m_description, m_input, m_matchCase;
    bool m_wordLetters = true, m_wordDigits = true;
    QString m_wordChars = QStringLiteral("_");
    QString m_output, m_value;
    bool m_result = false;
    QString m_valueMask, m_newValue, m_newValueMask;
    bool m_expectedResult = false;
    QString m_expectedValueMask, m_expectedNewValue, m_expectedNewValueMask, m_expectedProblems;
    com::ComPtr<kxcomd::_TestParameters> m_parameters;
    com::ComPtr<kxcomd::_TestResults> m_results;
};

}  // namespace kxlibd
