#include "frmProblemLog.h"
#include "../../errors/ProblemLog.h"

#include "../../Object.h"
#include "../../controls/Catalog.h"
#include "../../controls/Frame.h"
#include "../../controls/zklistview.h"
#include "../../resources/LibraryPicture.h"
#include "../../basics/UserGuide.h"
#include "../../errors/Utility.h"

#include <MousePtr.h>
#include <support/FileNameDialog.h>
#include <support/RegistryKey.h>
#include <ui/Cursor.h>
#include <ui/ListView.h>
#include <ui/Metrics.h>
#include <ui/ModalBroker.h>
#include <ui/RichTextBox.h>
#include <ui/Window.h>
#include <zkhandler.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace kxlib {

namespace {

std::function<void()>& printHook()
{
    return WorkspaceServices::Current().get<frmProblemLog::PrintSlot>();
}

int pxX()
{
    return int(std::nearbyint(ui::TwipsPerPixelX()));
}

int pxY()
{
    return int(std::nearbyint(ui::TwipsPerPixelY()));
}

QIcon iconOf(int id)
{
    try {
        QImage img = LoadLibraryPicture(id).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == 0xFF00FF) img.setPixel(x, y, 0);
        return QIcon(QPixmap::fromImage(img));
    } catch (const com::Error&) {
        return QIcon();
    }
}

QString escapeRtf(const QString& text)
{
    QString s = text;
    s.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    s.replace(QStringLiteral("{"), QStringLiteral("\\{"));
    s.replace(QStringLiteral("}"), QStringLiteral("\\}"));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\\par "));
    return s;
}

}  // namespace

// Shown when hidden, else refreshed and to the front.
void frmProblemLog::Show()
{
    frmProblemLog* w = instance();
    if (w->isVisible()) {
        w->raise();
        w->activateWindow();
        w->RequeryErrors();
        w->UpdateForm();
    } else {
        w->Interact();
    }
}

frmProblemLog* frmProblemLog::instance()
{
    static QPointer<frmProblemLog> window;
    if (!window) window = new frmProblemLog();
    return window;
}

frmProblemLog::frmProblemLog() : QDialog(ui::requireWindows())
{
    setObjectName(QStringLiteral("frmProblemLog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("Menu"));
    m_frame = new Frame(this);
    m_frame->setObjectName(QStringLiteral("fraMain"));
    m_frame->setBorderStyle(2);
    m_frame->setCaption(QString());
    m_tasks = new ui::ListView(m_frame);
    m_tasks->setObjectName(QStringLiteral("lstTasks"));
    m_tasks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabs = new QTabWidget(m_frame);
    m_tabs->setObjectName(QStringLiteral("TabCtrl"));
    m_text = new ui::RichTextBox;
    m_text->setObjectName(QStringLiteral("txtProblem"));
    m_catalog = new Catalog;
    m_catalog->setObjectName(QStringLiteral("catSolutions"));
    m_catalog->setBackColor(int32_t(0x80000005u));
    m_tabs->addTab(m_text, QStringLiteral("&Problem"));
    m_tabs->addTab(m_catalog, QStringLiteral("&Solutions"));

    connect(m_tasks, &ui::ListView::ItemClick, this, [this](QTreeWidgetItem*) {
        handle(u"lstTasks_ItemClick", [&] {
            UpdateForm();
            resetTabs();
        });
    });
    connect(m_tasks, &ui::ListView::MouseUp, this,
            [this](int button, int shift, float x, float y) { lstTasks_MouseUp(button, shift, x, y); });
    connect(m_catalog, &Catalog::ItemSelected, this, [this](_CatalogItem* item) {
        handle(u"catSolutions_ItemSelected", [&] { ImplementSolution(item->Key().toInt()); });
    });
}

void frmProblemLog::handle(QStringView name, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("frmProblemLog"),
                                            name.toString(), true, true);
    zkhandler::guard(u"frmProblemLog", name, body);
}

QAction* frmProblemLog::tool(const QString& id) const
{
    return findChild<QAction*>(id);
}

void frmProblemLog::Interact()
{
    try {
        try {
            setWindowIcon(QIcon(QPixmap::fromImage(LoadLibraryPicture(kIconAuthor, ui::vbResIcon))));
        } catch (const com::Error&) {
        }
        setWindowTitle(QStringLiteral("Problem Log"));
        m_tasks->ClearItems();
        if (m_tasks->ColumnCount() == 0) m_tasks->AddColumn(QStringLiteral("Task"), 1440);
        m_tasks->setHideColumnHeaders(false);
        m_text->setLocked(true);
        Utility::RestoreAppWindow(QStringLiteral("Problem Log"), 400, 500, ui::handleOf(this));
        InitializeTools();
        RequeryErrors();
        UpdateForm();
        zklistview::lvwFitColumns(m_tasks, 0);
        kxshared::MousePtr pointer(ui::vbDefault);
        m_unloading = false;
        ui::execModal(this);
        if (!m_unloading) {
            // Answered without showing (a test or no screen): unload as a close would.
            QCloseEvent close;
            closeEvent(&close);
        }
    } catch (const com::Error& e) {
        zkhandler::CapturedError captured;
        zkhandler::CaptureError(e, captured, u"frmProblemLog", u"Interact", zkhandler::LineOf(e, __LINE__));
        zkhandler::PromoteCaptured(captured);
    }
}

QAction* frmProblemLog::solutionCommand(int index)
{
    while (int(m_solutionCommands.size()) <= index) {
        auto* a = new QAction(this);
        const QString id = QStringLiteral("Solution%1").arg(m_solutionCommands.size());
        a->setObjectName(id);
        connect(a, &QAction::triggered, this, [this, id] { Toolkit_ToolClick(id); });
        m_solutionCommands.push_back(a);
    }
    return m_solutionCommands[size_t(index)];
}

void frmProblemLog::InitializeTools()
{
    zkhandler::guard(u"frmProblemLog", u"InitializeTools", [&] {
        m_menu->clear();
        for (QAction* a : m_solutionCommands) delete a;
        m_solutionCommands.clear();
        delete m_popup;
        m_logMenu = m_menu->addMenu(QStringLiteral("&Log"));
        auto add = [&](const QString& id, const QString& caption, const QString& tip, int picture) {
            QAction* a = m_logMenu->addAction(caption);
            a->setObjectName(id);
            a->setToolTip(tip);
            if (picture) a->setIcon(iconOf(picture));
            connect(a, &QAction::triggered, this, [this, id] { Toolkit_ToolClick(id); });
            return a;
        };
        add(QStringLiteral("Clear"), QStringLiteral("&Clear"), QStringLiteral("Clear"), kBitmapClear);
        m_logMenu->addSeparator();
        add(QStringLiteral("SaveAs"), QStringLiteral("&Save As..."), QStringLiteral("Save As"), kBitmapSaveAs);
        m_logMenu->addSeparator();
        add(QStringLiteral("Print"), QStringLiteral("&Print..."), QStringLiteral("Print"), kBitmapPrint)
            ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
        m_logMenu->addSeparator();
        add(QStringLiteral("Close"), QStringLiteral("&Close"), QStringLiteral("Close"), 0);
        m_solutionsMenu = m_menu->addMenu(QStringLiteral("&Solutions"));
        m_solutionsMenu->menuAction()->setObjectName(QStringLiteral("Solutions"));
        for (int i = 0; i < 10; ++i) solutionCommand(i);
        m_popup = new QMenu(this);
        m_popup->setObjectName(QStringLiteral("Popup"));
    });
}

void frmProblemLog::RequeryErrors()
{
    zkhandler::guard(u"frmProblemLog", u"RequeryErrors", [&] {
        QTreeWidgetItem* selected = m_tasks->currentItem();
        const QString remembered = selected ? selected->text(0) : QString();
        m_tasks->ClearItems();
        com::ComPtr<IProblemLog> log = Utility::ProblemLog();
        const int32_t n = log->Count();
        QTreeWidgetItem* chosen = nullptr;
        for (int32_t i = 0; i < n; ++i) {
            com::ComPtr<IProblemWrapper> entry = log->Item(com::Variant(i));
            const QString task = entry->Task();
            QTreeWidgetItem* item = nullptr;
            try {
                item = m_tasks->AddItem(task, {task});
            } catch (const com::Error&) {
                item = m_tasks->AddItem(QString(), {task});  // two problems of one task
            }
            if (!entry->Reviewed()) {
                QFont f = item->font(0);
                f.setBold(true);
                item->setFont(0, f);
            }
            if (!chosen || (!remembered.isEmpty() && task.compare(remembered, Qt::CaseInsensitive) <= 0))
                chosen = item;
        }
        zklistview::lvwFitColumns(m_tasks, 0);
        if (chosen) {
            m_tasks->setCurrentItem(chosen);
            m_tasks->scrollToItem(chosen);
        }
    });
}

void frmProblemLog::UpdateForm()
{
    zkhandler::guard(u"frmProblemLog", u"UpdateForm", [&] {
        m_solutionsMenu->clear();
        m_popup->clear();
        com::ComPtr<IProblemLog> log = Utility::ProblemLog();
        QTreeWidgetItem* selected = m_tasks->currentItem();
        com::ComPtr<IProblemWrapper> entry;
        if (selected) {
            const int index = m_tasks->indexOfTopLevelItem(selected);
            if (index >= 0 && index < log->Count()) entry = log->Item(com::Variant(index));
        }
        QString description;
        int32_t solutionCount = 0;
        bool anyAvailable = false;
        if (entry) {
            description = entry->Description();
            if (!Utility::DiagnosticMode()) description = zkhandler::StripProgramContext(description);
            description = escapeRtf(description);
            m_catalog->Items()->Clear();
            solutionCount = entry->SolutionCount();
            for (int32_t i = 0; i < solutionCount; ++i) {
                const bool available = com::vb::CBool(entry->CanImplementSolution(i));
                const QString name = entry->SolutionName(i);
                m_catalog->Items()->Add(QString::number(i), name, entry->SolutionDescription(i), available);
                if (available) {
                    QAction* command = solutionCommand(i);
                    command->setText(name);
                    m_solutionsMenu->addAction(command);
                    m_popup->addAction(command);
                    anyAvailable = true;
                }
            }
        }
        m_catalog->Refresh();
        m_solutionsMenu->menuAction()->setEnabled(anyAvailable);
        const QString rtf =
            entry ? QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss MS Sans Serif;}\\f0\\fs16{\\colortbl;\\red0"
                                   "\\green0\\blue0;\\red0\\green0\\blue128;}") +
                        description + QStringLiteral("\\par\\page}")
                  : QString();
        if (rtf != m_rtf) {
            m_rtf = rtf;
            if (rtf.isEmpty())
                m_text->setText(QString());
            else
                m_text->setTextRTF(rtf);
        }
        const bool hasProblems = log->Count() > 0;
        tool(QStringLiteral("Clear"))->setEnabled(hasProblems);
        tool(QStringLiteral("Print"))->setEnabled(hasProblems && bool(printHook()));
        tool(QStringLiteral("SaveAs"))->setEnabled(true);
        m_tabs->setTabEnabled(1, entry && solutionCount > 0);
    });
}

void frmProblemLog::resetTabs()
{
    m_tabs->setCurrentIndex(0);
}

void frmProblemLog::ImplementSolution(int index)
{
    zkhandler::guard(u"frmProblemLog", u"ImplementSolution", [&] {
        QTreeWidgetItem* selected = m_tasks->currentItem();
        if (!selected) return;
        com::ComPtr<IProblemLog> log = Utility::ProblemLog();
        const int row = m_tasks->indexOfTopLevelItem(selected);
        if (row < 0 || row >= log->Count()) return;
        com::ComPtr<IProblemWrapper> entry = log->Item(com::Variant(row));
        if (entry->Task() != selected->text(0)) return;  // the log no longer has it
        if (index < 0 || index >= entry->SolutionCount()) return;
        if (!entry->ImplementSolution(index)) return;
        log->Remove(com::Variant(selected->text(0)));
        delete selected;
        const int count = m_tasks->ItemCount();
        if (count > 0) {
            QTreeWidgetItem* next = m_tasks->topLevelItem(std::min(row, count - 1));
            m_tasks->setCurrentItem(next);
            m_tasks->scrollToItem(next);
        }
        resetTabs();
        UpdateForm();
    });
}

void frmProblemLog::Clear()
{
    zkhandler::guard(u"frmProblemLog", u"Clear", [&] {
        Utility::ProblemLog()->Clear();
        RequeryErrors();
        resetTabs();
        UpdateForm();
    });
}

void frmProblemLog::SaveAs()
{
    zkhandler::guard(u"frmProblemLog", u"SaveAs", [&] {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        auto key = com::make<zkcom::RegistryKey>();
        key->putName(Utility::ProductInfo()->PerUserSettingsKey() + QStringLiteral("\\Problem Log"));
        key->putMode(zkcom::zkKeyModeRead);
        QString folder = key->ReadString(QStringLiteral("Folder"), documents);
        key->putMode(zkcom::zkKeyModeIdle);
        while (folder.endsWith(u'\\') || (folder.size() > 1 && folder.endsWith(u'/'))) folder.chop(1);
        auto dialog = com::make<zkcom::FileNameDialog>();
        dialog->putTitle(QStringLiteral("Save As"));
        dialog->putFlags(zkcom::FileNameDialogConstants(zkcom::zkFileNameExplorer | zkcom::zkFileNamePathMustExist |
                                                        zkcom::zkFileNameOverwritePrompt));
        dialog->putDefExt(QStringLiteral("htm"));
        dialog->putFilter(QStringLiteral("HTML Files (*.htm)|*.htm|"));
        dialog->puthwndOwner(int32_t(ui::handleOf(this)));
        QString path = folder + QStringLiteral("/ProblemLog.htm");
        if (!dialog->Interact(zkcom::zkFileNameDialogTypeSave, path)) return;
        const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
        key->putMode(zkcom::zkKeyModeWrite);
        key->WriteString(QStringLiteral("Folder"), cut > 0 ? path.left(cut) : QString(), documents);
        key->putMode(zkcom::zkKeyModeIdle);
        Utility::ProblemLog()->SaveAs(path);
    });
}

void frmProblemLog::PrintFile()
{
    zkhandler::guard(u"frmProblemLog", u"PrintFile", [&] {
        if (printHook()) printHook()();
    });
}

void frmProblemLog::Toolkit_ToolClick(const QString& id)
{
    handle(u"Toolkit_ToolClick", [&] {
        if (id == u"Clear") {
            Clear();
        } else if (id == u"SaveAs") {
            SaveAs();
        } else if (id == u"Print") {
            PrintFile();
        } else if (id == u"Close") {
            close();
        } else if (id.startsWith(u"Solution")) {
            bool ok = false;
            const int index = id.mid(8).toInt(&ok);
            if (ok) ImplementSolution(index);
        }
    });
}

void frmProblemLog::lstTasks_MouseUp(int button, int shift, float x, float y)
{
    handle(u"lstTasks_MouseUp", [&] {
        if (button != 2 || shift != 0 || m_popup->isEmpty()) return;
        const QPoint at(int(x / ui::TwipsPerPixelX()), int(y / ui::TwipsPerPixelY()));
        m_popup->popup(m_tasks->viewport()->mapToGlobal(at));
    });
}

void frmProblemLog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        const int shift = ui::UserControl::vbShift(event->modifiers());
        if (shift == 0) {
            handle(u"Form_KeyDown", [&] { make<UserGuide>()->Interact(1); });
            return;
        }
        if (shift == 1) {
            handle(u"Form_KeyDown", [&] { Utility::ProblemLog()->Interact(); });
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void frmProblemLog::resizeEvent(QResizeEvent*)
{
    handle(u"Form_Resize", [&] { layOut(); });
}

void frmProblemLog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The tab control lays out its pages only once it shows, after the
    // first resize: the layout is made again with its real chrome.
    handle(u"Form_Resize", [&] { layOut(); });
}

int frmProblemLog::tabChrome() const
{
    // The part of the tab control that is not its page: the tab row and
    // the pane's frame. Measured from the laid-out control when it shows;
    // before, from the style as the control will lay itself out.
    if (m_tabs->isVisible() && m_tabs->currentWidget()) return m_tabs->height() - m_tabs->currentWidget()->height();
    const int frame = m_tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_tabs);
    return m_tabs->tabBar()->sizeHint().height() + 2 * frame;
}

void frmProblemLog::layOut()
{
    const int PX = pxX(), PY = pxY();
    const int top = m_menu->sizeHint().height();
    m_menu->setGeometry(0, 0, width(), top);
    const int W = int(std::lround(width() * ui::TwipsPerPixelX()));
    const int H = int(std::lround((height() - top) * ui::TwipsPerPixelY()));
    m_frame->setGeometry(0, top, width(), height() - top);
    auto x = [](double twips) { return int(std::lround(twips / ui::TwipsPerPixelX())); };
    auto y = [](double twips) { return int(std::lround(twips / ui::TwipsPerPixelY())); };
    const int chrome = int(std::lround(tabChrome() * ui::TwipsPerPixelY()));
    const int L = std::max(0, (H - chrome) / 2 - 12 * PY);
    m_tasks->setGeometry(x(5 * PX), y(5 * PY), x(std::max(0, W - 12 * PX) + 2 * PX), y(L + 2 * PY));
    zklistview::lvwFitColumns(m_tasks, 0);
    m_tabs->setGeometry(x(6 * PX), y(L + 12 * PY), x(std::max(0, W - 12 * PX)), y(std::max(0, H - L - 18 * PY)));
}

void frmProblemLog::closeEvent(QCloseEvent* event)
{
    handle(u"Form_Unload", [&] {
        m_unloading = true;
        com::ComPtr<IProblemLog> log = Utility::ProblemLog();
        const int32_t n = log->Count();
        for (int32_t i = 0; i < n; ++i) log->Item(com::Variant(i))->MarkReviewed();
        Utility::SaveAppWindow(QStringLiteral("Problem Log"), ui::handleOf(this));
    });
    QDialog::closeEvent(event);
}

}  // namespace kxlib
