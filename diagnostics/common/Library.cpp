#include "Library.h"

#include "ClassTable.h"

#include <com/VbErrors.h>
#include <zkhandler.h>

#include <QSet>

using namespace Qt::StringLiterals;

namespace diag {

const com::InterfaceDescription& Library::dispatchTable()
{
    static const auto table = com::InterfaceTable<_Library>(u"_Library"_s)
                                  .propget(u"Name"_s, 1, &kxcomd::ITestLibrary::Name)
                                  .propget(u"Description"_s, 2, &kxcomd::ITestLibrary::Description)
                                  .propget(u"SuiteCount"_s, 3, &kxcomd::ITestLibrary::SuiteCount)
                                  .method(u"GetSuite"_s, 4, &kxcomd::ITestLibrary::GetSuite, {"Index"});
    return table;
}

QString Library::Name()
{
    return zkhandler::guard(u"Library", u"ITestLibrary_Name", [&] { return libraryFacts().name; });
}

QString Library::Description()
{
    return zkhandler::guard(u"Library", u"ITestLibrary_Description", [&] { return libraryFacts().description; });
}

int32_t Library::SuiteCount()
{
    return zkhandler::guard(u"Library", u"ITestLibrary_SuiteCount", [&] {
        KX_CALL(Load());
        return static_cast<int32_t>(m_suites.size());
    });
}

com::ComPtr<kxcomd::ITestSuite> Library::GetSuite(int32_t Index)
{
    return zkhandler::guard(u"Library", u"ITestLibrary_GetSuite", [&] {
        KX_CALL(Load());
        return KX_CALL(itemAt(m_suites, Index));
    });
}

void Library::Load()
{
    zkhandler::guard(u"Library", u"Load", [&] {
        if (m_loaded) return;
        std::vector<com::ComPtr<kxcomd::ITestSuite>> suites;
        QSet<QString> names;
        for (auto make : libraryFacts().suites) {
            com::ComPtr<kxcomd::ITestSuite> suite = make();
            const QString key = suite->Name().toCaseFolded();
            if (names.contains(key)) throw com::vbError(457);
            names.insert(key);
            suites.push_back(std::move(suite));
        }
        m_suites = std::move(suites);
        m_loaded = true;
    });
}

}  // namespace diag
