// The Access 97 build's Create of its three data sets (Access97.h).

#include "Access97.h"

#include "Access.h"
#include "Datasets.h"
#include "ExtremeBuilders.h"
#include "Module1.h"
#include "RetailBuilders.h"

#include <common/ErrorModule.h>

#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <zkhandler.h>

#include <QFile>

using namespace Qt::StringLiterals;
using com::Variant;
using namespace kxacd::late;

namespace kxacd {

QStringList extremeMacroText97()
{
    QStringList lines = extremeMacroText();
    // The blocks from the data access page's on, each opened by "Begin".
    lines = lines.mid(0, lines.indexOf(u"  Action = \"OpenDataAccessPage\""_s) - 1);
    const auto at = [&](const QString& action) { return lines.indexOf(u"  Action = \""_s + action + u'"'); };
    const qsizetype openTable = at(u"OpenTable"_s);
    lines[openTable + 2].remove(0, 1);
    lines[openTable + 3].remove(0, 1);
    lines[at(u"Requery"_s)].remove(0, 1);
    lines[at(u"SelectObject"_s)].replace(u"= \""_s, u"=  \""_s);
    return lines;
}

#if KXAC_TEST_BUILD == 80

namespace {

// Both Access 97 data sets build the extreme front end's plain variant.
constexpr extreme::Kind kExtreme97{extreme::kExtreme.cls, false};
constexpr extreme::Kind kPassword97{extreme::kPassword.cls, false};

void CreateMacros97(const extreme::Kind& k, com::IDispatch* app)
{
    extreme::step(k, u"CreateMacros", [&] {
        loadFromText(app, 4, u"DedudivMacro"_s, extremeMacroText97());
        extreme::describeInDatabase(app, u"Scripts"_s, u"DedudivMacro"_s, u"Dedudiv_MacroDescription"_s);
    });
}

}  // namespace

void ExtremeDataset::Create(const QString& LibraryName, const QString& SuiteName, const QString& TestName,
                            com::ComPtr<com::IDispatch> Workspace)
{
    zkhandler::guard(QStringView(kExtreme97.cls), u"IDataset_Create", [&] {
        const QString folder = folderOf(LibraryName, SuiteName, TestName);
        const Logon logon = readLogon();
        const QString backend = folder + u"/Backend.mdb"_s;
        const QString frontend = folder + u"/Frontend.mdb"_s;
        extreme::buildDatabases(kExtreme97, backend, frontend, &CreateMacros97);
        addProject(Workspace.get(), u"BackEnd"_s, databaseItems(backend, logon));
        addProject(Workspace.get(), u"FrontEnd"_s, databaseItems(frontend, logon));
    });
}

void PasswordDataSet::Create(const QString& LibraryName, const QString& SuiteName, const QString& TestName,
                             com::ComPtr<com::IDispatch> Workspace)
{
    extreme::createPasswordDataSet(kPassword97, &CreateMacros97, folderOf(LibraryName, SuiteName, TestName),
                                   Workspace.get());
}

void RetailSalesDataSet::Create(const QString& LibraryName, const QString& SuiteName, const QString& TestName,
                                com::ComPtr<com::IDispatch> Workspace)
{
    zkhandler::guard(QStringView(retail::kClass), u"IDataset_Create", [&] {
        const QString folder = folderOf(LibraryName, SuiteName, TestName);
        const Logon logon = readLogon();
        diag::CreateFolder(folder);
        const QString backend = folder + u"/Backend.mdb"_s;
        const QString frontend = folder + u"/Frontend.mdb"_s;
        auto utility = globalUtility();
        for (const QString& f : {backend, frontend}) {
            // Error 75 (Path/File access error) as VB's Kill gives it.
            if (com::getProperty(utility.get(), u"FileExists"_s, f).deref().boolVal() && !QFile::remove(f))
                throw com::vbError(75);
        }
        utility = nullptr;

        Variant db;
        AccessApplication() = CreateDatabase(backend);
        retail::CreateBackendTables(currentDb(db));
        db = Variant();
        quitHeld(1);

        AccessApplication() = CreateDatabase(frontend);
        com::IDispatch* app = AccessApplication().get();
        retail::CreateQueries(currentDb(db));
        retail::CreateForms(app);
        retail::CreateReports(app);
        retail::CreateMacros(app);
        retail::CreateModules(app);
        retail::CreateImportSpecs(currentDb(db));
        retail::CreateCommandBars(app);
        db = Variant();
        quitHeld(1);

        retail::CreateLinkedTables(logon, backend, frontend);

        const Variant projects = com::getProperty(Workspace.get(), u"Projects"_s);
        for (const auto& [name, path] : {std::pair{u"BackEnd"_s, backend}, {u"FrontEnd"_s, frontend}}) {
            com::call(obj(projects), u"Remove"_s, name, false);
            addProject(Workspace.get(), name, databaseItems(path, logon));
        }
    });
}

#endif

}  // namespace kxacd
