#include "frmInterface.h"
#include "../document/DocumentWindow.h"

#include "InterfaceDialogs.h"

#include "../../basics/ProductInfo.h"
#include "../../basics/UserGuide.h"
#include "../../basics/WorkspaceServices.h"
#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/IWindowProc.h"
#include "../../controls/ProblemIndicator.h"
#include "../../controls/StatusBar.h"
#include "../../controls/zkhook.h"
#include "../../controls/zklistview.h"
#include "../../documents/ObjectTypes.h"
#include "../../documents/Singletons.h"
#include "../../documents/UtilityFonts.h"
#include "../../documents/UtilitySheet.h"
#include "../../errors/Utility.h"
#include "../../interfaces/Interfaces.h"
#include "../../resources/LibraryPicture.h"
#include "../filesaveas/frmFile_SaveAs.h"
#include "../main/MainForms.h"
#include "../main/frmWorkspace.h"

#include <MousePtr.h>
#include <com/LateBound.h>
#include <support/GlobalUtility.h>
#include <ui/Cursor.h>
#include <ui/Forms.h>
#include <ui/ImageList.h>
#include <ui/Keyboard.h>
#include <ui/ListView.h>
#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>
#include <ui/Toolkit.h>
#include <ui/UserControl.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

namespace kxlib {

using Utility::Singleton;

namespace {

constexpr auto kClass = u"frmInterface";
constexpr int32_t kTopicKestrix = 1;
constexpr int kMinWidth = 250, kMinHeight = 200;
constexpr int kStatusHeight = 24;  // 360 twips
constexpr int kRightButton = 2;

// The library's pictures of this window.
constexpr int kBitmapDiagnostics = 17;
constexpr int kBitmapClass = 26;
constexpr int kBitmapCollectionProperty = 27;
constexpr int kBitmapObjectProperty = 28;
constexpr int kBitmapValueProperty = 29;
constexpr int kBitmapArrayProperty = 30;
constexpr int kIconInterfaceEditor = 14;

QString latin(const char* text) { return QString::fromLatin1(text); }

// The image list's keys, in the order they are added.
struct ImageRow {
    const char* key;
    int bitmap;
};
constexpr ImageRow kImages[] = {
    {"Class", kBitmapClass},
    {"Value", kBitmapValueProperty},
    {"Array", kBitmapArrayProperty},
    {"Object", kBitmapObjectProperty},
    {"Collection", kBitmapCollectionProperty},
};

QString imageOfKind(int32_t kind)
{
    switch (kind) {
    case kxPropertyKindValue: return latin("Value");
    case kxPropertyKindArray: return latin("Array");
    case kxPropertyKindObject:
    case kxPropertyKindObjectArray: return latin("Object");
    case kxPropertyKindCollection: return latin("Collection");
    default: break;
    }
    zkhandler::RaiseInvalidCaseSelector(kind);
    return {};
}

// The tools in the order they are made: id, caption (null: set in code),
// shortcut, bitmap (0 none).
struct ToolRow {
    const char* id;
    const char* caption;
    const char* shortcut;
    int bitmap;
};
constexpr ToolRow kTools[] = {
    {"Save", "&Save", "Ctrl+S", kBitmapSaveAs},
    {"Login", "Publisher Login...", "", 0},
    {"SetPassword", nullptr, "", 0},
    {"Print", "&Print...", "Ctrl+P", kBitmapPrint},
    {"Close", "&Close", "", 0},
    {"AddClass", "&Add Class...", "", kBitmapNew},
    {"RemoveClass", "&Remove Class", "", kBitmapClear},
    {"AddProperty", "&Add Property...", "", kBitmapNew},
    {"AddSpecialProperty", "Add &Special Property...", "", kBitmapNew},
    {"RemoveProperty", "&Remove", "", kBitmapClear},
    {"Diagnostics", "&Diagnostics...", "", kBitmapDiagnostics},
    {"Properties", "&Properties", "F4", kBitmapProperties},
    {"Options", "&Options...", "", 0},
    {"UsersGuide", "User's Guide", "F1", kBitmapHelp},
    {"AboutThisInterface", "About &This Interface...", "", kBitmapHelp},
    {"About", nullptr, "", 0},
};

// The menus of the menu bar; "|" is a separator after the entry before it.
struct MenuRow {
    const char* id;
    const char* caption;
    std::vector<const char*> entries;
};
const MenuRow kMenus[] = {
    {"File", "&File", {"Save", "|", "Login", "SetPassword", "|", "Print", "|", "Close"}},
    {"View", "&View", {"Diagnostics", "|", "Properties", "|", "Options"}},
    {"Class", "&Class", {"AddClass", "RemoveClass"}},
    {"Property", "&Property", {"AddProperty", "AddSpecialProperty", "RemoveProperty"}},
    {"Help", "&Help", {"UsersGuide", "AboutThisInterface", "|", "About"}},
};
const std::vector<const char*> kStandard = {"Save", "Print", "|", "Properties", "|", "Diagnostics"};

// What a schema object shows in the property sheet; null when it offers
// no rows.
com::ComPtr<IPropertySheet> sheetOf(com::IUnknown* object)
{
    return com::ComPtr<com::IUnknown>(object).as<IPropertySheet>();
}


}  // namespace

frmInterface::frmInterface() : EditorWindow(QString::fromUtf16(kClass))
{
    setWindowTitle(QStringLiteral("Interface"));
}

// ---- Opening ---------------------------------------------------------------

void frmInterface::build()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    m_frame = new Frame(central);
    m_frame->setObjectName(QStringLiteral("fraMain"));
    m_frame->setBorderStyle(2);
    m_classes = new ui::ListView(m_frame);
    m_classes->setObjectName(QStringLiteral("lstClasses"));
    m_properties = new ui::ListView(m_frame);
    m_properties->setObjectName(QStringLiteral("lstProperties"));
    m_status = new StatusBar(central);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    MainForms::AddHelpAndIndicator(m_status, m_cmdHelp, m_indicator);
    connect(m_cmdHelp, &CommandButton::Click, this, [this] {
        handle(u"cmdHelp_Click", [] { Utility::SingletonAs<_UserGuide>(Singleton::UserGuide)->Interact(kTopicKestrix); });
    });
    m_images = new ui::ImageList(this);
    m_toolkit = new ui::Toolkit(this);
    connect(m_toolkit, &ui::Toolkit::ToolClick, this, [this](ui::Tool* tool) { Toolkit_ToolClick(tool->ID()); });

    connect(m_classes, &ui::ListView::ItemClick, this, [this] { lstClasses_ItemClick(); });
    connect(m_classes, &ui::ListView::DblClick, this, [this] { lstClasses_DblClick(); });
    connect(m_classes, &ui::ListView::MouseUp, this,
            [this](int button, int shift, float, float) { lstClasses_MouseUp(button, shift); });
    connect(m_classes, &ui::ListView::GotFocus, this, [this] { focusChanged(false, true); });
    connect(m_classes, &ui::ListView::LostFocus, this, [this] { focusChanged(false, false); });
    connect(m_properties, &ui::ListView::ItemClick, this, [this] { lstProperties_ItemClick(); });
    connect(m_properties, &ui::ListView::DblClick, this, [this] { lstProperties_DblClick(); });
    connect(m_properties, &ui::ListView::MouseUp, this,
            [this](int button, int shift, float, float) { lstProperties_MouseUp(button, shift); });
    connect(m_properties, &ui::ListView::GotFocus, this, [this] { focusChanged(true, true); });
    connect(m_properties, &ui::ListView::LostFocus, this, [this] { focusChanged(true, false); });
    qApp->installEventFilter(this);
}

void frmInterface::Interact(Interface* target, int32_t hWndParent)
{
    zkhandler::guard(kClass, u"Interact", [&] {
        if (!target) zkhandler::RaiseInvalidArgument(QStringLiteral("Interface"), com::Variant::nothing());
        m_objectType = Utility::ObjectTypeOf(kxObjectTypeInterface);
        kxshared::MousePtr pointer(ui::vbHourglass);
        m_interface = com::ComPtr<Interface>(target);
        _InterfaceDocument& document = *target;  // not null: checked above
        m_sheetObject = sheetOf(&document);
        const QImage icon = MainForms::Picture(kIconInterfaceEditor, ui::vbResIcon);
        if (!icon.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(icon)));
        build();
        Utility::InitWindowPos(ui::handleOf(this), 400, 300, kMinWidth, kMinHeight);
        InitializeTools();
        m_images->setMaskColor(0xFF00FF);
        m_images->setUseMaskColor(true);
        for (const ImageRow& row : kImages) m_images->add(latin(row.key), MainForms::Picture(row.bitmap));
        for (ui::ListView* list : {m_classes, m_properties}) {
            list->setImageList(m_images);
            if (list->ColumnCount() == 0)
                list->AddColumn(list == m_classes ? QStringLiteral("Classes") : QStringLiteral("Properties of <class>"),
                                1440);
            list->setHideSelection(false);
            list->setSorted(false);
        }
        m_built = true;
        const QPointer<frmInterface> self(this);
        hookWindowProc(
            kMinWidth, kMinHeight,
            [self]() -> com::ComPtr<IPropertySheet> {
                return self && self->document() ? self->sheetObject() : nullptr;
            },
            [self] { return self ? self->toolkit() : nullptr; });
        show();
        ui::SetWindowOwner(ui::handleOf(this), ui::HWND(uint32_t(hWndParent)));
        Form_Resize();
        RequeryClasses(QString());
        RequeryProperties(QString());
        UpdateForm();
    });
}

void frmInterface::InitializeTools()
{
    zkhandler::guard(kClass, u"InitializeTools", [&] {
        for (const ToolRow& row : kTools) {
            ui::Tool* tool = m_toolkit->add(latin(row.id), ui::ToolType::Button);
            QString caption = row.caption ? latin(row.caption) : QString();
            if (QLatin1StringView(row.id) == QLatin1StringView("SetPassword"))
                caption = m_interface->IsSecured() ? QStringLiteral("Change Password...") : QStringLiteral("Set Password...");
            else if (QLatin1StringView(row.id) == QLatin1StringView("About"))
                caption = QStringLiteral("&About ") + Utility::ProductInfo()->Name() + QStringLiteral("...");
            tool->setCaption(caption);
            if (*row.shortcut) tool->setShortcut(QKeySequence(latin(row.shortcut)));
            if (row.bitmap) tool->setPicture(MainForms::Picture(row.bitmap));
        }
        ui::ToolBar* menuBar = m_toolkit->addBar(QStringLiteral("Interface Menu"), ui::BarType::MenuBar);
        for (const MenuRow& menu : kMenus) {
            ui::Tool* tool = m_toolkit->add(latin(menu.id), ui::ToolType::Menu);
            tool->setCaption(latin(menu.caption));
            menuBar->entries()->add(latin(menu.id));
            MainForms::FillToolEntries(tool->menu(), menu.entries);
        }
        m_classMenuRemove = m_toolkit->Item(QStringLiteral("Class"))->menu()->Item(QStringLiteral("RemoveClass"));
        m_propertyMenuRemove =
            m_toolkit->Item(QStringLiteral("Property"))->menu()->Item(QStringLiteral("RemoveProperty"));
        ui::ToolBar* standard = m_toolkit->addBar(QStringLiteral("Standard"), ui::BarType::ToolBar);
        MainForms::FillToolEntries(standard->entries(), kStandard);
        ui::ToolEntry* diagnostics = standard->entries()->Item(QStringLiteral("Diagnostics"));
        diagnostics->setCaption(QStringLiteral("Diagnostics"));
        diagnostics->setStyle(ui::EntryStyle::PictureAndCaption);
        m_toolkit->add(QStringLiteral("PopupMenu"), ui::ToolType::Menu);
    });
}

// ---- Lists -----------------------------------------------------------------

com::ComPtr<_ClassDefinition> frmInterface::SelectedClass()
{
    return zkhandler::guard(kClass, u"SelectedClass", [&]() -> com::ComPtr<_ClassDefinition> {
        QTreeWidgetItem* item = m_classes ? m_classes->SelectedItem() : nullptr;
        if (!item || !m_interface) return {};
        com::ComPtr<_Class> c = m_interface->Classes()->Item(com::Variant(item->text(0)));
        return c ? c.as<_ClassDefinition>() : nullptr;
    });
}

com::ComPtr<_PropertyDefinition> frmInterface::SelectedProperty()
{
    return zkhandler::guard(kClass, u"SelectedProperty", [&]() -> com::ComPtr<_PropertyDefinition> {
        com::ComPtr<_ClassDefinition> c = SelectedClass();
        QTreeWidgetItem* item = m_properties->SelectedItem();
        if (!c || !item) return {};
        com::ComPtr<_Property> p = c->Properties()->Item(com::Variant(item->text(0)));
        return p ? p.as<_PropertyDefinition>() : nullptr;
    });
}

void frmInterface::RequeryClasses(const QString& SelectName)
{
    zkhandler::guard(kClass, u"RequeryClasses", [&] {
        com::ComPtr<_Classes> classes = m_interface->Classes();
        QStringList names;
        const int32_t n = classes->Count();
        for (int32_t i = 0; i < n; ++i) names << classes->Item(com::Variant(i))->Name();
        std::stable_sort(names.begin(), names.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        m_classes->ClearItems();
        QTreeWidgetItem* chosen = nullptr;
        for (const QString& name : names) {
            QTreeWidgetItem* item = m_classes->AddItem(name, {name}, QStringLiteral("Class"));
            if (!chosen && !SelectName.isEmpty() && name.compare(SelectName, Qt::CaseInsensitive) == 0) chosen = item;
        }
        if (!chosen && m_classes->ItemCount() > 0) chosen = m_classes->topLevelItem(0);
        const QSignalBlocker quiet(m_classes);
        m_classes->SetSelectedItem(chosen);
        zklistview::lvwFitColumns(m_classes, 0);
    });
}

void frmInterface::RequeryProperties(const QString& SelectName)
{
    zkhandler::guard(kClass, u"RequeryProperties", [&] {
        m_properties->ClearItems();
        com::ComPtr<_ClassDefinition> c = SelectedClass();
        QTreeWidgetItem* chosen = nullptr;
        if (!c) {
            m_properties->headerItem()->setText(0, QStringLiteral("Properties"));
        } else {
            m_properties->headerItem()->setText(0, QStringLiteral("Properties of ") + c->Name());
            com::ComPtr<_Properties> props = c->Properties();
            const int32_t n = props->Count();
            for (int32_t i = 0; i < n; ++i) {
                com::ComPtr<_Property> p = props->Item(com::Variant(i));
                const QString name = p->Name();
                int32_t kind = kxPropertyKindValue;
                {
                    auto quiet = zkhandler::SuppressAlerts();
                    kind = p->Kind();
                }
                QTreeWidgetItem* item = m_properties->AddItem(name, {name}, imageOfKind(kind));
                if (name.compare(SelectName, Qt::CaseInsensitive) <= 0 && !SelectName.isEmpty()) chosen = item;
            }
        }
        if (!chosen && m_properties->ItemCount() > 0) chosen = m_properties->topLevelItem(0);
        const QSignalBlocker quiet(m_properties);
        m_properties->SetSelectedItem(chosen);
        zklistview::lvwFitColumns(m_properties, 0);
    });
}

void frmInterface::UpdatePropertySheet(const com::ComPtr<IPropertySheet>& Target, bool Show)
{
    zkhandler::guard(kClass, u"UpdatePropertySheet", [&] {
        m_sheetObject = Target;
        auto sheet = Utility::PropertySheet();
        if (!sheet) return;
        sheet->SelectObject(ownHandle(), Target);
        if (Target) sheet->Refresh(Target);
        if (Show) sheet->Show(true);
    });
}

// ---- State of the commands ------------------------------------------------------

void frmInterface::setEnabled(const char* id, bool enabled)
{
    ui::Tool* tool = m_toolkit->Item(latin(id));
    if (tool->enabled() != enabled) tool->setEnabled(enabled);
}

void frmInterface::setCaption(const char* id, ui::ToolEntry* menuCopy, const QString& caption)
{
    ui::Tool* tool = m_toolkit->Item(latin(id));
    if (tool->caption() != caption) tool->setCaption(caption);
    if (menuCopy && menuCopy->caption() != caption) menuCopy->setCaption(caption);
}

QString frmInterface::classMenuRemoveCaption() const
{
    return m_classMenuRemove ? m_classMenuRemove->caption() : QString();
}

QString frmInterface::propertyMenuRemoveCaption() const
{
    return m_propertyMenuRemove ? m_propertyMenuRemove->caption() : QString();
}

void frmInterface::UpdateForm()
{
    zkhandler::guard(kClass, u"UpdateForm", [&] {
        if (!m_built) return;
        Utility::UpdateToolbars(m_toolkit->toolBars());
        if (!m_interface) return;
        const QString caption = m_objectType->SingularName() + QStringLiteral(": ") + m_interface->Name();
        if (windowTitle() != caption) setWindowTitle(caption);
        const bool locked = m_interface->IsLocked();
        const bool editable = m_interface->IsUpdatable() && !locked;
        QTreeWidgetItem* cls = m_classes->SelectedItem();
        QTreeWidgetItem* prop = m_properties->SelectedItem();
        setEnabled("SetPassword", editable);
        setEnabled("Login", locked);
        setEnabled("AddClass", editable);
        setEnabled("RemoveClass", editable && cls);
        setCaption("RemoveClass", m_classMenuRemove,
                   cls ? QStringLiteral("&Remove '") + cls->text(0) + QStringLiteral("' Class")
                       : QStringLiteral("&Remove Class"));
        setEnabled("AddProperty", editable && cls);
        setEnabled("AddSpecialProperty", editable && cls);
        setEnabled("RemoveProperty", editable && prop);
        setCaption("RemoveProperty", m_propertyMenuRemove,
                   prop ? QStringLiteral("&Remove '") + prop->text(0) + QStringLiteral("' Property")
                        : QStringLiteral("&Remove Property"));
        bool help = false;
        {
            auto quiet = zkhandler::SuppressAlerts();
            help = !m_interface->HelpFile().isEmpty();
        }
        setEnabled("AboutThisInterface", help);
    });
}

// ---- Commands ----------------------------------------------------------------

bool frmInterface::CommitChanges()
{
    // The window edits nothing in place (its settings are edited on the
    // property sheet, which commits its own edits), so there is no pending
    // edit to validate.
    return zkhandler::guard(kClass, u"CommitChanges", [&] { return true; });
}

bool frmInterface::Save()
{
    return zkhandler::guard(kClass, u"Save", [&] {
        if (!CommitChanges()) return false;
        if (!DocumentWindow::saveDocument(*m_interface, m_objectType.get())) return false;
        UpdateForm();
        return true;
    });
}

bool frmInterface::UnloadForm(int32_t saveMode)
{
    return zkhandler::guard(kClass, u"UnloadForm", [&] {
        if (m_unloading) return true;  // the nested close of the window's own unloading
        DocumentWindow::UnloadingFlag unloading(m_unloading);
        const bool goesOn = DocumentWindow::confirmUnload(
            *m_interface, m_objectType.get(), saveMode, [&] { return Save(); },
            [&] {
                auto interfaces = Utility::SingletonAs<_InterfacesCollection>(Singleton::Interfaces);
                if (interfaces) interfaces->Remove(com::Variant(m_interface->Name()), false);
            });
        if (!goesOn) return false;
        if (auto sheet = Utility::PropertySheet()) sheet->Release(ownHandle());
        unloading.keep();
        hide();
        m_interface = nullptr;
        m_sheetObject = nullptr;
        m_objectType = nullptr;
        return true;
    });
}

// Hands a report of the interface to the print sequence (setup, then
// printing or preview), which tears the report down when it is done.
void frmInterface::PrintFile()
{
    zkhandler::guard(kClass, u"PrintFile", [&] { PrintDocumentReport(m_interface->CreateReport().get()); });
}

void frmInterface::Diagnostics()
{
    zkhandler::guard(kClass, u"Diagnostics",
                     [&] { PrintDocumentReport(m_interface->CreateDiagnosticsReport().get()); });
}

void frmInterface::AddClass()
{
    zkhandler::guard(kClass, u"AddClass", [&] {
        QStringList names;
        int32_t count = 0;
        if (!frmInterface_AddClass::Interact(m_interface.get(), names, count)) return;
        auto classes = m_interface->Classes().as<_ClassesCollection>();
        com::ComPtr<_Class> last;
        for (int32_t i = 0; i < count; ++i) last = classes->Add(names[i]);
        RequeryClasses(last ? last->Name() : QString());
        RequeryProperties(QString());
        UpdateForm();
        if (last) UpdatePropertySheet(sheetOf(last.get()), true);
    });
}

void frmInterface::RemoveClass()
{
    zkhandler::guard(kClass, u"RemoveClass", [&] {
        QTreeWidgetItem* item = m_classes->SelectedItem();
        if (!item) return;
        m_interface->Classes().as<_ClassesCollection>()->Remove(com::Variant(item->text(0)));
        m_classes->RemoveItem(item);
        RequeryProperties(QString());
        UpdateForm();
    });
}

void frmInterface::AddProperty()
{
    zkhandler::guard(kClass, u"AddProperty", [&] {
        com::ComPtr<_ClassDefinition> c = SelectedClass();
        if (!c) return;
        QStringList names;
        int32_t count = 0;
        if (!frmInterface_AddProperty::Interact(c.get(), names, count)) return;
        auto props = c->Properties().as<_PropertiesCollection>();
        QString last;
        for (int32_t i = 0; i < count; ++i) last = props->Add(names[i])->Name();
        RequeryProperties(last);
        UpdateForm();
        UpdatePropertySheet(sheetOf(SelectedProperty().get()), true);
    });
}

void frmInterface::AddSpecialProperty()
{
    zkhandler::guard(kClass, u"AddSpecialProperty", [&] {
        com::ComPtr<_ClassDefinition> c = SelectedClass();
        if (!c) return;
        com::ComPtr<_Property> added = c->Properties().as<_PropertiesCollection>()->Add(QString());
        RequeryProperties(added->Name());
        UpdateForm();
        UpdatePropertySheet(sheetOf(added.get()), true);
    });
}

void frmInterface::RemoveProperty()
{
    zkhandler::guard(kClass, u"RemoveProperty", [&] {
        QTreeWidgetItem* item = m_properties->SelectedItem();
        com::ComPtr<_ClassDefinition> c = SelectedClass();
        if (!item || !c) return;
        const int answer = Utility::MessageBox(QStringLiteral("Remove property from ALL classes which contain it?"),
                                               ui::vbYesNoCancel | ui::vbQuestion | ui::vbDefaultButton2);
        if (answer == ui::vbCancel) return;
        const QString name = item->text(0);
        c->Properties().as<_PropertiesCollection>()->Remove(com::Variant(name));
        m_properties->RemoveItem(item);
        if (answer == ui::vbYes) {
            com::ComPtr<_Classes> classes = m_interface->Classes();
            const int32_t n = classes->Count();
            for (int32_t i = 0; i < n; ++i) {
                com::ComPtr<_Properties> props = classes->Item(com::Variant(i))->Properties();
                if (props->Item(com::Variant(name))) props.as<_PropertiesCollection>()->Remove(com::Variant(name));
            }
        }
        UpdateForm();
    });
}

void frmInterface::Login()
{
    zkhandler::guard(kClass, u"Login", [&] {
        if (!m_interface->IsUpdatable()) {
            Utility::MessageBox(
                QStringLiteral("There is no point in logging into this interface because the interface file is not "
                               "updatable and you would not be able to save your changes. If you wish to modify this "
                               "interface, you must first remove the read-only attribute from the interface file."),
                ui::vbOKOnly | ui::vbInformation);
            return;
        }
        if (!frmInterface_Login::Interact(m_interface.get())) return;
        UpdateForm();
        UpdatePropertySheet(m_interface ? sheetOf(static_cast<_InterfaceDocument*>(m_interface.get())) : nullptr,
                            false);
    });
}

void frmInterface::SetPassword()
{
    zkhandler::guard(kClass, u"SetPassword", [&] {
        if (frmInterface_SetPassword::Interact(m_interface.get())) UpdateForm();
    });
}

// ---- Events ----------------------------------------------------------------

void frmInterface::Toolkit_ToolClick(const QString& id)
{
    handle(u"Toolkit_ToolClick", [&] {
        if (id == u"Save") (void)Save();
        else if (id == u"Login") Login();
        else if (id == u"SetPassword") SetPassword();
        else if (id == u"Print") PrintFile();
        else if (id == u"Close") close();
        else if (id == u"AddClass") AddClass();
        else if (id == u"RemoveClass") RemoveClass();
        else if (id == u"AddProperty") AddProperty();
        else if (id == u"AddSpecialProperty") AddSpecialProperty();
        else if (id == u"RemoveProperty") RemoveProperty();
        else if (id == u"Diagnostics") Diagnostics();
        else if (id == u"Properties")
            UpdatePropertySheet(sheetOf(static_cast<_InterfaceDocument*>(m_interface.get())), true);
        else if (id == u"AboutThisInterface") zkwin32::ShowHelpFile(m_interface->HelpFile(), 0);
        else (void)sharedCommand(id, nullptr, kTopicKestrix);
    });
}

void frmInterface::showPopup(bool classesList)
{
    ui::Tool* popup = m_toolkit->Item(QStringLiteral("PopupMenu"));
    popup->menu()->clear();
    if (classesList) MainForms::FillToolEntries(popup->menu(), {"AddClass", "RemoveClass", "|", "Properties"});
    else MainForms::FillToolEntries(popup->menu(), {"AddProperty", "AddSpecialProperty", "RemoveProperty", "|", "Properties"});
    m_toolkit->popup(QStringLiteral("PopupMenu"));
    if (m_toolkit) popup->menu()->clear();
}

void frmInterface::lstClasses_MouseUp(int button, int shift)
{
    handle(u"lstClasses_MouseUp", [&] {
        if (button != kRightButton || shift != 0) return;
        auto quiet = zkhandler::SuppressAlerts();
        showPopup(true);
    });
}

void frmInterface::lstProperties_MouseUp(int button, int shift)
{
    handle(u"lstProperties_MouseUp", [&] {
        if (button != kRightButton || shift != 0) return;
        showPopup(false);
    });
}

void frmInterface::lstClasses_ItemClick()
{
    handle(u"lstClasses_ItemClick", [&] {
        auto quiet = zkhandler::SuppressAlerts();
        RequeryProperties(QString());
        if (com::ComPtr<_ClassDefinition> c = SelectedClass()) UpdatePropertySheet(sheetOf(c.get()), false);
        UpdateForm();
    });
}

void frmInterface::lstClasses_DblClick()
{
    handle(u"lstClasses_DblClick", [&] {
        if (com::ComPtr<_ClassDefinition> c = SelectedClass()) UpdatePropertySheet(sheetOf(c.get()), true);
    });
}

void frmInterface::lstProperties_ItemClick()
{
    handle(u"lstProperties_ItemClick", [&] {
        UpdatePropertySheet(sheetOf(SelectedProperty().get()), false);
        UpdateForm();
    });
}

void frmInterface::lstProperties_DblClick()
{
    handle(u"lstProperties_DblClick", [&] {
        if (com::ComPtr<_PropertyDefinition> p = SelectedProperty()) UpdatePropertySheet(sheetOf(p.get()), true);
    });
}

void frmInterface::focusChanged(bool propertiesList, bool gained)
{
    const char16_t* name = propertiesList ? (gained ? u"lstProperties_GotFocus" : u"lstProperties_LostFocus")
                                          : (gained ? u"lstClasses_GotFocus" : u"lstClasses_LostFocus");
    handle(name, [&] {
        // While the properties are in use the class they belong to stays
        // marked; otherwise the classes list shows its selection only with
        // the focus.
        if (propertiesList) m_classes->setHideSelection(!gained);
        UpdateForm();
    });
}

// ---- Layout, keys, closing -----------------------------------------------------

void frmInterface::Form_Resize()
{
    handle(u"Form_Resize", [&] {
        if (!m_built || !m_interface) return;
        QWidget* inner = centralWidget();
        const int W = inner->width();
        const int H = std::max(0, inner->height() - kStatusHeight);
        m_status->setGeometry(0, H, W, kStatusHeight);
        m_frame->setGeometry(0, 0, W, H);
        const int usableHeight = std::max(0, H - 6);
        const int classesWidth = std::max(0, (W - 8) / 2);
        const int propertiesWidth = std::max(0, W - 8 - classesWidth);
        m_classes->setGeometry(2, 2, classesWidth + 2, usableHeight + 2);
        m_properties->setGeometry(classesWidth + 4, 2, propertiesWidth + 2, usableHeight + 2);
        zklistview::lvwFitColumns(m_classes, 0);
        zklistview::lvwFitColumns(m_properties, 0);
    });
}

void frmInterface::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmInterface::Form_KeyDown(int keyCode, int shift)
{
    handle(u"Form_KeyDown", [&] {
        (void)helpKey(keyCode, shift, kTopicKestrix);
    });
}

bool frmInterface::eventFilter(QObject* watched, QEvent* event)
{
    // Key preview: the window sees each key before the focused control.
    m_keys.filter(this, watched, event, [this](QKeyEvent* key) {
        Form_KeyDown(ui::vbKeyCode(key), ui::UserControl::vbShift(key->modifiers()));
        return false;
    });
    return QMainWindow::eventFilter(watched, event);
}

void frmInterface::closeEvent(QCloseEvent* event)
{
    // Unloaded, or closing through UnloadForm: the window goes. Else the
    // close goes through the interface.
    queryUnload(event, !m_interface || m_unloading, [&] { return m_interface->Unload(kxUnloadSavePrompt); });
}

}  // namespace kxlib
