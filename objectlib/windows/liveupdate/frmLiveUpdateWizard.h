#pragma once
// frmLiveUpdateWizard: the "Live Update Wizard" window. As soon as it is
// on screen it fetches the online interface library's catalogue and lists
// the entries that are new, newer or from another publisher than the
// installed interface of their type library, each with its status
// (Recommended, Optional, Not Needed). The user ticks entries (a press in
// the tick column, or Space), downloads them one after the other (asking
// before replacing an interface of another publisher) and the window
// closes. With nothing to list, or when the library cannot be reached, a
// notice says so.
//
// Interact answers True once an entry was installed. While the catalogue
// is fetched the window is busy: both buttons are disabled and the close
// box is refused.
//
// Failure: Interact promotes its errors; handler errors are logged (the
// status bar is emptied first when a download raised) and the window
// stays. Concurrency: user-interface thread only; every transfer blocks
// the window (it still repaints). One window per call.

#include <controls/WorkspaceDialog.h>

class QFrame;
class QLabel;
class QTimer;
class QTreeWidgetItem;

namespace ui {
class ImageList;
class ListView;
}  // namespace ui

namespace kxlib {

class KXLIB_API frmLiveUpdateWizard : public WorkspaceDialog {
    Q_OBJECT
public:
    frmLiveUpdateWizard();
    ~frmLiveUpdateWizard() override;

    bool Interact();
    // Fills the list from a fresh catalogue; a failure comes back as text.
    void RequeryInterfaces(QString& ErrMsg);
    // cmdDownload is enabled exactly while an entry is ticked.
    void UpdateForm();

    // The handlers, as the window's events call them.
    void Timer1_Timer();
    void cmdDownload_Click();
    void cmdCancel_Click();

    ui::ListView* list() const { return m_list; }
    QFrame* noticePanel() const { return m_notice; }
    QLabel* notice() const { return m_noticeText; }
    QTimer* timer() const { return m_timer; }
    bool IsBusy() const { return m_busy; }
    static bool IsChecked(const QTreeWidgetItem* row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void toggle(QTreeWidgetItem* row);
    void showNotice(const QString& text);

    ui::ListView* m_list;
    QFrame* m_notice;
    QLabel* m_noticeText;
    ui::ImageList* m_images;
    QTimer* m_timer;
    CommandButton* m_download;
    CommandButton* m_cancel;
    bool m_busy = false;
    bool m_result = false;
};

}  // namespace kxlib
