#include "TypeLibBuilder.h"
#include "DispatchObject.h"
#include <QHash>
#include <algorithm>
#include <map>

namespace com {

namespace {

constexpr uint16_t kPtrSize = sizeof(void*);
// Reference numbers: a description of the same library is referenced by its
// position; one of another library by this bit plus its position in the
// library's list of external references.
constexpr HREFTYPE kExternalRef = 0x40000000u;
// Member ids of the functions inherited from IUnknown and IDispatch.
constexpr MEMBERID kIUnknownFirst = 0x60000000;
constexpr MEMBERID kIDispatchFirst = 0x60010000;
constexpr int kDispatchSlots = 7;

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct MemberDoc {
    QStringList names;  // the member's name, then its parameters' names
    QString doc;
    uint32_t helpContext = 0;
};

class TypeLibImpl;

class TypeInfoImpl final : public ITypeInfo {
public:
    TypeLibImpl* lib = nullptr;
    int position = 0;      // in the library's list of all descriptions
    int listedIndex = -1;  // GetTypeInfo index (a twin is listed as its dispatch entry)
    QString name;
    QString doc;
    uint32_t helpContext = 0;
    TYPEATTR attr;
    std::vector<FUNCDESC> funcs;
    std::vector<MemberDoc> funcDocs;
    std::vector<VARDESC> vars;
    std::vector<MemberDoc> varDocs;
    std::vector<std::pair<HREFTYPE, int32_t>> impls;
    bool hasTwin = false;
    HREFTYPE twin = 0;

    HRESULT QueryInterface(const IID& iid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        if (iid == IUnknown::iid() || iid == ITypeInfo::iid()) {
            *ppv = static_cast<ITypeInfo*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetTypeAttr(const TYPEATTR** pp) override
    {
        if (!pp) return E_POINTER;
        *pp = &attr;
        return S_OK;
    }
    void ReleaseTypeAttr(const TYPEATTR*) override {}
    HRESULT GetFuncDesc(uint32_t index, const FUNCDESC** pp) override
    {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        if (index >= funcs.size()) return TYPE_E_ELEMENTNOTFOUND;
        *pp = &funcs[index];
        return S_OK;
    }
    void ReleaseFuncDesc(const FUNCDESC*) override {}
    HRESULT GetVarDesc(uint32_t index, const VARDESC** pp) override
    {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        if (index >= vars.size()) return TYPE_E_ELEMENTNOTFOUND;
        *pp = &vars[index];
        return S_OK;
    }
    void ReleaseVarDesc(const VARDESC*) override {}

    // The function that speaks for a member id. The accessors of a property
    // share one id; as OLE does, the property read answers for them all, and
    // a put or put-by-reference only when the property has no read.
    const FUNCDESC* findFunc(MEMBERID memid, size_t* index) const
    {
        const FUNCDESC* found = nullptr;
        for (size_t i = 0; i < funcs.size(); ++i) {
            if (funcs[i].memid != memid) continue;
            const bool isPut = funcs[i].invkind == INVOKE_PROPERTYPUT || funcs[i].invkind == INVOKE_PROPERTYPUTREF;
            if (!found || !isPut) {
                found = &funcs[i];
                *index = i;
                if (!isPut) break;
            }
        }
        return found;
    }

    // The documentation of a member id (see findFunc), else of a variable.
    const MemberDoc* findDoc(MEMBERID memid) const
    {
        size_t i = 0;
        if (findFunc(memid, &i)) return &funcDocs[i];
        for (size_t v = 0; v < vars.size(); ++v)
            if (vars[v].memid == memid) return &varDocs[v];
        return nullptr;
    }

    // The member's name, then its parameters' names. The value of a property
    // put (the right side of the assignment) has no name here, as in OLE.
    HRESULT GetNames(MEMBERID memid, QString* rgNames, uint32_t cMax, uint32_t* pcNames) override
    {
        if (!pcNames || (!rgNames && cMax)) return E_POINTER;
        *pcNames = 0;
        const MemberDoc* d = findDoc(memid);
        if (!d) return TYPE_E_ELEMENTNOTFOUND;
        size_t i = 0;
        qsizetype count = d->names.size();
        if (const FUNCDESC* f = findFunc(memid, &i);
            f && (f->invkind == INVOKE_PROPERTYPUT || f->invkind == INVOKE_PROPERTYPUTREF) && f->cParams > 0)
            count = std::min<qsizetype>(count, f->cParams);  // the name and the index parameters
        uint32_t n = 0;
        for (qsizetype k = 0; k < count && n < cMax; ++k) rgNames[n++] = d->names[k];
        *pcNames = n;
        return S_OK;
    }

    HRESULT GetRefTypeOfImplType(uint32_t index, HREFTYPE* pRef) override
    {
        if (!pRef) return E_POINTER;
        if (index == IMPLTYPE_DUALTWIN) {
            if (!hasTwin) return TYPE_E_ELEMENTNOTFOUND;
            *pRef = twin;
            return S_OK;
        }
        if (index >= impls.size()) return TYPE_E_ELEMENTNOTFOUND;
        *pRef = impls[index].first;
        return S_OK;
    }
    HRESULT GetImplTypeFlags(uint32_t index, int32_t* pFlags) override
    {
        if (!pFlags) return E_POINTER;
        if (index >= impls.size()) return TYPE_E_ELEMENTNOTFOUND;
        *pFlags = impls[index].second;
        return S_OK;
    }

    HRESULT GetIDsOfNames(const QString* names, uint32_t cNames, MEMBERID* ids) override
    {
        if (!cNames) return S_OK;
        if (!names || !ids) return E_POINTER;
        for (uint32_t i = 0; i < cNames; ++i) ids[i] = MEMBERID_NIL;
        const MemberDoc* found = nullptr;
        for (size_t i = 0; i < funcs.size() && !found; ++i)
            if (sameName(funcDocs[i].names.value(0), names[0])) {
                found = &funcDocs[i];
                ids[0] = funcs[i].memid;
            }
        for (size_t i = 0; i < vars.size() && !found; ++i)
            if (sameName(varDocs[i].names.value(0), names[0])) {
                found = &varDocs[i];
                ids[0] = vars[i].memid;
            }
        if (!found) return DISP_E_UNKNOWNNAME;
        // Parameter names: look in every accessor of the member.
        HRESULT result = S_OK;
        for (uint32_t n = 1; n < cNames; ++n) {
            for (size_t i = 0; i < funcs.size() && ids[n] == MEMBERID_NIL; ++i) {
                if (funcs[i].memid != ids[0]) continue;
                const QStringList& fn = funcDocs[i].names;
                for (int p = 1; p < fn.size(); ++p)
                    if (!fn[p].isEmpty() && sameName(fn[p], names[n])) {
                        ids[n] = p - 1;
                        break;
                    }
            }
            if (ids[n] == MEMBERID_NIL) result = DISP_E_UNKNOWNNAME;
        }
        return result;
    }

    HRESULT Invoke(IUnknown* instance, MEMBERID memid, uint16_t wFlags, DISPPARAMS* params,
                   Variant* result, EXCEPINFO* excep, uint32_t* argErr) override
    {
        if (!instance) return E_INVALIDARG;
        ComPtr<IDispatch> disp;
        if (FAILED(instance->QueryInterface(IDispatch::iid(), disp.putVoid())) || !disp)
            return E_NOINTERFACE;
        return disp->Invoke(memid, GUID_NULL, 0, wFlags, params, result, excep, argErr);
    }

    HRESULT GetDocumentation(MEMBERID memid, QString* pName, QString* pDoc, uint32_t* pContext,
                             QString* pHelpFile) override;
    HRESULT GetRefTypeInfo(HREFTYPE ref, ITypeInfo** pp) override;
    HRESULT GetContainingTypeLib(ITypeLib** pp, uint32_t* pIndex) override;
};

// Built libraries are shared, immutable and often cached for the life of
// the process, so they keep their own count instead of counting among the
// live com::Objects (which tell whether a server can unload).
class TypeLibImpl final : public ITypeLib {
public:
    std::atomic<ULONG> refs{0};
    HRESULT QueryInterface(const IID& iid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        if (iid == IUnknown::iid() || iid == ITypeLib::iid()) {
            *ppv = static_cast<ITypeLib*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        ULONG n = --refs;
        if (n == 0) delete this;
        return n;
    }

    TLIBATTR attr;
    QString name;
    QString doc;
    QString helpFile;
    uint32_t helpContext = 0;
    std::vector<std::unique_ptr<TypeInfoImpl>> types;  // every description, twins included
    std::vector<int> listed;                           // listed index -> position
    std::vector<ComPtr<ITypeInfo>> externals;

    uint32_t GetTypeInfoCount() override { return static_cast<uint32_t>(listed.size()); }
    HRESULT GetTypeInfo(uint32_t index, ITypeInfo** pp) override
    {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        if (index >= listed.size()) return TYPE_E_ELEMENTNOTFOUND;
        *pp = types[listed[index]].get();
        (*pp)->AddRef();
        return S_OK;
    }
    HRESULT GetTypeInfoType(uint32_t index, TYPEKIND* pKind) override
    {
        if (!pKind) return E_POINTER;
        if (index >= listed.size()) return TYPE_E_ELEMENTNOTFOUND;
        *pKind = types[listed[index]]->attr.typekind;
        return S_OK;
    }
    HRESULT GetTypeInfoOfGuid(const GUID& guid, ITypeInfo** pp) override
    {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        for (int pos : listed) {
            if (types[pos]->attr.guid == guid && !guid.isNull()) {
                *pp = types[pos].get();
                (*pp)->AddRef();
                return S_OK;
            }
        }
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT GetLibAttr(const TLIBATTR** pp) override
    {
        if (!pp) return E_POINTER;
        *pp = &attr;
        return S_OK;
    }
    void ReleaseTLibAttr(const TLIBATTR*) override {}
    HRESULT GetDocumentation(int32_t index, QString* pName, QString* pDoc, uint32_t* pContext,
                             QString* pHelpFile) override
    {
        if (index < -1 || (index >= 0 && size_t(index) >= listed.size())) return TYPE_E_ELEMENTNOTFOUND;
        if (index == -1) {
            if (pName) *pName = name;
            if (pDoc) *pDoc = doc;
            if (pContext) *pContext = helpContext;
        } else {
            const TypeInfoImpl& t = *types[listed[index]];
            if (pName) *pName = t.name;
            if (pDoc) *pDoc = t.doc;
            if (pContext) *pContext = t.helpContext;
        }
        if (pHelpFile) *pHelpFile = helpFile;
        return S_OK;
    }
    HRESULT IsName(QString* nameBuf, ULONG, bool* pfName) override
    {
        if (!nameBuf || !pfName) return E_POINTER;
        *pfName = false;
        for (int pos : listed) {
            const TypeInfoImpl& t = *types[pos];
            if (sameName(t.name, *nameBuf)) {
                *nameBuf = t.name;
                *pfName = true;
                return S_OK;
            }
            for (const auto* docs : {&t.funcDocs, &t.varDocs})
                for (const MemberDoc& d : *docs)
                    if (sameName(d.names.value(0), *nameBuf)) {
                        *nameBuf = d.names.value(0);
                        *pfName = true;
                        return S_OK;
                    }
        }
        return S_OK;
    }
    HRESULT FindName(QString* nameBuf, ULONG, ITypeInfo** ppInfo, MEMBERID* rgMemId,
                     uint16_t* pcFound) override
    {
        if (!nameBuf || !pcFound || (*pcFound && (!ppInfo || !rgMemId))) return E_POINTER;
        uint16_t max = *pcFound, n = 0;
        for (int pos : listed) {
            if (n >= max) break;
            TypeInfoImpl& t = *types[pos];
            MEMBERID id = MEMBERID_NIL;
            bool hit = sameName(t.name, *nameBuf);
            for (size_t i = 0; !hit && i < t.funcs.size(); ++i)
                if (sameName(t.funcDocs[i].names.value(0), *nameBuf)) hit = true, id = t.funcs[i].memid;
            for (size_t i = 0; !hit && i < t.vars.size(); ++i)
                if (sameName(t.varDocs[i].names.value(0), *nameBuf)) hit = true, id = t.vars[i].memid;
            if (!hit) continue;
            ppInfo[n] = &t;
            t.AddRef();
            rgMemId[n] = id;
            ++n;
        }
        *pcFound = n;
        return S_OK;
    }
};

// A description lives as long as its library: its references are the library's.
ULONG TypeInfoImpl::AddRef() { return lib->AddRef(); }
ULONG TypeInfoImpl::Release() { return lib->Release(); }

HRESULT TypeInfoImpl::GetDocumentation(MEMBERID memid, QString* pName, QString* pDoc,
                                       uint32_t* pContext, QString* pHelpFile)
{
    if (memid == MEMBERID_NIL) {
        if (pName) *pName = name;
        if (pDoc) *pDoc = doc;
        if (pContext) *pContext = helpContext;
    } else {
        const MemberDoc* d = findDoc(memid);
        if (!d) return TYPE_E_ELEMENTNOTFOUND;
        if (pName) *pName = d->names.value(0);
        if (pDoc) *pDoc = d->doc;
        if (pContext) *pContext = d->helpContext;
    }
    if (pHelpFile) *pHelpFile = lib->helpFile;
    return S_OK;
}

HRESULT TypeInfoImpl::GetRefTypeInfo(HREFTYPE ref, ITypeInfo** pp)
{
    if (!pp) return E_POINTER;
    *pp = nullptr;
    if (ref & kExternalRef) {
        size_t i = ref & ~kExternalRef;
        if (i >= lib->externals.size()) return TYPE_E_ELEMENTNOTFOUND;
        *pp = lib->externals[i].get();
    } else {
        if (ref >= lib->types.size()) return TYPE_E_ELEMENTNOTFOUND;
        *pp = lib->types[ref].get();
    }
    (*pp)->AddRef();
    return S_OK;
}

HRESULT TypeInfoImpl::GetContainingTypeLib(ITypeLib** pp, uint32_t* pIndex)
{
    if (pp) {
        *pp = lib;
        lib->AddRef();
    }
    if (pIndex) *pIndex = static_cast<uint32_t>(listedIndex);
    return S_OK;
}

uint32_t sizeOf(VARTYPE vt)
{
    switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: case VT_HRESULT: return 4;
    case VT_R8: case VT_CY: case VT_DATE: case VT_I8: case VT_UI8: return 8;
    case VT_VARIANT: return 16 + kPtrSize;
    case VT_DECIMAL: return 16;
    default: return kPtrSize;
    }
}

// The functions every IDispatch-based interface inherits, in vtable form.
std::vector<FuncSpec> inheritedFunctions(bool withDispatch)
{
    auto f = [](QString name, MEMBERID id, TypeSpec result, std::vector<ParamSpec> params) {
        FuncSpec s;
        s.name = std::move(name);
        s.memid = id;
        s.result = std::move(result);
        s.params = std::move(params);
        s.flags = FUNCFLAG_FRESTRICTED;
        return s;
    };
    const TypeSpec guidPtr = TypeSpec::ptr(TypeSpec::named(QStringLiteral("GUID")));
    const TypeSpec voidPtrPtr = TypeSpec::ptr(TypeSpec::ptr(VT_VOID));
    std::vector<FuncSpec> v = {
        f(QStringLiteral("QueryInterface"), kIUnknownFirst, VT_HRESULT,
          {ParamSpec::in(QStringLiteral("riid"), guidPtr), ParamSpec(QStringLiteral("ppvObj"), voidPtrPtr, PARAMFLAG_FOUT)}),
        f(QStringLiteral("AddRef"), kIUnknownFirst + 1, VT_UI4, {}),
        f(QStringLiteral("Release"), kIUnknownFirst + 2, VT_UI4, {}),
    };
    if (withDispatch) {
        v.push_back(f(QStringLiteral("GetTypeInfoCount"), kIDispatchFirst, VT_HRESULT,
                      {ParamSpec::out(QStringLiteral("pctinfo"), VT_UINT)}));
        v.push_back(f(QStringLiteral("GetTypeInfo"), kIDispatchFirst + 1, VT_HRESULT,
                      {ParamSpec::in(QStringLiteral("itinfo"), VT_UINT), ParamSpec::in(QStringLiteral("lcid"), VT_UI4),
                       ParamSpec(QStringLiteral("pptinfo"), voidPtrPtr, PARAMFLAG_FOUT)}));
        v.push_back(f(QStringLiteral("GetIDsOfNames"), kIDispatchFirst + 2, VT_HRESULT,
                      {ParamSpec::in(QStringLiteral("riid"), guidPtr),
                       ParamSpec::in(QStringLiteral("rgszNames"), TypeSpec::ptr(TypeSpec::ptr(VT_I1))),
                       ParamSpec::in(QStringLiteral("cNames"), VT_UINT), ParamSpec::in(QStringLiteral("lcid"), VT_UI4),
                       ParamSpec::out(QStringLiteral("rgdispid"), VT_I4)}));
        v.push_back(f(QStringLiteral("Invoke"), kIDispatchFirst + 3, VT_HRESULT,
                      {ParamSpec::in(QStringLiteral("dispidMember"), VT_I4), ParamSpec::in(QStringLiteral("riid"), guidPtr),
                       ParamSpec::in(QStringLiteral("lcid"), VT_UI4), ParamSpec::in(QStringLiteral("wFlags"), VT_UI2),
                       ParamSpec::in(QStringLiteral("pdispparams"), TypeSpec::ptr(VT_VOID)),
                       ParamSpec::out(QStringLiteral("pvarResult"), VT_VARIANT),
                       ParamSpec::out(QStringLiteral("pexcepinfo"), VT_VOID),
                       ParamSpec::out(QStringLiteral("puArgErr"), VT_UINT)}));
    }
    return v;
}

// Natural form (value result) to vtable form (HRESULT, [out, retval]).
FuncSpec toVtableForm(const FuncSpec& f)
{
    FuncSpec v = f;
    v.result = VT_HRESULT;
    if (f.result.vt() != VT_VOID && f.result.vt() != VT_EMPTY)
        v.params.push_back(ParamSpec::retval(QStringLiteral("retval"), f.result));
    return v;
}

// Vtable form to dispatch form: an HRESULT result becomes the value of the
// [out, retval] parameter, or nothing.
FuncSpec toDispatchForm(const FuncSpec& f)
{
    FuncSpec d = f;
    if (f.result.vt() == VT_HRESULT) {
        d.result = VT_VOID;
        if (!d.params.empty() && (d.params.back().flags & PARAMFLAG_FRETVAL) && d.params.back().type.inner()) {
            d.result = *d.params.back().type.inner();
            d.params.pop_back();
        }
    }
    return d;
}

}  // namespace

// ---- TypeSpec -------------------------------------------------------------

TypeSpec TypeSpec::ptr(const TypeSpec& target)
{
    TypeSpec t(VT_PTR);
    t.m_inner = std::make_shared<TypeSpec>(target);
    return t;
}

TypeSpec TypeSpec::safeArray(const TypeSpec& element)
{
    TypeSpec t(VT_SAFEARRAY);
    t.m_inner = std::make_shared<TypeSpec>(element);
    return t;
}

TypeSpec TypeSpec::carray(const TypeSpec& element, std::vector<SAFEARRAYBOUND> bounds)
{
    TypeSpec t(VT_CARRAY);
    t.m_inner = std::make_shared<TypeSpec>(element);
    t.m_bounds = std::move(bounds);
    return t;
}

TypeSpec TypeSpec::named(const QString& name, VARTYPE fallback)
{
    TypeSpec t(VT_USERDEFINED);
    t.m_refName = name;
    t.m_fallback = fallback;
    return t;
}

TypeSpec TypeSpec::byGuid(const GUID& guid, VARTYPE fallback)
{
    TypeSpec t(VT_USERDEFINED);
    t.m_refGuid = guid;
    t.m_fallback = fallback;
    return t;
}

TypeSpec TypeSpec::external(const ComPtr<ITypeInfo>& info)
{
    TypeSpec t(VT_USERDEFINED);
    t.m_refInfo = info;
    return t;
}

// ---- TypeBuilder ----------------------------------------------------------

TypeBuilder::TypeBuilder(TYPEKIND kind, QString name, GUID guid)
    : m_kind(kind), m_name(std::move(name)), m_guid(guid)
{
}

TypeBuilder& TypeBuilder::doc(const QString& text) { m_doc = text; return *this; }
TypeBuilder& TypeBuilder::helpContext(uint32_t context) { m_helpContext = context; return *this; }
TypeBuilder& TypeBuilder::flags(uint16_t typeFlags) { m_flags = typeFlags; return *this; }
TypeBuilder& TypeBuilder::addFlags(uint16_t typeFlags) { m_flags |= typeFlags; return *this; }

TypeBuilder& TypeBuilder::version(uint16_t major, uint16_t minor)
{
    m_major = major;
    m_minor = minor;
    return *this;
}

TypeBuilder& TypeBuilder::function(FuncSpec f)
{
    m_funcs.push_back(std::move(f));
    return *this;
}

TypeBuilder& TypeBuilder::method(const QString& name, MEMBERID memid, TypeSpec result,
                                 std::vector<ParamSpec> params, const QString& doc)
{
    FuncSpec f;
    f.name = name;
    f.memid = memid;
    f.result = std::move(result);
    f.params = std::move(params);
    f.doc = doc;
    return function(std::move(f));
}

TypeBuilder& TypeBuilder::propget(const QString& name, MEMBERID memid, TypeSpec result,
                                  std::vector<ParamSpec> params, const QString& doc)
{
    method(name, memid, std::move(result), std::move(params), doc);
    m_funcs.back().invkind = INVOKE_PROPERTYGET;
    return *this;
}

TypeBuilder& TypeBuilder::propput(const QString& name, MEMBERID memid, std::vector<ParamSpec> params,
                                  TypeSpec result, const QString& doc)
{
    method(name, memid, std::move(result), std::move(params), doc);
    m_funcs.back().invkind = INVOKE_PROPERTYPUT;
    return *this;
}

TypeBuilder& TypeBuilder::variable(VarSpec v)
{
    m_vars.push_back(std::move(v));
    return *this;
}

TypeBuilder& TypeBuilder::constant(const QString& name, const Variant& value, const QString& doc)
{
    VarSpec v;
    v.name = name;
    v.memid = 0x40000000 + static_cast<MEMBERID>(m_vars.size());
    v.type = value.vt() == VT_EMPTY ? TypeSpec(VT_I4) : TypeSpec(value.vt());
    v.kind = VAR_CONST;
    v.value = value;
    v.doc = doc;
    return variable(std::move(v));
}

TypeBuilder& TypeBuilder::implements(const QString& interfaceName, int32_t implFlags)
{
    return implements(TypeSpec::named(interfaceName), implFlags);
}

TypeBuilder& TypeBuilder::implements(const TypeSpec& ref, int32_t implFlags)
{
    m_impls.push_back({ref, implFlags});
    return *this;
}

TypeBuilder& TypeBuilder::base(const QString& interfaceName) { return base(TypeSpec::named(interfaceName)); }

TypeBuilder& TypeBuilder::base(const TypeSpec& ref)
{
    m_impls.clear();
    m_impls.push_back({ref, 0});
    m_hasBase = true;
    return *this;
}

TypeBuilder& TypeBuilder::aliasOf(TypeSpec target)
{
    m_alias = std::move(target);
    return *this;
}

// ---- TypeLibBuilder -------------------------------------------------------

TypeLibBuilder::TypeLibBuilder(const QString& name, const GUID& libid, uint16_t major, uint16_t minor)
    : m_name(name), m_libid(libid), m_major(major), m_minor(minor)
{
}

TypeLibBuilder::~TypeLibBuilder() = default;

TypeLibBuilder& TypeLibBuilder::lcid(LCID lcid) { m_lcid = lcid; return *this; }
TypeLibBuilder& TypeLibBuilder::flags(uint16_t libFlags) { m_flags = libFlags; return *this; }
TypeLibBuilder& TypeLibBuilder::doc(const QString& text) { m_doc = text; return *this; }
TypeLibBuilder& TypeLibBuilder::helpFile(const QString& file) { m_helpFile = file; return *this; }
TypeLibBuilder& TypeLibBuilder::helpContext(uint32_t context) { m_helpContext = context; return *this; }

TypeLibBuilder& TypeLibBuilder::import(const ComPtr<ITypeLib>& lib)
{
    if (lib) m_imports.push_back(lib);
    return *this;
}

TypeBuilder& TypeLibBuilder::add(TYPEKIND kind, const QString& name, const GUID& guid)
{
    m_types.emplace_back(kind, name, guid);
    return m_types.back();
}

TypeBuilder& TypeLibBuilder::addEnum(const QString& name, const GUID& guid)
{
    return add(TKIND_ENUM, name, guid);
}

TypeBuilder& TypeLibBuilder::addRecord(const QString& name, const GUID& guid)
{
    return add(TKIND_RECORD, name, guid);
}

TypeBuilder& TypeLibBuilder::addModule(const QString& name, const GUID& guid)
{
    return add(TKIND_MODULE, name, guid);
}

TypeBuilder& TypeLibBuilder::addAlias(const QString& name, TypeSpec target, const GUID& guid)
{
    return add(TKIND_ALIAS, name, guid).aliasOf(std::move(target));
}

TypeBuilder& TypeLibBuilder::addInterface(const QString& name, const GUID& iid)
{
    return add(TKIND_INTERFACE, name, iid);
}

TypeBuilder& TypeLibBuilder::addDispInterface(const QString& name, const GUID& iid)
{
    return add(TKIND_DISPATCH, name, iid).flags(TYPEFLAG_FDISPATCHABLE);
}

TypeBuilder& TypeLibBuilder::addDual(const QString& name, const GUID& iid)
{
    TypeBuilder& t = add(TKIND_DISPATCH, name, iid);
    t.m_dual = true;
    return t.flags(TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE);
}

TypeBuilder& TypeLibBuilder::addDual(const InterfaceDescription& d)
{
    TypeBuilder& t = addDual(d.name(), d.iid());
    t.flags(d.typeFlags() | TYPEFLAG_FDUAL).doc(d.doc()).helpContext(d.helpContext());
    t.version(d.majorVersion(), d.minorVersion());
    for (const InterfaceDescription::Member& m : d.members()) {
        FuncSpec f;
        f.name = m.name;
        f.memid = m.dispid;
        f.invkind = m.kind;
        f.result = m.result;
        f.params = m.params;
        f.flags = m.flags;
        f.doc = m.doc;
        f.helpContext = m.helpContext;
        t.function(std::move(f));
    }
    return t;
}

TypeBuilder& TypeLibBuilder::addCoClass(const QString& name, const GUID& clsid)
{
    return add(TKIND_COCLASS, name, clsid).flags(TYPEFLAG_FCANCREATE);
}

// The work of one build: the library under construction and the lookups
// that resolve references.
struct TypeLibBuildState {
    const TypeLibBuilder& b;
    TypeLibImpl* lib;
    std::vector<int> posOfBuilder;  // builder index -> position of its listed description
    std::vector<ComPtr<ITypeLib>> imports;
    std::map<ITypeInfo*, HREFTYPE> externalRefs;

    HREFTYPE externalRef(const ComPtr<ITypeInfo>& info)
    {
        auto it = externalRefs.find(info.get());
        if (it != externalRefs.end()) return it->second;
        HREFTYPE h = kExternalRef | static_cast<HREFTYPE>(lib->externals.size());
        lib->externals.push_back(info);
        externalRefs[info.get()] = h;
        return h;
    }

    // Finds the description a reference names; false when there is none.
    bool findRef(const TypeSpec& s, HREFTYPE& out)
    {
        if (s.refInfo()) {
            out = externalRef(s.refInfo());
            return true;
        }
        for (size_t i = 0; i < b.m_types.size(); ++i) {
            const TypeBuilder& t = b.m_types[i];
            bool hit = s.refName().isEmpty() ? (!s.refGuid().isNull() && t.guid() == s.refGuid())
                                             : sameName(t.name(), s.refName());
            if (hit) {
                out = static_cast<HREFTYPE>(posOfBuilder[i]);
                return true;
            }
        }
        for (const ComPtr<ITypeLib>& imp : imports) {
            ComPtr<ITypeInfo> info;
            if (s.refName().isEmpty()) {
                if (!s.refGuid().isNull()) imp->GetTypeInfoOfGuid(s.refGuid(), info.put());
            } else {
                for (uint32_t i = 0, n = imp->GetTypeInfoCount(); i < n && !info; ++i) {
                    QString name;
                    if (SUCCEEDED(imp->GetDocumentation(int32_t(i), &name, nullptr, nullptr, nullptr)) &&
                        sameName(name, s.refName()))
                        imp->GetTypeInfo(i, info.put());
                }
            }
            if (info) {
                out = externalRef(info);
                return true;
            }
        }
        return false;
    }

    [[noreturn]] void notFound(const TypeSpec& s)
    {
        QString what = s.refName().isEmpty() ? s.refGuid().toString() : s.refName();
        throw Error(TYPE_E_ELEMENTNOTFOUND,
                    QStringLiteral("Type library %1: the type %2 is not defined").arg(b.m_name, what));
    }

    TYPEDESC resolve(const TypeSpec& s)
    {
        TYPEDESC d;
        d.vt = s.vt();
        switch (s.vt()) {
        case VT_PTR:
        case VT_SAFEARRAY: {
            if (!s.inner()) throw Error(E_INVALIDARG, QStringLiteral("A pointer or safe array without element type"));
            const TypeSpec& in = *s.inner();
            // A pointer to an interface that is described nowhere becomes its
            // fallback (VT_DISPATCH or VT_UNKNOWN) as a whole.
            HREFTYPE h;
            if (s.vt() == VT_PTR && in.vt() == VT_USERDEFINED && in.refName().isEmpty() && !in.refInfo() &&
                in.fallback() != VT_EMPTY && !findRef(in, h))
                return TYPEDESC{in.fallback(), nullptr, nullptr, 0};
            d.lptdesc = std::make_shared<TYPEDESC>(resolve(in));
            break;
        }
        case VT_CARRAY: {
            if (!s.inner()) throw Error(E_INVALIDARG, QStringLiteral("A C array without element type"));
            auto a = std::make_shared<ARRAYDESC>();
            a->tdescElem = resolve(*s.inner());
            a->rgbounds = s.bounds();
            a->cDims = static_cast<uint16_t>(s.bounds().size());
            d.lpadesc = a;
            break;
        }
        case VT_USERDEFINED:
            if (!findRef(s, d.hreftype)) {
                if (s.fallback() == VT_EMPTY) notFound(s);
                return TYPEDESC{s.fallback(), nullptr, nullptr, 0};
            }
            break;
        default:
            break;
        }
        return d;
    }

    ELEMDESC param(const ParamSpec& p)
    {
        ELEMDESC e;
        e.tdesc = resolve(p.type);
        e.paramdesc.wParamFlags = p.flags;
        if (p.defaultValue) {
            e.paramdesc.wParamFlags |= PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT;
            e.paramdesc.varDefaultValue = *p.defaultValue;
        }
        return e;
    }

    void addFunction(TypeInfoImpl& t, const FuncSpec& f, FUNCKIND kind, int slot)
    {
        FUNCDESC d;
        d.memid = f.memid;
        d.funckind = kind;
        d.invkind = f.invkind;
        d.callconv = f.callconv;
        d.elemdescFunc.tdesc = resolve(f.result);
        int16_t opt = 0;
        for (const ParamSpec& p : f.params) {
            d.lprgelemdescParam.push_back(param(p));
            uint16_t fl = d.lprgelemdescParam.back().paramdesc.wParamFlags;
            if ((fl & PARAMFLAG_FOPT) && !(fl & PARAMFLAG_FHASDEFAULT)) ++opt;
        }
        d.cParams = static_cast<int16_t>(f.params.size());
        d.cParamsOpt = f.cParamsOpt >= 0 ? f.cParamsOpt : opt;
        d.oVft = static_cast<int16_t>(slot < 0 ? 0 : slot * kPtrSize);
        d.wFuncFlags = f.flags;
        MemberDoc doc;
        doc.names << f.name;
        for (const ParamSpec& p : f.params) doc.names << p.name;
        doc.doc = f.doc;
        doc.helpContext = f.helpContext;
        t.funcs.push_back(std::move(d));
        t.funcDocs.push_back(std::move(doc));
    }

    void addVariable(TypeInfoImpl& t, const VarSpec& v, VARKIND kind, uint32_t& offset)
    {
        VARDESC d;
        d.memid = v.memid;
        d.varkind = kind;
        d.wVarFlags = v.flags;
        d.elemdescVar.tdesc = resolve(v.type);
        if (kind == VAR_CONST) {
            d.lpvarValue = std::make_shared<Variant>(v.value ? *v.value : Variant());
        } else if (kind == VAR_PERINSTANCE) {
            uint32_t size = sizeOf(d.elemdescVar.tdesc.vt);
            if (d.elemdescVar.tdesc.vt == VT_CARRAY && d.elemdescVar.tdesc.lpadesc) {
                uint32_t n = 1;
                for (const SAFEARRAYBOUND& bnd : d.elemdescVar.tdesc.lpadesc->rgbounds) n *= bnd.cElements;
                size = n * sizeOf(d.elemdescVar.tdesc.lpadesc->tdescElem.vt);
            }
            uint32_t align = std::min<uint32_t>(std::max<uint32_t>(sizeOf(d.elemdescVar.tdesc.vt), 1), kPtrSize);
            if (d.elemdescVar.tdesc.vt == VT_CARRAY) align = 1;
            offset = (offset + align - 1) / align * align;
            d.oInst = offset;
            offset += size;
        }
        MemberDoc doc;
        doc.names << v.name;
        doc.doc = v.doc;
        doc.helpContext = v.helpContext;
        t.vars.push_back(std::move(d));
        t.varDocs.push_back(std::move(doc));
    }

    // Number of vtable slots of an interface and its bases.
    int slotsOf(const TypeBuilder& t, int depth = 0)
    {
        if (depth > 32) throw Error(E_INVALIDARG, QStringLiteral("Interface %1 derives from itself").arg(t.name()));
        if (t.isDual()) return kDispatchSlots + static_cast<int>(t.m_funcs.size());
        int own = static_cast<int>(t.m_funcs.size());
        if (t.guid() == IUnknown::iid()) return own;  // the root of every interface
        if (!t.m_hasBase) return 3 + own;              // based on IUnknown
        const TypeSpec& base = t.m_impls.front().ref;
        for (const TypeBuilder& other : b.m_types)
            if (base.refName().isEmpty() ? (other.guid() == base.refGuid()) : sameName(other.name(), base.refName()))
                return slotsOf(other, depth + 1) + own;
        HREFTYPE h;
        if (findRef(base, h) && (h & kExternalRef)) {
            const TYPEATTR* a = nullptr;
            ITypeInfo* info = lib->externals[h & ~kExternalRef].get();
            if (SUCCEEDED(info->GetTypeAttr(&a)) && a) {
                int n = a->cbSizeVft / kPtrSize;
                info->ReleaseTypeAttr(a);
                return n + own;
            }
        }
        return own;
    }

    TypeInfoImpl* makeInfo(const TypeBuilder& t, TYPEKIND kind)
    {
        auto info = std::make_unique<TypeInfoImpl>();
        info->lib = lib;
        info->position = static_cast<int>(lib->types.size());
        info->name = t.name();
        info->doc = t.m_doc;
        info->helpContext = t.m_helpContext;
        info->attr.guid = t.guid();
        info->attr.lcid = b.m_lcid;
        info->attr.typekind = kind;
        info->attr.wTypeFlags = t.m_flags;
        info->attr.wMajorVerNum = t.m_major;
        info->attr.wMinorVerNum = t.m_minor;
        info->attr.cbAlignment = kPtrSize;
        TypeInfoImpl* p = info.get();
        lib->types.push_back(std::move(info));
        return p;
    }

    void fill(const TypeBuilder& t, TypeInfoImpl& info, TypeInfoImpl* twin)
    {
        uint32_t offset = 0;
        HREFTYPE h = 0;
        switch (t.kind()) {
        case TKIND_ENUM:
            for (const VarSpec& v : t.m_vars) addVariable(info, v, VAR_CONST, offset);
            info.attr.cbSizeInstance = 4;
            info.attr.cbAlignment = 4;
            break;
        case TKIND_RECORD:
        case TKIND_UNION:
            for (const VarSpec& v : t.m_vars) addVariable(info, v, VAR_PERINSTANCE, offset);
            info.attr.cbSizeInstance = offset;
            break;
        case TKIND_MODULE:
            for (const FuncSpec& f : t.m_funcs) addFunction(info, f, FUNC_STATIC, -1);
            for (const VarSpec& v : t.m_vars) addVariable(info, v, v.kind == VAR_CONST ? VAR_CONST : VAR_STATIC, offset);
            break;
        case TKIND_ALIAS:
            info.attr.tdescAlias = resolve(t.m_alias);
            info.attr.cbSizeInstance = sizeOf(info.attr.tdescAlias.vt);
            break;
        case TKIND_COCLASS:
            for (const auto& impl : t.m_impls) {
                if (!findRef(impl.ref, h)) notFound(impl.ref);
                info.impls.push_back({h, impl.flags});
            }
            info.attr.cbSizeInstance = kPtrSize;
            break;
        case TKIND_INTERFACE: {
            if (t.guid() != IUnknown::iid()) {
                TypeSpec base = t.m_hasBase ? t.m_impls.front().ref : TypeSpec::named(QStringLiteral("IUnknown"));
                if (!findRef(base, h)) notFound(base);
                info.impls.push_back({h, 0});
            }
            int first = slotsOf(t) - static_cast<int>(t.m_funcs.size());
            for (size_t i = 0; i < t.m_funcs.size(); ++i)
                addFunction(info, t.m_funcs[i], FUNC_PUREVIRTUAL, first + static_cast<int>(i));
            info.attr.cbSizeVft = static_cast<uint16_t>(slotsOf(t) * kPtrSize);
            info.attr.cbSizeInstance = kPtrSize;
            break;
        }
        case TKIND_DISPATCH: {
            TypeSpec idisp = TypeSpec::named(QStringLiteral("IDispatch"));
            if (!findRef(idisp, h)) notFound(idisp);
            info.impls.push_back({h, 0});
            info.attr.cbSizeVft = kDispatchSlots * kPtrSize;
            info.attr.cbSizeInstance = kPtrSize;
            if (t.isDual()) {
                // The dispatch view lists the inherited functions first, as
                // OLE does; the twin has the vtable view of the own ones.
                int slot = 0;
                for (const FuncSpec& f : inheritedFunctions(true)) addFunction(info, toDispatchForm(f), FUNC_DISPATCH, slot++);
                for (const FuncSpec& f : t.m_funcs) addFunction(info, f, FUNC_DISPATCH, slot++);
                twin->impls.push_back({h, 0});
                slot = kDispatchSlots;
                for (const FuncSpec& f : t.m_funcs) addFunction(*twin, toVtableForm(f), FUNC_PUREVIRTUAL, slot++);
                twin->attr.cbSizeVft = static_cast<uint16_t>(slot * kPtrSize);
                twin->attr.cbSizeInstance = kPtrSize;
                info.hasTwin = true;
                info.twin = static_cast<HREFTYPE>(twin->position);
            } else {
                for (const FuncSpec& f : t.m_funcs) addFunction(info, f, FUNC_DISPATCH, -1);
                for (const VarSpec& v : t.m_vars) addVariable(info, v, VAR_DISPATCH, offset);
            }
            break;
        }
        default:
            throw Error(E_INVALIDARG, QStringLiteral("Unknown type kind of %1").arg(t.name()));
        }
        if (twin) {
            twin->attr.cFuncs = static_cast<uint16_t>(twin->funcs.size());
            twin->attr.cImplTypes = static_cast<uint16_t>(twin->impls.size());
        }
        info.attr.cFuncs = static_cast<uint16_t>(info.funcs.size());
        info.attr.cVars = static_cast<uint16_t>(info.vars.size());
        info.attr.cImplTypes = static_cast<uint16_t>(info.impls.size());
    }
};

namespace {

// The members of one interface must be told apart by id and by name: one id
// names one member (a property's get and put share it), one name (compared
// case-blind, as late binding does) has one id, and no id and kind of
// access appear twice.
void checkMembers(const TypeBuilder& t, const std::vector<FuncSpec>& funcs, const std::vector<VarSpec>& vars)
{
    struct Member {
        const QString* name;
        MEMBERID memid;
        int access;  // INVOKEKIND of a function; 0 for a variable
    };
    std::vector<Member> members;
    for (const FuncSpec& f : funcs) members.push_back({&f.name, f.memid, f.invkind});
    for (const VarSpec& v : vars) members.push_back({&v.name, v.memid, 0});
    for (size_t i = 0; i < members.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            const Member& a = members[j];
            const Member& b = members[i];
            const bool sameName = a.name->compare(*b.name, Qt::CaseInsensitive) == 0;
            const QString id = QStringLiteral("0x%1").arg(static_cast<uint32_t>(b.memid), 8, 16, QLatin1Char('0'));
            if (a.memid == b.memid && (!sameName || a.access == b.access || a.access == 0 || b.access == 0))
                throw Error(TYPE_E_DUPLICATEID, QStringLiteral("%1: the members %2 and %3 share the id %4")
                                                    .arg(t.name(), *a.name, *b.name, id));
            if (sameName && a.memid != b.memid)
                throw Error(TYPE_E_AMBIGUOUSNAME, QStringLiteral("%1: two members are named %2")
                                                      .arg(t.name(), *b.name));
        }
    }
}

}  // namespace

ComPtr<ITypeLib> TypeLibBuilder::build() const
{
    for (const TypeBuilder& t : m_types)
        if (t.kind() == TKIND_INTERFACE || t.kind() == TKIND_DISPATCH) checkMembers(t, t.m_funcs, t.m_vars);

    ComPtr<TypeLibImpl> lib(new TypeLibImpl);
    lib->name = m_name;
    lib->doc = m_doc;
    lib->helpFile = m_helpFile;
    lib->helpContext = m_helpContext;
    lib->attr.guid = m_libid;
    lib->attr.lcid = m_lcid;
    lib->attr.syskind = SYS_WIN32;
    lib->attr.wMajorVerNum = m_major;
    lib->attr.wMinorVerNum = m_minor;
    lib->attr.wLibFlags = m_flags;

    TypeLibBuildState st{*this, lib.get(), {}, m_imports, {}};
    // The standard library is always at hand, except while it is being built.
    static thread_local int buildingStandard = 0;
    if (!buildingStandard) {
        ++buildingStandard;
        try {
            st.imports.push_back(standardTypeLib());
        } catch (...) {
            --buildingStandard;
            throw;
        }
        --buildingStandard;
    }

    // First every description's shell, so that references can point
    // anywhere; then their contents.
    std::vector<TypeInfoImpl*> twins(m_types.size(), nullptr);
    for (size_t i = 0; i < m_types.size(); ++i) {
        const TypeBuilder& t = m_types[i];
        TypeInfoImpl* info = st.makeInfo(t, t.kind());
        info->listedIndex = static_cast<int>(lib->listed.size());
        lib->listed.push_back(info->position);
        st.posOfBuilder.push_back(info->position);
    }
    for (size_t i = 0; i < m_types.size(); ++i) {
        if (!m_types[i].isDual()) continue;
        twins[i] = st.makeInfo(m_types[i], TKIND_INTERFACE);
        twins[i]->listedIndex = lib->types[st.posOfBuilder[i]]->listedIndex;
    }
    for (size_t i = 0; i < m_types.size(); ++i)
        st.fill(m_types[i], *lib->types[st.posOfBuilder[i]], twins[i]);
    return ComPtr<ITypeLib>(static_cast<ITypeLib*>(lib.get()));
}

ComPtr<ITypeLib> standardTypeLib()
{
    static const ComPtr<ITypeLib> lib = [] {
        TypeLibBuilder b(QStringLiteral("stdole"), GUID::fromString(QStringLiteral("{00020430-0000-0000-C000-000000000046}")), 2, 0);
        b.doc(QStringLiteral("OLE Automation"));
        TypeBuilder& guid = b.addRecord(QStringLiteral("GUID"));
        guid.flags(TYPEFLAG_FRESTRICTED);
        MEMBERID field = 0x40000000;
        for (auto [name, type] : {std::pair{"Data1", TypeSpec(VT_UI4)}, std::pair{"Data2", TypeSpec(VT_UI2)},
                                  std::pair{"Data3", TypeSpec(VT_UI2)},
                                  std::pair{"Data4", TypeSpec::carray(VT_UI1, {{8, 0}})}}) {
            VarSpec v;
            v.name = QString::fromLatin1(name);
            v.memid = field++;
            v.type = type;
            guid.variable(v);
        }
        TypeBuilder& unk = b.addInterface(QStringLiteral("IUnknown"), IUnknown::iid());
        unk.flags(TYPEFLAG_FHIDDEN);
        TypeBuilder& disp = b.addInterface(QStringLiteral("IDispatch"), IDispatch::iid());
        disp.flags(TYPEFLAG_FHIDDEN).base(QStringLiteral("IUnknown"));
        std::vector<FuncSpec> funcs = inheritedFunctions(true);
        for (size_t i = 0; i < funcs.size(); ++i) (i < 3 ? unk : disp).function(funcs[i]);
        return b.build();
    }();
    return lib;
}

}  // namespace com
