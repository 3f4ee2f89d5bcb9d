#pragma once
// frmInterfaceWizard: the modal "Interface Wizard" that makes a new
// interface from a registered type library, in four pages on a tab control
// (keys "About", "TypeLib", "Description", "Publisher", empty captions, the
// strip hidden): an introduction, the choice of the library (TypeLibraryList,
// the library of the GUID given chosen in advance), the product's name and
// the publisher's texts. Finish adds the interface to the workspace's
// interfaces under a name proposed from the library (ProposedName), gives it
// the library's GUID, the description and the publisher texts, lets it take
// the library's searchable classes (AutoConfigure), remembers the publisher
// texts (WizardPublisherSettings::Save) and closes; the interface is not
// saved. Cancel and the close box return nothing and remember nothing.
//
// Failure: a failed Finish is logged, keeps the window on the publisher
// page, saves no setting and clears the interface the attempt made (which
// stays among the interfaces), so that a later Cancel returns nothing.
// Interact promotes its errors with the context frmInterfaceWizard.Interact;
// handler errors are logged. Concurrency: user-interface thread only. One
// window per call.

#include <controls/WorkspaceDialog.h>
#include <interfaces/SchemaInterfaces.h>

#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ui {
class TabControl;
}

namespace kxlib {

class TypeLibraryList;

// The publisher texts the wizard starts with and remembers, in the order
// of its publisher page.
class KXLIB_API WizardPublisherSettings {
public:
    enum Text { kPublisherName, kPublisherURL, kSupportURL, kSupportEmail, kSupportPhone, kSupportPolicy,
                kCopyrightNotice, kTextCount };
    virtual ~WizardPublisherSettings();
    virtual QString text(Text which) = 0;
    virtual void putText(Text which, const QString& value) = 0;
    virtual void Save() = 0;
};

class KXLIB_API frmInterfaceWizard : public WorkspaceDialog {
    Q_OBJECT
public:
    explicit frmInterfaceWizard(WizardPublisherSettings& settings);
    ~frmInterfaceWizard() override;

    com::ComPtr<_Interface> Interact(int32_t hWndParent, const QString& GUID);

    // The name proposed for an interface of a library: its name without
    // ".", followed by the major and minor version in upper-case
    // hexadecimal unless it ends in a digit.
    static QString ProposedName(const QString& libraryName, int32_t major, int32_t minor);

    ui::TabControl* tabs() const { return m_tabs; }
    TypeLibraryList* libraries() const { return m_libraries.get(); }
    QLineEdit* description() const { return m_description; }
    QLabel* productNamePrompt() const { return m_productPrompt; }
    CommandButton* backButton() const { return m_back; }
    CommandButton* nextButton() const { return m_next; }
    CommandButton* cancelButton() const { return m_cancel; }
    QWidget* publisherBox(WizardPublisherSettings::Text which) const { return m_publisher[which]; }

private:
    void TabCtrl_TabClick();
    void UpdateForm();
    void Next();
    void Back();
    void Finish();
    void CreateInterface();
    QString publisherText(WizardPublisherSettings::Text which) const;
    void setPublisherText(WizardPublisherSettings::Text which, const QString& text);

    WizardPublisherSettings& m_settings;
    ui::TabControl* m_tabs;
    std::unique_ptr<TypeLibraryList> m_libraries;
    QLabel* m_productPrompt;
    QLineEdit* m_description;
    std::array<QWidget*, WizardPublisherSettings::kTextCount> m_publisher{};
    CommandButton* m_back;
    CommandButton* m_next;
    CommandButton* m_cancel;
    int32_t m_hWndParent = 0;
    QString m_guid;
    com::ComPtr<_Interface> m_interface;
};

}  // namespace kxlib
