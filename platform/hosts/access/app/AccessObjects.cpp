#include "AccessObjects.h"

#include "AccessError.h"
#include "DesignStore.h"
#include "Designer.h"
#include "Modules.h"
#include "DataAccessPages.h"
#include "com/VbErrors.h"

using namespace Qt::StringLiterals;

namespace acc {

namespace {

bool is(const QString& a, const char16_t* b) { return a.compare(QStringView(b), Qt::CaseInsensitive) == 0; }

jet::JetFile& fileOf(AppState& state)
{
    if (!state.file) throw accessError(2467);
    return *state.file;
}

// The document of a saved object, or 2467.
qint64 documentOf(AppState& state, const QString& kind, const QString& name)
{
    for (const jet::DocumentInfo& d : fileOf(state).documents(DesignStore::containerOf(kind)))
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) return d.id;
    throw accessError(2467);
}

int indexOf(const com::Variant& v)
{
    com::Variant n;
    if (com::FAILED(v.changeType(n, com::VT_I4))) throw com::vbError(13);
    return n.i4Val();
}

class PropertyObject : public DynamicObject {
public:
    PropertyObject(std::shared_ptr<AppState> s, qint64 document, QString name)
        : DynamicObject(std::move(s)), m_document(document), m_name(std::move(name))
    {
    }

protected:
    bool hasMember(const QString& name) override { return is(name, u"Name") || is(name, u"Value"); }
    com::Variant member(const QString& name, Call call, const std::vector<com::Variant>&, const com::Variant& value) override
    {
        jet::JetFile& f = fileOf(*m_state);
        for (const jet::Property& p : f.properties(m_document, {})) {
            if (p.name.compare(m_name, Qt::CaseInsensitive) != 0) continue;
            if (is(name, u"Name")) {
                if (call == Call::Put) throw accessError(2135);
                return com::Variant(p.name);
            }
            if (call != Call::Put) return com::Variant(p.value.toString());
            com::Variant text;
            if (com::FAILED(value.changeType(text, com::VT_BSTR))) throw accessError(2101);
            f.setProperty(m_document, {}, p.name, text.bstrVal());
            return {};
        }
        throw accessError(2455, m_name);
    }

private:
    qint64 m_document;
    QString m_name;
};

class PropertiesObject : public DynamicObject {
public:
    PropertiesObject(std::shared_ptr<AppState> s, qint64 document) : DynamicObject(std::move(s)), m_document(document) {}

protected:
    bool hasMember(const QString& name) override
    {
        return is(name, u"Count") || is(name, u"Item") || is(name, u"Add") || is(name, u"Remove");
    }
    com::Variant member(const QString& name, Call, const std::vector<com::Variant>& args, const com::Variant&) override
    {
        jet::JetFile& f = fileOf(*m_state);
        const QList<jet::Property> props = f.properties(m_document, {});
        if (is(name, u"Count")) return com::Variant::i4(int32_t(props.size()));
        const com::Variant index = arg(args, 0);
        QString propertyName;
        if (index.vt() == com::VT_BSTR) {
            propertyName = index.bstrVal();
        } else {
            const int i = indexOf(index);
            if (i < 0 || i >= props.size()) throw com::vbError(9);
            propertyName = props[i].name;
        }
        const bool exists = std::any_of(props.begin(), props.end(), [&](const jet::Property& p) {
            return p.name.compare(propertyName, Qt::CaseInsensitive) == 0;
        });
        if (is(name, u"Add")) {
            if (exists || !jet::JetFile::validName(propertyName)) throw accessError(2101);
            com::Variant text;
            if (com::FAILED(arg(args, 1, com::Variant(QString())).changeType(text, com::VT_BSTR))) throw accessError(2101);
            f.appendProperty(m_document, {}, {propertyName, 10, text.bstrVal()});
            return {};
        }
        if (!exists) throw accessError(2455, propertyName);
        if (is(name, u"Remove")) {
            f.deleteProperty(m_document, {}, propertyName);
            return {};
        }
        return com::Variant(makeDynamic<PropertyObject>(m_state, m_document, propertyName));
    }

private:
    qint64 m_document;
};

class AccessObject : public DynamicObject {
public:
    AccessObject(std::shared_ptr<AppState> s, QString kind, QString name)
        : DynamicObject(std::move(s)), m_kind(std::move(kind)), m_name(std::move(name))
    {
    }

protected:
    bool hasMember(const QString& name) override
    {
        return is(name, u"Name") || is(name, u"IsLoaded") || is(name, u"Properties")
               || (m_kind == u"Page"_s && is(name, u"FullName"));
    }
    com::Variant member(const QString& name, Call call, const std::vector<com::Variant>& args, const com::Variant&) override
    {
        if (call == Call::Put) throw accessError(2135);
        const qint64 document = documentOf(*m_state, m_kind, m_name);
        if (is(name, u"Name")) return com::Variant(fileOf(*m_state).objectName(document));
        if (is(name, u"FullName")) return com::Variant(pages::storedPageFile(*m_state, m_name));
        if (is(name, u"IsLoaded")) {
            const bool open = m_kind == u"Module"_s ? bool(modules::findOpen(*m_state, m_name))
                              : m_kind == u"Page"_s ? bool(pages::findOpen(*m_state, m_name))
                                                    : bool(designer::findOpen(*m_state, m_kind, m_name));
            return com::Variant(open);
        }
        auto properties = makeDynamic<PropertiesObject>(m_state, document);
        if (args.empty()) return com::Variant(properties);
        return static_cast<DynamicObject*>(properties.get())->get(u"Item"_s, args);
    }

private:
    QString m_kind;
    QString m_name;
};

class AccessObjects : public DynamicObject {
public:
    AccessObjects(std::shared_ptr<AppState> s, QString kind) : DynamicObject(std::move(s)), m_kind(std::move(kind)) {}

protected:
    bool hasMember(const QString& name) override { return is(name, u"Count") || is(name, u"Item"); }
    com::Variant member(const QString& name, Call, const std::vector<com::Variant>& args, const com::Variant&) override
    {
        const QStringList names = DesignStore(fileOf(*m_state)).names(m_kind);
        if (is(name, u"Count")) return com::Variant::i4(int32_t(names.size()));
        const com::Variant index = arg(args, 0);
        if (index.vt() == com::VT_BSTR) {
            for (const QString& n : names)
                if (n.compare(index.bstrVal(), Qt::CaseInsensitive) == 0)
                    return com::Variant(makeDynamic<AccessObject>(m_state, m_kind, n));
            throw accessError(2467);
        }
        const int i = indexOf(index);
        if (i < 0 || i >= names.size()) throw com::vbError(9);
        return com::Variant(makeDynamic<AccessObject>(m_state, m_kind, names[i]));
    }

private:
    QString m_kind;
};

}  // namespace

com::ComPtr<com::IDispatch> makeAccessObjects(const std::shared_ptr<AppState>& state, const QString& kind)
{
    return makeDynamic<AccessObjects>(state, kind);
}

}  // namespace acc
