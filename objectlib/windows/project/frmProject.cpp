#include "frmProject.h"
#include "../document/DocumentWindow.h"
#include "../document/WindowHold.h"

#include "frmProject_RenameObject.h"

#include "../../IPropertySheet.h"
#include "../../basics/ProductInfo.h"
#include "../../basics/UserGuide.h"
#include "../../basics/WorkspaceServices.h"
#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/IWindowProc.h"
#include "../../controls/ProblemIndicator.h"
#include "../../controls/StatusBar.h"
#include "../../controls/zkhook.h"
#include "../../documents/ObjectTypes.h"
#include "../../documents/Options.h"
#include "../../documents/Singletons.h"
#include "../../documents/UtilityFonts.h"
#include "../../documents/UtilitySheet.h"
#include "../../errors/Utility.h"
#include "../../interfaces/SchemaInterfaces.h"
#include "../../problems/ObjectProblems.h"
#include "../../projects/Collection.h"
#include "../../projects/Collections.h"
#include "../../projects/Command.h"
#include "../../projects/Commands.h"
#include "../../projects/Object.h"
#include "../../projects/Objects.h"
#include "../../projects/Projects.h"
#include "../../resources/LibraryPicture.h"
#include "../../search/Search.h"
#include "../../search/SearchSpec.h"
#include "../../search/Searches.h"
#include "../filesaveas/frmFile_SaveAs.h"
#include "../main/frmWorkspace.h"

#include <MousePtr.h>
#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <support/GlobalUtility.h>
#include <support/ResourceLib.h>
#include <ui/Cursor.h>
#include <ui/Forms.h>
#include <ui/ImageList.h>
#include <ui/Keyboard.h>
#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>
#include <ui/Toolkit.h>
#include <ui/UserControl.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>
#include <zkhandler.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace kxlib {

using Utility::Singleton;

namespace {

constexpr auto kClass = u"frmProject";
constexpr int32_t kTopicAddingProjects = 11;
constexpr int kMinWidth = 250, kMinHeight = 200;
constexpr int kStatusHeight = 24;  // 360 twips
constexpr int vbKeyF1 = 112;
constexpr int kCommandSlots = 8;
const QString kPlaceholder = QStringLiteral("*");
const QString kPopup = QStringLiteral("PopupMenu");
const QString kSeparator = QStringLiteral("separator");

QString latin(const char* text) { return QString::fromLatin1(text); }

// The tools in the order they are made: id, kind, caption, library
// bitmap (0 none), shortcut.
struct ToolRow {
    const char* id;
    ui::ToolType kind;
    const char* caption;
    int bitmap;
    const char* shortcut;
};
const ToolRow kHeadTools[] = {
    {"Save", ui::ToolType::Button, "&Save", kBitmapSaveAs, "Ctrl+S"},
    {"Refresh", ui::ToolType::Button, "&Refresh", kBitmapRefreshCache, ""},
    {"Search", ui::ToolType::Button, "S&earch...", kBitmapSearch, "Ctrl+F"},
    {"Print", ui::ToolType::Button, "&Print...", kBitmapPrint, "Ctrl+P"},
    {"Close", ui::ToolType::Button, "&Close", 0, ""},
    {"Parameters", ui::ToolType::Button, "P&arameters...", 0, ""},
    {"Properties", ui::ToolType::Button, "&Properties", kBitmapProperties, ""},
    {"Options", ui::ToolType::Button, "&Options...", 0, ""},
};
const ToolRow kObjectTools[] = {
    {"WhereUsed", ui::ToolType::Button, "&Where Used...", kBitmapSearch, ""},
    {"Rename", ui::ToolType::Button, "&Rename...", kBitmapRename, ""},
};
const ToolRow kTailTools[] = {
    {"UsersGuide", ui::ToolType::Button, "&User's Guide...", kBitmapHelp, "F1"},
    {"About", ui::ToolType::Button, "", 0, ""},  // "&About " + the product's name + "..."
};

// The menus of the menu bar: id, caption, entries ("|" a separator after
// the entry before it; "#Level" the eight command tools of that level).
struct MenuRow {
    const char* id;
    const char* caption;
    std::vector<const char*> entries;
};
const MenuRow kMenus[] = {
    {"File", "&File", {"Save", "|", "Refresh", "|", "Search", "|", "Print", "|", "Close"}},
    {"View", "&View", {"Parameters", "Properties", "|", "Options"}},
    {"CollectionMenu", "&Collection", {"#Collection"}},
    {"Object", "&Object", {"WhereUsed", "Rename", "#Object"}},
    {"Help", "&Help", {"UsersGuide", "|", "About"}},
};

// The user's guide at the window's topic (the workspace's guide, or one of
// its own outside a workspace).
void openGuide()
{
    com::ComPtr<_UserGuide> guide = Utility::SingletonAs<_UserGuide>(Singleton::UserGuide);
    if (!guide) guide = com::ComPtr<_UserGuide>(make<UserGuide>().get());
    guide->Interact(kTopicAddingProjects);
}

QString commandTool(const QString& level, int i) { return level + QStringLiteral("Command") + QString::number(i); }

// The interface document of a platform interface (null for none).
com::ComPtr<_InterfaceDocument> documentOf(const com::ComPtr<_Interface>& platform)
{
    return platform ? platform.as<_InterfaceDocument>() : nullptr;
}

QImage imageOf(const com::ComPtr<com::IDispatch>& picture)
{
    auto disp = picture ? picture.as<zkcom::IPictureDisp>() : nullptr;
    return disp ? disp->image() : QImage();
}


}  // namespace

void ProjectTree::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    int button = 0;
    if (event->button() == Qt::LeftButton) button = 1;
    else if (event->button() == Qt::RightButton) button = 2;
    else if (event->button() == Qt::MiddleButton) button = 4;
    emit MouseUp(button, ui::UserControl::vbShift(event->modifiers()), int(event->position().x()),
                 int(event->position().y()));
}

frmProject::frmProject() : QMainWindow(ui::requireWindows())
{
    setObjectName(QStringLiteral("frmProject"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // No minimise button and no task-bar entry (a tool window of its owner).
    setWindowFlags((windowFlags() | Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                    Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) &
                   ~Qt::WindowMinimizeButtonHint);
    ui::Forms::join(this);
}

frmProject::~frmProject()
{
    if (qApp) qApp->removeEventFilter(this);
    // The base class's destructor still sends the window messages; the
    // window's own procedure must not receive them as this class.
    zkhook::DisableWindowProc(ui::handleOf(this));
}

int32_t frmProject::ownHandle() const { return static_cast<int32_t>(ui::handleOf(const_cast<frmProject*>(this))); }

void frmProject::handle(QStringView procedure, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QStringLiteral("kxlib"), QStringLiteral("frmProject"),
                                            procedure.toString(), true, true);
    zkhandler::guard(kClass, procedure, body);
}

QString frmProject::BuildKey(const QString& collectionName, const QString& objectName)
{
    return collectionName + u'.' + objectName;
}

void frmProject::ParseKey(const QString& key, QString& collectionName, QString& objectName)
{
    const qsizetype point = key.indexOf(u'.');
    if (point < 0) {
        collectionName = key;
        objectName.clear();
        return;
    }
    collectionName = key.left(point);
    objectName = key.mid(point + 1);
}

QString frmProject::keyOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}

QString frmProject::pictureOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, Qt::UserRole + 1).toString() : QString();
}

QTreeWidgetItem* frmProject::node(const QString& key) const
{
    const auto it = m_nodes.find(key);
    return it == m_nodes.end() ? nullptr : it->second;
}

void frmProject::build()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    m_frame = new Frame(central);
    m_frame->setObjectName(QStringLiteral("fraObjects"));
    m_frame->setBorderStyle(2);
    m_tree = new ProjectTree(m_frame);
    m_tree->setObjectName(QStringLiteral("tvwObjects"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setIconSize(QSize(16, 16));
    m_status = new StatusBar(central);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    m_cmdHelp = new CommandButton(m_status);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    m_cmdHelp->setRaisedBorder(false);
    m_cmdHelp->setPicture(LoadLibraryPicture(kBitmapHelp));
    m_cmdHelp->setMaskColor(0xFF00FF);
    m_cmdHelp->setUseMaskColor(true);
    m_cmdHelp->setToolTip(QStringLiteral("Help"));
    m_cmdHelp->setGeometry(2, 2, 19, 19);
    connect(m_cmdHelp, &CommandButton::Click, this, [this] {
        handle(u"cmdHelp_Click",
               [] { openGuide(); });
    });
    m_indicator = new ProblemIndicator(m_status);
    m_indicator->setObjectName(QStringLiteral("ProblemIndicator"));
    m_indicator->setToolTip(QStringLiteral("Problem Log"));
    m_indicator->setGeometry(22, 2, 18, 19);
    m_images = new ui::ImageList(this);
    m_toolkit = new ui::Toolkit(this);
    connect(m_toolkit, &ui::Toolkit::ToolClick, this, [this](ui::Tool* tool) { Toolkit_ToolClick(tool->ID()); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { tvwObjects_Expand(item); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { tvwObjects_NodeClick(); });
    connect(m_tree, &ProjectTree::MouseUp, this, [this](int button, int shift, int, int) { tvwObjects_MouseUp(button, shift); });
    qApp->installEventFilter(this);
    m_built = true;
}

void frmProject::Interact(Project* project, int32_t hWndParent)
{
    zkhandler::guard(kClass, u"Interact", [&] {
        kxshared::MousePtr pointer(ui::vbHourglass);
        m_project = com::ComPtr<Project>(project);
        m_objectType = Utility::ObjectTypeOf(kxObjectTypeProject);
        try {
            setWindowIcon(QIcon(QPixmap::fromImage(LoadLibraryPicture(kIconProject, ui::vbResIcon))));
        } catch (const com::Error&) {
        }
        m_ready = false;
        if (!m_built) build();
        InitializeTools();
        m_images->setMaskColor(0xFF00FF);
        m_images->setUseMaskColor(true);
        // Three unkeyed pictures; the window refers to the second alone.
        m_images->add(QStringLiteral("#1"), LoadLibraryPicture(kBitmapProject));
        m_images->add(QStringLiteral("#2"), LoadLibraryPicture(kBitmapFolder));
        m_images->add(QStringLiteral("#3"), LoadLibraryPicture(kBitmapTextPage));
        Utility::InitWindowPos(ui::handleOf(this), 400, 300, kMinWidth, kMinHeight);
        m_ready = true;
        const QPointer<frmProject> self(this);
        DocumentWindow::DocumentWindowSink::Window hooks{
            this, QStringLiteral("frmProject"), kMinWidth, kMinHeight,
            [self]() -> com::ComPtr<IPropertySheet> {
                if (!self || !self->project()) return nullptr;
                return com::ComPtr<IPropertySheet>(static_cast<IPropertySheet*>(self->project()));
            },
            [self] { return self ? self->toolkit() : nullptr; }};
        zkhook::EnableWindowProc(ui::handleOf(this), com::ComPtr<_IWindowProc>(
                                                         com::make<DocumentWindow::DocumentWindowSink>(hooks).get()));
        show();
        if (hWndParent) ui::SetWindowOwner(ui::handleOf(this), ui::HWND(uint32_t(hWndParent)));
        Form_Resize();
        Requery(QString());
        UpdateForm();
    });
}

void frmProject::Activate()
{
    zkhandler::guard(kClass, u"Activate", [&] {
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
    });
}

// ---- the tree ----------------------------------------------------------

void frmProject::addPicture(const QString& key, const QImage& picture)
{
    m_images->add(key, picture);
    ++m_pictureLoads[key];
}

QTreeWidgetItem* frmProject::addNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                                     const QString& picture)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, text);
    item->setData(0, Qt::UserRole, key);
    item->setData(0, Qt::UserRole + 1, picture);
    if (!picture.isEmpty()) item->setIcon(0, m_images->icon(picture));
    m_nodes[key] = item;
    return item;
}

void frmProject::removeNode(QTreeWidgetItem* node)
{
    while (node->childCount() > 0) removeNode(node->child(0));
    m_nodes.erase(keyOf(node));
    delete node;
}

QImage frmProject::rootPicture()
{
    com::ComPtr<_Interface> platform = m_project->Interface();
    com::ComPtr<_InterfaceDocument> document = documentOf(platform);
    com::ComPtr<zkcom::IKXTypeLib> library = document ? document->TypeLib() : nullptr;
    if (!library) return LoadLibraryPicture(kBitmapFolder);
    const QString path = library->Path();
    try {
        auto resources = make<zkcom::ResourceLib>();
        resources->Open(path);
        QImage picture = imageOf(resources->LoadBitmap(1, 16, 16));
        resources->Close();
        if (picture.isNull()) throw com::vbError(326);
        return picture;
    } catch (const com::Error& e) {
        // A file without the picture shows the folder; the window opens.
        auto problem = make<prbLoadBitmap>();
        problem->Initialize(document->Name(), path, 1, e.number(), e.description());
        bool retry = false;
        zkhandler::LogProblem(problem.get(), QStringLiteral("kxlib"), QStringLiteral("frmProject"),
                              QStringLiteral("Requery"), false, retry);
        return LoadLibraryPicture(kBitmapFolder);
    }
}

void frmProject::Requery(const QString& collectionName)
{
    zkhandler::guard(kClass, u"Requery", [&] {
        if (!m_ready) return;
        auto context = zkhandler::CreateContext(QStringLiteral("kxlib"), QStringLiteral("frmProject"),
                                                QStringLiteral("Requery"), false, true);
        auto suppressor = zkhandler::SuppressAlerts();
        const QSignalBlocker quiet(m_tree);
        if (collectionName.isEmpty()) {
            m_tree->clear();
            m_nodes.clear();
            if (!m_images->contains(QStringLiteral("K1"))) addPicture(QStringLiteral("K1"), rootPicture());
            com::ComPtr<_Interface> platform = m_project->Interface();
            com::ComPtr<_InterfaceDocument> document = documentOf(platform);
            const QString text =
                (document ? document->Description() : m_project->PlatformName()) + QStringLiteral(" Project");
            QTreeWidgetItem* root = addNode(nullptr, QStringLiteral("."), text, QStringLiteral("K1"));
            com::ComPtr<Collections> collections = m_project->GetCollections();
            const int32_t count = collections ? collections->Count() : 0;
            for (int32_t i = 0; i < count; ++i) {
                com::ComPtr<Collection> collection = collections->Item(com::Variant(i));
                if (!collection || collection->Name().isEmpty()) continue;
                QTreeWidgetItem* folder =
                    addNode(root, BuildKey(collection->Name(), QString()), collection->Name(), QStringLiteral("#2"));
                addNode(folder, BuildKey(collection->Name(), kPlaceholder), QString(), QString());
            }
            root->setExpanded(true);
            return;
        }
        QTreeWidgetItem* folder = node(BuildKey(collectionName, QString()));
        if (!folder) return;
        while (folder->childCount() > 0) removeNode(folder->child(0));
        com::ComPtr<Collections> collections = m_project->GetCollections();
        com::ComPtr<Collection> collection = collections ? collections->Item(com::Variant(collectionName)) : nullptr;
        if (!collection) return;
        com::ComPtr<Objects> objects = collection->GetObjects();
        const int32_t count = objects->Count();
        for (int32_t i = 0; i < count; ++i) {
            com::ComPtr<Object> object = objects->ItemAt(i);
            if (!object) continue;
            const QString name = object->Name();
            const QString picture = QStringLiteral("K") + QString::number(object->BitmapID());
            if (!m_images->contains(picture)) {
                com::ComPtr<_Driver> driver = m_project->Driver();
                QImage image = driver ? imageOf(driver->LoadBitmap(object->BitmapID(), 16, 16)) : QImage();
                if (image.isNull()) image = LoadLibraryPicture(kBitmapProject);
                addPicture(picture, image);
            }
            addNode(folder, BuildKey(collectionName, name), name, picture);
        }
    });
}

void frmProject::tvwObjects_Expand(QTreeWidgetItem* item)
{
    handle(u"tvwObjects_Expand", [&] {
        kxshared::MousePtr pointer(ui::vbHourglass);
        if (!item || item->childCount() != 1) return;
        QString collectionName, objectName;
        ParseKey(keyOf(item->child(0)), collectionName, objectName);
        if (objectName != kPlaceholder) return;
        removeNode(item->child(0));
        Requery(collectionName);
    });
}

void frmProject::tvwObjects_NodeClick()
{
    handle(u"tvwObjects_NodeClick", [&] {
        EditProperties();
        UpdateForm();
    });
}

void frmProject::GetSelection(QString& collectionName, QString& objectName, com::ComPtr<Collection>& collection,
                              com::ComPtr<Object>& object)
{
    collectionName.clear();
    objectName.clear();
    collection = nullptr;
    object = nullptr;
    QTreeWidgetItem* selected = m_tree ? m_tree->currentItem() : nullptr;
    if (!selected) return;
    ParseKey(keyOf(selected), collectionName, objectName);
    if (collectionName.isEmpty()) return;
    com::ComPtr<Collections> collections = m_project->GetCollections();
    collection = collections ? collections->Item(com::Variant(collectionName)) : nullptr;
    if (!collection || objectName.isEmpty()) return;
    object = collection->GetObjects()->Item(com::Variant(objectName));
}

void frmProject::EditProperties()
{
    zkhandler::guard(kClass, u"EditProperties", [&] {
        QString collectionName, objectName;
        com::ComPtr<Collection> collection;
        com::ComPtr<Object> object;
        GetSelection(collectionName, objectName, collection, object);
        com::ComPtr<IPropertySheet> item;
        if (object) item = com::ComPtr<IPropertySheet>(static_cast<IPropertySheet*>(object.get()));
        else if (collection) item = com::ComPtr<IPropertySheet>(static_cast<IPropertySheet*>(collection.get()));
        else item = com::ComPtr<IPropertySheet>(static_cast<IPropertySheet*>(m_project.get()));
        if (auto sheet = Utility::PropertySheet()) sheet->SelectObject(ownHandle(), item);
    });
}

void frmProject::OnObjectChanged(const QString& collectionName, const QString& oldName, const QString& newName)
{
    zkhandler::guard(kClass, u"OnObjectChanged", [&] {
        if (oldName == newName) return;
        QTreeWidgetItem* item = node(BuildKey(collectionName, oldName));
        if (!item) return;
        m_nodes.erase(BuildKey(collectionName, oldName));
        const QString key = BuildKey(collectionName, newName);
        item->setData(0, Qt::UserRole, key);
        item->setText(0, newName);
        m_nodes[key] = item;
    });
}

void frmProject::OnProjectDeactivated()
{
    zkhandler::guard(kClass, u"OnProjectDeactivated", [&] { UpdateForm(); });
}

// ---- saving and closing ------------------------------------------------

bool frmProject::CommitChanges()
{
    return zkhandler::guard(kClass, u"CommitChanges", [&] {
        // The tree edits nothing in place: there is no pending edit.
        return true;
    });
}

bool frmProject::Save()
{
    return zkhandler::guard(kClass, u"Save", [&] {
        if (!CommitChanges()) return false;
        if (!DocumentWindow::saveDocument(*m_project, m_objectType.get())) return false;
        UpdateForm();
        return true;
    });
}

bool frmProject::UnloadForm(int32_t save)
{
    return zkhandler::guard(kClass, u"UnloadForm", [&] {
        if (m_unloading) return true;
        DocumentWindow::UnloadingFlag unloading(m_unloading);
        const bool goesOn = DocumentWindow::confirmUnload(
            *m_project, m_objectType.get(), save, [&] { return Save(); },
            [&] {
                if (auto projects = WorkspaceProjects()) projects->Remove(com::Variant(m_project->Name()), false);
            });
        if (!goesOn) return false;
        if (auto sheet = Utility::PropertySheet()) sheet->Release(ownHandle());
        unloading.keep();
        hide();
        m_project = nullptr;
        m_objectType = nullptr;
        return true;
    });
}

void frmProject::closeEvent(QCloseEvent* event)
{
    bool unloaded = true;
    // The project drops its window when the unload completes (its hold
    // disposes of the window later, once this event is over).
    const QPointer<frmProject> self(this);
    handle(u"Form_QueryUnload", [&] {
        if (!m_project || m_unloading) return;
        com::ComPtr<Project> project = m_project;
        unloaded = project->Unload(kxUnloadSavePrompt);
    });
    // A close that did not complete, also through an error, is given up.
    if (!self || (unloaded && !m_project)) event->accept();
    else event->ignore();
}

void frmProject::PrintFile()
{
    zkhandler::guard(kClass, u"PrintFile", [&] {
        com::ComPtr<com::IDispatch> report = m_project->CreateReport();
        if (!report) return;
        PrintDocumentReport(report.get());
        UpdateForm();
        Requery(QString());
    });
}

// ---- layout and keys ---------------------------------------------------

void frmProject::Form_Resize()
{
    handle(u"Form_Resize", [&] {
        if (!m_built) return;
        QWidget* inside = centralWidget();
        const int W = inside->width(), H = inside->height();
        m_status->setGeometry(0, std::max(0, H - kStatusHeight), W, kStatusHeight);
        m_frame->setGeometry(0, 0, W, std::max(0, H - kStatusHeight));
        m_tree->setGeometry(3, 3, std::max(0, m_frame->width() - 8) + 2, std::max(0, m_frame->height() - 8) + 2);
    });
}

void frmProject::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmProject::Form_KeyDown(int keyCode, int shift)
{
    handle(u"Form_KeyDown", [&] {
        if (keyCode != vbKeyF1) return;
        if (shift == 0) openGuide();
        else if (shift == 1) Utility::ProblemLog()->Interact();
    });
}

bool frmProject::eventFilter(QObject* watched, QEvent* event)
{
    // Key preview: the window sees each key before its controls. F1 is the
    // window's own key (the User's Guide tool only shows it), so its
    // shortcut is overridden and the key press handled here once.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::ShortcutOverride) {
            if (key->key() == Qt::Key_F1) {
                event->accept();
                return true;
            }
        } else {
            Form_KeyDown(ui::vbKeyCode(key), ui::UserControl::vbShift(key->modifiers()));
            if (key->key() == Qt::Key_F1) return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace kxlib

namespace kxlib {

// ---- tools and commands ------------------------------------------------

void frmProject::InitializeTools()
{
    zkhandler::guard(kClass, u"InitializeTools", [&] {
        try {
            m_toolkit->setShowTips(true);
            for (ui::ToolBar* bar : {m_toolkit->bar(QStringLiteral("Menu")), m_toolkit->bar(QStringLiteral("Standard"))})
                if (bar) bar->entries()->clear();
            for (const QString& id : m_toolkit->toolIds()) m_toolkit->remove(id);
            auto make = [&](const ToolRow& row) {
                ui::Tool* tool = m_toolkit->add(latin(row.id), row.kind);
                tool->setCaption(latin(row.caption));
                if (row.bitmap) tool->setPicture(LoadLibraryPicture(row.bitmap));
                if (*row.shortcut) tool->setShortcut(QKeySequence(latin(row.shortcut)));
                return tool;
            };
            for (const ToolRow& row : kHeadTools) make(row);
            m_toolkit->Item(QStringLiteral("Properties"))
                ->setToolTip(QStringLiteral("Properties - display the property sheet for the selected item"));
            for (int i = 0; i < kCommandSlots; ++i) m_toolkit->add(commandTool(QStringLiteral("Project"), i), ui::ToolType::Button);
            ui::Tool* collectionMenu = m_toolkit->add(QStringLiteral("CollectionMenu"), ui::ToolType::Menu);
            collectionMenu->setCaption(QStringLiteral("&Collection"));
            for (int i = 0; i < kCommandSlots; ++i)
                m_toolkit->add(commandTool(QStringLiteral("Collection"), i), ui::ToolType::Button);
            for (const ToolRow& row : kObjectTools) make(row);
            for (int i = 0; i < kCommandSlots; ++i) m_toolkit->add(commandTool(QStringLiteral("Object"), i), ui::ToolType::Button);
            for (const ToolRow& row : kTailTools) make(row);
            m_toolkit->Item(QStringLiteral("About"))
                ->setCaption(QStringLiteral("&About ") + Utility::ProductInfo()->Name() + QStringLiteral("..."));

            ui::ToolBar* menuBar = m_toolkit->bar(QStringLiteral("Menu"));
            if (!menuBar) menuBar = m_toolkit->addBar(QStringLiteral("Menu"), ui::BarType::MenuBar);
            for (const MenuRow& menu : kMenus) {
                ui::Tool* tool = m_toolkit->find(latin(menu.id));
                if (!tool) {
                    tool = m_toolkit->add(latin(menu.id), ui::ToolType::Menu);
                    tool->setCaption(latin(menu.caption));
                }
                menuBar->entries()->add(latin(menu.id));
                ui::ToolEntries* entries = tool->menu();
                QString last;
                for (const char* entry : menu.entries) {
                    const QString id = latin(entry);
                    if (id == u"|") {
                        entries->add(kSeparator, entries->Item(last)->Position() + 1);
                    } else if (id.startsWith(u'#')) {
                        for (int i = 0; i < kCommandSlots; ++i) entries->add(commandTool(id.mid(1), i));
                    } else {
                        entries->add(id);
                        last = id;
                    }
                }
            }
            ui::ToolBar* standard = m_toolkit->bar(QStringLiteral("Standard"));
            if (!standard) standard = m_toolkit->addBar(QStringLiteral("Standard"), ui::BarType::ToolBar);
            ui::ToolEntries* bar = standard->entries();
            bar->add(QStringLiteral("Save"));
            bar->add(QStringLiteral("Print"));
            bar->add(kSeparator, bar->Item(QStringLiteral("Print"))->Position() + 1);
            bar->add(QStringLiteral("Refresh"))->setCaption(QStringLiteral("Refresh"));
            bar->add(kSeparator, bar->Item(QStringLiteral("Refresh"))->Position() + 1);
            ui::ToolEntry* search = bar->add(QStringLiteral("Search"));
            search->setCaption(QStringLiteral("Search"));
            search->setStyle(ui::EntryStyle::PictureAndCaption);
        } catch (...) {
            // The bars go again, so that the opener's failure leaves no
            // half-built bars behind.
            for (const QString& name : {QStringLiteral("Menu"), QStringLiteral("Standard")})
                if (ui::ToolBar* bar = m_toolkit->bar(name)) {
                    try {
                        bar->entries()->clear();
                        bar->setVisible(false);
                    } catch (...) {
                    }
                }
            throw;
        }
    });
}

void frmProject::UpdateForm()
{
    zkhandler::guard(kClass, u"UpdateForm", [&] {
        if (!m_project || !m_toolkit) return;
        auto suppressor = zkhandler::SuppressAlerts();
        Utility::UpdateToolbars(m_toolkit->toolBars());
        const QString caption = m_objectType->SingularName() + QStringLiteral(": ") + m_project->Name();
        if (windowTitle() != caption) setWindowTitle(caption);
        UpdateTools();
    });
}

namespace {

void enableTool(ui::Tool* tool, bool enabled)
{
    if (tool->enabled() != enabled) tool->setEnabled(enabled);
}
void showTool(ui::Tool* tool, bool visible)
{
    if (tool->visible() != visible) tool->setVisible(visible);
}
// The caption of the tool's entry in a menu.
void setMenuCaption(ui::Toolkit* kit, const QString& menuId, const QString& toolId, const QString& caption)
{
    ui::Tool* menu = kit->find(menuId);
    ui::ToolEntry* entry = menu && menu->menu() ? menu->menu()->find(toolId) : nullptr;
    if (entry && entry->caption() != caption) entry->setCaption(caption);
}

}  // namespace

void frmProject::UpdateTools()
{
    QString collectionName, objectName;
    com::ComPtr<Collection> collection;
    com::ComPtr<Object> object;
    GetSelection(collectionName, objectName, collection, object);
    ui::Toolkit* kit = m_toolkit;
    enableTool(kit->Item(QStringLiteral("Parameters")), m_project->IsUpdatable() && m_project->Interface());
    enableTool(kit->Item(QStringLiteral("Options")), true);
    com::ComPtr<Commands> collectionCommands = collection ? collection->GetCommands() : nullptr;
    const int32_t c = collectionCommands ? collectionCommands->Count() : 0;
    kit->Item(QStringLiteral("CollectionMenu"))->setEnabled(c > 0);
    if (c > 0) {
        for (int i = 0; i < kCommandSlots; ++i) {
            ui::Tool* tool = kit->Item(commandTool(QStringLiteral("Collection"), i));
            enableTool(tool, true);
            showTool(tool, i < c);
            if (i < c) {
                const QString name = collectionCommands->Item(i)->Name();
                if (!name.isEmpty()) setMenuCaption(kit, QStringLiteral("CollectionMenu"), tool->ID(), name);
            }
        }
    }
    enableTool(kit->Item(QStringLiteral("WhereUsed")), bool(object));
    enableTool(kit->Item(QStringLiteral("Rename")), bool(object));
    com::ComPtr<Commands> objectCommands = object ? object->GetCommands() : nullptr;
    const int32_t o = objectCommands ? objectCommands->Count() : 0;
    for (int i = 0; i < kCommandSlots; ++i) {
        ui::Tool* tool = kit->Item(commandTool(QStringLiteral("Object"), i));
        enableTool(tool, bool(object));
        showTool(tool, i < o);
        if (i < o) {
            const QString name = objectCommands->Item(i)->Name();
            if (!name.isEmpty()) setMenuCaption(kit, QStringLiteral("Object"), tool->ID(), name);
        }
    }
}

void frmProject::runCommand(Commands* commands, int index)
{
    if (!commands) throw com::vbError(91);
    com::ComPtr<Command> command = commands->Item(index);
    if (!command) throw com::vbError(9);
    command->Execute();
}

void frmProject::Toolkit_ToolClick(const QString& id)
{
    handle(u"Toolkit_ToolClick", [&] {
        kxshared::MousePtr pointer(ui::vbHourglass);
        auto call = [](Singleton which, const char* member, auto... args) {
            com::ComPtr<com::IDispatch> target = Utility::SingletonInstance(which);
            if (!target) zkhandler::RaiseInvalidState();
            com::call(target.get(), latin(member), args...);
        };
        if (id == u"Save") Save();
        else if (id == u"Refresh") Requery(QString());
        else if (id == u"Search") Search();
        else if (id == u"Print") PrintFile();
        else if (id == u"Close") close();
        else if (id == u"Parameters") SelectProject();
        else if (id == u"Properties") {
            if (auto sheet = Utility::PropertySheet()) sheet->Show(true);
        } else if (id == u"Options") call(Singleton::Options, "Interact");
        else if (id == u"WhereUsed") WhereUsed();
        else if (id == u"Rename") Rename();
        else if (id == u"UsersGuide") openGuide();
        else if (id == u"About") call(Singleton::AboutDialog, "Interact", ownHandle());
        else {
            for (int i = 0; i < kCommandSlots; ++i) {
                if (id == commandTool(QStringLiteral("Project"), i)) {
                    runCommand(m_project->GetCommands().get(), i);
                    return;
                }
                QString collectionName, objectName;
                com::ComPtr<Collection> collection;
                com::ComPtr<Object> object;
                if (id == commandTool(QStringLiteral("Collection"), i)) {
                    GetSelection(collectionName, objectName, collection, object);
                    runCommand(collection ? collection->GetCommands().get() : nullptr, i);
                    return;
                }
                if (id == commandTool(QStringLiteral("Object"), i)) {
                    GetSelection(collectionName, objectName, collection, object);
                    runCommand(object ? object->GetCommands().get() : nullptr, i);
                    return;
                }
            }
        }
    });
}

void frmProject::addCommands(ui::Toolkit* kit, const QString& menuId, const QString& level, Commands* commands)
{
    ui::ToolEntries* menu = kit->Item(menuId)->menu();
    const int32_t count = commands ? commands->Count() : 0;
    com::ComPtr<_Driver> driver = count > 0 ? m_project->Driver() : nullptr;
    // The menu bar has eight tools per level; the context menu offers the
    // same eight.
    for (int32_t i = 0; i < std::min<int32_t>(count, kCommandSlots); ++i) {
        com::ComPtr<Command> command = commands->Item(i);
        const QString id = commandTool(level, i);
        menu->add(id)->setCaption(command->Name());
        ui::Tool* tool = kit->Item(id);
        QImage picture;
        if (driver && command->BitmapID() >= 1) picture = imageOf(driver->LoadBitmap(command->BitmapID(), 16, 16));
        tool->setPicture(picture);
        tool->setToolTip(command->ToolTipText());
        if ((command->NewGroup() || i == 0) && menu->Count() > 1) menu->add(kSeparator, menu->Count());
    }
}

void frmProject::tvwObjects_MouseUp(int button, int shift)
{
    handle(u"tvwObjects_MouseUp", [&] {
        if (button != 2 || shift != 0) return;
        ui::Tool* popup = m_toolkit->find(kPopup);
        if (!popup) popup = m_toolkit->add(kPopup, ui::ToolType::Menu);
        struct Remove {
            ui::Toolkit* kit;
            ~Remove()
            {
                try {
                    if (kit->find(kPopup)) kit->remove(kPopup);
                } catch (...) {
                }
            }
        } removeAfterwards{m_toolkit};
        auto suppressor = zkhandler::SuppressAlerts();
        ui::ToolEntries* menu = popup->menu();
        menu->clear();
        QString collectionName, objectName;
        com::ComPtr<Collection> collection;
        com::ComPtr<Object> object;
        GetSelection(collectionName, objectName, collection, object);
        if (!collection && !object) {
            menu->add(QStringLiteral("Refresh"));
            menu->add(QStringLiteral("Search"));
            menu->add(kSeparator, menu->Item(QStringLiteral("Refresh"))->Position());
            menu->add(kSeparator, menu->Item(QStringLiteral("Search"))->Position());
            addCommands(m_toolkit, kPopup, QStringLiteral("Project"), m_project->GetCommands().get());
        } else if (!object) {
            addCommands(m_toolkit, kPopup, QStringLiteral("Collection"), collection->GetCommands().get());
        } else {
            menu->add(QStringLiteral("WhereUsed"));
            menu->add(QStringLiteral("Rename"));
            m_toolkit->Item(QStringLiteral("Rename"))->setEnabled(object->IsUpdatable());
            addCommands(m_toolkit, kPopup, QStringLiteral("Object"), object->GetCommands().get());
        }
        menu->add(QStringLiteral("Properties"));
        if (menu->Count() > 1) menu->add(kSeparator, menu->Item(QStringLiteral("Properties"))->Position());
        m_toolkit->popup(kPopup);
    });
}

// ---- the driver's parameters -------------------------------------------

void frmProject::SelectProject()
{
    zkhandler::guard(kClass, u"SelectProject", [&] {
        com::ComPtr<_Driver> driver = m_project->Driver();
        if (!driver) return;
        m_project->Deactivate();
        QString parameters = m_project->Parameters(), description, defaultName;
        if (!driver->GetProjectParameters(m_project->Name(), parameters, description, defaultName)) return;
        m_project->putParameters(parameters);
        m_project->putDescription(description);
        Requery(QString());
        UpdateForm();
    });
}

// ---- searches ----------------------------------------------------------

bool frmProject::savedForSearch()
{
    // A project still new after Save is one whose naming was cancelled.
    Save();
    if (m_project->IsNew()) return false;
    const QString path = m_project->Path();
    return !path.isEmpty() && QFileInfo::exists(path);
}

com::ComPtr<SearchSpec> frmProject::newSearch(com::ComPtr<kxlib::Search>& search)
{
    com::ComPtr<Searches> searches = Searches::Global();
    if (!searches) zkhandler::RaiseInvalidState();
    search = searches->AddSearch(QString());
    return search->GetCriteria();
}

// A new search for the selected object's name as a whole word, case
// blind, over every property, opened in the search window; not run.
void frmProject::openObjectSearch(OperationConstants operation, const QString& findWhat, const QString& replaceWith,
                                  const QString& objectFilter)
{
    com::ComPtr<kxlib::Search> search;
    {
        kxshared::MousePtr pointer(ui::vbHourglass);
        com::ComPtr<SearchSpec> criteria = newSearch(search);
        com::ComPtr<_Options> options = Utility::CurrentOptions();
        criteria->putOperation(operation);
        criteria->putIncludeReadOnlyValues(true);
        criteria->putFindWhat(findWhat);
        if (operation == kxOperationReplace) criteria->putReplaceWith(replaceWith);
        criteria->putTextMatching(kxMatchTypeWholeWord);
        criteria->putMatchCase(false);
        criteria->putWordLetters(options->WordLetters());
        criteria->putWordDigits(options->WordDigits());
        criteria->putWordChars(options->WordChars());
        criteria->putObjectFilter(objectFilter);
        criteria->putPropertyFilter(QString());
    }
    search->putIsDirty(false);
    search->Interact(ownHandle());
}

QString frmProject::selectedObjectName()
{
    QString collectionName, objectName;
    com::ComPtr<Collection> collection;
    com::ComPtr<Object> object;
    GetSelection(collectionName, objectName, collection, object);
    return object ? object->Name() : QString();
}

void frmProject::WhereUsed()
{
    zkhandler::guard(kClass, u"WhereUsed", [&] {
        if (!savedForSearch()) return;
        openObjectSearch(kxOperationFind, selectedObjectName(), QString(),
                         u'{' + m_project->Name() + QStringLiteral(".*.*}"));
    });
}

void frmProject::Rename()
{
    zkhandler::guard(kClass, u"Rename", [&] {
        if (!savedForSearch()) return;
        const QString findWhat = selectedObjectName();
        QString newName;
        bool allProjects = false;
        {
            frmProject_RenameObject dialog;
            if (!dialog.Interact(findWhat, newName, allProjects)) return;
        }
        openObjectSearch(kxOperationReplace, findWhat, newName,
                         allProjects ? QString() : u'{' + m_project->Name() + QStringLiteral(".*.*}"));
    });
}

void frmProject::Search()
{
    zkhandler::guard(kClass, u"Search", [&] {
        if (m_project->IsNew()) {
            const int answer = Utility::MessageBox(
                QStringLiteral("This project must be saved before it can be searched.\r\n\r\nOK to save it now?"),
                ui::vbOKCancel | ui::vbExclamation);
            if (answer != ui::vbOK) return;
            if (!Save()) return;
        }
        com::ComPtr<kxlib::Search> search;
        {
            kxshared::MousePtr pointer(ui::vbHourglass);
            com::ComPtr<SearchSpec> criteria = newSearch(search);
            com::ComPtr<_Options> options = Utility::CurrentOptions();
            criteria->putOperation(static_cast<OperationConstants>(options->Operation()));
            criteria->putIncludeReadOnlyValues(options->IncludeReadOnlyValues());
            criteria->putTextMatching(static_cast<MatchTypeConstants>(options->TextMatching()));
            criteria->putMatchCase(options->MatchCase());
            criteria->putWordLetters(options->WordLetters());
            criteria->putWordDigits(options->WordDigits());
            criteria->putWordChars(options->WordChars());
            criteria->putObjectFilter(u'{' + m_project->Name() + QStringLiteral(".*.*}"));
            criteria->putPropertyFilter(options->PropertyFilter());
        }
        search->putIsDirty(false);
        search->Interact(ownHandle());
    });
}

// ---- the project's hold on its window -----------------------------------

namespace {

class ProjectWindowHold : public ProjectWindow, private WindowHold<frmProject> {
public:
    ProjectWindowHold() : WindowHold<frmProject>(new frmProject()) {}
    void Interact(Project* project, int32_t hWndParent) override { window()->Interact(project, hWndParent); }
    void UpdateForm() override
    {
        if (window()) window()->UpdateForm();
    }
    bool CommitChanges() override { return !window() || window()->CommitChanges(); }
    bool UnloadForm(int32_t save) override { return !window() || window()->UnloadForm(save); }
    void OnObjectChanged(const QString& collectionName, const QString& oldName, const QString& newName) override
    {
        if (window()) window()->OnObjectChanged(collectionName, oldName, newName);
    }
    void OnProjectDeactivated() override
    {
        if (window()) window()->OnProjectDeactivated();
    }
    void Activate() override
    {
        if (window()) window()->Activate();
    }
};

}  // namespace

std::unique_ptr<ProjectWindow> MakeProjectWindow() { return std::make_unique<ProjectWindowHold>(); }

}  // namespace kxlib
