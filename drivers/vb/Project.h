#pragma once
// Project: one VB project of the system, a project file (.vbp), on the
// driver's side (IProject; default interface _Project). It activates by
// binding to the Dispatcher that the add-in publishes in the IDE under the
// project file's path: first to an IDE that already has the project open,
// else, after checking the project file, rewriting its .vbw and entering
// the add-in in vbaddin.ini, by starting the program of Options on it and
// waiting up to 30000 ms. Deactivate only lets go of the Dispatcher; the
// IDE runs on. While no IDE has the project open, its components are listed
// from the project file (EnumObjects) without starting anything.
//
// Paths: "\" of the project file's values is "/"; component files resolve
// against the project folder as os::resolveReference does, and count only
// as regular files (a device, FIFO or folder is missing, so nothing blocks
// on reading one). Read-only is the owner's write bit clear; stamps are
// local modification times "yyyymmddhhnnss". The IDE's command line quotes
// each argument with os::QuoteArgument.
//
// Failures: the refusals are -32767 with the fixed texts (missing project
// file, background loading, missing component with its line, missing
// program, "unable to start and/or communicate", or in its place the reason
// an IDE that ended on the way up gave, naming file and line); an object under the
// project's path that is not this build's Dispatcher raises 13; all with
// this library's context line. Activate undoes nothing. Concurrency: the
// caller's thread; Activate blocks it while the IDE starts.

#include "Dispatcher.h"

#include <driverapi/DriverInterfaces.h>

#include <vector>

namespace kxvb {

// The refusal of a project group (.vbg) given as a project file: "'Orders.vbg'
// is a project group. Choose one of its projects: OrdersApp.vbp,
// OrdersLib.vbp." (its members' file names in the group's order); empty for
// any other file. A group that cannot be read names no member.
QString projectGroupRefusal(const QString& path);


struct _Project : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(const QString& ProjectName, const QString& Parameters) = 0;
    virtual void TearDown() = 0;
    virtual QString FileName() = 0;
    virtual com::ComPtr<com::IDispatch> ClassModules() = 0;
    virtual com::ComPtr<com::IDispatch> Designers() = 0;
#if KXVB_HAS_VB6_ONLY
    virtual com::ComPtr<com::IDispatch> DHTMLPages() = 0;
#endif
    virtual com::ComPtr<com::IDispatch> Forms() = 0;
    virtual com::ComPtr<com::IDispatch> Modules() = 0;
    virtual com::ComPtr<com::IDispatch> PropertyPages() = 0;
#if KXVB_HAS_VB6_ONLY
    virtual com::ComPtr<com::IDispatch> UserConnections() = 0;
#endif
    virtual com::ComPtr<com::IDispatch> UserControls() = 0;
    virtual com::ComPtr<com::IDispatch> UserDocuments() = 0;
    virtual bool IsActive() = 0;
    virtual com::ComPtr<com::IDispatch> Dispatcher() = 0;
    virtual QString EnumObjects(const QString& ClassName, int32_t BitmapID) = 0;
    virtual void GetObjectInfo(const QString& ClassName, const QString& ObjectName, QString& Version,
                               bool& IsUpdatable) = 0;
};


class Project : public com::DispatchObject<Project, _Project, kxdrv::IProject> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(const QString& ProjectName, const QString& Parameters) override;
    void TearDown() override;
    QString FileName() override;
    com::ComPtr<com::IDispatch> ClassModules() override;
    com::ComPtr<com::IDispatch> Designers() override;
#if KXVB_HAS_VB6_ONLY
    com::ComPtr<com::IDispatch> DHTMLPages() override;
#endif
    com::ComPtr<com::IDispatch> Forms() override;
    com::ComPtr<com::IDispatch> Modules() override;
    com::ComPtr<com::IDispatch> PropertyPages() override;
#if KXVB_HAS_VB6_ONLY
    com::ComPtr<com::IDispatch> UserConnections() override;
#endif
    com::ComPtr<com::IDispatch> UserControls() override;
    com::ComPtr<com::IDispatch> UserDocuments() override;
    bool IsActive() override;
    com::ComPtr<com::IDispatch> Dispatcher() override;
    QString EnumObjects(const QString& ClassName, int32_t BitmapID) override;
    void GetObjectInfo(const QString& ClassName, const QString& ObjectName, QString& Version,
                       bool& IsUpdatable) override;

    // IProject
    void UpdateName(const QString& ProjectName) override;
    QString EnumCollections() override;
    com::ComPtr<kxdrv::ICollection> GetCollection(const QString& CollectionName) override;
    void Deactivate() override;
    void ResetActivationFlags() override;
    QString EnumCommands() override;
    void ExecuteCommand(int32_t Index) override;

    // For C++ callers: the bound Dispatcher (activating when needed).
    com::ComPtr<_Dispatcher> dispatcher();
    const QString& projectName() const { return m_name; }
    bool ideStarted() const { return m_ideStarted; }
    bool bound() const { return bool(m_dispatcher); }
    // An activation that a component collection's GetObject asked for was
    // refused (a missing component, an IDE that could not load the
    // project): the refusal reached the object library once, and the
    // project's other objects are not fetched until the next search pass
    // (ResetActivationFlags) asks again.
    bool refusedThisPass() const { return m_refusedThisPass; }
    void noteRefusal() { m_refusedThisPass = true; }

private:
    void activate();
    bool alive();
    void checkProjectFile();
    void rewriteWorkspaceFile();
    void initCollections();
    com::ComPtr<com::IDispatch> collection(ComponentKind kind);

    QString m_name;
    QString m_fileName;
    bool m_collectionsMade = false;
    std::vector<std::pair<ComponentKind, com::ComPtr<com::IDispatch>>> m_collections;
    bool m_ideStarted = false;
    bool m_refusedThisPass = false;
    com::ComPtr<_Dispatcher> m_dispatcher;
};

}  // namespace kxvb
