// A stand-in host program for the process tests. Command line:
//   fixturehost <document> [/logon] [/delay:<ms>] [/exitcode:<n>]
// It shows its main window ("FixtureHostMain"). With /logon it first shows a
// logon dialog (popup, caption, system menu) with a name field and a
// password field (ES_PASSWORD) that take typed characters and Enter. After
// the logon (at once without /logon) it waits <ms> (default 100) and then
// publishes a document object in the running-object table under the
// document's name. WM_CLOSE to the main window withdraws the document and
// ends the instance with <n> (default 0). The document tells what the host
// saw: the typed name and password, whether Shift was held at the start and
// the show state. It exports ordinal 7, a function that answers 42.

#include "com/DispatchObject.h"
#include "com/RunningObjectTable.h"
#include "os/HostInstance.h"
#include "ui/Keyboard.h"
#include "ui/Window.h"

using namespace Qt::StringLiterals;

namespace {

struct IFixtureDocument : com::IDispatch {
    static const com::IID& iid()
    {
        static const com::IID id = com::GUID::fromString(u"{5C3F0E2A-7B1D-4E2B-9A61-0F4C2D8E9B17}"_s);
        return id;
    }
    virtual QString FullName() = 0;
    virtual QString UserName() = 0;
    virtual QString Password() = 0;
    virtual bool ShiftAtStart() = 0;
    virtual int32_t ShowState() = 0;
};

struct Facts {
    QString document;
    QString userName;
    QString password;
    bool shiftAtStart = false;
    int showState = 0;
};

class FixtureDocument : public com::DispatchObject<FixtureDocument, IFixtureDocument> {
public:
    explicit FixtureDocument(Facts facts) : m_facts(std::move(facts)) {}

    static const com::InterfaceTable<IFixtureDocument>& dispatchTable()
    {
        static const auto table = com::InterfaceTable<IFixtureDocument>(u"IFixtureDocument"_s)
                                      .propget(u"FullName"_s, 1, &IFixtureDocument::FullName)
                                      .propget(u"UserName"_s, 2, &IFixtureDocument::UserName)
                                      .propget(u"Password"_s, 3, &IFixtureDocument::Password)
                                      .propget(u"ShiftAtStart"_s, 4, &IFixtureDocument::ShiftAtStart)
                                      .propget(u"ShowState"_s, 5, &IFixtureDocument::ShowState);
        return table;
    }

    QString FullName() override { return m_facts.document; }
    QString UserName() override { return m_facts.userName; }
    QString Password() override { return m_facts.password; }
    bool ShiftAtStart() override { return m_facts.shiftAtStart; }
    int32_t ShowState() override { return m_facts.showState; }

private:
    Facts m_facts;
};

// The state of one instance.
struct Host {
    os::HostInstance* instance = nullptr;
    Facts facts;
    int delay = 100;
    os::DWORD exitCode = 0;
    ui::HWND main = 0;
    ui::HWND logon = 0;
    ui::HWND nameField = 0;
    ui::HWND passwordField = 0;
    uint32_t rotNumber = 0;

    ~Host() { withdraw(); }

    void withdraw()
    {
        if (!rotNumber) return;
        com::ComPtr<com::IRunningObjectTable> rot;
        if (com::SUCCEEDED(com::GetRunningObjectTable(0, rot.put()))) rot->Revoke(rotNumber);
        rotNumber = 0;
    }

    void publish()
    {
        com::ComPtr<com::IRunningObjectTable> rot;
        com::ComPtr<com::IMoniker> name;
        if (com::FAILED(com::GetRunningObjectTable(0, rot.put()))
            || com::FAILED(com::CreateFileMoniker(facts.document, name.put())))
            return;
        auto doc = com::make<FixtureDocument>(facts);
        rot->Register(com::ROTFLAGS_REGISTRATIONKEEPSALIVE, static_cast<IFixtureDocument*>(doc.get()),
                      name.get(), &rotNumber);
    }

    void loggedOn()
    {
        facts.userName = ui::GetWindowText(nameField);
        facts.password = ui::GetWindowText(passwordField);
        ui::DestroyWindow(logon);
        logon = nameField = passwordField = 0;
        scheduleDocument();
    }

    void scheduleDocument()
    {
        instance->post(os::DWORD(delay), [this] { publish(); });
    }
};

// An edit field: characters append to its text, Enter in the password
// field completes the logon.
void editHandler(Host* host, ui::HWND hwnd, ui::UINT msg, ui::WPARAM wParam)
{
    if (msg == ui::WM_CHAR) {
        ui::SetWindowText(hwnd, ui::GetWindowText(hwnd) + QChar(char16_t(wParam)));
    } else if (msg == ui::WM_KEYDOWN && wParam == ui::VK_RETURN && hwnd == host->passwordField) {
        host->loggedOn();
    }
}

}  // namespace

extern "C" Q_DECL_EXPORT os::DWORD KxStartHost(os::HostInstance* instance)
{
    const QStringList args = instance->arguments();
    auto host = std::make_shared<Host>();
    host->instance = instance;
    host->facts.showState = instance->showState();
    host->facts.shiftAtStart = ui::GetAsyncKeyState(ui::VK_SHIFT) < 0;
    bool withLogon = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a.compare(u"/logon"_s, Qt::CaseInsensitive) == 0) withLogon = true;
        else if (a.startsWith(u"/delay:"_s, Qt::CaseInsensitive)) host->delay = a.mid(7).toInt();
        else if (a.startsWith(u"/exitcode:"_s, Qt::CaseInsensitive)) host->exitCode = a.mid(10).toUInt();
        else if (a.startsWith(u'/')) return os::ERROR_INVALID_PARAMETER;
        else host->facts.document = a;
    }
    instance->setState(host);
    Host* h = host.get();  // lives as long as the instance runs

    ui::WindowDescription main;
    main.className = u"FixtureHostMain"_s;
    main.text = u"Fixture Host"_s;
    main.style = ui::WS_CAPTION | ui::WS_SYSMENU | ui::WS_VISIBLE;
    main.processId = instance->processId();
    main.handler = [h](ui::HWND, ui::UINT msg, ui::WPARAM, ui::LPARAM) {
        if (msg == ui::WM_CLOSE) {
            h->withdraw();
            h->instance->exit(h->exitCode);
        }
    };
    h->main = ui::createWindow(main);

    if (withLogon) {
        ui::WindowDescription dlg;
        dlg.className = u"FixtureLogon"_s;
        dlg.text = u"Logon"_s;
        dlg.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::WS_VISIBLE;
        dlg.owner = h->main;
        dlg.processId = instance->processId();
        h->logon = ui::createWindow(dlg);

        auto child = [&](const QString& cls, const QString& text, ui::DWORD style) {
            ui::WindowDescription c;
            c.className = cls;
            c.text = text;
            c.style = ui::WS_CHILD | ui::WS_VISIBLE | style;
            c.parent = h->logon;
            c.processId = instance->processId();
            c.handler = [h](ui::HWND w, ui::UINT msg, ui::WPARAM wp, ui::LPARAM) { editHandler(h, w, msg, wp); };
            return ui::createWindow(c);
        };
        // The name field is the last child without ES_PASSWORD, as a
        // starter that types a logon expects.
        child(u"Static"_s, u"Name:"_s, 0);
        child(u"Button"_s, u"OK"_s, 0);
        h->nameField = child(u"Edit"_s, {}, 0);
        h->passwordField = child(u"Edit"_s, {}, ui::ES_PASSWORD);
    } else {
        h->scheduleDocument();
    }
    return os::ERROR_SUCCESS;
}

// An export by ordinal (7) for the module tests.
extern "C" Q_DECL_EXPORT int32_t KxOrdinal7()
{
    return 42;
}
