#pragma once
// The contract between the object library and the drivers: the four dual
// interfaces every driver implements (IDriver, IProject, ICollection,
// IObject) and the object modes.
//
// Header-only, in the target kxdrvapi below the object library: the library
// calls drivers only through these interfaces (QueryInterface and virtual
// calls, never by name), and each driver deliverable implements them. The
// virtual functions are declared in the interfaces' table order, which is
// binding; the type library kxdrv (shared library kxdrv40) describes the
// same interfaces for late binding.
//
// Failure behaviour: every member reports failure by throwing com::Error
// (number and description); drivers add the problems they can explain
// themselves to the problem log they received in Initialize. The library
// catches every call's error and each caller reacts in its own way: it logs
// a problem, offers a retry, or passes the error on.
//
// Texts: NameString (collection names joined by TAB), ObjectInfo (one line
// per object, CR LF between lines, seven TAB-separated fields) and
// CommandInfo (one line per command, CR LF between lines, four
// TAB-separated fields) are the three list texts the drivers return.
//
// Concurrency and lifetime: every call comes from the library's single
// user-interface thread and is synchronous. A driver lives from its binding
// until its interface unloads; an IProject as long as its document keeps it;
// an ICollection as long as its collection wrapper; an IObject for one
// operation only (GetObject … Dispose).

#include <com/DispatchObject.h>

#include <QString>

#include <cstdint>

namespace kxdrv {

#define KXDRV_DECLARE_IID(text)                                                  \
    static const com::IID& iid()                                                 \
    {                                                                            \
        static const com::IID id = com::GUID::fromString(QStringLiteral(text));  \
        return id;                                                               \
    }

// The type library that describes these interfaces.
inline const com::GUID& libraryId()
{
    static const com::GUID id = com::GUID::fromString(QStringLiteral("{2A3A40CE-A2F9-4E94-8F3A-7DB885FB2EA4}"));
    return id;
}
inline constexpr const char* kLibraryName = "kxdrv";
inline constexpr uint16_t kLibraryMajor = 4;
inline constexpr uint16_t kLibraryMinor = 0;

// The state of a driver object: idle, prepared for reading, prepared for
// writing. Stored as a 32-bit value.
enum ModeConstants : int32_t {
    kxModeIdle = 0,
    kxModeRead = 1,
    kxModeUpdate = 2,
};
inline const com::GUID& modeConstantsId()
{
    static const com::GUID id = com::GUID::fromString(QStringLiteral("{D4B1DA9D-5C7D-4D24-A722-0A4232DFD0D0}"));
    return id;
}

// The size of the shared-memory buffer into which a self-scanning object
// writes its scan.
inline constexpr int32_t kScanBufferSize = 4194304;

struct IProject;
struct ICollection;
struct IObject;

// One per driver deliverable, created by the ProgID "<type library>.Driver".
struct IDriver : com::IDispatch {
    KXDRV_DECLARE_IID("{B655AA2A-ECFC-4755-8015-08DBC0FC420E}")
    // Called once right after creation with the id of the library's
    // user-interface thread and the process's problem log, which the
    // driver keeps and must leave unchanged in the argument.
    virtual void Initialize(int32_t ThreadID, com::ComPtr<com::IDispatch>& ProblemLog) = 0;
    // Called once before the driver is released.
    virtual void ShutDown() = 0;
    // Shows the driver's parameter dialog filled from Parameters; true on
    // OK with the three outputs set, false when cancelled (the outputs then
    // count for nothing).
    virtual bool GetProjectParameters(QString& Parameters, QString& Description, QString& DefaultName) = 0;
    // The driver's project for that parameter text (one per distinct text,
    // compared without regard to case); null when the driver cannot serve.
    virtual com::ComPtr<IProject> GetProject(const QString& ProjectName, const QString& Parameters) = 0;
};

struct IProject : com::IDispatch {
    KXDRV_DECLARE_IID("{6E3A2C5E-6224-43FD-8F5D-86A0ECC280EB}")
    virtual void UpdateName(const QString& ProjectName) = 0;
    // NameString.
    virtual QString EnumCollections() = 0;
    // Null for a name the project does not have.
    virtual com::ComPtr<ICollection> GetCollection(const QString& CollectionName) = 0;
    // Closes what the project holds open; it stays valid and reconnects on
    // its next use.
    virtual void Deactivate() = 0;
    // Forgets the checks made once per pass.
    virtual void ResetActivationFlags() = 0;
    // CommandInfo.
    virtual QString EnumCommands() = 0;
    virtual void ExecuteCommand(int32_t Index) = 0;
};

struct ICollection : com::IDispatch {
    KXDRV_DECLARE_IID("{A042CEA9-C5D8-43E5-B7A8-628106E03CFA}")
    // ObjectInfo.
    virtual QString EnumObjects() = 0;
    // A new driver object for one operation; null when it is not there.
    virtual com::ComPtr<IObject> GetObject(const QString& ObjectName) = 0;
    // CommandInfo.
    virtual QString EnumCommands() = 0;
    virtual void ExecuteCommand(int32_t Index) = 0;
    // CommandInfo of one object.
    virtual QString EnumObjectCommands(const QString& ObjectName) = 0;
    virtual void ExecuteObjectCommand(const QString& ObjectName, int32_t Index) = 0;
};

// The driver object is at the same time the searchable host object: its
// default dispatch interface is a class of the driver's own type library.
struct IObject : com::IDispatch {
    KXDRV_DECLARE_IID("{209C7787-09F8-42CF-A11B-A28354E43CAD}")
    // The object's current name in its host (read-only property).
    virtual QString Name() = 0;
    virtual void SetMode(ModeConstants Mode) = 0;
    // Self-scanning objects only: scans itself into the named buffer
    // through the library's public Scanner, returning to idle mode also
    // when the scan fails.
    virtual void Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
                      const QString& ScanBufferName) = 0;
    virtual void Reconstitute() = 0;
    // Releases every reference the object holds; called exactly once at
    // the end of each operation.
    virtual void Dispose() = 0;
};

#undef KXDRV_DECLARE_IID

} // namespace kxdrv
