#pragma once
// The records a test reports through: TestParameter (Name, Value) and
// TestResult (Name, ExpectedValue, ActualValue), plain texts without
// checks, and their lists TestParameters and TestResults (the latter with
// the problem-log text). A list keeps insertion order and reaches each row
// by its Name as key, letter case ignored.
//
// Failure behaviour: Add of a name already present (in any letter case)
// fails with error 457 and adds nothing; Item of an unknown key fails with
// error 5, of a position outside 0 to Count - 1 with error 9; each promoted
// with the list's class name and "Add" or "Item".

#include "Kxcomd.h"

#include <QHash>

#include <vector>

namespace kxcomd {

class TestParameter : public com::DispatchObject<TestParameter, _TestParameter> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    QString Name() override { return m_name; }
    void putName(const QString& value) override { m_name = value; }
    QString Value() override { return m_value; }
    void putValue(const QString& value) override { m_value = value; }

private:
    QString m_name, m_value;
};

class TestResult : public com::DispatchObject<TestResult, _TestResult> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    QString Name() override { return m_name; }
    void putName(const QString& value) override { m_name = value; }
    QString ExpectedValue() override { return m_expected; }
    void putExpectedValue(const QString& value) override { m_expected = value; }
    QString ActualValue() override { return m_actual; }
    void putActualValue(const QString& value) override { m_actual = value; }

private:
    QString m_name, m_expected, m_actual;
};

// The keyed list behind both lists.
template <class Row>
class KeyedRows {
public:
    int32_t count() const { return static_cast<int32_t>(m_rows.size()); }
    // Throws error 457 for a name already present.
    void add(const QString& name, com::ComPtr<Row> row);
    com::ComPtr<Row> item(const com::Variant& index) const;

private:
    std::vector<com::ComPtr<Row>> m_rows;
    QHash<QString, size_t> m_keys;
};

class TestParameters : public com::DispatchObject<TestParameters, _TestParameters> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    int32_t Count() override;
    com::ComPtr<_TestParameter> Add(const QString& Name, const QString& Value) override;
    com::ComPtr<_TestParameter> Item(const com::Variant& Index) override;

private:
    KeyedRows<_TestParameter> m_rows;
};

class TestResults : public com::DispatchObject<TestResults, _TestResults> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    int32_t Count() override;
    com::ComPtr<_TestResult> Add(const QString& Name, const QString& ExpectedValue,
                                 const QString& ActualValue) override;
    com::ComPtr<_TestResult> Item(const com::Variant& Index) override;
    QString ProblemLog() override { return m_problemLog; }
    void putProblemLog(const QString& value) override { m_problemLog = value; }

private:
    KeyedRows<_TestResult> m_rows;
    QString m_problemLog;
};

}  // namespace kxcomd
