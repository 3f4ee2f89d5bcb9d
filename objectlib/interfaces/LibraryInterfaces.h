#pragma once
// LibraryInterfaces: the catalogue of the online interface library, the
// maker's web server that publishes ready-made interface documents. Load
// downloads "/kestrix/interfaces/<format>/catalog.txt" over https from the
// library host and makes one LibraryInterface per line, kept by name
// (case-blind) in ascending order of the names. A process-wide singleton,
// not creatable.
//
// Catalogue line: 22 characters of packed GUID, then ";"-separated fields
// Name;Size;Version;Description[;Publisher] (Size and Version hexadecimal,
// Publisher "?" for none, "Dravonix" when the line has four fields); lines
// are separated by CR LF with none after the last.
//
// Failure behaviour: a transfer failure comes back in ErrMsg and changes
// nothing (a catalogue larger than 1 MiB is one). A malformed catalogue
// raises: fewer than four fields 9, a Size or Version that is no
// hexadecimal number 13 (6 when too long), a bad GUID or a Name that is no
// identifier -32751, a repeated name the collection's duplicate-key error;
// the entries of the lines before stay. Count and Item before the first
// load that got a catalogue raise -32750.
//
// Concurrency: the user-interface thread only; Load blocks it for the
// transfer.

#include <Kxlib.h>

#include <com/DispatchObject.h>
#include <support/Collection.h>
#include <support/TypeLib.h>

namespace kxlib {

// The library's server, and the address for requests of new interfaces.
inline constexpr const char* kInterfaceLibraryHost = "https://interfaces.dravonix.example";
inline constexpr const char* kInterfaceLibrarian = "interfaces@dravonix.example";
// The host's name without its scheme.
KXLIB_API QString InterfaceLibraryHostName();

struct _LibraryInterface : com::IDispatch {
    static const com::IID& iid();
    virtual QString Name() = 0;
    virtual int32_t Version() = 0;
    virtual QString Description() = 0;
    virtual QString Publisher() = 0;
    virtual QString GUID() = 0;
    virtual int32_t Size() = 0;
    virtual com::ComPtr<zkcom::IKXTypeLib> TypeLib() = 0;
    virtual void Download(QString& ErrMsg) = 0;
};

struct _LibraryInterfaces : com::IDispatch {
    static const com::IID& iid();
    virtual void Load(QString& ErrMsg) = 0;
    virtual int32_t Count() = 0;
    virtual com::ComPtr<_LibraryInterface> Item(const com::Variant& Index) = 0;
};

class KXLIB_API LibraryInterfaces : public com::DispatchObject<LibraryInterfaces, _LibraryInterfaces> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    // The largest catalogue accepted.
    static constexpr qint64 kMaximumCatalogueSize = 1024 * 1024;

    void Load(QString& ErrMsg) override;
    int32_t Count() override;
    com::ComPtr<_LibraryInterface> Item(const com::Variant& Index) override;

    // Parses a catalogue text into the collection (a new one); raises as
    // Load does.
    void Parse(const QString& text);

private:
    com::ComPtr<zkcom::IKXCollection> m_items;
};

}  // namespace kxlib
