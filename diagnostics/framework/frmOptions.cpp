#include "frmOptions.h"

#include "Module1.h"
#include "Options.h"

#include <ui/MessageBox.h>
#include <ui/ModalBroker.h>
#include <ui/TabControl.h>
#include <zkhandler.h>

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kxcomd {

namespace {
struct Field {
    const char16_t* label;
    const char16_t* name;
    bool password;
};
struct Page {
    const char16_t* key;
    const char16_t* caption;
    std::vector<Field> fields;
    const char16_t* note;
};

const std::vector<Page>& pages()
{
    static const std::vector<Page> all = {
        {u"General", u"General", {{u"Work Folder:", u"txtWorkFolder", false}},
         u"The work folder is the main folder under which all test data will be created."},
        {u"AC80", u"Access 97",
         {{u"Workgroup File:", u"txtAC80WorkgroupPath", false},
          {u"Username:", u"txtAC80Username", false},
          {u"Password:", u"txtAC80Password", true}},
         nullptr},
        {u"AC90", u"Access 2000",
         {{u"Workgroup File:", u"txtAC90WorkgroupPath", false},
          {u"Username:", u"txtAC90Username", false},
          {u"Password:", u"txtAC90Password", true}},
         nullptr},
        {u"SQ65", u"SQL Server 6.5",
         {{u"Server Name:", u"txtSQ65ServerName", false},
          {u"Login:", u"txtSQ65Login", false},
          {u"Password:", u"txtSQ65Password", true}},
         u"NOTE:  Omit username & password if you want to use Trusted Connection."},
        {u"SQ70", u"SQL Server 7",
         {{u"Server Name:", u"txtSQ70ServerName", false},
          {u"Login:", u"txtSQ70Login", false},
          {u"Password:", u"txtSQ70Password", true}},
         u"NOTE:  Omit username & password if you want to use Trusted Connection."},
        {u"VB50", u"VB5", {{u"VB5 EXE Path:", u"txtVB50EXEPath", false}}, nullptr},
        {u"VB60", u"VB6", {{u"VB6 EXE Path:", u"txtVB60EXEPath", false}}, nullptr},
    };
    return all;
}
}  // namespace

frmOptions::frmOptions(QWidget* parent) : QDialog(ui::requireWindows(parent))
{
    setObjectName(u"frmOptions"_s);
    setWindowTitle(u"Options"_s);
    auto* outer = new QVBoxLayout(this);
    m_tabs = new ui::TabControl(this);
    m_tabs->setObjectName(u"tabOptions"_s);
    outer->addWidget(m_tabs);
    for (const Page& page : pages()) {
        QWidget* panel = m_tabs->AddTab(QString::fromUtf16(page.key), QString::fromUtf16(page.caption));
        auto* grid = new QGridLayout(panel);
        int row = 0;
        for (const Field& f : page.fields) {
            grid->addWidget(new QLabel(QString::fromUtf16(f.label), panel), row, 0);
            auto* edit = new QLineEdit(panel);
            edit->setObjectName(QString::fromUtf16(f.name));
            edit->setMinimumWidth(420);
            if (f.password) {
                edit->setEchoMode(QLineEdit::Password);
                edit->setStyleSheet(u"lineedit-password-character: 42;"_s);  // "*"
            }
            grid->addWidget(edit, row, 1);
            ++row;
        }
        if (page.note) {
            auto* note = new QLabel(QString::fromUtf16(page.note), panel);
            note->setWordWrap(true);
            grid->addWidget(note, row, 0, 1, 2);
            ++row;
        }
        grid->setRowStretch(row, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(u"OK"_s, this);
    ok->setObjectName(u"cmdOK"_s);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    auto* cancel = new QPushButton(u"Cancel"_s, this);
    cancel->setObjectName(u"cmdCancel"_s);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);
    // Escape rejects the dialog, as Cancel does.
}

frmOptions::~frmOptions() = default;

QLineEdit* frmOptions::box(const QString& name) const
{
    return findChild<QLineEdit*>(name);
}

bool frmOptions::Interact(_Options* options)
{
    return zkhandler::guard(u"frmOptions", u"Interact", [&] {
        m_options = options;
        adjustSize();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect s = screen->geometry();
            move((s.width() - width()) / 2, (s.height() - height()) / 2);
        }
        box(u"txtWorkFolder"_s)->setText(options->WorkFolder());
        box(u"txtAC80WorkgroupPath"_s)->setText(options->AC80WorkgroupPath());
        box(u"txtAC80Username"_s)->setText(options->AC80Username());
        box(u"txtAC80Password"_s)->setText(options->AC80Password());
        box(u"txtAC90WorkgroupPath"_s)->setText(options->AC90WorkgroupPath());
        box(u"txtAC90Username"_s)->setText(options->AC90Username());
        box(u"txtAC90Password"_s)->setText(options->AC90Password());
        box(u"txtSQ65ServerName"_s)->setText(options->SQ65ServerName());
        box(u"txtSQ65Login"_s)->setText(options->SQ65Login());
        box(u"txtSQ65Password"_s)->setText(options->SQ65Password());
        box(u"txtSQ70ServerName"_s)->setText(options->SQ70ServerName());
        box(u"txtSQ70Login"_s)->setText(options->SQ70Login());
        box(u"txtSQ70Password"_s)->setText(options->SQ70Password());
        box(u"txtVB50EXEPath"_s)->setText(options->VB50ExePath());
        box(u"txtVB60EXEPath"_s)->setText(options->VB60ExePath());
        m_ok = false;
        ui::execModal(this);
        m_options = nullptr;
        return m_ok;
    });
}

void frmOptions::cmdOK_Click()
{
    zkhandler::guard(u"frmOptions", u"cmdOK_Click", [&] {
        if (!m_options) return;
        QLineEdit* folderBox = box(u"txtWorkFolder"_s);
        const QString folder = Module1::NormalizePath(folderBox->text());
        if (folder.isEmpty()) {
            ui::MsgBox(u"You must specify a work folder."_s, ui::vbOKOnly);
            folderBox->setFocus();
            return;
        }
        const QString message = Module1::MakeDirectory(folder);
        if (!message.isEmpty()) {
            ui::MsgBox(message, ui::vbOKOnly);
            folderBox->setFocus();
            return;
        }
        m_options->putWorkFolder(folder);
        m_options->putAC80WorkgroupPath(box(u"txtAC80WorkgroupPath"_s)->text());
        m_options->putAC80Username(box(u"txtAC80Username"_s)->text());
        m_options->putAC80Password(box(u"txtAC80Password"_s)->text());
        m_options->putAC90WorkgroupPath(box(u"txtAC90WorkgroupPath"_s)->text());
        m_options->putAC90Username(box(u"txtAC90Username"_s)->text());
        m_options->putAC90Password(box(u"txtAC90Password"_s)->text());
        m_options->putVB50ExePath(box(u"txtVB50EXEPath"_s)->text());
        m_options->putVB60ExePath(box(u"txtVB60EXEPath"_s)->text());
        m_options->putSQ65ServerName(box(u"txtSQ65ServerName"_s)->text());
        m_options->putSQ65Login(box(u"txtSQ65Login"_s)->text());
        m_options->putSQ65Password(box(u"txtSQ65Password"_s)->text());
        m_options->putSQ70ServerName(box(u"txtSQ70ServerName"_s)->text());
        m_options->putSQ70Login(box(u"txtSQ70Login"_s)->text());
        m_options->putSQ70Password(box(u"txtSQ70Password"_s)->text());
        m_options->Save();
        m_ok = true;
        accept();
    });
}

void frmOptions::cmdCancel_Click()
{
    reject();
}

}  // namespace kxcomd
