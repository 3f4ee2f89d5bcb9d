#include "SubObjects.h"

#include "FormRows.h"
#include "RowTables.h"

#include "../base/Library.h"
#include "../base/Utility.h"

#include <driverkit/Refusal.h>
#include <zkhandler.h>

#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <com/VbText.h>

#include <QRandomGenerator>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kxac90::forms {

namespace vb = com::vb;

namespace {

com::ComPtr<com::IDispatch> objectOf(const com::Variant& v)
{
    const com::Variant d = v.deref();
    if (d.vt() == com::VT_DISPATCH) return com::ComPtr<com::IDispatch>(d.dispatchVal());
    if (d.vt() == com::VT_UNKNOWN && d.unknownVal()) return com::defaultInterface(d.unknownVal());
    return {};
}

QString rowName(const PropertyRow& r) { return QString::fromUtf16(r.name); }

}  // namespace

std::vector<com::ComPtr<com::IDispatch>> hostItems(com::IDispatch* collection)
{
    if (!collection) throw com::vbError(91);
    std::vector<com::ComPtr<com::IDispatch>> out;
    const int32_t n = vb::CLng(com::getProperty(collection, u"Count"_s));
    for (int32_t i = 0; i < n; ++i) out.push_back(objectOf(com::getProperty(collection, u"Item"_s, com::Variant::i4(i))));
    return out;
}

// KeyedItems ---------------------------------------------------------------

void KeyedItems::reset() { m_items = com::make<zkcom::Collection>(); }

zkcom::IKXCollection& KeyedItems::items()
{
    if (!m_items) throw com::vbError(91);
    return *m_items;
}

com::ComPtr<com::IDispatch> KeyedItems::item(const com::Variant& index)
{
    zkcom::IKXCollection& c = items();
    return c.Item(KX_CALL(c.Find(index.deref())));
}

void KeyedItems::updateKey(const QString& oldName, const QString& newName)
{
    zkcom::IKXCollection& c = items();
    KX_CALL(c.putKey(c.Find(com::Variant(oldName)), newName));
}

std::vector<com::ComPtr<com::IDispatch>> KeyedItems::all()
{
    std::vector<com::ComPtr<com::IDispatch>> out;
    if (!m_items) return out;
    const int32_t n = m_items->Count();
    for (int32_t i = 0; i < n; ++i) out.push_back(m_items->Item(m_items->Find(com::Variant::i4(i))));
    return out;
}

// Section ------------------------------------------------------------------

const com::IID& _Section::iid()
{
    static const com::IID id = driverkit::guidOf(kIds.section.iid);
    return id;
}
const com::CLSID& Section::classId()
{
    static const com::CLSID id = driverkit::guidOf(kIds.section.clsid);
    return id;
}

const com::InterfaceDescription& Section::dispatchTable()
{
    static const auto t = [] {
        driverkit::RowInterface<_Section> d(u"_Section"_s);
        d.library(&typeLibrary);
        d.method(u"Initialize"_s, kMethodId, &_Section::Initialize, {u"ParentCollection"_s, u"AccessSection"_s});
        d.method(u"TearDown"_s, kMethodId + 1, &_Section::TearDown);
        addRows(d, sectionRows());
        return d;
    }();
    return t;
}

void Section::Initialize(_Sections* ParentCollection, com::IDispatch* AccessSection)
{
    m_guard.run([&] {
        zkhandler::guard(u"Section", u"Initialize", [&] {
            m_parent = com::ComPtr<_Sections>(ParentCollection);
            m_host = com::ComPtr<com::IDispatch>(AccessSection);
        });
    });
}

void Section::TearDown()
{
    m_guard.run([&] {
        zkhandler::guard(u"Section", u"TearDown", [&] {
            m_host = nullptr;
            m_parent = nullptr;
        });
    });
}

com::IDispatch& Section::host()
{
    if (!m_host) throw com::vbError(91);
    return *m_host;
}

com::Variant Section::getRow(int32_t row)
{
    return m_guard.run([&] {
        const PropertyRow& r = sectionRows()[size_t(row)];
        return convertRead(r.kind, com::getProperty(&host(), rowName(r)));
    });
}

void Section::putRow(int32_t row, const com::Variant& value)
{
    m_guard.run([&] {
        const PropertyRow& r = sectionRows()[size_t(row)];
        com::IDispatch& section = host();
        if (r.special != Special::Name) {
            com::putProperty(&section, rowName(r), convertLet(r.kind, value));
            return;
        }
        // A name any section of the object has (this one's in other
        // capitals included) is refused before anything changes.
        const QString newName = vb::CStr(value);
        if (!m_parent) throw com::vbError(91);
        if (m_parent->Item(com::Variant(newName)))
            driverkit::raiseRefusal(u"Section name '"_s + newName + u"' is already in use."_s);
        const QString oldName = vb::CStr(com::getProperty(&section, u"Name"_s));
        com::putProperty(&section, u"Name"_s, com::Variant(newName));
        m_parent->UpdateKey(oldName, newName);
    });
}

// Sections -----------------------------------------------------------------

const com::IID& _Sections::iid()
{
    static const com::IID id = driverkit::guidOf(kIds.sections.iid);
    return id;
}
const com::CLSID& Sections::classId()
{
    static const com::CLSID id = driverkit::guidOf(kIds.sections.clsid);
    return id;
}

const com::InterfaceDescription& Sections::dispatchTable()
{
    static const auto t = com::InterfaceTable<_Sections>(u"_Sections"_s)
                              .library(&typeLibrary)
                              .method(u"InitializeForForm"_s, kMethodId, &_Sections::InitializeForForm, {u"AccessForm"_s})
                              .method(u"InitializeForReport"_s, kMethodId + 1, &_Sections::InitializeForReport,
                                      {u"AccessReport"_s})
                              .method(u"TearDown"_s, kMethodId + 2, &_Sections::TearDown)
                              .method(u"UpdateKey"_s, kMethodId + 3, &_Sections::UpdateKey, {u"OldName"_s, u"NewName"_s})
                              .propget(u"Count"_s, kPropertyId, &_Sections::Count)
                              .method(u"Item"_s, 0, &_Sections::Item, {u"Index"_s})
                              .method(u"NewEnum"_s, com::DISPID_NEWENUM, &_Sections::NewEnum)
                              .flags(com::FUNCFLAG_FRESTRICTED | com::FUNCFLAG_FHIDDEN);
    return t;
}

void Sections::fill(const char16_t* method, com::IDispatch* host, int last)
{
    m_guard.run([&] {
        zkhandler::guard(u"Sections", QStringView(method), [&] {
            m_items.reset();
            for (int i = 0; i <= last; ++i) {
                // A section the object lacks fails to answer: it is skipped,
                // and the numbers after it are still tried.
                try {
                    if (!host) throw com::vbError(91);
                    const auto probe = objectOf(com::getProperty(host, u"Section"_s, com::Variant::i4(i)));
                    if (!probe) throw com::vbError(91);
                    com::getProperty(probe.get(), u"Name"_s);
                } catch (const com::Error&) {
                    continue;
                }
                const auto hostSection = objectOf(KX_CALL(com::getProperty(host, u"Section"_s, com::Variant::i4(i))));
                const auto section = com::make<Section>();
                KX_CALL(section->Initialize(this, hostSection.get()));
                const QString name = vb::CStr(KX_CALL(com::getProperty(hostSection.get(), u"Name"_s)));
                KX_CALL(m_items.items().Add(static_cast<_Section*>(section.get()), name));
            }
        });
    });
}

void Sections::InitializeForForm(com::IDispatch* AccessForm) { fill(u"InitializeForForm", AccessForm, 4); }
void Sections::InitializeForReport(com::IDispatch* AccessReport) { fill(u"InitializeForReport", AccessReport, 24); }

void Sections::TearDown()
{
    m_guard.run([&] {
        zkhandler::guard(u"Sections", u"TearDown", [&] {
            for (const auto& item : m_items.all())
                if (const auto s = item.as<_Section>()) KX_CALL(s->TearDown());
            m_items.drop();
        });
    });
}

void Sections::UpdateKey(const QString& OldName, const QString& NewName)
{
    m_guard.run([&] { zkhandler::guard(u"Sections", u"UpdateKey", [&] { m_items.updateKey(OldName, NewName); }); });
}

int32_t Sections::Count()
{
    return m_guard.run([&] { return zkhandler::guard(u"Sections", u"Count", [&] { return m_items.count(); }); });
}

com::ComPtr<_Section> Sections::Item(const com::Variant& Index)
{
    return m_guard.run(
        [&] { return zkhandler::guard(u"Sections", u"Item", [&] { return m_items.item(Index).as<_Section>(); }); });
}

com::ComPtr<_Section> Sections::NewEnum()
{
    return m_guard.run([&] { return zkhandler::guard(u"Sections", u"NewEnum", [&] { return com::ComPtr<_Section>(); }); });
}

// GroupLevel ---------------------------------------------------------------

const com::IID& _GroupLevel::iid()
{
    static const com::IID id = driverkit::guidOf(kIds.groupLevel.iid);
    return id;
}
const com::CLSID& GroupLevel::classId()
{
    static const com::CLSID id = driverkit::guidOf(kIds.groupLevel.clsid);
    return id;
}

const com::InterfaceDescription& GroupLevel::dispatchTable()
{
    static const auto t = [] {
        driverkit::RowInterface<_GroupLevel> d(u"_GroupLevel"_s);
        d.library(&typeLibrary);
        d.method(u"Initialize"_s, kMethodId, &_GroupLevel::Initialize,
                 {u"ParentCollection"_s, u"AccessGroupLevel"_s, u"Name"_s});
        d.method(u"TearDown"_s, kMethodId + 1, &_GroupLevel::TearDown);
        addRows(d, groupLevelRows());
        return d;
    }();
    return t;
}

void GroupLevel::Initialize(_GroupLevels* ParentCollection, com::IDispatch* AccessGroupLevel, const QString& Name)
{
    m_guard.run([&] {
        zkhandler::guard(u"GroupLevel", u"Initialize", [&] {
            m_parent = com::ComPtr<_GroupLevels>(ParentCollection);
            m_host = com::ComPtr<com::IDispatch>(AccessGroupLevel);
            m_name = Name;
        });
    });
}

void GroupLevel::TearDown()
{
    m_guard.run([&] {
        zkhandler::guard(u"GroupLevel", u"TearDown", [&] {
            m_host = nullptr;
            m_parent = nullptr;
        });
    });
}

com::IDispatch& GroupLevel::host()
{
    if (!m_host) throw com::vbError(91);
    return *m_host;
}

com::Variant GroupLevel::getRow(int32_t row)
{
    return m_guard.run([&] {
        const PropertyRow& r = groupLevelRows()[size_t(row)];
        switch (r.special) {
        case Special::GroupLevelName: return com::Variant(m_name);
        case Special::SortOrder:
            return com::Variant::i4(vb::CBool(com::getProperty(&host(), u"SortOrder"_s)) ? 1 : 0);
        default: return convertRead(r.kind, com::getProperty(&host(), rowName(r)));
        }
    });
}

void GroupLevel::putRow(int32_t row, const com::Variant& value)
{
    m_guard.run([&] {
        const PropertyRow& r = groupLevelRows()[size_t(row)];
        if (r.special == Special::SortOrder) {
            // Ascending 0 and descending 1 only; any other value is ignored.
            const int32_t order = vb::CLng(value);
            if (order == 0 || order == 1) com::putProperty(&host(), u"SortOrder"_s, com::Variant(order == 1));
            return;
        }
        com::putProperty(&host(), rowName(r), convertLet(r.kind, value));
    });
}

// GroupLevels --------------------------------------------------------------

const com::IID& _GroupLevels::iid()
{
    static const com::IID id = driverkit::guidOf(kIds.groupLevels.iid);
    return id;
}
const com::CLSID& GroupLevels::classId()
{
    static const com::CLSID id = driverkit::guidOf(kIds.groupLevels.clsid);
    return id;
}

const com::InterfaceDescription& GroupLevels::dispatchTable()
{
    static const auto t = com::InterfaceTable<_GroupLevels>(u"_GroupLevels"_s)
                              .library(&typeLibrary)
                              .method(u"Initialize"_s, kMethodId, &_GroupLevels::Initialize, {u"AccessReport"_s})
                              .method(u"TearDown"_s, kMethodId + 1, &_GroupLevels::TearDown)
                              .method(u"UpdateKey"_s, kMethodId + 2, &_GroupLevels::UpdateKey, {u"OldName"_s, u"NewName"_s})
                              .propget(u"Count"_s, kPropertyId, &_GroupLevels::Count)
                              .method(u"Item"_s, 0, &_GroupLevels::Item, {u"Index"_s})
                              .method(u"NewEnum"_s, com::DISPID_NEWENUM, &_GroupLevels::NewEnum)
                              .flags(com::FUNCFLAG_FRESTRICTED | com::FUNCFLAG_FHIDDEN);
    return t;
}

void GroupLevels::Initialize(com::IDispatch* AccessReport)
{
    m_guard.run([&] {
        zkhandler::guard(u"GroupLevels", u"Initialize", [&] {
            m_items.reset();
            for (int i = 0; i <= 9; ++i) {
                // The first level that fails to answer ends the levels.
                try {
                    if (!AccessReport) throw com::vbError(91);
                    const auto probe = objectOf(com::getProperty(AccessReport, u"GroupLevel"_s, com::Variant::i4(i)));
                    if (!probe) throw com::vbError(91);
                    vb::CLng(com::getProperty(probe.get(), u"SortOrder"_s));
                } catch (const com::Error&) {
                    break;
                }
                const auto hostLevel = objectOf(KX_CALL(com::getProperty(AccessReport, u"GroupLevel"_s, com::Variant::i4(i))));
                const auto level = com::make<GroupLevel>();
                const QString name = QString::number(i);
                KX_CALL(level->Initialize(this, hostLevel.get(), name));
                KX_CALL(m_items.items().Add(static_cast<_GroupLevel*>(level.get()), name));
            }
        });
    });
}

void GroupLevels::TearDown()
{
    m_guard.run([&] {
        zkhandler::guard(u"GroupLevels", u"TearDown", [&] {
            for (const auto& item : m_items.all())
                if (const auto l = item.as<_GroupLevel>()) KX_CALL(l->TearDown());
            m_items.drop();
        });
    });
}

void GroupLevels::UpdateKey(const QString& OldName, const QString& NewName)
{
    m_guard.run([&] { zkhandler::guard(u"GroupLevels", u"UpdateKey", [&] { m_items.updateKey(OldName, NewName); }); });
}

int32_t GroupLevels::Count()
{
    return m_guard.run([&] { return zkhandler::guard(u"GroupLevels", u"Count", [&] { return m_items.count(); }); });
}

com::ComPtr<_GroupLevel> GroupLevels::Item(const com::Variant& Index)
{
    return m_guard.run(
        [&] { return zkhandler::guard(u"GroupLevels", u"Item", [&] { return m_items.item(Index).as<_GroupLevel>(); }); });
}

com::ComPtr<_GroupLevel> GroupLevels::NewEnum()
{
    return m_guard.run(
        [&] { return zkhandler::guard(u"GroupLevels", u"NewEnum", [&] { return com::ComPtr<_GroupLevel>(); }); });
}

// FormatCondition ----------------------------------------------------------

const com::IID& _FormatCondition::iid()
{
    static const com::IID id = driverkit::guidOf(kIds.formatCondition.iid);
    return id;
}
const com::CLSID& FormatCondition::classId()
{
    static const com::CLSID id = driverkit::guidOf(kIds.formatCondition.clsid);
    return id;
}

const com::InterfaceDescription& FormatCondition::dispatchTable()
{
    static const auto t = [] {
        driverkit::RowInterface<_FormatCondition> d(u"_FormatCondition"_s);
        d.library(&typeLibrary);
        d.method(u"Initialize"_s, kMethodId, &_FormatCondition::Initialize, {u"FormatCondition"_s});
        d.method(u"TearDown"_s, kMethodId + 1, &_FormatCondition::TearDown);
        addRows(d, formatConditionRows());
        return d;
    }();
    return t;
}

void FormatCondition::Initialize(com::IDispatch* FormatCondition)
{
    m_guard.run([&] {
        zkhandler::guard(u"FormatCondition", u"Initialize", [&] { m_host = com::ComPtr<com::IDispatch>(FormatCondition); });
    });
}

void FormatCondition::TearDown()
{
    m_guard.run([&] { zkhandler::guard(u"FormatCondition", u"TearDown", [&] { m_host = nullptr; }); });
}

com::IDispatch& FormatCondition::host()
{
    if (!m_host) throw com::vbError(91);
    return *m_host;
}

com::Variant FormatCondition::getRow(int32_t row)
{
    return m_guard.run([&] {
        const PropertyRow& r = formatConditionRows()[size_t(row)];
        switch (r.special) {
        case Special::Operator: return com::Variant(vb::CLng(com::getProperty(&host(), u"Operator"_s)) != 0);
        case Special::ConditionType: return com::Variant::i4(vb::CLng(com::getProperty(&host(), u"Type"_s)));
        default: return convertRead(r.kind, com::getProperty(&host(), rowName(r)));
        }
    });
}

void FormatCondition::putRow(int32_t row, const com::Variant& value)
{
    m_guard.run([&] {
        const PropertyRow& r = formatConditionRows()[size_t(row)];
        com::IDispatch& condition = host();
        if (r.special == Special::None) {
            com::putProperty(&condition, rowName(r), convertLet(r.kind, value));
            return;
        }
        // Type, operator and the two expressions go to Modify together: the
        // three not written are read as the host has them.
        const char16_t* order[] = {u"Type", u"Operator", u"Expression1", u"Expression2"};
        const QString own = r.special == Special::ConditionType ? u"Type"_s
                            : r.special == Special::Operator    ? u"Operator"_s
                                                                : rowName(r);
        com::Variant args[4];
        for (int i = 0; i < 4; ++i) {
            const QString name = QString::fromUtf16(order[i]);
            if (name == own) {
                if (r.special == Special::ConditionType) args[i] = com::Variant::i4(vb::CLng(value));
                else if (r.special == Special::Operator) args[i] = com::Variant(vb::CBool(value));
                else args[i] = com::Variant(vb::CStr(value));
            } else {
                args[i] = com::getProperty(&condition, name).deref();
            }
        }
        com::call(&condition, u"Modify"_s, args[0], args[1], args[2], args[3]);
    });
}

// FormatConditions ---------------------------------------------------------

const com::IID& _FormatConditions::iid()
{
    static const com::IID id = driverkit::guidOf(kIds.formatConditions.iid);
    return id;
}
const com::CLSID& FormatConditions::classId()
{
    static const com::CLSID id = driverkit::guidOf(kIds.formatConditions.clsid);
    return id;
}

const com::InterfaceDescription& FormatConditions::dispatchTable()
{
    static const auto t = com::InterfaceTable<_FormatConditions>(u"_FormatConditions"_s)
                              .library(&typeLibrary)
                              .method(u"Initialize"_s, kMethodId, &_FormatConditions::Initialize, {u"FormatConditions"_s})
                              .method(u"TearDown"_s, kMethodId + 1, &_FormatConditions::TearDown)
                              .propget(u"Count"_s, kPropertyId, &_FormatConditions::Count)
                              .method(u"Item"_s, 0, &_FormatConditions::Item, {u"Index"_s})
                              .method(u"NewEnum"_s, com::DISPID_NEWENUM, &_FormatConditions::NewEnum)
                              .flags(com::FUNCFLAG_FRESTRICTED | com::FUNCFLAG_FHIDDEN);
    return t;
}

void FormatConditions::Initialize(com::IDispatch* FormatConditions)
{
    m_guard.run([&] {
        zkhandler::guard(u"FormatConditions", u"Initialize", [&] {
            for (const auto& hostCondition : KX_CALL(hostItems(FormatConditions))) {
                const auto condition = com::make<FormatCondition>();
                KX_CALL(condition->Initialize(hostCondition.get()));
                m_items.emplace_back(static_cast<_FormatCondition*>(condition.get()));
            }
        });
    });
}

void FormatConditions::TearDown()
{
    m_guard.run([&] {
        zkhandler::guard(u"FormatConditions", u"TearDown", [&] {
            for (const auto& c : m_items) KX_CALL(c->TearDown());
            m_items.clear();
        });
    });
}

int32_t FormatConditions::Count()
{
    return m_guard.run(
        [&] { return zkhandler::guard(u"FormatConditions", u"Count", [&] { return int32_t(m_items.size()); }); });
}

com::ComPtr<_FormatCondition> FormatConditions::Item(const com::Variant& Index)
{
    return m_guard.run([&] {
        return zkhandler::guard(u"FormatConditions", u"Item", [&] {
            // A number or a numeric text, from 0; anything else is a type
            // mismatch, a position outside the list out of range.
            const int32_t position = vb::CLng(Index);
            if (position < 0 || size_t(position) >= m_items.size()) throw com::vbError(9);
            return m_items[size_t(position)];
        });
    });
}

com::ComPtr<_FormatCondition> FormatConditions::NewEnum()
{
    return m_guard.run([&] {
        return zkhandler::guard(u"FormatConditions", u"NewEnum", [&] { return com::ComPtr<_FormatCondition>(); });
    });
}

// Control ------------------------------------------------------------------

const com::IID& _Control::iid()
{
    static const com::IID id = driverkit::guidOf(kIds.control.iid);
    return id;
}
const com::CLSID& Control::classId()
{
    static const com::CLSID id = driverkit::guidOf(kIds.control.clsid);
    return id;
}

const com::InterfaceDescription& Control::dispatchTable()
{
    static const auto t = [] {
        driverkit::RowInterface<_Control> d(u"_Control"_s);
        d.library(&typeLibrary);
        d.method(u"Initialize"_s, kMethodId, &_Control::Initialize,
                 {u"ParentCollection"_s, u"Control"_s, u"ObjectType"_s});
        d.method(u"TearDown"_s, kMethodId + 1, &_Control::TearDown);
        addRows(d, controlRows());
        return d;
    }();
    return t;
}

void Control::Initialize(_Controls* ParentCollection, com::IDispatch* Control, int32_t ObjectType)
{
    m_guard.run([&] {
        zkhandler::guard(u"Control", u"Initialize", [&] {
            m_parent = com::ComPtr<_Controls>(ParentCollection);
            m_host = com::ComPtr<com::IDispatch>(Control);
            m_objectType = ObjectType;
            m_type = vb::CLng(KX_CALL(com::getProperty(&host(), u"ControlType"_s)));
        });
    });
}

void Control::TearDown()
{
    m_guard.run([&] {
        zkhandler::guard(u"Control", u"TearDown", [&] {
            m_host = nullptr;
            m_parent = nullptr;
            if (m_conditions) {
                KX_CALL(m_conditions->TearDown());
                m_conditions = nullptr;
            }
        });
    });
}

com::IDispatch& Control::host()
{
    if (!m_host) throw com::vbError(91);
    return *m_host;
}

QString Control::name()
{
    return m_guard.run([&] { return vb::CStr(com::getProperty(&host(), u"Name"_s)); });
}

com::ComPtr<_FormatConditions> Control::formatConditions()
{
    if (m_conditions) return m_conditions;
    const auto conditions = com::make<FormatConditions>();
    m_conditions = com::ComPtr<_FormatConditions>(static_cast<_FormatConditions*>(conditions.get()));
    if (m_type == acTextBox || m_type == acComboBox)
        m_conditions->Initialize(objectOf(com::getProperty(&host(), u"FormatConditions"_s)).get());
    return m_conditions;
}

bool Control::defines(const PropertyRow& r) const
{
    return r.special == Special::ControlType || r.special == Special::FormatConditions || r.readableFor(m_type);
}

com::HRESULT Control::Invoke(com::DISPID id, const com::IID& iid, com::LCID lcid, uint16_t flags,
                             com::DISPPARAMS* params, com::Variant* result, com::EXCEPINFO* info, uint32_t* argErr)
{
    // An ended instance is the get's own answer (462), as getRow gives it.
    const com::DISPID row = id - kRowId;
    const auto rows = controlRows();
    if (row >= 0 && row < com::DISPID(rows.size()) && Utility::isPlainRead(flags, params) &&
        !defines(rows[size_t(row)]) && !m_guard.ended())
        return Utility::answerUndefinedProperty(result, info);
    return DispatchObject::Invoke(id, iid, lcid, flags, params, result, info, argErr);
}

com::Variant Control::getRow(int32_t row)
{
    return m_guard.run([&] {
        const PropertyRow& r = controlRows()[size_t(row)];
        switch (r.special) {
        case Special::ControlType: return com::Variant::i4(m_type);
        case Special::FormatConditions:
            return com::Variant(static_cast<com::IDispatch*>(formatConditions().get()));
        default: break;
        }
        if (!defines(r)) zkhandler::RaiseUndefinedProperty();
        return convertRead(r.kind, com::getProperty(&host(), rowName(r)));
    });
}

void Control::putRow(int32_t row, const com::Variant& value)
{
    m_guard.run([&] {
        const PropertyRow& r = controlRows()[size_t(row)];
        switch (r.special) {
        case Special::Name: rename(vb::CStr(value)); return;
        case Special::Cancel: makeOnly(u"Cancel", u"cancel"_s, value); return;
        case Special::Default: makeOnly(u"Default", u"default"_s, value); return;
        case Special::BackStyle: {
            const int32_t style = vb::CLng(value);
            if (style < 0 || style > 1) zkhandler::RaiseInvalidArgument(u"BackStyle"_s, value.deref());
            com::putProperty(&host(), u"BackStyle"_s, com::Variant::i4(style));
            return;
        }
        case Special::Picture: {
            const QString text = vb::CStr(value);
            com::putProperty(&host(), u"Picture"_s,
                             com::Variant(text.compare(u"(none)"_s, Qt::CaseInsensitive) == 0 ? QString() : text));
            return;
        }
        default: com::putProperty(&host(), rowName(r), convertLet(r.kind, value)); return;
        }
    });
}

void Control::rename(const QString& newName)
{
    com::IDispatch& control = host();
    if (!m_parent) throw com::vbError(91);
    // Code modules know a control by its name's identifier form: the first
    // control in key order with the new name's form decides.
    const QString mapped = Utility::MapControlName(newName);
    com::ComPtr<_Control> match;
    const int32_t n = m_parent->Count();
    for (int32_t i = 0; i < n && !match; ++i) {
        const auto other = m_parent->Item(com::Variant::i4(i));
        if (!other) continue;
        const QString otherName = static_cast<Control*>(other.get())->name();
        if (Utility::MapControlName(otherName).compare(mapped, Qt::CaseInsensitive) == 0) match = other;
    }
    const QString oldName = vb::CStr(com::getProperty(&control, u"Name"_s));
    if (match && match.get() != static_cast<_Control*>(this))
        driverkit::raiseRefusal(u"The control name '"_s + newName + u"' is already in use."_s
                                + u" Note: Visual Basic maps spaces and punctuation characters in control names to underscores,"_s
                                + u" so 'My Control', 'My_Control', and 'My#Control' are treated as duplicate names."_s);
    if (match) {
        // Its own name in another spelling: through a name no control has.
        const double fraction = QRandomGenerator::global()->generateDouble();
        const QString temporary = u"kxtemp_qb8swk6x_"_s + QString::number(int64_t(std::nearbyint(fraction * 999999999.0)));
        com::putProperty(&control, u"Name"_s, com::Variant(temporary));
        try {
            com::putProperty(&control, u"Name"_s, com::Variant(newName));
        } catch (const com::Error&) {
            try {
                com::putProperty(&control, u"Name"_s, com::Variant(oldName));
            } catch (const com::Error&) {
            }
            throw;
        }
    } else {
        com::putProperty(&control, u"Name"_s, com::Variant(newName));
    }
    m_parent->UpdateKey(oldName, newName);
}

void Control::makeOnly(const char16_t* property, const QString& word, const com::Variant& value)
{
    com::IDispatch& control = host();
    const bool on = vb::CBool(value);
    const QString name = QString::fromUtf16(property);
    if (on) {
        const QString own = vb::CStr(com::getProperty(&control, u"Name"_s));
        const auto parent = objectOf(com::getProperty(&control, u"Parent"_s));
        const auto siblings = objectOf(com::getProperty(parent.get(), u"Controls"_s));
        for (const auto& other : hostItems(siblings.get())) {
            const QString otherName = vb::CStr(com::getProperty(other.get(), u"Name"_s));
            if (otherName.compare(own, Qt::CaseInsensitive) == 0) continue;
            if (vb::CLng(com::getProperty(other.get(), u"ControlType"_s)) != acCommandButton) continue;
            const com::Variant set = com::getProperty(other.get(), name).deref();
            if (set.isNull() || !vb::CBool(set)) continue;
            driverkit::raiseRefusal(u"Can't make this control the "_s + word + u" button because control '"_s + otherName
                                    + u"' is already the "_s + word + u" button."_s);
        }
    }
    com::putProperty(&control, name, com::Variant(on));
}

// Controls -----------------------------------------------------------------

const com::IID& _Controls::iid()
{
    static const com::IID id = driverkit::guidOf(kIds.controls.iid);
    return id;
}
const com::CLSID& Controls::classId()
{
    static const com::CLSID id = driverkit::guidOf(kIds.controls.clsid);
    return id;
}

const com::InterfaceDescription& Controls::dispatchTable()
{
    static const auto t = com::InterfaceTable<_Controls>(u"_Controls"_s)
                              .library(&typeLibrary)
                              .method(u"Initialize"_s, kMethodId, &_Controls::Initialize, {u"Controls"_s, u"ObjectType"_s})
                              .method(u"TearDown"_s, kMethodId + 1, &_Controls::TearDown)
                              .method(u"UpdateKey"_s, kMethodId + 2, &_Controls::UpdateKey, {u"OldName"_s, u"NewName"_s})
                              .propget(u"Count"_s, kPropertyId, &_Controls::Count)
                              .method(u"Item"_s, 0, &_Controls::Item, {u"Index"_s})
                              .method(u"NewEnum"_s, com::DISPID_NEWENUM, &_Controls::NewEnum)
                              .flags(com::FUNCFLAG_FRESTRICTED | com::FUNCFLAG_FHIDDEN);
    return t;
}

void Controls::Initialize(com::IDispatch* Controls, int32_t ObjectType)
{
    m_guard.run([&] {
        zkhandler::guard(u"Controls", u"Initialize", [&] {
            for (const auto& hostControl : KX_CALL(hostItems(Controls))) {
                const auto control = com::make<Control>();
                KX_CALL(control->Initialize(this, hostControl.get(), ObjectType));
                KX_CALL(m_items.items().Add(static_cast<_Control*>(control.get()), control->name()));
            }
        });
    });
}

void Controls::TearDown()
{
    m_guard.run([&] {
        zkhandler::guard(u"Controls", u"TearDown", [&] {
            for (const auto& item : m_items.all())
                if (const auto c = item.as<_Control>()) KX_CALL(c->TearDown());
            m_items.drop();
        });
    });
}

void Controls::UpdateKey(const QString& OldName, const QString& NewName)
{
    m_guard.run([&] { zkhandler::guard(u"Controls", u"UpdateKey", [&] { m_items.updateKey(OldName, NewName); }); });
}

int32_t Controls::Count()
{
    return m_guard.run([&] { return zkhandler::guard(u"Controls", u"Count", [&] { return m_items.count(); }); });
}

com::ComPtr<_Control> Controls::Item(const com::Variant& Index)
{
    return m_guard.run(
        [&] { return zkhandler::guard(u"Controls", u"Item", [&] { return m_items.item(Index).as<_Control>(); }); });
}

com::ComPtr<_Control> Controls::NewEnum()
{
    return m_guard.run([&] { return zkhandler::guard(u"Controls", u"NewEnum", [&] { return com::ComPtr<_Control>(); }); });
}

void addSubObjectTypes(driverkit::LibraryBuilder& b)
{
    b.dualClass(Section::dispatchTable(), u"Section"_s, Section::classId(), false);
    b.dualClass(Sections::dispatchTable(), u"Sections"_s, Sections::classId(), false);
    b.dualClass(GroupLevel::dispatchTable(), u"GroupLevel"_s, GroupLevel::classId(), false);
    b.dualClass(GroupLevels::dispatchTable(), u"GroupLevels"_s, GroupLevels::classId(), false);
    if constexpr (kHasPages) {
        b.dualClass(FormatCondition::dispatchTable(), u"FormatCondition"_s, FormatCondition::classId(), true);
        b.dualClass(FormatConditions::dispatchTable(), u"FormatConditions"_s, FormatConditions::classId(), true);
    }
    b.dualClass(Control::dispatchTable(), u"Control"_s, Control::classId(), false);
    b.dualClass(Controls::dispatchTable(), u"Controls"_s, Controls::classId(), false);
}

}  // namespace kxac90::forms
