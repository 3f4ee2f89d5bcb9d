#include "Records.h"

#include <common/ClassTable.h>

#include <com/VbErrors.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxcomd {

template <class Row>
void KeyedRows<Row>::add(const QString& name, com::ComPtr<Row> row)
{
    const QString key = name.toCaseFolded();
    if (m_keys.contains(key)) throw com::vbError(457);
    m_keys.insert(key, m_rows.size());
    m_rows.push_back(std::move(row));
}

template <class Row>
com::ComPtr<Row> KeyedRows<Row>::item(const com::Variant& index) const
{
    const com::Variant& v = index.deref();
    if (v.vt() == com::VT_BSTR) {
        const auto found = m_keys.constFind(v.bstrVal().toCaseFolded());
        if (found == m_keys.constEnd()) throw com::vbError(5);
        return m_rows[*found];
    }
    const int32_t position = com::vb::CLng(v);
    if (position < 0 || position >= count()) throw com::vbError(9);
    return m_rows[static_cast<size_t>(position)];
}

const com::CLSID& TestParameter::classId()
{
    static const auto id = com::GUID::fromString(u"{881B1CA9-E185-45FB-AD06-B4E75E45D8F6}"_s);
    return id;
}

const com::InterfaceDescription& TestParameter::dispatchTable()
{
    static const auto table = com::InterfaceTable<_TestParameter>(u"_TestParameter"_s)
                                  .propget(u"Name"_s, 1, &_TestParameter::Name)
                                  .propput(u"Name"_s, 1, &_TestParameter::putName)
                                  .propget(u"Value"_s, 2, &_TestParameter::Value)
                                  .propput(u"Value"_s, 2, &_TestParameter::putValue);
    return table;
}

const com::CLSID& TestResult::classId()
{
    static const auto id = com::GUID::fromString(u"{4ECE8446-DFFC-461B-A6AD-294DF8CD01BB}"_s);
    return id;
}

const com::InterfaceDescription& TestResult::dispatchTable()
{
    static const auto table = com::InterfaceTable<_TestResult>(u"_TestResult"_s)
                                  .propget(u"Name"_s, 1, &_TestResult::Name)
                                  .propput(u"Name"_s, 1, &_TestResult::putName)
                                  .propget(u"ExpectedValue"_s, 2, &_TestResult::ExpectedValue)
                                  .propput(u"ExpectedValue"_s, 2, &_TestResult::putExpectedValue)
                                  .propget(u"ActualValue"_s, 3, &_TestResult::ActualValue)
                                  .propput(u"ActualValue"_s, 3, &_TestResult::putActualValue);
    return table;
}

const com::CLSID& TestParameters::classId()
{
    static const auto id = com::GUID::fromString(u"{6060DA59-6962-4B80-BE40-92EF6DB63FEC}"_s);
    return id;
}

const com::InterfaceDescription& TestParameters::dispatchTable()
{
    static const auto table = com::InterfaceTable<_TestParameters>(u"_TestParameters"_s)
                                  .propget(u"Count"_s, 1, &_TestParameters::Count)
                                  .method(u"Add"_s, 2, &_TestParameters::Add, {"Name", "Value"})
                                  .method(u"Item"_s, 0, &_TestParameters::Item, {"Index"});
    return table;
}

int32_t TestParameters::Count()
{
    return m_rows.count();
}

com::ComPtr<_TestParameter> TestParameters::Add(const QString& Name, const QString& Value)
{
    return zkhandler::guard(u"TestParameters", u"Add", [&] {
        auto row = com::make<TestParameter>();
        row->putName(Name);
        row->putValue(Value);
        com::ComPtr<_TestParameter> item(row.get());
        m_rows.add(Name, item);
        return item;
    });
}

com::ComPtr<_TestParameter> TestParameters::Item(const com::Variant& Index)
{
    return zkhandler::guard(u"TestParameters", u"Item", [&] { return m_rows.item(Index); });
}

const com::CLSID& TestResults::classId()
{
    static const auto id = com::GUID::fromString(u"{A8E0A7B2-97DD-457F-A5FB-849C80F0FD79}"_s);
    return id;
}

const com::InterfaceDescription& TestResults::dispatchTable()
{
    static const auto table = com::InterfaceTable<_TestResults>(u"_TestResults"_s)
                                  .propget(u"Count"_s, 1, &_TestResults::Count)
                                  .method(u"Add"_s, 2, &_TestResults::Add, {"Name", "ExpectedValue", "ActualValue"})
                                  .method(u"Item"_s, 0, &_TestResults::Item, {"Index"})
                                  .propget(u"ProblemLog"_s, 3, &_TestResults::ProblemLog)
                                  .propput(u"ProblemLog"_s, 3, &_TestResults::putProblemLog);
    return table;
}

int32_t TestResults::Count()
{
    return m_rows.count();
}

com::ComPtr<_TestResult> TestResults::Add(const QString& Name, const QString& ExpectedValue,
                                          const QString& ActualValue)
{
    return zkhandler::guard(u"TestResults", u"Add", [&] {
        auto row = com::make<TestResult>();
        row->putName(Name);
        row->putExpectedValue(ExpectedValue);
        row->putActualValue(ActualValue);
        com::ComPtr<_TestResult> item(row.get());
        m_rows.add(Name, item);
        return item;
    });
}

com::ComPtr<_TestResult> TestResults::Item(const com::Variant& Index)
{
    return zkhandler::guard(u"TestResults", u"Item", [&] { return m_rows.item(Index); });
}

com::ComPtr<_TestParameters> NewTestParameters()
{
    return com::ComPtr<_TestParameters>(com::make<TestParameters>().get());
}

com::ComPtr<_TestResults> NewTestResults()
{
    return com::ComPtr<_TestResults>(com::make<TestResults>().get());
}

KXDIAG_CLASS(TestParameter, true)
KXDIAG_CLASS(TestParameters, true)
KXDIAG_CLASS(TestResult, true)
KXDIAG_CLASS(TestResults, true)

}  // namespace kxcomd
