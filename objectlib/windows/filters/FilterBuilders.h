#pragma once
// The object filter builder and the property filter builder: modal dialogs
// that compose a filter text. The text in an editor (the caret where the
// pieces go); three pattern boxes whose lists name what exists at each level
// of a filter term (projects, collections, objects; interfaces, classes,
// properties); a box of the other stored filters of the kind (the filter
// being built left out, case ignored); Paste buttons and the operators.
//
//  - ObjectFilterBuilder and PropertyFilterBuilder: the workspace's
//    singletons (not creatable by clients). Interact(name, text) makes the
//    dialog, shows it through the modal broker (ui::execModal) and answers
//    whether the user confirmed with OK; only then is `text` replaced.
//  - The first list and the filter list are filled at opening. The second
//    and third lists are filled when they drop down (busy pointer, problem
//    alerts off), at most once until a box above them changes, which sets
//    the boxes below it to "*". Names are matched by VB's Like (case
//    ignored), listed once each (the first spelling met) in ascending order
//    compared without regard to case, after "*". Objects are listed only
//    for a project box holding a plain name; when the object listing logged
//    problems the dialog offers the problem log.
//  - Enter and Escape do nothing of the dialog's own; OK is enabled only
//    while the text differs from the one given (case counts).
//  - Verify compiles the text in a new unnamed filter of the kind: success
//    is told in a message box, a syntax error by the compile problem only.
//
// Failure: event handlers log what they raise (handler contexts
// <form>.<handler>); a listing that fails leaves "*" alone in its list and
// tries again at the next drop-down. An error of Interact is raised with the
// context line <class>.Interact and the caller's text is kept.
// Concurrency: user-interface thread only.
// Lifetime: a dialog per Interact call.

#include <Kxlib.h>
#include <basics/WizardContracts.h>
#include <controls/WorkspaceDialog.h>

#include <com/DispatchObject.h>

#include <QComboBox>
#include <QSet>

#include <functional>

class QLabel;
class QPlainTextEdit;

namespace kxlib {

class CommandButton;
class Frame;

// An editable drop-down box that tells when its list is about to drop down.
class KXLIB_API BuilderComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit BuilderComboBox(QWidget* parent);
    std::function<void()> onDropDown;
    void showPopup() override;
};

// The dialog both builders share; each builder states its levels.
class KXLIB_API frmFilterBuilder : public WorkspaceDialog {
    Q_OBJECT
public:
    ~frmFilterBuilder() override;

    bool Interact(const QString& filterName, QString& filterText);

    // The parts, for tests (level 0, 1, 2: the term's three pattern boxes).
    QPlainTextEdit* textBox() const { return m_text; }
    BuilderComboBox* levelBox(int level) const { return m_levels[level]; }
    BuilderComboBox* filterBox() const { return m_filters; }
    bool isListed(int level) const { return level == 1 ? m_secondListed : m_thirdListed; }
    // The text as the caller receives it after OK.
    QString acceptedText() const { return m_filterText; }

protected:
    struct Texts {
        QString formName;       // "frmObjectFilterBuilder"
        QString caption;        // "Object Filter Builder"
        int32_t topic;
        QString textBoxName;    // "txtObjectFilter"
        QString specFrame;      // "Object Specification"
        QString names[3];       // "Project", "Collection", "Object"
        QString filterBoxName;  // "cboObjectFilter"
    };
    explicit frmFilterBuilder(const Texts& texts);

    // The names of the first level, in their collection's order.
    virtual QStringList firstNames() = 0;
    // The names of the second level for the first box's pattern.
    virtual QStringList secondNames(const QString& first) = 0;
    // The names of the third level for the first two boxes' patterns.
    virtual QStringList thirdNames(const QString& first, const QString& second) = 0;
    // Whether problems logged while the third list drops down are offered.
    virtual bool offersLogAfterThird() const = 0;
    // The stored filters of the kind, in their collection's order.
    virtual QStringList filterNames() = 0;
    // Compiles the text in a new unnamed filter of the kind.
    virtual bool compile(const QString& text) = 0;

    // Adds each name to `out` unless one equal to it, case ignored, is there.
    static void collect(QStringList& out, QSet<QString>& seen, const QString& name);

private:
    void build();
    void Paste(const QString& text);
    void UpdateForm();
    void requery(int level);
    void dropDown(int level);
    void levelChanged(int level);

    Texts m_texts;
    QString m_filterText;
    bool m_secondListed = false;
    bool m_thirdListed = false;
    bool m_accepted = false;
    bool m_filling = false;
    QPlainTextEdit* m_text = nullptr;
    Frame* m_specFrame = nullptr;
    QLabel* m_labels[3] = {};
    BuilderComboBox* m_levels[3] = {};
    CommandButton* m_includeSpec = nullptr;
    BuilderComboBox* m_filters = nullptr;
    CommandButton* m_filterPaste = nullptr;
    CommandButton* m_ok = nullptr;
};

class KXLIB_API frmObjectFilterBuilder : public frmFilterBuilder {
    Q_OBJECT
public:
    frmObjectFilterBuilder();

protected:
    QStringList firstNames() override;
    QStringList secondNames(const QString& first) override;
    QStringList thirdNames(const QString& first, const QString& second) override;
    bool offersLogAfterThird() const override { return true; }
    QStringList filterNames() override;
    bool compile(const QString& text) override;
};

class KXLIB_API frmPropertyFilterBuilder : public frmFilterBuilder {
    Q_OBJECT
public:
    frmPropertyFilterBuilder();

protected:
    QStringList firstNames() override;
    QStringList secondNames(const QString& first) override;
    QStringList thirdNames(const QString& first, const QString& second) override;
    bool offersLogAfterThird() const override { return false; }
    QStringList filterNames() override;
    bool compile(const QString& text) override;
};

class KXLIB_API ObjectFilterBuilder : public com::DispatchObject<ObjectFilterBuilder, _ObjectFilterBuilder> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    bool Interact(const QString& filterName, QString& text) override;
};

class KXLIB_API PropertyFilterBuilder : public com::DispatchObject<PropertyFilterBuilder, _PropertyFilterBuilder> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();
    bool Interact(const QString& filterName, QString& text) override;
};

}  // namespace kxlib
