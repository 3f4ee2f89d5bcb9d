#include "frmWorkspace.h"

#include "MainForms.h"

#include "../../IPropertySheet.h"
#include "../../basics/ProductInfo.h"
#include "../../basics/UserGuide.h"
#include "../../basics/ValueText.h"
#include "../../basics/WizardContracts.h"
#include "../../basics/WorkspaceServices.h"
#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/IWindowProc.h"
#include "../../controls/ProblemIndicator.h"
#include "../../controls/StatusBar.h"
#include "../../controls/zkhook.h"
#include "../../controls/zklistview.h"
#include "../../documents/Lifecycle.h"
#include "../../documents/ObjectTypes.h"
#include "../../documents/Options.h"
#include "../../documents/Singletons.h"
#include "../../documents/UtilityFonts.h"
#include "../../errors/Utility.h"
#include "../../interfaces/SchemaInterfaces.h"
#include "../../resources/LibraryPicture.h"
#include "../systemresources/frmSystemResources.h"

#include <MousePtr.h>
#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <com/VbText.h>
#include <ui/Forms.h>
#include <ui/Keyboard.h>
#include <ui/UserControl.h>
#include <ui/ImageList.h>
#include <ui/ListView.h>
#include <ui/Metrics.h>
#include <ui/ModalBroker.h>
#include <ui/ResPicture.h>
#include <ui/TabControl.h>
#include <ui/Toolkit.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPixmap>
#include <QTabBar>

#include <algorithm>

namespace kxlib {

using Utility::Singleton;

namespace {

constexpr auto kClass = u"frmWorkspace";
constexpr int kPointerHourglass = 11;
constexpr int vbKeyDelete = 46;
constexpr int vbKeyF1 = 112;

// The six document types in the order of their tabs.
struct TypeRow {
    const char* tabKey;
    const char* caption;
    const char* picture;  // key in the image list, the type's Name
    int bitmap;           // the library's picture under that key
    const char* listName;
    Singleton collection;
    int helpTopic;
};
const std::array<TypeRow, 6> kTypes = {{
    {"Projects", "Projects", "Project", kBitmapProject, "lstProjects", Singleton::Projects, 11},
    {"Searches", "Searches", "Search", kBitmapSearch, "lstSearches", Singleton::Searches, 14},
    {"ObjectFilters", "Object Filters", "ObjectFilter", kBitmapObjectFilter, "lstObjectFilters",
     Singleton::ObjectFilters, 25},
    {"PropertyFilters", "Property Filters", "PropertyFilter", kBitmapPropertyFilter, "lstPropertyFilters",
     Singleton::PropertyFilters, 31},
    {"SubstitutionLists", "Substitution Lists", "SubstitutionList", kBitmapSubstitutionList,
     "lstSubstitutionLists", Singleton::SubstitutionLists, 37},
    {"Interfaces", "Interfaces", "Interface", kBitmapInterface, "lstInterfaces", Singleton::Interfaces, 1},
}};

struct Column {
    const char* header;
    double width;
    bool right;
};
const std::array<std::vector<Column>, 6> kColumns = {{
    {{"Name", 1440, false}, {"Type", 2000, false}, {"Description", 4000, false}, {"SortKey", 0, false}},
    {{"Name", 1440, false},
     {"Description", 4000, false},
     {"Executed", 1440, false},
     {"References", 1440, true},
     {"SortKey", 0, false}},
    {{"Name", 1440, false}, {"Description", 2880, false}, {"Created", 1440, false}, {"SortKey", 0, false}},
    {{"Name", 1440, false}, {"Description", 2880, false}, {"Created", 1440, false}, {"SortKey", 0, false}},
    {{"Name", 1440, false}, {"Description", 2880, false}, {"Created", 1440, false}, {"SortKey", 0, false}},
    {{"Name", 2000, false},
     {"Version", 800, false},
     {"Description", 2880, false},
     {"Publisher", 2200, false},
     {"Status", 800, false},
     {"SortKey", 0, false}},
}};

// The tools in the order they are made: id, caption, tool tip, shortcut,
// bitmap (0 none).
struct ToolRow {
    const char* id;
    const char* caption;
    const char* tip;
    const char* shortcut;
    int bitmap;
};
const ToolRow kTools[] = {
    {"New", "&New", "New - create a new object", "", kBitmapNew},
    {"Open", "&Open", "Open - open the selected object", "", kBitmapOpen},
    {"Rename", "&Rename", "", "", 0},
    {"Search", "&Search", "", "", kBitmapSearch},
    {"Delete", "&Delete...", "", "", kBitmapClear},
    {"Print", "&Print...", "Print - print the selected object", "Ctrl+P", kBitmapPrint},
    {"Exit", "E&xit", "", "", 0},
    {"Projects", "P&rojects", "", "", kBitmapProject},
    {"Searches", "&Searches", "", "", kBitmapSearch},
    {"ObjectFilters", "&Object Filters", "", "", kBitmapObjectFilter},
    {"PropertyFilters", "Property &Filters", "", "", kBitmapPropertyFilter},
    {"SubstitutionLists", "S&ubstitution Lists", "", "", kBitmapSubstitutionList},
    {"Interfaces", "&Interfaces", "", "", kBitmapInterface},
    {"SystemResources", "S&ystem Resources", "", "", kBitmapSystemResources},
    {"ProblemLog", "Problem &Log...", "", "Shift+F1", kBitmapProblemsLit},
    {"Properties", "&Properties", "Properties - view properties of the selected object", "", kBitmapProperties},
    {"SelectiveSearchWizard", "&Ziridudur Edorad Evuzod...", "Search - start the Ziridudur Edorad Evuzod", "",
     kBitmapSearch},
    {"InterfaceWizard", "&Interface Wizard...", "", "", kBitmapInterface},
    {"LiveUpdateWizard", "&Live Update Wizard...", "Live Update - start the Live Update Wizard", "",
     kBitmapLiveUpdate},
    {"RefreshCache", "R&efresh Cache", "Refresh - refresh the property cache", "Ctrl+E", kBitmapRefreshCache},
    {"Options", "&Options...", "", "", 0},
    {"UsersGuide", "&User's Guide", "", "F1", kBitmapHelp},
    {"TechnicalSupport", "&Technical Support...", "", "", 0},
    {"InterfaceSupport", "Technical Support...", "", "", 0},
    {"About", "", "", "", 0},  // "&About " + the product's name + "..."
};

// A menu: its id, caption and entries; "|" stands for a separator after the
// entry before it.
struct MenuRow {
    const char* id;
    const char* caption;
    std::vector<const char*> entries;
};
const MenuRow kMenus[] = {
    {"File", "&File", {"New", "Open", "|", "Rename", "Delete", "|", "Print", "|", "Exit"}},
    {"View",
     "&View",
     {"Projects", "Searches", "ObjectFilters", "PropertyFilters", "SubstitutionLists", "Interfaces", "|",
      "SystemResources", "|", "ProblemLog", "|", "Properties"}},
    {"Tools",
     "&Tools",
     {"SelectiveSearchWizard", "|", "InterfaceWizard", "LiveUpdateWizard", "|", "RefreshCache", "|", "Options"}},
    {"Help", "&Help", {"UsersGuide", "|", "TechnicalSupport", "|", "About"}},
};

// The toolbar: entry id, own caption (empty: picture alone).
struct BarEntry {
    const char* id;
    const char* caption;
};
const std::vector<BarEntry> kStandard = {
    {"New", nullptr},        {"Open", nullptr},      {"|", nullptr},          {"Print", nullptr},
    {"|", nullptr},          {"SystemResources", nullptr}, {"Properties", nullptr}, {"|", nullptr},
    {"LiveUpdateWizard", "Live Update"}, {"|", nullptr}, {"RefreshCache", "Refresh Cache"}, {"|", nullptr},
    {"SelectiveSearchWizard", "Search"},
};

// The context menus: the entries with a selected row ("|" a separator).
const std::vector<const char*>& contextEntries(int type)
{
    static const std::vector<const char*> projects = {"New", "Open", "|", "Rename", "Delete", "|", "Search",
                                                      "|", "Print", "|", "Properties"};
    static const std::vector<const char*> interfaces = {"New",   "Open", "|", "Rename", "Delete", "|",
                                                        "Print", "|", "InterfaceSupport", "|", "Properties"};
    static const std::vector<const char*> others = {"New", "Open", "|", "Rename", "Delete", "|", "Print", "|",
                                                    "Properties"};
    return type == 0 ? projects : type == 5 ? interfaces : others;
}

QString latin(const char* text) { return QString::fromLatin1(text); }

com::Variant prop(com::IDispatch* object, const char* name)
{
    return com::getProperty(object, latin(name));
}

QString textOf(com::IDispatch* object, const char* name) { return com::vb::CStr(prop(object, name)); }

com::ComPtr<com::IDispatch> objectOf(const com::Variant& value)
{
    const com::Variant& v = value.deref();
    return v.isObject() ? com::ComPtr<com::IDispatch>(v.dispatchVal()) : com::ComPtr<com::IDispatch>();
}

com::ComPtr<com::IDispatch> collectionOf(int type)
{
    com::ComPtr<com::IDispatch> c = Utility::SingletonInstance(kTypes[size_t(type)].collection);
    if (!c) zkhandler::RaiseInvalidState();
    return c;
}

com::ComPtr<com::IDispatch> itemOf(int type, const com::Variant& index)
{
    return objectOf(com::getProperty(collectionOf(type).get(), QStringLiteral("Item"), index));
}

QString pad(const QString& text, int width) { return (text + QString(width, QLatin1Char(' '))).left(width); }

QString timeKey(double date)
{
    QString out;
    com::text::formatDateTime(date, QStringLiteral("yyyymmddhhnnss"), out);
    return out;
}

QString numberKey(int32_t n)
{
    QString out;
    com::text::format(QString::number(n), QStringLiteral("000000000"), out);
    return out;
}

// The picture of a driver's file: bitmap 1 at 16 x 16; null when the file
// has none or cannot be read (the file is read, never loaded).
QImage driverPicture(com::IDispatch* typeLib)
{
    try {
        const QString path = textOf(typeLib, "Path");
        QImage image = ui::LoadResPicture(path, 1, ui::vbResBitmap);
        return image.size() == QSize(16, 16) ? image : image.scaled(16, 16);
    } catch (const com::Error&) {
        return {};
    }
}

QImage libraryPicture(int id)
{
    try {
        return LoadLibraryPicture(id);
    } catch (const com::Error&) {
        return {};
    }
}

// The visible cells (from the second column) and the sort key of a row.
struct RowValues {
    QStringList cells;
    QString sortKey;
    bool inUse = true;  // interface rows: the type library is registered
};

RowValues rowValues(int type, com::IDispatch* document, const QString& name, int sortColumn)
{
    RowValues v;
    QStringList keys;  // by column; the SortKey column's own key last
    keys << name;
    switch (type) {
    case 0: {
        QString kind;
        if (auto platform = objectOf(prop(document, "Interface"))) kind = textOf(platform.get(), "Description");
        if (kind.isEmpty()) kind = textOf(document, "PlatformName");
        const QString description = textOf(document, "Description");
        v.cells = {kind, description};
        keys << pad(kind, 64) + name << pad(description, 64) + name << name;
        break;
    }
    case 1: {
        QString description;
        if (auto criteria = objectOf(prop(document, "Criteria"))) description = textOf(criteria.get(), "Description");
        const double started = com::vb::CDate(prop(document, "StartingTime"));
        const int32_t references = com::vb::CLng(prop(document, "ReferenceCount"));
        v.cells = {description, started == 0 ? QString() : Utility::FormatGeneralDate(started),
                   QLocale().toString(references)};
        keys << pad(description, 64) + name << timeKey(started) + name << numberKey(references) + name << name;
        break;
    }
    case 2:
    case 3: {
        const QString text = textOf(document, "Text").replace(QStringLiteral("\r\n"), QStringLiteral(" ")).left(64);
        const double created = com::vb::CDate(prop(document, "CreationTime"));
        v.cells = {text, Utility::FormatGeneralDate(created)};
        keys << pad(text, 64) + name << timeKey(created) + name << name;
        break;
    }
    case 4: {
        const QString description = textOf(document, "Description");
        const double created = com::vb::CDate(prop(document, "CreationTime"));
        v.cells = {description, Utility::FormatGeneralDate(created)};
        keys << pad(description, 64) + name << timeKey(created) + name << name;
        break;
    }
    case 5: {
        const int32_t version = com::vb::CLng(prop(document, "Version"));
        const QString description = textOf(document, "Description");
        QString publisher = textOf(document, "PublisherName");
        if (publisher.isEmpty()) publisher = QStringLiteral("<unknown>");
        v.inUse = objectOf(prop(document, "TypeLib")) != nullptr;
        const QString status = v.inUse ? QStringLiteral("In Use") : QStringLiteral("Unused");
        const bool platform = com::vb::CLng(prop(document, "InterfaceType")) == kxInterfaceTypePlatform;
        v.cells = {QLocale().toString(version), description, publisher, status};
        keys << numberKey(version) + name << pad(description, 64) + name << pad(publisher, 64) + name
             << (platform ? QStringLiteral("A") : QStringLiteral("B")) + name << pad(status, 8) + name;
        break;
    }
    default: zkhandler::RaiseInvalidCaseSelector(type);
    }
    v.sortKey = sortColumn >= 0 && sortColumn < keys.size() ? keys[sortColumn] : name;
    return v;
}

// Forwards the window's messages to it.
class WorkspaceSink : public com::DispatchObject<WorkspaceSink, _IWindowProc> {
public:
    explicit WorkspaceSink(frmWorkspace* window) : m_window(window) {}
    static const com::InterfaceDescription& dispatchTable() { return IWindowProc::dispatchTable(); }
    int32_t WindowProc(int32_t hWnd, int32_t iMsg, int32_t wParam, int32_t&, bool&) override
    {
        if (!m_window || ui::HWND(uint32_t(hWnd)) != ui::handleOf(m_window)) return 0;
        auto context = zkhandler::CreateContext(QStringLiteral("kxlib"), QStringLiteral("frmWorkspace"),
                                                QStringLiteral("IWindowProc_WindowProc"), true, true);
        switch (ui::UINT(iMsg)) {
        case ui::WM_ACTIVATE:
            if (wParam != 0) {
                auto sheet = Utility::SingletonAs<_PropertySheet>(Singleton::PropertySheet);
                if (sheet) {
                    com::ComPtr<IPropertySheet> source;
                    if (auto selected = m_window->SelectedObject()) source = selected.as<IPropertySheet>();
                    sheet->Capture(hWnd, source);
                }
            }
            break;
        case ui::WM_NCACTIVATE:
            if (m_window->toolkit()) m_window->toolkit()->setInactive(wParam == 0);
            break;
        case ui::WM_NCDESTROY: zkhook::DisableWindowProc(ui::HWND(uint32_t(hWnd))); break;
        default: break;
        }
        // Modal dialogs are left to the user: nothing answers them here.
        return 0;
    }

private:
    QPointer<frmWorkspace> m_window;
};

}  // namespace

frmWorkspace::frmWorkspace() : QMainWindow(ui::requireWindows())
{
    setObjectName(QStringLiteral("frmWorkspace"));
    ui::Forms::join(this);
    setWindowTitle(Utility::ProductInfo()->Title());
}

frmWorkspace::~frmWorkspace()
{
    if (qApp) qApp->removeEventFilter(this);
    // The base class's destructor still sends the window messages; the
    // window's own procedure must not receive them as this class.
    zkhook::DisableWindowProc(ui::handleOf(this));
}

int32_t frmWorkspace::ownHandle() { return static_cast<int32_t>(ui::handleOf(this)); }

void frmWorkspace::handle(QStringView procedure, const std::function<void()>& body)
{
    auto context = zkhandler::CreateContext(QStringLiteral("kxlib"), QStringLiteral("frmWorkspace"),
                                            procedure.toString(), true, true);
    zkhandler::guard(kClass, procedure, body);
}

void frmWorkspace::build()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    m_frame = new Frame(central);
    m_status = new StatusBar(central);
    m_cmdHelp = new CommandButton(m_status);
    m_cmdHelp->setRaisedBorder(false);
    m_cmdHelp->setPicture(libraryPicture(kBitmapHelp));
    m_cmdHelp->setMaskColor(0xFF00FF);
    m_cmdHelp->setUseMaskColor(true);
    m_cmdHelp->setToolTip(QStringLiteral("Help"));
    m_cmdHelp->setGeometry(2, 2, 19, 19);
    connect(m_cmdHelp, &CommandButton::Click, this,
            [this] { handle(u"cmdHelp_Click", [] { Utility::SingletonAs<_UserGuide>(Singleton::UserGuide)->Interact(8); }); });
    m_indicator = new ProblemIndicator(m_status);
    m_indicator->setToolTip(QStringLiteral("Problem Log"));
    m_indicator->setGeometry(22, 2, 18, 19);
    m_tabs = new ui::TabControl(m_frame);
    m_images = new ui::ImageList(this);
    m_toolkit = new ui::Toolkit(this);
    connect(m_toolkit, &ui::Toolkit::ToolClick, this, [this](ui::Tool* tool) { Toolkit_ToolClick(tool->ID()); });
    connect(m_tabs, &ui::TabControl::TabClick, this, [this](int index) { TabCtrl_TabClick(index); });
    for (int type = 0; type < 6; ++type) {
        QWidget* panel = m_tabs->AddTab(latin(kTypes[size_t(type)].tabKey), QString(), QString(), type);
        auto* list = new ui::ListView(panel);
        list->setObjectName(latin(kTypes[size_t(type)].listName));
        m_lists[size_t(type)] = list;
        connect(list, &ui::ListView::ItemClick, this, [this, type] { List_ItemClick(type); });
        connect(list, &ui::ListView::DblClick, this, [this, type] { List_DblClick(type); });
        connect(list, &ui::ListView::AfterLabelEdit, this,
                [this, type](bool& cancel, QString& text) { List_AfterLabelEdit(type, cancel, text); });
        connect(list, &ui::ListView::ColumnClick, this, [this, type](int column) { List_ColumnClick(type, column); });
        connect(list, &ui::ListView::KeyDown, this, [this, type](int code, int shift) { List_KeyDown(type, code, shift); });
        connect(list, &ui::ListView::MouseUp, this,
                [this, type](int button, int shift, float x, float y) { List_MouseUp(type, button, shift, x, y); });
        // The view makes a row current by itself (when it takes the focus
        // back from a window that closed, say) and draws it as chosen: that
        // row becomes the selected one, and the commands follow it.
        connect(list, &QTreeWidget::currentItemChanged, this, [this, type, list](QTreeWidgetItem* current) {
            if (!current || current->isSelected() || list->SelectedItem()) return;
            list->SetSelectedItem(current);
            List_ItemClick(type);
        });
        const char* captions[] = {"&Open", "&New", "Help"};
        std::array<CommandButton*, 6>* rows[] = {&m_open, &m_new, &m_help};
        for (int b = 0; b < 3; ++b) {
            auto* button = new CommandButton(panel);
            button->setCaption(latin(captions[b]));
            button->setCaptionAlignment(kxCaptionAlignRight);
            button->setMaskColor(0xFF00FF);
            button->setUseMaskColor(true);
            (*rows[b])[size_t(type)] = button;
        }
        connect(m_open[size_t(type)], &CommandButton::Click, this, [this, type] {
            handle(u"cmdOpen_Click", [this] { FileOpen(); });
            (void)type;
        });
        connect(m_new[size_t(type)], &CommandButton::Click, this, [this] { handle(u"cmdNew_Click", [this] { FileNew(); }); });
        connect(m_help[size_t(type)], &CommandButton::Click, this, [this, type] {
            handle(u"cmdHelp_Click", [type] {
                Utility::SingletonAs<_UserGuide>(Singleton::UserGuide)->Interact(kTypes[size_t(type)].helpTopic);
            });
        });
    }
    qApp->installEventFilter(this);
}

// The width the window opens with when it has no placement of its own: 600
// pixels, or what its six tabs need side by side in the window's font.
int frmWorkspace::openingWidth() const
{
    QTabBar probe;
    probe.setFont(font());
    probe.setIconSize(QSize(16, 16));
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    for (const TypeRow& row : kTypes) probe.addTab(QIcon(blank), latin(row.caption));
    return std::max(600, probe.sizeHint().width() + 24);
}

void frmWorkspace::Interact(int32_t hWndParent)
{
    zkhandler::guard(kClass, u"Interact", [&] {
        if (!m_built) {
            Utility::RestoreAppWindow(QStringLiteral("Workspace Window"), openingWidth(), 420, ui::handleOf(this));
            setWindowIcon(QIcon(QPixmap::fromImage(libraryPicture(kIconAuthor))));
            try {
                setWindowIcon(QIcon(QPixmap::fromImage(LoadLibraryPicture(kIconAuthor, ui::vbResIcon))));
            } catch (const com::Error&) {
            }
            build();
            InitializeTools();
            m_images->setMaskColor(0xFF00FF);
            m_images->setUseMaskColor(true);
            for (const TypeRow& row : kTypes) m_images->add(latin(row.picture), libraryPicture(row.bitmap));
            m_tabs->setImageList(m_images);
            m_tabs->setIconSize(QSize(16, 16));
            for (int type = 0; type < 6; ++type) {
                m_tabs->SetCaption(type + 1, latin(kTypes[size_t(type)].caption));
                m_tabs->SetPictureKey(type + 1, latin(kTypes[size_t(type)].picture));
                m_tabs->SetTag(type + 1, type);
                ui::ListView* list = m_lists[size_t(type)];
                list->setHideSelection(false);
                list->setImageList(m_images);
                list->ClearColumns();
                for (const Column& c : kColumns[size_t(type)])
                    list->AddColumn(latin(c.header), c.width, c.right ? Qt::AlignRight : Qt::AlignLeft);
                list->setSortByLastColumn(true);
            }
            m_sortColumns.fill(0);
            m_built = true;
            Requery(0);
            zkhook::EnableWindowProc(ui::handleOf(this), com::ComPtr<_IWindowProc>(com::make<WorkspaceSink>(this).get()));
        }
        if (hWndParent) {
            if (QWidget* owner = ui::widgetOf(ui::HWND(uint32_t(hWndParent))); owner && owner != this)
                setParent(owner, windowFlags() | Qt::Window);
        }
        show();
        Form_Resize();
        UpdateForm();
        if (auto sheet = Utility::SingletonAs<_PropertySheet>(Singleton::PropertySheet))
            sheet->Capture(ownHandle(), Utility::SingletonInstance(Singleton::GlobalObject).as<IPropertySheet>());
    });
}

void frmWorkspace::InitializeTools()
{
    zkhandler::guard(kClass, u"InitializeTools", [&] {
        for (const ToolRow& row : kTools) {
            ui::Tool* tool = m_toolkit->add(latin(row.id), ui::ToolType::Button);
            const bool about = QLatin1StringView(row.id) == QLatin1StringView("About");
            tool->setCaption(about ? QStringLiteral("&About ") + Utility::ProductInfo()->Name() + QStringLiteral("...")
                                   : latin(row.caption));
            tool->setToolTip(latin(row.tip));
            if (*row.shortcut) tool->setShortcut(QKeySequence(latin(row.shortcut)));
            if (row.bitmap) tool->setPicture(libraryPicture(row.bitmap));
        }
        ui::ToolBar* menuBar = m_toolkit->addBar(QStringLiteral("Menu"), ui::BarType::MenuBar);
        for (const MenuRow& menu : kMenus) {
            ui::Tool* tool = m_toolkit->add(latin(menu.id), ui::ToolType::Menu);
            tool->setCaption(latin(menu.caption));
            menuBar->entries()->add(latin(menu.id));
            MainForms::FillToolEntries(tool->menu(), menu.entries);
        }
        m_fileDeleteMenu = QStringLiteral("File");
        ui::ToolBar* standard = m_toolkit->addBar(QStringLiteral("Standard"), ui::BarType::ToolBar);
        std::vector<const char*> ids;
        for (const BarEntry& e : kStandard) ids.push_back(e.id);
        MainForms::FillToolEntries(standard->entries(), ids);
        for (const BarEntry& e : kStandard) {
            if (QLatin1StringView(e.id) == QLatin1StringView("|")) continue;
            ui::ToolEntry* entry = standard->entries()->Item(latin(e.id));
            if (e.caption) {
                entry->setCaption(latin(e.caption));
                entry->setStyle(ui::EntryStyle::PictureAndCaption);
            } else {
                entry->setStyle(ui::EntryStyle::PictureOnly);
            }
        }
    });
}

ui::Tool* frmWorkspace::fileDeleteEntryTool() const
{
    return m_toolkit ? m_toolkit->find(QStringLiteral("Delete")) : nullptr;
}

QString frmWorkspace::fileDeleteCaption() const
{
    ui::Tool* file = m_toolkit ? m_toolkit->find(m_fileDeleteMenu) : nullptr;
    ui::ToolEntry* entry = file ? file->menu()->find(QStringLiteral("Delete")) : nullptr;
    return entry ? entry->caption() : QString();
}

// ---- Selection ---------------------------------------------------------

com::ComPtr<com::IDispatch> frmWorkspace::SelectedDocument(int type)
{
    if (type < 0 || type > 5) zkhandler::RaiseInvalidCaseSelector(type);
    ui::ListView* list = m_lists[size_t(type)];
    QTreeWidgetItem* row = list ? list->SelectedItem() : nullptr;
    if (!row) return {};
    return itemOf(type, row->text(0));
}

int frmWorkspace::SelectedTypeIndex()
{
    return m_tabs ? m_tabs->Tag(std::max(1, m_tabs->SelectedTab())) : 0;
}

com::ComPtr<_ObjectType> frmWorkspace::SelectedObjectType()
{
    auto types = Utility::SingletonAs<_ObjectTypes>(Singleton::ObjectTypes);
    if (!types) zkhandler::RaiseInvalidState();
    return types->Item(com::Variant(int32_t(SelectedTypeIndex())));
}

com::ComPtr<com::IDispatch> frmWorkspace::SelectedObject()
{
    const int type = SelectedObjectType()->Index();
    if (type < 0 || type > 5) zkhandler::RaiseInvalidCaseSelector(type);
    return SelectedDocument(type);
}

// ---- Lists -------------------------------------------------------------

int frmWorkspace::SortColumn(int type) const { return m_sortColumns[size_t(type)]; }

void frmWorkspace::Requery(int type)
{
    zkhandler::guard(kClass, u"Requery", [&] {
        auto quiet = zkhandler::SuppressAlerts();
        ui::ListView* list = m_lists[size_t(type)];
        list->ClearItems();
        com::ComPtr<com::IDispatch> documents = collectionOf(type);
        const int32_t count = com::vb::CLng(com::getProperty(documents.get(), QStringLiteral("Count")));
        for (int32_t i = 0; i < count; ++i) {
            auto document = itemOf(type, i);
            if (document) AddListItem(type, textOf(document.get(), "Name"), false);
        }
        fitColumns(type);
    });
}

// Fits the list's columns to its width; the interfaces' Version and Status
// keep their texts whole.
void frmWorkspace::fitColumns(int type)
{
    ui::ListView* list = m_lists[size_t(type)];
    zklistview::lvwFitColumns(list, 0);
    if (type == 5) keepReadable(list, {2, 5}, 3);
}

// Widens the short columns (1-based) to their heading and their widest text
// when the fitting left them narrower, taking the room from `giver` (the
// description) while it keeps room for its own heading.
void frmWorkspace::keepReadable(ui::ListView* list, std::initializer_list<int> columns, int giver)
{
    const QFontMetrics metrics(list->font());
    const double tpp = ui::TwipsPerPixelX();
    const auto needs = [&](int c) {
        int px = metrics.horizontalAdvance(list->headerItem()->text(c - 1));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            px = std::max(px, metrics.horizontalAdvance(list->topLevelItem(i)->text(c - 1)));
        return (px + 2 * metrics.averageCharWidth() + 8) * tpp;
    };
    const double giverLeast =
        (metrics.horizontalAdvance(list->headerItem()->text(giver - 1)) + 2 * metrics.averageCharWidth()) * tpp;
    for (int c : columns) {
        const double lack = needs(c) - list->ColumnWidth(c);
        if (lack <= 0) continue;
        const double room = std::max(0.0, list->ColumnWidth(giver) - giverLeast);
        list->SetColumnWidth(c, list->ColumnWidth(c) + lack);
        list->SetColumnWidth(giver, list->ColumnWidth(giver) - std::min(room, lack));
    }
}

QString frmWorkspace::picture(int type, com::IDispatch* document, const QString& name)
{
    if (type == 0) {
        const QString key = QStringLiteral("Interface_") + textOf(document, "PlatformName");
        if (m_images->contains(key)) return key;
        QImage image;
        if (auto platform = objectOf(prop(document, "Interface")))
            if (auto typeLib = objectOf(prop(platform.get(), "TypeLib"))) image = driverPicture(typeLib.get());
        // A driver file without a readable picture keeps its row: the
        // library's project picture stands in.
        m_images->add(key, image.isNull() ? libraryPicture(kBitmapProject) : image);
        return key;
    }
    if (type == 5) {
        const QString key = QStringLiteral("Interface_") + name;
        if (m_images->contains(key)) return key;
        QImage image;
        if (auto typeLib = objectOf(prop(document, "TypeLib")))
            if (com::vb::CLng(prop(document, "InterfaceType")) == kxInterfaceTypePlatform)
                image = driverPicture(typeLib.get());
        m_images->add(key, image.isNull() ? libraryPicture(kBitmapInterface) : image);
        return key;
    }
    return latin(kTypes[size_t(type)].picture);
}

void frmWorkspace::AddListItem(int type, const QString& name, bool selectRow)
{
    zkhandler::guard(kClass, u"AddListItem", [&] {
        auto quiet = zkhandler::SuppressAlerts();
        auto document = itemOf(type, name);
        if (!document) throw com::vbError(91);
        const QString icon = picture(type, document.get(), name);
        ui::ListView* list = m_lists[size_t(type)];
        QStringList cells(list->ColumnCount(), QString());
        cells[0] = name;
        QTreeWidgetItem* row = list->AddItem(name, cells, icon);
        UpdateListItem(type, name);
        if (selectRow && list->Item(name)) list->SetSelectedItem(list->Item(name));
        (void)row;
    });
}

void frmWorkspace::UpdateListItem(int type, const QString& name)
{
    zkhandler::guard(kClass, u"UpdateListItem", [&] {
        auto document = itemOf(type, name);
        if (!document) return;
        ui::ListView* list = m_lists[size_t(type)];
        QTreeWidgetItem* row = list->Item(name);
        if (!row) return;
        const RowValues v = rowValues(type, document.get(), name, m_sortColumns[size_t(type)]);
        if (type == 5) {
            list->SetSmallIcon(row, list->SmallIcon(row));
            const QColor colour = ui::sysColor(v.inUse ? 8 : 17);
            if (row->foreground(0).color() != colour) list->SetForeColor(row, colour);
        }
        for (int i = 0; i < v.cells.size(); ++i)
            if (row->text(i + 1) != v.cells[i]) list->SetText(row, i + 2, v.cells[i]);
        list->SetText(row, list->ColumnCount(), v.sortKey);
    });
}

void frmWorkspace::RemoveListItem(int type, const QString& name, bool& wasSelected)
{
    zkhandler::guard(kClass, u"RemoveListItem", [&] {
        auto quiet = zkhandler::SuppressAlerts();
        ui::ListView* list = m_lists[size_t(type)];
        QTreeWidgetItem* row = list->Item(name);
        if (!row) return;
        wasSelected = list->SelectedItem() == row;
        if (wasSelected) {
            const int i = list->IndexOf(row), n = list->ItemCount();
            if (i < n) list->SetSelectedItem(list->topLevelItem(i));
            else if (i > 1) list->SetSelectedItem(list->topLevelItem(i - 2));
        }
        list->RemoveItem(list->Item(name));
    });
}

void frmWorkspace::onChange(int type, const QString& oldName, const QString& newName)
{
    if (!m_built) return;
    if (oldName == newName) {
        UpdateListItem(type, oldName);
        return;
    }
    bool wasSelected = false;
    if (!oldName.isEmpty()) RemoveListItem(type, oldName, wasSelected);
    if (!newName.isEmpty()) AddListItem(type, newName, wasSelected);
}

void frmWorkspace::OnProjectChanged(const QString& o, const QString& n)
{
    zkhandler::guard(kClass, u"OnProjectChanged", [&] { onChange(0, o, n); });
}
void frmWorkspace::OnSearchChanged(const QString& o, const QString& n)
{
    zkhandler::guard(kClass, u"OnSearchChanged", [&] { onChange(1, o, n); });
}
void frmWorkspace::OnObjectFilterChanged(const QString& o, const QString& n)
{
    zkhandler::guard(kClass, u"OnObjectFilterChanged", [&] { onChange(2, o, n); });
}
void frmWorkspace::OnPropertyFilterChanged(const QString& o, const QString& n)
{
    zkhandler::guard(kClass, u"OnPropertyFilterChanged", [&] { onChange(3, o, n); });
}
void frmWorkspace::OnSubstitutionListChanged(const QString& o, const QString& n)
{
    zkhandler::guard(kClass, u"OnSubstitutionListChanged", [&] { onChange(4, o, n); });
}
void frmWorkspace::OnInterfaceChanged(const QString& o, const QString& n)
{
    zkhandler::guard(kClass, u"OnInterfaceChanged", [&] { onChange(5, o, n); });
}

void frmWorkspace::OnProjectDeactivated(const QString& projectName)
{
    zkhandler::guard(kClass, u"OnProjectDeactivated", [&] {
        if (!m_built) return;
        UpdateListItem(0, projectName);
        UpdateForm();
    });
}

// ---- Commands ----------------------------------------------------------

void frmWorkspace::FileNew()
{
    zkhandler::guard(kClass, u"FileNew", [&] {
        const int type = SelectedObjectType()->Index();
        const int32_t owner = ownHandle();
        switch (type) {
        case 0: {
            auto& dialog = WorkspaceServices::Current().get<NewProjectDialogSlot>();
            if (!dialog) zkhandler::RaiseInvalidState();
            com::ComPtr<_Interface> platform = dialog();
            if (!platform) return;
            com::ComPtr<_Driver> driver = platform->Driver();
            if (!driver) {
                Utility::MessageBox(QStringLiteral("The ") + platform->Name() +
                                        QStringLiteral(" driver is not present or not registered on this system."),
                                    0);
                return;
            }
            QString parameters, description, defaultName;
            if (!driver->GetProjectParameters(QStringLiteral("Untitled"), parameters, description, defaultName)) return;
            auto project = objectOf(com::call(collectionOf(0).get(), QStringLiteral("Add"), platform->Name(), defaultName));
            if (!project) return;
            com::putProperty(project.get(), QStringLiteral("Parameters"), parameters);
            com::putProperty(project.get(), QStringLiteral("Description"), description);
            // Stored whole before its window opens: another process, or this
            // user after a crash, finds the project as the driver described it.
            com::call(project.get(), QStringLiteral("Save"));
            com::call(project.get(), QStringLiteral("Interact"), owner);
            break;
        }
        case 1: {
            auto& dialog = WorkspaceServices::Current().get<NewSearchDialogSlot>();
            if (!dialog) zkhandler::RaiseInvalidState();
            int32_t method = 0;
            if (!dialog(method)) return;
            com::ComPtr<com::IDispatch> search;
            if (method == 0) {
                search = objectOf(com::call(collectionOf(1).get(), QStringLiteral("Add"), QString()));
            } else if (method == 1) {
                auto wizard = Utility::SingletonAs<_SelectiveSearchWizard>(Singleton::SelectiveSearchWizard);
                if (!wizard) zkhandler::RaiseInvalidState();
                search = wizard->Interact(owner);
            }
            if (search) com::call(search.get(), QStringLiteral("Interact"), owner);
            break;
        }
        case 2:
        case 3:
        case 4: {
            auto document = objectOf(com::call(collectionOf(type).get(), QStringLiteral("Add"), QString()));
            if (document) com::call(document.get(), QStringLiteral("Interact"), owner);
            break;
        }
        case 5: {
            com::ComPtr<com::IDispatch> wizard = Utility::SingletonInstance(Singleton::InterfaceWizard);
            if (!wizard) zkhandler::RaiseInvalidState();
            auto created = objectOf(com::call(wizard.get(), QStringLiteral("Interact"), owner, QString()));
            if (created) com::call(created.get(), QStringLiteral("Interact"), owner);
            break;
        }
        default: zkhandler::RaiseInvalidCaseSelector(type);
        }
    });
}

void frmWorkspace::FileOpen()
{
    zkhandler::guard(kClass, u"FileOpen", [&] {
        const int type = SelectedObjectType()->Index();
        if (type < 0 || type > 5) zkhandler::RaiseInvalidCaseSelector(type);
        QTreeWidgetItem* row = m_lists[size_t(type)]->SelectedItem();
        if (!row) throw com::vbError(91);  // object variable not set
        auto document = itemOf(type, row->text(0));
        if (!document) throw com::vbError(91);
        com::call(document.get(), QStringLiteral("Interact"), ownHandle());
        UpdateForm();
    });
}

void frmWorkspace::FileRename()
{
    zkhandler::guard(kClass, u"FileRename", [&] {
        const int type = SelectedObjectType()->Index();
        if (type < 0 || type > 5) zkhandler::RaiseInvalidCaseSelector(type);
        ui::ListView* list = m_lists[size_t(type)];
        list->StartLabelEdit(list->SelectedItem());
    });
}

void frmWorkspace::FileRemove(bool sendToRecycleBin)
{
    zkhandler::guard(kClass, u"FileRemove", [&] {
        auto document = SelectedObject();
        if (!document) return;
        auto objectType = SelectedObjectType();
        const int type = objectType->Index();
        const QString name = textOf(document.get(), "Name");
        auto options = Utility::SingletonAs<_Options>(Singleton::Options);
        if (options && options->ConfirmObjectDeletions()) {
            const QString prompt = sendToRecycleBin
                                       ? QStringLiteral("OK to send ") + objectType->SingularName() + QStringLiteral(" '") +
                                             name + QStringLiteral("' to the Recycle Bin?")
                                       : QStringLiteral("OK to delete ") + objectType->SingularName() +
                                             QStringLiteral(" '") + name + QStringLiteral("'?");
            if (Utility::MessageBox(prompt, 33, QStringLiteral("Confirm File Delete")) == 2) return;
        }
        kxshared::MousePtr pointer(kPointerHourglass);
        // A document open in its own window is closed first (without saving),
        // so that no window is left on a removed document; a refusal keeps it.
        if (com::vb::CBool(prop(document.get(), "IsVisible")) &&
            !com::vb::CBool(com::call(document.get(), QStringLiteral("Unload"), int32_t(kxUnloadSaveNo))))
            return;
        if (type < 0 || type > 5) zkhandler::RaiseInvalidCaseSelector(type);
        com::call(collectionOf(type).get(), QStringLiteral("Remove"), name, sendToRecycleBin);
        UpdateForm();
    });
}

void PrintDocumentReport(com::IDispatch* report)
{
    if (!report) return;
    auto& dialog = WorkspaceServices::Current().get<PrintDialogSlot>();
    if (!dialog) zkhandler::RaiseInvalidState();
    try {
        dialog(report);
    } catch (...) {
        try {
            com::call(report, QStringLiteral("TearDown"));
        } catch (const com::Error&) {
        }
        throw;
    }
    com::call(report, QStringLiteral("TearDown"));
}

void frmWorkspace::FilePrint()
{
    zkhandler::guard(kClass, u"FilePrint", [&] {
        auto document = SelectedObject();
        if (!document) return;
        PrintDocumentReport(objectOf(com::call(document.get(), QStringLiteral("CreateReport"))).get());
    });
}

void frmWorkspace::ProjectSearch(const QString& projectName)
{
    zkhandler::guard(kClass, u"ProjectSearch", [&] {
        auto search = objectOf(com::call(collectionOf(1).get(), QStringLiteral("Add"), QString()));
        if (!search) return;
        auto options = Utility::SingletonAs<_Options>(Singleton::Options);
        auto criteria = objectOf(prop(search.get(), "Criteria"));
        if (!options || !criteria) zkhandler::RaiseInvalidState();
        com::IDispatch* c = criteria.get();
        com::putProperty(c, QStringLiteral("Operation"), options->Operation());
        com::putProperty(c, QStringLiteral("IncludeReadOnlyValues"), options->IncludeReadOnlyValues());
        com::putProperty(c, QStringLiteral("TextMatching"), options->TextMatching());
        com::putProperty(c, QStringLiteral("MatchCase"), options->MatchCase());
        com::putProperty(c, QStringLiteral("WordLetters"), options->WordLetters());
        com::putProperty(c, QStringLiteral("WordDigits"), options->WordDigits());
        com::putProperty(c, QStringLiteral("WordChars"), options->WordChars());
        com::putProperty(c, QStringLiteral("ObjectFilter"), QStringLiteral("{") + projectName + QStringLiteral(".*.*}"));
        com::putProperty(c, QStringLiteral("PropertyFilter"), options->PropertyFilter());
        com::putProperty(search.get(), QStringLiteral("IsDirty"), false);
        com::call(search.get(), QStringLiteral("Interact"), ownHandle());
    });
}

void frmWorkspace::InterfaceSupport()
{
    zkhandler::guard(kClass, u"InterfaceSupport", [&] {
        QTreeWidgetItem* row = m_lists[5]->SelectedItem();
        if (!row) throw com::vbError(91);
        auto document = itemOf(5, m_lists[5]->KeyOf(row));
        if (!document) throw com::vbError(91);
        com::IDispatch* d = document.get();
        const QString name = textOf(d, "Name");
        auto info = com::make<ProductInfo>();
        info->Initialize(QStringLiteral("The ") + name + QStringLiteral(" Interface"), name, textOf(d, "Version"),
                         textOf(d, "PublisherName"), textOf(d, "PublisherURL"), textOf(d, "SupportURL"),
                         textOf(d, "SupportEmail"), textOf(d, "SupportPhone"), textOf(d, "SupportPolicy"),
                         textOf(d, "CopyrightNotice"));
        // The texts may come from a downloaded interface: shown as text
        // alone, never handed to the shell.
        QStringList lines;
        const std::pair<const char*, QString> fields[] = {
            {"Version", info->Version()},           {"Publisher", info->PublisherName()},
            {"Publisher's web site", info->PublisherURL()}, {"Support web site", info->SupportURL()},
            {"Support e-mail", info->SupportEmail()},  {"Support phone", info->SupportPhone()},
        };
        for (const auto& [label, value] : fields)
            if (!value.isEmpty()) lines << latin(label) + QStringLiteral(": ") + value;
        if (!info->SupportPolicy().isEmpty()) lines << QString() << info->SupportPolicy();
        if (!info->CopyrightNotice().isEmpty()) lines << QString() << info->CopyrightNotice();
        if (lines.isEmpty()) lines << QStringLiteral("The publisher of this interface gave no support details.");
        Utility::MessageBox(lines.join(QStringLiteral("\r\n")), 64, info->Title());
    });
}

void frmWorkspace::Toolkit_ToolClick(const QString& id)
{
    handle(u"Toolkit_ToolClick", [&] {
        kxshared::MousePtr pointer(kPointerHourglass);
        const int32_t owner = ownHandle();
        auto call = [](Singleton which, const char* member, auto... args) {
            com::ComPtr<com::IDispatch> target = Utility::SingletonInstance(which);
            if (!target) zkhandler::RaiseInvalidState();
            return com::call(target.get(), latin(member), args...);
        };
        if (id == u"New") FileNew();
        else if (id == u"Open") FileOpen();
        else if (id == u"Rename") FileRename();
        else if (id == u"Delete") FileRemove(true);
        else if (id == u"Search") {
            auto project = SelectedProject();
            if (!project) throw com::vbError(91);
            ProjectSearch(textOf(project.get(), "Name"));
        } else if (id == u"Print") FilePrint();
        else if (id == u"Exit") FileExit();
        else if (std::any_of(kTypes.begin(), kTypes.end(), [&](const TypeRow& row) { return id == latin(row.tabKey); }))
            m_tabs->SelectTab(id);
        else if (id == u"SystemResources") frmSystemResources::instance()->Interact(ui::HWND(uint32_t(owner)));
        else if (id == u"ProblemLog") Utility::ProblemLog()->Interact();
        else if (id == u"Properties") {
            if (auto sheet = Utility::SingletonAs<_PropertySheet>(Singleton::PropertySheet)) sheet->Show(true);
        } else if (id == u"SelectiveSearchWizard") {
            auto wizard = Utility::SingletonAs<_SelectiveSearchWizard>(Singleton::SelectiveSearchWizard);
            if (!wizard) zkhandler::RaiseInvalidState();
            if (auto search = wizard->Interact(owner)) com::call(search.get(), QStringLiteral("Interact"), owner);
        } else if (id == u"InterfaceWizard") {
            auto created = objectOf(call(Singleton::InterfaceWizard, "Interact", owner, QString()));
            if (created) com::call(created.get(), QStringLiteral("Interact"), owner);
        } else if (id == u"LiveUpdateWizard") {
            auto wizard = Utility::SingletonAs<_LiveUpdateWizard>(Singleton::LiveUpdateWizard);
            if (!wizard) zkhandler::RaiseInvalidState();
            wizard->Interact();
        } else if (id == u"RefreshCache") call(Singleton::PropertyCache, "Refresh", true);
        else if (id == u"Options") call(Singleton::Options, "Interact");
        else if (id == u"UsersGuide") Utility::SingletonAs<_UserGuide>(Singleton::UserGuide)->Interact(8);
        else if (id == u"TechnicalSupport") zkwin32::OpenURL(Utility::ProductInfo()->SupportURL());
        else if (id == u"InterfaceSupport") InterfaceSupport();
        else if (id == u"About") call(Singleton::AboutDialog, "Interact", owner);
    });
}

void frmWorkspace::UpdateForm()
{
    zkhandler::guard(kClass, u"UpdateForm", [&] {
        if (!m_built) return;
        Utility::UpdateToolbars(m_toolkit->toolBars());
        const QString title = Utility::ProductInfo()->Title();
        if (windowTitle() != title) setWindowTitle(title);
        const int k = SelectedObjectType()->Index();
        if (k < 0 || k > 5) zkhandler::RaiseInvalidCaseSelector(k);
        auto selected = SelectedDocument(k);
        const bool s = selected != nullptr;
        if (m_open[size_t(k)]->Enabled() != s) m_open[size_t(k)]->setEnabledFlag(s);
        auto set = [this](const char* id, bool enabled) { m_toolkit->Item(latin(id))->setEnabled(enabled); };
        set("New", true);
        set("Open", s);
        set("Rename", s);
        bool deletable = s && !com::vb::CBool(prop(selected.get(), "IsVisible"));
        if (deletable && k == 5) deletable = !com::vb::CBool(prop(selected.get(), "IsSystemDefined"));
        set("Delete", deletable);
        auto options = Utility::SingletonAs<_Options>(Singleton::Options);
        const bool confirm = options ? options->ConfirmObjectDeletions() : true;
        if (ui::Tool* file = m_toolkit->find(m_fileDeleteMenu))
            if (ui::ToolEntry* entry = file->menu()->find(QStringLiteral("Delete")))
                entry->setCaption(confirm ? QStringLiteral("&Delete...") : QStringLiteral("&Delete"));
        set("Search", s && k == 0);
        set("Print", s);
    });
}

// ---- Lists' and buttons' events ----------------------------------------

void frmWorkspace::List_ItemClick(int type)
{
    handle(u"List_ItemClick", [&] {
        auto quiet = zkhandler::SuppressAlerts();
        auto document = SelectedDocument(type);
        UpdateForm();
        if (auto sheet = Utility::SingletonAs<_PropertySheet>(Singleton::PropertySheet))
            sheet->SelectObject(ownHandle(), document ? document.as<IPropertySheet>() : com::ComPtr<IPropertySheet>());
    });
}

void frmWorkspace::List_DblClick(int type)
{
    handle(u"List_DblClick", [&] {
        if (auto document = SelectedDocument(type)) com::call(document.get(), QStringLiteral("Interact"), ownHandle());
    });
}

void frmWorkspace::List_AfterLabelEdit(int type, bool& cancel, QString& newText)
{
    handle(u"List_AfterLabelEdit", [&] {
        if (!zkwin32::IsValidIdentifier(newText)) {
            Utility::MessageBox(QStringLiteral("'") + newText + QStringLiteral("' is not a valid object name."), 48);
            cancel = true;
            return;
        }
        auto selected = SelectedDocument(type);
        if (!selected) return;
        const QString current = textOf(selected.get(), "Name");
        if (itemOf(type, newText) && current.compare(newText, Qt::CaseInsensitive) != 0) {
            Utility::MessageBox(QStringLiteral("The name '") + newText + QStringLiteral("' is already in use."), 48);
            cancel = true;
            return;
        }
        com::putProperty(selected.get(), QStringLiteral("Name"), newText);
    });
}

void frmWorkspace::List_ColumnClick(int type, int column)
{
    handle(u"List_ColumnClick", [&] {
        m_sortColumns[size_t(type)] = column - 1;
        Requery(type);
    });
}

void frmWorkspace::List_KeyDown(int type, int keyCode, int shift)
{
    (void)type;
    handle(u"List_KeyDown", [&] {
        if (keyCode != vbKeyDelete) return;
        if (shift == 0) FileRemove(true);
        else if (shift == 1) FileRemove(false);
    });
}

void frmWorkspace::List_MouseUp(int type, int button, int shift, float x, float y)
{
    handle(u"List_MouseUp", [&] {
        if (button != 2 || shift != 0) return;
        ui::ListView* list = m_lists[size_t(type)];
        // A right-click chooses the row under it, as a left click does, and
        // the commands offered follow that choice.
        if (x >= 0 && y >= 0) {
            const QPoint at(int(x / ui::TwipsPerPixelX()), int(y / ui::TwipsPerPixelY()));
            if (QTreeWidgetItem* under = list->itemAt(at); under && under != list->SelectedItem())
                list->SetSelectedItem(under);
        }
        List_ItemClick(type);
        QTreeWidgetItem* row = list->SelectedItem();
        const QString text = row ? row->text(0) : QString();
        const QString id = latin(kTypes[size_t(type)].listName);
        ui::Tool* popup = m_toolkit->find(id);
        if (!popup) popup = m_toolkit->add(id, ui::ToolType::Menu);
        popup->menu()->clear();
        if (!text.isEmpty()) MainForms::FillToolEntries(popup->menu(), contextEntries(type));
        else popup->menu()->add(QStringLiteral("New"));
        m_toolkit->popup(id);
        if (m_toolkit->find(id)) m_toolkit->remove(id);
    });
}

void frmWorkspace::TabCtrl_TabClick(int index)
{
    handle(u"TabCtrl_TabClick", [&] {
        kxshared::MousePtr pointer(kPointerHourglass);
        Form_Resize();
        const QString key = m_tabs->Key(index);
        int type = -1;
        for (int t = 0; t < 6; ++t)
            if (key == latin(kTypes[size_t(t)].tabKey)) type = t;
        if (type < 0) zkhandler::RaiseInvalidCaseSelector(key);
        Requery(type);
        UpdateForm();
    });
}

// ---- Layout, keys, closing ---------------------------------------------

void frmWorkspace::Form_Resize()
{
    handle(u"Form_Resize", [&] {
        if (!m_built) return;
        QWidget* inner = centralWidget();
        const int W = inner->width();
        const int statusHeight = 24;
        const int H = std::max(0, inner->height() - statusHeight);
        m_status->setGeometry(0, std::max(0, inner->height() - statusHeight), W, statusHeight);
        m_frame->setGeometry(0, 0, W, H);
        m_tabs->setGeometry(5, 5, std::max(0, W - 10), std::max(0, H - 10));
        const int CW = int(m_tabs->ClientWidth() / ui::TwipsPerPixelX() + 0.5);
        const int CH = int(m_tabs->ClientHeight() / ui::TwipsPerPixelY() + 0.5);
        const int L = CW - 5 - 100;  // the button column; not clamped
        const int listWidth = std::max(0, L - 10), listHeight = std::max(0, CH - 10);
        const int k = SelectedObjectType()->Index();
        if (k < 0 || k > 5) zkhandler::RaiseInvalidCaseSelector(k);
        ui::ListView* list = m_lists[size_t(k)];
        list->setGeometry(5, 5, listWidth, listHeight);
        m_open[size_t(k)]->setGeometry(L, 5, 100, 28);
        m_new[size_t(k)]->setGeometry(L, 38, 100, 28);
        m_help[size_t(k)]->setGeometry(L, 71, 100, 28);
        list->SetColumnWidth(list->ColumnCount(), 0);
        fitColumns(k);
    });
}

void frmWorkspace::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmWorkspace::Form_KeyDown(int keyCode, int shift)
{
    handle(u"Form_KeyDown", [&] {
        if (keyCode == vbKeyF1 && shift == 0) Utility::SingletonAs<_UserGuide>(Singleton::UserGuide)->Interact(8);
        else if (keyCode == vbKeyF1 && shift == 1) Utility::ProblemLog()->Interact();
    });
}

bool frmWorkspace::eventFilter(QObject* watched, QEvent* event)
{
    // Key preview: the window sees each key before the focused control.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        Form_KeyDown(ui::vbKeyCode(key), ui::UserControl::vbShift(key->modifiers()));
    }
    return QMainWindow::eventFilter(watched, event);
}

bool frmWorkspace::UnloadForm()
{
    bool unloaded = false;
    zkhandler::guard(kClass, u"UnloadForm", [&] {
        m_closing = true;
        try {
            if (!Utility::GlobalUnload(kxUnloadSavePrompt)) {
                m_closing = false;
                return;
            }
        } catch (...) {
            m_closing = false;
            throw;
        }
        if (auto sheet = Utility::SingletonAs<_PropertySheet>(Singleton::PropertySheet)) sheet->Release(ownHandle());
        Utility::SaveAppWindow(QStringLiteral("Workspace Window"), ui::handleOf(this));
        hide();
        if (Utility::MainForm() == this) Utility::SetMainForm(nullptr);
        unloaded = true;
    });
    return unloaded;
}

void frmWorkspace::FileExit()
{
    zkhandler::guard(kClass, u"FileExit", [&] { close(); });
}

void frmWorkspace::closeEvent(QCloseEvent* event)
{
    if (m_closing) {  // closing already (the global unload closes this window too)
        event->accept();
        return;
    }
    bool unloaded = false;
    handle(u"Form_QueryUnload", [&] {
        kxshared::MousePtr pointer(kPointerHourglass);
        unloaded = UnloadForm();
    });
    m_closing = false;
    if (unloaded) event->accept();
    else event->ignore();
}

}  // namespace kxlib
