#include "frmFile_SaveAs.h"

#include "../../controls/Frame.h"
#include "../../documents/Documents.h"
#include "../../documents/Singletons.h"
#include "../../errors/Utility.h"

#include <ui/MessageBox.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace kxlib {

namespace {

constexpr int32_t kTopicKestrix = 1;

// The global document collection of a type, by its catalogue index.
IDocumentCollection* collectionOfType(int32_t index)
{
    static constexpr Utility::Singleton rows[] = {
        Utility::Singleton::Projects,        Utility::Singleton::Searches,
        Utility::Singleton::ObjectFilters,   Utility::Singleton::PropertyFilters,
        Utility::Singleton::SubstitutionLists, Utility::Singleton::Interfaces};
    if (index < 0 || index >= int32_t(std::size(rows))) zkhandler::RaiseInvalidCaseSelector(com::Variant(index));
    com::ComPtr<com::IDispatch> object = Utility::SingletonInstance(rows[index]);
    return object ? dynamic_cast<IDocumentCollection*>(object.get()) : nullptr;
}

// Whether the collection holds a document of that name (any case).
bool holdsName(IDocumentCollection* documents, const QString& name)
{
    if (!documents) return false;
    for (int32_t i = 0, n = documents->Count(); i < n; ++i)
        if (IDocument* d = documents->Item(i); d && d->Name().compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

frmFile_SaveAs::frmFile_SaveAs() : WorkspaceDialog(QStringLiteral("frmFile_SaveAs"), QStringLiteral("Save As"), kTopicKestrix)
{
    Frame* frame = mainFrame();
    frame->resize(300, 72);
    m_label = new QLabel(QStringLiteral("&Name:"), frame);
    m_label->setObjectName(QStringLiteral("lblObjectName"));
    m_label->setGeometry(12, 10, 276, 18);
    m_name = new QLineEdit(frame);
    m_name->setObjectName(QStringLiteral("txtObjectName"));
    m_name->setGeometry(12, 30, 276, 24);
    m_label->setBuddy(m_name);
    setDefaultButton(addButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"), QStringLiteral("Continue"),
                               [this] { cmdSave_Click(); }));
    setCancelButton(
        addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), QStringLiteral("Cancel"), [this] { reject(); }));
    // Enter in the text box is the Save button.
    connect(m_name, &QLineEdit::returnPressed, this,
            [this] { handle(QStringLiteral("txtObjectName_KeyPress"), [this] { cmdSave_Click(); }); });
}

frmFile_SaveAs::~frmFile_SaveAs() = default;

bool frmFile_SaveAs::Interact(_ObjectType* ObjectType, QString& ObjectName)
{
    return zkhandler::guard(u"frmFile_SaveAs", u"Interact", [&] {
        m_type = com::ComPtr<_ObjectType>(ObjectType);
        m_openedWith = ObjectName;
        m_result = ObjectName;
        m_accepted = false;
        m_name->setText(ObjectName);
        m_name->selectAll();
        m_name->setFocus();
        showModally();
        ObjectName = m_result;
        m_type = nullptr;
        return m_accepted;
    });
}

bool frmFile_SaveAs::refuse(const QString& message)
{
    Utility::MessageBox(message, ui::vbOKOnly | ui::vbExclamation);
    m_name->setFocus();
    return false;
}

void frmFile_SaveAs::cmdSave_Click()
{
    IDocumentCollection* documents = collectionOfType(m_type->Index());
    const QString name = m_name->text();
    if (!zkwin32::IsValidIdentifier(name)) {
        refuse(QStringLiteral("'") + name + QStringLiteral("' is not a valid name.\r\n\r\n") +
               QStringLiteral("Object names must begin with a letter and may contain only letters, digits, and "
                              "underscores."));
        return;
    }
    if (name.compare(m_openedWith, Qt::CaseInsensitive) != 0) {
        if (holdsName(documents, name)) {
            refuse(m_type->SingularName() + QStringLiteral(" '") + name +
                   QStringLiteral("' already exists. Please choose a different name."));
            return;
        }
        const QString path = m_type->GetPath(name);
        if (QFileInfo::exists(path)) {
            refuse(QStringLiteral("The file '") + path + QStringLiteral("' already exists. Please choose a different name."));
            return;
        }
    }
    m_result = name;
    m_accepted = true;
    accept();
}

}  // namespace kxlib
