#pragma once
// PropertySheet: the controller of the process's one property sheet. It
// holds the data source shown (an IPropertySheet, or none), its title and
// rows, and drives the sheet window (frmPropertySheet).
//
// Capture(client, source): a window claims the sheet. Nothing happens when
//   the client already owns it. Otherwise the pending edit is committed
//   (a refusal vetoes the claim), the client becomes the sheet window's
//   owner (the owner before the first claim is remembered once) and
//   SelectObject(client, source) follows.
// Release(client): gives the sheet back when client is its owner, or with 0
//   for any owner; only while the workspace window is shown. A pending
//   edit is offered to the data source first (a refusal is shown; the sheet
//   is released either way). The first owner owns the window again; no
//   data source, empty title, no rows. A client window destroyed without
//   releasing releases the sheet too.
// SelectObject(client, source): only for the client; a source already
//   shown is not formatted again; a refused pending edit vetoes it.
// Interact = SelectObject then Show(true). Show(SetFocus) shows and raises
// the window. Hide() hides it unless the pending edit is refused.
// Refresh(source): re-formats when source is the one shown; nothing for
//   another; none raises -32751 "Invalid argument (DataSource = Nothing).".
// CommitChanges(source): true at once when source is not the one shown;
//   else the window validates its pending edit: false when refused.
// GetValue/InvokeBuilder/SetValue (library only) pass through to the data
//   source (GetValue starts from Null; SetValue's message starts empty).
//
// Failures follow the library's procedure convention (context line
// PropertySheet.<member>). User-interface thread only; not creatable.

#include <IPropertySheet.h>

#include <ui/UiGlobal.h>

#include "frmPropertySheet.h"

#include <QPointer>

namespace kxlib {

class frmPropertySheet;

class KXLIB_API PropertySheet : public com::DispatchObject<PropertySheet, _PropertySheet> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

    using _PropertySheet::Release;

    PropertySheet();
    ~PropertySheet() override;

    void Interact(int32_t hWndClient, const com::ComPtr<IPropertySheet>& DataSource) override;
    int32_t hWnd() override;
    int32_t hWndClient() override;
    void Capture(int32_t hWndClient, const com::ComPtr<IPropertySheet>& DataSource) override;
    void Release(int32_t hWndClient) override;
    void SelectObject(int32_t hWndClient, const com::ComPtr<IPropertySheet>& DataSource) override;
    void Show(bool SetFocus) override;
    void Hide() override;
    bool Visible() override;
    QString Title() override;
    void Refresh(const com::ComPtr<IPropertySheet>& DataSource) override;
    bool CommitChanges(const com::ComPtr<IPropertySheet>& DataSource) override;

    // Inside the library (the sheet window).
    com::ComPtr<_SheetProperties> Properties();
    void GetValue(const QString& PropertyName, com::Variant& Value);
    void InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value);
    void SetValue(const QString& PropertyName, const com::Variant& Value, QString& ErrMsg);
    // The sheet window, created hidden when it does not exist.
    frmPropertySheet* Window();
    // The window if it exists (tests).
    frmPropertySheet* ExistingWindow() const { return m_window; }

private:
    void clientDestroyed(ui::HWND client);

    com::ComPtr<IPropertySheet> m_dataSource;
    QString m_title;
    com::ComPtr<_SheetProperties> m_properties;
    ui::HWND m_client = 0;
    ui::HWND m_firstOwner = 0;
    bool m_firstOwnerTaken = false;
    QPointer<frmPropertySheet> m_window;
    QMetaObject::Connection m_clientWatch;
};

}  // namespace kxlib
