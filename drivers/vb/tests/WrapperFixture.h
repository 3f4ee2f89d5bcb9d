/*
 * Gives each test a private copy of a fixture project, a model loaded from it, and a scanner that
 * records its calls. SetUp copies the files, writes the registry entries, loads the project and
 * then registers a class factory for the scanner, which TearDown revokes. Code under test that
 * creates the scanner by class id reaches the test only through a shared log. The free helpers
 * turn thrown errors into values a test can compare.
 */
#pragma once
// What the component wrapper tests share: a sandbox copy of this build's
// fixture project (VB6: fixtures/components/vb6/Comp6.vbp, VB5: .../vb5/Comp5.vbp)
// opened in an IDE state of the stand-in, the wrappers over it, and a
// scanner standing in for the object library's under its class id.

#include "Build.h"
#include "components/ComponentWrapper.h"

#include <zkhandler.h>

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <registry/Registry.h>
#include <vbide/IdeState.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kxvbtest {

using namespace Qt::StringLiterals;

inline QString libraryName() { return QString::fromUtf16(kxvb::kBuild.project); }
inline bool vb6() { return kxvb::kBuild.version == 6; }

// The VB error number of an error (its low word), or the number itself
// for the system's negative numbers.
inline int32_t numberOf(const com::Error& e)
{
    const uint32_t n = uint32_t(e.number());
    // 0x800A0005 has the upper half 0x800A0000 and gives 5, while 0x80004005 doesn't match and
    // comes back unchanged as a negative number.
    return (n & 0xFFFF0000u) == 0x800A0000u ? int32_t(n & 0xFFFF) : int32_t(e.number());
}

template <class F>
com::Error errorOf(F&& f)
{
    // Only com::Error is caught, so another exception type still ends the test. When nothing is
    // thrown, the result is a default-constructed error.
    try {
        f();
    } catch (const com::Error& e) {
        return e;
    }
    return com::Error();
}

struct _FakeScanner : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(u"{0B6E27A5-53C2-4D1B-9A7E-5F2C8D41E903}"_s);
        return id;
    }
    virtual void Scan(const QString& ProjectName, const QString& CollectionName, const QString& ObjectName,
                      bool ObjectIsUpdatable, com::IDispatch* InnerObject, const QString& ScanBufferName) = 0;
};

// Records what each scan was told and, while `fail` is set, raises 5 after
// reading the object's name.
class FakeScanner : public com::DispatchObject<FakeScanner, _FakeScanner> {
public:
    // Held by shared pointer because the scanners are made inside the factory, out of the test's
    // reach; what they record outlives them.
    struct Log {
        QStringList collections;
        QStringList names;
        bool fail = false;
    };
    explicit FakeScanner(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
    static const com::InterfaceTable<_FakeScanner>& dispatchTable()
    {
        static const auto t = com::InterfaceTable<_FakeScanner>(u"_Scanner"_s)
                                  .method(u"Scan"_s, 1, &_FakeScanner::Scan,
                                          {u"ProjectName"_s, u"CollectionName"_s, u"ObjectName"_s,
                                           u"ObjectIsUpdatable"_s, u"InnerObject"_s, u"ScanBufferName"_s});
        return t;
    }
    void Scan(const QString&, const QString& CollectionName, const QString&, bool, com::IDispatch* InnerObject,
              const QString&) override
    {
        // Both entries are written before the failure is raised, so a failed scan still counts in
        // the log. The name is read late-bound from the inner object; if that read throws, the
        // collection is already logged without a matching name.
        m_log->collections << CollectionName;
        m_log->names << com::vb::CStr(com::getProperty(InnerObject, u"Name"_s));
        if (m_log->fail) throw com::vbError(5);
    }

private:
    std::shared_ptr<Log> m_log;
};

class WrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString from = QStringLiteral(KXVB_FIXTURES) + (vb6() ? u"/components/vb6"_s : u"/components/vb5"_s);
        // Without the Subdirectories flag only files directly in the folder are copied, which is
        // why the bare file name is enough as the target.
        QDirIterator it(from, QDir::Files);
        while (it.hasNext()) {
            const QString file = it.next();
            ASSERT_TRUE(QFile::copy(file, path(QFileInfo(file).fileName())));
            // QFile::copy carries the source's permissions over, so a read-only fixture would
            // otherwise give a copy that write() can't open.
            QFile::setPermissions(path(QFileInfo(file).fileName()), QFile::ReadOwner | QFile::WriteOwner);
        }
        // The designers' class ids and their ProgIDs, as VB6 registers them.
        reg::writeString(u"HKEY_CLASSES_ROOT\\CLSID\\{90290CCD-F27D-11D0-8031-00C04FB6C701}\\ProgID"_s, {},
                         u"DHTMLPageDesigner.DHTMLPage.1"_s);
        reg::writeString(u"HKEY_CLASSES_ROOT\\CLSID\\{C0E45035-5775-11D0-B388-00A0C9055D8E}\\ProgID"_s, {},
                         u"ConnectionDesigner.UserConnection"_s);
        load();
        m_scans = std::make_shared<FakeScanner::Log>();
        // The lambda captures this local pointer instead of the fixture, so each scanner the
        // factory makes writes to the same log.
        auto log = m_scans;
        auto factory = com::make<com::ClassFactory>([log] { return com::ComPtr<com::IUnknown>(com::make<FakeScanner>(log)); });
        ASSERT_EQ(com::CoRegisterClassObject(com::GUID::fromString(u"{D3A85F20-7C41-4E9B-8B26-F05C9E17D4A8}"_s),
                                             factory.get(), com::CLSCTX_INPROC_SERVER, com::REGCLS_MULTIPLEUSE, &m_cookie),
                  com::S_OK);
    }
    void TearDown() override { com::CoRevokeClassObject(m_cookie); }

    // (Re)opens the sandbox's project in a new IDE state.
    void load()
    {
        // Replaces the state and the project object together. Pointers and wrappers obtained
        // earlier still refer to the previous model, so fetch them again after a reload.
        m_state = std::make_shared<vbide::IdeState>();
        m_state->major = kxvb::kBuild.version;
        const QString vbp = path(vb6() ? u"Comp6.vbp"_s : u"Comp5.vbp"_s);
        for (const auto& [file, fileName] : vbide::Project::projectFiles(vbp))
            m_state->projects.push_back(vbide::Project::load(file, fileName));
        m_project = vbide::makeVBProject(m_state, m_state->projects.front().get());
    }

    QString path(const QString& name) const { return m_dir.path() + u'/' + name; }
    QByteArray bytes(const QString& name) const
    {
        // A file that can't be opened gives the same empty result as an empty file.
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& name, const QByteArray& b) const
    {
        // The data is flushed when f is destroyed on return, so a following load() reads the new
        // content.
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    // Borrowed pointer straight into the model, whereas vbComponent() goes through the project's
    // object interface.
    vbide::Component* component(const QString& name) { return m_state->projects.front()->find(name); }
    com::ComPtr<vbide::VBComponent> vbComponent(const QString& name)
    {
        return m_project->GetVBComponents()->Item(com::Variant(name));
    }

    com::ComPtr<kxdrv::IObject> wrapper(kxvb::WrapperKind kind, const QString& name)
    {
        return kxvb::makeWrapper(kind, nullptr, m_project.get(), name);
    }
    static com::Variant get(kxdrv::IObject* o, const QString& member) { return com::getProperty(o, member); }
    static void put(kxdrv::IObject* o, const QString& member, const com::Variant& v) { com::putProperty(o, member, v); }

    QTemporaryDir m_dir;
    std::shared_ptr<vbide::IdeState> m_state;
    com::ComPtr<vbide::VBProject> m_project;
    std::shared_ptr<FakeScanner::Log> m_scans;
    uint32_t m_cookie = 0;
};

}  // namespace kxvbtest
