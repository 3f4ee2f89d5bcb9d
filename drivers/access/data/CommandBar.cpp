#include "CommandBar.h"

#include "CodeIds.h"
#include "CommandBarControls.h"

#include "../base/Library.h"
#include "../base/Utility.h"

#include <driverkit/Library.h>
#include <driverkit/Refusal.h>

#include <com/LateBound.h>

using namespace Qt::StringLiterals;
namespace vb = com::vb;

namespace kxac90 {

namespace {

constexpr char16_t kCommandBar[] = u"CommandBar";
constexpr int32_t kNoCustomize = 1;
constexpr int32_t kNoResize = 2;
constexpr int32_t kNoMove = 4;
constexpr int32_t kNoChangeVisible = 8;
constexpr int32_t kNoChangeDock = 16;
constexpr int32_t kNoVerticalDock = 32;
constexpr int32_t kNoHorizontalDock = 64;
constexpr int32_t kDockBits = kNoChangeDock | kNoVerticalDock | kNoHorizontalDock;

// The Office bar of that name in the Access of `dispatcher` (Access 97:
// the Access Application itself).
com::ComPtr<com::IDispatch> officeBar(com::IDispatch* dispatcher, const QString& name)
{
    const auto app = k97 ? com::ComPtr<com::IDispatch>(dispatcher) : code::accessApp(dispatcher);
    const auto bars = Utility::member(app.get(), u"CommandBars"_s);
    return Utility::item(bars.get(), com::Variant(name));
}

}  // namespace

void addCommandBarEnumerations(com::TypeLibBuilder& b)
{
    b.addEnum(u"DockingConstants"_s, driverkit::guidOf(code::kDockingConstantsId))
        .constant(u"msoDockingAllowAny"_s, com::Variant::i4(msoDockingAllowAny))
        .constant(u"msoDockingCantChange"_s, com::Variant::i4(msoDockingCantChange))
        .constant(u"msoDockingNoVertical"_s, com::Variant::i4(msoDockingNoVertical))
        .constant(u"msoDockingNoHorizontal"_s, com::Variant::i4(msoDockingNoHorizontal));
    b.addEnum(u"CommandBarStateConstants"_s, driverkit::guidOf(code::kCommandBarStateConstantsId))
        .constant(u"msoStateDisabled"_s, com::Variant::i4(msoStateDisabled))
        .constant(u"msoStateEnabled"_s, com::Variant::i4(msoStateEnabled))
        .constant(u"msoStateVisible"_s, com::Variant::i4(msoStateVisible));
}

const com::IID& _CommandBar::iid()
{
    static const com::IID id = driverkit::guidOf(code::kCommandBarIds.iid);
    return id;
}

const com::CLSID& CommandBar::classId()
{
    static const com::CLSID id = driverkit::guidOf(code::kCommandBarIds.clsid);
    return id;
}

const com::InterfaceDescription& CommandBar::dispatchTable()
{
    static const auto table = [] {
        using I = _CommandBar;
        com::InterfaceTable<I> t(u"_CommandBar"_s);
        t.library(&typeLibrary);
        com::DISPID method = 0x60030000;
        com::DISPID property = 0x68030000;
        // Access 97 initialises a bar with Access's Application in place of
        // the Dispatcher.
        t.method(u"Initialize"_s, method++, &I::Initialize,
                 {k97 ? u"Parent"_s : u"Project"_s, k97 ? u"Application"_s : u"Dispatcher"_s, u"Name"_s});
        t.method(u"Initialize2"_s, method++, &I::Initialize2, {u"CommandBar"_s});
        t.method(u"TearDown"_s, method++, &I::TearDown);
        t.method(u"SetMode"_s, method++, &I::SetMode, {u"Mode"_s});
        const auto both = [&](const QString& name, auto get, auto put) {
            t.propget(name, property, get);
            t.propput(name, property, put);
            ++property;
        };
        both(u"AllowShowingAndHiding"_s, &I::AllowShowingAndHiding, &I::putAllowShowingAndHiding);
        both(u"AllowCustomizing"_s, &I::AllowCustomizing, &I::putAllowCustomizing);
        both(u"AllowMoving"_s, &I::AllowMoving, &I::putAllowMoving);
        both(u"AllowResizing"_s, &I::AllowResizing, &I::putAllowResizing);
        t.propget(u"CommandBarType"_s, property++, &I::CommandBarType);
        t.propget(u"Controls"_s, property++, &I::Controls);
        both(u"Docking"_s, &I::Docking, &I::putDocking);
        both(u"Height"_s, &I::Height, &I::putHeight);
        both(u"Left"_s, &I::Left, &I::putLeft);
        both(u"Name"_s, &I::Name, &I::putName);
        both(u"Position"_s, &I::Position, &I::putPosition);
        both(u"RowIndex"_s, &I::RowIndex, &I::putRowIndex);
        both(u"Top"_s, &I::Top, &I::putTop);
        both(u"State"_s, &I::State, &I::putState);
        both(u"Width"_s, &I::Width, &I::putWidth);
        return t;
    }();
    return table;
}

com::ComPtr<com::IDispatch> CommandBar::create(com::IDispatch* project, com::IDispatch* dispatcher, int32_t,
                                               const QString& name)
{
    const auto bar = com::make<CommandBar>();
    bar->Initialize(project, dispatcher, name);
    return com::ComPtr<com::IDispatch>(static_cast<_CommandBar*>(bar.get()));
}

com::ComPtr<com::IDispatch> CommandBar::create97()
{
    const auto bar = com::make<CommandBar>();
    return com::ComPtr<com::IDispatch>(static_cast<_CommandBar*>(bar.get()));
}

void CommandBar::Initialize(com::IDispatch* Project, com::IDispatch* Dispatcher, const QString& Name)
{
    m_guard.run([&] {
        zkhandler::guard(kCommandBar, u"Initialize", [&] {
            m_project = com::ComPtr<com::IDispatch>(Project);
            m_dispatcher = com::ComPtr<com::IDispatch>(Dispatcher);
            m_name = Name;
            const auto office = KX_CALL(officeBar(Dispatcher, Name));
            m_type = vb::CLng(KX_CALL(com::getProperty(office.get(), u"Type"_s)));
        });
    });
}

void CommandBar::Initialize2(com::IDispatch* CommandBar)
{
    m_guard.run([&] {
        zkhandler::guard(kCommandBar, u"Initialize2", [&] {
            m_bar = com::ComPtr<com::IDispatch>(CommandBar);
            m_name = vb::CStr(KX_CALL(com::getProperty(CommandBar, u"Name"_s)));
            m_type = vb::CLng(KX_CALL(com::getProperty(CommandBar, u"Type"_s)));
        });
    });
}

void CommandBar::TearDown()
{
    m_guard.run([&] {
        zkhandler::guard(kCommandBar, u"TearDown", [&] {
            m_project = nullptr;
            m_dispatcher = nullptr;
            // Access 97 also lets the bar and its controls go.
            if constexpr (k97) KX_CALL(release());
        });
    });
}

void CommandBar::release()
{
    m_bar = nullptr;
    if (m_controls) {
        const auto controls = m_controls;
        m_controls = nullptr;
        controls->TearDown();
    }
}

void CommandBar::SetMode(kxdrv::ModeConstants Mode)
{
    m_guard.run([&] {
        const int32_t mode = Mode;
        if (mode == m_mode) return;
        code::withRollback(
            kCommandBar, u"SetMode",
            [&] {
                if (mode == kxdrv::kxModeIdle) {
                    KX_CALL(release());
                    m_popups.close();
                } else if (mode == kxdrv::kxModeRead || mode == kxdrv::kxModeUpdate) {
                    // From the other open mode: Idle's steps, the guard kept.
                    if (m_mode != kxdrv::kxModeIdle) KX_CALL(release());
                    KX_CALL(code::closeDatabase(m_project.get()));
                    // Access 97 asks for no lock: the bar lives in Access.
                    if (!k97 && mode == kxdrv::kxModeUpdate && !KX_CALL(code::isLocked(m_project.get())))
                        driverkit::raiseRefusal(u"Couldn't obtain exclusive access to the database."_s);
                    m_popups.open();
                    m_bar = KX_CALL(officeBar(m_dispatcher.get(), m_name));
                } else {
                    zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(mode));
                }
                m_mode = mode;
            },
            [&] {
                code::ignoring([&] { release(); });
                m_bar = nullptr;
                m_controls = nullptr;
                m_popups.close();
                // The bar is gone: an open mode no longer holds anything.
                if (m_mode != kxdrv::kxModeIdle && mode != kxdrv::kxModeIdle) m_mode = kxdrv::kxModeIdle;
            });
    });
}

com::IDispatch* CommandBar::bar() const
{
    if (!m_bar) throw com::vbError(91);
    return m_bar.get();
}

void CommandBar::requireType(bool applies) const
{
    if (!applies) zkhandler::RaiseUndefinedProperty();
}

int32_t CommandBar::protection() { return vb::CLng(com::getProperty(bar(), u"Protection"_s)); }

bool CommandBar::allowed(int32_t bit) { return (protection() & bit) == 0; }

void CommandBar::putAllowed(int32_t bit, bool value)
{
    const int32_t p = protection();
    com::putProperty(bar(), u"Protection"_s, com::Variant::i4(value ? (p & ~bit) : (p | bit)));
}

int32_t CommandBar::number(const QString& member) { return vb::CLng(com::getProperty(bar(), member)); }

void CommandBar::putNumber(const QString& member, int32_t value)
{
    com::putProperty(bar(), member, com::Variant::i4(value));
}

bool CommandBar::AllowShowingAndHiding()
{
    return m_guard.run([&] {
        requireType(m_type != mso::msoBarTypePopup);
        return allowed(kNoChangeVisible);
    });
}
void CommandBar::putAllowShowingAndHiding(bool value)
{
    m_guard.run([&] { putAllowed(kNoChangeVisible, value); });
}
bool CommandBar::AllowCustomizing()
{
    return m_guard.run([&] { return allowed(kNoCustomize); });
}
void CommandBar::putAllowCustomizing(bool value)
{
    m_guard.run([&] { putAllowed(kNoCustomize, value); });
}
bool CommandBar::AllowMoving()
{
    return m_guard.run([&] {
        requireType(m_type != mso::msoBarTypePopup);
        return allowed(kNoMove);
    });
}
void CommandBar::putAllowMoving(bool value)
{
    m_guard.run([&] { putAllowed(kNoMove, value); });
}
bool CommandBar::AllowResizing()
{
    return m_guard.run([&] {
        requireType(m_type != mso::msoBarTypePopup);
        return allowed(kNoResize);
    });
}
void CommandBar::putAllowResizing(bool value)
{
    m_guard.run([&] { putAllowed(kNoResize, value); });
}

mso::MsoBarType CommandBar::CommandBarType()
{
    return m_guard.run([&] { return mso::MsoBarType(number(u"Type"_s)); });
}

com::ComPtr<_CommandBarControls> CommandBar::Controls()
{
    return m_guard.run([&] {
        if (!m_controls) {
            com::ComPtr<com::IDispatch> office;
            try {
                office = Utility::object(com::getProperty(bar(), u"Controls"_s));
            } catch (const com::Error&) {
                office = nullptr;
            }
            if (office) {
                const auto made = com::make<CommandBarControls>();
                try {
                    made->Initialize(office.get());
                } catch (const com::Error& e) {
                    throw com::Error(e.number(), zkhandler::StripProgramContext(e.description()), e.source(),
                                     e.helpFile(), e.helpContext());
                }
                m_controls = com::ComPtr<_CommandBarControls>(static_cast<_CommandBarControls*>(made.get()));
            }
        }
        return m_controls;
    });
}

DockingConstants CommandBar::Docking()
{
    return m_guard.run([&] {
        return zkhandler::guard(kCommandBar, u"Docking", [&] {
            requireType(m_type != mso::msoBarTypePopup);
            const int32_t p = KX_CALL(protection());
            if ((p & kNoChangeDock) || ((p & kNoVerticalDock) && (p & kNoHorizontalDock))) return msoDockingCantChange;
            if (p & kNoVerticalDock) return msoDockingNoVertical;
            if (p & kNoHorizontalDock) return msoDockingNoHorizontal;
            return msoDockingAllowAny;
        });
    });
}

void CommandBar::putDocking(DockingConstants value)
{
    m_guard.run([&] {
        zkhandler::guard(kCommandBar, u"Docking", [&] {
            int32_t bits = 0;
            switch (value) {
            case msoDockingAllowAny: bits = 0; break;
            case msoDockingCantChange: bits = kNoChangeDock; break;
            case msoDockingNoVertical: bits = kNoVerticalDock; break;
            case msoDockingNoHorizontal: bits = kNoHorizontalDock; break;
            default: zkhandler::RaiseInvalidArgument(u"Docking"_s, com::Variant::i4(value));
            }
            const int32_t p = KX_CALL(protection());
            KX_CALL(com::putProperty(bar(), u"Protection"_s, com::Variant::i4((p & ~kDockBits) | bits)));
        });
    });
}

int32_t CommandBar::Height()
{
    return m_guard.run([&] {
        requireType(m_type == mso::msoBarTypeNormal);
        return number(u"Height"_s);
    });
}
void CommandBar::putHeight(int32_t value)
{
    m_guard.run([&] { putNumber(u"Height"_s, value); });
}
int32_t CommandBar::Left()
{
    return m_guard.run([&] {
        requireType(m_type == mso::msoBarTypeNormal);
        return number(u"Left"_s);
    });
}
void CommandBar::putLeft(int32_t value)
{
    m_guard.run([&] { putNumber(u"Left"_s, value); });
}
int32_t CommandBar::Top()
{
    return m_guard.run([&] {
        requireType(m_type == mso::msoBarTypeNormal);
        return number(u"Top"_s);
    });
}
void CommandBar::putTop(int32_t value)
{
    m_guard.run([&] { putNumber(u"Top"_s, value); });
}
int32_t CommandBar::Width()
{
    return m_guard.run([&] {
        requireType(m_type == mso::msoBarTypeNormal);
        return number(u"Width"_s);
    });
}
void CommandBar::putWidth(int32_t value)
{
    m_guard.run([&] { putNumber(u"Width"_s, value); });
}

QString CommandBar::Name()
{
    return m_guard.run([&] { return m_name; });
}

void CommandBar::putName(const QString& value)
{
    m_guard.run([&] {
        com::putProperty(bar(), u"Name"_s, value);
        m_name = value;
    });
}

mso::MsoBarPosition CommandBar::Position()
{
    return m_guard.run([&] { return mso::MsoBarPosition(number(u"Position"_s)); });
}
void CommandBar::putPosition(mso::MsoBarPosition value)
{
    m_guard.run([&] { putNumber(u"Position"_s, value); });
}
int32_t CommandBar::RowIndex()
{
    return m_guard.run([&] { return number(u"RowIndex"_s); });
}
void CommandBar::putRowIndex(int32_t value)
{
    m_guard.run([&] { putNumber(u"RowIndex"_s, value); });
}

CommandBarStateConstants CommandBar::State()
{
    return m_guard.run([&] {
        if (!vb::CBool(com::getProperty(bar(), u"Enabled"_s))) return msoStateDisabled;
        return vb::CBool(com::getProperty(bar(), u"Visible"_s)) ? msoStateVisible : msoStateEnabled;
    });
}

void CommandBar::putState(CommandBarStateConstants value)
{
    m_guard.run([&] {
        switch (value) {
        case msoStateDisabled: com::putProperty(bar(), u"Enabled"_s, false); break;
        case msoStateEnabled:
            com::putProperty(bar(), u"Enabled"_s, true);
            com::putProperty(bar(), u"Visible"_s, false);
            break;
        case msoStateVisible:
            com::putProperty(bar(), u"Enabled"_s, true);
            com::putProperty(bar(), u"Visible"_s, true);
            break;
        default: zkhandler::RaiseInvalidArgument(u"State"_s, com::Variant::i4(value));
        }
    });
}

void CommandBar::Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
                      const QString& ScanBufferName)
{
    m_guard.run([&] {
        code::withRollback(
            kCommandBar, u"IObject_Scan",
            [&] {
                KX_CALL(SetMode(kxdrv::kxModeRead));
                KX_CALL(code::scan(this, ProjectName, u"CommandBars"_s, ObjectName, ObjectIsUpdatable,
                                   ScanBufferName));
                KX_CALL(SetMode(kxdrv::kxModeIdle));
            },
            [&] { SetMode(kxdrv::kxModeIdle); });
    });
}

void CommandBar::Reconstitute()
{
    m_guard.run([] {});
}

void CommandBar::Dispose()
{
    m_guard.run([&] { zkhandler::guard(kCommandBar, u"IObject_Dispose", [&] { TearDown(); }); });
}

}  // namespace kxac90
