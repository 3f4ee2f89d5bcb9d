#include "frmProjectParameters.h"

#include "base/Build.h"
#include "Project.h"
#include "base/Utility.h"

#include <driverkit/ModuleState.h>

#include <MousePtr.h>
#include <UserGuide.h>
#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <support/DataString.h>
#include <support/GlobalUtility.h>
#include <support/RegistryKey.h>
#include <ui/FileDialog.h>
#include <ui/MessageBox.h>
#include <ui/DialogUnits.h>
#include <ui/Metrics.h>
#include <ui/ModalBroker.h>
#include <ui/Window.h>
#include <zkhandler.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;
namespace vb = com::vb;

namespace kxac90 {

namespace {

constexpr char16_t kForm[] = u"frmProjectParameters";

QString project() { return QString::fromUtf16(kBuild.project); }

int px(double twips, bool horizontal)
{
    return ui::roundHalfEven(twips / (horizontal ? ui::TwipsPerPixelX() : ui::TwipsPerPixelY()));
}

// A rectangle of the design's twips in pixels of the dialog's font: the
// twips scaled by how much larger that font draws than the design's
// (ui::dialogScale), edges scaled so that neighbours stay neighbours.
QRect placed(const QRect& twips, const ui::DialogScale& scale)
{
    const int left = px(twips.x() * scale.x, true);
    const int top = px(twips.y() * scale.y, false);
    return {left, top, px((twips.x() + twips.width()) * scale.x, true) - left,
            px((twips.y() + twips.height()) * scale.y, false) - top};
}

// The browse buttons' picture: three dots on magenta, the magenta masked out.
QIcon ellipsis()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int x : {3, 7, 11})
        for (int dx : {0, 1})
            for (int y : {11, 12}) image.setPixel(x + dx, y, 0xFF000000);
    return QIcon(QPixmap::fromImage(image));
}

void warn(const QString& text) { ui::MsgBox(text, ui::vbOKOnly | ui::vbExclamation, u"Kestrix"_s); }

QColor sysColor(int index)
{
    const ui::COLORREF c = ui::GetSysColor(index);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

struct Place {
    const char16_t* name;
    int left, top, width, height;
};

const Place kPlaces[] = {
    {u"form", 0, 0, 5436, 5148},
    {u"Frame1", 144, 144, 5160, 1488},
    {u"lblDatabaseType", 144, 324, 804, 192},
    {u"cboDatabaseType", 1080, 288, 3576, 288},
    {u"lblDatabase", 144, 684, 912, 252},
    {u"txtDatabase", 1080, 648, 3576, 288},
    {u"cmdDatabasePath", 4716, 648, 300, 264},
    {u"lblDatabasePassword", 144, 1044, 924, 228},
    {u"txtDatabasePassword", 1080, 1008, 2352, 288},
    {u"Label3", 3564, 1044, 804, 264},
    {u"Frame2", 144, 1836, 5160, 1488},
    {u"lblWorkgroup", 144, 324, 924, 228},
    {u"cboWorkgroup", 1080, 288, 3576, 288},
    {u"cmdWorkgroupPath", 4716, 288, 300, 264},
    {u"lblUsername", 144, 684, 924, 228},
    {u"txtUsername", 1080, 648, 2352, 288},
    {u"Label1", 3564, 684, 804, 264},
    {u"lblPassword", 144, 1044, 924, 228},
    {u"txtPassword", 1080, 1008, 2352, 288},
    {u"Label2", 3564, 1044, 804, 264},
    {u"Frame3", 144, 3492, 5160, 984},
    {u"chkExcludeQueryFields", 144, 324, 4872, 192},
    {u"chkExcludeLinkedTableFields", 144, 648, 4872, 192},
    {u"cmdOK", 3024, 4644, 1092, 372},
    {u"cmdCancel", 4212, 4644, 1092, 372},
};

// Access 97: no Type row, the rows below it laid out more compactly.
const Place kPlaces97[] = {
    {u"form", 0, 0, 5436, 4788},
    {u"Frame1", 144, 180, 5160, 1128},
    {u"lblDatabase", 144, 324, 912, 252},
    {u"txtDatabase", 1080, 288, 3576, 288},
    {u"cmdDatabasePath", 4716, 288, 300, 264},
    {u"lblDatabasePassword", 144, 684, 924, 228},
    {u"txtDatabasePassword", 1080, 648, 2352, 288},
    {u"Label3", 3564, 684, 804, 264},
    {u"Frame2", 144, 1476, 5160, 1488},
    {u"lblWorkgroup", 144, 324, 924, 228},
    {u"cboWorkgroup", 1080, 288, 3576, 288},
    {u"cmdWorkgroupPath", 4716, 288, 300, 264},
    {u"lblUsername", 144, 684, 924, 228},
    {u"txtUsername", 1080, 648, 2352, 288},
    {u"Label1", 3564, 684, 804, 264},
    {u"lblPassword", 144, 1044, 924, 228},
    {u"txtPassword", 1080, 1008, 2352, 288},
    {u"Label2", 3564, 1044, 804, 264},
    {u"Frame3", 144, 3132, 5160, 984},
    {u"chkExcludeQueryFields", 144, 324, 4872, 192},
    {u"chkExcludeLinkedTableFields", 144, 648, 4872, 192},
    {u"cmdOK", 3024, 4284, 1092, 372},
    {u"cmdCancel", 4212, 4284, 1092, 372},
};

const QString kDatabaseEntry = u"Microsoft Access Database (MDB)"_s;
const QString kProjectEntry = u"Microsoft Access Project (ADP)"_s;

}  // namespace

QRect frmProjectParameters::twipsOf(const QString& name)
{
    const auto find = [&](const auto& places) -> QRect {
        for (const Place& p : places)
            if (name == QString::fromUtf16(p.name)) return {p.left, p.top, p.width, p.height};
        return {};
    };
    if constexpr (k97) return find(kPlaces97);
    return find(kPlaces);
    return {};
}

frmProjectParameters::frmProjectParameters()
{
    setObjectName(QString::fromUtf16(kForm));
    setWindowTitle(QString::fromUtf16(kBuild.parametersCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    QList<QWidget*> order;
    const ui::DialogScale scale = ui::dialogScale(font());
    const auto place = [&](QWidget* w, const QString& name) {
        w->setObjectName(name);
        w->setGeometry(placed(twipsOf(name), scale));
        order.append(w);
    };
    const auto label = [&](QWidget* parent, const QString& name, const QString& text) {
        auto* l = new QLabel(text, parent);
        place(l, name);
        // A text wider than its place (this system's font is wider than
        // the form's) runs on to the frame's edge rather than being cut.
        if (parent != this && l->sizeHint().width() > l->width())
            l->resize(std::min(l->sizeHint().width(), px((5160 - 72) * scale.x, true) - l->x()), l->height());
        return l;
    };
    const auto box = [&](QWidget* parent, const QString& name, bool password) {
        auto* e = new QLineEdit(parent);
        if (password) e->setEchoMode(QLineEdit::Password);
        place(e, name);
        return e;
    };
    const auto browse = [&](QWidget* parent, const QString& name) {
        auto* b = new QPushButton(parent);
        b->setIcon(ellipsis());
        place(b, name);
        return b;
    };

    m_frame1 = new QGroupBox(u"Database"_s, this);
    place(m_frame1, u"Frame1"_s);
    if constexpr (!k97) {
        auto* typeLabel = label(m_frame1, u"lblDatabaseType"_s, u"&Type:"_s);
        m_type = new QComboBox(m_frame1);
        m_type->setEditable(false);
        place(m_type, u"cboDatabaseType"_s);
        typeLabel->setBuddy(m_type);
    }
    auto* databaseLabel = label(m_frame1, u"lblDatabase"_s, u"&Filename:"_s);
    m_database = box(m_frame1, u"txtDatabase"_s, false);
    databaseLabel->setBuddy(m_database);
    m_databaseBrowse = browse(m_frame1, u"cmdDatabasePath"_s);
    auto* databasePasswordLabel = label(m_frame1, u"lblDatabasePassword"_s, u"&Password:"_s);
    m_databasePassword = box(m_frame1, u"txtDatabasePassword"_s, true);
    databasePasswordLabel->setBuddy(m_databasePassword);
    label(m_frame1, u"Label3"_s, u"(optional)"_s);

    m_frame2 = new QGroupBox(u"Workgroup"_s, this);
    place(m_frame2, u"Frame2"_s);
    auto* workgroupLabel = label(m_frame2, u"lblWorkgroup"_s, u"File&name:"_s);
    m_workgroup = new QComboBox(m_frame2);
    m_workgroup->setEditable(true);
    m_workgroup->setInsertPolicy(QComboBox::NoInsert);
    place(m_workgroup, u"cboWorkgroup"_s);
    workgroupLabel->setBuddy(m_workgroup);
    m_workgroupBrowse = browse(m_frame2, u"cmdWorkgroupPath"_s);
    auto* usernameLabel = label(m_frame2, u"lblUsername"_s, u"&Username:"_s);
    m_username = box(m_frame2, u"txtUsername"_s, false);
    usernameLabel->setBuddy(m_username);
    label(m_frame2, u"Label1"_s, u"(optional)"_s);
    auto* passwordLabel = label(m_frame2, u"lblPassword"_s, u"Pass&word:"_s);
    m_password = box(m_frame2, u"txtPassword"_s, true);
    passwordLabel->setBuddy(m_password);
    label(m_frame2, u"Label2"_s, u"(optional)"_s);

    m_frame3 = new QGroupBox(u"Performance"_s, this);
    place(m_frame3, u"Frame3"_s);
    m_excludeQueryFields = new QCheckBox(u"Exclude &Query Fields  (recommended)"_s, m_frame3);
    place(m_excludeQueryFields, u"chkExcludeQueryFields"_s);
    m_excludeLinkedTableFields = new QCheckBox(u"Exclude &Linked Table Fields  (recommended)"_s, m_frame3);
    place(m_excludeLinkedTableFields, u"chkExcludeLinkedTableFields"_s);

    m_ok = new QPushButton(u"OK"_s, this);
    place(m_ok, u"cmdOK"_s);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(u"Cancel"_s, this);
    place(m_cancel, u"cmdCancel"_s);

    setFixedSize(placed(twipsOf(u"form"_s), scale).size());
    // Tab moves in the order of the table.
    QWidget* previous = nullptr;
    for (QWidget* w : order) {
        if (w->focusPolicy() == Qt::NoFocus) continue;
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }

    const auto update = [this] { updateForm(); };
    if (m_type) connect(m_type, &QComboBox::currentIndexChanged, this, update);
    connect(m_database, &QLineEdit::textChanged, this, update);
    connect(m_databasePassword, &QLineEdit::textChanged, this, update);
    connect(m_workgroup, &QComboBox::editTextChanged, this, update);
    connect(m_workgroup, &QComboBox::currentIndexChanged, this, update);
    connect(m_username, &QLineEdit::textChanged, this, update);
    connect(m_password, &QLineEdit::textChanged, this, update);
    connect(m_databaseBrowse, &QPushButton::clicked, this, [this] { browseDatabase(); });
    connect(m_workgroupBrowse, &QPushButton::clicked, this, [this] { browseWorkgroup(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { ok(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

bool frmProjectParameters::isProject() const { return m_type && m_type->currentIndex() == 1; }

bool frmProjectParameters::interact(QString& parameters)
{
    frmProjectParameters dialog;
    return dialog.run(parameters);
}

bool frmProjectParameters::run(QString& parameters)
{
    return zkhandler::guard(kForm, u"Interact", [&] {
        if (const QScreen* screen = this->screen()) {
            const QRect s = screen->geometry();
            move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
        }
        const auto key = com::make<zkcom::RegistryKey>();
        KX_CALL(key->putName(QString::fromUtf16(kBuild.workgroupKey)));
        KX_CALL(key->putMode(zkcom::zkKeyModeRead));
        const QString systemDb = KX_CALL(key->ReadString(u"SystemDB"_s, QString()));
        KX_CALL(key->putMode(zkcom::zkKeyModeIdle));
        m_workgroup->clear();
        if (!systemDb.isEmpty()) m_workgroup->addItem(systemDb);
        m_parameters = parameters;
        const auto data = com::make<zkcom::DataString>();
        KX_CALL(data->putText(parameters));
        const auto get = [&](const QString& k, const QString& d) { return data->GetValue(com::Variant(k), d); };
        // Access 97: databases only, no ProjectType read.
        if (m_type) {
            m_type->clear();
            m_type->addItem(kDatabaseEntry);
            m_type->addItem(kProjectEntry);
            const QString type = get(u"ProjectType"_s, u"Database"_s);
            if (type.toLower() == u"database"_s)
                m_type->setCurrentIndex(0);
            else if (type.toLower() == u"project"_s)
                m_type->setCurrentIndex(1);
            else
                zkhandler::RaiseInvalidCaseSelector(com::Variant(type));
        }
        m_database->setText(get(u"Database"_s, QString()));
        m_databasePassword->setText(get(u"DatabasePassword"_s, QString()));
        m_workgroup->setEditText(get(u"Workgroup"_s, systemDb));
        m_username->setText(get(u"Username"_s, QString()));
        m_password->setText(get(u"Password"_s, QString()));
        m_excludeQueryFields->setChecked(get(u"ExcludeQueryFields"_s, u"1"_s) == u"1"_s);
        m_excludeLinkedTableFields->setChecked(get(u"ExcludeLinkedTableFields"_s, u"1"_s) == u"1"_s);
        m_accepted = false;
        updateForm();
        kxshared::MousePtr pointer(0);
        m_database->setFocus();
        ui::execModal(this);
        if (m_accepted) parameters = m_parameters;
        return m_accepted;
    });
}

void frmProjectParameters::updateForm()
{
    if constexpr (k97) {
        // No field is ever disabled or recoloured.
        m_ok->setEnabled(!m_database->text().isEmpty() && !m_workgroup->currentText().isEmpty());
        return;
    }
    const bool project = isProject();
    for (QWidget* w : std::initializer_list<QWidget*>{m_databasePassword, m_workgroup, m_workgroupBrowse, m_username,
                                                      m_password, m_excludeQueryFields, m_excludeLinkedTableFields})
        w->setEnabled(!project);
    const QColor background = sysColor(project ? 15 : 5);
    for (QWidget* w : std::initializer_list<QWidget*>{m_databasePassword, m_workgroup, m_username, m_password}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, background);
        w->setPalette(p);
    }
    m_ok->setEnabled(!m_database->text().isEmpty() && (project || !m_workgroup->currentText().isEmpty()));
}

void frmProjectParameters::browseDatabase()
{
    const auto context = zkhandler::CreateContext(project(), u"frmProjectParameters"_s, u"cmdDatabasePath_Click"_s,
                                                  true, true);
    zkhandler::guard(kForm, u"cmdDatabasePath_Click", [&] {
        ui::FileDialogRequest r;
        r.title = u"Select Database..."_s;
        if (isProject()) {
            r.defaultExtension = u"adp"_s;
            r.filters = ui::FileDialogRequest::parseFilter(
                u"Microsoft Access Projects (*.adp)|*.adp|ADE Files (*.ade)|*.ade|All Files (*.*)|*.*|"_s);
        } else {
            r.defaultExtension = u"mdb"_s;
            r.filters = ui::FileDialogRequest::parseFilter(
                u"Microsoft Access Databases (*.mdb)|*.mdb|Add-ins (*.mda)|*.mda|Workgroup Files (*.mdw)|*.mdw|"
                "MDE Files (*.mde)|*.mde|All Files (*.*)|*.*|"_s);
        }
        r.filterIndex = 1;
        r.flags = ui::OFN_PATHMUSTEXIST | ui::OFN_FILEMUSTEXIST;
        r.fileName = m_database->text();
        if (!r.fileName.isEmpty()) r.initialFolder = QFileInfo(r.fileName).absolutePath();
        r.owner = ui::handleOf(this);
        if (ui::GetFileName(r)) m_database->setText(r.fileName);
    });
}

void frmProjectParameters::browseWorkgroup()
{
    const auto context = zkhandler::CreateContext(project(), u"frmProjectParameters"_s, u"cmdWorkgroupPath_Click"_s,
                                                  true, true);
    zkhandler::guard(kForm, u"cmdWorkgroupPath_Click", [&] {
        ui::FileDialogRequest r;
        r.title = u"Select Workgroup..."_s;
        r.defaultExtension = u"mdw"_s;
        r.filters =
            ui::FileDialogRequest::parseFilter(u"Microsoft Access Workgroups (*.mdw)|*.mdw|All Files (*.*)|*.*|"_s);
        r.filterIndex = 1;
        r.flags = ui::OFN_PATHMUSTEXIST | ui::OFN_FILEMUSTEXIST;
        r.fileName = m_workgroup->currentText();
        if (!r.fileName.isEmpty()) r.initialFolder = QFileInfo(r.fileName).absolutePath();
        r.owner = ui::handleOf(this);
        if (ui::GetFileName(r)) m_workgroup->setEditText(r.fileName);
    });
}

void frmProjectParameters::ok()
{
    const auto context =
        zkhandler::CreateContext(project(), u"frmProjectParameters"_s, u"cmdOK_Click"_s, true, true);
    zkhandler::guard(kForm, u"cmdOK_Click", [&] {
        const int index = m_type ? m_type->currentIndex() : 0;
        if (index != 0 && index != 1) zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(index));
        const QString path = m_database->text().trimmed();
        const QString databasePassword = m_databasePassword->text().trimmed();
        const QString workgroup = m_workgroup->currentText().trimmed();
        const QString username = m_username->text().trimmed();
        const QString password = m_password->text().trimmed();
        const auto utility = com::make<zkcom::GlobalUtility>();
        // Access 97: a missing database fails at its opening below.
        if (!k97 && !utility->FileExists(path))
            return warn(u"Couldn't find the project file '"_s + path + u"'."_s);
        if (index == 0) {
            if (!utility->FileExists(workgroup))
                return warn(u"Couldn't find the workgroup file '"_s + workgroup + u"'."_s);
            com::ComPtr<com::IDispatch> engine;
            try {
                engine = com::createObject(QString::fromUtf16(kBuild.engineProgId));
            } catch (const com::Error& e) {
                const int n = int(uint32_t(e.number()) & 0xFFFF0000u) == int(0x800A0000u)
                                  ? int(uint32_t(e.number()) & 0xFFFFu)
                                  : int(e.number());
                QString text = u"An error occurred while attempting to validate your login information.\r\n\r\n"
                               "CreateObject(\"DAO.DBEngine\") returned error code "_s +
                               QString::number(n) + u": "_s + zkhandler::StripProgramContext(e.description());
                if (n == 429)
                    text += u"\r\n\r\nIt appears that "_s + QString::fromUtf16(kBuild.accessName) +
                            u" is not installed on this system."_s;
                return warn(text);
            }
            com::ComPtr<com::IDispatch> workspace;
            try {
                com::putProperty(engine.get(), u"SystemDB"_s, workgroup);
                workspace = com::ComPtr<com::IDispatch>(
                    com::call(engine.get(), u"CreateWorkspace"_s, newWorkspaceName(),
                              username.isEmpty() ? u"Admin"_s : username, password)
                        .deref()
                        .dispatchVal());
            } catch (const com::Error& e) {
                return warn(zkhandler::StripProgramContext(e.description()));
            }
            com::ComPtr<com::IDispatch> db;
            // Pasted into ";pwd=": a ";" could add connection items.
            if (k97 && databasePassword.contains(u';')) {
                KX_CALL(com::call(workspace.get(), u"Close"_s));
                return warn(u"The database password cannot contain ';'."_s);
            }
            try {
                const com::Variant v =
                    databasePassword.isEmpty()
                        ? com::call(workspace.get(), u"OpenDatabase"_s, path, false, true)
                        : com::call(workspace.get(), u"OpenDatabase"_s, path, false, true, u";pwd="_s + databasePassword);
                db = com::ComPtr<com::IDispatch>(v.deref().dispatchVal());
            } catch (const com::Error& e) {
                const bool format = (uint32_t(e.number()) & 0xFFFFu) == 3343u;
                warn(format ? u"Unrecognized database format. The database file was created or converted by a "
                              "version of Access later than "_s + QString::fromUtf16(kBuild.accessName) +
                                  u", or the file is not a valid database file."_s
                            : zkhandler::StripProgramContext(e.description()));
                KX_CALL(com::call(workspace.get(), u"Close"_s));
                return;
            }
            QString version;
            try {
                const auto properties = Utility::member(db.get(), u"Properties"_s);
                const auto property = Utility::item(properties.get(), u"AccessVersion"_s);
                version = vb::CStr(Utility::value(property.get(), u"Value"_s));
            } catch (const com::Error&) {
                version.clear();
            }
            KX_CALL(com::call(db.get(), u"Close"_s));
            KX_CALL(com::call(workspace.get(), u"Close"_s));
            const QString prefix = version.left(2);
            const QString driver = u" databases are not supported by the "_s + QString::fromUtf16(kBuild.accessName) +
                                   u" driver."_s;
            if (prefix == u"02"_s) return warn(u"Access 2.0"_s + driver);
            if (prefix == u"06"_s) return warn(u"Access 95"_s + driver);
            if (!k97 && prefix == u"07"_s) return warn(u"Access 97"_s + driver);
            if (prefix != QString::fromUtf16(kBuild.accessVersionPrefix))
                return warn(u"This Jet database has never been opened with Access."_s);
            if (!m_excludeQueryFields->isChecked() || !m_excludeLinkedTableFields->isChecked()) {
                const int answer = ui::MsgBox(
                    u"You have chosen not to exclude Query Fields or Linked Table Fields when searching this project."
                    " This may dramatically increase the time required to execute a search.\r\n\r\n"
                    "TIP: You probably don't need to inspect these field properties. To learn more, click Help."
                    "\r\n\r\nWould you like to go back and change your selection?"_s,
                    ui::vbYesNo | ui::vbExclamation | ui::vbMsgBoxHelpButton, u"Performance Issue"_s,
                    UserGuide::Path(), TopicMain);
                if (answer == ui::vbYes) return;
            }
        }
        const auto data = com::make<zkcom::DataString>();
        if constexpr (!k97)
            KX_CALL(data->SetValue(u"ProjectType"_s, index == 0 ? u"Database"_s : u"Project"_s, false));
        KX_CALL(data->SetValue(u"Database"_s, m_database->text().trimmed(), false));
        KX_CALL(data->SetValue(u"DatabasePassword"_s, m_databasePassword->text().trimmed(), true));
        KX_CALL(data->SetValue(u"Workgroup"_s, m_workgroup->currentText().trimmed(), false));
        KX_CALL(data->SetValue(u"Username"_s, m_username->text().trimmed(), false));
        KX_CALL(data->SetValue(u"Password"_s, m_password->text().trimmed(), true));
        KX_CALL(data->SetValue(u"ExcludeQueryFields"_s, m_excludeQueryFields->isChecked() ? u"1"_s : u"0"_s, false));
        KX_CALL(data->SetValue(u"ExcludeLinkedTableFields"_s,
                               m_excludeLinkedTableFields->isChecked() ? u"1"_s : u"0"_s, false));
        m_parameters = KX_CALL(data->Text());
        m_accepted = true;
        accept();
    });
}

void frmProjectParameters::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        const auto context =
            zkhandler::CreateContext(project(), u"frmProjectParameters"_s, u"Form_KeyDown"_s, true, true);
        zkhandler::guard(kForm, u"Form_KeyDown", [&] {
            const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            if (mods == Qt::NoModifier) {
                UserGuide::Interact(TopicMain);
            } else if (mods == Qt::ShiftModifier) {
                const auto log = driverkit::ModuleState::current().problemLog();
                // Access 97 opens the log even when it is empty.
                if (log && (k97 || log->Count() > 0)) log->Interact();
            }
        });
    }
    QDialog::keyPressEvent(event);
}

}  // namespace kxac90
