#pragma once
// What the Access-side wrappers of data/ (Macro, Module, CommandBar) share:
// the late-bound calls on the driver's Project (in the product's process)
// and on the Dispatcher that made them, the popup guard held while an
// object is open, the scan through the object library's Scanner, and the
// roll-back form of a procedure.
//
// Failures: the helpers pass the host's or the project's errors on
// unchanged; PopupGuard never fails (a hook that cannot be installed is
// left out). Concurrency: the Access instance's thread.

#include <driverapi/DriverInterfaces.h>
#include <driverkit/Library.h>
#include <zkhandler.h>

#include <com/Dispatch.h>
#include <ui/WindowHook.h>

#include <QString>

#include <optional>
#include <source_location>
#include <type_traits>
#include <utility>

namespace kxac90::code {

// The text of the Relationships-window refusal of a rename.
QString relationshipsWindowRefusal();

// Project.CloseDatabase, Project.IsLocked, Project.IsUnderScc.
void closeDatabase(com::IDispatch* project);
bool isLocked(com::IDispatch* project);
bool isUnderScc(com::IDispatch* project);
// Dispatcher.AccessApp: the Access Application the wrapper lives in.
com::ComPtr<com::IDispatch> accessApp(com::IDispatch* dispatcher);
// Application.DoCmd.
com::ComPtr<com::IDispatch> doCmd(com::IDispatch* app);
// Whether Access shows its Relationships window (hWndAccessApp of `app`).
bool relationshipsWindowIsOpen(com::IDispatch* app);

// Scans `self` inside Access through a new Scanner of the object library
// (Scanner.Scan with the collection's name).
void scan(kxdrv::IObject* self, const QString& projectName, const QString& collectionName,
          const QString& objectName, bool updatable, const QString& scanBufferName);

// The thread's CBT hook with Utility.NoPopupsHookProc and the silenced
// message-box sounds, held while an object is open. open() installs the
// hook when none is held and saves the sounds when none are saved, so a
// second opening keeps one hook and the sounds first saved; close()
// removes and restores what is held. The destructor closes.
class PopupGuard {
public:
    PopupGuard() = default;
    PopupGuard(const PopupGuard&) = delete;
    PopupGuard& operator=(const PopupGuard&) = delete;
    ~PopupGuard();

    void open();
    void hook();  // the hook alone (a rename)
    void unhook();
    void close();
    bool hooked() const { return m_hook != 0; }
    const QString& savedSounds() const { return m_sounds; }

private:
    ui::HHOOK m_hook = 0;
    QString m_sounds;
};

// Runs `undo` with every error ignored.
template <class F>
void ignoring(F&& undo) noexcept
{
    try {
        undo();
    } catch (...) {
    }
}

// The roll-back form: a failure of `body` is captured with the class and
// member, `undo` runs with its errors ignored, and the captured error is
// raised again with its context line. An `undo` taking the captured error
// is given it (its description already ends with the context trail).
template <class Body, class Undo>
void withRollback(QStringView className, QStringView methodName, Body&& body, Undo&& undo,
                  std::source_location where = std::source_location::current())
{
    std::optional<zkhandler::Probe> probe;
    zkhandler::OpenProbe(probe, className, methodName);
    try {
        body();
    } catch (const com::Error& e) {
        zkhandler::CapturedError captured;
        zkhandler::CaptureError(e, captured, className, methodName,
                                zkhandler::LineOf(e, static_cast<int32_t>(where.line())));
        if constexpr (std::is_invocable_v<Undo, const zkhandler::CapturedError&>)
            ignoring([&] { undo(std::as_const(captured)); });
        else
            ignoring(undo);
        zkhandler::PromoteCaptured(captured);
        throw;  // PromoteCaptured raises; never reached
    }
}

}  // namespace kxac90::code
