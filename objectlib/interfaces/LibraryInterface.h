#pragma once
// LibraryInterface: one entry of the online interface library's catalogue
// (LibraryInterfaces.h), set once by Initialize and read-only after. Not
// creatable: only LibraryInterfaces.Load makes entries.
//
// Download fetches the entry's interface file over https and installs it
// in the interface folder (Interfaces::InterfaceFolder), replacing the
// installed interface of the entry's name and any other of the entry's
// type library. Interface files carry scripts that run on host objects, so
// the file is checked before anything installed changes: it must have the
// catalogue's size (at most 16 MiB), load whole from a private staging
// folder and describe the entry's type library. The install moves each
// replaced file aside (".kxi.kxold"), removes its interface, moves the new
// file in and adds it; when any step fails the replaced files and
// interfaces come back and the error is raised. RestoreInterruptedInstalls
// puts back what an install cut short by a crash moved aside and removes
// the staging folders of downloads that ended without cleaning up; a
// download holds an advisory lock on its staging folder while it runs, so
// a load of the interfaces in the meantime (the first in the process, or
// one of another process) leaves it.
//
// Failure behaviour: transfer failures and files that fail the checks come
// back in ErrMsg (a file that does not load also logs its problems);
// failures of the install itself raise. Concurrency: the user-interface
// thread only; Download blocks it for the transfer.

#include "LibraryInterfaces.h"

#include <functional>

namespace kxlib {

class KXLIB_API LibraryInterface : public com::DispatchObject<LibraryInterface, _LibraryInterface> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // The largest interface file accepted.
    static constexpr int32_t kMaximumFileSize = 16 * 1024 * 1024;

    QString Name() override { return m_name; }
    int32_t Version() override { return m_version; }
    QString Description() override { return m_description; }
    QString Publisher() override { return m_publisher; }
    QString GUID() override { return m_guid; }
    int32_t Size() override { return m_size; }
    com::ComPtr<zkcom::IKXTypeLib> TypeLib() override;
    void Download(QString& ErrMsg) override;

    void Initialize(const QString& name, int32_t version, const QString& description, const QString& publisher,
                    const QString& guid, int32_t size);

    // The interface file's object name on the library's server.
    QString ObjectName() const;

    // Puts back each "<name>.kxi.kxold" of the folder that has no
    // "<name>.kxi" and drops the others, and removes the staging folders no
    // running download holds.
    static void RestoreInterruptedInstalls(const QString& folder);

    // For tests: called after each install step ("removed", "moved",
    // "added"); a throw there fails the install at that step.
    static void SetInstallFaultForTests(std::function<void(const char* step)> fault);

private:
    void install(const QString& stagedFile, const QString& folder);

    QString m_name;
    int32_t m_version = 0;
    QString m_description;
    QString m_publisher;
    QString m_guid;
    int32_t m_size = 0;
};

}  // namespace kxlib
