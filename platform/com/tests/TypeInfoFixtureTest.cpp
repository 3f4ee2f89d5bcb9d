// Type libraries built in code, read back through ITypeLib and ITypeInfo the
// way the reflection classes read them: library attributes and
// documentation, type attributes, functions, variables, type chains,
// implemented interfaces, names and ids.

#include "com/TypeLibBuilder.h"
// The fixture library is compiled into this test (other test executables
// add the file to their sources).
#include "fixture/FixtureTypeLib.cpp"

#include <gtest/gtest.h>

using namespace com;
using namespace Qt::StringLiterals;

namespace {

class TypeInfoFixtureTest : public ::testing::Test {
protected:
    void SetUp() override { lib = makeFixtureTypeLib(); }

    ComPtr<ITypeInfo> byName(const QString& name)
    {
        for (uint32_t i = 0; i < lib->GetTypeInfoCount(); ++i) {
            QString n;
            lib->GetDocumentation(int32_t(i), &n, nullptr, nullptr, nullptr);
            if (n == name) {
                ComPtr<ITypeInfo> info;
                lib->GetTypeInfo(i, info.put());
                return info;
            }
        }
        return {};
    }

    static const TYPEATTR& attrOf(const ComPtr<ITypeInfo>& info)
    {
        const TYPEATTR* a = nullptr;
        EXPECT_EQ(info->GetTypeAttr(&a), S_OK);
        return *a;
    }

    // The function with that member id and kind.
    static const FUNCDESC* func(const ComPtr<ITypeInfo>& info, MEMBERID id, INVOKEKIND kind)
    {
        for (uint32_t i = 0; i < attrOf(info).cFuncs; ++i) {
            const FUNCDESC* f = nullptr;
            info->GetFuncDesc(i, &f);
            if (f->memid == id && f->invkind == kind) return f;
        }
        return nullptr;
    }

    static ComPtr<ITypeInfo> ref(const ComPtr<ITypeInfo>& info, HREFTYPE h)
    {
        ComPtr<ITypeInfo> r;
        EXPECT_EQ(info->GetRefTypeInfo(h, r.put()), S_OK);
        return r;
    }

    static QString nameOf(const ComPtr<ITypeInfo>& info)
    {
        QString n;
        info->GetDocumentation(MEMBERID_NIL, &n, nullptr, nullptr, nullptr);
        return n;
    }

    ComPtr<ITypeLib> lib;
};

TEST_F(TypeInfoFixtureTest, LibraryAttributesAndDocumentation)
{
    const TLIBATTR* a = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&a), S_OK);
    EXPECT_EQ(a->guid, fixture::libId());
    EXPECT_EQ(a->lcid, 0u);
    EXPECT_EQ(a->syskind, SYS_WIN32);
    EXPECT_EQ(a->wMajorVerNum, 1);
    EXPECT_EQ(a->wMinorVerNum, 10);
    lib->ReleaseTLibAttr(a);

    QString name, doc, file;
    uint32_t ctx = 0;
    ASSERT_EQ(lib->GetDocumentation(-1, &name, &doc, &ctx, &file), S_OK);
    EXPECT_EQ(name, u"KxFixture"_s);
    EXPECT_EQ(doc, u"Kestrix test fixture"_s);
    EXPECT_EQ(ctx, 7u);
    EXPECT_EQ(file, u"fixture.chm"_s);
    ASSERT_EQ(lib->GetDocumentation(0, &name, &doc, nullptr, nullptr), S_OK);
    EXPECT_EQ(name, u"FixtureColors"_s);
    EXPECT_EQ(doc, u"Colors"_s);
    EXPECT_EQ(lib->GetDocumentation(-2, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);

    // The dual interface is listed once; its twin is not listed.
    ASSERT_EQ(lib->GetTypeInfoCount(), 9u);
    const TYPEKIND kinds[] = {TKIND_ENUM, TKIND_ALIAS, TKIND_RECORD, TKIND_MODULE, TKIND_INTERFACE,
                              TKIND_INTERFACE, TKIND_DISPATCH, TKIND_DISPATCH, TKIND_COCLASS};
    for (uint32_t i = 0; i < 9; ++i) {
        TYPEKIND k = TKIND_MAX;
        EXPECT_EQ(lib->GetTypeInfoType(i, &k), S_OK);
        EXPECT_EQ(k, kinds[i]) << i;
    }
    ComPtr<ITypeInfo> none;
    EXPECT_EQ(lib->GetTypeInfo(9, none.put()), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(lib->GetTypeInfoOfGuid(GUID::create(), none.put()), TYPE_E_ELEMENTNOTFOUND);

    ComPtr<ITypeInfo> info;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(fixture::iidFixture(), info.put()), S_OK);
    EXPECT_EQ(nameOf(info), u"IFixture"_s);
    ComPtr<ITypeLib> containing;
    uint32_t index = 0;
    ASSERT_EQ(info->GetContainingTypeLib(containing.put(), &index), S_OK);
    EXPECT_EQ(containing.get(), lib.get());
    EXPECT_EQ(index, 5u);
}

TEST_F(TypeInfoFixtureTest, FindsNamesWithoutRegardToCase)
{
    QString n = u"ifixture"_s;
    bool found = false;
    ASSERT_EQ(lib->IsName(&n, 0, &found), S_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(n, u"IFixture"_s);
    n = u"nothing"_s;
    lib->IsName(&n, 0, &found);
    EXPECT_FALSE(found);

    n = u"caption"_s;
    ITypeInfo* infos[4] = {};
    MEMBERID ids[4] = {};
    uint16_t count = 4;
    ASSERT_EQ(lib->FindName(&n, 0, infos, ids, &count), S_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(nameOf(ComPtr<ITypeInfo>(infos[0])), u"DFixtureEvents"_s);
    infos[0]->Release();
}

TEST_F(TypeInfoFixtureTest, InterfaceFunctionsAsDeclared)
{
    ComPtr<ITypeInfo> info = byName(u"IFixture"_s);
    ASSERT_TRUE(info);
    const TYPEATTR& a = attrOf(info);
    EXPECT_EQ(a.typekind, TKIND_INTERFACE);
    EXPECT_EQ(a.guid, fixture::iidFixture());
    EXPECT_EQ(a.wTypeFlags, TYPEFLAG_FOLEAUTOMATION);
    EXPECT_EQ(a.cFuncs, 11);
    EXPECT_EQ(a.cVars, 0);
    EXPECT_EQ(a.cbSizeVft, (7 + 11) * sizeof(void*));
    // Its base is IDispatch of the standard library.
    ASSERT_EQ(a.cImplTypes, 1);
    HREFTYPE h = 0;
    ASSERT_EQ(info->GetRefTypeOfImplType(0, &h), S_OK);
    ComPtr<ITypeInfo> base = ref(info, h);
    EXPECT_EQ(nameOf(base), u"IDispatch"_s);
    EXPECT_EQ(attrOf(base).guid, IDispatch::iid());
    EXPECT_EQ(attrOf(base).cbSizeVft, 7 * sizeof(void*));
    EXPECT_EQ(info->GetRefTypeOfImplType(IMPLTYPE_DUALTWIN, &h), TYPE_E_ELEMENTNOTFOUND);

    // [out, retval] BSTR with an HRESULT result.
    const FUNCDESC* getName = func(info, 1, INVOKE_FUNC);
    ASSERT_TRUE(getName);
    EXPECT_EQ(getName->funckind, FUNC_PUREVIRTUAL);
    EXPECT_EQ(getName->callconv, CC_STDCALL);
    EXPECT_EQ(getName->oVft, int16_t(7 * sizeof(void*)));
    EXPECT_EQ(getName->elemdescFunc.tdesc.vt, VT_HRESULT);
    ASSERT_EQ(getName->cParams, 1);
    EXPECT_EQ(getName->cParamsOpt, 0);
    EXPECT_EQ(getName->lprgelemdescParam[0].paramdesc.wParamFlags, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
    EXPECT_EQ(getName->lprgelemdescParam[0].tdesc.vt, VT_PTR);
    EXPECT_EQ(getName->lprgelemdescParam[0].tdesc.lptdesc->vt, VT_BSTR);
    QString doc;
    info->GetDocumentation(1, nullptr, &doc, nullptr, nullptr);
    EXPECT_EQ(doc, u"Returns the name"_s);

    // A void method and an HRESULT method without retval.
    const FUNCDESC* reset = func(info, 2, INVOKE_FUNC);
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->elemdescFunc.tdesc.vt, VT_VOID);
    EXPECT_EQ(reset->cParams, 0);
    const FUNCDESC* refresh = func(info, 3, INVOKE_FUNC);
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->elemdescFunc.tdesc.vt, VT_HRESULT);
    EXPECT_EQ(refresh->cParams, 0);

    // A property put of a Long, and its get with the same id.
    const FUNCDESC* put = func(info, 4, INVOKE_PROPERTYPUT);
    ASSERT_TRUE(put);
    ASSERT_EQ(put->cParams, 1);
    EXPECT_EQ(put->lprgelemdescParam[0].tdesc.vt, VT_I4);
    EXPECT_EQ(put->lprgelemdescParam[0].paramdesc.wParamFlags, PARAMFLAG_FIN);
    EXPECT_TRUE(func(info, 4, INVOKE_PROPERTYGET));

    // Optional parameters: one with a default, one Variant without.
    const FUNCDESC* find = func(info, 10, INVOKE_FUNC);
    ASSERT_TRUE(find);
    ASSERT_EQ(find->cParams, 4);
    EXPECT_EQ(find->cParamsOpt, 1);
    EXPECT_EQ(find->lprgelemdescParam[1].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT);
    EXPECT_EQ(find->lprgelemdescParam[1].paramdesc.varDefaultValue, Variant::i4(1));
    EXPECT_EQ(find->lprgelemdescParam[2].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOPT);
    EXPECT_EQ(find->lprgelemdescParam[2].tdesc.vt, VT_VARIANT);

    QString names[32];
    uint32_t n = 0;
    ASSERT_EQ(info->GetNames(10, names, 32, &n), S_OK);
    ASSERT_EQ(n, 5u);
    EXPECT_EQ(names[0], u"Find"_s);
    EXPECT_EQ(names[1], u"Name"_s);
    EXPECT_EQ(names[4], u"pIndex"_s);

    QString lookup[] = {u"FIND"_s, u"extra"_s, u"start"_s};
    MEMBERID ids[3];
    ASSERT_EQ(info->GetIDsOfNames(lookup, 3, ids), S_OK);
    EXPECT_EQ(ids[0], 10);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids[2], 1);
    QString unknown = u"Nope"_s;
    EXPECT_EQ(info->GetIDsOfNames(&unknown, 1, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], MEMBERID_NIL);

    const FUNCDESC* f = nullptr;
    EXPECT_EQ(info->GetFuncDesc(11, &f), TYPE_E_ELEMENTNOTFOUND);
    const VARDESC* v = nullptr;
    EXPECT_EQ(info->GetVarDesc(0, &v), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeInfoFixtureTest, TypeChainsLeadToTheReferencedDescriptions)
{
    ComPtr<ITypeInfo> info = byName(u"IFixture"_s);
    ASSERT_TRUE(info);
    auto retvalType = [&](MEMBERID id) -> const TYPEDESC& {
        const FUNCDESC* f = func(info, id, INVOKE_PROPERTYGET);
        EXPECT_TRUE(f);
        return f->lprgelemdescParam[0].tdesc;
    };

    // An enumeration with its constants.
    const TYPEDESC& color = retvalType(5);
    ASSERT_EQ(color.vt, VT_PTR);
    ASSERT_EQ(color.lptdesc->vt, VT_USERDEFINED);
    ComPtr<ITypeInfo> colors = ref(info, color.lptdesc->hreftype);
    EXPECT_EQ(attrOf(colors).typekind, TKIND_ENUM);
    ASSERT_EQ(attrOf(colors).cVars, 3);
    const int32_t values[] = {1, 2, 4};
    for (uint32_t i = 0; i < 3; ++i) {
        const VARDESC* v = nullptr;
        ASSERT_EQ(colors->GetVarDesc(i, &v), S_OK);
        EXPECT_EQ(v->varkind, VAR_CONST);
        ASSERT_TRUE(v->lpvarValue);
        EXPECT_EQ(*v->lpvarValue, Variant::i4(values[i]));
        EXPECT_EQ(v->elemdescVar.tdesc.vt, VT_I4);
    }
    QString constName, constDoc;
    const VARDESC* red = nullptr;
    colors->GetVarDesc(0, &red);
    colors->GetDocumentation(red->memid, &constName, &constDoc, nullptr, nullptr);
    EXPECT_EQ(constName, u"fxRed"_s);
    EXPECT_EQ(constDoc, u"Red"_s);

    // An interface pointer result: retval pointer, interface pointer, interface.
    const TYPEDESC& item = retvalType(6);
    ASSERT_EQ(item.vt, VT_PTR);
    ASSERT_EQ(item.lptdesc->vt, VT_PTR);
    ASSERT_EQ(item.lptdesc->lptdesc->vt, VT_USERDEFINED);
    ComPtr<ITypeInfo> itemInfo = ref(info, item.lptdesc->lptdesc->hreftype);
    EXPECT_EQ(nameOf(itemInfo), u"IFixtureItem"_s);
    EXPECT_EQ(attrOf(itemInfo).typekind, TKIND_INTERFACE);

    // An alias of an unsigned long.
    const TYPEDESC& handle = retvalType(7);
    ASSERT_EQ(handle.lptdesc->vt, VT_USERDEFINED);
    ComPtr<ITypeInfo> alias = ref(info, handle.lptdesc->hreftype);
    EXPECT_EQ(attrOf(alias).typekind, TKIND_ALIAS);
    EXPECT_EQ(attrOf(alias).tdescAlias.vt, VT_UI4);
    EXPECT_EQ(nameOf(alias), u"FixtureHandle"_s);

    // A safe array of BSTR.
    const TYPEDESC& names = retvalType(8);
    ASSERT_EQ(names.lptdesc->vt, VT_SAFEARRAY);
    EXPECT_EQ(names.lptdesc->lptdesc->vt, VT_BSTR);

    // Seven pointers on a Long.
    const TYPEDESC* t = &retvalType(9);
    int pointers = 0;
    while (t->vt == VT_PTR) {
        ++pointers;
        t = t->lptdesc.get();
    }
    EXPECT_EQ(pointers, 7);
    EXPECT_EQ(t->vt, VT_I4);
}

TEST_F(TypeInfoFixtureTest, DispinterfaceVariablesAndMethods)
{
    ComPtr<ITypeInfo> info = byName(u"DFixtureEvents"_s);
    ASSERT_TRUE(info);
    const TYPEATTR& a = attrOf(info);
    EXPECT_EQ(a.typekind, TKIND_DISPATCH);
    EXPECT_EQ(a.cFuncs, 1);
    EXPECT_EQ(a.cVars, 2);
    EXPECT_TRUE(a.wTypeFlags & TYPEFLAG_FDISPATCHABLE);

    const VARDESC* caption = nullptr;
    ASSERT_EQ(info->GetVarDesc(0, &caption), S_OK);
    EXPECT_EQ(caption->varkind, VAR_DISPATCH);
    EXPECT_EQ(caption->memid, 2);
    EXPECT_EQ(caption->elemdescVar.tdesc.vt, VT_BSTR);
    EXPECT_FALSE(caption->lpvarValue);
    const VARDESC* secret = nullptr;
    ASSERT_EQ(info->GetVarDesc(1, &secret), S_OK);
    EXPECT_EQ(secret->wVarFlags, VARFLAG_FREADONLY | VARFLAG_FRESTRICTED);
    info->ReleaseVarDesc(secret);

    const FUNCDESC* changed = nullptr;
    ASSERT_EQ(info->GetFuncDesc(0, &changed), S_OK);
    EXPECT_EQ(changed->funckind, FUNC_DISPATCH);
    EXPECT_EQ(changed->elemdescFunc.tdesc.vt, VT_VOID);
    info->ReleaseFuncDesc(changed);

    QString names[4];
    uint32_t n = 0;
    ASSERT_EQ(info->GetNames(2, names, 4, &n), S_OK);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(names[0], u"Caption"_s);
    QString doc;
    info->GetDocumentation(2, nullptr, &doc, nullptr, nullptr);
    EXPECT_EQ(doc, u"The caption"_s);
}

TEST_F(TypeInfoFixtureTest, DualInterfaceHasADispatchViewAndAVtableTwin)
{
    ComPtr<ITypeInfo> dual = byName(u"IFixtureDual"_s);
    ASSERT_TRUE(dual);
    const TYPEATTR& a = attrOf(dual);
    EXPECT_EQ(a.typekind, TKIND_DISPATCH);
    EXPECT_TRUE(a.wTypeFlags & TYPEFLAG_FDUAL);
    EXPECT_TRUE(a.wTypeFlags & TYPEFLAG_FNONEXTENSIBLE);
    EXPECT_EQ(a.wMajorVerNum, 1);
    EXPECT_EQ(a.wMinorVerNum, 10);
    EXPECT_EQ(a.cFuncs, 7 + 3);

    // Inherited functions first, restricted, with their OLE member ids.
    const char* inherited[] = {"QueryInterface", "AddRef", "Release", "GetTypeInfoCount",
                               "GetTypeInfo", "GetIDsOfNames", "Invoke"};
    for (uint32_t i = 0; i < 7; ++i) {
        const FUNCDESC* f = nullptr;
        ASSERT_EQ(dual->GetFuncDesc(i, &f), S_OK);
        QString n;
        dual->GetDocumentation(f->memid, &n, nullptr, nullptr, nullptr);
        EXPECT_EQ(n, QString::fromLatin1(inherited[i]));
        EXPECT_EQ(f->funckind, FUNC_DISPATCH);
        EXPECT_TRUE(f->wFuncFlags & FUNCFLAG_FRESTRICTED);
    }
    const FUNCDESC* release = func(dual, 0x60000002, INVOKE_FUNC);
    ASSERT_TRUE(release);
    EXPECT_EQ(release->elemdescFunc.tdesc.vt, VT_UI4);

    // The dispatch view: values as results.
    const FUNCDESC* add = func(dual, 2, INVOKE_FUNC);
    ASSERT_TRUE(add);
    EXPECT_EQ(add->elemdescFunc.tdesc.vt, VT_I4);
    EXPECT_EQ(add->cParams, 2);

    // The vtable twin: HRESULT and [out, retval].
    HREFTYPE h = 0;
    ASSERT_EQ(dual->GetRefTypeOfImplType(IMPLTYPE_DUALTWIN, &h), S_OK);
    ComPtr<ITypeInfo> twin = ref(dual, h);
    const TYPEATTR& t = attrOf(twin);
    EXPECT_EQ(t.typekind, TKIND_INTERFACE);
    EXPECT_EQ(t.guid, fixture::iidFixtureDual());
    EXPECT_EQ(t.cFuncs, 3);
    const FUNCDESC* title = func(twin, 1, INVOKE_PROPERTYGET);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->elemdescFunc.tdesc.vt, VT_HRESULT);
    ASSERT_EQ(title->cParams, 1);
    EXPECT_EQ(title->lprgelemdescParam[0].paramdesc.wParamFlags, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
    EXPECT_EQ(title->lprgelemdescParam[0].tdesc.lptdesc->vt, VT_BSTR);
    const FUNCDESC* titlePut = func(twin, 1, INVOKE_PROPERTYPUT);
    ASSERT_TRUE(titlePut);
    EXPECT_EQ(titlePut->cParams, 1);
    const FUNCDESC* twinAdd = func(twin, 2, INVOKE_FUNC);
    ASSERT_TRUE(twinAdd);
    EXPECT_EQ(twinAdd->cParams, 3);
    EXPECT_EQ(twinAdd->oVft, int16_t(9 * sizeof(void*)));
    EXPECT_EQ(twin->GetRefTypeOfImplType(IMPLTYPE_DUALTWIN, &h), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeInfoFixtureTest, CoclassListsItsInterfacesWithTheirFlags)
{
    ComPtr<ITypeInfo> coclass;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(fixture::clsidFixture(), coclass.put()), S_OK);
    const TYPEATTR& a = attrOf(coclass);
    EXPECT_EQ(a.typekind, TKIND_COCLASS);
    EXPECT_EQ(a.wTypeFlags, TYPEFLAG_FCANCREATE);
    ASSERT_EQ(a.cImplTypes, 3);
    struct Expected {
        const char* name;
        int32_t flags;
        TYPEKIND kind;
    };
    const Expected expected[] = {
        {"IFixtureDual", IMPLTYPEFLAG_FDEFAULT, TKIND_DISPATCH},
        {"DFixtureEvents", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE, TKIND_DISPATCH},
        {"IFixture", 0, TKIND_INTERFACE},
    };
    for (uint32_t i = 0; i < 3; ++i) {
        int32_t flags = -1;
        ASSERT_EQ(coclass->GetImplTypeFlags(i, &flags), S_OK);
        EXPECT_EQ(flags, expected[i].flags);
        HREFTYPE h = 0;
        ASSERT_EQ(coclass->GetRefTypeOfImplType(i, &h), S_OK);
        ComPtr<ITypeInfo> iface = ref(coclass, h);
        EXPECT_EQ(nameOf(iface), QString::fromLatin1(expected[i].name));
        EXPECT_EQ(attrOf(iface).typekind, expected[i].kind);
    }
    int32_t flags = 0;
    EXPECT_EQ(coclass->GetImplTypeFlags(3, &flags), TYPE_E_ELEMENTNOTFOUND);
    QString doc;
    coclass->GetDocumentation(MEMBERID_NIL, nullptr, &doc, nullptr, nullptr);
    EXPECT_EQ(doc, u"Fixture Class"_s);
}

TEST_F(TypeInfoFixtureTest, RecordsModulesAndAliases)
{
    ComPtr<ITypeInfo> point = byName(u"FixturePoint"_s);
    ASSERT_TRUE(point);
    EXPECT_EQ(attrOf(point).cVars, 2);
    EXPECT_EQ(attrOf(point).cbSizeInstance, 8u);
    const VARDESC* y = nullptr;
    ASSERT_EQ(point->GetVarDesc(1, &y), S_OK);
    EXPECT_EQ(y->varkind, VAR_PERINSTANCE);
    EXPECT_EQ(y->oInst, 4u);

    ComPtr<ITypeInfo> module = byName(u"FixtureModule"_s);
    ASSERT_TRUE(module);
    const FUNCDESC* twice = nullptr;
    ASSERT_EQ(module->GetFuncDesc(0, &twice), S_OK);
    EXPECT_EQ(twice->funckind, FUNC_STATIC);
    const VARDESC* answer = nullptr;
    ASSERT_EQ(module->GetVarDesc(0, &answer), S_OK);
    EXPECT_EQ(answer->varkind, VAR_CONST);
    EXPECT_EQ(*answer->lpvarValue, Variant::i4(42));
}

TEST_F(TypeInfoFixtureTest, DescriptionsKeepTheirLibraryAlive)
{
    ComPtr<ITypeInfo> info = byName(u"IFixture"_s);
    ITypeLib* raw = lib.get();
    lib.reset();
    ComPtr<ITypeLib> containing;
    ASSERT_EQ(info->GetContainingTypeLib(containing.put(), nullptr), S_OK);
    EXPECT_EQ(containing.get(), raw);
    EXPECT_EQ(containing->GetTypeInfoCount(), 9u);
}

TEST(TypeLibBuilderErrors, UnresolvedReferencesFailTheBuild)
{
    TypeLibBuilder b(u"Broken"_s, GUID::create(), 1, 0);
    b.addInterface(u"IBroken"_s, GUID::create()).method(u"M"_s, 1, VT_HRESULT,
                                                       {ParamSpec::in(u"x"_s, TypeSpec::named(u"NoSuchType"_s))});
    try {
        b.build();
        FAIL() << "built";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), TYPE_E_ELEMENTNOTFOUND);
        EXPECT_TRUE(e.description().contains(u"NoSuchType"_s));
    }

    TypeLibBuilder c(u"Broken2"_s, GUID::create(), 1, 0);
    c.addCoClass(u"C"_s, GUID::create()).implements(u"IMissing"_s, IMPLTYPEFLAG_FDEFAULT);
    EXPECT_THROW(c.build(), Error);

    TypeLibBuilder d(u"Cycle"_s, GUID::create(), 1, 0);
    d.addInterface(u"IA"_s, GUID::create()).base(u"IB"_s);
    d.addInterface(u"IB"_s, GUID::create()).base(u"IA"_s);
    EXPECT_THROW(d.build(), Error);
}

TEST(TypeLibBuilderErrors, MembersSharingAnIdOrANameFailTheBuild)
{
    using Add = void (*)(TypeBuilder&);
    const struct {
        const char* what;
        Add add;
        HRESULT expected;  // S_OK: builds
    } cases[] = {
        {"a property's get and put share id and name",
         [](TypeBuilder& t) { t.propget(u"Value"_s, 1, VT_I4).propput(u"Value"_s, 1, {ParamSpec::in(u"v"_s, VT_I4)}); },
         S_OK},
        {"two methods with one id",
         [](TypeBuilder& t) { t.method(u"Open"_s, 5, VT_VOID).method(u"Close"_s, 5, VT_VOID); }, TYPE_E_DUPLICATEID},
        {"one method twice",
         [](TypeBuilder& t) { t.method(u"Open"_s, 5, VT_VOID).method(u"Open"_s, 5, VT_VOID); }, TYPE_E_DUPLICATEID},
        {"a get and a put of one id with different names",
         [](TypeBuilder& t) { t.propget(u"Left"_s, 3, VT_I4).propput(u"Right"_s, 3, {ParamSpec::in(u"v"_s, VT_I4)}); },
         TYPE_E_DUPLICATEID},
        {"one name with two ids, differing in case",
         [](TypeBuilder& t) { t.method(u"Refresh"_s, 1, VT_VOID).propget(u"REFRESH"_s, 2, VT_I4); },
         TYPE_E_AMBIGUOUSNAME},
    };
    for (const auto& c : cases) {
        for (const bool dual : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (dual ? " (dual)" : " (interface)"));
            TypeLibBuilder b(u"Members"_s, GUID::create(), 1, 0);
            c.add(dual ? b.addDual(u"IMembers"_s, GUID::create()) : b.addInterface(u"IMembers"_s, GUID::create()));
            HRESULT got = S_OK;
            try {
                b.build();
            } catch (const Error& e) {
                got = e.number();
                EXPECT_TRUE(e.description().contains(u"IMembers"_s)) << e.description().toStdString();
            }
            EXPECT_EQ(got, c.expected);
        }
    }
}

TEST(TypeLibBuilderImports, ReferencesReachImportedLibraries)
{
    ComPtr<ITypeLib> fixtureLib = makeFixtureTypeLib();
    TypeLibBuilder b(u"User"_s, GUID::create(), 1, 0);
    b.import(fixtureLib);
    b.addInterface(u"IUser"_s, GUID::create())
        .propget(u"Color"_s, 1, VT_HRESULT, {ParamSpec::retval(u"p"_s, TypeSpec::named(u"FixtureColors"_s))})
        .propget(u"Fixture"_s, 2, VT_HRESULT,
                 {ParamSpec::retval(u"p"_s, TypeSpec::ptr(TypeSpec::byGuid(fixture::iidFixture())))});
    ComPtr<ITypeLib> userLib = b.build();
    ComPtr<ITypeInfo> user;
    ASSERT_EQ(userLib->GetTypeInfo(0, user.put()), S_OK);
    const FUNCDESC* f = nullptr;
    ASSERT_EQ(user->GetFuncDesc(0, &f), S_OK);
    ComPtr<ITypeInfo> colors;
    ASSERT_EQ(user->GetRefTypeInfo(f->lprgelemdescParam[0].tdesc.lptdesc->hreftype, colors.put()), S_OK);
    ComPtr<ITypeLib> home;
    ASSERT_EQ(colors->GetContainingTypeLib(home.put(), nullptr), S_OK);
    EXPECT_TRUE(sameObject(home.get(), fixtureLib.get()));
    ASSERT_EQ(user->GetFuncDesc(1, &f), S_OK);
    ComPtr<ITypeInfo> fixtureIface;
    ASSERT_EQ(user->GetRefTypeInfo(f->lprgelemdescParam[0].tdesc.lptdesc->lptdesc->hreftype, fixtureIface.put()), S_OK);
    QString n;
    fixtureIface->GetDocumentation(MEMBERID_NIL, &n, nullptr, nullptr, nullptr);
    EXPECT_EQ(n, u"IFixture"_s);
    ComPtr<ITypeInfo> bad;
    EXPECT_EQ(user->GetRefTypeInfo(0x4000FFFF, bad.put()), TYPE_E_ELEMENTNOTFOUND);
}

}  // namespace

// The export a shared library makes of its type library.
KX_EXPORT_TYPELIB(makeFixtureTypeLib)

TEST(TypeLibExport, ExportedFunctionHandsOutANewReference)
{
    ITypeLib* lib = KxGetTypeLib();
    ASSERT_TRUE(lib);
    QString name;
    lib->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(name, u"KxFixture"_s);
    EXPECT_EQ(lib->Release(), 0u);  // the caller held the only reference
}

namespace {

// GetNames answers for a property as OLE does: with the names of its read,
// and, for a property that has only a put, without a name for the value.
TEST(TypeInfoNames, PropertyNamesAreThoseOfTheReadAndThePutValueIsUnnamed)
{
    TypeLibBuilder b(u"Names"_s, GUID::create(), 1, 0);
    b.addDispInterface(u"DNames"_s, GUID::create())
        .propput(u"Width"_s, 1, {ParamSpec::in(u"Index"_s, VT_I4), ParamSpec::in(u"RHS"_s, VT_I4)})
        .propget(u"Width"_s, 1, VT_I4, {ParamSpec::in(u"Index"_s, VT_I4)})
        .propput(u"Limit"_s, 2, {ParamSpec::in(u"NewLimit"_s, VT_I4)})
        .function([] {
            FuncSpec f;
            f.name = u"Owner"_s;
            f.memid = 3;
            f.invkind = INVOKE_PROPERTYPUTREF;
            f.params = {ParamSpec::in(u"Column"_s, VT_I4), ParamSpec::in(u"NewOwner"_s, VT_DISPATCH)};
            return f;
        }())
        .method(u"Go"_s, 4, VT_VOID, {ParamSpec::in(u"Speed"_s, VT_I4)});
    ComPtr<ITypeLib> lib = b.build();
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(lib->GetTypeInfo(0, info.put()), S_OK);

    struct Case {
        MEMBERID memid;
        QStringList names;
    };
    const Case cases[] = {
        {1, {u"Width"_s, u"Index"_s}},   // the read answers, though the put comes first
        {2, {u"Limit"_s}},                // put only: the value has no name
        {3, {u"Owner"_s, u"Column"_s}},  // put by reference: likewise
        {4, {u"Go"_s, u"Speed"_s}},
    };
    for (const Case& c : cases) {
        QString names[8];
        uint32_t n = 99;
        ASSERT_EQ(info->GetNames(c.memid, names, 8, &n), S_OK) << c.memid;
        EXPECT_EQ(QStringList(names, names + n), c.names) << c.memid;
    }
    // The value can still be named in a call: named arguments are resolved
    // from every accessor.
    QString lookup[] = {u"Limit"_s, u"NewLimit"_s};
    MEMBERID ids[2];
    EXPECT_EQ(info->GetIDsOfNames(lookup, 2, ids), S_OK);
    EXPECT_EQ(ids[1], 0);
}

}  // namespace
