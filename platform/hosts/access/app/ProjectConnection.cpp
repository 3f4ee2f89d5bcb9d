#include "ProjectConnection.h"

#include "DynamicObject.h"
#include "com/VbErrors.h"

using namespace Qt::StringLiterals;

namespace acc {

namespace {

const QString kConnectionControl = u"Jet OLEDB:Connection Control"_s;

bool is(const QString& a, const char16_t* b) { return a.compare(QStringView(b), Qt::CaseInsensitive) == 0; }

com::Error adoError(int number, const QString& text)
{
    return com::Error(com::vbErrorHResult(number), text, u"ADODB.Connection"_s);
}

// The connection of one open file: refuses once that file is closed.
struct Link {
    std::shared_ptr<AppState> state;
    const jet::JetFile* file = nullptr;

    jet::JetFile& check() const
    {
        state->check();
        if (!state->file || state->file.get() != file)
            throw adoError(3709, u"The connection cannot be used to perform this operation. It is either closed or "
                                 u"invalid in this context."_s);
        return *state->file;
    }
    bool project() const { return check().format() == jet::Format::Project; }
};

class ConnectionProperty : public DynamicObject {
public:
    explicit ConnectionProperty(Link link) : DynamicObject(link.state), m_link(std::move(link)) {}

protected:
    bool hasMember(const QString& name) override { return is(name, u"Name") || is(name, u"Value"); }
    com::Variant member(const QString& name, Call call, const std::vector<com::Variant>&, const com::Variant& value) override
    {
        jet::JetFile& file = m_link.check();
        const bool project = m_link.project();
        if (is(name, u"Name")) return com::Variant(kConnectionControl);
        if (call != Call::Put)
            return com::Variant::i4(project ? m_state->projectConnectionControl : file.connectionControl());
        com::Variant mode;
        if (com::FAILED(value.deref().changeType(mode, com::VT_I4)) || (mode.i4Val() != 1 && mode.i4Val() != 2))
            throw adoError(3001, u"Arguments are of the wrong type, are out of acceptable range, or are in conflict "
                                 u"with one another."_s);
        if (project)
            m_state->projectConnectionControl = mode.i4Val();
        else
            file.setConnectionControl(mode.i4Val());
        return {};
    }

private:
    Link m_link;
};

class ConnectionProperties : public DynamicObject {
public:
    explicit ConnectionProperties(Link link) : DynamicObject(link.state), m_link(std::move(link)) {}

protected:
    bool hasMember(const QString& name) override { return is(name, u"Count") || is(name, u"Item"); }
    com::Variant member(const QString& name, Call, const std::vector<com::Variant>& args, const com::Variant&) override
    {
        m_link.check();
        if (is(name, u"Count")) return com::Variant::i4(1);
        const com::Variant index = arg(args, 0).deref();
        com::Variant position;
        const bool found = index.vt() == com::VT_BSTR
                               ? index.bstrVal().compare(kConnectionControl, Qt::CaseInsensitive) == 0
                               : com::SUCCEEDED(index.changeType(position, com::VT_I4)) && position.i4Val() == 0;
        if (!found)
            throw adoError(3265, u"Item cannot be found in the collection corresponding to the requested name or "
                                 u"ordinal."_s);
        return com::Variant(makeDynamic<ConnectionProperty>(m_link));
    }

private:
    Link m_link;
};

class ProjectConnection : public DynamicObject {
public:
    explicit ProjectConnection(Link link) : DynamicObject(link.state), m_link(std::move(link)) {}

protected:
    bool hasMember(const QString& name) override { return is(name, u"Properties"); }
    com::Variant member(const QString&, Call call, const std::vector<com::Variant>& args, const com::Variant&) override
    {
        m_link.check();
        if (call == Call::Put) throw com::vbError(438);
        auto properties = makeDynamic<ConnectionProperties>(m_link);
        if (args.empty()) return com::Variant(properties);
        return static_cast<DynamicObject*>(properties.get())->get(u"Item"_s, args);
    }

private:
    Link m_link;
};

}  // namespace

com::ComPtr<com::IDispatch> makeProjectConnection(const std::shared_ptr<AppState>& state)
{
    state->check();
    if (!state->file) return nullptr;
    return makeDynamic<ProjectConnection>(Link{state, state->file.get()});
}

}  // namespace acc
