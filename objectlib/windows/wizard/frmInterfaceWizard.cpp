#include "frmInterfaceWizard.h"

#include "TypeLibraryList.h"

#include "../../basics/UtilityGuids.h"
#include "../../controls/CommandButton.h"
#include "../../controls/Frame.h"
#include "../../documents/GlobalObjectInterface.h"
#include "../../problems/SolutionHost.h"

#include <support/TypeLib.h>
#include <MousePtr.h>
#include <ui/Cursor.h>
#include <ui/ListView.h>
#include <ui/TabControl.h>
#include <ui/Window.h>
#include <ui/WindowProc.h>
#include <zkhandler.h>

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

constexpr int32_t kTopicKestrix = 1;
constexpr int kWidth = 560, kHeight = 400;
constexpr int kArrowAndHourglass = 13;

const QString kAbout = u"About"_s;
const QString kTypeLib = u"TypeLib"_s;
const QString kDescription = u"Description"_s;
const QString kPublisher = u"Publisher"_s;

QLabel* heading(QWidget* page, const QString& text)
{
    auto* label = new QLabel(text, page);
    QFont font(u"Arial"_s);
    font.setPointSizeF(12);
    font.setBold(true);
    label->setFont(font);
    label->setGeometry(12, 8, kWidth - 24, 26);
    return label;
}

QLabel* paragraph(QWidget* page, const QString& text, int top, int height)
{
    auto* label = new QLabel(text, page);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(12, top, kWidth - 24, height);
    return label;
}

struct PublisherField {
    const char16_t* label;
    const char16_t* name;
    bool multiLine;
};
constexpr PublisherField kPublisherFields[WizardPublisherSettings::kTextCount] = {
    {u"&Publisher Name:", u"txtPublisherName", false}, {u"Publisher &URL:", u"txtPublisherURL", false},
    {u"&Support URL:", u"txtSupportURL", false},       {u"Support &E-Mail:", u"txtSupportEmail", false},
    {u"Support P&hone:", u"txtSupportPhone", false},   {u"Support P&olicy:", u"txtSupportPolicy", true},
    {u"&Copyright Notice:", u"txtCopyrightNotice", true},
};

}  // namespace

WizardPublisherSettings::~WizardPublisherSettings() = default;

frmInterfaceWizard::frmInterfaceWizard(WizardPublisherSettings& settings)
    : WorkspaceDialog(u"frmInterfaceWizard"_s, u"Interface Wizard"_s, kTopicKestrix), m_settings(settings)
{
    Frame* frame = mainFrame();
    frame->resize(kWidth, kHeight);
    m_tabs = new ui::TabControl(frame);
    m_tabs->setObjectName(u"TabCtrl"_s);
    m_tabs->setGeometry(0, 0, kWidth, kHeight);
    m_tabs->setDocumentMode(true);

    QWidget* about = m_tabs->AddTab(kAbout, QString());
    heading(about, u"About Interfaces..."_s);
    paragraph(about,
              u"The Kestrix search engine is designed to inspect controls and other objects exposed by ActiveX "
              u"servers (formerly known as OLE Automation servers)."_s,
              40, 36);
    paragraph(about,
              u"Associated with every ActiveX server is a Type Library which describes the properties of the objects "
              u"exposed by the server.  An object's type library provides most of the information that Kestrix "
              u"requires when inspecting or modifying the object's properties.  But there are times when Kestrix "
              u"requires additional information."_s,
              80, 64);
    paragraph(about,
              u"For example, when saving replacements, Kestrix always reads back the value of each modified property "
              u"to verify that the new value was correctly assigned.  But some properties are automatically trimmed "
              u"or padded by their objects.  And other properties may be converted to uppercase or lowercase.  "
              u"Without knowledge of this behavior, Kestrix would falsely conclude that such replacements were "
              u"unsuccessful."_s,
              148, 78);
    QLabel* bold = paragraph(about, u"Interfaces provide the missing information."_s, 230, 20);
    QFont boldFont(u"MS Sans Serif"_s);
    boldFont.setPointSizeF(7.8);
    boldFont.setBold(true);
    bold->setFont(boldFont);
    paragraph(about,
              u"To create an interface, you need to select a type library.  The interface wizard then extracts the "
              u"property and class definitions to build the initial version of the interface.  At this point you "
              u"would probably just save the interface and begin using it, assuming that all of the properties "
              u"exposed by the ActiveX server are \"well-behaved\"."_s,
              254, 64);
    paragraph(about,
              u"If Kestrix logs an error while inspecting or replacing a specific property, you can edit that "
              u"property's definition within the interface.  For example, you can set the IgnoreCase property or "
              u"the IgnoreLeadingWhitespace property to Yes."_s,
              322, 50);

    QWidget* typeLib = m_tabs->AddTab(kTypeLib, QString());
    heading(typeLib, u"Type Library"_s);
    QLabel* prompt = paragraph(typeLib, u"Please select the type library which describes your component:"_s, 40, 20);
    prompt->setObjectName(u"lblTypeLibraries"_s);
    m_libraries = std::make_unique<TypeLibraryList>(typeLib);
    m_libraries->list()->setGeometry(12, 62, kWidth - 24, 190);
    m_libraries->details()->setGeometry(12, 258, kWidth - 24, 100);
    m_libraries->showAll()->setGeometry(12, 364, kWidth - 24, 22);

    QWidget* description = m_tabs->AddTab(kDescription, QString());
    heading(description, u"Description"_s);
    m_productPrompt = paragraph(description, QString(), 40, 40);
    m_productPrompt->setObjectName(u"lblProductNamePrompt"_s);
    auto* descriptionLabel = new QLabel(u"&Description:"_s, description);
    descriptionLabel->setGeometry(12, 96, 100, 22);
    m_description = new QLineEdit(description);
    m_description->setObjectName(u"txtDescription"_s);
    m_description->setGeometry(116, 96, kWidth - 128, 22);
    descriptionLabel->setBuddy(m_description);
    paragraph(description, u"Example:   Acme Widgets 3.0"_s, 124, 20);

    QWidget* publisher = m_tabs->AddTab(kPublisher, QString());
    heading(publisher, u"Publisher Information (optional)"_s);
    paragraph(publisher,
              u"If you plan to distribute the new interface to other users, the following information will help "
              u"them to reach you in the event that they have problems or suggestions."_s,
              40, 36);
    int top = 82;
    for (int i = 0; i < WizardPublisherSettings::kTextCount; ++i) {
        const PublisherField& f = kPublisherFields[i];
        auto* label = new QLabel(QString::fromUtf16(f.label), publisher);
        label->setGeometry(12, top, 120, 22);
        QWidget* box;
        const int height = f.multiLine ? 64 : 22;
        if (f.multiLine) {
            auto* text = new QPlainTextEdit(publisher);
            text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            text->setTabChangesFocus(true);
            box = text;
        } else {
            box = new QLineEdit(publisher);
        }
        box->setObjectName(QString::fromUtf16(f.name));
        box->setGeometry(136, top, kWidth - 148, height);
        label->setBuddy(box);
        m_publisher[i] = box;
        top += height + 4;
    }
    // The pages are moved by Back and Next only.
    m_tabs->tabBar()->hide();

    connect(m_tabs, &ui::TabControl::TabClick, this,
            [this] { handle(u"TabCtrl_TabClick"_s, [this] { TabCtrl_TabClick(); }); });
    ui::ListView* list = m_libraries->list();
    connect(list, &ui::ListView::ItemClick, this, [this] {
        handle(u"lstTypeLibs_ItemClick"_s, [this] {
            m_description->clear();
            UpdateForm();
        });
    });
    connect(list, &ui::ListView::ColumnClick, this, [this](int column) {
        handle(u"lstTypeLibs_ColumnClick"_s, [this, column] { m_libraries->SortByColumn(column); });
    });
    connect(m_libraries->showAll(), &QCheckBox::clicked, this, [this] {
        handle(u"chkShowAllLibraries_Click"_s, [this] {
            if (m_tabs->SelectedKey() != kTypeLib) return;
            m_libraries->Requery(m_guid);
            UpdateForm();
        });
    });
    connect(m_description, &QLineEdit::textChanged, this,
            [this] { handle(u"txtDescription_Change"_s, [this] { UpdateForm(); }); });

    m_back = addButton(u"cmdBack"_s, u"< &Back"_s, QString(), [this] { Back(); });
    m_next = addButton(u"cmdNext"_s, u"&Next >"_s, QString(), [this] { Next(); });
    m_cancel = addButton(u"cmdCancel"_s, u"Cancel"_s, QString(), [this] { reject(); });
    setDefaultButton(m_next);
    setCancelButton(m_cancel);
}

frmInterfaceWizard::~frmInterfaceWizard() = default;

QString frmInterfaceWizard::ProposedName(const QString& libraryName, int32_t major, int32_t minor)
{
    QString name = libraryName;
    name.remove(u'.');
    if (name.isEmpty() || !name.back().isDigit())
        name += QString::number(uint32_t(major), 16).toUpper() + QString::number(uint32_t(minor), 16).toUpper();
    return name;
}

QString frmInterfaceWizard::publisherText(WizardPublisherSettings::Text which) const
{
    if (auto* line = qobject_cast<QLineEdit*>(m_publisher[which])) return line->text();
    return static_cast<QPlainTextEdit*>(m_publisher[which])->toPlainText();
}

void frmInterfaceWizard::setPublisherText(WizardPublisherSettings::Text which, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(m_publisher[which])) line->setText(text);
    else static_cast<QPlainTextEdit*>(m_publisher[which])->setPlainText(text);
}

com::ComPtr<_Interface> frmInterfaceWizard::Interact(int32_t hWndParent, const QString& GUID)
{
    return zkhandler::guard(u"frmInterfaceWizard", u"Interact", [&] {
        m_hWndParent = hWndParent;
        m_guid = GUID;
        m_interface = nullptr;
        m_libraries->FitColumns();
        m_tabs->setCurrentIndex(0);
        UpdateForm();
        for (int i = 0; i < WizardPublisherSettings::kTextCount; ++i) {
            const auto which = WizardPublisherSettings::Text(i);
            setPublisherText(which, m_settings.text(which));
        }
        if (hWndParent) ui::SetWindowOwner(ui::handleOf(this), ui::HWND(uint32_t(hWndParent)));
        showModally();
        com::ComPtr<_Interface> made = m_interface;
        m_interface = nullptr;
        return made;
    });
}

void frmInterfaceWizard::TabCtrl_TabClick()
{
    const QString page = m_tabs->SelectedKey();
    if (page == kTypeLib) {
        QTreeWidgetItem* chosen = nullptr;
        {
            kxshared::MousePtr busy(kArrowAndHourglass);
            chosen = m_libraries->Requery(m_guid);
        }
        UpdateForm();
        ui::ListView* list = m_libraries->list();
        list->setFocus();
        list->SetSelectedItem(chosen);
        if (chosen) list->scrollToItem(chosen);
    } else if (page == kDescription) {
        if (m_description->text().isEmpty()) {
            ui::ListView* list = m_libraries->list();
            if (QTreeWidgetItem* item = list->SelectedItem())
                m_description->setText(Utility::DeriveProductName(list->Text(item, 2)));
        }
        m_description->setFocus();
    } else if (page == kPublisher) {
        m_publisher[WizardPublisherSettings::kPublisherName]->setFocus();
    }
    UpdateForm();
}

void frmInterfaceWizard::UpdateForm()
{
    zkhandler::guard(u"frmInterfaceWizard", u"UpdateForm", [&] {
        const QString page = m_tabs->SelectedKey();
        ui::ListView* list = m_libraries->list();
        QTreeWidgetItem* item = list->SelectedItem();
        m_back->setEnabledFlag(page != kAbout);
        bool next = true;
        if (page == kTypeLib) next = item != nullptr;
        else if (page == kDescription) next = !m_description->text().isEmpty();
        m_next->setEnabledFlag(next);
        m_next->setCaption(page == kPublisher ? u"&Finish"_s : u"&Next >"_s);
        if (page == kTypeLib) m_libraries->UpdateDetails();
        if (page == kDescription)
            m_productPrompt->setText(u"What is the name of the product described by the type library\r\n'"_s +
                                     (item ? list->Text(item, 1) : QString()) + u"'?"_s);
    });
}

void frmInterfaceWizard::Next()
{
    const QString page = m_tabs->SelectedKey();
    if (page == kAbout) m_tabs->SelectTab(kTypeLib);
    else if (page == kTypeLib) m_tabs->SelectTab(kDescription);
    else if (page == kDescription) m_tabs->SelectTab(kPublisher);
    else if (page == kPublisher) Finish();
}

void frmInterfaceWizard::Back()
{
    const QString page = m_tabs->SelectedKey();
    if (page == kTypeLib) m_tabs->SelectTab(kAbout);
    else if (page == kDescription) m_tabs->SelectTab(kTypeLib);
    else if (page == kPublisher) m_tabs->SelectTab(kDescription);
}

void frmInterfaceWizard::Finish()
{
    kxshared::MousePtr busy(ui::vbHourglass);
    try {
        CreateInterface();
    } catch (const com::Error&) {
        // The handler logs it; the attempt's interface is not handed out.
        m_interface = nullptr;
        throw;
    }
    for (int i = 0; i < WizardPublisherSettings::kTextCount; ++i) {
        const auto which = WizardPublisherSettings::Text(i);
        m_settings.putText(which, publisherText(which));
    }
    m_settings.Save();
    accept();
}

void frmInterfaceWizard::CreateInterface()
{
    zkhandler::guard(u"frmInterfaceWizard", u"CreateInterface", [&] {
        const QString key = m_libraries->SelectedGuid();
        com::ComPtr<_GlobalObject> global = Utility::GlobalObject();
        com::ComPtr<zkcom::IKXTypeLib> lib = global && !key.isEmpty() ? global->GetTypeLib(com::Variant(key)) : nullptr;
        if (!lib) zkhandler::RaiseInvalidState();
        com::ComPtr<_InterfacesCollection> all = SolutionHost::Interfaces().as<_InterfacesCollection>();
        if (!all) zkhandler::RaiseInvalidState();
        m_interface = all->Add(ProposedName(lib->Name(), lib->MajorVersion(), lib->MinorVersion()));
        com::ComPtr<_InterfaceDocument> document = m_interface.as<_InterfaceDocument>();
        if (!document) zkhandler::RaiseInvalidState();
        document->putGUID(lib->GUID());
        document->putDescription(m_description->text());
        document->putPublisherName(publisherText(WizardPublisherSettings::kPublisherName));
        document->putPublisherURL(publisherText(WizardPublisherSettings::kPublisherURL));
        document->putSupportURL(publisherText(WizardPublisherSettings::kSupportURL));
        document->putSupportEmail(publisherText(WizardPublisherSettings::kSupportEmail));
        document->putSupportPhone(publisherText(WizardPublisherSettings::kSupportPhone));
        document->putSupportPolicy(publisherText(WizardPublisherSettings::kSupportPolicy));
        document->putCopyrightNotice(publisherText(WizardPublisherSettings::kCopyrightNotice));
        document->AutoConfigure(lib.get());
    });
}

}  // namespace kxlib
