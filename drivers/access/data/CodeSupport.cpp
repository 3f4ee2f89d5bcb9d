/*
 * Reaches the project, the dispatcher and the Access application by member name, so no compiled
 * interface of theirs is needed here, and errors from these calls go on to the caller. The one
 * lasting state is PopupGuard's: a hook handle and the saved sounds, each held independently, so
 * that either can be missing when close() gives them back.
 */
#include "CodeSupport.h"

#include "../base/Utility.h"

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <os/Process.h>

using namespace Qt::StringLiterals;
namespace vb = com::vb;

namespace kxac90::code {

namespace {

// The object library's public Scanner.
constexpr char16_t kScannerClass[] = u"{D3A85F20-7C41-4E9B-8B26-F05C9E17D4A8}";

}  // namespace

QString relationshipsWindowRefusal()
{
    return u"Can't rename this object while the Relationships window is open."
           u" To save this replacement, you will need to switch to your Access session and close the Relationships"
           u" window."_s;
}

void closeDatabase(com::IDispatch* project) { com::call(project, u"CloseDatabase"_s); }
bool isLocked(com::IDispatch* project) { return vb::CBool(com::getProperty(project, u"IsLocked"_s)); }
bool isUnderScc(com::IDispatch* project) { return vb::CBool(com::getProperty(project, u"IsUnderScc"_s)); }

com::ComPtr<com::IDispatch> accessApp(com::IDispatch* dispatcher)
{
    return Utility::member(dispatcher, u"AccessApp"_s);
}

com::ComPtr<com::IDispatch> doCmd(com::IDispatch* app) { return Utility::member(app, u"DoCmd"_s); }

bool relationshipsWindowIsOpen(com::IDispatch* app)
{
    return Utility::RelationshipsWindowIsOpen(ui::HWND(vb::CLng(Utility::value(app, u"hWndAccessApp"_s))));
}

void scan(kxdrv::IObject* self, const QString& projectName, const QString& collectionName,
          const QString& objectName, bool updatable, const QString& scanBufferName)
{
    // Each call makes its own Scanner by class id and drops its reference on return.
    const auto scanner = com::createObject(QString::fromUtf16(kScannerClass));
    com::call(scanner.get(), u"Scan"_s, com::Variant(projectName), com::Variant(collectionName),
              com::Variant(objectName), com::Variant(updatable), com::Variant(static_cast<com::IDispatch*>(self)),
              com::Variant(scanBufferName));
}

PopupGuard::~PopupGuard() { close(); }

void PopupGuard::hook()
{
    // A second hook would overwrite the handle of the first, which could then no longer be
    // removed.
    if (m_hook) return;
    // The hook covers the calling thread alone. On failure the handle stays 0, so unhook() does
    // nothing and a later hook() tries again.
    m_hook = ui::SetWindowsHookEx(ui::WH_CBT, &Utility::NoPopupsHookProc, nullptr, os::GetCurrentThreadId());
}

void PopupGuard::unhook()
{
    if (!m_hook) return;
    ui::UnhookWindowsHookEx(m_hook);
    m_hook = 0;
}

void PopupGuard::open()
{
    hook();
    // Text in m_sounds means the sounds are already silenced; silencing again would replace the
    // saved setting with the silent one.
    if (m_sounds.isEmpty()) {
        try {
            m_sounds = Utility::SetMsgBoxSound(QString());
        } catch (const com::Error&) {
            m_sounds.clear();
        }
    }
}

void PopupGuard::close()
{
    unhook();
    if (!m_sounds.isEmpty()) {
        // The member is cleared before the restore, so a second close(), such as the destructor's,
        // doesn't repeat it even when the restore fails.
        const QString sounds = m_sounds;
        m_sounds.clear();
        ignoring([&] { Utility::SetMsgBoxSound(sounds); });
    }
}

}  // namespace kxac90::code
