#include "frmLiveUpdateWizard.h"

#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/StatusBar.h"
#include "../../controls/zklistview.h"
#include "../../errors/Utility.h"
#include "../../interfaces/Interface.h"
#include "../../interfaces/Interfaces.h"
#include "../../interfaces/LibraryInterfaces.h"
#include "../../documents/Singletons.h"
#include "../../problems/SolutionHost.h"
#include "../../resources/LibraryPicture.h"

#include <MousePtr.h>
#include <ui/Cursor.h>
#include <ui/ImageList.h>
#include <ui/ListView.h>
#include <zkhandler.h>

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

constexpr int32_t kTopicKestrix = 1;
const QString kChecked = u"Checked"_s;
const QString kUnchecked = u"Unchecked"_s;
const QString kCrLf = u"\r\n"_s;
// The tick column: presses at x 0 to 17 of the list's client area.
constexpr int kTickWidth = 18;
// Message box buttons and answers.
constexpr int32_t vbYesNoCancel = 3;
constexpr int32_t vbYes = 6;
constexpr int32_t vbCancel = 2;

Interface* documentOf(const com::ComPtr<_Interface>& item)
{
    if (!item) return nullptr;
    return static_cast<Interface*>(item.as<_InterfaceDocument>().get());
}

com::ComPtr<_LibraryInterfaces> catalogue()
{
    auto found = Utility::SingletonAs<_LibraryInterfaces>(Utility::Singleton::LibraryInterfaces);
    if (!found) zkhandler::RaiseInvalidState();
    return found;
}

// The first installed interface, in the collection's order, of the type
// library `guid`.
Interface* installedOf(const QString& guid)
{
    com::ComPtr<_Interfaces> all = SolutionHost::Interfaces();
    if (!all) return nullptr;
    for (int32_t i = 0, n = all->Count(); i < n; ++i) {
        Interface* doc = documentOf(all->Item(com::Variant(i)));
        if (doc && doc->GUID().compare(guid, Qt::CaseInsensitive) == 0) return doc;
    }
    return nullptr;
}

}  // namespace

frmLiveUpdateWizard::frmLiveUpdateWizard()
    : WorkspaceDialog(u"frmLiveUpdateWizard"_s, u"Live Update Wizard"_s, kTopicKestrix)
{
    Frame* frame = mainFrame();
    frame->resize(615, 285);  // 9228 x 4272 twips
    auto* prompt = new QLabel(u"Select the interfaces you wish to download:"_s, frame);
    prompt->setObjectName(u"lblInterfaces"_s);
    prompt->setGeometry(8, 8, 599, 18);
    m_list = new ui::ListView(frame);
    m_list->setObjectName(u"lstInterfaces"_s);
    m_list->setGeometry(8, 28, 599, 249);
    m_notice = new QFrame(frame);
    m_notice->setObjectName(u"picNotice"_s);
    m_notice->setGeometry(m_list->geometry());
    m_notice->setAutoFillBackground(true);
    m_notice->setBackgroundRole(QPalette::Base);
    m_noticeText = new QLabel(m_notice);
    m_noticeText->setObjectName(u"lblNotice"_s);
    m_noticeText->setGeometry(16, 16, m_notice->width() - 32, m_notice->height() - 32);
    m_noticeText->setAlignment(Qt::AlignCenter);
    m_noticeText->setWordWrap(true);
    m_noticeText->setTextFormat(Qt::PlainText);
    m_noticeText->setForegroundRole(QPalette::Highlight);
    m_notice->hide();
    m_images = new ui::ImageList(this);
    m_timer = new QTimer(this);
    m_timer->setObjectName(u"Timer1"_s);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    m_download = addButton(u"cmdDownload"_s, u"Download"_s, u"Download the selected interfaces"_s,
                           [this] { cmdDownload_Click(); });
    m_cancel = addButton(u"cmdCancel"_s, u"Cancel"_s, u"Cancel"_s, [this] { cmdCancel_Click(); });
    setCancelButton(m_cancel);
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
}

frmLiveUpdateWizard::~frmLiveUpdateWizard() = default;

bool frmLiveUpdateWizard::IsChecked(const QTreeWidgetItem* row)
{
    auto* list = row ? qobject_cast<ui::ListView*>(row->treeWidget()) : nullptr;
    return list && list->SmallIcon(row) == kChecked;
}

bool frmLiveUpdateWizard::Interact()
{
    return zkhandler::guard(u"frmLiveUpdateWizard", u"Interact", [&] {
        m_result = false;
        m_notice->hide();
        m_images->setMaskColor(0xFF00FF);
        m_images->setUseMaskColor(true);
        m_images->clear();
        m_images->add(kChecked, LoadLibraryPicture(kBitmapChecked));
        m_images->add(kUnchecked, LoadLibraryPicture(kBitmapUnchecked));
        m_list->setHideSelection(false);
        m_list->setImageList(m_images);
        m_list->ClearColumns();
        m_list->AddColumn(u"Name"_s, 350);
        m_list->AddColumn(u"Version"_s, 150);
        m_list->AddColumn(u"Description"_s, 500);
        m_list->AddColumn(u"Publisher"_s, 250);
        m_list->AddColumn(u"Status"_s, 275);
        zklistview::lvwFitColumns(m_list, 0);
        m_download->setEnabledFlag(false);
        m_timer->start(100);
        showModally();
        m_timer->stop();
        return m_result;
    });
}

void frmLiveUpdateWizard::Timer1_Timer()
{
    handle(u"Timer1_Timer"_s, [this] {
        m_busy = true;
        m_cancel->setEnabledFlag(false);
        m_download->setEnabledFlag(false);
        m_timer->stop();
        QString errMsg;
        {
            // The window can be closed again whatever happens below.
            struct NotBusy {
                frmLiveUpdateWizard* w;
                ~NotBusy() { w->m_busy = false; }
            } notBusy{this};
            kxshared::MousePtr pointer(ui::vbArrowHourglass);
            statusBar()->setText(u"Connecting to "_s + InterfaceLibraryHostName() + u"..."_s);
            RequeryInterfaces(errMsg);
            statusBar()->setText(QString());
        }
        m_cancel->setEnabledFlag(true);
        if (errMsg.isEmpty() && m_list->ItemCount() > 0) {
            UpdateForm();
            return;
        }
        if (errMsg.isEmpty())
            showNotice(u"No new interfaces were found in the library."_s + kCrLf + kCrLf +
                       u"To create a new interface, use the Interface Wizard."_s + kCrLf + kCrLf +
                       u"To request or submit a new interface, contact:  "_s +
                       QString::fromLatin1(kInterfaceLibrarian) + u"."_s);
        else
            showNotice(u"Couldn't connect to the online interface library."_s + kCrLf + kCrLf +
                       zkhandler::StripProgramContext(errMsg));
    });
}

void frmLiveUpdateWizard::showNotice(const QString& text)
{
    m_noticeText->setText(text);
    m_noticeText->show();
    m_notice->show();
    m_notice->raise();
}

void frmLiveUpdateWizard::RequeryInterfaces(QString& ErrMsg)
{
    ErrMsg.clear();
    m_list->ClearItems();
    try {
        com::ComPtr<_LibraryInterfaces> library = catalogue();
        library->Load(ErrMsg);
        if (!ErrMsg.isEmpty()) {
            Utility::MessageBox(u"Couldn't download interface list."_s + kCrLf + kCrLf + ErrMsg);
            return;
        }
        for (int32_t i = 0, n = library->Count(); i < n; ++i) {
            com::ComPtr<_LibraryInterface> entry = library->Item(com::Variant(i));
            const bool registered = entry->TypeLib() != nullptr;
            QString status;
            if (Interface* installed = installedOf(entry->GUID())) {
                if (installed->PublisherName().compare(entry->Publisher(), Qt::CaseInsensitive) != 0)
                    status = u"Optional"_s;
                else if (installed->Version() < entry->Version())
                    status = u"Recommended"_s;
            } else {
                status = registered ? u"Recommended"_s : u"Not Needed"_s;
            }
            if (status.isEmpty()) continue;
            const QString publisher = entry->Publisher().isEmpty() ? u"<unknown>"_s : entry->Publisher();
            m_list->AddItem(entry->Name(),
                            {entry->Name(), QString::number(entry->Version()), entry->Description(), publisher, status},
                            kUnchecked);
        }
        zklistview::lvwFitColumns(m_list, 0);
    } catch (const com::Error& e) {
        ErrMsg = e.description();
    }
}

void frmLiveUpdateWizard::UpdateForm()
{
    zkhandler::guard(u"frmLiveUpdateWizard", u"UpdateForm", [&] {
        bool any = false;
        for (int i = 0; i < m_list->ItemCount() && !any; ++i) any = IsChecked(m_list->topLevelItem(i));
        if (m_download->Enabled() != any) m_download->setEnabledFlag(any);
    });
}

void frmLiveUpdateWizard::toggle(QTreeWidgetItem* row)
{
    if (!row) return;
    m_list->SetSmallIcon(row, IsChecked(row) ? kUnchecked : kChecked);
    UpdateForm();
}

void frmLiveUpdateWizard::cmdDownload_Click()
{
    auto context = zkhandler::CreateContext(u"kxlib"_s, u"frmLiveUpdateWizard"_s, u"cmdDownload_Click"_s, true, true);
    zkhandler::CapturedError captured;
    try {
        com::ComPtr<_LibraryInterfaces> library = catalogue();
        int ticked = 0;
        for (int i = 0; i < m_list->ItemCount(); ++i) ticked += IsChecked(m_list->topLevelItem(i)) ? 1 : 0;
        int reached = 0;
        bool aborted = false;
        for (int i = 0; i < m_list->ItemCount() && !aborted; ++i) {
            QTreeWidgetItem* row = m_list->topLevelItem(i);
            if (!IsChecked(row)) continue;
            ++reached;
            com::ComPtr<_LibraryInterface> entry = library->Item(com::Variant(m_list->KeyOf(row)));
            if (!entry) continue;
            // Another publisher's interface of the same library is replaced
            // only when the user agrees.
            Interface* conflict = nullptr;
            com::ComPtr<_Interfaces> all = SolutionHost::Interfaces();
            for (int32_t k = 0, n = all ? all->Count() : 0; k < n && !conflict; ++k) {
                Interface* doc = documentOf(all->Item(com::Variant(k)));
                if (doc && doc->GUID().compare(entry->GUID(), Qt::CaseInsensitive) == 0 &&
                    doc->PublisherName().compare(entry->Publisher(), Qt::CaseInsensitive) != 0)
                    conflict = doc;
            }
            if (conflict) {
                const auto named = [](const QString& p) { return p.isEmpty() ? u"<unknown publisher>"_s : p; };
                const int32_t answer = Utility::MessageBox(
                    u"OK to replace "_s + conflict->Name() + u" version "_s + QString::number(conflict->Version()) +
                        u" by "_s + named(conflict->PublisherName()) + kCrLf + u"with "_s + entry->Name() +
                        u" version "_s + QString::number(entry->Version()) + u" by "_s + named(entry->Publisher()) +
                        u"?"_s,
                    vbYesNoCancel);
                if (answer == vbCancel) {
                    aborted = true;
                    continue;
                }
                if (answer != vbYes) continue;
            }
            statusBar()->setText(u"Downloading "_s + entry->Name());
            statusBar()->setPercentComplete(float(reached) * 100.0f / float(ticked));
            QString errMsg;
            entry->Download(errMsg);
            if (errMsg.isEmpty())
                m_result = true;
            else
                Utility::MessageBox(u"Couldn't download interface '"_s + entry->Name() + u"'"_s + kCrLf + kCrLf +
                                    errMsg);
        }
        Utility::MessageBox(u"Download "_s + (aborted ? u"aborted"_s : u"completed"_s) + u"."_s);
        accept();
        return;
    } catch (const com::Error& e) {
        zkhandler::CaptureError(e, captured, u"frmLiveUpdateWizard", u"cmdDownload_Click",
                                zkhandler::LineOf(e, __LINE__));
    }
    try {
        statusBar()->setText(QString());
        statusBar()->setPercentComplete(0);
    } catch (...) {
    }
    zkhandler::PromoteCaptured(captured);
}

void frmLiveUpdateWizard::cmdCancel_Click()
{
    m_result = false;
    reject();
}

bool frmLiveUpdateWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && mouse->position().x() < kTickWidth) {
            QTreeWidgetItem* row = m_list->itemAt(mouse->position().toPoint());
            handle(u"IWindowProc_WindowProc"_s, [&] { toggle(row); });
        }
    } else if (watched == m_list && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        handle(u"lstInterfaces_KeyDown"_s, [&] { toggle(m_list->SelectedItem()); });
    }
    // The list goes on to handle the press or key as usual.
    return WorkspaceDialog::eventFilter(watched, event);
}

void frmLiveUpdateWizard::closeEvent(QCloseEvent* event)
{
    // Form_QueryUnload: the close box is refused while the catalogue is
    // being fetched.
    if (m_busy) {
        event->ignore();
        return;
    }
    WorkspaceDialog::closeEvent(event);
}

}  // namespace kxlib
