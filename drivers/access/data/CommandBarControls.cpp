#include "CommandBarControls.h"

#include "CodeIds.h"

#include "../base/Library.h"
#include "../base/Utility.h"

#include <driverkit/Library.h>

#include <com/LateBound.h>

using namespace Qt::StringLiterals;
namespace vb = com::vb;

namespace kxac90 {

namespace {

constexpr char16_t kControls[] = u"CommandBarControls";
constexpr char16_t kControl[] = u"CommandBarControl";
constexpr int32_t kComboBox = 4;
constexpr int32_t kFirstPopup = 10;
constexpr int32_t kLastPopup = 14;
constexpr int32_t kMenuBar = 1;

}  // namespace

// ---- CommandBarControls ----

const com::IID& _CommandBarControls::iid()
{
    static const com::IID id = driverkit::guidOf(code::kCommandBarControlsIds.iid);
    return id;
}

const com::CLSID& CommandBarControls::classId()
{
    static const com::CLSID id = driverkit::guidOf(code::kCommandBarControlsIds.clsid);
    return id;
}

const com::InterfaceDescription& CommandBarControls::dispatchTable()
{
    using I = _CommandBarControls;
    static const auto t = com::InterfaceTable<I>(u"_CommandBarControls"_s)
                              .library(&typeLibrary)
                              .method(u"Initialize"_s, 0x60030000, &I::Initialize, {u"MsoCommandBarControls"_s})
                              .method(u"TearDown"_s, 0x60030001, &I::TearDown)
                              .method(u"UpdateKey"_s, 0x60030002, &I::UpdateKey, {u"OldName"_s, u"NewName"_s})
                              .propget(u"Count"_s, 0x68030000, &I::Count)
                              .method(u"Item"_s, 0x60030003, &I::Item, {u"Index"_s})
                              .method(u"NewEnum"_s, com::DISPID_NEWENUM, &I::NewEnum)
                              .flags(com::FUNCFLAG_FRESTRICTED | com::FUNCFLAG_FHIDDEN);
    return t;
}

CommandBarControls::CommandBarControls() : m_items(com::make<zkcom::Collection>()) {}

zkcom::IKXCollection& CommandBarControls::items()
{
    if (!m_items) throw com::vbError(91);
    return *m_items;
}

void CommandBarControls::Initialize(com::IDispatch* MsoCommandBarControls)
{
    m_guard.run([&] {
        zkhandler::guard(kControls, u"Initialize", [&] {
            zkcom::IKXCollection& c = items();
            const int32_t n = KX_CALL(Utility::count(MsoCommandBarControls));
            for (int32_t i = 1; i <= n; ++i) {
                const auto office = KX_CALL(Utility::item(MsoCommandBarControls, com::Variant::i4(i)));
                const auto control = com::make<CommandBarControl>();
                KX_CALL(control->Initialize(this, office.get()));
                KX_CALL(c.Add(static_cast<_CommandBarControl*>(control.get()), QString::number(i)));
            }
        });
    });
}

void CommandBarControls::TearDown()
{
    m_guard.run([&] {
        zkhandler::guard(kControls, u"TearDown", [&] {
            if (!m_items) return;
            const int32_t n = m_items->Count();
            for (int32_t i = 0; i < n; ++i) {
                const auto member = m_items->Item(m_items->Find(com::Variant::i4(i)));
                if (member) KX_CALL(com::call(member.get(), u"TearDown"_s));
            }
            m_items = nullptr;
        });
    });
}

void CommandBarControls::UpdateKey(const QString& OldName, const QString& NewName)
{
    m_guard.run([&] {
        zkhandler::guard(kControls, u"UpdateKey", [&] {
            zkcom::IKXCollection& c = items();
            KX_CALL(c.putKey(c.Find(com::Variant(OldName)), NewName));
        });
    });
}

int32_t CommandBarControls::Count()
{
    return m_guard.run([&] { return zkhandler::guard(kControls, u"Count", [&] { return items().Count(); }); });
}

com::ComPtr<com::IDispatch> CommandBarControls::Item(const com::Variant& Index)
{
    return m_guard.run([&] {
        return zkhandler::guard(kControls, u"Item", [&] {
            // A number is the control's position on its bar, counted from 1
            // as the bar's own Controls counts it, and so is a text: the key.
            zkcom::IKXCollection& c = items();
            const com::Variant index = Index.deref();
            return c.Item(c.Find(index.vt() == com::VT_BSTR ? index : com::Variant(QString::number(vb::CLng(index)))));
        });
    });
}

com::ComPtr<com::IDispatch> CommandBarControls::NewEnum()
{
    return m_guard.run([&] { return zkhandler::guard(kControls, u"NewEnum", [] { return com::ComPtr<com::IDispatch>(); }); });
}

// ---- CommandBarControl ----

const com::IID& _CommandBarControl::iid()
{
    static const com::IID id = driverkit::guidOf(code::kCommandBarControlIds.iid);
    return id;
}

const com::CLSID& CommandBarControl::classId()
{
    static const com::CLSID id = driverkit::guidOf(code::kCommandBarControlIds.clsid);
    return id;
}

const com::InterfaceDescription& CommandBarControl::dispatchTable()
{
    static const auto table = [] {
        using I = _CommandBarControl;
        com::InterfaceTable<I> t(u"_CommandBarControl"_s);
        t.library(&typeLibrary);
        t.method(u"Initialize"_s, 0x60030000, &I::Initialize, {u"ParentCollection"_s, u"MsoCommandBarControl"_s});
        t.method(u"TearDown"_s, 0x60030001, &I::TearDown);
        com::DISPID id = 0x68030000;
        const auto both = [&](const QString& name, auto get, auto put) {
            t.propget(name, id, get);
            t.propput(name, id, put);
            ++id;
        };
        const auto read = [&](const QString& name, auto get) { t.propget(name, id++, get); };
        both(u"BeginGroup"_s, &I::BeginGroup, &I::putBeginGroup);
        read(u"BuiltIn"_s, &I::BuiltIn);
        read(u"BuiltInFace"_s, &I::BuiltInFace);
        both(u"Caption"_s, &I::Caption, &I::putCaption);
        read(u"CommandBar"_s, &I::CommandBar);
        both(u"DescriptionText"_s, &I::DescriptionText, &I::putDescriptionText);
        both(u"DropDownLines"_s, &I::DropDownLines, &I::putDropDownLines);
        both(u"DropDownWidth"_s, &I::DropDownWidth, &I::putDropDownWidth);
        both(u"Enabled"_s, &I::Enabled, &I::putEnabled);
        both(u"FaceId"_s, &I::FaceId, &I::putFaceId);
        both(u"Height"_s, &I::Height, &I::putHeight);
        both(u"HelpContextID"_s, &I::HelpContextID, &I::putHelpContextID);
        both(u"HelpFile"_s, &I::HelpFile, &I::putHelpFile);
        read(u"Id"_s, &I::Id);
        both(u"List"_s, &I::List, &I::putList);
        both(u"ListHeaderCount"_s, &I::ListHeaderCount, &I::putListHeaderCount);
        both(u"OLEMenuGroup"_s, &I::OLEMenuGroup, &I::putOLEMenuGroup);
        both(u"OLEUsage"_s, &I::OLEUsage, &I::putOLEUsage);
        both(u"OnAction"_s, &I::OnAction, &I::putOnAction);
        both(u"Parameter"_s, &I::Parameter, &I::putParameter);
        both(u"Priority"_s, &I::Priority, &I::putPriority);
        both(u"ShortcutText"_s, &I::ShortcutText, &I::putShortcutText);
        both(u"State"_s, &I::State, &I::putState);
        both(u"Style"_s, &I::Style, &I::putStyle);
        both(u"Tag"_s, &I::Tag, &I::putTag);
        both(u"Text"_s, &I::Text, &I::putText);
        both(u"TooltipText"_s, &I::TooltipText, &I::putTooltipText);
        both(u"Visible"_s, &I::Visible, &I::putVisible);
        both(u"Width"_s, &I::Width, &I::putWidth);
        return t;
    }();
    return table;
}

void CommandBarControl::Initialize(_CommandBarControls* ParentCollection, com::IDispatch* MsoCommandBarControl)
{
    m_guard.run([&] {
        zkhandler::guard(kControl, u"Initialize", [&] {
            m_parent = com::ComPtr<_CommandBarControls>(ParentCollection);
            m_control = com::ComPtr<com::IDispatch>(MsoCommandBarControl);
            const int32_t type = vb::CLng(KX_CALL(com::getProperty(MsoCommandBarControl, u"Type"_s)));
            m_isPopup = type >= kFirstPopup && type <= kLastPopup;
        });
    });
}

void CommandBarControl::TearDown()
{
    m_guard.run([&] {
        zkhandler::guard(kControl, u"TearDown", [&] {
            m_parent = nullptr;
            m_control = nullptr;
            if (m_subBar) {
                const auto bar = m_subBar;
                m_subBar = nullptr;
                KX_CALL(bar->TearDown());
            }
        });
    });
}

com::IDispatch* CommandBarControl::control() const
{
    if (!m_control) throw com::vbError(91);
    return m_control.get();
}

namespace {

// A member the control's kind lacks fails as VB's late binding fails: 438.
template <class F>
auto byName(F&& call)
{
    try {
        return call();
    } catch (const com::Error& e) {
        if (e.number() == com::DISP_E_UNKNOWNNAME || e.number() == com::DISP_E_MEMBERNOTFOUND) throw com::vbError(438);
        throw;
    }
}

}  // namespace

com::Variant CommandBarControl::get(const QString& member)
{
    return byName([&] { return com::getProperty(control(), member).deref(); });
}

void CommandBarControl::put(const QString& member, const com::Variant& value)
{
    byName([&] { com::putProperty(control(), member, value); });
}

bool CommandBarControl::isComboBox() { return vb::CLng(get(u"Type"_s)) == kComboBox; }

void CommandBarControl::requireComboBox()
{
    if (!isComboBox()) zkhandler::RaiseUndefinedProperty();
}

void CommandBarControl::requireOleMenu()
{
    if (!m_isPopup) zkhandler::RaiseUndefinedProperty();
    const auto parent = Utility::object(get(u"Parent"_s));
    if (!parent || vb::CLng(com::getProperty(parent.get(), u"Type"_s)) != kMenuBar) zkhandler::RaiseUndefinedProperty();
}

void CommandBarControl::requirePopup() const
{
    // Taken as a pop-up control: any other kind does not answer that interface.
    if (!m_isPopup) throw com::vbError(13);
}

#define KX_PASS_THROUGH(Type, Name, Convert, Wrap)                                            \
    Type CommandBarControl::Name()                                                            \
    {                                                                                         \
        return m_guard.run([&] { return Type(Convert(get(QStringLiteral(#Name)))); });                \
    }                                                                                         \
    void CommandBarControl::put##Name(Wrap value)                                             \
    {                                                                                         \
        m_guard.run([&] { put(QStringLiteral(#Name), com::Variant(value)); });                        \
    }

namespace {
int32_t toLong(const com::Variant& v) { return vb::CLng(v); }
}  // namespace

KX_PASS_THROUGH(QString, Caption, vb::CStr, const QString&)
KX_PASS_THROUGH(QString, DescriptionText, vb::CStr, const QString&)
KX_PASS_THROUGH(QString, HelpFile, vb::CStr, const QString&)
KX_PASS_THROUGH(QString, OnAction, vb::CStr, const QString&)
KX_PASS_THROUGH(QString, Parameter, vb::CStr, const QString&)
KX_PASS_THROUGH(QString, ShortcutText, vb::CStr, const QString&)
KX_PASS_THROUGH(QString, Tag, vb::CStr, const QString&)
KX_PASS_THROUGH(QString, Text, vb::CStr, const QString&)
KX_PASS_THROUGH(QString, TooltipText, vb::CStr, const QString&)
KX_PASS_THROUGH(int32_t, FaceId, toLong, int32_t)
KX_PASS_THROUGH(int32_t, Height, toLong, int32_t)
KX_PASS_THROUGH(int32_t, Priority, toLong, int32_t)
KX_PASS_THROUGH(int32_t, Width, toLong, int32_t)

#undef KX_PASS_THROUGH

bool CommandBarControl::BeginGroup()
{
    return m_guard.run([&] {
        if (m_isPopup) zkhandler::RaiseUndefinedProperty();
        return vb::CBool(get(u"BeginGroup"_s));
    });
}
void CommandBarControl::putBeginGroup(bool value)
{
    m_guard.run([&] { put(u"BeginGroup"_s, com::Variant(value)); });
}
bool CommandBarControl::Enabled()
{
    return m_guard.run([&] {
        if (m_isPopup) zkhandler::RaiseUndefinedProperty();
        return vb::CBool(get(u"Enabled"_s));
    });
}
void CommandBarControl::putEnabled(bool value)
{
    m_guard.run([&] { put(u"Enabled"_s, com::Variant(value)); });
}
bool CommandBarControl::Visible()
{
    return m_guard.run([&] {
        if (m_isPopup) zkhandler::RaiseUndefinedProperty();
        return vb::CBool(get(u"Visible"_s));
    });
}
void CommandBarControl::putVisible(bool value)
{
    m_guard.run([&] { put(u"Visible"_s, com::Variant(value)); });
}
bool CommandBarControl::BuiltIn()
{
    return m_guard.run([&] { return vb::CBool(get(u"BuiltIn"_s)); });
}
bool CommandBarControl::BuiltInFace()
{
    return m_guard.run([&] { return vb::CBool(get(u"BuiltInFace"_s)); });
}
int32_t CommandBarControl::Id()
{
    return m_guard.run([&] { return vb::CLng(get(u"Id"_s)); });
}
int32_t CommandBarControl::HelpContextID()
{
    return m_guard.run([&] { return vb::CLng(get(u"HelpContextId"_s)); });
}
void CommandBarControl::putHelpContextID(int32_t value)
{
    m_guard.run([&] { put(u"HelpContextId"_s, com::Variant::i4(value)); });
}

int32_t CommandBarControl::DropDownLines()
{
    return m_guard.run([&] {
        requireComboBox();
        return vb::CLng(get(u"DropDownLines"_s));
    });
}
void CommandBarControl::putDropDownLines(int32_t value)
{
    m_guard.run([&] { put(u"DropDownLines"_s, com::Variant::i4(value)); });
}
int32_t CommandBarControl::DropDownWidth()
{
    return m_guard.run([&] {
        requireComboBox();
        return vb::CLng(get(u"DropDownWidth"_s));
    });
}
void CommandBarControl::putDropDownWidth(int32_t value)
{
    m_guard.run([&] { put(u"DropDownWidth"_s, com::Variant::i4(value)); });
}
int32_t CommandBarControl::ListHeaderCount()
{
    return m_guard.run([&] {
        requireComboBox();
        return vb::CLng(get(u"ListHeaderCount"_s));
    });
}
void CommandBarControl::putListHeaderCount(int32_t value)
{
    m_guard.run([&] { put(u"ListHeaderCount"_s, com::Variant::i4(value)); });
}

mso::MsoOLEMenuGroup CommandBarControl::OLEMenuGroup()
{
    return m_guard.run([&] {
        requireOleMenu();
        return mso::MsoOLEMenuGroup(vb::CLng(get(u"OLEMenuGroup"_s)));
    });
}
void CommandBarControl::putOLEMenuGroup(mso::MsoOLEMenuGroup value)
{
    m_guard.run([&] {
        requirePopup();
        put(u"OLEMenuGroup"_s, com::Variant::i4(value));
    });
}
mso::MsoControlOLEUsage CommandBarControl::OLEUsage()
{
    return m_guard.run([&] {
        requireOleMenu();
        return mso::MsoControlOLEUsage(vb::CLng(get(u"OLEUsage"_s)));
    });
}
void CommandBarControl::putOLEUsage(mso::MsoControlOLEUsage value)
{
    m_guard.run([&] {
        requirePopup();
        put(u"OLEUsage"_s, com::Variant::i4(value));
    });
}
mso::MsoButtonState CommandBarControl::State()
{
    return m_guard.run([&] { return mso::MsoButtonState(vb::CLng(get(u"State"_s))); });
}
void CommandBarControl::putState(mso::MsoButtonState value)
{
    m_guard.run([&] { put(u"State"_s, com::Variant::i4(value)); });
}
mso::MsoButtonStyle CommandBarControl::Style()
{
    return m_guard.run([&] { return mso::MsoButtonStyle(vb::CLng(get(u"Style"_s))); });
}
void CommandBarControl::putStyle(mso::MsoButtonStyle value)
{
    m_guard.run([&] { put(u"Style"_s, com::Variant::i4(value)); });
}

com::ComPtr<_CommandBar> CommandBarControl::CommandBar()
{
    return m_guard.run([&] {
        if (m_subBar) return m_subBar;
        com::ComPtr<com::IDispatch> office;
        try {
            office = Utility::object(get(u"CommandBar"_s));
        } catch (const com::Error&) {
            office = nullptr;
        }
        if (!office) return com::ComPtr<_CommandBar>();
        try {
            const auto wrapper = com::make<kxac90::CommandBar>();
            m_subBar = com::ComPtr<_CommandBar>(static_cast<_CommandBar*>(wrapper.get()));
            const auto again = Utility::object(get(u"CommandBar"_s));
            wrapper->Initialize2(again.get());
        } catch (const com::Error& e) {
            throw com::Error(e.number(), zkhandler::StripProgramContext(e.description()), e.source(), e.helpFile(),
                             e.helpContext());
        }
        return m_subBar;
    });
}

QStringList CommandBarControl::items()
{
    QStringList out;
    const int32_t n = vb::CLng(get(u"ListCount"_s));
    for (int32_t i = 1; i <= n; ++i) out << vb::CStr(com::getProperty(control(), u"List"_s, com::Variant::i4(i)));
    return out;
}

void CommandBarControl::fill(const QStringList& list)
{
    com::call(control(), u"Clear"_s);
    for (const QString& piece : list) com::call(control(), u"AddItem"_s, piece);
}

QString CommandBarControl::List()
{
    return m_guard.run([&] {
        return zkhandler::guard(kControl, u"List", [&] {
            requireComboBox();
            return KX_CALL(items()).join(u"\r\n"_s);
        });
    });
}

void CommandBarControl::putList(const QString& value)
{
    m_guard.run([&] {
        zkhandler::guard(kControl, u"List", [&] {
            const QStringList pieces = value.isEmpty() ? QStringList() : value.split(u"\r\n"_s);
            // The items before, put back if the new ones cannot all go in.
            std::optional<QStringList> before;
            try {
                before = items();
            } catch (const com::Error&) {
            }
            try {
                fill(pieces);
            } catch (const com::Error&) {
                if (before) code::ignoring([&] { fill(*before); });
                throw;
            }
        });
    });
}

}  // namespace kxac90
