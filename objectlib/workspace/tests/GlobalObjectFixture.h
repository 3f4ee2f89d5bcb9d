#pragma once
// A global services object under test, with a fake class index, a fake
// workspace window that records what it is told, and the error fixture's
// problem log, scripted alert and recorded message boxes.

#include <errors/tests/ErrorsFixture.h>
#include <problems/tests/SolutionFakes.h>
#include <os/tests/TestSupport.h>
#include <basics/WorkspaceServices.h>
#include <problems/SolutionHost.h>
#include <workspace/GlobalObject.h>
#include <documents/Lifecycle.h>
#include <documents/Singletons.h>

#include <com/ClassFactory.h>
#include <com/Error.h>
#include <com/NoDispatch.h>
#include <registry/Registry.h>

#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <map>

namespace kxtest {

inline QString binDir()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

// Runs a server library's own registration into the test's registry.
inline void registerServer(const char* fileName)
{
    const QString path = binDir() + QLatin1Char('/') + QString::fromLatin1(fileName);
    auto fn = reinterpret_cast<com::DllRegisterServerFn>(com::resolveLibraryExport(path, "DllRegisterServer"));
    ASSERT_TRUE(fn) << path.toStdString();
    ASSERT_EQ(fn(), com::S_OK);
}

// A class identifier as the index hands it out: late-bound, with its Class.
struct _TestIdentifier : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(QStringLiteral("{9A4C2E61-0B7D-4F38-8E15-3D6A9C0B2F47}"));
        return id;
    }
    virtual com::ComPtr<com::IDispatch> Class() = 0;
};

class TestIdentifier : public com::DispatchObject<TestIdentifier, _TestIdentifier> {
public:
    explicit TestIdentifier(com::ComPtr<com::IDispatch> c) : cls(std::move(c)) {}
    static const com::InterfaceDescription& dispatchTable()
    {
        static const auto table = com::InterfaceTable<_TestIdentifier>(QStringLiteral("_TestIdentifier"))
                                      .propget(QStringLiteral("Class"), 1, &_TestIdentifier::Class);
        return table;
    }
    com::ComPtr<com::IDispatch> Class() override { return cls; }
    com::ComPtr<com::IDispatch> cls;
};

// The class index, holding classes under the keys a test gives.
struct IndexedClasses : Fake<kxlib::_ClassIdentifiers> {
    std::map<QString, com::ComPtr<FakeClass>> entries;  // by key text, as given
    int refreshes = 0;
    void Refresh() override { ++refreshes; }
    com::ComPtr<com::IDispatch> Item(const com::Variant& index) override
    {
        const auto it = entries.find(index.deref().bstrVal());
        if (it == entries.end()) return {};
        return com::ComPtr<com::IDispatch>(
            static_cast<_TestIdentifier*>(com::make<TestIdentifier>(com::ComPtr<com::IDispatch>(it->second.get())).get()));
    }
};

// The workspace window as the notifications see it; with `failure` set,
// each of its members raises it instead.
class FakeWorkspaceWindow : public QWidget, public kxlib::WorkspaceWindowEvents {
public:
    QStringList calls;
    std::optional<com::Error> failure;
    void OnProjectChanged(const QString& a, const QString& b) override { record(u"OnProjectChanged", a, b); }
    void OnProjectDeactivated(const QString& a) override
    {
        if (failure) throw *failure;
        calls << QStringLiteral("OnProjectDeactivated(%1)").arg(a);
    }
    void OnSearchChanged(const QString& a, const QString& b) override { record(u"OnSearchChanged", a, b); }
    void OnObjectFilterChanged(const QString& a, const QString& b) override
    {
        record(u"OnObjectFilterChanged", a, b);
    }
    void OnPropertyFilterChanged(const QString& a, const QString& b) override
    {
        record(u"OnPropertyFilterChanged", a, b);
    }
    void OnSubstitutionListChanged(const QString& a, const QString& b) override
    {
        record(u"OnSubstitutionListChanged", a, b);
    }
    void OnInterfaceChanged(const QString& a, const QString& b) override { record(u"OnInterfaceChanged", a, b); }

private:
    void record(QStringView member, const QString& a, const QString& b)
    {
        if (failure) throw *failure;
        calls << member.toString() + QStringLiteral("(%1,%2)").arg(a, b);
    }
};

class GlobalObjectTest : public ErrorsTest {
protected:
    void SetUp() override
    {
        kxtest::app();
        ErrorsTest::SetUp();
        global = kxlib::make<kxlib::GlobalObject>();
        window = std::make_unique<FakeWorkspaceWindow>();
        index = com::make<IndexedClasses>();
        auto installed = index;
        root().set<kxlib::SolutionHost::ClassIdentifiersSlot>(
            [installed] { return com::ComPtr<kxlib::_ClassIdentifiers>(installed.get()); });
    }
    void TearDown() override
    {
        kxlib::Utility::SetMainForm(nullptr);
        global = nullptr;
        window.reset();
        for (const QString& marker : markers) QFile::remove(marker);
        ErrorsTest::TearDown();
    }

    com::ComPtr<kxlib::IPropertySheet> sheet() { return com::ComPtr<kxlib::IPropertySheet>(global.get()); }

    static QString machineKey() { return kxlib::Utility::ProductInfo()->PerMachineSettingsKey(); }
    static QString userKey() { return kxlib::Utility::ProductInfo()->PerUserSettingsKey(); }
    static int32_t levelUnder(const QString& key)
    {
        reg::DWORD value = 0;
        return reg::readDword(key, QStringLiteral("InterfaceRefreshLevel"), &value) ? static_cast<int32_t>(value) : 0;
    }
    static int32_t machineLevel() { return levelUnder(machineKey()); }
    static int32_t userLevel() { return levelUnder(userKey()); }
    // Makes a hive read-only for the rest of the test, as for a user
    // without administrator rights.
    void readOnly(const QString& root)
    {
        QFile marker(reg::rootFolder() + QLatin1Char('/') + root + QStringLiteral(".readonly"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        markers << marker.fileName();
    }

    com::ComPtr<kxlib::GlobalObject> global;
    com::ComPtr<IndexedClasses> index;
    std::unique_ptr<FakeWorkspaceWindow> window;
    QStringList markers;
};

}  // namespace kxtest
