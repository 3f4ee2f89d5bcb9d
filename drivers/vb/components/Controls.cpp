#include "Controls.h"
#include "../InstanceState.h"

#include "ComponentIds.h"
#include "../Utility.h"
#include "Instance.h"
#include <driverkit/Refusal.h>
#include <driverkit/RowInterface.h>
#include "../TypeLibrary.h"

#include <zkhandler.h>

#include <com/LateBound.h>
#include <com/VbErrors.h>

using namespace Qt::StringLiterals;

namespace kxvb {

const com::IID& _Control::iid()
{
    static const com::IID id = byBuild("{E509C669-1908-47A8-B989-D0ECE5C2308A}", "{E6CE958E-76F1-4DFD-9E11-1E2B572E7908}");
    return id;
}

const com::CLSID& Control::classId()
{
    static const com::CLSID id = byBuild("{A8E3192B-1353-41FF-8496-907EEAA7CE74}", "{C9B75164-35ED-4ED6-8045-C294538B104C}");
    return id;
}

const com::IID& _Controls::iid()
{
    static const com::IID id = byBuild("{2C87F5BF-0F4D-4543-BB4C-22E5B9987895}", "{A551EC37-15FE-4F3B-A2C9-F88B23E2ECA6}");
    return id;
}

const com::CLSID& Controls::classId()
{
    static const com::CLSID id = byBuild("{B9B02B97-1297-4381-A570-70A10218209F}", "{F40297EE-DBBE-4887-B657-9C44554FA128}");
    return id;
}

const com::InterfaceDescription& Control::dispatchTable()
{
    static const driverkit::RowInterface<_Control> t = [] {
        driverkit::RowInterface<_Control> d(u"_Control"_s);
        d.library(&typeLibrary);
        const auto rows = controlRows();
        const int32_t n = int32_t(rows.size());
        d.method(u"Initialize"_s, 0x60030000 + n + 1, &_Control::Initialize, {u"ParentCollection"_s, u"VBControl"_s});
        d.method(u"TearDown"_s, 0x60030000 + n + 2, &_Control::TearDown);
        d.propget(u"Name"_s, 0x68030000 + n, &_Control::Name);
        d.propput(u"Name"_s, 0x68030000 + n, &_Control::putName);
        for (int32_t i = 0; i < n; ++i) {
            const ControlRow& r = rows[size_t(i)];
            const QString name = QString::fromLatin1(r.name);
            const com::DISPID id = 0x68030000 + (n - 1 - i);
            com::TypeSpec type = typeSpec(r.kind, r.enumName);
            if (r.special == ControlSpecial::DataFormat)
                type = com::TypeSpec::ptr(com::TypeSpec::byGuid(vbide::dataFormatIid(), com::VT_DISPATCH));
            d.rowGet(name, id, type, i);
            if (!r.getOnly()) d.rowPut(name, id, type, i);
        }
        return d;
    }();
    return t;
}

void Control::Initialize(_Controls* ParentCollection, vbide::VBControl* VBControl)
{
    const InstanceScope scope(m_guard);
    zkhandler::guard(u"Control", u"Initialize", [&] {
        m_parent = com::ComPtr<_Controls>(ParentCollection);
        m_vbControl = com::ComPtr<vbide::VBControl>(VBControl);
        if (!VBControl) throw com::vbError(91);
        const com::ComPtr<com::IDispatch> object = KX_CALL(VBControl->ControlObject());
        void* generic = nullptr;
        if (!object || com::FAILED(object->QueryInterface(vbide::controlObjectIid(), &generic)) || !generic)
            throw com::vbError(13);
        m_object = com::ComPtr<com::IDispatch>::attach(static_cast<com::IDispatch*>(generic));
        m_type = controlTypeOf(KX_CALL(VBControl->ProgID()));
    });
}

void Control::TearDown()
{
    const InstanceScope scope(m_guard);
    zkhandler::guard(u"Control", u"TearDown", [&] {
        m_vbControl = nullptr;
        m_object = nullptr;
        m_parent = nullptr;
    });
}

QString Control::Name()
{
    const InstanceScope scope(m_guard);
    if (!m_vbControl) throw com::vbError(91);
    return Utility::GetControlName(m_vbControl.get());
}

void Control::putName(const QString& NewName)
{
    const InstanceScope scope(m_guard);
    if (!m_vbControl || !m_parent) throw com::vbError(91);
    const QString oldName = Utility::GetControlName(m_vbControl.get());
    Utility::SetControlName(m_vbControl.get(), NewName);
    m_parent->UpdateKey(oldName, NewName);
}

com::IDispatch& Control::object()
{
    if (!m_object) throw com::vbError(91);
    return *m_object;
}

com::HRESULT Control::Invoke(com::DISPID dispIdMember, const com::IID& riid, com::LCID lcid, uint16_t wFlags,
                             com::DISPPARAMS* pDispParams, com::Variant* pVarResult, com::EXCEPINFO* pExcepInfo,
                             uint32_t* puArgErr)
{
    const auto rows = controlRows();
    const int32_t n = int32_t(rows.size());
    const int32_t row = n - 1 - (dispIdMember - 0x68030000);
    const bool get = (wFlags & com::DISPATCH_PROPERTYGET) && !(wFlags & (com::DISPATCH_PROPERTYPUT | com::DISPATCH_PROPERTYPUTREF));
    if (get && row >= 0 && row < n && (!pDispParams || pDispParams->cArgs == 0)) {
        const ControlRow& r = rows[size_t(row)];
        if (r.special != ControlSpecial::Tag && !r.readable(m_type)) {
            static const com::Error undefined(zkhandler::kErrUndefinedProperty, u"Undefined property."_s);
            return com::reportException(undefined, pExcepInfo);
        }
    }
    return DispatchObject::Invoke(dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
}

com::Variant Control::getRow(int32_t row)
{
    const InstanceScope scope(m_guard);
    const ControlRow& r = controlRows()[size_t(row)];
    if (r.special != ControlSpecial::Tag && !r.readable(m_type)) zkhandler::RaiseUndefinedProperty();
    com::IDispatch& control = object();
    switch (r.special) {
    case ControlSpecial::List: {
        const int32_t last = com::vb::CLng(com::getProperty(&control, u"ListCount"_s)) - 1;
        QStringList items;
        for (int32_t i = 0; i <= last; ++i)
            items << com::vb::CStr(com::getProperty(&control, u"List"_s, com::Variant::i4(i)));
        return com::Variant(items.join(u"\r\n"_s));
    }
    case ControlSpecial::Object: return com::Variant(m_object);
    case ControlSpecial::DataFormat: {
        const com::Variant v = com::getProperty(&control, u"DataFormat"_s);
        if (!v.isObject()) throw com::vbError(13);
        return v;
    }
    default: {
        if (m_type == vbCustomControl) return convertRead(r.kind, com::getProperty(&control, QString::fromLatin1(r.name)));
        // An intrinsic type's member: its id found once per type (the IDE
        // gives a type's members the same ids on every control of it).
        auto& ids = ModuleState::current().extension<ControlMemberIds>().ids;
        const auto key = std::pair{int(m_type), int(row)};
        auto it = ids.find(key);
        if (it == ids.end()) it = ids.emplace(key, com::dispIdOf(&control, QString::fromLatin1(r.name))).first;
        return convertRead(r.kind, com::getProperty(&control, com::DISPID(it->second)));
    }
    }
}

void Control::putRow(int32_t row, const com::Variant& value)
{
    const InstanceScope scope(m_guard);
    const ControlRow& r = controlRows()[size_t(row)];
    com::IDispatch& control = object();
    if (r.special == ControlSpecial::List) {
        const QString text = com::vb::CStr(value);
        const QStringList items = text.isEmpty() ? QStringList() : text.split(u"\r\n"_s);
        // As many items as before: each changed item is set in its place,
        // so every item keeps its ItemData (Clear would drop all of them,
        // and a replacement undone could not give the list back).
        const int32_t count = com::vb::CLng(com::getProperty(&control, u"ListCount"_s));
        if (count == items.size() && count > 0) {
            for (int32_t i = 0; i < count; ++i) {
                const com::Variant index = com::Variant::i4(i);
                if (com::vb::CStr(com::getProperty(&control, u"List"_s, index)) != items[i])
                    com::putProperty(&control, u"List"_s, index, com::Variant(items[i]));
            }
            return;
        }
        // Another number of items: VB gives every item a new ItemData of 0,
        // so a list whose items carry values is not changed (undo could
        // not give them back).
        if (m_type == vbListBox || m_type == vbComboBox) {
            for (int32_t i = 0; i < count; ++i) {
                if (com::vb::CLng(com::getProperty(&control, u"ItemData"_s, com::Variant::i4(i))) == 0) continue;
                driverkit::raiseRefusal(u"The List of '%1' was not changed: its %2 items would become %3, and VB would drop the"
                             u" ItemData of every item."_s.arg(Utility::GetControlName(m_vbControl.get())).arg(count).arg(items.size()));
            }
        }
        com::call(&control, u"Clear"_s);
        for (const QString& item : items) com::call(&control, u"AddItem"_s, com::Variant(item));
        return;
    }
    com::putProperty(&control, QString::fromLatin1(r.name), convertLet(r.kind, value));
}

const com::InterfaceTable<_Controls>& Controls::dispatchTable()
{
    static const auto t = com::InterfaceTable<_Controls>(u"_Controls"_s)
                              .library(&typeLibrary)
                              .method(u"Initialize"_s, 0x60030001, &_Controls::Initialize, {u"VBComponent"_s})
                              .method(u"TearDown"_s, 0x60030002, &_Controls::TearDown)
                              .propget(u"Count"_s, 0x68030000, &_Controls::Count)
                              .method(u"Item"_s, 0x60030003, &_Controls::Item, {u"Index"_s})
                              .method(u"NewEnum"_s, com::DISPID_NEWENUM, &_Controls::NewEnum)
                              .flags(com::FUNCFLAG_FRESTRICTED | com::FUNCFLAG_FHIDDEN)
                              .method(u"UpdateKey"_s, 0x60030004, &_Controls::UpdateKey, {u"OldName"_s, u"NewName"_s});
    return t;
}

zkcom::IKXCollection& Controls::items()
{
    if (!m_items) throw com::vbError(91);
    return *m_items;
}

void Controls::Initialize(vbide::VBComponent* VBComponent)
{
    const InstanceScope scope(m_guard);
    zkhandler::guard(u"Controls", u"Initialize", [&] {
        m_items = com::make<zkcom::Collection>();
        com::ComPtr<com::IDispatch> designer;
        if constexpr (kBuild.version == 6) {
            // The designer is read with errors suppressed: a component
            // without one (or none bound) has no controls.
            try {
                if (VBComponent) designer = VBComponent->Designer();
            } catch (const com::Error&) {
                designer = nullptr;
            }
        } else {
            if (!VBComponent) throw com::vbError(91);
            if (KX_CALL(VBComponent->Designer())) designer = KX_CALL(VBComponent->Designer());
        }
        if (!designer) return;
        const com::Variant controls = KX_CALL(com::getProperty(designer.get(), u"VBControls"_s));
        if (!controls.isObject() || !controls.dispatchVal()) throw com::vbError(91);
        const com::Variant enumerator = KX_CALL(com::getProperty(controls.dispatchVal(), com::DISPID_NEWENUM));
        com::IUnknown* unknown = enumerator.vt() == com::VT_UNKNOWN ? enumerator.unknownVal()
                                                                    : static_cast<com::IUnknown*>(enumerator.dispatchVal());
        void* raw = nullptr;
        if (!unknown || com::FAILED(unknown->QueryInterface(com::IEnumVARIANT::iid(), &raw)) || !raw)
            throw com::vbError(451);
        const auto items = com::ComPtr<com::IEnumVARIANT>::attach(static_cast<com::IEnumVARIANT*>(raw));
        for (;;) {
            com::Variant element;
            uint32_t fetched = 0;
            if (items->Next(1, &element, &fetched) != com::S_OK || fetched == 0) break;
            void* vbControl = nullptr;
            com::IDispatch* d = element.isObject() ? element.dispatchVal() : nullptr;
            if (!d || com::FAILED(d->QueryInterface(vbide::VBControl::iid(), &vbControl)) || !vbControl)
                throw com::vbError(13);
            const auto control = com::ComPtr<vbide::VBControl>::attach(static_cast<vbide::VBControl*>(vbControl));
            auto wrapper = com::make<Control>();
            KX_CALL(wrapper->Initialize(this, control.get()));
            KX_CALL(m_items->Add(wrapper.get(), wrapper->Name()));
        }
    });
}

void Controls::TearDown()
{
    const InstanceScope scope(m_guard);
    zkhandler::guard(u"Controls", u"TearDown", [&] {
        if (!m_items) return;
        const int32_t n = m_items->Count();
        for (int32_t i = 0; i < n; ++i)
            if (auto control = m_items->Item(m_items->Find(com::Variant::i4(i))).as<_Control>())
                KX_CALL(control->TearDown());
        m_items = nullptr;
    });
}

com::Variant Controls::Count()
{
    const InstanceScope scope(m_guard);
    return zkhandler::guard(u"Controls", u"Count", [&] { return com::Variant::i4(items().Count()); });
}

com::ComPtr<_Control> Controls::Item(const com::Variant& Index)
{
    const InstanceScope scope(m_guard);
    return zkhandler::guard(u"Controls", u"Item", [&] {
        zkcom::IKXCollection& c = items();
        return c.Item(KX_CALL(c.Find(Index.deref()))).as<_Control>();
    });
}

com::ComPtr<_Control> Controls::NewEnum()
{
    const InstanceScope scope(m_guard);
    return zkhandler::guard(u"Controls", u"NewEnum", [&] { return com::ComPtr<_Control>(); });
}

void Controls::UpdateKey(const QString& OldName, const QString& NewName)
{
    const InstanceScope scope(m_guard);
    zkhandler::guard(u"Controls", u"UpdateKey", [&] {
        zkcom::IKXCollection& c = items();
        KX_CALL(c.putKey(c.Find(com::Variant(OldName)), NewName));
    });
}

}  // namespace kxvb
