/*
 * Supplies what the Access data sets share: the dispatch table of their common interface, the test
 * folder's path, the project parameters and the builders that drive Access late-bound. The running
 * Access sits in the slot AccessApplication() returns; currentDb and quitHeld expect it filled,
 * while rollBack accepts it empty. The intended order is to build the files, call quitHeld, then
 * addProject, with rollBack on the error path.
 */
#include "Datasets.h"

#include "Access.h"
#include "Module1.h"

#include <common/ClassTable.h>
#include <common/ErrorModule.h>
#include <framework/Options.h>

#include <com/ClassFactory.h>
#include <com/VbErrors.h>
#include <os/Installer.h>
#include <zkhandler.h>

#include <QFile>

using namespace Qt::StringLiterals;
using com::Variant;
using namespace kxacd::late;

namespace kxacd {

template <class Derived, class I>
const com::InterfaceDescription& Dataset<Derived, I>::dispatchTable()
{
    // Built on the first call and shared afterwards. The numbers 1 to 3 are the dispatch ids, and
    // the argument names must follow the order of each method's parameters.
    static const auto table =
        com::InterfaceTable<I>(u'_' + QString::fromLatin1(Derived::kClassName))
            .method(u"Create"_s, 1, &I::Create, {"LibraryName", "SuiteName", "TestName", "Workspace"})
            .method(u"Save"_s, 2, &I::Save, {"LibraryName", "SuiteName", "TestName", "Workspace"})
            .method(u"Delete"_s, 3, &I::Delete, {"LibraryName", "SuiteName", "TestName"});
    return table;
}

// dispatchTable is defined in this source file rather than in the header, so each data set needs
// its explicit instantiation here; a new class without one fails at link time.
template class Dataset<RetailSalesDataSet, _RetailSalesDataSet>;
template class Dataset<ExtremeDataset, _ExtremeDataset>;
template class Dataset<PasswordDataSet, _PasswordDataSet>;

QString testFolder(const QString& workFolder, const QString& library, const QString& suite, const QString& test)
{
    // Work folder "C:/W" with names "Lib", "Suite" and "T1" gives "C:/W/Lib.Suite.T1".
    return workFolder + u'/' + library + u'.' + suite + u'.' + test;
}

// One project of the workspace under the build's platform, its parameter
// text made of `items` in order; "Password" and "DatabasePassword" enciphered.
QString folderOf(const QString& library, const QString& suite, const QString& test)
{
    auto options = kxcomd::NewOptions();
    return testFolder(options->WorkFolder(), library, suite, test);
}

ProjectItems databaseItems(const QString& path, const Logon& logon, const QString& databasePassword)
{
    ProjectItems items{{u"Database"_s, path}};
    // The key is left out altogether when there is no password, so a plain database gets six items
    // and a protected one seven, with the password second.
    if (!databasePassword.isEmpty()) items.push_back({u"DatabasePassword"_s, databasePassword});
    items.insert(items.end(), {{u"Workgroup"_s, logon.workgroup},
                               {u"Username"_s, logon.username},
                               {u"Password"_s, logon.password},
                               {u"ExcludeQueryFields"_s, u"1"_s},
                               {u"ExcludeLinkedTableFields"_s, u"1"_s}});
    return items;
}

ProjectItems accessProjectItems(const QString& path)
{
    return {{u"Database"_s, path},
            {u"ExcludeQueryFields"_s, u"1"_s},
            {u"ExcludeLinkedTableFields"_s, u"1"_s},
            {u"ProjectType"_s, u"Project"_s}};
}

void addProject(com::IDispatch* workspace, const QString& name, const ProjectItems& items)
{
    const Variant projects = com::getProperty(workspace, u"Projects"_s);
    const Variant added = com::call(obj(projects), u"Add"_s, QString::fromUtf16(kBuild.platform), name);
    auto parameters = com::createObject(u"zkcom.DataString"_s);
    // SetValue's last argument is true for the two password keys only. The parameter text is read
    // once, after the last item is in, so it holds them all.
    for (const auto& [key, value] : items)
        com::call(parameters.get(), u"SetValue"_s, key, value, key == u"Password"_s || key == u"DatabasePassword"_s);
    com::putProperty(obj(added), u"Parameters"_s, com::getProperty(parameters.get(), u"Text"_s));
}

// Quits the held Access (option 1 saves everything) and empties the reference.
void quitHeld(int option)
{
    // Moving the reference into a local empties the shared slot before Quit runs. A Quit that
    // fails therefore leaves no half-closed Access held, and the local lets go on every way out.
    com::ComPtr<com::IDispatch> app = std::move(AccessApplication());
    com::call(app.get(), u"Quit"_s, integer(option));
}

com::IDispatch* currentDb(Variant& holder)
{
    // The returned pointer is borrowed from `holder`: it is good only until the caller assigns or
    // clears that variant.
    holder = com::call(AccessApplication().get(), u"CurrentDb"_s);
    return obj(holder);
}

void createImportSpecs(com::IDispatch* db, QStringView className, const QString& specName,
                       const std::vector<ImportColumn>& columnRows)
{
    // Declared outside the try so that the code after the catch can still close a recordset left
    // open by a failed row.
    Variant recordset;
    zkhandler::CapturedError captured;
    try {
        const Variant tables = com::getProperty(db, u"TableDefs"_s);
        const Variant specs = com::call(db, u"CreateTableDef"_s, u"MSysIMEXSpecs"_s);
        appendField(specs, u"DateDelim"_s, 10, 2);
        appendField(specs, u"DateFourDigitYear"_s, 1);
        appendField(specs, u"DateLeadingZeros"_s, 1);
        appendField(specs, u"DateOrder"_s, 3);
        appendField(specs, u"DecimalPoint"_s, 10, 2);
        appendField(specs, u"FieldSeparator"_s, 10, 2);
        appendField(specs, u"FileType"_s, 3);
        set(appendField(specs, u"SpecID"_s, 4), u"Attributes"_s, Variant::i4(16));
        appendField(specs, u"SpecName"_s, 10, 64);
        appendField(specs, u"SpecType"_s, 2);
        appendField(specs, u"StartRow"_s, 4);
        set(appendField(specs, u"TextDelim"_s, 10, 2), u"AllowZeroLength"_s, true);
        appendField(specs, u"TimeDelim"_s, 10, 2);
        set(specs, u"Attributes"_s, Variant::i4(2));
        com::call(obj(tables), u"Append"_s, specs);
        appendIndex(specs, u"PrimaryKey"_s, {u"SpecName"_s}, true, false);

        const Variant columns = com::call(db, u"CreateTableDef"_s, u"MSysIMEXColumns"_s);
        for (const auto& [name, type, size] :
             {std::tuple{u"Attributes"_s, 4, 0}, {u"DataType"_s, 3, 0}, {u"FieldName"_s, 10, 64}, {u"IndexType"_s, 2, 0},
              {u"SkipColumn"_s, 1, 0}, {u"SpecID"_s, 4, 0}, {u"Start"_s, 3, 0}, {u"Width"_s, 3, 0}})
            appendField(columns, name, type, size);
        set(columns, u"Attributes"_s, Variant::i4(2));
        com::call(obj(tables), u"Append"_s, columns);
        appendIndex(columns, u"PrimaryKey"_s, {u"SpecID"_s, u"FieldName"_s}, true, false);
        appendIndex(columns, u"Index1"_s, {u"SpecID"_s, u"Start"_s}, false, false);

        recordset = com::call(db, u"OpenRecordset"_s, u"MSysIMEXSpecs"_s, integer(2));
        // No SpecID is given here, while the column rows below refer to this specification as 1.
        // That fits only tables freshly made by this call, with this as their first row.
        addRow(recordset, {{u"DateDelim"_s, u"/"_s}, {u"DateFourDigitYear"_s, false}, {u"DateLeadingZeros"_s, false},
                           {u"DateOrder"_s, integer(2)}, {u"DecimalPoint"_s, u"."_s}, {u"FieldSeparator"_s, u","_s},
                           {u"FileType"_s, integer(0)}, {u"SpecName"_s, specName},
                           {u"SpecType"_s, integer(2)}, {u"StartRow"_s, integer(0)}, {u"TimeDelim"_s, u":"_s}});
        com::call(obj(recordset), u"Close"_s);
        // Cleared between the two recordsets, so that if the second open fails the cleanup below
        // finds nothing and does not close the first one again.
        recordset = Variant();
        recordset = com::call(db, u"OpenRecordset"_s, u"MSysIMEXColumns"_s, integer(2));
        for (const ImportColumn& c : columnRows)
            addRow(recordset, {{u"Attributes"_s, integer(0)}, {u"DataType"_s, integer(c.dataType)},
                               {u"FieldName"_s, c.name}, {u"IndexType"_s, integer(0)}, {u"SkipColumn"_s, false},
                               {u"SpecID"_s, integer(1)}, {u"Start"_s, integer(c.start)}, {u"Width"_s, integer(c.width)}});
        com::call(obj(recordset), u"Close"_s);
        return;
    } catch (const com::Error& e) {
        zkhandler::CaptureError(e, captured, className, u"CreateImportSpecs", 0);
    }
    // Reached only after an error, which is already captured. A failing Close is ignored so that
    // it cannot replace that first error, which is promoted last.
    if (recordset.deref().isObject() && obj(recordset)) {
        try {
            com::call(obj(recordset), u"Close"_s);
        } catch (const com::Error&) {
        }
    }
    zkhandler::PromoteCaptured(captured);
}

// A text loaded by Access from a temporary file (LoadFromText).
void loadFromText(com::IDispatch* app, int type, const QString& name, const QStringList& lines)
{
    const QString path = newTextFile(lines);
    com::call(app, u"LoadFromText"_s, integer(type), name, path);
    QFile::remove(path);
}

QString createDataPage(com::IDispatch* app, const QString& pagePath)
{
    const QString product = com::vb::CStr(com::getProperty(app, u"ProductCode"_s));
    // Tested before anything is created, so a refusal leaves no page behind. Only a local
    // installation passes; a feature that is advertised or run from its source does not.
    if (os::MsiQueryFeatureState(product, u"HTMLSourceEditing"_s) != os::INSTALLSTATE_LOCAL)
        diag::Raise(u"HTML Source Editing feature is required to create Data Access Pages"_s
                    + u", but is not installed. Please install this feature and restart then restart the testing."_s);
    const Variant page = com::call(app, u"CreateDataAccessPage"_s, pagePath, true);
    // The name is read while the page is open, because Close finds the page by it and the caller
    // gets it back.
    const QString name = com::vb::CStr(com::getProperty(obj(page), u"Name"_s));
    com::call(obj(com::getProperty(app, u"DoCmd"_s)), u"Close"_s, integer(6), name, integer(1));
    return name;
}

void rollBack()
{
    // Runs while an error is waiting to be raised, so a failing Quit is swallowed. With nothing
    // held, as after a finished quitHeld, it does nothing.
    if (!AccessApplication()) return;
    try {
        quitHeld(2);
    } catch (const com::Error&) {
    }
    AccessApplication() = nullptr;
}

}  // namespace kxacd
