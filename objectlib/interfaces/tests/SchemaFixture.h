#pragma once
// The schema under test: the type library kxifx 1.10 as its plug-in exports
// it (fixture/FixtureLibraries.h), the plug-ins kxifx and kxifc and the
// support library registered in the test's registry, and an interface
// document stand-in that owns the classes, can be locked and records every
// change report.

#include "fixture/FixtureLibraries.h"

#include <errors/tests/ErrorsFixture.h>
#include <interfaces/Class.h>
#include <interfaces/Properties.h>
#include <interfaces/Property.h>
#include <problems/SolutionHost.h>

#include <com/NoDispatch.h>
#include <com/Registration.h>
#include <support/Interface.h>
#include <support/Member.h>
#include <support/TypeInfo.h>
#include <support/TypeLib.h>

#include <TestPlatform.h>

#include <QStringList>

namespace kxtest {

using namespace Qt::StringLiterals;
using namespace kxifxfixture;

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
        for (const QString& component : {u"zkcom10"_s, u"kxifx"_s, u"kxifc"_s})
            kxtestdrv::TestPlatform::registerLibrary(kxtestdrv::TestPlatform::libraryPath(component));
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
        ErrorsTest::TearDown();
    }

    // A fixture library as its plug-in exports it.
    static com::ComPtr<com::ITypeLib> exported(const QString& plugin)
    {
        com::ComPtr<com::ITypeLib> lib;
        EXPECT_EQ(com::LoadTypeLib(kxtestdrv::TestPlatform::libraryPath(plugin), lib.put()), com::S_OK)
            << plugin.toStdString();
        return lib;
    }
    static com::ComPtr<com::ITypeLib> kxifx()
    {
        static const com::ComPtr<com::ITypeLib> lib = exported(u"kxifx"_s);
        return lib;
    }
    static com::ComPtr<com::ITypeLib> kxifc()
    {
        static const com::ComPtr<com::ITypeLib> lib = exported(u"kxifc"_s);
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

    com::ComPtr<FakeOwner> owner;
    com::ComPtr<kxlib::Classes> classes;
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
