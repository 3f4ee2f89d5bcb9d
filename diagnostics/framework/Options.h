#pragma once
// Options: the diagnostics settings of the user, one DataString text in the
// registry value "Options" of the per-user key
// HKEY_CURRENT_USER\Software\Dravonix\Kestrix\4.0\Diagnostics (zkcom.RegistryKey, zkcom.DataString, late-bound). The
// text is read once per object, at its first property access; writes
// change that copy only, until Save. WorkFolder is stored as given and its
// every read creates the folder (the message of a failure is ignored); the
// other items are trimmed on write, the passwords kept enciphered, the two
// user names read "Admin" when nothing is stored. Interact shows frmOptions
// (modal, through the broker) and answers whether the user chose OK.
//
// Failure behaviour: every member promotes its error with class "Options"
// and its name; an absent key or value reads as an empty text. UI thread.

#include "Kxcomd.h"

namespace kxcomd {

#define KXCOMD_OPTION_ITEMS(X)                                                                  \
    X(WorkFolder) X(AC80WorkgroupPath) X(AC80Username) X(AC80Password) X(AC90WorkgroupPath)      \
    X(AC90Username) X(AC90Password) X(SQ65ServerName) X(SQ65Login) X(SQ65Password)               \
    X(SQ70ServerName) X(SQ70Login) X(SQ70Password) X(VB50ExePath) X(VB60ExePath)

struct _Options : com::IDispatch {
    KXCOMD_IID("{4F7D5C71-5526-419D-849F-B9B208AF2F1D}")
    virtual bool Interact() = 0;
    virtual void Save() = 0;
#define KXCOMD_OPTION_MEMBERS(Name)            \
    virtual QString Name() = 0;                \
    virtual void put##Name(const QString& value) = 0;
    KXCOMD_OPTION_ITEMS(KXCOMD_OPTION_MEMBERS)
#undef KXCOMD_OPTION_MEMBERS
};

// The registry key of the settings.
KXCOMD_API QString optionsKeyName();

class Options : public com::DispatchObject<Options, _Options> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    bool Interact() override;
    void Save() override;
#define KXCOMD_OPTION_MEMBERS(Name)              \
    QString Name() override;                     \
    void put##Name(const QString& value) override;
    KXCOMD_OPTION_ITEMS(KXCOMD_OPTION_MEMBERS)
#undef KXCOMD_OPTION_MEMBERS

private:
    com::IDispatch* data();
    QString read(const QString& name);
    void write(const QString& name, const QString& value, bool encipher);
    com::ComPtr<com::IDispatch> m_data;
};

}  // namespace kxcomd
