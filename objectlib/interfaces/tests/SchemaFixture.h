#pragma once
// The schema under test: the type library kxifx 1.10 built in code (a
// searchable Widget with members of every shape, its font, collections and
// the classes of the identifier rules), the support library's reflection
// classes offered in-process, and an interface document stand-in that owns
// the classes, can be locked and records every change report.

#include <errors/tests/ErrorsFixture.h>
#include <interfaces/Class.h>
#include <interfaces/Properties.h>
#include <interfaces/Property.h>
#include <problems/SolutionHost.h>

#include <com/ClassFactory.h>
#include <com/NoDispatch.h>
#include <com/TypeLibBuilder.h>
#include <support/Interface.h>
#include <support/Member.h>
#include <support/TypeInfo.h>
#include <support/TypeLib.h>

#include <QStringList>

namespace kxtest {

using namespace Qt::StringLiterals;

inline const com::GUID& kxifxLibId()
{
    static const com::GUID id = com::GUID::fromString(u"{0C4B2E71-6F3A-4B8D-A2E5-7D91C3F40A10}"_s);
    return id;
}

inline com::GUID kxifxGuid(int n)
{
    return com::GUID::fromString(u"{0C4B2E71-6F3A-4B8D-A2E5-7D91C3F40A%1}"_s.arg(n, 2, 10, QChar(u'0')));
}

// kxifx 1.10. Member ids follow the order below.
inline com::ComPtr<com::ITypeLib> buildKxifx()
{
    using com::ParamSpec;
    using com::TypeSpec;
    com::TypeLibBuilder b(u"kxifx"_s, kxifxLibId(), 1, 10);
    b.doc(u"Kestrix interface fixture"_s).helpFile(u"kxifx.chm"_s);
    b.addEnum(u"WidgetKind"_s, kxifxGuid(11))
        .constant(u"dbBoolean"_s, com::Variant::i4(1))
        .constant(u"dbLong"_s, com::Variant::i4(4))
        .constant(u"dbText"_s, com::Variant::i4(10));

    auto obj = [](const QString& name) { return TypeSpec::ptr(TypeSpec::named(name)); };
    b.addDual(u"_WidgetFont"_s, kxifxGuid(20))
        .propget(u"Name"_s, 1, com::VT_BSTR, {}, u"The font's name"_s)
        .propput(u"Name"_s, 1, {ParamSpec::in(u"value"_s, com::VT_BSTR)});
    b.addDual(u"_Widget"_s, kxifxGuid(21))
        .propget(u"Id"_s, 1, com::VT_BSTR, {}, u"The widget's id"_s)
        .propget(u"Caption"_s, 2, com::VT_BSTR, {}, u"The caption"_s)
        .propput(u"Caption"_s, 2, {ParamSpec::in(u"value"_s, com::VT_BSTR)})
        .propget(u"Parent"_s, 3, com::VT_DISPATCH)
        .propget(u"ParentName"_s, 4, com::VT_BSTR)
        .propget(u"Kind"_s, 5, TypeSpec::named(u"WidgetKind"_s))
        .propput(u"Kind"_s, 5, {ParamSpec::in(u"value"_s, TypeSpec::named(u"WidgetKind"_s))})
        .propget(u"Cell"_s, 6, com::VT_BSTR, {ParamSpec::in(u"Row"_s, com::VT_I4), ParamSpec::in(u"Col"_s, com::VT_I4)})
        .method(u"Describe"_s, 7, com::VT_BSTR)
        .propget(u"Line"_s, 8, com::VT_BSTR, {ParamSpec::in(u"Index"_s, com::VT_I4)})
        .propget(u"Children"_s, 9, obj(u"_Widgets"_s))
        .propget(u"Things"_s, 10, obj(u"_Things"_s))
        .propget(u"Font"_s, 11, obj(u"_WidgetFont"_s))
        .propget(u"Count"_s, 12, com::VT_I4)
        .propget(u"Size"_s, 13, com::VT_R8)
        .propget(u"Visible"_s, 14, com::VT_BOOL)
        .propput(u"Visible"_s, 14, {ParamSpec::in(u"value"_s, com::VT_BOOL)})
        .propget(u"Handle"_s, 15, com::VT_UI4)
        .propput(u"WriteOnly"_s, 16, {ParamSpec::in(u"value"_s, com::VT_BSTR)})
        .propget(u"Fonts"_s, 17, obj(u"_WidgetFont"_s), {ParamSpec::in(u"Index"_s, com::VT_I4)})
        .propget(u"Price"_s, 18, com::VT_CY)
        .propget(u"Width"_s, 19, com::VT_I2)
        .propget(u"Level"_s, 20, com::VT_UI1)
        .propget(u"Born"_s, 21, com::VT_DATE)
        .method(u"AddRef"_s, 22, com::VT_I4);
    b.addDual(u"_Widgets"_s, kxifxGuid(22))
        .propget(u"_NewEnum"_s, -4, com::VT_UNKNOWN)
        .propget(u"Count"_s, 1, com::VT_I4)
        .method(u"Item"_s, 0, obj(u"_Widget"_s), {ParamSpec::in(u"Index"_s, com::VT_VARIANT)}, u"A child widget"_s);
    b.addDual(u"_Things"_s, kxifxGuid(23))
        .propget(u"_NewEnum"_s, -4, com::VT_UNKNOWN)
        .propget(u"Count"_s, 1, com::VT_I4)
        .method(u"Item"_s, 0, com::VT_DISPATCH, {ParamSpec::in(u"Index"_s, com::VT_VARIANT)}, u"A thing"_s);
    b.addDual(u"_Numbered"_s, kxifxGuid(24))
        .propget(u"Id"_s, 1, com::VT_I4)
        .propget(u"Name"_s, 2, com::VT_BSTR);
    b.addDual(u"_Methodical"_s, kxifxGuid(25))
        .method(u"Id"_s, 1, com::VT_BSTR)
        .propget(u"Name"_s, 2, com::VT_BSTR);
    b.addDual(u"_Plain"_s, kxifxGuid(26)).propget(u"Size"_s, 1, com::VT_I4);
    b.addDual(u"IDriver"_s, com::GUID::fromString(u"{B655AA2A-ECFC-4755-8015-08DBC0FC420E}"_s))
        .method(u"ShutDown"_s, 1, com::VT_VOID);
    b.addDual(u"_Shared"_s, kxifxGuid(27)).propget(u"Title"_s, 1, com::VT_BSTR);
    b.addDual(u"_Evented"_s, kxifxGuid(28)).propget(u"Title"_s, 1, com::VT_BSTR);
    b.addDispInterface(u"DEvented"_s, kxifxGuid(29)).method(u"Changed"_s, 1, com::VT_VOID);
    b.addDual(u"_Excluded"_s, com::GUID::fromString(u"{395C59F8-71BE-4851-A034-04CDCD6E7634}"_s))
        .propget(u"Title"_s, 1, com::VT_BSTR);

    b.addCoClass(u"Widget"_s, kxifxGuid(40)).doc(u"A widget"_s).implements(u"_Widget"_s, 1);
    b.addCoClass(u"WidgetFont"_s, kxifxGuid(41)).implements(u"_WidgetFont"_s, 1);
    b.addCoClass(u"Widgets"_s, kxifxGuid(42)).implements(u"_Widgets"_s, 1);
    b.addCoClass(u"Numbered"_s, kxifxGuid(43)).implements(u"_Numbered"_s, 1);
    b.addCoClass(u"Methodical"_s, kxifxGuid(44)).implements(u"_Methodical"_s, 1);
    b.addCoClass(u"Plain"_s, kxifxGuid(45)).implements(u"_Plain"_s, 1);
    b.addCoClass(u"AppThing"_s, kxifxGuid(46)).flags(com::TYPEFLAG_FAPPOBJECT).implements(u"_Shared"_s, 1);
    b.addCoClass(u"Restricted"_s, kxifxGuid(47)).flags(com::TYPEFLAG_FRESTRICTED).implements(u"_Shared"_s, 1);
    b.addCoClass(u"_Hidden"_s, kxifxGuid(48)).implements(u"_Shared"_s, 1);
    b.addCoClass(u"Excluded"_s, kxifxGuid(49)).implements(u"_Shared"_s, 1).implements(u"_Excluded"_s, 0);
    b.addCoClass(u"Evented"_s, kxifxGuid(50))
        .implements(u"_Evented"_s, 1)
        .implements(u"DEvented"_s, com::IMPLTYPEFLAG_FDEFAULT | com::IMPLTYPEFLAG_FSOURCE);
    b.addCoClass(u"TwinB"_s, kxifxGuid(51)).implements(u"_Shared"_s, 1);
    b.addCoClass(u"TwinA"_s, kxifxGuid(52)).implements(u"_Shared"_s, 1);
    b.addCoClass(u"Driver"_s, kxifxGuid(53)).implements(u"IDriver"_s, 1);
    return b.build();
}

// A component library without a driver, its GUID and ids numbered from n.
inline com::ComPtr<com::ITypeLib> buildComponentLib(const QString& name, int n)
{
    com::TypeLibBuilder b(name, kxifxGuid(n), 1, 0);
    b.addDual(u"_Gadget"_s, kxifxGuid(n + 1)).propget(u"Name"_s, 1, com::VT_BSTR);
    b.addCoClass(u"Gadget"_s, kxifxGuid(n + 2)).implements(u"_Gadget"_s, 1);
    return b.build();
}

// kxifc 1.0.
inline com::ComPtr<com::ITypeLib> buildKxifc()
{
    return buildComponentLib(u"kxifc"_s, 60);
}

template <class I>
class FakeObject : public com::Object, public com::NoDispatch<I> {
public:
    com::HRESULT QueryInterface(const com::IID& iid, void** ppv) override { return Object::QueryInterface(iid, ppv); }
    com::ULONG AddRef() override { return Object::AddRef(); }
    com::ULONG Release() override { return Object::Release(); }
};

// An interface document as its classes see it.
class FakeOwner : public FakeObject<kxlib::_Interface>, public kxlib::ISchemaOwner {
public:
    QString name = u"Fixture"_s;
    bool locked = false;
    bool dirty = false;
    com::ComPtr<zkcom::IKXTypeLib> typeLib;
    QStringList reports;  // "Class:old>new", "Property:old>new", "Dirty"

    QString Name() override { return name; }
    bool IsLocked() override { return locked; }
    com::ComPtr<zkcom::IKXTypeLib> TypeLib() override { return typeLib; }
    void OnClassChanged(const QString& o, const QString& n) override
    {
        dirty = true;
        reports << u"Class:"_s + o + u">"_s + n;
    }
    void OnPropertyChanged(const QString& o, const QString& n) override
    {
        dirty = true;
        reports << u"Property:"_s + o + u">"_s + n;
    }
    void putDataIsDirty(bool value) override
    {
        dirty = value;
        reports << u"Dirty"_s;
    }

    com::ComPtr<kxlib::_Classes> Classes() override { return {}; }
    QString GUID() override { return {}; }
    void putGUID(const QString&) override {}
    void Save() override {}
    QString SupportURL() override { return {}; }
    QString SupportEmail() override { return {}; }
    void Interact(int32_t) override {}
    com::ComPtr<kxlib::_Driver> Driver() override { return {}; }

protected:
    void* queryInterface(const com::IID& iid) override
    {
        if (iid == kxlib::ISchemaOwner::iid()) return static_cast<kxlib::ISchemaOwner*>(this);
        if (iid == kxlib::_Interface::iid() || iid == com::IDispatch::iid())
            return static_cast<kxlib::_Interface*>(this);
        return Object::queryInterface(iid);
    }
};

class SchemaTest : public ErrorsTest {
protected:
    void SetUp() override
    {
        ErrorsTest::SetUp();
        offer<zkcom::TypeLib, zkcom::IKXTypeLib>();
        offer<zkcom::TypeInfo, zkcom::IKXTypeInfo>();
        offer<zkcom::Member, zkcom::IMember>();
        offer<zkcom::Interface, zkcom::IInterface>();
        owner = kxlib::make<FakeOwner>();
        owner->typeLib = libraryOf(kxifx());
        classes = kxlib::make<kxlib::Classes>();
        classes->Initialize(owner.get());
    }
    void TearDown() override
    {
        if (classes) classes->TearDown();
        classes = nullptr;
        owner = nullptr;
        kxlib::SolutionHost::SetClassIdentifiers({});
        for (uint32_t cookie : cookies) com::CoRevokeClassObject(cookie);
        ErrorsTest::TearDown();
    }

    static com::ComPtr<com::ITypeLib> kxifx()
    {
        static const com::ComPtr<com::ITypeLib> lib = buildKxifx();
        return lib;
    }
    static com::ComPtr<zkcom::IKXTypeLib> libraryOf(const com::ComPtr<com::ITypeLib>& lib)
    {
        com::ComPtr<zkcom::IKXTypeLib> view(com::make<zkcom::TypeLib>());
        view->Attach(lib.get());
        return view;
    }

    kxlib::Class* addClass(const QString& name)
    {
        com::ComPtr<kxlib::_Class> c = classes->Add(name);
        return static_cast<kxlib::Class*>(c.as<kxlib::_ClassDefinition>().get());
    }
    // A property definition of a class of the fixture (the class is added
    // on first use).
    com::ComPtr<kxlib::_PropertyDefinition> property(const QString& className, const QString& name)
    {
        com::ComPtr<kxlib::_Class> c = classes->Item(com::Variant(className));
        if (!c) c = classes->Add(className);
        auto props = c->Properties().as<kxlib::_PropertiesCollection>();
        com::ComPtr<kxlib::_Property> p = props->Item(com::Variant(name));
        if (!p) p = props->Add(name);
        return p.as<kxlib::_PropertyDefinition>();
    }

    template <class C, class I>
    void offer()
    {
        auto factory = com::make<com::ClassFactory>(
            [] { return com::ComPtr<com::IUnknown>(com::ComPtr<I>(com::make<C>())); });
        uint32_t cookie = 0;
        ASSERT_EQ(com::CoRegisterClassObject(C::clsid(), static_cast<com::IClassFactory*>(factory.get()),
                                             com::CLSCTX_INPROC_SERVER, com::REGCLS_MULTIPLEUSE, &cookie),
                  com::S_OK);
        cookies.push_back(cookie);
    }

    com::ComPtr<FakeOwner> owner;
    com::ComPtr<kxlib::Classes> classes;
    std::vector<uint32_t> cookies;
};

// The error number a call raises; 0 when it raises nothing.
template <class F>
int32_t errorOf(F&& f)
{
    try {
        f();
    } catch (const com::Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace kxtest
