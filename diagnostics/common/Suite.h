#pragma once
// The suite classes of the test libraries: an ITestSuite whose tests are
// made once by the derived class's Load and kept in order, keyed by test
// name (letter case ignored; a second test of one name fails with error
// 457). GetTest(i) answers item i + 1 of that list.
//
//     struct _SearchSuite : kxcomd::ITestSuite { static const com::IID& iid(); };
//     class SearchSuite : public diag::Suite<SearchSuite, _SearchSuite> {
//     public:
//         static constexpr char16_t kClass[] = u"SearchSuite";
//         static constexpr bool kLoadOnGetTest = false;  // GetTest needs TestCount first
//         QString Name() override ...; QString Description() override ...;
//         void Load(std::vector<com::ComPtr<kxcomd::ITest>>& tests);
//     };
//
// Failure behaviour: the members promote with the class name and
// "ITestSuite_<member>" / "Load"; a position outside the list raises error
// 9, GetTest before the list exists (kLoadOnGetTest false) error 91.

#include "Library.h"

#include <com/VbErrors.h>
#include <zkhandler.h>

#include <QSet>

#include <optional>

namespace diag {

template <class I>
com::InterfaceTable<I> suiteTable(const QString& name)
{
    return com::InterfaceTable<I>(name)
        .propget(QStringLiteral("Name"), 1, &kxcomd::ITestSuite::Name)
        .propget(QStringLiteral("Description"), 2, &kxcomd::ITestSuite::Description)
        .propget(QStringLiteral("TestCount"), 3, &kxcomd::ITestSuite::TestCount)
        .method(QStringLiteral("GetTest"), 4, &kxcomd::ITestSuite::GetTest, {"Index"});
}

template <class Derived, class I>
class Suite : public kxcomd::Implements<Derived, I, kxcomd::ITestSuite> {
public:
    static const com::InterfaceDescription& dispatchTable()
    {
        static const auto table = suiteTable<I>(u'_' + QString::fromUtf16(Derived::kClass));
        return table;
    }

    int32_t TestCount() override
    {
        return zkhandler::guard(Derived::kClass, u"ITestSuite_TestCount", [&] {
            KX_CALL(ensureLoaded());
            return static_cast<int32_t>(m_tests->size());
        });
    }
    com::ComPtr<kxcomd::ITest> GetTest(int32_t Index) override
    {
        return zkhandler::guard(Derived::kClass, u"ITestSuite_GetTest", [&] {
            if (Derived::kLoadOnGetTest) KX_CALL(ensureLoaded());
            if (!m_tests) throw com::vbError(91);
            return KX_CALL(itemAt(*m_tests, Index));
        });
    }

private:
    void ensureLoaded()
    {
        if (m_tests) return;
        zkhandler::guard(Derived::kClass, u"Load", [&] {
            std::vector<com::ComPtr<kxcomd::ITest>> tests;
            static_cast<Derived*>(this)->Load(tests);
            QSet<QString> names;
            for (const auto& t : tests) {
                const QString key = t->Name().toCaseFolded();
                if (names.contains(key)) throw com::vbError(457);
                names.insert(key);
            }
            m_tests = std::move(tests);
        });
    }

    std::optional<std::vector<com::ComPtr<kxcomd::ITest>>> m_tests;
};

}  // namespace diag
