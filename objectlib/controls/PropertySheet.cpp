#include "PropertySheet.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "../documents/GlobalObjectInterface.h"
#include "../errors/Utility.h"
#include "../sheet/SheetProperties.h"
#include "frmPropertySheet.h"

#include <ui/Window.h>
#include <ui/WindowProc.h>
#include <zkhandler.h>

namespace kxlib {

const com::CLSID& PropertySheet::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{485345F9-B738-478A-A58C-6E663CDB0856}"));
    return id;
}

const com::InterfaceDescription& PropertySheet::dispatchTable()
{
    using P = _PropertySheet;
    const QString client = QStringLiteral("hWndClient"), source = QStringLiteral("DataSource");
    static const auto table =
        com::InterfaceTable<P>(QStringLiteral("_PropertySheet"))
            .library(&typeLibrary)
            .method(QStringLiteral("Interact"), 1, &P::Interact, {client, source})
            .propget(QStringLiteral("hWnd"), 2, &P::hWnd)
            .propget(QStringLiteral("hWndClient"), 3, &P::hWndClient)
            .method(QStringLiteral("Capture"), 4, &P::Capture, {client, source})
            .method(QStringLiteral("Release"), 5, static_cast<void (P::*)(int32_t)>(&P::Release), {client})
            .method(QStringLiteral("SelectObject"), 6, &P::SelectObject, {client, source})
            .method(QStringLiteral("Show"), 7, &P::Show, {QStringLiteral("SetFocus")})
            .method(QStringLiteral("Hide"), 8, &P::Hide)
            .propget(QStringLiteral("Visible"), 9, &P::Visible)
            .propget(QStringLiteral("Title"), 10, &P::Title)
            .method(QStringLiteral("Refresh"), 11, &P::Refresh, {source})
            .method(QStringLiteral("CommitChanges"), 12, &P::CommitChanges, {source});
    return table;
}

PropertySheet::PropertySheet() : m_properties(make<SheetProperties>().get()) {}

PropertySheet::~PropertySheet()
{
    QObject::disconnect(m_clientWatch);
    if (m_window) {
        m_window->DetachController();
        delete m_window.data();
    }
}

frmPropertySheet* PropertySheet::Window()
{
    if (!m_window) m_window = new frmPropertySheet(this);
    return m_window;
}

void PropertySheet::Interact(int32_t hWndClient, const com::ComPtr<IPropertySheet>& DataSource)
{
    zkhandler::guard(u"PropertySheet", u"Interact", [&] {
        KX_CALL(SelectObject(hWndClient, DataSource));
        KX_CALL(Show(true));
    });
}

int32_t PropertySheet::hWnd()
{
    return zkhandler::guard(u"PropertySheet", u"hWnd", [&] { return int32_t(Window()->hWnd()); });
}

int32_t PropertySheet::hWndClient()
{
    return int32_t(m_client);
}

void PropertySheet::Capture(int32_t hWndClient, const com::ComPtr<IPropertySheet>& DataSource)
{
    zkhandler::guard(u"PropertySheet", u"Capture", [&] {
        const ui::HWND sheet = Window()->hWnd();
        const ui::HWND client = ui::HWND(uint32_t(hWndClient));
        if (ui::GetWindowOwner(sheet) == client) return;
        if (!CommitChanges(m_dataSource)) return;
        m_client = client;
        // The owner before the first claim is taken once, also when it is
        // no window at all, so that every release hands the sheet back to it.
        if (!m_firstOwnerTaken) {
            m_firstOwner = ui::GetWindowOwner(sheet);
            m_firstOwnerTaken = true;
        }
        ui::SetWindowOwner(sheet, client);
        QObject::disconnect(m_clientWatch);
        if (QWidget* w = ui::widgetOf(client))
            m_clientWatch = QObject::connect(w, &QObject::destroyed, [this, client] { clientDestroyed(client); });
        KX_CALL(SelectObject(hWndClient, DataSource));
    });
}

void PropertySheet::clientDestroyed(ui::HWND client)
{
    if (client != m_client) return;
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("PropertySheet"),
                                            QStringLiteral("Client_Destroyed"), true, true);
    zkhandler::guard(u"PropertySheet", u"Client_Destroyed", [&] {
        m_client = 0;
        m_dataSource = nullptr;
        m_title.clear();
        m_properties->Clear();
        if (m_window) {
            ui::SetWindowOwner(m_window->hWnd(), m_firstOwner);
            m_window->OnNewDataSource();
        }
    });
}

void PropertySheet::Release(int32_t hWndClient)
{
    zkhandler::guard(u"PropertySheet", u"Release", [&] {
        if (!Utility::GlobalObject()->IsVisible()) return;
        const ui::HWND sheet = Window()->hWnd();
        const ui::HWND client = ui::HWND(uint32_t(hWndClient));
        if (client != 0 && client != ui::GetWindowOwner(sheet)) return;
        // The pending edit is offered to the data source before it goes; a
        // refusal has been shown and does not keep the sheet.
        CommitChanges(m_dataSource);
        QObject::disconnect(m_clientWatch);
        m_client = 0;
        ui::SetWindowOwner(sheet, m_firstOwner);
        m_dataSource = nullptr;
        m_title.clear();
        m_properties->Clear();
        KX_CALL(m_window->OnNewDataSource());
    });
}

void PropertySheet::SelectObject(int32_t hWndClient, const com::ComPtr<IPropertySheet>& DataSource)
{
    zkhandler::guard(u"PropertySheet", u"SelectObject", [&] {
        if (ui::HWND(uint32_t(hWndClient)) != m_client) return;
        if (DataSource.get() == m_dataSource.get()) return;
        if (!CommitChanges(m_dataSource)) return;
        m_dataSource = DataSource;
        m_title.clear();
        m_properties->Clear();
        if (m_dataSource) KX_CALL(m_dataSource->Format(m_title, m_properties));
        KX_CALL(Window()->OnNewDataSource());
    });
}

void PropertySheet::Show(bool SetFocus)
{
    zkhandler::guard(u"PropertySheet", u"Show", [&] { KX_CALL(Window()->EnsureVisible(SetFocus)); });
}

void PropertySheet::Hide()
{
    zkhandler::guard(u"PropertySheet", u"Hide", [&] {
        if (!m_window) return;  // never shown: nothing to hide or commit
        if (CommitChanges(m_dataSource)) Window()->hide();
    });
}

bool PropertySheet::Visible()
{
    return zkhandler::guard(u"PropertySheet", u"Visible", [&] { return m_window && m_window->isVisible(); });
}

QString PropertySheet::Title()
{
    return m_title;
}

void PropertySheet::Refresh(const com::ComPtr<IPropertySheet>& DataSource)
{
    zkhandler::guard(u"PropertySheet", u"Refresh", [&] {
        if (!DataSource) zkhandler::RaiseInvalidArgument(QStringLiteral("DataSource"), com::Variant::nothing());
        if (DataSource.get() != m_dataSource.get()) return;
        m_title.clear();
        m_properties->Clear();
        KX_CALL(m_dataSource->Format(m_title, m_properties));
        KX_CALL(Window()->UpdateForm());
    });
}

bool PropertySheet::CommitChanges(const com::ComPtr<IPropertySheet>& DataSource)
{
    return zkhandler::guard(u"PropertySheet", u"CommitChanges", [&] {
        if (DataSource.get() != m_dataSource.get()) return true;
        try {
            return Window()->ValidateControls();
        } catch (const com::Error&) {
            return false;
        }
    });
}

com::ComPtr<_SheetProperties> PropertySheet::Properties()
{
    return m_properties;
}

void PropertySheet::GetValue(const QString& PropertyName, com::Variant& Value)
{
    zkhandler::guard(u"PropertySheet", u"GetValue", [&] {
        if (!m_dataSource) throw com::vbError(91);
        com::Variant local = com::Variant::null();
        KX_CALL(m_dataSource->GetValue(PropertyName, local));
        Value = local;
    });
}

void PropertySheet::InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value)
{
    zkhandler::guard(u"PropertySheet", u"InvokeBuilder", [&] {
        if (!m_dataSource) throw com::vbError(91);
        com::Variant copy = Value.deref();
        KX_CALL(m_dataSource->InvokeBuilder(PropertyName, Locked, copy));
        Value = copy;
    });
}

void PropertySheet::SetValue(const QString& PropertyName, const com::Variant& Value, QString& ErrMsg)
{
    zkhandler::guard(u"PropertySheet", u"SetValue", [&] {
        if (!m_dataSource) throw com::vbError(91);
        QString message;
        KX_CALL(m_dataSource->SetValue(PropertyName, Value.deref(), message));
        ErrMsg = message;
    });
}

KXLIB_CLASS(PropertySheet, kNotCreatable)

}  // namespace kxlib
