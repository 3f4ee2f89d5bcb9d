#pragma once
// A control as its own object: its type's properties by name, and for list controls the list members.
// Used on the IDE instance's thread; members raise 462 once the instance
// has ended.

#include "ObjectSupport.h"
#include "PropertyValues.h"
#include "DynamicDispatch.h"

#include <QHash>

namespace vbide {

// The control as its own object: its type's properties by name, and for
// list controls the list members.
class ControlObjectImpl : public DynamicDispatch {
public:
    ControlObjectImpl(std::shared_ptr<IdeState> s, Target t) : DynamicDispatch(&controlObjectIid()), m_state(std::move(s)), m_t(t) {}

protected:
    enum : com::DISPID { ListCountId = 1001, ListId = 1002, ClearId = 1003, AddItemId = 1004, ItemDataId = 1005 };

    bool isList() { return same(m_t.type(), u"VB.ListBox"_s) || same(m_t.type(), u"VB.ComboBox"_s); }

    // The names are built once per object: the type of a control never
    // changes, and no edit adds a line the type's table does not list.
    const QStringList& names()
    {
        if (!m_names) m_names = propertyNames(m_t);
        return *m_names;
    }

    std::vector<Member> members() override
    {
        m_state->check(m_t.component->project);
        if (m_members) return *m_members;
        std::vector<Member> out;
        const QStringList& names = this->names();
        for (qsizetype i = 0; i < names.size(); ++i)
            if (!same(names[i], u"List"_s) && !same(names[i], u"ItemData"_s)) out.push_back({names[i], com::DISPID(i + 1)});
        const bool lists = isList() || same(m_t.type(), u"VB.DirListBox"_s) || same(m_t.type(), u"VB.DriveListBox"_s)
            || same(m_t.type(), u"VB.FileListBox"_s);
        if (lists) {
            out.push_back({u"ListCount"_s, ListCountId});
            out.push_back({u"List"_s, ListId});
        }
        if (isList()) {
            out.push_back({u"Clear"_s, ClearId});
            out.push_back({u"AddItem"_s, AddItemId});
            out.push_back({u"ItemData"_s, ItemDataId});
        }
        m_members = out;
        return out;
    }
    bool isMethod(com::DISPID id) override { return id == ClearId || id == AddItemId; }
    const std::vector<Member>* keptMembers() override
    {
        if (!m_members) members();
        else m_state->check(m_t.component->project);
        return &*m_members;
    }
    std::optional<com::DISPID> keptIdOf(const QString& name) override
    {
        if (m_ids.isEmpty())
            for (const Member& m : *m_members) m_ids.insert(m.name.toLower(), m.id);
        const auto it = m_ids.constFind(name.toLower());
        if (it == m_ids.constEnd()) return std::nullopt;
        return *it;
    }

    SideLists lists()
    {
        if (!isList()) return {};
        return readLists(*m_t.component, m_t);
    }

    com::Variant get(com::DISPID id, const std::vector<com::Variant>& args) override
    {
        switch (id) {
        case ListCountId: return com::Variant::i4(int32_t(lists().items.size()));
        case ListId:
        case ItemDataId: {
            const SideLists l = lists();
            if (args.size() != 1) throw com::vbError(450);
            com::Variant n;
            if (com::FAILED(args[0].changeType(n, com::VT_I4))) throw com::vbError(13);
            const int32_t i = n.i4Val();
            if (i < 0 || i >= int32_t(l.items.size())) {
                if (id == ListId && i >= 0) return com::Variant(QString());
                throw com::vbError(381);
            }
            return id == ListId ? com::Variant(l.items[size_t(i)]) : com::Variant::i4(l.data[size_t(i)]);
        }
        default: return readProperty(m_state, m_t, names()[id - 1]);
        }
    }
    com::Variant call(com::DISPID id, const std::vector<com::Variant>& args) override
    {
        SideLists l = lists();
        if (id == ClearId) {
            if (l.items.empty()) return {};
            l.items.clear();
            l.data.clear();
        } else {
            if (args.empty() || args.size() > 2) throw com::vbError(450);
            com::Variant text, at;
            if (com::FAILED(args[0].changeType(text, com::VT_BSTR))) throw com::vbError(13);
            int32_t index = int32_t(l.items.size());
            if (args.size() == 2 && !args[1].isEmpty()) {
                if (com::FAILED(args[1].changeType(at, com::VT_I4))) throw com::vbError(13);
                index = at.i4Val();
                if (index < 0 || index > int32_t(l.items.size())) throw com::vbError(5);
            }
            l.items.insert(l.items.begin() + index, text.bstrVal());
            l.data.insert(l.data.begin() + index, 0);  // ItemData keeps in step
        }
        writeLists(*m_t.component, m_t, l);
        return {};
    }
    void put(com::DISPID id, const std::vector<com::Variant>& args, const com::Variant& value) override
    {
        if (id == ListId || id == ItemDataId) {
            SideLists l = lists();
            com::Variant n;
            if (args.size() != 1 || com::FAILED(args[0].changeType(n, com::VT_I4))) throw com::vbError(450);
            const int32_t i = n.i4Val();
            if (i < 0 || i >= int32_t(l.items.size())) throw com::vbError(381);
            com::Variant c;
            if (id == ListId) {
                if (com::FAILED(value.changeType(c, com::VT_BSTR))) throw com::vbError(13);
                if (l.items[size_t(i)] == c.bstrVal()) return;
                l.items[size_t(i)] = c.bstrVal();
            } else {
                if (com::FAILED(value.changeType(c, com::VT_I4))) throw com::vbError(13);
                if (l.data[size_t(i)] == c.i4Val()) return;
                l.data[size_t(i)] = c.i4Val();
            }
            writeLists(*m_t.component, m_t, l);
            return;
        }
        if (id == ListCountId) throw com::vbError(383);
        writeProperty(m_state, m_t, names()[id - 1], value);
    }

private:
    std::shared_ptr<IdeState> m_state;
    Target m_t;
    std::optional<QStringList> m_names;
    std::optional<std::vector<Member>> m_members;
    QHash<QString, com::DISPID> m_ids;  // by lower-case name
};

}  // namespace vbide
