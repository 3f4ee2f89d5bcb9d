#include "InterfaceDialogs.h"

#include "frmInterface.h"
#include "../document/WindowHold.h"

#include "../../basics/UtilityTypes.h"
#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../controls/zklistview.h"
#include "../../errors/Utility.h"
#include "../../interfaces/Interface.h"

#include <support/Member.h>
#include <support/TypeInfo.h>
#include <support/TypeLib.h>
#include <ui/ImageList.h>
#include <ui/ListView.h>
#include <ui/MessageBox.h>
#include <ui/Metrics.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>

#include <cmath>

namespace kxlib {

namespace {

constexpr int32_t kTopicKestrix = 1;
constexpr int kLeftButton = 1;
constexpr int kColorWindowText = 8;
constexpr int kColorButtonShadow = 16;
constexpr double kCheckStripPixels = 18;

int px(double twips) { return int(std::lround(twips / ui::TwipsPerPixelX())); }
int py(double twips) { return int(std::lround(twips / ui::TwipsPerPixelY())); }
QRect placed(double left, double top, double width, double height)
{
    return QRect(px(left), py(top), px(width), py(height));
}

// The design of each configuration (places in twips).
struct Design {
    const char* form;
    const char* caption;
    const char* labelName;
    const char* prompt;
    const char* listName;
    const char* checkCaption;
    double checkWidth;
    const char* descriptionCaption;
    double descriptionWidth;
    double frameLeft;
};
const Design kDesigns[] = {
    {"frmInterface_AddClass", "Add Classes", "lblClasses", "Select the classes you wish to include:", "lstClasses",
     "Show &Hidden Classes", 2340, "Class", 3612, 0},
    {"frmInterface_AddProperty", "Add Properties", "lblProperties", "Select the properties you wish to include:",
     "lstProperties", "Show &Hidden Properties", 2568, "Property", 3468, 36},
};

}  // namespace

// ---- The pickers ----------------------------------------------------------------

QImage frmInterface_AddItems::CheckImage(bool ticked)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawRect(2, 2, 11, 11);  // a 12 x 12 square outline
    if (ticked) {
        QPen pen(Qt::black);
        pen.setWidth(2);
        p.setPen(pen);
        p.drawLine(4, 8, 7, 11);
        p.drawLine(7, 11, 12, 4);
    }
    return image;
}

frmInterface_AddItems::frmInterface_AddItems(Configuration configuration)
    : WorkspaceDialog(QString::fromLatin1(kDesigns[configuration].form), QString::fromLatin1(kDesigns[configuration].caption),
                      kTopicKestrix),
      m_configuration(configuration)
{
    const Design& d = kDesigns[configuration];
    Frame* frame = mainFrame();
    frame->resize(px(5232), py(4332));
    m_label = new QLabel(QString::fromLatin1(d.prompt), frame);
    m_label->setObjectName(QString::fromLatin1(d.labelName));
    // As wide as the list: the prompt of Add Properties does not fit the
    // narrower design width in every font.
    m_label->setGeometry(placed(144, 144, 4944, 228));
    m_list = new ui::ListView(frame);
    m_list->setObjectName(QString::fromLatin1(d.listName));
    m_list->setGeometry(placed(144, 360, 4944, 2316));
    m_chkShowHidden = new QCheckBox(QString::fromLatin1(d.checkCaption), frame);
    m_chkShowHidden->setObjectName(QStringLiteral("chkShowHidden"));
    m_chkShowHidden->setGeometry(placed(144, 2736, d.checkWidth, 264));
    m_cmdSelectAll = new CommandButton(frame);
    m_cmdSelectAll->setObjectName(QStringLiteral("cmdSelectAll"));
    m_cmdSelectAll->setCaption(QStringLiteral("&Select All"));
    m_cmdSelectAll->setGeometry(placed(2772, 2736, 1128, 300));
    m_cmdDeselectAll = new CommandButton(frame);
    m_cmdDeselectAll->setObjectName(QStringLiteral("cmdDeselectAll"));
    m_cmdDeselectAll->setCaption(QStringLiteral("&Deselect All"));
    m_cmdDeselectAll->setGeometry(placed(3960, 2736, 1128, 300));
    m_fraDescription = new QGroupBox(QString::fromLatin1(d.descriptionCaption), frame);
    m_fraDescription->setObjectName(QStringLiteral("fraDescription"));
    m_fraDescription->setGeometry(placed(144, 3204, 4944, 948));
    m_txtDescription = new QPlainTextEdit(m_fraDescription);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    m_txtDescription->setReadOnly(true);
    m_txtDescription->setFrameShape(QFrame::NoFrame);
    m_txtDescription->setGeometry(placed(144, 252, d.descriptionWidth, 624));
    QPalette face = m_txtDescription->palette();
    face.setColor(QPalette::Base, ui::colorOf(ui::GetSysColor(15)));
    m_txtDescription->setPalette(face);
    m_cmdMoreInfo = new CommandButton(m_fraDescription);
    m_cmdMoreInfo->setObjectName(QStringLiteral("cmdMoreInfo"));
    m_cmdMoreInfo->setCaption(QStringLiteral("More Info"));
    m_cmdMoreInfo->setGeometry(placed(3816, 216, 1020, 300));
    m_images = new ui::ImageList(this);
    m_images->add(QStringLiteral("1"), CheckImage(false));
    m_images->add(QStringLiteral("2"), CheckImage(true));

    m_cmdOK = addButton(QStringLiteral("cmdOK"), QStringLiteral("OK"), QStringLiteral("Continue"), [this] { cmdOK_Click(); });
    setDefaultButton(m_cmdOK);
    setCancelButton(
        addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"), [this] { reject(); }));

    const QString list = QString::fromLatin1(d.listName);
    connect(m_list, &ui::ListView::MouseDown, this, [this, list](int button, int shift, float x, float y) {
        handle(list + QStringLiteral("_MouseDown"), [&] { list_MouseDown(button, shift, x, y); });
    });
    connect(m_list, &ui::ListView::ItemClick, this,
            [this, list] { handle(list + QStringLiteral("_ItemClick"), [this] { list_ItemClick(); }); });
    connect(m_list, &ui::ListView::DblClick, this,
            [this, list] { handle(list + QStringLiteral("_DblClick"), [this] { list_DblClick(); }); });
    connect(m_chkShowHidden, &QCheckBox::toggled, this, [this] {
        if (m_settingCheck) return;
        handle(QStringLiteral("chkShowHidden_Click"), [this] { chkShowHidden_Click(); });
    });
    connect(m_cmdSelectAll, &CommandButton::Click, this,
            [this] { handle(QStringLiteral("cmdSelectAll_Click"), [this] { SelectAll(); }); });
    connect(m_cmdDeselectAll, &CommandButton::Click, this,
            [this] { handle(QStringLiteral("cmdDeselectAll_Click"), [this] { DeselectAll(); }); });
    connect(m_cmdMoreInfo, &CommandButton::Click, this,
            [this] { handle(QStringLiteral("cmdMoreInfo_Click"), [this] { MoreInfo(); }); });
}

frmInterface_AddItems::~frmInterface_AddItems() = default;

void frmInterface_AddItems::addCandidate(zkcom::IKXTypeInfo* info, zkcom::IMember* member, bool hidden)
{
    PickerCandidate c;
    c.Name = info ? info->Name() : member->Name();
    c.HelpString = info ? info->HelpString() : member->HelpString();
    c.HelpFile = info ? info->HelpFile() : member->HelpFile();
    c.HelpContext = info ? info->HelpContext() : member->HelpContext();
    c.IsHidden = hidden;
    (hidden ? m_hidden : m_visible) += 1;
    m_candidates.push_back(c);
}

bool frmInterface_AddItems::Interact(_InterfaceDocument* target, QStringList& Names, int32_t& Count)
{
    return zkhandler::guard(u"frmInterface_AddClass", u"Interact", [&] {
        com::ComPtr<_InterfaceDocument> held(target);
        m_candidates.clear();
        m_visible = m_hidden = 0;
        if (com::ComPtr<zkcom::IKXTypeLib> lib = held ? held->TypeLib() : nullptr) {
            com::ComPtr<_Classes> classes = held->Classes();
            const int32_t n = lib->TypeInfoCount();
            for (int32_t i = 0; i < n; ++i) {
                com::ComPtr<zkcom::IKXTypeInfo> info = lib->GetTypeInfo(int16_t(i));
                if (classes->Item(com::Variant(info->Name()))) continue;
                const Utility::Classification c = Utility::ClassifyTypeInfo(info.get());
                if (!c.isSearchable || !c.defaultInterface) continue;
                const int16_t members = c.defaultInterface->MemberCount();
                for (int16_t m = 0; m < members; ++m) {
                    com::ComPtr<zkcom::IMember> member = c.defaultInterface->GetMember(m);
                    const Utility::Classification mc = Utility::ClassifyMember(member.get());
                    if (!mc.isSearchable) continue;
                    addCandidate(info.get(), nullptr, c.isHidden || mc.isHidden);
                    break;
                }
            }
        }
        held = nullptr;
        return run(Names, Count);
    });
}

bool frmInterface_AddItems::Interact(_ClassDefinition* target, QStringList& Names, int32_t& Count)
{
    return zkhandler::guard(u"frmInterface_AddProperty", u"Interact", [&] {
        com::ComPtr<_ClassDefinition> held(target);
        m_candidates.clear();
        m_visible = m_hidden = 0;
        com::ComPtr<zkcom::IKXTypeInfo> info = held ? held->TypeInfo() : nullptr;
        if (info && info->TypeKind() == zkcom::zkTypeKindCoclass) info = info->DefaultSink();
        if (info) {
            com::ComPtr<_Properties> props = held->Properties();
            const int16_t members = info->MemberCount();
            for (int16_t m = 0; m < members; ++m) {
                com::ComPtr<zkcom::IMember> member = info->GetMember(m);
                if (props->Item(com::Variant(member->Name()))) continue;
                const Utility::Classification mc = Utility::ClassifyMember(member.get());
                if (!mc.isSearchable) continue;
                addCandidate(nullptr, member.get(), mc.isHidden);
            }
        }
        held = nullptr;
        return run(Names, Count);
    });
}

bool frmInterface_AddItems::run(QStringList& Names, int32_t& Count)
{
    m_showHidden = false;
    m_confirmed = false;
    m_chosenVisible = m_chosenHidden = 0;
    {
        m_settingCheck = true;
        m_chkShowHidden->setChecked(false);
        m_settingCheck = false;
    }
    const Design& d = kDesigns[m_configuration];
    mainFrame()->move(px(d.frameLeft), py(36));
    m_list->ClearColumns();
    m_list->AddColumn(QString(), 1440);
    m_list->setHideColumnHeaders(true);
    m_list->setHideSelection(false);
    m_list->setImageList(m_images);
    m_list->setSortKey(0);
    m_list->setSortOrder(Qt::AscendingOrder);
    m_list->setSorted(true);
    m_list->setFullRowSelect(true);
    Requery();
    UpdateForm();
    m_list->setFocus();
    showModally();
    if (!m_confirmed) return false;
    QStringList names(int(m_candidates.size()) + 1);
    int32_t count = 0;
    for (const PickerCandidate& c : m_candidates)
        if (c.IsChosen) names[count++] = c.Name;
    Names = names;
    Count = count;
    return count > 0;
}

int frmInterface_AddItems::candidateOf(const QTreeWidgetItem* item) const
{
    if (!item) return -1;
    bool ok = false;
    const int index = m_list->KeyOf(item).mid(1).toInt(&ok);
    return ok && index >= 0 && size_t(index) < m_candidates.size() ? index : -1;
}

void frmInterface_AddItems::Requery()
{
    zkhandler::guard(u"frmInterface_AddItems", u"Requery", [&] {
        m_list->ClearItems();
        const QColor hidden = ui::colorOf(ui::GetSysColor(kColorButtonShadow));
        const QColor shown = ui::colorOf(ui::GetSysColor(kColorWindowText));
        for (size_t i = 0; i < m_candidates.size(); ++i) {
            const PickerCandidate& c = m_candidates[i];
            if (c.IsHidden && !m_showHidden) continue;
            QTreeWidgetItem* item = m_list->AddItem(QStringLiteral("K") + QString::number(i), {c.Name},
                                                    c.IsChosen ? QStringLiteral("2") : QStringLiteral("1"));
            m_list->SetForeColor(item, c.IsHidden ? hidden : shown);
        }
        zklistview::lvwFitColumns(m_list, 0);
    });
}

void frmInterface_AddItems::UpdateForm()
{
    zkhandler::guard(u"frmInterface_AddItems", u"UpdateForm", [&] {
        const int32_t chosen = m_chosenVisible + m_chosenHidden;
        const int32_t items = m_list->ItemCount();
        m_cmdOK->setEnabledFlag(chosen > 0);
        if (m_showHidden) {
            m_cmdSelectAll->setEnabledFlag(chosen < items);
            m_cmdDeselectAll->setEnabledFlag(chosen > 0);
        } else {
            m_cmdSelectAll->setEnabledFlag(m_chosenVisible < items);
            m_cmdDeselectAll->setEnabledFlag(m_chosenVisible > 0);
        }
        m_chkShowHidden->setEnabled(m_hidden > 0);
        const int index = candidateOf(m_list->SelectedItem());
        if (index < 0) {
            m_fraDescription->setTitle(QString());
            m_txtDescription->setPlainText(QString());
            m_cmdMoreInfo->setEnabledFlag(false);
        } else {
            const PickerCandidate& c = m_candidates[size_t(index)];
            m_fraDescription->setTitle(c.Name);
            m_txtDescription->setPlainText(c.HelpString);
            m_cmdMoreInfo->setEnabledFlag(!c.HelpFile.isEmpty());
        }
    });
}

void frmInterface_AddItems::toggle(QTreeWidgetItem* item)
{
    const int index = candidateOf(item);
    if (index < 0) return;
    PickerCandidate& c = m_candidates[size_t(index)];
    const bool chosen = m_list->SmallIcon(item) != QStringLiteral("2");
    m_list->SetSmallIcon(item, chosen ? QStringLiteral("2") : QStringLiteral("1"));
    c.IsChosen = chosen;
    (c.IsHidden ? m_chosenHidden : m_chosenVisible) += chosen ? 1 : -1;
}

void frmInterface_AddItems::list_MouseDown(int button, int shift, float x, float y)
{
    if (button != kLeftButton || shift != 0) return;
    if (x >= kCheckStripPixels * ui::TwipsPerPixelX()) return;
    QTreeWidgetItem* item = m_list->HitTest(x, y);
    if (!item) return;
    toggle(item);
    UpdateForm();
}

void frmInterface_AddItems::list_ItemClick() { UpdateForm(); }

void frmInterface_AddItems::list_DblClick()
{
    if (m_cmdMoreInfo->Enabled()) MoreInfo();
}

void frmInterface_AddItems::setAll(bool chosen)
{
    m_list->setFocus();
    for (int i = 0; i < m_list->ItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        m_list->SetSmallIcon(item, chosen ? QStringLiteral("2") : QStringLiteral("1"));
        const int index = candidateOf(item);
        if (index >= 0) m_candidates[size_t(index)].IsChosen = chosen;
    }
    m_chosenVisible = chosen ? m_visible : 0;
    if (m_showHidden) m_chosenHidden = chosen ? m_hidden : 0;
    UpdateForm();
}

void frmInterface_AddItems::SelectAll()
{
    zkhandler::guard(u"frmInterface_AddItems", u"SelectAll", [&] { setAll(true); });
}

void frmInterface_AddItems::DeselectAll()
{
    zkhandler::guard(u"frmInterface_AddItems", u"DeselectAll", [&] { setAll(false); });
}

void frmInterface_AddItems::MoreInfo()
{
    zkhandler::guard(u"frmInterface_AddItems", u"MoreInfo", [&] {
        const int index = candidateOf(m_list->SelectedItem());
        if (index < 0) return;
        const PickerCandidate& c = m_candidates[size_t(index)];
        zkwin32::ShowHelpFile(c.HelpFile, c.HelpContext);
    });
}

void frmInterface_AddItems::putShowHidden(bool value)
{
    zkhandler::guard(u"frmInterface_AddItems", u"ShowHidden", [&] {
        m_showHidden = value;
        if (m_chkShowHidden->isChecked() != value) {
            m_settingCheck = true;
            m_chkShowHidden->setChecked(value);
            m_settingCheck = false;
        }
        Requery();
        UpdateForm();
    });
}

void frmInterface_AddItems::chkShowHidden_Click() { putShowHidden(!m_showHidden); }

void frmInterface_AddItems::cmdOK_Click()
{
    m_confirmed = true;
    accept();
}

bool frmInterface_AddClass::Interact(Interface* target, QStringList& ClassNames, int32_t& ClassCount)
{
    frmInterface_AddItems dialog(frmInterface_AddItems::AddClasses);
    return dialog.Interact(static_cast<_InterfaceDocument*>(target), ClassNames, ClassCount);
}

bool frmInterface_AddProperty::Interact(_ClassDefinition* target, QStringList& PropertyNames, int32_t& PropertyCount)
{
    frmInterface_AddItems dialog(frmInterface_AddItems::AddProperties);
    return dialog.Interact(target, PropertyNames, PropertyCount);
}

// ---- Publisher login and password -----------------------------------------------

namespace {

QLineEdit* passwordEdit(QWidget* parent, const char* name, QRect place)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*" (not the style's own mark).
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    // A typed password is not offered for copying out of the box.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setGeometry(place);
    return edit;
}

// The box forgets what was typed, also in the undo history.
void wipe(QLineEdit* edit)
{
    edit->setText(QString(edit->text().size(), QLatin1Char(' ')));
    edit->clear();
    edit->setModified(false);
}

}  // namespace

frmInterface_Login::frmInterface_Login()
    : WorkspaceDialog(QStringLiteral("frmInterface_Login"), QStringLiteral("Publisher Login"), kTopicKestrix)
{
    Frame* frame = mainFrame();
    frame->resize(px(3540), py(1452));
    auto* label = new QLabel(QStringLiteral("&Password:"), frame);
    label->setObjectName(QStringLiteral("lblPassword"));
    label->setGeometry(placed(144, 144, 2280, 228));
    m_password = passwordEdit(frame, "txtPassword", placed(144, 360, 3252, 288));
    label->setBuddy(m_password);
    m_prompt = new QLabel(frame);
    m_prompt->setObjectName(QStringLiteral("lblPrompt"));
    m_prompt->setWordWrap(true);
    m_prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_prompt->setGeometry(placed(144, 792, 3252, 552));
    setDefaultButton(addButton(QStringLiteral("cmdOK"), QStringLiteral("OK"), QStringLiteral("Continue"),
                               [this] { cmdOK_Click(); }));
    setCancelButton(
        addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"), [this] { reject(); }));
}

frmInterface_Login::~frmInterface_Login() { wipe(m_password); }

bool frmInterface_Login::Show(_InterfaceDocument* target)
{
    return zkhandler::guard(u"frmInterface_Login", u"Interact", [&] {
        m_interface = com::ComPtr<_InterfaceDocument>(target);
        struct Release {
            frmInterface_Login* d;
            ~Release()
            {
                d->m_interface = nullptr;
                wipe(d->m_password);
            }
        } release{this};
        mainFrame()->move(px(36), py(72));
        QString subject = m_interface->Description();
        if (subject.isEmpty()) subject = m_interface->Name();
        m_prompt->setText(QStringLiteral("The ") + subject + QStringLiteral(" interface is password-protected."));
        m_result = false;
        wipe(m_password);
        m_password->setFocus();
        showModally();
        return m_result;
    });
}

bool frmInterface_Login::Interact(_InterfaceDocument* target)
{
    frmInterface_Login dialog;
    return dialog.Show(target);
}

void frmInterface_Login::cmdOK_Click()
{
    if (m_interface->Login(m_password->text())) {
        m_result = true;
        accept();
        return;
    }
    Utility::MessageBox(QStringLiteral("Invalid password."), ui::vbOKOnly | ui::vbExclamation);
    m_password->setFocus();
}

frmInterface_SetPassword::frmInterface_SetPassword()
    : WorkspaceDialog(QStringLiteral("frmInterface_SetPassword"), QStringLiteral("Set Password"), kTopicKestrix)
{
    Frame* frame = mainFrame();
    frame->resize(px(3540), py(1416));
    auto* label = new QLabel(QStringLiteral("New &Password:"), frame);
    label->setObjectName(QStringLiteral("lblPassword"));
    label->setGeometry(placed(144, 144, 2340, 216));
    m_password = passwordEdit(frame, "txtPassword", placed(144, 360, 3264, 276));
    label->setBuddy(m_password);
    auto* verify = new QLabel(QStringLiteral("&Verify:"), frame);
    verify->setObjectName(QStringLiteral("lblVerify"));
    verify->setGeometry(placed(144, 756, 2340, 240));
    m_verify = passwordEdit(frame, "txtVerify", placed(144, 972, 3264, 276));
    verify->setBuddy(m_verify);
    setDefaultButton(addButton(QStringLiteral("cmdOK"), QStringLiteral("OK"), QString(), [this] { cmdOK_Click(); }));
    setCancelButton(addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QString(), [this] { reject(); }));
}

frmInterface_SetPassword::~frmInterface_SetPassword()
{
    wipe(m_password);
    wipe(m_verify);
}

bool frmInterface_SetPassword::Show(_InterfaceDocument* target)
{
    return zkhandler::guard(u"frmInterface_SetPassword", u"Interact", [&] {
        m_interface = com::ComPtr<_InterfaceDocument>(target);
        struct Release {
            frmInterface_SetPassword* d;
            ~Release()
            {
                d->m_interface = nullptr;
                wipe(d->m_password);
                wipe(d->m_verify);
            }
        } release{this};
        mainFrame()->move(px(36), py(72));
        m_result = false;
        wipe(m_password);
        wipe(m_verify);
        m_password->setFocus();
        showModally();
        return m_result;
    });
}

bool frmInterface_SetPassword::Interact(_InterfaceDocument* target)
{
    frmInterface_SetPassword dialog;
    return dialog.Show(target);
}

void frmInterface_SetPassword::cmdOK_Click()
{
    const QString password = m_password->text();
    if (password != m_verify->text()) {
        Utility::MessageBox(QStringLiteral("The passwords you entered are not the identical."),
                            ui::vbOKOnly | ui::vbExclamation);
        return;
    }
    if (password.isEmpty() &&
        Utility::MessageBox(QStringLiteral("You are about to remove the password from this interface. The interface "
                                           "will no longer be password-protected."),
                            ui::vbOKCancel | ui::vbExclamation) != ui::vbOK)
        return;
    m_interface->SetPassword(password);
    m_result = true;
    accept();
}

// ---- The service root's entries ------------------------------------------------------

namespace {

// The interface's hold on its window (a WindowHold: an editor dropped while
// its own close runs does no harm).
class InterfaceEditorWindow : public InterfaceEditor, private WindowHold<frmInterface> {
public:
    InterfaceEditorWindow() : WindowHold<frmInterface>(new frmInterface()) {}
    void Interact(Interface* target, int32_t hWndParent) override { window()->Interact(target, hWndParent); }
    void Activate() override
    {
        if (!window()) return;
        if (window()->isMinimized()) window()->showNormal();
        window()->raise();
        window()->activateWindow();
    }
    void UpdateForm() override
    {
        if (window()) window()->UpdateForm();
    }
    bool CommitChanges() override { return !window() || window()->CommitChanges(); }
    bool UnloadForm(int32_t save) override { return !window() || window()->UnloadForm(save); }
};

class LoginDialog : public InterfaceLoginDialog {
public:
    bool Interact(_Interface* target) override
    {
        com::ComPtr<_InterfaceDocument> document = target ? com::ComPtr<_Interface>(target).as<_InterfaceDocument>() : nullptr;
        if (!document) zkhandler::RaiseInvalidArgument(QStringLiteral("Interface"), com::Variant::nothing());
        return frmInterface_Login::Interact(document.get());
    }
};

}  // namespace

std::unique_ptr<InterfaceEditor> MakeInterfaceEditor() { return std::make_unique<InterfaceEditorWindow>(); }
std::unique_ptr<InterfaceLoginDialog> MakeInterfaceLoginDialog() { return std::make_unique<LoginDialog>(); }

}  // namespace kxlib
