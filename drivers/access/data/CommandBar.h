#pragma once
// CommandBar: the driver object (kxdrv::IObject) of one custom Office
// command bar of the open database (a toolbar, a menu bar or a pop-up
// menu), made inside Access by the Dispatcher (Wrappers.h,
// AccessKind::CommandBar) with Initialize; and, made by a pop-up control
// with Initialize2, the wrapper of the sub-bar that control opens (no
// project, no Dispatcher, never opened with SetMode).
//
// Its properties are the bar's layout and rules, each written straight
// into the live Office bar: the Allow... flags and Docking as bits of
// Protection, State over Enabled and Visible, the rest passed through.
// A get that does not apply to the bar's type (stored at initialisation)
// raises -32749 "Undefined property." before touching the bar; sets never
// check the type. Controls are the bar's CommandBarControls, made at their
// first read and torn down at idle.
//
// Modes: Read and Update close the project's own database, install the
// popup hook and silence the message-box sounds, and fetch the bar; Update
// needs the project's exclusive lock (-32767 "Couldn't obtain exclusive
// access to the database."). Idle releases the bar and the controls and
// undoes the hook and the sounds. A switch between Read and Update goes
// through Idle's steps, keeping one hook and the sounds first saved. A
// failed SetMode rolls back the same way and leaves the mode as it was;
// a mode outside 0 to 2 raises -32753.
//
// Failures: a property read while no bar is held raises 91; Docking and
// State outside their constants raise -32751 and write nothing. Only the
// methods, Docking and the IObject members add a context line.
// The Access 97 build: made by the companion library (create97) and
// initialised with the project, Access's Application (held where the
// Dispatcher is) and the name; Update needs no lock; TearDown also
// releases the bar and tears its controls down.
//
// Lifetime: TearDown and Dispose release the project and the Dispatcher
// only (Access 97: the bar and its controls too). Every member runs in its Access instance (462 after its end).

#include "CodeSupport.h"

#include <driverkit/InstanceGuard.h>

#include <com/DispatchObject.h>
#include <access/mso/MsoInterfaces.h>

namespace kxac90 {

enum DockingConstants : int32_t {
    msoDockingAllowAny = 0,
    msoDockingCantChange = 1,
    msoDockingNoVertical = 2,
    msoDockingNoHorizontal = 3,
};
enum CommandBarStateConstants : int32_t {
    msoStateDisabled = 0,
    msoStateEnabled = 1,
    msoStateVisible = 2,
};
inline const char* automationTypeName(DockingConstants) { return "DockingConstants"; }
inline const char* automationTypeName(CommandBarStateConstants) { return "CommandBarStateConstants"; }

struct _CommandBarControls;

struct _CommandBar : com::IDispatch {
    static const com::IID& iid();
    virtual void Initialize(com::IDispatch* Project, com::IDispatch* Dispatcher, const QString& Name) = 0;
    virtual void Initialize2(com::IDispatch* CommandBar) = 0;
    virtual void TearDown() = 0;
    virtual void SetMode(kxdrv::ModeConstants Mode) = 0;
    virtual bool AllowShowingAndHiding() = 0;
    virtual void putAllowShowingAndHiding(bool value) = 0;
    virtual bool AllowCustomizing() = 0;
    virtual void putAllowCustomizing(bool value) = 0;
    virtual bool AllowMoving() = 0;
    virtual void putAllowMoving(bool value) = 0;
    virtual bool AllowResizing() = 0;
    virtual void putAllowResizing(bool value) = 0;
    virtual mso::MsoBarType CommandBarType() = 0;
    virtual com::ComPtr<_CommandBarControls> Controls() = 0;
    virtual DockingConstants Docking() = 0;
    virtual void putDocking(DockingConstants value) = 0;
    virtual int32_t Height() = 0;
    virtual void putHeight(int32_t value) = 0;
    virtual int32_t Left() = 0;
    virtual void putLeft(int32_t value) = 0;
    virtual QString Name() = 0;
    virtual void putName(const QString& value) = 0;
    virtual mso::MsoBarPosition Position() = 0;
    virtual void putPosition(mso::MsoBarPosition value) = 0;
    virtual int32_t RowIndex() = 0;
    virtual void putRowIndex(int32_t value) = 0;
    virtual int32_t Top() = 0;
    virtual void putTop(int32_t value) = 0;
    virtual CommandBarStateConstants State() = 0;
    virtual void putState(CommandBarStateConstants value) = 0;
    virtual int32_t Width() = 0;
    virtual void putWidth(int32_t value) = 0;
};

class CommandBar : public com::DispatchObject<CommandBar, _CommandBar, kxdrv::IObject> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    void Initialize(com::IDispatch* Project, com::IDispatch* Dispatcher, const QString& Name) override;
    void Initialize2(com::IDispatch* CommandBar) override;
    void TearDown() override;
    void SetMode(kxdrv::ModeConstants Mode) override;
    bool AllowShowingAndHiding() override;
    void putAllowShowingAndHiding(bool value) override;
    bool AllowCustomizing() override;
    void putAllowCustomizing(bool value) override;
    bool AllowMoving() override;
    void putAllowMoving(bool value) override;
    bool AllowResizing() override;
    void putAllowResizing(bool value) override;
    mso::MsoBarType CommandBarType() override;
    com::ComPtr<_CommandBarControls> Controls() override;
    DockingConstants Docking() override;
    void putDocking(DockingConstants value) override;
    int32_t Height() override;
    void putHeight(int32_t value) override;
    int32_t Left() override;
    void putLeft(int32_t value) override;
    QString Name() override;
    void putName(const QString& value) override;
    mso::MsoBarPosition Position() override;
    void putPosition(mso::MsoBarPosition value) override;
    int32_t RowIndex() override;
    void putRowIndex(int32_t value) override;
    int32_t Top() override;
    void putTop(int32_t value) override;
    CommandBarStateConstants State() override;
    void putState(CommandBarStateConstants value) override;
    int32_t Width() override;
    void putWidth(int32_t value) override;

    // IObject
    void Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
              const QString& ScanBufferName) override;
    void Reconstitute() override;
    void Dispose() override;

    // For tests.
    int32_t mode() const { return m_mode; }
    const code::PopupGuard& popups() const { return m_popups; }

    static com::ComPtr<com::IDispatch> create(com::IDispatch* project, com::IDispatch* dispatcher,
                                              int32_t projectType, const QString& name);
    // Access 97: a new wrapper, not initialised (the companion library's
    // kxac80_CreateCommandBar).
    static com::ComPtr<com::IDispatch> create97();

private:
    com::IDispatch* bar() const;
    void requireType(bool applies) const;
    int32_t protection();
    bool allowed(int32_t bit);
    void putAllowed(int32_t bit, bool value);
    int32_t number(const QString& member);
    void putNumber(const QString& member, int32_t value);
    void release();

    driverkit::InstanceGuard m_guard;
    com::ComPtr<com::IDispatch> m_project;
    com::ComPtr<com::IDispatch> m_dispatcher;
    QString m_name;
    int32_t m_type = 0;
    com::ComPtr<com::IDispatch> m_bar;
    com::ComPtr<_CommandBarControls> m_controls;
    int32_t m_mode = kxdrv::kxModeIdle;
    code::PopupGuard m_popups;
};

// Adds the command bars' enumerations to the type library.
void addCommandBarEnumerations(com::TypeLibBuilder& builder);

}  // namespace kxac90
