#pragma once
// Project: the workspace document that stands for one host project: the
// name of its platform interface, the driver's parameter text (a DataString
// text, stored and passed unchanged), a description, the project file with
// the cache of scanned values, the list of the host project's collections,
// and the binding to the driver's IProject (made on first need, kept until
// the parameters or the description change or TearDown).
//
// The file (.kxp in the project folder) loads in two stages: the header
// when the workspace lists its projects, the data section when Collections
// or a full save needs it. Every full save writes a side file and swaps it
// in; the rewrite of the data section after a search (SaveDataOnly) goes
// through a side file too, copying the stored header bytes unchanged.
//
// Failure behaviour: load problems are logged (prbVerifyFileExists,
// prbVerifyFileType, prbVerifyFileFormat) and answered False; errors while
// saving or loading leave the file and the change flags as they were and
// are raised; driver failures are logged (prbGetInterface,
// prbDeactivateProject, run-time errors). Other errors are promoted.
// Concurrency: user-interface thread only. Lifetime: held by Projects. The
// project holds its collections and commands; they point back without
// holding it, and the project clears those pointers, down its whole tree, as
// it goes (a project let go without TearDown frees every node). TearDown
// lets go of the tree at once.

#include <Kxlib.h>
#include <IPropertySheet.h>
#include "ProjectInterfaces.h"
#include <basics/Borrowed.h>
#include <basics/InterfaceContracts.h>
#include <documents/Documents.h>

#include <driverapi/DriverInterfaces.h>
#include <support/File.h>

#include <com/DispatchObject.h>

#include <QString>

#include <memory>

namespace kxlib {

class Collections;
class Commands;
class ProjectWindow;

class KXLIB_API Project : public com::DispatchObject<Project, _Project, IPropertySheet>, public IDocument {
public:
    using DualInterface = _Project;
    static const com::CLSID& classId();
    Project();
    ~Project() override;

    // The dual interface, with IPropertySheet beside it.
    static const com::InterfaceDescription& dispatchTable();
    static const com::InterfaceDescription& extraTable() { return PropertySheetContractTable(); }

    // The property sheet's view of the project: locked rows only.
    void Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties) override;
    void GetValue(const QString& PropertyName, com::Variant& Value) override;
    void InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value) override;
    void SetValue(const QString& PropertyName, com::Variant Value, QString& ErrMsg) override;

    // IDocument
    QString Name() override;
    bool IsNew() override;
    bool Unload(int32_t save) override;

    bool IsDirty() override;
    void putIsDirty(bool value) override;
    QString Path() override;
    void putName(const QString& newName) override;
    bool IsUpdatable() override;
    bool IsVisible() override;
    int32_t Size() override;
    com::Date CreationTime() override;
    com::Date ModificationTime() override;
    QString Format() override;
    int32_t Checksum() override;
    QString Parameters() override;
    void putParameters(const QString& value) override;
    QString Description() override;
    void putDescription(const QString& value) override;
    QString PlatformName() override;
    void putPlatformName(const QString& value) override;
    void Save() override;
    void ClearCache() override;
    com::ComPtr<_Interface> Interface() override;
    com::ComPtr<_Driver> Driver() override;
    com::ComPtr<kxdrv::IProject> InnerProject() override;
    bool Deactivate() override;
    bool ResetActivationFlags() override;
    com::ComPtr<Collections> GetCollections();
    com::ComPtr<Commands> GetCommands();
    com::ComPtr<com::IDispatch> CreateReport() override;
    void Interact(int32_t hWndParent) override;
    void RefreshCache() override;
    com::ComPtr<com::IDispatch> dispCollections() override;
    com::ComPtr<com::IDispatch> dispCommands() override;

    // Library-internal.
    void InitializeNew(const QString& name, const QString& platformName);
    bool InitializeExisting(const QString& name);
    void TearDown();
    // What points back to the project without holding it watches this.
    const Lender& lender() const { return m_lender; }
    void OnObjectChanged(const QString& collectionName, const QString& oldName, const QString& newName);
    void SaveDataOnly();
    bool HeaderLoaded() const { return m_headerLoaded; }
    bool DataLoaded() const { return m_dataLoaded; }
    bool CacheChanged() const { return m_cacheChanged; }

private:
    void refreshViews();
    QString typeText();
    void replaceCollections();
    void getInnerProject();
    bool load(bool headerOnly);
    void writeWhole();
    void rewriteData();
    void loadHeader();
    void saveData(zkcom::IFile* file);
    void loadData();
    bool storedHeaderReadable(int32_t& dataOffset);
    void setFileIdle();
    void setTextField(QString& field, const QString& value);

    Lender m_lender;  // first: it goes last
    QString m_name;
    bool m_headerLoaded = false;
    bool m_isDirty = false;
    bool m_dataLoaded = false;
    bool m_cacheChanged = false;
    com::ComPtr<zkcom::File> m_file;
    std::unique_ptr<ProjectWindow> m_window;
    bool m_isNew = false;
    int32_t m_headerFlags = 0;
    QString m_platformName;
    QString m_parameters;
    QString m_description;
    com::ComPtr<kxdrv::IProject> m_innerProject;
    com::ComPtr<Collections> m_collections;
    com::ComPtr<Commands> m_commands;
};

// The problem text when a project's driver gave no project for it (the
// interface or driver is missing, or the driver refused the project's
// parameters: that failure is logged before this one).
QString NoDriverProjectText(const QString& projectName, const QString& platformName);

}  // namespace kxlib
