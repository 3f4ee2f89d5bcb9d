#include "DesignObjects.h"

#include "AccessError.h"
#include "Modules.h"
#include "com/VbErrors.h"

using namespace Qt::StringLiterals;

namespace acc {

namespace {

using Call = DynamicObject::Call;

bool is(const QString& a, const char16_t* b) { return a.compare(QStringView(b), Qt::CaseInsensitive) == 0; }

// A design property of the tables: read or write `values`.
com::Variant tableMember(const OpenDesign& open, const PropertyDef& def, Call call, PropertyValues& values,
                         const com::Variant& value)
{
    if (call != Call::Put) return DesignObject::read(values, def);
    if (open.formView) throw accessError(def.readOnly ? 2135 : 2136);
    open.checkWritable();
    DesignObject::write(values, def, value);
    return {};
}

int toInt(const com::Variant& v)
{
    com::Variant n;
    if (com::FAILED(v.deref().changeType(n, com::VT_I4))) throw com::vbError(13);
    return n.i4Val();
}

QString toText(const com::Variant& v)
{
    com::Variant s;
    if (com::FAILED(v.deref().changeType(s, com::VT_BSTR))) throw com::vbError(13);
    return s.bstrVal();
}

class SectionObject : public DynamicObject {
public:
    SectionObject(std::shared_ptr<AppState> s, std::shared_ptr<OpenDesign> o, int number)
        : DynamicObject(std::move(s)), m_open(std::move(o)), m_number(number)
    {
    }

protected:
    bool hasMember(const QString& name) override
    {
        return is(name, u"Name") || findProperty(u"Section"_s, name, m_state->major, -1);
    }
    com::Variant member(const QString& name, Call call, const std::vector<com::Variant>&, const com::Variant& value) override
    {
        m_open->check();
        DesignObject& o = m_open->object;
        if (!o.sections.count(m_number)) throw accessError(2462);
        PropertyValues& values = o.sections[m_number];
        if (is(name, u"Name")) {
            if (call != Call::Put) return com::Variant(o.sectionName(m_number));
            if (m_open->formView) throw accessError(2136);
            m_open->checkWritable();
            const QString newName = toText(value);
            if (newName.isEmpty()) throw accessError(2101);
            if (newName == o.defaultSectionName(m_number))
                values.erase(u"Name"_s);
            else
                values[u"Name"_s] = com::Variant(newName);
            return {};
        }
        // The section interface has every section property; one that this
        // section's kind of object lacks fails as Access fails it.
        const PropertyDef* def =
            findProperty(u"Section"_s, name, m_state->major, m_number, ownerOf(m_open->kindName()));
        if (!def) throw accessError(2455, name);
        return tableMember(*m_open, *def, call, values, value);
    }

private:
    std::shared_ptr<OpenDesign> m_open;
    int m_number;
};

class GroupLevelObject : public DynamicObject {
public:
    GroupLevelObject(std::shared_ptr<AppState> s, std::shared_ptr<OpenDesign> o, size_t index)
        : DynamicObject(std::move(s)), m_open(std::move(o)), m_index(index)
    {
    }

protected:
    bool hasMember(const QString& name) override { return findProperty(u"GroupLevel"_s, name, m_state->major); }
    com::Variant member(const QString& name, Call call, const std::vector<com::Variant>&, const com::Variant& value) override
    {
        m_open->check();
        if (m_index >= m_open->object.groupLevels.size()) throw accessError(2467);
        return tableMember(*m_open, *findProperty(u"GroupLevel"_s, name, m_state->major), call,
                           m_open->object.groupLevels[m_index].values, value);
    }

private:
    std::shared_ptr<OpenDesign> m_open;
    size_t m_index;
};

class FormatConditionObject : public DynamicObject {
public:
    FormatConditionObject(std::shared_ptr<AppState> s, std::shared_ptr<OpenDesign> o, int control, size_t index)
        : DynamicObject(std::move(s)), m_open(std::move(o)), m_control(control), m_index(index)
    {
    }

protected:
    bool hasMember(const QString& name) override
    {
        return is(name, u"Modify") || is(name, u"Delete") || findProperty(u"FormatCondition"_s, name, m_state->major);
    }
    com::Variant member(const QString& name, Call call, const std::vector<com::Variant>& args,
                        const com::Variant& value) override
    {
        m_open->check();
        ControlData* c = m_open->object.controlById(m_control);
        if (!c || m_index >= c->conditions.size()) throw accessError(2467);
        PropertyValues& values = c->conditions[m_index];
        if (is(name, u"Delete")) {
            m_open->checkWritable();
            c->conditions.erase(c->conditions.begin() + qsizetype(m_index));
            return {};
        }
        if (is(name, u"Modify")) {
            m_open->checkWritable();
            // Every argument is checked before anything changes.
            PropertyValues changed = values;
            const char16_t* names[] = {u"Type", u"Operator", u"Expression1", u"Expression2"};
            for (size_t i = 0; i < 4; ++i) {
                const com::Variant a = arg(args, i, i < 2 ? com::Variant() : com::Variant(QString()));
                if (i < 2 && a.isEmpty()) throw com::vbError(449);
                DesignObject::write(changed, *findProperty(u"FormatCondition"_s, QString::fromUtf16(names[i]), 9), a);
            }
            values = changed;
            return {};
        }
        const PropertyDef& def = *findProperty(u"FormatCondition"_s, name, m_state->major);
        if (call == Call::Put && (is(name, u"Type") || is(name, u"Operator") || is(name, u"Expression1")
                                  || is(name, u"Expression2")))
            throw accessError(2135);  // through Modify only
        return tableMember(*m_open, def, call, values, value);
    }

private:
    std::shared_ptr<OpenDesign> m_open;
    int m_control;
    size_t m_index;
};

class FormatConditionsObject : public DynamicObject {
public:
    FormatConditionsObject(std::shared_ptr<AppState> s, std::shared_ptr<OpenDesign> o, int control)
        : DynamicObject(std::move(s)), m_open(std::move(o)), m_control(control)
    {
    }

protected:
    bool hasMember(const QString& name) override
    {
        return is(name, u"Count") || is(name, u"Item") || is(name, u"Add") || is(name, u"Delete");
    }
    com::Variant member(const QString& name, Call, const std::vector<com::Variant>& args, const com::Variant&) override
    {
        m_open->check();
        ControlData* c = m_open->object.controlById(m_control);
        if (!c) throw accessError(2467);
        if (is(name, u"Count")) return com::Variant::i4(int32_t(c->conditions.size()));
        if (is(name, u"Delete")) {
            m_open->checkWritable();
            c->conditions.clear();
            return {};
        }
        if (is(name, u"Add")) {
            m_open->checkWritable();
            if (c->conditions.size() >= 3) throw accessError(2101);
            PropertyValues values;
            const char16_t* names[] = {u"Type", u"Operator", u"Expression1", u"Expression2"};
            for (size_t i = 0; i < 4; ++i) {
                const com::Variant a = arg(args, i, i == 1 ? com::Variant::i4(0) : i < 2 ? com::Variant() : com::Variant(QString()));
                if (a.isEmpty()) throw com::vbError(449);
                DesignObject::write(values, *findProperty(u"FormatCondition"_s, QString::fromUtf16(names[i]), 9), a);
            }
            c->conditions.push_back(values);
            return com::Variant(makeDynamic<FormatConditionObject>(m_state, m_open, m_control, c->conditions.size() - 1));
        }
        const int index = toInt(arg(args, 0));
        if (index < 0 || size_t(index) >= c->conditions.size()) throw com::vbError(9);
        return com::Variant(makeDynamic<FormatConditionObject>(m_state, m_open, m_control, size_t(index)));
    }

private:
    std::shared_ptr<OpenDesign> m_open;
    int m_control;
};

com::ComPtr<com::IDispatch> makeControls(const std::shared_ptr<AppState>& state, const std::shared_ptr<OpenDesign>& open,
                                         int container);
com::ComPtr<com::IDispatch> makeCustomObject(const std::shared_ptr<AppState>& state,
                                             const std::shared_ptr<OpenDesign>& open, int id);

// Where a control sits: in an option group when its container is one.
Grouping groupingOf(DesignObject& o, const ControlData& c)
{
    constexpr int acOptionGroup = 107;
    const ControlData* container = c.parent.isEmpty() ? nullptr : o.control(c.parent);
    return container && container->type == acOptionGroup ? Grouping::InOptionGroup : Grouping::Alone;
}

class ControlObject : public DynamicObject {
public:
    ControlObject(std::shared_ptr<AppState> s, std::shared_ptr<OpenDesign> o, int id)
        : DynamicObject(std::move(s)), m_open(std::move(o)), m_id(id)
    {
    }

protected:
    bool hasMember(const QString& name) override
    {
        for (const char16_t* n : {u"Name", u"ControlType", u"Parent", u"Section", u"Object", u"FontBold"})
            if (is(name, n)) return true;
        if (is(name, u"Controls")) {
            const ControlData* c = m_open->object.controlById(m_id);
            return c && (c->type == 107 || c->type == 123 || c->type == 124);
        }
        if (is(name, u"FormatConditions")) return m_state->major == 9;
        return findProperty(u"Control"_s, name, m_state->major, -1);
    }
    com::Variant member(const QString& name, Call call, const std::vector<com::Variant>& args,
                        const com::Variant& value) override
    {
        m_open->check();
        DesignObject& o = m_open->object;
        ControlData* c = o.controlById(m_id);
        if (!c) throw accessError(2467);
        const bool put = call == Call::Put;
        if (is(name, u"Name")) {
            if (!put) return com::Variant(c->name);
            if (m_open->formView) throw accessError(2136);
            m_open->checkWritable();
            const QString newName = toText(value);
            if (!jet::JetFile::validName(newName)) throw accessError(2101);
            if (ControlData* other = o.control(newName); other && other != c) throw accessError(2104, newName);
            for (ControlData& child : o.controls)
                if (child.parent.compare(c->name, Qt::CaseInsensitive) == 0) child.parent = newName;
            c->name = newName;
            return {};
        }
        if (put && (is(name, u"ControlType") || is(name, u"Parent") || is(name, u"Section") || is(name, u"Object")
                    || is(name, u"FormatConditions")))
            throw accessError(2135);
        if (is(name, u"ControlType")) return com::Variant::i4(c->type);
        if (is(name, u"Section")) return com::Variant::i4(c->section);
        if (is(name, u"Object")) {
            if (c->type != 119) return com::Variant::nothing();
            return com::Variant(makeCustomObject(m_state, m_open, m_id));
        }
        if (is(name, u"Controls")) {
            if (put) throw accessError(2135);
            auto controls = makeControls(m_state, m_open, m_id);
            if (args.empty()) return com::Variant(controls);
            return static_cast<DynamicObject*>(controls.get())->get(u"Item"_s, args);
        }
        if (is(name, u"Parent")) {
            if (!c->parent.isEmpty())
                if (ControlData* p = o.control(c->parent)) return com::Variant(makeControlObject(m_state, m_open, p->id));
            return com::Variant(makeDesignObject(m_state, m_open));
        }
        if (is(name, u"FormatConditions")) {
            auto conditions = makeDynamic<FormatConditionsObject>(m_state, m_open, m_id);
            if (args.empty()) return com::Variant(conditions);
            return static_cast<DynamicObject*>(conditions.get())->get(u"Item"_s, args);
        }
        if (is(name, u"FontBold")) {
            const PropertyDef* weight =
                findProperty(u"Control"_s, u"FontWeight"_s, m_state->major, c->type, ownerOf(m_open->kindName()));
            if (!weight) throw accessError(2455, name);
            if (!put) return com::Variant(DesignObject::read(c->values, *weight).i2Val() >= 700);
            com::Variant b;
            if (com::FAILED(value.deref().changeType(b, com::VT_BOOL))) throw accessError(2101);
            return tableMember(*m_open, *weight, call, c->values, com::Variant::i2(b.boolVal() ? 700 : 400));
        }
        const PropertyDef* def = findProperty(u"Control"_s, name, m_state->major, c->type, ownerOf(m_open->kindName()),
                                              groupingOf(o, *c));
        if (!def) throw accessError(2455, name);
        return tableMember(*m_open, *def, call, c->values, value);
    }

private:
    std::shared_ptr<OpenDesign> m_open;
    int m_id;
};

// The controls of an open object, or those inside one container control
// (an option group, a tab control, a page): `container` is its id, 0 none.
class ControlsObject : public DynamicObject {
public:
    ControlsObject(std::shared_ptr<AppState> s, std::shared_ptr<OpenDesign> o, int container = 0)
        : DynamicObject(std::move(s)), m_open(std::move(o)), m_container(container)
    {
    }

protected:
    bool hasMember(const QString& name) override { return is(name, u"Count") || is(name, u"Item") || is(name, u"_NewEnum"); }
    com::Variant member(const QString& name, Call, const std::vector<com::Variant>& args, const com::Variant&) override
    {
        m_open->check();
        std::vector<ControlData> controls;
        if (m_container == 0) {
            controls = m_open->object.controls;
        } else {
            const ControlData* container = m_open->object.controlById(m_container);
            if (!container) throw accessError(2467);
            for (const ControlData& c : m_open->object.controls)
                if (c.parent.compare(container->name, Qt::CaseInsensitive) == 0) controls.push_back(c);
        }
        if (is(name, u"Count")) return com::Variant::i4(int32_t(controls.size()));
        if (is(name, u"_NewEnum")) {
            std::vector<com::Variant> items;
            for (const ControlData& c : controls) items.emplace_back(makeControlObject(m_state, m_open, c.id));
            return com::Variant(static_cast<com::IUnknown*>(com::makeVariantEnumerator(std::move(items)).get()));
        }
        const com::Variant index = arg(args, 0);
        if (index.vt() == com::VT_BSTR) {
            for (const ControlData& c : controls)
                if (c.name.compare(index.bstrVal(), Qt::CaseInsensitive) == 0)
                    return com::Variant(makeControlObject(m_state, m_open, c.id));
            throw accessError(2465, index.bstrVal());
        }
        const int i = toInt(index);
        if (i < 0 || size_t(i) >= controls.size()) throw accessError(2456);
        return com::Variant(makeControlObject(m_state, m_open, controls[size_t(i)].id));
    }

private:
    std::shared_ptr<OpenDesign> m_open;
    int m_container;
};

// The object of a custom control: the control's class, as its own object
// gives it.
class CustomControlObject : public DynamicObject {
public:
    CustomControlObject(std::shared_ptr<AppState> s, std::shared_ptr<OpenDesign> o, int id)
        : DynamicObject(std::move(s)), m_open(std::move(o)), m_id(id)
    {
    }

protected:
    bool hasMember(const QString& name) override { return is(name, u"Class"); }
    com::Variant member(const QString&, Call call, const std::vector<com::Variant>&, const com::Variant&) override
    {
        m_open->check();
        ControlData* c = m_open->object.controlById(m_id);
        if (!c) throw accessError(2467);
        if (call == Call::Put) throw accessError(2135);
        return DesignObject::read(c->values, *findProperty(u"Control"_s, u"Class"_s, m_state->major, c->type));
    }

private:
    std::shared_ptr<OpenDesign> m_open;
    int m_id;
};

com::ComPtr<com::IDispatch> makeControls(const std::shared_ptr<AppState>& state, const std::shared_ptr<OpenDesign>& open,
                                         int container)
{
    return makeDynamic<ControlsObject>(state, open, container);
}

com::ComPtr<com::IDispatch> makeCustomObject(const std::shared_ptr<AppState>& state,
                                             const std::shared_ptr<OpenDesign>& open, int id)
{
    return makeDynamic<CustomControlObject>(state, open, id);
}

class FormObject : public DynamicObject {
public:
    FormObject(std::shared_ptr<AppState> s, std::shared_ptr<OpenDesign> o) : DynamicObject(std::move(s)), m_open(std::move(o)) {}

protected:
    bool hasMember(const QString& name) override
    {
        const bool report = m_open->kindName() == u"Report"_s;
        for (const char16_t* n : {u"Name", u"HasModule", u"Module", u"Section", u"Controls"})
            if (is(name, n)) return true;
        if (is(name, u"CurrentView")) return !report;
        if (is(name, u"Visible") || is(name, u"GroupLevel")) return report;
        return findProperty(m_open->kindName(), name, m_state->major);
    }
    com::Variant member(const QString& name, Call call, const std::vector<com::Variant>& args, const com::Variant& value) override
    {
        m_open->check();
        DesignObject& o = m_open->object;
        const bool put = call == Call::Put;
        if (put && (is(name, u"Name") || is(name, u"HasModule") || is(name, u"Module") || is(name, u"CurrentView")
                    || is(name, u"Controls") || is(name, u"Section") || is(name, u"GroupLevel")))
            throw accessError(2135);
        if (is(name, u"Name")) return com::Variant(o.name());
        if (is(name, u"HasModule")) return com::Variant(o.hasModule);
        if (is(name, u"Module")) {
            if (m_open->formView) throw accessError(2136);
            // Asking for the module gives the object one.
            return com::Variant(makeModuleObject(m_state, modules::ofDesign(*m_state, m_open)));
        }
        if (is(name, u"CurrentView")) return com::Variant::i2(m_open->formView ? 1 : 0);
        if (is(name, u"Visible")) {
            if (!put) return com::Variant(m_open->visible);
            com::Variant b;
            if (com::FAILED(value.deref().changeType(b, com::VT_BOOL))) throw accessError(2101);
            designer::show(*m_open, b.boolVal());
            return {};
        }
        if (is(name, u"Controls")) {
            auto controls = makeDynamic<ControlsObject>(m_state, m_open);
            if (args.empty()) return com::Variant(controls);
            return static_cast<DynamicObject*>(controls.get())->get(u"Item"_s, args);  // Controls("Name")
        }
        if (is(name, u"Section")) {
            const com::Variant index = arg(args, 0);
            int number = -1;
            if (index.vt() == com::VT_BSTR) {
                for (const auto& [n, values] : o.sections)
                    if (o.sectionName(n).compare(index.bstrVal(), Qt::CaseInsensitive) == 0) number = n;
            } else {
                number = toInt(index);
            }
            if (!o.sections.count(number)) throw accessError(2462);
            return com::Variant(makeDynamic<SectionObject>(m_state, m_open, number));
        }
        if (is(name, u"GroupLevel")) {
            const int level = toInt(arg(args, 0));
            if (level < 0 || size_t(level) >= o.groupLevels.size()) throw accessError(2464);
            return com::Variant(makeDynamic<GroupLevelObject>(m_state, m_open, size_t(level)));
        }
        return tableMember(*m_open, *findProperty(m_open->kindName(), name, m_state->major), call, o.values, value);
    }

private:
    std::shared_ptr<OpenDesign> m_open;
};

class OpenCollection : public DynamicObject {
public:
    OpenCollection(std::shared_ptr<AppState> s, QString kind) : DynamicObject(std::move(s)), m_kind(std::move(kind)) {}

protected:
    bool hasMember(const QString& name) override { return is(name, u"Count") || is(name, u"Item") || is(name, u"_NewEnum"); }
    com::Variant member(const QString& name, Call, const std::vector<com::Variant>& args, const com::Variant&) override
    {
        std::vector<std::shared_ptr<OpenDesign>> open;
        for (const auto& o : m_state->openDesigns)
            if (o->kindName() == m_kind) open.push_back(o);
        if (is(name, u"Count")) return com::Variant::i4(int32_t(open.size()));
        if (is(name, u"_NewEnum")) {
            std::vector<com::Variant> items;
            for (const auto& o : open) items.emplace_back(makeDesignObject(m_state, o));
            return com::Variant(static_cast<com::IUnknown*>(com::makeVariantEnumerator(std::move(items)).get()));
        }
        const int missing = m_kind == u"Report"_s ? 2451 : 2450;
        const com::Variant index = arg(args, 0);
        if (index.vt() == com::VT_BSTR) {
            if (auto o = designer::findOpen(*m_state, m_kind, index.bstrVal())) return com::Variant(makeDesignObject(m_state, o));
            throw accessError(missing, index.bstrVal());
        }
        const int i = toInt(index);
        if (i < 0 || size_t(i) >= open.size()) throw accessError(2456);
        return com::Variant(makeDesignObject(m_state, open[size_t(i)]));
    }

private:
    QString m_kind;
};

}  // namespace

com::ComPtr<com::IDispatch> makeDesignObject(const std::shared_ptr<AppState>& state, const std::shared_ptr<OpenDesign>& open)
{
    return makeDynamic<FormObject>(state, open);
}

com::ComPtr<com::IDispatch> makeOpenCollection(const std::shared_ptr<AppState>& state, const QString& kind)
{
    return makeDynamic<OpenCollection>(state, kind);
}

com::ComPtr<com::IDispatch> makeControlObject(const std::shared_ptr<AppState>& state, const std::shared_ptr<OpenDesign>& open,
                                              int controlId)
{
    return makeDynamic<ControlObject>(state, open, controlId);
}

}  // namespace acc
