#pragma once
// The Access-side wrappers of data/ in an Access started through the
// stand-in: the wrappers are made inside that Access, as the Dispatcher
// makes them, over a project and a Dispatcher that stand in for the
// driver's own (the lock, the source control and the calls they get are
// the test's to set and count).

#include "AcTestSupport.h"

#include <os/Process.h>
#include <support/GlobalUtility.h>
#include <ui/Window.h>

namespace actest {

struct _FakeProject : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(u"{5B0A2E91-6D3C-4F1B-9A7E-2C8D4E6F0A13}"_s);
        return id;
    }
    virtual void CloseDatabase() = 0;
    virtual bool IsLocked() = 0;
    virtual bool IsUnderScc() = 0;
    virtual com::ComPtr<com::IDispatch> AccessApp() = 0;
    virtual com::ComPtr<com::IDispatch> CurrentDB() = 0;
};

class FakeProject : public com::DispatchObject<FakeProject, _FakeProject> {
public:
    static const com::InterfaceTable<_FakeProject>& dispatchTable()
    {
        using I = _FakeProject;
        static const auto t = com::InterfaceTable<I>(u"_FakeProject"_s)
                                  .method(u"CloseDatabase"_s, 1, &I::CloseDatabase)
                                  .propget(u"IsLocked"_s, 2, &I::IsLocked)
                                  .propget(u"IsUnderScc"_s, 3, &I::IsUnderScc)
                                  .propget(u"AccessApp"_s, 4, &I::AccessApp)
                                  .propget(u"CurrentDB"_s, 5, &I::CurrentDB);
        return t;
    }
    void CloseDatabase() override { ++closes; }
    bool IsLocked() override { return locked; }
    bool IsUnderScc() override { return underScc; }
    com::ComPtr<com::IDispatch> AccessApp() override { return app; }
    com::ComPtr<com::IDispatch> CurrentDB() override { return obj(com::getProperty(app.get(), u"CurrentDb"_s)); }

    com::ComPtr<com::IDispatch> app;
    int closes = 0;
    bool locked = true;
    bool underScc = false;
};

struct _FakeDispatcher : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(u"{7C1E3A52-8B4D-4A6F-B0C2-9D5E7F1A3B24}"_s);
        return id;
    }
    virtual com::ComPtr<com::IDispatch> AccessApp() = 0;
    virtual void HideVBEWindow() = 0;
    virtual void RestoreVBEWindow() = 0;
};

class FakeDispatcher : public com::DispatchObject<FakeDispatcher, _FakeDispatcher> {
public:
    static const com::InterfaceTable<_FakeDispatcher>& dispatchTable()
    {
        using I = _FakeDispatcher;
        static const auto t = com::InterfaceTable<I>(u"_FakeDispatcher"_s)
                                  .propget(u"AccessApp"_s, 1, &I::AccessApp)
                                  .method(u"HideVBEWindow"_s, 2, &I::HideVBEWindow)
                                  .method(u"RestoreVBEWindow"_s, 3, &I::RestoreVBEWindow);
        return t;
    }
    com::ComPtr<com::IDispatch> AccessApp() override { return app; }
    void HideVBEWindow() override { ++hides; }
    void RestoreVBEWindow() override { ++restores; }

    com::ComPtr<com::IDispatch> app;
    int hides = 0;
    int restores = 0;
};

class CodeObjects : public AcTest {
protected:
    void SetUp() override
    {
        file = database(u"Code.mdb"_s);
        const auto utility = com::make<zkcom::GlobalUtility>();
        const QString commandLine = u'"' + kxac90::Utility::Access9EXEPath() + u"\" "_s + os::QuoteArgument(file);
        app = utility->CreateProcess(commandLine, file, QString(), QString(), 16, true, 10000);
        ASSERT_TRUE(app);
        pid = os::runningHostInstances().front();
        project = com::make<FakeProject>();
        project->app = app;
        dispatcher = com::make<FakeDispatcher>();
        dispatcher->app = app;
    }
    // A wrapper made inside Access, initialised over the fakes.
    template <class T>
    com::ComPtr<T> inside(const QString& name, int32_t projectType = 2)
    {
        os::HostInstanceScope scope(pid);
        auto w = com::make<T>();
        if constexpr (requires { w->Initialize(nullptr, nullptr, projectType, name); })
            w->Initialize(project.get(), dispatcher.get(), projectType, name);
        else
            w->Initialize(project.get(), dispatcher.get(), name);
        return w;
    }
    com::ComPtr<com::IDispatch> doCmd() const { return obj(com::getProperty(app.get(), u"DoCmd"_s)); }
    com::ComPtr<com::IDispatch> currentDb() const { return obj(com::getProperty(app.get(), u"CurrentDb"_s)); }
    // A text file of `bytes` in the test's folder.
    QString textFile(const QString& name, const QByteArray& bytes) const
    {
        const QString p = path(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return p;
    }
    void loadModule(const QString& name, const QStringList& lines)
    {
        com::call(app.get(), u"LoadFromText"_s, Variant::i2(5), name,
                  textFile(name + u".bas"_s, lines.join(u"\r\n"_s).toLatin1()));
    }
    bool moduleIsOpen(const QString& name) const { return isOpenIn(app.get(), u"Modules"_s, name); }
    // A window record of Access's MDI client (an object shown in a window,
    // the Relationships window).
    ui::HWND showWindow(const QString& windowClass, const QString& caption) const
    {
        return showAccessWindow(app.get(), pid, windowClass, caption);
    }
    // A property of a DAO object's Properties, made or set.
    static void setProperty(com::IDispatch* owner, const QString& name, int type, const Variant& value)
    {
        const auto props = obj(com::getProperty(owner, u"Properties"_s));
        if (numberOf([&] { com::putProperty(obj(com::getProperty(props.get(), u"Item"_s, name)).get(), u"Value"_s, value); }) == 0)
            return;
        appendProperty(owner, name, type, value);
    }
    static Variant propertyValue(com::IDispatch* owner, const QString& name)
    {
        const auto props = obj(com::getProperty(owner, u"Properties"_s));
        return com::getProperty(obj(com::getProperty(props.get(), u"Item"_s, name)).get(), u"Value"_s).deref();
    }
    com::ComPtr<com::IDispatch> document(const QString& container, const QString& name) const
    {
        return documentOf(currentDb().get(), container, name);
    }

    QString file;
    com::ComPtr<com::IDispatch> app;
    os::DWORD pid = 0;
    com::ComPtr<FakeProject> project;
    com::ComPtr<FakeDispatcher> dispatcher;
};

}  // namespace actest
