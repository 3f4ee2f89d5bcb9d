#include "ReferencesObject.h"

#include "AccessError.h"
#include "DesignRows.h"
#include "JetError.h"
#include "com/Registration.h"
#include "com/VbErrors.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace acc {

namespace {

const QString kReferenceKind = u"Reference"_s;

bool is(const QString& a, const char16_t* b) { return a.compare(QStringView(b), Qt::CaseInsensitive) == 0; }

struct ReferenceInfo {
    QString name;
    QString path;
    bool builtIn = false;
    QString guid;
};

bool isLibraryDatabase(const QString& path)
{
    if (!QFileInfo(path).isFile()) return false;
    try {
        const jet::Format f = jet::JetFile::probe(path);
        return f == jet::Format::Jet3 || f == jet::Format::Jet4;
    } catch (const jet::JetError&) {
        return false;
    }
}

com::ComPtr<com::ITypeLib> typeLibraryAt(const QString& path)
{
    com::ComPtr<com::ITypeLib> lib;
    if (!QFileInfo(path).isFile() || com::FAILED(com::LoadTypeLib(path, lib.put()))) return {};
    return lib;
}

// A reference's identity as stored: a type library keeps its id so that it
// reads even when the file has gone.
QByteArray storedData(const QString& path, const QString& guid) { return (path + u'\n' + guid).toUtf8(); }

QList<ReferenceInfo> referencesOf(AppState& state)
{
    QList<ReferenceInfo> refs = {
        {u"VBA"_s, {}, true, u"{000204EF-0000-0000-C000-000000000046}"_s},
        {u"Access"_s, {}, true, libraryId().toString()},
    };
    if (!state.file) return refs;
    if (state.referencesOf != state.file.get()) {
        state.references.clear();
        for (const jet::DesignRow& row : jet::DesignRows(*state.file, kReferenceKind).rows())
            state.references.append({row.name, row.data});
        state.referencesOf = state.file.get();
    }
    for (const auto& [name, data] : state.references) {
        const QStringList parts = QString::fromUtf8(data).split(u'\n');
        refs.append({name, parts.value(0), false, parts.value(1)});
    }
    return refs;
}

template <class F>
auto storing(F&& fn)
{
    try {
        return fn();
    } catch (const jet::JetError& e) {
        throw com::Error(com::vbErrorHResult(e.number()), e.text(), u"DAO"_s);
    }
}

class ReferenceObject : public DynamicObject {
public:
    ReferenceObject(std::shared_ptr<AppState> s, ReferenceInfo info) : DynamicObject(std::move(s)), m_info(std::move(info)) {}
    const ReferenceInfo& info() const { return m_info; }

protected:
    bool hasMember(const QString& name) override
    {
        for (const char16_t* n : {u"Name", u"BuiltIn", u"GUID", u"IsBroken", u"FullPath", u"Kind"})
            if (is(name, n)) return true;
        return false;
    }
    com::Variant member(const QString& name, Call call, const std::vector<com::Variant>&, const com::Variant&) override
    {
        if (call == Call::Put) throw accessError(2135);
        if (is(name, u"Name")) return m_info.name;
        if (is(name, u"BuiltIn")) return com::Variant(m_info.builtIn);
        if (is(name, u"GUID")) return m_info.guid;
        if (is(name, u"FullPath")) return m_info.path;
        if (is(name, u"Kind")) return com::Variant::i4(m_info.guid.isEmpty() ? 1 : 0);
        // IsBroken
        if (m_info.builtIn) return com::Variant(false);
        const bool sound = m_info.guid.isEmpty() ? isLibraryDatabase(m_info.path) : bool(typeLibraryAt(m_info.path));
        return com::Variant(!sound);
    }

private:
    ReferenceInfo m_info;
};

class ReferencesCollection : public DynamicObject {
public:
    explicit ReferencesCollection(std::shared_ptr<AppState> s) : DynamicObject(std::move(s)) {}

protected:
    bool hasMember(const QString& name) override
    {
        for (const char16_t* n : {u"Count", u"Item", u"AddFromFile", u"Remove"})
            if (is(name, n)) return true;
        return false;
    }
    com::Variant member(const QString& name, Call, const std::vector<com::Variant>& args, const com::Variant&) override
    {
        const QList<ReferenceInfo> refs = referencesOf(*m_state);
        if (is(name, u"Count")) return com::Variant::i4(int32_t(refs.size()));
        if (is(name, u"Item")) return com::Variant(makeDynamic<ReferenceObject>(m_state, refs[indexOf(refs, arg(args, 0))]));
        if (is(name, u"AddFromFile")) return com::Variant(addFromFile(refs, arg(args, 0)));
        remove(refs, arg(args, 0));
        return {};
    }

private:
    static qsizetype indexOf(const QList<ReferenceInfo>& refs, const com::Variant& index)
    {
        const com::Variant& v = index.deref();
        if (v.vt() == com::VT_BSTR) {
            for (qsizetype i = 0; i < refs.size(); ++i)
                if (refs[i].name.compare(v.bstrVal(), Qt::CaseInsensitive) == 0) return i;
            throw com::vbError(9);
        }
        com::Variant n;
        if (com::FAILED(v.changeType(n, com::VT_I4))) throw com::vbError(13);
        if (n.i4Val() < 1 || n.i4Val() > refs.size()) throw com::vbError(9);
        return n.i4Val() - 1;
    }

    com::ComPtr<com::IDispatch> addFromFile(const QList<ReferenceInfo>& refs, const com::Variant& file)
    {
        if (!m_state->file) throw accessError(2467);
        const QString path = QFileInfo(file.deref().vt() == com::VT_BSTR ? file.deref().bstrVal() : QString())
                                 .absoluteFilePath();
        if (!QFileInfo(path).isFile()) throw com::vbError(53);
        ReferenceInfo info{QFileInfo(path).completeBaseName(), path, false, {}};
        if (!isLibraryDatabase(path)) {
            const auto lib = typeLibraryAt(path);
            if (!lib) throw com::vbError(48);
            const com::TLIBATTR* attr = nullptr;
            if (com::FAILED(lib->GetLibAttr(&attr))) throw com::vbError(48);
            info.guid = attr->guid.toString();
            lib->ReleaseTLibAttr(attr);
            lib->GetDocumentation(-1, &info.name, nullptr, nullptr, nullptr);
        }
        for (const ReferenceInfo& r : refs)
            if (r.name.compare(info.name, Qt::CaseInsensitive) == 0 || (!info.guid.isEmpty() && r.guid == info.guid))
                throw com::vbError(32813);
        const QByteArray data = storedData(path, info.guid);
        storing([&] { jet::DesignRows(*m_state->file, kReferenceKind).put(info.name, data); });
        m_state->references.append({info.name, data});
        return makeDynamic<ReferenceObject>(m_state, info);
    }

    void remove(const QList<ReferenceInfo>& refs, const com::Variant& reference)
    {
        com::IDispatch* d = reference.deref().vt() == com::VT_DISPATCH ? reference.deref().dispatchVal() : nullptr;
        auto* ref = d ? dynamic_cast<ReferenceObject*>(d) : nullptr;
        if (!ref) throw com::vbError(5);
        bool known = false;
        for (const ReferenceInfo& r : refs)
            known = known || (!r.builtIn && r.name.compare(ref->info().name, Qt::CaseInsensitive) == 0);
        if (!known || !m_state->file) throw com::vbError(5);
        storing([&] { jet::DesignRows(*m_state->file, kReferenceKind).remove(ref->info().name); });
        m_state->references.removeIf(
            [&](const auto& r) { return r.first.compare(ref->info().name, Qt::CaseInsensitive) == 0; });
    }
};

}  // namespace

com::ComPtr<com::IDispatch> makeReferences(const std::shared_ptr<AppState>& state)
{
    return makeDynamic<ReferencesCollection>(state);
}

QStringList libraryReferencePaths(AppState& state)
{
    QStringList paths;
    for (const ReferenceInfo& r : referencesOf(state))
        if (!r.builtIn && r.guid.isEmpty()) paths << r.path;
    return paths;
}

}  // namespace acc
