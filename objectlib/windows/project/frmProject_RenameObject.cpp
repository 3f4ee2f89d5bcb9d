#include "frmProject_RenameObject.h"

#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"

#include <zkhandler.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>

namespace kxlib {

namespace {

constexpr int32_t kTopicObjectRenaming = 42;

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect place, QWidget* buddy)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(place);
    l->setBuddy(buddy);
    return l;
}

}  // namespace

frmProject_RenameObject::frmProject_RenameObject()
    : WorkspaceDialog(QStringLiteral("frmProject_RenameObject"), QStringLiteral("Rename Object"), kTopicObjectRenaming)
{
    Frame* frame = mainFrame();
    frame->resize(354, 174);
    m_name = new QLineEdit(frame);
    m_name->setObjectName(QStringLiteral("txtName"));
    m_name->setGeometry(10, 24, 334, 22);
    m_name->setReadOnly(true);
    m_name->setEnabled(false);
    QPalette face = m_name->palette();
    face.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    face.setColor(QPalette::Disabled, QPalette::Base, QApplication::palette().color(QPalette::Button));
    m_name->setPalette(face);
    label(frame, "lblName", QStringLiteral("Na&me:"), QRect(10, 9, 183, 15), m_name);
    m_newName = new QLineEdit(frame);
    m_newName->setObjectName(QStringLiteral("txtNewName"));
    m_newName->setGeometry(10, 65, 334, 22);
    label(frame, "lblNewName", QStringLiteral("&New Name:"), QRect(10, 50, 183, 15), m_newName);
    auto* group = new QGroupBox(QStringLiteral("Update References In"), frame);
    group->setObjectName(QStringLiteral("Frame1"));
    group->setGeometry(10, 96, 334, 70);
    m_all = new QRadioButton(QStringLiteral("&All Projects"), group);
    m_all->setObjectName(QStringLiteral("optAllProjects"));
    m_all->setGeometry(10, 20, 157, 18);
    m_this = new QRadioButton(QStringLiteral("This Project &Only"), group);
    m_this->setObjectName(QStringLiteral("optThisProjectOnly"));
    m_this->setGeometry(10, 42, 164, 18);
    connect(m_newName, &QLineEdit::textChanged, this,
            [this] { handle(QStringLiteral("txtNewName_Change"), [this] { UpdateForm(); }); });
    setDefaultButton(addButton(QStringLiteral("cmdOK"), QStringLiteral("OK"), QStringLiteral("Continue"),
                               [this] { cmdOK_Click(); }));
    setCancelButton(
        addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"), [this] { reject(); }));
}

frmProject_RenameObject::~frmProject_RenameObject() = default;

bool frmProject_RenameObject::Interact(const QString& Name, QString& NewName, bool& UpdateAllProjects)
{
    return zkhandler::guard(u"frmProject_RenameObject", u"Interact", [&] {
        m_name->setText(Name);
        m_newName->setText(NewName);
        m_this->setChecked(true);
        m_result = false;
        UpdateForm();
        m_newName->setFocus();
        showModally();
        if (m_result) {
            NewName = m_storedName;
            UpdateAllProjects = m_storedAll;
        }
        return m_result;
    });
}

void frmProject_RenameObject::UpdateForm()
{
    zkhandler::guard(u"frmProject_RenameObject", u"UpdateForm",
                     [&] { button(QStringLiteral("cmdOK"))->setEnabled(!m_newName->text().isEmpty()); });
}

void frmProject_RenameObject::cmdOK_Click()
{
    m_storedName = m_newName->text();
    m_storedAll = m_all->isChecked();
    m_result = true;
    accept();
}

}  // namespace kxlib
